// What the job list tells the tray icon: the job counts, the jobs in work and their overall progress.
#pragma once

#include <wx/dynarray.h>

class JobCountsTray {
public:
    virtual ~JobCountsTray() = default;
    virtual void SetTotalJobs(int count) = 0;
    virtual void SetActiveJobs(int count) = 0;
    virtual void SetFailedJobs(int count) = 0;
    virtual void UpdateActiveJobIds(const wxArrayInt& jobIds) = 0;
    // Shows what was set since the last update.
    virtual void UpdateStatus() = 0;
    // Percent of the jobs in work, -1 for none; shown at once.
    virtual void SetProgress(int percent) = 0;
};
