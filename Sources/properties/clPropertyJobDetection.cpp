#include "properties/clPropertyJobDetection.h"

#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"
#include "properties/PageDialogs.h"

#include <wx/event.h>
#include <wx/filename.h>

using propertygroup::BusyFlag;

namespace {

namespace Id = JobDetectionId;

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

clPropertyJobDetection::clPropertyJobDetection(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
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
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    SetLabels(page,
        {
            { Id::Title, Translate("Job detection") },
            { Id::HotFolderCheck, Translate("Activate hotfolder") },
            { Id::HotFolderLabel, Translate("Hotfolder path:") },
            { Id::HotFolderButton, Translate("Choose...") },
            { Id::IntervalLabel, Translate("Check interval:") },
            { Id::SecondsLabel, Translate("seconds") },
            { Id::SpoolerTitle, Translate("Spooler") },
            { Id::VirtualPrinterCheck, Translate("Activate virtual printer") },
            { Id::VirtualPrinterLabel, Translate("Virtual printer name:") },
            { Id::AppleTalkTitle, Translate("AppleTalk spooler") },
            { Id::AppleTalkCheck, Translate("Activate AppleTalk spooler") },
            { Id::AppleTalkLabel, Translate("AppleTalk spooler name:") },
            { Id::FontDownloadTitle, Translate("Font download spooler") },
            { Id::FontDownloadCheck, Translate("Activate font download") },
            { Id::UnidriverTitle, Translate("UniDriver") },
            { Id::UnidriverCheck, Translate("Allow UniDriver to send jobs") },
        });
    SetCharFilter(page, Id::VirtualPrinterField, kRefusedNameCharacters, 0);
    SetCharFilter(page, Id::AppleTalkField, kRefusedNameCharacters, 0);
    SetIntegerFilter(page, Id::IntervalSpin);
    SetRange(page, Id::IntervalSpin, m_nCheckIntervalMin, m_nCheckIntervalMax);
    SetIntValue(page, Id::IntervalSpin, m_nCheckIntervalDefault);
    SetEditable(page, Id::HotFolderField, false);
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
    if (FrameEnvironment* environment = m_frame.environment)
        m_bJobInputPaused = environment->IsJobInputPaused();
    return 0;
}

void clPropertyJobDetection::MembersToControls()
{
    BusyFlag busy(m_bBusy);
    SetCheck(m_pPage, Id::HotFolderCheck, m_bHotFolderActive);
    SetCheck(m_pPage, Id::VirtualPrinterCheck, m_bVirtualPrinterActive);
    SetCheck(m_pPage, Id::AppleTalkCheck, m_bAppleTalkActive);
    SetCheck(m_pPage, Id::FontDownloadCheck, m_bFontDownload);
    SetCheck(m_pPage, Id::UnidriverCheck, m_bUnidriverAllowed);
    SetTextValue(m_pPage, Id::HotFolderField, m_sHotFolder);
    SetTextValue(m_pPage, Id::VirtualPrinterField, m_sVirtualPrinterName);
    SetTextValue(m_pPage, Id::AppleTalkField, m_sAppleTalkName);
    SetIntValue(m_pPage, Id::IntervalSpin, m_nCheckInterval);
    const wxString tip = m_bAppleTalkPresent ? wxString() : Translate("AppleTalk is not enabled on this computer");
    SetToolTip(m_pPage, Id::AppleTalkCheck, tip, 0);
    SetToolTip(m_pPage, Id::AppleTalkField, tip, 0);
}

void clPropertyJobDetection::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    const bool hot = GetCheck(m_pPage, Id::HotFolderCheck, false);
    const bool virtualPrinter = GetCheck(m_pPage, Id::VirtualPrinterCheck, false);
    const bool appleTalk = GetCheck(m_pPage, Id::AppleTalkCheck, false);
    const bool present = m_bAppleTalkPresent;
    for (int id : { Id::HotFolderLabel, Id::HotFolderField, Id::HotFolderButton, Id::IntervalLabel, Id::SecondsLabel,
             Id::IntervalSpin })
        Enable(m_pPage, id, hot);
    Enable(m_pPage, Id::VirtualPrinterCheck, hot);
    Enable(m_pPage, Id::VirtualPrinterField, hot && virtualPrinter);
    Enable(m_pPage, Id::VirtualPrinterLabel, hot && virtualPrinter);
    Enable(m_pPage, Id::AppleTalkCheck, present && hot);
    Enable(m_pPage, Id::AppleTalkField, present && appleTalk && hot);
    Enable(m_pPage, Id::AppleTalkLabel, present && appleTalk && hot);
}

void clPropertyJobDetection::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    BusyFlag busy(m_bBusy);
    const int id = event.GetId();
    MarkModified(id);
    switch (id) {
    case Id::HotFolderCheck:
        m_bJobInputPaused = !GetCheck(m_pPage, Id::HotFolderCheck, false);
        UpdateControlStates();
        break;
    case Id::HotFolderButton:
        ChooseHotFolder();
        break;
    case Id::VirtualPrinterCheck:
    case Id::AppleTalkCheck:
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
    propertygroup::FrameBusy frameBusy(m_frame.dialogs);
    if (!m_pTicketAccess)
        return;
    wxString chosen;
    if (!ChooseFolder(
            m_pPage, Translate("Choose a directory"), GetTextValue(m_pPage, Id::HotFolderField, wxString()), chosen))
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
    SetTextValue(m_pPage, Id::HotFolderField, folder);
    MarkModified(Id::HotFolderField);
}

void clPropertyJobDetection::ControlsToMembers()
{
    m_bHotFolderActive = GetCheck(m_pPage, Id::HotFolderCheck, false);
    m_bVirtualPrinterActive = GetCheck(m_pPage, Id::VirtualPrinterCheck, false);
    m_bAppleTalkActive = GetCheck(m_pPage, Id::AppleTalkCheck, false);
    m_bFontDownload = GetCheck(m_pPage, Id::FontDownloadCheck, false);
    m_bUnidriverAllowed = GetCheck(m_pPage, Id::UnidriverCheck, false);
    m_sHotFolder = GetTextValue(m_pPage, Id::HotFolderField, wxString());
    m_sVirtualPrinterName = GetTextValue(m_pPage, Id::VirtualPrinterField, wxString());
    m_sAppleTalkName = GetTextValue(m_pPage, Id::AppleTalkField, wxString());
    m_nCheckInterval = GetIntValue(m_pPage, Id::IntervalSpin, 0);
}

int clPropertyJobDetection::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    if (IsModified(Id::HotFolderCheck) && !IsModified(Id::HotFolderField))
        access.SetTicketBool(kind, id, "Workflow/InputState", m_bHotFolderActive);
    if (IsModified(Id::HotFolderField)) {
        access.SetTicketBool(kind, id, "Workflow/InputState", false);
        access.SetTicketString(kind, id, "Workflow/HotFolder", m_sHotFolder);
        access.SetTicketBool(kind, id, "Workflow/InputState", m_bHotFolderActive);
    }
    if (IsModified(Id::IntervalSpin))
        access.SetTicketInt(kind, id, kCheckIntervalPath, m_nCheckInterval);
    if (IsModified(Id::VirtualPrinterCheck))
        access.SetTicketBool(kind, id, "Workflow/VirtualPrinterActive", m_bVirtualPrinterActive);
    if (IsModified(Id::VirtualPrinterField)) {
        if (!IsModified(Id::VirtualPrinterCheck)) {
            // One toggle makes the server set the printer up again under its new name.
            access.SetTicketBool(kind, id, "Workflow/VirtualPrinterActive", !m_bVirtualPrinterActive);
            access.SetTicketBool(kind, id, "Workflow/VirtualPrinterActive", m_bVirtualPrinterActive);
        }
        access.SetTicketString(kind, id, "Workflow/VirtualPrinterName", m_sVirtualPrinterName);
    }
    if (IsModified(Id::AppleTalkCheck))
        access.SetTicketBool(kind, id, "Workflow/PAPSpoolerActive", m_bAppleTalkActive);
    if (IsModified(Id::AppleTalkField)) {
        if (!IsModified(Id::AppleTalkCheck)) {
            access.SetTicketBool(kind, id, "Workflow/PAPSpoolerActive", !m_bAppleTalkActive);
            access.SetTicketBool(kind, id, "Workflow/PAPSpoolerActive", m_bAppleTalkActive);
        }
        access.SetTicketString(kind, id, "Workflow/PAPSpoolerName", m_sAppleTalkName);
    }
    if (IsModified(Id::FontDownloadCheck))
        access.SetTicketBool(kind, id, kFontDownloadPath, m_bFontDownload);
    if (IsModified(Id::UnidriverCheck))
        access.SetTicketBool(kind, id, "Workflow/UnidriverAllowed", m_bUnidriverAllowed);
    return 0;
}

void clPropertyJobDetection::RestoreDefaults()
{
    BusyFlag busy(m_bBusy);
    auto check = [this](int id, bool value) { ResetToDefault(id, value, GetCheck, SetCheck); };
    auto text = [this](int id, const wxString& value) { ResetToDefault(id, value, GetTextValue, SetTextValue); };
    check(Id::HotFolderCheck, true);
    if (m_pTicketAccess)
        text(Id::HotFolderField,
            m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/Job", wxString()));
    ResetToDefault(Id::IntervalSpin, m_nCheckIntervalDefault, GetIntValue, SetIntValue);
    check(Id::VirtualPrinterCheck, true);
    text(Id::VirtualPrinterField, DefaultSpoolerName());
    check(Id::AppleTalkCheck, false);
    text(Id::AppleTalkField, DefaultSpoolerName());
    check(Id::FontDownloadCheck, false);
    check(Id::UnidriverCheck, true);
    UpdateControlStates();
}

void clPropertyJobDetection::EnableHotFolderCheck(bool enable)
{
    Enable(m_pPage, Id::HotFolderCheck, enable);
    if (!(enable && m_bJobInputPaused))
        UpdateControlStates();
}
