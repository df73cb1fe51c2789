/*
 * Keeps the table that turns English texts into the user's language and fills values into the
 * result. LoadLocalizationForSystem sets the language before it loads the dictionary, because the
 * file that is read depends on the language settings; from then on Translate looks texts up in the
 * one shared clTranslator. Loading entries, clearing and deleting raise a generation number, so
 * code that keeps translated texts can compare numbers to learn that they are stale. One mutex
 * guards the creation and deletion of the instance, another guards its entries.
 */
#include "core/clTranslator.h"

#include "core/DictionaryGeneration.h"
#include "core/Logger.h"
#include "core/Units.h"
#include "core/clSettingsXml.h"
#include "xml/QELXmlDocument.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>

#include <atomic>

namespace {

std::mutex g_instanceMutex;
std::unique_ptr<clTranslator> g_instance;
// Starts at 1, so a cache that begins with 0 finds a difference at its first comparison.
std::atomic<uint64_t> g_generation { 1 };

void NextGeneration()
{
    // Release pairs with the acquire in DictionaryGeneration: a thread that reads the new number
    // also sees the writes made before it was raised.
    g_generation.fetch_add(1, std::memory_order_release);
}

} // namespace

clTranslator* clTranslator::GetInstance()
{
    // The lock covers creating the object, not using it, so a returned pointer must not be kept
    // across DeleteInstance.
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance)
        g_instance.reset(new clTranslator());
    return g_instance.get();
}

void clTranslator::DeleteInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instance.reset();
    NextGeneration();
}

uint64_t DictionaryGeneration()
{
    return g_generation.load(std::memory_order_acquire);
}

bool clTranslator::LoadDictionary(const wxString& basePath)
{
    std::unique_ptr<QELXmlDocument> document(m_languageSettings.LoadLocalizedXml(basePath));
    // A document with a root but no usable entries still counts as loaded.
    if (!document || document->GetRoot() == nullptr)
        return false;
    LoadEntries(*document);
    return true;
}

size_t clTranslator::LoadEntries(const QELXmlDocument& document)
{
    const QELXmlNode* root = document.GetRoot();
    if (root == nullptr)
        return 0;
    static const std::string kName = "Name";
    static const std::string kValue = "Value";
    size_t added = 0;
    // Held for the whole walk, so a Lookup from another thread sees the table before or after this
    // document, not half of it.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const QELXmlNode* entry = root->GetChildren(); entry != nullptr; entry = entry->GetNext()) {
        if (!entry->IsElement())
            continue;
        const QELXmlProperty* name = entry->FindProperty(kName);
        const QELXmlProperty* value = entry->FindProperty(kValue);
        if (name == nullptr || value == nullptr)
            continue;
        m_entries[name->GetValue()] = value->GetValue();
        // Counts entries read, not keys gained: two entries with the same name add 2 here but
        // leave one key.
        ++added;
    }
    if (added > 0)
        NextGeneration();
    return added;
}

wxString clTranslator::Lookup(const wxString& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_entries.find(key);
    // A stored empty value is returned as empty text; the key comes back only when it has no
    // entry.
    return found == m_entries.end() ? key : found->second;
}

size_t clTranslator::GetEntryCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

void clTranslator::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    NextGeneration();
}

wxString Translate(const wxString& key)
{
    clTranslator* translator = clTranslator::GetInstance();
    return translator != nullptr ? translator->Lookup(key) : key;
}

namespace {

// The conversions of a text in order: 's', 'd', or '?' for any other "%" sequence.
std::vector<wxUniChar> Conversions(const wxString& text)
{
    std::vector<wxUniChar> kinds;
    for (size_t i = 0; i < text.length(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 < text.length() && text[i + 1] == '%') {
            // Steps over the second "%" so that it cannot start a conversion: "%%d" yields
            // nothing.
            ++i;
            continue;
        }
        const bool known = i + 1 < text.length() && (text[i + 1] == 's' || text[i + 1] == 'd');
        kinds.push_back(known ? text[i + 1] : wxUniChar('?'));
        // After an unknown sequence only the "%" is consumed, so "%-%s" gives '?' and then 's'.
        if (known)
            ++i;
    }
    return kinds;
}

} // namespace

// Makes one pass and never rescans inserted values, so a value that itself contains "%s" is shown
// literally. With the values "3" and "x", "%d of %s, 50%%" becomes "3 of x, 50%". Conversions
// beyond the last value stay as written and surplus values are ignored.
wxString FillConversions(const wxString& text, const std::vector<wxString>& values)
{
    wxString out;
    size_t next = 0;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        const wxUniChar following = i + 1 < text.length() ? text[i + 1] : wxUniChar(0);
        if (c == '%' && following == '%') {
            out += '%';
            ++i;
        } else if (c == '%' && (following == 's' || following == 'd') && next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

bool SameConversions(const wxString& original, const wxString& translated)
{
    return Conversions(original) == Conversions(translated);
}

wxString FillTranslation(const wxString& original, const wxString& translated, const std::vector<wxString>& values,
    const std::function<void(const wxString&)>& log)
{
    // Values are matched by position, so the order counts too: "%d: %s" translated as "%s: %d"
    // would swap them and is refused.
    if (SameConversions(original, translated))
        return FillConversions(translated, values);
    if (log)
        log("The translation \"" + translated + "\" of \"" + original
            + "\" does not have the original's placeholders; the original text is shown");
    return FillConversions(original, values);
}

wxString TranslateFilled(const wxString& original, const std::vector<wxString>& values)
{
    clTranslator* translator = clTranslator::GetInstance();
    CLogger* logger = translator != nullptr ? translator->GetLogger() : nullptr;
    return FillTranslation(original, Translate(original), values, [logger](const wxString& line) {
        if (logger != nullptr)
            logger->LogError(line);
    });
}

wxString GetDictionaryBasePath(const wxString& programFolder)
{
    return programFolder + wxFILE_SEP_PATH + "Dictionary" + wxFILE_SEP_PATH + kStringsFileBaseName;
}

wxString GetDictionaryBasePath()
{
    return GetDictionaryBasePath(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
}

LocalizationResult LoadLocalization(clSettingsXml* settings, CLogger* logger, const wxString& basePath)
{
    return LoadLocalizationForSystem(settings, logger, basePath, GetSystemToolkitLanguage());
}

LocalizationResult LoadLocalizationForSystem(
    clSettingsXml* settings, CLogger* logger, const wxString& basePath, int systemLanguage)
{
    LocalizationResult result;
    clTranslator* translator = clTranslator::GetInstance();
    if (translator == nullptr)
        return result;
    // The translator keeps this raw pointer for TranslateFilled, so the logger must outlive its
    // use there. A null logger leaves an earlier one in place.
    if (logger != nullptr)
        translator->SetLogger(logger);
    const long systemId = WindowsLanguageIdFromToolkit(systemLanguage);
    long language = systemId;
    long unit = 0;
    if (settings != nullptr) {
        settings->GetLong("LanguageSelected", &language, systemId);
        // Must follow the reading of the language, since the default unit depends on it: 2 for US
        // English, otherwise 0. Without settings the unit stays 0 whatever the system language.
        unit = language == kLanguageEnglishUS ? 2 : 0;
        settings->GetLong("LocalUnitMeasure", &unit, unit);
    }
    clLanguageSettings& languageSettings = translator->GetLanguageSettings();
    languageSettings.SetLanguageForSystem(language, systemLanguage);
    languageSettings.SetFallbackLanguage(systemId);
    clUnits::GetInstance().SetUnit(static_cast<LengthUnit>(unit));

    // Read back from the language settings, so the result reports what they hold rather than what
    // was asked for.
    result.language = languageSettings.GetLanguage();
    result.unit = static_cast<int>(unit);
    result.loaded = translator->LoadDictionary(basePath);
    if (!result.loaded && logger != nullptr)
        logger->LogError(kLocalizationMissingLog);
    return result;
}
