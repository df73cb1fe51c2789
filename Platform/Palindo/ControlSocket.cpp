#include "Platform/Palindo/ControlSocket.h"

#include "Platform/Palindo/StandInServer.h"
#include "Platform/Palindo/HotFolder.h"
#include "Platform/Palindo/VerifyFactoryTickets.h"
#include "Platform/Palindo/TicketFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Palindo {

namespace {

// Empty fields are kept and the last one needs no tab, so the result has one field more than the
// line has tabs. An empty line gives one empty field, which is why Handle may read the first field
// unchecked.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (const char c : line) {
        if (c == '\t') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

// "\xNN", "\\", "\t" and "\n" in a value stand for the byte they name, so any text can be sent.
std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[i + 1];
        if (next == '\\') {
            out += '\\';
            ++i;
        } else if (next == 't') {
            out += '\t';
            ++i;
        } else if (next == 'n') {
            out += '\n';
            ++i;
        } else if (next == 'x' && i + 3 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 2]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            // Both digits were checked, so stoi cannot throw here. "\x41" gives "A": three
            // characters are skipped below and the loop steps over the fourth.
            out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            // An unknown escape keeps its backslash, and the next turn copies the character after
            // it: "\q" stays "\q".
            out += text[i];
        }
    }
    return out;
}

bool ParseNumber(const std::string& text, long& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would make a
    // good number look bad. The test of `end` refuses trailing text such as "12x".
    errno = 0;
    out = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// A number that must fit a 32-bit word: a larger one would otherwise wrap to another ticket or value.
bool ParseInt(const std::string& text, int32_t& out)
{
    long number = 0;
    if (!ParseNumber(text, number) || number < INT32_MIN || number > INT32_MAX)
        return false;
    out = static_cast<int32_t>(number);
    return true;
}

// Fields 1 and 2 as the ticket's kind and id, and field `indexField` as the index when it is there (-1 up to
// ControlSocket::kMaxIndex).
bool ParseAddress(const std::vector<std::string>& f, size_t indexField, int32_t& kind, int32_t& id, int32_t& index)
{
    index = -1;
    // The caller must have checked that fields 1 and 2 exist. The index is optional: with
    // `indexField` 6, a request of six fields has none and keeps -1, while a seventh field must be
    // a number in range.
    return ParseInt(f[1], kind) && ParseInt(f[2], id)
        && (f.size() <= indexField
            || (ParseInt(f[indexField], index) && index >= -1 && index <= ControlSocket::kMaxIndex));
}

std::string Describe(const TicketElement& element)
{
    std::ostringstream out;
    switch (element.type) {
    case kTypeInt:
        out << "int " << element.i;
        break;
    case kTypeDouble:
        // 17 significant digits are enough to read back exactly the same double.
        out.precision(17);
        out << "double " << element.d;
        break;
    case kTypeString:
        out << "string " << EscapeForLine(element.text);
        break;
    default:
        out << "type " << element.type;
    }
    return out.str();
}

} // namespace

ControlSocket::ControlSocket(StandInServer& server, std::string path)
    : m_server(server)
    , m_path(std::move(path))
{
    // On either condition no thread starts and the descriptors stay -1, which the destructor takes
    // as nothing to undo.
    if (m_path.empty() || !Open())
        return;
    if (::pipe2(m_stop, O_CLOEXEC) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return;
    }
    // Started last, because Run polls both the listening socket and the stop pipe from its first
    // turn.
    m_thread = std::thread([this] { Run(); });
}

ControlSocket::~ControlSocket()
{
    // The flag must be set before the byte is written and the thread joined: a peer inside a long
    // `wait` does not poll the pipe and ends only by seeing the flag, and Run cannot return before
    // that peer has.
    m_stopping = true;
    if (m_thread.joinable()) {
        const char byte = 1;
        (void)!::write(m_stop[1], &byte, 1);
        m_thread.join();
    }
    // Still open only when this object bound the path itself, so a socket file it did not make is
    // not removed.
    if (m_listen >= 0) {
        ::close(m_listen);
        ::unlink(m_path.c_str());
    }
    for (const int fd : m_stop) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool ControlSocket::Open()
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (m_path.size() >= sizeof address.sun_path) {
        m_server.Log("Control socket path is too long, no control socket: " + m_path);
        return false;
    }
    const size_t slash = m_path.find_last_of('/');
    // "run/a.sock" is checked as "run"; a bare "a.sock" lies in the current folder, hence ".".
    const std::string folder = slash == std::string::npos ? std::string(".") : m_path.substr(0, slash);
    if (!folder.empty()) {
        // A folder made here is the user's alone. A folder that was there is left as it is (it may be any
        // folder, the home folder included), but it must be the user's and nobody else may write in it:
        // whoever can write there could put a socket of their own in its place. Missing folders above it
        // are made as well, each the user's alone.
        MakePrivateFolders(folder);
        struct stat info { };
        // lstat looks at the name itself, so a link to a folder fails the directory test instead
        // of being followed.
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
            m_server.Log(
                "Control socket folder " + folder + " is missing, a link or not the user's own; no control socket");
            return false;
        }
        // 022 is the write bit of group and others: mode 0755 passes, 0775 leaves 020 and is
        // refused.
        if ((info.st_mode & 022) != 0) {
            m_server.Log("Control socket folder " + folder
                + " can be written by other users; the stand-in does not listen there, no control socket");
            return false;
        }
    }
    struct stat existing { };
    // A socket file outlives a process that did not remove it, and bind fails on an existing name.
    // Anything other than a socket is left alone.
    if (::lstat(m_path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            m_server.Log("Control socket path " + m_path + " is taken by another file, no control socket");
            return false;
        }
        ::unlink(m_path.c_str());
    }
    std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return false;
    // The mode is set between bind and listen: no connection is accepted before listen, so none
    // gets in under the wider mode bind may have given the file.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::chmod(m_path.c_str(), 0600) != 0 || ::listen(m_listen, SOMAXCONN) != 0) {
        m_server.Log("Control socket " + m_path + " cannot be opened: " + std::strerror(errno));
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    return true;
}

void ControlSocket::Run()
{
    while (true) {
        pollfd fds[2] = { { m_listen, POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
        // Wakes now and then to join the threads of peers that are done.
        const int ready = ::poll(fds, 2, 1000);
        ReapPeers(false);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Looked at before the listening socket, so that no new peer is taken on once closing has
        // begun.
        if (fds[1].revents != 0)
            break;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        if (m_peers.size() >= kMaxPeers) {
            // Sent from the accepting thread itself, so it must not block: MSG_DONTWAIT drops the
            // message rather than hold up other connections.
            const char busy[] = "error too many connections\n";
            (void)!::send(client, busy, sizeof busy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(client);
            continue;
        }
        auto peer = std::make_unique<Peer>();
        // The thread keeps this plain pointer. It stays valid when the unique_ptr moves into the
        // list, because the Peer itself does not move, and until ReapPeers has joined the thread.
        Peer* raw = peer.get();
        try {
            raw->thread = std::thread([this, client, raw] {
                Serve(client);
                ::close(client);
                // Set as the thread's last act, so that a join after seeing it hardly waits.
                raw->done = true;
            });
        } catch (const std::system_error&) {
            ::close(client);
            continue;
        }
        m_peers.push_back(std::move(peer));
    }
    // The stop pipe stays readable, so every peer still being read ends within a moment.
    ReapPeers(true);
}

void ControlSocket::ReapPeers(bool all)
{
    // With `all` unset only finished peers are joined, so the accepting thread is not held up.
    // With it set, peers still running are waited for. Each thread is joined before its Peer is
    // erased, since destroying a joinable std::thread ends the program.
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        if (!all && !(*it)->done) {
            ++it;
            continue;
        }
        if ((*it)->thread.joinable())
            (*it)->thread.join();
        it = m_peers.erase(it);
    }
}

void ControlSocket::Serve(int client)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    // The user id comes from the kernel, not from anything the peer sends, and is checked before a
    // byte of the request is read.
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || !IsPeerAllowed(credentials.uid, ::geteuid())) {
        m_server.Log("Control socket refused a process of user " + std::to_string(credentials.uid));
        Reply(client, "error permission denied");
        return;
    }
    std::string line;
    const ReadResult result = ReadRequest(client, line);
    // The server is closing, so the peer gets no reply and its connection just ends.
    if (result == ReadResult::Stopped)
        return;
    std::string reply;
    if (result == ReadResult::TooLong) {
        reply = "error request too long";
    } else if (result == ReadResult::TimedOut) {
        reply = "error request not complete in time";
    } else {
        reply = Handle(line);
    }
    // Only requests that did not arrive whole are logged; an error from Handle goes to the peer
    // alone.
    if (result != ReadResult::Complete)
        m_server.Log("Control socket: " + reply);
    Reply(client, reply);
}

void ControlSocket::Reply(int client, const std::string& reply) const
{
    // A peer that does not take its reply is not waited for longer than it had to send its request.
    timeval timeout {};
    timeout.tv_sec = kRequestTimeoutMs / 1000;
    timeout.tv_usec = (kRequestTimeoutMs % 1000) * 1000;
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const std::string line = reply + "\n";
    (void)!::send(client, line.data(), line.size(), MSG_NOSIGNAL);
    // Whatever of the request is still unread (the rest of an over-long line) is read and dropped until the
    // peer closes, within the deadline: closing with unread bytes would reset the connection, and the peer
    // would lose the reply that says why.
    ::shutdown(client, SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
    char buffer[16384];
    while (true) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                  .count();
        pollfd fds[2] = { { client, POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
        // Also ends when the stop pipe is readable, so draining does not delay closing.
        if (left <= 0 || ::poll(fds, 2, static_cast<int>(left)) <= 0 || fds[1].revents != 0)
            return;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return;
    }
}

ControlSocket::ReadResult ControlSocket::ReadRequest(int client, std::string& line) const
{
    // The whole request must come within one deadline; a peer that sends slowly only waits for itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
    char buffer[4096];
    while (true) {
        const size_t end = line.find('\n');
        if (end != std::string::npos) {
            line.resize(end);
            // Text after the newline is dropped. A line of exactly 65536 bytes still passes.
            return line.size() > kMaxRequestBytes ? ReadResult::TooLong : ReadResult::Complete;
        }
        // Tested before each read, so a line without a newline can pass the limit by at most one
        // buffer of 4096 bytes.
        if (line.size() > kMaxRequestBytes)
            return ReadResult::TooLong;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                  .count();
        pollfd fds[2] = { { client, POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
        if (left <= 0)
            return ReadResult::TimedOut;
        const int ready = ::poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (fds[1].revents != 0)
            return ReadResult::Stopped;
        if (ready <= 0)
            return ReadResult::TimedOut;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // A peer may close its sending side instead of sending a newline; what came so far is then
        // the request. Nothing at all becomes an empty line, which Handle answers as an unknown
        // command.
        if (n <= 0)
            return line.size() > kMaxRequestBytes ? ReadResult::TooLong
                                                  : ReadResult::Complete; // ended without a newline
        line.append(buffer, static_cast<size_t>(n));
    }
}

bool ControlSocket::WaitIdle(JobSimulator& simulator, int timeoutMs) const
{
    // In short slices, so that closing the socket never waits for a peer's long wait to run out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_stopping) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                  .count();
        // The clamp makes the first turn ask even with a time of 0, so "wait 0" simply tests
        // whether the simulator is idle.
        if (simulator.WaitIdle(static_cast<int>(std::clamp<long long>(left, 0, kWaitSliceMs))))
            return true;
        // The slice just waited was then the last. A time of 250 ms is waited as about 100, 100
        // and 50.
        if (left <= kWaitSliceMs)
            return false;
    }
    // Closing gives the same answer as running out of time, so the command replies "error still
    // busy".
    return false;
}

std::string ControlSocket::Handle(const std::string& line)
{
    // Each command tests its own field count where that matters; a `set` or `get` with the wrong
    // number of fields matches no branch and ends as an unknown command.
    const std::vector<std::string> f = SplitFields(line);
    const std::string& command = f[0];
    TicketStore& store = m_server.Store();
    JobSimulator& simulator = m_server.Simulator();
    int32_t kind = 0, id = 0, index = -1;

    // The fields are kind, id, path, type, value and an optional index. Only the value is
    // unescaped, and everything is checked before the store is touched, so a refused request
    // changes nothing.
    if (command == "set" && (f.size() == 6 || f.size() == 7)) {
        if (!ParseAddress(f, 6, kind, id, index))
            return "error bad number";
        TicketElement element;
        const std::string value = Unescape(f[5]);
        if (f[4] == "int") {
            int32_t number = 0;
            if (!ParseInt(value, number))
                return "error bad int";
            element = TicketElement::Int(number);
        } else if (f[4] == "double") {
            char* endPointer = nullptr;
            const double number = std::strtod(value.c_str(), &endPointer);
            // strtod returns 0 for text it cannot read, so the end pointer decides: "1.5mm" is
            // refused, and the empty text needs its own test.
            if (value.empty() || *endPointer != '\0')
                return "error bad double";
            element = TicketElement::Double(number);
        } else if (f[4] == "string") {
            element = TicketElement::String(value);
        } else {
            return "error bad type";
        }
        if (!IsValidTicketPath(f[3]))
            return "error bad path";
        return store.SetValue(kind, id, f[3], index, element) ? "ok" : "error no such ticket";
    }
    if ((command == "get" || command == "remove") && (f.size() == 4 || f.size() == 5)) {
        if (!ParseAddress(f, 4, kind, id, index))
            return "error bad number";
        if (command == "remove")
            return store.RemoveValue(kind, id, f[3], index) ? "ok" : "error no such value";
        TicketElement element;
        if (!store.GetValue(kind, id, f[3], kTypeNone, index, element))
            return "error no such value";
        return "ok " + Describe(element);
    }
    if (command == "step") {
        long count = 1;
        // The bounds also make the cast to size_t below valid, as a negative count would become a
        // huge one.
        if (f.size() > 1 && (!ParseNumber(f[1], count) || count < 0 || count > 100000))
            return "error bad count";
        return "ok " + std::to_string(simulator.Step(static_cast<size_t>(count)));
    }
    if (command == "mode" && f.size() == 2 && (f[1] == "step" || f[1] == "realtime")) {
        simulator.SetStepMode(f[1] == "step");
        return "ok";
    }
    if (command == "pause" || command == "resume") {
        simulator.SetPaused(command == "pause");
        return "ok";
    }
    if (command == "wait") {
        long ms = 5000;
        // The upper bound is ten minutes; without a field the wait is five seconds.
        if (f.size() > 1 && (!ParseNumber(f[1], ms) || ms < 0 || ms > 600000))
            return "error bad time";
        return WaitIdle(simulator, static_cast<int>(ms)) ? "ok" : "error still busy";
    }
    if (command == "down" || command == "up") {
        std::lock_guard<std::mutex> lock(m_serverStateMutex);
        if (command == "down")
            m_server.TakeDown();
        else
            m_server.BringUp();
        return "ok";
    }
    if (command == "import" && (f.size() == 2 || f.size() == 3)) {
        const std::string path = Unescape(f[1]);
        // The default name is what follows the last slash. Without a slash, npos + 1 wraps to 0
        // and the whole path is the name.
        const std::string name = f.size() == 3 ? Unescape(f[2]) : path.substr(path.find_last_of('/') + 1);
        const int32_t job = m_server.ImportFile(path, name, "palindo-ctl");
        return job >= 0 ? "ok " + std::to_string(job) : "error file cannot be read";
    }
    // Without a hot folder the answer is "ok 0", not an error.
    if (command == "scan")
        return "ok " + std::to_string(m_server.GetHotFolder() ? m_server.GetHotFolder()->ScanNow() : 0);
    if (command == "flush")
        return store.Flush() ? "ok" : "error a ticket file could not be written";
    if (command == "status") {
        return "ok up=" + std::to_string(m_server.IsUp() ? 1 : 0) + " step="
            + std::to_string(simulator.IsStepMode() ? 1 : 0) + " paused=" + std::to_string(simulator.IsPaused() ? 1 : 0)
            + " pending=" + std::to_string(simulator.Pending());
    }
    // An empty answer means the command is not one of the verify commands either.
    if (std::string answer = HandleVerifyCommand(f, store); !answer.empty())
        return answer;
    return "error unknown command";
}

} // namespace Palindo
