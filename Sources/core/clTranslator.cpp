#include "core/clTranslator.h"

#include "core/Logger.h"
#include "core/QELXmlDocument.h"
#include "core/Units.h"
#include "core/clSettingsXml.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>

namespace {

std::mutex g_instanceMutex;
std::unique_ptr<clTranslator> g_instance;

} // namespace

clTranslator* clTranslator::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance)
        g_instance.reset(new clTranslator());
    return g_instance.get();
}

void clTranslator::DeleteInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instance.reset();
}

bool clTranslator::LoadDictionary(const wxString& basePath)
{
    std::unique_ptr<QELXmlDocument> document(m_languageSettings.LoadLocalizedXml(basePath));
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
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const QELXmlNode* entry = root->GetChildren(); entry != nullptr; entry = entry->GetNext()) {
        if (!entry->IsElement())
            continue;
        const QELXmlProperty* name = entry->FindProperty(kName);
        const QELXmlProperty* value = entry->FindProperty(kValue);
        if (name == nullptr || value == nullptr)
            continue;
        m_entries[name->GetValue()] = value->GetValue();
        ++added;
    }
    return added;
}

wxString clTranslator::Lookup(const wxString& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_entries.find(key);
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
}

wxString Translate(const wxString& key)
{
    clTranslator* translator = clTranslator::GetInstance();
    return translator != nullptr ? translator->Lookup(key) : key;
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
    return LoadLocalizationForSystem(settings, logger, basePath, wxLocale::GetSystemLanguage());
}

LocalizationResult LoadLocalizationForSystem(
    clSettingsXml* settings, CLogger* logger, const wxString& basePath, int systemLanguage)
{
    LocalizationResult result;
    clTranslator* translator = clTranslator::GetInstance();
    if (translator == nullptr)
        return result;
    const long systemId = WindowsLanguageIdFromToolkit(systemLanguage);
    long language = systemId;
    long unit = 0;
    if (settings != nullptr) {
        settings->GetLong("LanguageSelected", &language, systemId);
        unit = language == kLanguageEnglishUS ? 2 : 0;
        settings->GetLong("LocalUnitMeasure", &unit, unit);
    }
    clLanguageSettings& languageSettings = translator->GetLanguageSettings();
    languageSettings.SetLanguageForSystem(language, systemLanguage);
    languageSettings.SetFallbackLanguage(systemId);
    clUnits::GetInstance().SetUnit(static_cast<LengthUnit>(unit));

    result.language = languageSettings.GetLanguage();
    result.unit = static_cast<int>(unit);
    result.loaded = translator->LoadDictionary(basePath);
    if (!result.loaded && logger != nullptr)
        logger->LogError(kLocalizationMissingLog);
    return result;
}
