// The preview canvas on screen: showing a job through its ticket access, and the canvas's own refusals.
#include "EventLoopWait.h"
#include "StandInSession.h"
#include "TestSupport.h"
#include "preview/LayoutScene.h"
#include "preview/QELPreviewWindow.h"

#include <wx/frame.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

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
