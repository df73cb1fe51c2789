// Looking at a collection writes nothing: choosing another job afterwards leaves its members' tickets as they were.
//
// A collection laid out by hand keeps its layout through a collection preset: stored with "+", applied at once
// ("Do you want to apply this preset?" Yes), saved and the program started again, every member's page lies where
// the hand put it, the members keep their manual layout values, and the collection tab names the preset and the
// manual layout.
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "controls/clChoice.h"
#include "core/ComGUIManager.h"
#include "joblist/JobList.h"
#include "preview/LayoutScene.h"
#include "preview/PreviewMediatorLink.h"
#include "preview/QELPreviewWindow.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyBase.h"
#include "properties/color/ColorPresets.h"
#include "properties/layout/CollectionPage.h"
#include "properties/layout/clPropertyCollection.h"
#include "shell/MenuIds.h"
#include "shell/clPreviewMediator.h"

#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>

#include "TestSupport.h"
#include "TicketFiles.h"
#include "core/ServerCommands.h"
#include <string>
#include <vector>

namespace {

using B = clPropertyBase;
using qeltest::WaitFor;
using qeltest::WaitForIdle;
using qeltest::WaitForWindowGone;

// The manual layout values the preview writes into each member.
const char* const kManualLayoutPaths[]
    = { "Input/Nesting/CopyCounter", "Input/Nesting/Page", "Input/Nesting/NestedPages", "Input/Nesting/ZOrder",
          "Input/Nesting/Rotations", "Input/Nesting/Mirrors", "Input/Nesting/PositionsMM", "Input/Nesting/Scaling" };

class CollectionPresetTest : public qeltest::MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        ResetColorPageDialogs();
        ColorPageDialogs& dialogs = GetColorPageDialogs();
        dialogs.askName = [this](wxWindow*, const wxString&, const wxString&, bool, wxString& name) {
            name = "By hand";
            ++m_namesAsked;
            return true;
        };
        dialogs.askYesNo = [this](wxWindow*, const wxString& message, const wxString&) {
            m_asked.push_back(message);
            return kPresetAnswerYes;
        };
        dialogs.showMessage
            = [this](wxWindow*, const wxString& message, const wxString&, bool) { m_asked.push_back(message); };
    }
    void TearDown() override
    {
        MainFrameTest::TearDown();
        ResetColorPageDialogs();
    }

    void BuildFrame()
    {
        Build(qeltest::ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
        WatchQuestions();
    }
    void Restart()
    {
        m_watch.reset();
        m_frame->Destroy();
        ASSERT_TRUE(WaitForWindowGone(m_frame));
        m_frame = nullptr;
        BuildFrame();
        WaitForIdle();
    }

    ComGUIManager& Link() { return *m_frame->GetComGUIManager(); }
    QELPreviewWindow& Canvas() { return *m_frame->GetPreviewWindow(); }

    // Chooses the collection and waits until the preview and the collection tab show it.
    void Show(int collection)
    {
        ASSERT_TRUE(WaitFor([&] {
            wxTreeItemId row;
            return m_frame->GetJobList()->FindJobItem(row, collection, -1, -1);
        })) << "collection "
            << collection << " is not listed";
        WaitForIdle();
        m_frame->GetJobList()->SelectJob(collection, true, false);
        ASSERT_TRUE(WaitFor([&] {
            return Canvas().GetJobId() == collection && Canvas().GetScene() && Canvas().GetScene()->SheetCount() > 0;
        })) << "the preview does not show collection "
            << collection << " but " << Canvas().GetJobId() << " with "
            << (Canvas().GetScene() ? Canvas().GetScene()->SheetCount() : -1) << " sheets; selected "
            << m_frame->GetJobList()->GetSelectionSummary().count;
        qeltest::WaitForChoicesDelivered(m_frame);
        m_group = m_frame->GetJobLayoutPanel()->GetCollectionGroup();
        ASSERT_NE(m_group, nullptr);
        m_page = m_group->GetPage();
        ASSERT_NE(m_page, nullptr);
    }

    void Click(int id)
    {
        wxWindow* button = m_page->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    // Where the page of the job lies in the preview: its sheet and its position on it.
    struct Place {
        int sheet = -1;
        float x = 0, y = 0;
    };
    Place PlaceOf(int job)
    {
        Place place;
        CLayoutScene* scene = Canvas().GetScene();
        for (int s = 0; scene && s < scene->SheetCount(); ++s) {
            for (int i = 0; i < scene->Sheet(s).pageCount; ++i) {
                const LayoutPage& page = scene->Page(s, i);
                if (page.jobId == job && page.pageNumber == 1 && page.copyNumber == 0)
                    return { s, page.x, page.y };
            }
        }
        return place;
    }

    std::vector<double> Positions(int job)
    {
        std::vector<double> values;
        Link().GetTicketDoubleVector(kTicketKindJob, job, "Input/Nesting/PositionsMM", values);
        return values;
    }

    int m_namesAsked = 0;
    std::vector<wxString> m_asked;
    clPropertyCollection* m_group = nullptr;
    wxWindow* m_page = nullptr;
};

TEST_F(CollectionPresetTest, AManualLayoutStoredAsPresetAndAppliedSurvivesSaveAndRestart)
{
    BuildFrame();
    if (!Canvas().GetScene())
        GTEST_SKIP() << "no OpenGL context";
    // Three pictures too large to share a sheet: the server puts each on a sheet of its own.
    std::vector<int> members;
    for (const char* name : { "a.jpg", "b.jpg", "c.jpg" }) {
        const int job = ImportJob(name);
        ASSERT_GT(job, 0);
        ASSERT_TRUE(WaitForProcessed(job));
        Link().SetTicketDouble(kTicketKindJob, job, "Input/InputWidthMM", 200.0);
        Link().SetTicketDouble(kTicketKindJob, job, "Input/InputHeightMM", 150.0);
        members.push_back(job);
    }
    ASSERT_EQ(m_frame->GetJobList()->LoadAllJobs(), 0);
    WaitForIdle();
    wxArrayInt selection;
    for (int job : members)
        selection.Add(job);
    m_frame->GetJobList()->SelectJobs(selection, false);
    m_frame->OnJobCommand(JobCommand::NewCollection);
    const int collection = Link().GetTicketInt(kTicketKindJob, members[0], "General/ParentID", -1);
    ASSERT_GE(collection, 0);
    ASSERT_TRUE(WaitFor([&] {
        return Link().GetTicketArrayCount(kTicketKindJob, members.back(), "Input/Nesting/PositionsMM") >= 2;
    })) << "the server did not lay the collection out";
    // Set up for the connected printer, as its members are: showing it resets no printer values.
    Link().SetTicketInt(kTicketKindJob, collection, "Output/Prn/Printer/Model",
        Link().GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 0));
    ASSERT_NO_FATAL_FAILURE(Show(collection));
    ASSERT_GE(Canvas().GetScene()->SheetCount(), 2) << "the layout needs a second sheet";

    // Laid out by hand: the first member's page moves on its sheet, as a drag in the preview moves it.
    const Place start = PlaceOf(members[0]);
    ASSERT_EQ(start.sheet, 0);
    CLayoutScene& scene = *Canvas().GetScene();
    for (int i = 0; i < scene.Sheet(0).pageCount; ++i) {
        LayoutPage& page = scene.Page(0, i);
        if (page.jobId == members[0])
            page.x = page.homeX = start.x + 25.0f;
    }
    Canvas().SetLayoutModified(true);
    m_frame->GetPreviewMediator()->OnPreviewCommand(PreviewNotice::NestingChanged);
    WaitForIdle();
    ASSERT_TRUE(B::GetRadioValue(m_page, CollectionId::ManualLayout, false));

    // Stored with "+" and applied at once.
    Click(CollectionId::AddPreset);
    WaitForIdle();
    ASSERT_EQ(1, m_namesAsked);
    ASSERT_EQ(std::vector<wxString> { "Do you want to apply this preset?" }, m_asked)
        << "the layout on two sheets asks to apply the preset";
    const int preset = m_group->GetPresetId();
    EXPECT_GE(preset, 0);
    EXPECT_EQ("By hand", B::GetStringSelection(m_page, CollectionId::PresetChoice, ""));
    EXPECT_TRUE(B::GetRadioValue(m_page, CollectionId::ManualLayout, false));
    const Place applied = PlaceOf(members[0]);
    EXPECT_EQ(applied.sheet, 0);
    EXPECT_NEAR(applied.x, start.x + 25.0f, 0.5);

    m_frame->OnJobCommand(JobCommand::SaveChanges);
    WaitForIdle();
    for (int job : members) {
        SCOPED_TRACE(job);
        for (const char* path : kManualLayoutPaths)
            EXPECT_TRUE(Link().HasTicketValue(kTicketKindJob, job, path)) << path;
    }
    EXPECT_EQ(preset, Link().GetTicketInt(kTicketKindJob, collection, "Nesting/PresetID", -2));
    EXPECT_EQ(2, Link().GetTicketInt(kTicketKindJob, collection, "Nesting/LayoutSettings", -1));
    const std::vector<double> saved = Positions(members[0]);

    Restart();
    ASSERT_NO_FATAL_FAILURE(Show(collection));
    EXPECT_EQ(saved, Positions(members[0]));
    EXPECT_EQ("By hand", B::GetStringSelection(m_page, CollectionId::PresetChoice, ""));
    EXPECT_TRUE(B::GetRadioValue(m_page, CollectionId::ManualLayout, false));
    const Place reopened = PlaceOf(members[0]);
    EXPECT_EQ(reopened.sheet, 0);
    EXPECT_NEAR(reopened.x, start.x + 25.0f, 0.5);
}

// A collection only looked at keeps its members' tickets as they are when another job is chosen: the layout the
// preview shows is written back only when a page or the canvas changed something.
TEST_F(CollectionPresetTest, ACollectionOnlyLookedAtKeepsItsMembersTicketsWhenAnotherJobIsChosen)
{
    BuildFrame();
    if (!Canvas().GetScene())
        GTEST_SKIP() << "no OpenGL context";
    std::vector<int> members;
    for (const char* name : { "a.jpg", "b.jpg" }) {
        const int job = ImportJob(name);
        ASSERT_GT(job, 0);
        ASSERT_TRUE(WaitForProcessed(job));
        members.push_back(job);
    }
    const int other = ImportJob("c.jpg");
    ASSERT_TRUE(WaitForProcessed(other));
    ASSERT_EQ(m_frame->GetJobList()->LoadAllJobs(), 0);
    WaitForIdle();
    wxArrayInt selection;
    for (int job : members)
        selection.Add(job);
    m_frame->GetJobList()->SelectJobs(selection, false);
    m_frame->OnJobCommand(JobCommand::NewCollection);
    const int collection = Link().GetTicketInt(kTicketKindJob, members[0], "General/ParentID", -1);
    ASSERT_GE(collection, 0);
    ASSERT_TRUE(WaitFor([&] {
        return Link().GetTicketArrayCount(kTicketKindJob, members.back(), "Input/Nesting/PositionsMM") >= 2;
    })) << "the server did not lay the collection out";
    // Set up for the connected printer: showing it resets no printer values (a reset writes, as it must).
    Link().SetTicketInt(kTicketKindJob, collection, "Output/Prn/Printer/Model",
        Link().GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 0));
    ASSERT_NO_FATAL_FAILURE(Show(collection));
    WaitForIdle();
    const auto memberFiles = [&] {
        const std::map<std::string, std::string> all = qeltest::FlushedTicketFiles(*m_frame->GetServerCommands());
        std::map<std::string, std::string> files;
        for (const int job : members) {
            const std::string name = wxString::Format("JOB_%04d.xml", job).utf8_string();
            files[name] = all.count(name) ? all.at(name) : std::string();
        }
        return files;
    };
    const std::map<std::string, std::string> before = memberFiles();

    m_frame->GetJobList()->SelectJob(other, true, true);
    ASSERT_TRUE(WaitFor([&] { return m_frame->GetCurrentJobId() == other; }))
        << "current job " << m_frame->GetCurrentJobId() << ", selected "
        << m_frame->GetJobList()->GetSelectionSummary().count << ", the preview shows " << Canvas().GetJobId();
    WaitForIdle();

    EXPECT_TRUE(m_questions.empty()) << "asked: " << (m_questions.empty() ? wxString() : m_questions[0]);
    const std::map<std::string, std::string> after = memberFiles();
    for (const auto& [name, bytes] : before) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(bytes == after.at(name)) << "the member's ticket was written";
    }
    for (const int job : members)
        EXPECT_FALSE(Link().HasTicketValue(kTicketKindJob, job, "ColorAdjustment/Brightness")) << job;
}

} // namespace
