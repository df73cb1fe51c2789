/*
 * Answers a print client's calls (logins, ticket queries, commands, job files) for this machine,
 * with a ticket store as the state they share. The constructor reads the tickets on a starter
 * thread, and calls that need them wait for it. A job file becomes a job ticket whose work runs as
 * queued steps on the simulator's workers, which write status and progress back. Store changes
 * return through OnChange, which feeds the notification queues and turns a client's status writes
 * into new steps. OnChange runs under the store's lock, which may be taken while
 * m_connectionsMutex is held, so it must not take that mutex itself.
 */
#include "Platform/Palindo/StandInServer.h"

#include "Platform/Palindo/CollectionLayout.h"
#include "Platform/Palindo/ComObjects.h"
#include "Platform/Palindo/CommandBlock.h"
#include "Platform/Palindo/ControlSocket.h"
#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/HotFolder.h"
#include "Platform/Palindo/InputTicket.h"
#include "Platform/Palindo/LogoTickets.h"
#include "Platform/Palindo/PreviewWriter.h"
#include "Platform/Palindo/PrinterFactoryTickets.h"
#include "Platform/Palindo/TicketFile.h"
#include "Platform/Palindo/VerifyFactoryTickets.h"
#include "Platform/system/Descriptor.h"
#include "Platform/system/PrivateModes.h"
#include "Platform/system/SystemInfo.h"

#include <wx/image.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <set>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace Palindo {

// One client's session. It is made by the first Initialize or Login that brings no known handle,
// and Logout leaves it in the map, so a later login with the same handle finds its user and
// container again. Its fields are guarded by m_connectionsMutex.
struct StandInServer::Connection {
    int32_t handle = 0;
    int32_t clientId = 0;
    bool loggedIn = false;
    // Set by TakeDown on connections that were logged in at that moment. It lets the next Logout
    // still answer kComOk although loggedIn is already false; Login and Logout clear it.
    bool droppedByServer = false;
    std::string user;
    // Made at the first login and kept after a logout, which merely turns its active flag off,
    // because GetClientContainer hands out a pointer to the record inside it.
    std::unique_ptr<ContainerImpl> container;
    // m_notifiers holds a plain pointer to this queue, so the queue has to be taken out there,
    // through ReplaceNotifier or under BetweenChanges, before it is destroyed.
    std::unique_ptr<NotificationQueue> notifier;
};

namespace {

// This value drives the work on a job: ReactToClientWrite starts steps when the client writes it,
// ResumeUnfinishedJobs reads it at the start, and IsWorkable stops the remaining steps by it. The
// display status beside it is a copy that the code here writes but does not read.
constexpr const char* kStatusPath = "Job/Identification/Status";
constexpr const char* kDisplayStatusPath = "Job/Display/Status";
// A new job ticket starts with -1 here; SetStatus puts it to 0 when the processing begins, and the
// progress steps then raise it to 100.
constexpr const char* kProcessProgressPath = "Process/Progress/Percent";
constexpr const char* kPrintProgressPath = "Print/Progress/Percent";
// Stands for the backup folder in the name that Backup replies. Restore accepts the name with or
// without it.
constexpr const char* kBackupMacro = "$(BACKUP)";
// Stands for the jobs folder in a ticket's input name, so that the stored name does not depend on
// where the work root lies. JobInputPath puts the real folder back.
constexpr const char* kJobMacro = "$(JOB)";
// The file a sent job's input is still to be copied from: set when the job is accepted, removed with the
// examining's values once the copy is in the job's folder. A job found with it at the start is copied then.
constexpr const char* kTransferSourcePath = "Input/Transfer/Source";
// This and the input state are read from the default workflow's ticket. AdoptHotFolder fills them
// in at the start, and FollowHotFolderSetting passes later changes on to the running watcher.
constexpr const char* kHotFolderPath = "Workflow/HotFolder";
constexpr const char* kInputStatePath = "Workflow/InputState";
// More workers than this gain nothing: each one's file readers are processes and threads of their own.
constexpr int kMaxSimulatorWorkers = 64;
// The first bytes of a backup file. Restore refuses a file that does not begin with exactly this
// text, so a change of the format needs another header here.
constexpr const char* kBackupHeader = "PALINDO-BACKUP 1\n";
// Upper limit of the preview files per job. A document of 120 pages gets 50 files, while its
// ticket still tells 120 pages. DeleteOneJob removes page files up to this number too, so a
// smaller limit would leave the higher pages of existing jobs behind.
constexpr int kMaxPreviewPages = 50;

// Folder of the GPS source files that come with the installation: $PALINDO_GPS_DATA, else the cache that
// scripts/gps-data.sh fills.
std::string GpsDataFolder()
{
    // A variable that is set decides alone, without a look at the caches below. Both "none" and an
    // empty value give an empty folder name, which makes InstallGpsData do nothing.
    if (const char* folder = std::getenv(kGpsDataVariable))
        return std::strcmp(folder, "none") == 0 ? std::string() : std::string(folder);
    // Here, unlike above, an empty variable counts as not set, and the search goes on with the
    // home folder.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return std::string(cache) + "/qel-palindo/gps";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/qel-palindo/gps";
    return std::string();
}

// Installs the GPS source files into the install folder's "GPS" folder as links (the data are large and
// never written there: the client writes only files of other names, each by renaming a new file into place).
void InstallGpsData(const std::string& installFolder)
{
    const std::string data = GpsDataFolder();
    struct stat info { };
    // The first of the two files serves as the sign that the data are there. Without it not even
    // the "GPS" folder is made.
    if (data.empty() || ::stat((data + "/geo_id_utf8.txt").c_str(), &info) != 0)
        return;
    const std::string target = installFolder + "/GPS";
    MakePrivateFolders(target);
    for (const char* name : { "geo_id_utf8.txt", "Region.txt" }) {
        const std::string link = target + "/" + name;
        // lstat looks at the entry itself, so whatever already has this name stays, even a link
        // whose target is gone. stat follows to the data file, so no link is made to a file that
        // does not exist. A failing symlink is passed over, since the server can run without these
        // data.
        if (::lstat(link.c_str(), &info) != 0 && ::stat((data + "/" + name).c_str(), &info) == 0)
            (void)::symlink((data + "/" + name).c_str(), link.c_str());
    }
}

// Links are followed, so a link to a regular file counts as one. The size and time are written
// only on success; a caller has to set its own values for the other case.
bool IsRegularFile(const std::string& path, long long* size = nullptr, time_t* modified = nullptr)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (size != nullptr)
        *size = info.st_size;
    if (modified != nullptr)
        *modified = info.st_mtime;
    return true;
}

// A regular file this process can open for reading (never waits on a pipe); its size.
bool IsReadableFile(const std::string& path, long long* size)
{
    // The type and size are taken from the opened descriptor and not from the path, so they belong
    // to the very file that could be opened, even if the name is given to another file meanwhile.
    const Platform::Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info { };
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    *size = info.st_size;
    return true;
}

// Writes the copy beside its target and renames it into place, so that a reader of the target's
// name finds the earlier file or the finished copy, not one that is still growing. The target's
// folder must exist.
bool CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    // The name follows from the target alone, so two copies to the same target must not run at
    // once. For job files this holds because each job has a folder of its own.
    const std::string temporary = to + ".tmp";
    {
        // The stream lives in a block of its own so that it is flushed and closed before the mode
        // is set and the file renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << in.rdbuf();
        if (!out.good() && !in.eof()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    ::chmod(temporary.c_str(), 0600); // copies under the work root are private whatever their source's mode
    return std::rename(temporary.c_str(), to.c_str()) == 0;
}

// The file name part of a client-given name: no folders, no parent references, never empty.
std::string SafeFileName(const std::string& name)
{
    // Both kinds of separator are cut at, as the name may come from another system: "scans\a.pdf"
    // and "scans/a.pdf" both give "a.pdf".
    std::string base = name;
    const size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    std::string out;
    for (const char c : base) {
        // Control characters are dropped, line breaks among them. The cast matters: where char is
        // signed, the bytes of a UTF-8 letter are negative and would be dropped without it.
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    // A name that ends in a separator, such as "scans/", leaves nothing after the cut. The fixed
    // name is enough then, because each job's file lies in its own folder.
    if (out.empty() || out == "." || out == "..")
        out = "job";
    return out;
}

// Local time, through localtime_r because the log is written from several threads and localtime
// shares one result between them.
std::string FormatTime(time_t when, const char* format)
{
    std::tm local {};
    localtime_r(&when, &local);
    // A format must give at most 63 characters, since strftime leaves the buffer undefined beyond
    // that. The longest one used here gives 19.
    char buffer[64];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}

// For the fixed-size text fields of client records: a field filled to its last byte has no
// terminator, so the length is bounded by the field's size.
std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// True when `path` names something below `folder`: whole path components after the folder, none of them
// empty, "." or "..".
bool PathInside(const std::string& path, const std::string& folder)
{
    // The character after the folder must be a slash, otherwise "/w/Jobs2/a" would pass as lying
    // in "/w/Jobs". The folder itself, with or without a closing slash, does not count as inside.
    // This compares text alone; links on the disk are not resolved.
    if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/')
        return false;
    size_t start = folder.size() + 1;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string component
            = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // For "/w/Jobs/0007/a.pdf" the components looked at are "0007" and "a.pdf". "/w/Jobs/../x"
        // fails at "..", and a path with a closing slash fails at its empty last component.
        if (component.empty() || component == "." || component == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

// The folder below Jobs/ that holds a job's input file.
std::string JobFolderName(int job)
{
    // Four digits are the least, not the most: job 7 gives "0007" and job 12345 gives "12345". The
    // buffer holds any 32-bit number.
    char number[16];
    std::snprintf(number, sizeof number, "%04d", job);
    return number;
}

// Index -1 addresses a single value or the first element of a list. The code that writes child
// lists therefore gives -1 for the first id and 1, 2 and so on for those after it.
ValueWrite WriteOf(const char* path, TicketElement element, int index = -1)
{
    ValueWrite write;
    write.path = path;
    write.index = index;
    write.element = std::move(element);
    return write;
}

// A login record the stand-in accepts: the record's own size and the marker in the client id word.
bool IsLoginRecord(const ComGUILoginRecord* record)
{
    // The size is compared first so that a caller built with another layout of the record is
    // refused before its other fields are relied on.
    return record != nullptr && record->size == static_cast<int32_t>(sizeof(ComGUILoginRecord))
        && record->clientId == kComLoginMarker;
}

} // namespace

// Reads the settings from environment variables; what is not set keeps the default of
// ServerOptions. Numbers go through atoi, so text that is no number counts as 0 and is then
// brought into the allowed range.
ServerOptions OptionsFromEnvironment()
{
    ServerOptions options;
    if (const char* root = std::getenv(kServerRootVariable); root != nullptr && *root != '\0')
        options.root = root;
    else
        options.root = std::string(Platform::GetCommonAppDataFolder().utf8_str()) + "/QEL/QEL Palindo/Server";
    if (const char* journal = std::getenv(kJournalVariable))
        options.journalPath = journal;
    // Three cases: an unset variable puts the socket below the work root, "none" leaves the option
    // untouched, and other text is taken as the path. With an empty path the constructor makes no
    // socket.
    const char* control = std::getenv(kControlSocketVariable);
    if (control == nullptr)
        options.controlSocket = options.root + "/Control/palindo.sock";
    else if (std::strcmp(control, "none") != 0)
        options.controlSocket = control;
    if (const char* mode = std::getenv(kSimulatorModeVariable))
        options.stepMode = std::strcmp(mode, "step") == 0;
    // For example "-5" becomes 0 and "99999" becomes 10000.
    if (const char* delay = std::getenv(kSimulatorDelayVariable))
        options.delayMs = std::clamp(std::atoi(delay), 0, 10000);
    // A result of 0 leaves the number to JobSimulator::DefaultWorkerCount when the simulator is
    // made.
    if (const char* workers = std::getenv(kSimulatorWorkersVariable))
        options.workers = std::clamp(std::atoi(workers), 0, kMaxSimulatorWorkers);
    if (const char* poll = std::getenv(kHotFolderPollVariable))
        options.hotFolderPollMs = std::clamp(std::atoi(poll), 0, 60000);
    if (const char* product = std::getenv(kProductTypeVariable)) {
        const int type = std::atoi(product);
        // A product type outside this range is ignored rather than moved to the nearest limit,
        // because a neighbouring number would be a different product.
        if (type >= 100 && type <= 102)
            options.productType = type;
    }
    return options;
}

// Members are initialised in the order the class declares them, not in the order written here. The
// folders are made from the options and the store from the folders, so the class must keep
// declaring them in that order.
StandInServer::StandInServer(ServerOptions options)
    : m_options(std::move(options))
    , m_folders(MakeWorkFolders(m_options.root))
    , m_journal(m_options.journalPath)
    , m_store(m_folders.tickets)
{
    // The folders come first: the log, the control socket and the starter thread further down may
    // all need them at once.
    for (const std::string* folder :
        { &m_folders.tickets, &m_folders.jobs, &m_folders.preview, &m_folders.thumbnails, &m_folders.print,
            &m_folders.exportFolder, &m_folders.temp, &m_folders.log, &m_folders.backup, &m_folders.remoteIn,
            &m_folders.remoteOut, &m_folders.work, &m_folders.mediaProfiles, &m_folders.referenceProfiles,
            &m_folders.spotColors, &m_folders.visual, &m_folders.lab, &m_folders.controlStrips, &m_folders.logos })
        MakePrivateFolders(*folder);
    InstallGpsData(m_folders.root);
    // No lock is needed yet, as nothing else can reach this object here. Once the socket and the
    // starter thread exist, this member is read and written under m_connectionsMutex.
    m_thumbnailFolder = m_folders.thumbnails;
    EnsureImageHandlers();
    m_store.SetLogSink([this](const std::string& line) { Log(line); });
    // The socket answers at once; what a request reads waits for the tickets.
    if (!m_options.controlSocket.empty())
        m_control = std::make_unique<ControlSocket>(*this, m_options.controlSocket);
    // The starter thread comes last because it uses what was set up above. Login, SendCommand and
    // the other calls that need tickets wait for it, while the constructor returns at once.
    try {
        m_starter = std::thread([this] { Start(); });
    } catch (const std::system_error&) {
        Start(); // no thread to spare: the tickets are read before the constructor returns
    }
}

// Runs StartWithTickets on the starter thread, or on the constructor's when there is none. An
// exception leaving a thread's function would end the whole process, so it is caught and becomes a
// server that is down. The start is announced in both cases, and callers look at m_up after their
// wait.
void StandInServer::Start()
{
    try {
        StartWithTickets();
    } catch (const std::exception& failure) {
        // Nothing would answer the entries that wait for the start: the server is down, with the reason.
        m_up = false;
        Log(std::string("Stand-in server could not start: ") + failure.what());
    }
    {
        // The flag is atomic but still set under the mutex. Otherwise a waiter could find it
        // false, then miss the notification that comes before it falls asleep, and wait forever.
        std::lock_guard<std::mutex> lock(m_startMutex);
        m_started.store(true, std::memory_order_release);
    }
    m_startDone.notify_all();
    // The read's threads left their malloc arenas holding what they freed; it goes back to the system rather than
    // staying resident for the rest of the run. Done once the start is announced: trimming every arena takes a
    // while, and nobody needs to wait for it.
    ::malloc_trim(0);
}

// Returns at once when the start is over. The starting thread must not call this, nor anything
// that waits for the start such as ImportFile, because it would wait for a flag that it has to set
// itself.
void StandInServer::WaitForStart() const
{
    std::unique_lock<std::mutex> lock(m_startMutex);
    m_startDone.wait(lock, [this] { return m_started.load(std::memory_order_acquire); });
}

// Brings the server from stored tickets to running work, in an order that matters: the tickets are
// loaded and put right before the simulator, the listener and the flusher exist, so no change made
// up to there starts work or is sent to a client.
void StandInServer::StartWithTickets()
{
    // A work root an older version left open to others (or one copied in) is made the user's alone: folders
    // 0700, files 0600. The root itself stays as its owner made it.
    const Platform::NarrowedModes narrowed = Platform::NarrowTreeModes(m_options.root, false);
    if (narrowed.narrowed != 0 || narrowed.failed != 0)
        Log("Modes of the work root made private: " + std::to_string(narrowed.narrowed) + " entries narrowed"
            + (narrowed.failed != 0 ? ", " + std::to_string(narrowed.failed) + " could not be changed"
                                    : std::string()));
    // The ticket builder captures its own copy of the folders, so it holds no reference to this
    // object, however long the store keeps it.
    const WorkFolders folders = m_folders;
    m_store.Load(FactoryTicketKeys(),
        [folders](const TicketKey& key, Ticket& ticket) { return MakeFactoryTicket(key, folders, ticket); });
    // The stored ticket may still say 0, when the last run ended after TakeDown.
    m_store.SetInt(0, 0, "System/ServerUp", 1);
    RefreshPrinterResources(m_store, m_folders);
    RefreshVerifyResources(m_store, m_folders);
    CutNestedCollections();
    // The change logs of the last run are folded in: their tickets written to their files and the logs removed,
    // so that logs never pile up over quick restarts. From here on every change is logged as it comes.
    m_store.Flush();
    m_store.StartChangeLogWriter();
    Log("Stand-in server started in " + m_options.root + " (" + std::to_string(m_store.TicketsFromCache())
        + " tickets from the ticket cache)");

    // The limit is applied again because the options need not come from OptionsFromEnvironment,
    // which already clamps them.
    const int workers = m_options.workers > 0 ? std::min(m_options.workers, kMaxSimulatorWorkers)
                                              : JobSimulator::DefaultWorkerCount();
    // The simulator has to exist before the listener is set: a client's status write leads from
    // OnChange straight to m_simulator.
    m_simulator = std::make_unique<JobSimulator>(m_options.stepMode, m_options.delayMs, workers);
    // The second function tells the store which tickets' changes are worth reporting. With no
    // queue registered, changes to other tickets need not be put together at all.
    m_store.SetListener([this](const TicketChange& change) { OnChange(change); },
        [this](const TicketKey& key) {
            // Job changes are always looked at: the simulator reacts to the client's writes; so is the
            // workflow whose hot folder settings the watcher follows.
            return key.kind == kTicketKindJob || (key.kind == kTicketKindWorkflow && key.id == kDefaultWorkflowId)
                || !m_notifiers.empty();
        });
    // This needs the simulator, as it queues steps, and the loaded tickets, from which it learns
    // which jobs were not finished.
    ResumeUnfinishedJobs();
    ScanLogoFolder(false);
    m_flusher = std::thread([this] { FlushLoop(); });
    const std::string hotFolder = AdoptHotFolder();
    // GetInt leaves the variable alone when the ticket has no such value, so 1 is the answer in
    // that case: the watcher is on.
    int32_t detection = 1;
    m_store.GetInt(kTicketKindWorkflow, kDefaultWorkflowId, kInputStatePath, -1, detection);
    // The watcher is told that a file was taken only when ImportFile gave a job number. A negative
    // answer is an error, and the file does not count as accepted.
    m_hotFolder = std::make_unique<HotFolder>(hotFolder, m_options.hotFolderPollMs,
        [this](const std::string& path, const std::string& name) { return ImportFile(path, name, "Hotfolder") >= 0; });
    m_hotFolder->SetActive(detection != 0);
    // Set last, when the watcher is complete. FollowHotFolderSetting runs on whatever thread
    // changed the ticket and sees either null or a watcher that is ready.
    m_hotFolderView = m_hotFolder.get();
}

// Returns the folder to watch and makes sure the workflow ticket names the same one, so that the
// client shows the folder that is really watched.
std::string StandInServer::AdoptHotFolder()
{
    // Older work roots named the job folder ("$(JOB)"), which nobody watches: what the virtual printer
    // copied there was never taken. An absolute folder the user chose stays.
    std::string folder;
    m_store.GetString(kTicketKindWorkflow, kDefaultWorkflowId, kHotFolderPath, -1, folder);
    // An absolute path is kept. An empty value, a relative path or one starting with a macro such
    // as "$(JOB)" is replaced by the "HotFolder" folder of the work root.
    if (folder.empty() || folder.front() != '/') {
        folder = m_options.root + "/HotFolder";
        m_store.SetString(kTicketKindWorkflow, kDefaultWorkflowId, kHotFolderPath, folder);
    }
    int32_t detection = 0;
    // Written only when there is no value yet, so that a 0 with which the user turned the watching
    // off survives a restart.
    if (!m_store.GetInt(kTicketKindWorkflow, kDefaultWorkflowId, kInputStatePath, -1, detection))
        m_store.SetInt(kTicketKindWorkflow, kDefaultWorkflowId, kInputStatePath, 1);
    return folder;
}

// Hands changed hot folder settings to the watcher. It runs within OnChange, under the store's
// lock, and therefore takes the new values from the change record instead of reading the ticket.
void StandInServer::FollowHotFolderSetting(const TicketChange& change)
{
    // Null before the start has set up the watcher and again once the destructor has begun to
    // remove it.
    HotFolder* watcher = m_hotFolderView.load();
    if (watcher == nullptr)
        return;
    for (const ChangedValue& value : change.values) {
        // A changed value can come without elements, and front() on an empty list is undefined.
        if (value.elements.empty())
            continue;
        const TicketElement& element = value.elements.front().second;
        // Empty and relative folders are passed over and the watcher stays on its present one.
        // AdoptHotFolder replaces such a setting in the ticket at the next start.
        if (value.path == kHotFolderPath && element.type == kTypeString && !element.text.empty()
            && element.text.front() == '/')
            watcher->SetFolder(element.text);
        else if (value.path == kInputStatePath && element.type == kTypeInt)
            watcher->SetActive(element.i != 0);
    }
}

// Takes the server apart from the outside in: first what brings in new work, then the client
// queues, then the workers and the flusher, and the store's last writes at the end. Each part ends
// while the members it uses are still there.
StandInServer::~StandInServer()
{
    // A flush pass that runs stops after its group of files: the shut-down needs only the change log, which is
    // appended to all along, and the files follow at the next start.
    m_store.StopFlushing();
    // The starter thread creates most of what is removed below, so it has to be finished before
    // any of it is touched.
    if (m_starter.joinable())
        m_starter.join();
    // The shared pointer is cleared before the watcher it points to goes, so that a settings
    // change arriving from now on finds null.
    m_hotFolderView = nullptr;
    m_hotFolder.reset();
    m_control.reset();
    std::vector<std::unique_ptr<NotificationQueue>> queues;
    {
        // The queues are only moved out under the lock and destroyed after it. Their destruction
        // waits for a client callback that may be running, and that callback may call a method
        // needing this same mutex.
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        for (auto& [handle, connection] : m_connections) {
            if (connection->container)
                connection->container->active = false;
            if (connection->notifier)
                queues.push_back(std::move(connection->notifier));
        }
        // OnChange walks m_notifiers under the store's lock. Clearing the list between two changes
        // makes sure that it is not in the middle of that walk when the queues go.
        m_store.BetweenChanges([this] { m_notifiers.clear(); });
    }
    queues.clear(); // joins the notification threads
    // The queued steps hold a pointer to this object and use the store, the folders and the log,
    // so the simulator goes while those are still whole.
    m_simulator.reset();
    {
        // Set under the mutex that FlushLoop holds between its test of the flag and its sleep, so
        // the wake-up that follows cannot fall in between and be lost.
        std::lock_guard<std::mutex> lock(m_flushMutex);
        m_stopFlusher = true;
    }
    m_flushWake.notify_all();
    if (m_flusher.joinable())
        m_flusher.join();
    // Taken out once the flusher has ended, whose logo scan may still have changed tickets. The
    // writes below need no listener any more.
    m_store.SetListener(nullptr);
    // What this run parsed or wrote is kept for the next start, unless changes still wait for their files.
    m_store.WriteCache(true);
    m_store.FlushQuickly(); // the files follow at the next start
}

// The flusher thread: every kFlushIntervalMs it writes waiting ticket files, refreshes the ticket
// cache and looks at the logo folder, until the destructor sets m_stopFlusher.
void StandInServer::FlushLoop()
{
    std::unique_lock<std::mutex> lock(m_flushMutex);
    while (!m_stopFlusher) {
        // A wake-up without a cause does no harm, it only brings the next pass forward. The flag
        // is tested again right after, so that a shut-down does not start another pass.
        m_flushWake.wait_for(lock, std::chrono::milliseconds(kFlushIntervalMs));
        if (m_stopFlusher)
            break;
        // The mutex is given back during the file work, so the destructor can set its flag at once
        // instead of waiting for the disk.
        lock.unlock();
        if (m_store.HasUnwrittenFiles())
            m_store.FlushStep();
        m_store.WriteCache();
        // A footer image the client copied into the logo folder is taken up as a real server does.
        ScanLogoFolder(true);
        lock.lock();
    }
}

// Brings the logo tickets in line with the logo folder. The flusher asks with true and so skips an
// unchanged folder; the start and the client's scan command ask with false and have it read in any
// case. The mutex keeps these callers from scanning at the same time.
void StandInServer::ScanLogoFolder(bool onlyWhenChanged)
{
    std::lock_guard<std::mutex> lock(m_logoMutex);
    struct stat info { };
    if (::stat(m_folders.logos.c_str(), &info) != 0)
        return;
    // A folder's time changes when an entry is added, removed or renamed, but not when a file is
    // rewritten in place. Such a file is looked at again by the scans that do not depend on the
    // time. The nanoseconds tell apart two changes within one second.
    const bool same
        = info.st_mtim.tv_sec == m_logoFolderTime.tv_sec && info.st_mtim.tv_nsec == m_logoFolderTime.tv_nsec;
    if (onlyWhenChanged && same)
        return;
    // The time noted is the one from before the scan. A file arriving while the scan runs changes
    // the folder's time again, so the next pass still picks it up.
    m_logoFolderTime = info.st_mtim;
    if (SyncLogoTickets(m_store, m_folders.logos, !onlyWhenChanged))
        Log("Footer images of " + EscapeForLine(m_folders.logos) + " taken up");
}

// Can be called from any thread. The file is opened anew for each line, so a log that was deleted
// meanwhile is simply made again. Text given by a client has to pass through EscapeForLine first,
// or one call could become several lines.
void StandInServer::Log(const std::string& line)
{
    const std::string text = FormatTime(std::time(nullptr), "%Y-%m-%d %H:%M:%S") + " " + line + "\n";
    std::lock_guard<std::mutex> lock(m_logMutex);
    const std::string path = m_folders.log + "/Palindo.log";
    std::ofstream out(path, std::ios::app);
    // When the log folder itself is gone, it is made again and the opening tried once more before
    // the line goes to stderr.
    if (!out && MakePrivateFolders(m_folders.log))
        out.open(path, std::ios::app);
    if (out)
        ::chmod(path.c_str(), 0600); // a log made by this open: every file under the work root is private
    if (out << text << std::flush)
        return;
    // No log file (the work root may have been removed): the line must not be lost without a trace.
    std::fputs(("Palindo: " + text).c_str(), stderr);
}

// Returns a copy taken under the lock, because a client may change the folder through SetFolder
// while a worker renders. It must not be called with m_connectionsMutex held, which cannot be
// locked twice by one thread.
std::string StandInServer::ThumbnailFolder() const
{
    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    return m_thumbnailFolder;
}

std::string StandInServer::ControlSocketPath() const
{
    return m_options.controlSocket;
}

TicketFactory* StandInServer::Factory()
{
    return SharedTicketFactory();
}

// ---- connections ---------------------------------------------------------------------------------------

StandInServer::Connection* StandInServer::FindConnection(int32_t handle)
{
    // The caller holds m_connectionsMutex. The pointer found stays good when other connections are
    // added, since each one is an object of its own behind a unique_ptr and only the map's nodes
    // refer to it.
    const auto it = m_connections.find(handle);
    return it == m_connections.end() ? nullptr : it->second.get();
}

const StandInServer::Connection* StandInServer::FindConnection(int32_t handle) const
{
    const auto it = m_connections.find(handle);
    return it == m_connections.end() ? nullptr : it->second.get();
}

bool StandInServer::IsLoggedIn(int32_t handle) const
{
    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    const Connection* connection = FindConnection(handle);
    return connection != nullptr && connection->loggedIn;
}

bool StandInServer::HasLoggedInConnection() const
{
    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    for (const auto& [handle, connection] : m_connections) {
        if (connection->loggedIn)
            return true;
    }
    return false;
}

bool StandInServer::IsLoopbackHost(const char* host, uint32_t* address)
{
    if (host == nullptr || *host == '\0') {
        Log("No server host given; the stand-in server serves this machine only");
        return false;
    }
    // Limited to IPv4 because the address is handed on as 32 bits. A host given as "::1" therefore
    // does not resolve here.
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    const int status = ::getaddrinfo(host, nullptr, &hints, &result);
    if (status != 0) {
        Log(std::string("Server host \"") + EscapeForLine(host) + "\" cannot be resolved (" + gai_strerror(status)
            + "); the stand-in server serves this machine only");
        return false;
    }
    bool loopback = false;
    // Holds the address looked at last, which is the one named in the log line when none of them
    // was a loopback address.
    std::string seen;
    for (const addrinfo* entry = result; entry != nullptr; entry = entry->ai_next) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        const uint32_t value = ntohl(in->sin_addr.s_addr);
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        seen = text;
        if ((value >> 24) == 127) {
            loopback = true;
            if (address != nullptr)
                *address = value;
            break;
        }
    }
    ::freeaddrinfo(result);
    if (!loopback)
        Log(std::string("Server host \"") + EscapeForLine(host) + "\" resolves to " + seen
            + ", which is not this machine; the stand-in server serves this machine only and reports it not alive");
    return loopback;
}

// Does not wait for the tickets, so a client can be told that the server is alive while they are
// still being read; its Login then waits. The port plays no part in the answer.
int32_t StandInServer::IsServerAlive(const char* host, int32_t port)
{
    if (!IsLoopbackHost(host, nullptr))
        return kComErrorNotAlive;
    if (!m_up) {
        Log("Server is down: not alive");
        return kComErrorNotAlive;
    }
    return kComOk;
}

uint32_t StandInServer::ResolveHost(const char* host, int32_t)
{
    uint32_t address = 0;
    return IsLoopbackHost(host, &address) ? address : 0;
}

// The checks shared by Initialize and Login. A wrong record is reported before the server's state,
// so the caller hears of it even when the server is down.
int32_t StandInServer::AcceptLoginRecord(const ComGUILoginRecord* record) const
{
    if (!IsLoginRecord(record))
        return kComErrorBadArgument;
    return m_up ? kComOk : kComErrorNotAlive;
}

// Finds the connection the record names or makes a new one. FillLoginReply writes the handle back
// into the record, which is how an Initialize followed by a Login with the same record arrives at
// one connection. The caller holds m_connectionsMutex.
StandInServer::Connection& StandInServer::ConnectionOf(const ComGUILoginRecord& record)
{
    if (Connection* connection = FindConnection(record.connectionHandle))
        return *connection;
    auto created = std::make_unique<Connection>();
    created->handle = m_nextHandle++;
    // Handle 3 gives client id 1003. SendJob computes the same sum for the user id of a job, so
    // the two have to change together.
    created->clientId = 1000 + created->handle;
    // Taken before the pointer moves into the map. The object itself does not move, so the
    // reference stays good while `created` is left empty.
    Connection& connection = *created;
    m_connections[created->handle] = std::move(created);
    return connection;
}

// Completes the record for the client. A product type above 0 is the client's own choice and
// stays; 0 or less is replaced by the configured one.
void StandInServer::FillLoginReply(ComGUILoginRecord& record, const Connection& connection) const
{
    record.connectionHandle = connection.handle;
    record.clientId = connection.clientId;
    if (record.productType <= 0)
        record.productType = m_options.productType;
}

// First contact: gives the client a handle without logging it in. It needs no tickets and
// therefore does not wait for the start, unlike Login.
int32_t StandInServer::Initialize(ComGUILoginRecord* record)
{
    if (const int32_t refused = AcceptLoginRecord(record); refused != kComOk)
        return refused;
    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    Connection& connection = ConnectionOf(*record);
    connection.user = FieldText(record->userName, sizeof record->userName);
    FillLoginReply(*record, connection);
    // The journal tells only whether a password was given, not the password itself. Names go
    // through EscapeForLine so that the entry stays one line.
    m_journal.Line("initialize handle=" + std::to_string(connection.handle) + " user=" + EscapeForLine(connection.user)
        + " server=" + EscapeForLine(FieldText(record->serverName, sizeof record->serverName))
        + " port=" + std::to_string(record->port) + " counter=" + std::to_string(record->initCounter) + " product="
        + std::to_string(record->productType) + " password=" + (record->password[0] != '\0' ? "set" : "empty"));
    return kComOk;
}

// Logs a connection in, with or without an Initialize before it. The wait comes first, since a
// start that failed turns m_up off, and the record check right after looks at that.
int32_t StandInServer::Login(ComGUILoginRecord* record)
{
    WaitUntilStarted();
    if (const int32_t refused = AcceptLoginRecord(record); refused != kComOk)
        return refused;
    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    Connection& connection = ConnectionOf(*record);
    // An empty name does not wipe out the one given with Initialize.
    const std::string user = FieldText(record->userName, sizeof record->userName);
    if (!user.empty())
        connection.user = user;
    // Made once and used again at later logins, so that a record pointer handed out earlier still
    // points to the same container.
    if (!connection.container)
        connection.container = std::make_unique<ContainerImpl>(*this, connection.handle);
    connection.loggedIn = true;
    connection.droppedByServer = false;
    connection.container->active = true;
    FillLoginReply(*record, connection);
    m_journal.Line("login handle=" + std::to_string(connection.handle) + " user=" + EscapeForLine(connection.user)
        + " port=" + std::to_string(record->port) + " product=" + std::to_string(record->productType)
        + " password=" + (record->password[0] != '\0' ? "set" : "empty"));
    return kComOk;
}

// Ends a session and its notifications but keeps the connection for a later login. When it
// returns, the client gets no more callbacks from this connection's queue.
int32_t StandInServer::Logout(int32_t handle)
{
    WaitUntilStarted();
    // Declared outside the locked block so that the queue can outlive the lock: its thread is
    // joined below, and a callback still running there may need m_connectionsMutex.
    std::unique_ptr<NotificationQueue> notifier;
    bool wasLoggedIn = false;
    {
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        Connection* connection = FindConnection(handle);
        if (connection == nullptr)
            return kComErrorNotLoggedIn;
        // After a TakeDown the first Logout still counts as a proper one and answers kComOk. A
        // second Logout finds both flags cleared and answers kComErrorNotLoggedIn.
        wasLoggedIn = connection->loggedIn || connection->droppedByServer;
        connection->loggedIn = false;
        connection->droppedByServer = false;
        if (connection->container)
            connection->container->active = false;
        notifier = std::move(connection->notifier);
        if (notifier)
            ReplaceNotifier(notifier.get(), nullptr);
    }
    notifier.reset(); // joins the notification thread before the client hears that it logged out
    m_journal.Line("logout handle=" + std::to_string(handle));
    m_store.FlushQuickly();
    return wasLoggedIn ? kComOk : kComErrorNotLoggedIn;
}

// The record belongs to the connection's container; the client must not free it. Null means that
// the server is down or the handle is not logged in.
ClientContainer* StandInServer::GetClientContainer(int32_t handle)
{
    WaitUntilStarted();
    if (!m_up)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    Connection* connection = FindConnection(handle);
    if (connection == nullptr || !connection->loggedIn || !connection->container)
        return nullptr;
    return &connection->container->record;
}

// Mode 0 gives the number of tickets of a kind, mode 1 their ids. `size` is in bytes, the buffer's
// size on the way in and the bytes written on the way out. With 5 tickets and a 12-byte buffer,
// mode 0 writes 5 and sets size to 4; mode 1 writes 3 ids and sets size to 12.
int32_t StandInServer::QueryTicketIds(int32_t handle, int32_t kind, int32_t mode, int32_t* size, void* buffer)
{
    WaitUntilStarted();
    if (!m_up)
        return kComErrorNotAlive;
    if (!IsLoggedIn(handle))
        return kComErrorNotLoggedIn;
    // At least one 32-bit value must fit, in mode 1 too, even where there may be no id to write.
    if (size == nullptr || buffer == nullptr || *size < 4 || (mode != 0 && mode != 1))
        return kComErrorBadArgument;
    // An unknown kind is no error; it answers like a kind without tickets.
    const std::vector<int> ids = IsTicketKind(kind) ? m_store.TicketIds(kind) : std::vector<int> {};
    auto* out = static_cast<int32_t*>(buffer);
    if (mode == 0) {
        out[0] = static_cast<int32_t>(ids.size());
        *size = 4;
        return kComOk;
    }
    // Tickets may come or go between asking for the number and for the ids, so the list is cut to
    // the buffer, and the client has to trust the returned size rather than the earlier count. The
    // division drops a rest of less than 4 bytes.
    const size_t fits = std::min(ids.size(), static_cast<size_t>(*size) / 4);
    for (size_t i = 0; i < fits; ++i)
        out[i] = ids[i];
    *size = static_cast<int32_t>(fits * 4);
    return kComOk;
}

// ---- server up and down --------------------------------------------------------------------------------

void StandInServer::TakeDown()
{
    WaitUntilStarted();
    if (!m_up)
        return;
    // Has to come before the notification queues are ended below, otherwise no client would hear
    // of the shut-down.
    m_store.SetInt(0, 0, "System/ServerUp", 0); // the last news every client hears
    m_up = false;
    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    for (auto& [handle, connection] : m_connections) {
        if (connection->container)
            connection->container->active = false;
        // Only those logged in at this moment are marked. For a connection that was already logged
        // out the flag stays as it was.
        if (connection->loggedIn)
            connection->droppedByServer = true;
        connection->loggedIn = false;
        // The queue object stays with its connection and in m_notifiers; Logout or a new
        // SetCallback takes it out later.
        if (connection->notifier)
            connection->notifier->FinishAndEnd();
    }
    Log("Server taken down");
}

void StandInServer::BringUp()
{
    WaitUntilStarted();
    if (m_up)
        return;
    // Connections are not logged in again by this. TakeDown ended their sessions, so the clients
    // have to call Login once more.
    m_up = true;
    m_store.SetInt(0, 0, "System/ServerUp", 1);
    Log("Server up again");
}

// ---- notifications and the client's writes ------------------------------------------------------------

void StandInServer::OnChange(const TicketChange& change)
{
    // Called under the store's lock: only queue here, never read the store. Without a registered
    // callback nothing is copied, so that writes stay cheap; each queue copies the change into a record
    // of its own that it reuses.
    for (NotificationQueue* notifier : m_notifiers)
        notifier->Push(change);
    // Limited to changed values: the other kinds of change carry no new hot folder setting to
    // follow.
    if (change.key.kind == kTicketKindWorkflow && change.key.id == kDefaultWorkflowId
        && change.notificationKind == kNotifyValuesChanged)
        FollowHotFolderSetting(change);
    // Writes made by the simulator's own steps are left out. They set the status as well, and
    // answering them would have the steps start new work by themselves.
    if (change.key.kind == kTicketKindJob && change.notificationKind == kNotifyValuesChanged
        && !JobSimulator::InSimulatorStep())
        ReactToClientWrite(change);
}

// Turns a status written by the client into queued work. It runs under the store's lock, so it may
// only queue; whatever needs the ticket is read later by the step itself.
void StandInServer::ReactToClientWrite(const TicketChange& change)
{
    for (const ChangedValue& value : change.values) {
        if (value.path != kStatusPath || value.elements.empty() || value.elements.front().second.type != kTypeInt)
            continue;
        const int status = value.elements.front().second.i;
        // With this status the client asks for fresh previews. PreviewAndReady renders them and
        // answers by setting Loaded193.
        if (status == JobStatus::Loading194)
            SchedulePreview(change.key.id);
        else if (status == 2)
            ScheduleReset(change.key.id); // decides on its first step: re-arrange a collection or reset
    }
}

// ---- commands ------------------------------------------------------------------------------------------

// A remote command: the shape its block must have, whether its target word must name an existing job,
// and what it does with the checked block.
struct StandInServer::RemoteHandler {
    // Handed to CommandBlockView::Check, which has to accept the block before `run` gets to see
    // it.
    BlockShape shape;
    // Where this is false, `run` has to deal with an unknown target itself, as CopyJob does by
    // answering kComErrorNoTicket.
    bool needsJob;
    // A plain function pointer, so only lambdas without captures fit; the server comes in as an
    // argument. What it returns is the result of the call, while an answer in the block is given
    // separately through Reply.
    int32_t (*run)(StandInServer& server, CommandBlockView& block);
};

// Null when the handle is unknown or not logged in. The user name is copied while the lock is
// held, because Initialize or Login may change it at any time after.
StandInServer::Connection* StandInServer::LoggedInConnection(int32_t handle, std::string* user)
{
    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    Connection* connection = FindConnection(handle);
    if (connection == nullptr || !connection->loggedIn)
        return nullptr;
    if (user != nullptr)
        *user = connection->user;
    return connection;
}

// Entry of all client commands. Names beginning with "remote." bring a command block that is
// checked before use; the others are local and give `data` a meaning of their own, such as a
// ticket object or a folder name.
int32_t StandInServer::SendCommand(int32_t handle, const char* name, int32_t size, void* data)
{
    WaitUntilStarted();
    if (name == nullptr)
        return kComErrorBadArgument;
    if (!m_up)
        return kComErrorNotAlive;
    Connection* connection = LoggedInConnection(handle);
    if (connection == nullptr)
        return kComErrorNotLoggedIn;
    const std::string command = name;
    if (command.rfind("remote.", 0) == 0)
        return RemoteCommand(command, data, size);
    return LocalCommand(*connection, command, data, size);
}

// The callback command is journaled without its data, because there `data` points to a live object
// and is not a block of bytes to record. A name that is not known is still journaled before it is
// refused.
int32_t StandInServer::LocalCommand(Connection& connection, const std::string& name, void* data, int32_t size)
{
    if (name == kCmdSetCallback) {
        m_journal.Command(name, nullptr, 0);
        return SetCallback(connection, data);
    }
    if (name == kCmdSetPreviewFolder || name == kCmdSetThumbnailFolder)
        return SetFolder(name, data, size);
    m_journal.Command(name, data, size > 0 ? static_cast<size_t>(size) : 0);
    return kComErrorUnknownCommand;
}

// Answers kComOk even when the folder is not taken over: the client's wish is noted in the
// journal, and the folder in use stays as it was.
int32_t StandInServer::SetFolder(const std::string& name, const void* data, int32_t size)
{
    if (data == nullptr || size < 0)
        return kComErrorBadArgument;
    // The text may fill the block without a terminator, so its length is bounded by the given
    // size.
    const std::string folder(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size));
    m_journal.Command(name, data, folder.size());
    // The preview folder is the server's own; only the thumbnails may go elsewhere, and only to a folder
    // that is there.
    struct stat info { };
    if (name == kCmdSetThumbnailFolder && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        m_thumbnailFolder = folder;
    }
    return kComOk;
}

// Puts `next` in the place of `previous` in the list that OnChange walks. Without a previous queue
// the new one is added at the end, and without a next one the old is removed. BetweenChanges keeps
// a change from being delivered meanwhile, so the caller may destroy the previous queue after the
// return.
void StandInServer::ReplaceNotifier(NotificationQueue* previous, NotificationQueue* next)
{
    m_store.BetweenChanges([this, previous, next] {
        const auto at = previous ? std::find(m_notifiers.begin(), m_notifiers.end(), previous) : m_notifiers.end();
        if (at == m_notifiers.end()) {
            if (next)
                m_notifiers.push_back(next);
            return;
        }
        if (next)
            *at = next; // keeps the connection's place
        else
            m_notifiers.erase(at);
    });
}

// Registers the client's callback. `data` is a ticket object that holds the function's address,
// and it gets the id of the new notification written back. A second call replaces the connection's
// earlier callback.
int32_t StandInServer::SetCallback(Connection& connection, void* data)
{
    auto* parameters = static_cast<TicketObject*>(data);
    ObjectImpl* object = ObjectImpl::From(parameters);
    if (object == nullptr)
        return kComErrorBadArgument;
    // The type is tested before the pointer is read, so a value of another type under this name is
    // refused instead of being called as a function.
    const std::optional<TicketElement> callback = object->ticket.Get(kParamNotificationCallback, -1);
    if (!callback || callback->type != kTypePointer || callback->pointer == nullptr)
        return kComErrorNoHandler;
    std::unique_ptr<NotificationQueue> previous;
    int32_t id = 0;
    {
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        id = m_nextNotificationId++;
        // The old queue is kept alive here until the new one has taken its place in m_notifiers.
        // Assigning over it directly would destroy it while OnChange could still reach it.
        previous = std::move(connection.notifier);
        connection.notifier
            = std::make_unique<NotificationQueue>(reinterpret_cast<ComNotificationCallback>(callback->pointer), id);
        ReplaceNotifier(previous.get(), connection.notifier.get());
    }
    // Destroyed outside the lock for the same reason as in Logout: its thread may be inside a
    // callback that calls back into the server.
    previous.reset();
    object->ticket.Set(kParamNotificationId, -1, TicketElement::Int(id));
    return kComOk;
}

// Looks a remote command up in a table that is built once, at the first call. Null means unknown.
// To add a command, give it an entry with its block shape and whether the target must be an
// existing job; RemoteCommand makes both checks.
const StandInServer::RemoteHandler* StandInServer::FindRemoteHandler(const std::string& name)
{
    using Server = StandInServer;
    using Block = CommandBlockView;
    constexpr BlockShape bare = BlockShape::Bare, plain = BlockShape::Plain, withIds = BlockShape::WithIds;
    // Names for the needsJob column of the table: `job` demands an existing job ticket, `any`
    // leaves the target word to the command.
    constexpr bool job = true, any = false;
    // Commands with nothing to do on this machine: the client only waits for the reply.
    constexpr auto nothingToDo = +[](Server&, Block& b) { return b.Reply(0); };
    static const std::map<std::string, RemoteHandler, std::less<>> handlers = {
        { kCmdSystemBackup, { bare, any, [](Server& s, Block& b) { return s.Backup(b); } } },
        { kCmdSystemRestore, { plain, any, [](Server& s, Block& b) { return s.Restore(b); } } },
        { kCmdGetSendJobHandle, { plain, any, [](Server& s, Block& b) { return b.Reply(s.m_nextSendHandle++); } } },
        { kCmdJobDelete, { plain, job, [](Server& s, Block& b) { return s.DeleteJob(b.Target()); } } },
        { kCmdNestingDelete, { plain, job, [](Server& s, Block& b) { return s.DeleteJob(b.Target()); } } },
        { kCmdSetJobStatus, { plain, job, [](Server& s, Block& b) { return s.SetJobStatus(b.Target(), b.Value()); } } },
        { kCmdJobAbort, { plain, job, [](Server& s, Block& b) { return s.AbortJob(b.Target()); } } },
        { kCmdJobCopy, { plain, any, [](Server& s, Block& b) { return s.CopyJob(b.Target()); } } },
        { kCmdNestingCreate, { withIds, any, [](Server& s, Block& b) { return s.CreateCollection(b); } } },
        { kCmdNestingJobAdd,
            { withIds, any, [](Server& s, Block& b) { return s.ChangeCollection(b, &Server::AddToCollection); } } },
        { kCmdNestingJobDelete,
            { withIds, any,
                [](Server& s, Block& b) { return s.ChangeCollection(b, &Server::DeleteFromCollection); } } },
        { kCmdNestingJobMoveBack,
            { withIds, any,
                [](Server& s, Block& b) { return s.ChangeCollection(b, &Server::MoveBackFromCollection); } } },
        { kCmdCleanOutput,
            { plain, any, [](Server& s, Block& b) { return s.CleanFolders(b, { s.m_folders.print }); } } },
        { kCmdCleanPreview,
            { plain, any,
                [](Server& s, Block& b) {
                    return s.CleanFolders(b, { s.m_folders.preview, s.m_folders.thumbnails });
                } } },
        { kCmdCleanTemporary,
            { plain, any, [](Server& s, Block& b) { return s.CleanFolders(b, { s.m_folders.temp }); } } },
        { kCmdCleanLogs,
            { plain, any, [](Server& s, Block& b) { return s.CleanFolders(b, { s.m_folders.log }, true); } } },
        { kCmdCleanJobTickets,
            { plain, any,
                [](Server& s, Block& b) {
                    // Done within the call, so the reply is given after the jobs are gone, unlike
                    // the delete commands, which only queue.
                    s.CleanJobTickets();
                    return b.Reply(0);
                } } },
        { kCmdFlushTickets,
            { plain, any,
                [](Server& s, Block& b) {
                    // The outcome is given twice, in the reply word and as the call's own result.
                    const int32_t result = s.m_store.Flush() ? kComOk : kComErrorFile;
                    b.Reply(result);
                    return result;
                } } },
        { kCmdScanSystemFolders,
            { plain, any,
                [](Server& s, Block& b) {
                    s.ScanLogoFolder(false);
                    return b.Reply(0);
                } } },
        { kCmdFontDownloadStart, { plain, any, nothingToDo } },
        { kCmdFontDownloadStop, { plain, any, nothingToDo } },
        { kCmdCreateVirtualPrinter, { plain, any, nothingToDo } },
        { kCmdPrinterRequest, { plain, any, [](Server& s, Block& b) { return s.RequestPrinterStatus(b.Target()); } } },
    };
    const auto found = handlers.find(name);
    return found == handlers.end() ? nullptr : &found->second;
}

// Journals, checks and runs one remote command. The handler is looked up early because its block
// shape is needed for the check.
int32_t StandInServer::RemoteCommand(const std::string& name, void* data, int32_t size)
{
    // Journaled before any check, so refused and unknown commands leave a trace too. A missing
    // block or a negative size is recorded as no data.
    m_journal.Command(name, data, data != nullptr && size > 0 ? static_cast<size_t>(size) : 0);
    const RemoteHandler* handler = FindRemoteHandler(name);
    // A block that does not hold is refused before its name is looked at, so an unknown name with a damaged
    // block answers as any other damaged block.
    CommandBlockView block;
    if (CommandBlockView::Check(data, size, handler != nullptr ? handler->shape : BlockShape::Plain, block) != kComOk)
        return kComErrorBadBlock;
    if (handler == nullptr)
        return kComErrorUnknownCommand;
    // The job may still be deleted between this check and the work it queues, which is why steps
    // such as PreviewAndReady and FinishPrint look for the ticket again.
    if (handler->needsJob && !m_store.HasTicket(kTicketKindJob, block.Target()))
        return kComErrorNoTicket;
    return handler->run(*this, block);
}

// Answers as soon as the deletion is queued; the client sees the job go through the status and the
// disappearing ticket.
int32_t StandInServer::DeleteJob(int job)
{
    ScheduleDelete(job);
    return kComOk;
}

int32_t StandInServer::SetJobStatus(int job, int status)
{
    // Only a print request starts work; the other statuses the client sends are its own business.
    if (status == JobStatus::Printing50)
        SchedulePrint(job);
    return kComOk;
}

// Cancelling comes before the status: the other way round, a waiting step could still run in
// between and overwrite Canceled.
int32_t StandInServer::AbortJob(int job)
{
    m_simulator->Cancel(job);
    SetStatus(job, JobStatus::Canceled);
    return kComOk;
}

// Queues a connection test and returns at once; the result arrives as a value of the printer's
// port ticket, which the client watches.
int32_t StandInServer::RequestPrinterStatus(int printer)
{
    // The number -1 belongs to no job, so cancelling or deleting a job does not touch this step.
    // The test runs on a worker because waiting for a printer's answer must not hold up the
    // client.
    m_simulator->Enqueue(-1, { [this, printer] {
        // Stays at the general port ticket when the printer names no status port of its own.
        int32_t port = kPortTicketId;
        m_store.GetInt(kTicketKindPrinter, printer, "Port/StatusTicketID", -1, port);
        const bool known = m_store.HasTicket(kTicketKindPrinter, printer);
        // The result needs a ticket to be written to, so a missing port ticket is made with
        // nothing but its id.
        if (!m_store.HasTicket(kTicketKindPort, port)) {
            Ticket ticket;
            ticket.Set("General/ID", -1, TicketElement::Int(port));
            m_store.CreateTicket(kTicketKindPort, port, ticket);
        }
        // An unknown printer gets -1 without a test, the same answer that TestPrinterConnection
        // gives for one that is not valid.
        m_store.SetInt(
            kTicketKindPort, port, "Port/Status/RequestResult", known ? TestPrinterConnection(m_store, printer) : -1);
    } });
    return kComOk;
}

int32_t StandInServer::CleanFolders(
    CommandBlockView& block, std::initializer_list<std::string> folders, bool keepOwnLog)
{
    for (const std::string& folder : folders)
        CleanFolder(folder, keepOwnLog);
    return block.Reply(0);
}

// Removes the files lying directly in the folder; subfolders and their contents stay. A folder
// that cannot be opened counts as empty.
void StandInServer::CleanFolder(const std::string& folder, bool keepOwnLog)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    // The names are collected first, because it is not defined what readdir gives for entries that
    // are removed while the folder is being read.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        // With `keepOwnLog` the log that Log appends to is spared, and files around it go.
        if (name == "." || name == ".." || (keepOwnLog && name == "Palindo.log"))
            continue;
        const std::string path = folder + "/" + name;
        if (IsRegularFile(path))
            ::unlink(path.c_str());
    }
}

// Deletes the jobs on the caller's thread instead of queueing it. The list of ids is taken once; a
// member that already went with its collection is passed over later, because DeleteJobNow finds no
// ticket for it.
void StandInServer::CleanJobTickets()
{
    for (const int job : m_store.TicketIds(kTicketKindJob)) {
        // A step of the job running on a worker ends first, so that it writes nothing after its files went.
        m_simulator->CancelAndWait(job);
        DeleteJobNow(job);
    }
}

int32_t StandInServer::FileFailure(CommandBlockView& block, const std::string& logLine)
{
    // The command itself was understood: the failure travels in the reply word, as the client expects.
    Log(logLine);
    return block.Reply(kComErrorFile);
}

// Writes the tickets into one file: the header, then for each ticket a line with its file name and
// length, followed by that many bytes. Restore reads the same layout, so the two have to change
// together.
int32_t StandInServer::Backup(CommandBlockView& block)
{
    m_store.Flush();
    const std::string name = "Backup_" + FormatTime(std::time(nullptr), "%Y%m%d%H%M%S") + ".pbk";
    const std::string path = m_folders.backup + "/" + name;
    std::string content = kBackupHeader;
    // The keys are gathered first, over the kinds from 0 up to and including kTicketKindLimit. The
    // tickets are then read one by one, without holding the store for the whole backup.
    for (const TicketKey& key : [this] {
             std::vector<TicketKey> keys;
             for (int kind = 0; kind <= kTicketKindLimit; ++kind) {
                 for (const int id : m_store.TicketIds(kind))
                     keys.push_back({ kind, id });
             }
             return keys;
         }()) {
        Ticket ticket;
        // A ticket deleted since the keys were gathered is left out.
        if (!m_store.Snapshot(key.kind, key.id, ticket))
            continue;
        const std::string bytes = SerializeTicket(ticket);
        // The length makes it possible for a ticket's text to hold line breaks of its own: after
        // "NAME 120" and its line end, exactly 120 bytes belong to the ticket, and the next entry
        // begins right behind them.
        content += TicketFileName(key) + " " + std::to_string(bytes.size()) + "\n" + bytes;
    }
    // Written under another name first, so that an attempt that fails leaves no half backup under
    // a name that could be restored.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.good()) {
            std::remove(temporary.c_str());
            return FileFailure(block, "Backup could not be written to " + path);
        }
    }
    ::chmod(temporary.c_str(), 0600);
    std::rename(temporary.c_str(), path.c_str());
    // The client gets the name with the macro and can hand it back to Restore just as it is.
    return block.Reply(0, std::string(kBackupMacro) + "/" + name);
}

// Puts the tickets of a backup back in two passes: the whole file is read and parsed, and only
// then is the store changed. Failures go into the reply word through FileFailure.
int32_t StandInServer::Restore(CommandBlockView& block)
{
    const std::string given = block.Path();
    std::string name = given;
    // "$(BACKUP)/x.pbk" loses its 9 macro characters and the slash, which leaves "x.pbk". For the
    // bare macro the extra character must not be skipped, since substr throws beyond the end; the
    // name is then empty and refused below.
    if (name.rfind(kBackupMacro, 0) == 0)
        name = name.substr(std::strlen(kBackupMacro) + (name.size() > std::strlen(kBackupMacro) ? 1 : 0));
    // Only a file directly in the backup folder may be restored.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "."
        || name == "..")
        return FileFailure(
            block, "Restore refused: \"" + EscapeForLine(given) + "\" is not a file of the backup folder");
    std::ifstream in(m_folders.backup + "/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string content = all.str();
    if (!in || content.rfind(kBackupHeader, 0) != 0)
        return FileFailure(block, "Restore failed: " + EscapeForLine(name) + " is missing or not a backup");
    // Parse everything first: a damaged backup changes nothing.
    std::vector<std::pair<TicketKey, Ticket>> tickets;
    size_t position = std::strlen(kBackupHeader);
    while (position < content.size()) {
        const size_t lineEnd = content.find('\n', position);
        if (lineEnd == std::string::npos)
            break;
        std::istringstream header(content.substr(position, lineEnd - position));
        std::string fileName;
        size_t length = 0;
        TicketKey key;
        Ticket ticket;
        std::string error;
        // The length is compared with what remains after the line. Adding it to the position
        // instead could wrap around for a huge number and let it pass.
        if (!(header >> fileName >> length) || !ParseTicketFileName(fileName, key)
            || length > content.size() - (lineEnd + 1)
            || !ParseTicket(content.substr(lineEnd + 1, length), ticket, error))
            return FileFailure(block, "Restore failed: " + EscapeForLine(name) + " is damaged");
        tickets.emplace_back(key, std::move(ticket));
        position = lineEnd + 1 + length;
    }
    // Tickets of the backup replace those in the store. Tickets that came later and are not in the
    // backup stay.
    for (const auto& [key, ticket] : tickets)
        m_store.ReplaceTicket(key.kind, key.id, ticket);
    // The restored tickets have overwritten what the start had put in, so the server state is set
    // again, and the printer resources are refreshed for this machine and not the moment of the
    // backup.
    m_store.SetInt(0, 0, "System/ServerUp", 1);
    RefreshPrinterResources(m_store, m_folders);
    m_store.Flush();
    return block.Reply(0);
}

// ---- job transfer ---------------------------------------------------------------------------------------

int32_t StandInServer::SendJob(int32_t handle, const SendJobInfo* info, const char* path, const char* name)
{
    WaitUntilStarted();
    if (!m_up)
        return kComErrorNotAlive;
    std::string user;
    // The name is copied here under the lock; the returned pointer matters only as the sign of a
    // valid login.
    if (LoggedInConnection(handle, &user) == nullptr)
        return kComErrorNotLoggedIn;
    if (info == nullptr || info->size != static_cast<int32_t>(sizeof(SendJobInfo)) || path == nullptr)
        return kComErrorBadArgument;
    m_journal.SendJob(path, name != nullptr ? name : "", info, sizeof(SendJobInfo));
    // Only what can be told at once is checked here; the copy, the examining and the previews run on the
    // simulator's workers, so that a client sending a hundred files is never held up by their size.
    long long fileSize = 0;
    if (!IsReadableFile(path, &fileSize)) {
        Log(std::string("Job file ") + EscapeForLine(path) + " cannot be read");
        return kComErrorFile;
    }
    // Without a name from the client the last part of the path serves as the job's title.
    const std::string fileName = SafeFileName(name != nullptr && *name != '\0' ? name : path);

    // Adding to a collection comes with a handle value (option A); an ordinary import has target 1.
    int parent = -1;
    // The target is used only if it really is a collection. In the other cases the job stands
    // alone, and the file is not refused for it.
    if (info->handleValue != 0 && info->importTarget != 1) {
        int32_t type = -1;
        if (m_store.GetInt(kTicketKindJob, info->importTarget, "Input/FileType", -1, type) && type == 4096)
            parent = info->importTarget;
    }
    const int job
        = CreateJobTicket(path, fileName, kDefaultWorkflowId, parent, 1000 + handle, fileSize, user, InputCopy::Queued);
    if (job < 0)
        return kComErrorFile;
    m_store.SetValue(kTicketKindJob, job, kStatusPath, -1, TicketElement::Int(JobStatus::Analysing176));
    // The parent's list is extended after the job's ticket exists, so it does not name a job that
    // is not there yet. The job's own side was already set by CreateJobTicket.
    if (parent >= 0)
        AppendChild(parent, job);
    // Queued last, so that the first step finds a ticket with its status and its parent in place.
    ScheduleNewJob(job);
    return kComOk;
}

// Takes a file in without a client connection, for the hot folder among others. Returns the new
// job's number, which is never negative, or an error code. The workflow is the default one and the
// job has no parent.
int32_t StandInServer::ImportFile(const std::string& path, const std::string& name, const std::string& user)
{
    WaitUntilStarted();
    if (!m_up)
        return kComErrorNotAlive;
    long long fileSize = 0;
    if (!IsRegularFile(path, &fileSize)) {
        Log(std::string("Job file ") + EscapeForLine(path) + " cannot be read");
        return kComErrorFile;
    }
    // Copied before the answer: the hot folder removes its file once the job is accepted.
    const int job = CreateJobTicket(
        path, SafeFileName(name.empty() ? path : name), kDefaultWorkflowId, -1, 0, fileSize, user, InputCopy::Now);
    if (job < 0)
        return kComErrorFile;
    m_store.SetValue(kTicketKindJob, job, kStatusPath, -1, TicketElement::Int(JobStatus::Analysing176));
    ScheduleNewJob(job);
    Log("Job " + std::to_string(job) + " imported from " + EscapeForLine(path));
    return job;
}

// Builds a job's ticket in layers: the workflow's values, then those of the printer connected to
// it, then the job's own, each covering what came before. Returns the job's number, or -1 when the
// copy fails or no ticket could be made. `name` must already have passed SafeFileName, as it
// becomes part of a path.
int StandInServer::CreateJobTicket(const std::string& input, const std::string& name, int workflow, int parent,
    int clientId, long long fileSize, const std::string& user, InputCopy copy)
{
    // Only the kind of file is told here, from its first bytes: the examining (pages, sizes, colour space,
    // photo metadata) runs on the simulator's workers, so that a sender is never held up by a large file.
    const int fileType = SniffFile(input);
    // Another thread may take a number between the asking and the creating, so a failed creation
    // is tried again with a new number, eight times at most.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int job = m_store.NewTicketId(kTicketKindJob);
        // The place in the job folder is fixed now even when the copy comes later; ReceiveInput
        // copies to exactly the path this name stands for.
        std::string inputName = JobInputName(job, name);
        if (copy == InputCopy::Now && !CopyIntoJobFolder(job, input, name, inputName)) {
            Log("Job file " + EscapeForLine(input) + " could not be copied into " + m_folders.jobs + "/"
                + JobFolderName(job));
            return -1;
        }
        Ticket ticket;
        Ticket source;
        if (m_store.Snapshot(kTicketKindWorkflow, workflow, source))
            ticket.CopyFrom(source, {}, false);
        int32_t printer = 1;
        m_store.GetInt(kTicketKindWorkflow, workflow, "Workflow/ConnectedPrinter/ID", -1, printer);
        // `source` is used a second time here, now for the printer. Without such a printer ticket
        // the job keeps what the workflow gave it.
        if (m_store.Snapshot(kTicketKindPrinter, printer, source)) {
            source.ForEachValue([&ticket](const std::string& path, const TicketValue& value) {
                // The printer's identity and its connection describe the printer ticket, not the
                // job, and stay out of the copy.
                if (path.rfind("General/", 0) == 0 || path.rfind("Port/", 0) == 0)
                    return;
                // Lists are copied element by element. The first goes to index -1, the form for
                // single values, and unset places are skipped while the others keep their index.
                for (size_t i = 0; i < value.size(); ++i) {
                    if (value[i])
                        ticket.Set(path, i == 0 ? -1 : static_cast<int>(i), *value[i]);
                }
            });
        }
        auto setInt = [&](const char* path, int value) { ticket.Set(path, -1, TicketElement::Int(value)); };
        auto setText
            = [&](const char* path, const std::string& value) { ticket.Set(path, -1, TicketElement::String(value)); };
        setInt("General/ID", job);
        setInt("General/ParentID", parent);
        setInt(kStatusPath, JobStatus::Analysing176);
        setInt(kDisplayStatusPath, JobStatus::Analysing176);
        setInt("Job/Identification/WorkflowID", workflow);
        setInt("Job/Identification/UserID", clientId);
        setInt("Job/Identification/Ripped", 0);
        setInt("Job/Identification/Previewed", 0);
        setInt("Job/Identification/Reset", 0);
        setInt("Workflow/ConnectedPrinter/ID", printer);
        setInt("Nesting/Child", parent >= 0 ? 1 : 0);
        setInt("StepRepeat/Active", 0);
        setInt("Input/FileType", fileType);
        setText("Input/Filename", inputName);
        // Present only while the copy is outstanding. ReceiveInput takes its absence as the sign
        // that the file is already in the job folder.
        if (copy == InputCopy::Queued)
            setText(kTransferSourcePath, input);
        setText("Input/Title", name);
        // The ticket holds 32-bit numbers, so a file of 3,000,000,000 bytes is entered as
        // 2,147,483,647 instead of turning negative.
        setInt("Input/FileSize", static_cast<int>(std::min<long long>(fileSize, INT32_MAX)));
        setInt("Input/FileCount", 1);
        setInt("Input/PageCount", 1);
        // When the job came in, in the server's stamp form the job list and information page read.
        const time_t now = std::time(nullptr);
        setText("Input/FileDateAndTime", FormatServerTime(now));
        setText("Input/CreationDate", FormatTime(now, "%Y-%m-%d"));
        setText("Input/CreationTime", FormatTime(now, "%H:%M:%S"));
        setText("User/Name", user);
        setText("Output/Preview/Filename", PreviewFilePattern(job));
        setInt("Output/Preview/PageCount", 0);
        setInt("Output/CopyCount", 1);
        // -1 in these three stands for work that has not begun; 0 to 100 are written once it runs.
        setInt("Process/Progress/Percent", -1);
        setInt("Output/Progress/Percent", -1);
        setInt("Print/Progress/Percent", -1);
        setInt("Edit/ScaleKeepingProportion", 1);
        if (m_store.CreateTicket(kTicketKindJob, job, ticket))
            return job;
    }
    return -1;
}

// The real path of a job's input file, or an empty string when there is none to use.
// "$(JOB)/0012/a.pdf" becomes the jobs folder followed by "/0012/a.pdf".
std::string StandInServer::JobInputPath(int job)
{
    std::string path;
    if (!m_store.GetString(kTicketKindJob, job, "Input/Filename", -1, path))
        return "";
    if (path.rfind(kJobMacro, 0) == 0)
        path = m_folders.jobs + path.substr(std::strlen(kJobMacro));
    // A ticket may come from a restored backup or be written by the client, and DeleteOneJob
    // unlinks the path returned here. A name that leads outside the jobs folder is therefore
    // treated as no file at all.
    return PathInside(path, m_folders.jobs) ? path : "";
}

std::string StandInServer::JobInputName(int job, const std::string& name)
{
    return std::string(kJobMacro) + "/" + JobFolderName(job) + "/" + name;
}

// Copies a file to where JobInputName places it. `inputName` is set only when the copy succeeded.
bool StandInServer::CopyIntoJobFolder(
    int job, const std::string& input, const std::string& name, std::string& inputName)
{
    const std::string folder = JobFolderName(job);
    MakePrivateFolders(m_folders.jobs + "/" + folder);
    if (!CopyFile(input, m_folders.jobs + "/" + folder + "/" + name))
        return false;
    inputName = JobInputName(job, name);
    return true;
}

// Fetches the file of a job that was accepted with its copy still outstanding. True also when
// there is nothing to fetch, as for hot folder jobs or a job resumed after its copy was done. The
// ticket itself is not changed; the caller writes what is put into `done`.
bool StandInServer::ReceiveInput(int job, std::vector<ValueWrite>& done, std::string& error)
{
    std::string source;
    if (!m_store.GetString(kTicketKindJob, job, kTransferSourcePath, -1, source))
        return true;
    // Noted before the copy is tried, so the source also goes from the ticket when the copy fails,
    // and the job is not fetched again on a later start.
    ValueWrite removal;
    removal.path = kTransferSourcePath;
    removal.remove = true;
    done.push_back(removal);
    const std::string target = JobInputPath(job);
    if (target.empty()) {
        error = "its file has no place in the job folder";
        return false;
    }
    MakePrivateFolders(target.substr(0, target.find_last_of('/')));
    if (!CopyFile(source, target)) {
        error = "its file " + source + " could not be copied into the job folder";
        return false;
    }
    return true;
}

// ---- the simulator's work -------------------------------------------------------------------------------

void StandInServer::SetStatus(int job, int status, const char* progressPath)
{
    // One write, so that the client hears the status, its display copy and a restarted progress together.
    std::vector<ValueWrite> writes { WriteOf(kStatusPath, TicketElement::Int(status)),
        WriteOf(kDisplayStatusPath, TicketElement::Int(status)) };
    // Given when a new stretch of work begins, so that the bar does not show the end of the last
    // one.
    if (progressPath != nullptr)
        writes.push_back(WriteOf(progressPath, TicketElement::Int(0)));
    m_store.WriteValues(kTicketKindJob, job, writes, nullptr);
}

// Adds four separate steps, so that the simulator can pause or be stepped between them.
// `progressPath` is kept as a pointer until the steps run and must point to a lasting text such as
// the constants above. Each step looks at the job anew, since it may have failed or gone by then.
void StandInServer::AddProgressSteps(std::deque<JobSimulator::Action>& steps, int job, const char* progressPath)
{
    for (const int percent : { 25, 50, 75, 100 })
        steps.push_back([this, job, progressPath, percent] {
            if (IsWorkable(job))
                m_store.SetInt(kTicketKindJob, job, progressPath, percent);
        });
}

// Renders a job's previews again and reports it ready. The status is written last: a client that
// sees Loaded193 can rely on the preview values being in the ticket already.
void StandInServer::PreviewAndReady(int job, bool clearForcedPreview)
{
    if (!m_store.HasTicket(kTicketKindJob, job))
        return;
    WritePreviews(job);
    // The request has been served, so its flag is cleared. CopyJob passes false, as no such
    // request stands behind its previews.
    if (clearForcedPreview)
        m_store.SetInt(kTicketKindJob, job, "Job/ForcePreview", 0);
    SetStatus(job, JobStatus::Loaded193);
}

void StandInServer::ResumeUnfinishedJobs()
{
    // Work that was under way when the stand-in last stopped starts again from its beginning.
    for (const int job : m_store.TicketIds(kTicketKindJob)) {
        int32_t status = -1;
        // A ticket without a status keeps -1, which matches no case below.
        m_store.GetInt(kTicketKindJob, job, kStatusPath, -1, status);
        switch (status) {
        // These three begin again with the examining, even if the job had got further. A file
        // still to be copied is fetched on the way, because ExamineAndReady calls ReceiveInput
        // first.
        case 176:
        case 192:
        case 32:
            ScheduleNewJob(job);
            break;
        case 194:
            SchedulePreview(job);
            break;
        case 50:
            SchedulePrint(job);
            break;
        case 256:
            ScheduleDelete(job);
            break;
        // The remaining statuses are states of rest with no work to take up again.
        default:
            break;
        }
    }
}

// The life of a new job as a chain of steps: examining with previews, processing from 0 over 25,
// 50 and 75 to 100, then Processed33. They are queued together under the job's number, so
// cancelling that number reaches whatever still waits.
void StandInServer::ScheduleNewJob(int job)
{
    std::deque<JobSimulator::Action> steps;
    steps.push_back([this, job] { ExamineAndReady(job); });
    // A failed examining does not remove the steps after it. They still run, but find the job not
    // workable and do nothing, so its error status stays.
    steps.push_back([this, job] {
        if (IsWorkable(job))
            SetStatus(job, JobStatus::Processing32, kProcessProgressPath);
    });
    AddProgressSteps(steps, job, kProcessProgressPath);
    steps.push_back([this, job] {
        if (!IsWorkable(job))
            return;
        m_store.SetInt(kTicketKindJob, job, "Job/Identification/Ripped", 1);
        m_store.SetInt(kTicketKindJob, job, "Job/ProcessTime", 1);
        SetStatus(job, JobStatus::Processed33);
    });
    m_simulator->Enqueue(job, std::move(steps));
}

// Printing is played through: status and progress at 0, four progress steps, then FinishPrint
// writes the output file and the final status.
void StandInServer::SchedulePrint(int job)
{
    std::deque<JobSimulator::Action> steps;
    steps.push_back([this, job] { SetStatus(job, JobStatus::Printing50, kPrintProgressPath); });
    AddProgressSteps(steps, job, kPrintProgressPath);
    steps.push_back([this, job] { FinishPrint(job); });
    m_simulator->Enqueue(job, std::move(steps));
}

void StandInServer::SchedulePreview(int job)
{
    m_simulator->Enqueue(job, { [this, job] { PreviewAndReady(job, true); } });
}

// The decision is left to a step because the caller, ReactToClientWrite, runs under the store's
// lock and may not read the ticket. The step then queues the work it has chosen, under the same
// job number.
void StandInServer::ScheduleReset(int job)
{
    m_simulator->Enqueue(job, { [this, job] {
        int32_t type = -1, rearrange = 0;
        m_store.GetInt(kTicketKindJob, job, "Input/FileType", -1, type);
        m_store.GetInt(kTicketKindJob, job, "Nesting/Process/ReArrange", -1, rearrange);
        if (type == 4096 && rearrange != 0)
            ScheduleRearrange(job);
        else if (m_store.HasTicket(kTicketKindJob, job))
            SchedulePreview(job);
    } });
}

// Lays a collection out anew. Clearing the request flag matters, since ScheduleReset reads it:
// left at 1, a later plain reset would be taken for another rearranging.
void StandInServer::ScheduleRearrange(int collection)
{
    m_simulator->Enqueue(collection, { [this, collection] {
        if (!m_store.HasTicket(kTicketKindJob, collection))
            return;
        LayoutCollection(collection);
        m_store.SetInt(kTicketKindJob, collection, "Nesting/Process/ReArrange", 0);
        m_store.SetInt(kTicketKindJob, collection, "Nesting/Process/PosiAlgSuccess", 1);
        SetStatus(collection, JobStatus::Loaded193);
    } });
}

// Cancels what still waits for the job, shows the status Deleting, then removes it. Being queued
// under the job's own number, the removal takes its turn with the job's other steps.
void StandInServer::ScheduleDelete(int job)
{
    m_simulator->Cancel(job);
    std::deque<JobSimulator::Action> steps;
    // The ticket may be gone by now, for instance when the job was deleted twice or went with its
    // collection.
    steps.push_back([this, job] {
        if (m_store.HasTicket(kTicketKindJob, job))
            SetStatus(job, JobStatus::Deleting);
    });
    steps.push_back([this, job] { DeleteJobNow(job); });
    m_simulator->Enqueue(job, std::move(steps));
}

// False when the ticket is gone, since GetInt then fails, and when the job ended with an error.
// The processing steps ask this before they write anything.
bool StandInServer::IsWorkable(int job)
{
    int32_t status = -1;
    if (!m_store.GetInt(kTicketKindJob, job, kStatusPath, -1, status))
        return false;
    return status != JobStatus::Error && status != JobStatus::NotSupported;
}

// The first step of a new job: brings its file in, has it examined and rendered, and writes the
// result. On failure the ticket gets an error status with the reason, which also keeps the
// following steps from acting.
void StandInServer::ExamineAndReady(int job)
{
    if (!m_store.HasTicket(kTicketKindJob, job))
        return;
    // A collection has no file of its own to examine.
    if (IsCollection(job)) {
        SetStatus(job, JobStatus::Loaded193);
        return;
    }
    // A sent job's file comes in first; the values telling that it came are written with what the examining
    // learnt, so that the client hears of both at once.
    std::vector<ValueWrite> received;
    std::string error;
    if (!ReceiveInput(job, received, error)) {
        Log("Job " + std::to_string(job) + ": its file cannot be used: " + EscapeForLine(error));
        // The removal of the transfer source goes into the same write as the failure, so no state
        // is stored in which the job has failed but would still be fetched.
        std::vector<ValueWrite> writes = FailureTicketWrites(JobStatus::Error, error);
        writes.insert(writes.begin(), received.begin(), received.end());
        m_store.WriteValues(kTicketKindJob, job, writes, nullptr);
        return;
    }
    const RenderSource source(JobInputPath(job), m_folders.temp);
    // The file is read once: examined, and its preview pages and thumbnail rendered, in one run of its reader.
    std::vector<PageToRender> wanted = PreviewPages(job, kMaxPreviewPages);
    // The page count is not known before this run, so the largest number of previews is asked for.
    // For a file of 3 pages, entries 4 to 50 are past the end and stay without a picture, which is
    // no failure.
    const ExamineResult result = ExamineAndRender(source, wanted);
    if (!result.ok()) {
        Log("Job " + std::to_string(job) + ": its file cannot be used: " + EscapeForLine(result.error));
        std::vector<ValueWrite> writes = FailureTicketWrites(result.status, result.error);
        writes.insert(writes.begin(), received.begin(), received.end());
        m_store.WriteValues(kTicketKindJob, job, writes, nullptr);
        return;
    }
    std::vector<ValueWrite> writes = InputTicketWrites(result.info);
    writes.insert(writes.begin(), received.begin(), received.end());
    m_store.WriteValues(kTicketKindJob, job, writes, nullptr);
    // Now the real page count is known, and RecordPreviews judges only the pages that exist. The
    // ready status follows once the previews are recorded.
    RecordPreviews(job, result.info.pageCount, wanted);
    SetStatus(job, JobStatus::Loaded193);
}

// For a job examined earlier: the page count comes from its ticket and the file is not examined
// again. Without a count, one page is assumed.
void StandInServer::WritePreviews(int job)
{
    int32_t pages = 1;
    m_store.GetInt(kTicketKindJob, job, "Input/PageCount", -1, pages);
    const RenderSource source(JobInputPath(job), m_folders.temp);
    WritePreviews(job, source, pages);
}

// The pictures to render for a job: preview pages 1 to n in order, then the thumbnail of page one
// as the last entry. RecordPreviews relies on this order. A count of 0 still asks for one page,
// and 120 is cut to 50.
std::vector<PageToRender> StandInServer::PreviewPages(int job, int pages) const
{
    const int rendered = std::clamp<int>(pages, 1, kMaxPreviewPages);
    std::vector<PageToRender> wanted;
    for (int page = 1; page <= rendered; ++page)
        wanted.push_back({ page, kPreviewEdge, m_folders.preview + "/" + PreviewFileName(job, page) });
    wanted.push_back({ 1, kThumbnailEdge, ThumbnailFolder() + "/" + ThumbnailFileName(job) });
    return wanted;
}

void StandInServer::WritePreviews(int job, const RenderSource& source, int pages)
{
    // Every preview page and the thumbnail in one go: a document's are rendered in one run of its reader.
    std::vector<PageToRender> wanted = PreviewPages(job, pages);
    RenderPages(source, wanted);
    RecordPreviews(job, pages, wanted);
}

// Logs what could not be rendered and enters the outcome in the ticket. `pages` is the document's
// own count and may be smaller than the number of pictures asked for; the pages in between are not
// looked at.
void StandInServer::RecordPreviews(int job, int pages, const std::vector<PageToRender>& wanted)
{
    const int rendered = std::clamp<int>(pages, 1, kMaxPreviewPages);
    int written = 0;
    // The second limit keeps the last entry, the thumbnail, from being counted as a preview page.
    for (int page = 1; page <= rendered && page < static_cast<int>(wanted.size()); ++page) {
        const PageToRender& one = wanted[page - 1];
        if (one.done)
            ++written;
        else
            Log("Job " + std::to_string(job) + ": preview page " + std::to_string(page)
                + " not written: " + EscapeForLine(one.error));
    }
    if (!wanted.back().done)
        Log("Job " + std::to_string(job) + ": thumbnail not written: " + EscapeForLine(wanted.back().error));
    // The page count entered is the document's, even beyond the number of preview files. Previewed
    // becomes 1 as soon as one page was written.
    m_store.WriteValues(kTicketKindJob, job,
        { WriteOf("Output/Preview/Filename", TicketElement::String(PreviewFilePattern(job))),
            WriteOf("Output/Preview/PageCount", TicketElement::Int(std::max(1, pages))),
            WriteOf("Job/Identification/Previewed", TicketElement::Int(written > 0 ? 1 : 0)) },
        nullptr);
}

// The last step of a print: writes the output file, names it in the ticket and sets Printed. The
// workflow decides between an exported picture and a print file.
void StandInServer::FinishPrint(int job)
{
    if (!m_store.HasTicket(kTicketKindJob, job))
        return;
    int32_t workflow = kDefaultWorkflowId;
    m_store.GetInt(kTicketKindJob, job, "Job/Identification/WorkflowID", -1, workflow);
    std::string output;
    if (workflow == kTiffWorkflowId) {
        // An export: page one as a TIFF file in the export folder.
        std::string title = "export";
        m_store.GetString(kTicketKindJob, job, "Input/Title", -1, title);
        title = SafeFileName(title);
        // Only a dot after the first character starts an extension, so a name like ".scan" is kept
        // whole. "photo.jpg" of job 12 ends up as "photo_0012.tif".
        const size_t dot = title.find_last_of('.');
        if (dot != std::string::npos && dot > 0)
            title = title.substr(0, dot);
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "_%04d.tif", job);
        output = title + suffix;
        wxImage image;
        // The first preview page is used if it can be loaded, which spares rendering the document
        // once more. Otherwise page one is taken from the input file itself.
        if (LoadImageQuietly(m_folders.preview + "/" + PreviewFileName(job, 1), image)
            || LoadFirstPageQuietly(JobInputPath(job), m_folders.temp, image))
            SaveImageQuietly(image, m_folders.exportFolder + "/" + output, wxBITMAP_TYPE_TIFF);
    } else {
        // No real print data are made: job 12 gets "J0012.prn" with one line of text, enough for a
        // file to be there under the name in the ticket.
        char name[32];
        std::snprintf(name, sizeof name, "J%04d.prn", job);
        output = name;
        std::ofstream out(m_folders.print + "/" + output, std::ios::binary | std::ios::trunc);
        out << "print data of job " << job << "\n";
        ::chmod((m_folders.print + "/" + output).c_str(), 0600);
    }
    m_store.SetString(kTicketKindJob, job, "Output/Prn/Filename", output);
    m_store.SetInt(kTicketKindJob, job, "Job/PrintTime", 1);
    // Written after the file name and the print time, so that they are in the ticket when the
    // client hears that the job is printed.
    SetStatus(job, JobStatus::Printed);
}

// Gathers the parent's other children and writes them back to its list in their order. It finds
// the parent through the job's own General/ParentID and leaves that value as it is, so a caller
// that keeps the job has to call SetParent afterwards.
void StandInServer::RemoveFromParent(int job)
{
    int32_t parent = -1;
    if (!m_store.GetInt(kTicketKindJob, job, "General/ParentID", -1, parent) || parent < 0)
        return;
    Ticket collection;
    if (!m_store.Snapshot(kTicketKindJob, parent, collection))
        return;
    std::vector<int> children;
    if (const std::optional<TicketValue> value = collection.Value("General/ChildIDs")) {
        for (const auto& element : *value) {
            if (element && element->type == kTypeInt && element->i != job)
                children.push_back(element->i);
        }
    }
    std::vector<ValueWrite> writes;
    // With no child left there is no element to write, so the value itself is removed.
    if (children.empty()) {
        ValueWrite removal;
        removal.path = "General/ChildIDs";
        removal.remove = true;
        writes.push_back(removal);
    }
    for (size_t i = 0; i < children.size(); ++i)
        writes.push_back(
            WriteOf("General/ChildIDs", TicketElement::Int(children[i]), i == 0 ? -1 : static_cast<int>(i)));
    m_store.WriteValues(kTicketKindJob, parent, writes, nullptr);
}

// A missing ticket or one without a file type counts as no collection.
bool StandInServer::IsCollection(int job) const
{
    int32_t type = -1;
    return m_store.GetInt(kTicketKindJob, job, "Input/FileType", -1, type) && type == kFileTypeCollection;
}

// The ids as the ticket lists them, duplicates included; an element that is unset or no number is
// skipped. A missing ticket gives an empty list. The ids need not belong to existing jobs.
std::vector<int> StandInServer::ChildrenOf(int collection) const
{
    std::vector<int> children;
    m_store.WithTicket(kTicketKindJob, collection, [&](const Ticket& ticket) {
        if (const std::optional<TicketValue> value = ticket.Value("General/ChildIDs")) {
            for (const auto& element : *value) {
                if (element && element->type == kTypeInt)
                    children.push_back(element->i);
            }
        }
    });
    return children;
}

void StandInServer::DeleteJobNow(int job)
{
    // A collection goes with its members. The walk keeps its own list and visits each job once, so that
    // no ticket, however its ids point, can make it run without end.
    std::vector<int> pending { job };
    // For a collection 5 with members 6 and 7, the walk takes 5, notes 6 and 7, deletes 5, then
    // takes 7 and 6. An id met a second time is dropped by the test at the top of the loop.
    std::set<int> seen;
    while (!pending.empty()) {
        const int next = pending.back();
        pending.pop_back();
        if (!seen.insert(next).second || !m_store.HasTicket(kTicketKindJob, next))
            continue;
        if (IsCollection(next)) {
            // The members are read before DeleteOneJob below removes the ticket that lists them.
            // Only members are waited for: this method can itself be running as a step of `job`,
            // and waiting for that one would mean waiting for itself.
            for (const int child : ChildrenOf(next)) {
                if (seen.count(child) == 0) {
                    // A member's step may be running on another worker: its files and ticket go once it ended,
                    // so that it writes no preview or folder again after them.
                    m_simulator->CancelAndWait(child);
                    pending.push_back(child);
                }
            }
        }
        DeleteOneJob(next);
    }
}

// Removes one job with its files. The ticket goes last, because RemoveFromParent and JobInputPath
// still read the parent and the file name from it.
void StandInServer::DeleteOneJob(int job)
{
    RemoveFromParent(job);
    const std::string input = JobInputPath(job);
    if (!input.empty()) {
        ::unlink(input.c_str());
        ::rmdir(input.substr(0, input.find_last_of('/')).c_str());
    }
    // The highest possible number of pages is gone through instead of the stored count, so files
    // of an earlier, longer rendering go too. For pages that were never written, unlink fails
    // without consequence.
    for (int page = 1; page <= kMaxPreviewPages; ++page)
        ::unlink((m_folders.preview + "/" + PreviewFileName(job, page)).c_str());
    ::unlink((ThumbnailFolder() + "/" + ThumbnailFileName(job)).c_str());
    m_store.DeleteTicket(kTicketKindJob, job);
}

// ---- collections and copies -----------------------------------------------------------------------------

int32_t StandInServer::CreateCollection(CommandBlockView& block)
{
    // A list naming a collection is refused as a whole, before anything is created.
    if (HoldsCollection(block.Ids()))
        return kComErrorBadArgument;
    // Unknown ids and repeated ones are left out, the order of the rest is kept. The collection is
    // made even when nothing remains.
    std::vector<int> children;
    for (const int32_t id : block.Ids()) {
        if (m_store.HasTicket(kTicketKindJob, id) && std::find(children.begin(), children.end(), id) == children.end())
            children.push_back(id);
    }
    Ticket ticket;
    Ticket source;
    if (m_store.Snapshot(kTicketKindWorkflow, kDefaultWorkflowId, source))
        ticket.CopyFrom(source, {}, false);
    const int collection = m_store.NewTicketId(kTicketKindJob);
    auto setInt = [&](const char* path, int value) { ticket.Set(path, -1, TicketElement::Int(value)); };
    setInt("General/ID", collection);
    setInt("General/ParentID", -1);
    setInt(kStatusPath, JobStatus::Loaded193);
    setInt(kDisplayStatusPath, JobStatus::Loaded193);
    setInt("Job/Identification/WorkflowID", kDefaultWorkflowId);
    setInt("Input/FileType", kFileTypeCollection);
    setInt("StepRepeat/Active", 0);
    setInt("Nesting/Value", block.SecondValue());
    setInt("Nesting/Sheet/Mode", 0);
    setInt("Output/Preview/PageCount", 1);
    ticket.Set("Input/Title", -1, TicketElement::String("Collection " + std::to_string(collection)));
    for (size_t i = 0; i < children.size(); ++i)
        ticket.Set("General/ChildIDs", static_cast<int>(i), TicketElement::Int(children[i]));
    if (!m_store.CreateTicket(kTicketKindJob, collection, ticket))
        return kComErrorFile;
    m_store.SetValue(kTicketKindJob, collection, kStatusPath, -1, TicketElement::Int(JobStatus::Loaded193));
    // The members are moved only after the collection exists. RemoveFromParent has to come first
    // for each, since it needs the old parent id that SetParent overwrites.
    for (const int child : children) {
        RemoveFromParent(child);
        SetParent(child, collection);
    }
    return block.Reply(collection);
}

// The shared frame of the three member commands: checks that the target is a collection, then
// calls `change` for each listed job that exists. The collection's own id and unknown ids are
// skipped without an error.
int32_t StandInServer::ChangeCollection(
    const CommandBlockView& block, void (StandInServer::*change)(int collection, int job))
{
    const int collection = block.Target();
    int32_t type = -1;
    if (!m_store.GetInt(kTicketKindJob, collection, "Input/FileType", -1, type) || type != kFileTypeCollection)
        return kComErrorNoTicket;
    // The collection's own id is taken out before the test for nesting, which it would otherwise
    // fail, being a collection itself.
    std::vector<int32_t> others = block.Ids();
    others.erase(std::remove(others.begin(), others.end(), collection), others.end()); // itself: left out as before
    // Only adding is refused. Taking a collection out or deleting it must stay possible for one
    // that is a member.
    if (change == &StandInServer::AddToCollection && HoldsCollection(others))
        return kComErrorBadArgument;
    for (const int job : block.Ids()) {
        if (job == collection || !m_store.HasTicket(kTicketKindJob, job))
            continue;
        (this->*change)(collection, job);
    }
    return kComOk;
}

bool StandInServer::HoldsCollection(const std::vector<int32_t>& jobs) const
{
    // Collections do not nest: a collection inside a collection could hold itself.
    return std::any_of(jobs.begin(), jobs.end(), [this](int32_t job) { return IsCollection(job); });
}

void StandInServer::CutNestedCollections()
{
    // Older work roots may hold collections inside collections (even inside each other): such members
    // are taken out, so that every walk over a collection's members ends.
    for (const int collection : m_store.TicketIds(kTicketKindJob)) {
        if (!IsCollection(collection))
            continue;
        int32_t parent = -1;
        // This cuts the member's side. The parent's list drops the id when the loop comes to the
        // parent, because collections are not kept as children there.
        if (m_store.GetInt(kTicketKindJob, collection, "General/ParentID", -1, parent) && parent >= 0) {
            Log("Collection " + std::to_string(collection) + " was a member of job " + std::to_string(parent)
                + "; collections do not nest, it stands on its own now");
            SetParent(collection, -1);
        }
        // With members 6, 6, 5 and 8 in collection 5, where 8 is a collection too, only one 6 is
        // kept and the log tells of 3 ids removed.
        const std::vector<int> children = ChildrenOf(collection);
        std::vector<int> kept;
        for (const int child : children) {
            if (child != collection && !IsCollection(child) && std::find(kept.begin(), kept.end(), child) == kept.end())
                kept.push_back(child);
        }
        // An equal count means that nothing was dropped, and the ticket is left unwritten.
        if (kept.size() == children.size())
            continue;
        Log("Collection " + std::to_string(collection) + " held itself, another collection or a job twice; "
            + std::to_string(children.size() - kept.size()) + " member ids were removed");
        // The old list is removed and the kept ids are put in from the front, in one write. If
        // none was kept, the removal stands alone.
        std::vector<ValueWrite> writes;
        ValueWrite removal;
        removal.path = "General/ChildIDs";
        removal.remove = true;
        writes.push_back(removal);
        for (size_t i = 0; i < kept.size(); ++i)
            writes.push_back(
                WriteOf("General/ChildIDs", TicketElement::Int(kept[i]), i == 0 ? -1 : static_cast<int>(i)));
        m_store.WriteValues(kTicketKindJob, collection, writes, nullptr);
    }
}

// RemoveFromParent reads the job's old parent id, so it has to run before SetParent writes the new
// one.
void StandInServer::AddToCollection(int collection, int job)
{
    RemoveFromParent(job);
    AppendChild(collection, job);
    SetParent(job, collection);
}

// The collection is not needed here: the deletion finds it through the job's own parent id and
// takes the job off its list.
void StandInServer::DeleteFromCollection(int, int job)
{
    ScheduleDelete(job);
}

// The job stays and stands on its own again. The collection's number is not needed, as
// RemoveFromParent finds it in the job's ticket.
void StandInServer::MoveBackFromCollection(int, int job)
{
    RemoveFromParent(job);
    SetParent(job, -1);
}

// The present count is the next free index: three children occupy 0 to 2, so the new one goes to
// 3. The child's own parent id is left to the caller.
void StandInServer::AppendChild(int collection, int job)
{
    const int children = m_store.GetCount(kTicketKindJob, collection, "General/ChildIDs");
    m_store.SetValue(kTicketKindJob, collection, "General/ChildIDs", children, TicketElement::Int(job));
}

// Both values go out in one write, because the client reads them together: any parent from 0 up
// sets Nesting/Child to 1, and -1 stands for no parent and sets it to 0.
void StandInServer::SetParent(int job, int parent)
{
    m_store.WriteValues(kTicketKindJob, job,
        { WriteOf("General/ParentID", TicketElement::Int(parent)),
            WriteOf("Nesting/Child", TicketElement::Int(parent >= 0 ? 1 : 0)) },
        nullptr);
}

void StandInServer::LayoutCollection(int collection)
{
    ArrangeCollection(m_store, collection);
}

// Makes a new job from an existing one's ticket and input file, with the TIFF workflow, whose
// print FinishPrint turns into an exported picture. The file is copied during the call; the
// previews are rendered later by a queued step.
int32_t StandInServer::CopyJob(int job)
{
    Ticket ticket;
    if (!m_store.Snapshot(kTicketKindJob, job, ticket))
        return kComErrorNoTicket;
    std::string input = JobInputPath(job);
    // For an empty path find_last_of gives npos, and adding 1 wraps it to 0, so the file name
    // comes out empty instead of substr throwing.
    const std::string inputFileName = input.substr(input.find_last_of('/') + 1);
    // A job whose file has not come in yet is copied from where it comes from.
    if (const std::optional<TicketElement> pending = ticket.Get(kTransferSourcePath, -1);
        pending && pending->type == kTypeString)
        input = pending->text;
    // These values belong to the original: its links to other jobs, its output files and its
    // outstanding transfer. Left in, the last one would make the copy look as if its file were
    // still to be fetched.
    for (const char* path : { "Job/Identification/PalindoTiffID", "Job/Identification/PalindoOriginalJobTicketID",
             "Output/Prn/Filename", "Output/Prn/Exportname", kTransferSourcePath })
        ticket.Remove(path, -1);
    // As in CreateJobTicket, a number taken by someone else in the meantime leads to another try.
    // The values that carry the number are set anew each time.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int copy = m_store.NewTicketId(kTicketKindJob);
        std::string inputName;
        if (!input.empty() && CopyIntoJobFolder(copy, input, inputFileName, inputName))
            ticket.Set("Input/Filename", -1, TicketElement::String(inputName));
        ticket.Set("General/ID", -1, TicketElement::Int(copy));
        ticket.Set("General/ParentID", -1, TicketElement::Int(-1));
        ticket.Set("Nesting/Child", -1, TicketElement::Int(0));
        ticket.Set("Job/Identification/WorkflowID", -1, TicketElement::Int(kTiffWorkflowId));
        ticket.Set("Workflow/ConnectedPrinter/ID", -1, TicketElement::Int(2));
        ticket.Set("Output/Preview/Filename", -1, TicketElement::String(PreviewFilePattern(copy)));
        ticket.Set(kStatusPath, -1, TicketElement::Int(JobStatus::Loaded193));
        ticket.Set(kDisplayStatusPath, -1, TicketElement::Int(JobStatus::Loaded193));
        if (!m_store.CreateTicket(kTicketKindJob, copy, ticket))
            continue;
        // Preview file names contain the job number, so the copy needs files of its own. It does
        // not pass through examining: the values learnt from the original's file came along with
        // the ticket.
        m_simulator->Enqueue(copy, { [this, copy] { PreviewAndReady(copy, false); } });
        return kComOk;
    }
    return kComErrorFile;
}

} // namespace Palindo
