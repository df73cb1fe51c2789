// The communication library as the client meets it: libPalindo.so loaded from the build tree, its
// interface record, ticket objects, commands, job transfer, the simulator in step mode, notifications on
// the library's thread, the journal and the server going down.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/ControlClient.h"
#include "Platform/Palindo/JobStatus.h"

#include "EventLoopWait.h"
#include "StandInOperator.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// ---- notifications as the callback sees them --------------------------------------------------------------

struct SeenItem {
    // A copy of the text, since the item handed to the callback is read only while the callback
    // runs.
    std::string path;
    // The address the library passed, kept for comparing with other items' addresses. Two array
    // elements with equal addresses share one path string; it is never dereferenced later.
    const void* pathPointer = nullptr;
    int type = 0;
    int index = 0;
    // Of i, d and s, only the one that fits `type` is filled. The others keep their defaults, so a
    // zero here can also mean that the value had another type or was null.
    int32_t i = 0;
    double d = 0;
    std::string s;
};

// One call of the callback, copied whole so that a test can look at it after the library has moved
// on.
struct SeenNotification {
    int source = 0, kind = 0, ticketId = 0, ticketKind = 0;
    std::vector<SeenItem> items;
    // The thread the callback ran on, which lets a test show that it was not the test's own.
    std::thread::id thread;
};

// Guards g_seen, which is appended to on the library's thread and read on the test's. It is not
// recursive, so code that runs under it must not call StatusesOf or WaitForNotification.
std::mutex g_seenMutex;
std::condition_variable g_seenChanged;
// All notifications since SetUp, in order of arrival. During a test it only grows, so an index
// into it stays valid and comparing two indexes compares two arrival times.
std::vector<SeenNotification> g_seen;

// The callback given to the library. It keeps its result in the globals above instead of going
// through the user value, and it copies each item before returning. The record is built outside
// the lock, so the lock is held just for the append.
int32_t RecordNotification(
    int32_t source, int32_t kind, int32_t, int32_t ticketId, int32_t ticketKind, const NotificationItem* items)
{
    SeenNotification n;
    n.source = source;
    n.kind = kind;
    n.ticketId = ticketId;
    n.ticketKind = ticketKind;
    n.thread = std::this_thread::get_id();
    // The array carries no length: an item with a null path ends it. A null array is accepted as
    // well and gives a notification without items.
    for (const NotificationItem* item = items; item != nullptr && item->path != nullptr; ++item) {
        SeenItem seen;
        seen.path = item->path;
        seen.pathPointer = item->path;
        seen.type = static_cast<int>(item->type);
        seen.index = static_cast<int>(item->index);
        // The value comes as an untyped pointer, so `type` decides how it is read. Reading a
        // double or a string through the int cast would give a meaningless number.
        if (item->value != nullptr && item->type == kTicketValueTypeInt)
            seen.i = *static_cast<const int32_t*>(item->value);
        if (item->value != nullptr && item->type == kTicketValueTypeDouble)
            seen.d = *static_cast<const double*>(item->value);
        if (item->value != nullptr && item->type == kTicketValueTypeString)
            seen.s = static_cast<const char*>(item->value);
        n.items.push_back(seen);
    }
    {
        // The inner block releases the lock before the waiters are woken, so a woken thread need
        // not wait for this one to let go.
        std::lock_guard<std::mutex> lock(g_seenMutex);
        g_seen.push_back(n);
    }
    g_seenChanged.notify_all();
    return 0;
}

// Waits until a notification satisfies the predicate; returns a copy of it.
bool WaitForNotification(
    const std::function<bool(const SeenNotification&)>& match, SeenNotification* found = nullptr, int timeoutMs = 5000)
{
    // The search starts at the first notification of the test, not at the moment of the call. A
    // notification that arrived before the wait began is therefore found too, and a test can act
    // first and wait afterwards without a race.
    std::unique_lock<std::mutex> lock(g_seenMutex);
    // Lives across wake-ups, so each notification is tested once. With 5 checked and 2 new ones,
    // the next pass looks at indexes 5 and 6.
    size_t checked = 0;
    // A fixed point in time rather than a span per wait: unrelated notifications wake the loop but
    // cannot lengthen the total wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        for (; checked < g_seen.size(); ++checked) {
            // The predicate runs with g_seenMutex held. It may look at its argument and at the
            // test's own data, but must not lock the mutex again.
            if (match(g_seen[checked])) {
                if (found != nullptr)
                    *found = g_seen[checked];
                return true;
            }
        }
        // The lock is free while waiting. If the time runs out just as a notification is appended,
        // `checked` is smaller than the size and the loop makes one more pass over it before
        // giving up.
        if (g_seenChanged.wait_until(lock, deadline) == std::cv_status::timeout && checked == g_seen.size())
            return false;
    }
}

// True when this notification says that the int at `path` of one ticket became `value`. Kind, id,
// path, type and value must all fit, and the position of the item does not matter. It takes no
// lock, which is why predicates under g_seenMutex can use it.
bool HasValueChange(const SeenNotification& n, int ticketKind, int id, const std::string& path, int value)
{
    if (n.kind != kNotifyValuesChanged || n.ticketKind != ticketKind || n.ticketId != id)
        return false;
    for (const SeenItem& item : n.items) {
        // The type is part of the test because `i` is 0 for other types: without it a string at
        // the same path would pass as the value 0.
        if (item.path == path && item.type == kTicketValueTypeInt && item.i == value)
            return true;
    }
    return false;
}

// The job statuses notified so far for one job, in order.
std::vector<int> StatusesOf(int job)
{
    // Takes the lock itself, so it cannot be called from a WaitForNotification predicate.
    std::lock_guard<std::mutex> lock(g_seenMutex);
    std::vector<int> statuses;
    for (const SeenNotification& n : g_seen) {
        if (n.kind != kNotifyValuesChanged || n.ticketKind != kTicketKindJob || n.ticketId != job)
            continue;
        for (const SeenItem& item : n.items) {
            // Repeated statuses are kept, so the list is the full history. Tests compare it whole,
            // which also catches a status that came twice or should not have come.
            if (item.path == "Job/Identification/Status")
                statuses.push_back(item.i);
        }
    }
    return statuses;
}

// Polls until the job has had at least `count` status notifications.
bool WaitForStatusCount(int job, size_t count)
{
    // Polls instead of using WaitForNotification because the condition concerns the whole history.
    // A status such as 193 can occur twice for one job, and waiting for the value alone would be
    // met by the first one.
    return qeltest::PollFor([&] { return StatusesOf(job).size() >= count; }, qeltest::kDefaultWaitDeadline);
}

// The same path that the tests spell out, for the calls over the control socket.
constexpr const char* kStatusPathText = "Job/Identification/Status";

// ---- the library ------------------------------------------------------------------------------------------

ComGetInterfaceFunction LoadExport()
{
    // The function-local static makes the load happen once per process, at the first call. There
    // is no dlclose, so the library's own state carries over from one test to the next; SetUp
    // gives it a new work folder each time.
    static void* library = [] {
        const std::string path = std::string(qeltest::RuntimeDir().utf8_str()) + "/" + kComLibraryFileName;
        // RTLD_NOW resolves the symbols during the load, so an unresolved one is reported here and
        // not in the middle of a test. RTLD_LOCAL keeps the library's symbols from serving other
        // libraries loaded later.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        // The failure is reported once, by the first test. The null handle stays in the static,
        // and later tests stop at the null check in SetUp.
        if (handle == nullptr)
            ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
        return handle;
    }();
    return library == nullptr ? nullptr
                              : reinterpret_cast<ComGetInterfaceFunction>(dlsym(library, kComGetInterfaceExport));
}

// Gives each test a server of its own in a temporary folder, in step mode, so that jobs advance
// only when the test says so. A typical test calls Connect, then RegisterCallback, then ImportJob,
// and then alternates Step with WaitForNotification. RegisterCallback must come before ImportJob,
// which learns the job's id from a notification.
class PalindoLibrary : public ::testing::Test {
protected:
    // The environment is set before the export is called, because the library takes its work
    // folder, socket, journal and mode from there. Setting it afterwards would leave the server on
    // the previous test's folder.
    void SetUp() override
    {
        // wxImage's handlers are global to the process, so the handler is added by the first test
        // and found by the rest. Without it MakeJpeg could not save and the preview could not be
        // read back.
        if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
            wxImage::AddHandler(new wxJPEGHandler);
        m_root = std::string(m_dir.Path().utf8_str()) + "/root";
        m_socket = std::string(m_dir.Path().utf8_str()) + "/ctl/palindo.sock";
        m_journal = std::string(m_dir.Path().utf8_str()) + "/journal.txt";
        setenv("PALINDO_SERVER_ROOT", m_root.c_str(), 1);
        setenv("PALINDO_CONTROL_SOCKET", m_socket.c_str(), 1);
        setenv("PALINDO_JOURNAL", m_journal.c_str(), 1);
        setenv("PALINDO_SIM_MODE", "step", 1);
        {
            // The list outlives the fixture, and waits search it from the start. Leftovers of an
            // earlier test could meet this test's predicates when the job ids agree.
            std::lock_guard<std::mutex> lock(g_seenMutex);
            g_seen.clear();
        }
        ComGetInterfaceFunction get = LoadExport();
        ASSERT_NE(get, nullptr);
        std::memset(&m_com, 0, sizeof m_com);
        // The size tells the library which record layout the caller has. It must be set before the
        // call, since a record of the wrong size is refused.
        m_com.size = sizeof m_com;
        ASSERT_EQ(get(&m_com), kComOk);
    }

    // Logs out if the test is still logged in. A test that logs out for good sets m_handle to 0
    // first, which keeps this from logging out twice.
    void TearDown() override
    {
        if (m_handle > 0)
            m_com.ComLogout(m_handle);
    }

    // Fills a record that ComInitialize accepts. Clearing it first leaves the unset fields zero
    // and ends the copied strings. Tests of refusals call it again before each case, so that a
    // single field is wrong at a time.
    void FillLogin(ComGUILoginRecord& record)
    {
        std::memset(&record, 0, sizeof record);
        record.size = sizeof record;
        std::strcpy(record.userName, "operator");
        // The journal test searches for this very text to show that it was not written down, so
        // the two must be changed together.
        std::strcpy(record.password, "secret-word");
        std::strcpy(record.serverName, "localhost");
        record.port = kComPortOwnServer;
        record.initCounter = kComInitCounterStart;
        record.clientId = kComLoginMarker;
    }

    // Initialises and logs in; returns the container.
    ClientContainer* Connect()
    {
        // One record serves both calls: ComInitialize puts the connection handle into it and
        // ComLogin needs that handle.
        ComGUILoginRecord record;
        FillLogin(record);
        EXPECT_EQ(m_com.ComInitialize(&record), kComOk);
        // ComInitialize replaces the marker in this field with a client id, so it is put back
        // before the login.
        record.clientId = kComLoginMarker;
        EXPECT_EQ(m_com.ComLogin(&record), kComOk);
        // Kept for the helpers, which send all their calls on this handle, and for TearDown.
        m_handle = record.connectionHandle;
        m_clientId = record.clientId;
        // May be null after a failed login; the callers assert on it before using it.
        return m_com.ComGetClientContainer(m_handle);
    }

    // Hands RecordNotification to the library and returns the id that its notifications will carry
    // as their source. The parameters travel as a ticket object, and the library writes its answer
    // into that same object.
    int32_t RegisterCallback()
    {
        TicketFactory* factory = m_com.pSTicketInstance;
        TicketObject* parameters = factory->create(factory->user, nullptr);
        // The function pointer is passed as a plain data pointer, which POSIX platforms allow.
        // Index -1 writes a single value rather than an array element.
        parameters->setValue(parameters->user, kParamNotificationCallback, kTicketValueTypePointer,
            reinterpret_cast<const void*>(&RecordNotification), -1);
        parameters->setValue(parameters->user, kParamUser, kTicketValueTypePointer, this, -1);
        // The size is 0 because the argument is a ticket object and not a block of bytes, unlike
        // the commands sent through Send.
        EXPECT_EQ(m_com.ComSendCommand(m_handle, kCmdSetCallback, 0, parameters), kComOk);
        // Starts at -1, so that a caller checking for an id above 0 notices when none was written.
        int32_t id = -1;
        EXPECT_TRUE(parameters->getValue(parameters->user, kParamNotificationId, kTicketValueTypeInt, &id, -1));
        // Takes the address of the pointer and sets it to null, so the released object cannot be
        // used by accident.
        factory->release(factory->user, &parameters);
        EXPECT_EQ(parameters, nullptr);
        return id;
    }

    // Sends one command over the server's control socket, a way in that needs no login. Tests use
    // it to drive the simulator and to look at tickets while logged out or while the server is
    // down.
    std::string Control(const std::vector<std::string>& fields)
    {
        std::string reply, error;
        EXPECT_TRUE(Palindo::SendControlCommand(m_socket, fields, reply, error)) << error;
        return reply;
    }

    // Runs `count` simulator steps. The reply repeats the number of steps, so `Step(6)` expects
    // "ok 6" and a shorter run fails here. Ticket values can be read straight afterwards, but
    // notifications come on another thread and still need a wait.
    void Step(int count) { EXPECT_EQ(Control({ "step", std::to_string(count) }), "ok " + std::to_string(count)); }

    int32_t GetInt(ClientContainer* c, int kind, int id, const char* path, int index = -1)
    {
        // An unlikely value that stays when the read fails. The result of getValue is not checked
        // here, so a missing value shows up in the caller's comparison as -12345.
        int32_t value = -12345;
        c->getValue(c->user, kind, id, path, kTicketValueTypeInt, &value, index);
        return value;
    }

    // Reads a string value and copies it at once, as the pointer belongs to the library. A failed
    // read gives "<missing>", which keeps an absent value apart from an empty one.
    std::string GetString(ClientContainer* c, int kind, int id, const char* path, int index = -1)
    {
        const char* text = nullptr;
        if (!c->getValue(c->user, kind, id, path, kTicketValueTypeString, &text, index) || text == nullptr)
            return "<missing>";
        return text;
    }

    // Builds a command block: the fixed part followed by 4 bytes per id. The fixed part is 540
    // bytes, so a block with two ids has 548. For commands with ids, `value` is the number of ids
    // and must agree with what follows.
    std::vector<unsigned char> Block(int32_t target, int32_t kind, int32_t value, const std::vector<int32_t>& ids = {})
    {
        // Zeroed, so the words and the path not set below are 0 and the bytes of a block are
        // predictable; the journal test compares them.
        std::vector<unsigned char> bytes(kRemoteCommandBlockSize + 4 * ids.size(), 0);
        auto* block = reinterpret_cast<RemoteCommandBlock*>(bytes.data());
        block->magic = kRemoteCommandMagic;
        // The size stands both in the block and in the argument of the call. Malformed cases
        // change this word alone to make the two disagree.
        block->size = static_cast<int32_t>(bytes.size());
        block->target = target;
        block->targetKind = kind;
        block->value = value;
        for (size_t i = 0; i < ids.size(); ++i)
            RemoteCommandIds(block)[i] = ids[i];
        return bytes;
    }

    // Counts the job tickets with the counting form of the query, where the third argument is 0
    // and the buffer holds one int32. The server's own tickets of this kind are included, so tests
    // compare with an earlier count rather than with a fixed number.
    int32_t JobTicketCount()
    {
        int32_t jobs = 0, size = 4;
        EXPECT_EQ(m_com.ComQueryTicketIds(m_handle, kTicketKindJob, 0, nullptr, &size, &jobs), kComOk);
        return jobs;
    }

    // The reply is written over the request in `bytes`. Callers read the result from the same
    // vector and need a new block for the next command.
    int32_t Send(const char* name, std::vector<unsigned char>& bytes)
    {
        return m_com.ComSendCommand(m_handle, name, static_cast<int32_t>(bytes.size()), bytes.data());
    }

    // Writes a one-coloured picture into the test's folder. The size is what tells one picture
    // from another later, when the server reports the width and height it found.
    std::string MakeJpeg(const std::string& name, int width, int height)
    {
        const std::string path = std::string(m_dir.Path().utf8_str()) + "/" + name;
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), 200, 40, 40);
        EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_JPEG));
        return path;
    }

    // Sends a file and returns the new job's id from its first notification.
    int ImportJob(const std::string& path, const char* name)
    {
        // Asks for a send handle before sending. The number in the reply is not used; the call
        // must simply succeed.
        std::vector<unsigned char> handle = Block(-1, 0, 0);
        EXPECT_EQ(Send(kCmdGetSendJobHandle, handle), kComOk);
        SendJobInfo info {};
        info.size = sizeof info;
        info.clientId = m_clientId;
        info.importTarget = 1;
        EXPECT_EQ(m_com.ComSendJob(m_handle, &info, path.c_str(), name), kComOk);
        // ComSendJob does not return the job's id, so it is taken from the first status
        // notification. The search starts at the beginning of the list, where earlier imports also
        // have such a notification; m_imported rules those out.
        SeenNotification n;
        const bool seen = WaitForNotification(
            [&](const SeenNotification& s) {
                // The list is tested for being empty before its first item is read. The status has
                // to be the first item of the notification.
                return s.ticketKind == kTicketKindJob && s.kind == kNotifyValuesChanged && !s.items.empty()
                    && s.items[0].path == "Job/Identification/Status" && s.items[0].i == JobStatus::Analysing176
                    && m_imported.count(s.ticketId) == 0;
            },
            &n);
        // A failed EXPECT does not leave the function, so -1 is returned and the caller's
        // `ASSERT_GT(job, 0)` ends the test.
        EXPECT_TRUE(seen);
        if (!seen)
            return -1;
        // Must be recorded, otherwise the next import would find this job's notification again and
        // return the same id.
        m_imported.insert(n.ticketId);
        return n.ticketId;
    }

    // A file that cannot be opened gives an empty string, so a search in it fails with a clear
    // expectation rather than an error here.
    std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Holds the server's root, the socket, the journal and the pictures, so tests do not see one
    // another's files.
    qeltest::TempDir m_dir;
    // m_root follows PALINDO_SERVER_ROOT: a test that moves the server to another folder and wants
    // to check files there has to change both.
    std::string m_root, m_socket, m_journal;
    ComGUIInterface m_com {};
    int32_t m_handle = 0;
    int32_t m_clientId = 0;
    // The job ids already handed out by ImportJob in this test.
    std::set<int> m_imported;
};

} // namespace

TEST_F(PalindoLibrary, ExportFillsEveryEntryTheClientCalls)
{
    EXPECT_EQ(m_com.size, static_cast<intptr_t>(sizeof(ComGUIInterface)));
    EXPECT_NE(m_com.ComInitialize, nullptr);
    EXPECT_NE(m_com.ComIsServerAlive, nullptr);
    EXPECT_NE(m_com.ComLogin, nullptr);
    EXPECT_NE(m_com.ComLogout, nullptr);
    EXPECT_NE(m_com.ComQueryTicketIds, nullptr);
    EXPECT_NE(m_com.ComSendCommand, nullptr);
    EXPECT_NE(m_com.ComSendJob, nullptr);
    EXPECT_NE(m_com.ComResolveHost, nullptr);
    EXPECT_NE(m_com.ComGetClientContainer, nullptr);
    ASSERT_NE(m_com.pSTicketInstance, nullptr);
    EXPECT_EQ(m_com.pSTicketInstance->size, static_cast<intptr_t>(sizeof(TicketFactory)));
    // The rest of the record is zero, so a pointer filled in despite the refusal would show.
    ComGUIInterface tooSmall {};
    tooSmall.size = 156; // the old 32-bit record
    EXPECT_EQ(LoadExport()(&tooSmall), kComErrorBadArgument);
    // The size is checked before the record is filled: a refused caller gets its record back
    // without entries.
    EXPECT_EQ(tooSmall.ComInitialize, nullptr);
}

// libvips and the libraries it brings are never loaded in the client's process: a picture is read by the
// picture reader, a process of its own bounded in time and memory, so that a picture claiming billions of
// pixels costs that process and not the client.
TEST_F(PalindoLibrary, TheImageLibraryIsNeverLoadedInTheClient)
{
    // Searches the list of files mapped into this process, which Linux offers as text. A part of
    // the name is enough, so "libvips" is found whatever version suffix follows it.
    const auto mapped = [](const char* name) {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find(name) != std::string::npos)
                return true;
        return false;
    };
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    RegisterCallback();
    const int job = ImportJob(MakeJpeg("first.jpg", 40, 20), "first.jpg");
    ASSERT_GT(job, 0);
    // The picture has to be examined before the check means anything. The width of 40 read back
    // below proves that this happened, and only then is the list of loaded libraries searched.
    Step(1);
    ASSERT_TRUE(WaitForNotification([&](const SeenNotification& s) {
        return HasValueChange(s, 3, job, "Job/Identification/Status", JobStatus::Loaded193);
    }));
    EXPECT_EQ(GetInt(c, 3, job, "Input/InputWidthPixel"), 40);
    EXPECT_FALSE(mapped("libpalindo-image.so"));
    EXPECT_FALSE(mapped("libvips"));
}

TEST_F(PalindoLibrary, OnlyThisMachineIsAlive)
{
    const struct {
        const char* host;
        int32_t alive;
        uint32_t address;
    } cases[] = {
        { "localhost", kComOk, 0x7F000001u },
        { "127.0.0.1", kComOk, 0x7F000001u },
        { "127.1.2.3", kComOk, 0x7F010203u },
        { "192.0.2.1", kComErrorNotAlive, 0 },
        { "", kComErrorNotAlive, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_com.ComIsServerAlive(c.host, kComPortOwnServer), c.alive) << c.host;
        EXPECT_EQ(m_com.ComResolveHost(c.host, kComPortOwnServer), c.address) << c.host;
    }
    // A null host is answered like an unknown one, with a code.
    EXPECT_EQ(m_com.ComIsServerAlive(nullptr, kComPortOwnServer), kComErrorNotAlive);
    EXPECT_NE(
        ReadText(m_root + "/Log/Palindo.log").find("\"192.0.2.1\" resolves to 192.0.2.1, which is not this machine"),
        std::string::npos);
}

TEST_F(PalindoLibrary, InitializeLoginAndLogoutFollowTheRecord)
{
    ComGUILoginRecord record;
    FillLogin(record);
    record.clientId = 0; // no marker
    EXPECT_EQ(m_com.ComInitialize(&record), kComErrorBadArgument);
    // Filled afresh, so that the size is the only thing wrong in this case and the marker is good
    // again.
    FillLogin(record);
    record.size = 1799;
    EXPECT_EQ(m_com.ComInitialize(&record), kComErrorBadArgument);
    EXPECT_EQ(m_com.ComInitialize(nullptr), kComErrorBadArgument);

    FillLogin(record);
    // A product type of 0 lets the library choose, and 100 comes back. The login below asks for
    // 102, and that is kept.
    record.productType = 0;
    ASSERT_EQ(m_com.ComInitialize(&record), kComOk);
    EXPECT_GT(record.connectionHandle, 0);
    // The marker sent in has been replaced by the id given to this client.
    EXPECT_NE(record.clientId, kComLoginMarker);
    EXPECT_EQ(record.productType, 100);
    EXPECT_EQ(m_com.ComGetClientContainer(record.connectionHandle), nullptr); // not logged in yet

    // Without the marker the login would carry the client id from the previous call.
    record.clientId = kComLoginMarker;
    record.productType = 102;
    ASSERT_EQ(m_com.ComLogin(&record), kComOk);
    EXPECT_EQ(record.productType, 102);
    // Copied out of the record; m_handle stays 0 in this test, so TearDown does not log out again.
    const int32_t handle = record.connectionHandle;
    ClientContainer* container = m_com.ComGetClientContainer(handle);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->size, static_cast<intptr_t>(sizeof(ClientContainer)));
    EXPECT_EQ(GetString(container, 0, 0, "System/ServerName"), "localhost");

    EXPECT_EQ(m_com.ComLogout(handle), kComOk);
    // A handle is good for one logout. The second attempt gets the same answer as 9999, which was
    // never logged in here.
    EXPECT_EQ(m_com.ComLogout(handle), kComErrorNotLoggedIn);
    EXPECT_EQ(m_com.ComLogout(9999), kComErrorNotLoggedIn);
    EXPECT_EQ(m_com.ComGetClientContainer(handle), nullptr);
    int32_t count = 0, size = 4;
    EXPECT_EQ(m_com.ComQueryTicketIds(handle, 7, 0, nullptr, &size, &count), kComErrorNotLoggedIn);
    // The container the client still holds answers nothing after logout.
    int32_t value = 0;
    // The client may keep this pointer longer than its login, so the container has to stay
    // callable and refuse, rather than disappear with the connection.
    EXPECT_FALSE(container->getValue(container->user, 0, 0, "General/ID", kTicketValueTypeInt, &value, -1));
}

// The export returns while the server still reads its tickets: what the client calls next answers from the tickets
// read, and a damaged file among them is reported and kept aside as on any start.
TEST_F(PalindoLibrary, TheClientsFirstCallsAnswerFromTheTicketsReadMeanwhile)
{
    // Enough files that reading them takes time, which makes it likely that the first calls arrive
    // while the server is still at it.
    constexpr int kJobs = 2000;
    // A folder the server has not used yet. SetUp has already started a server on the first root,
    // and the files must exist before one starts on this root.
    m_root = std::string(m_dir.Path().utf8_str()) + "/loaded";
    ASSERT_TRUE(qeltest::WriteJobTicketFiles(m_root, kJobs));
    // The id directly after the good ones, so the damaged file does not take the place of one of
    // them.
    const std::string damaged = m_root + "/Tickets/" + Palindo::TicketFileName({ kTicketKindJob, kJobs + 1 });
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // server looks at the folder. The text stops inside a tag, so it cannot be parsed.
    std::ofstream(damaged) << "<ticket><General";
    setenv("PALINDO_SERVER_ROOT", m_root.c_str(), 1);
    ASSERT_EQ(LoadExport()(&m_com), kComOk);

    ClientContainer* container = Connect();
    ASSERT_NE(container, nullptr);
    // Twice the room needed for the written jobs, because the server has job tickets of its own as
    // well.
    std::vector<int32_t> ids(2 * kJobs);
    // The query counts in bytes. 4000 entries make 16000 on the way in, and on return `size` holds
    // the bytes used, which the resize below divides by 4 again.
    int32_t size = static_cast<int32_t>(ids.size() * 4);
    EXPECT_EQ(m_com.ComQueryTicketIds(m_handle, kTicketKindJob, 1, nullptr, &size, ids.data()), kComOk);
    ids.resize(static_cast<size_t>(size) / 4);
    // The list may hold other job tickets too, so the written ones are counted among them instead
    // of comparing the length of the list.
    EXPECT_EQ(qeltest::WrittenJobIds(std::vector<int>(ids.begin(), ids.end()), kJobs), kJobs);
    // The last job is read on purpose: it shows that the answer waited for the tickets and did not
    // come from a part of them.
    EXPECT_EQ(GetString(container, kTicketKindJob, kJobs, "Input/Title"), "Job " + std::to_string(kJobs));
    EXPECT_NE(::access((damaged + ".corrupt").c_str(), F_OK), -1);
    const std::string log = ReadText(m_root + "/Log/Palindo.log");
    EXPECT_NE(log.find("Ticket file " + damaged + " is damaged"), std::string::npos) << log;
}

TEST_F(PalindoLibrary, TypedValuesArraysAndTicketsThroughTheContainer)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(GetInt(c, 2, 1, "Workflow/ConnectedPrinter/ID"), 1);
    EXPECT_GT(GetInt(c, 7, 1, "Output/Prn/Printer/Model"), 0);
    double width = 0;
    EXPECT_TRUE(c->getValue(c->user, 7, 1, "Output/Prn/Media/Size/Width", kTicketValueTypeDouble, &width, -1));
    EXPECT_DOUBLE_EQ(width, 297.0);
    int32_t count = 0;
    // With the count type the call gives the length of the array and not an element.
    EXPECT_TRUE(c->getValue(c->user, 11, 1, "Output/Quality/Name", kTicketValueTypeCount, &count, -1));
    EXPECT_EQ(count, 2);
    // With no type and no buffer the call only asks whether the value exists.
    EXPECT_TRUE(c->getValue(c->user, 0, 0, "System/ServerUp", kTicketValueTypeNone, nullptr, -1));
    EXPECT_FALSE(c->getValue(c->user, 0, 0, "System/NoSuchValue", kTicketValueTypeNone, nullptr, -1));

    // Bytes are kept as they come: non-ASCII, invalid UTF-8.
    const char* awkward = "Gr\xC3\xBC\xC3\x9F"
                          "e \xE9\xFF";
    // The literal above is in two pieces because "e" is a hex digit: written in one, \x9F would
    // run on into it and become a different escape.
    EXPECT_TRUE(c->setValue(c->user, 0, 0, "System/Awkward", kTicketValueTypeString, awkward, -1));
    EXPECT_EQ(GetString(c, 0, 0, "System/Awkward"), awkward);
    // An address means nothing in a ticket, so this type is refused here, though a free ticket
    // object accepts it, as RegisterCallback shows.
    EXPECT_FALSE(c->setValue(c->user, 0, 0, "System/Pointer", kTicketValueTypePointer, this, -1));
    EXPECT_FALSE(c->setValue(c->user, 0, 77, "A", kTicketValueTypeInt, &count, -1)); // no such ticket

    // An array written from its third element has two holes in front.
    const int32_t third = 3;
    // Index 2 is the third element. The array becomes 3 long although one element was written.
    EXPECT_TRUE(c->setValue(c->user, 0, 0, "System/Holes", kTicketValueTypeInt, &third, 2));
    EXPECT_TRUE(c->getValue(c->user, 0, 0, "System/Holes", kTicketValueTypeCount, &count, -1));
    EXPECT_EQ(count, 3);
    int32_t element = 0;
    // A hole counts towards the length but has no value, so the read fails and `element` is not to
    // be used.
    EXPECT_FALSE(c->getValue(c->user, 0, 0, "System/Holes", kTicketValueTypeInt, &element, 0));
    // A list of reads, ended by a null path. The statuses start at 7, so the zeros found
    // afterwards for the two holes were written by the call.
    TicketValueDescriptor read[4] = { { "System/Holes", kTicketValueTypeInt, nullptr, 0, 7 },
        { "System/Holes", kTicketValueTypeInt, nullptr, 1, 7 }, { "System/Holes", kTicketValueTypeInt, nullptr, 2, 7 },
        { nullptr, 0, nullptr, 0, 0 } };
    int32_t values[3] = { 0, 0, 0 };
    for (int i = 0; i < 3; ++i)
        read[i].value = &values[i];
    // The call succeeds although two of the three elements are missing. Which ones were read is
    // told by each descriptor's own status, so the return value alone is not enough.
    EXPECT_TRUE(c->readValues(c->user, 0, 0, read));
    EXPECT_EQ(read[0].status, 0);
    EXPECT_EQ(read[1].status, 0);
    EXPECT_NE(read[2].status, 0);
    EXPECT_EQ(values[2], 3);

    // A whole-array write: element 0 with index -1 replaces the old array.
    const char* names[] = { "one", "two" };
    // The old array had three ints. Index -1 discards it and starts again, and index 1 then adds
    // the second string, so the count below is 2 and not 3. The casts are needed because the
    // descriptor's value pointer, used for reads and writes alike, is not const.
    TicketValueDescriptor write[3] = { { "System/Holes", kTicketValueTypeString, const_cast<char*>(names[0]), -1, 0 },
        { "System/Holes", kTicketValueTypeString, const_cast<char*>(names[1]), 1, 0 }, { nullptr, 0, nullptr, 0, 0 } };
    EXPECT_TRUE(c->writeValues(c->user, 0, 0, write));
    EXPECT_NE(write[0].status, 0);
    EXPECT_NE(write[1].status, 0);
    EXPECT_TRUE(c->getValue(c->user, 0, 0, "System/Holes", kTicketValueTypeCount, &count, -1));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(GetString(c, 0, 0, "System/Holes", 1), "two");
    // Writing no type with no value removes the path, and the existence test that follows fails.
    EXPECT_TRUE(c->setValue(c->user, 0, 0, "System/Holes", kTicketValueTypeNone, nullptr, -1));
    EXPECT_FALSE(c->getValue(c->user, 0, 0, "System/Holes", kTicketValueTypeNone, nullptr, -1));

    // Tickets: create, enumerate, query, delete.
    int32_t created = -1;
    // Asking for the new-id attribute on the new-ticket id creates a ticket and returns its id.
    ASSERT_TRUE(c->attribute(c->user, 16, kTicketIdNew, kTicketAttrNewId, &created));
    EXPECT_GE(created, 1);
    // The loaded attribute needs no buffer; its result alone says whether the ticket exists. It is
    // used the same way after the deletion.
    EXPECT_TRUE(c->attribute(c->user, 16, created, kTicketAttrLoaded, nullptr));
    std::vector<int> printers;
    // A lambda without captures converts to the C function pointer that the call expects, so the
    // vector has to come through the data pointer. Returning 1 lets the enumeration go on.
    auto collect = [](void* data, int32_t, int32_t id) -> uint8_t {
        static_cast<std::vector<int>*>(data)->push_back(id);
        return 1;
    };
    EXPECT_TRUE(c->enumerateTickets(c->user, collect, &printers, 7));
    // The ids come in ascending order and start at 0, so ticket 0 counts towards the 3 found by
    // the query below.
    EXPECT_EQ(printers, (std::vector<int> { 0, 1, 2 }));
    EXPECT_FALSE(c->enumerateTickets(c->user, collect, &printers, 50));
    // First the number is asked for with a buffer of one int32, then the ids with a buffer large
    // enough: 3 ids of 4 bytes, so `size` comes back as 12.
    int32_t size = 4, number = 0;
    ASSERT_EQ(m_com.ComQueryTicketIds(m_handle, 7, 0, nullptr, &size, &number), kComOk);
    EXPECT_EQ(number, 3);
    int32_t ids[3] = {};
    size = sizeof ids;
    ASSERT_EQ(m_com.ComQueryTicketIds(m_handle, 7, 1, nullptr, &size, ids), kComOk);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(ids[2], 2);
    EXPECT_TRUE(c->attribute(c->user, 16, created, kTicketAttrDelete, nullptr));
    EXPECT_FALSE(c->attribute(c->user, 16, created, kTicketAttrLoaded, nullptr));
}

TEST_F(PalindoLibrary, TicketObjectsEnumerateInOrderCopyAndApply)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    TicketFactory* factory = m_com.pSTicketInstance;
    TicketObject* object = factory->create(factory->user, nullptr);
    ASSERT_NE(object, nullptr);
    const int32_t one = 1, two = 2, three = 3;
    // The values are written out of order, both the paths and the indexes of "B", so the order
    // seen below is made by the object and not by the writing.
    object->setValue(object->user, "b/x", kTicketValueTypeInt, &two, -1);
    object->setValue(object->user, "a", kTicketValueTypeInt, &one, -1);
    object->setValue(object->user, "B", kTicketValueTypeInt, &three, 1);
    object->setValue(object->user, "B", kTicketValueTypeInt, &one, 0);
    std::vector<std::string> order;
    // Reads the value as an int32 without looking at the type, so it may be used only on objects
    // that hold nothing but ints.
    auto visit = [](void* data, const char* path, int32_t, const void* value, int32_t index) -> uint8_t {
        static_cast<std::vector<std::string>*>(data)->push_back(std::string(path) + "#" + std::to_string(index) + "="
            + std::to_string(*static_cast<const int32_t*>(value)));
        return 1;
    };
    EXPECT_TRUE(object->enumerateValues(object->user, visit, &order, "", kTicketEnumerationLimit));
    // Paths are ordered by their bytes, which puts "B" before "a", and within a path by index. A
    // single value written with index -1 is reported with index 0.
    EXPECT_EQ(order, (std::vector<std::string> { "B#0=1", "B#1=3", "a#0=1", "b/x#0=2" }));

    // Copy only "b*" from another object, discarding the old content.
    TicketObject* other = factory->create(factory->user, nullptr);
    // A null list means that no path is filtered out; the last argument asks for the old content
    // to be discarded.
    other->copyFrom(other->user, object, nullptr, 1);
    // "b*" matches the beginning of a path and respects case: it takes "b/x" and leaves "B" and
    // "a". The list ends with a null pointer.
    const char* onlyB[] = { "b*", nullptr };
    TicketObject* partial = factory->create(factory->user, nullptr);
    // Would survive a copy that merely adds. Its absence below shows that the target was emptied
    // first.
    partial->setValue(partial->user, "stale", kTicketValueTypeInt, &one, -1);
    EXPECT_EQ(partial->copyFrom(partial->user, other, onlyB, 1), kComOk);
    order.clear();
    partial->enumerateValues(partial->user, visit, &order, "", kTicketEnumerationLimit);
    EXPECT_EQ(order, (std::vector<std::string> { "b/x#0=2" }));

    // Apply it to a server ticket; the library's object of that ticket then shows it.
    EXPECT_EQ(c->applyTicket(c->user, 0, 0, partial, nullptr, 0), kComOk);
    EXPECT_EQ(GetInt(c, 0, 0, "b/x"), 2);
    TicketObject* serverObject = nullptr;
    // This object belongs to the library. The test did not create it and does not release it.
    ASSERT_TRUE(c->attribute(c->user, 0, 0, kTicketAttrObject, &serverObject));
    int32_t value = 0;
    EXPECT_TRUE(serverObject->getValue(serverObject->user, "b/x", kTicketValueTypeInt, &value, -1));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(c->findTicketObject(c->user, 3, 999, 0), nullptr);

    // The server's object as the source of a copy: exactly the listed paths and prefixes, as the ticket
    // holds them when the copy is made, and nothing else; a whole read afterwards still sees every value.
    const int32_t five = 5, six = 6;
    // The order of the next three lines matters: "b/y" is written before the object is fetched and
    // "b/z" after. Both must appear in the copy, which shows that the copy reads the ticket as it
    // is at that moment and not as it was at the fetch.
    ASSERT_TRUE(c->setValue(c->user, 0, 0, "b/y", kTicketValueTypeInt, &five, -1));
    ASSERT_TRUE(c->attribute(c->user, 0, 0, kTicketAttrObject, &serverObject));
    ASSERT_TRUE(c->setValue(c->user, 0, 0, "b/z", kTicketValueTypeInt, &six, -1));
    // "no/such" is passed over without making the copy fail. "System/Server*" brings in two paths,
    // and "b/x" is left out because it is not listed.
    const char* some[] = { "b/y", "b/z", "no/such", "System/Server*", nullptr };
    TicketObject* picked = factory->create(factory->user, nullptr);
    picked->setValue(picked->user, "stale", kTicketValueTypeInt, &one, -1);
    EXPECT_EQ(picked->copyFrom(picked->user, serverObject, some, 1), kComOk);
    order.clear();
    // A second visitor that records the path alone, because the copied values include strings,
    // which `visit` would read as ints.
    auto paths = [](void* data, const char* path, int32_t, const void*, int32_t) -> uint8_t {
        static_cast<std::vector<std::string>*>(data)->push_back(path);
        return 1;
    };
    picked->enumerateValues(picked->user, paths, &order, "", kTicketEnumerationLimit);
    EXPECT_EQ(order, (std::vector<std::string> { "System/ServerName", "System/ServerUp", "b/y", "b/z" }));
    // Copying some paths must not leave the server's object holding just those. "b/x" was not in
    // the list and has to be there still.
    EXPECT_TRUE(serverObject->getValue(serverObject->user, "b/x", kTicketValueTypeInt, &value, -1));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(serverObject->getValue(serverObject->user, "b/z", kTicketValueTypeInt, &value, -1));
    EXPECT_EQ(value, 6);
    factory->release(factory->user, &picked);

    // A ticket file loads as an object.
    const std::string file = m_root + "/Tickets/SYS_0000.xml";
    TicketObject* loaded = factory->create(factory->user, file.c_str());
    ASSERT_NE(loaded, nullptr);
    const char* name = nullptr;
    EXPECT_TRUE(loaded->getValue(loaded->user, "System/ServerName", kTicketValueTypeString, &name, -1));
    EXPECT_STREQ(name, "localhost");
    // A file that is not there gives null instead of an empty object.
    EXPECT_EQ(factory->create(factory->user, (m_root + "/Tickets/missing.xml").c_str()), nullptr);
    // `o` is a copy of the pointer, and it is the copy that becomes null. The four named variables
    // still hold the old addresses and must not be used after this loop.
    for (TicketObject* o : { object, other, partial, loaded }) {
        factory->release(factory->user, &o);
        EXPECT_EQ(o, nullptr);
    }
}

// The client copies the printer settings onto a job when it was set up for another printer: the job takes the
// printer's values and keeps its own id, which its pages check before they ask the server for work on it.
TEST_F(PalindoLibrary, ApplyingAnotherTicketKeepsTheTargetsId)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    // Below 2, so the loop runs at least once; each pass creates a ticket until its id exceeds 1.
    // With id 1 the job would match printer ticket 1, and an id overwritten by the copy would go
    // unnoticed.
    int32_t job = -1;
    // A job whose id is not the printer's.
    while (job <= 1)
        ASSERT_TRUE(c->attribute(c->user, 3, kTicketIdNew, kTicketAttrNewId, &job));
    // The id is written into the ticket as a value as well, since that is what the copy could
    // overwrite.
    ASSERT_TRUE(c->setValue(c->user, 3, job, "General/ID", kTicketValueTypeInt, &job, -1));
    TicketObject* printer = nullptr;
    ASSERT_TRUE(c->attribute(c->user, 7, 1, kTicketAttrObject, &printer));
    EXPECT_EQ(c->applyTicket(c->user, 3, job, printer, nullptr, 0), kComOk);
    EXPECT_EQ(GetInt(c, 3, job, "General/ID"), job);
    // Shows that the apply did take place, so the unchanged id is not simply the result of nothing
    // having been copied.
    EXPECT_EQ(GetInt(c, 3, job, "Output/Prn/Printer/Model"), GetInt(c, 7, 1, "Output/Prn/Printer/Model"));
}

TEST_F(PalindoLibrary, NotificationsArriveOnTheLibraryThreadWithSharedArrayPaths)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    const int32_t id = RegisterCallback();
    EXPECT_GT(id, 0);
    const int32_t value = 77;
    ASSERT_TRUE(c->setValue(c->user, 0, 0, "System/Controlstrip/TicketID", kTicketValueTypeInt, &value, -1));
    SeenNotification n;
    ASSERT_TRUE(WaitForNotification(
        [](const SeenNotification& s) { return HasValueChange(s, 0, 0, "System/Controlstrip/TicketID", 77); }, &n));
    // The callback does not run inside setValue on the caller's thread, so a real callback has to
    // protect what it shares with the caller.
    EXPECT_NE(n.thread, std::this_thread::get_id());
    // The source is the id returned at registration, by which a client could tell its
    // registrations apart.
    EXPECT_EQ(n.source, id);
    ASSERT_EQ(n.items.size(), 1u);
    // A single value is reported with index -1, unlike in the enumeration of an object, where it
    // has index 0.
    EXPECT_EQ(n.items[0].index, -1);

    const int32_t a = 1, b = 2, d = 3;
    // One call that writes an array of three and a separate string. The array begins with index
    // -1, which replaces what was there.
    TicketValueDescriptor write[5] = { { "System/List", kTicketValueTypeInt, const_cast<int32_t*>(&a), -1, 0 },
        { "System/List", kTicketValueTypeInt, const_cast<int32_t*>(&b), 1, 0 },
        { "System/List", kTicketValueTypeInt, const_cast<int32_t*>(&d), 2, 0 },
        { "System/Other", kTicketValueTypeString, const_cast<char*>("x"), -1, 0 }, { nullptr, 0, nullptr, 0, 0 } };
    ASSERT_TRUE(c->writeValues(c->user, 0, 0, write));
    ASSERT_TRUE(WaitForNotification(
        [](const SeenNotification& s) {
            return s.ticketKind == kTicketKindSystem && !s.items.empty() && s.items[0].path == "System/List";
        },
        &n));
    // One writeValues call makes one notification with all four items, and not four notifications.
    ASSERT_EQ(n.items.size(), 4u);
    // The elements of an array carry the very same path pointer, so a client can recognise them by
    // comparing addresses. The item with another path has another address.
    EXPECT_EQ(n.items[0].pathPointer, n.items[1].pathPointer);
    EXPECT_EQ(n.items[1].pathPointer, n.items[2].pathPointer);
    EXPECT_NE(n.items[2].pathPointer, n.items[3].pathPointer);
    EXPECT_EQ(n.items[2].index, 2);
    EXPECT_EQ(n.items[2].i, 3);
    EXPECT_EQ(n.items[3].s, "x");
}

TEST_F(PalindoLibrary, WritesFromSeveralThreadsWithACallbackRegisteredArriveOnceAndInOrderPerValue)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    RegisterCallback();
    constexpr int kThreads = 4;
    constexpr int32_t kWrites = 3000;
    // Each writer has a path of its own. No order is defined between the threads, but on a single
    // path the values must arrive as they were written.
    const auto pathOf = [](int t) { return "System/Hammer/Writer" + std::to_string(t); };
    std::vector<std::thread> writers;
    std::atomic<int> failed { 0 };
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop variable changes while the threads run. The
        // rest is captured by reference, which holds because the threads are joined before those
        // variables go away.
        writers.emplace_back([&, t] {
            const std::string path = pathOf(t);
            for (int32_t i = 0; i < kWrites; ++i) {
                // Failures are counted in an atomic and checked once, after the join, rather than
                // reported from the writer threads.
                if (!c->setValue(c->user, 0, 0, path.c_str(), kTicketValueTypeInt, &i, -1))
                    ++failed;
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(failed.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        // The last value written is 2999. When it has been heard, the earlier values on that path
        // should be in the list too, since they come in order. The longer limit allows for 12000
        // notifications.
        ASSERT_TRUE(WaitForNotification(
            [&](const SeenNotification& s) { return HasValueChange(s, 0, 0, pathOf(t), kWrites - 1); }, nullptr,
            20000))
            << pathOf(t);
    }
    // Every value each writer wrote, heard once and in the order written.
    std::vector<std::vector<int32_t>> heard(kThreads);
    {
        std::lock_guard<std::mutex> lock(g_seenMutex);
        for (const SeenNotification& n : g_seen) {
            for (const SeenItem& item : n.items) {
                for (int t = 0; t < kThreads; ++t) {
                    if (item.path == pathOf(t))
                        heard[t].push_back(item.i);
                }
            }
        }
    }
    // The expected list is 0 to 2999. Comparing whole lists catches a lost value, one heard twice
    // and two that changed places.
    std::vector<int32_t> written(kWrites);
    for (int32_t i = 0; i < kWrites; ++i)
        written[i] = i;
    // The message names the path and the number of values heard, which tells a loss from a wrong
    // order.
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(heard[t] == written) << pathOf(t) << ": " << heard[t].size() << " heard";
}

TEST_F(PalindoLibrary, AnImportedJobRunsThroughTheSimulatorInStepMode)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    RegisterCallback();
    const std::string input = MakeJpeg("photo.jpg", 64, 32);
    // The name sent with the job differs from the file's own name and contains non-ASCII letters.
    // The title and the copied file must follow the name that was sent.
    const int job = ImportJob(input, "Holiday \xC3\xA9t\xC3\xA9.jpg");
    ASSERT_GT(job, 0);

    // What the job list and the preview read.
    EXPECT_EQ(GetInt(c, 3, job, "General/ID"), job);
    EXPECT_EQ(GetInt(c, 3, job, "General/ParentID"), -1);
    EXPECT_EQ(GetInt(c, 3, job, "Job/Identification/WorkflowID"), 1);
    EXPECT_EQ(GetInt(c, 3, job, "Input/FileType"), 6);
    // When the job came in, as the server's 14-digit stamp.
    const std::string stamp = GetString(c, 3, job, "Input/FileDateAndTime");
    // 14 digits and a closing "z" make 15 characters, so the first character that is not a digit
    // must be at position 14.
    ASSERT_EQ(stamp.size(), 15u) << stamp;
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), 14u) << stamp;
    EXPECT_EQ(stamp.back(), 'z');
    EXPECT_EQ(GetInt(c, 3, job, "Output/Prn/Printer/Model"), GetInt(c, 7, 1, "Output/Prn/Printer/Model"));
    EXPECT_EQ(GetString(c, 3, job, "Input/Title"), "Holiday \xC3\xA9t\xC3\xA9.jpg");
    EXPECT_EQ(GetString(c, 3, job, "User/Name"), "operator");
    // The job's folder is its id with at least four digits: job 7 gives "0007". The buffer has
    // room for seven digits.
    char number[8];
    std::snprintf(number, sizeof number, "%04d", job);
    EXPECT_EQ(
        GetString(c, 3, job, "Input/Filename"), std::string("$(JOB)/") + number + "/Holiday \xC3\xA9t\xC3\xA9.jpg");

    // The copy into the job's folder and the analysis on the simulator's thread: the file's values, then the
    // preview and thumbnail with status 193.
    Step(1);
    ASSERT_TRUE(WaitForNotification([&](const SeenNotification& s) {
        return HasValueChange(s, 3, job, "Job/Identification/Status", JobStatus::Loaded193);
    }));
    EXPECT_TRUE(wxFileName::FileExists(
        wxString::FromUTF8((m_root + "/Jobs/" + number + "/Holiday \xC3\xA9t\xC3\xA9.jpg").c_str())));
    EXPECT_EQ(GetInt(c, 3, job, "Input/InputWidthPixel"), 64);
    EXPECT_EQ(GetInt(c, 3, job, "Input/InputHeightPixel"), 32);
    EXPECT_EQ(GetInt(c, 3, job, "Input/PageCount"), 1);
    EXPECT_EQ(GetInt(c, 3, job, "Input/Photometric"), 2);
    double widthMM = 0;
    EXPECT_TRUE(c->getValue(c->user, 3, job, "Input/InputWidthMM", kTicketValueTypeDouble, &widthMM, -1));
    // 64 pixels at 72 per inch are 64 / 72 * 25.4 = 22.58 mm. The tolerance allows for rounding of
    // the resolution.
    EXPECT_NEAR(widthMM, 64 / 72.0 * 25.4, 0.5);
    // The file name is a pattern with one "%d" for the page. It is checked to hold no second "%",
    // and then the page number 1 is put in by replacing text, without using the pattern as a
    // format.
    std::string pattern = GetString(c, 3, job, "Output/Preview/Filename");
    const size_t placeholder = pattern.find("%d");
    ASSERT_NE(placeholder, std::string::npos) << pattern;
    EXPECT_EQ(pattern.find('%', placeholder + 1), std::string::npos) << pattern;
    const std::string preview
        = GetString(c, 0, 0, "System/Folders/Preview") + "/" + pattern.replace(placeholder, 2, "1");
    wxImage picture;
    // Loading the preview proves that it is complete and readable, which its mere existence would
    // not.
    ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(preview.c_str()), wxBITMAP_TYPE_JPEG)) << preview;
    EXPECT_EQ(picture.GetWidth(), 64);
    EXPECT_EQ(GetInt(c, 3, job, "Output/Preview/PageCount"), 1);
    EXPECT_TRUE(wxFileName::FileExists(
        wxString::FromUTF8((m_root + "/Preview/Thumbnails/Job" + number + "_thumb.jpg").c_str())));

    Step(6); // processing: 32 with progress, then 33
    ASSERT_TRUE(WaitForNotification([&](const SeenNotification& s) {
        return HasValueChange(s, 3, job, "Job/Identification/Status", JobStatus::Processed33);
    }));
    EXPECT_EQ(GetInt(c, 3, job, "Process/Progress/Percent"), 100);

    // Printing.
    std::vector<unsigned char> print = Block(job, 0, 50);
    ASSERT_EQ(Send(kCmdSetJobStatus, print), kComOk);
    Step(6);
    ASSERT_TRUE(WaitForNotification([&](const SeenNotification& s) {
        return HasValueChange(s, 3, job, "Job/Identification/Status", JobStatus::Printed);
    }));
    EXPECT_EQ(GetInt(c, 3, job, "Print/Progress/Percent"), 100);
    EXPECT_NE(GetString(c, 3, job, "Output/Prn/Filename"), "<missing>");

    // A preview request by the client: 194, then the server's 193.
    const int32_t request = 194;
    ASSERT_TRUE(c->setValue(c->user, 3, job, "Job/Identification/Status", kTicketValueTypeInt, &request, -1));
    Step(1);
    // The history so far: 176 on import, 193 after the first step, 32 and 33 for processing, 50
    // from the command and 49 when printed, then 194 and 193 for the preview. Status 32 appears
    // once although progress is reported during it, so progress does not repeat the status.
    std::vector<int> expected = { 176, 193, 32, 33, 50, 49, 194, 193 };
    // The number is waited for because 193 is already in the list from the first step; waiting for
    // the value could return before the second one came.
    ASSERT_TRUE(WaitForStatusCount(job, expected.size()));
    EXPECT_EQ(StatusesOf(job), expected);

    // Deletion: 256, then the ticket goes with a kind-5 notification and the files with it.
    std::vector<unsigned char> remove = Block(job, 3, 0);
    ASSERT_EQ(Send(kCmdJobDelete, remove), kComOk);
    Step(2);
    SeenNotification removed;
    ASSERT_TRUE(WaitForNotification(
        [&](const SeenNotification& s) { return s.kind == kNotifyTicketDeleted && s.ticketId == job; }, &removed));
    EXPECT_EQ(removed.ticketKind, kTicketKindJob);
    // No further wait is needed: 256 is notified before the deletion, and the deletion has just
    // been seen.
    expected.push_back(256);
    EXPECT_EQ(StatusesOf(job), expected);
    // The ticket, its preview and its folder must all be gone, not just the entry in the job list.
    EXPECT_FALSE(c->attribute(c->user, 3, job, kTicketAttrLoaded, nullptr));
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(preview.c_str())));
    EXPECT_FALSE(wxFileName::DirExists(wxString::FromUTF8((m_root + "/Jobs/" + number).c_str())));
}

TEST_F(PalindoLibrary, AFileOfNoUseEndsInItsFailureStatusWithTheReason)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    RegisterCallback();
    // Two kinds of unusable content with different endings: text that is no picture, and a PDF
    // that breaks off after its first object.
    const struct {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        { "notes.txt", "plain text, no picture", 65 },
        { "cut.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog", 80 },
    };
    for (const auto& c2 : cases) {
        SCOPED_TRACE(c2.name);
        const std::string path = std::string(m_dir.Path().utf8_str()) + "/" + c2.name;
        // The file exists and can be read, so the job is accepted. What is wrong with it shows
        // only when it is examined.
        qeltest::WriteFileBytes(wxString::FromUTF8(path.c_str()), c2.bytes);
        const int job = ImportJob(path, c2.name);
        ASSERT_GT(job, 0);
        Step(7); // the examining, then the steps that must not run after a failure
        ASSERT_TRUE(WaitForNotification([&](const SeenNotification& s) {
            return HasValueChange(s, 3, job, "Job/Identification/Status", c2.status);
        }));
        // After seven steps the list still has two entries: the job stopped at its failure and was
        // not processed any further.
        EXPECT_EQ(StatusesOf(job), (std::vector<int> { 176, c2.status }));
        EXPECT_EQ(GetInt(c, 3, job, "Job/Display/Status"), c2.status);
        // The message is an array, so its first element is asked for by index 0.
        EXPECT_NE(GetString(c, 3, job, "Process/ErrorMessage", 0), "<missing>");
    }
    const std::string log = qeltest::ReadFileBytes(wxString::FromUTF8((m_root + "/Log/Palindo.log").c_str()));
    EXPECT_NE(log.find("cannot be used"), std::string::npos);
}

// The answer to a sent job comes before its file is copied: the copies of a burst must still each take their
// own file, and the jobs come in the order they were sent.
TEST_F(PalindoLibrary, JobsSentInABurstEachGetTheirOwnFileInTheOrderSent)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    RegisterCallback();
    struct Sent {
        std::string path;
        std::string name;
        int width = 0;
        int job = -1;
    };
    std::vector<Sent> sent;
    for (int i = 0; i < 8; ++i) {
        Sent s;
        s.name = "burst-" + std::to_string(i) + ".jpg";
        // Widths from 16 to 72 in steps of 8, all different, so a job that took another job's file
        // is found by its width.
        s.width = 16 + 8 * i;
        s.path = MakeJpeg(s.name, s.width, 24);
        sent.push_back(s);
    }
    // No step is run between the sends, so all eight jobs are queued with their files not yet
    // copied.
    for (Sent& s : sent) {
        s.job = ImportJob(s.path, s.name.c_str());
        ASSERT_GT(s.job, 0);
    }
    // ImportJob returns the ids as the jobs were announced; rising ids mean that the numbering
    // follows the sending.
    for (size_t i = 1; i < sent.size(); ++i)
        EXPECT_GT(sent[i].job, sent[i - 1].job) << "job ids follow the order of sending";

    // Each job's first step: its copy and its examining, one step at a time (a step reads its picture in a
    // reader process of its own, and a step command waits for a few such steps at most).
    for (size_t i = 0; i < sent.size(); ++i)
        Step(1);
    // Waits for all the jobs before the order is examined, so the list below is complete.
    for (const Sent& s : sent) {
        ASSERT_TRUE(WaitForNotification(
            [&](const SeenNotification& n) {
                return HasValueChange(n, 3, s.job, "Job/Identification/Status", JobStatus::Loaded193);
            },
            nullptr, 20000))
            << s.name;
    }
    std::vector<int> readyOrder;
    {
        // The ready notifications are collected in order of arrival, which gives the order in
        // which the jobs became ready.
        std::lock_guard<std::mutex> lock(g_seenMutex);
        for (const SeenNotification& n : g_seen) {
            for (const Sent& s : sent) {
                if (HasValueChange(n, 3, s.job, "Job/Identification/Status", JobStatus::Loaded193))
                    readyOrder.push_back(s.job);
            }
        }
    }
    std::vector<int> sentOrder;
    for (const Sent& s : sent)
        sentOrder.push_back(s.job);
    EXPECT_EQ(readyOrder, sentOrder);
    for (const Sent& s : sent) {
        SCOPED_TRACE(s.name);
        char number[8];
        std::snprintf(number, sizeof number, "%04d", s.job);
        const std::string copy = m_root + "/Jobs/" + number + "/" + s.name;
        EXPECT_EQ(GetString(c, 3, s.job, "Input/Filename"), std::string("$(JOB)/") + number + "/" + s.name);
        // Compared byte for byte: the server stores the file itself and not a re-encoded picture.
        EXPECT_EQ(qeltest::ReadFileBytes(wxString::FromUTF8(copy.c_str())),
            qeltest::ReadFileBytes(wxString::FromUTF8(s.path.c_str())));
        EXPECT_EQ(GetInt(c, 3, s.job, "Input/InputWidthPixel"), s.width);
        EXPECT_EQ(GetString(c, 3, s.job, "Input/Title"), s.name);
    }
}

// What cannot be read is refused with an error when the job is sent; a file that goes after the answer, before
// the server copies it, ends its job in the failure status with the reason, never as ready.
TEST_F(PalindoLibrary, ASentFileThatCannotBeReadIsRefusedOrEndsItsJobInFailure)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    RegisterCallback();
    const std::string folder = std::string(m_dir.Path().utf8_str());
    const std::string pipe = folder + "/pipe.jpg";
    // Opening a pipe for reading normally waits for a writer, and there is none here. If the
    // library opened it that way the test would hang, so it has to notice the file's kind first.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ::mkdir((folder + "/folder.jpg").c_str(), 0700);
    const struct {
        const char* name;
        std::string path;
    } refused[] = {
        { "missing", folder + "/missing.jpg" },
        { "a folder", folder + "/folder.jpg" },
        { "a pipe (never waited on)", pipe },
    };
    // Taken before the refusals and compared after each, so that a ticket created and left behind
    // by a refused send is noticed.
    const int32_t before = JobTicketCount();
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        SendJobInfo info {};
        info.size = sizeof info;
        info.clientId = m_clientId;
        info.importTarget = 1;
        EXPECT_EQ(m_com.ComSendJob(m_handle, &info, r.path.c_str(), "x.jpg"), kComErrorFile);
        EXPECT_EQ(JobTicketCount(), before);
    }

    // In step mode the copy waits for the first step. Removing the file between the import and the
    // step is therefore certain to come before the copy.
    const std::string gone = MakeJpeg("gone.jpg", 32, 32);
    const int job = ImportJob(gone, "gone.jpg");
    ASSERT_GT(job, 0);
    ASSERT_EQ(std::remove(gone.c_str()), 0);
    Step(7); // the copy, then the steps that must not run after a failure
    ASSERT_TRUE(WaitForNotification(
        [&](const SeenNotification& s) {
            return HasValueChange(s, 3, job, "Job/Identification/Status", JobStatus::Error);
        },
        nullptr, 20000));
    EXPECT_EQ(StatusesOf(job), (std::vector<int> { 176, 80 }));
    EXPECT_EQ(GetInt(c, 3, job, "Job/Display/Status"), JobStatus::Error);
    // The reason shown to the user names the file, not just the failure.
    EXPECT_NE(GetString(c, 3, job, "Process/ErrorMessage", 0).find("gone.jpg"), std::string::npos);
    const std::string log = qeltest::ReadFileBytes(wxString::FromUTF8((m_root + "/Log/Palindo.log").c_str()));
    const size_t line = log.find("Job " + std::to_string(job) + ": its file cannot be used");
    ASSERT_NE(line, std::string::npos) << log;
    // The search starts at the job's own entry, since the name may also stand earlier in the log.
    EXPECT_NE(log.find("gone.jpg", line), std::string::npos) << log;
}

// Jobs the server has accepted are its own: a log-out leaves them queued and the server works on; a server
// unloaded before it got to them takes them up at its next start, from the files they were sent from.
TEST_F(PalindoLibrary, JobsAcceptedBeforeALogoutAndAnUnloadAreDoneAtTheNextStart)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    RegisterCallback();
    std::vector<std::pair<int, std::string>> jobs;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "queued-" + std::to_string(i) + ".jpg";
        // The widths are 40, 41 and 42, by which the jobs are told apart after the restart.
        const std::string path = MakeJpeg(name, 40 + i, 20);
        const int job = ImportJob(path, name.c_str());
        ASSERT_GT(job, 0);
        jobs.emplace_back(job, path);
    }
    ASSERT_EQ(m_com.ComLogout(m_handle), kComOk);
    // Keeps TearDown from logging out a handle that is already closed, should the test end before
    // the new Connect.
    m_handle = 0;
    // The container answers nothing after the logout, so the status is read over the control
    // socket. The reply gives the type and the value, for example "ok int 193".
    const auto status = [this](int job) { return Control({ "get", "3", std::to_string(job), kStatusPathText }); };
    const auto copyOf = [this](int job, int i) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", job);
        return wxString::FromUTF8((m_root + "/Jobs/" + number + "/queued-" + std::to_string(i) + ".jpg").c_str());
    };
    Step(1); // logged out, the server works on: the first job is done
    EXPECT_EQ(status(jobs[0].first), "ok int 193");
    EXPECT_TRUE(wxFileName::FileExists(copyOf(jobs[0].first, 0)));
    // One step did one job. The other two are still waiting, which is the state the restart has to
    // preserve.
    EXPECT_EQ(status(jobs[1].first), "ok int 176");

    // The library unloads its server (another work root starts a fresh one), then starts it again on this root.
    const std::string other = std::string(m_dir.Path().utf8_str()) + "/other-root";
    // A different root makes the next call of the export end the current server and begin a new
    // one. The call after it, with the old root, then has to read the queued jobs from disk.
    setenv("PALINDO_SERVER_ROOT", other.c_str(), 1);
    ComGetInterfaceFunction get = LoadExport();
    ASSERT_EQ(get(&m_com), kComOk);
    setenv("PALINDO_SERVER_ROOT", m_root.c_str(), 1);
    ASSERT_EQ(get(&m_com), kComOk);
    // The old container belongs to the closed login, so a new one is fetched. No callback is
    // registered again, and the checks below read the tickets directly.
    c = Connect();
    ASSERT_NE(c, nullptr);
    for (size_t i = 1; i < jobs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetInt(c, 3, jobs[i].first, "Job/Identification/Status"), JobStatus::Analysing176);
        // No copy exists yet, so the file can only come from where it was sent from, which is why
        // that path has to survive the restart.
        EXPECT_FALSE(wxFileName::FileExists(copyOf(jobs[i].first, static_cast<int>(i))));
    }
    // Each queued job's first step runs before the steps of jobs already under way.
    Step(static_cast<int>(jobs.size()) - 1);
    for (size_t i = 1; i < jobs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetInt(c, 3, jobs[i].first, "Job/Identification/Status"), JobStatus::Loaded193);
        EXPECT_EQ(GetInt(c, 3, jobs[i].first, "Input/InputWidthPixel"), 40 + static_cast<int>(i));
        EXPECT_EQ(qeltest::ReadFileBytes(copyOf(jobs[i].first, static_cast<int>(i))),
            qeltest::ReadFileBytes(wxString::FromUTF8(jobs[i].second.c_str())));
    }
}

TEST_F(PalindoLibrary, RemoteCommandBlocksGetTheirReplies)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    RegisterCallback();
    // Each request needs a block of its own because the reply overwrites it. The two values are
    // then consecutive numbers.
    std::vector<unsigned char> first = Block(-1, 0, 0), second = Block(-1, 0, 0);
    ASSERT_EQ(Send(kCmdGetSendJobHandle, first), kComOk);
    ASSERT_EQ(Send(kCmdGetSendJobHandle, second), kComOk);
    const auto* reply = reinterpret_cast<const RemoteCommandBlock*>(second.data());
    EXPECT_EQ(reply->magic, kRemoteCommandMagic);
    EXPECT_EQ(reply->value, reinterpret_cast<const RemoteCommandBlock*>(first.data())->value + 1);

    // Commands without a job: one table.
    const char* systemCommands[] = { kCmdFontDownloadStart, kCmdFontDownloadStop, kCmdCleanOutput, kCmdCleanPreview,
        kCmdCleanTemporary, kCmdCleanLogs, kCmdScanSystemFolders, kCmdFlushTickets };
    for (const char* name : systemCommands) {
        // The value is sent as -1 and expected back as 0, so the 0 must have been written by the
        // command.
        std::vector<unsigned char> block = Block(-1, 0, -1);
        EXPECT_EQ(Send(name, block), kComOk) << name;
        EXPECT_EQ(reinterpret_cast<RemoteCommandBlock*>(block.data())->value, 0) << name;
    }
    std::vector<unsigned char> virtualPrinter = Block(1, 0, 0);
    EXPECT_EQ(Send(kCmdCreateVirtualPrinter, virtualPrinter), kComOk);

    // Malformed blocks and names.
    std::vector<unsigned char> swapped = Block(-1, 0, 0);
    reinterpret_cast<RemoteCommandBlock*>(swapped.data())->magic = 0x49494948;
    EXPECT_EQ(Send(kCmdGetSendJobHandle, swapped), kComErrorBadBlock);
    // Shorter than the fixed part of a block, so even its words must not be relied on.
    std::vector<unsigned char> shortBlock(100, 0);
    EXPECT_EQ(Send(kCmdCleanOutput, shortBlock), kComErrorBadBlock);
    std::vector<unsigned char> wrongCount = Block(-4, 3, 5, { 1 }); // says 5 ids, carries 1
    EXPECT_EQ(Send(kCmdNestingCreate, wrongCount), kComErrorBadBlock);
    // The block itself is in order, so the refusal can only be due to the name.
    std::vector<unsigned char> unknown = Block(-1, 0, 0);
    EXPECT_EQ(Send("remote.no.such.command", unknown), kComErrorUnknownCommand);
    EXPECT_EQ(m_com.ComSendCommand(m_handle, nullptr, 0, nullptr), kComErrorBadArgument);
    EXPECT_EQ(m_com.ComSendCommand(9999, kCmdCleanOutput, 540, first.data()), kComErrorNotLoggedIn);
    // A correct block for a job that does not exist: the answer concerns the ticket and not the
    // block.
    std::vector<unsigned char> missingJob = Block(4242, 3, 0);
    EXPECT_EQ(Send(kCmdJobDelete, missingJob), kComErrorNoTicket);

    // A collection of two jobs, then one moved back out of it.
    const std::string input = MakeJpeg("a.jpg", 16, 16);
    const int jobA = ImportJob(input, "a.jpg");
    const int jobB = ImportJob(input, "b.jpg");
    std::vector<unsigned char> create = Block(-4, 3, 2, { jobA, jobB });
    // Has to be set before sending, because afterwards the block holds the reply.
    reinterpret_cast<RemoteCommandBlock*>(create.data())->secondValue = 1;
    ASSERT_EQ(Send(kCmdNestingCreate, create), kComOk);
    // Sent as the number of ids, 2, this word comes back as the id of the new collection.
    const int collection = reinterpret_cast<RemoteCommandBlock*>(create.data())->value;
    ASSERT_GT(collection, jobB);
    EXPECT_EQ(GetInt(c, 3, collection, "Input/FileType"), 4096);
    // The members keep the order of the ids in the block, so index 1 is the second job.
    EXPECT_EQ(GetInt(c, 3, collection, "General/ChildIDs", 1), jobB);
    // The link is kept on both sides: the collection lists its members and each member names its
    // parent. Commands have to change both.
    EXPECT_EQ(GetInt(c, 3, jobA, "General/ParentID"), collection);
    ASSERT_TRUE(WaitForNotification(
        [&](const SeenNotification& s) { return HasValueChange(s, 3, jobB, "General/ParentID", collection); }));
    std::vector<unsigned char> moveBack = Block(collection, 3, 1, { jobA });
    ASSERT_EQ(Send(kCmdNestingJobMoveBack, moveBack), kComOk);
    EXPECT_EQ(GetInt(c, 3, jobA, "General/ParentID"), -1);
    int32_t children = 0;
    c->getValue(c->user, 3, collection, "General/ChildIDs", kTicketValueTypeCount, &children, -1);
    EXPECT_EQ(children, 1);

    // The re-arrangement the client asks for by writing the collection's values.
    const int32_t one = 1, reset = 2;
    // The flag is written before the status, so it is already in the ticket when the status change
    // is seen.
    c->setValue(c->user, 3, collection, "Nesting/Process/ReArrange", kTicketValueTypeInt, &one, -1);
    c->setValue(c->user, 3, collection, "Job/Identification/Status", kTicketValueTypeInt, &reset, -1);
    // Work is waiting, and in step mode nothing runs it, so a wait of no length answers that the
    // server is busy.
    EXPECT_EQ(Control({ "wait", "0" }), "error still busy");
    // `rfind(text, 0) == 0` tests for a beginning. The number after "pending=" is left open, as it
    // depends on the other jobs.
    EXPECT_EQ(Control({ "status" }).rfind("ok up=1 step=1 paused=0 pending=", 0), 0u);
    // The imported jobs have work waiting too, so the number of steps until the arrangement is
    // done is not fixed. The loop stops at the first success and gives up after 40.
    for (int i = 0; i < 40 && GetInt(c, 3, collection, "Nesting/Process/PosiAlgSuccess") != 1; ++i)
        Step(1);
    EXPECT_EQ(GetInt(c, 3, collection, "Nesting/Process/PosiAlgSuccess"), 1);
    EXPECT_EQ(GetInt(c, 3, jobB, "Input/Nesting/Page", 0), 1);

    // The journal holds each command with its block bytes, and never the password.
    const std::string journal = ReadText(m_journal);
    std::ostringstream hex;
    // Writes the request as two hex digits per byte, the high half first, so 0x49 becomes "49".
    // The block is built anew because `first` and `second` now hold replies.
    for (const unsigned char byte : Block(-1, 0, 0))
        hex << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
    EXPECT_NE(journal.find("command remote.get.sendjob.handle size=540 bytes=" + hex.str()), std::string::npos);
    // 540 bytes and two ids of 4 bytes make 548.
    EXPECT_NE(journal.find("command remote.nesting.create size=548 "), std::string::npos);
    EXPECT_NE(journal.find("sendjob path=" + input + " name=a.jpg info="), std::string::npos);
    // The entry gives the kind, the id, the path and the index -1, and ends with the value
    // written, 1.
    EXPECT_NE(
        journal.find("write 3 " + std::to_string(collection) + " Nesting/Process/ReArrange -1 2 1"), std::string::npos);
    EXPECT_NE(journal.find("login handle="), std::string::npos);
    // The journal says that a password was given, without its text; the next line checks that the
    // text is nowhere in the file.
    EXPECT_NE(journal.find("password=set"), std::string::npos);
    EXPECT_EQ(journal.find("secret-word"), std::string::npos);
}

TEST_F(PalindoLibrary, ATakenDownServerAnswersWithCodesAndEndsTheCallbackThread)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    RegisterCallback();
    ASSERT_EQ(Control({ "down" }), "ok");
    // The change of "System/ServerUp" to 0 is the last thing the callback hears. It has to be
    // waited for, or it would be counted below as a notification that came too late.
    ASSERT_TRUE(
        WaitForNotification([](const SeenNotification& s) { return HasValueChange(s, 0, 0, "System/ServerUp", 0); }));
    EXPECT_EQ(m_com.ComIsServerAlive("localhost", kComPortOwnServer), kComErrorNotAlive);
    int32_t value = 0;
    // The container pointer is still used after the server went down, so its functions have to
    // answer with failure and not assume a server.
    EXPECT_FALSE(c->getValue(c->user, 0, 0, "System/ServerUp", kTicketValueTypeInt, &value, -1));
    EXPECT_FALSE(c->setValue(c->user, 0, 0, "System/ServerUp", kTicketValueTypeInt, &value, -1));
    std::vector<unsigned char> block = Block(-1, 0, 0);
    EXPECT_EQ(Send(kCmdGetSendJobHandle, block), kComErrorNotAlive);
    SendJobInfo info {};
    info.size = sizeof info;
    EXPECT_EQ(m_com.ComSendJob(m_handle, &info, "/etc/hostname", "hostname"), kComErrorNotAlive);
    ComGUILoginRecord record;
    FillLogin(record);
    EXPECT_EQ(m_com.ComLogin(&record), kComErrorNotAlive);
    // Nothing more reaches the callback, not even a change made through the control socket.
    const size_t before = [] {
        std::lock_guard<std::mutex> lock(g_seenMutex);
        return g_seen.size();
    }();
    // The control socket goes on working while the server is down, and the change is kept: the
    // value is read again at the end of the test.
    EXPECT_EQ(Control({ "set", "0", "0", "System/Probe", "int", "1" }), "ok");
    // A notification would follow the change at once: a short span shows that none comes (the span is what is
    // tested; a notification that does come ends it at once).
    const auto notified = [before] {
        std::lock_guard<std::mutex> lock(g_seenMutex);
        return g_seen.size() != before;
    };
    EXPECT_FALSE(qeltest::PollFor(notified, std::chrono::milliseconds(100)));
    // The logout has to come back quickly even though the server is down, which a wait for a
    // callback thread that never ends would prevent.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_com.ComLogout(m_handle), kComOk);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    m_handle = 0;

    ASSERT_EQ(Control({ "up" }), "ok");
    EXPECT_EQ(m_com.ComIsServerAlive("localhost", kComPortOwnServer), kComOk);
    // The earlier login is closed, so a new one and a new container are needed after the server is
    // up again.
    c = Connect();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(GetInt(c, 0, 0, "System/ServerUp"), 1);
    EXPECT_EQ(GetInt(c, 0, 0, "System/Probe"), 1);
}

TEST_F(PalindoLibrary, InRealTimeAJobGetsProcessedWithoutSteps)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    RegisterCallback();
    // Switched after the callback is registered and before the import, so the first notification
    // cannot be missed.
    ASSERT_EQ(Control({ "mode", "realtime" }), "ok");
    const int job = ImportJob(MakeJpeg("live.jpg", 20, 40), "live.jpg");
    ASSERT_GT(job, 0);
    ASSERT_TRUE(WaitForNotification(
        [&](const SeenNotification& s) {
            return HasValueChange(s, 3, job, "Job/Identification/Status", JobStatus::Processed33);
        },
        nullptr, 10000));
    // The same order of statuses as in step mode: timing changes when a job moves on, not the path
    // it takes.
    EXPECT_EQ(StatusesOf(job), (std::vector<int> { 176, 193, 32, 33 }));
    EXPECT_EQ(GetInt(c, 3, job, "Input/InputHeightPixel"), 40);
}

TEST_F(PalindoLibrary, BackupAndRestoreTheTickets)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    const int32_t before = 11, after = 22;
    // The value that goes into the backup. It is changed to 22 afterwards, so the restore has
    // something to undo.
    ASSERT_TRUE(c->setValue(c->user, 7, 1, "Output/CopyCount", kTicketValueTypeInt, &before, -1));
    std::vector<unsigned char> backup(kRemoteCommandBlockSize, 0); // no magic, no size: as the client sends it
    // The list of what to back up is placed at byte 24 of the otherwise empty block.
    std::memcpy(backup.data() + 24, kBackupCategories, sizeof kBackupCategories);
    ASSERT_EQ(Send(kCmdSystemBackup, backup), kComOk);
    const auto* reply = reinterpret_cast<const RemoteCommandBlock*>(backup.data());
    // The command's return code says that the request was handled; how the backup went stands in
    // the reply's value.
    EXPECT_EQ(reply->value, 0);
    const std::string path(reply->path);
    // The path begins with a placeholder for the backup folder. It is cut off below to find the
    // file under the root.
    ASSERT_EQ(path.rfind("$(BACKUP)/Backup_", 0), 0u) << path;
    const std::string name = path.substr(path.find('/') + 1);
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8((m_root + "/Backup/" + name).c_str())));

    ASSERT_TRUE(c->setValue(c->user, 7, 1, "Output/CopyCount", kTicketValueTypeInt, &after, -1));
    const struct {
        std::string path;
        int32_t value;
    } cases[] = {
        { "$(BACKUP)/../Tickets/SYS_0000.xml", kComErrorFile }, // only files of the backup folder
        { "$(BACKUP)/missing.pbk", kComErrorFile },
        { path, 0 },
    };
    for (const auto& r : cases) {
        std::vector<unsigned char> restore = Block(1, 0, 0);
        // At most one byte less than the field is copied. The block was zeroed, so the string is
        // ended in any case.
        std::strncpy(
            reinterpret_cast<RemoteCommandBlock*>(restore.data())->path, r.path.c_str(), kRemoteCommandPathSize - 1);
        // A refused restore still returns kComOk from the call itself. The error is in the block's
        // value, so a caller has to look at both.
        ASSERT_EQ(Send(kCmdSystemRestore, restore), kComOk) << r.path;
        EXPECT_EQ(reinterpret_cast<RemoteCommandBlock*>(restore.data())->value, r.value) << r.path;
    }
    // 11 from the backup and not the 22 written after it.
    EXPECT_EQ(GetInt(c, 7, 1, "Output/CopyCount"), before);
}

TEST_F(PalindoLibrary, AMalformedBlockIsRefusedBeforeAnyCommandRuns)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    // The stand-in's control strips are job tickets too: only jobs beyond them count.
    const int32_t strips = JobTicketCount();
    // A recognisable number put into the value word. If it is still there after the call, no reply
    // was written into the refused block.
    constexpr int32_t kUntouched = 0x5A5A;
    // Every command that reads the block's words, and a name nobody knows: a damaged block is refused the
    // same way before the name matters.
    const char* commands[] = { kCmdGetSendJobHandle, kCmdJobDelete, kCmdSetJobStatus, kCmdJobAbort, kCmdJobCopy,
        kCmdNestingDelete, kCmdNestingJobAdd, kCmdNestingJobDelete, kCmdNestingJobMoveBack, kCmdNestingCreate,
        kCmdFontDownloadStart, kCmdFontDownloadStop, kCmdCleanOutput, kCmdCleanPreview, kCmdCleanTemporary,
        kCmdCleanJobTickets, kCmdCleanLogs, kCmdScanSystemFolders, kCmdFlushTickets, kCmdCreateVirtualPrinter,
        kCmdSystemRestore, kCmdPrinterRequest, "remote.no.such.command" };
    // Each row has one thing wrong. The size word is tried 4 below and 4 above 540, and the sent
    // size one byte short and negative. Where the size word claims 544 bytes the vector really has
    // 544, so a read that trusted the word would stay within memory and the test would still see
    // the wrong answer.
    const struct {
        const char* what;
        int32_t magic;
        int32_t sizeWord;
        size_t bytes; // allocated
        int32_t sent; // the size argument
    } damaged[] = {
        { "wrong magic", kRemoteCommandMagic ^ 1, kRemoteCommandBlockSize, 540, 540 },
        { "no magic", 0, kRemoteCommandBlockSize, 540, 540 },
        { "size word under a block", kRemoteCommandMagic, kRemoteCommandBlockSize - 4, 540, 540 },
        { "size word beyond the bytes sent", kRemoteCommandMagic, kRemoteCommandBlockSize + 4, 544, 540 },
        { "truncated", kRemoteCommandMagic, kRemoteCommandBlockSize, 540, 539 },
        { "negative size", kRemoteCommandMagic, kRemoteCommandBlockSize, 540, -1 },
    };
    for (const char* name : commands) {
        for (const auto& d : damaged) {
            // A new block for each case, so that nothing written by one call can influence the
            // next. With 23 names and 6 kinds of damage this makes 138 calls.
            std::vector<unsigned char> bytes(d.bytes, 0);
            auto* block = reinterpret_cast<RemoteCommandBlock*>(bytes.data());
            block->magic = d.magic;
            block->size = d.sizeWord;
            block->target = 1;
            block->value = kUntouched;
            EXPECT_EQ(m_com.ComSendCommand(m_handle, name, d.sent, bytes.data()), kComErrorBadBlock)
                << name << ": " << d.what;
            EXPECT_EQ(block->value, kUntouched) << name << ": " << d.what;
        }
        // A size without data is refused as well, before anything is read through the null
        // pointer.
        EXPECT_EQ(m_com.ComSendCommand(m_handle, name, 540, nullptr), kComErrorBadBlock) << name;
    }
    // The backup request carries no magic or size words, but it still needs a whole block.
    std::vector<unsigned char> shortBackup(100, 0);
    EXPECT_EQ(Send(kCmdSystemBackup, shortBackup), kComErrorBadBlock);
    // No backup file was begun, which shows that the refusal came before the command did any work.
    EXPECT_TRUE(wxDir::FindFirst(wxString::FromUTF8((m_root + "/Backup").c_str()), "Backup_*").empty());

    // Refused blocks leave no trace but their journal line: the bytes that came, and none when none did.
    EXPECT_EQ(JobTicketCount(), strips);
    const std::string journal = ReadText(m_journal);
    EXPECT_NE(journal.find("command remote.job.delete size=539 bytes=4949494"), std::string::npos);
    EXPECT_NE(journal.find("command remote.job.delete size=0 bytes=\n"), std::string::npos);
    // 100 zero bytes are written as 200 zero digits: a refused block is recorded at the length
    // that was sent.
    EXPECT_NE(
        journal.find("command remote.system.backup size=100 bytes=" + std::string(200, '0') + "\n"), std::string::npos);
}

TEST_F(PalindoLibrary, IdCountsMustFillTheBlockExactly)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    RegisterCallback();
    const int32_t strips = JobTicketCount();
    const int job = ImportJob(MakeJpeg("one.jpg", 8, 8), "one.jpg");
    ASSERT_GT(job, 0);
    const char* commands[] = { kCmdNestingCreate, kCmdNestingJobAdd, kCmdNestingJobDelete, kCmdNestingJobMoveBack };
    // `count` goes into the block's value word. Two ids counted and one carried means 548 bytes
    // claimed and 544 sent; in the last row the ids are right but the size word says 540 where 544
    // are sent.
    const struct {
        const char* what;
        int32_t count;
        std::vector<int32_t> ids;
        int32_t sizeWord; // 0: what the ids fill
    } cases[] = {
        { "more ids counted than carried", 2, { job }, 0 },
        { "fewer ids counted than carried", 1, { job, job }, 0 },
        { "negative count", -1, {}, 0 },
        { "count over the limit", 100001, { job }, 0 },
        { "size word short of the ids", 1, { job }, kRemoteCommandBlockSize },
    };
    for (const char* name : commands) {
        for (const auto& k : cases) {
            std::vector<unsigned char> bytes = Block(-4, 3, k.count, k.ids);
            // Block has already written the true size, so this replaces it for the one row that
            // needs a wrong one.
            if (k.sizeWord != 0)
                reinterpret_cast<RemoteCommandBlock*>(bytes.data())->size = k.sizeWord;
            EXPECT_EQ(Send(name, bytes), kComErrorBadBlock) << name << ": " << k.what;
            // The count is still in its place, so the refusal did not write a reply.
            EXPECT_EQ(reinterpret_cast<RemoteCommandBlock*>(bytes.data())->value, k.count) << name << ": " << k.what;
        }
    }
    // A well-formed block for a collection that is not there, or a job that is no collection.
    for (const char* name : { kCmdNestingJobAdd, kCmdNestingJobDelete, kCmdNestingJobMoveBack }) {
        // 4242 does not exist, while `job` exists but has no members. Both get the same code, so a
        // caller cannot tell them apart by it.
        for (const int target : { 4242, job }) {
            std::vector<unsigned char> bytes = Block(target, 3, 1, { job });
            EXPECT_EQ(Send(name, bytes), kComErrorNoTicket) << name << " " << target;
        }
    }
    EXPECT_EQ(GetInt(c, 3, job, "General/ParentID"), -1);
    // One job more than at the start, the imported one: none of the refused create commands left a
    // collection behind.
    EXPECT_EQ(JobTicketCount(), strips + 1);
}

TEST_F(PalindoLibrary, CommandsOnAMissingJobAnswerNoTicketAndLeaveTheReplyAlone)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    RegisterCallback();
    for (const char* name : { kCmdJobDelete, kCmdNestingDelete, kCmdSetJobStatus, kCmdJobAbort, kCmdJobCopy }) {
        // 50 in the value word makes an unwanted reply visible, since a command that had answered
        // would have replaced it.
        std::vector<unsigned char> bytes = Block(4242, 3, 50);
        EXPECT_EQ(Send(name, bytes), kComErrorNoTicket) << name;
        EXPECT_EQ(reinterpret_cast<RemoteCommandBlock*>(bytes.data())->value, 50) << name;
    }
    // Nothing is waiting afterwards, so a command for a missing job does not queue work that would
    // fail later.
    EXPECT_EQ(Control({ "status" }), "ok up=1 step=1 paused=0 pending=0");
    // An unknown name with a sound block reaches the name check; outside "remote." too.
    std::vector<unsigned char> sound = Block(-1, 0, 7);
    EXPECT_EQ(Send("remote.no.such.command", sound), kComErrorUnknownCommand);
    EXPECT_EQ(reinterpret_cast<RemoteCommandBlock*>(sound.data())->value, 7);
    EXPECT_EQ(Send("local.no.such.command", sound), kComErrorUnknownCommand);
    const std::string journal = ReadText(m_journal);
    EXPECT_NE(journal.find("command remote.no.such.command size=540 "), std::string::npos);
    EXPECT_NE(journal.find("command local.no.such.command size=540 "), std::string::npos);
}

TEST_F(PalindoLibrary, CollectionChangesAndAnAbortReachTheClientInOrder)
{
    ClientContainer* c = Connect();
    ASSERT_NE(c, nullptr);
    RegisterCallback();
    const std::string input = MakeJpeg("p.jpg", 8, 8);
    const int first = ImportJob(input, "p.jpg");
    const int second = ImportJob(input, "q.jpg");
    ASSERT_GT(second, first);
    // The collection starts with the first job alone, so that adding the second one is visible at
    // index 1.
    std::vector<unsigned char> create = Block(-4, 3, 1, { first });
    ASSERT_EQ(Send(kCmdNestingCreate, create), kComOk);
    const int collection = reinterpret_cast<RemoteCommandBlock*>(create.data())->value;
    ASSERT_GT(collection, second);

    // Adding: the collection's list grows first, then the job hears of its parent in one notification.
    std::vector<unsigned char> add = Block(collection, 3, 2, { second, collection });
    ASSERT_EQ(Send(kCmdNestingJobAdd, add), kComOk);
    EXPECT_EQ(GetInt(c, 3, collection, "General/ChildIDs", 1), second);
    int32_t children = 0;
    c->getValue(c->user, 3, collection, "General/ChildIDs", kTicketValueTypeCount, &children, -1);
    EXPECT_EQ(children, 2); // the collection itself is never its own member
    SeenNotification parent;
    ASSERT_TRUE(WaitForNotification(
        [&](const SeenNotification& s) { return HasValueChange(s, 3, second, "General/ParentID", collection); },
        &parent));
    // The parent and the "Nesting/Child" mark come together, so a client never sees the job with
    // one of them changed and the other not yet.
    ASSERT_EQ(parent.items.size(), 2u);
    EXPECT_EQ(parent.items[1].path, "Nesting/Child");
    EXPECT_EQ(parent.items[1].i, 1);
    // Gives the position of the first match in the order of arrival, or -1. It does not wait, so
    // it is called after the wait above has seen the later of the two notifications.
    const auto indexOf = [](const std::function<bool(const SeenNotification&)>& match) {
        std::lock_guard<std::mutex> lock(g_seenMutex);
        for (size_t i = 0; i < g_seen.size(); ++i) {
            if (match(g_seen[i]))
                return static_cast<int>(i);
        }
        return -1;
    };
    const int grown = indexOf([&](const SeenNotification& s) {
        if (s.ticketId != collection || s.kind != kNotifyValuesChanged)
            return false;
        return std::any_of(s.items.begin(), s.items.end(), [&](const SeenItem& item) {
            return item.path == "General/ChildIDs" && item.index == 1 && item.i == second;
        });
    });
    const int joined = indexOf(
        [&](const SeenNotification& s) { return HasValueChange(s, 3, second, "General/ParentID", collection); });
    // Checked before the comparison, because -1 for a missing notification would also be smaller
    // than `joined`.
    ASSERT_GE(grown, 0);
    EXPECT_LT(grown, joined);

    // Moving back: out of the list, then parent -1 and "Nesting/Child" 0 together.
    std::vector<unsigned char> back = Block(collection, 3, 1, { second });
    ASSERT_EQ(Send(kCmdNestingJobMoveBack, back), kComOk);
    ASSERT_TRUE(WaitForNotification(
        [&](const SeenNotification& s) { return HasValueChange(s, 3, second, "General/ParentID", -1); }, &parent));
    ASSERT_EQ(parent.items.size(), 2u);
    EXPECT_EQ(parent.items[1].i, 0);
    c->getValue(c->user, 3, collection, "General/ChildIDs", kTicketValueTypeCount, &children, -1);
    EXPECT_EQ(children, 1);

    // An abort: the status and its display copy in one notification, the job's pending work dropped.
    std::vector<unsigned char> abort = Block(second, 3, 0);
    ASSERT_EQ(Send(kCmdJobAbort, abort), kComOk);
    SeenNotification aborted;
    ASSERT_TRUE(WaitForNotification(
        [&](const SeenNotification& s) {
            return HasValueChange(s, 3, second, "Job/Identification/Status", JobStatus::Canceled);
        },
        &aborted));
    // The status and the display status arrive in one notification, so the list does not show one
    // of them ahead of the other.
    ASSERT_EQ(aborted.items.size(), 2u);
    EXPECT_EQ(aborted.items[1].path, "Job/Display/Status");
    EXPECT_EQ(aborted.items[1].i, 4096);
    // Sent with Control and not with Step, so the number of steps reported back is not checked.
    // Twenty steps would have moved the job on if its work had still been queued.
    Control({ "step", "20" });
    EXPECT_EQ(GetInt(c, 3, second, "Job/Identification/Status"), JobStatus::Canceled);

    // A collection's members go with it; the reply words of the delete stay as sent.
    std::vector<unsigned char> remove = Block(collection, 3, 0);
    // Deletes the collection together with the job still in it. The second job was moved out
    // before and has to remain, which the last check shows.
    ASSERT_EQ(Send(kCmdNestingDelete, remove), kComOk);
    Control({ "step", "20" });
    for (const int gone : { collection, first })
        EXPECT_FALSE(c->attribute(c->user, 3, gone, kTicketAttrLoaded, nullptr)) << gone;
    EXPECT_TRUE(c->attribute(c->user, 3, second, kTicketAttrLoaded, nullptr));
}
