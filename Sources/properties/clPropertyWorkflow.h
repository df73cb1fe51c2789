// The "Workflow" page of the General tab: how incoming files are processed, the print engines, previews and
// when the server deletes files - the defaults of workflow ticket 1 - and the job list's thumbnail size, a
// client setting.
#pragma once

#include "properties/clPropertyBase.h"

class clPropertyWorkflow : public clPropertyBase {
public:
    clPropertyWorkflow(unsigned char mode, CLogger* logger);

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
    unsigned char m_bAutoCollect = 0;
    int m_nCollectMinutes = 5;
    int m_nCollectMinutesMin = 1;
    int m_nCollectMinutesMax = 1440;
    int m_nCollectMinutesDefault = 5;
    unsigned char m_bPrintAutomatically = 0;
    unsigned char m_bCalculatePageSize = 0;
    int m_nPageSizeBox = 0;
    int m_nPdfEngine = 0;
    int m_nImageEngine = 0;
    unsigned char m_bAutoPreview = 1;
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
    unsigned char m_bDeleteHotFolderSources = 0;
};
