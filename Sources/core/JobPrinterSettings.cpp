/*
 * Moves a job over to the current printer by editing its ticket through ComGUIManager, and tells
 * whether a job needs that. The reset finds the collection a job belongs to, resets its members
 * one by one and then the job itself. The check compares the printer model in the job's ticket
 * with that in printer ticket 1, the ticket the reset copies from.
 */
#include "core/JobPrinterSettings.h"

#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "core/ComGUIManager.h"

#include <wx/dynarray.h>

namespace {

constexpr const char* kPrinterDependentPaths[] = { "Output/Prn/Media/Spec/FeedAdjust", "Output/Prn/Printer/ResolutionX",
    "Output/Prn/Printer/ResolutionY", "Output/Prn/Specific/PrintQuality" };

// A collection container, not a step-and-repeat job (which is also of the collection file type).
bool IsCollectionContainer(ComGUIManager& link, int jobId)
{
    return link.GetTicketInt(kTicketKindJob, jobId, "Input/FileType", -1) == kFileTypeCollection
        && link.GetTicketInt(kTicketKindJob, jobId, "StepRepeat/Active", 0) == 0;
}

// The removal comes before the copy, so it cannot drop a value the copy brings. Without an active
// container nothing is copied, yet the values are gone and the ripped state is cleared all the
// same.
void ResetOneJob(ComGUIManager& link, int jobId)
{
    for (const char* path : kPrinterDependentPaths)
        link.RemoveTicketValue(kTicketKindJob, jobId, path, -1);
    if (ClientContainer* container = link.GetActiveClientContainer())
        container->CopyTicketValues(kTicketKindJob, jobId, kTicketKindPrinter, 1, nullptr);
    link.ClearJobRipped(jobId);
}

} // namespace

void ResetJobPrinterSettings(ComGUIManager& link, int jobId)
{
    const int parent = link.GetTicketInt(kTicketKindJob, jobId, "General/ParentID", -1);
    // A job without a parent may itself be the collection, so it is tested in the parent's place.
    const int container = parent < 0 ? jobId : parent;
    if (IsCollectionContainer(link, container)) {
        wxArrayInt children;
        link.GetTicketIntArray(kTicketKindJob, container, "General/ChildIDs", children);
        for (const int child : children)
            ResetOneJob(link, child);
    }
    ResetOneJob(link, jobId);
}

bool IsJobSetUpForAnotherPrinter(ComGUIManager& link, int jobId)
{
    const int model = link.GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 0);
    if (model <= 0)
        return false;
    const wxString profile
        = link.GetTicketStringAt(kTicketKindPrinterModel, model, 0, "Output/Prn/Linearization/BPLPath", wxString());
    if (profile.empty())
        return false;
    // A job ticket without a model reads as 0 and so counts as set up for another printer, since
    // model is above 0 here.
    return link.GetTicketInt(kTicketKindJob, jobId, "Output/Prn/Printer/Model", 0) != model;
}
