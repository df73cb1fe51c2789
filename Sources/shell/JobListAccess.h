// What the frame's commands and states ask of the job list, in one place: the selection as job records, the
// counts, the busy and unsupported tests and the list's context menu.
#pragma once

#include "joblist/JobList.h"

#include <wx/dynarray.h>

#include <vector>

class JobList;
class wxMenu;

// One selected row: its job, its parent collection (-1 for none) and whether it is a collection itself.
struct SelectedJobItem {
    int jobId = -1;
    int parentId = -1;
    bool collection = false;
};

namespace JobListAccess {

// Count, all plain jobs, all members, one collection (every row is the same collection or one of its members).
JobSelectionSummary GetSelectionSummary(const JobList& list);
// The selected rows in selection order; empty when nothing is selected.
std::vector<SelectedJobItem> GetSelections(const JobList& list);
// The job a row stands for: its collection when it is a member, else its own job; -1 for none.
int TargetJobOf(const SelectedJobItem& item);
// Whether the job still has a row.
bool IsListedJob(const JobList& list, int jobId);
// The member ids of a collection as the list shows them.
std::vector<int> GetChildJobIds(const JobList& list, int collectionId);
void GetJobCounts(const JobList& list, int& total, int& active, int& failed);
bool IsAnyJobBusy(const JobList& list);
bool IsActiveJobSelected(const JobList& list);
bool IsUnsupportedJobSelected(const JobList& list);
bool SelectionFitsSeparations(const JobList& list);
void DeleteJobItem(JobList& list, int jobId);
void UnselectAll(JobList& list);
void SelectAll(JobList& list);
// The job list's context menu; null while the list has none.
wxMenu* GetContextMenu(const JobList* list);

} // namespace JobListAccess
