// One row's cache of job ticket values, and the job list's column table.
#pragma once

#include "core/JobNoticeValues.h"

#include <wx/string.h>

#include <cstdint>

// A new record has every number 0 and every flag false. "Source" below is the job's TIFF-export copy while one
// exists, else the job itself. The record keeps numbers and flags only: a job's texts live in its cells.
struct JobItemInfo {
    int32_t jobId = 0;
    int32_t parentId = 0;
    int32_t userId = 0;
    int32_t workflowId = 0;
    int32_t connectedPrinterId = 0;
    int32_t fileType = 0;
    int32_t status = 0; // of the source
    int32_t displayStatus = 0; // of the source
    int32_t parentFileType = 0;
    int32_t subType = 0;
    int32_t separationMode = 0;
    int32_t compression = 0;
    int32_t fileCount = 0;
    int32_t progress = 0;
    int32_t pageKey = 0;
    int32_t sheetKey = 0;
    int32_t workflowPrinterId = 0;
    int32_t printerClass = 0;
    int32_t printerModel = 0;
    int32_t thumbnailWidth = 0;
    int32_t thumbnailHeight = 0;
    int32_t formatFileType = 0;
    int32_t photometric = 0;
    int32_t pageCount = 0;
    int32_t fileSize = 0;
    int32_t copyCount = 0;
    int32_t totalTime = 0;
    double width = 0;
    double height = 0;
    double inputResolutionX = 0;
    double inputResolutionY = 0;
    double ripResolutionX = 0;
    double ripResolutionY = 0;
    double outputResolutionX = 0;
    double outputResolutionY = 0;
    // The flags side by side: a list keeps one record a row, and flags between numbers would pad each of them.
    bool identityValid = false;
    bool columnsValid = false;
    // Counted among the active jobs of the tray's overall progress (kept by the job list).
    bool trayActive = false;
    bool plainJob = false;
    bool collection = false;
    bool collectionMember = false;
    bool stepRepeatJob = false;
    bool stepRepeatMember = false;
    bool multiFileJob = false;
    bool printerResolution = false;
    bool outputResolution = false;
    bool colorAdjustmentActive = false;
    bool specialMedia = false;
    // The job names a control-strip chart on either strip.
    bool controlStripChart = false;
    // The job's own values that its status and progress notices need, as the notice handler last read them from
    // the job's ticket and followed them through the notices since: valid only while noticeValuesKept.
    bool noticeValuesKept = false;
    int32_t noticeWorkflowId = -1;
    JobNoticeValues noticeValues;
};

// The texts of a job's cells as read from its tickets, held only until the row's cells are made from them: a
// list of thousands of rows keeps each text once, in its cell (one set is reused from row to row).
struct JobItemTexts {
    wxString previewFile;
    wxString title;
    wxString fileName;
    wxString printerModelName;
    wxString fileDateTime;
    wxString creationDate;
    wxString creationTime;
    wxString paperName;
    wxString mediaSourceName;
    wxString halftoneName;
    wxString lastError;
    wxString lastWarning;
    wxString printQualityName;
};

// Column ids of the job list.
enum JobListColumnId : int {
    kColumnStatus = 0,
    kColumnName = 1,
    kColumnPreview = 2,
    kColumnDimensions = 3,
    kColumnColorSpace = 4,
    kColumnFileFormat = 5,
    kColumnSize = 6,
    kColumnJobId = 7,
    kColumnPages = 8,
    kColumnCopies = 9,
    kColumnDateTime = 10,
    kColumnProcessingTime = 11,
    kColumnDocumentResolution = 12,
    kColumnRipResolution = 13,
    kColumnPrintResolution = 14,
    kColumnPrinter = 15,
    kColumnMediaSet = 16,
    kColumnMediaSource = 17,
    kColumnColorAdjustment = 18,
    kColumnHalftoning = 19,
    kColumnFilename = 20,
    kColumnLastWarning = 21,
    kColumnLastError = 22,
    kJobListColumnCount = 23,
};

struct JobListColumn {
    int id;
    const char* title; // English key, shown translated
    int width;
    int alignment;
    bool shownForProduct100;
    bool shownForOthers;
    int sortKind;
};

// The 23 entries by column id.
const JobListColumn& GetJobListColumn(int id);
