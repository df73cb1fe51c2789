#include "joblist/JobList.h"

#include "core/ComGUIManager.h"
#include "core/clTranslator.h"
#include "shell/clMainFrameInterface.h"

#include <wx/dnd.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

namespace {

constexpr const char* kStatusPath = "Job/Identification/Status";
constexpr const char* kParentPath = "General/ParentID";
constexpr const char* kTitlePath = "Input/Title";

// The rows are virtual: the list asks for the text of a visible cell only, so a thousand jobs cost
// nothing to show.
class JobListCtrl : public wxListCtrl {
public:
    JobListCtrl(wxWindow* parent, const std::vector<JobItemInfo>& items)
        : wxListCtrl(parent, 1000, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_NONE)
        , m_items(items)
    {
        InsertColumn(0, Translate("Name"), wxLIST_FORMAT_LEFT, 260);
        InsertColumn(1, Translate("ID"), wxLIST_FORMAT_RIGHT, 60);
        InsertColumn(2, Translate("Status"), wxLIST_FORMAT_RIGHT, 80);
    }

    wxString OnGetItemText(long item, long column) const override
    {
        if (item < 0 || static_cast<size_t>(item) >= m_items.size())
            return wxString();
        const JobItemInfo& info = m_items[static_cast<size_t>(item)];
        switch (column) {
        case 0:
            return info.name;
        case 1:
            return wxString::Format("%d", info.jobId);
        default:
            return wxString::Format("%d", info.status);
        }
    }

private:
    const std::vector<JobItemInfo>& m_items;
};

} // namespace

JobList::JobList(
    wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const JobListColumnSettings& columns)
    : wxPanel(parent, id, pos, size, wxBORDER_NONE | wxTAB_TRAVERSAL)
    , m_columns(columns)
{
    m_pListCtrl = new JobListCtrl(this, m_items);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pListCtrl, 1, wxEXPAND);
    SetSizer(sizer);
}

JobList::~JobList() = default;

void JobList::SetDropTarget(wxDropTarget* target)
{
    m_pListCtrl->SetDropTarget(target);
}

JobItemInfo JobList::ReadJobItem(int jobId) const
{
    JobItemInfo info;
    info.jobId = jobId;
    info.parentId = m_pComGUIManager->GetTicketInt(kTicketKindJob, jobId, kParentPath, -1);
    info.status = m_pComGUIManager->GetTicketInt(kTicketKindJob, jobId, kStatusPath, 0);
    info.name = m_pComGUIManager->GetTicketString(kTicketKindJob, jobId, kTitlePath, wxString());
    if (info.name.empty())
        info.name = wxString::Format("%s %d", Translate("Job"), jobId);
    return info;
}

long JobList::LoadAllJobs(int parentId)
{
    if (!m_pComGUIManager || !m_pComGUIManager->IsConnected())
        return -1;
    wxArrayInt ids;
    if (m_pComGUIManager->GetTicketIds(kTicketKindJob, ids) < 0)
        return -2011;
    m_selectionBusy = true;
    m_items.clear();
    m_items.reserve(ids.size());
    for (const int jobId : ids) {
        JobItemInfo info = ReadJobItem(jobId);
        if (parentId == -1 || info.parentId == parentId)
            m_items.push_back(std::move(info));
    }
    m_selectionBusy = false;
    ShowItems();
    UpdateCounts();
    return 0;
}

void JobList::ShowItems()
{
    m_pListCtrl->SetItemCount(static_cast<long>(m_items.size()));
    m_pListCtrl->Refresh();
}

bool JobList::SelectFirstJob()
{
    if (m_items.empty())
        return false;
    m_pListCtrl->SetItemState(
        0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    return true;
}

JobSelectionSummary JobList::GetSelectionSummary() const
{
    JobSelectionSummary summary;
    wxArrayInt ids;
    GetSelectedJobIds(ids);
    summary.count = static_cast<int>(ids.size());
    if (summary.count == 0)
        return summary;
    summary.allPlainJobs = true;
    summary.allCollectionMembers = true;
    for (const int jobId : ids) {
        const int row = FindRow(jobId);
        const bool member = row >= 0 && m_items[static_cast<size_t>(row)].parentId >= 0;
        summary.allPlainJobs = summary.allPlainJobs && !member;
        summary.allCollectionMembers = summary.allCollectionMembers && member;
    }
    return summary;
}

void JobList::GetSelectedJobIds(wxArrayInt& ids) const
{
    ids.clear();
    for (long row = m_pListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_pListCtrl->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        if (static_cast<size_t>(row) < m_items.size())
            ids.Add(m_items[static_cast<size_t>(row)].jobId);
    }
}

void JobList::SelectJobs(const wxArrayInt& ids, bool extended)
{
    if (!extended) {
        for (long row = m_pListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
             row = m_pListCtrl->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            m_pListCtrl->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    }
    for (const int jobId : ids)
        SelectJob(jobId, false, true);
}

void JobList::SelectJob(int jobId, bool unselectOthers, bool extended)
{
    const int row = FindRow(jobId);
    if (row < 0)
        return;
    if (unselectOthers && !extended)
        SelectJobs(wxArrayInt(), false);
    m_pListCtrl->SetItemState(
        row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

long JobList::RefreshJobItem(int jobId)
{
    const int row = FindRow(jobId);
    if (row < 0 || !m_pComGUIManager)
        return -1;
    m_items[static_cast<size_t>(row)] = ReadJobItem(jobId);
    m_pListCtrl->RefreshItem(row);
    return 0;
}

long JobList::DeleteJobItem(int jobId)
{
    const int row = FindRow(jobId);
    if (row < 0)
        return -1;
    m_items.erase(m_items.begin() + row);
    ShowItems();
    UpdateCounts();
    return 0;
}

int JobList::GetParentJobId(int jobId) const
{
    const int row = FindRow(jobId);
    if (row < 0)
        return -1;
    const int parent = m_items[static_cast<size_t>(row)].parentId;
    return parent >= 0 ? parent : jobId;
}

int JobList::FindRow(int jobId) const
{
    for (size_t row = 0; row < m_items.size(); ++row) {
        if (m_items[row].jobId == jobId)
            return static_cast<int>(row);
    }
    return -1;
}

void JobList::SuspendCountUpdates(bool suspend)
{
    m_countsSuspended = suspend;
    if (!suspend)
        UpdateCounts();
}

void JobList::UpdateCounts()
{
    if (m_countsSuspended || !g_pMainFrameInterface)
        return;
    // Active and failed jobs are told apart by their status texts, which the list does not show yet:
    // those two fields stay as they are.
    g_pMainFrameInterface->UpdateStatusBarCounts(static_cast<int>(m_items.size()), -1, -1);
}
