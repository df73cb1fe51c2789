// The communication manager's connection slots against a scripted library: loading, alive check,
// initialisation (the login record byte by byte), login, logout, commands and job transfer.
#include "core/ComGUIManager.h"
#include "EventLoopWait.h"
#include "FakeComLibrary.h"
#include "core/Logger.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps the messages in order and drops the level. Has compares whole lines, so the expected text
// must include the trailing newline.
class RecordingLogger : public CLogger {
public:
    void Write(long level, const wxString& message) override { lines.push_back(message); }
    bool Has(const wxString& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<wxString> lines;
};

using qeltest::ScopedEnv;

// Gives each test a manager wired to the scripted library through GetInterface, so no shared
// library is loaded. The manager is declared last and therefore destroyed first: its destructor
// may still log out, which needs the library and the logger alive.
class ComGUIManagerTest : public ::testing::Test {
protected:
    // Takes a slot through the order the manager demands: alive check, initialisation, login.
    // Initialize may change productType, and the changed value goes on to Login. A failed ASSERT
    // leaves this helper but not the calling test, which then runs on with a slot that is not
    // logged in.
    void LogIn(int slot = 0)
    {
        ASSERT_EQ(0, manager->IsAlive("localhost", kComPortOwnServer, slot));
        int productType = 100;
        ASSERT_EQ(0, manager->Initialize(0, "user", "secret", "localhost", productType, kComPortOwnServer, slot));
        ASSERT_EQ(0, manager->Login(0, "", "", "", -1, slot, productType));
    }

    fakecom::Library library;
    RecordingLogger logger;
    std::unique_ptr<ComGUIManager> manager = std::make_unique<ComGUIManager>(&logger, &fakecom::Library::GetInterface);
};

// Reads raw bytes by offset instead of by member, so a moved or resized member of the record is
// noticed.
std::string Field(const ComGUILoginRecord& record, size_t offset, size_t size)
{
    return std::string(reinterpret_cast<const char*>(&record) + offset, size);
}

// Fills up with zero bytes to the width of the field, so a comparison also catches leftovers
// behind the text's terminator.
std::string Padded(const std::string& text, size_t size)
{
    std::string bytes = text;
    bytes.resize(size, '\0');
    return bytes;
}

// The bytes are in the machine's own order, as they lie in the record.
std::string Int32Bytes(int32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

} // namespace

// Without a library the manager can still be built and called: operations return kComErrorNotAlive
// and ticket reads hand back the caller's default.
TEST(ComGUIManagerLoadTest, MissingLibraryLeavesAnUnusableButSafeManager)
{
    ScopedEnv env(kComLibraryEnvironmentVariable, "/nonexistent/libPalindo.so");
    RecordingLogger logger;
    ComGUIManager manager(&logger);
    EXPECT_FALSE(manager.IsLibraryLoaded());
    EXPECT_TRUE(logger.Has("ComGUIManager::ComGUIManager(): m_pComGUILibrary->IsLoaded() returned false\n"));
    // Counted before the calls below, so this is the constructor's output alone.
    EXPECT_EQ(1u, logger.lines.size());
    EXPECT_EQ(kComErrorNotAlive, manager.IsAlive("localhost", 0, 0));
    int productType = 0;
    EXPECT_EQ(kComErrorNotAlive, manager.Initialize(0, "u", "p", "localhost", productType, 0, 0));
    EXPECT_EQ(kComErrorNotAlive, manager.Login(0, "", "", "", -1, 0, 0));
    EXPECT_EQ(kComErrorNotAlive, manager.SendCommand(kCmdFlushTickets, 0, nullptr));
    // 17 is the default passed in as the last argument, not a value read from a ticket.
    EXPECT_EQ(17, manager.GetTicketInt(kTicketKindSystem, 0, "System/ServerUp", 17));
    EXPECT_EQ(nullptr, GetTicketFactory());
}

// The maths library exists and can be loaded but lacks the expected entry point. The log line is
// the same as for a missing file, so the log does not tell the two cases apart.
TEST(ComGUIManagerLoadTest, LibraryWithoutTheExportIsReportedLikeAMissingOne)
{
    const char* other = "/lib/x86_64-linux-gnu/libm.so.6";
    if (!wxFileExists(other))
        GTEST_SKIP() << "no shared library without the export at " << other;
    ScopedEnv env(kComLibraryEnvironmentVariable, other);
    RecordingLogger logger;
    ComGUIManager manager(&logger);
    EXPECT_FALSE(manager.IsLibraryLoaded());
    EXPECT_TRUE(logger.Has("ComGUIManager::ComGUIManager(): m_pComGUILibrary->IsLoaded() returned false\n"));
}

// The inner scope ends the first override before the second one is set up.
TEST(ComGUIManagerLoadTest, EnvironmentOverridesThePathBesideTheExecutable)
{
    {
        ScopedEnv env(kComLibraryEnvironmentVariable, "/opt/x/libPalindo.so");
        EXPECT_EQ("/opt/x/libPalindo.so", ComGUIManager::GetLibraryPath());
    }
    ScopedEnv env(kComLibraryEnvironmentVariable, nullptr);
    // Only the end of the path is compared, because the directory depends on where the test
    // program lies.
    EXPECT_TRUE(ComGUIManager::GetLibraryPath().EndsWith("/libPalindo.so"));
}

// An interface without a ticket factory also counts as not loaded, but has a log line of its own.
TEST(ComGUIManagerLoadTest, LibraryWithoutFactoryIsLogged)
{
    fakecom::Library library;
    library.provideFactory = false;
    RecordingLogger logger;
    ComGUIManager manager(&logger, &fakecom::Library::GetInterface);
    EXPECT_FALSE(manager.IsLibraryLoaded());
    EXPECT_TRUE(logger.Has("ComGUIManager::ComGUIManager(): m_pComGUIInterface.pSTicketInstance is NULL\n"));
}

// The factory is reached through a free function, not through the manager, so the manager must
// withdraw it on destruction or later callers would get a stale pointer.
TEST_F(ComGUIManagerTest, FactoryIsPublishedAndForgottenWithTheManager)
{
    EXPECT_EQ(&library.factory, GetTicketFactory());
    manager.reset();
    EXPECT_EQ(nullptr, GetTicketFactory());
}

TEST_F(ComGUIManagerTest, IsAliveResolvesTheAddressAndFallsBackToTheConfiguredHost)
{
    EXPECT_EQ(0, manager->IsAlive("printhost", 50205, 0));
    EXPECT_STREQ("192.168.1.10", manager->GetConnection(0).m_loginRecord->resolvedAddress);
    EXPECT_TRUE(manager->GetConnection(0).m_resolved);

    // Before any initialisation the slot's configured host is empty, and kind -1 passes port 0 unchanged.
    EXPECT_EQ(kComErrorNotAlive, manager->IsAlive("", 0, 1));
    // An empty host is not turned down early: the library is still asked, and its call list shows
    // what was passed.
    EXPECT_EQ("", library.aliveCalls.back().first);
    EXPECT_EQ(0, library.aliveCalls.back().second);

    int productType = 0;
    // This works because slot 0 was resolved by the first check above. Kind 1 is remembered with
    // the host, so the next check with an empty host and port 0 goes to localhost on
    // kComPortRipServer.
    ASSERT_EQ(0, manager->Initialize(1, "u", "p", "localhost", productType, 0, 0));
    EXPECT_EQ(0, manager->IsAlive("", 0, 0));
    EXPECT_EQ("localhost", library.aliveCalls.back().first);
    EXPECT_EQ(kComPortRipServer, library.aliveCalls.back().second);
}

// One failed check undoes a working session: the slot loses both flags and its container, and
// ticket reads return the default, here 9.
TEST_F(ComGUIManagerTest, FailedAliveCheckClearsResolvedAndLoggedIn)
{
    LogIn();
    library.serverUp = false;
    EXPECT_EQ(kComErrorNotAlive, manager->IsAlive("localhost", 50205, 0));
    EXPECT_FALSE(manager->GetConnection(0).m_resolved);
    EXPECT_FALSE(manager->IsConnected());
    EXPECT_EQ(nullptr, manager->GetActiveClientContainer());
    EXPECT_EQ(9, manager->GetTicketInt(kTicketKindSystem, 0, "System/ServerName", 9));
}

// Compares the record the library received with a table of offsets, sizes and bytes, because the
// layout is a binary contract between both sides.
TEST_F(ComGUIManagerTest, InitializeFillsTheLoginRecordAtEveryOffset)
{
    ASSERT_EQ(0, manager->IsAlive("localhost", 50205, 0));
    // Read before the call, since the record carries the counter's value from before it is
    // advanced.
    const int32_t counter = ComGUIManager::GetInitializationCounter();
    int productType = 100;
    ASSERT_EQ(0, manager->Initialize(0, "user", "secret", "localhost", productType, 50205, 0));
    ASSERT_EQ(1u, library.initRecords.size());
    const ComGUILoginRecord& record = library.initRecords[0];

    struct Case {
        size_t offset;
        size_t size;
        std::string bytes;
    };
    // The host appears twice, as the resolved address at 260 and as the given name at 520. The
    // first field holds 1800, which is also the record's total size. The product type at 788 is
    // the 100 passed in, not the 101 that comes back.
    const Case cases[] = {
        { 0, 4, Int32Bytes(1800) },
        { 4, 128, Padded("user", 128) },
        { 132, 128, Padded("secret", 128) },
        { 260, 128, Padded("127.0.0.1", 128) },
        { 388, 4, Int32Bytes(counter) },
        { 392, 128, Padded("", 128) },
        { 520, 128, Padded("localhost", 128) },
        { 648, 4, Int32Bytes(50205) },
        { 652, 128, Padded("", 128) },
        { 780, 4, Int32Bytes(0) },
        { 784, 4, Int32Bytes(kComLoginMarker) },
        { 788, 4, Int32Bytes(100) },
        { 792, 1008, Padded("", 1008) },
    };
    // End of the field checked last. Each row must start there, for example 4 + 128 = 132, so the
    // table has no gaps or overlaps, and the last row ends at 792 + 1008 = 1800.
    size_t covered = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.bytes, Field(record, c.offset, c.size)) << "offset " << c.offset;
        EXPECT_EQ(covered, c.offset);
        covered = c.offset + c.size;
    }
    EXPECT_EQ(1800u, covered);
    // The library's product type comes back to the caller.
    EXPECT_EQ(101, productType);
    EXPECT_TRUE(manager->IsInitialized());
}

TEST_F(ComGUIManagerTest, InitializationCounterGrowsAcrossCallsAndSlots)
{
    ASSERT_EQ(0, manager->IsAlive("localhost", 50205, 0));
    ASSERT_EQ(0, manager->IsAlive("localhost", 50205, 1));
    // The counter is static and outlives a manager, so other tests in the same run may have
    // advanced it. The test therefore checks a lower bound and then differences from this value.
    const int32_t first = ComGUIManager::GetInitializationCounter();
    EXPECT_GE(first, kComInitCounterStart);
    int productType = 0;
    manager->Initialize(0, "a", "b", "localhost", productType, 0, 0);
    manager->Initialize(0, "a", "b", "localhost", productType, 0, 1);
    manager->Initialize(0, "a", "b", "localhost", productType, 0, 0);
    ASSERT_EQ(3u, library.initRecords.size());
    EXPECT_EQ(first, library.initRecords[0].initCounter);
    EXPECT_EQ(first + 1, library.initRecords[1].initCounter);
    EXPECT_EQ(first + 2, library.initRecords[2].initCounter);
    // Port 0 was passed with kind 0, and the record holds that kind's default port instead.
    EXPECT_EQ(kComPortOwnServer, library.initRecords[0].port);
}

// A 128-byte field leaves 127 bytes for text plus the terminator. The name has 200 bytes in
// two-byte characters; 127 would cut the 64th in half, so 63 characters or 126 bytes remain. The
// one-byte password fills all 127.
TEST_F(ComGUIManagerTest, LoginTextsAreCutAt127BytesWithoutSplittingACharacter)
{
    ASSERT_EQ(0, manager->IsAlive("localhost", 50205, 0));
    wxString longName;
    for (int i = 0; i < 100; ++i)
        longName += wxString::FromUTF8("\xC3\xA9"); // two bytes each
    int productType = 0;
    manager->Initialize(0, longName, wxString(200, 'x'), "localhost", productType, 0, 0);
    const ComGUILoginRecord& record = library.initRecords.back();
    EXPECT_EQ(126u, std::strlen(record.userName));
    EXPECT_EQ(127u, std::strlen(record.password));
    EXPECT_EQ(63u, wxString::FromUTF8(record.userName).length());
}

// Initialize turns down a slot without a successful alive check before it reaches the library, as
// the empty record list shows.
TEST_F(ComGUIManagerTest, InitializeNeedsAResolvedSlot)
{
    int productType = 0;
    EXPECT_EQ(kComErrorNotAlive, manager->Initialize(0, "u", "p", "localhost", productType, 0, 0));
    EXPECT_EQ(kComErrorNotAlive, manager->Initialize(0, "u", "p", "localhost", productType, 0, 2));
    EXPECT_TRUE(library.initRecords.empty());
}

// LogIn passes empty texts to Login, which must then leave the values from Initialize in the
// record instead of blanking them.
TEST_F(ComGUIManagerTest, LoginKeepsTheInitialisedTextsWhenGivenEmptyOnes)
{
    LogIn();
    ASSERT_EQ(1u, library.loginRecords.size());
    const ComGUILoginRecord& record = library.loginRecords[0];
    EXPECT_STREQ("user", record.userName);
    EXPECT_STREQ("secret", record.password);
    EXPECT_STREQ("localhost", record.serverName);
    // The request carries the marker as its client id. The id of the session, 4242, can be read
    // from the manager after the login.
    EXPECT_EQ(kComLoginMarker, record.clientId);
    EXPECT_EQ(kComPortOwnServer, record.port);
    EXPECT_TRUE(manager->IsConnected());
    EXPECT_EQ(4242, manager->GetClientId());
    EXPECT_EQ(&library.container, manager->GetActiveClientContainer());
}

TEST_F(ComGUIManagerTest, ServerNameAndLocalFlagFollowTheReportedName)
{
    struct Case {
        const char* reported;
        const char* name;
        bool local;
    };
    // The local flag ignores case while the name keeps its spelling. A dotted address is kept
    // whole, but a dotted host name is reduced to the part after its last point, so
    // rip.example.com becomes com.
    const Case cases[] = {
        { "localhost", "localhost", true },
        { "LocalHost", "LocalHost", true },
        { "127.0.0.1", "127.0.0.1", true },
        { "192.168.1.10", "192.168.1.10", false },
        { "rip.example.com", "com", false },
        { "printserver", "printserver", false },
    };
    for (const Case& c : cases) {
        library.serverName = c.reported;
        // Each row gets a fresh manager, so no slot state carries over. The new one is built
        // before the assignment destroys the old one, so both exist for a moment on the same
        // library.
        manager = std::make_unique<ComGUIManager>(&logger, &fakecom::Library::GetInterface);
        LogIn();
        EXPECT_EQ(c.name, manager->GetConnection(0).m_serverName) << c.reported;
        EXPECT_EQ(c.local, manager->GetConnection(0).m_isLocal) << c.reported;
    }
}

TEST_F(ComGUIManagerTest, RefusedLoginIsLoggedAndReturned)
{
    library.loginResult = -77;
    ASSERT_EQ(0, manager->IsAlive("localhost", 50205, 0));
    // Login is called without Initialize here: a resolved slot is enough for the request to reach
    // the library, whose own code is returned unchanged.
    EXPECT_EQ(-77, manager->Login(0, "u", "p", "localhost", -1, 0, 0));
    EXPECT_TRUE(logger.Has("ComGUIManager::Login(): m_pComGUIInterface.ComLogin() returned error -77\n"));
    EXPECT_FALSE(manager->IsConnected());
}

// A return value of 0 does not prove a usable session: without a client container the slot stays
// logged out, so callers must also ask IsConnected. Both the inner and the outer method log the
// failure.
TEST_F(ComGUIManagerTest, LoginWithoutContainerSucceedsButStaysLoggedOut)
{
    library.provideContainer = false;
    ASSERT_EQ(0, manager->IsAlive("localhost", 50205, 0));
    EXPECT_EQ(0, manager->Login(0, "u", "p", "localhost", -1, 0, 0));
    EXPECT_FALSE(manager->IsConnected());
    EXPECT_TRUE(logger.Has("ComGUIManager::GetClientContainerFromServer(): m_pComGUIInterface.GetClientContainer() "
                           "returned NULL\n"));
    EXPECT_TRUE(logger.Has("ComGUIManager::Login(): GetClientContainerFromServer() returned NULL\n"));
}

// The codes follow the slot's progress: kComErrorNotAlive until an alive check succeeds, then
// kComErrorNotLoggedIn until a login does.
TEST_F(ComGUIManagerTest, LogoutAndSelectConnectionCodes)
{
    EXPECT_EQ(kComErrorNotAlive, manager->Logout(2));
    EXPECT_EQ(kComErrorNotAlive, manager->Logout(1));
    EXPECT_EQ(kComErrorNotAlive, manager->SelectConnection(2));
    ASSERT_EQ(0, manager->IsAlive("localhost", 50205, 1));
    EXPECT_EQ(kComErrorNotLoggedIn, manager->Logout(1));
    EXPECT_EQ(kComErrorNotLoggedIn, manager->SelectConnection(1));
    LogIn(-1); // -1 means slot 0
    EXPECT_TRUE(manager->GetConnection(0).m_loggedIn);
    EXPECT_EQ(0, manager->SelectConnection(-1));
    // The library's error 5 reaches the caller, yet the slot is cleared all the same. The second
    // Logout then reports not logged in rather than not alive, so the slot still counts as
    // resolved.
    library.logoutResult = 5;
    EXPECT_EQ(5, manager->Logout(0));
    EXPECT_FALSE(manager->IsConnected());
    EXPECT_FALSE(manager->GetConnection(0).m_isLocal);
    EXPECT_EQ(kComErrorNotLoggedIn, manager->Logout(0));
    EXPECT_EQ(nullptr, manager->GetClientContainerFromServer(2));
}

TEST_F(ComGUIManagerTest, CommandsNeedAResolvedAndLoggedInSlot)
{
    EXPECT_EQ(kComErrorNotAlive, manager->SendCommand(kCmdFlushTickets, 0, nullptr));
    ASSERT_EQ(0, manager->IsAlive("localhost", 50205, 0));
    EXPECT_EQ(kComErrorNotLoggedIn, manager->SendCommand(kCmdFlushTickets, 0, nullptr));
    SendJobInfo info {};
    EXPECT_EQ(kComErrorNotLoggedIn, manager->SendJob(info, "/tmp/a.tif", "a.tif"));
    // The turned-down commands stopped in the manager and did not reach the library.
    EXPECT_TRUE(library.commands.empty());
}

TEST_F(ComGUIManagerTest, FolderCommandsPassTheTextLengthAsSize)
{
    LogIn();
    char folder[] = "/var/tmp/thumbs";
    struct Case {
        const char* name;
        long size;
        int32_t expected;
    };
    // For the two folder commands the caller's size is ignored, be it 999 or 0, and replaced by
    // the text length without terminator: "/var/tmp/thumbs" has 15 bytes. Other commands pass
    // their size through.
    const Case cases[] = {
        { kCmdSetThumbnailFolder, 999, 15 },
        { kCmdSetPreviewFolder, 0, 15 },
        { "local.other", 3, 3 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(0, manager->SendCommand(c.name, c.size, folder));
        EXPECT_EQ(c.expected, library.commands.back().size) << c.name;
    }
}

TEST_F(ComGUIManagerTest, SendJobPassesTheRecordAndCutsLongPaths)
{
    LogIn();
    SendJobInfo info {};
    info.size = sizeof(SendJobInfo);
    info.clientId = 4242;
    info.importTarget = 1;
    // 2001 bytes in total, of which 1023 arrive.
    const wxString longPath = "/" + wxString(2000, 'p');
    EXPECT_EQ(0, manager->SendJob(info, longPath, wxString::FromUTF8("B\xC3\xA4r.tif")));
    ASSERT_EQ(1u, library.sentJobs.size());
    EXPECT_EQ(1023u, library.sentJobs[0].first.size());
    EXPECT_EQ("B\xC3\xA4r.tif", library.sentJobs[0].second);
    // The job record must arrive byte for byte, with no field filled in or changed on the way.
    EXPECT_EQ(0, std::memcmp(&info, &library.sentJobInfos[0], sizeof(info)));
}

// No alive check is made by the test after the server goes down, so SendCommand, SetTicketInt and
// SendJob must each notice the loss and report it themselves.
TEST_F(ComGUIManagerTest, ServerGoingAwayMidSessionGivesCodesNotHangs)
{
    LogIn();
    library.serverUp = false;
    EXPECT_EQ(kComErrorNotAlive, manager->SendCommand(kCmdFlushTickets, 0, nullptr));
    EXPECT_FALSE(manager->SetTicketInt(kTicketKindJob, 1, "A", 1));
    SendJobInfo info {};
    EXPECT_EQ(kComErrorNotAlive, manager->SendJob(info, "/tmp/x", "x"));
}

// Destroying the manager logs the open slot out exactly once and clears the static notification
// target, which would otherwise outlive its owner.
TEST_F(ComGUIManagerTest, DestructionLogsOutAStillLoggedInSlot)
{
    LogIn();
    manager.reset();
    EXPECT_EQ(1, library.logouts);
    EXPECT_EQ(nullptr, ComGUIManager::GetNotificationTarget());
}

TEST(ComGUIManagerHelpersTest, DottedIPv4Address)
{
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        { "127.0.0.1", true },
        { "192.168.1.10", true },
        { "1.2.3", false }, // fewer than three points
        { "1.2.3.", false }, // shorter than 7
        { "1..2.3.4", true }, // an empty token counts as a number
        { "+1.-2.3.4", true }, // one sign allowed
        { "1.2.3.4a", false },
        { "a.b.c.d.e", false },
        { "rip.example.com", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ComGUIManager::IsDottedIPv4Address(c.text)) << c.text;
}

// The comparison respects case, so "qel kv" gets 0, the same result as an empty or different name.
TEST(ComGUIManagerHelpersTest, ServerKindFromTheProductName)
{
    EXPECT_EQ(1, GetServerKind("QEL KV"));
    EXPECT_EQ(0, GetServerKind("QEL Palindo"));
    EXPECT_EQ(0, GetServerKind("qel kv"));
    EXPECT_EQ(0, GetServerKind(""));
}
