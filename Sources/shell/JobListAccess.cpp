/*
 * Answers questions about the job list by scanning its items afresh on each call, so no state is
 * kept here that could go stale. Selected ids are first turned into records with their parent and
 * collection mark, and the summary and the active test build on those records. Status tests sort
 * the server's numbers into busy and failed. The few functions that change something pass the work
 * on to the list.
 */
#include "shell/JobListAccess.h"

#include "joblist/JobList.h"

#include <algorithm>

namespace {

// Job states as the server reports them in "Job/Identification/Status".
constexpr int kStatusProcessing = 32;
constexpr int kStatusPrinting = 50;
constexpr int kStatusPreviewRequested = 194;
constexpr int kStatusDeleting = 256;
constexpr int kStatusFailedFirst = 64; // the server's error states lie from here to 127

bool IsBusyStatus(int status)
{
    return status == kStatusProcessing || status == kStatusPrinting || status == kStatusPreviewRequested
        || status == kStatusDeleting;
}

// The range is 64 to 127, since 2 * 64 = 128 is already outside. The busy states 32, 50, 194 and
// 256 all miss it, so no job counts as both active and failed.
bool IsFailedStatus(int status)
{
    return status >= kStatusFailedFirst && status < 2 * kStatusFailedFirst;
}

// The result points into the list's own items, so use it at once and do not keep it across a
// change of the list. It is null for an id without an item.
const JobItemInfo* FindItem(const JobList& list, int jobId)
{
    const auto& items = list.GetItems();
    const auto found
        = std::find_if(items.begin(), items.end(), [jobId](const JobItemInfo& i) { return i.jobId == jobId; });
    return found == items.end() ? nullptr : &*found;
}

// A job counts as a collection only while some listed item names it as its parent; no mark on the
// job itself is read.
bool HasChildren(const JobList& list, int jobId)
{
    const auto& items = list.GetItems();
    return std::any_of(items.begin(), items.end(), [jobId](const JobItemInfo& i) { return i.parentId == jobId; });
}

} // namespace

namespace JobListAccess {

JobSelectionSummary GetSelectionSummary(const JobList& list)
{
    JobSelectionSummary summary;
    const std::vector<SelectedJobItem> selection = GetSelections(list);
    summary.count = static_cast<int>(selection.size());
    // Leaving here keeps the three flags at their defaults; past this point they start as true and
    // would claim an empty selection to be all of everything.
    if (selection.empty())
        return summary;
    summary.allPlainJobs = summary.allCollectionMembers = summary.oneCollection = true;
    // The first row sets the collection the others must share. With collection 5 and its member 8
    // selected, both rows give 5: oneCollection holds, while allPlainJobs and allCollectionMembers
    // are false.
    const int collection = TargetJobOf(selection.front());
    for (const SelectedJobItem& item : selection) {
        const bool member = item.parentId >= 0;
        summary.allPlainJobs = summary.allPlainJobs && !member && !item.collection;
        summary.allCollectionMembers = summary.allCollectionMembers && member;
        summary.oneCollection = summary.oneCollection && (member || item.collection) && TargetJobOf(item) == collection;
    }
    return summary;
}

std::vector<SelectedJobItem> GetSelections(const JobList& list)
{
    wxArrayInt ids;
    list.GetSelectedJobIds(ids);
    std::vector<SelectedJobItem> selection;
    for (const int id : ids) {
        const JobItemInfo* info = FindItem(list, id);
        // A selected id without an item is dropped, so the summary's count can be lower than the
        // number of selected ids.
        if (!info)
            continue;
        selection.push_back({ id, info->parentId, HasChildren(list, id) });
    }
    return selection;
}

int TargetJobOf(const SelectedJobItem& item)
{
    return item.parentId >= 0 ? item.parentId : item.jobId;
}

bool IsListedJob(const JobList& list, int jobId)
{
    return FindItem(list, jobId) != nullptr;
}

std::vector<int> GetChildJobIds(const JobList& list, int collectionId)
{
    std::vector<int> children;
    for (const JobItemInfo& item : list.GetItems()) {
        // A negative id must match nothing: jobs outside a collection have a negative parentId,
        // and asking for -1 would otherwise return them as members.
        if (item.parentId == collectionId && collectionId >= 0)
            children.push_back(item.jobId);
    }
    return children;
}

void GetJobCounts(const JobList& list, int& total, int& active, int& failed)
{
    total = active = failed = 0;
    for (const JobItemInfo& item : list.GetItems()) {
        ++total;
        if (IsBusyStatus(item.status))
            ++active;
        if (IsFailedStatus(item.status))
            ++failed;
    }
}

bool IsAnyJobBusy(const JobList& list)
{
    const auto& items = list.GetItems();
    return std::any_of(items.begin(), items.end(), [](const JobItemInfo& i) { return IsBusyStatus(i.status); });
}

bool IsActiveJobSelected(const JobList& list)
{
    for (const SelectedJobItem& item : GetSelections(list)) {
        // The selection record carries no status, so the item is looked up again.
        const JobItemInfo* info = FindItem(list, item.jobId);
        if (info && IsBusyStatus(info->status))
            return true;
    }
    return false;
}

bool IsUnsupportedJobSelected(const JobList&)
{
    return false;
}

bool SelectionFitsSeparations(const JobList&)
{
    return true;
}

void DeleteJobItem(JobList& list, int jobId)
{
    list.DeleteJobItem(jobId);
}

void UnselectAll(JobList& list)
{
    list.SelectJobs(wxArrayInt(), false);
}

void SelectAll(JobList& list)
{
    wxArrayInt ids;
    for (const JobItemInfo& item : list.GetItems())
        ids.Add(item.jobId);
    list.SelectJobs(ids, false);
}

wxMenu* GetContextMenu(const JobList*)
{
    return nullptr;
}

} // namespace JobListAccess
