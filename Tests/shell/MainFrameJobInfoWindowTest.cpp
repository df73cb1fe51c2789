// The job information page against the stand-in: a job chosen before the server has examined its file shows
// the examined values (size, resolution) as soon as the server's change notices for them arrive, without
// choosing the job again. The stand-in runs in step mode, driven through its control socket, so that the job is
// shown first and examined afterwards on every machine, however slow.
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "joblist/JobList.h"
#include "properties/clPropertyInfo.h"

#include <wx/image.h>
#include <wx/stopwatch.h>

#include <functional>

namespace {

using qeltest::MainFrameTest;
using qeltest::ScopedEnv;

using qeltest::WaitFor;

class JobInfoRefreshTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        wxInitAllImageHandlers();
        m_socketPath = m_root.File("control.sock");
        m_socket = std::make_unique<ScopedEnv>("PALINDO_CONTROL_SOCKET", m_socketPath);
        m_simulator = std::make_unique<ScopedEnv>("PALINDO_SIM_MODE", "step");
        Build(qeltest::ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
    }
    void TearDown() override
    {
        MainFrameTest::TearDown();
        m_simulator.reset();
        m_socket.reset();
    }

    // Lets the stand-in run its next simulator steps (the control tool, as an operator would).
    void Step(int count)
    {
        const std::string command = std::string(qeltest::RuntimeDir().utf8_str()) + "/palindo-ctl --socket '"
            + std::string(m_socketPath.utf8_str()) + "' step " + std::to_string(count) + " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    wxString Label(int id)
    {
        wxWindow* window = m_frame->FindWindow(id);
        return window ? window->GetLabel() : wxString("<no control>");
    }

    wxString m_socketPath;
    std::unique_ptr<ScopedEnv> m_socket;
    std::unique_ptr<ScopedEnv> m_simulator;
};

} // namespace

TEST_F(JobInfoRefreshTest, AJobChosenBeforeItWasExaminedShowsItsResolutionOnceTheServerReportsIt)
{
    const int job = ImportJob("chosen early.jpg");
    ASSERT_GE(job, 0);
    JobList& list = *m_frame->GetJobList();
    wxTreeItemId item;
    ASSERT_TRUE(WaitFor([&] { return list.FindJobItem(item, job, -1, 0); })) << "the job was not listed";
    wxArrayInt chosen;
    chosen.Add(job);
    list.SelectJobs(chosen, false);
    qeltest::WaitForIdle();
    // Not examined yet: the page shows the job without the values the server has not found yet.
    EXPECT_EQ(Label(kInfoResolution), "");
    EXPECT_EQ(Label(kInfoSize), "");

    Step(1); // the examining step: the stand-in writes the file's values and reports each change
    EXPECT_TRUE(WaitFor([&] { return !Label(kInfoResolution).empty(); }))
        << "the information page kept the values it read before the job was examined";
    EXPECT_TRUE(Label(kInfoResolution).Contains(" x ")) << Label(kInfoResolution);
    EXPECT_FALSE(Label(kInfoSize).empty());
    qeltest::WaitForIdle();
    qeltest::GrabScreen(m_frame->GetScreenRect())
        .SaveFile(qeltest::ArtifactDir() + "/jobinfo-examined-after-choosing.png", wxBITMAP_TYPE_PNG);
}
