// Which language the program shows: the selected and the fallback Windows language id, the mapping of the
// system language to such an id, and the language file name of each id.
#pragma once

#include <wx/string.h>

#include <vector>

class QELXmlDocument;

// Windows language ids the program knows by name.
constexpr long kLanguageEnglishUS = 1033;
constexpr long kLanguageGerman = 1031;

// The Windows language id of a toolkit language (wxLANGUAGE_*); 1033 for anything without its own file.
long WindowsLanguageIdFromToolkit(int toolkitLanguage);
// The Windows language id of the system's language.
long GetSystemLanguageId();
// The toolkit language (wxLANGUAGE_*) of the user's system. Where the system's locale is not installed the toolkit
// reports it as unknown; the first of the user's preferred UI languages that the toolkit knows stands in then.
int GetSystemToolkitLanguage();
// The same choice with the reported language and the preferred UI language tags ("de_DE", "fr") given.
int ChooseSystemLanguage(int reportedLanguage, const std::vector<wxString>& preferredLanguages);
// Sets the program's locale to the user's, in the toolkit's way, so that controls and formatted numbers follow it.
// The C library's number format stays "C": files and the texts exchanged with the server keep '.' whatever the
// user's locale. Returns false when the user's locale is not installed (the program then formats as "C").
bool UseUserLocale();
// Whether a toolkit language counts as a Chinese, Japanese or Korean system (Chinese Taiwan does not).
bool IsCjkToolkitLanguage(int toolkitLanguage);

// Turns a base file name into the file name of one language by appending its suffix (".de", ".en", ...).
class clLanguageFileName {
public:
    explicit clLanguageFileName(long languageId = kLanguageEnglishUS)
        : m_languageId(languageId)
    {
    }
    long GetLanguage() const { return m_languageId; }
    // The suffix of the language; ".en" for every id without a file of its own.
    static wxString GetSuffix(long languageId);
    void AppendSuffix(const wxString& baseName, wxString* name) const;

private:
    long m_languageId;
};

// The language whose file is loaded, and the one tried when that file exists but cannot be read.
class clLanguageSettings {
public:
    // The same with the system language given (toolkit language), for callers that know it.
    bool SetLanguageForSystem(long languageId, int systemToolkitLanguage);
    long GetLanguage() const { return m_currentLanguage; }
    void SetFallbackLanguage(long languageId) { m_fallbackLanguage = languageId; }

    // The language file of the current language: none when it does not exist; when it exists but cannot be
    // read, the fallback language's file (or none). The caller owns the result.
    QELXmlDocument* LoadLocalizedXml(const wxString& basePath) const;

private:
    long m_currentLanguage = kLanguageEnglishUS;
    long m_fallbackLanguage = kLanguageEnglishUS;
};
