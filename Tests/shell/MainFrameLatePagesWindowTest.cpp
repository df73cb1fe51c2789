// The colour and print pages of the job view are built when the user first shows them: such a page shows the job
// selected then (also after other jobs were chosen meanwhile), its edits are kept and asked about like those of any
// page, and it holds the expert mode and the groups the job view leaves out as if it had been built at start.
#include "MainFrameFixture.h"
#include "Platform/Palindo/ComInterface.h"
#include "ScreenGrab.h"
#include "controls/DialogIds.h"
#include "controls/clListBook.h"
#include "core/ComGUIManager.h"
#include "joblist/JobList.h"
#include "preview/PreviewMediatorLink.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertyNotebooks.h"
#include "properties/color/clPropertyColorAdjustment.h"
#include "properties/color/clPropertyColorGradation.h"
#include "properties/color/clPropertyColorManagement.h"
#include "properties/color/clPropertyColorSpotColors.h"
#include "properties/layout/clPropertyPageLayout.h"
#include "properties/print/clPropertyDevice.h"
#include "properties/print/clPropertyMedia.h"
#include "properties/print/clPropertyPort.h"
#include "properties/print/clPropertyQuality.h"
#include "shell/MenuHelpers.h"
#include "shell/MenuIds.h"
#include "shell/clPreviewMediator.h"

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/timer.h>
#include <wx/treebase.h>
#include <wx/uiaction.h>

#include "TestSupport.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using qeltest::PumpFor;
using qeltest::WaitFor;
using qeltest::WaitForIdle;
using qeltest::WaitForWindowGone;
using namespace std::chrono_literals;

constexpr int kLayoutPage = 1;
constexpr int kColorPage = 2;
constexpr int kPrintPage = 3;
constexpr int kBrightnessSlider = 10214;

class LatePagesTest : public qeltest::MainFrameTest {
protected:
    void BuildFrame()
    {
        Build(qeltest::ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
        WatchQuestions();
    }

    ComGUIManager& Link() { return *m_frame->GetComGUIManager(); }

    // Two jobs told apart by their brightness and media size; the frame started again on them, as the program's
    // next start does, so that no page of the job view was shown yet.
    void StartWithTwoJobs()
    {
        BuildFrame();
        m_jobA = ImportJob("a.jpg");
        m_jobB = ImportJob("b.jpg");
        ASSERT_GT(m_jobA, 0);
        ASSERT_GT(m_jobB, 0);
        SetJobValues(m_jobA, 17, 1, "A4", 210, 297);
        SetJobValues(m_jobB, -23, 4, "A3", 297, 420);
        m_watch.reset();
        m_frame->Destroy();
        ASSERT_TRUE(WaitForWindowGone(m_frame));
        m_frame = nullptr;
        BuildFrame();
        ASSERT_TRUE(WaitFor([this] { return m_frame->GetJobList()->GetSelectionSummary().count == 1; }));
        WaitForIdle();
    }

    // The frame made as the application object makes it, with no event handled yet: what the constructor alone
    // built. The frame before it (with its jobs) goes first.
    void MakeFrameWithoutEvents()
    {
        m_watch.reset();
        if (m_frame) {
            m_frame->Destroy();
            ASSERT_TRUE(WaitForWindowGone(m_frame));
        }
        m_settings = std::make_unique<clSettingsXml>();
        m_settings->SetLogger(&m_logger);
        m_settings->LoadDefault();
        m_frame = new MainFrame("QEL Palindo", m_settings.get(), -1, -1);
        m_frame->Show(true);
    }

    void SetJobValues(int job, int brightness, int sizeId, const char* sizeName, double width, double height)
    {
        ASSERT_TRUE(Link().SetTicketInt(kTicketKindJob, job, "ColorAdjustment/Brightness", brightness));
        ASSERT_TRUE(Link().SetTicketInt(kTicketKindJob, job, "Output/Prn/Media/Size/ID", sizeId));
        ASSERT_TRUE(Link().SetTicketString(kTicketKindJob, job, "Output/Prn/Media/Size/Name", sizeName));
        ASSERT_TRUE(Link().SetTicketDouble(kTicketKindJob, job, "Output/Prn/Media/Size/Width", width));
        ASSERT_TRUE(Link().SetTicketDouble(kTicketKindJob, job, "Output/Prn/Media/Size/Height", height));
    }

    void ChooseJob(int job)
    {
        m_frame->GetJobList()->SelectJob(job, true, false);
        EXPECT_TRUE(WaitFor([this, job] { return m_frame->GetCurrentJobId() == job; })) << job;
        WaitForIdle();
    }

    // Clicks the page's icon on the strip of the job view, as the user does.
    void ClickPageIcon(int index)
    {
        clListBook* book = m_frame->GetPropertiesBook();
        ASSERT_NE(book, nullptr);
        clListView* strip = book->GetListView();
        const wxRect area = strip->GetPageArea(index);
        ASSERT_FALSE(area.IsEmpty()) << index;
        const wxPoint centre = strip->ClientToScreen(area.GetPosition() + area.GetSize() / 2);
        wxUIActionSimulator sim;
        sim.MouseMove(centre);
        WaitFor([centre] { return wxGetMousePosition() == centre; });
        sim.MouseClick();
        WaitFor([book, index] { return book->GetSelection() == index; });
        ASSERT_EQ(book->GetSelection(), index);
        WaitForIdle();
    }

    // The colour page's tabs are built when first shown: each is shown in turn, as the user clicks their titles, and
    // the first again.
    void ShowEveryColorTab()
    {
        auto* tabs = m_frame->IsJobPageBuilt(kColorPage)
            ? dynamic_cast<wxNotebook*>(m_frame->GetJobColorPanel()->FindWindow(kPropertyNotebookId))
            : nullptr;
        if (!tabs)
            return;
        for (size_t tab = tabs->GetPageCount(); tab-- > 0;) {
            tabs->SetSelection(tab);
            WaitForIdle();
        }
    }

    int ShownBrightness()
    {
        ShowEveryColorTab();
        auto* slider = dynamic_cast<wxSlider*>(m_frame->FindWindow(kBrightnessSlider));
        return slider ? slider->GetValue() : -1000;
    }

    wxString ShownMediaSize()
    {
        auto* format = dynamic_cast<wxChoice*>(m_frame->FindWindow(MediaSizePageId::FormatChoice));
        return format ? format->GetStringSelection() : wxString("(no page)");
    }

    bool AnyPageChanged()
    {
        PropertiesColor* color = m_frame->IsJobPageBuilt(kColorPage) ? m_frame->GetJobColorPanel() : nullptr;
        PropertiesPrint* print = m_frame->IsJobPageBuilt(kPrintPage) ? m_frame->GetJobPrintPanel() : nullptr;
        return (color && color->IsModified()) || (print && print->IsModified());
    }

    // Picks a format on the print page as its drop-down reports a picked row; the page hears of it after a delay.
    void PickFormat(const wxString& name)
    {
        auto* format = dynamic_cast<wxChoice*>(m_frame->FindWindow(MediaSizePageId::FormatChoice));
        ASSERT_NE(format, nullptr);
        const int row = format->FindString(name);
        ASSERT_GE(row, 0);
        format->SetSelection(row);
        wxCommandEvent picked(wxEVT_CHOICE, MediaSizePageId::FormatChoice);
        picked.SetEventObject(format);
        picked.SetInt(row);
        picked.SetString(name);
        format->GetEventHandler()->ProcessEvent(picked);
        EXPECT_TRUE(qeltest::WaitForChoicesDelivered(m_frame));
    }

    void Screenshot(const std::string& name)
    {
        WaitFor([this] { return m_frame->GetPropertiesPane()->IsShownOnScreen(); });
        WaitForIdle();
        const wxImage shot = qeltest::GrabScreen(m_frame->GetPropertiesPane()->GetScreenRect());
        EXPECT_TRUE(shot.SaveFile(qeltest::ArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG));
    }

    int m_jobA = -1;
    int m_jobB = -1;
};

TEST_F(LatePagesTest, APageFirstShownCarriesTheSelectedJobsValuesAndItsTitles)
{
    StartWithTwoJobs();
    // The start builds neither page, though it selects a job.
    EXPECT_EQ(m_frame->GetJobList()->GetSelectionSummary().count, 1);
    EXPECT_FALSE(m_frame->IsJobPageBuilt(kColorPage));
    EXPECT_FALSE(m_frame->IsJobPageBuilt(kPrintPage));
    EXPECT_EQ(m_frame->FindWindow(kBrightnessSlider), nullptr);
    EXPECT_EQ(m_frame->FindWindow(MediaSizePageId::FormatChoice), nullptr);
    ChooseJob(m_jobA);
    // Choosing a job builds no colour page (the print page is asked for its roll media once the preview has
    // pages selected).
    EXPECT_FALSE(m_frame->IsJobPageBuilt(kColorPage));
    EXPECT_EQ(m_frame->FindWindow(kBrightnessSlider), nullptr);
    // The strip shows every page from the start, in its order.
    clListBook* book = m_frame->GetPropertiesBook();
    ASSERT_NE(book, nullptr);
    const wxString titles[] = { "Info", "Layout", "Color", "Print" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(book->GetListView()->GetLabel(i), titles[i]) << i;

    ClickPageIcon(kColorPage);
    EXPECT_TRUE(m_frame->IsJobPageBuilt(kColorPage));
    EXPECT_EQ(ShownBrightness(), 17);
    Screenshot("late-color-page");
    ClickPageIcon(kPrintPage);
    EXPECT_TRUE(m_frame->IsJobPageBuilt(kPrintPage));
    EXPECT_EQ(ShownMediaSize(), "A4");
    Screenshot("late-print-page");

    // The notebooks carry their tab titles.
    auto* colorTabs = dynamic_cast<wxNotebook*>(m_frame->FindWindow(kBrightnessSlider)->GetParent()->GetParent());
    ASSERT_NE(colorTabs, nullptr);
    const std::vector<wxString> colorTitles { "Management", "Spot colors", "Adjustment", "Gradation" };
    ASSERT_EQ(colorTabs->GetPageCount(), colorTitles.size());
    for (size_t i = 0; i < colorTitles.size(); ++i)
        EXPECT_EQ(colorTabs->GetPageText(i), colorTitles[i]);
    auto* printTabs
        = dynamic_cast<wxNotebook*>(m_frame->FindWindow(MediaSizePageId::FormatChoice)->GetParent()->GetParent());
    ASSERT_NE(printTabs, nullptr);
    const std::vector<wxString> printTitles { "Device", "Connection", "Media set", "Media size", "Special" };
    ASSERT_EQ(printTabs->GetPageCount(), printTitles.size());
    for (size_t i = 0; i < printTitles.size(); ++i)
        EXPECT_EQ(printTabs->GetPageText(i), printTitles[i]);

    // Loading a page late is no change of the user's.
    EXPECT_FALSE(AnyPageChanged());
    // Proves that nothing changes later: past every delayed notification of the controls (the longest, the spin
    // control's commit, is 1 s), so a bounded wait.
    PumpFor(1500ms);
    EXPECT_FALSE(AnyPageChanged());
    m_questions.clear();
    m_frame->Close(false);
    EXPECT_TRUE(WaitForWindowGone(m_frame));
    m_frame = nullptr;
    EXPECT_TRUE(m_questions.empty());
}

// Jobs chosen before a page is first shown: the page shows the job chosen last, and once built it follows the next.
TEST_F(LatePagesTest, APageFirstShownAfterOtherJobsWereChosenShowsTheCurrentJob)
{
    StartWithTwoJobs();
    ChooseJob(m_jobA);
    ChooseJob(m_jobB);
    ChooseJob(m_jobA);
    ChooseJob(m_jobB);
    m_frame->GetPropertiesBook()->SetSelection(kColorPage);
    WaitFor([this] { return m_frame->IsJobPageBuilt(kColorPage); });
    WaitForIdle();
    EXPECT_EQ(ShownBrightness(), -23);
    ChooseJob(m_jobA);
    EXPECT_EQ(ShownBrightness(), 17);
    // The print page shows job a too.
    m_frame->GetPropertiesBook()->SetSelection(kPrintPage);
    WaitFor([this] { return m_frame->IsJobPageBuilt(kPrintPage); });
    WaitForIdle();
    EXPECT_EQ(ShownMediaSize(), "A4");
    ChooseJob(m_jobB);
    EXPECT_EQ(ShownMediaSize(), "A3");
    EXPECT_FALSE(AnyPageChanged());
}

TEST_F(LatePagesTest, AnEditOnAPageBuiltLateIsAskedAboutAndSaved)
{
    StartWithTwoJobs();
    ChooseJob(m_jobB);
    ClickPageIcon(kPrintPage);
    ASSERT_EQ(ShownMediaSize(), "A3");
    PickFormat("A4");
    EXPECT_TRUE(m_frame->GetJobPrintPanel()->IsModified());

    // The question of a close, answered "No" here: the job keeps its size.
    wxTreeEvent changing(wxEVT_TREE_SEL_CHANGING);
    changing.SetInt(m_jobA);
    m_questions.clear();
    EXPECT_EQ(m_frame->ConfirmPendingJobChanges(changing, true), DialogAnswer::No);
    EXPECT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(Link().GetTicketString(kTicketKindJob, m_jobB, "Output/Prn/Media/Size/Name", ""), "A3");

    // Accepted without a question (saving the job's settings): written into the job.
    PickFormat("A4");
    m_questions.clear();
    EXPECT_EQ(m_frame->ConfirmPendingJobChanges(changing, false), DialogAnswer::Yes);
    EXPECT_TRUE(m_questions.empty());
    EXPECT_EQ(Link().GetTicketString(kTicketKindJob, m_jobB, "Output/Prn/Media/Size/Name", ""), "A4");
    EXPECT_DOUBLE_EQ(Link().GetTicketDouble(kTicketKindJob, m_jobB, "Output/Prn/Media/Size/Width", 0), 210);

    // A new edit still makes the close ask.
    PickFormat("A3");
    m_questions.clear();
    m_frame->Close(false);
    EXPECT_TRUE(WaitForWindowGone(m_frame));
    m_frame = nullptr;
    EXPECT_EQ(m_questions.size(), 1u);
}

// The expert mode chosen before a page is first shown holds on it, and the groups the job view leaves out stay
// out, in either mode.
TEST_F(LatePagesTest, ExpertModeAndLeftOutGroupsHoldOnPagesBuiltLate)
{
    // Colour correction, simulation profile, media options, unknown spot colours, spot colour definitions,
    // gradation curves and global changes: shown only in expert mode.
    const int expertOnly[] = { ColorAdjustmentId::CorrectionTitle, ColorManagementId::SimulationTitle,
        ColorManagementId::InputTitle, ColorManagementId::OutputTitle, SpotColorsId::UnknownTitle,
        SpotColorsId::DefinitionsTitle, GradationId::GradationTitle, GradationId::ChangeTitle };
    // Reveal buttons, changed-preset warnings, rendering intent, black point, grayscale.
    const int colorLeftOut[] = { ColorManagementId::RevealPresetButton, ColorManagementId::BlackPointCheck,
        ColorManagementId::RevealLabButton, SpotColorsId::RevealPresetButton, ColorAdjustmentId::RevealPresetButton,
        GradationId::RevealPresetButton };
    const int printLeftOut[] = { DevicePageId::OnlyRgb, PortPageId::RestartHint, MediaSetPageId::RemoveMediaButton,
        MediaSetPageId::RevealButton, MediaSetPageId::AddMediaButton, MediaSetPageId::CalibrateHeading,
        MediaSetPageId::ConnectHeading };
    for (const bool expert : { true, false }) {
        SCOPED_TRACE(expert ? "expert" : "basic");
        BuildFrame();
        m_frame->SetExpertMode(expert, true);
        ASSERT_FALSE(m_frame->IsJobPageBuilt(kColorPage));
        m_frame->GetPropertiesBook()->SetSelection(kColorPage);
        WaitFor([this] { return m_frame->IsJobPageBuilt(kColorPage); });
        WaitForIdle();
        ShowEveryColorTab();
        for (const int id : expertOnly) {
            wxWindow* control = m_frame->FindWindow(id);
            ASSERT_NE(control, nullptr) << id;
            EXPECT_EQ(control->IsShown(), expert) << id;
        }
        for (const int id : colorLeftOut)
            EXPECT_EQ(m_frame->FindWindow(id), nullptr) << id;
        ASSERT_NE(m_frame->FindWindow(kBrightnessSlider), nullptr);
        EXPECT_TRUE(m_frame->FindWindow(kBrightnessSlider)->IsShown());
        Screenshot(expert ? "late-color-expert" : "late-color-basic");

        m_frame->GetPropertiesBook()->SetSelection(kPrintPage);
        WaitFor([this] { return m_frame->IsJobPageBuilt(kPrintPage); });
        WaitForIdle();
        for (const int id : printLeftOut)
            EXPECT_EQ(m_frame->FindWindow(id), nullptr) << id;
        // Switching the mode afterwards reaches the late pages as any other.
        m_frame->SetExpertMode(!expert, true);
        for (const int id : expertOnly)
            EXPECT_EQ(m_frame->FindWindow(id)->IsShown(), !expert) << id;
        m_frame->Destroy();
        EXPECT_TRUE(WaitForWindowGone(m_frame));
        m_frame = nullptr;
        m_watch.reset();
    }
}

// The Edit menu's fitting to the media height needs the job's roll media state, which the print page knows: the
// page is asked (and built) for it when the menu needs it, also when the user never showed it.
TEST_F(LatePagesTest, TheEditMenuFollowsTheRollMediaOfAJobWhosePrintPageWasNeverShown)
{
    StartWithTwoJobs();
    // Job a on the printer's roll.
    ASSERT_TRUE(Link().SetTicketInt(kTicketKindJob, m_jobA, "Output/Prn/Specific/MediaSource", 9));
    ASSERT_TRUE(Link().SetTicketString(kTicketKindJob, m_jobA, "Output/Prn/Specific/MediaSourceName", "Roll Paper"));
    SetJobValues(m_jobA, 17, 9, "Roll 610 mm", 610, 10000);
    wxMenu* edit = m_frame->GetEditMenu();
    ASSERT_NE(edit, nullptr);
    ASSERT_FALSE(m_frame->IsJobPageBuilt(kPrintPage));
    struct Case {
        const char* name;
        int job;
        bool fitsHeight;
    };
    const Case cases[]
        = { { "roll job a", m_jobA, false }, { "sheet job b", m_jobB, true }, { "roll job a again", m_jobA, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseJob(c.job);
        // The job's pages are selected on the canvas, so that the fitting items count.
        ASSERT_TRUE(IsMenuItemEnabled(edit, LayoutItem::FitToMediaWidth));
        EXPECT_EQ(IsMenuItemEnabled(edit, LayoutItem::FitToMediaHeight), c.fitsHeight);
        EXPECT_EQ(IsMenuItemEnabled(edit, LayoutItem::FitToMediaSize), c.fitsHeight);
    }
    EXPECT_FALSE(AnyPageChanged());
}

// The layout page is not on the first screen (the info page is): the constructor leaves it for the first idle time
// after the job list shows, and then it is there with the selected job, its tabs and no change, before the user
// can reach it.
TEST_F(LatePagesTest, TheLayoutPageIsBuiltRightAfterTheStartWithTheSelectedJob)
{
    StartWithTwoJobs();
    MakeFrameWithoutEvents();
    ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
    EXPECT_FALSE(m_frame->IsJobPageBuilt(kLayoutPage));
    EXPECT_EQ(m_frame->FindWindow(PageLayoutId::Width), nullptr);
    WatchQuestions();
    ASSERT_TRUE(WaitFor([this] { return m_frame->IsJobPageBuilt(kLayoutPage); }));
    ASSERT_TRUE(WaitFor([this] { return m_frame->GetCurrentJobId() > 0; }));
    WaitForIdle();
    PropertiesLayout* layout = m_frame->GetJobLayoutPanel();
    ASSERT_NE(layout, nullptr);
    EXPECT_NE(m_frame->FindWindow(PageLayoutId::Width), nullptr);
    EXPECT_EQ(layout->GetLoadedId(), m_frame->GetCurrentJobId());
    EXPECT_FALSE(layout->IsModified());
    // The job view's four layout tabs: Page Layout, Collection, Marks, Footer.
    wxNotebook* tabs = m_frame->GetLayoutNotebook();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetPageCount(), 4u);
    // The page follows the jobs chosen afterwards.
    const int other = m_frame->GetCurrentJobId() == m_jobA ? m_jobB : m_jobA;
    ChooseJob(other);
    EXPECT_EQ(layout->GetLoadedId(), other);
    EXPECT_FALSE(layout->IsModified());
    EXPECT_TRUE(m_questions.empty());
}

// What reaches the layout page before its idle time came (the print page's roll media, the canvas, the menus, a
// test's look at its tabs) builds it first, so that nothing sent to it is lost; a frame closed before then goes
// without building it.
TEST_F(LatePagesTest, WhatReachesTheLayoutPageBeforeItIsBuiltBuildsIt)
{
    BuildFrame();
    ASSERT_GT(ImportJob("a.jpg"), 0);
    struct Case {
        const char* name;
        std::function<void(MainFrame&)> reach;
        std::function<bool(MainFrame&)> arrived;
    };
    const Case cases[] = {
        { "roll media from the print page", [](MainFrame& frame) { frame.SetLayoutPageValue(true, true, true); },
            [](MainFrame& frame) { return frame.GetJobLayoutPanel()->IsRollMedia(); } },
        { "a look at the layout tabs", [](MainFrame& frame) { EXPECT_NE(frame.GetLayoutNotebook(), nullptr); },
            [](MainFrame& frame) { return frame.GetLayoutNotebook()->GetPageCount() == 4; } },
        { "a changed collection sheet on the canvas",
            [](MainFrame& frame) { frame.GetPreviewMediator()->OnPreviewCommand(PreviewNotice::NestingChanged); },
            [](MainFrame& frame) { return frame.FindWindow(PageLayoutId::Width) != nullptr; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFrameWithoutEvents();
        ASSERT_FALSE(m_frame->IsJobPageBuilt(kLayoutPage));
        c.reach(*m_frame);
        EXPECT_TRUE(m_frame->IsJobPageBuilt(kLayoutPage));
        EXPECT_TRUE(c.arrived(*m_frame));
        WatchQuestions();
        WaitForIdle();
        // Built once: the idle time finds it there.
        EXPECT_TRUE(c.arrived(*m_frame));
        EXPECT_EQ(m_frame->GetLayoutNotebook()->GetPageCount(), 4u);
    }
    // Closed before its first event: the page is never built and nothing is left behind.
    MakeFrameWithoutEvents();
    MainFrame* closed = m_frame;
    m_frame->Destroy();
    m_frame = nullptr;
    EXPECT_TRUE(WaitForWindowGone(closed));
    EXPECT_TRUE(m_questions.empty());
}

} // namespace
