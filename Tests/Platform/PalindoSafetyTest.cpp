// The stand-in server against damaged work roots and bad requests: collections inside collections, ticket
// files that are no regular files, a work root removed under the running server, values that would not read
// back, over-long control requests, folders it must not touch.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/CommandBlock.h"
#include "Platform/Palindo/ControlClient.h"
#include "Platform/Palindo/ControlSocket.h"
#include "Platform/Palindo/JobStatus.h"
#include "Platform/Palindo/StandInServer.h"
#include "Platform/Palindo/TicketFile.h"
#include "Platform/Palindo/TicketGroupWriter.h"
#include "core/FolderHelpers.h"

#include "EventLoopWait.h"
#include "StandInOperator.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Palindo;

namespace {

// CollectionTicket puts this into Input/FileType, where the plain jobs made in these tests carry
// 1.
constexpr int kCollectionType = 4096;

// A file that cannot be opened gives an empty string, so a comparison with expected content fails
// for a missing file just as it does for a wrong one.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Removes a folder with everything in it, again while something writes into it meanwhile; true once it is gone.
bool RemoveUntilGone(const std::string& folder)
{
    // One pass of remove_all is not enough: a file that appears after a folder was listed makes
    // the removal of that folder fail. Each poll starts over, and after ten seconds the helper
    // gives up and returns false.
    return qeltest::PollFor(
        [&folder] {
            // The overloads with an error code do not throw when a removal fails half way. The
            // failure itself is ignored, because only the check for the folder's existence decides
            // whether to poll again.
            std::error_code error;
            std::filesystem::remove_all(folder, error);
            return !std::filesystem::exists(folder, error);
        },
        std::chrono::seconds(10));
}

// Each test has a temporary folder of its own, with the work root as a subfolder of it. Damaged
// files are written before Start, because the server reads the tickets when it starts. A test that
// checks what reached the disk calls Stop and then Start again on the same root.
class PalindoSafety : public ::testing::Test {
protected:
    // The fixture does not make this folder. A test makes it itself when it needs files in place
    // before the server runs; otherwise making it is left to the server.
    std::string Root() const { return std::string(m_dir.Path().utf8_str()) + "/root"; }
    std::string TicketsFolder() const { return Root() + "/Tickets"; }

    // An ASSERT leaves only the function it stands in, so after a failed login the test body would
    // still go on. The handle kept here is the one that Send passes with each command.
    void Start()
    {
        m_handle = qeltest::StartLoggedInStandIn(Root(), m_server);
        ASSERT_NE(m_handle, 0);
    }

    // This destroys the server, so a reference taken from Store() before it must not be used
    // afterwards. A test that restarts takes a new reference.
    void Stop() { m_server.reset(); }

    // Builds a command as one run of bytes: the fixed block, then four bytes for each id, all zero
    // at first. With two ids the buffer is kRemoteCommandBlockSize + 8 bytes long, and the size
    // field holds that same total. The callers pass the number of ids as value for the nesting
    // commands and 0 for a delete.
    std::vector<unsigned char> Block(int32_t target, int32_t value, const std::vector<int32_t>& ids = {})
    {
        std::vector<unsigned char> bytes(kRemoteCommandBlockSize + 4 * ids.size(), 0);
        auto* block = reinterpret_cast<RemoteCommandBlock*>(bytes.data());
        block->magic = kRemoteCommandMagic;
        block->size = static_cast<int32_t>(bytes.size());
        block->target = target;
        block->targetKind = kTicketKindJob;
        block->value = value;
        for (size_t i = 0; i < ids.size(); ++i)
            RemoteCommandIds(block)[i] = ids[i];
        return bytes;
    }

    // The bytes are not const because a command may answer in the same block. NewCollection reads
    // its id from there after the call, so the caller has to keep the buffer.
    int32_t Send(const char* name, std::vector<unsigned char>& bytes)
    {
        return m_server->SendCommand(m_handle, name, static_cast<int32_t>(bytes.size()), bytes.data());
    }

    // A new collection of the given jobs; its id.
    int32_t NewCollection(const std::vector<int32_t>& jobs = {})
    {
        // The value field works in both directions: it goes out as the number of jobs and comes
        // back as the id of the new collection. For an empty collection it goes out as 0, so an id
        // above 0 afterwards can only have been written by the server.
        std::vector<unsigned char> bytes = Block(-4, static_cast<int32_t>(jobs.size()), jobs);
        EXPECT_EQ(Send(kCmdNestingCreate, bytes), kComOk);
        return reinterpret_cast<RemoteCommandBlock*>(bytes.data())->value;
    }

    // A plain job ticket without an input file.
    int NewJob()
    {
        // The job goes straight into the store, with no import and no command. The id is drawn
        // first, because the ticket has to carry in General/ID the same number it is stored under.
        // A ParentID of -1 means that it belongs to no collection.
        TicketStore& store = m_server->Store();
        const int id = store.NewTicketId(kTicketKindJob);
        Ticket ticket;
        ticket.Set("General/ID", -1, TicketElement::Int(id));
        ticket.Set("General/ParentID", -1, TicketElement::Int(-1));
        ticket.Set("Input/FileType", -1, TicketElement::Int(1));
        ticket.Set("Job/Identification/Status", -1, TicketElement::Int(JobStatus::Loaded193));
        EXPECT_TRUE(store.CreateTicket(kTicketKindJob, id, ticket));
        return id;
    }

    // A ticket without General/ChildIDs gives an empty list. Elements of the list that are not set
    // are passed over, so the positions in the result need not be those in the ticket.
    std::vector<int> Children(int collection)
    {
        std::vector<int> ids;
        m_server->Store().WithTicket(kTicketKindJob, collection, [&](const Ticket& ticket) {
            if (const std::optional<TicketValue> value = ticket.Value("General/ChildIDs")) {
                for (const auto& element : *value) {
                    if (element)
                        ids.push_back(element->i);
                }
            }
        });
        return ids;
    }

    std::string LogText() { return ReadAll(Root() + "/Log/Palindo.log"); }

    // Members are destroyed in reverse order, so the server declared below goes first and can
    // still write into its folder while it shuts down. With the two swapped, the folder would be
    // removed under a running server.
    qeltest::TempDir m_dir;
    std::unique_ptr<StandInServer> m_server;
    int32_t m_handle = 0;
};

// Writes a job ticket file straight into the tickets folder, as a damaged or older work root holds it.
void WriteJobFile(const std::string& folder, int id, const Ticket& ticket)
{
    // The file name comes from id alone and is not compared with the General/ID inside the ticket,
    // so the caller has to keep the two in step.
    std::string error;
    ASSERT_TRUE(SaveTicketFile(folder + "/" + TicketFileName({ kTicketKindJob, id }), ticket, error)) << error;
}

// Makes a collection without checking how it fits the others, so that tickets can be built that
// point at each other or at themselves. Single values are set with index -1, the members with
// indexes from 0 up. A parent of 0 or more also marks the ticket as a child.
Ticket CollectionTicket(int id, int parent, const std::vector<int>& children, int status)
{
    Ticket ticket;
    ticket.Set("General/ID", -1, TicketElement::Int(id));
    ticket.Set("General/ParentID", -1, TicketElement::Int(parent));
    ticket.Set("Nesting/Child", -1, TicketElement::Int(parent >= 0 ? 1 : 0));
    ticket.Set("Input/FileType", -1, TicketElement::Int(kCollectionType));
    ticket.Set("Job/Identification/Status", -1, TicketElement::Int(status));
    for (size_t i = 0; i < children.size(); ++i)
        ticket.Set("General/ChildIDs", static_cast<int>(i), TicketElement::Int(children[i]));
    return ticket;
}

} // namespace

// ---- collections --------------------------------------------------------------------------------------

TEST_F(PalindoSafety, ACollectionNeverBecomesAMemberOfACollection)
{
    Start();
    const int job = NewJob();
    const int32_t first = NewCollection();
    const int32_t second = NewCollection();
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Counted after the setup, so that the refused create below can be shown to have left no
    // ticket behind.
    const size_t jobTickets = m_server->Store().TicketIds(kTicketKindJob).size();

    // The permitted job stands before the forbidden collection on purpose. A server that added the
    // ids one by one and stopped at the bad one would already have put the job into the first
    // collection, and the check for no children would fail.
    std::vector<unsigned char> add = Block(first, 2, { job, second });
    EXPECT_EQ(Send(kCmdNestingJobAdd, add), kComErrorBadArgument);
    EXPECT_TRUE(Children(first).empty()) << "a refused command changes nothing";
    // The other two ways in: the add in the opposite direction, which together with the first
    // would close a cycle, and a create that names a collection as its first member.
    std::vector<unsigned char> back = Block(second, 1, { first });
    EXPECT_EQ(Send(kCmdNestingJobAdd, back), kComErrorBadArgument);
    std::vector<unsigned char> nested = Block(-4, 1, { first });
    EXPECT_EQ(Send(kCmdNestingCreate, nested), kComErrorBadArgument);
    EXPECT_EQ(m_server->Store().TicketIds(kTicketKindJob).size(), jobTickets) << "no collection was created";

    std::vector<unsigned char> plain = Block(first, 2, { job, first }); // its own id is passed over
    EXPECT_EQ(Send(kCmdNestingJobAdd, plain), kComOk);
    EXPECT_EQ(Children(first), std::vector<int> { job });

    std::vector<unsigned char> remove = Block(first, 0);
    // The tickets are checked only after the simulator has stepped. The 2 it returns matches the
    // two tickets that go, the first collection and its one member; the second collection was
    // never linked to it and stays.
    EXPECT_EQ(Send(kCmdJobDelete, remove), kComOk);
    EXPECT_EQ(m_server->Simulator().Step(10), 2u);
    EXPECT_FALSE(m_server->Store().HasTicket(kTicketKindJob, first));
    EXPECT_FALSE(m_server->Store().HasTicket(kTicketKindJob, job)) << "the members go with their collection";
    EXPECT_TRUE(m_server->Store().HasTicket(kTicketKindJob, second));
}

TEST_F(PalindoSafety, TicketFilesHoldingACycleLoadWithTheCycleCut)
{
    // Two collections inside each other, one of them half deleted: the delete is resumed at the start.
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(TicketsFolder().c_str()), 0700, wxPATH_MKDIR_FULL));
    // Ticket 1 has parent 2 and the children 2 and 3, and its status 256 is the half-done delete.
    // Ticket 2 has parent 1 and lists both 1 and itself. Ticket 3 is a plain job that rightly
    // belongs to 1.
    WriteJobFile(TicketsFolder(), 1, CollectionTicket(1, 2, { 2, 3 }, 256));
    WriteJobFile(TicketsFolder(), 2, CollectionTicket(2, 1, { 1, 2 }, 193));
    Ticket member;
    member.Set("General/ID", -1, TicketElement::Int(3));
    member.Set("General/ParentID", -1, TicketElement::Int(1));
    member.Set("Input/FileType", -1, TicketElement::Int(1));
    member.Set("Job/Identification/Status", -1, TicketElement::Int(JobStatus::Loaded193));
    WriteJobFile(TicketsFolder(), 3, member);

    Start();
    // Both of the children of ticket 2 are collections, ticket 1 and itself, so nothing is left in
    // its list. Its parent link is cut as well and reads -1, as for a job in no collection.
    EXPECT_EQ(Children(2), std::vector<int> {}) << "a collection holds no collection, nor itself";
    int32_t parent = 0;
    EXPECT_TRUE(m_server->Store().GetInt(kTicketKindJob, 2, "General/ParentID", -1, parent));
    EXPECT_EQ(parent, -1);
    EXPECT_NE(LogText().find("Collection 2 held"), std::string::npos) << LogText();

    // The resumed delete takes ticket 1 and its job 3. Ticket 2 survives only if the link from 1
    // to 2 was cut before the delete followed the list of children.
    m_server->Simulator().Step(10);
    EXPECT_FALSE(m_server->Store().HasTicket(kTicketKindJob, 1));
    EXPECT_FALSE(m_server->Store().HasTicket(kTicketKindJob, 3));
    EXPECT_TRUE(m_server->Store().HasTicket(kTicketKindJob, 2));
}

// ---- files of the work root ---------------------------------------------------------------------------

TEST_F(PalindoSafety, APipeNamedLikeATicketFileIsSetAsideNotWaitedOn)
{
    ASSERT_TRUE(MakePrivateFolders(TicketsFolder()));
    const std::string pipe = TicketsFolder() + "/" + TicketFileName({ kTicketKindJob, 7 });
    // Opening a pipe for reading blocks until somebody opens it for writing, and nobody does here.
    // A server that opened each name that looks like a ticket file would hang in its start.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Start();
    EXPECT_FALSE(m_server->Store().HasTicket(kTicketKindJob, 7));
    struct stat info { };
    EXPECT_NE(::lstat(pipe.c_str(), &info), 0) << "the pipe is no longer where a ticket file belongs";
    ASSERT_EQ(::lstat((pipe + ".corrupt").c_str(), &info), 0);
    // The entry under the new name is still a pipe, so it was renamed and not read into a copy.
    // lstat looks at the entry itself and does not open it.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_NE(LogText().find("not a regular file"), std::string::npos) << LogText();
}

TEST_F(PalindoSafety, SetAsideCopiesAreNeverOverwrittenAndStaleTemporariesGo)
{
    ASSERT_TRUE(MakePrivateFolders(TicketsFolder()));
    const std::string file = TicketsFolder() + "/" + TicketFileName({ kTicketKindJob, 1 });
    // Takes the names .corrupt, .corrupt1 and so on up to .corrupt999, so the first free one is
    // .corrupt1000. Each copy holds its own number, which lets the loop after the start notice any
    // that was overwritten.
    for (int n = 0; n < 1000; ++n)
        qeltest::WriteFileBytes(wxString::FromUTF8((file + ".corrupt" + (n == 0 ? "" : std::to_string(n))).c_str()),
            "copy " + std::to_string(n));
    // A ticket cut off in the middle of a tag cannot be parsed, which is why the server sets it
    // aside. The same text has to turn up unchanged in the new copy.
    qeltest::WriteFileBytes(wxString::FromUTF8(file.c_str()), "<ticket><General");
    const std::string stale = TicketsFolder() + "/" + TicketFileName({ 0, 0 }) + ".tmp";
    qeltest::WriteFileBytes(wxString::FromUTF8(stale.c_str()), "<ticket><Sys");
    Start();
    for (int n = 0; n < 1000; ++n) {
        const std::string copy = file + ".corrupt" + (n == 0 ? "" : std::to_string(n));
        ASSERT_EQ(ReadAll(copy), "copy " + std::to_string(n)) << copy;
    }
    EXPECT_EQ(ReadAll(file + ".corrupt1000"), "<ticket><General");
    EXPECT_NE(::access(stale.c_str(), F_OK), 0) << "a temporary file of a cut-off save is removed at the start";
}

TEST_F(PalindoSafety, TheWorkRootAndItsTicketFilesAreTheUsersOnly)
{
    Start();
    // The mask 077 picks out the bits of the group and of others. The owner's bits are not
    // compared, so one check serves folders, which need the execute bit, and files alike.
    for (const std::string& path :
        { Root(), TicketsFolder(), Root() + "/Jobs", TicketsFolder() + "/" + TicketFileName({ 0, 0 }) }) {
        struct stat info { };
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 077, 0u) << path;
    }
}

TEST_F(PalindoSafety, ARemovedWorkRootIsMadeAgainAndNoTicketIsLost)
{
    Start();
    TicketStore& store = m_server->Store();
    // This value is flushed before the root goes, so it is no longer a pending change when its
    // file disappears. It comes back only if the store writes its tickets anew from memory, and
    // not just those changed since.
    ASSERT_TRUE(store.SetString(7, 1, "Output/Probe", "kept"));
    const int job = NewJob();
    ASSERT_TRUE(store.Flush());
    const size_t tickets
        = store.TicketIds(0).size() + store.TicketIds(7).size() + store.TicketIds(kTicketKindJob).size();

    // The work root goes, and something else takes its place for a while: flushing fails, loudly. The server may
    // be writing its ticket cache into the folder just then (a removal meets a file that was not there when it
    // listed the folder), so the root is removed until it is gone, as a user would.
    ASSERT_TRUE(RemoveUntilGone(Root()));
    // A plain file with the name of the root keeps the folder from being made again. The change
    // that follows still succeeds, because the store takes it in memory and only the flush needs
    // the disk.
    qeltest::WriteFileBytes(wxString::FromUTF8(Root().c_str()), "in the way");
    ASSERT_TRUE(store.SetInt(0, 0, "System/Probe", 5));
    testing::internal::CaptureStderr();
    // Two flushes in a row: a first failure must not drop the pending files and let the second
    // report success with nothing written.
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.Flush());
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store.IsFlushFailing());
    EXPECT_NE(stderrText.find("could not be saved"), std::string::npos) << stderrText;
    // The ticket files wait to be written; whether the change log writer took the change meanwhile depends on
    // the moment, so the files are what is asked here.
    EXPECT_TRUE(store.HasUnwrittenFiles());

    // With the file out of the way, the next flush has to make the folders again by itself and
    // clear the failing state; the server is not restarted before that.
    ASSERT_EQ(::unlink(Root().c_str()), 0);
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.IsFlushFailing());
    Stop();

    // The new server knows only what is on the disk. An equal number of tickets therefore shows
    // that every one was written again, the untouched ones included.
    Start();
    TicketStore& again = m_server->Store();
    EXPECT_EQ(again.TicketIds(0).size() + again.TicketIds(7).size() + again.TicketIds(kTicketKindJob).size(), tickets);
    std::string probe;
    EXPECT_TRUE(again.GetString(7, 1, "Output/Probe", -1, probe));
    EXPECT_EQ(probe, "kept");
    int32_t value = 0;
    EXPECT_TRUE(again.GetInt(0, 0, "System/Probe", -1, value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(again.HasTicket(kTicketKindJob, job));
}

TEST_F(PalindoSafety, ADeleteNeverLeavesTheJobsFolder)
{
    Start();
    // A bystander without an input file. It has to outlive all the deletes below.
    const int job = NewJob();
    const std::string jobs = Root() + "/Jobs";
    // Each name starts inside $(JOB) but does not end at something below it. The forms with a dot
    // or a double slash lead to that folder itself. In the last one the first pair of dots undoes
    // 0001 and the second climbs above the folder, so looking at the start of the name is not
    // enough.
    for (const char* name : { "$(JOB)/..", "$(JOB)/.", "$(JOB)//", "$(JOB)/0001/../.." }) {
        SCOPED_TRACE(name);
        const int id = NewJob();
        ASSERT_TRUE(m_server->Store().SetString(kTicketKindJob, id, "Input/Filename", name));
        std::vector<unsigned char> remove = Block(id, 0);
        EXPECT_EQ(Send(kCmdJobDelete, remove), kComOk);
        m_server->Simulator().Step(10);
        // The ticket still goes although its file name is not usable: a bad path must neither
        // widen the delete nor block it.
        EXPECT_FALSE(m_server->Store().HasTicket(kTicketKindJob, id));
        struct stat info { };
        EXPECT_EQ(::stat(jobs.c_str(), &info), 0) << "the Jobs folder is still there";
    }
    EXPECT_TRUE(m_server->Store().HasTicket(kTicketKindJob, job));
}

// ---- values that read back ----------------------------------------------------------------------------

TEST(TicketPaths, EmptySegmentsAreRefusedOnSetAndOnLoad)
{
    // The empty segment stands in front, at the end and in the middle, and then makes up the whole
    // path. The ticket must stay empty after a refusal, so no part of a path may be created before
    // the path has been checked.
    for (const char* path : { "/Probe/Lead", "Probe/Lead/", "Probe//Lead", "/", "" }) {
        SCOPED_TRACE(path);
        Ticket ticket;
        EXPECT_FALSE(ticket.Set(path, -1, TicketElement::Int(1)));
        EXPECT_TRUE(ticket.Empty());
    }
    Ticket ticket;
    EXPECT_TRUE(ticket.Set("Probe/Lead", -1, TicketElement::Int(1)));
    // A name can also reach a ticket through the namehex attribute of a file, past the check in
    // Set. The parser has to refuse the same names, on a value as well as on an element above one,
    // and give a reason for it.
    for (const char* bytes : { "<ticket><_ namehex=\"\" type=\"int\">1</_></ticket>",
             "<ticket><_ namehex=\"\"><Lead type=\"int\">1</Lead></_></ticket>",
             "<ticket><_ namehex=\"612F62\" type=\"int\">1</_></ticket>" }) {
        SCOPED_TRACE(bytes);
        Ticket parsed;
        std::string error;
        EXPECT_FALSE(ParseTicket(bytes, parsed, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(PalindoSafety, TheControlSocketRefusesPathsThatWouldNotReadBack)
{
    Start();
    // Handle is called directly with a request line, so no connection is needed. The fields are
    // separated by tabs: the verb, the two numbers that pick the ticket, the path, and for a set
    // the type and the value.
    ControlSocket control(*m_server, "");
    EXPECT_EQ(control.Handle("set\t0\t0\t/Probe/Lead\tstring\tx"), "error bad path");
    EXPECT_EQ(control.Handle("set\t0\t0\tProbe//Lead\tstring\tx"), "error bad path");
    EXPECT_EQ(control.Handle("set\t0\t0\tProbe/Lead\tstring\tx"), "ok");
    // The reply alone does not show that nothing was stored, so the store is asked too.
    EXPECT_FALSE(m_server->Store().HasValue(kTicketKindSystem, 0, "/Probe/Lead", -1));
}

TEST_F(PalindoSafety, AnIndexBeyondTheBoundIsRefused)
{
    Start();
    ControlSocket control(*m_server, "");
    // The bound itself is still permitted and the next number is not. At the lower end -2 is
    // tried, since -1 is the index used for a value that is no list element.
    const std::string highest = std::to_string(ControlSocket::kMaxIndex);
    const std::string beyond = std::to_string(ControlSocket::kMaxIndex + 1);
    EXPECT_EQ(control.Handle("set\t0\t0\tSystem/List\tint\t1\t" + beyond), "error bad number");
    EXPECT_EQ(control.Handle("set\t0\t0\tSystem/List\tint\t1\t-2"), "error bad number");
    EXPECT_EQ(control.Handle("get\t0\t0\tSystem/List\t" + beyond), "error bad number");
    EXPECT_EQ(control.Handle("set\t0\t0\tSystem/List\tint\t1\t" + highest), "ok");
    // Only the highest index was set, yet the count covers the places before it: a list whose
    // highest index is 4 counts 5. The refused requests must not have made it any longer.
    EXPECT_EQ(m_server->Store().GetCount(0, 0, "System/List"), ControlSocket::kMaxIndex + 1);
}

// ---- the control socket's folder and its peers -------------------------------------------------------

class PalindoSafetySocket : public PalindoSafety {
protected:
    // Lies beside the work root, not in it, so that its mode can be set and checked apart from the
    // root's. It does not exist until a test or the server makes it.
    std::string Folder() const { return std::string(m_dir.Path().utf8_str()) + "/sockets"; }
    std::string SocketPath() const { return Folder() + "/palindo.sock"; }

    // Unlike Start this does not log in, so m_handle stays as it was, and a test that sends
    // commands has to log in first. Call Stop before using it again: the assignment builds the new
    // server before it destroys the old one, and both would work on the same root and socket.
    void StartWithSocket()
    {
        ServerOptions options;
        options.root = Root();
        options.stepMode = true;
        options.controlSocket = SocketPath();
        m_server = std::make_unique<StandInServer>(options);
    }

    // A connected client socket, -1 on failure.
    int Connect() const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The address is zeroed and the copy stops one byte short of the end, so the path stays
        // terminated. On success the descriptor belongs to the caller, who has to close it.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, SocketPath().c_str(), sizeof address.sun_path - 1);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
};

TEST_F(PalindoSafetySocket, AFolderThatWasThereKeepsItsModeAndOneOthersCanWriteIsRefused)
{
    ASSERT_EQ(::mkdir(Folder().c_str(), 0755), 0);
    // The mode given to mkdir is reduced by the umask, so chmod sets the exact one that is
    // compared later.
    ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
    StartWithSocket();
    struct stat info { };
    ASSERT_EQ(::stat(Folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u) << "a folder the stand-in did not make is not narrowed";
    ASSERT_EQ(::stat(SocketPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    Stop();

    ASSERT_EQ(::chmod(Folder().c_str(), 0777), 0);
    StartWithSocket();
    // The server comes up without its socket and says so in the log. Since the first run used the
    // same path, this also shows that no socket was left over from it.
    EXPECT_NE(::lstat(SocketPath().c_str(), &info), 0) << "no socket in a folder others can write";
    ASSERT_EQ(::stat(Folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0777u);
    EXPECT_NE(LogText().find("can be written by other users"), std::string::npos) << LogText();
}

TEST_F(PalindoSafetySocket, AnOverlongRequestIsRefusedWholeAndStoresNothing)
{
    StartWithSocket();
    // The value alone is one byte over the limit in the first case, and far over it in the second.
    // Checking the store rules out that the request was cut to the limit and its beginning carried
    // out.
    for (const size_t length : { ControlSocket::kMaxRequestBytes + 1, size_t(200000) }) {
        SCOPED_TRACE(length);
        std::string reply, error;
        // The call itself has to succeed: the refusal is an answer the client can read, not a
        // broken connection.
        ASSERT_TRUE(SendControlCommand(
            SocketPath(), { "set", "0", "0", "System/Probe", "string", std::string(length, 'a') }, reply, error))
            << error;
        EXPECT_EQ(reply, "error request too long");
        EXPECT_FALSE(m_server->Store().HasValue(kTicketKindSystem, 0, "System/Probe", -1));
    }
    std::string reply, error;
    // The same request with a short value goes through, so the refusals were about the length and
    // the server still serves after them.
    ASSERT_TRUE(SendControlCommand(SocketPath(), { "set", "0", "0", "System/Probe", "string", "short" }, reply, error));
    EXPECT_EQ(reply, "ok");
}

TEST_F(PalindoSafetySocket, ASlowPeerHoldsTheOthersUpOnlyBriefly)
{
    StartWithSocket();
    const int slow = Connect();
    ASSERT_GE(slow, 0);
    std::atomic<bool> stop { false };
    std::atomic<int> trickled { 0 };
    std::thread trickle([&] {
        // One byte every 200 ms, never a line end, for up to eight seconds: the slow pace is what is tested.
        for (int n = 0; n < 40 && !stop; ++n) {
            // The server may close this connection while the thread is still sending. Without
            // MSG_NOSIGNAL the next send would raise SIGPIPE and end the whole test program.
            if (::send(slow, "s", 1, MSG_NOSIGNAL) != 1)
                break;
            ++trickled;
            // A slow client: one byte at a time is what is tested.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    // The clock must not start before the slow peer has sent something, or the request could be
    // served before there is anyone to hold it up.
    ASSERT_TRUE(qeltest::PollFor([&] { return trickled > 0; }, qeltest::kDefaultWaitDeadline));
    const auto start = std::chrono::steady_clock::now();
    std::string reply, error;
    // EXPECT and not ASSERT, so that a failure still reaches the join below; destroying a thread
    // that was not joined ends the program. The time is taken before the join, which may itself
    // wait for the thread's last sleep.
    EXPECT_TRUE(SendControlCommand(SocketPath(), { "status" }, reply, error)) << error;
    const auto waited = std::chrono::steady_clock::now() - start;
    stop = true;
    trickle.join();
    ::close(slow);
    // rfind with position 0 can match only at the very start, so this tests for a prefix; the rest
    // of the status line is left open.
    EXPECT_EQ(reply.rfind("ok up=1", 0), 0u) << reply;
    EXPECT_LT(waited, std::chrono::milliseconds(ControlSocket::kRequestTimeoutMs + 2000));
}

TEST_F(PalindoSafetySocket, SlowPeersHoldNobodyElseUp)
{
    StartWithSocket();
    constexpr int kSlowPeers = 5;
    std::vector<int> slow;
    for (int i = 0; i < kSlowPeers; ++i) {
        slow.push_back(Connect());
        ASSERT_GE(slow.back(), 0);
        // Three letters without a line end: the server cannot yet know what is asked and has to
        // keep the request open until its time is up.
        ASSERT_EQ(::send(slow.back(), "sta", 3, MSG_NOSIGNAL), 3) << "a request begun and never ended";
    }
    // The half-sent requests are held while the others are asked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // If the peers were handled one after the other, the first round would wait for the deadlines
    // of those ahead of it. The limit of half a deadline leaves no room for even one.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto start = std::chrono::steady_clock::now();
        std::string reply, error;
        EXPECT_TRUE(SendControlCommand(SocketPath(), { "status" }, reply, error)) << error;
        EXPECT_EQ(reply.rfind("ok up=1", 0), 0u) << reply;
        // Served at once, not after the slow peers' deadlines.
        EXPECT_LT(
            std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ControlSocket::kRequestTimeoutMs / 2));
    }
    // Each slow peer gets its own answer when its time is up.
    for (const int fd : slow) {
        // With this limit a missing answer fails the comparison instead of blocking the test. recv
        // then returns -1, which is turned into a length of 0.
        timeval timeout { 5, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char buffer[128] = {};
        const ssize_t n = ::recv(fd, buffer, sizeof buffer - 1, 0);
        EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "error request not complete in time\n");
        ::close(fd);
    }
}

TEST_F(PalindoSafetySocket, AnOverlongLineGetsTheErrorTextNotAReset)
{
    StartWithSocket();
    // The lengths run from just over the limit to 4 MiB. On Linux, closing a socket that still
    // holds unread data gives the peer a connection reset, so the server has to read the rest of
    // the line away for the error text to arrive.
    for (const size_t length : { ControlSocket::kMaxRequestBytes + 1, size_t(1024 * 1024), size_t(4 * 1024 * 1024) }) {
        SCOPED_TRACE(length);
        const int fd = Connect();
        ASSERT_GE(fd, 0);
        const std::string line = "set\t0\t0\tSystem/Probe\tstring\t" + std::string(length, 'a') + "\n";
        // The whole line is sent, as a peer that does not read before it has written would do.
        std::thread writer([fd, &line] {
            // send may take only part of the data and blocks while the socket's buffer is full.
            // That is why it runs on a thread of its own, and the main thread can read the reply
            // meanwhile.
            size_t sent = 0;
            while (sent < line.size()) {
                const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
        });
        std::string reply;
        char buffer[256];
        timeval timeout { 10, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ssize_t n = 0;
        // Reads until the server closes its end, which recv reports as 0. A reset or the
        // ten-second limit gives -1 instead.
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, static_cast<size_t>(n));
        // errno is saved at once, because the join and the close may change it.
        const int error = n < 0 ? errno : 0;
        writer.join();
        ::close(fd);
        EXPECT_EQ(error, 0) << std::strerror(error);
        EXPECT_EQ(reply, "error request too long\n");
        EXPECT_FALSE(m_server->Store().HasValue(kTicketKindSystem, 0, "System/Probe", -1));
    }
}

// ---- the start's read of the tickets on the server's own thread ------------------------------------------

// Each way in reaches the store before the read ends: it must wait for the read, not answer from a store still
// filling. The constructor returns before the read ends, so each probe runs on a fresh server.
TEST_F(PalindoSafetySocket, CallsArrivingWhileTheTicketsAreReadGetTheReadTickets)
{
    constexpr int kJobs = 2000;
    // Written before any server exists, so each server started below has the whole read in front
    // of it.
    ASSERT_TRUE(qeltest::WriteJobTicketFiles(Root(), kJobs));
    const std::string lastTitle = "Job\\x20" + std::to_string(kJobs); // as the socket escapes the blank
    // Each probe returns whether it saw the tickets that were read and leaves in seen what it got,
    // which goes into the failure message.
    const struct {
        const char* way;
        std::function<bool(StandInServer&, std::string&)> probe;
    } probes[] = {
        { "the store",
            [&](StandInServer& server, std::string& seen) {
                const int written = qeltest::WrittenJobIds(server.Store().TicketIds(kTicketKindJob), kJobs);
                seen = std::to_string(written);
                return written == kJobs;
            } },
        { "the control socket",
            [&](StandInServer&, std::string& seen) {
                std::string error;
                SendControlCommand(SocketPath(), { "get", "3", std::to_string(kJobs), "Input/Title" }, seen, error);
                return seen == "ok string " + lastTitle;
            } },
        { "a login and the job list",
            [&](StandInServer& server, std::string& seen) {
                // StartWithSocket makes no login, so the probe makes its own. Both the login and
                // the query may arrive while the read is going on.
                ComGUILoginRecord record {};
                record.size = sizeof record;
                std::strcpy(record.userName, "operator");
                std::strcpy(record.serverName, "localhost");
                record.clientId = kComLoginMarker;
                if (server.Login(&record) != kComOk)
                    return false;
                std::vector<int32_t> ids(2 * kJobs);
                // Goes in as the room in bytes and comes back as the bytes used. There is room for
                // 4000 ids, 16000 bytes; an answer of 8000 bytes is cut down to 2000 ids.
                int32_t size = static_cast<int32_t>(ids.size() * 4);
                server.QueryTicketIds(record.connectionHandle, kTicketKindJob, 1, &size, ids.data());
                ids.resize(static_cast<size_t>(size) / 4);
                const int written = qeltest::WrittenJobIds(std::vector<int>(ids.begin(), ids.end()), kJobs);
                seen = std::to_string(written);
                return written == kJobs;
            } },
    };
    for (const auto& probe : probes) {
        // No WaitUntilStarted follows, since waiting would take away the overlap this test is
        // about. Stop at the end of each turn frees the root and the socket for the next server.
        StartWithSocket();
        std::string seen;
        EXPECT_TRUE(probe.probe(*m_server, seen)) << probe.way << ": " << seen;
        Stop();
    }
}

// The program closed while the server still reads its tickets: the read ends, nothing is set aside or lost.
TEST_F(PalindoSafetySocket, AServerEndedWhileItReadsItsTicketsLosesNone)
{
    constexpr int kJobs = 2000;
    ASSERT_TRUE(qeltest::WriteJobTicketFiles(Root(), kJobs));
    StartWithSocket();
    // Follows the constructor directly, so how far the read has come depends on the moment. The
    // result after the restart has to be the same wherever it was broken off.
    Stop();
    Start();
    EXPECT_EQ(qeltest::WrittenJobIds(m_server->Store().TicketIds(kTicketKindJob), kJobs), kJobs);
    std::string title;
    EXPECT_TRUE(m_server->Store().GetString(kTicketKindJob, kJobs, "Input/Title", -1, title));
    EXPECT_EQ(title, "Job " + std::to_string(kJobs));
    // A file whose read was broken off must not be taken for a damaged one.
    EXPECT_EQ(LogText().find("damaged"), std::string::npos) << LogText();
}

TEST_F(PalindoSafetySocket, MissingFoldersAboveTheSocketAreMadePrivate)
{
    ServerOptions options;
    options.root = Root();
    options.stepMode = true;
    const std::string deep = Folder() + "/one/two";
    options.controlSocket = deep + "/palindo.sock";
    m_server = std::make_unique<StandInServer>(options);
    std::string reply, error;
    EXPECT_TRUE(SendControlCommand(options.controlSocket, { "status" }, reply, error)) << error << LogText();
    EXPECT_EQ(reply.rfind("ok up=1", 0), 0u) << reply;
    // All three levels were missing and have to be 0700, the upper ones too and not only the
    // folder that holds the socket.
    for (const std::string& folder : { Folder(), Folder() + "/one", deep }) {
        SCOPED_TRACE(folder);
        struct stat info { };
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

// ---- everything under the work root is the user's alone --------------------------------------------------

// Every folder and file below root whose mode lets anyone but the owner in (links are left out: their mode
// means nothing).
std::vector<std::string> OpenEntriesBelow(const std::string& root)
{
    // Walks the tree with a list of folders still to visit instead of recursion. The mode of root
    // itself is not reported. A folder that cannot be opened is passed over, so a missing root
    // gives an empty result as well, and a caller has to check separately that the tree was made.
    std::vector<std::string> open;
    std::vector<std::string> folders { root };
    while (!folders.empty()) {
        const std::string folder = folders.back();
        folders.pop_back();
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            continue;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "/" + name;
            struct stat info { };
            // lstat does not follow links, so the walk cannot leave the tree through one. An entry
            // that disappeared after it was listed is skipped.
            if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
                continue;
            if ((info.st_mode & 077) != 0) {
                char mode[8];
                // The mask leaves at most four octal digits, which fit into the buffer with their
                // terminator. An entry then reads like its path followed by 0644.
                std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
                open.push_back(path + " " + mode);
            }
            if (S_ISDIR(info.st_mode))
                folders.push_back(path);
        }
        ::closedir(dir);
    }
    return open;
}

TEST_F(PalindoSafetySocket, EverythingTheStandInWritesIsTheUsersAloneUnderAnOpenUmaskAndRoot)
{
    // Under this umask, folders and files made without further care come out as 0755 and 0644, so
    // the check would find them. The umask belongs to the whole process, so it is set before the
    // server starts and put back once everything is written.
    const mode_t previous = ::umask(022);
    // The data root was there before, open to everyone: what is made inside it is private all the same.
    ASSERT_EQ(::chmod(m_dir.Path().utf8_str(), 0755), 0);
    StartWithSocket();
    ComGUILoginRecord record;
    std::memset(&record, 0, sizeof record);
    record.size = sizeof record;
    std::strcpy(record.userName, "operator");
    std::strcpy(record.serverName, "localhost");
    record.clientId = kComLoginMarker;
    ASSERT_EQ(m_server->Login(&record), kComOk);
    m_handle = record.connectionHandle;
    TicketStore& store = m_server->Store();
    // A job from a real picture: its copy, preview pages and thumbnail; then printing; a backup; the hot
    // folder; the control socket; the log.
    wxImage picture(64, 48);
    picture.SetRGB(wxRect(0, 0, 64, 48), 200, 30, 30);
    const std::string photo = std::string(m_dir.Path().utf8_str()) + "/photo.jpg";
    wxInitAllImageHandlers();
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(photo.c_str()), wxBITMAP_TYPE_JPEG));
    const int32_t job = m_server->ImportFile(photo, "photo.jpg", "operator");
    ASSERT_GE(job, 0);
    m_server->Simulator().Step(20);
    // Setting the status by hand starts the printing, and the steps after it carry it on so that
    // its files get written as well.
    ASSERT_TRUE(store.SetInt(kTicketKindJob, job, "Job/Identification/Status", JobStatus::Printing50));
    m_server->Simulator().Step(20);
    std::vector<unsigned char> backup(kRemoteCommandBlockSize, 0);
    // This block is not built by Block: it starts out as zeros, and only the table of categories
    // is copied in, from byte 24 on.
    std::memcpy(backup.data() + 24, kBackupCategories, sizeof kBackupCategories);
    ASSERT_EQ(Send(kCmdSystemBackup, backup), kComOk);
    {
        // The stream is a temporary object and closes at the end of the statement, so the picture
        // is complete before the scan is asked for.
        std::ofstream(Root() + "/HotFolder/dropped.jpg", std::ios::binary) << ReadAll(photo);
    }
    std::string reply, error;
    ASSERT_TRUE(SendControlCommand(SocketPath(), { "scan" }, reply, error)) << error;
    ASSERT_TRUE(SendControlCommand(SocketPath(), { "flush" }, reply, error)) << error;
    m_server->Simulator().Step(20);
    ASSERT_TRUE(store.Flush());
    ::umask(previous);

    EXPECT_EQ(OpenEntriesBelow(Root()), std::vector<std::string>());
    EXPECT_EQ(OpenEntriesBelow(Folder()), std::vector<std::string>());
    // The walk would also find nothing open if a part had never been written, so each part of the
    // tree must be shown to exist.
    for (const char* made : { "/Backup", "/Print", "/Preview", "/HotFolder", "/Jobs", "/Log/Palindo.log" }) {
        SCOPED_TRACE(made);
        struct stat info { };
        EXPECT_EQ(::stat((Root() + made).c_str(), &info), 0) << "the run reached this part of the tree";
    }
}

// A data root an older version left open (folders 0755, files 0644, the log among them): after the start (the
// client's step, then the stand-in's) nothing under the program's folders is open to group or others, the log is
// still appended to, the data root stays as its owner made it, and a link's target outside is not touched.
TEST_F(PalindoSafetySocket, AnOldRootWithOpenModesIsMadePrivateAtStart)
{
    const std::string data = std::string(m_dir.Path().utf8_str()) + "/data";
    const std::string product = data + "/QEL/QEL Palindo";
    const std::string server = product + "/Server";
    const std::string outside = std::string(m_dir.Path().utf8_str()) + "/outside.txt";
    const mode_t previous = ::umask(022);
    // mkdir makes one level at a time, so each parent stands before its children. With the umask
    // of 022 the folders get 0755 and the files below 0644.
    for (const std::string& folder : { data, data + "/QEL", product, product + "/Log", product + "/Preferences",
             product + "/Preferences/operator", server, server + "/Tickets", server + "/Jobs", server + "/Jobs/0001",
             server + "/HotFolder", server + "/GPS", server + "/Log" })
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0) << folder;
    for (const std::string& file : { product + "/Log/QEL Palindo.log", product + "/Preferences/operator/a.xml",
             server + "/Jobs/0001/photo.jpg", server + "/Log/Palindo.log", outside })
        std::ofstream(file) << "old\n";
    ASSERT_EQ(::symlink(outside.c_str(), (server + "/GPS/GeoID.src").c_str()), 0);
    ::umask(previous);
    // Makes sure that the setup really is open; otherwise the same check at the end would pass
    // without anything having been narrowed.
    ASSERT_NE(OpenEntriesBelow(data + "/QEL"), std::vector<std::string>());

    const char* before = std::getenv("PALINDO_DATA_ROOT");
    // Copied into a string, because the text that getenv points to may no longer be valid after
    // setenv.
    const std::string kept = before ? before : "";
    ::setenv("PALINDO_DATA_ROOT", data.c_str(), 1);
    EXPECT_GT(NarrowProgramFolderModes(), 0u);
    ::setenv("PALINDO_DATA_ROOT", kept.c_str(), 1);
    ServerOptions options;
    options.root = server;
    options.stepMode = true;
    m_server = std::make_unique<StandInServer>(options);
    // The constructor returns before the start is over, so the test waits here before it goes on
    // to flush and append.
    m_server->WaitUntilStarted();
    ASSERT_TRUE(m_server->Store().Flush());
    std::ofstream(product + "/Log/QEL Palindo.log", std::ios::app) << "appended\n";
    // The server ends before the walk, so that files it still writes while shutting down are
    // checked too.
    m_server.reset();

    EXPECT_EQ(OpenEntriesBelow(data + "/QEL"), std::vector<std::string>());
    struct stat info { };
    ASSERT_EQ(::stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u) << "the data root is its owner's to set";
    ASSERT_EQ(::stat(outside.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << "a link's target outside is left alone";
    ASSERT_EQ(::stat((data + "/QEL").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadAll(product + "/Log/QEL Palindo.log"), "old\nappended\n");
}

// In a large group, a ticket whose temporary file cannot be made, or whose file cannot be replaced, is reported
// as failed (itself, not a neighbour) and keeps its file as it was, and every other ticket of the group reaches
// its file; no temporary file is left behind.
TEST(TicketGroupWriter, EachFailureOfALargeGroupIsTheTicketsOwnAndTheRestIsWritten)
{
    qeltest::TempDir dir;
    const std::string folder = std::string(dir.Path().utf8_str());
    constexpr int kTickets = 300;
    std::vector<std::pair<TicketKey, Ticket>> group;
    for (int id = 1; id <= kTickets; ++id) {
        Ticket ticket;
        ticket.Set("Input/Title", -1, TicketElement::String("new " + std::to_string(id)));
        group.emplace_back(TicketKey { kTicketKindJob, id }, ticket);
    }
    const auto path = [&folder](int id) { return folder + "/" + TicketFileName({ kTicketKindJob, id }); };
    // Two ways to make one ticket fail: at the temporary file, before anything is written, or at
    // the last step, when the finished temporary file is to take the place of the old one.
    struct Blocked {
        const char* name;
        int id;
        bool atTemporary; // a folder in the temporary file's place, else a non-empty folder in the file's place
    };
    // The first and the last ticket and two between them, so that a failure reported for the wrong
    // position in the group would show at either end as well as inside.
    const Blocked blocked[] = {
        { "first ticket, temporary blocked", 1, true },
        { "middle ticket, temporary blocked", 157, true },
        { "last ticket, file blocked", kTickets, false },
        { "another ticket, file blocked", 64, false },
    };
    for (const Blocked& b : blocked) {
        // A folder cannot be opened as a file for writing, and a file cannot be renamed over a
        // folder. The file put inside keeps the folder from being removed as an empty one.
        const std::string where = b.atTemporary ? path(b.id) + ".tmp" : path(b.id);
        ASSERT_EQ(::mkdir(where.c_str(), 0700), 0) << b.name;
        std::ofstream(where + "/keep") << "kept";
    }
    // Ticket 157 fails at its temporary file, so this older file must still hold its text
    // afterwards.
    qeltest::WriteFileBytes(wxString::FromUTF8(path(157).c_str()), "old 157");

    const TicketGroupResult result = WriteTicketGroup(folder, group);

    std::vector<int> failed;
    for (const TicketKey& key : result.failed)
        failed.push_back(key.id);
    // Sorted because the order in which failures are listed is not part of what is tested.
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<int> { 1, 64, 157, kTickets }));
    EXPECT_FALSE(result.firstError.empty());
    for (const Blocked& b : blocked) {
        SCOPED_TRACE(b.name);
        struct stat info { };
        EXPECT_EQ(::stat((b.atTemporary ? path(b.id) + ".tmp" : path(b.id)).c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
    }
    EXPECT_EQ(ReadAll(path(157)), "old 157");
    // Runs from 2 to 299 and leaves out 64 and 157. These 296 tickets and the four failed ones
    // make up the 300.
    for (int id = 2; id < kTickets; ++id) {
        if (id == 64 || id == 157)
            continue;
        Ticket read;
        std::string error;
        ASSERT_TRUE(LoadTicketFile(path(id), read, error)) << id << ": " << error;
        ASSERT_TRUE(read.Get("Input/Title", -1).has_value()) << id;
        EXPECT_EQ(read.Get("Input/Title", -1)->text, "new " + std::to_string(id));
    }
    DIR* listing = ::opendir(folder.c_str());
    ASSERT_NE(listing, nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // Only the two folders the test itself put there may still end in .tmp. Tickets 64 and 300
        // could write their temporary files and failed afterwards, so the writer has to have
        // removed those.
        const bool blockedTemporary = name == TicketFileName({ kTicketKindJob, 1 }) + ".tmp"
            || name == TicketFileName({ kTicketKindJob, 157 }) + ".tmp";
        EXPECT_TRUE(blockedTemporary || name.find(".tmp") == std::string::npos) << name;
    }
    ::closedir(listing);
}
