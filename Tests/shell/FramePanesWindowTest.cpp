// The main frame's geometry and panes as a new user meets them: the window comes back where it was (or centred
// when that place is off every screen), and collapsing a pane lays the rest out at once.
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "controls/clSplitterWindow.h"
#include "preview/QELPreviewWindow.h"

#include <wx/display.h>
#include <wx/filename.h>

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

    void BuildFrame() { Build(QEL_COM_LIBRARY); }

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
    wxWindow* PreviewToolBar() const { return wxWindow::FindWindowById(6057, m_frame); }

    void Shot(const wxString& name)
    {
        qeltest::Pump(200);
        wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        qeltest::GrabScreen(m_frame->GetScreenRect())
            .SaveFile(qeltest::ArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }
};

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

    preview->Dock(4);
    qeltest::Pump(200);
    Shot("FramePanes-joblist-collapsed");
    const wxWindow* previewPane = preview->GetWindow1();
    EXPECT_GE(previewPane->GetSize().y, preview->GetClientSize().y - preview->GetSashSize() - 2);
    EXPECT_GT(canvas->GetSize().y, canvasBefore.y + 50);
    EXPECT_TRUE(PreviewToolBar()->IsShownOnScreen());
    EXPECT_EQ(PreviewToolBar()->GetSize(), toolBarBefore);
    const wxRect bar = PreviewToolBar()->GetScreenRect();
    EXPECT_LE(bar.GetBottom(), previewPane->GetScreenRect().GetBottom());
    EXPECT_GE(bar.GetBottom(), previewPane->GetScreenRect().GetBottom() - 10);

    properties->Dock(2);
    qeltest::Pump(200);
    Shot("FramePanes-properties-collapsed");
    EXPECT_GT(canvas->GetSize().x, canvasBefore.x + 300);

    properties->Dock(0);
    preview->Dock(0);
    qeltest::Pump(200);
    EXPECT_EQ(PropertiesPane()->GetSize().x, 390);
    EXPECT_EQ(canvas->GetSize(), canvasBefore);
}
