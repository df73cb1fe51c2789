// The stand-in keeps one hidden logo ticket per footer image of its logo folder, as a real server does: the
// pictures there at start, a picture the client copies in while it runs, and a picture deleted before the
// client asks for a scan of the system folders. The id list the footer pages read follows, and nothing is
// doubled across a restart.
#include "Platform/Palindo/CommandBlock.h"
#include "Platform/Palindo/LogoTickets.h"
#include "Platform/Palindo/StandInServer.h"

#include "EventLoopWait.h"
#include "StandInOperator.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace Palindo;

namespace {

// Each test fills the logo folder under a temporary root, starts a server on that root and reads
// the outcome from its ticket store: an id list in system ticket 1, where each id leads to a job
// ticket that names the picture. Pictures may be put there before the start or while the server
// runs. The helpers that read the store or send a command go through m_server, so they need Start
// first. Copied pictures are waited for by polling, while deletions are followed by an explicit
// scan.
class PalindoLogoTickets : public ::testing::Test {
protected:
    std::string Root() const { return std::string(m_dir.Path().utf8_str()) + "/root"; }
    std::string Logos() const { return Root() + "/Logos"; }

    void Start()
    {
        // A failed assertion here returns from Start only; the calling test goes on.
        m_handle = qeltest::StartLoggedInStandIn(Root(), m_server);
        ASSERT_NE(m_handle, 0);
    }

    // The mkdir results are ignored because every Put after the first finds both folders there.
    // The root comes first, as mkdir makes no parent folders.
    void Put(const std::string& name)
    {
        ::mkdir(Root().c_str(), 0700);
        ::mkdir(Logos().c_str(), 0700);
        // The temporary stream closes at the end of the statement, so the file is fully written
        // when Put returns.
        std::ofstream(Logos() + "/" + name, std::ios::binary) << "\xff\xd8\xff picture bytes";
    }

    // The listed ids, in order, and the file name each ticket names.
    std::vector<std::string> Listed()
    {
        TicketStore& store = m_server->Store();
        std::vector<std::string> names;
        for (int index = 0;; ++index) {
            int32_t id = -1;
            if (!store.GetInt(kTicketKindSystem, 1, "System/Logo/TicketID", index, id))
                break;
            // The list { -1 } therefore gives no names here, while ListedIds hands the marker on.
            if (id < 0)
                continue;
            std::string name;
            // A failure counts even inside the polling of WaitForListed, so an id may be listed
            // only once its ticket has a file name.
            EXPECT_TRUE(store.GetString(kTicketKindJob, id, "Input/Filename", -1, name)) << id;
            int32_t user = 0;
            store.GetInt(kTicketKindJob, id, "Job/Identification/UserID", -1, user);
            EXPECT_EQ(kServerOwnedUserId, user) << "a logo ticket is no job of the list";
            names.push_back(name);
        }
        return names;
    }

    std::vector<int32_t> ListedIds()
    {
        std::vector<int32_t> ids;
        for (int index = 0;; ++index) {
            int32_t id = -1;
            if (!m_server->Store().GetInt(kTicketKindSystem, 1, "System/Logo/TicketID", index, id))
                break;
            ids.push_back(id);
        }
        return ids;
    }

    int32_t ScanSystemFolders()
    {
        // The header fields lie over the start of a zeroed buffer of the full block size.
        std::vector<unsigned char> bytes(kRemoteCommandBlockSize, 0);
        auto* block = reinterpret_cast<RemoteCommandBlock*>(bytes.data());
        block->magic = kRemoteCommandMagic;
        block->size = static_cast<int32_t>(bytes.size());
        return m_server->SendCommand(m_handle, kCmdScanSystemFolders, block->size, bytes.data());
    }

    bool WaitForListed(const std::vector<std::string>& expected)
    {
        return qeltest::PollFor(
            [&] { return Listed() == expected; }, qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(20));
    }

    // Declared before the server, so it is destroyed after it.
    qeltest::TempDir m_dir;
    std::unique_ptr<StandInServer> m_server;
    int32_t m_handle = 0;
};

TEST_F(PalindoLogoTickets, PicturesAtStartGetOneHiddenTicketEachAndOthersNone)
{
    // Put out of order to show that the list is sorted; the upper-case extension counts as a
    // picture's.
    for (const char* name : { "b.jpg", "a.TIF", "notes.txt", ".hidden.jpg", "c.jpeg" })
        Put(name);
    ::mkdir((Logos() + "/folder.jpg").c_str(), 0700);
    Start();
    EXPECT_EQ(Listed(), (std::vector<std::string> { "$(LOGO)/a.TIF", "$(LOGO)/b.jpg", "$(LOGO)/c.jpeg" }));
}

TEST_F(PalindoLogoTickets, ACopiedPictureIsTakenUpAndADeletedOneGoesAtTheScan)
{
    Put("first.jpg");
    Start();
    ASSERT_EQ(Listed(), std::vector<std::string> { "$(LOGO)/first.jpg" });
    const int32_t first = ListedIds().front();

    Put("second.tif");
    EXPECT_TRUE(WaitForListed({ "$(LOGO)/first.jpg", "$(LOGO)/second.tif" })) << "the folder is watched";
    EXPECT_EQ(first, ListedIds().front()) << "a kept picture keeps its ticket";

    ASSERT_EQ(0, std::remove((Logos() + "/first.jpg").c_str()));
    // Nothing is polled afterwards: the scan must be complete when the command returns.
    EXPECT_EQ(kComOk, ScanSystemFolders());
    EXPECT_EQ(Listed(), std::vector<std::string> { "$(LOGO)/second.tif" });
    EXPECT_FALSE(m_server->Store().HasTicket(kTicketKindJob, first)) << "the gone picture's ticket goes too";

    ASSERT_EQ(0, std::remove((Logos() + "/second.tif").c_str()));
    EXPECT_EQ(kComOk, ScanSystemFolders());
    EXPECT_EQ(ListedIds(), std::vector<int32_t> { -1 }) << "an empty folder keeps the list's none marker";
}

TEST_F(PalindoLogoTickets, ARestartKeepsTheTicketsAndDoublesNothing)
{
    Put("logo.jpg");
    Start();
    const std::vector<int32_t> before = ListedIds();
    ASSERT_EQ(1u, before.size());
    // All job tickets are compared, which also catches a doubled one that the list doesn't show.
    const std::vector<int> jobs = m_server->Store().TicketIds(kTicketKindJob);
    // The first server must be gone before another starts on the same root.
    m_server.reset();
    Start();
    EXPECT_EQ(before, ListedIds());
    EXPECT_EQ(jobs, m_server->Store().TicketIds(kTicketKindJob));
}

TEST_F(PalindoLogoTickets, ATicketListedTwiceOrWithoutAPictureIsDropped)
{
    Put("logo.jpg");
    Start();
    TicketStore& store = m_server->Store();
    const int32_t id = ListedIds().front();
    // A damaged list: the same ticket twice, an id without a ticket, and a job that names no picture.
    Ticket stray;
    stray.Set("Input/Filename", -1, TicketElement::String("$(LOGO)/gone.jpg"));
    ASSERT_TRUE(store.CreateTicket(kTicketKindJob, 50, stray));
    // The list becomes { id, id, 77, 50 }, and the scan must shorten it to { id }; a dropped entry
    // left as -1 would fail the comparison.
    for (const auto& [index, value] :
        std::vector<std::pair<int, int32_t>> { { 0, id }, { 1, id }, { 2, 77 }, { 3, 50 } })
        store.SetValue(kTicketKindSystem, 1, "System/Logo/TicketID", index, TicketElement::Int(value));
    EXPECT_EQ(kComOk, ScanSystemFolders());
    EXPECT_EQ(ListedIds(), std::vector<int32_t> { id });
    EXPECT_FALSE(store.HasTicket(kTicketKindJob, 50));
}

} // namespace
