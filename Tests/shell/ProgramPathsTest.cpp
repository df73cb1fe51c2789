// The commands of the program that only print (`--print-paths`, `--help`, `--version`) and a start without a
// display: none of them opens a window or makes a file.
#include "TestSupport.h"
#include "shell/ProgramVersion.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace {

std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    std::array<char, 512> buffer {};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        output += buffer.data();
    pclose(pipe);
    return output;
}

bool IsEmptyFolder(const wxString& path)
{
    wxDir dir(path);
    wxString name;
    return dir.IsOpened() && !dir.GetFirst(&name, wxEmptyString, wxDIR_DEFAULT | wxDIR_HIDDEN);
}

} // namespace

TEST(ProgramPaths, PrintingThePathsMakesNothing)
{
    qeltest::TempDir data;
    qeltest::TempDir runtime;
    const std::string output
        = RunCommand("PALINDO_DATA_ROOT='" + std::string(data.Path().utf8_str()) + "' XDG_RUNTIME_DIR='"
            + std::string(runtime.Path().utf8_str()) + "' '" + qeltest::ProgramFile() + "' --print-paths 2>&1");
    EXPECT_NE(output.find("settings file:"), std::string::npos) << output;
    EXPECT_NE(
        output.find(std::string(data.Path().utf8_str()) + "/QEL/QEL Palindo/Log/QEL Palindo.log"), std::string::npos)
        << output;
    EXPECT_NE(
        output.find("hot folder:       " + std::string(data.Path().utf8_str()) + "/QEL/QEL Palindo/Server/HotFolder\n"),
        std::string::npos)
        << "before the server's first start, the folder it will make: " << output;
    EXPECT_TRUE(IsEmptyFolder(data.Path())) << "no folder or log under the data root";
    EXPECT_TRUE(IsEmptyFolder(runtime.Path())) << "no instance folder";
}

TEST(ProgramPaths, PrintPathsNamesTheHotFolderTheWorkflowChose)
{
    qeltest::TempDir data;
    const wxString tickets = data.Path() + "/QEL/QEL Palindo/Server/Tickets";
    ASSERT_TRUE(wxFileName::Mkdir(tickets, 0700, wxPATH_MKDIR_FULL));
    qeltest::WriteFileBytes(tickets + "/WRK_0001.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ticket><Workflow><HotFolder type=\"string\">/srv/drop "
        "here</HotFolder></Workflow></ticket>\n");
    const std::string output = RunCommand("PALINDO_DATA_ROOT='" + std::string(data.Path().utf8_str()) + "' '"
        + qeltest::ProgramFile() + "' --print-paths 2>&1");
    EXPECT_NE(output.find("hot folder:       /srv/drop here\n"), std::string::npos) << output;
}

namespace {

struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs the program with the arguments (quoted by the caller) and an environment prefix; output is stdout and
// stderr together.
CommandResult RunProgram(const std::string& environment, const std::string& arguments)
{
    CommandResult result;
    const std::string command = environment + " '" + qeltest::ProgramFile() + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 512> buffer {};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        result.output += buffer.data();
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

// The commands that only print work without a display, print to the console and end; a wrong option ends with
// the usage and a failure status, never with a window.
TEST(ProgramCommandLine, HelpVersionAndWrongOptionsPrintAndEnd)
{
    struct Case {
        const char* name;
        const char* arguments;
        int status;
        const char* expected;
    };
    const Case cases[] = {
        { "help", "--help", 0, "--print-paths" },
        { "short help", "-h", 0, "Usage: QELPalindo" },
        { "version", "--version", 0, "QEL Palindo " },
        { "help wins over files", "some.pdf --help", 0, "job file" },
        { "unknown option beside a print command", "--version --bogus", 2, "bogus" },
    };
    qeltest::TempDir data;
    const std::string environment
        = "env -u DISPLAY -u WAYLAND_DISPLAY PALINDO_DATA_ROOT='" + std::string(data.Path().utf8_str()) + "'";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult result = RunProgram(environment, c.arguments);
        EXPECT_EQ(result.status, c.status) << result.output;
        EXPECT_NE(result.output.find(c.expected), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("Unable to initialize"), std::string::npos) << result.output;
    }
    EXPECT_TRUE(IsEmptyFolder(data.Path())) << "printing made no file";
}

// Without a display the program says that it needs one and how to try it without, and fails.
TEST(ProgramCommandLine, NoDisplayEndsWithAClearMessageAndAFailure)
{
    qeltest::TempDir data;
    qeltest::TempDir runtime;
    const std::string roots = "PALINDO_DATA_ROOT='" + std::string(data.Path().utf8_str()) + "' XDG_RUNTIME_DIR='"
        + std::string(runtime.Path().utf8_str()) + "'";
    for (const std::string& display :
        { std::string("env -u DISPLAY -u WAYLAND_DISPLAY"), std::string("env -u WAYLAND_DISPLAY DISPLAY=:4711") }) {
        SCOPED_TRACE(display);
        const CommandResult result = RunProgram(display + " " + roots, "job.pdf");
        EXPECT_NE(result.status, 0) << result.output;
        EXPECT_NE(result.output.find("needs a graphical desktop"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("xvfb-run"), std::string::npos) << result.output;
    }
}

// scripts/ctl.sh points the control tool and `--print-paths` at the work root that scripts/run.sh uses, from any
// folder, so that the commands the README shows reach the running client's stand-in.
TEST(ProgramCommandLine, ControlScriptUsesTheWorkRootOfTheRunScript)
{
    const std::string checkout = qeltest::SourceDir();
    const std::string bin = std::string(wxFileName(qeltest::ProgramFile()).GetPath().utf8_str());
    const std::string script = "cd / && env -u PALINDO_DATA_ROOT -u PALINDO_CONTROL_SOCKET -u PALINDO_SERVER_ROOT "
                               "QEL_BIN_DIR='"
        + bin + "' '" + checkout + "/scripts/ctl.sh'";
    const std::string paths = RunCommand(script + " --print-paths 2>&1");
    EXPECT_NE(paths.find("common data root: " + checkout + "/build/work-root"), std::string::npos) << paths;
    EXPECT_NE(paths.find(checkout + "/build/work-root/QEL/QEL Palindo/Log/QEL Palindo.log"), std::string::npos)
        << paths;

    qeltest::TempDir data;
    const std::string noServer = RunCommand("cd / && PALINDO_DATA_ROOT='" + std::string(data.Path().utf8_str())
        + "' QEL_BIN_DIR='" + bin + "' '" + checkout + "/scripts/ctl.sh' status 2>&1; echo \"status=$?\"");
    EXPECT_EQ(noServer.find("status=0"), std::string::npos) << noServer;
    EXPECT_NE(noServer.find(std::string(data.Path().utf8_str())), std::string::npos)
        << "the tool looked for the socket under the given root: " << noServer;
}

// The program has one version: the command line prints the one the Help menu and the about box show.
TEST(ProgramCommandLine, VersionIsTheProgramsOneVersion)
{
    qeltest::TempDir data;
    const std::string environment
        = "env -u DISPLAY -u WAYLAND_DISPLAY PALINDO_DATA_ROOT='" + std::string(data.Path().utf8_str()) + "'";
    const CommandResult result = RunProgram(environment, "--version");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, std::string("QEL Palindo ") + QEL_PROGRAM_VERSION + "\n");
    // The Help menu's "New in" item has always named release 4.5; the program's version is that release.
    EXPECT_STREQ(QEL_PROGRAM_VERSION, "4.5");
}
