// The stand-in's control socket for tests and development: a Unix socket in a folder only the user may
// enter, answering one tab-separated command per connection from processes of the same user only. Each peer
// is read and served on a thread of its own with a deadline for its request, so neither a slow peer nor a slow
// command (a long `wait`, `step`, the import of a large file) holds another peer up: the commands take the
// store's and the simulator's own locks only as long as each read or write needs them.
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

class JobSimulator;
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

    // The longest a waiting command sleeps before it looks whether the socket is closing.
    static constexpr int kWaitSliceMs = 100;

    // The simulator's WaitIdle, ended early when the socket closes.
    bool WaitIdle(JobSimulator& simulator, int timeoutMs) const;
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
    std::atomic<bool> m_stopping { false }; // set first thing on closing: a waiting command ends its wait
    std::mutex m_serverStateMutex; // "down" and "up" one at a time, so that both halves of each stay together
};

} // namespace Palindo
