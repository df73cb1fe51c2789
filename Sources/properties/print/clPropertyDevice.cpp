/*
 * Runs the device page of the Print notebook: printer model, page selection, copies and sorting,
 * kept in a ticket. LoadFromTicket fills the members and MembersToControls shows them;
 * ControlsToMembers reads them back and SaveToTicket writes the values whose controls were marked
 * modified. m_bBusy is set while code changes the controls, so that OnCommand ignores the events
 * this causes. A device choice goes into the ticket at once, ahead of any save, and
 * m_SelectionSaved with m_SavedPrinterName lets RevertDeviceSelection undo it. The sorted
 * m_PrinterList turns names into model ids for all of this.
 */
#include "properties/print/clPropertyDevice.h"

#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/clTranslator.h"
#include "properties/print/PrintPageHelpers.h"

#include <wx/choice.h>
#include <wx/stattext.h>

namespace {

namespace Id = DevicePageId;

} // namespace

clPropertyDevice::clPropertyDevice(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
    m_nTicketKind = mode == PageMode::Job ? kTicketKindJob : kTicketKindPrinter;
}

ComGUIManager* clPropertyDevice::SetTicketAccess(ComGUIManager* access)
{
    clPropertyBase::SetTicketAccess(access);
    BuildExcludedModelList();
    return access;
}

int clPropertyDevice::Load(int ticketId)
{
    // With m_KeepValuesOnLoad set, the page moves to the new ticket without calling
    // LoadFromTicket, so the members stay as they are. m_bLoading must be on during
    // UpdateControlStates, or its pass over the whole id range is skipped.
    if (!m_KeepValuesOnLoad)
        return clPropertyBase::Load(ticketId);
    m_nTicketId = ticketId;
    m_bLoading = true;
    LoadParentInfo();
    UpdateControlStates();
    m_bLoading = false;
    return 0;
}

void clPropertyDevice::BuildExcludedModelList()
{
    // These are compared with the PrnID value read for each entry, not with its ticket id.
    m_ExcludedModels = { 149, 150, 1611 };
}

int clPropertyDevice::ValueId() const
{
    // In job mode a member of a collection reads and saves its values in the parent's ticket
    // instead of its own.
    return (m_cMode == PageMode::Job && m_bCollectionMember) ? m_nParentId : m_nTicketId;
}

void clPropertyDevice::ReadPrinterList(
    int kind, const char* idPath, const char* namePath, IdNamePairArray& out, int lower, int upper)
{
    wxArrayInt ids;
    m_pTicketAccess->GetTicketIds(kind, ids);
    for (int id : ids) {
        // Both bounds are exclusive and -1 turns a bound off: lower 100 with upper 200 keeps ids
        // 101 to 199.
        if ((lower != -1 && id <= lower) || (upper != -1 && id >= upper))
            continue;
        const int model = m_pTicketAccess->GetTicketInt(kind, id, idPath, -1);
        const wxString name = m_pTicketAccess->GetTicketString(kind, id, namePath, "");
        if (name.empty()
            || std::find(m_ExcludedModels.begin(), m_ExcludedModels.end(), model) != m_ExcludedModels.end())
            continue;
        out.Add(model, name);
    }
}

void clPropertyDevice::EnsurePrinterList()
{
    // The list is read once and kept until AttachPage clears it; if the read yields nothing, the
    // next call tries again.
    if (!m_PrinterList.IsEmpty() || m_pTicketAccess == nullptr)
        return;
    ReadPrinterList(kTicketKindPrinterModelInfo, "Output/Prn/Info/Manufacturer/PrnID",
        "Output/Prn/Info/Manufacturer/PrnName", m_PrinterList, -1, -1);
    SortIdNamePairsByName(m_PrinterList);
}

int clPropertyDevice::FindModelIdByName(const wxString& name) const
{
    // The comparison is exact, including case. 0 means no such printer, which is also what the
    // "Select device type" entry yields unless a printer bears that name.
    for (const IdNamePair& pair : m_PrinterList) {
        if (pair.name == name)
            return pair.id;
    }
    return 0;
}

void clPropertyDevice::AttachPage(wxWindow* page)
{
    m_pPage = page;
    // Filling in labels, ranges and values can raise control events, which OnCommand must not
    // record as edits by the user.
    m_bBusy = true;
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    SetLabel(page, Id::Heading, Translate("Device type"));
    SetLabel(page, Id::ProfileCount, "");
    SetLabels(page,
        {
            { Id::OnlyRgb, Translate("Only show RGB printer devices") },
            { Id::PrintHeading, Translate("Print") },
            { Id::AllPages, Translate("All") },
            { Id::SelectedPages, Translate("Page/Sheet:") },
            { Id::CopiesLabel, Translate("Copies:") },
        });
    SetLabel(
        page, Id::Hint, Translate("Enter page numbers and/or page ranges separated by commas. For example: 1,3,5-12"));
    // A new label takes the width of its text on one line, which pushes the Copies column off a narrow page:
    // the hint keeps the width the page gives it and grows downwards instead.
    Wrap(page, Id::Hint, kHintWidth);
    SetForegroundColour(page, Id::Hint, wxColour(96, 96, 96));
    SetLabel(page, Id::SortCopies, Translate("Sort copies"));
    Enable(page, Id::DeviceChoice, m_cMode == PageMode::Preferences);
    SetCharFilter(page, Id::PagesText, "0123456789-,", 1);
    SetIntegerFilter(page, Id::Copies);
    SetRange(page, Id::Copies, m_CopiesMin, m_CopiesMax);
    SetIntValue(page, Id::Copies, m_CopiesDefault);
    m_PrinterList.Clear();
    m_bBusy = false;
}

int clPropertyDevice::LoadFromTicket()
{
    if (m_pTicketAccess == nullptr)
        return -1;
    // This changes the member itself, so a later SaveToTicket also writes to the printer kind.
    if (m_cMode == PageMode::Job && m_nTicketKind == kTicketKindWorkflow)
        m_nTicketKind = kTicketKindPrinter;
    EnsurePrinterList();
    const int id = ValueId();
    const int model = m_pTicketAccess->GetTicketInt(m_nTicketKind, id, "Output/Prn/Printer/Model", 0);
    // The model number serves as the ticket id in the model info, and the name comes from there
    // rather than from the ModelName saved with the ticket.
    m_PrinterName = m_pTicketAccess->GetTicketStringAnsi(
        kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Manufacturer/PrnName", "");
    // While a device choice is pending the flag is false and the older name is kept, so a reload
    // in between doesn't lose what RevertDeviceSelection has to go back to.
    if (m_SelectionSaved)
        m_SavedPrinterName = m_PrinterName;
    if (ControlExists(m_pPage, Id::OnlyRgb) && IsShown(m_pPage, Id::OnlyRgb))
        m_OnlyRgb = m_pTicketAccess->GetTicketInt(m_nTicketKind, id, "Output/Prn/Printer/OnlyShowRgbDevices", 0) > 0;
    m_PagesUsed = m_pTicketAccess->GetTicketInt(m_nTicketKind, id, "Output/PrintPagesUsed", 0);
    m_Pages = m_pTicketAccess->GetTicketStringAnsi(m_nTicketKind, id, "Output/PrintPages", "");
    m_Copies = m_pTicketAccess->GetTicketInt(m_nTicketKind, id, "Output/CopyCount", 0);
    // A missing, zero or negative count is read as one copy.
    if (m_Copies <= 0)
        m_Copies = 1;
    m_SortCopies = m_pTicketAccess->GetTicketInt(m_nTicketKind, id, "Output/SortCopies", 0) > 0;
    return 0;
}

void clPropertyDevice::FillDeviceTypeChoice()
{
    // A choice that already has items is left alone, so a caller that wants it refilled has to
    // empty it with ClearChoice first.
    if (!ControlExists(m_pPage, Id::DeviceChoice) || GetItemCount(m_pPage, Id::DeviceChoice) != 0)
        return;
    AppendWithInt(m_pPage, Id::DeviceChoice, Translate("Select device type"), kSelectDeviceData);
    for (const IdNamePair& printer : m_PrinterList) {
        // Names differing only in case count as the same entry, and the first one in the sorted
        // list wins.
        if (HasItemText(m_pPage, Id::DeviceChoice, printer.name))
            continue;
        if (m_OnlyRgb && !printer.name.Contains("RGB"))
            continue;
        AppendWithInt(m_pPage, Id::DeviceChoice, printer.name, printer.id);
    }
}

void clPropertyDevice::MembersToControls()
{
    m_bBusy = true;
    // The items must exist before the name can be selected among them.
    FillDeviceTypeChoice();
    SelectString(m_pPage, Id::DeviceChoice, m_PrinterName);
    SetCheck(m_pPage, Id::OnlyRgb, m_OnlyRgb);
    SetRadioValue(m_pPage, m_PagesUsed != 0 ? Id::SelectedPages : Id::AllPages, true);
    SetTextValue(m_pPage, Id::PagesText, m_Pages);
    SetIntValue(m_pPage, Id::Copies, m_Copies);
    SetCheck(m_pPage, Id::SortCopies, m_SortCopies);
    m_bBusy = false;
}

void clPropertyDevice::ControlsToMembers()
{
    // The getters are handed the current member as fallback, so a value that can't be read stays
    // unchanged. The page radio is the exception: its fallback is true, which means all pages.
    m_PrinterName = GetChoiceString(m_pPage, Id::DeviceChoice, m_PrinterName);
    m_OnlyRgb = GetCheck(m_pPage, Id::OnlyRgb, m_OnlyRgb);
    m_PagesUsed = GetRadioValue(m_pPage, Id::AllPages, true) ? 0 : 1;
    m_Pages = GetTextValue(m_pPage, Id::PagesText, m_Pages);
    m_Copies = GetIntValue(m_pPage, Id::Copies, m_Copies);
    m_SortCopies = GetCheck(m_pPage, Id::SortCopies, m_SortCopies);
}

int clPropertyDevice::SaveToTicket()
{
    if (m_pTicketAccess == nullptr)
        return -1;
    // This is done before the writable test, so the name becomes the one to revert to even if the
    // ticket takes no changes.
    m_SavedPrinterName = m_PrinterName;
    m_SelectionSaved = true;
    if (!IsTicketWritable())
        return 0;
    const int kind = m_nTicketKind;
    const int id = ValueId();
    ComGUIManager& t = *m_pTicketAccess;
    if (IsModified(Id::DeviceChoice)) {
        // The printer's type is looked up through its model id and stored twice, as PrnType and as
        // Class, so that both follow the model. A name not in the list gives model 0.
        const int model = FindModelIdByName(m_PrinterName);
        t.SetTicketInt(kind, id, "Output/Prn/Printer/Model", model, -1, 1);
        t.SetTicketString(kind, id, "Output/Prn/Printer/ModelName", m_PrinterName, -1, 1);
        t.SetTicketString(kind, id, "Output/Prn/Info/Manufacturer/PrnName", m_PrinterName, -1, 0);
        const int type = t.GetTicketInt(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Manufacturer/PrnType", 0);
        t.SetTicketInt(kind, id, "Output/Prn/Info/Manufacturer/PrnType", type, -1, 1);
        t.SetTicketInt(kind, id, "Output/Prn/Printer/Class", type, -1, 1);
        m_ModelSaved = true;
    }
    if (IsModified(Id::OnlyRgb))
        t.SetTicketInt(kind, id, "Output/Prn/Printer/OnlyShowRgbDevices", m_OnlyRgb ? 1 : 0, -1, 1);
    if (IsModified(Id::AllPages) || IsModified(Id::SelectedPages))
        t.SetTicketInt(kind, id, "Output/PrintPagesUsed", m_PagesUsed, -1, 1);
    if (IsModified(Id::Copies)) {
        t.SetTicketInt(kind, id, "Output/CopyCount", m_Copies, -1, 1);
        // The activation flag follows the count: 3 copies store 1, a single copy stores 0.
        t.SetTicketInt(kind, id, "Output/ActivateCopyCount", m_Copies > 1 ? 1 : 0, -1, 1);
    }
    if (IsModified(Id::SortCopies))
        t.SetTicketInt(kind, id, "Output/SortCopies", m_SortCopies ? 1 : 0, -1, 1);
    if (IsModified(Id::PagesText)) {
        // An empty page list can't select anything, so printing falls back to all pages. This has
        // to come after the PrintPagesUsed write above: with the page option picked and the text
        // emptied, that one stores 1 and this one replaces it with 0.
        if (m_Pages.empty()) {
            m_PagesUsed = 0;
            t.SetTicketInt(kind, id, "Output/PrintPagesUsed", 0, -1, 1);
        }
        t.SetTicketString(kind, id, "Output/PrintPages", m_Pages, -1, 1);
    }
    return 0;
}

void clPropertyDevice::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    // A printer model is required in each mode. Membership in a collection blocks the page only
    // outside Preferences, where the values belong to the parent.
    const bool available = m_nPrinterModel > 0 && !(m_cMode != PageMode::Preferences && m_bCollectionMember);
    // The pass over every id runs only while loading; commands just reapply the rules further
    // down. The device choice and the controls of a collection member take plain Enable, without
    // the clearing variant.
    if (m_bLoading) {
        for (int id = Id::First; id <= Id::Last; ++id) {
            if (id == Id::DeviceChoice || m_bCollectionMember)
                Enable(m_pPage, id, available);
            else
                EnableAndClear(m_pPage, id, available);
        }
        // With no model yet the loop has disabled everything, and the user could never pick a
        // first device if the choice stayed that way.
        if (m_cMode == PageMode::Preferences) {
            Enable(m_pPage, Id::Heading, true);
            Enable(m_pPage, Id::DeviceChoice, true);
        }
    }
    // This filter doesn't depend on a chosen model, so it is enabled again even when the rest of
    // the page is unavailable.
    Enable(m_pPage, Id::OnlyRgb, true);
    if (!available)
        return;
    // These narrower rules must follow the loop, which enables whole ranges: page text needs the
    // page option selected, and sorting needs at least two copies.
    Enable(m_pPage, Id::DeviceChoice, m_cMode == PageMode::Preferences);
    Enable(m_pPage, Id::PagesText, GetRadioValue(m_pPage, Id::SelectedPages, false));
    Enable(m_pPage, Id::SortCopies, GetIntValue(m_pPage, Id::Copies, 0) > 1);
}

void clPropertyDevice::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    MarkModified(event.GetId());
    // The handlers below change controls themselves; events raised by that return at the guard
    // above and are not marked as modified.
    m_bBusy = true;
    switch (event.GetId()) {
    case Id::DeviceChoice:
        ApplyDeviceChoice();
        UpdateControlStates();
        break;
    case Id::OnlyRgb: {
        m_OnlyRgb = GetCheck(m_pPage, Id::OnlyRgb, m_OnlyRgb);
        // The filter is stored at once in printer ticket 1. SaveToTicket later writes it to the
        // page's own ticket too.
        if (m_pTicketAccess != nullptr)
            m_pTicketAccess->SetTicketInt(
                kTicketKindPrinter, 1, "Output/Prn/Printer/OnlyShowRgbDevices", m_OnlyRgb ? 1 : 0, -1, 1);
        if (!ControlExists(m_pPage, Id::DeviceChoice))
            break;
        // The selection is remembered by text because filtering shifts the item indexes.
        const wxString selected = GetChoiceString(m_pPage, Id::DeviceChoice, "");
        ClearChoice(m_pPage, Id::DeviceChoice);
        FillDeviceTypeChoice();
        SelectString(m_pPage, Id::DeviceChoice, selected);
        // The fallback equals the data of the first entry, so "nothing selected" and "first entry
        // selected" take the same path. That happens when the filter has dropped the chosen
        // printer, for example one without "RGB" in its name.
        if (GetSelectedInt(m_pPage, Id::DeviceChoice, kSelectDeviceData) == kSelectDeviceData) {
            SetSelection(m_pPage, Id::DeviceChoice, 0);
            SetLabel(m_pPage, Id::ProfileCount, "");
        }
        break;
    }
    case Id::AllPages:
    case Id::Copies:
        UpdateControlStates();
        break;
    case Id::SelectedPages:
        // The fallback "x" keeps an unreadable field from counting as empty. The field is marked
        // by hand because its own event is ignored while m_bBusy is set, and SaveToTicket would
        // otherwise skip the "1".
        if (GetTextValue(m_pPage, Id::PagesText, "x").empty()) {
            SetTextValue(m_pPage, Id::PagesText, "1");
            MarkModified(Id::PagesText);
        }
        UpdateControlStates();
        break;
    default:
        break;
    }
    m_bBusy = false;
}

void clPropertyDevice::ShowMediaProfileCount(int count)
{
    wxString text;
    wxColour colour = *wxBLACK;
    if (count != 0) {
        text = Translate("Available media profiles:") + wxString::Format(" %d", count);
    } else {
        const int model = FindModelIdByName(m_PrinterName);
        const int type = m_pTicketAccess != nullptr ? m_pTicketAccess->GetTicketInt(
                             kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Manufacturer/PrnType", -1)
                                                    : -1;
        // The red message appears only for a known model whose type was found and is not 5, 6 or
        // 8. In the other cases a count of 0 leaves the label empty and black.
        if (model != 0 && type >= 0 && type != 5 && type != 6 && type != 8) {
            text = Translate("No media profiles available");
            colour = *wxRED;
        }
    }
    SetLabel(m_pPage, Id::ProfileCount, text);
    SetForegroundColour(m_pPage, Id::ProfileCount, colour);
}

void clPropertyDevice::ApplyDeviceChoice()
{
    const int model = FindModelIdByName(GetChoiceString(m_pPage, Id::DeviceChoice, ""));
    if (m_pTicketAccess != nullptr)
        m_pTicketAccess->SetTicketInt(m_nTicketKind, m_nTicketId, "Output/Prn/Printer/Model", model, -1, 1);
    // Marks the ticket's model as provisional until SaveToTicket confirms it or
    // RevertDeviceSelection takes it back.
    m_SelectionSaved = false;
    if (PageCrossTalk* pages = m_frame.pages) {
        PageMailNote note;
        note.id = model;
        pages->SendPageMail(PageMail::PrinterModelChosen, note);
        // The same note is sent again, so the second mail carries the model id as well as the
        // flag.
        note.flag = true;
        pages->SendPageMail(PageMail::WizardMediaSizePageFlag, note);
    }
}

void clPropertyDevice::RevertDeviceSelection()
{
    // If the user has gone back to the saved name by hand, ApplyDeviceChoice has already written
    // its model and nothing needs undoing.
    if (!m_SelectionSaved && m_SavedPrinterName != GetChoiceString(m_pPage, Id::DeviceChoice, "")) {
        if (m_pTicketAccess != nullptr)
            m_pTicketAccess->SetTicketInt(
                m_nTicketKind, m_nTicketId, "Output/Prn/Printer/Model", FindModelIdByName(m_SavedPrinterName), -1, 1);
        m_PrinterName = m_SavedPrinterName;
        m_SelectionSaved = true;
    }
    // Sent whether or not something was reverted; the default note replaces the one
    // ApplyDeviceChoice sent with its flag set.
    if (PageCrossTalk* pages = m_frame.pages)
        pages->SendPageMail(PageMail::WizardMediaSizePageFlag, PageMailNote {});
}

void clPropertyDevice::MarkDeviceControlsModified()
{
    // SaveToTicket skips unmarked controls, so marking these makes the next save write their
    // values even if the user touched none. The RGB filter is not among them.
    for (int id : { Id::DeviceChoice, Id::AllPages, Id::SelectedPages, Id::PagesText, Id::Copies, Id::SortCopies })
        MarkModified(id);
}

void clPropertyDevice::RestoreDefaults()
{
    m_bBusy = true;
    if (!GetChoiceString(m_pPage, Id::DeviceChoice, "").empty()) {
        SelectString(m_pPage, Id::DeviceChoice, "");
        MarkModified(Id::DeviceChoice);
    }
    // m_PrinterName still holds the old printer here, so this call can put up the red message; the
    // label is therefore emptied and turned black right after.
    ShowMediaProfileCount(0);
    if (!GetLabel(m_pPage, Id::ProfileCount, "").empty()) {
        SetLabel(m_pPage, Id::ProfileCount, "");
        SetForegroundColour(m_pPage, Id::ProfileCount, *wxBLACK);
    }
    ResetToDefault(Id::AllPages, true, GetRadioValue, SetRadioValue);
    ResetToDefault(Id::SelectedPages, false, GetRadioValue, SetRadioValue);
    ResetToDefault(Id::PagesText, wxString(), GetTextValue, SetTextValue);
    ResetToDefault(Id::Copies, m_CopiesDefault, GetIntValue, SetIntValue);
    ResetToDefault(Id::SortCopies, false, GetCheck, SetCheck);
    // Both are disabled by hand because UpdateControlStates won't do it: with the model set to 0
    // the page counts as unavailable, and it returns before its rules for these two controls.
    Enable(m_pPage, Id::PagesText, false);
    Enable(m_pPage, Id::SortCopies, false);
    m_nPrinterModel = 0;
    UpdateControlStates();
    m_bBusy = false;
}
