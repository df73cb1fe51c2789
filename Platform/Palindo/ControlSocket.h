// The stand-in's control socket for tests and development: a Unix socket in a folder only the user may
// enter, answering one tab-separated command per connection from processes of the same user only.
#pragma once

#include <string>
#include <sys/types.h>
#include <thread>

namespace Palindo {

class StandInServer;

class ControlSocket {
public:
    ControlSocket(StandInServer& server, std::string path);
    ~ControlSocket();
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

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

    StandInServer& m_server;
    std::string m_path;
    int m_listen = -1;
    int m_stop[2] = { -1, -1 };
    std::thread m_thread;
};

} // namespace Palindo
