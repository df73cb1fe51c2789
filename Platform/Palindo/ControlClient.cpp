/*
 * Works out where the control socket lies and carries out one exchange over it: connect, send one
 * line of tab-separated fields, read one line back, close. The connection serves a single command,
 * so each call opens its own. Fields are joined as they are, so a tab or newline in a value must
 * be escaped by the caller.
 */
#include "Platform/Palindo/ControlClient.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Palindo {

std::string DefaultControlSocketPath()
{
    // A variable that is set but empty counts as unset, here and for the two root folders below.
    if (const char* path = std::getenv("PALINDO_CONTROL_SOCKET"); path != nullptr && *path != '\0')
        return path;
    std::string root;
    if (const char* server = std::getenv("PALINDO_SERVER_ROOT"); server != nullptr && *server != '\0') {
        root = server;
    } else {
        std::string data;
        if (const char* d = std::getenv("PALINDO_DATA_ROOT"); d != nullptr && *d != '\0')
            data = d;
        else if (const char* x = std::getenv("XDG_DATA_HOME"); x != nullptr && *x != '\0')
            data = x;
        else if (const char* home = std::getenv("HOME"); home != nullptr)
            data = std::string(home) + "/.local/share";
        root = data + "/QEL/QEL Palindo/Server";
    }
    return root + "/Control/palindo.sock";
}

bool SendControlCommand(
    const std::string& socketPath, const std::vector<std::string>& fields, std::string& reply, std::string& error)
{
    reply.clear();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // A path as long as the field is refused too, because its closing NUL needs a byte.
    if (socketPath.size() >= sizeof address.sun_path) {
        error = "socket path too long";
        return false;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = "cannot connect to " + socketPath + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i ? "\t" : "") + fields[i];
    line += "\n";
    size_t sent = 0;
    std::string sendError;
    while (sent < line.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the calling program.
        const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            // The server may have answered (a refusal) and closed before reading: read that answer.
            sendError = std::strerror(errno);
            break;
        }
        sent += static_cast<size_t>(n);
    }
    char buffer[4096];
    while (true) {
        pollfd p { fd, POLLIN, 0 };
        // The 30 seconds apply to each wait for more bytes, not to the whole reply.
        if (::poll(&p, 1, 30000) <= 0) {
            error = "no answer";
            ::close(fd);
            return false;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        reply.append(buffer, static_cast<size_t>(n));
        if (reply.find('\n') != std::string::npos)
            break;
    }
    ::close(fd);
    const size_t end = reply.find('\n');
    if (end != std::string::npos)
        reply.resize(end);
    // A failed send counts only when no reply came: a refusal that was read is still returned as a
    // reply.
    if (reply.empty()) {
        error = sendError.empty() ? "connection closed without an answer" : sendError;
        return false;
    }
    return true;
}

} // namespace Palindo
