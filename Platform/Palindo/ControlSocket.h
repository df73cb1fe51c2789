// The stand-in's control socket for tests and development: a Unix socket in a folder only the user may
// enter, answering one tab-separated command per connection from processes of the same user only. Each peer
// is read on a thread of its own with a deadline, so a slow peer holds nobody else up; the commands
// themselves are carried out one at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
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
    // The time a peer has to send its whole request, and to take its reply.
    static constexpr int kRequestTimeoutMs = 2000;
    // Peers served at the same time; one more is told so and closed at once.
    static constexpr size_t kMaxPeers = 32;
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
    struct Peer {
        std::thread thread;
        std::atomic<bool> done { false };
    };

    bool Open();
    void Run();
    void Serve(int client);
    void ReapPeers(bool all);
    enum class ReadResult { Complete, TooLong, TimedOut, Stopped };
    ReadResult ReadRequest(int client, std::string& line) const;
    void Reply(int client, const std::string& reply) const;

    StandInServer& m_server;
    std::string m_path;
    int m_listen = -1;
    int m_stop[2] = { -1, -1 };
    std::thread m_thread;
    std::list<std::unique_ptr<Peer>> m_peers; // only the accepting thread touches the list
    std::mutex m_commandMutex; // commands run one at a time, as the store and simulator expect
};

} // namespace Palindo
