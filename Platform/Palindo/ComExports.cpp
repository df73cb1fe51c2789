// The library's one export: fills the client's interface record with the entries of the stand-in server.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/Examine.h"
#include "Platform/Palindo/StandInServer.h"

#include <cstdlib>

#include <memory>
#include <mutex>

namespace {

std::mutex g_serverMutex;
std::unique_ptr<Palindo::StandInServer> g_server;

// The server of this process. It starts with the first ComGetInterface; a later call with another
// work root in the environment starts a fresh one while no client is logged in (tests use this).
// The server lives in the client's process, so it must stop before the process takes its libraries apart:
// a job still being rendered when the client exits would otherwise run on in a PDF library whose globals
// are already gone. Exit handlers run last registered first, and the image module is loaded only when a
// picture is first examined: this handler is registered again right after it, so that it runs before the
// exit handlers of the libraries the module brought in. The work left is taken up at the next start.
void StopServerAtExit()
{
    std::unique_ptr<Palindo::StandInServer> server;
    {
        std::lock_guard<std::mutex> lock(g_serverMutex);
        server = std::move(g_server);
    }
    server.reset();
}

Palindo::StandInServer* EnsureServer()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        std::atexit(StopServerAtExit);
        Palindo::SetImageLibraryLoadedHook([] { std::atexit(StopServerAtExit); });
    });
    Palindo::ServerOptions options = Palindo::OptionsFromEnvironment();
    if (g_server && (g_server->Options().root == options.root || g_server->HasLoggedInConnection()))
        return g_server.get();
    g_server.reset();
    g_server = std::make_unique<Palindo::StandInServer>(std::move(options));
    return g_server.get();
}

Palindo::StandInServer* Server()
{
    return g_server.get();
}

int32_t Initialize(ComGUILoginRecord* record)
{
    Palindo::StandInServer* server = Server();
    return server != nullptr ? server->Initialize(record) : kComErrorNotAlive;
}

int32_t IsServerAlive(const char* host, int32_t port)
{
    Palindo::StandInServer* server = Server();
    return server != nullptr ? server->IsServerAlive(host, port) : kComErrorNotAlive;
}

int32_t Login(ComGUILoginRecord* record)
{
    Palindo::StandInServer* server = Server();
    return server != nullptr ? server->Login(record) : kComErrorNotAlive;
}

int32_t Logout(int32_t connection)
{
    Palindo::StandInServer* server = Server();
    return server != nullptr ? server->Logout(connection) : kComErrorNotLoggedIn;
}

int32_t QueryTicketIds(int32_t connection, int32_t kind, int32_t mode, const void*, int32_t* size, void* buffer)
{
    Palindo::StandInServer* server = Server();
    return server != nullptr ? server->QueryTicketIds(connection, kind, mode, size, buffer) : kComErrorNotAlive;
}

int32_t SendCommand(int32_t connection, const char* name, int32_t size, void* data)
{
    Palindo::StandInServer* server = Server();
    return server != nullptr ? server->SendCommand(connection, name, size, data) : kComErrorNotAlive;
}

int32_t SendJob(int32_t connection, const SendJobInfo* info, const char* path, const char* name)
{
    Palindo::StandInServer* server = Server();
    return server != nullptr ? server->SendJob(connection, info, path, name) : kComErrorNotAlive;
}

uint32_t ResolveHost(const char* host, int32_t port)
{
    Palindo::StandInServer* server = Server();
    return server != nullptr ? server->ResolveHost(host, port) : 0;
}

ClientContainer* GetClientContainer(int32_t connection)
{
    Palindo::StandInServer* server = Server();
    return server != nullptr ? server->GetClientContainer(connection) : nullptr;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t ComGetInterface(ComGUIInterface* record)
{
    if (record == nullptr || record->size < static_cast<intptr_t>(sizeof(ComGUIInterface)))
        return kComErrorBadArgument;
    std::lock_guard<std::mutex> lock(g_serverMutex);
    Palindo::StandInServer* server = EnsureServer();
    record->size = sizeof(ComGUIInterface);
    record->ComInitialize = &Initialize;
    record->ComIsServerAlive = &IsServerAlive;
    record->ComLogin = &Login;
    record->ComLogout = &Logout;
    record->ComQueryTicketIds = &QueryTicketIds;
    record->ComSendCommand = &SendCommand;
    record->ComSendJob = &SendJob;
    record->ComResolveHost = &ResolveHost;
    record->pSTicketInstance = server->Factory();
    record->ComGetClientContainer = &GetClientContainer;
    return kComOk;
}
