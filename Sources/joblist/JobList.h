// The panel that lists the server's jobs: one row per job in the tree-list control, collections and
// step-and-repeat jobs as parents of their members, one cached record of ticket values per row. It reads
// tickets only when the frame or the notification dispatch tells it to add, refresh, move or remove a job.
#pragma once

#include "Platform/containers/FlatIdMap.h"
#include "core/clJobListInterface.h"
#include "joblist/JobCountsTray.h"
#include "joblist/JobItemInfo.h"
#include "joblist/JobMenuIds.h"
#include "joblist/JobRecordPool.h"
#include "joblist/TreeListCtrl.h"

#include <wx/dynarray.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class ComGUIManager;
class FrameJobListLink;
class FramePreviewLink;
class FrameTheme;
struct JobTicketReads;
class LocalStampFormatter;
class wxDropTarget;
class wxMenu;
class wxTaskBarIcon;

// The column table the frame reads from its settings and hands to the list (by column id, 23 entries).
struct JobListColumnSettings {
    std::vector<int> positions;
    std::vector<int> widths;
    std::vector<int> shown;
    int sortedColumn = 7;
    int sortType = 1; // 1 ascending
    int thumbnailSize = 32;
};

// The parts of the frame the list calls: the job commands' states, the counts and the strip chart check; the job
// the preview shows; the product, which picks the columns shown by default. A part left null is not called.
struct JobListFrameLinks {
    FrameJobListLink* jobList = nullptr;
    FramePreviewLink* preview = nullptr;
    FrameTheme* theme = nullptr;
};

// What the job commands need to know of the selection.
struct JobSelectionSummary {
    int count = 0;
    bool allPlainJobs = false;
    bool allCollectionMembers = false;
    bool oneCollection = false;
};

class JobList : public wxPanel, public clJobListInterface, public qel::TreeListCellSource {
public:
    static constexpr int kTreeId = 1000;
    static constexpr int kRefreshTimerId = 1;

    JobList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
        const JobListColumnSettings& columns, const JobListFrameLinks& frame = {});
    ~JobList() override;

    long SetComGUIManager(ComGUIManager* manager)
    {
        m_pComGUIManager = manager;
        return 0;
    }
    void SetTrayIcon(JobCountsTray* trayIcon) { m_pTrayIcon = trayIcon; }
    void SetFrameLinks(const JobListFrameLinks& frame) { m_frame = frame; }
    void SetDropTarget(wxDropTarget* target) override;
    qel::wxTreeListCtrl* GetTreeCtrl() const { return m_pTreeCtrl; }
    wxMenu* GetContextMenu() const { return m_pContextMenu.get(); }
    wxMenu* GetColumnMenu() const { return m_pColumnMenu.get(); }

    // ---- filling and updating
    // Fills the whole list at once.
    long LoadAllJobs();
    // The same fill in steps, so that the window answers while thousands of rows are made: BeginLoadAllJobs
    // clears the list and reads which jobs to list; each ContinueLoadAllJobs adds rows for about `budget` (at
    // least one) and gives true once the list is complete. Notices that come between steps are applied as they
    // come: a job they listed already is brought up to date by its step, a job gone by then is passed over.
    void BeginLoadAllJobs();
    bool ContinueLoadAllJobs(std::chrono::steady_clock::duration budget);
    bool IsLoadingAllJobs() const { return m_pendingFill != nullptr; }
    // The result of the last complete fill (0, or the code LoadAllJobs gives).
    long LastFillResult() const { return m_lastFillResult; }
    long AddJob(int jobId) override;
    long AddJobItem(int jobId, int workflowFilter);
    // Appends the record's row under parent and makes its cells, the texts from texts (null: the cells the row
    // was given already).
    long AddChildItem(JobItemInfo* record, const JobItemTexts* texts, const wxTreeItemId& parent, bool& added);
    long RefreshJobItem(const wxTreeItemId& item, bool keepStatusCell) override;
    // The row of the job re-read; -1 when the job has no row.
    long RefreshJobItem(int jobId);
    long RereadJobItem(const wxTreeItemId& item, bool keepStatusCell);
    long UpdateJobProgress(const wxTreeItemId& item) override;
    long UpdateJobStatus(const wxTreeItemId& item) override;
    long UpdateJobProgressFrom(const wxTreeItemId& item, const JobNoticeValues& values) override;
    long UpdateJobStatusFrom(const wxTreeItemId& item, const JobNoticeValues& values) override;
    void KeepNoticeValues(const wxTreeItemId& item, const JobNoticeValues& values, int workflow) override;
    bool KnownNoticeValues(const wxTreeItemId& item, int jobId, JobNoticeValues& values, int& workflow) const override;
    void ForgetNoticeValues(const wxTreeItemId& item) override;
    long MoveJobToNewParent(const wxTreeItemId& item) override;
    long DeleteJobItem(const wxTreeItemId& item) override;
    long RemoveJob(int jobId) override;
    long Clear();

    // ---- records
    long ReadJobIdentity(int jobId, JobItemInfo* record);
    long ComputeJobKind(int jobId, JobItemInfo* record);
    long ReadJobColumns(int jobId, JobItemInfo* record, JobItemTexts& texts);
    static bool IsListableStatus(const JobItemInfo* record);
    void FreeItemRecord(const wxTreeItemId& item);
    bool IsSpecialMediaJob(int jobId);

    // ---- queries
    bool FindJobItem(wxTreeItemId& item, int jobId, int pageKey, int sheetKey) const override;
    void PrefetchJobRow(int jobId, int step) const override;
    int GetItemJobId(const wxTreeItemId& item) const;
    int GetItemParentJobId(const wxTreeItemId& item) const override;
    void GetItemParent(wxTreeItemId& parent, const wxTreeItemId& item) const;
    long GetChildItems(const wxTreeItemId& item, std::vector<wxTreeItemId>& items, int& count) const;
    bool IsCollection(const wxTreeItemId& item) const;
    bool IsCollectionMember(const wxTreeItemId& item) const override;
    bool IsStepRepeatJob(const wxTreeItemId& item) const;
    bool IsStepRepeatMember(const wxTreeItemId& item) const override;
    bool GetJobsByComparisonMethod(int method, wxArrayInt& jobIds);
    // The job's parent id, its own id when it has none; -1 when the job is not listed.
    int GetParentJobId(int jobId) const;
    const JobItemInfo* GetItemRecord(const wxTreeItemId& item) const;
    // Number of jobs (rows without members: plain jobs and members, not their collections).
    size_t GetJobCount() const;

    // ---- selection
    bool IsItemSelected(const wxTreeItemId& item) const;
    long GetSelectionSummary(int* count, bool* allPlainJobs, bool* allCollectionMembers, bool* oneCollection) const;
    JobSelectionSummary GetSelectionSummary() const;
    long GetSelections(wxArrayTreeItemIds& items, int* count = nullptr) const;
    long GetSelectedJobIds(wxArrayInt& ids, int* count = nullptr) const;
    bool IsUnsupportedJobSelected() const;
    bool IsActiveJobSelected() const;
    bool IsSelectionBusy() const;
    bool IsAnyJobBusy() const;
    bool SelectionFitsSeparations();
    long SelectItem(const wxTreeItemId& item, bool unselectOthers, bool extended) override;
    long SelectJob(int jobId, bool unselectOthers, bool extended);
    long SelectJobs(const wxArrayInt& ids, bool extended);
    long SelectFirstJob();
    long SelectAll();
    long UnselectAll();
    void UpdateSelectionMenuStates();

    // ---- renaming and activation
    void RenameSelectedJob();

    // ---- columns
    void SetupColumns();
    // Widens the columns whose width is the table's own (none saved) to their title and usual contents in the
    // list's fonts and language: a date with its year, a size, a status with its progress.
    void FitTableWidthsToTexts(const std::vector<bool>& fromTable);
    void OnColumnMenu(int index);
    void SortByColumn(int position);
    void MoveColumn(int from, int to);
    void StoreColumnWidths();
    void GetColumnSettings(int& sortColumn, bool& sortAscending, std::vector<int>& order, std::vector<int>& shown,
        std::vector<int>& widths);
    JobListColumnSettings GetColumnSettings();
    void SetPreviewSize(int pixels);
    int GetPreviewSize() const { return m_previewSize; }

    // ---- cells and texts
    // The row's cells from its record, and its text cells from texts (null: those cells are left as they are).
    // While the whole list is filled, the cells are made when they are first read (see CellText).
    long FormatJobCells(JobItemInfo* record, const JobItemTexts* texts, const wxTreeItemId& item, bool keepStatusCell);
    // A cell's text from the record and, for a cell made of a ticket text, that text: the name's title, the
    // last error or warning before translation, the print quality name; the text itself for the other cells
    // made of one. The date cell's source is the server's stamp.
    wxString CellText(const JobItemInfo& record, int column, const wxString& source);
    wxString MakeCellText(const void* record, int column, const wxString& source) override;
    static void GetStatusTextAndIcon(int code, wxString& text, int& icon, int& progress);
    static wxString GetFileFormatText(int fileType, bool collection, bool specialMedia);
    static wxString GetColorSpaceText(int photometric);
    static wxString FormatDuration(int seconds);
    // The "Date, Time" cell: the server's stamp in the default date-time format, empty when the stamp cannot
    // be read; the creation date and time when there is no stamp.
    static wxString FormatDateTime(
        const wxString& fileDateTime, const wxString& creationDate, const wxString& creationTime);
    // The number as printf's "%*d" writes it: right-aligned in width characters.
    static wxString FormatNumber(int value, int width);
    static wxString FormatResolution(double x, double y);
    static wxString FormatStatusCell(int icon, const wxString& text, int progress);
    // The status cell of a status code as the control keeps it (UTF-8), the same text FormatStatusCell makes of
    // GetStatusTextAndIcon's answer: the progress is reset as that resets it, and shown when showProgress.
    static void MakeStatusCell(std::string& cell, int code, int& progress, bool showProgress);
    long RefreshDimensionTexts();

    // ---- counts
    void GetJobCounts(int& total, int& active, int& failed);
    void UpdateJobCounts();
    void SuspendCountUpdates(bool suspend);
    void UpdateTrayProgress(int jobId, int percent, int mode);
    int GetOverallProgress() const { return m_overallProgress; }
    // The overall progress counted afresh from every row (what UpdateTrayProgress keeps as rows change).
    int RecountOverallProgress() const;

private:
    void BuildColumnMenu();
    void BuildContextMenu();
    // A job the list may show and the workflow it was in when the server's jobs were gone through.
    struct ListedJob {
        int id;
        int workflowId;
    };
    // Codes of CollectListedJobs before it could ask the server (no panel or link; not connected).
    static constexpr long kNotReady = 1;
    static constexpr long kNotConnected = 2;
    // The server's jobs (their ids) that may be listed: 0, or why they could not be asked for.
    long AskListedJobIds(wxArrayInt& ids);
    // Takes the job among those to list unless it is another user's or a stale export copy (removed on the way).
    void CollectListedJob(int id, std::vector<ListedJob>& jobs);
    // A fill under way: the jobs to list, and where the steps have come to. Rows are added in one pass per
    // workflow, each pass sorted at its end.
    struct PendingFill {
        wxArrayInt ids;
        size_t collectedIds = 0; // the ids gone through so far
        std::vector<ListedJob> jobs;
        long collected = 0;
        long result = 0;
        long passResult = 0;
        int passes = 1;
        int pass = 0;
        size_t next = 0;
        // Whether the counts were to be kept as they were once the fill is complete.
        bool countsSuspended = true;
    };
    // The code a pass gives when the jobs could not be gone through.
    static long PassResultOf(long collected);
    void FinishLoadAllJobs();
    // The media set name of a printer model's print quality.
    wxString PaperName(int model, const wxString& quality);
    JobItemInfo* NewRecord();
    // The row kinds from the job's own values and its parent's.
    static void ApplyJobKind(JobItemInfo* record, bool stepRepeat, bool nestingChild, bool parentStepRepeat);
    // The row's cells handed to the control at once, those not taken over as they are left to be made when read;
    // false when the control did not take them.
    bool PlaceFillCells(const JobItemInfo& record, const JobItemTexts& texts, const wxTreeItemId& item);
    JobItemInfo* RecordOf(const wxTreeItemId& item) const;
    const JobItemInfo* TopLevelRecordOf(const wxTreeItemId& item) const;
    // The record of a row whose status cell may be updated now; null with the reason in failure otherwise.
    JobItemInfo* UpdatableRecord(const wxTreeItemId& item, long& failure) const;
    void ShowJobProgress(const wxTreeItemId& item, JobItemInfo& record, int progress);
    void ShowJobStatus(const wxTreeItemId& item, JobItemInfo& record, int status, int displayStatus);
    bool AnySelectedItem(const std::function<bool(const wxTreeItemId&, const JobItemInfo&)>& test) const;
    bool IsItemBusy(const wxTreeItemId& item, const JobItemInfo& record) const;
    void AttachRecord(const wxTreeItemId& item, JobItemInfo* record);
    void OnTreeDeleteItem(wxTreeEvent& event);
    void OnRefreshTimer(wxTimerEvent& event);
    void OnBeginLabelEdit(wxTreeEvent& event);
    void OnEndLabelEdit(wxTreeEvent& event);
    void OnItemActivated(wxTreeEvent& event);
    int StatusCode(const JobItemInfo& record) const;
    bool HasPreparingMember(const wxTreeItemId& item);
    void ScrollFirstSelectedIntoView();
    bool CanRead() const;
    // The tray's counts of active jobs: made again from every row, or brought up to date for one row.
    void RebuildTrayCounts(const std::vector<int>& activeCodes);
    void RecountTrayRow(const wxTreeItemId& item, const std::vector<int>& activeCodes);
    void SetTrayActive(JobItemInfo& record, bool active);
    int ProgressRecordOf(int jobId) const;

    ComGUIManager* m_pComGUIManager = nullptr;
    JobCountsTray* m_pTrayIcon = nullptr;
    JobListFrameLinks m_frame;
    qel::wxTreeListCtrl* m_pTreeCtrl = nullptr;
    wxTreeItemId m_rootItem;
    std::vector<int> m_columnOrder;
    std::vector<int> m_shownFlags;
    std::vector<int> m_defaultShown;
    std::vector<int> m_widths;
    int m_savedSortColumn = 7;
    bool m_savedSortAscending = true;
    int m_workflowFilter = -1;
    bool m_countsSuspended = true;
    std::vector<std::pair<int, int>> m_progressRecords;
    std::unordered_map<int, size_t> m_progressIndex; // job id -> its entry in m_progressRecords
    // Active rows by job id, and the sum of the progress records of those jobs: one progress notice costs the
    // same however long the list is. Rows that come or go mark the counts stale; the next count of the rows
    // or tray notice makes them again.
    std::unordered_map<int, int> m_trayActiveRows;
    long long m_trayActiveProgressSum = 0;
    bool m_trayCountsStale = true;
    int m_overallProgress = 0;
    int m_previewSize = 32;
    std::unique_ptr<wxTimer> m_refreshTimer;
    wxTreeItemId m_watchedItem;
    int m_watchedJobId = -1;
    bool m_watchedUnselectOthers = false;
    std::unique_ptr<wxMenu> m_pColumnMenu;
    std::unique_ptr<wxMenu> m_pContextMenu;
    JobRecordPool m_records;
    // A burst of notifications finds the rows of jobs at random among thousands.
    FlatIdMap<int, wxTreeItemId> m_rowsByJob;
    const JobItemInfo* m_detachedRecord = nullptr;
    std::unique_ptr<JobTicketReads> m_reads;
    // Set while a step of the whole list's fill adds rows.
    bool m_fillingRows = false;
    std::unique_ptr<PendingFill> m_pendingFill;
    long m_lastFillResult = 0;
    // The dates of the rows of the last fill are written with the zone read once, also when they are made
    // after the fill.
    std::unique_ptr<LocalStampFormatter> m_fillDates;
    // A row's cell texts in UTF-8 on their way into the control (reused from row to row).
    std::string m_cellBytes;
    std::vector<size_t> m_cellEnds;
    std::vector<std::string_view> m_cellViews;
    std::string m_statusCell; // reused by every status and progress notice
};
