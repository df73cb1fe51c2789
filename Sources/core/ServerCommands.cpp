/*
 * Sends the client's job, nesting, backup and cleaning commands to the server. Most actions fill a
 * zeroed RemoteCommandBuffer and pass it through SendBlock to the ComGUIManager, and those that
 * need an answer read it from the same block afterwards; others write values into the job's ticket
 * instead. Folder and file paths named by the server are resolved, links included, and compared
 * with the allowed folder before files there are copied or deleted. An export to TIFF runs over
 * several calls that share m_tiffExports: the job is registered, its copy runs under an id of its
 * own, and finishing carries the result back to the source job.
 */
#include "core/ServerCommands.h"

#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "core/ComGUIManager.h"
#include "core/FolderHelpers.h"
#include "core/Logger.h"
#include "core/NotificationHandOver.h"
#include "core/TicketText.h"
#include "core/clGeoDatabase.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

namespace {

// Stands for the server's backup folder in paths exchanged with it: BackupSystem replaces it with
// the real folder, RestoreSystem puts it in front of the file name.
constexpr const char kBackupPrefix[] = "$(BACKUP)";
constexpr int kValueCopyForExport = 2;
// Marks a reply word that was never written because the block could not be allocated.
constexpr int32_t kReplyNotSent = INT32_MIN;

// The real path of an existing entry, links resolved; empty when it cannot be had.
std::string RealPath(const wxString& path)
{
    const std::string bytes = TicketTextToBytes(path);
    char* resolved = ::realpath(bytes.c_str(), nullptr);
    // Null means the entry or a folder on the way to it does not exist or cannot be reached;
    // callers take the empty text as a refusal.
    if (!resolved)
        return std::string();
    std::string result(resolved);
    // realpath was given no buffer, so it allocated the result with malloc and the caller must
    // release it with free.
    std::free(resolved);
    return result;
}

// The real path of something that may not exist yet: its nearest existing folder resolved, the rest
// appended as it stands. Empty when a part that does not exist is "..", "." or empty, or the path is relative.
std::string ResolvedPath(std::string path)
{
    // Without this a missing "/a/b/" would end in an empty last part and be refused. Stopping at
    // one character keeps the root "/" whole.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved != nullptr) {
        std::string result(resolved);
        std::free(resolved);
        return result;
    }
    const size_t slash = path.find_last_of('/');
    if (path.empty() || path[0] != '/' || slash == std::string::npos)
        return std::string();
    // Only a part that does not exist gets here. A "." or ".." appended unresolved could lead out
    // of the folder that the later prefix comparison sees, so both are refused.
    const std::string last = path.substr(slash + 1);
    if (last.empty() || last == "." || last == "..")
        return std::string();
    // Climbs one folder per call until one exists. If "/work/in" is a link to "/data/in", the
    // missing "/work/in/new/a.tif" climbs twice, resolves to "/data/in", and comes back as
    // "/data/in/new/a.tif". For "/x" the parent is the root itself, as the text before the slash
    // would be empty.
    const std::string parent = ResolvedPath(slash == 0 ? std::string("/") : path.substr(0, slash));
    if (parent.empty())
        return std::string();
    // The root already ends in a slash, so it is left out here to give "/x" and not "//x".
    return (parent == "/" ? std::string() : parent) + "/" + last;
}

// Copies through a temporary file beside the target, renamed into place: a copy that fails half-way (a full
// disk, a folder that does not exist) leaves no partial file under the target's name, and says so.
bool CopyFileReplacing(const wxString& source, const wxString& target)
{
    // Being in the target's own folder, the temporary file is normally on the same file system, so
    // the rename need not copy the data again.
    const wxString temp = target + ".part";
    wxLogNull quiet; // the caller reports the failure in its own words
    if (!wxCopyFile(source, temp, true)) {
        if (wxFileExists(temp))
            wxRemoveFile(temp);
        return false;
    }
    // An existing target is replaced only now that the copy is complete.
    if (!wxRenameFile(temp, target, true)) {
        wxRemoveFile(temp);
        return false;
    }
    return true;
}

} // namespace

// ----- Blocks ----------------------------------------------------------------------------------------

RemoteCommandBuffer::RemoteCommandBuffer(size_t idCount, bool withHeader)
    : m_words(kRemoteCommandBlockSize / sizeof(int32_t) + idCount, 0)
{
    // Without the header the magic and the size stay zero; BackupSystem sends its block that way.
    if (!withHeader)
        return;
    Block()->magic = kRemoteCommandMagic;
    // The size counts the whole buffer in bytes, the ids behind the block included: three ids add
    // 12 to it.
    Block()->size = static_cast<int32_t>(Size());
}

// Clears the whole field first, so that nothing of a longer earlier path stays behind a shorter
// one. A path too long for the field is cut without notice.
void RemoteCommandBuffer::SetPath(const std::string& bytes)
{
    char* field = Block()->path;
    std::memset(field, 0, sizeof(Block()->path));
    // At most 257 bytes, so the field always ends in a NUL of its own.
    const size_t length = std::min(bytes.size(), sizeof(Block()->path) - 1);
    std::memcpy(field, bytes.data(), length);
}

// Reverses the four bytes: 0x01020304 becomes 0x04030201. The work is done unsigned, so that
// shifting right brings in zeros also for a negative value.
int32_t ByteSwap32(int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    return static_cast<int32_t>(
        (bits >> 24) | ((bits >> 8) & 0x0000FF00u) | ((bits << 8) & 0x00FF0000u) | (bits << 24));
}

int32_t ReplyValue(const RemoteCommandBlock& reply, bool swapWhenForeign)
{
    // The magic is compared as it arrived: a peer of the other byte order leaves it reversed, and
    // then the value is reversed too.
    if (swapWhenForeign && reply.magic != kRemoteCommandMagic)
        return ByteSwap32(reply.value);
    return reply.value;
}

bool IsPathInsideFolder(const wxString& path, const wxString& folder)
{
    const std::string realFolder = RealPath(folder);
    const std::string realPath = ResolvedPath(TicketTextToBytes(path));
    // A path that cannot be resolved counts as outside, so callers refuse it.
    if (realFolder.empty() || realPath.empty())
        return false;
    // The closing slash keeps a neighbour with the same beginning out: "/work/jobs2/a" does not
    // start with "/work/jobs/". Since the path must also be longer than the prefix, the folder
    // itself does not count as inside.
    const std::string prefix = realFolder.back() == '/' ? realFolder : realFolder + "/";
    return realPath.size() > prefix.size() && realPath.compare(0, prefix.size(), prefix) == 0;
}

// The check must come first, because EnsureFolderWritable acts on the folder it is given. As
// IsPathInsideFolder wants a path below the folder, the work root itself is refused too.
bool EnsureServerFolder(const wxString& folder, bool createParent, const wxString& subFolder)
{
    if (!IsPathInsideFolder(folder, GetWorkRootFolder()))
        return false;
    EnsureFolderWritable(folder, createParent, subFolder);
    return true;
}

// ----- ServerCommands --------------------------------------------------------------------------------

ServerCommands::ServerCommands(wxEvtHandler* eventHandler, ComGUIManager* manager, clJobListInterface* jobList,
    QELPreviewWindow* previewWindow, CLogger* logger)
    : m_eventHandler(eventHandler)
    , m_pComGUIManager(manager)
    , m_jobList(jobList)
    , m_previewWindow(previewWindow)
    , m_logger(logger)
    , m_pGeoDatabase(new (std::nothrow) clGeoDatabase)
{
    // Converting the place data and building its index can take seconds: with an application running,
    // that work goes to a worker thread and the jobs are updated when it is done.
    if (m_pGeoDatabase && wxAppConsole::GetInstance())
        m_pGeoDatabase->SetBackgroundPoster([](std::function<void()> work) {
            // Asked again when the work is posted, since the application may have ended after this
            // object was made; the work is then dropped.
            if (wxAppConsole* app = wxAppConsole::GetInstance())
                app->CallAfter(std::move(work));
        });
    // The hand-over keeps a bare pointer to this object, which the destructor takes back.
    if (m_jobList)
        NotificationHandOver::Get().SetLookAhead(this);
}

ServerCommands::~ServerCommands()
{
    // Does nothing if another look-ahead has been set in the meantime, so that one stays in place.
    NotificationHandOver::Get().ClearLookAhead(this);
}

void ServerCommands::SetFrameTopics(PageCrossTalk* pages, FrameMenuStates* menus, FrameEnvironment* environment)
{
    m_pages = pages;
    m_menus = menus;
    // The place database is allocated without throwing and may be null, so each use tests it
    // first.
    if (m_pGeoDatabase)
        m_pGeoDatabase->SetLanguageSource(environment);
}

long ServerCommands::OnJobGpsChanged(int jobId)
{
    if (!m_pGeoDatabase)
        return 0;
    return m_pGeoDatabase->UpdateJobLocation(m_pComGUIManager, kTicketKindJob, jobId);
}

void ServerCommands::LogError(const wxString& message) const
{
    if (m_logger)
        m_logger->LogError(message);
}

// The reply overwrites the request in the same buffer. When there is no manager the buffer stays
// as the caller filled it, so the returned code must be looked at before a reply word is believed.
long ServerCommands::SendBlock(const char* name, RemoteCommandBuffer& buffer)
{
    if (!m_pComGUIManager)
        return kComErrorNotAlive;
    return m_pComGUIManager->SendCommand(name, buffer.Size(), buffer.Block());
}

// The buffer ends with this call, so callers learn the returned code but not the reply.
long ServerCommands::SendJobCommand(const char* name, int32_t target, int32_t targetKind, int32_t value)
{
    RemoteCommandBuffer buffer;
    buffer.Block()->target = target;
    buffer.Block()->targetKind = targetKind;
    buffer.Block()->value = value;
    return SendBlock(name, buffer);
}

// Sends a block followed by a list of job ids. The value word carries the number of ids on the way
// out and the server's answer on the way back. If the buffer cannot be allocated, -1 is returned
// and reply is left untouched, which CreateNesting relies on.
long ServerCommands::SendIdsCommand(
    const char* name, int32_t target, int32_t secondValue, const std::vector<int32_t>& ids, int32_t* reply)
{
    try {
        RemoteCommandBuffer buffer(ids.size());
        RemoteCommandBlock* block = buffer.Block();
        block->target = target;
        block->targetKind = kTicketKindJob;
        block->secondValue = secondValue;
        block->value = static_cast<int32_t>(ids.size());
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!ids.empty())
            std::memcpy(buffer.Ids(), ids.data(), ids.size() * sizeof(int32_t));
        const long code = SendBlock(name, buffer);
        if (reply)
            *reply = block->value;
        return code;
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
}

long ServerCommands::DeleteJob(int jobId)
{
    return SendJobCommand(kCmdJobDelete, jobId, kTicketKindJob, 0);
}

// Prepares the ticket before sending the command: a job in one of the four early states is first
// marked as loaded, and a set StopOnCrop is cleared. Other states are left as they are. Without a
// manager the ticket part is skipped and SendBlock returns its error.
long ServerCommands::SetJobStatus(int jobId)
{
    RemoteCommandBuffer buffer;
    buffer.Block()->target = jobId;
    buffer.Block()->value = JobStatus::Printing50;
    if (m_pComGUIManager) {
        const int status = m_pComGUIManager->GetTicketInt(kTicketKindJob, jobId, "Job/Identification/Status", -1);
        if (status == JobStatus::Unknown || status == JobStatus::Analysing176 || status == JobStatus::Loading192
            || status == JobStatus::Loading194)
            m_pComGUIManager->SetTicketInt(
                kTicketKindJob, jobId, "Job/Identification/Status", JobStatus::Loaded193, -1, 1);
        if (m_pComGUIManager->GetTicketInt(kTicketKindJob, jobId, "Workflow/Processing/StopOnCrop", 0) != 0)
            m_pComGUIManager->SetTicketInt(kTicketKindJob, jobId, "Workflow/Processing/StopOnCrop", 0, -1, 1);
    }
    return SendBlock(kCmdSetJobStatus, buffer);
}

long ServerCommands::RequestPreview(int jobId)
{
    if (!m_pComGUIManager)
        return 1;
    // Written before the status, so the flag is already in the ticket when the status changes.
    // Only the status write decides the result.
    m_pComGUIManager->SetTicketInt(kTicketKindJob, jobId, "Job/ForcePreview", 1, -1, 1);
    return m_pComGUIManager->SetTicketInt(
               kTicketKindJob, jobId, "Job/Identification/Status", JobStatus::Loading194, -1, 1)
        ? 0
        : 1;
}

// While a job has a TIFF copy, the copy is aborted in its place: job 12 with a PalindoTiffID of 40
// sends the abort for 40. A missing id reads as -1 and leaves the job itself as the target.
long ServerCommands::AbortJob(int jobId)
{
    int target = jobId;
    if (m_pComGUIManager) {
        const int tiffCopy
            = m_pComGUIManager->GetTicketInt(kTicketKindJob, jobId, "Job/Identification/PalindoTiffID", -1);
        if (tiffCopy >= 0)
            target = tiffCopy;
    }
    return SendJobCommand(kCmdJobAbort, target, 0, 0);
}

long ServerCommands::DeleteNesting(int collectionId)
{
    return SendJobCommand(kCmdNestingDelete, collectionId, kTicketKindJob, 0);
}

long ServerCommands::AddJobsToNesting(int collectionId, const std::vector<int32_t>& ids)
{
    return SendIdsCommand(kCmdNestingJobAdd, collectionId, 0, ids, nullptr);
}

long ServerCommands::RemoveJobsFromNesting(int collectionId, const std::vector<int32_t>& ids)
{
    return SendIdsCommand(kCmdNestingJobDelete, collectionId, 0, ids, nullptr);
}

long ServerCommands::MoveNestingJobsBack(int collectionId, const std::vector<int32_t>& ids)
{
    return SendIdsCommand(kCmdNestingJobMoveBack, collectionId, 0, ids, nullptr);
}

long ServerCommands::CreateNesting(int value, const std::vector<int32_t>& ids)
{
    // Preset to a value that SendIdsCommand replaces once the block has been allocated, which
    // tells a failed allocation from an error code of the sending.
    int32_t newCollection = kReplyNotSent;
    const long code = SendIdsCommand(kCmdNestingCreate, kTicketIdNew, value, ids, &newCollection);
    if (newCollection == kReplyNotSent)
        return code; // the block could not be allocated; nothing was sent
    if (code == 0 && newCollection >= 0)
        RearrangeNesting(newCollection);
    // Reached whether the command succeeded or not, but not when the block could not be allocated.
    m_autoNesting = true;
    return code;
}

long ServerCommands::RearrangeNesting(int jobId)
{
    if (!m_pComGUIManager)
        return 1;
    ComGUIManager& manager = *m_pComGUIManager;
    // Only a collection can be rearranged; a job of another type, or one without a file type, is
    // left unchanged.
    if (manager.GetTicketInt(kTicketKindJob, jobId, "Input/FileType", -1) != kFileTypeCollection)
        return 1;
    manager.SetTicketInt(kTicketKindJob, jobId, "Nesting/Process/ReArrange", 1, -1, 1);
    const bool statusWritten = manager.SetTicketInt(kTicketKindJob, jobId, "Job/Identification/Status", 2, -1, 1);
    // A collection already ripped has that mark reset to 0, and this write then gives the result;
    // otherwise the status write does.
    if (manager.GetTicketInt(kTicketKindJob, jobId, "Job/Identification/Ripped", -1) > 0)
        return manager.SetTicketInt(kTicketKindJob, jobId, "Job/Identification/Ripped", 0, -1, 1) ? 0 : 1;
    return statusWritten ? 0 : 1;
}

long ServerCommands::SendSystemCommand(const char* name)
{
    return SendJobCommand(name, -1, 0, -1);
}

long ServerCommands::CleanJobFolder()
{
    if (!m_pComGUIManager)
        return -1;
    const wxString folder = m_pComGUIManager->GetTicketString(kTicketKindSystem, 0, "System/Folders/Job", wxString());
    // The folder comes from the server: it is only trusted when the server runs on this machine and the
    // folder lies inside our own work root.
    if (!m_pComGUIManager->GetConnection(0).m_isLocal || !m_pComGUIManager->IsConnected()) {
        LogError("ServerCommands::CleanJobFolder(): the server is not local, job folder left alone");
        return -1;
    }
    // The length test catches an empty name and the bare root "/". A folder that does not exist
    // has nothing to clean, so this counts as done.
    if (folder.length() <= 1 || !wxDirExists(folder))
        return 0;
    if (!IsPathInsideFolder(folder, GetWorkRootFolder())) {
        LogError("ServerCommands::CleanJobFolder(): job folder outside the work root, left alone: " + folder);
        return -1;
    }
    DeleteFilesInFolder(folder);
    return 0;
}

void ServerCommands::DeleteFilesInFolder(const wxString& folder)
{
    if (folder.length() <= 1 || !wxDirExists(folder))
        return;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return;
    // The names are gathered before the first deletion, because removing entries while the folder
    // is being read could make the reading miss some.
    std::vector<wxString> files;
    wxString name;
    for (bool found = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); found; found = dir.GetNext(&name))
        files.push_back(wxFileName(folder, name).GetFullPath());
    for (const wxString& file : files)
        wxRemoveFile(file);
}

bool ServerCommands::CreateVirtualPrinter()
{
    return SendJobCommand(kCmdCreateVirtualPrinter, 1, 0, 0) == 0;
}

wxString ServerCommands::GetBackupFolder() const
{
    if (!m_pComGUIManager)
        return wxString();
    return m_pComGUIManager->GetTicketString(kTicketKindSystem, 0, "System/Folders/Backup", wxString());
}

bool ServerCommands::BackupSystem(const wxString& targetFile)
{
    RemoteCommandBuffer buffer(0, false);
    std::memcpy(buffer.Block()->categories, kBackupCategories, sizeof(kBackupCategories));
    if (SendBlock(kCmdSystemBackup, buffer) != 0 || buffer.Block()->value != 0)
        return false;
    // One byte longer than the field and zeroed, so the text ends even when the reply fills the
    // field completely.
    char replyPath[kRemoteCommandPathSize + 1] = {};
    std::memcpy(replyPath, buffer.Block()->path, kRemoteCommandPathSize);
    wxString path = TicketTextFromBytes(replyPath);
    const wxString backupFolder = GetBackupFolder();
    const wxString prefix(kBackupPrefix);
    // The prefix has 9 characters and one more is skipped for the separator: "$(BACKUP)/a.bak"
    // gives "a.bak", which is put behind the real backup folder.
    if (path.StartsWith(prefix))
        path = backupFolder + wxFileName::GetPathSeparator() + path.Mid(prefix.length() + 1);
    // The reply path comes from the server: only a file inside its Backup folder is ever read.
    // A file the client cannot see cannot be copied to the user's target: that is no saved backup.
    if (!wxFileExists(path)) {
        LogError("ServerCommands::BackupSystem(): the server's backup file was not found: " + path);
        return false;
    }
    if (!IsPathInsideFolder(path, backupFolder)) {
        LogError("ServerCommands::BackupSystem(): backup file outside the backup folder, not copied: " + path);
        return false;
    }
    // The user chose the very file the server wrote, so there is nothing to copy. This comes after
    // the checks, so success is reported only for a file that exists in the backup folder.
    if (wxFileName(targetFile).SameAs(wxFileName(path)))
        return true;
    if (!CopyFileReplacing(path, targetFile)) {
        LogError("ServerCommands::BackupSystem(): the backup file could not be copied to " + targetFile);
        return false;
    }
    return true;
}

bool ServerCommands::RestoreSystem(const wxString& backupFile)
{
    RemoteCommandBuffer buffer;
    buffer.Block()->target = 1;
    if (backupFile.empty())
        return false;
    const wxString name = wxFileName(backupFile).GetFullName();
    const wxString backupFolder = GetBackupFolder();
    const wxString destination = backupFolder + wxFileName::GetPathSeparator() + name;
    // A file already lying in the backup folder under this name needs no copy.
    if (!wxFileName(backupFile).SameAs(wxFileName(destination)) && wxFileExists(backupFile)) {
        // The backup folder comes from the server: a file is only ever copied into it inside our work root.
        // Without the copy the server would restore whatever older file of that name it has, so nothing is sent.
        if (!IsPathInsideFolder(backupFolder, GetWorkRootFolder())) {
            LogError("ServerCommands::RestoreSystem(): backup folder outside the work root, nothing copied or "
                     "restored: "
                + backupFolder);
            return false;
        }
        // Without the copy the server would restore an older file of that name, or none: nothing is sent, and
        // the system stays as it is.
        if (!CopyFileReplacing(backupFile, destination)) {
            LogError("ServerCommands::RestoreSystem(): the backup file could not be copied into the backup folder: "
                + destination);
            return false;
        }
    }
    // The server gets the placeholder and the bare name, not the client's path, and looks the file
    // up in its own backup folder.
    buffer.SetPath(TicketTextToBytes(wxString(kBackupPrefix) + wxFileName::GetPathSeparator() + name));
    return SendBlock(kCmdSystemRestore, buffer) == 0 && buffer.Block()->value == 0;
}

long ServerCommands::CopyJob(int jobId)
{
    return SendJobCommand(kCmdJobCopy, jobId, 0, kValueCopyForExport);
}

// Refuses a job whose export is still open, so a source job has at most one pair in the list.
bool ServerCommands::RegisterTiffExport(int jobId)
{
    for (const auto& pair : m_tiffExports) {
        if (pair.first == jobId)
            return false;
    }
    // The -1 stands for a copy whose id is not known yet.
    m_tiffExports.emplace_back(jobId, -1);
    return true;
}

void ServerCommands::FinishTiffExport(int copyId)
{
    // Also keeps -1 from matching a pair that still waits for its copy.
    if (copyId < 1)
        return;
    for (auto it = m_tiffExports.begin(); it != m_tiffExports.end(); ++it) {
        if (it->second != copyId)
            continue;
        // Read before the erase, which makes the iterator invalid; the loop is left right after
        // for the same reason.
        const int32_t source = it->first;
        m_tiffExports.erase(it);
        if (source != -1 && m_pComGUIManager) {
            ComGUIManager& manager = *m_pComGUIManager;
            const wxString exportName
                = manager.GetTicketString(kTicketKindJob, copyId, "Output/Prn/Filename", wxString());
            manager.SetTicketString(kTicketKindJob, source, "Output/Prn/Exportname", exportName, -1, 1);
            // With the link to the copy gone, AbortJob reads -1 again and aborts the source job
            // itself.
            manager.SetTicketInt(kTicketKindJob, source, "Job/Identification/PalindoTiffID", -1, -1, 1);
            manager.RemoveTicketValue(kTicketKindJob, source, "Job/Identification/PalindoTiffID", -1);
        }
        break;
    }
    // The copy has served its purpose once its file name is in the source job. For the pair {12,
    // 40}, job 12 receives the name and job 40 is deleted; an id found in no pair is deleted as
    // well.
    DeleteJob(copyId);
}

long ServerCommands::RequestSendJobHandle(const wxString& referencePath, int32_t& handle)
{
    RemoteCommandBuffer buffer;
    buffer.Block()->target = -1;
    buffer.SetPath(TicketTextToBytes(referencePath));
    const long code = SendBlock(kCmdGetSendJobHandle, buffer);
    // The handle is written only on success, so the caller's value survives a failure. It is
    // turned round when the reply comes from a peer of the other byte order.
    if (code == 0)
        handle = ReplyValue(*buffer.Block(), true);
    return code;
}
