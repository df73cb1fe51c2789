/*
 * Moves a page's values between a ticket and its controls, and keeps track of which controls the
 * user changed. Load settles the ticket kind and id, then runs the virtual steps LoadFromTicket,
 * MembersToControls and UpdateControlStates; Save runs ControlsToMembers and then SaveToTicket.
 * The default steps work through m_bindings, and a page may override them. OnCommand records
 * changed control ids in m_aModifiedIds, which SaveToTicket consults and which Load and Save empty
 * at their end. The remaining helpers find a control by its id and do nothing, or give back a
 * fallback, when the page has no such control.
 */
#include "properties/clPropertyBase.h"

#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "controls/QELButton.h"
#include "controls/clChoice.h"
#include "controls/clStaticTextOptionalURL.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "core/Units.h"
#include "core/WindowTree.h"
#include "properties/GroupHelpers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/ctrlsub.h>
#include <wx/event.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>

namespace {
// The workflow ticket whose values a job-mode page shows, read-only, when Load gets a negative job
// id.
constexpr int kDefaultsWorkflowTicket = 1;

// Shared by all pages: the last width above 30 given to SetToolTip, or -1 before the first one.
int g_toolTipMaxWidth = -1;

// Accepts a null window, so the helpers built on it also work before AttachPage has given a page.
wxWindow* FindAny(wxWindow* window, int id)
{
    return window ? window->FindWindow(id) : nullptr;
}

// The item list of a choice, list box or combo box.
wxItemContainer* FindItems(wxWindow* window, int id)
{
    return clPropertyBase::FindControl<wxItemContainer>(window, id);
}

// Client data of an item; none for a list that keeps no untyped data (asking would assert).
void* ItemData(wxItemContainer* items, int index)
{
    if (!items->HasClientUntypedData())
        return nullptr;
    return items->GetClientData(static_cast<unsigned int>(index));
}

// Returns the first item whose data equals the pointer. ItemData answers null for a list without
// untyped data, so looking for null in such a list finds item 0 if there is one.
int FindItemData(wxItemContainer* items, void* data)
{
    const int count = static_cast<int>(items->GetCount());
    for (int index = 0; index < count; ++index) {
        if (ItemData(items, index) == data)
            return index;
    }
    return wxNOT_FOUND;
}

// wxNOT_FOUND is -1 and fails the first test, so an empty selection counts as invalid here.
bool IsValidIndex(wxItemContainer* items, int index)
{
    return index >= 0 && index < static_cast<int>(items->GetCount());
}

// Appends the text (with data when given) unless an item already has it (ignoring case); selects the item.
void SelectOrAppendItem(wxWindow* window, int id, const wxString& text, void* data, bool withData)
{
    wxItemContainer* items = FindItems(window, id);
    if (!items)
        return;
    // An item that is found keeps its own spelling and its own client data; the text and data
    // passed in are then dropped.
    int index = items->FindString(text, false);
    if (index == wxNOT_FOUND) {
        // A list that holds object client data takes no untyped data.
        if (withData && !items->HasClientObjectData())
            index = items->Append(text, data);
        else
            index = items->Append(text);
    }
    // Append returns the place the item really got, so the right item is selected in a sorted list
    // too.
    items->SetSelection(index);
}

} // namespace

// Job mode starts on job tickets, any other mode on workflow tickets. Only Load changes the kind
// later, and only in job mode.
clPropertyBase::clPropertyBase(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : m_cMode(mode)
    , m_pLogger(logger)
    , m_frame(frame)
    , m_nTicketKind(mode == PageMode::Job ? kTicketKindJob : kTicketKindWorkflow)
{
}

// The page does not own these objects: the pointers are cleared and nothing is deleted.
clPropertyBase::~clPropertyBase()
{
    m_pTicketAccess = nullptr;
    m_pPreviewMediator = nullptr;
    m_pLogger = nullptr;
}

ComGUIManager* clPropertyBase::SetTicketAccess(ComGUIManager* access)
{
    m_pTicketAccess = access;
    return access;
}

// Enables or disables each control of the id range, both ends included. Gaps in the range do no
// harm because Enable skips ids without a control. A negative bound or a reversed range means
// there is no block to switch.
void clPropertyBase::EnableControlBlock(bool enable)
{
    if (m_nFirstControlId < 0 || m_nLastControlId < 0 || m_nFirstControlId > m_nLastControlId)
        return;
    for (int id = m_nFirstControlId; id <= m_nLastControlId; ++id)
        Enable(m_pPage, id, enable);
}

// Must run after the controls are filled, since filling them can itself leave marks and pending
// selections behind.
void clPropertyBase::ForgetChangesOfLoad()
{
    // A choice's selection still waiting out its delay was either made by the filling just done or overtaken
    // by it: told later, it would mark the freshly loaded page as changed by the user.
    clChoice::DiscardPendingSelections(m_pPage);
    m_aModifiedIds.clear();
}

// Shows the given ticket on the page. In job mode a job id of 0 or more loads that job with the
// block enabled, while a negative id loads workflow ticket 1 with the block disabled. In another
// mode a negative id returns -1 and leaves the controls as they are.
int clPropertyBase::Load(int ticketId)
{
    // Already showing the defaults read-only: nothing to read again, and nothing the caller set on the page
    // before asking for the load counts as a change.
    if (m_cMode == PageMode::Job && ticketId == -1 && m_nTicketKind == kTicketKindWorkflow && !m_bControlsEnabled) {
        ForgetChangesOfLoad();
        return 0;
    }
    m_nTicketId = ticketId;
    // Only job mode can switch between the two ticket kinds, so only here may the control block
    // change its state.
    if (m_cMode == PageMode::Job) {
        int kind = kTicketKindJob;
        // For example, id -1 gives kind workflow and ticket 1, and showsJob becomes false; id 7
        // gives kind job and ticket 7, and showsJob becomes true.
        if (ticketId < 0) {
            kind = kTicketKindWorkflow;
            m_nTicketId = kDefaultsWorkflowTicket;
        }
        const bool showsJob = kind == kTicketKindJob;
        // Both are compared because the kind can already be right while the block is still in the
        // other state. When neither differs, the walk over all control ids is spared.
        if (kind != m_nTicketKind || m_bControlsEnabled != showsJob) {
            m_bControlsEnabled = showsJob;
            EnableControlBlock(showsJob);
        }
        m_nTicketKind = kind;
    }
    // Reached with a negative id only outside job mode, because job mode has replaced it with the
    // defaults ticket above.
    if (m_nTicketId < 0)
        return -1;
    // The order matters: parent and printer information is read first so that a page's own steps
    // can rely on it, the members are filled before they are shown, and the control states are
    // worked out from filled controls. The marks are dropped last, while the loading flag is still
    // set.
    m_bLoading = true;
    LoadParentInfo();
    LoadPrinterModel();
    LoadFromTicket();
    MembersToControls();
    UpdateControlStates();
    ForgetChangesOfLoad();
    m_bLoading = false;
    return 0;
}

// Takes the controls into the members, then writes the ticket if it may be written. The marks must
// last until SaveToTicket has run, because it asks IsModified for each control; they are emptied
// afterwards even when nothing was written.
int clPropertyBase::Save()
{
    m_bSaving = true;
    ControlsToMembers();
    // A job-mode group without a job (or with several jobs) shows the defaults read-only; writing would
    // change the workflow defaults behind the user's back.
    if (IsTicketWritable())
        SaveToTicket();
    m_aModifiedIds.clear();
    m_bSaving = false;
    return 0;
}

int clPropertyBase::GetModifiedCount()
{
    return static_cast<int>(m_aModifiedIds.size());
}

// A mark counts only while its control still exists on the page, so an id whose control has since
// been removed reads as unchanged.
bool clPropertyBase::IsModified(int controlId)
{
    if (std::find(m_aModifiedIds.begin(), m_aModifiedIds.end(), controlId) == m_aModifiedIds.end())
        return false;
    return ControlExists(m_pPage, controlId);
}

// Each id is kept once, so two edits of one control still give a count of 1. An id without a
// control on the page is ignored.
void clPropertyBase::MarkModified(int controlId)
{
    if (std::find(m_aModifiedIds.begin(), m_aModifiedIds.end(), controlId) != m_aModifiedIds.end())
        return;
    if (!ControlExists(m_pPage, controlId))
        return;
    m_aModifiedIds.push_back(controlId);
}

void clPropertyBase::UnmarkModified(int controlId)
{
    m_aModifiedIds.erase(std::remove(m_aModifiedIds.begin(), m_aModifiedIds.end(), controlId), m_aModifiedIds.end());
}

void clPropertyBase::ClearModified()
{
    m_aModifiedIds.clear();
}

// Marks the control whatever the page is doing at the time, loading included; ForgetChangesOfLoad
// removes the marks that a load leaves.
void clPropertyBase::OnCommand(wxCommandEvent& event)
{
    MarkModified(event.GetId());
}

void clPropertyBase::AttachPage(wxWindow* page)
{
    m_pPage = page;
}

void clPropertyBase::SetMultipleSelection(bool multiple)
{
    m_bMultipleSelection = multiple;
}

// Reads the bound values from the ticket that Load has settled on. Returns -1 without ticket
// access, leaving the members untouched.
int clPropertyBase::LoadFromTicket()
{
    if (!m_pTicketAccess)
        return -1;
    pagebinding::TicketAccessValues tickets(*m_pTicketAccess);
    m_bindings.Load(tickets, m_nTicketKind, m_nTicketId);
    return 0;
}

// Hands the bindings a test for user changes along with the ticket, so it has to run before the
// marks are emptied. Returns -1 without ticket access.
int clPropertyBase::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    pagebinding::TicketAccessValues tickets(*m_pTicketAccess);
    m_bindings.Save(tickets, m_nTicketKind, m_nTicketId, [this](int id) { return IsModified(id); });
    return 0;
}

void clPropertyBase::MembersToControls()
{
    if (m_bindings.IsEmpty())
        return;
    // Setting the controls is no change of the user's.
    propertygroup::BusyFlag busy(m_bBusy);
    pagebinding::PageControlValues controls(m_pPage);
    m_bindings.Show(controls, clUnits::GetInstance().GetUnit());
}

// The unit is fetched anew at each call, here as in MembersToControls, so the controls should be
// showing values in the current unit when this runs.
void clPropertyBase::ControlsToMembers()
{
    const pagebinding::PageControlValues controls(m_pPage);
    m_bindings.ReadBack(controls, clUnits::GetInstance().GetUnit());
}

// Recalculates the control states only if the binding of this control asks for it; other effects
// do nothing here.
void clPropertyBase::SetOffBoundEffect(int controlId)
{
    if (m_bindings.EffectOf(controlId) == pagebinding::Effect::UpdateStates)
        UpdateControlStates();
}

// Puts the bound controls back to their defaults. The callback marks the ids the bindings report,
// so that the next Save treats them like changes made by the user.
void clPropertyBase::ResetBoundControls()
{
    pagebinding::PageControlValues controls(m_pPage);
    m_bindings.Reset(controls, clUnits::GetInstance().GetUnit(), [this](int id) { MarkModified(id); });
}

// Finds out whether the ticket is a collection job or belongs to one, and returns 1 for either,
// else 0. Job 12 with parent -1 that is a collection sets m_bCollectionJob and keeps 12 as
// m_nParentId; job 13 with parent 12 gets m_nParentId 12 and sets m_bCollectionMember. A job
// without a parent, and a workflow, count as their own parent.
int clPropertyBase::LoadParentInfo()
{
    m_bCollectionJob = false;
    m_bCollectionMember = false;
    m_nParentId = m_nTicketId;
    if (!m_pTicketAccess || m_nTicketKind != kTicketKindJob)
        return 0;
    m_nParentId = m_pTicketAccess->GetTicketInt(kTicketKindJob, m_nTicketId, "General/ParentID", -1);
    // The file type alone does not decide: with step and repeat active, a ticket of the collection
    // type is not treated as a collection.
    auto isCollection = [this](int jobId) {
        return m_pTicketAccess->GetTicketInt(kTicketKindJob, jobId, "Input/FileType", -1) == kFileTypeCollection
            && m_pTicketAccess->GetTicketInt(kTicketKindJob, jobId, "StepRepeat/Active", 0) == 0;
    };
    if (m_nParentId == -1) {
        m_bCollectionJob = isCollection(m_nTicketId);
        m_nParentId = m_nTicketId;
    } else {
        m_bCollectionMember = isCollection(m_nParentId);
    }
    return (m_bCollectionJob || m_bCollectionMember) ? 1 : 0;
}

// Depends on the ticket kind and id, so Load calls it after settling both. Without ticket access
// the former model stays.
void clPropertyBase::LoadPrinterModel()
{
    if (!m_pTicketAccess)
        return;
    // A workflow names its printer only by id, so the model takes a second read from that
    // printer's ticket. Other kinds hold the model themselves.
    if (m_nTicketKind == kTicketKindWorkflow) {
        const int printerId
            = m_pTicketAccess->GetTicketInt(kTicketKindWorkflow, m_nTicketId, "Workflow/ConnectedPrinter/ID", 0);
        m_nPrinterModel = m_pTicketAccess->GetTicketInt(kTicketKindPrinter, printerId, "Output/Prn/Printer/Model", 0);
        return;
    }
    m_nPrinterModel = m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "Output/Prn/Printer/Model", 0);
}

clPreviewMediator* clPropertyBase::SetPreviewMediator(clPreviewMediator* mediator)
{
    m_pPreviewMediator = mediator;
    return mediator;
}

bool clPropertyBase::SetReloadFlag(bool reload)
{
    m_bReload = reload;
    return reload;
}

ServerCommands* clPropertyBase::SetPageService(ServerCommands* commands)
{
    m_pServerCommands = commands;
    return commands;
}

// The pointer's type picks the service that is set; a bare nullptr would fit both overloads and
// needs a cast.
clSettingsXml* clPropertyBase::SetPageService(clSettingsXml* settings)
{
    m_pSettings = settings;
    return settings;
}

// Appends id and name of the tickets of a kind to the target, which is not emptied first. Both
// bounds are exclusive and -1 switches a bound off: 100 and 200 admit ids 101 to 199. A ticket
// without a name is added with an empty one.
void clPropertyBase::GetPresetList(
    int kind, const char* idPath, const char* namePath, IdNamePairArray& target, int lowerBound, int upperBound)
{
    if (!m_pTicketAccess || !namePath)
        return;
    wxArrayInt ids;
    if (m_pTicketAccess->GetTicketIds(kind, ids) != 0)
        return;
    for (int id : ids) {
        if (lowerBound != -1 && !(lowerBound < id))
            continue;
        if (upperBound != -1 && !(id < upperBound))
            continue;
        target.Add(id, m_pTicketAccess->GetTicketString(kind, id, namePath, wxString()));
    }
}

// ---- control access helpers

wxString clPropertyBase::GetChoiceString(wxWindow* window, int id, const wxString& defaultValue)
{
    // Gives the fallback also when nothing is selected, whereas GetStringSelection then gives an
    // empty string.
    wxItemContainer* items = FindItems(window, id);
    if (!items)
        return defaultValue;
    const int selection = items->GetSelection();
    if (!IsValidIndex(items, selection))
        return defaultValue;
    return items->GetString(static_cast<unsigned int>(selection));
}

bool clPropertyBase::GetRadioValue(wxWindow* window, int id, bool defaultValue)
{
    wxRadioButton* button = FindControl<wxRadioButton>(window, id);
    return button ? button->GetValue() : defaultValue;
}

void clPropertyBase::Enable(wxWindow* window, int id, bool enable)
{
    if (wxWindow* control = FindAny(window, id))
        control->Enable(enable);
}

bool clPropertyBase::IsEnabled(wxWindow* window, int id)
{
    // wxWidgets reports a control inside a disabled parent as disabled, so this can be false
    // although the control itself was never switched off.
    wxWindow* control = FindAny(window, id);
    return control && control->IsEnabled();
}

bool clPropertyBase::GetCheck(wxWindow* window, int id, bool defaultValue)
{
    wxCheckBox* box = FindControl<wxCheckBox>(window, id);
    return box ? box->GetValue() : defaultValue;
}

// The fallback stands only for a missing list. A list with nothing selected answers wxNOT_FOUND,
// which callers must expect.
int clPropertyBase::GetSelection(wxWindow* window, int id, int defaultValue)
{
    wxItemContainer* items = FindItems(window, id);
    return items ? items->GetSelection() : defaultValue;
}

// Gives the fallback both for a missing list and for data that no item holds.
int clPropertyBase::FindClientData(wxWindow* window, int id, void* data, int defaultValue)
{
    wxItemContainer* items = FindItems(window, id);
    if (!items)
        return defaultValue;
    const int index = FindItemData(items, data);
    return index == wxNOT_FOUND ? defaultValue : index;
}

// Gives the fallback when the list is missing, is empty or has no selection;
// GetClientDataOfSelection gives null in the last two cases.
void* clPropertyBase::GetSelectedClientData(wxWindow* window, int id, void* defaultValue)
{
    wxItemContainer* items = FindItems(window, id);
    if (!items || items->IsEmpty())
        return defaultValue;
    const int selection = items->GetSelection();
    if (!IsValidIndex(items, selection))
        return defaultValue;
    return ItemData(items, selection);
}

wxString clPropertyBase::GetStringSelection(wxWindow* window, int id, const wxString& defaultValue)
{
    wxItemContainer* items = FindItems(window, id);
    if (!items)
        return defaultValue;
    const int selection = items->GetSelection();
    return IsValidIndex(items, selection) ? items->GetString(static_cast<unsigned int>(selection)) : wxString();
}

void* clPropertyBase::GetClientDataOfSelection(wxWindow* window, int id, void* defaultValue)
{
    wxItemContainer* items = FindItems(window, id);
    if (!items)
        return defaultValue;
    const int selection = items->GetSelection();
    return IsValidIndex(items, selection) ? ItemData(items, selection) : nullptr;
}

// Cuts the fraction off towards zero, so 2.9 becomes 2 and -2.9 becomes -2, and limits the result
// to the range of int.
int clPropertyBase::GetIntValue(wxWindow* window, int id, int defaultValue)
{
    wxSpinCtrlDbl* spin = FindControl<wxSpinCtrlDbl>(window, id);
    if (!spin)
        return defaultValue;
    const double value = std::trunc(spin->GetValue());
    // Written as a negated comparison so that a NaN lands here as well: it differs from itself and
    // yields the fallback, while a number at or below INT_MIN yields INT_MIN. Converting such
    // values directly to int would be undefined.
    if (!(value > static_cast<double>(INT_MIN)))
        return value != value ? defaultValue : INT_MIN;
    return value >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

double clPropertyBase::GetDoubleValue(wxWindow* window, int id, double defaultValue)
{
    wxSpinCtrlDbl* spin = FindControl<wxSpinCtrlDbl>(window, id);
    return spin ? spin->GetValue() : defaultValue;
}

int clPropertyBase::GetSliderValue(wxWindow* window, int id, int defaultValue)
{
    wxSlider* slider = FindControl<wxSlider>(window, id);
    return slider ? slider->GetValue() : defaultValue;
}

wxString clPropertyBase::GetTextValue(wxWindow* window, int id, const wxString& defaultValue)
{
    wxTextCtrl* text = FindControl<wxTextCtrl>(window, id);
    return text ? text->GetValue() : defaultValue;
}

wxString clPropertyBase::GetLabel(wxWindow* window, int id, const wxString& defaultValue)
{
    wxWindow* control = FindAny(window, id);
    return control ? control->GetLabel() : defaultValue;
}

wxBitmap clPropertyBase::GetBitmap(wxWindow* window, int id, const wxBitmap& defaultValue)
{
    wxStaticBitmapBase* bitmap = FindControl<wxStaticBitmapBase>(window, id);
    return bitmap ? bitmap->GetBitmap() : defaultValue;
}

unsigned char clPropertyBase::GetPlaceholderValue(wxWindow*, int, unsigned char defaultValue)
{
    return defaultValue;
}

bool clPropertyBase::GetToggleState(wxWindow* window, int id)
{
    QELButton* button = FindControl<QELButton>(window, id);
    return button && button->IsPressed();
}

void clPropertyBase::SetCheck(wxWindow* window, int id, bool value)
{
    if (wxCheckBox* box = FindControl<wxCheckBox>(window, id))
        box->SetValue(value);
}

void clPropertyBase::SetRadioValue(wxWindow* window, int id, bool value)
{
    if (wxRadioButton* button = FindControl<wxRadioButton>(window, id))
        button->SetValue(value);
}

// wxNOT_FOUND is let through and clears the selection. Any other index outside the list is
// ignored, leaving the old selection.
void clPropertyBase::SetSelection(wxWindow* window, int id, int index)
{
    wxItemContainer* items = FindItems(window, id);
    if (!items || (index != wxNOT_FOUND && !IsValidIndex(items, index)))
        return;
    items->SetSelection(index);
}

// Data that no item holds clears the selection, because FindItemData then returns wxNOT_FOUND.
void clPropertyBase::SelectClientData(wxWindow* window, int id, void* data)
{
    if (wxItemContainer* items = FindItems(window, id))
        items->SetSelection(FindItemData(items, data));
}

void clPropertyBase::ResetDecimalToDefault(int id, double value, double tolerance)
{
    if (!ControlExists(m_pPage, id) || std::fabs(GetDoubleValue(m_pPage, id, value) - value) <= tolerance)
        return;
    SetDoubleValue(m_pPage, id, value);
    MarkModified(id);
}

void clPropertyBase::ResetChoiceDataToDefault(wxWindow* window, int id, int data)
{
    // These lists keep small integers in the client data pointer itself, so the wanted number is
    // widened to pointer size and compared as a pointer, never followed.
    void* const wanted = reinterpret_cast<void*>(static_cast<intptr_t>(data));
    // The wanted value doubles as the fallback, so a list that is empty or has nothing selected
    // counts as already at the default and stays unmarked.
    if (!ControlExists(window, id) || GetSelectedClientData(window, id, wanted) == wanted)
        return;
    SelectClientData(window, id, wanted);
    MarkModified(id);
}

// Ignores case and falls back to the first item when the text is absent. The result is still
// wxNOT_FOUND then, so the caller can tell a match from the fallback.
int clPropertyBase::SelectString(wxWindow* window, int id, const wxString& text)
{
    wxItemContainer* items = FindItems(window, id);
    if (!items)
        return -1;
    const int index = items->FindString(text, false);
    if (index != wxNOT_FOUND)
        items->SetSelection(index);
    else if (!items->IsEmpty())
        items->SetSelection(0);
    return index;
}

void clPropertyBase::SelectOrAppendData(wxWindow* window, int id, const wxString& text, void* data)
{
    SelectOrAppendItem(window, id, text, data, true);
}

void clPropertyBase::SelectOrAppend(wxWindow* window, int id, const wxString& text)
{
    SelectOrAppendItem(window, id, text, nullptr, false);
}

void clPropertyBase::SetIntValue(wxWindow* window, int id, int value)
{
    // A double holds every 32-bit integer exactly, so the detour through SetDoubleValue loses
    // nothing.
    SetDoubleValue(window, id, static_cast<double>(value));
}

void clPropertyBase::SetDoubleValue(wxWindow* window, int id, double value)
{
    if (wxSpinCtrlDbl* spin = FindControl<wxSpinCtrlDbl>(window, id))
        spin->SetValue(value);
}

void clPropertyBase::SetSliderValue(wxWindow* window, int id, int value)
{
    if (wxSlider* slider = FindControl<wxSlider>(window, id))
        slider->SetValue(value);
}

void clPropertyBase::SetTextValue(wxWindow* window, int id, const wxString& text)
{
    // wxTextCtrl sends a text event for SetValue, unlike for the ChangeValue used in
    // EnableAndClear.
    if (wxTextCtrl* field = FindControl<wxTextCtrl>(window, id))
        field->SetValue(text);
}

void clPropertyBase::SetLabels(wxWindow* window, std::initializer_list<PageLabel> labels)
{
    for (const PageLabel& label : labels)
        SetLabel(window, label.id, label.text);
}

// Changes the text and frees the minimum size but runs no layout; LayoutContainingSizer can do
// that afterwards.
void clPropertyBase::SetLabel(wxWindow* window, int id, const wxString& text)
{
    wxWindow* control = FindAny(window, id);
    if (!control)
        return;
    // Only these kinds take their size from their text. Other controls keep the minimum size they
    // were given.
    const bool sized = dynamic_cast<wxStaticTextBase*>(control) || dynamic_cast<wxCheckBox*>(control)
        || dynamic_cast<wxRadioButton*>(control) || dynamic_cast<wxButton*>(control);
    // The builders give most controls the text they keep: the toolkit would measure the same text again. The best
    // size measured for that text in the control's font still holds; only the minimum fixed when the control was
    // made (perhaps in another font) is let go, as below.
    if (control->GetLabel() == text) {
        if (sized)
            control->SetMinSize(wxDefaultSize);
        return;
    }
    control->SetLabel(text);
    // A label sized for the builder's text would cut a longer translation: its size follows the new text.
    if (sized) {
        control->InvalidateBestSize();
        control->SetMinSize(wxDefaultSize);
    }
}

void clPropertyBase::SetBitmap(wxWindow* window, int id, const wxBitmap& bitmap)
{
    if (wxStaticBitmapBase* control = FindControl<wxStaticBitmapBase>(window, id))
        control->SetBitmap(bitmap);
}

void clPropertyBase::SetValidator(wxWindow* window, int id, const wxValidator& validator)
{
    if (wxWindow* control = FindAny(window, id))
        control->SetValidator(validator);
}

// With include 1 only the listed characters can be typed; with any other value the listed ones are
// refused.
void clPropertyBase::SetCharFilter(wxWindow* window, int id, const wxString& characters, int include)
{
    wxTextCtrl* field = FindControl<wxTextCtrl>(window, id);
    if (!field)
        return;
    wxTextValidator validator(include == 1 ? wxFILTER_INCLUDE_CHAR_LIST : wxFILTER_EXCLUDE_CHAR_LIST);
    if (include == 1)
        validator.SetCharIncludes(characters);
    else
        validator.SetCharExcludes(characters);
    // The control keeps its own clone of the validator, so the local one may go out of scope.
    field->SetValidator(validator);
}

void clPropertyBase::SetUnsignedDecimalFilter(wxWindow* window, int id)
{
    if (wxSpinCtrlDbl* spin = FindControl<wxSpinCtrlDbl>(window, id))
        spin->SetPositiveRealFilter();
}

void clPropertyBase::SetSignedDecimalFilter(wxWindow* window, int id)
{
    if (wxSpinCtrlDbl* spin = FindControl<wxSpinCtrlDbl>(window, id))
        spin->SetRealFilter();
}

void clPropertyBase::SetIntegerFilter(wxWindow* window, int id)
{
    wxSpinCtrlDbl* spin = FindControl<wxSpinCtrlDbl>(window, id);
    if (!spin)
        return;
    // Whole numbers also need a whole step, or the arrows could move the value to a fraction.
    spin->SetIntegerFilter();
    spin->SetIncrement(1.0);
}

void clPropertyBase::SetDigits(wxWindow* window, int id, int digits, int formatKind)
{
    if (wxSpinCtrlDbl* spin = FindControl<wxSpinCtrlDbl>(window, id))
        spin->SetDigits(digits, formatKind);
}

void clPropertyBase::SetRange(wxWindow* window, int id, double minimum, double maximum)
{
    if (wxSpinCtrlDbl* spin = FindControl<wxSpinCtrlDbl>(window, id))
        spin->SetRange(minimum, maximum);
}

void clPropertyBase::SetIncrement(wxWindow* window, int id, double increment)
{
    if (wxSpinCtrlDbl* spin = FindControl<wxSpinCtrlDbl>(window, id))
        spin->SetIncrement(increment);
}

// Disabling also empties the control. Enabling does not bring the old value back, so the caller
// has to fill it again.
void clPropertyBase::EnableAndClear(wxWindow* window, int id, bool enable)
{
    wxWindow* control = FindAny(window, id);
    if (!control)
        return;
    if (!enable) {
        // An emptied field is no user input: no change event.
        if (auto* spin = dynamic_cast<wxSpinCtrlDbl*>(control))
            spin->SetValue(wxString(), true);
        else if (auto* field = dynamic_cast<wxTextCtrl*>(control))
            field->ChangeValue(wxString());
        else if (auto* choice = dynamic_cast<wxChoice*>(control))
            choice->SetSelection(wxNOT_FOUND);
    }
    control->Enable(enable);
}

void clPropertyBase::Show(wxWindow* window, int id, bool show)
{
    if (wxWindow* control = FindAny(window, id))
        control->Show(show);
}

bool clPropertyBase::IsShown(wxWindow* window, int id)
{
    // Tells the control's own flag only: it is true for a shown control on a hidden page.
    wxWindow* control = FindAny(window, id);
    return control && control->IsShown();
}

bool clPropertyBase::ControlExists(wxWindow* window, int id)
{
    return FindAny(window, id) != nullptr;
}

bool clPropertyBase::RemoveFromSizer(wxWindow* window, int id)
{
    if (!window)
        return false;
    return RemoveSizerOfControl(window, id);
}

// Lays out only the innermost sizer that holds the control, so neighbours in outer sizers do not
// move.
void clPropertyBase::LayoutContainingSizer(wxWindow* window, int id)
{
    wxWindow* control = FindAny(window, id);
    if (!control)
        return;
    if (wxSizer* sizer = control->GetContainingSizer())
        sizer->Layout();
}

void clPropertyBase::SetToolTip(wxWindow* window, int id, const wxString& text, int width)
{
    wxWindow* control = FindAny(window, id);
    if (!control)
        return;
    control->SetToolTip(text);
    // A width of 30 or less leaves the shared value alone: after 300, a call with 20 still leaves
    // 300.
    if (width > 30)
        g_toolTipMaxWidth = width;
}

int clPropertyBase::GetToolTipMaxWidth()
{
    return g_toolTipMaxWidth;
}

void clPropertyBase::SetMinWidth(wxWindow* window, int id, int width)
{
    wxWindow* control = FindAny(window, id);
    if (!control)
        return;
    // The height comes from the current effective minimum. SetInitialSize then makes the result
    // the new minimum, so a sizer will not shrink the control below this width.
    wxSize size = control->GetEffectiveMinSize();
    size.x = width;
    control->SetInitialSize(size);
}

void clPropertyBase::SetEditable(wxWindow* window, int id, bool editable)
{
    if (wxTextCtrl* field = FindControl<wxTextCtrl>(window, id))
        field->SetEditable(editable);
}

void clPropertyBase::SetForegroundColour(wxWindow* window, int id, const wxColour& colour)
{
    if (wxWindow* control = FindAny(window, id))
        control->SetForegroundColour(colour);
}

void clPropertyBase::SetUrl(wxWindow* window, int id, const wxString& target)
{
    if (auto* label = FindControl<clStaticTextOptionalURL>(window, id))
        label->SetURL(target);
}

// Fits a path to the width of its field by dropping leading folders and putting an ellipsis in
// front. Paths of up to four characters are shown as they are, with their separators unchanged.
void clPropertyBase::SetShortenedPath(wxWindow* window, int id, const wxString& path, wxChar separator, bool keepLast)
{
    wxTextCtrl* field = FindControl<wxTextCtrl>(window, id);
    if (!field)
        return;
    wxString text = path;
    wxString prefix;
    if (path.length() > 4) {
        const int available = field->GetSize().x - 4;
        text.Replace("/", wxString(separator));
        prefix = wxString(separator) + "..." + wxString(separator);
        const int prefixWidth = field->GetTextExtent(prefix).x;
        // Each pass removes the text up to and including the first separator. With a backslash as
        // separator, C:\Jobs\In\a.tif becomes Jobs\In\a.tif and then In\a.tif, until it fits
        // beside the prefix. With keepLast the cutting stops once a single part is left, even if
        // that is still too wide; without it the text can end up empty.
        while (!text.empty() && field->GetTextExtent(text).x + prefixWidth > available) {
            const int cut = text.Find(separator);
            text = cut == wxNOT_FOUND ? wxString() : text.Mid(static_cast<size_t>(cut) + 1);
            if (keepLast && text.Find(separator) == wxNOT_FOUND)
                break;
        }
        text = prefix + text;
    }
    field->SetValue(text);
}

void clPropertyBase::Wrap(wxWindow* window, int id, int width)
{
    if (width <= 10)
        return;
    // wxWidgets wraps by putting line breaks into the label, so a label given new text by SetLabel
    // has to be wrapped again.
    if (wxStaticTextBase* label = FindControl<wxStaticTextBase>(window, id))
        label->Wrap(width);
}

void clPropertyBase::WrapToParent(wxWindow* window, int id, int margin)
{
    wxStaticTextBase* label = FindControl<wxStaticTextBase>(window, id);
    if (!label)
        return;
    // Uses the width of the window passed in, or the label's own while that window has no size
    // yet. A window of 400 with margin 20 wraps at 380; a result of 10 or less leaves the label
    // unwrapped.
    int width = window->GetSize().x;
    if (width <= 0)
        width = label->GetSize().x;
    if (width - margin > 10)
        label->Wrap(width - margin);
}

// Returns what follows the last slash; backslashes count only in a path without any slash.
// C:\jobs\a.tif gives a.tif, while a bare a.tif or a path ending in its separator gives an empty
// string.
wxString clPropertyBase::FileNameOfPath(const wxString& path)
{
    int cut = path.Find('/', true);
    if (cut == wxNOT_FOUND)
        cut = path.Find('\\', true);
    if (cut == wxNOT_FOUND)
        return wxString();
    return path.Mid(static_cast<size_t>(cut) + 1);
}

wxString clPropertyBase::IntToString(int value)
{
    return wxString::Format("%d", value);
}

// Reads the leading decimal number and ignores what follows it: "12 mm" gives 12, and text without
// a leading number gives 0. A number too large for long is limited to the nearest end of its
// range.
long clPropertyBase::StringToLong(const wxString& text)
{
    return std::wcstol(text.wc_str(), nullptr, 10);
}
