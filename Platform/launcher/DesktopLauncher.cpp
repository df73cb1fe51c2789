#include "DesktopLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <wx/filename.h>

extern char** environ;

namespace Platform {

namespace {

constexpr int kDbusTimeoutSeconds = 5;
constexpr int kDbusWaitMs = (kDbusTimeoutSeconds + 1) * 1000;
const char* const kFileManagerService = "org.freedesktop.FileManager1";
const char* const kFileManagerPath = "/org/freedesktop/FileManager1";
const char* const kShowItemsMethod = "org.freedesktop.FileManager1.ShowItems";

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

std::vector<char*> ArgvPointers(const CommandLine& argv)
{
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// posix_spawnp with the working folder changed in the child only when asked.
pid_t Spawn(const CommandLine& argv, const std::string& workingFolder)
{
    if (argv.empty() || argv.front().empty())
        return -1;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    bool ready = true;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
    if (!workingFolder.empty())
        ready = posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str()) == 0;
#else
    if (!workingFolder.empty())
        ready = false;
#endif
    pid_t pid = -1;
    std::vector<char*> pointers = ArgvPointers(argv);
    if (ready && posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Memory a running child holds, from /proc; 0 when it cannot be read (the child has just ended).
long long ResidentBytesOf(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long long size = 0, resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    return resident * ::sysconf(_SC_PAGESIZE);
}

bool IsExecutableFile(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program a name runs: itself when it holds a "/", else the first executable file of that name in PATH;
// empty when there is none.
std::string PathOfProgram(const std::string& name)
{
    if (name.empty())
        return std::string();
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (IsExecutableFile(folder + "/" + name))
            return folder + "/" + name;
        start = end + 1;
    }
    return std::string();
}

// Waits for a started child at most timeoutMs, killing it when it runs longer or (with maxResidentBytes
// above 0) comes to hold more memory than that.
ChildEnd WaitWithin(pid_t pid, int timeoutMs, long long maxResidentBytes)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Short programs are collected at once; long ones are looked at every 10 ms.
    auto pause = std::chrono::microseconds(500);
    ChildEnd end;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return end;
        end.tooBig = maxResidentBytes > 0 && ResidentBytesOf(pid) > maxResidentBytes;
        end.tooLong = !end.tooBig && std::chrono::steady_clock::now() >= deadline;
        if (end.tooBig || end.tooLong) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
            return end;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
    }
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

// Addresses handed to the default application; anything else could make xdg-open start a handler
// for an unexpected scheme.
bool IsOpenableAddress(const wxString& text)
{
    static const char* const kSchemes[] = { "http://", "https://", "mailto:", "file://" };
    for (const char* scheme : kSchemes)
        if (text.Lower().StartsWith(scheme))
            return true;
    return false;
}

} // namespace

std::string FileUri(const wxString& absolutePath)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : Utf8(absolutePath)) {
        if (IsUnreserved(c) || c == '/') {
            uri += static_cast<char>(c);
            continue;
        }
        uri += '%';
        uri += kHex[c >> 4];
        uri += kHex[c & 0x0F];
    }
    return uri;
}

CommandLine BuildShowItemsCommandGdbus(const wxString& absolutePath)
{
    return { "gdbus", "call", "--session", "--timeout", std::to_string(kDbusTimeoutSeconds), "--dest",
        kFileManagerService, "--object-path", kFileManagerPath, "--method", kShowItemsMethod,
        "['" + FileUri(absolutePath) + "']", "''" };
}

CommandLine BuildShowItemsCommandDbusSend(const wxString& absolutePath)
{
    return { "dbus-send", "--session", "--print-reply", "--reply-timeout=" + std::to_string(kDbusTimeoutSeconds * 1000),
        std::string("--dest=") + kFileManagerService, kFileManagerPath, kShowItemsMethod,
        "array:string:" + FileUri(absolutePath), "string:" };
}

CommandLine BuildOpenCommand(const wxString& pathOrAddress)
{
    if (IsOpenableAddress(pathOrAddress))
        return { "xdg-open", Utf8(pathOrAddress) };
    // A relative path could start with "-" and be taken as an option; an absolute one cannot.
    wxFileName name(pathOrAddress);
    name.MakeAbsolute();
    return { "xdg-open", Utf8(name.GetFullPath()) };
}

std::vector<CommandLine> BuildRevealFileCommands(const wxString& absolutePath, bool haveGdbus, bool haveDbusSend)
{
    std::vector<CommandLine> commands;
    if (haveGdbus)
        commands.push_back(BuildShowItemsCommandGdbus(absolutePath));
    else if (haveDbusSend)
        commands.push_back(BuildShowItemsCommandDbusSend(absolutePath));
    commands.push_back(BuildOpenCommand(wxFileName(absolutePath).GetPath()));
    return commands;
}

bool RevealFile(const wxString& absolutePath)
{
    const std::vector<CommandLine> commands
        = BuildRevealFileCommands(absolutePath, FindProgram("gdbus"), FindProgram("dbus-send"));
    if (commands.size() == 1 && !FindProgram(commands.front().front()))
        return false;
    // The file manager may take a while to answer (or the session bus may hang); the window that asked
    // must not wait for it.
    std::thread([commands] {
        for (size_t i = 0; i + 1 < commands.size(); ++i)
            if (RunAndWait(commands[i], kDbusWaitMs) == 0)
                return;
        SpawnDetached(commands.back());
    }).detach();
    return true;
}

bool OpenFolder(const wxString& folder)
{
    return SpawnDetached(BuildOpenCommand(folder));
}

bool OpenWithDefaultApplication(const wxString& pathOrAddress, const ProgramEnded& ended)
{
    if (pathOrAddress.empty())
        return false;
    return SpawnDetached(BuildOpenCommand(pathOrAddress), std::string(), ended);
}

bool StartProgram(const wxString& program, const std::vector<wxString>& arguments, const wxString& workingFolder)
{
    CommandLine argv { Utf8(program) };
    for (const wxString& argument : arguments)
        argv.push_back(Utf8(argument));
    return SpawnDetached(argv, Utf8(workingFolder));
}

bool SpawnDetached(const CommandLine& argv, const std::string& workingFolder, const ProgramEnded& ended)
{
    const pid_t pid = Spawn(argv, workingFolder);
    if (pid <= 0)
        return false;
    // Someone has to collect the exit status, or the child stays a zombie until we end.
    std::thread([pid, ended] {
        int status = 0;
        pid_t done = -1;
        while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) { }
        if (ended)
            ended(done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }).detach();
    return true;
}

int RunAndWait(const CommandLine& argv, int timeoutMs, long long maxResidentBytes)
{
    const pid_t pid = Spawn(argv, std::string());
    if (pid <= 0)
        return -1;
    return WaitWithin(pid, timeoutMs, maxResidentBytes).exitCode;
}

ChildEnd RunBounded(const CommandLine& argv, const ChildBounds& bounds)
{
    const std::string program = argv.empty() ? std::string() : PathOfProgram(argv.front());
    if (program.empty())
        return {};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return {};
    bool ready = true;
    if (!bounds.outputFile.empty()) {
        ready = posix_spawn_file_actions_addopen(
                    &actions, STDOUT_FILENO, bounds.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600)
                == 0
            && posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO) == 0;
    }
    std::vector<char*> arguments = ArgvPointers(argv);
    std::vector<char*> environment = ArgvPointers(bounds.environment);
    char** const envp = bounds.replaceEnvironment ? environment.data() : environ;
    pid_t pid = -1;
    // Started as every program is (posix_spawn, not fork: the client's process may be large, and copying its
    // page tables would stall it). posix_spawn returns once the program is started, so the address-space
    // bound is set while the program is still being loaded, long before it reads anything.
    if (ready && posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments.data(), envp) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid <= 0)
        return {};
    if (bounds.maxAddressBytes > 0) {
        const rlimit limit { static_cast<rlim_t>(bounds.maxAddressBytes), static_cast<rlim_t>(bounds.maxAddressBytes) };
        if (::prlimit(pid, RLIMIT_AS, &limit, nullptr) != 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
            return {};
        }
    }
    return WaitWithin(pid, bounds.timeoutMs, bounds.maxResidentBytes);
}

bool FindProgram(const std::string& name)
{
    return !PathOfProgram(name).empty();
}

} // namespace Platform
