// A ticket keeps its identity against the real communication library (libPalindo.so with its stand-in server in a
// temporary work root): the printer settings copied onto the jobs of a collection leave every job its own id, parent
// and children, also after the server's next start; a client's write or apply that would renumber a ticket is
// refused with a code and a line in the server's log.
#include "EventLoopWait.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "TestSupport.h"
#include "core/ComGUIManager.h"
#include "core/JobPrinterSettings.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMemberFileType = 1;
constexpr int32_t kPrinterMediaType = 42;

std::vector<int> Vec(const wxArrayInt& array)
{
    return std::vector<int>(array.begin(), array.end());
}

class TicketIdentityLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const wxString library = qeltest::RuntimeDir() + "/" + kComLibraryFileName;
        if (!wxFileExists(library))
            GTEST_SKIP() << "communication library not built: " << library;
        setenv(kComLibraryEnvironmentVariable, library.utf8_str().data(), 1);
        setenv("PALINDO_CONTROL_SOCKET", "none", 1);
        setenv("PALINDO_SIM_MODE", "step", 1);
        UseRoot(m_root.Path());
        Connect();
    }

    void TearDown() override
    {
        Disconnect();
        unsetenv(kComLibraryEnvironmentVariable);
        unsetenv("PALINDO_SERVER_ROOT");
    }

    static void UseRoot(const wxString& root) { setenv("PALINDO_SERVER_ROOT", root.utf8_str().data(), 1); }

    void Connect()
    {
        manager = std::make_unique<ComGUIManager>(nullptr);
        ASSERT_TRUE(manager->IsLibraryLoaded());
        ASSERT_EQ(0, manager->IsAlive("localhost", kComPortOwnServer, 0));
        int productType = 0;
        ASSERT_EQ(0, manager->Initialize(0, "Operator", "palindo", "localhost", productType, kComPortOwnServer, 0));
        ASSERT_EQ(0, manager->Login(0, "", "", "", -1, 0, productType));
        ASSERT_TRUE(manager->IsConnected());
    }

    void Disconnect()
    {
        if (manager)
            manager->Logout(0);
        manager.reset();
    }

    // Ends the server (another work root starts a fresh one in its place) and starts it again on this root, as the
    // program's next start does.
    void RestartServer()
    {
        Disconnect();
        qeltest::TempDir other;
        UseRoot(other.Path());
        {
            const ComGUIManager startsAnother(nullptr);
        }
        UseRoot(m_root.Path());
        Connect();
    }

    std::string ServerLog() const { return qeltest::ReadFileBytes(m_root.Path() + "/Log/Palindo.log"); }

    int NewJob(int parent, int fileType)
    {
        const int job = manager->CreateTicket(kTicketKindJob);
        EXPECT_GE(job, 0);
        EXPECT_TRUE(manager->SetTicketInt(kTicketKindJob, job, "General/ParentID", parent));
        EXPECT_TRUE(manager->SetTicketInt(kTicketKindJob, job, "Input/FileType", fileType));
        EXPECT_TRUE(
            manager->SetTicketString(kTicketKindJob, job, "Input/Filename", wxString::Format("job%d.jpg", job)));
        EXPECT_TRUE(manager->SetTicketInt(kTicketKindJob, job, "Output/Prn/Printer/Model", 3));
        return job;
    }

    struct Collection {
        int container = -1;
        std::vector<int> members;
    };

    // A collection with two members, as the server keeps one.
    Collection MakeCollection()
    {
        Collection made;
        made.container = NewJob(-1, kFileTypeCollection);
        EXPECT_TRUE(manager->SetTicketInt(kTicketKindJob, made.container, "StepRepeat/Active", 0));
        wxArrayInt children;
        for (int i = 0; i < 2; ++i) {
            made.members.push_back(NewJob(made.container, kMemberFileType));
            children.Add(made.members.back());
        }
        EXPECT_TRUE(manager->SetTicketIntArray(kTicketKindJob, made.container, "General/ChildIDs", children));
        return made;
    }

    // Every job of the collection is itself: its id, its parent, its children, its file.
    void ExpectIdentities(const Collection& made)
    {
        wxArrayInt jobs;
        EXPECT_EQ(0, manager->GetTicketIds(kTicketKindJob, jobs));
        for (const int job : jobs)
            EXPECT_EQ(job, manager->GetTicketInt(kTicketKindJob, job, "General/ID", -1)) << "job " << job;
        std::vector<int> all { made.container };
        all.insert(all.end(), made.members.begin(), made.members.end());
        for (const int job : all) {
            SCOPED_TRACE("job " + std::to_string(job));
            EXPECT_NE(wxNOT_FOUND, jobs.Index(job));
            EXPECT_EQ(job, manager->GetTicketInt(kTicketKindJob, job, "General/ID", -1));
            EXPECT_EQ(wxString::Format("job%d.jpg", job),
                manager->GetTicketString(kTicketKindJob, job, "Input/Filename", wxString()));
        }
        EXPECT_EQ(-1, manager->GetTicketInt(kTicketKindJob, made.container, "General/ParentID", 0));
        EXPECT_EQ(kFileTypeCollection, manager->GetTicketInt(kTicketKindJob, made.container, "Input/FileType", -1));
        wxArrayInt children;
        manager->GetTicketIntArray(kTicketKindJob, made.container, "General/ChildIDs", children);
        EXPECT_EQ(made.members, Vec(children));
        for (const int member : made.members) {
            SCOPED_TRACE("member " + std::to_string(member));
            EXPECT_EQ(made.container, manager->GetTicketInt(kTicketKindJob, member, "General/ParentID", -1));
            EXPECT_EQ(kMemberFileType, manager->GetTicketInt(kTicketKindJob, member, "Input/FileType", -1));
            EXPECT_FALSE(manager->HasTicketValue(kTicketKindJob, member, "General/ChildIDs"));
        }
    }

    qeltest::TempDir m_root;
    std::unique_ptr<ComGUIManager> manager;
};

} // namespace

// The printer settings reset of a collection copies the printer's settings onto the collection and each member, and
// nothing of what makes each of them the job it is: after the server's next start all three are listed.
TEST_F(TicketIdentityLibraryTest, APrinterSettingsResetKeepsEveryJobOfACollectionItself)
{
    ASSERT_TRUE(manager->SetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Media/Spec/TypeID", kPrinterMediaType));
    const int printerModel = manager->GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", -1);
    ASSERT_GT(printerModel, 0);
    const Collection made = MakeCollection();
    ASSERT_EQ(made.members.size(), 2u);

    ResetJobPrinterSettings(*manager, made.container);

    std::vector<int> all { made.container };
    all.insert(all.end(), made.members.begin(), made.members.end());
    for (const int job : all) {
        SCOPED_TRACE("job " + std::to_string(job));
        // The copy itself happened.
        EXPECT_EQ(kPrinterMediaType, manager->GetTicketInt(kTicketKindJob, job, "Output/Prn/Media/Spec/TypeID", -1));
        EXPECT_EQ(printerModel, manager->GetTicketInt(kTicketKindJob, job, "Output/Prn/Printer/Model", -1));
    }
    ExpectIdentities(made);
    EXPECT_EQ(ServerLog().find("refused"), std::string::npos) << "a copy of settings is no renumbering";

    RestartServer();
    ExpectIdentities(made);
}

// What a client may write of a ticket's id: its own id only. Anything else is refused whole, with a code where the
// entry gives one, and a line in the server's log.
TEST_F(TicketIdentityLibraryTest, AWriteThatWouldRenumberATicketIsRefused)
{
    const Collection made = MakeCollection();
    const int job = made.members[0];
    const int other = made.members[1];
    ClientContainer* container = manager->GetActiveClientContainer();
    ASSERT_NE(container, nullptr);

    struct Case {
        const char* what;
        std::function<bool()> write; // true when the library took the write
        bool taken;
    };
    int32_t ownId = job;
    int32_t otherId = other;
    int32_t marker = 5;
    const auto writeValues = [&](int32_t* id, const char* otherPath) {
        TicketValueDescriptor list[] = {
            { otherPath, kTicketValueTypeInt, &marker, -1, 0 },
            { "General/ID", kTicketValueTypeInt, id, -1, 0 },
            { nullptr, 0, nullptr, 0, 0 },
        };
        return container->writeValues(container->user, kTicketKindJob, job, list) != 0 && list[0].status != 0
            && list[1].status != 0;
    };
    const auto applyListed = [&](int source, const char* otherPath) {
        const char* const paths[] = { otherPath, "General/ID", nullptr };
        EXPECT_TRUE(manager->SetTicketInt(kTicketKindJob, source, otherPath, marker));
        const int32_t code = container->CopyTicketValues(kTicketKindJob, job, kTicketKindJob, source, paths);
        EXPECT_TRUE(code == kComOk || code == kComErrorTicketIdentity) << code;
        return code == kComOk;
    };
    const Case cases[] = {
        { "a value write of its own id", [&] { return manager->SetTicketInt(kTicketKindJob, job, "General/ID", job); },
            true },
        { "a value write of another id",
            [&] { return manager->SetTicketInt(kTicketKindJob, job, "General/ID", other); }, false },
        { "a value write of its own id as an element",
            [&] { return manager->SetTicketInt(kTicketKindJob, job, "General/ID", job, 1); }, false },
        { "a removal of its id", [&] { return manager->RemoveTicketValue(kTicketKindJob, job, "General/ID", -1); },
            false },
        { "several values with its own id", [&] { return writeValues(&ownId, "Test/Own"); }, true },
        { "several values with another id", [&] { return writeValues(&otherId, "Test/Other"); }, false },
        { "an apply of listed paths from itself", [&] { return applyListed(job, "Test/ListedOwn"); }, true },
        { "an apply of listed paths with another id", [&] { return applyListed(other, "Test/ListedOther"); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t logBefore = ServerLog().size();
        EXPECT_EQ(c.taken, c.write());
        EXPECT_EQ(job, manager->GetTicketInt(kTicketKindJob, job, "General/ID", -1));
        const std::string logged = ServerLog().substr(logBefore);
        if (c.taken) {
            EXPECT_EQ(logged.find("refused"), std::string::npos) << logged;
            continue;
        }
        EXPECT_NE(logged.find("of ticket 3/" + std::to_string(job) + " refused"), std::string::npos) << logged;
        EXPECT_NE(logged.find("General/ID"), std::string::npos) << logged;
    }
    // What came with a refused id was not stored either.
    EXPECT_EQ(marker, manager->GetTicketInt(kTicketKindJob, job, "Test/Own", -1));
    EXPECT_EQ(marker, manager->GetTicketInt(kTicketKindJob, job, "Test/ListedOwn", -1));
    EXPECT_FALSE(manager->HasTicketValue(kTicketKindJob, job, "Test/Other"));
    EXPECT_FALSE(manager->HasTicketValue(kTicketKindJob, job, "Test/ListedOther"));

    // A whole-ticket apply from another job takes its settings and leaves the target its own identity.
    ASSERT_TRUE(manager->SetTicketInt(kTicketKindJob, made.container, "Test/Setting", 9));
    EXPECT_EQ(kComOk, container->CopyTicketValues(kTicketKindJob, job, kTicketKindJob, made.container, nullptr));
    EXPECT_EQ(9, manager->GetTicketInt(kTicketKindJob, job, "Test/Setting", -1));
    ExpectIdentities(made);
}
