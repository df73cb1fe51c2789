/*
 * Runs the verification panel, which joins one measuring device group with two control strip
 * groups and keeps them in step. Control events bubble up to the panel, are routed by id block to
 * the group that owns the control, and may then change the other groups: a new device resets both
 * strips, and a chart choice can lock the other strip's choice. A strip tab may still be waiting
 * to be built, so loading, saving and change counting go only to the built strips. Device, job
 * state and label permission are remembered here and replayed to a strip built later. Actions that
 * must leave changes in both strips build the waiting tabs first.
 */
#include "properties/PropertiesVerify.h"

#include "core/WindowTree.h"
#include "core/clTranslator.h"
#include "properties/PropertyNotebooks.h"
#include "properties/verify/VerifyIds.h"
#include "properties/verify/VerifyRules.h"
#include "properties/verify/clPropertyControlStrip.h"
#include "properties/verify/clPropertyDeviceVerification.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/radiobut.h>

// The groups are created without any window, so setters can reach them before AttachPages gives
// them their pages.
PropertiesVerify::PropertiesVerify(wxWindow* parent, PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : PropertiesPanel(parent, mode, logger, frame)
    , m_pDevice(std::make_unique<clPropertyDeviceVerification>(mode, logger, frame))
    , m_pStrip1(std::make_unique<clPropertyControlStrip1>(mode, logger, frame))
    , m_pStrip2(std::make_unique<clPropertyControlStrip2>(mode, logger, frame))
{
    // One handler serves all four event types; RouteCommand tells the controls apart by id alone.
    for (const auto& type : { wxEVT_CHECKBOX, wxEVT_BUTTON, wxEVT_CHOICE, wxEVT_RADIOBUTTON })
        Bind(type, &PropertiesVerify::RouteCommand, this);
    // Grid events are bound by grid id, so OnCriteriaGridEvent only receives events from these two
    // grids.
    for (const int grid : { int(ControlStripId::ToleranceGrid), int(ControlStrip2Id::ToleranceGrid) }) {
        Bind(wxEVT_GRID_CELL_LEFT_CLICK, &PropertiesVerify::OnCriteriaGridEvent, this, grid);
        Bind(wxEVT_GRID_CELL_CHANGED, &PropertiesVerify::OnCriteriaGridEvent, this, grid);
    }
    Bind(wxEVT_SIZE, &PropertiesVerify::OnSize, this);
}

// Defined here, where the group headers are included, because destroying a unique_ptr needs the
// complete type.
PropertiesVerify::~PropertiesVerify() = default;

// Returns the group without building its tab. The strip number doubles as the tab key: 1 and 2
// give a group, any other number gives null.
clPropertyControlStrip* PropertiesVerify::StripGroup(int strip) const
{
    return strip == 2 ? m_pStrip2.get() : (strip == 1 ? m_pStrip1.get() : nullptr);
}

// Unlike StripGroup, this builds a waiting tab first, so calling it can create windows and load
// the strip. Use it when the page's controls are needed.
clPropertyControlStrip* PropertiesVerify::GetStrip(int strip)
{
    BuildTabOf(strip);
    return StripGroup(strip);
}

bool PropertiesVerify::IsStripBuilt(int strip) const
{
    return !WaitingTab(strip);
}

// Callers that loop over this list leave a waiting strip untouched; it catches up in LoadLateTab.
std::vector<clPropertyControlStrip*> PropertiesVerify::BuiltStrips() const
{
    std::vector<clPropertyControlStrip*> strips;
    for (const int strip : { kVerifyStrip1Tab, kVerifyStrip2Tab }) {
        if (IsStripBuilt(strip))
            strips.push_back(StripGroup(strip));
    }
    return strips;
}

// Every group gets the access at once, built or not, so that a strip built later already has it
// when it loads.
void PropertiesVerify::SetTicketAccess(ComGUIManager* manager)
{
    PropertiesPanel::SetTicketAccess(manager);
    m_pDevice->SetTicketAccess(manager);
    m_pStrip1->SetTicketAccess(manager);
    m_pStrip2->SetTicketAccess(manager);
}

void PropertiesVerify::SetSettingsFile(clSettingsXml* settings)
{
    PropertiesPanel::SetSettingsFile(settings);
    m_pStrip1->SetSettings(settings);
    m_pStrip2->SetSettings(settings);
    m_pDevice->SetSettings(settings);
}

void PropertiesVerify::SetPreviewMediator(clPreviewMediator* mediator)
{
    PropertiesPanel::SetPreviewMediator(mediator);
    m_pDevice->SetPreviewMediator(mediator);
    m_pStrip1->SetPreviewMediator(mediator);
    m_pStrip2->SetPreviewMediator(mediator);
}

void PropertiesVerify::SetPageControlListener(clPageControlListener* listener)
{
    m_pStrip1->SetPageControlListener(listener);
    m_pStrip2->SetPageControlListener(listener);
}

void PropertiesVerify::AttachPages(wxWindow* device, wxWindow* strip1, wxWindow* strip2)
{
    // The array index is the tab key: 0 for the device, 1 and 2 for the strips. The loop below
    // relies on this order.
    m_pages[0] = device;
    m_pages[1] = strip1;
    m_pages[2] = strip2;
    if (device)
        m_pDevice->AttachPage(device);
    // A strip page the caller filled itself is attached at once; an empty one waits for its first show.
    for (const int strip : { kVerifyStrip1Tab, kVerifyStrip2Tab }) {
        wxWindow* page = m_pages[strip];
        if (page && page->GetChildren().empty())
            AddLateTab(page, strip);
        else if (page)
            StripGroup(strip)->AttachPage(page);
    }
    // Attaching is no change by the user, so whatever it marked is dropped.
    ClearModified();
}

void PropertiesVerify::BuildLateTab(int key, wxWindow* tab)
{
    clPropertyControlStrip* strip = StripGroup(key);
    if (!strip)
        return;
    BuildVerifyTab(tab, key);
    strip->AttachPage(tab);
    // Empty until EnableAutoPrintLabel is first called; until then the strip keeps the state its
    // own page gave it.
    if (m_autoPrintLabel)
        strip->EnableAutoPrintLabel(*m_autoPrintLabel);
}

// Brings a newly built strip to the state the built ones reached through Load and the calls made
// since. The order matters: the ticket is read first, then the later changes are laid over it.
void PropertiesVerify::LoadLateTab(int key, int ticketId)
{
    clPropertyControlStrip* strip = StripGroup(key);
    if (!strip)
        return;
    strip->ClearModified();
    // Ids below -1 are taken as -1, so -5 loads as -1, the same rule as in Load.
    strip->Load(ticketId < -1 ? -1 : ticketId);
    // What reached the built strips after their load: the measuring device of a new printer, the job's state
    // and whether labels may be printed.
    if (m_deviceChangedSinceLoad)
        strip->SetDeviceId(GetMeasuringDeviceId());
    // The state is replayed only if it was reported for the job now loaded. With job 7 loaded, a
    // remembered 7 is replayed and a remembered 9 is not.
    if (m_jobStateId >= 0 && m_jobStateId == m_currentJobId)
        strip->UpdateJobState(m_jobStateId);
    if (m_autoPrintLabel)
        strip->EnableAutoPrintLabel(*m_autoPrintLabel);
    if (m_currentJobId != -1)
        EnforceExclusivePrinterCharts();
    // Cleared a second time because the replayed calls may mark controls, and none of them is an
    // edit by the user.
    strip->ClearModified();
}

long PropertiesVerify::Load(int ticketId)
{
    PropertiesPanel::Load(ticketId);
    m_currentJobId = ticketId < -1 ? -1 : ticketId;
    // The notes kept for late strips belong to the previous load. Left standing, they would be
    // replayed over the newly loaded ticket.
    m_deviceChangedSinceLoad = false;
    m_jobStateId = -1;
    // The device loads before the strips because they are handed its id next.
    long result = m_pDevice->Load(m_currentJobId);
    // A workflow without a measuring device shows the default one, unwritten: the strips list its charts.
    for (const int strip : { kVerifyStrip1Tab, kVerifyStrip2Tab })
        StripGroup(strip)->SetUnstoredDeviceId(m_pDevice->GetDeviceId());
    for (clPropertyControlStrip* strip : BuiltStrips())
        result = strip->Load(m_currentJobId);
    RelayoutScrolledPage(this);
    // Runs after the strips have loaded, since the rule is read from the charts now selected in
    // their controls.
    if (m_currentJobId != -1)
        EnforceExclusivePrinterCharts();
    return result;
}

long PropertiesVerify::Save()
{
    long result = m_pDevice->Save();
    for (clPropertyControlStrip* strip : BuiltStrips())
        result = strip->Save();
    return result;
}

// Adds up the counts of the device and the built strips; a waiting strip holds no changes to
// count.
bool PropertiesVerify::IsModified() const
{
    int count = m_pDevice->GetModifiedCount();
    for (clPropertyControlStrip* strip : BuiltStrips())
        count += strip->GetModifiedCount();
    return count > 0;
}

void PropertiesVerify::ClearModified()
{
    m_pDevice->ClearModified();
    for (clPropertyControlStrip* strip : BuiltStrips())
        strip->ClearModified();
}

void PropertiesVerify::RestoreDefaults()
{
    // The defaults are written as changes of every strip, so every strip must exist to hold them.
    BuildAllTabs();
    m_pDevice->RestoreFactoryDefaults();
    m_pStrip1->ResetToDefaults();
    m_pStrip2->ResetToDefaults();
    // Takes the same path as a device choice by the user: the device group handles the event, then
    // ApplyDeviceToStrips resets both strips for the restored device. The direct call finishes
    // this before the method returns.
    wxCommandEvent event(wxEVT_CHOICE, DeviceVerifierId::DeviceChoice);
    OnCommand(event);
}

int PropertiesVerify::GetMeasuringDeviceId() const
{
    return m_pDevice->GetDeviceId();
}

// Both strips always get the device id, but their charts and values are reset only when the new
// printer's list no longer holds the previous device.
void PropertiesVerify::OnPrinterChanged(int printerModel)
{
    // Read before the list is refilled, because refilling may change the selected device.
    const wxString previous = m_pDevice->GetDeviceName();
    m_pDevice->FillDeviceList(printerModel);
    const bool unlisted = m_pDevice->IsDeviceUnlisted(previous);
    // The strips are reset as changes of their pages: they must exist to hold them.
    if (unlisted)
        BuildAllTabs();
    // Tells LoadLateTab to hand the current device to a strip built later, as its own load would
    // not know of this change.
    m_deviceChangedSinceLoad = true;
    for (clPropertyControlStrip* strip : { m_pStrip1.get(), m_pStrip2.get() }) {
        strip->SetDeviceId(GetMeasuringDeviceId());
        if (unlisted) {
            strip->FillChartChoice();
            strip->ResetToDefaults();
        }
    }
    EnforceExclusivePrinterCharts();
}

void PropertiesVerify::EnableAutoPrintLabel(bool allowed)
{
    m_autoPrintLabel = allowed;
    for (clPropertyControlStrip* strip : BuiltStrips())
        strip->EnableAutoPrintLabel(allowed);
}

int PropertiesVerify::UpdateJobState(int jobId)
{
    // Kept so that LoadLateTab can pass it to a strip that is still waiting; Load resets it to -1.
    m_jobStateId = jobId;
    for (clPropertyControlStrip* strip : BuiltStrips())
        strip->UpdateJobState(jobId);
    return 0;
}

// A strip built later lists the charts when it is built.
void PropertiesVerify::ReloadControlStripLists()
{
    if (IsStripBuilt(kVerifyStrip1Tab)) {
        m_pStrip1->LoadFromTicket();
        m_pStrip1->FillChartChoice();
        // Read again after the list is refilled, so that the controls end on the ticket's values.
        m_pStrip1->LoadFromTicket();
    }
    if (IsStripBuilt(kVerifyStrip2Tab))
        m_pStrip2->FillChartChoice();
}

// The strip's placement is read from its page's controls, so its tab is built first.
bool PropertiesVerify::IsStripOn(int stripNumber, int radioId) const
{
    // The cast is needed because this const query may build the strip's tab.
    const clPropertyControlStrip* strip = const_cast<PropertiesVerify*>(this)->GetStrip(stripNumber);
    if (!strip || !strip->IsChartChosen())
        return false;
    auto* radio = clPropertyBase::FindControl<wxRadioButton>(const_cast<PropertiesVerify*>(this), radioId);
    // A selected but disabled radio button does not count as a placement.
    return radio && radio->GetValue() && radio->IsEnabled();
}

bool PropertiesVerify::IsControlStripOnPages() const
{
    // The second strip is asked, and its tab built, only if the first one answers no.
    return IsStripOn(1, ControlStripId::PagesRadio) || IsStripOn(2, ControlStrip2Id::PagesRadio);
}

bool PropertiesVerify::IsControlStripOnSheets() const
{
    return IsStripOn(1, ControlStripId::SheetsRadio) || IsStripOn(2, ControlStrip2Id::SheetsRadio);
}

bool PropertiesVerify::IsPrinterSpecificChart(const wxString& chartName)
{
    return verify::IsPrinterSpecificChart(chartName);
}

// A printer-specific chart in one strip locks the chart choice of the other. This method only
// disables; the choice is enabled again by OnControlStripCommand or ApplyDeviceToStrips.
void PropertiesVerify::EnforceExclusivePrinterCharts()
{
    if (IsPrinterSpecificChart(clPropertyBase::GetStringSelection(this, ControlStripId::ChartChoice, "")))
        clPropertyBase::Enable(this, ControlStrip2Id::ChartChoice, false);
    if (IsPrinterSpecificChart(clPropertyBase::GetStringSelection(this, ControlStrip2Id::ChartChoice, "")))
        clPropertyBase::Enable(this, ControlStripId::ChartChoice, false);
}

void PropertiesVerify::RouteCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The id blocks must not overlap, as the first match wins. An event outside all three is
    // skipped so that other handlers can still get it.
    if (id >= DeviceVerifierId::First && id <= DeviceVerifierId::Last)
        OnCommand(event);
    else if (id >= ControlStripId::First && id <= ControlStripId::Last)
        OnControlStrip1Command(event);
    else if (id >= ControlStrip2Id::First && id <= ControlStrip2Id::Last)
        OnControlStrip2Command(event);
    else
        event.Skip();
}

void PropertiesVerify::ApplyDeviceToStrips()
{
    // Each strip is reset and written for the new device: both must exist.
    BuildAllTabs();
    for (clPropertyControlStrip* strip : { m_pStrip1.get(), m_pStrip2.get() }) {
        // The device id comes first, so that the chart list, the defaults and the chart written to
        // the ticket all follow the new device.
        strip->SetDeviceId(GetMeasuringDeviceId());
        strip->FillChartChoice();
        strip->ResetToDefaults();
        strip->WriteChartToTicket();
        // Lifts a lock that an earlier printer-specific chart may have left on this choice.
        clPropertyBase::Enable(this, strip->Id(ControlStripId::ChartChoice), true);
    }
}

void PropertiesVerify::OnCommand(wxCommandEvent& event)
{
    // The device group handles the event first, so that GetMeasuringDeviceId gives the new device
    // when the strips ask for it.
    m_pDevice->OnCommand(event);
    if (event.GetId() == DeviceVerifierId::DeviceChoice)
        ApplyDeviceToStrips();
}

void PropertiesVerify::OnControlStrip1Command(wxCommandEvent& event)
{
    OnControlStripCommand(1, event);
}

void PropertiesVerify::OnControlStrip2Command(wxCommandEvent& event)
{
    OnControlStripCommand(2, event);
}

void PropertiesVerify::OnControlStripCommand(int strip, wxCommandEvent& event)
{
    clPropertyControlStrip* own = StripGroup(strip);
    // 3 - strip names the opposite strip: 1 gives 2, and 2 gives 1.
    clPropertyControlStrip* other = StripGroup(3 - strip);
    own->OnCommand(event);
    const int id = event.GetId();
    // Id turns the first strip's control id into this strip's own, so one body serves both strips.
    if (id == own->Id(ControlStripId::ChartChoice)) {
        const wxString chart = clPropertyBase::GetStringSelection(this, id, event.GetString());
        // A strip built later takes the rule from EnforceExclusivePrinterCharts after its load.
        if (IsStripBuilt(3 - strip))
            other->SetChartChoiceEnabled(!IsPrinterSpecificChart(chart));
    } else if ((id == own->Id(ControlStripId::AddPresetButton) || id == own->Id(ControlStripId::RemovePresetButton))
        && IsStripBuilt(3 - strip)) {
        // The other strip's grid is written to the job before its preset list is refilled, so that
        // refilling cannot lose its values.
        other->WriteToleranceGridToJob();
        other->FillPresetChoice();
    }
}

void PropertiesVerify::OnCriteriaGridEvent(wxGridEvent& event)
{
    const bool changed = event.GetEventType() == wxEVT_GRID_CELL_CHANGED;
    // Only the two tolerance grids are bound to this handler, so an id other than the first
    // strip's means the second strip.
    clPropertyControlStrip* strip = event.GetId() == ControlStripId::ToleranceGrid ? m_pStrip1.get() : m_pStrip2.get();
    strip->OnToleranceGridEvent(event.GetRow(), event.GetCol(), changed);
    // A click goes on to the grid, which starts the editor.
    event.Skip();
}

void PropertiesVerify::OnSize(wxSizeEvent& event)
{
    // Skipped before the early return, so that the default size handling also runs for nested and
    // empty sizes.
    event.Skip();
    const wxSize size = event.GetSize();
    // The relayout resizes this panel again: the size event it raises is not answered a second time.
    if (m_inSize || size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return;
    m_inSize = true;
    RelayoutScrolledPage(this);
    m_inSize = false;
}
