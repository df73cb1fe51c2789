// The values of a job's own ticket that its status and progress notices need.
#pragma once

// The values of a job's own ticket that the notification handler read already: handed on so that the job list
// does not read the same ticket a second time for the same notification. A value the ticket lacks is -1.
struct JobNoticeValues {
    int jobId = -1; // the ticket's General/ID
    int status = -1;
    int displayStatus = -1;
    int copy = -1; // the TIFF-export copy whose ticket the row's status comes from; -1 without one
    int printProgress = -1;
    int outputProgress = -1;
    int processProgress = -1;
};
