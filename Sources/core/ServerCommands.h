// The client's sender of "remote." job and maintenance commands to the server; it also receives the
// server's notifications and job imports (their handlers join it with the job list).
#pragma once

#include "Platform/Palindo/ComInterface.h"
#include "core/NotificationLookAhead.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/treebase.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CLogger;
class ComGUIManager;
class clJobListInterface;
class clPreviewAccess;
class clGeoDatabase;
class PageCrossTalk;
class FrameMenuStates;
class FrameEnvironment;
class JobList;
class QELPreviewWindow;
class wxEvtHandler;
class ServerNotificationEvent;

// A zeroed command block with magic and size set, followed by room for count job ids.
class RemoteCommandBuffer {
public:
    explicit RemoteCommandBuffer(size_t idCount = 0, bool withHeader = true);
    RemoteCommandBlock* Block() { return reinterpret_cast<RemoteCommandBlock*>(m_words.data()); }
    const RemoteCommandBlock* Block() const { return reinterpret_cast<const RemoteCommandBlock*>(m_words.data()); }
    int32_t* Ids() { return RemoteCommandIds(Block()); }
    long Size() const { return static_cast<long>(m_words.size() * sizeof(int32_t)); }
    // Writes an 8-bit path at byte 282, cut so that it always ends inside the field.
    void SetPath(const std::string& bytes);

private:
    std::vector<int32_t> m_words;
};

// Word 5 of a reply; a reply without the magic comes from a peer of the other byte order.
int32_t ReplyValue(const RemoteCommandBlock& reply, bool swapWhenForeign);
int32_t ByteSwap32(int32_t value);

// True when path lies inside folder (both resolved, links followed). A path that does not exist yet is
// resolved up to its nearest existing folder; a missing part named "." or ".." makes it false.
bool IsPathInsideFolder(const wxString& path, const wxString& folder);
// Makes a folder the server's system ticket names (and the sub-folder in it) as EnsureFolderWritable does,
// but only inside the work root; false, with nothing made, for a folder elsewhere.
bool EnsureServerFolder(const wxString& folder, bool createParent, const wxString& subFolder);

class ServerCommands : private NotificationLookAhead {
public:
    ServerCommands(wxEvtHandler* eventHandler, ComGUIManager* manager, clJobListInterface* jobList,
        QELPreviewWindow* previewWindow, CLogger* logger);
    ~ServerCommands();
    ServerCommands(const ServerCommands&) = delete;
    ServerCommands& operator=(const ServerCommands&) = delete;

    long DeleteJob(int jobId);
    long SetJobStatus(int jobId);
    long RequestPreview(int jobId);
    long AbortJob(int jobId);
    long DeleteNesting(int collectionId);
    long AddJobsToNesting(int collectionId, const std::vector<int32_t>& ids);
    long RemoveJobsFromNesting(int collectionId, const std::vector<int32_t>& ids);
    long MoveNestingJobsBack(int collectionId, const std::vector<int32_t>& ids);
    long CreateNesting(int value, const std::vector<int32_t>& ids);
    long RearrangeNesting(int jobId);

    long SendSystemCommand(const char* name);
    long StartFontDownload() { return SendSystemCommand(kCmdFontDownloadStart); }
    long StopFontDownload() { return SendSystemCommand(kCmdFontDownloadStop); }
    long CleanOutput() { return SendSystemCommand(kCmdCleanOutput); }
    long CleanPreview() { return SendSystemCommand(kCmdCleanPreview); }
    long CleanTemporary() { return SendSystemCommand(kCmdCleanTemporary); }
    long CleanJobTickets() { return SendSystemCommand(kCmdCleanJobTickets); }
    long CleanLogs() { return SendSystemCommand(kCmdCleanLogs); }
    long ScanSystemFolders() { return SendSystemCommand(kCmdScanSystemFolders); }
    long FlushTickets() { return SendSystemCommand(kCmdFlushTickets); }
    // Deletes the files directly in the server's job folder: only for a server on this machine and
    // only inside the work root. 0 when done, -1 when refused.
    long CleanJobFolder();
    // Removes the files directly in folder (never sub-folders or anything below them); failures are
    // ignored.
    static void DeleteFilesInFolder(const wxString& folder);

    bool CreateVirtualPrinter();
    bool BackupSystem(const wxString& targetFile);
    bool RestoreSystem(const wxString& backupFile);

    long CopyJob(int jobId);
    bool RegisterTiffExport(int jobId);
    void FinishTiffExport(int copyId);

    // Asks for the send handle of one import (reference path at byte 282); 0 and the handle on success.
    long RequestSendJobHandle(const wxString& referencePath, int32_t& handle);

    // Sends files and the files below folders as jobs (one send handle for the whole import): 0 when all
    // went, else the code of the last failure. Shortcuts found in folders are followed; a folder is
    // expanded once per import, so shortcuts that point at each other cannot loop.
    long AddMultipleJobs(std::vector<wxString> files, const wxString& folder, int32_t mode, bool optionA, bool optionB);
    // How a failed import is shown (a modal message box unless replaced, e.g. by tests).
    using ImportErrorReporter = std::function<void(const wxString& message)>;
    void SetImportErrorReporter(ImportErrorReporter reporter) { m_importErrorReporter = std::move(reporter); }

    // ---- server notifications (GUI thread)
    void SetPreviewAccess(clPreviewAccess* preview) { m_previewAccess = preview; }
    // The frame's parts that notifications reach: the pages and the page navigation, and the language of the
    // place names. Null parts are skipped (no frame, or the frame is gone).
    void SetFrameTopics(PageCrossTalk* pages, FrameMenuStates* menus, FrameEnvironment* environment);
    long OnServerNotification(ServerNotificationEvent& event);
    long OnSystemTicketNotification(ServerNotificationEvent& event);
    long OnJobTicketNotification(ServerNotificationEvent& event);
    long OnPortStatusNotification(ServerNotificationEvent& event);
    long OnPresetNotification(ServerNotificationEvent& event);
    long OnMediaProfileNotification(ServerNotificationEvent& event);
    long OnJobRemoved(ServerNotificationEvent& event);
    long IgnoreNotification(ServerNotificationEvent& event);
    long OnNestingPluginJob(const wxTreeItemId& item, int jobId);
    // A job's "Input/Exif/GPS/DateStamp" changed: writes the place nearest to its GPS position into the job.
    long OnJobGpsChanged(int jobId);

    void SetAutoNesting(bool flag) { m_autoNesting = flag; }
    void SetPendingStatusRefreshCount(int count) { m_pendingStatusRefreshCount = count; }
    bool IsAutoNesting() const { return m_autoNesting; }
    const std::vector<std::pair<int32_t, int32_t>>& GetTiffExportPairs() const { return m_tiffExports; }

private:
    long SendBlock(const char* name, RemoteCommandBuffer& buffer);
    long SendJobCommand(const char* name, int32_t target, int32_t targetKind, int32_t value);
    long SendIdsCommand(
        const char* name, int32_t target, int32_t secondValue, const std::vector<int32_t>& ids, int32_t* reply);
    wxString GetBackupFolder() const;
    void QueueEvent(const wxEventType& type, int id, long extra = 0) const;
    long OnTiffCopyNotification(ServerNotificationEvent& event, int status);
    void YieldToPendingEvents() const;
    // Runs the event loop until it has nothing left to do (input, timers, painting, notices), between two
    // slices of an import.
    void GiveTheWindowItsTurn() const;
    void LogError(const wxString& message) const;
    // The job list fetches the rows of the job notifications ahead while the one before them is handled.
    void LookAhead(int32_t ticketKind, int32_t ticketId, int step) const override;

    wxEvtHandler* m_eventHandler;
    ComGUIManager* m_pComGUIManager;
    clJobListInterface* m_jobList;
    QELPreviewWindow* m_previewWindow;
    CLogger* m_logger;
    PageCrossTalk* m_pages = nullptr;
    FrameMenuStates* m_menus = nullptr;
    std::unique_ptr<clGeoDatabase> m_pGeoDatabase;
    std::vector<std::pair<int32_t, int32_t>> m_tiffExports; // {source job, copy job or -1}
    bool m_autoNesting = true;
    bool m_nestingResultPending = false;
    bool m_jobListed = false;
    int m_pendingStatusRefreshCount = 0;
    clPreviewAccess* m_previewAccess = nullptr;
    ImportErrorReporter m_importErrorReporter;
};
