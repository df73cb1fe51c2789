// The preview canvas on screen: showing a job through its ticket access, and the canvas's own refusals.
#include "EventLoopWait.h"
#include "ScreenGrab.h"
#include "StandInSession.h"
#include "TestSupport.h"
#include "preview/LayoutScene.h"
#include "preview/QELPreviewWindow.h"

#include <wx/frame.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

class PreviewLoadWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "preview", wxDefaultPosition, wxSize(640, 480));
        m_canvas = new QELPreviewWindow(m_frame, wxID_ANY, wxDefaultPosition, wxSize(600, 440), 0, FrameTopicSet {});
        m_frame->Show();
        qeltest::WaitFor([this] { return m_frame->IsShownOnScreen(); });
    }
    void TearDown() override { m_frame->Destroy(); }

    wxFrame* m_frame = nullptr;
    QELPreviewWindow* m_canvas = nullptr;
    StandInSession session;
};

// The canvas's first paint: `between` runs after that paint and before the turn of the event loop the canvas
// left its drawing to. The test's paint handler is bound after the canvas's own, so it runs first and queues its
// call before the canvas queues its own.
class PreviewFirstDrawWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "preview", wxPoint(0, 0), wxSize(640, 480));
        m_canvas = new QELPreviewWindow(m_frame, wxID_ANY, wxDefaultPosition, wxSize(600, 440), 0, FrameTopicSet {});
        m_canvas->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            event.Skip();
            if (m_paints++ == 0)
                m_canvas->CallAfter([this] {
                    m_framesBetween = m_canvas->GetFrameCount();
                    if (between)
                        between();
                    m_betweenRan = true;
                });
        });
    }
    void TearDown() override { m_frame->Destroy(); }

    // Shows the frame and waits for the call between the first paint and the canvas's drawing; false when the
    // display gives the canvas no OpenGL context (asked only after that call, so that asking does not make the
    // scene before the first paint).
    bool ShowAndPassTheFirstPaint()
    {
        m_frame->Show();
        if (!qeltest::WaitFor([this] { return m_betweenRan; }))
            return false;
        return m_canvas->GetScene() != nullptr;
    }

    std::function<void()> between;
    wxFrame* m_frame = nullptr;
    QELPreviewWindow* m_canvas = nullptr;
    int m_paints = 0;
    long m_framesBetween = -1;
    bool m_betweenRan = false;
};

} // namespace

TEST_F(PreviewLoadWindowTest, ShowJobNeedsTicketAccess)
{
    EXPECT_EQ(-1, m_canvas->ShowJob(5, false, false));
    EXPECT_EQ(-20, m_canvas->SaveNestingLayout());
}

TEST_F(PreviewLoadWindowTest, ShowsAJobAndEmptiesTheViewAgain)
{
    if (!session.Start((qeltest::RuntimeDir() + "/" + kComLibraryFileName).utf8_string()))
        GTEST_SKIP() << "communication library not built";
    m_canvas->SetTicketAccess(session.manager.get());
    if (!m_canvas->GetScene())
        GTEST_SKIP() << "no OpenGL context on this display";
    // Nothing shown and nothing asked: no reset.
    EXPECT_EQ(0, m_canvas->ShowJob(-1, false, false));

    const int job = session.CreateJob();
    session.manager->SetTicketInt(kTicketKindJob, job, "Output/Preview/PageCount", 2);
    ASSERT_EQ(0, m_canvas->ShowJob(job, false, false));
    EXPECT_EQ(job, m_canvas->GetJobId());
    EXPECT_FALSE(m_canvas->GetPreviewFolder().empty());
    EXPECT_EQ(2, m_canvas->GetScene()->SheetCount());
    EXPECT_FALSE(m_canvas->IsNestingLayout());
    EXPECT_EQ(-20, m_canvas->SaveNestingLayout());
    EXPECT_EQ(0, m_canvas->ReloadJobPreview(job, job + 1));

    EXPECT_EQ(-2, m_canvas->ShowJob(-1, false, false));
    EXPECT_EQ(0, m_canvas->GetScene()->SheetCount());
}

TEST_F(PreviewFirstDrawWindowTest, TheFirstPaintDrawsAtTheNextTurnOfTheLoop)
{
    m_canvas->SetBackgroundColour(0.0f, 0.5f, 1.0f, false);
    if (!ShowAndPassTheFirstPaint())
        GTEST_SKIP() << "no OpenGL context on this display";
    // The paint itself drew nothing; the turn after it drew without another paint being asked for.
    EXPECT_EQ(0, m_framesBetween);
    ASSERT_TRUE(qeltest::WaitFor([this] { return m_canvas->GetFrameCount() > 0; }));
    qeltest::WaitForIdle();
    const wxSize size = m_canvas->GetClientSize();
    const wxColour shown = qeltest::ShownColourAt(m_canvas, wxPoint(size.x - 8, size.y - 8));
    EXPECT_NEAR(0, shown.Red(), 3) << shown.GetAsString().ToStdString();
    EXPECT_NEAR(128, shown.Green(), 3) << shown.GetAsString().ToStdString();
    EXPECT_NEAR(255, shown.Blue(), 3) << shown.GetAsString().ToStdString();
}

TEST_F(PreviewFirstDrawWindowTest, AJobShownBeforeTheFirstDrawIsDrawn)
{
    StandInSession session;
    if (!session.Start((qeltest::RuntimeDir() + "/" + kComLibraryFileName).utf8_string()))
        GTEST_SKIP() << "communication library not built";
    ComGUIManager& tickets = *session.manager;
    tickets.SetTicketString(kTicketKindSystem, 0, "System/Folders/Preview", session.PreviewFolder());
    m_canvas->SetTicketAccess(session.manager.get());
    const int job = session.CreateJob();
    tickets.SetTicketInt(kTicketKindJob, job, "Output/Preview/PageCount", 1);
    tickets.SetTicketString(kTicketKindJob, job, "Output/Preview/Filename", "P_%d.jpg");
    ASSERT_TRUE(session.WritePreview("P_1.jpg", 120, 80));
    int shown = 1;
    between = [&] { shown = m_canvas->ShowJob(job, false, false); };
    if (!ShowAndPassTheFirstPaint())
        GTEST_SKIP() << "no OpenGL context on this display";
    ASSERT_EQ(0, shown);
    EXPECT_EQ(0, m_framesBetween);
    ASSERT_TRUE(qeltest::WaitFor([this] { return m_canvas->GetFrameCount() > 0; }));
    qeltest::WaitForIdle();

    CLayoutScene& scene = *m_canvas->GetScene();
    ASSERT_EQ(1, scene.SheetCount());
    const LayoutPage& page = scene.Page(0, 0);
    const float x = page.x + page.image.offsetX + page.image.width / 2;
    const float y = page.y + page.image.offsetY + page.image.height / 2;
    const wxColour picture = qeltest::ShownColourAt(m_canvas,
        wxPoint(static_cast<int>(scene.SheetToWindowX(x)), static_cast<int>(scene.SheetToWindowY(y))));
    EXPECT_NEAR(200, picture.Red(), 12) << picture.GetAsString().ToStdString();
    EXPECT_NEAR(40, picture.Blue(), 12) << picture.GetAsString().ToStdString();
}
