// Preference archives: a round trip restores the files byte for byte; damaged, foreign and unsafe archives
// are refused without writing anything into the folder.
#include "Platform/backup/PreferencePack.h"
#include "TestSupport.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <gtest/gtest.h>

namespace {

using Platform::PackResult;
using qeltest::ReadFileBytes;
using qeltest::TempDir;
using qeltest::WriteFileBytes;

std::vector<wxString> FilesIn(const wxString& folder)
{
    std::vector<wxString> names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// A zip archive with the given entries, written by hand so that names the packer refuses can be made.
void WriteZip(const wxString& path, const std::vector<std::pair<wxString, std::string>>& entries,
    const wxString& comment = wxEmptyString)
{
    wxFFileOutputStream out(path);
    wxZipOutputStream zip(out);
    zip.SetComment(comment);
    for (const auto& [name, bytes] : entries) {
        auto* entry = new wxZipEntry(wxEmptyString, wxDateTime::Now(), static_cast<wxFileOffset>(bytes.size()));
        entry->SetName(name, wxPATH_UNIX);
        zip.PutNextEntry(entry);
        zip.Write(bytes.data(), bytes.size());
    }
    zip.Close();
}

class PreferencePackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wxFileName::Mkdir(m_dir.File("tickets"));
        wxFileName::Mkdir(m_dir.File("restore"));
    }
    wxString Tickets(const wxString& name = wxEmptyString) const { return m_dir.File("tickets/" + name); }
    wxString Restore(const wxString& name = wxEmptyString) const { return m_dir.File("restore/" + name); }

    TempDir m_dir;
};

TEST_F(PreferencePackTest, RoundTripRestoresEveryPackedFileAndLeavesMissingOnesOut)
{
    const std::string system = "<?xml version=\"1.0\"?><ticket><System>x</System></ticket>\n";
    std::string binary(5000, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 7);
    WriteFileBytes(Tickets("_SYS_0000.xml"), system);
    WriteFileBytes(Tickets("QEL Palindo.xml"), binary);
    const wxString target = m_dir.File("prefs.zpf");

    ASSERT_EQ(Platform::WritePalindoPreferences(
                  target, { "_SYS_0000.xml", "_WRK_0001.xml", "QEL Palindo.xml" }, Tickets(), 101),
        PackResult::Ok);
    EXPECT_FALSE(wxFileName::FileExists(target + ".part"));

    std::vector<wxString> unpacked;
    ASSERT_EQ(Platform::ReadPalindoPreferences(target, Restore(), 101, &unpacked), PackResult::Ok);
    EXPECT_EQ(unpacked, (std::vector<wxString> { "_SYS_0000.xml", "QEL Palindo.xml" }));
    EXPECT_EQ(ReadFileBytes(Restore("_SYS_0000.xml")), system);
    EXPECT_EQ(ReadFileBytes(Restore("QEL Palindo.xml")), binary);
    EXPECT_EQ(FilesIn(Restore()).size(), 2u);
}

TEST_F(PreferencePackTest, NothingToPackAndBadNamesWriteNoArchive)
{
    const wxString target = m_dir.File("prefs.zpf");
    EXPECT_EQ(
        Platform::WritePalindoPreferences(target, { "_WRK_0001.xml" }, Tickets(), 101), PackResult::NothingToPack);
    WriteFileBytes(m_dir.File("secret.txt"), "x");
    EXPECT_EQ(Platform::WritePalindoPreferences(target, { "../secret.txt" }, Tickets(), 101), PackResult::BadName);
    EXPECT_FALSE(wxFileName::FileExists(target));
}

TEST_F(PreferencePackTest, RefusesBadArchivesAndWritesNothing)
{
    WriteFileBytes(Restore("keep.xml"), "old");
    WriteFileBytes(Tickets("_SYS_0000.xml"), std::string(3000, 'a'));
    WriteFileBytes(Tickets("_WRK_0001.xml"), std::string(3000, 'b'));
    const wxString good = m_dir.File("good.zpf");
    ASSERT_EQ(
        Platform::WritePalindoPreferences(good, { "_SYS_0000.xml", "_WRK_0001.xml" }, Tickets(), 101), PackResult::Ok);
    const std::string goodBytes = ReadFileBytes(good);

    std::string flipped = goodBytes;
    // A byte inside the first entry's stored data: its check sum no longer matches.
    const size_t dataByte = flipped.find("_SYS_0000.xml") + 20;
    flipped[dataByte] = static_cast<char>(flipped[dataByte] ^ 0x55);

    struct Case {
        const char* name;
        std::function<void(const wxString&)> make;
        int expectedProductType;
        std::vector<PackResult> accepted;
    };
    const Case cases[] = {
        { "missing file", [](const wxString&) {}, 101, { PackResult::NotAnArchive } },
        { "not an archive", [](const wxString& p) { WriteFileBytes(p, "<?xml version=\"1.0\"?><ticket/>"); }, 101,
            { PackResult::NotAnArchive, PackResult::Damaged } },
        { "empty file", [](const wxString& p) { WriteFileBytes(p, ""); }, 101,
            { PackResult::NotAnArchive, PackResult::Damaged } },
        { "truncated", [&](const wxString& p) { WriteFileBytes(p, goodBytes.substr(0, goodBytes.size() / 2)); }, 101,
            { PackResult::Damaged, PackResult::NotAnArchive } },
        { "check sum", [&](const wxString& p) { WriteFileBytes(p, flipped); }, 101, { PackResult::Damaged } },
        { "parent folder entry",
            [](const wxString& p) {
                WriteZip(p, { { "_SYS_0000.xml", "a" }, { "../evil.xml", "x" } });
            },
            101, { PackResult::BadName } },
        { "entry in a sub-folder",
            [](const wxString& p) {
                WriteZip(p, { { "sub/evil.xml", "x" } });
            },
            101, { PackResult::BadName } },
        { "backslash entry",
            [](const wxString& p) {
                WriteZip(p, { { "..\\evil.xml", "x" } });
            },
            101, { PackResult::BadName } },
        { "absolute entry",
            [](const wxString& p) {
                WriteZip(p, { { "/tmp/evil.xml", "x" } });
            },
            101, { PackResult::BadName } },
        { "other product type", [&](const wxString& p) { WriteFileBytes(p, goodBytes); }, 100,
            { PackResult::OtherProduct } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString file = m_dir.File(wxString("case-") + c.name + ".zpf");
        c.make(file);
        std::vector<wxString> unpacked;
        const PackResult result = Platform::ReadPalindoPreferences(file, Restore(), c.expectedProductType, &unpacked);
        EXPECT_NE(std::find(c.accepted.begin(), c.accepted.end(), result), c.accepted.end())
            << "result " << static_cast<int>(result);
        EXPECT_TRUE(unpacked.empty());
        EXPECT_EQ(FilesIn(Restore()), (std::vector<wxString> { "keep.xml" }));
        EXPECT_EQ(ReadFileBytes(Restore("keep.xml")), "old");
        EXPECT_FALSE(wxFileName::FileExists(m_dir.File("evil.xml")));
        EXPECT_FALSE(wxFileName::FileExists("/tmp/evil.xml"));
    }
}

TEST_F(PreferencePackTest, ArchivesWithoutProductAreAccepted)
{
    const wxString file = m_dir.File("plain.zpf");
    WriteZip(file, { { "_WRK_0001.xml", "w" } });
    std::vector<wxString> unpacked;
    EXPECT_EQ(Platform::ReadPalindoPreferences(file, Restore(), 100, &unpacked), PackResult::Ok);
    EXPECT_EQ(ReadFileBytes(Restore("_WRK_0001.xml")), "w");
}

TEST(PreferencePackNames, SafeEntryNames)
{
    for (const char* ok : { "_SYS_0000.xml", "QEL Palindo.xml", "a.b.c" })
        EXPECT_TRUE(Platform::IsSafeEntryName(ok)) << ok;
    for (const char* bad : { "", ".", "..", "../a", "a/b", "a\\b", "x..y", "C:a" })
        EXPECT_FALSE(Platform::IsSafeEntryName(bad)) << bad;
}

} // namespace
