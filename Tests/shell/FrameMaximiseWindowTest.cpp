// The real program under a window manager of its own, on a display of its own: maximising needs a window manager,
// and the shared test display runs none. Skipped where Xvfb, openbox or wmctrl is missing.
#include "EventLoopWait.h"
#include "TestSupport.h"
#include "core/FolderHelpers.h"
#include "core/clSettingsXml.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using qeltest::PollFor;
using namespace std::chrono_literals;

// The conditions here run programs (wmctrl) or read the program's log: checked at a slower pace, without the
// test's own event loop (the program and the servers run apart).
constexpr std::chrono::milliseconds kSlowCheck { 100 };

class FrameMaximiseTest : public qeltest::DataRootTest {
protected:
    void SetUp() override
    {
        qeltest::DataRootTest::SetUp();
        for (const char* tool : { "Xvfb", "openbox", "wmctrl" }) {
            wxPathList path;
            path.AddEnvList("PATH");
            if (path.FindAbsoluteValidPath(tool).empty())
                GTEST_SKIP() << tool << " is not installed";
        }
        m_runtime = m_root.File("run");
        ASSERT_EQ(mkdir(m_runtime.fn_str(), 0700), 0);
        m_log = m_root.File("QEL/QEL Palindo/Log/QEL Palindo.log");
        // A display number that no other server holds.
        for (int number = 90 + getpid() % 50; number < 200; ++number) {
            if (!wxFileName::Exists(wxString::Format("/tmp/.X11-unix/X%d", number))
                && !wxFileName::Exists(wxString::Format("/tmp/.X%d-lock", number))) {
                m_display = wxString::Format(":%d", number);
                break;
            }
        }
        ASSERT_FALSE(m_display.empty());
        const wxString socket = "/tmp/.X11-unix/X" + m_display.Mid(1);
        ASSERT_GT(Start({ "Xvfb", m_display, "-screen", "0", "1600x1200x24", "-nolisten", "tcp" }), 0);
        ASSERT_TRUE(PollFor([&] { return wxFileName::Exists(socket); }, 20s, kSlowCheck)) << "Xvfb did not start";
        ASSERT_GT(Start({ "openbox" }), 0);
        ASSERT_TRUE(PollFor(
            [&] {
                return Run({ "wmctrl", "-m" }).Contains("Openbox");
            },
            20s, kSlowCheck))
            << "openbox did not start";
    }

    void TearDown() override
    {
        // The program first, the window manager and the display server last.
        // Asked first, so that the display server removes its lock and socket.
        for (auto pid = m_started.rbegin(); pid != m_started.rend(); ++pid) {
            const int process = static_cast<int>(*pid);
            if (!wxProcess::Exists(process))
                continue;
            wxProcess::Kill(process, wxSIGTERM);
            if (!PollFor([process] { return !wxProcess::Exists(process); }, 5s, kSlowCheck))
                wxProcess::Kill(process, wxSIGKILL);
        }
        qeltest::DataRootTest::TearDown();
    }

    wxExecuteEnv Environment() const
    {
        wxExecuteEnv env;
        wxGetEnvMap(&env.env);
        env.env["DISPLAY"] = m_display;
        env.env["PALINDO_DATA_ROOT"] = m_root.Path();
        env.env["XDG_RUNTIME_DIR"] = m_runtime;
        env.env["PALINDO_LOG_LEVEL"] = "3";
        env.env["PALINDO_CONTROL_SOCKET"] = "none";
        env.env["NO_AT_BRIDGE"] = "1";
        env.cwd = m_root.Path();
        return env;
    }

    long Start(const std::vector<wxString>& command)
    {
        std::vector<const wchar_t*> argv;
        for (const wxString& part : command)
            argv.push_back(part.wc_str());
        argv.push_back(nullptr);
        wxExecuteEnv env = Environment();
        const long pid
            = wxExecute(const_cast<wchar_t**>(argv.data()), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, nullptr, &env);
        if (pid > 0)
            m_started.push_back(pid);
        return pid;
    }

    wxString Run(const std::vector<wxString>& command) const
    {
        wxString line;
        for (const wxString& part : command)
            line += (line.empty() ? "" : " ") + part;
        wxArrayString output;
        wxArrayString errors;
        wxExecuteEnv env = Environment();
        wxExecute(line, output, errors, wxEXEC_SYNC | wxEXEC_NOEVENTS, &env);
        wxString text;
        for (const wxString& out : output)
            text += out + "\n";
        return text;
    }

    // The main window's id and client size as the window manager reports them; false while it is not mapped.
    bool MainWindow(wxString& id, wxSize& size) const
    {
        wxStringTokenizer lines(Run({ "wmctrl", "-l", "-G" }), "\n");
        while (lines.HasMoreTokens()) {
            const wxArrayString fields = wxStringTokenize(lines.GetNextToken(), " ", wxTOKEN_STRTOK);
            // id, desktop, x, y, width, height, host, title...
            if (fields.size() < 8 || fields[7] != "QEL" || fields.size() != 9 || fields[8] != "Palindo")
                continue;
            long width = 0;
            long height = 0;
            fields[4].ToLong(&width);
            fields[5].ToLong(&height);
            id = fields[0];
            size = wxSize(static_cast<int>(width), static_cast<int>(height));
            return true;
        }
        return false;
    }

    wxString Log() const { return wxString::FromUTF8(qeltest::ReadFileBytes(m_log)); }

    wxString m_display;
    wxString m_runtime;
    wxString m_log;
    std::vector<long> m_started;
};

// Started maximised, the window goes back to the normal size saved before when the user un-maximises it, and
// closing then saves that size, not the smallest one.
TEST_F(FrameMaximiseTest, UnmaximisingAfterAMaximisedStartGivesTheSavedSizeBack)
{
    {
        clSettingsXml settings;
        settings.LoadDefault();
        settings.SetLong("MainFormWidth", 1100);
        settings.SetLong("MainFormHeight", 800);
        settings.SetLong("MainFormPositionX", 40);
        settings.SetLong("MainFormPositionY", 30);
        settings.SetBool("MainFormMaximized", true);
        ASSERT_TRUE(settings.Save());
    }
    const long pid = Start({ qeltest::ProgramFile() });
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(PollFor([&] { return Log().Contains("Main window shown"); }, 60s, kSlowCheck)) << Log();
    wxString id;
    wxSize size;
    ASSERT_TRUE(PollFor([&] { return MainWindow(id, size) && size.x >= 1500; }, 20s, kSlowCheck))
        << "not maximised: " << size.x << " x " << size.y;

    Run({ "wmctrl", "-i", "-r", id, "-b", "remove,maximized_vert,maximized_horz" });
    ASSERT_TRUE(PollFor([&] { return MainWindow(id, size) && size.x < 1500; }, 20s, kSlowCheck));
    // The frame puts its saved size back once it sees the window un-maximised.
    EXPECT_TRUE(PollFor([&] { return MainWindow(id, size) && size.x >= 1050; }, 10s, kSlowCheck))
        << "un-maximised to " << size.x << " x " << size.y;
    EXPECT_NEAR(size.x, 1100, 10);
    EXPECT_NEAR(size.y, 800, 40);

    ASSERT_EQ(wxProcess::Kill(static_cast<int>(pid), wxSIGTERM), wxKILL_OK);
    ASSERT_TRUE(PollFor([&] { return Log().Contains("Shut down of QEL Palindo"); }, 30s, kSlowCheck)) << Log();
    clSettingsXml saved;
    saved.LoadDefault();
    long width = 0;
    long height = 0;
    bool maximised = true;
    saved.GetLong("MainFormWidth", &width, 0);
    saved.GetLong("MainFormHeight", &height, 0);
    saved.GetBool("MainFormMaximized", &maximised, true);
    EXPECT_FALSE(maximised);
    EXPECT_EQ(width, 1100);
    EXPECT_EQ(height, 800);
}

// A normal start and a short session under a window manager print no toolkit complaint, no failed check and no
// debug line on the terminal: the operator who starts the program from a shell sees only what concerns them.
TEST_F(FrameMaximiseTest, ANormalSessionPrintsNoComplaintOnTheTerminal)
{
    struct Case {
        const char* name;
        bool maximised;
    };
    for (const Case& c : { Case { "normal window", false }, Case { "maximised", true } }) {
        SCOPED_TRACE(c.name);
        {
            clSettingsXml settings;
            settings.LoadDefault();
            settings.SetBool("MainFormMaximized", c.maximised);
            ASSERT_TRUE(settings.Save());
        }
        const wxString errors = m_root.File(c.maximised ? "stderr-maximised.txt" : "stderr-normal.txt");
        const size_t logged = Log().size();
        const long pid = Start({ "/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", qeltest::ProgramFile(), errors });
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(PollFor([&] { return Log().Mid(logged).Contains("Main window shown"); }, 60s, kSlowCheck));
        ASSERT_TRUE(PollFor([&] { return Log().Mid(logged).Contains("LoadAllJobs successful"); }, 60s, kSlowCheck))
            << Log().Mid(logged);
        wxString id;
        wxSize size;
        ASSERT_TRUE(PollFor([&] { return MainWindow(id, size) && size.x >= 600; }, 20s, kSlowCheck))
            << size.x << " x " << size.y;
        ASSERT_EQ(wxProcess::Kill(static_cast<int>(pid), wxSIGTERM), wxKILL_OK);
        ASSERT_TRUE(PollFor([&] { return Log().Mid(logged).Contains("Shut down of QEL Palindo"); }, 30s, kSlowCheck));
        ASSERT_TRUE(PollFor([&] { return waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG) != 0; }, 10s, kSlowCheck));
        const wxString printed = wxString::FromUTF8(qeltest::ReadFileBytes(errors));
        wxString complaints;
        wxStringTokenizer lines(printed, "\n");
        while (lines.HasMoreTokens()) {
            const wxString line = lines.GetNextToken();
            if (line.Contains("CRITICAL") || line.Contains("WARNING") || line.Contains("Debug:")
                || line.Contains("toolkit check failed"))
                complaints += line + "\n";
        }
        EXPECT_TRUE(complaints.empty()) << complaints << "--- all that was printed:\n" << printed;
    }
}

// What one run left in the settings file about the window and its panes.
struct SavedLayout {
    long width = 0, height = 0, previewSash = 0, previewDock = 0, propertiesDock = 0;
    bool maximised = false;

    bool operator==(const SavedLayout& other) const
    {
        return width == other.width && height == other.height && previewSash == other.previewSash
            && previewDock == other.previewDock && propertiesDock == other.propertiesDock
            && maximised == other.maximised;
    }
};

std::ostream& operator<<(std::ostream& out, const SavedLayout& layout)
{
    return out << layout.width << " x " << layout.height << (layout.maximised ? " maximised" : "") << ", sash "
               << layout.previewSash << ", docks " << layout.previewDock << "/" << layout.propertiesDock;
}

SavedLayout ReadSavedLayout()
{
    clSettingsXml saved;
    saved.LoadDefault();
    SavedLayout layout;
    saved.GetLong("MainFormWidth", &layout.width, 0);
    saved.GetLong("MainFormHeight", &layout.height, 0);
    saved.GetBool("MainFormMaximized", &layout.maximised, false);
    saved.GetLong("PreviewSplitterPosition", &layout.previewSash, 0);
    saved.GetLong("PreviewSplitterDock", &layout.previewDock, 0);
    saved.GetLong("PopertySplitterDock", &layout.propertiesDock, 0);
    return layout;
}

// Started and closed again and again without a touch, the window and its splitters stay as they were left: the
// sash between the preview and the job list neither wanders nor squeezes the list.
TEST_F(FrameMaximiseTest, RestartsWithoutTouchingKeepTheLayout)
{
    struct Case {
        const char* name;
        bool maximised;
    };
    for (const Case& c : { Case { "normal window", false }, Case { "maximised", true } }) {
        SCOPED_TRACE(c.name);
        {
            clSettingsXml settings;
            settings.LoadDefault();
            settings.SetLong("MainFormWidth", 1200);
            settings.SetLong("MainFormHeight", 900);
            settings.SetLong("MainFormPositionX", 40);
            settings.SetLong("MainFormPositionY", 30);
            settings.SetBool("MainFormMaximized", c.maximised);
            settings.SetLong("PreviewSplitterPosition", 500);
            ASSERT_TRUE(settings.Save());
        }
        std::vector<SavedLayout> runs;
        for (int run = 0; run < 4; ++run) {
            const size_t logged = Log().size();
            const long pid = Start({ qeltest::ProgramFile() });
            ASSERT_GT(pid, 0);
            ASSERT_TRUE(PollFor([&] { return Log().Mid(logged).Contains("Main window shown"); }, 60s, kSlowCheck));
            wxString id;
            wxSize size;
            // The window at the size it was left: the window manager may map it smaller first.
            ASSERT_TRUE(
                PollFor([&] { return MainWindow(id, size) && size.x >= (c.maximised ? 1500 : 1150); }, 20s, kSlowCheck))
                << size.x << " x " << size.y;
            ASSERT_EQ(wxProcess::Kill(static_cast<int>(pid), wxSIGTERM), wxKILL_OK);
            ASSERT_TRUE(
                PollFor([&] { return Log().Mid(logged).Contains("Shut down of QEL Palindo"); }, 30s, kSlowCheck));
            // Reaped here: without the test's event loop running, an ended program would stay a zombie.
            ASSERT_TRUE(
                PollFor([&] { return waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG) != 0; }, 10s, kSlowCheck));
            runs.push_back(ReadSavedLayout());
        }
        EXPECT_EQ(runs[0].previewSash, 500) << runs[0];
        for (size_t run = 1; run < runs.size(); ++run)
            EXPECT_EQ(runs[run], runs[0]) << "run " << run << ": " << runs[run] << "; first: " << runs[0];
    }
}

} // namespace
