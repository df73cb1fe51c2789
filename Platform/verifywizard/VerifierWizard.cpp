/*
 * Builds the wizard's argument list, spawns the program with a pipe as its standard input and
 * leaves a detached thread to write the password and collect the exit status. A launch resolves
 * and checks the program path before it makes the pipe and the child, and a failed step returns
 * false with a reason. The program path is the one piece of state shared between calls, guarded by
 * a mutex. Reading the stored password is a separate call; a launch uses only the password in its
 * input.
 */
#include "Platform/verifywizard/VerifierWizard.h"

#include "Platform/secrets/Secrets.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace Platform {

namespace {

const char kSecretService[] = "QEL Palindo verification wizard";

std::mutex g_mutex;
std::string g_program;

std::string OwnFolder()
{
    char path[4096];
    // readlink writes no terminator, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    std::string self(path, static_cast<size_t>(length));
    const auto slash = self.find_last_of('/');
    // "/opt/qel/client" gives "/opt/qel"; "/client" gives an empty string, which still forms a
    // valid path once "/qel-verify-wizard" is appended.
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

std::string Folder(const VerifierWizardInput& input, int key)
{
    const auto found = input.folders.find(key);
    // A missing folder becomes an empty argument, so each option keeps a value after it.
    return found == input.folders.end() ? std::string() : found->second;
}

// Hands the password over and reaps the wizard when it ends, away from the GUI thread.
void FeedAndReap(pid_t child, int stdinFd, std::string password)
{
    // A wizard that ends before reading must not end us with SIGPIPE: the signal goes to this thread, which
    // holds it blocked until it ends.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    password += '\n';
    const char* data = password.data();
    size_t left = password.size();
    while (left > 0) {
        const ssize_t written = ::write(stdinFd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        // A wizard that has closed its input ends the writing here, but it is still reaped below.
        if (written <= 0)
            break;
        data += written;
        left -= static_cast<size_t>(written);
    }
    std::fill(password.begin(), password.end(), '\0');
    ::close(stdinFd);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
}

} // namespace

std::vector<std::string> BuildVerifierWizardCommand(const std::string& program, const VerifierWizardInput& input)
{
    return { program, "--ticket-id", std::to_string(input.ticketId), "--user", input.userName, "--server",
        input.serverAddress, "--base-folder", Folder(input, 1), "--temp-folder", Folder(input, 2), "--preview-folder",
        Folder(input, 3), "--password-stdin" };
}

std::string VerifierWizardProgram()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_program.empty() ? OwnFolder() + "/qel-verify-wizard" : g_program;
}

void SetVerifierWizardProgram(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // An empty path brings back the default beside our executable.
    g_program = path;
}

bool LaunchVerifierWizard(const VerifierWizardInput& input, std::string& problem)
{
    const std::string program = VerifierWizardProgram();
    if (::access(program.c_str(), X_OK) != 0) {
        problem = "no wizard program at " + program;
        return false;
    }
    const std::vector<std::string> command = BuildVerifierWizardCommand(program, input);
    // These pointers refer into the strings of command, which must stay alive and unchanged until
    // the spawn returns.
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int fds[2];
    // Close-on-exec keeps the write end out of the wizard, which would otherwise hold its own
    // input open and never see its end.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard input does not inherit close-on-exec, so it survives into the
    // wizard.
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    pid_t child = -1;
    const int result = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    // posix_spawn returns its error number, so the reason comes from result, not errno.
    if (result != 0) {
        ::close(fds[1]);
        problem = std::strerror(result);
        return false;
    }
    std::thread(FeedAndReap, child, fds[1], input.password).detach();
    return true;
}

std::string ReadVerifierWizardPassword(const std::string& userName, const std::string& serverAddress)
{
    std::string secret;
    if (!GetSecret(kSecretService, userName + "@" + serverAddress, secret))
        secret.clear();
    return secret;
}

} // namespace Platform
