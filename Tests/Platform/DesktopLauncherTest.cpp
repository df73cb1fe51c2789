/*
 * Checks how paths and addresses become argument lists for desktop programs, and how child
 * programs are started, bounded and reported. The first tests mostly compare built commands
 * without running them; the later ones run small shell and perl programs and read back exit codes
 * and files. Where a limit is tested, the child would run far longer than the test allows, so a
 * limit that does not act shows up.
 */
#include "Platform/launcher/DesktopLauncher.h"

#include "EventLoopWait.h"
#include "TestSupport.h"

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include <wx/filename.h>

namespace {

TEST(DesktopLauncher, FileUriEncodesEverythingThatCouldBreakOutOfAnArgumentText)
{
    EXPECT_EQ(Platform::FileUri("/srv/jobs/a.pdf"), "file:///srv/jobs/a.pdf");
    // Reserved ASCII becomes a percent sign and its hexadecimal code: the apostrophe 0x27 gives
    // %27, the comma 0x2C gives %2C. The slash stays, as it separates path parts.
    EXPECT_EQ(Platform::FileUri("/srv/it's, \"quoted\"/x y.pdf"), "file:///srv/it%27s%2C%20%22quoted%22/x%20y.pdf");
    // Non-ASCII is encoded byte by byte in UTF-8: the one letter C3 BC becomes %C3%BC.
    EXPECT_EQ(Platform::FileUri(wxString::FromUTF8("/M\xC3\xBCller/$(rm -rf)\\;'")),
        "file:///M%C3%BCller/%24%28rm%20-rf%29%5C%3B%27");
}

TEST(DesktopLauncher, RevealCommandsAreArgumentLists)
{
    const wxString path = "/srv/jobs/it's; rm -rf ~.pdf";
    const Platform::CommandLine gdbus = Platform::BuildShowItemsCommandGdbus(path);
    // gdbus parses the list argument as GVariant text, where a raw apostrophe would close the
    // string; dbus-send splits array items at commas. The encoded URI holds neither.
    const Platform::CommandLine expectedGdbus = { "gdbus", "call", "--session", "--timeout", "5", "--dest",
        "org.freedesktop.FileManager1", "--object-path", "/org/freedesktop/FileManager1", "--method",
        "org.freedesktop.FileManager1.ShowItems", "['file:///srv/jobs/it%27s%3B%20rm%20-rf%20~.pdf']", "''" };
    EXPECT_EQ(gdbus, expectedGdbus);

    const Platform::CommandLine dbusSend = Platform::BuildShowItemsCommandDbusSend(path);
    const Platform::CommandLine expectedDbusSend
        = { "dbus-send", "--session", "--print-reply", "--reply-timeout=5000", "--dest=org.freedesktop.FileManager1",
              "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
              "array:string:file:///srv/jobs/it%27s%3B%20rm%20-rf%20~.pdf", "string:" };
    EXPECT_EQ(dbusSend, expectedDbusSend);

    // With both tools present gdbus is used and dbus-send left out: two entries, not three, the
    // second being xdg-open on the parent folder.
    const auto withGdbus = Platform::BuildRevealFileCommands(path, true, true);
    ASSERT_EQ(withGdbus.size(), 2u);
    EXPECT_EQ(withGdbus[0], expectedGdbus);
    EXPECT_EQ(withGdbus[1], (Platform::CommandLine { "xdg-open", "/srv/jobs" }));
    const auto withDbusSend = Platform::BuildRevealFileCommands(path, false, true);
    ASSERT_EQ(withDbusSend.size(), 2u);
    EXPECT_EQ(withDbusSend[0], expectedDbusSend);
    const auto withNeither = Platform::BuildRevealFileCommands(path, false, false);
    ASSERT_EQ(withNeither.size(), 1u);
    EXPECT_EQ(withNeither[0][0], "xdg-open");
}

TEST(DesktopLauncher, OpenCommandNeverPassesAnOptionLookingPath)
{
    EXPECT_EQ(Platform::BuildOpenCommand("https://example.invalid/help?a=1&b=2"),
        (Platform::CommandLine { "xdg-open", "https://example.invalid/help?a=1&b=2" }));
    EXPECT_EQ(Platform::BuildOpenCommand("/srv/manual.pdf"), (Platform::CommandLine { "xdg-open", "/srv/manual.pdf" }));
    // xdg-open would read a leading dash as an option. Made absolute, the path starts with a
    // slash, and its last seven characters, "/--help", show that the name was kept.
    const Platform::CommandLine relative = Platform::BuildOpenCommand("--help");
    ASSERT_EQ(relative.size(), 2u);
    EXPECT_EQ(relative[1].front(), '/') << relative[1];
    EXPECT_EQ(relative[1].substr(relative[1].size() - 7), "/--help");
    const Platform::CommandLine scheme = Platform::BuildOpenCommand("javascript:alert(1)");
    EXPECT_EQ(scheme[1].front(), '/') << "unknown schemes are taken as file names";
    EXPECT_FALSE(Platform::OpenWithDefaultApplication(""));
}

TEST(DesktopLauncher, ArgumentsReachTheProgramUnchanged)
{
    qeltest::TempDir dir;
    const std::string out = std::string(dir.File("args.txt").fn_str());
    // After -c and the script, sh takes the next argument as $0, here the output path, so "$@"
    // starts at "a b" and four lines are printed.
    const Platform::CommandLine argv
        = { "/bin/sh", "-c", "printf '%s\\n' \"$@\" > \"$0\"", out, "a b", "$(touch x)", "; rm -rf ~", "'quoted'" };
    EXPECT_EQ(Platform::RunAndWait(argv, 5000), 0);
    EXPECT_EQ(qeltest::ReadFileBytes(dir.File("args.txt")), "a b\n$(touch x)\n; rm -rf ~\n'quoted'\n");
    EXPECT_FALSE(wxFileName::FileExists(dir.File("x")));
}

TEST(DesktopLauncher, StartingWaitingAndFinding)
{
    // An exit code comes back as it is; -1 stands for a program that could not start, an empty
    // command or a killed one.
    EXPECT_EQ(Platform::RunAndWait({ "/bin/sh", "-c", "exit 3" }, 5000), 3);
    EXPECT_EQ(Platform::RunAndWait({ "no-such-program-qel" }, 5000), -1);
    EXPECT_EQ(Platform::RunAndWait({}, 5000), -1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Platform::RunAndWait({ "sleep", "20" }, 200), -1) << "killed after the timeout";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // A program that comes to hold more memory than allowed is stopped there (perl is part of every Debian).
    const char* grow = "my $x = 'a' x (300 * 1024 * 1024); sleep 30;";
    const auto grown = std::chrono::steady_clock::now();
    // 64LL << 20 is 67108864 bytes (64 MiB), against a 300 MiB string. The sleep keeps the process
    // alive while it holds the memory; 20 seconds is below both the sleep and the timeout, so
    // neither of them can explain the early end.
    EXPECT_EQ(Platform::RunAndWait({ "perl", "-e", grow }, 60000, 64LL << 20), -1) << "killed at its memory limit";
    EXPECT_LT(std::chrono::steady_clock::now() - grown, std::chrono::seconds(20)) << "long before its timeout";
    EXPECT_EQ(Platform::RunAndWait({ "perl", "-e", "my $x = 'a' x (1024 * 1024); exit 4;" }, 60000, 64LL << 20), 4)
        << "a program within its limit ends as it will";

    EXPECT_TRUE(Platform::FindProgram("sh"));
    EXPECT_TRUE(Platform::FindProgram("/bin/sh"));
    EXPECT_FALSE(Platform::FindProgram("no-such-program-qel"));
    EXPECT_FALSE(Platform::FindProgram(""));

    qeltest::TempDir dir;
    EXPECT_TRUE(Platform::StartProgram("/bin/sh", { "-c", "pwd > out.txt" }, dir.Path()));
    EXPECT_FALSE(Platform::StartProgram("no-such-program-qel", {}));
    EXPECT_TRUE(Platform::SpawnDetached({ "true" }));
    // StartProgram does not wait for the end. The shell creates out.txt empty before pwd writes,
    // so the poll asks for content rather than existence.
    EXPECT_TRUE(qeltest::PollFor(
        [&dir] { return !qeltest::ReadFileBytes(dir.File("out.txt")).empty(); }, qeltest::kDefaultWaitDeadline));
    EXPECT_EQ(qeltest::ReadFileBytes(dir.File("out.txt")), std::string(dir.Path().fn_str()) + "\n");
}

// A bounded run: the environment it is given and nothing of ours, its output in a file of its own, its
// address space bounded, and why it was stopped.
TEST(DesktopLauncher, ABoundedRunSeesOnlyWhatItIsGiven)
{
    qeltest::TempDir dir;
    const std::string output = std::string(dir.File("said.txt").fn_str());
    ::setenv("QEL_LAUNCHER_SECRET", "ours", 1);
    Platform::ChildBounds bounds;
    bounds.timeoutMs = 10000;
    bounds.replaceEnvironment = true;
    // The replaced environment drops our PATH, so one is listed for the shell to find env with.
    bounds.environment = { "ONLY=this", "PATH=/usr/bin:/bin" };
    bounds.outputFile = output;
    Platform::ChildEnd end = Platform::RunBounded({ "sh", "-c", "env; echo oops >&2; exit 5" }, bounds);
    ::unsetenv("QEL_LAUNCHER_SECRET");
    EXPECT_EQ(end.exitCode, 5);
    EXPECT_FALSE(end.tooLong || end.tooBig);
    const std::string said = qeltest::ReadFileBytes(dir.File("said.txt"));
    EXPECT_NE(said.find("ONLY=this"), std::string::npos) << said;
    EXPECT_NE(said.find("oops"), std::string::npos) << "standard error goes there too";
    EXPECT_EQ(said.find("QEL_LAUNCHER_SECRET"), std::string::npos) << said;
    struct stat info { };
    ASSERT_EQ(::stat(output.c_str(), &info), 0);
    // The mask 0777 drops the file type bits from st_mode, leaving read and write for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Perl cannot make a 300 MB string in 64 MB of address space: it dies by itself, not killed by us.
    Platform::ChildBounds small;
    small.timeoutMs = 60000;
    small.maxAddressBytes = 64LL << 20;
    end = Platform::RunBounded({ "perl", "-e", "my $x = 'a' x (300 * 1024 * 1024); exit 0;" }, small);
    EXPECT_NE(end.exitCode, 0);
    // tooBig reports a stop by the launcher; under the address limit the allocation fails inside
    // perl, so the flag stays false.
    EXPECT_FALSE(end.tooBig);

    Platform::ChildBounds brief;
    brief.timeoutMs = 200;
    end = Platform::RunBounded({ "sleep", "20" }, brief);
    EXPECT_TRUE(end.tooLong);
    EXPECT_EQ(end.exitCode, -1);
    Platform::ChildBounds watched;
    watched.timeoutMs = 60000;
    // Above this limit it is the launcher that stops the program, so tooBig is set, long before
    // the 60 second timeout could set tooLong.
    watched.maxResidentBytes = 64LL << 20;
    end = Platform::RunBounded({ "perl", "-e", "my $x = 'a' x (300 * 1024 * 1024); sleep 30;" }, watched);
    EXPECT_TRUE(end.tooBig);
    EXPECT_FALSE(end.tooLong);
    EXPECT_EQ(Platform::RunBounded({ "no-such-program-qel" }, brief).exitCode, -1);
}

// A program started in the background tells how it ended: an opener that found no program for a document ends with
// a failure, which the caller must be able to report.
TEST(DesktopLauncher, ADetachedProgramTellsHowItEnded)
{
    struct Case {
        const char* name;
        Platform::CommandLine argv;
        int exitCode;
    };
    const Case cases[] = {
        { "success", { "true" }, 0 },
        { "no program for the document", { "/bin/sh", "-c", "exit 3" }, 3 },
        { "killed", { "/bin/sh", "-c", "kill -9 $$" }, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mutex lock;
        std::condition_variable told;
        // Empty until the callback runs, so no exit code, not even -1, can be mistaken for a
        // program still running.
        std::optional<int> ended;
        ASSERT_TRUE(Platform::SpawnDetached(c.argv, std::string(), [&](int code) {
            std::lock_guard<std::mutex> hold(lock);
            ended = code;
            // Notified under the lock, so the waiter cannot wake, leave the iteration and destroy
            // the condition variable before notify_all returns.
            told.notify_all();
        }));
        std::unique_lock<std::mutex> wait(lock);
        // The predicate also covers a program that ended before the wait began, when the
        // notification has already passed.
        ASSERT_TRUE(told.wait_for(wait, qeltest::kDefaultWaitDeadline, [&] { return ended.has_value(); }));
        EXPECT_EQ(*ended, c.exitCode);
    }
}

} // namespace
