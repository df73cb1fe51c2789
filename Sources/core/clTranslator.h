// Translation of the program's texts: the English text is the key, the dictionary loaded from the language file
// of the user's language gives the shown text. A text without translation comes back unchanged.
#pragma once

#include "core/clLanguageSettings.h"

#include <wx/string.h>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

class CLogger;
class QELXmlDocument;
class clSettingsXml;

// The dictionary's text for key, or key itself.
wxString Translate(const wxString& key);

// A text with values put in place of its conversions, textually: "%s" and "%d" each take the next value (the
// caller formats numbers), "%%" stands for one "%", anything else stays as it is. Never a printf format.
wxString FillConversions(const wxString& text, const std::vector<wxString>& values);
// True when both texts have the same conversions in the same order ("%%" is none; "%s" and "%d" are kinds of
// their own; any other "%" sequence, "%n" or a lone "%" included, counts as a foreign kind).
bool SameConversions(const wxString& original, const wxString& translated);
// `translated` (the language file's text for `original`) filled with the values. A translation whose
// conversions differ from the original's is not used: the original is filled instead and `log` hears of it.
wxString FillTranslation(const wxString& original, const wxString& translated, const std::vector<wxString>& values,
    const std::function<void(const wxString&)>& log = {});
// Translate(original) filled with the values; a mismatching translation goes to the translator's log.
wxString TranslateFilled(const wxString& original, const std::vector<wxString>& values);

// The process-wide dictionary, created on first use.
class clTranslator {
public:
    static clTranslator* GetInstance();
    // Frees the dictionary (at exit); a later Translate starts an empty one.
    static void DeleteInstance();

    clLanguageSettings& GetLanguageSettings() { return m_languageSettings; }

    // Loads the current language's file (base path + suffix) and adds its entries; true when a document with
    // a root element was read. Entries already present stay unless the file replaces them.
    bool LoadDictionary(const wxString& basePath);
    // Adds the entries of a strings document: each direct child element of the root with both "Name" and
    // "Value" attributes; a later entry with the same name replaces the earlier one. Returns the count added.
    size_t LoadEntries(const QELXmlDocument& document);

    wxString Lookup(const wxString& key) const;
    // Where translations that do not fit their original are reported (set by the start-up step).
    void SetLogger(CLogger* logger) { m_logger = logger; }
    CLogger* GetLogger() const { return m_logger; }
    size_t GetEntryCount() const;
    void Clear();

private:
    clTranslator() = default;

    clLanguageSettings m_languageSettings;
    mutable std::mutex m_mutex;
    std::map<wxString, wxString> m_entries;
    CLogger* m_logger = nullptr;
};

// Base name of the language files, to which the language suffix is appended.
constexpr const char* kStringsFileBaseName = "QEL_Vandelheim_Palindo.strings";

// <folder of the program>/Dictionary/QEL_Vandelheim_Palindo.strings
wxString GetDictionaryBasePath();
wxString GetDictionaryBasePath(const wxString& programFolder);

// What the start-up step chose.
struct LocalizationResult {
    long language = kLanguageEnglishUS;
    int unit = 0;
    bool loaded = false;
};

// Logged when the language file cannot be loaded; the caller then shows kLocalizationMissingMessage
// (translated, title the translated "QEL Palindo", OK only, wrapped at 350 pixels) and goes on untranslated.
constexpr const char* kLocalizationMissingLog = "The localization files are missing.";
constexpr const char* kLocalizationMissingMessage = "The localization files are missing. Please contact administrator.";

// The main frame's localisation step: reads "LanguageSelected" and "LocalUnitMeasure" from settings (when given),
// sets the language (fallback: the system's) and the unit of measure, and loads the dictionary from basePath.
LocalizationResult LoadLocalization(clSettingsXml* settings, CLogger* logger, const wxString& basePath);
// The same for a given system language (toolkit language), for callers and tests that fix it.
LocalizationResult LoadLocalizationForSystem(
    clSettingsXml* settings, CLogger* logger, const wxString& basePath, int systemToolkitLanguage);
