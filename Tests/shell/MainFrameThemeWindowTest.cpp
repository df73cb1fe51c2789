// The main window in each colour theme, read back from the screen: the main toolbar, the notebooks of the property
// pages and the panes change colour when the theme changes, and the page book shows each page's own icon.
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "controls/ColorThemeHandler.h"
#include "controls/clListBook.h"
#include "controls/clSplitterWindow.h"
#include "properties/clPropertyInfo.h"
#include "shell/MenuIds.h"

#include <wx/combobox.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <cstdlib>
#include "TestSupport.h"

namespace {

using qeltest::MainFrameTest;

int GreyAt(const wxImage& shot, int x, int y)
{
    return (shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y)) / 3;
}

// Whether the screen area holds a pixel of the strong red of the colour pictogram.
bool HasStrongRed(const wxImage& shot)
{
    for (int y = 0; y < shot.GetHeight(); ++y) {
        for (int x = 0; x < shot.GetWidth(); ++x) {
            if (shot.GetRed(x, y) > 170 && shot.GetGreen(x, y) < 100 && shot.GetBlue(x, y) < 100)
                return true;
        }
    }
    return false;
}

class MainFrameThemeTest : public MainFrameTest {
protected:
    void ShowTheme(int type)
    {
        m_frame->ApplyColorTheme(type, true);
        qeltest::WaitForIdle();
        const wxImage shot = qeltest::GrabScreen(m_frame->GetScreenRect());
        shot.SaveFile(qeltest::ArtifactDir() + wxString::Format("/MainWindow-theme-%d.png", type), wxBITMAP_TYPE_PNG);
    }
};

TEST_F(MainFrameThemeTest, ToolbarHoldsTheCommandToolsAndPresetControls)
{
    Build(qeltest::ComLibraryFile());
    wxToolBar* bar = m_frame->GetMainToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsShown());
    const int ids[] = { JobCommand::ImportJob, JobCommand::DeleteJob, JobCommand::SaveChanges, JobCommand::Print,
        JobCommand::CalculatePreview, JobCommand::ExportToTiff, JobCommand::Cancel, JobCommand::NewCollection,
        JobCommand::RefreshCollection, ActionsMenu::Preferences, ActionsMenu::SetupWizard };
    for (const int id : ids) {
        SCOPED_TRACE(id);
        const wxToolBarToolBase* tool = bar->FindById(id);
        ASSERT_NE(tool, nullptr);
        EXPECT_TRUE(tool->GetLabel().empty());
        EXPECT_FALSE(tool->GetShortHelp().empty());
        EXPECT_TRUE(tool->GetNormalBitmap().IsOk());
        EXPECT_EQ(tool->GetNormalBitmap().GetSize(), wxSize(32, 32));
    }
    EXPECT_EQ(bar->FindById(JobCommand::ImportJob)->GetShortHelp(), "Import Job");
    EXPECT_EQ(bar->FindById(ActionsMenu::SetupWizard)->GetShortHelp(), "Setup Wizard");

    // Three separators between the tool groups, one before the preset controls, which come last.
    int separators = 0;
    for (size_t i = 0; i < bar->GetToolsCount(); ++i)
        separators += bar->GetToolByPos(static_cast<int>(i))->IsSeparator() ? 1 : 0;
    EXPECT_EQ(separators, 4);
    const size_t count = bar->GetToolsCount();
    ASSERT_GE(count, 2u);
    EXPECT_EQ(bar->GetToolByPos(static_cast<int>(count - 2))->GetId(), JobCommand::PresetChoice);
    EXPECT_EQ(bar->GetToolByPos(static_cast<int>(count - 1))->GetId(), JobCommand::RevealPreferencesFolder);
    auto* presets = dynamic_cast<wxComboBox*>(m_frame->FindWindow(JobCommand::PresetChoice));
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->GetValue(), "Default Settings");

    // A tool reports its command to the frame.
    int fired = 0;
    m_frame->Bind(
        wxEVT_TOOL, [&fired](wxCommandEvent& event) { fired = event.GetId(); }, ActionsMenu::Preferences);
    wxCommandEvent click(wxEVT_TOOL, ActionsMenu::Preferences);
    click.SetEventObject(bar);
    bar->ProcessWindowEvent(click);
    EXPECT_EQ(fired, ActionsMenu::Preferences);
}

TEST_F(MainFrameThemeTest, ToolbarNotebookAndStatusBarFollowEveryThemeChange)
{
    Build(qeltest::ComLibraryFile());
    wxToolBar* bar = m_frame->GetMainToolBar();
    ASSERT_NE(bar, nullptr);
    m_frame->GetPropertiesBook()->SetSelection(1);
    wxNotebook* layout = m_frame->GetLayoutNotebook();
    ASSERT_NE(layout, nullptr);

    struct Case {
        int type;
        int toolbarTop, toolbarBottom; // the toolbar's own gradient (container role)
        int statusBar; // the pane colour, also the splitters' sash
    };
    // Each theme twice, so that a change back to a theme shown before is seen too.
    const Case cases[] = { { 2, 210, 140, 210 }, { 3, 190, 120, 190 }, { 1, 240, 170, 235 }, { 3, 190, 120, 190 },
        { 2, 210, 140, 210 } };
    int previousHeader = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ShowTheme(c.type);

        // The toolbar's free right end shows its gradient: near c0 at the top, half way at the middle.
        const wxRect barRect = bar->GetScreenRect();
        const wxImage barShot = qeltest::GrabScreen(barRect);
        const int x = barRect.width - 3;
        EXPECT_NEAR(GreyAt(barShot, x, 1), c.toolbarTop, 5);
        EXPECT_NEAR(GreyAt(barShot, x, barRect.height / 2), (c.toolbarTop + c.toolbarBottom) / 2, 5);
        EXPECT_NEAR(GreyAt(barShot, x, barRect.height - 2), c.toolbarBottom, 6);

        // The notebook header starts from the top of its slice of the pane's gradient.
        wxColour top;
        GetGradientColours(layout, layout->GetPosition().x, layout->GetPosition().y, layout->GetClientSize().x,
            layout->GetClientSize().y, nullptr, &top, nullptr);
        const wxImage notebookShot = qeltest::GrabScreen(layout->GetScreenRect());
        const int header = GreyAt(notebookShot, notebookShot.GetWidth() - 5, 4);
        EXPECT_NEAR(header, top.Red(), 8);
        EXPECT_NE(header, previousHeader);
        previousHeader = header;

        // The sash of the properties splitter takes the pane colour too.
        const clSplitterWindow* splitter = m_frame->GetPropertiesSplitter();
        const wxRect sashGrip = splitter->GetGripArea();
        const wxImage sashShot = qeltest::GrabScreen(
            wxRect(splitter->ClientToScreen(wxPoint(sashGrip.x + sashGrip.width / 2, sashGrip.GetBottom() + 20)),
                wxSize(1, 1)));
        EXPECT_NEAR(GreyAt(sashShot, 0, 0), c.statusBar, 3);

        const wxImage statusShot = qeltest::GrabScreen(m_frame->GetStatusBar()->GetScreenRect());
        EXPECT_NEAR(GreyAt(statusShot, statusShot.GetWidth() / 3, statusShot.GetHeight() / 2), c.statusBar, 3);
    }
}

TEST_F(MainFrameThemeTest, ThePlaceLabelOnTheMapKeepsItsOwnColours)
{
    Build(qeltest::ComLibraryFile());
    wxWindow* place = m_frame->FindWindow(kInfoPlaceLabel);
    wxWindow* caption = m_frame->FindWindow(kInfoFileCaption);
    ASSERT_NE(place, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(GetThemeRole(place), 0);
    EXPECT_NE(GetThemeRole(caption), 0);
}

TEST_F(MainFrameThemeTest, EveryPageShowsItsOwnIcon)
{
    Build(qeltest::ComLibraryFile());
    clListBook* book = m_frame->GetPropertiesBook();
    ASSERT_NE(book, nullptr);
    clListView* strip = book->GetListView();
    ASSERT_EQ(strip->GetImageCount(), 5);
    // The frame's move of page 0's icon to slot 5 is refused with five icons: every slot shows its own image,
    // and the book, which has no logger, writes nothing about it.
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(strip->GetImagePosition(slot), slot);
    EXPECT_EQ(book->GetLogger(), nullptr);
    EXPECT_FALSE(LogText().Contains("Invalid page index"));

    // What the screen shows: the colour pictogram sits above "Color" and nowhere else.
    ShowTheme(1);
    const wxPoint origin = strip->GetScreenPosition();
    for (int page = 0; page < book->GetPageCount(); ++page) {
        SCOPED_TRACE(strip->GetLabel(page));
        const wxRect area = strip->GetPageArea(page);
        ASSERT_GT(area.width, 0);
        const wxImage icon = qeltest::GrabScreen(wxRect(origin + area.GetTopLeft(), wxSize(area.width, 32)));
        EXPECT_EQ(HasStrongRed(icon), strip->GetLabel(page) == "Color");
    }
}

} // namespace
