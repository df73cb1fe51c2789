// The "Workflow" page of the General tab: how incoming files are processed, the print engines, previews and
// when the server deletes files - the defaults of workflow ticket 1 - and the job list's thumbnail size, a
// client setting.
#pragma once

#include "properties/clPropertyBase.h"

// The controls of the "Workflow" page.
namespace WorkflowId {
enum : int {
    FileProcessingTitle = 10582,
    AutoCollectCheck = 10583,
    CollectMinutesSpin = 10584,
    MinutesLabel = 10585,
    PrintAutomaticallyCheck = 10586,
    CalculateSizeCheck = 10587,
    SizeOutOfLabel = 10588,
    PageSizeBoxChoice = 10589,
    PrintEngineTitle = 10590,
    PdfEngineLabel = 10591,
    PdfEngineChoice = 10592,
    ImageEngineLabel = 10593,
    ImageEngineChoice = 10594,
    PreviewTitle = 10595,
    AutoPreviewCheck = 10596,
    ResolutionLabel = 10597,
    ByResolutionRadio = 10598,
    ResolutionSpin = 10599,
    DpiLabel = 10600,
    BySizeRadio = 10601,
    PreviewSizeChoice = 10602,
    PixelLabel = 10603,
    JobListSizeLabel = 10604,
    JobListSizeChoice = 10605,
    DeletionTitle = 10606,
    OutputFilesLabel = 10607,
    OutputDeletionChoice = 10608,
    OutputDaysSpin = 10609,
    OutputDaysLabel = 10610,
    SourceFilesLabel = 10611,
    InputDeletionChoice = 10612,
    InputDaysSpin = 10613,
    InputDaysLabel = 10614,
    HotFolderSourcesCheck = 10615,
    First = FileProcessingTitle,
    Last = HotFolderSourcesCheck,
};
} // namespace WorkflowId

// The longest wait, in minutes, before incoming files are nested: the page's spin box and the group's check.
constexpr int kCollectMinutesMax = 1440;

class clPropertyWorkflow : public clPropertyBase {
public:
    clPropertyWorkflow(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    // Refills the print/preview deletion choice for the source-file deletion mode.
    void FillOutputDeletionChoice(int sourceMode);
    void RestoreDefaults();

    // Deletion values in the ticket: -1 never, 0 after printing, n > 0 after n days.
    static int EncodeDeletion(int mode, int days);
    static void DecodeDeletion(int stored, int defaultDays, int& mode, int& days);

private:
    bool m_bAutoCollect = false;
    int m_nCollectMinutes = 5;
    int m_nCollectMinutesMin = 1;
    int m_nCollectMinutesMax = kCollectMinutesMax;
    int m_nCollectMinutesDefault = 5;
    bool m_bPrintAutomatically = false;
    bool m_bCalculatePageSize = false;
    int m_nPageSizeBox = 0;
    int m_nPdfEngine = 0;
    int m_nImageEngine = 0;
    bool m_bAutoPreview = true;
    int m_nPreviewMode = 1;
    double m_dPreviewResolution = 72.0;
    double m_dPreviewResolutionMin = 18.0;
    double m_dPreviewResolutionMax = 200.0;
    double m_dPreviewResolutionDefault = 72.0;
    int m_nPreviewSize = 512;
    int m_nJobListPreviewSize = 32;
    int m_nOutputDeletion = -2;
    int m_nOutputDeletionDays = 7;
    int m_nOutputDeletionDaysMin = 1;
    int m_nOutputDeletionDaysMax = 365;
    int m_nOutputDeletionDaysDefault = 7;
    int m_nInputDeletion = -2;
    int m_nInputDeletionDays = 7;
    int m_nInputDeletionDaysMin = 1;
    int m_nInputDeletionDaysMax = 365;
    int m_nInputDeletionDaysDefault = 7;
    bool m_bDeleteHotFolderSources = false;
};
