// The theme engine on real windows: registered panes follow theme changes, nested panels continue their
// ancestor's gradient, thin and excluded windows stay alone, and the painted colours reach the screen.
#include "CtlWindowFixture.h"
#include "FailOnAssert.h"
#include "FakeMainFrame.h"
#include "controls/ColorThemeHandler.h"

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

wxColour Grey(int v)
{
    return wxColour(v, v, v);
}

class ThemeWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        qeltest::FailOnToolkitAssert();
        CtlWindowFixture::SetUp();
        m_main.HostThemeEngine(m_engine);
        m_main.frameWindow = m_frame;
    }

    wxColour ShotPixel(int x, int y) const
    {
        return wxColour(m_lastShot.GetRed(x, y), m_lastShot.GetGreen(x, y), m_lastShot.GetBlue(x, y));
    }

    ColorThemeHandler m_engine;
    qeltest::FakeMainFrame m_main;
};

TEST_F(ThemeWindowTest, SwitchingTheThemeRecolousRegisteredPanes)
{
    auto* pane = new wxPanel(m_panel, wxID_ANY, wxDefaultPosition, wxSize(200, 100));
    auto* list = new wxPanel(m_panel, wxID_ANY, wxDefaultPosition, wxSize(200, 100));
    m_sizer->Add(pane, 0, wxALL, 4);
    m_sizer->Add(list, 0, wxALL, 4);
    m_main.ApplyColorTheme(1, false);
    m_main.RegisterThemedWindow(pane, 0x600, true);
    m_main.RegisterThemedWindow(list, 0x1400, true);
    ShowFrame();
    const std::pair<int, int> themes[] = { { 2, 210 }, { 3, 190 }, { 1, 235 } };
    for (const auto& [type, paneGrey] : themes) {
        SCOPED_TRACE(type);
        m_main.ApplyColorTheme(type, true);
        m_frame->Refresh();
        EXPECT_EQ(pane->GetBackgroundColour(), Grey(paneGrey));
        ScreenshotShowing(wxString::Format("theme-pane-%d", type), pane,
            [&](const wxImage&) { return ShotPixel(100, 50) == Grey(paneGrey); });
        EXPECT_EQ(ShotPixel(100, 50), Grey(paneGrey));
    }
    EXPECT_EQ(list->GetBackgroundColour(), Grey(112));
}

TEST_F(ThemeWindowTest, RegisteringOtherRolesWithoutThemeChangesNothing)
{
    auto* panel = new wxPanel(m_panel, wxID_ANY);
    const wxColour before = panel->GetBackgroundColour();
    m_main.RegisterThemedWindow(panel, 0x1000, true);
    EXPECT_EQ(panel->GetBackgroundColour(), before);
    m_main.RegisterThemedWindow(nullptr, 0x600, true);
    EXPECT_TRUE(m_main.paneWindows.empty());
    m_main.ApplyColorTheme(2, false);
    m_main.RegisterThemedWindow(panel, 0x1000, true);
    EXPECT_EQ(panel->GetBackgroundColour(), Grey(210));
}

TEST_F(ThemeWindowTest, NestedPanelsTakeTheirSliceOfTheAncestorGradient)
{
    m_main.ApplyColorTheme(2, false);
    auto* outer = new wxPanel(m_panel, wxID_ANY, wxPoint(0, 0), wxSize(300, 300));
    auto* inner = new wxPanel(outer, wxID_ANY, wxPoint(20, 100), wxSize(100, 100));
    m_sizer->Add(outer, 0, 0);
    m_engine.ApplyToWindowTree(outer, 0x1200);
    ShowFrame();
    ASSERT_EQ(outer->GetClientSize().y, 300);
    wxColour a, b;
    GetGradientColours(outer, outer->GetPosition().x, outer->GetPosition().y, 300, 300, nullptr, &a, &b);
    EXPECT_EQ(a, Grey(210));
    EXPECT_EQ(b, Grey(165));
    GetGradientColours(inner, 20, 100, 100, 100, nullptr, &a, &b);
    EXPECT_EQ(a, Grey(195));
    EXPECT_EQ(b, Grey(180));

    // What the screen shows: the seam between the two panels has no step.
    ScreenshotShowing("theme-nested", outer, [this](const wxImage&) {
        return std::abs(ShotPixel(60, 5).Red() - 210) <= 2 && std::abs(ShotPixel(60, 295).Red() - 165) <= 2;
    });
    const int above = ShotPixel(60, 98).Red(), inside = ShotPixel(60, 102).Red();
    EXPECT_LE(std::abs(above - inside), 2);
    EXPECT_LE(std::abs(ShotPixel(60, 5).Red() - 210), 2);
    EXPECT_LE(std::abs(ShotPixel(60, 295).Red() - 165), 2);
}

TEST_F(ThemeWindowTest, ThinAndExcludedWindowsStayUnthemed)
{
    auto* separator = new wxPanel(m_panel, wxID_ANY, wxDefaultPosition, wxSize(200, 3));
    auto* dot = new wxPanel(m_panel, wxID_ANY, wxDefaultPosition, wxSize(3, 3));
    constexpr int kSelfPaintedId = wxID_HIGHEST + 1;
    m_engine.AddExcludedWindowId(kSelfPaintedId);
    auto* excluded = new wxPanel(m_panel, kSelfPaintedId, wxDefaultPosition, wxSize(100, 100));
    auto* underExcluded = new wxPanel(excluded, wxID_ANY, wxDefaultPosition, wxSize(50, 50));
    auto* label = new wxStaticText(m_panel, wxID_ANY, "Label");
    auto* box = new wxCheckBox(m_panel, wxID_ANY, "Box");
    m_engine.ApplyToWindowTree(m_panel, 0x1200);
    EXPECT_EQ(GetThemeRole(separator), 0);
    EXPECT_EQ(GetThemeRole(dot), 0x1200);
    EXPECT_EQ(GetThemeRole(excluded), 0);
    EXPECT_EQ(GetThemeRole(underExcluded), 0);
    EXPECT_EQ(GetThemeRole(label), 0x1200);
    EXPECT_EQ(GetThemeRole(box), 0x1200);
    EXPECT_EQ(GetThemeRole(m_panel), 0x1200);
    EXPECT_TRUE(m_engine.IsContainerWindow(m_panel));
    EXPECT_FALSE(m_engine.IsContainerWindow(label));
    m_engine.AddBackgroundWindowId(label->GetId());
    EXPECT_TRUE(m_engine.IsContainerWindow(label));
}

TEST_F(ThemeWindowTest, NotebooksAndTextFieldsTakeTheTheme)
{
    auto* notebook = new wxNotebook(m_panel, wxID_ANY, wxDefaultPosition, wxSize(300, 150));
    auto* page = new wxPanel(notebook, wxID_ANY);
    notebook->AddPage(page, "General");
    notebook->AddPage(new wxPanel(notebook, wxID_ANY), "Colour");
    auto* text = new wxTextCtrl(page, wxID_ANY, "text", wxPoint(10, 10));
    m_sizer->Add(notebook, 1, wxEXPAND);
    m_main.ApplyColorTheme(3, false);
    m_engine.ApplyToWindowTree(m_panel, 0x1200);
    ShowFrame();
    EXPECT_EQ(GetThemeRole(notebook), 0x1200);
    EXPECT_EQ(GetThemeRole(page), 0x1200);
    EXPECT_EQ(GetThemeRole(text), 0x1200);
    ScreenshotShowing(
        "theme-notebook-dark", notebook, [this](const wxImage&) { return ShotPixel(150, 120).Red() < 200; });
    // The page shows the dark gradient, not the toolkit's light default.
    EXPECT_LT(ShotPixel(150, 120).Red(), 200);
}

TEST_F(ThemeWindowTest, NotebookHeaderFollowsLaterThemeChanges)
{
    auto* notebook = new wxNotebook(m_panel, wxID_ANY, wxDefaultPosition, wxSize(300, 150));
    notebook->AddPage(new wxPanel(notebook, wxID_ANY), "General");
    m_sizer->Add(notebook, 1, wxEXPAND);
    m_main.ApplyColorTheme(1, false);
    // The frame gives registered windows a toolkit background colour before they are themed; under GTK that colour
    // would cover the header whatever the theme says.
    m_main.RegisterThemedWindow(notebook, 0x200, true);
    m_engine.ApplyToWindowTree(m_panel, 0x1200);
    ShowFrame();
    const wxPoint headerPoint(notebook->GetSize().x - 5, 4);
    int previous = -1;
    for (const int type : { 3, 1, 2, 3 }) {
        SCOPED_TRACE(type);
        m_main.ApplyColorTheme(type, true);
        wxColour top;
        GetGradientColours(notebook, notebook->GetPosition().x, notebook->GetPosition().y, notebook->GetClientSize().x,
            notebook->GetClientSize().y, nullptr, &top, nullptr);
        const int shown = WaitForShownColour(notebook, headerPoint, [&top](const wxColour& colour) {
            return std::abs(colour.Red() - top.Red()) <= 8;
        }).Red();
        EXPECT_NEAR(shown, top.Red(), 8);
        EXPECT_NE(shown, previous);
        previous = shown;
    }
}

// A page built after its window is on screen is themed before its layout, where the pages built with the window
// were themed before the window had any: a notebook on such a page shows the same header as one built with the
// window, not a slice of the gradient behind wherever it stood when it was themed.
TEST_F(ThemeWindowTest, NotebookThemedAfterTheWindowShowsHasTheHeaderOfOneThemedBefore)
{
    const auto addNotebook = [](wxWindow* parent) {
        auto* notebook = new wxNotebook(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 150));
        notebook->AddPage(new wxPanel(notebook, wxID_ANY), "General");
        notebook->AddPage(new wxPanel(notebook, wxID_ANY), "Colour");
        return notebook;
    };
    wxNotebook* early = addNotebook(m_panel);
    m_sizer->Add(early, 0, wxEXPAND);
    m_main.ApplyColorTheme(1, false);
    m_engine.ApplyToWindowTree(m_panel, 0x200);
    ShowFrame();

    // Built as a late page is: a host below the first notebook, themed, then laid out.
    auto* host = new wxPanel(m_panel, wxID_ANY);
    auto* hostSizer = new wxBoxSizer(wxVERTICAL);
    wxNotebook* late = addNotebook(host);
    hostSizer->Add(late, 1, wxEXPAND);
    host->SetSizer(hostSizer);
    m_sizer->Add(host, 1, wxEXPAND | wxTOP, 120);
    m_engine.ApplyToWindowTree(host, 0x200);
    m_panel->Layout();

    // The right end of the header, past the tabs, from its top to its bottom line.
    const auto headerColumn = [](wxWindow* notebook) {
        const wxImage shot = qeltest::GrabScreen(notebook->GetScreenRect());
        std::vector<wxColour> column;
        for (int y = 2; y < 30; ++y)
            column.emplace_back(shot.GetRed(shot.GetWidth() - 6, y), shot.GetGreen(shot.GetWidth() - 6, y),
                shot.GetBlue(shot.GetWidth() - 6, y));
        return column;
    };
    std::vector<wxColour> earlyHeader, lateHeader;
    qeltest::WaitFor([&] {
        earlyHeader = headerColumn(early);
        lateHeader = headerColumn(late);
        return late->IsShownOnScreen() && earlyHeader == lateHeader;
    });
    Screenshot("theme-notebook-themed-late");
    // The header is shaded: its top is lighter than its bottom.
    EXPECT_GT(earlyHeader.front().Red(), earlyHeader.back().Red() + 20);
    ASSERT_EQ(lateHeader.size(), earlyHeader.size());
    for (size_t y = 0; y < earlyHeader.size(); ++y)
        EXPECT_EQ(lateHeader[y].GetAsString(wxC2S_HTML_SYNTAX).ToStdString(),
            earlyHeader[y].GetAsString(wxC2S_HTML_SYNTAX).ToStdString())
            << "header line " << y + 2;
}

} // namespace
