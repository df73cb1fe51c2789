// The preview toolbar under the canvas of a real main frame, built against the stand-in server.
#include "MainFrameFixture.h"
#include "Platform/theme/ToolbarOverflow.h"
#include "ScreenGrab.h"
#include "controls/clStaticBitmapButton.h"
#include "controls/wxSpinCtrlDbl.h"
#include "shell/MenuIds.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "TestSupport.h"
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using qeltest::WaitFor;
using qeltest::WaitForIdle;

constexpr int kToolBarPanelId = PreviewToolBarId::Panel;
constexpr int kZoomFieldId = PreviewToolBarId::ZoomField;
constexpr int kPageFieldId = PreviewToolBarId::PageField;
constexpr int kBackgroundButtonId = PreviewToolBarId::BackgroundButton;

struct ButtonCase {
    int id;
    int mode;
    const char* toolTip;
    bool initiallyOn;
};

// Every image button of the bar, left to right.
const ButtonCase kButtons[] = {
    { PreviewToolBarId::ZoomTool, 2, "Zoom Tool", false },
    { PreviewToolBarId::TransformationTool, 2, "Transformation Tool", true },
    { PreviewToolBarId::CropTool, 2, "Crop Tool", false },
    { PreviewToolBarId::MoveTool, 2, "Move Tool", false },
    { PreviewToolBarId::Crosshair, 1, "Show Crosshair Lines", false },
    { PreviewToolBarId::FirstPage, 0, "Go to First Page", false },
    { PreviewToolBarId::PreviousPage, 0, "Go to Previous Page", false },
    { PreviewToolBarId::NextPage, 0, "Go to Next Page", false },
    { PreviewToolBarId::LastPage, 0, "Go to Last Page", false },
    { PreviewToolBarId::MaximizePreview, 1, "Maximize Preview", false },
    { PreviewToolBarId::FullScreen, 1, "Full Screen", false },
    { kBackgroundButtonId, 3, "Preview Background Color", false },
};

class PreviewToolBarTest : public qeltest::MainFrameTest {
protected:
    void SetUp() override
    {
        qeltest::MainFrameTest::SetUp();
        Build(qeltest::ComLibraryFile());
        m_frame->Raise();
        m_panel = m_frame->FindWindow(kToolBarPanelId);
        ASSERT_NE(m_panel, nullptr);
    }

    template <class T> T* Control(int id) const
    {
        // The frame finds the controls by id inside the toolbar panel; so do the tests.
        return dynamic_cast<T*>(m_panel->FindWindow(id));
    }

    clStaticBitmapButton* Button(int id) const { return Control<clStaticBitmapButton>(id); }

    void ResizeFrame(int width)
    {
        m_frame->SetSize(wxSize(width, 720));
        m_frame->Layout();
        WaitFor([this, width] { return m_frame->GetSize() == wxSize(width, 720); });
        WaitForIdle();
    }

    wxWindow* m_panel = nullptr;
};

int CountColours(const wxImage& image, const wxRect& rect)
{
    std::set<unsigned long> colours;
    for (int y = rect.y; y < rect.GetBottom(); ++y)
        for (int x = rect.x; x < rect.GetRight(); ++x)
            colours.insert((static_cast<unsigned long>(image.GetRed(x, y)) << 16)
                | (static_cast<unsigned long>(image.GetGreen(x, y)) << 8) | image.GetBlue(x, y));
    return static_cast<int>(colours.size());
}

TEST_F(PreviewToolBarTest, StartsWithDisabledZoomAtHundredTransformationToolAndEmptyPageField)
{
    auto* zoom = Control<wxSpinCtrlDbl>(kZoomFieldId);
    ASSERT_NE(zoom, nullptr);
    EXPECT_FALSE(zoom->IsEnabled());
    EXPECT_EQ(zoom->GetName(), "wxSpinCtrlDbl");
    EXPECT_EQ(zoom->GetValue(), 100);
    EXPECT_EQ(zoom->GetTextCtrl()->GetValue(), "100");
    EXPECT_EQ(zoom->GetMin(), 5);
    EXPECT_EQ(zoom->GetMax(), 25600);
    EXPECT_EQ(zoom->GetIncrement(), 1);
    EXPECT_EQ(zoom->GetDigits(), 0);
    EXPECT_EQ(zoom->GetToolTipText(), "Zoom Percentage");

    auto* page = Control<wxTextCtrl>(kPageFieldId);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsEmpty());
    EXPECT_EQ(page->GetToolTipText(), "Page Number");
    EXPECT_GE(page->GetSize().x, 65);

    auto* percent = m_panel->FindWindow(PreviewToolBarId::PercentLabel);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->GetLabel(), "%");

    for (const ButtonCase& expected : kButtons) {
        SCOPED_TRACE(expected.id);
        clStaticBitmapButton* button = Button(expected.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetMode(), expected.mode);
        EXPECT_EQ(button->GetValue(), expected.initiallyOn);
        EXPECT_EQ(button->GetToolTipText(), expected.toolTip);
        // Every face the button starts with is a 24 x 24 picture with its mask as alpha.
        const wxBitmap& shown = button->GetShownBitmap();
        ASSERT_TRUE(shown.IsOk());
        EXPECT_EQ(shown.GetSize(), wxSize(24, 24));
        EXPECT_TRUE(shown.ConvertToImage().HasAlpha());
    }
}

TEST_F(PreviewToolBarTest, ZoomFieldKeepsItsRangeAndShowsWholePercents)
{
    auto* zoom = Control<wxSpinCtrlDbl>(kZoomFieldId);
    ASSERT_NE(zoom, nullptr);
    struct Case {
        double set;
        double value;
        const char* text;
    };
    const Case cases[] = {
        { 5, 5, "5" },
        { 4.9, 5, "5" }, // below the range: ignored
        { 25600, 25600, "25600" },
        { 25601, 25600, "25600" }, // above the range: ignored
        { 250, 250, "250" },
        { 0, 250, "250" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        zoom->SetValue(c.set);
        EXPECT_EQ(zoom->GetValue(), c.value);
        EXPECT_EQ(zoom->GetTextCtrl()->GetValue(), c.text);
    }
}

TEST_F(PreviewToolBarTest, PageFieldTakesOnlyDigits)
{
    auto* page = Control<wxTextCtrl>(kPageFieldId);
    ASSERT_NE(page, nullptr);
    page->SetFocus();
    WaitFor([page] { return wxWindow::FindFocus() == page; });
    WaitForIdle();
    wxUIActionSimulator sim;
    sim.Text("1a2-3 .4x");
    // The last key ("x") comes after the last digit: once the digits are in, its turn is waited for too.
    WaitFor([page] { return page->GetValue().length() >= 4; });
    WaitForIdle();
    EXPECT_EQ(page->GetValue(), "1234");
}

TEST_F(PreviewToolBarTest, ClickOnAButtonReachesTheFrameAsMenuCommandWithItsId)
{
    // Wide enough for the whole bar: every button is on the screen.
    ResizeFrame(1000);
    std::vector<int> received;
    // Bound last, so it runs before the frame's own handlers; it does not pass the command on, so the
    // maximise and full-screen buttons leave the frame as it is.
    m_frame->Bind(
        wxEVT_MENU, [&received](wxCommandEvent& event) { received.push_back(event.GetId()); },
        PreviewToolBarId::TransformationTool, PreviewToolBarId::LastPage);
    for (const ButtonCase& expected : kButtons) {
        // The menu button pops up its menu instead; its items are checked below.
        if (expected.mode == 3)
            continue;
        SCOPED_TRACE(expected.id);
        clStaticBitmapButton* button = Button(expected.id);
        ASSERT_NE(button, nullptr);
        button->Enable(true);
        const bool before = button->GetValue();
        received.clear();
        wxUIActionSimulator sim;
        const wxPoint target = button->GetScreenRect().GetPosition() + wxPoint(12, 12);
        sim.MouseMove(target);
        WaitFor([target] { return wxGetMousePosition() == target; });
        sim.MouseClick();
        WaitFor([&received] { return !received.empty(); });
        WaitForIdle();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], expected.id);
        // Toggles flip with the click; push buttons stay off.
        EXPECT_EQ(button->GetValue(), expected.mode == 0 ? false : !before);
    }
}

TEST_F(PreviewToolBarTest, BackgroundMenuHoldsTheFiveColoursWithTheFirstChosen)
{
    clStaticBitmapButton* button = Button(kBackgroundButtonId);
    ASSERT_NE(button, nullptr);
    const wxMenu* menu = button->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(button->GetMenuSelection(), 0);
    const struct {
        int id;
        const char* label;
    } items[]
        = { { PreviewToolBarId::BackgroundWhite, "White" }, { PreviewToolBarId::BackgroundLightGray, "Light Gray" },
              { PreviewToolBarId::BackgroundMediumGray, "Medium Gray" },
              { PreviewToolBarId::BackgroundDarkGray, "Dark Gray" }, { PreviewToolBarId::BackgroundBlack, "Black" } };
    ASSERT_EQ(menu->GetMenuItemCount(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const wxMenuItem* item = menu->FindItemByPosition(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetId(), items[i].id);
        EXPECT_EQ(item->GetItemLabelText(), items[i].label);
        EXPECT_TRUE(item->IsCheckable());
    }
}

TEST_F(PreviewToolBarTest, PageButtonsShowTheirDimmedPictureWhenDisabled)
{
    for (const int id : { PreviewToolBarId::FirstPage, PreviewToolBarId::PreviousPage, PreviewToolBarId::NextPage,
             PreviewToolBarId::LastPage }) {
        SCOPED_TRACE(id);
        clStaticBitmapButton* button = Button(id);
        ASSERT_NE(button, nullptr);
        button->Enable(true);
        const wxImage normal = button->GetShownBitmap().ConvertToImage();
        button->Enable(false);
        ASSERT_TRUE(button->GetShownBitmap().IsOk());
        const wxImage dimmed = button->GetShownBitmap().ConvertToImage();
        EXPECT_NE(std::vector<unsigned char>(normal.GetData(), normal.GetData() + 24 * 24 * 3),
            std::vector<unsigned char>(dimmed.GetData(), dimmed.GetData() + 24 * 24 * 3));
        button->Enable(true);
    }
}

TEST_F(PreviewToolBarTest, NavigationStaysCentredBetweenTheGroupsWhenResized)
{
    auto* top = dynamic_cast<wxFlexGridSizer*>(m_panel->GetSizer());
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->GetItemCount(), 6u);
    for (const int width : { 1000, 1400, 1200 }) {
        SCOPED_TRACE(width);
        ResizeFrame(width);
        wxSizerItem* left = top->GetItem(size_t { 0 });
        wxSizerItem* navigation = top->GetItem(size_t { 2 });
        wxSizerItem* separator = top->GetItem(size_t { 4 });
        wxSizerItem* right = top->GetItem(size_t { 5 });
        const int leftEnd = left->GetRect().GetRight() + 1;
        const int navStart = navigation->GetRect().x;
        const int navEnd = navigation->GetRect().GetRight() + 1;
        // The separator's position includes its left border.
        const int separatorStart = separator->GetPosition().x;
        EXPECT_GE(navStart, leftEnd);
        EXPECT_GE(separatorStart, navEnd);
        EXPECT_LE(std::abs((navStart - leftEnd) - (separatorStart - navEnd)), 1)
            << leftEnd << " " << navStart << " " << navEnd << " " << separatorStart;
        // Nothing is cut off at the right edge.
        EXPECT_LE(right->GetRect().GetRight(), m_panel->GetClientSize().x);
        // The page field sits between the page buttons.
        EXPECT_LT(Button(PreviewToolBarId::PreviousPage)->GetPosition().x,
            m_panel->FindWindow(kPageFieldId)->GetPosition().x);
        EXPECT_GT(
            Button(PreviewToolBarId::NextPage)->GetPosition().x, m_panel->FindWindow(kPageFieldId)->GetPosition().x);
    }
}

// The screen is read until it shows the theme, after the toolkit's drawing has finished: on a busy display the
// repaint comes later than the change.
TEST_F(PreviewToolBarTest, EveryColourThemeShowsTheWholeBarWithThemedSeparators)
{
    ResizeFrame(1000);
    std::set<wxUint32> backgrounds;
    for (const int theme : { 1, 2, 3 }) {
        SCOPED_TRACE(theme);
        m_frame->ApplyColorTheme(theme, true);
        wxColour lineColour;
        m_frame->GetListRoleColour(lineColour);
        // The theme reaches the bar's separators and its layout in steps: wait until all three show the line colour.
        const auto themed = [&] {
            int lines = 0;
            for (wxWindow* child : m_panel->GetChildren())
                lines += child->GetSize().x == 1 && child->GetBackgroundColour() == lineColour;
            return lines == 3;
        };
        EXPECT_TRUE(WaitFor(themed));
        WaitForIdle();
        std::vector<wxWindow*> separators;
        for (wxWindow* child : m_panel->GetChildren()) {
            if (child->GetSize().x != 1)
                continue;
            separators.push_back(child);
            EXPECT_EQ(child->GetBackgroundColour(), lineColour);
            EXPECT_GE(child->GetSize().y, 16);
        }
        EXPECT_EQ(separators.size(), 3u);
        // The screen shows the new theme only once the toolkit has repainted: wait for what it shows.
        const auto shownColour = [](wxWindow* separator) {
            return qeltest::ShownColourAt(separator, wxPoint(0, separator->GetSize().y / 2));
        };
        EXPECT_TRUE(WaitFor(
            [&] {
                return std::all_of(separators.begin(), separators.end(),
                    [&](wxWindow* separator) { return shownColour(separator) == lineColour; });
            },
            qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(20)));
        for (wxWindow* separator : separators)
            EXPECT_EQ(shownColour(separator), lineColour);
        // No control is cut at the top or bottom edge of the bar, however tall the theme makes the fields.
        for (wxWindow* child : m_panel->GetChildren()) {
            SCOPED_TRACE(child->GetId());
            EXPECT_GE(child->GetPosition().y, 0);
            EXPECT_LE(child->GetRect().GetBottom() + 1, m_panel->GetClientSize().y);
        }
        // The bar's own background, in the spare space left of the page navigation, follows the theme.
        const wxPoint spare(m_panel->GetSizer()->GetItem(size_t { 1 })->GetPosition().x + 2, 2);
        WaitFor([&] { return backgrounds.count(qeltest::ShownColourAt(m_panel, spare).GetRGB()) == 0; },
            qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(20));
        backgrounds.insert(qeltest::ShownColourAt(m_panel, spare).GetRGB());

        // The preview pane as the screen shows it: the canvas with the bar under it.
        wxWindow* pane = m_frame->GetPreviewPane();
        const wxImage shot = qeltest::GrabScreen(pane->GetScreenRect());
        EXPECT_TRUE(shot.SaveFile(
            qeltest::ArtifactDir() + wxString::Format("/PreviewToolBar-Theme%d.png", theme), wxBITMAP_TYPE_PNG));
        // Each picture is on the screen, whole, inside the bar, and shows more than a flat background.
        const wxRect bar(m_panel->GetScreenPosition() - pane->GetScreenPosition(), m_panel->GetClientSize());
        for (const ButtonCase& expected : kButtons) {
            SCOPED_TRACE(expected.id);
            wxWindow* button = Button(expected.id);
            const wxRect rect(button->GetScreenPosition() - pane->GetScreenPosition(), button->GetSize());
            ASSERT_TRUE(bar.Contains(rect)) << rect.x << "," << rect.y;
            EXPECT_EQ(rect.GetSize(), wxSize(24, 24));
            EXPECT_GE(CountColours(shot, rect), 3);
        }
    }
    EXPECT_EQ(backgrounds.size(), 3u);
}

TEST_F(PreviewToolBarTest, AtTheDefaultWindowSizeEveryControlFits)
{
    ASSERT_EQ(m_frame->GetSize(), wxSize(900, 720));
    const int right = m_panel->GetClientSize().x;
    for (wxWindow* child : m_panel->GetChildren()) {
        SCOPED_TRACE(child->GetId());
        EXPECT_LE(child->GetRect().GetRight(), right) << child->GetName();
    }
}

} // namespace

namespace {

// At the default window size the page field fits inside the bar's height, and the tools that do not fit on the
// main toolbar show in its overflow menu with their names instead of blank rows.
TEST_F(PreviewToolBarTest, AtTheDefaultWindowSizeFieldsFitAndOverflowRowsHaveNames)
{
    ASSERT_EQ(m_frame->GetSize(), wxSize(900, 720));
    auto* page = dynamic_cast<wxTextCtrl*>(m_panel->FindWindow(kPageFieldId));
    ASSERT_NE(page, nullptr);
    page->ChangeValue("128");
    WaitForIdle();
    const wxImage preview = qeltest::GrabScreen(m_panel->GetScreenRect());
    EXPECT_TRUE(preview.SaveFile(qeltest::ArtifactDir() + "/PreviewToolBar-900.png", wxBITMAP_TYPE_PNG));
    EXPECT_LE(page->GetSize().y, m_panel->GetClientSize().y);
    EXPECT_GE(page->GetPosition().y, 0);
    EXPECT_LE(page->GetRect().GetBottom() + 1, m_panel->GetClientSize().y);
    // No taller than the zoom field beside it.
    EXPECT_LE(page->GetSize().y, m_panel->FindWindow(kZoomFieldId)->GetSize().y);

    wxToolBar* tools = m_frame->GetMainToolBar();
    ASSERT_NE(tools, nullptr);
    const std::vector<std::string> rows = Platform::GetToolbarOverflowLabels(tools->GetHandle());
    ASSERT_EQ(rows.size(), tools->GetToolsCount());
    const std::pair<int, const char*> named[]
        = { { JobCommand::ImportJob, "Import Job" }, { ActionsMenu::Preferences, "Preferences" },
              { ActionsMenu::SetupWizard, "Setup Wizard" }, { JobCommand::PresetChoice, "Default Settings" },
              { JobCommand::RevealPreferencesFolder, "Reveal in File Manager" } };
    for (const auto& [id, label] : named) {
        SCOPED_TRACE(id);
        const int position = tools->GetToolPos(id);
        ASSERT_NE(position, wxNOT_FOUND);
        EXPECT_EQ(rows[static_cast<size_t>(position)], label);
    }
    // The menu as the user opens it from the bar's arrow.
    const wxRect bar = tools->GetScreenRect();
    // The menu drops below the bar: it is drawn once that area no longer shows what it showed before the click.
    const wxRect below(bar.x, bar.GetBottom() + 1, 700, 200 - bar.height);
    const wxImage closed = qeltest::GrabScreen(below);
    const auto menuDrawn = [&] {
        const wxImage now = qeltest::GrabScreen(below);
        return now.GetSize() == closed.GetSize()
            && !std::equal(now.GetData(), now.GetData() + now.GetWidth() * now.GetHeight() * 3, closed.GetData());
    };
    const wxPoint arrow(bar.GetRight() - 20, bar.y + bar.height / 2);
    wxUIActionSimulator sim;
    sim.MouseMove(arrow);
    WaitFor([arrow] { return wxGetMousePosition() == arrow; });
    sim.MouseClick();
    WaitFor(menuDrawn, qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(50)); // a grab per check
    WaitForIdle();
    const wxImage menu = qeltest::GrabScreen(wxRect(bar.x, bar.y, 700, 200));
    EXPECT_TRUE(menu.SaveFile(qeltest::ArtifactDir() + "/MainToolBar-overflow-900.png", wxBITMAP_TYPE_PNG));
    sim.Char(WXK_ESCAPE);
    WaitForIdle();
}

} // namespace
