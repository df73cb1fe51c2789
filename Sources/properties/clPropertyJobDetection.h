// The "Job detection" page of the General tab: the hot folder, the virtual printer, the AppleTalk spooler, font
// download and the UniDriver, in workflow ticket 1; and the job-input-paused state the main frame takes back
// when the preferences are accepted.
#pragma once

#include "properties/clPropertyBase.h"

// The controls of the "Job detection" page.
namespace JobDetectionId {
enum : int {
    Title = 10043,
    HotFolderCheck = 10044,
    HotFolderLabel = 10045,
    HotFolderField = 10046,
    HotFolderButton = 10047,
    IntervalLabel = 10048,
    IntervalSpin = 10049,
    SecondsLabel = 10050,
    SpoolerTitle = 10051,
    VirtualPrinterCheck = 10052,
    VirtualPrinterLabel = 10053,
    VirtualPrinterField = 10054,
    AppleTalkTitle = 10055,
    AppleTalkCheck = 10056,
    AppleTalkLabel = 10057,
    AppleTalkField = 10058,
    FontDownloadTitle = 10059,
    FontDownloadCheck = 10060,
    UnidriverTitle = 10061,
    UnidriverCheck = 10062,
    First = Title,
    Last = UnidriverCheck,
};
} // namespace JobDetectionId

// The longest hot folder check interval, in seconds: the page's spin box and the group's check.
constexpr int kCheckIntervalMax = 3600;

class clPropertyJobDetection : public clPropertyBase {
public:
    clPropertyJobDetection(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    bool IsJobInputPaused() const { return m_bJobInputPaused; }
    void EnableHotFolderCheck(bool enable);
    void RestoreDefaults();
    // The hot folder chooser of the page's "Choose..." button.
    void ChooseHotFolder();
    // Whether a chosen folder may serve as hot folder: not the program's install or work folder, nor inside or
    // around one of them, unless the folder itself is named "JobFolder".
    static bool IsHotFolderAllowed(const wxString& chosen, const wxString& installFolder, const wxString& workFolder);

private:
    bool m_bHotFolderActive = false;
    bool m_bJobInputPaused = false;
    wxString m_sHotFolder;
    int m_nCheckInterval = 30;
    int m_nCheckIntervalMin = 10;
    int m_nCheckIntervalMax = kCheckIntervalMax;
    int m_nCheckIntervalDefault = 30;
    bool m_bVirtualPrinterActive = true;
    wxString m_sVirtualPrinterName;
    bool m_bAppleTalkActive = false;
    wxString m_sAppleTalkName;
    bool m_bAppleTalkPresent = false;
    bool m_bFontDownload = false;
    bool m_bUnidriverAllowed = true;
};
