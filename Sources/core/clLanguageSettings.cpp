/*
 * Maps the toolkit's languages to Windows language ids, and those to the suffixes of the localized
 * files. The system language comes from the toolkit's report or, failing that, from the user's
 * preferred languages. clLanguageSettings combines it with the chosen id, and LoadLocalizedXml
 * uses the resulting language to pick a file. An id without a suffix of its own ends at English.
 */
#include "core/clLanguageSettings.h"

#include "xml/QELXmlDocument.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/uilocale.h>

#include <clocale>

namespace {

struct LanguageSuffix {
    long id;
    const char* suffix;
};

// English has no row: GetSuffix answers ".en" for any id not listed here.
constexpr LanguageSuffix kSuffixes[] = {
    { 1025, ".ar" },
    { 1026, ".bg" },
    { 1028, ".tc" },
    { 1029, ".cz" },
    { 1030, ".dk" },
    { 1031, ".de" },
    { 1032, ".gr" },
    { 1035, ".fi" },
    { 1036, ".fr" },
    { 1037, ".il" },
    { 1038, ".hu" },
    { 1039, ".is" },
    { 1040, ".it" },
    { 1041, ".ja" },
    { 1042, ".kr" },
    { 1043, ".nl" },
    { 1044, ".no" },
    { 1045, ".pl" },
    { 1048, ".ro" },
    { 1049, ".ru" },
    { 1050, ".hr" },
    { 1053, ".se" },
    { 1055, ".tr" },
    { 1060, ".sl" },
    { 2052, ".zh" },
    { 2070, ".pt" },
    { 3082, ".es" },
};

struct LanguageCode {
    const char* code; // ISO 639 code of the toolkit's canonical name
    long id;
};

// Languages whose every regional variant shares one file.
constexpr LanguageCode kLanguageCodes[] = {
    { "bg", 1026 },
    { "hr", 1050 },
    { "cs", 1029 },
    { "da", 1030 },
    { "nl", 1043 },
    { "fi", 1035 },
    { "fr", 1036 },
    { "de", 1031 },
    { "el", 1032 },
    { "he", 1037 },
    { "hu", 1038 },
    { "is", 1039 },
    { "it", 1040 },
    { "ja", 1041 },
    { "ko", 1042 },
    { "nb", 1044 },
    { "pl", 1045 },
    { "pt", 2070 },
    { "ro", 1048 },
    { "ru", 1049 },
    { "sl", 1060 },
    { "es", 3082 },
    { "sv", 1053 },
    { "tr", 1055 },
};

wxString LanguageCodeOf(int toolkitLanguage)
{
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(toolkitLanguage);
    if (info == nullptr)
        return wxString();
    // A name without an underscore is taken whole: "pt_BR" gives "pt", while "ja" stays "ja".
    return info->CanonicalName.Before('_').empty() ? info->CanonicalName : info->CanonicalName.Before('_');
}

// The code "zh" does not tell the scripts apart, so the language value decides. Chinese not listed
// here counts as traditional.
bool IsSimplifiedChinese(int language)
{
    return language == wxLANGUAGE_CHINESE_SIMPLIFIED || language == wxLANGUAGE_CHINESE_SIMPLIFIED_EXPLICIT
        || language == wxLANGUAGE_CHINESE_SIMPLIFIED_HONGKONG || language == wxLANGUAGE_CHINESE_SIMPLIFIED_MACAO;
}

} // namespace

// Cases that the language code alone cannot settle come before the table. Arabic of other
// countries has no table row and becomes US English.
long WindowsLanguageIdFromToolkit(int language)
{
    if (language == wxLANGUAGE_ARABIC || language == wxLANGUAGE_ARABIC_SAUDI_ARABIA)
        return 1025;
    // Norwegian without a written standard named is taken as Bokmal; Nynorsk has no file.
    if (language == wxLANGUAGE_NORWEGIAN || language == wxLANGUAGE_NORWEGIAN_BOKMAL)
        return 1044;
    const wxString code = LanguageCodeOf(language);
    if (code == "zh")
        return IsSimplifiedChinese(language) ? 2052 : 1028;
    for (const LanguageCode& entry : kLanguageCodes)
        if (code == entry.code)
            return entry.id;
    return kLanguageEnglishUS;
}

long GetSystemLanguageId()
{
    return WindowsLanguageIdFromToolkit(GetSystemToolkitLanguage());
}

// A definite report wins over the preferred list. Otherwise the first tag the toolkit knows
// decides, and when it knows none the indefinite report is returned unchanged.
int ChooseSystemLanguage(int reportedLanguage, const std::vector<wxString>& preferredLanguages)
{
    if (reportedLanguage != wxLANGUAGE_UNKNOWN && reportedLanguage != wxLANGUAGE_DEFAULT)
        return reportedLanguage;
    for (const wxString& tag : preferredLanguages) {
        const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(tag);
        if (info != nullptr)
            return info->Language;
    }
    return reportedLanguage;
}

int GetSystemToolkitLanguage()
{
    const int reported = wxLocale::GetSystemLanguage();
    if (reported != wxLANGUAGE_UNKNOWN && reported != wxLANGUAGE_DEFAULT)
        return reported;
    const wxVector<wxString> preferred = wxUILocale::GetPreferredUILanguages();
    return ChooseSystemLanguage(reported, std::vector<wxString>(preferred.begin(), preferred.end()));
}

bool UseUserLocale()
{
    const bool used = wxUILocale::UseDefault();
    // Must follow UseDefault, which may bring in a decimal comma. The C functions would then read
    // "1.5" as 1 and write "1,5" into data.
    std::setlocale(LC_NUMERIC, "C");
    return used;
}

bool IsCjkToolkitLanguage(int language)
{
    // The toolkit names Chinese (Taiwan) and Chinese traditional alike; the explicit traditional form counts.
    if (language == wxLANGUAGE_CHINESE_TAIWAN)
        return false;
    if (language == wxLANGUAGE_JAPANESE || language == wxLANGUAGE_KOREAN)
        return true;
    // Covers the remaining Chinese variants, simplified and traditional alike.
    return LanguageCodeOf(language) == "zh";
}

wxString clLanguageFileName::GetSuffix(long languageId)
{
    for (const LanguageSuffix& entry : kSuffixes)
        if (entry.id == languageId)
            return entry.suffix;
    return ".en";
}

void clLanguageFileName::AppendSuffix(const wxString& baseName, wxString* name) const
{
    if (name != nullptr)
        *name = baseName + GetSuffix(m_languageId);
}

// An id of 0 means the system's own language. A Far Eastern language on a system that does not
// count as one is replaced by US English: 1041 on a German system does not stay Japanese. The
// result describes the system and not the language set.
bool clLanguageSettings::SetLanguageForSystem(long languageId, int systemLanguage)
{
    if (languageId == 0)
        languageId = WindowsLanguageIdFromToolkit(systemLanguage);
    const bool cjkSystem = IsCjkToolkitLanguage(systemLanguage);
    const bool cjkLanguage = languageId == 1028 || languageId == 1041 || languageId == 1042 || languageId == 2052;
    if (cjkLanguage && !cjkSystem)
        languageId = kLanguageEnglishUS;
    m_currentLanguage = languageId;
    return cjkSystem;
}

QELXmlDocument* clLanguageSettings::LoadLocalizedXml(const wxString& basePath) const
{
    wxString path;
    clLanguageFileName(m_currentLanguage).AppendSuffix(basePath, &path);
    if (!wxFileName::FileExists(path))
        return nullptr;
    // The fallback language is tried only when the file exists but does not load; a missing file
    // has already returned null. AppendSuffix overwrites the path, so the second call starts again
    // from basePath.
    if (QELXmlDocument* document = LoadXmlDocument(path, g_strUTF8))
        return document;
    clLanguageFileName(m_fallbackLanguage).AppendSuffix(basePath, &path);
    return LoadXmlDocument(path, g_strUTF8);
}
