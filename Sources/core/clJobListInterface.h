// What the notification dispatch and the job import need of the job list: rows are found by job id
// and changed through these operations. The job list panel implements it; the server command sender
// only holds this interface, so the core never depends on the panel's windows.
#pragma once

#include "core/JobNoticeValues.h"

#include <wx/treebase.h>

// The failures the job list's operations and the notification handlers return (0 is success).
namespace JobListResult {
enum : long {
    NotReady = -2000, // no tree, server link or record to work with
    JobMismatch = -2008, // the ticket read is not the job asked for (the job is gone)
    NotConnected = -2015, // the link is not connected to the server
};
} // namespace JobListResult

class clJobListInterface {
public:
    virtual ~clJobListInterface() = default;

    // The row of a job (page key -1: any); false when the job has no row.
    virtual bool FindJobItem(wxTreeItemId& item, int jobId, int pageKey, int sheetKey) const = 0;
    virtual long AddJob(int jobId) = 0;
    virtual long DeleteJobItem(const wxTreeItemId& item) = 0;
    virtual long RemoveJob(int jobId) = 0;
    virtual long UpdateJobProgress(const wxTreeItemId& item) = 0;
    virtual long UpdateJobStatus(const wxTreeItemId& item) = 0;
    // The same from the values the handler read of the row's job; a list that cannot use them reads the ticket.
    virtual long UpdateJobProgressFrom(const wxTreeItemId& item, const JobNoticeValues&)
    {
        return UpdateJobProgress(item);
    }
    virtual long UpdateJobStatusFrom(const wxTreeItemId& item, const JobNoticeValues&) { return UpdateJobStatus(item); }
    // The values of a job's own ticket its row keeps for the status and progress notices: read by the handler
    // (KeepNoticeValues, with the workflow), given back by KnownNoticeValues while the row still holds them for
    // that job, dropped when a change the notices do not follow may have altered them. A list that keeps none
    // answers false, and the handler reads the ticket.
    virtual void KeepNoticeValues(const wxTreeItemId& /*item*/, const JobNoticeValues&, int /*workflow*/) { }
    virtual bool KnownNoticeValues(const wxTreeItemId& /*item*/, int /*jobId*/, JobNoticeValues&, int& /*workflow*/) const
    {
        return false;
    }
    virtual void ForgetNoticeValues(const wxTreeItemId& /*item*/) { }
    virtual long RefreshJobItem(const wxTreeItemId& item, bool keepStatusCell) = 0;
    virtual long MoveJobToNewParent(const wxTreeItemId& item) = 0;
    virtual bool IsCollectionMember(const wxTreeItemId& item) const = 0;
    virtual bool IsStepRepeatMember(const wxTreeItemId& item) const = 0;
    virtual int GetItemParentJobId(const wxTreeItemId& item) const = 0;
    virtual long SelectItem(const wxTreeItemId& item, bool unselectOthers, bool extended) = 0;
    // A notification of the job is a few places ahead (`step` as NotificationLookAhead has it): what its row's
    // update reads may be fetched from memory now. Changes nothing; a list may ignore it.
    virtual void PrefetchJobRow(int /*jobId*/, int /*step*/) const { }
};

// What the notification dispatch needs of the preview canvas.
class clPreviewAccess {
public:
    virtual ~clPreviewAccess() = default;

    virtual int GetJobId() const = 0;
    virtual void SetJobId(int jobId) = 0;
    virtual bool IsSingleJobLayout() const = 0;
    // Current sheet (from 1) and sheet count; both unchanged without a layout.
    virtual void GetSheetPosition(int& current, int& count) const = 0;
    virtual void GetSheetPageSourceSize(float& width, float& height) const = 0;
    virtual long ReloadJobPreview(int jobId, int shownJobId) = 0;
    virtual long ShowJob(int jobId, bool nesting, bool stepAndRepeat) = 0;
};
