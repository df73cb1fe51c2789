// The communication manager against the real communication library built beside the program
// (libPalindo.so with its stand-in server in a temporary work root).
#include "EventLoopWait.h"
#include "TestSupport.h"
#include "core/ComGUIManager.h"
#include "core/ServerCommands.h"
#include "core/ServerNotificationEvent.h"
#include "core/Logger.h"
#include "core/TicketChangeSet.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>
#include <vector>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Stores a copy of each notification it handles, because the event object itself is gone once the
// handler returns. Tests pump the event loop first and then look through the copies.
class Recorder : public wxEvtHandler {
public:
    Recorder() { Bind(clServerNotifyEvent, &Recorder::OnNotify, this); }
    void OnNotify(ServerNotificationEvent& event)
    {
        // The flag is sticky: the && keeps an earlier false, so one call off the main thread is
        // still visible at the end of the test.
        onMainThread = onMainThread && wxThread::IsMain();
        events.push_back(event);
    }
    std::vector<ServerNotificationEvent> events;
    bool onMainThread = true;
};

using qeltest::WaitFor;

// Gives each test a fresh work root and a manager already logged in as client 0. Tests therefore
// start from a connected state and may change tickets freely.
class ComLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const wxString library = qeltest::RuntimeDir() + "/" + kComLibraryFileName;
        // A skip here leaves manager null and the test body does not run, but gtest still calls
        // TearDown, which has to cope with that.
        if (!wxFileExists(library))
            GTEST_SKIP() << "communication library not built: " << library;
        // The environment must be complete before the manager is made, since its constructor loads
        // the library from the path in this variable.
        setenv(kComLibraryEnvironmentVariable, library.utf8_str().data(), 1);
        setenv("PALINDO_SERVER_ROOT", m_root.Path().utf8_str().data(), 1);
        m_socket = m_root.Path() + "/Control/palindo.sock";
        setenv("PALINDO_CONTROL_SOCKET", m_socket.utf8_str().data(), 1);
        setenv("PALINDO_SIM_MODE", "step", 1);
        manager = std::make_unique<ComGUIManager>(nullptr);
        ASSERT_TRUE(manager->IsLibraryLoaded());
        // The order is probe, initialise, log in, and the variable given to Initialize is handed
        // on to Login. A fatal failure at any step leaves SetUp and keeps the test body from
        // running.
        ASSERT_EQ(0, manager->IsAlive("localhost", kComPortOwnServer, 0));
        int productType = 0;
        ASSERT_EQ(0, manager->Initialize(0, "Operator", "palindo", "localhost", productType, kComPortOwnServer, 0));
        ASSERT_EQ(0, manager->Login(0, "", "", "", -1, 0, productType));
        ASSERT_TRUE(manager->IsConnected());
    }
    void TearDown() override
    {
        if (manager) {
            // Cleared before the logout, so that logging out runs with no handler registered.
            manager->ClearNotificationTarget();
            manager->Logout(0);
        }
        // Destroys the manager here, while m_root is still alive; the fixture's members go only
        // after TearDown.
        manager.reset();
        unsetenv(kComLibraryEnvironmentVariable);
        unsetenv("PALINDO_SERVER_ROOT");
    }

    // Runs the stand-in's control tool; its exit code.
    long Control(const std::vector<wxString>& fields)
    {
        // A missing tool gives -1, so callers see it as one more nonzero result. Control({ "down"
        // }) runs the tool with the arguments --socket, the socket path and down.
        const wxString tool = qeltest::RuntimeDir() + "/palindo-ctl";
        if (!wxFileExists(tool))
            return -1;
        std::vector<wxString> args { tool, "--socket", m_socket };
        args.insert(args.end(), fields.begin(), fields.end());
        // Holds bare pointers into the strings of args, so args must be complete before this loop
        // and stay unchanged until wxExecute returns.
        std::vector<const wchar_t*> argv;
        for (const wxString& arg : args)
            argv.push_back(arg.wc_str());
        // wxExecute finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        // wxEXEC_SYNC makes the call wait and return the exit code; wxEXEC_NODISABLE leaves the
        // program's windows enabled meanwhile.
        return wxExecute(const_cast<wchar_t**>(argv.data()), wxEXEC_SYNC | wxEXEC_NODISABLE, nullptr, nullptr);
    }

    qeltest::TempDir m_root;
    wxString m_socket;
    std::unique_ptr<ComGUIManager> manager;
};

// Keeps whole messages, so that a test can count how often one exact line was written.
class LineLogger : public CLogger {
public:
    void Write(long, const wxString& message) override { lines.push_back(message); }
    std::vector<wxString> lines;
};

} // namespace

// The library loaded at the program's start: the manager made next from the same path takes that load over and
// logs in on the server it started (whose start may still be reading its tickets); a library missing then is
// reported by the manager, once, as it always was.
TEST(ComLibraryEarlyLoadTest, TheNextManagerTakesTheLoadOverOrReportsTheLibraryMissing)
{
    const wxString built = qeltest::RuntimeDir() + "/" + kComLibraryFileName;
    if (!wxFileExists(built))
        GTEST_SKIP() << "communication library not built: " << built;
    qeltest::TempDir root;
    const qeltest::ScopedEnv serverRoot("PALINDO_SERVER_ROOT", root.Path());
    const qeltest::ScopedEnv socket("PALINDO_CONTROL_SOCKET", "none");
    const qeltest::ScopedEnv mode("PALINDO_SIM_MODE", "step");
    const wxString missing = root.Path() + "/missing/" + kComLibraryFileName;
    // Each row holds the path during the early load, the path while the manager is made, and
    // whether that manager must end up with a library.
    const struct {
        wxString early;
        wxString manager;
        bool loaded;
    } cases[] = {
        { built, missing, false }, // a load of another path is not taken for this one
        { missing, missing, false },
        { built, built, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.early.utf8_str()) + " then " + std::string(c.manager.utf8_str()));
        {
            // The inner block ends this setting before the manager's own path is set, so the early
            // load sees only c.early and the constructor only c.manager.
            const qeltest::ScopedEnv path(kComLibraryEnvironmentVariable, c.early);
            ComGUIManager::LoadLibraryEarly();
        }
        const qeltest::ScopedEnv path(kComLibraryEnvironmentVariable, c.manager);
        LineLogger logger;
        ComGUIManager manager(&logger);
        EXPECT_EQ(manager.IsLibraryLoaded(), c.loaded);
        // std::count compares entire strings, so the text must match the logged message exactly,
        // final newline included. If the message is reworded, the two missing cases count 0
        // instead of 1 and fail.
        const wxString missingLine = "ComGUIManager::ComGUIManager(): m_pComGUILibrary->IsLoaded() returned false\n";
        EXPECT_EQ(std::count(logger.lines.begin(), logger.lines.end(), missingLine), c.loaded ? 0 : 1);
        if (!c.loaded)
            continue;
        ASSERT_EQ(0, manager.IsAlive("localhost", kComPortOwnServer, 0));
        int productType = 0;
        ASSERT_EQ(0, manager.Initialize(0, "Operator", "palindo", "localhost", productType, kComPortOwnServer, 0));
        ASSERT_EQ(0, manager.Login(0, "", "", "", -1, 0, productType));
        // The default is 0, so a 1 can only have been read from the server's ticket.
        EXPECT_EQ(1, manager.GetTicketInt(kTicketKindSystem, 0, "System/ServerUp", 0));
        manager.Logout(0);
    }
}

TEST_F(ComLibraryTest, LoginGivesAClientIdAndAServerName)
{
    EXPECT_NE(kComLoginMarker, manager->GetClientId());
    EXPECT_FALSE(manager->GetConnection(0).m_serverName.empty());
    EXPECT_NE(nullptr, manager->GetActiveClientContainer());
    // Only this machine is served.
    EXPECT_EQ(kComErrorNotAlive, manager->IsAlive("192.0.2.1", kComPortOwnServer, 1));
}

TEST_F(ComLibraryTest, TypedValuesArraysAndMirroring)
{
    // Written to workflow 1 and read from workflow 2: the 5 can only get there by mirroring, as a
    // missing value would give the default -1.
    EXPECT_TRUE(manager->SetTicketInt(kTicketKindWorkflow, 1, "Test/Value", 5, -1, 1));
    EXPECT_EQ(5, manager->GetTicketInt(kTicketKindWorkflow, 2, "Test/Value", -1));
    EXPECT_TRUE(manager->SetTicketDouble(kTicketKindPrinter, 1, "Test/Double", 2.25, -1, 0));
    EXPECT_DOUBLE_EQ(2.25, manager->GetTicketDouble(kTicketKindPrinter, 1, "Test/Double", 0));
    // Two non-ASCII letters check the UTF-8 conversion in both directions, and the %s would be
    // mangled if the text were ever used as a format string.
    const wxString text = wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F %s");
    EXPECT_TRUE(manager->SetTicketString(kTicketKindSystem, 0, "Test/Text", text));
    EXPECT_EQ(text, manager->GetTicketString(kTicketKindSystem, 0, "Test/Text", ""));

    wxArrayInt five;
    for (int i = 1; i <= 5; ++i)
        five.Add(i);
    wxArrayInt three;
    for (int i = 7; i <= 9; ++i)
        three.Add(i);
    EXPECT_TRUE(manager->SetTicketIntArray(kTicketKindPrinter, 1, "Test/Array", five));
    // The shorter array must replace the longer one completely. With 1 to 5 overwritten by 7 to 9,
    // the count is 3 and not 5, and the last element read is 9.
    EXPECT_TRUE(manager->SetTicketIntArray(kTicketKindPrinter, 1, "Test/Array", three));
    EXPECT_EQ(3, manager->GetTicketArrayCount(kTicketKindPrinter, 1, "Test/Array"));
    // Written to printer 1 but read from printer 0, so arrays are mirrored as well.
    EXPECT_EQ(3, manager->GetTicketArrayCount(kTicketKindPrinter, 0, "Test/Array"));
    wxArrayInt read;
    EXPECT_TRUE(manager->GetTicketIntArray(kTicketKindPrinter, 0, "Test/Array", read));
    ASSERT_EQ(3u, read.size());
    EXPECT_EQ(9, read[2]);
    // Storing an empty array removes the value altogether; afterwards the path does not exist,
    // rather than existing with a count of 0.
    EXPECT_TRUE(manager->SetTicketIntArray(kTicketKindPrinter, 1, "Test/Array", wxArrayInt()));
    EXPECT_FALSE(manager->HasTicketValue(kTicketKindPrinter, 1, "Test/Array"));

    // Invalid UTF-8 from the store is shown, not lost.
    ClientContainer* container = manager->GetActiveClientContainer();
    // Goes straight to the container, because a wxString passed through the manager would be
    // converted to valid UTF-8 and the lone 0xFF byte would never reach the store.
    ASSERT_TRUE(container->setValue(container->user, kTicketKindSystem, 0, "Test/Broken", 4, "A\xFF", -1));
    // The undecodable text is read as Latin-1 instead: byte FF becomes U+00FF, which is C3 BF in
    // UTF-8.
    EXPECT_EQ(wxString::FromUTF8("A\xC3\xBF"), manager->GetTicketString(kTicketKindSystem, 0, "Test/Broken", ""));
}

TEST_F(ComLibraryTest, TicketIdsAndAttributes)
{
    wxArrayInt workflows;
    EXPECT_EQ(0, manager->GetTicketIds(kTicketKindWorkflow, workflows));
    EXPECT_NE(wxNOT_FOUND, workflows.Index(1));
    EXPECT_NE(wxNOT_FOUND, workflows.Index(2));
    int32_t count = 0;
    int32_t size = 4;
    // With no list and a capacity of 0 the call only reports the count, which must agree with the
    // list fetched above.
    EXPECT_EQ(0, manager->QueryTicketIds(kTicketKindWorkflow, 0, nullptr, size, &count));
    EXPECT_EQ(static_cast<int32_t>(workflows.size()), count);

    const int job = manager->CreateTicket(kTicketKindJob);
    // A negative result means that no ticket was created, so the rest would work on an invalid id.
    ASSERT_GE(job, 0);
    EXPECT_TRUE(manager->IsTicketLoaded(kTicketKindJob, job));
    EXPECT_NE(nullptr, manager->GetTicketObject(kTicketKindJob, job, 0));
    EXPECT_TRUE(manager->DeleteTicket(kTicketKindJob, job));
    EXPECT_FALSE(manager->IsTicketLoaded(kTicketKindJob, job));
}

TEST_F(ComLibraryTest, ChangeSetSendsOnlyTheChangedElement)
{
    const int job = manager->CreateTicket(kTicketKindJob);
    ASSERT_GE(job, 0);
    std::vector<double> values { 1, 2, 3, 4, 5 };
    ASSERT_TRUE(manager->SetTicketDoubleVector(kTicketKindJob, job, "Input/Nesting/PositionsMM", values));
    ASSERT_TRUE(manager->SetTicketInt(kTicketKindJob, job, "Input/Other", 1));
    ClientContainer* container = manager->GetActiveClientContainer();
    TicketChangeSet set(container);
    const double changed = 40.0;
    // The index counts from 0, so 3 addresses the fourth element and turns 1, 2, 3, 4, 5 into 1,
    // 2, 3, 40, 5.
    ASSERT_TRUE(set.SetValue(kTicketKindJob, job, "Input/Nesting/PositionsMM", kTicketValueTypeDouble, &changed, 3));
    int counter = 0;
    EXPECT_TRUE(set.Commit(container, &counter));
    // The ticket holds five doubles and an integer, yet just one change is counted, which shows
    // that the array is not sent whole.
    EXPECT_EQ(1, counter);
    std::vector<double> read;
    ASSERT_TRUE(manager->GetTicketDoubleVector(kTicketKindJob, job, "Input/Nesting/PositionsMM", read));
    EXPECT_EQ((std::vector<double> { 1, 2, 3, 40, 5 }), read);
    EXPECT_EQ(1, manager->GetTicketInt(kTicketKindJob, job, "Input/Other", -1));
}

TEST_F(ComLibraryTest, ChangeSetOverManyArraysKeepsEveryOtherValue)
{
    const int job = manager->CreateTicket(kTicketKindJob);
    ASSERT_GE(job, 0);
    constexpr int kArrays = 30;
    const auto path = [](int a) { return "Input/Nesting/Page" + std::to_string(a) + "/Position"; };
    for (int a = 0; a < kArrays; ++a) {
        std::vector<double> values(8);
        // Array 12 holds 120 to 127, for example. Original values are never negative and changed
        // ones always are, so the two cannot be confused.
        for (int k = 0; k < 8; ++k)
            values[static_cast<size_t>(k)] = a * 10 + k;
        ASSERT_TRUE(manager->SetTicketDoubleVector(kTicketKindJob, job, path(a).c_str(), values));
    }
    ClientContainer* container = manager->GetActiveClientContainer();
    TicketChangeSet set(container);
    for (int a = 0; a < kArrays; ++a) {
        const double changed = -1.0 - a;
        // Both the path string and changed are gone before Commit runs, so the set has to hold
        // copies of its own and not the pointers passed here.
        ASSERT_TRUE(set.SetValue(kTicketKindJob, job, path(a).c_str(), kTicketValueTypeDouble, &changed, a % 8));
        // A second element of the same array in the same set.
        if (a % 3 == 0) {
            // For a = 15 both writes hit element 7, since 15 % 8 is 7 as well; they carry the same
            // value, so their order does not matter.
            ASSERT_TRUE(set.SetValue(kTicketKindJob, job, path(a).c_str(), kTicketValueTypeDouble, &changed, 7));
        }
    }
    int counter = 0;
    EXPECT_TRUE(set.Commit(container, &counter));
    // Only a lower bound: 40 values are set over 30 arrays, and the test leaves open how elements
    // of one array are counted.
    EXPECT_GE(counter, kArrays);
    for (int a = 0; a < kArrays; ++a) {
        SCOPED_TRACE(path(a));
        std::vector<double> read;
        ASSERT_TRUE(manager->GetTicketDoubleVector(kTicketKindJob, job, path(a).c_str(), read));
        ASSERT_EQ(8u, read.size());
        for (int k = 0; k < 8; ++k) {
            // Repeats the choice made while filling the set. For a = 9, elements 1 and 7 must be
            // -10 and the others keep 90 and 92 to 96.
            const bool written = k == a % 8 || (a % 3 == 0 && k == 7);
            EXPECT_EQ(written ? -1.0 - a : a * 10 + k, read[static_cast<size_t>(k)]) << k;
        }
    }
}

TEST_F(ComLibraryTest, CommandsAndReplies)
{
    ServerCommands commands(nullptr, manager.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(0, commands.FlushTickets());
    int32_t handle = 0;
    EXPECT_EQ(0, commands.RequestSendJobHandle(m_root.Path(), handle));
    // The handle starts at 0, so a call that reports success without filling it in is caught.
    EXPECT_NE(0, handle);

    // A block whose magic is wrong is refused, not read.
    RemoteCommandBuffer bad;
    bad.Block()->magic = ByteSwap32(kRemoteCommandMagic) + 1;
    bad.Block()->target = -1;
    EXPECT_NE(0, manager->SendCommand(kCmdFlushTickets, bad.Size(), bad.Block()));
}

TEST_F(ComLibraryTest, NotificationRaisedOnTheLibraryThreadArrivesOnTheGuiThread)
{
    Recorder recorder;
    ASSERT_EQ(0, manager->RegisterNotificationCallback(&recorder));
    EXPECT_GE(manager->GetConnection(0).m_notificationId, 0);
    ASSERT_TRUE(manager->SetTicketInt(kTicketKindSystem, 0, "Test/Notify", 42));
    // Looks for path and value together, because other notifications may arrive in between.
    auto arrived = [&] {
        for (const ServerNotificationEvent& event : recorder.events) {
            if (event.m_path == "Test/Notify" && event.m_intValue == 42)
                return true;
        }
        return false;
    };
    WaitFor(arrived);
    // The wait's own result is not used; asking again turns a wait that ended without the event
    // into a failure.
    EXPECT_TRUE(arrived());
    EXPECT_TRUE(recorder.onMainThread);

    manager->ClearNotificationTarget();
    // Taken after the target is cleared, so that only events delivered from here on would change
    // the size.
    const size_t before = recorder.events.size();
    ASSERT_TRUE(manager->SetTicketInt(kTicketKindSystem, 0, "Test/Notify", 43));
    // Proves that a cleared target hears nothing: a notification would come from the library's thread, so a
    // bounded wait.
    qeltest::PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(before, recorder.events.size());
}

TEST_F(ComLibraryTest, ServerGoingAwayGivesCodesAndNothingHangs)
{
    Recorder recorder;
    ASSERT_EQ(0, manager->RegisterNotificationCallback(&recorder));
    // The recorder is registered before the server goes down, so the notification about it cannot
    // be missed. A missing tool (-1) and a failing one both skip the test.
    if (Control({ "down" }) != 0)
        GTEST_SKIP() << "control tool not available";
    auto serverDown = [&] {
        for (const ServerNotificationEvent& event : recorder.events) {
            if (event.m_path == "System/ServerUp")
                return true;
        }
        return false;
    };
    WaitFor(serverDown);
    EXPECT_TRUE(serverDown());
    EXPECT_NE(0, manager->SendCommand(kCmdFlushTickets, 0, nullptr));
    EXPECT_EQ(kComErrorNotAlive, manager->IsAlive("localhost", kComPortOwnServer, 0));
    // -7 is neither 0 nor 1, so getting it back shows that the default was returned and not a
    // remembered value.
    EXPECT_EQ(-7, manager->GetTicketInt(kTicketKindSystem, 0, "System/ServerUp", -7));
    manager->ClearNotificationTarget();

    // Up again: a new login works.
    ASSERT_EQ(0, Control({ "up" }));
    // The same manager goes through the whole sequence again without a logout in between; the old
    // login does not survive the server's restart.
    ASSERT_EQ(0, manager->IsAlive("localhost", kComPortOwnServer, 0));
    int productType = 0;
    ASSERT_EQ(0, manager->Initialize(0, "Operator", "palindo", "localhost", productType, 0, 0));
    EXPECT_EQ(0, manager->Login(0, "", "", "", -1, 0, productType));
}

TEST_F(ComLibraryTest, LogoutEndsAccess)
{
    // TearDown logs out a second time after this, so a repeated Logout must stay harmless.
    EXPECT_EQ(0, manager->Logout(0));
    EXPECT_FALSE(manager->IsConnected());
    EXPECT_EQ(-7, manager->GetTicketInt(kTicketKindSystem, 0, "System/ServerUp", -7));
    // A server that is still running but has no login gets its own code, different from the
    // kComErrorNotAlive of a server that is down.
    EXPECT_EQ(kComErrorNotLoggedIn, manager->SendCommand(kCmdFlushTickets, 0, nullptr));
}
