// Translation: language ids and file suffixes, language files good and bad, and the start-up step with the
// shipped English and German files.
#include "core/clTranslator.h"
#include "core/Logger.h"
#include "core/Units.h"
#include "core/clFontEnumerator.h"
#include "core/clSettingsXml.h"
#include "xml/QELXmlDocument.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/intl.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Keeps only the message text, in order of arrival, and drops the level, so tests can check the
// number and wording of log lines but not their severity.
class RecordingLogger : public CLogger {
public:
    void Write(long level, const wxString& message) override { lines.push_back(message); }
    std::vector<wxString> lines;
};

// A path without a language suffix. LoadDictionary adds the suffix for the current language, while
// tests that read a file directly append ".en" or ".de" themselves.
wxString ShippedBasePath()
{
    return wxString(qeltest::SourceDir()) + "/Dictionary/" + kStringsFileBaseName;
}

// Every test starts with an empty dictionary and leaves none behind.
class TranslatorTest : public qeltest::DataRootTest {
protected:
    // The translator is one shared instance that outlives a test, so it is deleted here and the
    // next GetInstance starts with no entries and with no language carried over from an earlier
    // test.
    void SetUp() override
    {
        DataRootTest::SetUp();
        clTranslator::DeleteInstance();
    }
    // Runs in the reverse order of SetUp: the translator goes first, while the data root it may
    // have loaded from is still set up.
    void TearDown() override
    {
        clTranslator::DeleteInstance();
        DataRootTest::TearDown();
    }
    // The same base name as the shipped files but under the test's own data root, so a test
    // decides which languages exist by writing Base() plus a suffix.
    wxString Base() const { return m_root.File("Dictionary/") + kStringsFileBaseName; }

    RecordingLogger m_logger;
};

} // namespace

// The suffixes are not uniform language codes (1028 gives ".tc", 1042 gives ".kr"), so each one is
// pinned. Ids without a file of their own end at ".en", including 0 and -1. Of the two Spanish ids
// only 3082 gives ".es"; 1034 falls through to English.
TEST(LanguageFileName, SuffixTable)
{
    const std::pair<long, const char*> table[] = {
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
        { 1033, ".en" },
        { 1046, ".en" },
        { 1034, ".en" },
        { 0, ".en" },
        { -1, ".en" },
    };
    for (const auto& [id, suffix] : table) {
        wxString name;
        clLanguageFileName(id).AppendSuffix("base", &name);
        EXPECT_EQ(name, wxString("base") + suffix) << id;
    }
}

// Regional variants mostly collapse into one id, as Austrian German does into 1031, but this is
// not a rule for every variant: Egyptian Arabic and Nynorsk go to 1033 although Saudi Arabic and
// Bokmal have ids. Only simplified Chinese gives 2052, and unknown or default languages give 1033.
TEST(LanguageSettings, SystemLanguageTable)
{
    const std::pair<int, long> table[] = {
        { wxLANGUAGE_ARABIC, 1025 },
        { wxLANGUAGE_ARABIC_SAUDI_ARABIA, 1025 },
        { wxLANGUAGE_ARABIC_EGYPT, 1033 },
        { wxLANGUAGE_BULGARIAN, 1026 },
        { wxLANGUAGE_CHINESE, 1028 },
        { wxLANGUAGE_CHINESE_TRADITIONAL, 1028 },
        { wxLANGUAGE_CHINESE_HONGKONG, 1028 },
        { wxLANGUAGE_CHINESE_MACAU, 1028 },
        { wxLANGUAGE_CHINESE_SINGAPORE, 1028 },
        { wxLANGUAGE_CHINESE_TAIWAN, 1028 },
        { wxLANGUAGE_CHINESE_SIMPLIFIED, 2052 },
        { wxLANGUAGE_CROATIAN, 1050 },
        { wxLANGUAGE_CZECH, 1029 },
        { wxLANGUAGE_DANISH, 1030 },
        { wxLANGUAGE_DUTCH, 1043 },
        { wxLANGUAGE_DUTCH_BELGIAN, 1043 },
        { wxLANGUAGE_FINNISH, 1035 },
        { wxLANGUAGE_FRENCH, 1036 },
        { wxLANGUAGE_FRENCH_CANADIAN, 1036 },
        { wxLANGUAGE_FRENCH_SWISS, 1036 },
        { wxLANGUAGE_GERMAN, 1031 },
        { wxLANGUAGE_GERMAN_AUSTRIAN, 1031 },
        { wxLANGUAGE_GERMAN_LIECHTENSTEIN, 1031 },
        { wxLANGUAGE_GREEK, 1032 },
        { wxLANGUAGE_HEBREW, 1037 },
        { wxLANGUAGE_HUNGARIAN, 1038 },
        { wxLANGUAGE_ICELANDIC, 1039 },
        { wxLANGUAGE_ITALIAN_SWISS, 1040 },
        { wxLANGUAGE_JAPANESE, 1041 },
        { wxLANGUAGE_KOREAN, 1042 },
        { wxLANGUAGE_NORWEGIAN_BOKMAL, 1044 },
        { wxLANGUAGE_NORWEGIAN_NYNORSK, 1033 },
        { wxLANGUAGE_POLISH, 1045 },
        { wxLANGUAGE_PORTUGUESE, 2070 },
        { wxLANGUAGE_PORTUGUESE_BRAZILIAN, 2070 },
        { wxLANGUAGE_ROMANIAN, 1048 },
        { wxLANGUAGE_RUSSIAN, 1049 },
        { wxLANGUAGE_RUSSIAN_UKRAINE, 1049 },
        { wxLANGUAGE_SLOVENIAN, 1060 },
        { wxLANGUAGE_SPANISH, 3082 },
        { wxLANGUAGE_SPANISH_MEXICAN, 3082 },
        { wxLANGUAGE_SPANISH_US, 3082 },
        { wxLANGUAGE_SWEDISH, 1053 },
        { wxLANGUAGE_SWEDISH_FINLAND, 1053 },
        { wxLANGUAGE_TURKISH, 1055 },
        { wxLANGUAGE_ENGLISH_US, 1033 },
        { wxLANGUAGE_ENGLISH_UK, 1033 },
        { wxLANGUAGE_UNKNOWN, 1033 },
        { wxLANGUAGE_DEFAULT, 1033 },
    };
    // The language name goes into the failure text because the toolkit's enum numbers say little
    // and can differ between toolkit versions.
    for (const auto& [language, id] : table)
        EXPECT_EQ(WindowsLanguageIdFromToolkit(language), id) << wxLocale::GetLanguageName(language);
}

// The return value of SetLanguageForSystem tells whether the system counts as Far Eastern, not
// whether the selection was accepted: 1031 on a Korean system returns true and stays 1031, while
// 1046 on a US system returns false and is kept too.
TEST(LanguageSettings, FarEasternLanguagesNeedAFarEasternSystem)
{
    struct Case {
        long selected;
        int system;
        long expected;
        bool cjkSystem;
    };
    // A selection of 0 means none was made, so the id comes from the system: Swiss German gives
    // 1031. A Far Eastern selection elsewhere drops to 1033, as 1041 does on a German system.
    // Taiwan does not count as Far Eastern here, so 1028 becomes 1033 there but survives on a Hong
    // Kong system.
    const Case cases[] = {
        { 1041, wxLANGUAGE_GERMAN, 1033, false },
        { 1028, wxLANGUAGE_CHINESE_TAIWAN, 1033, false },
        { 1028, wxLANGUAGE_CHINESE_HONGKONG, 1028, true },
        { 2052, wxLANGUAGE_CHINESE_SIMPLIFIED, 2052, true },
        { 1042, wxLANGUAGE_JAPANESE, 1042, true },
        { 1031, wxLANGUAGE_KOREAN, 1031, true },
        { 0, wxLANGUAGE_GERMAN_SWISS, 1031, false },
        { 0, wxLANGUAGE_JAPANESE, 1041, true },
        { 1046, wxLANGUAGE_ENGLISH_US, 1046, false },
    };
    for (const Case& c : cases) {
        clLanguageSettings settings;
        EXPECT_EQ(settings.SetLanguageForSystem(c.selected, c.system), c.cjkSystem) << c.selected;
        EXPECT_EQ(settings.GetLanguage(), c.expected) << c.selected;
    }
}

TEST_F(TranslatorTest, UnknownTextsComeBackUnchanged)
{
    EXPECT_EQ(Translate("Nothing loaded yet"), "Nothing loaded yet");
    EXPECT_EQ(Translate(""), "");
    EXPECT_EQ(clTranslator::GetInstance()->GetEntryCount(), 0u) << "a missing key is not recorded";
}

// Entries are recognised by their attributes, not by the element name, so Anything and Group count
// just like String. Attribute names are case-sensitive, and an entry needs both Name and Value to
// be stored.
TEST_F(TranslatorTest, LanguageFileWithDuplicatesNestingAndMissingAttributes)
{
    qeltest::WriteFileBytes(Base() + ".de",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Dictionary>\n"
        "  <String Name=\"Print\" Value=\"Drucken (alt)\"/>\n"
        "  <Anything Name=\"Print\" Value=\"Drucken\"/>\n"
        "  <String Name=\"No value\"/>\n"
        "  <String Value=\"No name\"/>\n"
        "  <String name=\"lower\" value=\"case\"/>\n"
        "  <Group Name=\"Group\" Value=\"Gruppe\">\n"
        "    <String Name=\"Nested\" Value=\"Verschachtelt\"/>\n"
        "  </Group>\n"
        "  <!-- <String Name=\"Commented\" Value=\"x\"/> -->\n"
        "  <String Name=\"Empty\" Value=\"\"/>\n"
        "  <String Name=\"A &amp; B &lt;C&gt;\" Value=\"&quot;\xC3\x84\xC3\xB6\xC3\x9F&quot;\"/>\n"
        "</Dictionary>\n");
    clTranslator* translator = clTranslator::GetInstance();
    // The language has to be set before LoadDictionary, because it decides which suffix is added
    // to the base path.
    translator->GetLanguageSettings().SetLanguageForSystem(1031, wxLANGUAGE_GERMAN);
    ASSERT_TRUE(translator->LoadDictionary(Base()));
    EXPECT_EQ(Translate("Print"), "Drucken") << "a later entry replaces an earlier one";
    EXPECT_EQ(Translate("Group"), "Gruppe");
    EXPECT_EQ(Translate("Nested"), "Nested") << "deeper elements are ignored";
    EXPECT_EQ(Translate("No value"), "No value");
    EXPECT_EQ(Translate("lower"), "lower");
    EXPECT_EQ(Translate("Commented"), "Commented");
    // An empty Value is a real translation and gives an empty text; only a key that was not stored
    // comes back as itself.
    EXPECT_EQ(Translate("Empty"), "");
    EXPECT_EQ(std::string(Translate("A & B <C>").utf8_str()), "\"\xC3\x84\xC3\xB6\xC3\x9F\"");
    // The four are Print (its duplicate replaces the first and adds nothing), Group, Empty and "A
    // & B <C>".
    EXPECT_EQ(translator->GetEntryCount(), 4u);
}

TEST_F(TranslatorTest, MissingOrUnreadableLanguageFiles)
{
    clTranslator* translator = clTranslator::GetInstance();
    clLanguageSettings& language = translator->GetLanguageSettings();
    language.SetLanguageForSystem(1031, wxLANGUAGE_GERMAN);
    language.SetFallbackLanguage(1033);

    // Missing: no fallback at all.
    qeltest::WriteFileBytes(Base() + ".en", "<D><S Name=\"Print\" Value=\"Print!\"/></D>");
    // The English file exists and is the fallback, yet a missing German file ends the load. The
    // exclamation mark in its value shows which case applies: "Print" means nothing was read,
    // "Print!" means the fallback was.
    EXPECT_FALSE(translator->LoadDictionary(Base()));
    EXPECT_EQ(Translate("Print"), "Print");

    // Present but unreadable: the fallback language's file is read instead.
    const std::string unreadable[] = { "", "<D><S Name=\"Print\"", std::string("\xFF\xFE\x00<", 4),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><D><S Name=\"Dr\xFC\x63ken\" Value=\"x\"/></D>" };
    // The four contents are an empty file, one cut off inside a tag, UTF-16 bytes whose length is
    // passed because they contain a zero, and a file declared UTF-8 with a lone FC byte. The
    // letter c after that byte is written as \x63, since a plain c would be read as another hex
    // digit of the escape.
    for (const std::string& bytes : unreadable) {
        // Without this, "Print!" could be left over from the previous pass and hide a fallback
        // that failed.
        translator->Clear();
        qeltest::WriteFileBytes(Base() + ".de", bytes);
        // True means that some file was loaded, not that it was the selected language's file.
        EXPECT_TRUE(translator->LoadDictionary(Base()));
        EXPECT_EQ(Translate("Print"), "Print!");
    }

    // Both unreadable: nothing loaded.
    translator->Clear();
    // The German file still holds the last unreadable bytes from the loop, so spoiling the English
    // one leaves nothing to load.
    qeltest::WriteFileBytes(Base() + ".en", "garbage");
    EXPECT_FALSE(translator->LoadDictionary(Base()));
    EXPECT_EQ(translator->GetEntryCount(), 0u);
}

TEST_F(TranslatorTest, StartUpWithoutFilesLogsAndStaysUntranslated)
{
    // Null settings are allowed: the language then comes from the system alone, and as no German
    // file exists under the data root the load fails.
    const LocalizationResult result = LoadLocalizationForSystem(nullptr, &m_logger, Base(), wxLANGUAGE_GERMAN);
    EXPECT_FALSE(result.loaded);
    ASSERT_EQ(m_logger.lines.size(), 1u);
    EXPECT_EQ(m_logger.lines[0], kLocalizationMissingLog);
    EXPECT_EQ(Translate("Cancel"), "Cancel");
    // The message about missing files must itself survive translation with an empty dictionary,
    // because that is when it is needed.
    EXPECT_EQ(Translate(kLocalizationMissingMessage), kLocalizationMissingMessage);
}

TEST_F(TranslatorTest, StartUpReadsLanguageAndUnitFromTheSettings)
{
    struct Case {
        const char* what;
        long selected; // 0: not stored
        long unitStored; // -1: not stored
        int system;
        long language;
        int unit;
        const char* cancel;
    };
    // The unit does not follow from the final language alone: a US system without settings ends at
    // 1033 with unit 2, while Japanese selected on a German system also ends at 1033 but with unit
    // 0. German selected on a US system gives 0 as well, and a stored unit overrides all of this.
    const Case cases[] = {
        { "US system, no settings", 0, -1, wxLANGUAGE_ENGLISH_US, 1033, 2, "Cancel" },
        { "German system, no settings", 0, -1, wxLANGUAGE_GERMAN, 1031, 0, "Abbrechen" },
        { "German selected on a US system", 1031, -1, wxLANGUAGE_ENGLISH_US, 1031, 0, "Abbrechen" },
        { "English selected, unit stored", 1033, 1, wxLANGUAGE_GERMAN, 1033, 1, "Cancel" },
        { "Japanese selected on a German system", 1041, -1, wxLANGUAGE_GERMAN, 1033, 0, "Cancel" },
        { "language without a file", 1049, -1, wxLANGUAGE_GERMAN, 1049, 0, "Cancel" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clTranslator::DeleteInstance();
        clSettingsXml settings(m_root.File("prefs"));
        settings.Load(m_root.File("prefs/none.xml"));
        // The sentinels leave the key out of the settings altogether, so the case tests an absent
        // value and not a stored 0 or -1.
        if (c.selected != 0)
            settings.SetLong("LanguageSelected", c.selected);
        if (c.unitStored >= 0)
            settings.SetLong("LocalUnitMeasure", c.unitStored);
        m_logger.lines.clear();

        const LocalizationResult result = LoadLocalizationForSystem(&settings, &m_logger, ShippedBasePath(), c.system);
        EXPECT_EQ(result.language, c.language);
        EXPECT_EQ(result.unit, c.unit);
        // Start-up also sets the shared units object, which is not reset between cases, so it is
        // checked against each case's own value.
        EXPECT_EQ(clUnits::GetInstance().GetUnit(), c.unit);
        // Language 1049 has no shipped file. The id is still reported and kept, but nothing is
        // loaded and texts stay untranslated, with no switch to English.
        EXPECT_EQ(result.loaded, c.language != 1049);
        EXPECT_EQ(Translate("Cancel"), c.cancel);
        EXPECT_EQ(Translate("Text that no file translates"), "Text that no file translates");
    }
}

// The shipped files: both parse, hold the same keys, English maps every key to itself, German translates.
TEST(ShippedDictionary, EnglishAndGermanFiles)
{
    // The caller owns the returned document, and a null result means it could not be loaded, so
    // both are asserted before their roots are used.
    std::unique_ptr<QELXmlDocument> english(LoadXmlDocument(ShippedBasePath() + ".en"));
    std::unique_ptr<QELXmlDocument> german(LoadXmlDocument(ShippedBasePath() + ".de"));
    ASSERT_TRUE(english);
    ASSERT_TRUE(german);
    // English shows its keys, except where a key is misspelt: the key stays as every language file knows it.
    const std::map<wxString, wxString> spellingCorrections = {
        { "Brigtness/Contrast/Saturation", "Brightness/Contrast/Saturation" },
        { "Brigtness", "Brightness" },
        { "Sharpeness", "Sharpness" },
    };
    std::set<wxString> englishKeys;
    for (const QELXmlNode* entry = english->GetRoot()->GetChildren(); entry; entry = entry->GetNext()) {
        // Siblings can also be whitespace text or comments, which have no Name.
        if (!entry->IsElement())
            continue;
        // The defaults "?" and "!" differ on purpose: an entry lacking both attributes would
        // otherwise compare equal and pass.
        const wxString key = entry->GetPropVal("Name", "?");
        const auto corrected = spellingCorrections.find(key);
        EXPECT_EQ(corrected == spellingCorrections.end() ? key : corrected->second, entry->GetPropVal("Value", "!"));
        // Loading lets a later duplicate silently replace an earlier one, so a repeated key would
        // go unnoticed unless it is caught here.
        EXPECT_TRUE(englishKeys.insert(entry->GetPropVal("Name", "")).second) << "duplicate key";
    }
    std::set<wxString> germanKeys;
    for (const QELXmlNode* entry = german->GetRoot()->GetChildren(); entry; entry = entry->GetNext())
        if (entry->IsElement())
            germanKeys.insert(entry->GetPropVal("Name", ""));
    // Comparing whole sets catches a key missing from either side. The lower bound that follows
    // keeps two equally empty files from passing.
    EXPECT_EQ(englishKeys, germanKeys);
    EXPECT_GE(englishKeys.size(), 30u);

    // This test does not use the fixture, so it has to clear the shared translator itself, before
    // it starts, between the two languages and at the end.
    clTranslator::DeleteInstance();
    clTranslator* translator = clTranslator::GetInstance();
    translator->GetLanguageSettings().SetLanguageForSystem(1031, wxLANGUAGE_GERMAN);
    ASSERT_TRUE(translator->LoadDictionary(ShippedBasePath()));
    // The expected texts are UTF-8 bytes. Letters such as c, b and e directly after an escape are
    // written as hex too, because they would otherwise extend it.
    const std::pair<const char*, const char*> expected[] = {
        { "OK", "OK" },
        { "Cancel", "Abbrechen" },
        { "Yes", "Ja" },
        { "No", "Nein" },
        { "&File", "&Datei" },
        { "Do you want to accept these changes ?",
            "M\xC3\xB6\x63hten Sie diese \xC3\x84nderungen \xC3\xBC\x62\x65rnehmen?" },
    };
    for (const auto& [key, text] : expected)
        EXPECT_EQ(std::string(Translate(key).utf8_str()), text) << key;
    clTranslator::DeleteInstance();

    translator = clTranslator::GetInstance();
    translator->GetLanguageSettings().SetLanguageForSystem(1033, wxLANGUAGE_ENGLISH_US);
    ASSERT_TRUE(translator->LoadDictionary(ShippedBasePath()));
    // Callers look up the misspelt key and users see the corrected spelling, so correcting the key
    // in one place alone would break the lookup.
    EXPECT_EQ(Translate("Brigtness"), "Brightness");
    EXPECT_EQ(Translate("Cancel"), "Cancel");
    clTranslator::DeleteInstance();
}

// Taiwan gets Tahoma at 8 points like the Western systems, matching its exclusion from the Far
// Eastern systems in SetLanguageForSystem; the general Chinese language gets the Far Eastern face.
TEST(DefaultUIFont, FaceBySystemLanguage)
{
    const std::tuple<int, const char*, int> table[] = {
        { wxLANGUAGE_CHINESE, "MS UI Gothic", 10 },
        { wxLANGUAGE_CHINESE_SIMPLIFIED, "MS UI Gothic", 10 },
        { wxLANGUAGE_JAPANESE, "MS UI Gothic", 10 },
        { wxLANGUAGE_KOREAN, "MS UI Gothic", 10 },
        { wxLANGUAGE_CHINESE_TAIWAN, "Tahoma", 8 },
        { wxLANGUAGE_GERMAN, "Tahoma", 8 },
        { wxLANGUAGE_ENGLISH_US, "Tahoma", 8 },
    };
    for (const auto& [language, face, size] : table) {
        wxString chosen;
        int points = 0;
        GetDefaultUIFontFace(language, &chosen, &points);
        EXPECT_EQ(chosen, face) << language;
        EXPECT_EQ(points, size) << language;
    }
    clFontEnumerator enumerator;
    // A true return is what keeps a wxFontEnumerator going, so answering false would end the list
    // after its first face.
    EXPECT_TRUE(enumerator.OnFacename("Some Face"));
    EXPECT_EQ(enumerator.GetFacenames().size(), 1u);
}

// The placeholders of the translation must match the original's in kind and order; otherwise the
// original is filled instead and the mismatch is logged. So "%s von %d" for "%d of %s" shows "3 of
// jobs". A stray "%" or "%n" counts as a mismatch, while "%%" is a literal percent sign.
TEST(TranslatedPlaceholders, ValuesGoInTextuallyAndAMismatchFallsBackToTheOriginal)
{
    const struct {
        const char* name;
        const char* original;
        const char* translated;
        std::vector<wxString> values;
        const char* shown;
        bool logged;
    } cases[] = {
        { "plain", "Connected to %s", "Verbunden mit %s", { "printhost" }, "Verbunden mit printhost", false },
        { "value holding percents", "Connected to %s", "Verbunden mit %s", { "%s%n%x" }, "Verbunden mit %s%n%x",
            false },
        { "two in order", "%d of %s", "%d von %s", { "3", "jobs" }, "3 von jobs", false },
        { "literal percent", "%d %% done", "%d %% fertig", { "50" }, "50 % fertig", false },
        { "extra %s", "Connected to %s", "Verbunden mit %s und %s", { "printhost" }, "Connected to printhost", true },
        { "%n", "Connected to %s", "Verbunden %n mit %s", { "printhost" }, "Connected to printhost", true },
        { "missing", "Connected to %s", "Verbunden", { "printhost" }, "Connected to printhost", true },
        { "other kind", "%d of %s", "%s von %d", { "3", "jobs" }, "3 of jobs", true },
        { "lone percent", "Connected to %s", "Verbunden mit %s %", { "printhost" }, "Connected to printhost", true },
        { "fewer values than places", "%s and %s", "%s und %s", { "a" }, "a und %s", false },
    };
    // Values are inserted as plain text and not scanned again, so a value of "%s%n%x" appears as
    // it is. Too few values is not a mismatch between the texts: the translation is kept, the
    // unfilled place stays as "%s" and nothing is logged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<wxString> log;
        EXPECT_EQ(
            FillTranslation(c.original, c.translated, c.values, [&](const wxString& line) { log.push_back(line); }),
            c.shown);
        // Only whether something was logged is checked, which leaves the wording and number of
        // lines free to change.
        EXPECT_EQ(!log.empty(), c.logged);
    }
}
