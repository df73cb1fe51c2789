// Remote commands against a scripted library: the block of every command byte by byte, the ticket
// writes around them, replies (including a foreign byte order), and the guarded local file work.
#include "core/ServerCommands.h"
#include "FakeComLibrary.h"
#include "FakeComLogin.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "TestSupport.h"
#include "core/ComGUIManager.h"
#include "core/FolderHelpers.h"

#include <array>
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstring>
#include <functional>

namespace {

// One command block as a test expects it: six leading 32-bit words, a category text, a path, and
// the job ids that follow the fixed part. BlockBytes turns it into raw bytes, so a test compares
// the whole block and not only the fields it thinks of.
struct ExpectedBlock {
    // The defaults let a table row give only what its command fills in. A row with just the six
    // words stands for a block without ids, categories or path.
    ExpectedBlock(const std::array<int32_t, 6>& words, std::vector<int32_t> ids = {}, std::string categories = "",
        std::string path = "")
        : words(words)
        , ids(std::move(ids))
        , categories(std::move(categories))
        , path(std::move(path))
    {
    }
    std::array<int32_t, 6> words;
    std::vector<int32_t> ids;
    std::string categories;
    std::string path;
};

// Lays the parts out at their fixed places: words at 0, categories at 24, path at
// kRemoteCommandPathOffset, and ids straight after kRemoteCommandBlockSize.
std::vector<unsigned char> BlockBytes(const ExpectedBlock& expected)
{
    // The zero fill matters twice: the two texts are copied without a terminator and get it from
    // here, and a byte that a command leaves set by accident shows up as a difference. Each id
    // adds four bytes, so two ids make 540 + 8 = 548.
    std::vector<unsigned char> bytes(kRemoteCommandBlockSize + 4 * expected.ids.size(), 0);
    std::memcpy(bytes.data(), expected.words.data(), sizeof(expected.words));
    std::memcpy(bytes.data() + 24, expected.categories.data(), expected.categories.size());
    std::memcpy(bytes.data() + kRemoteCommandPathOffset, expected.path.data(), expected.path.size());
    // An empty vector may give a null data pointer, which memcpy must not get even for zero bytes.
    // Without ids there is also no room behind the fixed block.
    if (!expected.ids.empty())
        std::memcpy(bytes.data() + kRemoteCommandBlockSize, expected.ids.data(), 4 * expected.ids.size());
    return bytes;
}

// Starts each test logged in to the scripted library, so a refusal seen in a test comes from the
// command under test and not from a missing login.
class ServerCommandsTest : public qeltest::DataRootTest {
protected:
    void SetUp() override
    {
        qeltest::DataRootTest::SetUp();
        LogIn();
    }

    // Kept apart from SetUp because a test that changes the server name has to log in again. The
    // ASSERT macro needs a function returning void, and a failure leaves only this function.
    void LogIn()
    {
        ASSERT_TRUE(fakecom::LogIn(*manager));
    }

    // Puts a value into the library's job ticket directly, as the state found before a command
    // runs. It does not pass through ServerCommands.
    void SetJobInt(int id, const char* path, int32_t value)
    {
        library.TicketAt(kTicketKindJob, id).Set(path, kTicketValueTypeInt, &value, -1);
    }
    // Gives null when the ticket holds no value at the path. Tests use that to prove that a
    // refused command wrote nothing, or that a link was removed.
    const fakecom::Value* Job(int id, const char* path) { return library.TicketAt(kTicketKindJob, id).Get(path, -1); }

    fakecom::Library library;
    // Declared after the library and before the commands, which hold its raw pointer. Members are
    // destroyed in reverse order, so the manager outlives the commands; keep this order.
    std::unique_ptr<ComGUIManager> manager = std::make_unique<ComGUIManager>(nullptr, &fakecom::Library::GetInterface);
    // Event sink and job list are null here: these tests look only at commands, tickets and files.
    // The dispatch tests pass both.
    ServerCommands commands { nullptr, manager.get(), nullptr, nullptr, nullptr };
};

} // namespace

TEST_F(ServerCommandsTest, EveryCommandSendsItsBlock)
{
    const int32_t M = kRemoteCommandMagic;
    // One row per command: the name it must be sent under, the call that sends it, and the block
    // that must arrive.
    struct Case {
        const char* name;
        std::function<void(ServerCommands&)> run;
        ExpectedBlock block;
    };
    // The second word is the block's length in bytes and grows by four per id: three ids give 540
    // + 12 = 552. For the nesting commands that take a job list, the last word is the number of
    // ids. The backup row differs: its six words are all zero, magic and length included, while
    // the block is still 540 bytes long. The restore row keeps only the file name and puts
    // $(BACKUP) in front of it.
    const Case cases[] = {
        { kCmdJobDelete, [](ServerCommands& c) { c.DeleteJob(12); }, { { M, 540, 12, 3, 0, 0 } } },
        { kCmdSetJobStatus, [](ServerCommands& c) { c.SetJobStatus(12); }, { { M, 540, 12, 0, 0, 50 } } },
        { kCmdJobAbort, [](ServerCommands& c) { c.AbortJob(12); }, { { M, 540, 12, 0, 0, 0 } } },
        { kCmdJobCopy, [](ServerCommands& c) { c.CopyJob(12); }, { { M, 540, 12, 0, 0, 2 } } },
        { kCmdNestingDelete, [](ServerCommands& c) { c.DeleteNesting(30); }, { { M, 540, 30, 3, 0, 0 } } },
        { kCmdNestingJobAdd,
            [](ServerCommands& c) {
                c.AddJobsToNesting(30, { 4, 5 });
            },
            { { M, 548, 30, 3, 0, 2 }, { 4, 5 } } },
        { kCmdNestingJobDelete, [](ServerCommands& c) { c.RemoveJobsFromNesting(30, { 6 }); },
            { { M, 544, 30, 3, 0, 1 }, { 6 } } },
        { kCmdNestingJobMoveBack, [](ServerCommands& c) { c.MoveNestingJobsBack(30, {}); },
            { { M, 540, 30, 3, 0, 0 } } },
        { kCmdNestingCreate,
            [](ServerCommands& c) {
                c.CreateNesting(1, { 4, 5, 9 });
            },
            { { M, 552, -4, 3, 1, 3 }, { 4, 5, 9 } } },
        { kCmdFontDownloadStart, [](ServerCommands& c) { c.StartFontDownload(); }, { { M, 540, -1, 0, 0, -1 } } },
        { kCmdFontDownloadStop, [](ServerCommands& c) { c.StopFontDownload(); }, { { M, 540, -1, 0, 0, -1 } } },
        { kCmdCleanOutput, [](ServerCommands& c) { c.CleanOutput(); }, { { M, 540, -1, 0, 0, -1 } } },
        { kCmdCleanPreview, [](ServerCommands& c) { c.CleanPreview(); }, { { M, 540, -1, 0, 0, -1 } } },
        { kCmdCleanTemporary, [](ServerCommands& c) { c.CleanTemporary(); }, { { M, 540, -1, 0, 0, -1 } } },
        { kCmdCleanJobTickets, [](ServerCommands& c) { c.CleanJobTickets(); }, { { M, 540, -1, 0, 0, -1 } } },
        { kCmdCleanLogs, [](ServerCommands& c) { c.CleanLogs(); }, { { M, 540, -1, 0, 0, -1 } } },
        { kCmdScanSystemFolders, [](ServerCommands& c) { c.ScanSystemFolders(); }, { { M, 540, -1, 0, 0, -1 } } },
        { kCmdFlushTickets, [](ServerCommands& c) { c.FlushTickets(); }, { { M, 540, -1, 0, 0, -1 } } },
        { kCmdCreateVirtualPrinter, [](ServerCommands& c) { c.CreateVirtualPrinter(); }, { { M, 540, 1, 0, 0, 0 } } },
        { kCmdSystemBackup, [](ServerCommands& c) { c.BackupSystem("/tmp/never-written.bak"); },
            { { 0, 0, 0, 0, 0, 0 }, {}, std::string(kBackupCategories) } },
        { kCmdSystemRestore, [](ServerCommands& c) { c.RestoreSystem("/nonexistent/folder/sys.bak"); },
            { { M, 540, 1, 0, 0, 0 }, {}, "", "$(BACKUP)/sys.bak" } },
        { kCmdGetSendJobHandle,
            [](ServerCommands& c) {
                // The call needs somewhere to put the handle. Its value is of no interest here;
                // the test of the byte order checks it.
                int32_t h = 0;
                c.RequestSendJobHandle("/in/a.tif", h);
            },
            { { M, 540, -1, 0, 0, 0 }, {}, "", "/in/a.tif" } },
    };
    for (const Case& c : cases) {
        // The library keeps adding to its record, so it is emptied before each call. Otherwise
        // index 0 would still be the first row's command.
        library.commands.clear();
        c.run(commands);
        // An assertion and not an expectation: the lines below read element 0, which must exist.
        // It also catches a call that sends a second command on the side.
        ASSERT_EQ(1u, library.commands.size()) << c.name;
        EXPECT_EQ(c.name, library.commands[0].name);
        const std::vector<unsigned char> expected = BlockBytes(c.block);
        // The length handed to the library is compared apart from the bytes, so a wrong length is
        // reported as such before the byte dump.
        EXPECT_EQ(static_cast<int32_t>(expected.size()), library.commands[0].size) << c.name;
        EXPECT_EQ(expected, library.commands[0].bytes) << c.name;
    }
}

// Sending a job to print also edits its ticket: some statuses are raised to 193 and the crop stop
// is cleared.
TEST_F(ServerCommandsTest, PrintMovesWaitingJobsOnAndClearsStopOnCrop)
{
    // Pairs of status before and after. 2, 176 and 192 move up to 193 and 194 moves back to it,
    // while 49 and 0 stay as they are, so the change depends on the status found.
    const std::pair<int, int> cases[] = { { 2, 193 }, { 176, 193 }, { 192, 193 }, { 194, 193 }, { 49, 49 }, { 0, 0 } };
    for (const auto& [before, after] : cases) {
        SetJobInt(12, "Job/Identification/Status", before);
        // Set again in each round because the round before cleared it. The flag must go to 0 even
        // where the status is left alone, as with 49.
        SetJobInt(12, "Workflow/Processing/StopOnCrop", 1);
        EXPECT_EQ(0, commands.SetJobStatus(12));
        EXPECT_EQ(after, Job(12, "Job/Identification/Status")->i) << before;
        EXPECT_EQ(0, Job(12, "Workflow/Processing/StopOnCrop")->i);
    }
}

// While a job has a linked copy, the abort must name the copy: with 7 in the source's ticket,
// aborting job 12 sends target 7. With -1 there is no copy and the target is 12 again.
TEST_F(ServerCommandsTest, AbortGoesToTheRunningTiffExportCopy)
{
    SetJobInt(12, "Job/Identification/PalindoTiffID", 7);
    commands.AbortJob(12);
    // The last recorded command is read, since both aborts stay in the record.
    EXPECT_EQ(7, reinterpret_cast<const RemoteCommandBlock*>(library.commands.back().bytes.data())->target);
    SetJobInt(12, "Job/Identification/PalindoTiffID", -1);
    commands.AbortJob(12);
    EXPECT_EQ(12, reinterpret_cast<const RemoteCommandBlock*>(library.commands.back().bytes.data())->target);
}

TEST_F(ServerCommandsTest, PreviewAndRearrangeWriteTicketsOnly)
{
    EXPECT_EQ(0, commands.RequestPreview(12));
    EXPECT_EQ(1, Job(12, "Job/ForcePreview")->i);
    EXPECT_EQ(194, Job(12, "Job/Identification/Status")->i);
    // Makes the library refuse writes to this one path. The preview request needs its status write
    // to succeed, so the refusal must come back as 1 and not be swallowed.
    library.refusedPaths = { "Job/Identification/Status" };
    EXPECT_EQ(1, commands.RequestPreview(12));
    library.refusedPaths.clear();

    // Only a collection can be rearranged. For a PostScript job the call returns 1, and the null
    // check below shows that it stopped before its first ticket write.
    SetJobInt(13, "Input/FileType", kFileTypePostScript);
    EXPECT_EQ(1, commands.RearrangeNesting(13));
    EXPECT_EQ(nullptr, Job(13, "Nesting/Process/ReArrange"));

    // The accepted case starts with Ripped at 1, so the 0 found afterwards must have been written
    // by the call. Status 2 is written along with it.
    SetJobInt(30, "Input/FileType", kFileTypeCollection);
    SetJobInt(30, "Job/Identification/Ripped", 1);
    EXPECT_EQ(0, commands.RearrangeNesting(30));
    EXPECT_EQ(1, Job(30, "Nesting/Process/ReArrange")->i);
    EXPECT_EQ(2, Job(30, "Job/Identification/Status")->i);
    EXPECT_EQ(0, Job(30, "Job/Identification/Ripped")->i);
    EXPECT_TRUE(library.commands.empty() || library.commands.back().name != "remote.nesting.create");
}

// The new collection's id is known only from the reply, so creating it and rearranging it are tied
// together: a wrong id would put the rearrange flag into another ticket.
TEST_F(ServerCommandsTest, CreateNestingRearrangesTheNewCollection)
{
    SetJobInt(55, "Input/FileType", kFileTypeCollection);
    // Plays the server: it answers with id 55 in the block that was sent. Ticket 55 is prepared as
    // a collection, as the rearranging step would otherwise refuse it.
    library.onCommand = [](const std::string& name, void* data, int32_t) {
        if (name == kCmdNestingCreate)
            static_cast<RemoteCommandBlock*>(data)->value = 55;
    };
    commands.SetAutoNesting(false);
    EXPECT_EQ(0, commands.CreateNesting(1, { 1, 2 }));
    EXPECT_EQ(1, Job(55, "Nesting/Process/ReArrange")->i);
    EXPECT_TRUE(commands.IsAutoNesting());

    // Switched off again to show that automatic nesting is turned back on even when the command
    // fails. The error -9 itself reaches the caller unchanged.
    commands.SetAutoNesting(false);
    library.commandResult = -9;
    EXPECT_EQ(-9, commands.CreateNesting(1, {}));
    EXPECT_TRUE(commands.IsAutoNesting());
}

// The reply's magic tells whether its value has to be swapped before it becomes the handle.
TEST_F(ServerCommandsTest, SendHandleReplyInTheOtherByteOrderIsSwapped)
{
    struct Case {
        int32_t magic;
        int32_t value;
        int32_t handle;
    };
    // With the native magic the value is taken as it stands. The second magic is one off the exact
    // swapped form and the third is 0, yet both are swapped: a magic that differs from the native
    // one is enough. 0x01020304 then becomes 0x04030201, and a negative value such as -2 also
    // survives the round trip.
    const Case cases[] = {
        { kRemoteCommandMagic, 0x01020304, 0x01020304 },
        { ByteSwap32(kRemoteCommandMagic) + 1, 0x01020304, 0x04030201 },
        { 0, ByteSwap32(-2), -2 },
    };
    for (const Case& c : cases) {
        library.onCommand = [&](const std::string&, void* data, int32_t) {
            auto* block = static_cast<RemoteCommandBlock*>(data);
            block->magic = c.magic;
            block->value = c.value;
        };
        int32_t handle = 0;
        EXPECT_EQ(0, commands.RequestSendJobHandle("/in", handle));
        EXPECT_EQ(c.handle, handle);
    }
    library.commandResult = -5;
    // Starts at a recognisable value to show that a failed request leaves the caller's variable
    // untouched.
    int32_t handle = 77;
    EXPECT_EQ(-5, commands.RequestSendJobHandle("/in", handle));
    EXPECT_EQ(77, handle);
}

TEST_F(ServerCommandsTest, LongPathsAreCutInsideTheField)
{
    int32_t handle = 0;
    // The path is 401 characters long, more than the field can hold, and the block must still keep
    // its 540 bytes.
    commands.RequestSendJobHandle("/" + wxString(400, 'x'), handle);
    const std::vector<unsigned char>& bytes = library.commands.back().bytes;
    EXPECT_EQ(540u, bytes.size());
    // strnlen would return 258 if it met no zero within its limit. 257 therefore means that the
    // cut text still ends in a terminator.
    EXPECT_EQ(257u, strnlen(reinterpret_cast<const char*>(bytes.data()) + kRemoteCommandPathOffset, 258));
}

// A pair is opened with the source job alone, gets its copy later, and is closed by the copy's id.
// Registering the same source twice is refused and adds no second pair.
TEST_F(ServerCommandsTest, TiffExportPairs)
{
    EXPECT_TRUE(commands.RegisterTiffExport(12));
    EXPECT_FALSE(commands.RegisterTiffExport(12));
    EXPECT_EQ(1u, commands.GetTiffExportPairs().size());

    // The copy's notification handler links it (that handler comes with the job list); link by hand.
    const_cast<std::vector<std::pair<int32_t, int32_t>>&>(commands.GetTiffExportPairs())[0].second = 40;
    // The copy's output file name is what the source must end up with as its export name, so it is
    // given only to the copy.
    library.TicketAt(kTicketKindJob, 40).Set("Output/Prn/Filename", 4, "/out/job12.tif", -1);
    SetJobInt(12, "Job/Identification/PalindoTiffID", 40);
    library.commands.clear();
    // Looks the pair up by the copy, moves the file name to the source, removes the link from the
    // source's ticket and sends a delete command.
    commands.FinishTiffExport(40);
    EXPECT_TRUE(commands.GetTiffExportPairs().empty());
    EXPECT_EQ("/out/job12.tif", Job(12, "Output/Prn/Exportname")->text);
    EXPECT_EQ(nullptr, Job(12, "Job/Identification/PalindoTiffID"));
    ASSERT_EQ(1u, library.commands.size());
    EXPECT_EQ(kCmdJobDelete, library.commands[0].name);

    commands.FinishTiffExport(41); // no pair: still deleted
    EXPECT_EQ(2u, library.commands.size());
    commands.FinishTiffExport(0); // not an id
    EXPECT_EQ(2u, library.commands.size());
}

// The server names the file to copy, so its reply is held to the backup folder before anything is
// read. Each row answers with a different path or status.
TEST_F(ServerCommandsTest, BackupCopiesOnlyFromTheBackupFolder)
{
    const wxString backupFolder = m_root.File("Backup");
    wxFileName::Mkdir(backupFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    qeltest::WriteFileBytes(backupFolder + "/sys.bak", "backup");
    // A real file next to the backup folder. Because it exists, a refused row fails on its place
    // and not because there is nothing to read.
    qeltest::WriteFileBytes(m_root.File("secret.txt"), "secret");
    library.TicketAt(kTicketKindSystem, 0).Set("System/Folders/Backup", 4, backupFolder.utf8_str().data(), -1);

    struct Case {
        std::string replyPath;
        int32_t status;
        bool result;
        std::string copied; // empty: target not written
    };
    // Both separators after $(BACKUP) are accepted. A path climbing out with .. is refused, as is
    // an absolute one, and so is a good path when the status is 3.
    const Case cases[] = {
        { "$(BACKUP)/sys.bak", 0, true, "backup" },
        { "$(BACKUP)\\sys.bak", 0, true, "backup" },
        { "$(BACKUP)/../secret.txt", 0, false, "" },
        { std::string(m_root.File("secret.txt").utf8_str().data()), 0, false, "" },
        { "$(BACKUP)/sys.bak", 3, false, "" },
        // A file the client cannot see leaves the user's target unwritten: no saved backup.
        { "$(BACKUP)/not-there.bak", 0, false, "" },
    };
    for (const Case& c : cases) {
        // Stands in for the server's answer: the status goes into value and the path into the same
        // block. The copy stops one byte short of the field, leaving room for the terminator.
        library.onCommand = [&](const std::string&, void* data, int32_t) {
            auto* block = static_cast<RemoteCommandBlock*>(data);
            block->value = c.status;
            std::strncpy(block->path, c.replyPath.c_str(), sizeof(block->path) - 1);
        };
        const wxString target = m_root.File("target.bak");
        // A copy left over from an earlier row would make a refused row look as if it had written
        // the target.
        wxRemoveFile(target);
        EXPECT_EQ(c.result, commands.BackupSystem(target)) << c.replyPath;
        // A missing target counts as an empty text, so the rows that expect no copy can use the
        // same comparison.
        EXPECT_EQ(c.copied, wxFileExists(target) ? qeltest::ReadFileBytes(target) : std::string()) << c.replyPath;
    }
    // The target is the backup file itself: nothing to copy, still a success.
    library.onCommand = [](const std::string&, void* data, int32_t) {
        std::strcpy(static_cast<RemoteCommandBlock*>(data)->path, "$(BACKUP)/sys.bak");
    };
    EXPECT_TRUE(commands.BackupSystem(backupFolder + "/sys.bak"));
    EXPECT_EQ("backup", qeltest::ReadFileBytes(backupFolder + "/sys.bak"));
}

// Restoring first copies the chosen file into the server's backup folder and then names it in the
// command. The folder here lies under the work root, which the copy requires.
TEST_F(ServerCommandsTest, RestoreCopiesTheFileIntoTheBackupFolder)
{
    const wxString backupFolder = GetWorkRootFolder() + "/Server/Backup";
    wxFileName::Mkdir(backupFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    library.TicketAt(kTicketKindSystem, 0).Set("System/Folders/Backup", 4, backupFolder.utf8_str().data(), -1);
    qeltest::WriteFileBytes(m_root.File("old.bak"), "old");
    EXPECT_FALSE(commands.RestoreSystem(""));
    // back() must not be called on an empty list, so emptiness is tested first. An empty file name
    // sends no restore command.
    EXPECT_TRUE(library.commands.empty() || library.commands.back().name != kCmdSystemRestore);
    EXPECT_TRUE(commands.RestoreSystem(m_root.File("old.bak")));
    EXPECT_EQ("old", qeltest::ReadFileBytes(backupFolder + "/old.bak"));
    // The reply's value is a status: 1 turns the result to false although the command itself went
    // through.
    library.onCommand
        = [](const std::string&, void* data, int32_t) { static_cast<RemoteCommandBlock*>(data)->value = 1; };
    EXPECT_FALSE(commands.RestoreSystem(m_root.File("old.bak")));
}

TEST_F(ServerCommandsTest, CleanJobFolderOnlyInsideTheWorkRootOfALocalServer)
{
    const wxString inside = GetWorkRootFolder() + "/Jobs";
    const wxString outside = m_root.File("Elsewhere");
    // Both folders get the same content, so a different outcome can come only from where they lie.
    // The plain file, the hidden one and the one in a subfolder show how far the cleaning goes.
    for (const wxString& folder : { inside, outside }) {
        wxFileName::Mkdir(folder + "/sub", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        qeltest::WriteFileBytes(folder + "/a.tif", "a");
        qeltest::WriteFileBytes(folder + "/.hidden", "h");
        qeltest::WriteFileBytes(folder + "/sub/b.tif", "b");
    }
    fakecom::Ticket& system = library.TicketAt(kTicketKindSystem, 0);

    system.Set("System/Folders/Job", 4, outside.utf8_str().data(), -1);
    EXPECT_EQ(-1, commands.CleanJobFolder());
    EXPECT_TRUE(wxFileExists(outside + "/a.tif"));

    // Begins with the work root's own text but ends above it: the first .. undoes Jobs and the
    // next two climb past the root. Comparing beginnings without resolving the path would let it
    // through.
    system.Set("System/Folders/Job", 4, (GetWorkRootFolder() + "/Jobs/../../..").utf8_str().data(), -1);
    EXPECT_EQ(-1, commands.CleanJobFolder());

    // The accepted case removes the files directly in the folder, hidden ones too, and leaves the
    // subfolder's content alone.
    system.Set("System/Folders/Job", 4, inside.utf8_str().data(), -1);
    EXPECT_EQ(0, commands.CleanJobFolder());
    EXPECT_FALSE(wxFileExists(inside + "/a.tif"));
    EXPECT_FALSE(wxFileExists(inside + "/.hidden"));
    EXPECT_TRUE(wxFileExists(inside + "/sub/b.tif"));

    // A server elsewhere: its folder names are not ours to delete in.
    qeltest::WriteFileBytes(inside + "/c.tif", "c");
    library.serverName = "printhost";
    LogIn();
    // The same folder that was just cleaned with success is set again, so the refusal now depends
    // on the server's name alone.
    library.TicketAt(kTicketKindSystem, 0).Set("System/Folders/Job", 4, inside.utf8_str().data(), -1);
    EXPECT_EQ(-1, commands.CleanJobFolder());
    EXPECT_TRUE(wxFileExists(inside + "/c.tif"));
}

// Uses no fixture because the fixture logs in. Before the server has been probed, a command gives
// the not-alive code; after a successful IsAlive it gives the not-logged-in code. No command may
// reach the library in either state.
TEST(ServerCommandsOfflineTest, NotLoggedInGivesTheManagersCodes)
{
    fakecom::Library library;
    ComGUIManager manager(nullptr, &fakecom::Library::GetInterface);
    ServerCommands commands(nullptr, &manager, nullptr, nullptr, nullptr);
    EXPECT_EQ(kComErrorNotAlive, commands.DeleteJob(1));
    ASSERT_EQ(0, manager.IsAlive("localhost", kComPortOwnServer, 0));
    EXPECT_EQ(kComErrorNotLoggedIn, commands.FlushTickets());
    EXPECT_EQ(kComErrorNotLoggedIn, commands.AddJobsToNesting(3, { 1 }));
    EXPECT_FALSE(commands.CreateVirtualPrinter());
    EXPECT_TRUE(library.commands.empty());
}

// The counterpart of the successful restore: with a backup folder outside the work root, neither
// the copy nor the command may happen, since the server would look for a file that was not put
// there.
TEST_F(ServerCommandsTest, RestoreCopiesIntoNoBackupFolderOutsideTheWorkRoot)
{
    qeltest::WriteFileBytes(m_root.File("old.bak"), "old");
    // The second folder is spelled through the work root with .., so the root has to exist for
    // that path to lead anywhere.
    wxFileName::Mkdir(GetWorkRootFolder(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    for (const wxString& folder : { m_root.File("Elsewhere"), GetWorkRootFolder() + "/../Elsewhere" }) {
        SCOPED_TRACE(folder.utf8_string());
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        library.TicketAt(kTicketKindSystem, 0).Set("System/Folders/Backup", 4, folder.utf8_str().data(), -1);
        library.commands.clear();
        EXPECT_FALSE(commands.RestoreSystem(m_root.File("old.bak")));
        EXPECT_FALSE(wxFileExists(folder + "/old.bak"));
        EXPECT_TRUE(library.commands.empty());
    }
}

TEST_F(ServerCommandsTest, ServerFoldersAreMadeOnlyInsideTheWorkRoot)
{
    const wxString root = GetWorkRootFolder();
    wxFileName::Mkdir(root, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // Trailing separators and several missing levels are fine inside the root. Paths that leave it
    // through .. are refused even though they start with it, and so is a relative path.
    const struct {
        wxString folder;
        bool made;
    } cases[] = {
        { root + "/Server/Temp", true },
        { root + "/Server/New/Deeper/", true },
        { m_root.File("Outside"), false },
        { root + "/../Outside2", false },
        { root + "/Server/../../Outside3", false },
        { "relative/folder", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.utf8_string());
        // The answer and the disk must agree: a refused folder must not have been created either.
        EXPECT_EQ(EnsureServerFolder(c.folder, true, ""), c.made);
        EXPECT_EQ(wxDirExists(c.folder), c.made);
    }
    // The third argument names a subfolder, which is made together with its missing parent.
    EXPECT_TRUE(EnsureServerFolder(root + "/Server/Preview", false, "Logos"));
    EXPECT_TRUE(wxDirExists(root + "/Server/Preview/Logos"));
}
