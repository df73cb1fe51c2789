// The program's locale: the system language when the system's locale is missing, and the user's decimal point on
// screen under a real German locale while files and the C library keep '.'.
#include "core/ByteSizeText.h"
#include "core/Logger.h"
#include "core/Units.h"
#include "core/clLanguageSettings.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"

#include "GermanLocale.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/intl.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Sets environment variables for one test and puts the previous values back.
class EnvironmentGuard {
public:
    ~EnvironmentGuard()
    {
        for (const auto& [name, value] : m_saved) {
            if (value.first)
                setenv(name.c_str(), value.second.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Set(const char* name, const char* value)
    {
        Save(name);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    void Save(const std::string& name)
    {
        if (m_saved.count(name))
            return;
        const char* value = std::getenv(name.c_str());
        m_saved[name] = { value != nullptr, value ? value : "" };
    }
    std::map<std::string, std::pair<bool, std::string>> m_saved;
};

} // namespace

TEST(SystemLanguage, PreferredLanguagesStandInForAnUnknownSystemLanguage)
{
    struct Case {
        const char* name;
        int reported;
        std::vector<wxString> preferred;
        int expected;
    };
    const Case cases[] = {
        { "a known system language stays", wxLANGUAGE_FRENCH, { "de_DE" }, wxLANGUAGE_FRENCH },
        { "unknown: the first preferred language", wxLANGUAGE_UNKNOWN, { "de_DE", "en" }, wxLANGUAGE_GERMAN },
        { "unknown: tags the toolkit does not know are passed", wxLANGUAGE_UNKNOWN, { "xx_YY", "fr" },
            wxLANGUAGE_FRENCH },
        { "default counts as unknown", wxLANGUAGE_DEFAULT, { "de" }, wxLANGUAGE_GERMAN },
        { "nothing preferred: unknown stays", wxLANGUAGE_UNKNOWN, {}, wxLANGUAGE_UNKNOWN },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int chosen = ChooseSystemLanguage(c.reported, c.preferred);
        EXPECT_EQ(WindowsLanguageIdFromToolkit(chosen), WindowsLanguageIdFromToolkit(c.expected))
            << wxLocale::GetLanguageName(chosen);
        EXPECT_EQ(chosen == wxLANGUAGE_UNKNOWN, c.expected == wxLANGUAGE_UNKNOWN);
    }
}

// LANG names German, but no German locale exists (LOCPATH points at an empty folder): the toolkit reports the
// system language as unknown, and the start still picks German and millimetres, not English and inch.
TEST(SystemLanguage, AMissingSystemLocaleStillGivesItsLanguageAndUnit)
{
    qeltest::TempDir noLocales;
    EnvironmentGuard environment;
    environment.Set("LOCPATH", noLocales.Path().utf8_str());
    environment.Set("LC_ALL", nullptr);
    environment.Set("LC_MESSAGES", nullptr);
    environment.Set("LANGUAGE", nullptr);
    environment.Set("LANG", "de_DE.UTF-8");
    ASSERT_EQ(wxLocale::GetSystemLanguage(), wxLANGUAGE_UNKNOWN) << "the German locale is reachable after all";

    EXPECT_EQ(GetSystemLanguageId(), kLanguageGerman);
    clTranslator::DeleteInstance();
    clSettingsXml settings(noLocales.Path());
    const LocalizationResult result
        = LoadLocalization(&settings, nullptr, wxString(qeltest::SourceDir()) + "/Dictionary/" + kStringsFileBaseName);
    EXPECT_EQ(result.language, kLanguageGerman);
    EXPECT_EQ(result.unit, 0) << "millimetres";
    EXPECT_EQ(Translate("Cancel"), "Abbrechen");
    clTranslator::DeleteInstance();
}

// Under a generated de_DE.UTF-8 the program shows ',' and reads ',', while the C library, the settings file and
// every other file keep '.'. This runs last in the program: the toolkit's locale cannot be taken back.
TEST(UserLocale, GermanNumbersOnScreenAndPointsInFiles)
{
    const wxString failure = qeltest::UseGeneratedGermanLocale();
    if (!failure.empty())
        GTEST_SKIP() << "de_DE.UTF-8 is not available: " << failure;
    ASSERT_TRUE(UseUserLocale());

    EXPECT_EQ(GetDecimalSeparator(), wxUniChar(','));
    EXPECT_EQ(WithDecimalSeparator("1.25 x 2.50"), "1,25 x 2,50");
    EXPECT_EQ(FormatByteSize(1536), "1,50 KB");
    clUnits::GetInstance().SetUnit(kUnitCentimetre);
    EXPECT_EQ(clUnits::GetInstance().FormatValue(1.25), "1,25");
    clUnits::GetInstance().SetUnit(kUnitMillimetre);
    EXPECT_EQ(GetSystemLanguageId(), kLanguageGerman);

    EXPECT_EQ(wxString::Format("%.2f", 1.25), "1.25");
    EXPECT_DOUBLE_EQ(std::strtod("0.5", nullptr), 0.5);

    qeltest::TempDir folder;
    clSettingsXml settings(folder.Path());
    settings.LoadDefault();
    settings.SetDouble("PreviewBackgroundRed", 0.25);
    ASSERT_TRUE(settings.Save());
    const std::string written = qeltest::ReadFileBytes(settings.GetFilePath());
    EXPECT_NE(written.find("0.25"), std::string::npos) << written;
    EXPECT_EQ(written.find("0,25"), std::string::npos) << written;
    clSettingsXml reread(folder.Path());
    ASSERT_TRUE(reread.Load(settings.GetFilePath()));
    double red = 0;
    ASSERT_TRUE(reread.GetDouble("PreviewBackgroundRed", &red, 0.5));
    EXPECT_DOUBLE_EQ(red, 0.25);
}
