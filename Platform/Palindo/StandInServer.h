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
#include <ctime>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Palindo {

class CommandBlockView;
class RenderSource;
struct PageToRender;
class ContainerImpl;
class ControlSocket;
class HotFolder;

// Environment variables that steer the stand-in (tests and development).
constexpr const char* kServerRootVariable = "PALINDO_SERVER_ROOT"; // work root
constexpr const char* kJournalVariable = "PALINDO_JOURNAL"; // journal file
constexpr const char* kControlSocketVariable = "PALINDO_CONTROL_SOCKET"; // socket path, or "none"
constexpr const char* kHotFolderPollVariable = "PALINDO_HOTFOLDER_POLL_MS";
constexpr const char* kSimulatorModeVariable = "PALINDO_SIM_MODE"; // "step" or "realtime"
constexpr const char* kSimulatorDelayVariable = "PALINDO_SIM_DELAY_MS"; // real-time step delay
constexpr const char* kSimulatorWorkersVariable = "PALINDO_SIM_WORKERS"; // workers running job steps
constexpr const char* kGpsDataVariable = "PALINDO_GPS_DATA"; // folder of the GPS source files, or "none"
constexpr const char* kProductTypeVariable = "PALINDO_PRODUCT_TYPE"; // 100, 101 or 102 (default 100)

struct ServerOptions {
    std::string root; // work root; its Tickets folder holds the ticket files
    std::string journalPath; // empty: no journal
    std::string controlSocket; // empty: no control socket
    bool stepMode = false;
    int delayMs = 60;
    int workers = 0; // threads running job steps; 0: JobSimulator::DefaultWorkerCount()
    int hotFolderPollMs = 500; // 0: the hot folder is only looked at on request
    int productType = 100; // answered to a client that gives none: the licensed product of a real server
};

// The options from the environment: the work root is $PALINDO_SERVER_ROOT, else
// <common data folder>/QEL/QEL Palindo/Server; the control socket defaults to <root>/Control/palindo.sock.
ServerOptions OptionsFromEnvironment();

class StandInServer {
public:
    // Changed tickets are written to their files in the background this often, all changes of a ticket in between
    // written once. Independently of that, every change is appended to the store's change log in groups
    // (TicketStore::kChangeLogIntervalMs): a change acknowledged to a peer is in the change log at most
    // kMaxUnsavedMs later, whatever a flush is doing, so a kill at any moment loses no change older than that.
    // Logout and shut-down only append and sync the rest; the files follow at the next start.
    static constexpr int kFlushIntervalMs = 250;
    static constexpr int kMaxUnsavedMs = 200;

    // Makes the work folders and returns; the tickets are read on a thread of the server's own, so that its
    // owner gets on with its own start meanwhile. Every entry that needs the tickets waits for the read to end
    // (a login, the job list, values, commands, notifications); the destructor waits for it too.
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
    bool IsUp() const
    {
        WaitUntilStarted();
        return m_up;
    }
    void TakeDown(); // "System/ServerUp" 0, the notification threads end, nothing answers
    void BringUp(); // "System/ServerUp" 1, answers again (clients log in anew)
    bool HasLoggedInConnection() const;

    // Waits for the start's read of the tickets.
    TicketStore& Store()
    {
        WaitUntilStarted();
        return m_store;
    }
    JobSimulator& Simulator()
    {
        WaitUntilStarted();
        return *m_simulator;
    }
    Journal& GetJournal() { return m_journal; }
    const WorkFolders& Folders() const { return m_folders; }
    const ServerOptions& Options() const { return m_options; }
    void Log(const std::string& line);
    std::string ControlSocketPath() const;
    // A local file made a job as if a client had sent it (the hot folder, palindo-ctl import): the job's
    // id, or a negative code when the file cannot be read.
    int32_t ImportFile(const std::string& path, const std::string& name, const std::string& user);
    HotFolder* GetHotFolder()
    {
        WaitUntilStarted();
        return m_hotFolder.get();
    }
    // Returns once the tickets are read and the server's threads run (at once after that).
    void WaitUntilStarted() const
    {
        if (!m_started.load(std::memory_order_acquire))
            WaitForStart();
    }

private:
    struct Connection;
    struct RemoteHandler;

    // The start's part that needs the tickets: runs on m_starter.
    void Start();
    void StartWithTickets();
    void WaitForStart() const;
    void OnChange(const TicketChange& change);
    void ReactToClientWrite(const TicketChange& change);
    Connection* FindConnection(int32_t handle);
    const Connection* FindConnection(int32_t handle) const;
    // The connection when it is logged in (and its user's name), else null; takes the connections' lock.
    Connection* LoggedInConnection(int32_t handle, std::string* user = nullptr);
    bool IsLoggedIn(int32_t handle) const;
    bool IsLoopbackHost(const char* host, uint32_t* address);

    // Initialisation and login share the record's checks, the connection and the reply.
    int32_t AcceptLoginRecord(const ComGUILoginRecord* record) const;
    Connection& ConnectionOf(const ComGUILoginRecord& record); // under m_connectionsMutex; creates one when new
    void FillLoginReply(ComGUILoginRecord& record, const Connection& connection) const;

    // Commands. A remote command's block is checked once, by the shape its handler asks for, before the
    // handler runs.
    int32_t LocalCommand(Connection& connection, const std::string& name, void* data, int32_t size);
    int32_t SetFolder(const std::string& name, const void* data, int32_t size);
    int32_t SetCallback(Connection& connection, void* data);
    // Puts `next` in the place of `previous` among the queues OnChange fills; either may be null (under
    // m_connectionsMutex).
    void ReplaceNotifier(NotificationQueue* previous, NotificationQueue* next);
    static const RemoteHandler* FindRemoteHandler(const std::string& name);
    int32_t RemoteCommand(const std::string& name, void* data, int32_t size);
    int32_t DeleteJob(int job);
    int32_t SetJobStatus(int job, int status);
    int32_t AbortJob(int job);
    int32_t RequestPrinterStatus(int printer);
    int32_t CreateCollection(CommandBlockView& block);
    // Applies `change` to each existing job of the block's ids other than the collection itself.
    int32_t ChangeCollection(const CommandBlockView& block, void (StandInServer::*change)(int collection, int job));
    void AddToCollection(int collection, int job);
    void DeleteFromCollection(int collection, int job);
    void MoveBackFromCollection(int collection, int job);
    int32_t CopyJob(int job);
    int32_t Backup(CommandBlockView& block);
    int32_t Restore(CommandBlockView& block);
    int32_t FileFailure(CommandBlockView& block, const std::string& logLine);
    int32_t CleanFolders(CommandBlockView& block, std::initializer_list<std::string> folders, bool keepOwnLog = false);
    void CleanFolder(const std::string& folder, bool keepOwnLog);
    void CleanJobTickets();

    // Job work (scheduled on the simulator).
    // When a new job's input is copied into its folder: before the ticket exists, or as the first thing the
    // simulator does for it (a sent job: its sender gets the answer at once).
    enum class InputCopy { Now, Queued };
    int CreateJobTicket(const std::string& input, const std::string& name, int workflow, int parent, int clientId,
        long long fileSize, const std::string& user, InputCopy copy);
    // The "$(JOB)/..." name of a job's input file.
    static std::string JobInputName(int job, const std::string& name);
    // Copies the input into the job's own folder; `inputName` is then its "$(JOB)/..." name.
    bool CopyIntoJobFolder(int job, const std::string& input, const std::string& name, std::string& inputName);
    // A sent job's input still to be copied: copied into its folder. `done` receives the writes that record
    // it came (also when it failed, so that a failed job is not copied again); false with the reason when
    // the file could not be copied.
    bool ReceiveInput(int job, std::vector<ValueWrite>& done, std::string& error);
    void FlushLoop();
    // Keeps one logo ticket per picture of the logo folder. The flusher looks only when the folder changed and
    // then only adds; the start and a scan the client asks for also drop the tickets of pictures gone.
    void ScanLogoFolder(bool onlyWhenChanged);
    void ResumeUnfinishedJobs();
    void ScheduleNewJob(int job);
    void SchedulePrint(int job);
    void SchedulePreview(int job);
    void ScheduleReset(int job);
    void ScheduleRearrange(int job);
    void ScheduleDelete(int job);
    // The status and its display copy, with a progress value restarted at 0 when a path is given.
    void SetStatus(int job, int status, const char* progressPath = nullptr);
    void AddProgressSteps(std::deque<JobSimulator::Action>& steps, int job, const char* progressPath);
    // New previews, then status 193 (nothing when the job has gone in the meantime).
    void PreviewAndReady(int job, bool clearForcedPreview);
    void WritePreviews(int job);
    void WritePreviews(int job, const RenderSource& source, int pages);
    // The preview pages (up to `pages`) and the thumbnail of a job, to render.
    std::vector<PageToRender> PreviewPages(int job, int pages) const;
    // Logs the pages not rendered and writes the job's preview values.
    void RecordPreviews(int job, int pages, const std::vector<PageToRender>& wanted);
    // First step of a new job: examines its file and writes what was learnt, its previews, then 193; a
    // file of no use ends the job in its failure status with the reason, and a log line.
    void ExamineAndReady(int job);
    // False once the job has gone or failed: the steps after a failed examining do nothing.
    bool IsWorkable(int job);
    void LayoutCollection(int collection);
    void FinishPrint(int job);
    void DeleteJobNow(int job); // the job, and a collection's members with it
    void DeleteOneJob(int job);
    bool IsCollection(int job) const;
    std::vector<int> ChildrenOf(int collection) const;
    bool HoldsCollection(const std::vector<int32_t>& jobs) const;
    void CutNestedCollections();
    void RemoveFromParent(int job);
    void AppendChild(int collection, int job);
    // "General/ParentID" and "Nesting/Child" together; -1 takes the job out of any collection.
    void SetParent(int job, int parent);
    std::string JobInputPath(int job);
    std::string ThumbnailFolder() const;
    // The workflow's hot folder made the folder the stand-in watches; returns it.
    std::string AdoptHotFolder();
    // Follows the General page: another hot folder path, job detection on or off.
    void FollowHotFolderSetting(const TicketChange& change);

    ServerOptions m_options;
    WorkFolders m_folders;
    Journal m_journal;
    TicketStore m_store;
    std::unique_ptr<JobSimulator> m_simulator;
    std::atomic<bool> m_up { true };
    mutable std::mutex m_connectionsMutex;
    std::map<int32_t, std::unique_ptr<Connection>> m_connections;
    // The connections' notification queues, in the order they were registered, for OnChange to fill without
    // taking m_connectionsMutex for every change. Changed only under both m_connectionsMutex and the store's
    // lock (in that order), read under the store's lock; a queue leaves it before it is destroyed.
    std::vector<NotificationQueue*> m_notifiers;
    int32_t m_nextHandle = 1;
    int32_t m_nextNotificationId = 1;
    std::atomic<int32_t> m_nextSendHandle { 0x1000 };
    std::mutex m_logMutex;
    std::string m_thumbnailFolder; // guarded by m_connectionsMutex
    std::unique_ptr<ControlSocket> m_control;
    std::unique_ptr<HotFolder> m_hotFolder;
    // The watcher as the change listener sees it: set once it exists, cleared before it goes.
    std::atomic<HotFolder*> m_hotFolderView { nullptr };
    std::mutex m_flushMutex;
    std::condition_variable m_flushWake;
    bool m_stopFlusher = false;
    std::thread m_flusher; // writes changed tickets to their files a moment after they changed
    std::mutex m_logoMutex; // one scan of the logo folder at a time, so that a new picture gets one ticket
    struct timespec m_logoFolderTime { }; // guarded by m_logoMutex
    mutable std::mutex m_startMutex;
    mutable std::condition_variable m_startDone;
    std::atomic<bool> m_started { false }; // set once, under m_startMutex, when Start has ended
    std::thread m_starter; // runs Start; joined first thing in the destructor
};

} // namespace Palindo
