// The panel that lists the server's jobs: it reads the job tickets through the communication manager,
// keeps one record per job and offers selection, counts and refresh operations to the main frame.
#pragma once

#include <wx/dynarray.h>
#include <wx/panel.h>

#include <vector>

class ComGUIManager;
class wxDropTarget;
class wxListCtrl;
class wxListEvent;
class wxTaskBarIcon;

// The column table the frame reads from its settings and hands to the list.
struct JobListColumnSettings {
    std::vector<int> positions;
    std::vector<int> widths;
    std::vector<int> shown;
    int sortedColumn = -1;
    int sortType = 0;
    int thumbnailSize = 32;
};

// What the job commands need to know of the selection.
struct JobSelectionSummary {
    int count = 0;
    bool allPlainJobs = false;
    bool allCollectionMembers = false;
    bool oneCollection = false;
};

// One row: the job and what the list shows of it.
struct JobItemInfo {
    int jobId = -1;
    int parentId = -1;
    wxString name;
    int status = 0;
};

class JobList : public wxPanel {
public:
    JobList(
        wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const JobListColumnSettings& columns);
    ~JobList() override;

    void SetComGUIManager(ComGUIManager* manager) { m_pComGUIManager = manager; }
    // The list's tree control takes ownership of the drop target.
    void SetDropTarget(wxDropTarget* target) override;
    void SetTrayIcon(wxTaskBarIcon* trayIcon) { m_pTrayIcon = trayIcon; }

    // Reads every job of the server (parent -1: all of them). 0 on success; -1 without a logged-in
    // link; -2011 when the id array could not be had.
    long LoadAllJobs(int parentId);
    // Selects the first row; false when the list is empty.
    bool SelectFirstJob();
    JobSelectionSummary GetSelectionSummary() const;
    void GetSelectedJobIds(wxArrayInt& ids) const;
    void SelectJobs(const wxArrayInt& ids, bool extended);
    void SelectJob(int jobId, bool unselectOthers, bool extended);
    bool IsSelectionBusy() const { return m_selectionBusy; }
    // Re-reads a job's row; -1 when the job is not listed.
    long RefreshJobItem(int jobId);
    // Removes the job's row (the server removes the job itself); -1 when the job is not listed.
    long DeleteJobItem(int jobId);
    // The job's parent id, its own id when it has none; -1 when the job is not listed.
    int GetParentJobId(int jobId) const;

    // While suspended, the status bar counts are not updated; resuming updates them once.
    void SuspendCountUpdates(bool suspend);
    size_t GetJobCount() const { return m_items.size(); }
    const std::vector<JobItemInfo>& GetItems() const { return m_items; }
    const JobListColumnSettings& GetColumnSettings() const { return m_columns; }

private:
    JobItemInfo ReadJobItem(int jobId) const;
    int FindRow(int jobId) const;
    void UpdateCounts();
    void ShowItems();

    ComGUIManager* m_pComGUIManager = nullptr;
    wxTaskBarIcon* m_pTrayIcon = nullptr;
    wxListCtrl* m_pListCtrl = nullptr;
    JobListColumnSettings m_columns;
    std::vector<JobItemInfo> m_items;
    bool m_selectionBusy = false;
    bool m_countsSuspended = true;
};
