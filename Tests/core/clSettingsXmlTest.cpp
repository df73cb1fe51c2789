// The settings file: file layout, typed values, reload, failed writes and unreadable files.
#include "core/clSettingsXml.h"
#include "core/Logger.h"
#include "xml/QELXmlDocument.h"

#include "Platform/system/SystemInfo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <sys/stat.h>

#include <cmath>
#include <vector>

namespace {

// Keeps the messages in the order they arrive and drops their level, so tests can check the last
// one or that none came.
class RecordingLogger : public CLogger {
public:
    void Write(long level, const wxString& message) override { lines.push_back(message); }
    std::vector<wxString> lines;
};

// Gives the UTF-8 bytes, so that a text can be compared with byte escapes whatever the locale is.
std::string Text(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Gives only the permission bits, and 0 when the path cannot be examined. A check that bits are
// absent therefore passes for a missing path too and needs a second check against 0.
unsigned FileMode(const wxString& path)
{
    struct stat info { };
    return stat(path.fn_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// Works on a data root of its own, where Open builds a new settings object each time. Opening a
// second one after a save thus reads what reached the disk, not what the first still holds in
// memory.
class SettingsTest : public qeltest::DataRootTest {
protected:
    // A settings object for the test's data root, loaded like at start-up.
    std::unique_ptr<clSettingsXml> Open()
    {
        auto settings = std::make_unique<clSettingsXml>();
        // Set before loading, because the load itself may have something to report.
        settings->SetLogger(&m_logger);
        settings->LoadDefault();
        return settings;
    }
    // Spelled out by hand instead of asked from the settings object, so that a change of the
    // location is noticed.
    wxString PreferencesFolder() const
    {
        return m_root.Path() + "/QEL/QEL Palindo/Preferences/" + Platform::GetUserName() + "/";
    }

    // Shared by all objects from Open, so messages of several loads pile up unless a test clears
    // them.
    RecordingLogger m_logger;
};

} // namespace

// Setters return whether the key was there before, not whether storing worked: the first SetLong
// gives false, the second for the same key true. Getters return false for a missing key but still
// hand out the default.
TEST_F(SettingsTest, FirstRunWritesTheGoldenFileOwnerOnly)
{
    auto settings = Open();
    EXPECT_FALSE(settings->IsLoaded());
    EXPECT_FALSE(settings->IsModified());
    EXPECT_EQ(settings->GetDirectory(), PreferencesFolder());
    EXPECT_EQ(settings->GetFilePath(), PreferencesFolder() + "QEL Palindo.xml");

    long language = 0;
    EXPECT_FALSE(settings->GetLong("LanguageSelected", &language, 1031));
    EXPECT_EQ(language, 1031);

    EXPECT_FALSE(settings->SetLong("LanguageSelected", 1031));
    EXPECT_FALSE(settings->SetString("Login/Server", "print & proof <1>"));
    EXPECT_FALSE(settings->SetString("UserPasswordLogin", "s3cret\"'"));
    EXPECT_FALSE(settings->SetDouble("Zoom", 2.5));
    EXPECT_FALSE(settings->SetBool("ShowBonjourDevices", true));
    EXPECT_FALSE(settings->SetIntArray("JobListColumn/Width", { 80, -120, 60 }));
    EXPECT_TRUE(settings->SetLong("LanguageSelected", 1033)) << "an existing key is replaced";
    EXPECT_TRUE(settings->IsModified());
    ASSERT_TRUE(settings->Save());
    EXPECT_FALSE(settings->IsModified());

    // Elements stand in the order their keys were first set, so the replaced LanguageSelected
    // stays on top with 1033. A bool is written as int, a double with three decimals (2.5 becomes
    // 2.500), and an array as one element of the same name per item. Quotes stay as they are in
    // text.
    EXPECT_EQ(qeltest::ReadFileBytes(settings->GetFilePath()),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<ticket>\n"
        "  <LanguageSelected type=\"int\">1033</LanguageSelected>\n"
        "  <Login>\n"
        "    <Server type=\"string\">print &amp; proof &lt;1&gt;</Server>\n"
        "  </Login>\n"
        "  <UserPasswordLogin type=\"string\">s3cret\"'</UserPasswordLogin>\n"
        "  <Zoom type=\"double\">2.500</Zoom>\n"
        "  <ShowBonjourDevices type=\"int\">1</ShowBonjourDevices>\n"
        "  <JobListColumn>\n"
        "    <Width type=\"int\">80</Width>\n"
        "    <Width type=\"int\">-120</Width>\n"
        "    <Width type=\"int\">60</Width>\n"
        "  </JobListColumn>\n"
        "</ticket>\n");
    EXPECT_EQ(FileMode(settings->GetFilePath()), 0600u) << "the file holds the login password";

    auto reread = Open();
    EXPECT_TRUE(reread->IsLoaded());
    wxString password;
    EXPECT_TRUE(reread->GetString("UserPasswordLogin", &password, ""));
    EXPECT_EQ(password, "s3cret\"'");
}

TEST_F(SettingsTest, ExistingFileIsRewrittenOwnerOnly)
{
    auto settings = Open();
    settings->SetString("UserPasswordLogin", "pw");
    ASSERT_TRUE(settings->Save());
    // Opens the file to others between two saves. The second save must set the mode again and not
    // take over that of the file it replaces.
    chmod(settings->GetFilePath().fn_str(), 0644);
    settings->SetString("UserPasswordLogin", "pw2");
    ASSERT_TRUE(settings->Save());
    EXPECT_EQ(FileMode(settings->GetFilePath()), 0600u);
}

// Every typed value set, read back in the same object, and read back again after a save and a reload; also for
// values created after the file was loaded and changed again (they used to keep their first value).
TEST_F(SettingsTest, GetterSetterTableBeforeAndAfterReload)
{
    {
        // Puts the Existing keys into the file first, so the cases below cover values that came
        // from a load as well as ones made in the session.
        auto settings = Open();
        settings->SetLong("Existing/Long", 1);
        settings->SetDouble("Existing/Double", 1.0);
        settings->SetIntArray("Existing/Item", { 1, 2 });
        ASSERT_TRUE(settings->Save());
    }

    struct Case {
        // Only a label for the trace. The setting's real key is inside the two functions:
        // "Existing double" works on Existing/Double.
        const char* key;
        // The round number goes into the value, so a value left over from the round before is not
        // taken for the new one.
        std::function<bool(clSettingsXml&, int round)> set;
        std::function<void(const clSettingsXml&, int round)> check;
    };
    const std::vector<Case> cases = {
        { "Long", [](clSettingsXml& s, int r) { return s.SetLong("Long", -7 - r); },
            [](const clSettingsXml& s, int r) {
                long v = 0;
                EXPECT_TRUE(s.GetLong("Long", &v, 0));
                EXPECT_EQ(v, -7 - r);
            } },
        { "Bool", [](clSettingsXml& s, int r) { return s.SetBool("Flags/Bool", r % 2 == 0); },
            [](const clSettingsXml& s, int r) {
                // Both the variable and the default start as the opposite of what was stored. In
                // round 0 true is stored and v starts false, so neither an untouched variable nor
                // the default can pass.
                bool v = r % 2 != 0;
                EXPECT_TRUE(s.GetBool("Flags/Bool", &v, r % 2 != 0));
                EXPECT_EQ(v, r % 2 == 0);
            } },
        { "String",
            [](clSettingsXml& s, int r) { return s.SetString("Login/Server", wxString::Format(" host %d ", r)); },
            [](const clSettingsXml& s, int r) {
                // The stored text has a blank at each end, " host 0 " in round 0, which must
                // survive both the save and the reload.
                wxString v;
                EXPECT_TRUE(s.GetString("Login/Server", &v, ""));
                EXPECT_EQ(v, wxString::Format(" host %d ", r));
            } },
        { "Double", [](clSettingsXml& s, int r) { return s.SetDouble("View/Zoom", 1.25 + r); },
            [](const clSettingsXml& s, int r) {
                double v = 0;
                EXPECT_TRUE(s.GetDouble("View/Zoom", &v, 0));
                // 1.25, 2.25 and 3.25 fit into the three decimals of the file, so reloading gives
                // the same number. A value with more decimals would come back rounded.
                EXPECT_DOUBLE_EQ(v, 1.25 + r);
            } },
        { "Existing double", [](clSettingsXml& s, int r) { return s.SetDouble("Existing/Double", -0.5 - r); },
            [](const clSettingsXml& s, int r) {
                double v = 0;
                EXPECT_TRUE(s.GetDouble("Existing/Double", &v, 0));
                EXPECT_DOUBLE_EQ(v, -0.5 - r);
            } },
        { "Int array",
            [](clSettingsXml& s, int r) {
                return s.SetIntArray("Columns/Width", { 10 + r, 20, 30 + r });
            },
            [](const clSettingsXml& s, int r) {
                std::vector<int> v;
                EXPECT_TRUE(s.GetIntArray("Columns/Width", &v, {}));
                EXPECT_EQ(v, (std::vector<int> { 10 + r, 20, 30 + r }));
            } },
        { "Existing int array",
            [](clSettingsXml& s, int r) {
                // As long as the stored pair, because a shorter array would leave old items at its
                // end.
                return s.SetIntArray("Existing/Item", { r, r });
            },
            [](const clSettingsXml& s, int r) {
                std::vector<int> v;
                EXPECT_TRUE(s.GetIntArray("Existing/Item", &v, {}));
                EXPECT_EQ(v, (std::vector<int> { r, r }));
            } },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The file outlives the rounds: round 0 creates the keys that are not there yet, later
        // rounds change them after loading.
        for (int round = 0; round < 3; ++round) {
            auto settings = Open();
            ASSERT_TRUE(settings->IsLoaded());
            // Set twice in one session: the second value must win, also for a key created in this session.
            c.set(*settings, round + 100);
            c.set(*settings, round);
            EXPECT_TRUE(settings->IsModified());
            c.check(*settings, round);
            ASSERT_TRUE(settings->Save());
            // A new object reads the saved file, while the check before the save covered the value
            // in memory.
            c.check(*Open(), round);
        }
    }
}

TEST_F(SettingsTest, ValuesThatDoNotParseLeaveTheCallersValue)
{
    // Written by hand, since the typed setters would not produce such values.
    qeltest::WriteFileBytes(PreferencesFolder() + "QEL Palindo.xml",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<ticket>\n"
        "  <BoolWord type=\"int\">yes</BoolWord>\n"
        "  <BoolTen type=\"int\">10</BoolTen>\n"
        "  <LongText type=\"int\">12abc</LongText>\n"
        "  <LongEmpty type=\"int\"></LongEmpty>\n"
        "  <LongHuge type=\"int\">99999999999999999999999</LongHuge>\n"
        "  <LongPadded type=\"int\"> 42 </LongPadded>\n"
        "  <DoubleComma type=\"double\">1,5</DoubleComma>\n"
        "  <DoubleWord type=\"double\">wide</DoubleWord>\n"
        "  <Array><Item>1</Item><Item>x</Item><Item/><Item>99999999999</Item><Item>4</Item></Array>\n"
        "  <Bad><Item>x</Item></Bad>\n"
        "</ticket>\n");
    auto settings = Open();
    ASSERT_TRUE(settings->IsLoaded());

    // The variable and the default differ, which tells two outcomes apart: a missing key hands out
    // the default, but a value that is there and does not parse leaves the variable untouched.
    bool flag = true;
    EXPECT_FALSE(settings->GetBool("BoolWord", &flag, false));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(settings->GetBool("BoolTen", &flag, false)) << "the first character decides";
    EXPECT_TRUE(flag);

    // The whole text has to be a number that fits: "12abc" has a rest, the second is empty, and
    // the 23 digits of the third exceed a 64-bit long.
    const char* badLongs[] = { "LongText", "LongEmpty", "LongHuge" };
    for (const char* key : badLongs) {
        long value = -5;
        EXPECT_FALSE(settings->GetLong(key, &value, 3)) << key;
        EXPECT_EQ(value, -5) << key;
    }
    // Blanks around a number are accepted, unlike other characters.
    long padded = 0;
    EXPECT_TRUE(settings->GetLong("LongPadded", &padded, 0));
    EXPECT_EQ(padded, 42);

    // A comma is no decimal sign in the file; 1,5 is refused as a whole and not read as 1.
    for (const char* key : { "DoubleComma", "DoubleWord" }) {
        double value = -5;
        EXPECT_FALSE(settings->GetDouble(key, &value, 3)) << key;
        EXPECT_EQ(value, -5) << key;
    }

    std::vector<int> items;
    // Of 1, x, an empty item, 99999999999 and 4, only 1 and 4 parse and fit an int. They move
    // together to positions 0 and 1, and the default then fills from position 2, which gives 1, 4,
    // 7. Positions in the result therefore need not match those in the file.
    EXPECT_TRUE(settings->GetIntArray("Array/Item", &items, { 7, 7, 7 }));
    EXPECT_EQ(items, (std::vector<int> { 1, 4, 7 })) << "items that do not parse are skipped";
    std::vector<int> none;
    // With no usable item at all the result is the complete default and false.
    EXPECT_FALSE(settings->GetIntArray("Bad/Item", &none, { 5 }));
    EXPECT_EQ(none, (std::vector<int> { 5 }));
    EXPECT_TRUE(m_logger.lines.empty()) << "values that do not parse are not logged";
}

TEST_F(SettingsTest, EdgeCases)
{
    auto settings = Open();

    // An empty text stores nothing but still counts as a change.
    settings->SetString("Name", "kept");
    // Saving clears the modified flag, so the flag seen below comes from the empty text alone.
    ASSERT_TRUE(settings->Save());
    // False although the key exists, since nothing was replaced. A text can therefore not be
    // cleared by setting it to an empty one.
    EXPECT_FALSE(settings->SetString("Name", ""));
    EXPECT_TRUE(settings->IsModified());
    wxString name;
    settings->GetString("Name", &name, "");
    EXPECT_EQ(name, "kept");

    // A default longer than the stored array fills the rest.
    settings->SetIntArray("Cols/W", { 1, 2, 3 });
    std::vector<int> widths;
    // Positions 0 to 2 come from the file; 40 and 50 are the default's own items at positions 3
    // and 4.
    EXPECT_TRUE(settings->GetIntArray("Cols/W", &widths, { 9, 9, 9, 40, 50 }));
    EXPECT_EQ(widths, (std::vector<int> { 1, 2, 3, 40, 50 }));
    std::vector<int> missing;
    EXPECT_FALSE(settings->GetIntArray("Nowhere/W", &missing, { 4, 5 }));
    EXPECT_EQ(missing, (std::vector<int> { 4, 5 }));

    // A shorter array keeps the old trailing items.
    settings->SetIntArray("Four/I", { 1, 2, 3, 4 });
    // Only the first two items are overwritten, so 1, 2, 3, 4 becomes 7, 8, 3, 4. Whoever needs a
    // shorter array has to remove the old one first.
    settings->SetIntArray("Four/I", { 7, 8 });
    std::vector<int> four;
    settings->GetIntArray("Four/I", &four, {});
    EXPECT_EQ(four, (std::vector<int> { 7, 8, 3, 4 }));

    // A first component that exists only deeper makes a new element below the root.
    settings->SetLong("Outer/Inner/Leaf", 1);
    // Paths are followed from the root step by step. A search through all levels would find the
    // Inner below Outer and overwrite its Leaf with 2.
    settings->SetLong("Inner/Leaf", 2);
    long deep = 0;
    long direct = 0;
    EXPECT_TRUE(settings->GetLong("Outer/Inner/Leaf", &deep, 0));
    EXPECT_TRUE(settings->GetLong("Inner/Leaf", &direct, 0));
    EXPECT_EQ(deep, 1);
    EXPECT_EQ(direct, 2);

    // Key components XML cannot name are refused instead of making the file unreadable.
    for (const char* key : { "", "a//b", "/lead", "with space", "1digit", "a/<b>" }) {
        EXPECT_FALSE(settings->SetLong(key, 1)) << key;
        long value = 0;
        EXPECT_FALSE(settings->GetLong(key, &value, 0)) << key;
    }
    // After all the refused keys the file must still load, which one bad element name would
    // prevent.
    ASSERT_TRUE(settings->Save());
    EXPECT_TRUE(Open()->IsLoaded());

    // Removing a key takes its subtree; the root stays.
    EXPECT_TRUE(settings->Remove("Outer"));
    // Went with its parent, so there is nothing left to remove.
    EXPECT_FALSE(settings->Remove("Outer/Inner/Leaf"));
    // The empty key would mean the root itself.
    EXPECT_FALSE(settings->Remove(""));
    EXPECT_FALSE(settings->GetLong("Outer/Inner/Leaf", &deep, -1));
    EXPECT_EQ(deep, -1);
}

// Nothing was loaded, so there is no document to hold values. The getter then leaves the variable
// at 5 and does not even give the default 1, as it would for a key missing from a document. The
// setter still raises the modified flag, which the failed save keeps.
TEST_F(SettingsTest, WithoutDocumentNothingIsStored)
{
    clSettingsXml settings;
    long value = 5;
    EXPECT_FALSE(settings.GetLong("A", &value, 1));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(settings.SetLong("A", 2));
    EXPECT_TRUE(settings.IsModified());
    EXPECT_FALSE(settings.Save());
    EXPECT_TRUE(settings.IsModified());
}

// A save that cannot write reports it, and the change stays pending for the next try.
TEST_F(SettingsTest, FailedSaveKeepsModified)
{
    auto settings = Open();
    settings->SetLong("A", 1);
    // A folder with the file's own name makes writing impossible without touching any permissions.
    ASSERT_TRUE(wxFileName::Mkdir(settings->GetFilePath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    EXPECT_FALSE(settings->Save()) << "the file's place is taken by a folder";
    EXPECT_TRUE(settings->IsModified());
    ASSERT_FALSE(m_logger.lines.empty());
    EXPECT_TRUE(m_logger.lines.back().StartsWith("clSettingsXml::Save()"));

    // Second way to fail: the settings folder itself cannot be created, because a plain file
    // stands where its parent would be.
    qeltest::WriteFileBytes(m_root.File("plain"), "x");
    clSettingsXml blocked(m_root.File("plain/sub"));
    blocked.Load(m_root.File("none.xml"));
    blocked.SetLong("A", 1);
    EXPECT_FALSE(blocked.Save()) << "the folder cannot be made below a file";
    EXPECT_TRUE(blocked.IsModified());

    // With the obstacle gone the same object saves without the value being set again, and only
    // this success clears the flag.
    wxFileName::Rmdir(settings->GetFilePath());
    EXPECT_TRUE(settings->Save());
    EXPECT_FALSE(settings->IsModified());
}

TEST_F(SettingsTest, UnreadableFileIsKeptAsideAndLogged)
{
    struct Case {
        const char* what;
        // A std::string with an explicit length where needed: the binary case starts with a zero
        // byte, at which a plain C string would end.
        std::string bytes;
    };
    // The last case is well-formed XML, so it is turned away for its format and not for a parse
    // error. In the one before it, the bytes E4 and F6 are not valid UTF-8 in that position.
    const Case cases[] = {
        { "empty", "" },
        { "truncated", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ticket>\n  <A type=\"int\">1</A>\n  <B" },
        { "binary", std::string("\x00\x01\xFF\xFE garbage", 12) },
        { "wrongly encoded", "<?xml version=\"1.0\" encoding=\"utf-8\"?><ticket><A>\xE4\xF6</A></ticket>" },
        { "old format", "<?xml version=\"1.0\"?><Settings><IsExpertMode value=\"1\"/></Settings>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a root of its own, so exactly one file set aside can be expected below.
        // The folder is spelled out again because PreferencesFolder() refers to the fixture's
        // root.
        qeltest::TempDir root;
        setenv(qeltest::kDataRootVariable, root.Path().utf8_str(), 1);
        const wxString folder = root.Path() + "/QEL/QEL Palindo/Preferences/" + Platform::GetUserName() + "/";
        const wxString path = folder + "QEL Palindo.xml";
        qeltest::WriteFileBytes(path, c.bytes);
        // The logger is shared by all passes; without this a message from an earlier case could
        // satisfy the check.
        m_logger.lines.clear();

        auto settings = Open();
        EXPECT_FALSE(settings->IsLoaded());
        long value = 0;
        EXPECT_FALSE(settings->GetLong("A", &value, 9));
        // Getting the default shows that an empty document took the place of the unreadable one;
        // without any document the variable would have stayed 0.
        EXPECT_EQ(value, 9);

        wxArrayString aside;
        // The end of the name is chosen at run time, so the file is looked up by pattern. Its
        // content must equal the original bytes, and nothing may remain under the old name.
        wxDir::GetAllFiles(folder, &aside, "QEL Palindo.xml.unreadable-*");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(qeltest::ReadFileBytes(aside[0]), c.bytes) << "the unreadable file is kept as it was";
        EXPECT_FALSE(wxFileName::FileExists(path));
        ASSERT_FALSE(m_logger.lines.empty());
        EXPECT_NE(m_logger.lines.back().Find(aside[0]), wxNOT_FOUND) << m_logger.lines.back();

        // The settings stay usable: a new file is written in the old place, and the one set aside
        // is not touched by it.
        settings->SetLong("A", 1);
        ASSERT_TRUE(settings->Save());
        EXPECT_TRUE(Open()->IsLoaded());
        EXPECT_EQ(qeltest::ReadFileBytes(aside[0]), c.bytes);
    }
}

// The old-format mark makes LoadDefault set a file aside, but an explicit Load reads it where it
// lies. A carries no type attribute and is still read as a number.
TEST_F(SettingsTest, OldFormatFileIsReadByPath)
{
    const wxString path = m_root.File("other.xml");
    qeltest::WriteFileBytes(path, "<?xml version=\"1.0\"?><ticket><IsExpertMode value=\"1\"/><A>4</A></ticket>");
    EXPECT_TRUE(clSettingsXml::IsOldFormatFile(path));
    clSettingsXml settings;
    EXPECT_TRUE(settings.Load(path));
    long value = 0;
    EXPECT_TRUE(settings.GetLong("A", &value, 0));
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(wxFileName::FileExists(path)) << "a file read by path is never moved";

    // 200 blanks push the mark beyond the 128 bytes looked at. The text is not XML either, so the
    // check goes by bytes and needs no parsing.
    qeltest::WriteFileBytes(path, std::string(200, ' ') + "IsExpertMode value=");
    EXPECT_FALSE(clSettingsXml::IsOldFormatFile(path)) << "only the first 128 bytes count";
    EXPECT_FALSE(clSettingsXml::IsOldFormatFile(m_root.File("absent.xml")));
}

// The root is spelled Ticket here and the file declares ISO-8859-1. The bytes FC and DF must
// arrive as the characters that UTF-8 writes as C3 BC and C3 9F, and must come through SaveAs and
// another load unchanged.
TEST_F(SettingsTest, ReadsOtherFilesOfTheSameShape)
{
    const wxString path = m_root.File("SYS_0002.xml");
    qeltest::WriteFileBytes(path,
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Ticket><System><Startup>"
        "<Text1 type=\"string\">Gr\xFC\xDF Gott</Text1></Startup></System></Ticket>\n");
    clSettingsXml settings;
    ASSERT_TRUE(settings.Load(path));
    wxString text;
    EXPECT_TRUE(settings.GetString("System/Startup/Text1", &text, ""));
    EXPECT_EQ(Text(text), "Gr\xC3\xBC\xC3\x9F Gott");

    const wxString copy = m_root.File("copy.xml");
    EXPECT_TRUE(settings.SaveAs(copy));
    clSettingsXml reread;
    ASSERT_TRUE(reread.Load(copy));
    EXPECT_TRUE(reread.GetString("System/Startup/Text1", &text, ""));
    EXPECT_EQ(Text(text), "Gr\xC3\xBC\xC3\x9F Gott");
    EXPECT_FALSE(settings.IsModified()) << "SaveAs leaves the modified flag alone";
}

// As long as LocalUnitMeasure is not stored, the unit is derived from LanguageSelected, 1033
// giving 2 and 1031 giving 1, and the result is false. A stored value wins over the language, even
// 0, which must not be mistaken for "not set".
TEST_F(SettingsTest, LocalUnitMeasureFollowsTheLanguage)
{
    auto settings = Open();
    int unit = -1;
    settings->SetLong("LanguageSelected", 1033);
    EXPECT_FALSE(settings->GetLocalUnitMeasure(&unit));
    EXPECT_EQ(unit, 2);
    settings->SetLong("LanguageSelected", 1031);
    settings->GetLocalUnitMeasure(&unit);
    EXPECT_EQ(unit, 1);
    settings->SetLong("LocalUnitMeasure", 0);
    settings->GetLocalUnitMeasure(&unit);
    EXPECT_EQ(unit, 0);
}

TEST_F(SettingsTest, TheWorkRootAndTheSettingsFolderAreTheUsersOnly)
{
    // Opening alone has to create the folders with their final modes; nothing is saved here.
    auto settings = Open();
    for (const wxString& folder : { m_root.Path() + "/QEL", m_root.Path() + "/QEL/QEL Palindo",
             m_root.Path() + "/QEL/QEL Palindo/Preferences", PreferencesFolder() }) {
        EXPECT_EQ(FileMode(folder) & 077, 0u) << folder;
        // FileMode gives 0 for a folder that does not exist, which would pass the check above.
        EXPECT_NE(FileMode(folder), 0u) << folder;
    }
}

TEST_F(SettingsTest, TemporaryFilesOfCutOffSavesGoAtTheNextStart)
{
    {
        auto settings = Open();
        settings->SetString("Probe", "kept");
        ASSERT_TRUE(settings->Save());
    }
    const wxString folder = PreferencesFolder();
    // The two names that must go end in six letters or digits. "notours" has seven and stays, and
    // so does a file with a matching end that belongs to Other.xml: the clean-up may only touch
    // leftovers of its own settings file.
    qeltest::WriteFileBytes(folder + "QEL Palindo.xml.tmp-Ab3xYz", "<ticket><Pro");
    qeltest::WriteFileBytes(folder + "QEL Palindo.xml.tmp-q1W2e3", "");
    qeltest::WriteFileBytes(folder + "QEL Palindo.xml.tmp-notours", "x");
    qeltest::WriteFileBytes(folder + "Other.xml.tmp-Ab3xYz", "x");
    // Loading does the clean-up, so the leftovers are gone as soon as this returns.
    auto settings = Open();
    EXPECT_FALSE(wxFileExists(folder + "QEL Palindo.xml.tmp-Ab3xYz"));
    EXPECT_FALSE(wxFileExists(folder + "QEL Palindo.xml.tmp-q1W2e3"));
    EXPECT_TRUE(wxFileExists(folder + "QEL Palindo.xml.tmp-notours"));
    EXPECT_TRUE(wxFileExists(folder + "Other.xml.tmp-Ab3xYz"));
    wxString probe;
    // The complete file is still the one in use; neither the half-written nor the empty leftover
    // took its place.
    EXPECT_TRUE(settings->GetString("Probe", &probe, ""));
    EXPECT_EQ(probe, "kept");
}
