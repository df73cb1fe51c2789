// The job's print device page in the program's default window: the copies and their sorting can be reached,
// in English and in German, with the page range hint beside them.
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "properties/PropertiesPrint.h"
#include "properties/print/clPropertyDevice.h"
#include "shell/MainFrame.h"

#include <wx/filename.h>
#include <wx/notebook.h>

#include <chrono>
#include <functional>
#include "TestSupport.h"

namespace {

using qeltest::WaitFor;
using qeltest::WaitForIdle;
using qeltest::WaitForWindowGone;

// Position of the print page in the job's properties book. Selecting the page and asking whether
// it is built both use it, so it has to follow the order of the book's pages.
constexpr int kPrintPage = 3;

// The part of the window that its parents leave visible on the screen.
wxRect VisibleScreenRect(wxWindow* window)
{
    // Starts from the full rectangle and cuts it down by each ancestor in turn, all in screen
    // coordinates. A page spanning y 100 to 700 in a parent that ends at 500 keeps only its upper
    // 400 pixels.
    wxRect visible = window->GetScreenRect();
    for (wxWindow* parent = window->GetParent(); parent != nullptr; parent = parent->GetParent()) {
        visible.Intersect(parent->GetScreenRect());
        // Stops after the top-level window has been applied, because a window that merely owns it
        // does not clip it.
        if (parent->IsTopLevel())
            break;
    }
    return visible;
}

class PrintDevicePageTest : public qeltest::MainFrameTest {
protected:
    void ShowDevicePage()
    {
        Build(qeltest::ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
        WatchQuestions();
        ASSERT_GT(ImportJob("a.jpg"), 0);
        m_frame->GetPropertiesBook()->SetSelection(kPrintPage);
        WaitFor([this] { return m_frame->IsJobPageBuilt(kPrintPage); });
        WaitForIdle();
        PropertiesPrint* print = m_frame->GetJobPrintPanel();
        ASSERT_NE(print, nullptr);
        wxWindow* heading = print->FindWindow(DevicePageId::Heading);
        ASSERT_NE(heading, nullptr);
        // The page is reached through its heading, whose direct parent it is.
        m_page = heading->GetParent();
        wxWindow* tab = m_page;
        // Climbs to the ancestor that the notebook holds directly, since FindPage knows only the
        // notebook's own pages. Without a notebook above, the climb ends at a window with no
        // parent and the check below fails.
        while (tab->GetParent() != nullptr && dynamic_cast<wxNotebook*>(tab->GetParent()) == nullptr)
            tab = tab->GetParent();
        auto* notebook = dynamic_cast<wxNotebook*>(tab->GetParent());
        ASSERT_NE(notebook, nullptr);
        notebook->SetSelection(static_cast<size_t>(notebook->FindPage(tab)));
        m_frame->Raise();
        // IsShownOnScreen also requires every ancestor to be shown, so this waits for the tab
        // change to take effect.
        ASSERT_TRUE(WaitFor([&] { return m_page->IsShownOnScreen(); }));
        WaitForIdle();
    }

    wxWindow* m_page = nullptr;
};

TEST_F(PrintDevicePageTest, CopiesAndTheirSortingAreInsideTheVisiblePageAtTheDefaultSize)
{
    struct Case {
        const char* name;
        bool german;
    };
    for (const Case& c : { Case { "english", false }, Case { "german", true } }) {
        SCOPED_TRACE(c.name);
        // Has to be set before ShowDevicePage, which builds the frame.
        m_germanSettings = c.german;
        ShowDevicePage();
        ASSERT_NE(m_page, nullptr);
        // The visibility checks below say something about the default window only if the frame
        // really has its default width.
        EXPECT_EQ(m_frame->GetSize().x, MainFrame::kFrameWidth);
        const wxRect page = VisibleScreenRect(m_page);
        for (const int id : { DevicePageId::Copies, DevicePageId::SortCopies, DevicePageId::Hint }) {
            SCOPED_TRACE(id);
            wxWindow* control = m_page->FindWindow(id);
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(control->IsShownOnScreen());
            const wxRect rect = control->GetScreenRect();
            // Contains needs the whole rectangle inside, so a control clipped by a single pixel
            // fails.
            EXPECT_TRUE(page.Contains(rect))
                << "control " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << " page "
                << page.x << "," << page.y << " " << page.width << "x" << page.height;
        }
        // The copies sit beside the hint, not under it.
        EXPECT_LT(m_page->FindWindow(DevicePageId::Hint)->GetScreenRect().GetRight(),
            m_page->FindWindow(DevicePageId::SortCopies)->GetScreenRect().GetLeft());
        wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        qeltest::GrabStillScreen(m_frame->GetScreenRect())
            .SaveFile(qeltest::ArtifactDir() + "/print-device-default-" + c.name + ".png", wxBITMAP_TYPE_PNG);
        m_watch.reset();
        // Destroy defers the deletion of a top-level window, so the wait keeps this frame from
        // overlapping the next language's.
        m_frame->Destroy();
        EXPECT_TRUE(WaitForWindowGone(m_frame));
        m_frame = nullptr;
    }
}

} // namespace
