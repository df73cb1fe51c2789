// The main frame's geometry and panes as a new user meets them: the window comes back where it was (or centred
// when that place is off every screen), and collapsing a pane lays the rest out at once.
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "controls/clSplitterWindow.h"
#include "preview/QELPreviewWindow.h"
#include "shell/MenuIds.h"

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/uiaction.h>

#include "TestSupport.h"
#include <functional>

namespace {

class FramePanesTest : public qeltest::MainFrameTest {
protected:
    // Settings written before the frame is built, as a previous run would have left them.
    void SaveSettings(const std::function<void(clSettingsXml&)>& write)
    {
        clSettingsXml settings;
        settings.LoadDefault();
        write(settings);
        ASSERT_TRUE(settings.Save());
    }

    void BuildFrame() { Build(qeltest::ComLibraryFile()); }

    void BuildAt(const wxPoint& saved)
    {
        SaveSettings([&](clSettingsXml& settings) {
            settings.SetLong("MainFormPositionX", saved.x);
            settings.SetLong("MainFormPositionY", saved.y);
            settings.SetLong("MainFormWidth", 900);
            settings.SetLong("MainFormHeight", 720);
        });
        BuildFrame();
    }

    wxWindow* PropertiesPane() const { return m_frame->GetPropertiesSplitter()->GetWindow2(); }
    wxWindow* PreviewToolBar() const { return wxWindow::FindWindowById(PreviewToolBarId::Panel, m_frame); }

    wxImage Shot(const wxString& name)
    {
        qeltest::WaitForIdle();
        wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const wxImage shot = qeltest::GrabScreen(m_frame->GetScreenRect());
        shot.SaveFile(qeltest::ArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG);
        return shot;
    }

    // The preview toolbar is on screen, not empty, and inside the frame's client area.
    void ExpectPreviewToolBarShown()
    {
        wxWindow* bar = PreviewToolBar();
        EXPECT_TRUE(bar->IsShownOnScreen());
        EXPECT_GT(bar->GetSize().x, 0);
        EXPECT_GT(bar->GetSize().y, 0);
        const wxRect client(m_frame->ClientToScreen(wxPoint(0, 0)), m_frame->GetClientSize());
        EXPECT_TRUE(client.Contains(bar->GetScreenRect()))
            << bar->GetScreenRect().y << " not within " << client.y << "+" << client.height;
    }

    // The canvas fills its pane above the toolbar: no stale strip between them.
    void ExpectCanvasFillsPane()
    {
        const wxRect canvas = m_frame->GetPreviewWindow()->GetScreenRect();
        const wxRect pane = m_frame->GetPreviewSplitter()->GetWindow1()->GetScreenRect();
        const wxRect bar = PreviewToolBar()->GetScreenRect();
        EXPECT_EQ(canvas.y, pane.y);
        EXPECT_LE(canvas.GetBottom(), bar.y);
        EXPECT_GE(canvas.GetBottom(), bar.y - 4);
        EXPECT_GE(canvas.width, pane.width - 20);
    }
};

// How many pixels of one row of a screenshot differ from a colour.
int PixelsUnlike(const wxImage& shot, int y, int left, int right, const wxColour& colour)
{
    int unlike = 0;
    for (int x = left; x < right; ++x) {
        if (shot.GetRed(x, y) != colour.Red() || shot.GetGreen(x, y) != colour.Green()
            || shot.GetBlue(x, y) != colour.Blue())
            ++unlike;
    }
    return unlike;
}

} // namespace

TEST_F(FramePanesTest, SavedPositionComesBack)
{
    BuildAt(wxPoint(120, 90));
    EXPECT_EQ(m_frame->GetScreenRect().GetPosition(), wxPoint(120, 90));
    EXPECT_EQ(m_frame->GetSize(), wxSize(900, 720));
}

TEST_F(FramePanesTest, PositionOffEveryScreenIsCentred)
{
    BuildAt(wxPoint(9000, 7000));
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const wxRect frame = m_frame->GetScreenRect();
    EXPECT_TRUE(screen.Contains(frame)) << frame.x << "," << frame.y;
    EXPECT_NEAR(frame.x + frame.width / 2, screen.x + screen.width / 2, 2);
    EXPECT_EQ(m_frame->GetSize(), wxSize(900, 720));
}

// Collapsing the job list, then the properties, gives their room to the preview at once: the canvas grows and the
// preview toolbar stays at the bottom of the preview; expanding brings the old layout back.
TEST_F(FramePanesTest, CollapseAndExpandLayOutAtOnce)
{
    BuildFrame();
    clSplitterWindow* preview = m_frame->GetPreviewSplitter();
    clSplitterWindow* properties = m_frame->GetPropertiesSplitter();
    wxWindow* canvas = m_frame->GetPreviewWindow();
    const wxSize canvasBefore = canvas->GetSize();
    const wxSize toolBarBefore = PreviewToolBar()->GetSize();
    EXPECT_EQ(PropertiesPane()->GetSize().x, 390);
    Shot("FramePanes-default");

    // Where the job list's column header was: the canvas must be drawn there once the list is collapsed.
    const wxPoint frameOrigin = m_frame->GetScreenRect().GetPosition();
    const wxRect jobList = preview->GetWindow2()->GetScreenRect();
    const int headerRow = jobList.y - frameOrigin.y + 12;
    const int rowLeft = jobList.x - frameOrigin.x + 4, rowRight = jobList.GetRight() - frameOrigin.x - 4;

    preview->Dock(4);
    qeltest::WaitFor([&] { return canvas->GetSize().y > canvasBefore.y + 50; });
    qeltest::WaitForIdle();
    const wxImage collapsed = Shot("FramePanes-joblist-collapsed");
    ExpectPreviewToolBarShown();
    ExpectCanvasFillsPane();
    const wxPoint canvasCorner = canvas->GetScreenRect().GetPosition() - frameOrigin + wxPoint(6, 6);
    const wxColour canvasColour(collapsed.GetRed(canvasCorner.x, canvasCorner.y),
        collapsed.GetGreen(canvasCorner.x, canvasCorner.y), collapsed.GetBlue(canvasCorner.x, canvasCorner.y));
    EXPECT_EQ(PixelsUnlike(collapsed, headerRow, rowLeft, rowRight, canvasColour), 0)
        << "row " << headerRow << " still shows the job list";
    const wxWindow* previewPane = preview->GetWindow1();
    EXPECT_GE(previewPane->GetSize().y, preview->GetClientSize().y - preview->GetSashSize() - 2);
    EXPECT_GT(canvas->GetSize().y, canvasBefore.y + 50);
    EXPECT_TRUE(PreviewToolBar()->IsShownOnScreen());
    EXPECT_EQ(PreviewToolBar()->GetSize(), toolBarBefore);
    const wxRect bar = PreviewToolBar()->GetScreenRect();
    EXPECT_LE(bar.GetBottom(), previewPane->GetScreenRect().GetBottom());
    EXPECT_GE(bar.GetBottom(), previewPane->GetScreenRect().GetBottom() - 10);

    properties->Dock(2);
    qeltest::WaitFor([&] { return canvas->GetSize().x > canvasBefore.x + 300; });
    qeltest::WaitForIdle();
    Shot("FramePanes-properties-collapsed");
    EXPECT_GT(canvas->GetSize().x, canvasBefore.x + 300);
    ExpectPreviewToolBarShown();
    ExpectCanvasFillsPane();

    properties->Dock(0);
    preview->Dock(0);
    qeltest::WaitFor([&] { return canvas->GetSize() == canvasBefore && PropertiesPane()->GetSize().x == 390; });
    qeltest::WaitForIdle();
    EXPECT_EQ(PropertiesPane()->GetSize().x, 390);
    EXPECT_EQ(canvas->GetSize(), canvasBefore);
    EXPECT_TRUE(preview->GetWindow2()->IsShownOnScreen());
    ExpectPreviewToolBarShown();
    const wxImage expanded = Shot("FramePanes-expanded");
    EXPECT_GT(PixelsUnlike(expanded, headerRow, rowLeft, rowRight, canvasColour), 0) << "the job list is not drawn";
}

// The sash between the preview and the job list comes back where it was left and stays there while the window
// takes its size; once the user drags it, the new place is the one saved.
TEST_F(FramePanesTest, PreviewSashComesBackAndFollowsTheUser)
{
    SaveSettings([](clSettingsXml& settings) {
        settings.SetLong("MainFormWidth", 900);
        settings.SetLong("MainFormHeight", 720);
        settings.SetLong("PreviewSplitterPosition", 300);
    });
    BuildFrame();
    clSplitterWindow* preview = m_frame->GetPreviewSplitter();
    EXPECT_TRUE(qeltest::WaitFor([&] { return preview->GetSashPosition() == 300; })) << preview->GetSashPosition();
    m_frame->SetSize(900, 820);
    qeltest::WaitFor([&] { return m_frame->GetSize() == wxSize(900, 820); });
    qeltest::WaitForIdle();
    EXPECT_EQ(preview->GetSashPosition(), 300) << "the window's new size moved the saved place";

    const wxPoint sash = preview->ClientToScreen(wxPoint(preview->GetClientSize().x / 3, 300 + 2));
    wxUIActionSimulator mouse;
    mouse.MouseMove(sash);
    qeltest::WaitForIdle();
    mouse.MouseDown();
    for (int step = 1; step <= 8; ++step) {
        mouse.MouseMove(sash + wxPoint(0, 10 * step));
        qeltest::WaitForIdle();
    }
    mouse.MouseUp();
    ASSERT_TRUE(qeltest::WaitFor([&] { return preview->GetSashPosition() >= 360; })) << preview->GetSashPosition();
    const int dragged = preview->GetSashPosition();

    m_frame->SaveFrameSettings();
    long saved = 0;
    m_settings->GetLong("PreviewSplitterPosition", &saved, 0);
    EXPECT_EQ(saved, dragged);
}

// The properties pane keeps its width when the window grows or shrinks: the preview takes the difference.
TEST_F(FramePanesTest, ResizeKeepsPropertiesWidth)
{
    BuildAt(wxPoint(40, 30));
    ASSERT_EQ(PropertiesPane()->GetSize().x, 390);
    // Growing past the widths where the pane used to widen, then shrinking back below them.
    for (const wxSize& size : { wxSize(1200, 720), wxSize(1400, 720), wxSize(1450, 800), wxSize(1560, 900),
             wxSize(1400, 800), wxSize(1200, 720), wxSize(1000, 800), wxSize(900, 720) }) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        m_frame->SetSize(size);
        qeltest::WaitFor([&] { return m_frame->GetSize() == size; });
        qeltest::WaitForIdle();
        EXPECT_EQ(PropertiesPane()->GetSize().x, 390);
    }
    Shot("FramePanes-resized");
}
