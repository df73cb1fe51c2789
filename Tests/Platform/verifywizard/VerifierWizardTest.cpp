// The verification wizard is started as a program with an argument list: the test starts our stand-in wizard and
// reads back what it was given. The password travels on its standard input only.
#include "Platform/verifywizard/VerifierWizard.h"

#include "EventLoopWait.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// Tries to open the file every 20 milliseconds, as the wizard runs as a separate process and
// writes it in its own time. The result stays empty if the deadline passes first, which the caller
// has to check.
std::string ReadWhenThere(const std::string& path)
{
    std::string found;
    qeltest::PollFor(
        [&] {
            std::ifstream in(path);
            if (!in)
                return false;
            std::ostringstream text;
            text << in.rdbuf();
            found = text.str();
            return true;
        },
        qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(20));
    return found;
}

} // namespace

TEST(VerifierWizard, GetsTheFoldersAndTheLoginButNeverThePasswordOnItsCommandLine)
{
    // mkdtemp writes the name it chose over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/qel-wizard-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string record = std::string(folder) + "/record.txt";
    setenv("QEL_VERIFY_WIZARD_RECORD", record.c_str(), 1);
    Platform::SetVerifierWizardProgram(std::string(qeltest::RuntimeDir().utf8_str()) + "/qel-verify-wizard");

    Platform::VerifierWizardInput input;
    input.ticketId = 42;
    input.userName = "Operator";
    // The blank, semicolon and tilde would mean something to a shell. The record must report all
    // 16 characters, so a password cut at any of them fails the test.
    input.password = "s3cr3t; rm -rf ~";
    input.serverAddress = "127.0.0.1";
    // Folder ids 1, 2 and 3 are expected as the base, temp and preview options. The blank in the
    // paths shows that each one arrives as a single argument.
    input.folders
        = { { 1, "/data/QEL Palindo" }, { 2, "/data/QEL Palindo/Work/Temp" }, { 3, "/data/QEL Palindo/Work/Preview" } };
    std::string problem;
    ASSERT_TRUE(Platform::LaunchVerifierWizard(input, problem)) << problem;
    const std::string text = ReadWhenThere(record);
    ASSERT_FALSE(text.empty());
    for (const char* expected :
        { "argv=--ticket-id\nargv=42\n", "argv=--user\nargv=Operator\n", "argv=--server\nargv=127.0.0.1\n",
            "argv=--base-folder\nargv=/data/QEL Palindo\n", "argv=--temp-folder\nargv=/data/QEL Palindo/Work/Temp\n",
            "argv=--preview-folder\nargv=/data/QEL Palindo/Work/Preview\n", "password=set\n",
            "password-length=16\n" }) {
        // Each expected text spans an option and the line after it, so a value that follows the
        // wrong option fails as well.
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    }
    EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << "the password is on the wizard's command line";
    for (const std::string& argument : Platform::BuildVerifierWizardCommand("wizard", input))
        EXPECT_EQ(argument.find("s3cr3t"), std::string::npos);

    // The record goes first because rmdir removes only an empty folder.
    std::remove(record.c_str());
    unsetenv("QEL_VERIFY_WIZARD_RECORD");
    rmdir(folder);
}

TEST(VerifierWizard, AMissingProgramIsReported)
{
    Platform::SetVerifierWizardProgram("/nonexistent/qel-verify-wizard");
    std::string problem;
    EXPECT_FALSE(Platform::LaunchVerifierWizard(Platform::VerifierWizardInput(), problem));
    // The message has to name the path that was tried.
    EXPECT_NE(problem.find("/nonexistent"), std::string::npos);
    // The program path is kept outside the test, so the missing one is taken out again for
    // whatever runs next in this process.
    Platform::SetVerifierWizardProgram(std::string());
}
