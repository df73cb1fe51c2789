// The stand-in's control socket for tests and development: a Unix socket in a folder only the user may
// enter, answering one tab-separated command per connection from processes of the same user only.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <thread>

namespace Palindo {

class StandInServer;

class ControlSocket {
public:
    // An empty path opens no socket: only Handle is of use then.
    ControlSocket(StandInServer& server, std::string path);
    ~ControlSocket();
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

    // The longest request line: a longer one is refused whole, never cut and carried out.
    static constexpr size_t kMaxRequestBytes = 65536;
    // The time a peer has to send its whole request.
    static constexpr int kRequestTimeoutMs = 2000;
    // The highest array index a request may name: the server's own per-entry arrays stay far below it, and
    // one request cannot blow a ticket file up to megabytes of empty elements.
    static constexpr int32_t kMaxIndex = 9999;

    bool IsListening() const { return m_listen >= 0; }
    const std::string& Path() const { return m_path; }

    // Only the user running the stand-in may steer it.
    static bool IsPeerAllowed(uid_t peer, uid_t self) { return peer == self; }
    // Carries out one command line and returns the reply line ("ok ..." or "error ...").
    std::string Handle(const std::string& line);

private:
    bool Open();
    void Run();
    void Serve(int client);
    enum class ReadResult { Complete, TooLong, TimedOut };
    static ReadResult ReadRequest(int client, std::string& line);

    StandInServer& m_server;
    std::string m_path;
    int m_listen = -1;
    int m_stop[2] = { -1, -1 };
    std::thread m_thread;
};

} // namespace Palindo
