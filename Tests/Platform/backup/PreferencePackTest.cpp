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

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Platform::PackResult;
using qeltest::ReadFileBytes;
using qeltest::TempDir;
using qeltest::WriteFileBytes;

// Directory order is not fixed, so the names are sorted to compare with a literal list. Without
// wxDIR_HIDDEN the names that start with a dot are left out, and a test that cares about those has
// to look for them itself.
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
        // The Unix format keeps a backslash as an ordinary character of the name, so the refusal
        // tests can store one.
        entry->SetName(name, wxPATH_UNIX);
        // The stream takes ownership of the entry, so it is not deleted here.
        zip.PutNextEntry(entry);
        zip.Write(bytes.data(), bytes.size());
    }
    // Closing writes the central directory, which readers need to find the entries.
    zip.Close();
}

// Any safe name is a member and any content of its kind: the packer's own checks alone.
Platform::ArchiveMembers AnyMember()
{
    // Only the two callbacks are set. The size and count bounds keep their defaults, and the bomb
    // test depends on these being small enough to refuse 512 MiB.
    Platform::ArchiveMembers members;
    members.isMember = [](const wxString&) { return true; };
    members.isOfItsKind = [](const wxString&, const wxString&) { return true; };
    return members;
}

// Each test gets its own temporary folder with a source, tickets, and a target, restore. Keeping
// the two apart means that a file found in restore can only come from the unpack or from the test
// itself.
class PreferencePackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wxFileName::Mkdir(m_dir.File("tickets"));
        wxFileName::Mkdir(m_dir.File("restore"));
    }
    // Called without a name, this and Restore ask for the folder itself, with a slash at the end.
    wxString Tickets(const wxString& name = wxEmptyString) const { return m_dir.File("tickets/" + name); }
    wxString Restore(const wxString& name = wxEmptyString) const { return m_dir.File("restore/" + name); }

    TempDir m_dir;
};

TEST_F(PreferencePackTest, RoundTripRestoresEveryPackedFileAndLeavesMissingOnesOut)
{
    const std::string system = "<?xml version=\"1.0\"?><ticket><System>x</System></ticket>\n";
    // The bytes are i * 7 cut to 8 bits: 0, 7, 14 and so on, with 37 * 7 = 259 giving 3. Since 7
    // and 256 share no factor, all 256 values occur, zero and line ends among them, so a text
    // conversion on the way would show.
    std::string binary(5000, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 7);
    WriteFileBytes(Tickets("_SYS_0000.xml"), system);
    WriteFileBytes(Tickets("QEL Palindo.xml"), binary);
    const wxString target = m_dir.File("prefs.zpf");

    // _WRK_0001.xml was never written. A listed file that does not exist is skipped and the result
    // is still Ok, as long as another one can be packed.
    ASSERT_EQ(Platform::WritePalindoPreferences(
                  target, { "_SYS_0000.xml", "_WRK_0001.xml", "QEL Palindo.xml" }, Tickets(), 101),
        PackResult::Ok);
    // The archive has its final name once packing succeeds, and no partial file stays beside it.
    EXPECT_FALSE(wxFileName::FileExists(target + ".part"));

    std::vector<wxString> unpacked;
    ASSERT_EQ(Platform::ReadPalindoPreferences(target, Restore(), 101, AnyMember(), &unpacked), PackResult::Ok);
    // The list names what was really unpacked, in the order in which it was packed, without the
    // skipped file.
    EXPECT_EQ(unpacked, (std::vector<wxString> { "_SYS_0000.xml", "QEL Palindo.xml" }));
    EXPECT_EQ(ReadFileBytes(Restore("_SYS_0000.xml")), system);
    EXPECT_EQ(ReadFileBytes(Restore("QEL Palindo.xml")), binary);
    EXPECT_EQ(FilesIn(Restore()).size(), 2u);
}

TEST_F(PreferencePackTest, NothingToPackAndBadNamesWriteNoArchive)
{
    const wxString target = m_dir.File("prefs.zpf");
    // The only name asked for does not exist, so nothing is left to pack. This is a result of its
    // own and not an empty archive.
    EXPECT_EQ(
        Platform::WritePalindoPreferences(target, { "_WRK_0001.xml" }, Tickets(), 101), PackResult::NothingToPack);
    // The file really exists one level above tickets, so BadName comes from the name and not from
    // a file that could not be found.
    WriteFileBytes(m_dir.File("secret.txt"), "x");
    EXPECT_EQ(Platform::WritePalindoPreferences(target, { "../secret.txt" }, Tickets(), 101), PackResult::BadName);
    EXPECT_FALSE(wxFileName::FileExists(target));
}

TEST_F(PreferencePackTest, RefusesBadArchivesAndWritesNothing)
{
    // This file stands for what the folder held before. After every refused archive it must be the
    // only file there and still read "old".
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
    // The name is 13 characters long, so an offset of 20 from its start lies 7 bytes behind its
    // end. An exclusive or with 0x55 flips four bits, so the byte is certain to differ.
    flipped[dataByte] = static_cast<char>(flipped[dataByte] ^ 0x55);

    struct Case {
        const char* name;
        // Writes the case's archive to the given path. Some of these functions capture goodBytes
        // and flipped by reference, which holds because the table is used within the same test
        // body.
        std::function<void(const wxString&)> make;
        int expectedProductType;
        // More than one result may be right: a broken file can fail when it is opened or only when
        // an entry is read, and the test does not fix which.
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
                // The harmless entry comes first on purpose. A reader that put each entry into the
                // folder as it went would leave _SYS_0000.xml behind before it met the bad name.
                WriteZip(p, { { "_SYS_0000.xml", "a" }, { "../evil.xml", "x" } });
            },
            101, { PackResult::BadName } },
        { "entry in a sub-folder",
            [](const wxString& p) {
                // Even a sub-folder that stays inside the target is refused, since entries must be
                // plain file names.
                WriteZip(p, { { "sub/evil.xml", "x" } });
            },
            101, { PackResult::BadName } },
        { "backslash entry",
            [](const wxString& p) {
                // On Unix this is one odd file name, but on Windows it climbs to the parent
                // folder, so it is refused everywhere.
                WriteZip(p, { { "..\\evil.xml", "x" } });
            },
            101, { PackResult::BadName } },
        { "absolute entry",
            [](const wxString& p) {
                WriteZip(p, { { "/tmp/evil.xml", "x" } });
            },
            101, { PackResult::BadName } },
        { "name twice",
            [](const wxString& p) {
                // With two entries of one name the second would replace the first, and the result
                // would depend on the order, so the whole archive is refused.
                WriteZip(p, { { "_SYS_0000.xml", "a" }, { "_SYS_0000.xml", "b" } });
            },
            101, { PackResult::BadName } },
        { "other product type", [&](const wxString& p) { WriteFileBytes(p, goodBytes); }, 100,
            { PackResult::OtherProduct } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString file = m_dir.File(wxString("case-") + c.name + ".zpf");
        // For the missing file case this does nothing, so the path below names a file that does
        // not exist.
        c.make(file);
        std::vector<wxString> unpacked;
        const PackResult result
            = Platform::ReadPalindoPreferences(file, Restore(), c.expectedProductType, AnyMember(), &unpacked);
        EXPECT_NE(std::find(c.accepted.begin(), c.accepted.end(), result), c.accepted.end())
            << "result " << static_cast<int>(result);
        // A refusal must also leave the caller's list empty, so that nobody acts on files that
        // were not restored.
        EXPECT_TRUE(unpacked.empty());
        EXPECT_EQ(FilesIn(Restore()), (std::vector<wxString> { "keep.xml" }));
        EXPECT_EQ(ReadFileBytes(Restore("keep.xml")), "old");
        // This is where ../evil.xml would land if it were joined to the restore folder.
        EXPECT_FALSE(wxFileName::FileExists(m_dir.File("evil.xml")));
        EXPECT_FALSE(wxFileName::FileExists("/tmp/evil.xml"));
    }
}

TEST_F(PreferencePackTest, ArchivesWithoutProductAreAccepted)
{
    const wxString file = m_dir.File("plain.zpf");
    // An archive made here states no product type, so there is nothing to compare with the
    // expected 100. The archive packed with 101 in the table above is refused for the same 100.
    WriteZip(file, { { "_WRK_0001.xml", "w" } });
    std::vector<wxString> unpacked;
    EXPECT_EQ(Platform::ReadPalindoPreferences(file, Restore(), 100, AnyMember(), &unpacked), PackResult::Ok);
    EXPECT_EQ(ReadFileBytes(Restore("_WRK_0001.xml")), "w");
}

// An archive of count entries of size zero bytes each, compressed as well as zip can (a few KB per 64 MiB).
void WriteZeroEntries(const wxString& path, int count, size_t size)
{
    wxFFileOutputStream out(path);
    wxZipOutputStream zip(out, 9);
    // One buffer of 1 MiB serves every write, so even a huge entry takes little memory to make.
    const std::string chunk(1024 * 1024, '\0');
    for (int i = 0; i < count; ++i) {
        zip.PutNextEntry(wxString::Format("entry%d.xml", i));
        // The last write is cut to what remains: a size of 1 MiB + 1 gives one write of 1048576
        // bytes and one of a single byte.
        for (size_t written = 0; written < size; written += chunk.size())
            zip.Write(chunk.data(), std::min(chunk.size(), size - written));
    }
    zip.Close();
}

// On Linux ru_maxrss is in kilobytes. It is a peak for the whole process and never falls, so only
// the difference between two calls says something about the work between them.
long PeakResidentKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(PreferencePackTest, ArchivesBeyondTheBoundsAreRefusedWhileInflating)
{
    // Small bounds let each limit be crossed with little data: 3 entries, 1048576 bytes for one
    // entry and 2097152 bytes for all together.
    Platform::ArchiveMembers small = AnyMember();
    small.maxEntries = 3;
    small.maxEntryBytes = 1024 * 1024;
    small.maxTotalBytes = 2 * 1024 * 1024;
    struct Case {
        const char* name;
        int entries;
        size_t size;
        PackResult expected;
    };
    // Each refused case crosses one bound only. Two entries of 1000000 bytes make 2000000 and fit;
    // one entry of 1048577 is a single byte too big; three of 800000 each fit but make 2400000;
    // four of 10 bytes are small but one too many.
    const Case cases[] = {
        { "within every bound", 2, 1000 * 1000, PackResult::Ok },
        { "one entry too big", 1, 1024 * 1024 + 1, PackResult::TooLarge },
        { "too much in total", 3, 800 * 1000, PackResult::TooLarge },
        { "too many entries", 4, 10, PackResult::TooLarge },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString file = m_dir.File(wxString("bounds-") + c.name + ".zpf");
        WriteZeroEntries(file, c.entries, c.size);
        // Every case unpacks into a new folder, so the files of the accepted case cannot hide what
        // a refused one left.
        const wxString folder = m_dir.File(wxString("into-") + c.name);
        wxFileName::Mkdir(folder);
        std::vector<wxString> unpacked;
        EXPECT_EQ(Platform::ReadPalindoPreferences(file, folder, 0, small, &unpacked), c.expected);
        if (c.expected == PackResult::Ok) {
            EXPECT_EQ(unpacked.size(), static_cast<size_t>(c.entries));
            continue;
        }
        EXPECT_TRUE(unpacked.empty());
        // HasFiles and HasSubDirs also count hidden names, which FilesIn does not, so a private
        // unpack folder that starts with a dot would be noticed.
        wxDir dir(folder);
        EXPECT_FALSE(dir.HasFiles() || dir.HasSubDirs()) << "the folder keeps nothing, not even the private one";
    }
}

TEST_F(PreferencePackTest, BombIsRefusedFastWithoutTakingMemoryOrDisk)
{
    // Two entries of 256 MiB of zeros in well under a megabyte: the kind of archive that used to be inflated
    // into memory whole and then written out.
    const wxString file = m_dir.File("bomb.zpf");
    WriteZeroEntries(file, 2, 256u * 1024 * 1024);
    // Deflate shrinks zeros by about a thousand to one, so 512 MiB come to roughly half a
    // megabyte. The check makes sure that the test really has a small file that grows large.
    ASSERT_LT(ReadFileBytes(file).size(), 1024u * 1024);

    // Taken after the archive was written and read back, so that the memory for this is not
    // counted against the unpack.
    const long peakBefore = PeakResidentKilobytes();
    const auto start = std::chrono::steady_clock::now();
    std::vector<wxString> unpacked;
    EXPECT_EQ(Platform::ReadPalindoPreferences(file, Restore(), 0, AnyMember(), &unpacked), PackResult::TooLarge);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(5));
    // The limit of 64 * 1024 kilobytes is far below one entry's 256 MiB, so holding even one
    // inflated entry in memory would fail here.
    EXPECT_LT(PeakResidentKilobytes() - peakBefore, 64 * 1024) << "peak memory grew by more than 64 MB";
    EXPECT_TRUE(FilesIn(Restore()).empty());
}

TEST_F(PreferencePackTest, AHeaderThatUnderstatesItsSizeDoesNotLetMoreThrough)
{
    const wxString file = m_dir.File("liar.zpf");
    WriteZeroEntries(file, 1, 8u * 1024 * 1024);
    std::string bytes = ReadFileBytes(file);
    // The local header's and the central directory's uncompressed size say 10 bytes.
    const std::string local("PK\x03\x04", 4);
    const std::string central("PK\x01\x02", 4);
    // The first local header starts at byte 0, which the fixed offset in the next replacement
    // relies on.
    ASSERT_EQ(bytes.compare(0, 4, local), 0);
    // Zip stores numbers with the lowest byte first, so these four bytes read as 10.
    const char ten[4] = { 10, 0, 0, 0 };
    bytes.replace(22, 4, ten, 4);
    const size_t directory = bytes.find(central);
    ASSERT_NE(directory, std::string::npos);
    // The same field lies two bytes further on than in the local header, at 24 and not 22, because
    // a central directory record has one more two-byte field before it.
    bytes.replace(directory + 24, 4, ten, 4);
    WriteFileBytes(file, bytes);

    Platform::ArchiveMembers members = AnyMember();
    // The bound lies between the 10 bytes the header claims and the 8 MiB that really come out. A
    // check of the header alone would let the entry pass; only counting the inflated bytes stops
    // it.
    members.maxEntryBytes = 1024 * 1024;
    std::vector<wxString> unpacked;
    const PackResult result = Platform::ReadPalindoPreferences(file, Restore(), 0, members, &unpacked);
    // Either answer is right: the reader may reach the bound first or notice that the sizes do not
    // agree.
    EXPECT_TRUE(result == PackResult::TooLarge || result == PackResult::Damaged) << static_cast<int>(result);
    EXPECT_TRUE(FilesIn(Restore()).empty());
}

TEST_F(PreferencePackTest, OnlyMembersOfTheirKindAreUnpackedAndNothingElseChanges)
{
    // The name lacks the leading underscore that isMember asks for, so this file must survive
    // every case, the accepted one included.
    WriteFileBytes(Restore("JOB_0001.xml"), "live");
    Platform::ArchiveMembers members;
    members.isMember = [](const wxString& name) { return name.StartsWith("_"); };
    // The callback gets a path and reads the file there, so an entry's bytes must already be on
    // disk, outside the target's own files, when its kind is checked.
    members.isOfItsKind = [](const wxString&, const wxString& path) { return ReadFileBytes(path) == "good"; };
    struct Case {
        const char* name;
        std::vector<std::pair<wxString, std::string>> entries;
        PackResult expected;
    };
    // The accepted case has to stay last. All cases share one restore folder, and the refused ones
    // expect to find JOB_0001.xml alone in it. In the third case _A.xml passes and _B.xml fails,
    // and neither may appear.
    const Case cases[] = {
        { "a live file among members", { { "_A.xml", "good" }, { "JOB_0001.xml", "planted" } },
            PackResult::NotAMember },
        { "a hidden file", { { ".hidden", "good" } }, PackResult::NotAMember },
        { "a member of another kind", { { "_A.xml", "good" }, { "_B.xml", "bad" } }, PackResult::WrongKind },
        { "members only", { { "_A.xml", "good" }, { "_B.xml", "good" } }, PackResult::Ok },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString file = m_dir.File(wxString("members-") + c.name + ".zpf");
        WriteZip(file, c.entries);
        std::vector<wxString> unpacked;
        EXPECT_EQ(Platform::ReadPalindoPreferences(file, Restore(), 0, members, &unpacked), c.expected);
        EXPECT_EQ(ReadFileBytes(Restore("JOB_0001.xml")), "live");
        wxDir dir(Restore());
        EXPECT_FALSE(dir.HasSubDirs()) << "the private unpack folder is gone";
        if (c.expected != PackResult::Ok) {
            EXPECT_EQ(FilesIn(Restore()), (std::vector<wxString> { "JOB_0001.xml" }));
            continue;
        }
        EXPECT_EQ(FilesIn(Restore()), (std::vector<wxString> { "JOB_0001.xml", "_A.xml", "_B.xml" }));
    }
}

TEST_F(PreferencePackTest, ArchivesAndUnpackedFilesAreReadableByTheOwnerOnly)
{
    // With this mask a file created in the usual way would get mode 0644. Finding 0600 therefore
    // shows that the packer sets the mode itself and does not lean on the caller's mask.
    const mode_t previous = umask(022);
    WriteFileBytes(Tickets("_SYS_0000.xml"), "s");
    const wxString target = m_dir.File("private.zpf");
    ASSERT_EQ(Platform::WritePalindoPreferences(target, { "_SYS_0000.xml" }, Tickets(), 101), PackResult::Ok);
    std::vector<wxString> unpacked;
    ASSERT_EQ(Platform::ReadPalindoPreferences(target, Restore(), 101, AnyMember(), &unpacked), PackResult::Ok);
    umask(previous);
    for (const wxString& path : { target, Restore("_SYS_0000.xml") }) {
        SCOPED_TRACE(path.ToStdString());
        struct stat info { };
        ASSERT_EQ(stat(path.fn_str(), &info), 0);
        // The mask drops the file type bits and keeps the permissions.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

TEST_F(PreferencePackTest, ALinkEntryIsUnpackedAsAPlainFileNeverAsALink)
{
    const wxString file = m_dir.File("link.zpf");
    {
        // The inner block closes the archive before it is read back.
        wxFFileOutputStream out(file);
        wxZipOutputStream zip(out);
        auto* entry = new wxZipEntry("_SYS_0000.xml");
        // The upper 16 bits of the external attributes are a Unix mode only when the entry says it
        // was made on Unix, so both have to be set.
        entry->SetSystemMadeBy(wxZIP_SYSTEM_UNIX);
        // 0120000 is the file type of a symbolic link and 0777 its permissions.
        entry->SetExternalAttributes(0120777u << 16);
        zip.PutNextEntry(entry);
        // A zip keeps a link's target as the entry's data. Unpacked as a plain file, these 11
        // bytes are simply its content.
        zip.Write("/etc/passwd", 11);
        zip.Close();
    }
    std::vector<wxString> unpacked;
    ASSERT_EQ(Platform::ReadPalindoPreferences(file, Restore(), 0, AnyMember(), &unpacked), PackResult::Ok);
    struct stat info { };
    // lstat looks at the name itself; stat would follow a link and could report a regular file.
    ASSERT_EQ(lstat(Restore("_SYS_0000.xml").fn_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(ReadFileBytes(Restore("_SYS_0000.xml")), "/etc/passwd");
}

TEST_F(PreferencePackTest, LeftoversOfAnInterruptedPackOrUnpackAreRemoved)
{
    WriteFileBytes(Tickets("_SYS_0000.xml.part"), "half");
    WriteFileBytes(Tickets("prefs.zpf.part"), "half");
    wxFileName::Mkdir(Tickets(".unpack-Ab12Cd"));
    WriteFileBytes(Tickets(".unpack-Ab12Cd/_WRK_0001.xml"), "half");
    WriteFileBytes(Tickets("SYS_0000.xml"), "live");
    wxFileName::Mkdir(Tickets("folder.part"));
    // Names a leftover has, but of another kind: a link is not followed, a file is no unpack folder.
    ASSERT_EQ(symlink("SYS_0000.xml", Tickets("link.part").fn_str()), 0);
    WriteFileBytes(Tickets(".unpack-file"), "kept");
    // The three are both .part files and the unpack folder, which counts once although it holds a
    // file.
    EXPECT_EQ(Platform::RemovePackLeftovers(Tickets()), 3);
    // The hidden .unpack-file is missing from this list because FilesIn leaves out such names; it
    // is checked by itself below.
    EXPECT_EQ(FilesIn(Tickets()), (std::vector<wxString> { "SYS_0000.xml", "link.part" }));
    EXPECT_EQ(ReadFileBytes(Tickets("SYS_0000.xml")), "live");
    EXPECT_EQ(ReadFileBytes(Tickets(".unpack-file")), "kept");
    struct stat link { };
    EXPECT_EQ(lstat(Tickets("link.part").fn_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_FALSE(wxFileName::DirExists(Tickets(".unpack-Ab12Cd")));
    EXPECT_TRUE(wxFileName::DirExists(Tickets("folder.part"))) << "only files end in .part";
    // A folder that does not exist is no error and counts as nothing removed.
    EXPECT_EQ(Platform::RemovePackLeftovers(m_dir.File("missing")), 0);
}

TEST_F(PreferencePackTest, AnUnpackKilledAtAnyMomentLeavesWholeFilesOrNoneAndNoLeftoversAfterTheNextStart)
{
    const char* roundsText = std::getenv("QEL_KILL_ROUNDS");
    // The variable sets the number of rounds: 50 gives 50, 5000 is cut to 1000, and text, zero or
    // a negative number gives 3.
    const int rounds = roundsText && std::atoi(roundsText) > 0 ? std::min(std::atoi(roundsText), 1000) : 3;
    // Two members of about 2 MiB keep the unpack busy long enough for a kill to land inside it.
    // The letters put in at every seventh place vary the content, so a file with missing or
    // misplaced parts does not compare equal.
    std::string member(2 * 1024 * 1024, 'x');
    for (size_t i = 0; i < member.size(); i += 7)
        member[i] = static_cast<char>('a' + i % 26);
    WriteFileBytes(Tickets("_SYS_0000.xml"), member);
    WriteFileBytes(Tickets("_WRK_0001.xml"), member.substr(1000));
    const wxString archive = m_dir.File("large.zpf");
    ASSERT_EQ(Platform::WritePalindoPreferences(archive, { "_SYS_0000.xml", "_WRK_0001.xml" }, Tickets(), 101),
        PackResult::Ok);
    WriteFileBytes(Restore("SYS_0000.xml"), "live");
    // The fixed seed gives the same delays in every run, but where in the unpack a kill lands
    // still depends on the machine.
    std::mt19937 random(777);
    int interrupted = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child unpacks over and over and never leaves the loop, so it cannot run on into the
        // rest of the test. Only the kill ends it.
        if (child == 0) {
            for (;;)
                Platform::ReadPalindoPreferences(archive, Restore(), 101, AnyMember(), nullptr);
        }
        // The kill's moment in the restore, drawn at random.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(random)));
        kill(child, SIGKILL);
        // Waiting makes sure that the child is gone before the folder is looked at; otherwise it
        // might still be writing.
        waitpid(child, nullptr, 0);
        wxDir before(Restore());
        // A sub-folder here is the private unpack folder, so the kill came in the middle of a
        // restore. This is only counted and not required, since it depends on timing.
        if (before.HasSubDirs())
            ++interrupted;
        // The next start.
        Platform::RemovePackLeftovers(Restore());
        wxDir after(Restore());
        EXPECT_FALSE(after.HasSubDirs());
        // A member may be absent, but one that is present must be complete. Files from earlier
        // rounds stay, which is fine because every round restores the same bytes.
        for (const wxString& name : FilesIn(Restore())) {
            SCOPED_TRACE(name.ToStdString());
            EXPECT_FALSE(name.EndsWith(".part"));
            if (name == "_SYS_0000.xml")
                EXPECT_EQ(ReadFileBytes(Restore(name)), member);
            else if (name == "_WRK_0001.xml")
                EXPECT_EQ(ReadFileBytes(Restore(name)), member.substr(1000));
            else
                EXPECT_EQ(name, "SYS_0000.xml");
        }
        EXPECT_EQ(ReadFileBytes(Restore("SYS_0000.xml")), "live");
    }
    std::printf("unpack killed: %d rounds, %d of them in the middle of an unpack\n", rounds, interrupted);
}

TEST(PreferencePackNames, SafeEntryNames)
{
    for (const char* ok : { "_SYS_0000.xml", "QEL Palindo.xml", "a.b.c" })
        EXPECT_TRUE(Platform::IsSafeEntryName(ok)) << ok;
    // Two dots in a row are refused even inside a name such as x..y, and so is the colon, which on
    // Windows can name a drive.
    for (const char* bad : { "", ".", "..", "../a", "a/b", "a\\b", "x..y", "C:a" })
        EXPECT_FALSE(Platform::IsSafeEntryName(bad)) << bad;
}

} // namespace
