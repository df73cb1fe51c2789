/*
 * Keeps the hot folder, the two spoolers and a few job input switches of a workflow ticket in step
 * with their page. Most controls are bound to a ticket path and a member, and the base class moves
 * those values; the methods here add what depends on other values. AttachPage gives the page its
 * labels and limits, LoadFromTicket and MembersToControls fill it, and OnCommand marks what the
 * user touches. SaveToTicket goes by these marks, so code that sets a control itself must mark it
 * too, because m_bBusy makes OnCommand ignore the commands such changes raise.
 */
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

// A function rather than a constant, so that the name is translated when a group is constructed
// and not during static initialisation.
wxString DefaultSpoolerName()
{
    return Translate("QEL_Palindo");
}

// Gives IsHotFolderAllowed a form it can compare: a path that ends in a separator. An empty path
// stays empty, or an unset folder would turn into a lone separator.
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
    using namespace pagebinding;
    // The hot folder's switch and path, and each spooler's name, are written together with another value (the
    // server sets a spooler up again when its switch moves): SaveToTicket writes them. An interval out of range is
    // the default one.
    const wxString spooler = DefaultSpoolerName();
    // The bindings get pointers to members of this object, so it has to stay where it was
    // constructed.
    m_bindings = {
        Check(Id::HotFolderCheck, "Workflow/InputState", &m_bHotFolderActive, false).Factory(1).SavedByGroup(),
        Text(Id::HotFolderField, "Workflow/HotFolder", &m_sHotFolder, wxString()).Ansi().SavedByGroup(),
        Check(Id::VirtualPrinterCheck, "Workflow/VirtualPrinterActive", &m_bVirtualPrinterActive, false)
            .Factory(1)
            .Sets(Effect::UpdateStates),
        Text(Id::VirtualPrinterField, "Workflow/VirtualPrinterName", &m_sVirtualPrinterName, spooler)
            .FactoryIsFallback()
            .SavedByGroup(),
        Check(Id::AppleTalkCheck, "Workflow/PAPSpoolerActive", &m_bAppleTalkActive, false)
            .FactoryIsFallback()
            .Sets(Effect::UpdateStates),
        Text(Id::AppleTalkField, "Workflow/PAPSpoolerName", &m_sAppleTalkName, spooler)
            .FactoryIsFallback()
            .SavedByGroup(),
        Check(Id::UnidriverCheck, "Workflow/UnidriverAllowed", &m_bUnidriverAllowed, true).FactoryIsFallback(),
        IntSpin(Id::IntervalSpin, kCheckIntervalPath, &m_nCheckInterval, m_nCheckIntervalDefault)
            .Range(m_nCheckIntervalMin, m_nCheckIntervalMax, OutOfRange::UseFallback)
            .FactoryIsFallback(),
        Check(Id::FontDownloadCheck, kFontDownloadPath, &m_bFontDownload, false).FactoryIsFallback(),
    };
}

void clPropertyJobDetection::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    // Setting ranges and values can raise commands; while the flag is up OnCommand drops them, so
    // filling the page marks nothing as modified.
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
    // The user picks the path through ChooseHotFolder, since typed text would skip its check of
    // the folder.
    SetEditable(page, Id::HotFolderField, false);
}

int clPropertyJobDetection::LoadFromTicket()
{
    // A failed base load ends here, before m_pTicketAccess is dereferenced.
    if (clPropertyBase::LoadFromTicket() != 0)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    // The factory hot folder is kept as a placeholder for the server's job folder.
    if (m_sHotFolder == "$(JOB)")
        m_sHotFolder = access.GetTicketStringAnsi(kTicketKindSystem, 0, "System/Folders/Job", wxString());
    m_bAppleTalkPresent = access.GetTicketBool(kTicketKindSystem, 0, "System/AppleTalkPresent", false);
    // Without a frame environment the paused state keeps its previous value.
    if (FrameEnvironment* environment = m_frame.environment)
        m_bJobInputPaused = environment->IsJobInputPaused();
    return 0;
}

void clPropertyJobDetection::MembersToControls()
{
    clPropertyBase::MembersToControls();
    BusyFlag busy(m_bBusy);
    const wxString tip = m_bAppleTalkPresent ? wxString() : Translate("AppleTalk is not enabled on this computer");
    SetToolTip(m_pPage, Id::AppleTalkCheck, tip, 0);
    SetToolTip(m_pPage, Id::AppleTalkField, tip, 0);
}

// Reads the controls and not the members, so unsaved clicks count at once. The hot folder switch
// governs both spoolers: with AppleTalk present and ticked but the hot folder off, the name field
// is disabled while the tick itself stays.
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
        // Paused is the opposite of the tick. SaveToTicket does not write it; IsJobInputPaused
        // hands it out.
        m_bJobInputPaused = !GetCheck(m_pPage, Id::HotFolderCheck, false);
        UpdateControlStates();
        break;
    case Id::HotFolderButton:
        ChooseHotFolder();
        break;
    default:
        // Runs what the binding asked for with Sets, such as Effect::UpdateStates for both spooler
        // switches.
        SetOffBoundEffect(id);
        break;
    }
}

// Compares lower-case paths as prefixes in both directions, which refuses folders inside or around
// an internal one. The closing separator keeps neighbours apart: with the work folder /app/work,
// the choice /app/workflow passes because /app/workflow/ does not start with /app/work/, while
// /app is refused because /app/work/ starts with /app/.
bool clPropertyJobDetection::IsHotFolderAllowed(
    const wxString& chosen, const wxString& installFolder, const wxString& workFolder)
{
    const wxString c = AsDirectory(chosen).Lower();
    const wxString i = AsDirectory(installFolder).Lower();
    const wxString w = AsDirectory(workFolder).Lower();
    // The closing separator has to go first, or AfterLast would return an empty name.
    const wxString withoutSeparator = c.Left(c.length() ? c.length() - 1 : 0);
    const wxString name = withoutSeparator.AfterLast(wxFILE_SEP_PATH);
    // Tested before the prefixes, so a folder of this name passes even inside the work folder.
    if (name == "jobfolder")
        return true;
    // An unset folder has length 0 and is skipped; every choice starts with an empty string and
    // would be refused.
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
    // For example /data/hot// becomes /data/hot, while a lone separator is kept by the length
    // test.
    wxString folder = chosen;
    while (folder.length() > 1 && folder.EndsWith(wxString(wxFILE_SEP_PATH)))
        folder.RemoveLast();
    SetTextValue(m_pPage, Id::HotFolderField, folder);
    // OnCommand holds the busy flag during this call, so a command raised by the new text is
    // dropped. Without this mark SaveToTicket would skip the path.
    MarkModified(Id::HotFolderField);
}

int clPropertyJobDetection::SaveToTicket()
{
    if (clPropertyBase::SaveToTicket() != 0)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    // With a new path the next block writes the switch as well, so this one covers a change of the
    // switch alone.
    if (IsModified(Id::HotFolderCheck) && !IsModified(Id::HotFolderField))
        access.SetTicketBool(kind, id, "Workflow/InputState", m_bHotFolderActive);
    if (IsModified(Id::HotFolderField)) {
        // The input is off while the path changes and gets its final state afterwards.
        access.SetTicketBool(kind, id, "Workflow/InputState", false);
        access.SetTicketString(kind, id, "Workflow/HotFolder", m_sHotFolder);
        access.SetTicketBool(kind, id, "Workflow/InputState", m_bHotFolderActive);
    }
    if (IsModified(Id::VirtualPrinterField)) {
        // An edited switch has no SavedByGroup and was left to the base save, so only an unedited
        // one is flipped and put back here: if it is on, the ticket gets false, then true.
        if (!IsModified(Id::VirtualPrinterCheck)) {
            // One toggle makes the server set the printer up again under its new name.
            access.SetTicketBool(kind, id, "Workflow/VirtualPrinterActive", !m_bVirtualPrinterActive);
            access.SetTicketBool(kind, id, "Workflow/VirtualPrinterActive", m_bVirtualPrinterActive);
        }
        access.SetTicketString(kind, id, "Workflow/VirtualPrinterName", m_sVirtualPrinterName);
    }
    if (IsModified(Id::AppleTalkField)) {
        if (!IsModified(Id::AppleTalkCheck)) {
            access.SetTicketBool(kind, id, "Workflow/PAPSpoolerActive", !m_bAppleTalkActive);
            access.SetTicketBool(kind, id, "Workflow/PAPSpoolerActive", m_bAppleTalkActive);
        }
        access.SetTicketString(kind, id, "Workflow/PAPSpoolerName", m_sAppleTalkName);
    }
    return 0;
}

// Changes controls and marks only; the ticket keeps its values until SaveToTicket. The hot
// folder's bound default is empty, so the job folder is set after ResetBoundControls.
void clPropertyJobDetection::RestoreDefaults()
{
    BusyFlag busy(m_bBusy);
    ResetBoundControls();
    // The factory hot folder is the server's job folder.
    if (m_pTicketAccess)
        ResetToDefault(Id::HotFolderField,
            m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/Job", wxString()), GetTextValue,
            SetTextValue);
    UpdateControlStates();
}

void clPropertyJobDetection::EnableHotFolderCheck(bool enable)
{
    Enable(m_pPage, Id::HotFolderCheck, enable);
    // The dependent controls are left alone in one case, enabling the switch while job input is
    // paused; disabling it refreshes them, paused or not.
    if (!(enable && m_bJobInputPaused))
        UpdateControlStates();
}
