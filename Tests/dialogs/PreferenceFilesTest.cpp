// Preference files read from outside: only the archive's own members, each of its kind and within the sizes
// real preferences need, reach the Tickets folder; anything else refuses the whole file with a message and the
// folder - the server's live tickets - stays as it was.
#include "dialogs/PreferenceFiles.h"
#include "Platform/backup/PreferencePack.h"
#include "TestSupport.h"
#include "dialogs/PreferenceMembers.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace {

using qeltest::ReadFileBytes;
using qeltest::TempDir;
using qeltest::WriteFileBytes;

// Tests the reading of a preferences archive from its parts up to the whole. First come the two
// checks alone, one on a member's name and one on its content; then archives built by WriteZip go
// through ReadPreferencesFile against a folder that already holds two live tickets. EntriesIn
// lists that folder afterwards, so that a file added, removed or left over shows up. The last test
// covers the clearing of what an interrupted run left. kTicket is the sound content shared by live
// tickets and archive members.
const std::string kTicket = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ticket>\n<Workflow>\n<Name "
                            "type=\"string\">Proof</Name>\n</Workflow>\n</ticket>\n";

std::vector<wxString> EntriesIn(const wxString& folder)
{
    std::vector<wxString> names;
    wxDir dir(folder);
    wxString name;
    // Hidden entries are included because the unpack folders and one of the planted files begin
    // with a dot and would otherwise go unnoticed.
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.push_back(name);
    // A directory is read in no fixed order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Writes the entries in the given order under exactly the given names, so an archive can hold
// members that the program itself would never pack.
void WriteZip(const wxString& path, const std::vector<std::pair<wxString, std::string>>& entries)
{
    wxFFileOutputStream out(path);
    wxZipOutputStream zip(out);
    for (const auto& [name, bytes] : entries) {
        auto* entry = new wxZipEntry(wxEmptyString, wxDateTime::Now(), static_cast<wxFileOffset>(bytes.size()));
        entry->SetName(name, wxPATH_UNIX);
        // The zip stream takes ownership of the entry, so it is not deleted here.
        zip.PutNextEntry(entry);
        zip.Write(bytes.data(), bytes.size());
    }
    // Writes the archive's directory, without which it could not be read, while the file stream
    // below it is still open.
    zip.Close();
}

TEST(PreferenceFileMembers, OnlyThePackedTicketsAndTheSettingsCopyAreMembers)
{
    struct Case {
        const char* name;
        bool member;
    };
    // The number must be exactly four digits: "-001", "+001" and " 001" have four characters and
    // would pass a lenient number conversion, yet they are refused. The leading underscore
    // separates packed members from the live tickets, so SYS_0000.xml is no member. Upper and
    // lower case count, and each prefix has its own range of numbers: _PRN_0001 is a member,
    // _PRN_0000 is not.
    const Case cases[] = {
        { "_SYS_0000.xml", true },
        { "_WRK_0000.xml", true },
        { "_WRK_0001.xml", true },
        { "_WRK_0002.xml", true },
        { "_PRN_0001.xml", true },
        { "_PRN_0002.xml", true },
        { "_QOS_0001.xml", true },
        { "_QOS_0214.xml", true },
        { "_QOS_9999.xml", true },
        { "_QOS_12345.xml", false },
        { "_QOS_-001.xml", false },
        { "_QOS_ 001.xml", false },
        { "_PRN_-001.xml", false },
        { "QEL Palindo.xml", true },
        { "SYS_0000.xml", false },
        { "JOB_0001.xml", false },
        { "_JOB_0001.xml", false },
        { "_SYS_0001.xml", false },
        { "_WRK_0003.xml", false },
        { "_PRN_0000.xml", false },
        { "_QOS_1.xml", false },
        { "_QOS_+001.xml", false },
        { "_QOS_0001.xml.xml", false },
        { "_SYS_0000.XML", false },
        { ".hidden", false },
        { "qel palindo.xml", false },
        { "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPreferenceFileMember(c.name), c.member);
    }
}

TEST(PreferenceFileMembers, AMemberMustBeATicketShapedDocument)
{
    TempDir dir;
    struct Case {
        const char* name;
        const char* member;
        std::string content;
        bool ofItsKind;
    };
    // The content must parse completely and have ticket as its root, so a document cut in half
    // fails as an html root does. The settings copy has to meet the same rule. The last case has
    // sound content and fails by its name alone.
    const Case cases[] = {
        { "ticket", "_WRK_0001.xml", kTicket, true },
        { "settings copy", "QEL Palindo.xml", "<?xml version=\"1.0\"?><ticket><A type=\"int\">1</A></ticket>", true },
        { "other root", "_WRK_0001.xml", "<?xml version=\"1.0\"?><html/>", false },
        { "not xml", "_SYS_0000.xml", "PK\x03\x04 binary", false },
        { "truncated", "_PRN_0001.xml", kTicket.substr(0, kTicket.size() / 2), false },
        { "empty", "QEL Palindo.xml", "", false },
        { "ticket under a name that is no member", "JOB_0001.xml", kTicket, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file on disk has the same name in each case, so the verdict can rest only on the
        // member name passed in and on the content.
        const wxString path = dir.File("member.xml");
        WriteFileBytes(path, c.content);
        EXPECT_EQ(IsPreferenceMemberOfItsKind(c.member, path), c.ofItsKind);
    }
}

class PreferenceFileReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Open to the owner alone, and created before the two tickets are written into it.
        wxFileName::Mkdir(Tickets(), 0700);
        WriteFileBytes(Tickets("JOB_0001.xml"), kTicket);
        WriteFileBytes(Tickets("SYS_0000.xml"), kTicket);
        // The rest of the context keeps its defaults: these tests have no server link, settings or
        // dialog.
        m_context.ticketsFolder = Tickets();
    }
    // Without a name this gives the folder itself with a trailing slash.
    wxString Tickets(const wxString& name = wxEmptyString) const { return m_dir.File("Tickets/" + name); }

    TempDir m_dir;
    PreferenceFileContext m_context;
};

// A single bad member must refuse the whole archive, even when a sound one comes before it and
// could already have been unpacked.
TEST_F(PreferenceFileReadTest, ACraftedArchiveIsRefusedWholeAndTheLiveTicketsStay)
{
    struct Case {
        const char* name;
        std::vector<std::pair<wxString, std::string>> entries;
    };
    // In the last case all nine members, one _WRK_ and eight _QOS_, are sound in name and content,
    // so their number is the sole reason for refusal.
    const Case cases[] = {
        { "a job ticket", { { "_WRK_0001.xml", kTicket }, { "JOB_0001.xml", "<ticket>planted by archive</ticket>" } } },
        { "a live system ticket", { { "SYS_0000.xml", kTicket } } },
        { "a hidden file", { { "_WRK_0001.xml", kTicket }, { ".x", kTicket } } },
        { "a member that is no ticket", { { "_WRK_0001.xml", kTicket }, { "_PRN_0001.xml", "#!/bin/sh" } } },
        { "too many members",
            { { "_WRK_0001.xml", kTicket }, { "_QOS_0001.xml", kTicket }, { "_QOS_0002.xml", kTicket },
                { "_QOS_0003.xml", kTicket }, { "_QOS_0004.xml", kTicket }, { "_QOS_0005.xml", kTicket },
                { "_QOS_0006.xml", kTicket }, { "_QOS_0007.xml", kTicket }, { "_QOS_0008.xml", kTicket } } },
    };
    const std::vector<wxString> before = EntriesIn(Tickets());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString file = m_dir.File("crafted.zpf");
        WriteZip(file, c.entries);
        // The result argument may be null when the caller wants nothing but the message.
        const wxString message = ReadPreferencesFile(m_context, file, nullptr);
        EXPECT_FALSE(message.empty());
        EXPECT_TRUE(message.Contains(file)) << message;
        EXPECT_EQ(EntriesIn(Tickets()), before);
        // The listing compares names only, so an overwritten live ticket would slip through; its
        // bytes are compared as well.
        EXPECT_EQ(ReadFileBytes(Tickets("JOB_0001.xml")), kTicket);
        EXPECT_EQ(ReadFileBytes(Tickets("SYS_0000.xml")), kTicket);
    }
}

TEST_F(PreferenceFileReadTest, ASoundArchiveLeavesNothingUnpackedBehind)
{
    const wxString file = m_dir.File("sound.zpf");
    WriteZip(file, { { "_WRK_0001.xml", kTicket } });
    PreferenceFileRead read;
    EXPECT_EQ(ReadPreferencesFile(m_context, file, &read), wxString());
    // Without a server link nothing is applied; what was unpacked and not applied is not left beside the live
    // tickets either.
    EXPECT_EQ(EntriesIn(Tickets()), (std::vector<wxString> { "JOB_0001.xml", "SYS_0000.xml" }));
    // This ticket names no folder, so there was nothing to keep and the flag stays false.
    EXPECT_FALSE(read.placesKept);
}

// The places a packed ticket names are taken out before it is applied, and the read says so.
TEST_F(PreferenceFileReadTest, PlacesAreTakenOutOfTheUnpackedTickets)
{
    // The same ticket as kTicket with a hot folder added, so that the place is the one difference
    // from the sound archive above.
    const std::string withPlaces = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ticket>\n<Workflow>\n<Name "
                                   "type=\"string\">Proof</Name>\n<HotFolder type=\"string\">/elsewhere</HotFolder>\n"
                                   "</Workflow>\n</ticket>\n";
    const wxString file = m_dir.File("places.zpf");
    WriteZip(file, { { "_WRK_0001.xml", withPlaces } });
    PreferenceFileRead read;
    EXPECT_EQ(ReadPreferencesFile(m_context, file, &read), wxString());
    // The flag and the note are set although nothing is applied, which shows that places are taken
    // out before the step that needs a server.
    EXPECT_TRUE(read.placesKept);
    EXPECT_FALSE(read.note.empty());
    EXPECT_EQ(EntriesIn(Tickets()), (std::vector<wxString> { "JOB_0001.xml", "SYS_0000.xml" }));
}

// Builds the remains of interrupted work: half-written .part files in both folders and an unpack
// folder with a member still inside.
TEST_F(PreferenceFileReadTest, LeftoversAreClearedAtStartAndLiveFilesStay)
{
    WriteFileBytes(Tickets("_SYS_0000.xml.part"), "half");
    wxFileName::Mkdir(Tickets(".unpack-x1y2z3"));
    WriteFileBytes(Tickets(".unpack-x1y2z3/_WRK_0001.xml"), "half");
    wxFileName::Mkdir(m_dir.File("Preferences"));
    WriteFileBytes(m_dir.File("Preferences/Mine.zpf.part"), "half");
    WriteFileBytes(m_dir.File("Preferences/Mine.zpf"), "whole");
    RemovePreferenceFileLeftovers(Tickets(), m_dir.File("Preferences/"));
    // The unpack folder has to go together with its content, while tickets without a leftover's
    // name stay.
    EXPECT_EQ(EntriesIn(Tickets()), (std::vector<wxString> { "JOB_0001.xml", "SYS_0000.xml" }));
    // The finished file differs from its leftover only by the .part ending, so the clearing must
    // match the end of the name and not its beginning.
    EXPECT_EQ(EntriesIn(m_dir.File("Preferences")), (std::vector<wxString> { "Mine.zpf" }));
}

} // namespace
