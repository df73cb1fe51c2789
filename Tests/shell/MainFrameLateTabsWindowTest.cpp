// The tabs of the job view's layout and colour pages after the first, the print page's connection and special
// tabs and the verification page's second strip are built when the user first shows them:
// such a tab shows the job selected then, its edits are saved like those of any tab, the pages' saves with tabs
// never shown write nothing, and the expert mode and the groups the job view leaves out hold on it.
#include "MainFrameFixture.h"
#include "Platform/Palindo/ComInterface.h"
#include "ScreenGrab.h"
#include "controls/DialogIds.h"
#include "controls/clListBook.h"
#include "core/ComGUIManager.h"
#include "core/FolderHelpers.h"
#include "core/ServerCommands.h"
#include "joblist/JobList.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertiesVerify.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyBase.h"
#include "properties/color/clPropertyColorAdjustment.h"
#include "properties/layout/CollectionPage.h"
#include "properties/layout/FooterPage.h"
#include "properties/layout/clPropertyMarksExt.h"
#include "properties/print/clPropertyPort.h"
#include "properties/print/clPropertySpecial.h"
#include "properties/verify/VerifyIds.h"

#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/timer.h>
#include <wx/treebase.h>

#include "ChoiceWait.h"
#include "TestSupport.h"
#include "TicketFiles.h"
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using qeltest::WaitFor;
using qeltest::WaitForIdle;
using qeltest::WaitForWindowGone;
using qeltest::ChangedTicketFiles;
using qeltest::FlushedTicketFiles;

constexpr int kLayoutPage = 1;
constexpr int kColorPage = 2;
constexpr int kPrintPage = 3;
constexpr int kVerifyPage = 4;

// A chart the stand-in lists for the measuring device 15, which the jobs are measured with.
const char kChart[] = "Ugra Fogra-MediaWedge V3.0a.tif";

// A value of a job shown on a tab that is not the first of its page.
struct TabValue {
    const char* name;
    int page;
    int tab;
    int control;
    const char* path;
    int jobA;
    int jobB;
    int chosen;
};

const TabValue kTabValues[] = {
    { "crop mark type", kLayoutPage, kLayoutMarksTab, CropMarksId::TypeChoice, "Edit/CropMark/Type",
        CropMarkType::Standard, CropMarkType::Tombo, CropMarkType::Corner },
    { "brightness", kColorPage, kColorAdjustmentTab, ColorAdjustmentId::BrightnessSlider, "ColorAdjustment/Brightness",
        17, -23, 40 },
    { "colour density", kPrintPage, kPrintSpecialTab, SpecialPageId::DensitySlider, "Output/Prn/Specific/ColorDensity",
        12, -30, 25 },
};

int ShownValue(wxWindow* window, int control)
{
    if (auto* slider = clPropertyBase::FindControl<wxSlider>(window, control))
        return slider->GetValue();
    return static_cast<int>(reinterpret_cast<intptr_t>(
        clPropertyBase::GetSelectedClientData(window, control, reinterpret_cast<void*>(-1))));
}

// The user's pick: the control set and its event sent, as the toolkit does for a click.
void Choose(wxWindow* window, int control, int value)
{
    if (auto* slider = clPropertyBase::FindControl<wxSlider>(window, control)) {
        slider->SetValue(value);
        wxCommandEvent moved(wxEVT_SLIDER, control);
        moved.SetEventObject(slider);
        moved.SetInt(value);
        slider->GetEventHandler()->ProcessEvent(moved);
        return;
    }
    auto* choice = clPropertyBase::FindControl<wxChoice>(window, control);
    ASSERT_NE(choice, nullptr);
    const int row = clPropertyBase::FindClientData(window, control, reinterpret_cast<void*>(intptr_t(value)), -1);
    ASSERT_GE(row, 0);
    choice->SetSelection(row);
    wxCommandEvent picked(wxEVT_CHOICE, control);
    picked.SetEventObject(choice);
    picked.SetInt(row);
    choice->GetEventHandler()->ProcessEvent(picked);
}

class LateTabsTest : public qeltest::MainFrameTest {
protected:
    void BuildFrame()
    {
        // A product with the verification page.
        if (!m_product)
            m_product = std::make_unique<qeltest::ScopedEnv>("PALINDO_PRODUCT_TYPE", "101");
        Build(qeltest::ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
        WatchQuestions();
    }

    ComGUIManager& Link() { return *m_frame->GetComGUIManager(); }

    // Two jobs told apart by the values of the table; the frame started again on them, as the program's next start
    // does, so that no tab of the job view was shown yet.
    void StartWithTwoJobs()
    {
        BuildFrame();
        m_jobA = ImportJob("a.jpg");
        m_jobB = ImportJob("b.jpg");
        ASSERT_GT(m_jobA, 0);
        ASSERT_GT(m_jobB, 0);
        for (const TabValue& v : kTabValues) {
            ASSERT_TRUE(Link().SetTicketInt(kTicketKindJob, m_jobA, v.path, v.jobA));
            ASSERT_TRUE(Link().SetTicketInt(kTicketKindJob, m_jobB, v.path, v.jobB));
        }
        // Both measured by the device the chart is made for; the second strip of job B prints it.
        for (const int job : { m_jobA, m_jobB })
            ASSERT_TRUE(Link().SetTicketInt(kTicketKindJob, job, "Workflow/Verify/MeasurementData/DeviceId", 15));
        ASSERT_TRUE(Link().SetTicketString(
            kTicketKindJob, m_jobB, "Footer/ControlstripFile2", wxString("$(CONTROLSTRIP)/") + kChart));
        m_watch.reset();
        m_frame->Destroy();
        ASSERT_TRUE(WaitForWindowGone(m_frame));
        m_frame = nullptr;
        BuildFrame();
        ASSERT_TRUE(WaitFor([this] { return m_frame->GetJobList()->GetSelectionSummary().count == 1; }));
        // The server processes what it was sent and writes the outcome into the jobs' tickets: the tests compare
        // ticket files, so they begin once it is done.
        for (const int job : { m_jobA, m_jobB })
            ASSERT_TRUE(WaitForProcessed(job)) << "job " << job;
        WaitForIdle();
    }

    void ChooseJob(int job)
    {
        m_frame->GetJobList()->SelectJob(job, true, false);
        EXPECT_TRUE(WaitFor([this, job] { return m_frame->GetCurrentJobId() == job; })) << job;
        WaitForIdle();
    }

    void ShowPage(int page)
    {
        m_frame->GetPropertiesBook()->SetSelection(page);
        WaitFor([this, page] { return m_frame->IsJobPageBuilt(page) || page == kLayoutPage; });
        WaitForIdle();
    }

    PropertiesPanel* PanelOf(int page)
    {
        if (page == kColorPage)
            return m_frame->IsJobPageBuilt(kColorPage) ? m_frame->GetJobColorPanel() : nullptr;
        if (page == kPrintPage)
            return m_frame->IsJobPageBuilt(kPrintPage) ? m_frame->GetJobPrintPanel() : nullptr;
        wxWindow* host = m_frame->GetPropertiesBook()->GetPage(page);
        return host && !host->GetChildren().empty() ? dynamic_cast<PropertiesPanel*>(host->GetChildren()[0]) : nullptr;
    }

    wxWindow* TabOf(int page, int place)
    {
        PropertiesPanel* panel = PanelOf(page);
        if (auto* layout = dynamic_cast<PropertiesLayout*>(panel))
            return layout->GetPages().at(static_cast<size_t>(place));
        if (auto* color = dynamic_cast<PropertiesColor*>(panel))
            return color->GetPage(place);
        if (auto* print = dynamic_cast<PropertiesPrint*>(panel))
            return print->GetPages().at(static_cast<size_t>(place));
        if (auto* verify = dynamic_cast<PropertiesVerify*>(panel))
            return verify->GetPage(place);
        return nullptr;
    }

    // Shows the tab, as a click on its title does.
    void ShowTab(wxWindow* tab)
    {
        ASSERT_NE(tab, nullptr);
        auto* notebook = dynamic_cast<wxNotebook*>(tab->GetParent());
        ASSERT_NE(notebook, nullptr);
        const int index = notebook->FindPage(tab);
        ASSERT_NE(index, wxNOT_FOUND);
        notebook->SetSelection(static_cast<size_t>(index));
        WaitForIdle();
    }

    void Screenshot(const std::string& name)
    {
        WaitFor([this] { return m_frame->GetPropertiesPane()->IsShownOnScreen(); });
        WaitForIdle();
        const wxImage shot = qeltest::GrabScreen(m_frame->GetPropertiesPane()->GetScreenRect());
        EXPECT_TRUE(shot.SaveFile(qeltest::ArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG));
    }

    // Picks an entry of a choice by its text, as its drop-down reports a picked row.
    void ChooseText(wxWindow* window, int control, const wxString& text)
    {
        auto* choice = clPropertyBase::FindControl<wxChoice>(window, control);
        ASSERT_NE(choice, nullptr);
        const int row = choice->FindString(text);
        ASSERT_NE(row, wxNOT_FOUND) << text;
        choice->SetSelection(row);
        wxCommandEvent picked(wxEVT_CHOICE, control);
        picked.SetEventObject(choice);
        picked.SetInt(row);
        picked.SetString(text);
        choice->GetEventHandler()->ProcessEvent(picked);
    }

    void TearDown() override
    {
        MainFrameTest::TearDown();
        m_product.reset();
    }

    int m_jobA = -1;
    int m_jobB = -1;
    std::unique_ptr<qeltest::ScopedEnv> m_product;
};

// Jobs chosen before a tab is first shown: the tab shows the job chosen last, follows the next once built, is no
// change by itself, and the user's pick on it is saved into the job.
TEST_F(LateTabsTest, ATabFirstShownShowsTheCurrentJobAndItsEditIsSaved)
{
    StartWithTwoJobs();
    for (const TabValue& v : kTabValues) {
        SCOPED_TRACE(v.name);
        ChooseJob(m_jobA);
        ChooseJob(m_jobB);
        ShowPage(v.page);
        PropertiesPanel* panel = PanelOf(v.page);
        ASSERT_NE(panel, nullptr);
        wxWindow* tab = TabOf(v.page, v.tab);
        ASSERT_NE(tab, nullptr);
        EXPECT_FALSE(panel->IsTabBuilt(tab));
        EXPECT_EQ(m_frame->FindWindow(v.control), nullptr);
        ShowTab(tab);
        EXPECT_TRUE(panel->IsTabBuilt(tab));
        EXPECT_EQ(ShownValue(tab, v.control), v.jobB);
        Screenshot(std::string("late-tab-") + v.name);
        ChooseJob(m_jobA);
        EXPECT_EQ(ShownValue(tab, v.control), v.jobA);
        EXPECT_FALSE(panel->IsModified());
        Choose(tab, v.control, v.chosen);
        EXPECT_TRUE(panel->IsModified());
        // Accepted without a question (saving the job's settings): written into the job.
        wxTreeEvent changing(wxEVT_TREE_SEL_CHANGING);
        changing.SetInt(m_jobB);
        m_questions.clear();
        EXPECT_EQ(m_frame->ConfirmPendingJobChanges(changing, false), DialogAnswer::Yes);
        EXPECT_EQ(Link().GetTicketInt(kTicketKindJob, m_jobA, v.path, -99), v.chosen);
        EXPECT_EQ(Link().GetTicketInt(kTicketKindJob, m_jobB, v.path, -99), v.jobB);
    }
}

// The pages shown, their other tabs never: saving the job's settings writes no ticket.
TEST_F(LateTabsTest, ASaveWithTabsNeverShownWritesNoTicket)
{
    StartWithTwoJobs();
    ChooseJob(m_jobA);
    for (const int page : { kLayoutPage, kColorPage, kPrintPage, kVerifyPage })
        ShowPage(page);
    WaitForIdle();
    const std::map<std::string, std::string> before = FlushedTicketFiles(*m_frame->GetServerCommands());
    ASSERT_FALSE(before.empty());
    wxTreeEvent changing(wxEVT_TREE_SEL_CHANGING);
    changing.SetInt(m_jobB);
    EXPECT_EQ(m_frame->ConfirmPendingJobChanges(changing, false), DialogAnswer::Yes);
    for (const TabValue& v : kTabValues)
        EXPECT_EQ(m_frame->FindWindow(v.control), nullptr) << v.name;
    for (const int control : { int(PortPageId::RawPort), int(ControlStrip2Id::ChartChoice) })
        EXPECT_EQ(m_frame->FindWindow(control), nullptr) << control;
    const std::map<std::string, std::string> after = FlushedTicketFiles(*m_frame->GetServerCommands());
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
        SCOPED_TRACE(name);
        auto found = after.find(name);
        ASSERT_NE(found, after.end());
        EXPECT_TRUE(found->second == bytes);
    }
}

// Every page of the job view and every tab of theirs shown, nothing edited: the showing writes no ticket, nor does
// leaving the job for the next.
TEST_F(LateTabsTest, ShowingEveryPageAndTabWritesNoTicket)
{
    StartWithTwoJobs();
    ChooseJob(m_jobB);
    const std::map<std::string, std::string> before = FlushedTicketFiles(*m_frame->GetServerCommands());
    ASSERT_FALSE(before.empty());
    clListBook* book = m_frame->GetPropertiesBook();
    for (int page = 0; page < book->GetPageCount(); ++page) {
        SCOPED_TRACE(page);
        ShowPage(page);
        qeltest::ShowEveryTab(book->GetPage(page), m_frame);
        if (PropertiesPanel* panel = PanelOf(page)) {
            EXPECT_FALSE(panel->IsModified());
        }
    }
    EXPECT_EQ(ChangedTicketFiles(before, FlushedTicketFiles(*m_frame->GetServerCommands())),
        std::vector<std::string> {});
    wxTreeEvent changing(wxEVT_TREE_SEL_CHANGING);
    changing.SetInt(m_jobA);
    EXPECT_EQ(m_frame->ConfirmPendingJobChanges(changing, false), DialogAnswer::Yes);
    EXPECT_EQ(ChangedTicketFiles(before, FlushedTicketFiles(*m_frame->GetServerCommands())),
        std::vector<std::string> {});
}

// Every tab of the colour and print pages shown in turn with a job chosen: each is on screen with its controls
// once the drop-downs told their pages, and the pane is grabbed for a look (the grabs of two builds are compared
// pixel for pixel when the way the tabs are built changes).
TEST_F(LateTabsTest, EveryColourAndPrintTabIsShownWithTheJob)
{
    StartWithTwoJobs();
    ChooseJob(m_jobB);
    for (const int page : { kColorPage, kPrintPage }) {
        SCOPED_TRACE(page);
        ShowPage(page);
        auto* tabs = dynamic_cast<wxNotebook*>(PanelOf(page)->FindWindow(kPropertyNotebookId));
        ASSERT_NE(tabs, nullptr);
        for (size_t tab = 0; tab < tabs->GetPageCount(); ++tab) {
            SCOPED_TRACE(tab);
            tabs->SetSelection(tab);
            EXPECT_TRUE(qeltest::WaitForChoicesDelivered(m_frame));
            EXPECT_TRUE(tabs->GetPage(tab)->IsShownOnScreen());
            EXPECT_FALSE(tabs->GetPage(tab)->GetChildren().empty());
            Screenshot("job-page" + std::to_string(page) + "-tab" + std::to_string(tab));
        }
        EXPECT_FALSE(PanelOf(page)->IsModified());
    }
}

// The expert mode chosen before a tab is first shown holds on it, and the groups the job view leaves out stay out.
TEST_F(LateTabsTest, ExpertModeAndLeftOutGroupsHoldOnTabsBuiltLate)
{
    struct Group {
        const char* name;
        int page;
        int tab;
        int control;
    };
    const Group expertGroups[] = {
        { "collection spacing", kLayoutPage, kLayoutCollectionTab, CollectionId::SpacingTitle },
        { "crop mark options", kLayoutPage, kLayoutMarksTab, CropMarksId::OptionsHeading },
        { "footer options", kLayoutPage, kLayoutFooterTab, FooterId::OptionsTitle },
        { "connection protocol", kPrintPage, kPrintPortTab, PortPageId::ProtocolLabel },
    };
    const Group leftOut[] = {
        { "collection preset reveal", kLayoutPage, kLayoutCollectionTab, CollectionId::RevealPreset },
        { "footer strip", kLayoutPage, kLayoutFooterTab, FooterId::StripTitle },
        { "connection restart hint", kPrintPage, kPrintPortTab, PortPageId::RestartHint },
    };
    for (const bool expert : { true, false }) {
        SCOPED_TRACE(expert ? "expert" : "basic");
        BuildFrame();
        m_frame->SetExpertMode(expert, true);
        for (const Group& g : expertGroups) {
            SCOPED_TRACE(g.name);
            ShowPage(g.page);
            wxWindow* tab = TabOf(g.page, g.tab);
            ASSERT_NE(tab, nullptr);
            EXPECT_FALSE(PanelOf(g.page)->IsTabBuilt(tab));
            ShowTab(tab);
            wxWindow* control = tab->FindWindow(g.control);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->IsShown(), expert);
            Screenshot(std::string("late-tab-") + (expert ? "expert-" : "basic-") + g.name);
        }
        for (const Group& g : leftOut) {
            SCOPED_TRACE(g.name);
            wxWindow* control = TabOf(g.page, g.tab)->FindWindow(g.control);
            EXPECT_TRUE(control == nullptr || !control->IsShown());
        }
        // Switching the mode afterwards reaches the tabs built late as any other.
        m_frame->SetExpertMode(!expert, true);
        for (const Group& g : expertGroups)
            EXPECT_EQ(TabOf(g.page, g.tab)->FindWindow(g.control)->IsShown(), !expert) << g.name;
        for (const int page : { kLayoutPage, kPrintPage })
            EXPECT_FALSE(PanelOf(page)->IsModified()) << page;
        m_frame->Destroy();
        EXPECT_TRUE(WaitForWindowGone(m_frame));
        m_frame = nullptr;
        m_watch.reset();
    }
}

// The second strip's tab first shown after jobs were chosen: it lists the charts and shows the chart of the job
// chosen last, follows the next job, is no change by itself, and the chart picked on it is saved into the job.
TEST_F(LateTabsTest, AStripTabFirstShownShowsTheJobsChartAndThePickedChartIsSaved)
{
    StartWithTwoJobs();
    ChooseJob(m_jobA);
    ChooseJob(m_jobB);
    ShowPage(kVerifyPage);
    PropertiesPanel* panel = PanelOf(kVerifyPage);
    ASSERT_NE(panel, nullptr);
    wxWindow* tab = TabOf(kVerifyPage, kVerifyStrip2Tab);
    ASSERT_NE(tab, nullptr);
    EXPECT_FALSE(panel->IsTabBuilt(tab));
    ShowTab(tab);
    ASSERT_TRUE(panel->IsTabBuilt(tab));
    auto* charts = clPropertyBase::FindControl<wxChoice>(tab, ControlStrip2Id::ChartChoice);
    ASSERT_NE(charts, nullptr);
    EXPECT_EQ(charts->GetStringSelection(), kChart);
    Screenshot("late-tab-second-strip");
    ChooseJob(m_jobA);
    EXPECT_EQ(charts->GetStringSelection(), "None");
    EXPECT_FALSE(panel->IsModified());
    ChooseText(tab, ControlStrip2Id::ChartChoice, kChart);
    EXPECT_TRUE(panel->IsModified());
    wxTreeEvent changing(wxEVT_TREE_SEL_CHANGING);
    changing.SetInt(m_jobB);
    m_questions.clear();
    EXPECT_EQ(m_frame->ConfirmPendingJobChanges(changing, false), DialogAnswer::Yes);
    EXPECT_EQ(Link().GetTicketString(kTicketKindJob, m_jobA, "Footer/ControlstripFile2", ""),
        wxString("$(CONTROLSTRIP)/") + kChart);
}

} // namespace
