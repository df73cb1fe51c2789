// The stand-in for the print server on this machine: connections, ticket store, named commands, job
// transfer, the job simulator and the notification threads. The library's entries call into one instance.
#pragma once

#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FactoryTickets.h"
#include "Platform/Palindo/JobSimulator.h"
#include "Platform/Palindo/Journal.h"
#include "Platform/Palindo/NotificationQueue.h"
#include "Platform/Palindo/TicketStore.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Palindo {

class ContainerImpl;
class ControlSocket;

// Environment variables that steer the stand-in (tests and development).
constexpr const char* kServerRootVariable = "PALINDO_SERVER_ROOT"; // work root
constexpr const char* kJournalVariable = "PALINDO_JOURNAL"; // journal file
constexpr const char* kControlSocketVariable = "PALINDO_CONTROL_SOCKET"; // socket path, or "none"
constexpr const char* kSimulatorModeVariable = "PALINDO_SIM_MODE"; // "step" or "realtime"
constexpr const char* kSimulatorDelayVariable = "PALINDO_SIM_DELAY_MS"; // real-time step delay

struct ServerOptions {
    std::string root; // work root; its Tickets folder holds the ticket files
    std::string journalPath; // empty: no journal
    std::string controlSocket; // empty: no control socket
    bool stepMode = false;
    int delayMs = 60;
};

// The options from the environment: the work root is $PALINDO_SERVER_ROOT, else
// <common data folder>/QEL/QEL Palindo/Server; the control socket defaults to <root>/Control/palindo.sock.
ServerOptions OptionsFromEnvironment();

class StandInServer {
public:
    explicit StandInServer(ServerOptions options);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    // Entries of the interface record.
    int32_t Initialize(ComGUILoginRecord* record);
    int32_t IsServerAlive(const char* host, int32_t port);
    int32_t Login(ComGUILoginRecord* record);
    int32_t Logout(int32_t connection);
    int32_t QueryTicketIds(int32_t connection, int32_t kind, int32_t mode, int32_t* size, void* buffer);
    int32_t SendCommand(int32_t connection, const char* name, int32_t size, void* data);
    int32_t SendJob(int32_t connection, const SendJobInfo* info, const char* path, const char* name);
    uint32_t ResolveHost(const char* host, int32_t port);
    ClientContainer* GetClientContainer(int32_t connection);
    TicketFactory* Factory();

    // Server state, for the control socket and tests.
    bool IsUp() const { return m_up; }
    void TakeDown(); // "System/ServerUp" 0, the notification threads end, nothing answers
    void BringUp(); // "System/ServerUp" 1, answers again (clients log in anew)
    bool IsConnectionActive(int32_t connection) const;
    bool HasLoggedInConnection() const;
    // Thread id of a connection's notification thread (default id when none runs).
    std::thread::id NotificationThread(int32_t connection) const;

    TicketStore& Store() { return m_store; }
    JobSimulator& Simulator() { return *m_simulator; }
    Journal& GetJournal() { return m_journal; }
    const WorkFolders& Folders() const { return m_folders; }
    const ServerOptions& Options() const { return m_options; }
    void Log(const std::string& line);
    std::string ControlSocketPath() const;

private:
    struct Connection;

    void OnChange(const TicketChange& change);
    void ReactToClientWrite(const TicketChange& change);
    Connection* FindConnection(int32_t handle);
    const Connection* FindConnection(int32_t handle) const;
    bool IsLoggedIn(int32_t handle) const;
    bool IsLoopbackHost(const char* host, uint32_t* address);

    // Commands.
    int32_t SetCallback(Connection& connection, void* data);
    int32_t RemoteCommand(const std::string& name, RemoteCommandBlock* block, int32_t size);
    int32_t CreateCollection(RemoteCommandBlock* block, const int32_t* ids, int count);
    int32_t ChangeCollection(const std::string& name, int collection, const int32_t* ids, int count);
    int32_t CopyJob(int job);
    int32_t Backup(RemoteCommandBlock* block);
    int32_t Restore(RemoteCommandBlock* block);
    void CleanFolder(const std::string& folder, bool keepOwnLog);
    void CleanJobTickets();

    // Job work (scheduled on the simulator).
    int CreateJobTicket(const std::string& input, const std::string& name, int workflow, int parent, int clientId,
        long long fileSize, const std::string& user);
    void FlushLoop();
    void ResumeUnfinishedJobs();
    void ScheduleNewJob(int job);
    void SchedulePrint(int job);
    void SchedulePreview(int job);
    void ScheduleReset(int job);
    void ScheduleRearrange(int job);
    void ScheduleDelete(int job);
    void SetStatus(int job, int status);
    void WritePreviews(int job);
    void LayoutCollection(int collection);
    void FinishPrint(int job);
    void DeleteJobNow(int job);
    void RemoveFromParent(int job);
    std::string JobInputPath(int job);
    std::string ThumbnailFolder() const;

    ServerOptions m_options;
    WorkFolders m_folders;
    Journal m_journal;
    TicketStore m_store;
    std::unique_ptr<JobSimulator> m_simulator;
    std::atomic<bool> m_up { true };
    mutable std::mutex m_connectionsMutex;
    std::map<int32_t, std::unique_ptr<Connection>> m_connections;
    std::atomic<int> m_notifierCount { 0 }; // connections with a notification thread
    int32_t m_nextHandle = 1;
    int32_t m_nextNotificationId = 1;
    std::atomic<int32_t> m_nextSendHandle { 0x1000 };
    std::mutex m_logMutex;
    std::string m_thumbnailFolder; // guarded by m_connectionsMutex
    std::unique_ptr<ControlSocket> m_control;
    std::mutex m_flushMutex;
    std::condition_variable m_flushWake;
    bool m_stopFlusher = false;
    std::thread m_flusher; // writes changed tickets to their files a moment after they changed
};

} // namespace Palindo
