// The real program started the way a user starts it: a first start that opens the window, a second
// start that hands its files over and ends, and a start with the server link down.
#include "TestSupport.h"

#include <wx/filename.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_runtime = m_root.File("run");
        ASSERT_EQ(mkdir(m_runtime.fn_str(), 0700), 0);
        m_log = m_root.File("QEL/QEL Palindo/Log/QEL Palindo.log");
    }

    void TearDown() override
    {
        for (const long pid : m_started) {
            if (wxProcess::Exists(static_cast<int>(pid)))
                wxProcess::Kill(static_cast<int>(pid), wxSIGKILL);
        }
    }

    wxExecuteEnv Environment() const
    {
        wxExecuteEnv env;
        wxGetEnvMap(&env.env);
        env.env["PALINDO_DATA_ROOT"] = m_root.Path();
        env.env["XDG_RUNTIME_DIR"] = m_runtime;
        env.env["PALINDO_LOG_LEVEL"] = "3";
        env.env["PALINDO_CONTROL_SOCKET"] = "none";
        env.cwd = m_root.Path();
        return env;
    }

    long StartFirst(wxExecuteEnv env)
    {
        const wxString program = QEL_PROGRAM;
        const wchar_t* argv[] = { program.wc_str(), nullptr };
        const long pid = wxExecute(const_cast<wchar_t**>(argv), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, nullptr, &env);
        if (pid > 0)
            m_started.push_back(pid);
        return pid;
    }

    wxString Log() const { return wxString::FromUTF8(qeltest::ReadFileBytes(m_log)); }

    // Waits until the log holds the text count times; false after the time-out.
    bool WaitForLog(const wxString& text, size_t count = 1, int seconds = 60) const
    {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            if (wxFileExists(m_log) && Log().Freq(text[0]) >= 0) {
                size_t found = 0;
                const wxString log = Log();
                for (size_t at = log.find(text); at != wxString::npos; at = log.find(text, at + 1))
                    ++found;
                if (found >= count)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    qeltest::TempDir m_root;
    wxString m_runtime;
    wxString m_log;
    std::vector<long> m_started;
};

TEST_F(ProgramStartTest, SecondStartHandsBothFilesOverAndEnds)
{
    ASSERT_GT(StartFirst(Environment()), 0);
    ASSERT_TRUE(WaitForLog("Main window shown")) << Log();
    const wxString log = Log();
    EXPECT_TRUE(log.Contains("Login succesfull"));
    EXPECT_TRUE(log.Contains("Main window shown, logged in"));

    const wxString program = QEL_PROGRAM;
    const wxString first = m_root.File("one.pdf");
    const wxString second = m_root.File("two files.tif");
    qeltest::WriteFileBytes(first, "%PDF-1.4\n%%EOF\n");
    qeltest::WriteFileBytes(second, "II*\0");
    const wchar_t* argv[] = { program.wc_str(), first.wc_str(), second.wc_str(), nullptr };
    wxExecuteEnv env = Environment();
    const auto started = Clock::now();
    const long code = wxExecute(const_cast<wchar_t**>(argv), wxEXEC_SYNC | wxEXEC_NOEVENTS, nullptr, &env);
    EXPECT_EQ(code, 0);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(30));

    ASSERT_TRUE(WaitForLog("Instance hand-over", 2, 20)) << Log();
    const wxString after = Log();
    EXPECT_TRUE(after.Contains("Instance hand-over: \"" + first + "\""));
    EXPECT_TRUE(after.Contains("Instance hand-over: \"" + second + "\""));
    // Both handed-over files were sent to the server as jobs.
    ASSERT_TRUE(WaitForLog("Start sending file", 2, 20)) << Log();
    EXPECT_TRUE(Log().Contains("Start sending file" + first));
    EXPECT_TRUE(Log().Contains("Start sending file" + second));
    // The second start never opened a window of its own, so it never logged one.
    size_t shown = 0;
    for (size_t at = after.find("Main window shown"); at != wxString::npos;
         at = after.find("Main window shown", at + 1))
        ++shown;
    EXPECT_EQ(shown, 1u);
}

TEST_F(ProgramStartTest, LibraryMissingStillOpensTheWindow)
{
    wxExecuteEnv env = Environment();
    env.env["PALINDO_COM_LIBRARY"] = m_root.File("missing/libPalindo.so");
    ASSERT_GT(StartFirst(env), 0);
    ASSERT_TRUE(WaitForLog("Main window shown")) << Log();
    const wxString log = Log();
    EXPECT_TRUE(log.Contains("Failed to Login to server"));
    EXPECT_TRUE(log.Contains("Main window shown, not logged in, 0 jobs"));
}

} // namespace
