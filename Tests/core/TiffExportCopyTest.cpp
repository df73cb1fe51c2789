// The TIFF export copy against the stand-in server: when the server's copy of an exported job first reports,
// the copy takes over the job's colour and crop mark values in one apply, each with its own type and every
// element of an array.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "TestSupport.h"
#include "core/ComGUIManager.h"
#include "core/ServerCommands.h"
#include "core/ServerNotificationEvent.h"
#include "core/clJobListInterface.h"

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/filefn.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// The copy is created in this workflow, while the exported source job is created in workflow 1.
constexpr int kTiffExportWorkflow = 2;

// A job list that lists nothing: the copy is linked without one.
class EmptyJobList : public clJobListInterface {
public:
    // Lookups answer "not found" or -1 and the changing calls answer 0, so ServerCommands can hold
    // a job list without any tree items behind it.
    bool FindJobItem(wxTreeItemId&, int, int, int) const override { return false; }
    long AddJob(int) override { return 0; }
    long DeleteJobItem(const wxTreeItemId&) override { return 0; }
    long RemoveJob(int) override { return 0; }
    long UpdateJobProgress(const wxTreeItemId&) override { return 0; }
    long UpdateJobStatus(const wxTreeItemId&) override { return 0; }
    long RefreshJobItem(const wxTreeItemId&, bool) override { return 0; }
    long MoveJobToNewParent(const wxTreeItemId&) override { return 0; }
    bool IsCollectionMember(const wxTreeItemId&) const override { return false; }
    bool IsStepRepeatMember(const wxTreeItemId&) const override { return false; }
    int GetItemParentJobId(const wxTreeItemId&) const override { return -1; }
    long SelectItem(const wxTreeItemId&, bool, bool) override { return 0; }
};

class TiffExportCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const wxString library = qeltest::RuntimeDir() + "/" + kComLibraryFileName;
        // The skip returns from SetUp before the manager exists, but TearDown still runs; that is
        // why it tests the manager for null.
        if (!wxFileExists(library))
            GTEST_SKIP() << "communication library not built: " << library;
        // The environment has to be complete before the manager is constructed, because the
        // library is already expected to be loaded right afterwards. The server root points into
        // this test's own temporary directory.
        setenv(kComLibraryEnvironmentVariable, library.utf8_str().data(), 1);
        setenv("PALINDO_SERVER_ROOT", m_root.Path().utf8_str().data(), 1);
        setenv("PALINDO_CONTROL_SOCKET", "none", 1);
        setenv("PALINDO_SIM_MODE", "step", 1);
        manager = std::make_unique<ComGUIManager>(nullptr);
        ASSERT_TRUE(manager->IsLibraryLoaded());
        ASSERT_EQ(0, manager->IsAlive("localhost", kComPortOwnServer, 0));
        int productType = 0;
        ASSERT_EQ(0, manager->Initialize(0, "Operator", "palindo", "localhost", productType, kComPortOwnServer, 0));
        ASSERT_EQ(0, manager->Login(0, "", "", "", -1, 0, productType));
        // ServerCommands receives plain pointers to the sink, the manager and the job list, so all
        // three must outlive it.
        commands = std::make_unique<ServerCommands>(&sink, manager.get(), &jobList, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The order matters: the commands go first because they point to the manager, then the
        // session is logged out, and the manager goes before the variables are removed.
        commands.reset();
        if (manager)
            manager->Logout(0);
        manager.reset();
        unsetenv(kComLibraryEnvironmentVariable);
        unsetenv("PALINDO_SERVER_ROOT");
    }

    // A new job ticket that names itself, in the workflow.
    int NewJob(int workflow)
    {
        const int id = manager->CreateTicket(kTicketKindJob);
        EXPECT_GE(id, 0);
        manager->SetTicketInt(kTicketKindJob, id, "General/ID", id, -1, 1);
        manager->SetTicketInt(kTicketKindJob, id, "Job/Identification/WorkflowID", workflow, -1, 1);
        // The status is already in the ticket when the test later sends a change notification for
        // this same path.
        manager->SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", JobStatus::Analysing176, -1, 1);
        return id;
    }

    // The type attribute and text of each element stored under the path's last name in the job's ticket file.
    std::vector<std::string> StoredElements(int job, const std::string& path)
    {
        // The values are read from the ticket file rather than through the manager, so pending
        // tickets must be flushed first; otherwise the file could lack the latest writes.
        EXPECT_EQ(0, commands->FlushTickets());
        // The id is padded to four digits, so job 12 is read from JOB_0012.xml.
        const std::string text = qeltest::ReadFileBytes(m_root.File(wxString::Format("Tickets/JOB_%04d.xml", job)));
        // "CMM/Active" becomes "Active". The search covers the whole file and ignores the parents,
        // so a path given here needs a last name that occurs nowhere else in the ticket.
        const std::string name = path.substr(path.rfind('/') + 1);
        // The raw string needs its own delimiter because the pattern contains a parenthesis
        // followed by a quote, which would end a plain raw string. The first group captures the
        // type, the second the text up to the next tag.
        const std::regex element("<" + name + R"re( type="(\w+)"[^>]*>([^<]*)</)re" + name + ">");
        std::vector<std::string> found;
        // Matches come in file order, one entry per element, as type, colon and text: an int
        // element with the text 90 gives "int:90". No match gives an empty list.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1].str() + ":" + (*it)[2].str());
        return found;
    }

    qeltest::TempDir m_root;
    std::unique_ptr<ComGUIManager> manager;
    wxEvtHandler sink;
    EmptyJobList jobList;
    std::unique_ptr<ServerCommands> commands;
};

TEST_F(TiffExportCopyTest, TheCopyTakesTheJobsValuesWithTheirTypesAndWholeArrays)
{
    const int source = NewJob(1);
    ASSERT_TRUE(manager->SetTicketDouble(kTicketKindJob, source, "Edit/CropMark/Width", 2.0, -1, 1));
    ASSERT_TRUE(manager->SetTicketDouble(kTicketKindJob, source, "Edit/CropMark/Length", 7.5, -1, 1));
    ASSERT_TRUE(manager->SetTicketInt(kTicketKindJob, source, "CMM/Active", 1, -1, 1));
    ASSERT_TRUE(manager->SetTicketString(kTicketKindJob, source, "CMM/ReferenceProfileCMYK", "Press.icc", -1, 1));
    // Three different elements let the comparison notice a copy that takes just the first one or
    // changes their order.
    ASSERT_TRUE(manager->SetTicketDoubleVector(kTicketKindJob, source, "Edit/CropMark/BleedLeftMM", { 1.0, 2.5, 3.0 }));
    wxArrayInt limits;
    for (const int limit : { 90, 95, 100 })
        limits.Add(limit);
    ASSERT_TRUE(manager->SetTicketIntArray(kTicketKindJob, source, "CMM/SolidBlackLimit", limits));
    wxArrayString spots;
    spots.Add("Pantone 286");
    spots.Add("HKS 43");
    ASSERT_TRUE(manager->SetTicketStringArray(kTicketKindJob, source, "Workflow/SpotColorTable", spots));
    // A value outside the list stays with the job.
    ASSERT_TRUE(manager->SetTicketInt(kTicketKindJob, source, "Edit/Rotation", 90, -1, 1));

    // The source has to be registered before the copy's first notification, since the event names
    // the copy alone and not the job it came from.
    ASSERT_TRUE(commands->RegisterTiffExport(source));
    const int copy = NewJob(kTiffExportWorkflow);
    ServerNotificationEvent event(1, kNotifyValuesChanged, 0, copy, kTicketKindJob);
    event.m_path = "Job/Identification/Status";
    ASSERT_EQ(0, commands->OnServerNotification(event));
    // The link to the source is checked before the values, so a failure to match the copy with its
    // job is not reported as a series of missing values.
    ASSERT_EQ(source, manager->GetTicketInt(kTicketKindJob, copy, "Job/Identification/PalindoOriginalJobTicketID", -1));

    struct Case {
        const char* path;
        std::vector<std::string> types;
    };
    // Each entry lists one type per expected element, so the length of the list is also the
    // expected array size: three for the limits, two for the spot colours.
    const Case cases[] = {
        { "Edit/CropMark/Width", { "double" } },
        { "Edit/CropMark/Length", { "double" } },
        { "CMM/Active", { "int" } },
        { "CMM/ReferenceProfileCMYK", { "string" } },
        { "Edit/CropMark/BleedLeftMM", { "double", "double", "double" } },
        { "CMM/SolidBlackLimit", { "int", "int", "int" } },
        { "Workflow/SpotColorTable", { "string", "string" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<std::string> original = StoredElements(source, c.path);
        // The size is checked on the source first. Without it, a path found in neither file would
        // give two empty lists, which compare as equal.
        ASSERT_EQ(original.size(), c.types.size()) << "the source as the stand-in keeps it";
        for (size_t i = 0; i < original.size(); ++i)
            EXPECT_EQ(original[i].substr(0, original[i].find(':')), c.types[i]) << original[i];
        // Comparing the whole lists covers the number of elements, their order, types and stored
        // texts at once.
        EXPECT_EQ(StoredElements(copy, c.path), original);
    }
    // NewJob does not write this path, so finding it on the copy would mean that the apply took
    // more than its list.
    EXPECT_FALSE(manager->HasTicketValue(kTicketKindJob, copy, "Edit/Rotation"));
}

} // namespace
