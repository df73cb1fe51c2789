#include "properties/clPropertyJobDetection.h"

#include "core/ComGUIManager.h"
#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"
#include "properties/PageDialogs.h"

#include <wx/event.h>
#include <wx/filename.h>

using propertygroup::BusyFlag;

namespace {

enum ControlId : int {
    kTitle = 10043,
    kHotFolderCheck = 10044,
    kHotFolderLabel = 10045,
    kHotFolderField = 10046,
    kHotFolderButton = 10047,
    kIntervalLabel = 10048,
    kIntervalSpin = 10049,
    kSecondsLabel = 10050,
    kSpoolerTitle = 10051,
    kVirtualPrinterCheck = 10052,
    kVirtualPrinterLabel = 10053,
    kVirtualPrinterField = 10054,
    kAppleTalkTitle = 10055,
    kAppleTalkCheck = 10056,
    kAppleTalkLabel = 10057,
    kAppleTalkField = 10058,
    kFontDownloadTitle = 10059,
    kFontDownloadCheck = 10060,
    kUnidriverTitle = 10061,
    kUnidriverCheck = 10062,
};

// Characters a spooler name may not hold (the order is the one the filter has always had).
const wxString kRefusedNameCharacters = " ,./<>?;':\"[]\\{}|`~!@#$%^&*()-=+";

// The check interval and the font download switch have no key of the server's own; they are kept beside the
// hot folder values so that an edit is not lost.
constexpr const char* kCheckIntervalPath = "Workflow/HotFolderCheckInterval";
constexpr const char* kFontDownloadPath = "Workflow/FontDownloadActive";

wxString DefaultSpoolerName()
{
    return Translate("QEL_Palindo");
}

wxString AsDirectory(const wxString& path)
{
    if (path.empty())
        return path;
    wxString folder = wxFileName::DirName(path).GetFullPath();
    if (!folder.EndsWith(wxString(wxFILE_SEP_PATH)))
        folder += wxFILE_SEP_PATH;
    return folder;
}

} // namespace

clPropertyJobDetection::clPropertyJobDetection(unsigned char mode, CLogger* logger)
    : clPropertyBase(mode, logger)
    , m_sVirtualPrinterName(DefaultSpoolerName())
    , m_sAppleTalkName(DefaultSpoolerName())
{
}

void clPropertyJobDetection::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    BusyFlag busy(m_bBusy);
    m_nFirstControlId = kTitle;
    m_nLastControlId = kUnidriverCheck;
    SetLabels(page,
        {
            { kTitle, Translate("Job detection") },
            { kHotFolderCheck, Translate("Activate hotfolder") },
            { kHotFolderLabel, Translate("Hotfolder path:") },
            { kHotFolderButton, Translate("Choose...") },
            { kIntervalLabel, Translate("Check interval:") },
            { kSecondsLabel, Translate("seconds") },
            { kSpoolerTitle, Translate("Spooler") },
            { kVirtualPrinterCheck, Translate("Activate virtual printer") },
            { kVirtualPrinterLabel, Translate("Virtual printer name:") },
            { kAppleTalkTitle, Translate("AppleTalk spooler") },
            { kAppleTalkCheck, Translate("Activate AppleTalk spooler") },
            { kAppleTalkLabel, Translate("AppleTalk spooler name:") },
            { kFontDownloadTitle, Translate("Font download spooler") },
            { kFontDownloadCheck, Translate("Activate font download") },
            { kUnidriverTitle, Translate("UniDriver") },
            { kUnidriverCheck, Translate("Allow UniDriver to send jobs") },
        });
    SetCharFilter(page, kVirtualPrinterField, kRefusedNameCharacters, 0);
    SetCharFilter(page, kAppleTalkField, kRefusedNameCharacters, 0);
    SetIntegerFilter(page, kIntervalSpin);
    SetRange(page, kIntervalSpin, m_nCheckIntervalMin, m_nCheckIntervalMax);
    SetIntValue(page, kIntervalSpin, m_nCheckIntervalDefault);
    SetEditable(page, kHotFolderField, false);
}

int clPropertyJobDetection::LoadFromTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    m_bHotFolderActive = access.GetTicketBool(kind, id, "Workflow/InputState", false);
    m_sHotFolder = access.GetTicketStringAnsi(kind, id, "Workflow/HotFolder", wxString());
    if (m_sHotFolder == "$(JOB)")
        m_sHotFolder = access.GetTicketStringAnsi(kTicketKindSystem, 0, "System/Folders/Job", wxString());
    m_bVirtualPrinterActive = access.GetTicketBool(kind, id, "Workflow/VirtualPrinterActive", false);
    m_sVirtualPrinterName = access.GetTicketString(kind, id, "Workflow/VirtualPrinterName", DefaultSpoolerName());
    m_bAppleTalkActive = access.GetTicketBool(kind, id, "Workflow/PAPSpoolerActive", false);
    m_sAppleTalkName = access.GetTicketString(kind, id, "Workflow/PAPSpoolerName", DefaultSpoolerName());
    m_bAppleTalkPresent = access.GetTicketBool(kTicketKindSystem, 0, "System/AppleTalkPresent", false);
    m_bUnidriverAllowed = access.GetTicketBool(kind, id, "Workflow/UnidriverAllowed", true);
    const int interval = access.GetTicketInt(kind, id, kCheckIntervalPath, m_nCheckIntervalDefault);
    m_nCheckInterval
        = interval >= m_nCheckIntervalMin && interval <= m_nCheckIntervalMax ? interval : m_nCheckIntervalDefault;
    m_bFontDownload = access.GetTicketBool(kind, id, kFontDownloadPath, false);
    if (g_pMainFrameInterface)
        m_bJobInputPaused = g_pMainFrameInterface->IsJobInputPaused();
    return 0;
}

void clPropertyJobDetection::MembersToControls()
{
    BusyFlag busy(m_bBusy);
    SetCheck(m_pPage, kHotFolderCheck, m_bHotFolderActive != 0);
    SetCheck(m_pPage, kVirtualPrinterCheck, m_bVirtualPrinterActive != 0);
    SetCheck(m_pPage, kAppleTalkCheck, m_bAppleTalkActive != 0);
    SetCheck(m_pPage, kFontDownloadCheck, m_bFontDownload != 0);
    SetCheck(m_pPage, kUnidriverCheck, m_bUnidriverAllowed != 0);
    SetTextValue(m_pPage, kHotFolderField, m_sHotFolder);
    SetTextValue(m_pPage, kVirtualPrinterField, m_sVirtualPrinterName);
    SetTextValue(m_pPage, kAppleTalkField, m_sAppleTalkName);
    SetIntValue(m_pPage, kIntervalSpin, m_nCheckInterval);
    const wxString tip = m_bAppleTalkPresent ? wxString() : Translate("AppleTalk is not enabled on this computer");
    SetToolTip(m_pPage, kAppleTalkCheck, tip, 0);
    SetToolTip(m_pPage, kAppleTalkField, tip, 0);
}

void clPropertyJobDetection::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    const bool hot = GetCheck(m_pPage, kHotFolderCheck, false);
    const bool virtualPrinter = GetCheck(m_pPage, kVirtualPrinterCheck, false);
    const bool appleTalk = GetCheck(m_pPage, kAppleTalkCheck, false);
    const bool present = m_bAppleTalkPresent != 0;
    for (int id : { kHotFolderLabel, kHotFolderField, kHotFolderButton, kIntervalLabel, kSecondsLabel, kIntervalSpin })
        Enable(m_pPage, id, hot);
    Enable(m_pPage, kVirtualPrinterCheck, hot);
    Enable(m_pPage, kVirtualPrinterField, hot && virtualPrinter);
    Enable(m_pPage, kVirtualPrinterLabel, hot && virtualPrinter);
    Enable(m_pPage, kAppleTalkCheck, present && hot);
    Enable(m_pPage, kAppleTalkField, present && appleTalk && hot);
    Enable(m_pPage, kAppleTalkLabel, present && appleTalk && hot);
}

void clPropertyJobDetection::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    BusyFlag busy(m_bBusy);
    const int id = event.GetId();
    MarkModified(id);
    switch (id) {
    case kHotFolderCheck:
        m_bJobInputPaused = GetCheck(m_pPage, kHotFolderCheck, false) ? 0 : 1;
        UpdateControlStates();
        break;
    case kHotFolderButton:
        ChooseHotFolder();
        break;
    case kVirtualPrinterCheck:
    case kAppleTalkCheck:
        UpdateControlStates();
        break;
    default:
        break;
    }
}

bool clPropertyJobDetection::IsHotFolderAllowed(
    const wxString& chosen, const wxString& installFolder, const wxString& workFolder)
{
    const wxString c = AsDirectory(chosen).Lower();
    const wxString i = AsDirectory(installFolder).Lower();
    const wxString w = AsDirectory(workFolder).Lower();
    const wxString withoutSeparator = c.Left(c.length() ? c.length() - 1 : 0);
    const wxString name = withoutSeparator.AfterLast(wxFILE_SEP_PATH);
    if (name == "jobfolder")
        return true;
    if (w.length() > 1 && (w.StartsWith(c) || c.StartsWith(w)))
        return false;
    if (i.length() > 1 && (i.StartsWith(c) || c.StartsWith(i)))
        return false;
    return true;
}

void clPropertyJobDetection::ChooseHotFolder()
{
    propertygroup::FrameBusy frameBusy;
    if (!m_pTicketAccess)
        return;
    wxString chosen;
    if (!ChooseFolder(
            m_pPage, Translate("Choose a directory"), GetTextValue(m_pPage, kHotFolderField, wxString()), chosen))
        return;
    const wxString install = m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/InstallFolder", wxString());
    const wxString work
        = m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/WorkFolder", wxString());
    if (!IsHotFolderAllowed(chosen, install, work)) {
        ShowPageMessage(nullptr, Translate("Application internal folders can not be set as hotfolder."),
            Translate("Hotfolder could not be set"));
        return;
    }
    wxString folder = chosen;
    while (folder.length() > 1 && folder.EndsWith(wxString(wxFILE_SEP_PATH)))
        folder.RemoveLast();
    SetTextValue(m_pPage, kHotFolderField, folder);
    MarkModified(kHotFolderField);
}

void clPropertyJobDetection::ControlsToMembers()
{
    m_bHotFolderActive = GetCheck(m_pPage, kHotFolderCheck, false);
    m_bVirtualPrinterActive = GetCheck(m_pPage, kVirtualPrinterCheck, false);
    m_bAppleTalkActive = GetCheck(m_pPage, kAppleTalkCheck, false);
    m_bFontDownload = GetCheck(m_pPage, kFontDownloadCheck, false);
    m_bUnidriverAllowed = GetCheck(m_pPage, kUnidriverCheck, false);
    m_sHotFolder = GetTextValue(m_pPage, kHotFolderField, wxString());
    m_sVirtualPrinterName = GetTextValue(m_pPage, kVirtualPrinterField, wxString());
    m_sAppleTalkName = GetTextValue(m_pPage, kAppleTalkField, wxString());
    m_nCheckInterval = GetIntValue(m_pPage, kIntervalSpin, 0);
}

int clPropertyJobDetection::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    if (IsModified(kHotFolderCheck) && !IsModified(kHotFolderField))
        access.SetTicketBool(kind, id, "Workflow/InputState", m_bHotFolderActive != 0);
    if (IsModified(kHotFolderField)) {
        access.SetTicketBool(kind, id, "Workflow/InputState", false);
        access.SetTicketString(kind, id, "Workflow/HotFolder", m_sHotFolder);
        access.SetTicketBool(kind, id, "Workflow/InputState", m_bHotFolderActive != 0);
    }
    if (IsModified(kIntervalSpin))
        access.SetTicketInt(kind, id, kCheckIntervalPath, m_nCheckInterval);
    if (IsModified(kVirtualPrinterCheck))
        access.SetTicketBool(kind, id, "Workflow/VirtualPrinterActive", m_bVirtualPrinterActive != 0);
    if (IsModified(kVirtualPrinterField)) {
        if (!IsModified(kVirtualPrinterCheck)) {
            // One toggle makes the server set the printer up again under its new name.
            access.SetTicketBool(kind, id, "Workflow/VirtualPrinterActive", m_bVirtualPrinterActive == 0);
            access.SetTicketBool(kind, id, "Workflow/VirtualPrinterActive", m_bVirtualPrinterActive != 0);
        }
        access.SetTicketString(kind, id, "Workflow/VirtualPrinterName", m_sVirtualPrinterName);
    }
    if (IsModified(kAppleTalkCheck))
        access.SetTicketBool(kind, id, "Workflow/PAPSpoolerActive", m_bAppleTalkActive != 0);
    if (IsModified(kAppleTalkField)) {
        if (!IsModified(kAppleTalkCheck)) {
            access.SetTicketBool(kind, id, "Workflow/PAPSpoolerActive", m_bAppleTalkActive == 0);
            access.SetTicketBool(kind, id, "Workflow/PAPSpoolerActive", m_bAppleTalkActive != 0);
        }
        access.SetTicketString(kind, id, "Workflow/PAPSpoolerName", m_sAppleTalkName);
    }
    if (IsModified(kFontDownloadCheck))
        access.SetTicketBool(kind, id, kFontDownloadPath, m_bFontDownload != 0);
    if (IsModified(kUnidriverCheck))
        access.SetTicketBool(kind, id, "Workflow/UnidriverAllowed", m_bUnidriverAllowed != 0);
    return 0;
}

void clPropertyJobDetection::RestoreDefaults()
{
    BusyFlag busy(m_bBusy);
    auto check = [this](int id, bool value) { ResetToDefault(id, value, GetCheck, SetCheck); };
    auto text = [this](int id, const wxString& value) { ResetToDefault(id, value, GetTextValue, SetTextValue); };
    check(kHotFolderCheck, true);
    if (m_pTicketAccess)
        text(kHotFolderField, m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/Job", wxString()));
    ResetToDefault(kIntervalSpin, m_nCheckIntervalDefault, GetIntValue, SetIntValue);
    check(kVirtualPrinterCheck, true);
    text(kVirtualPrinterField, DefaultSpoolerName());
    check(kAppleTalkCheck, false);
    text(kAppleTalkField, DefaultSpoolerName());
    check(kFontDownloadCheck, false);
    check(kUnidriverCheck, true);
    UpdateControlStates();
}

void clPropertyJobDetection::EnableHotFolderCheck(bool enable)
{
    Enable(m_pPage, kHotFolderCheck, enable);
    if (!(enable && m_bJobInputPaused))
        UpdateControlStates();
}
