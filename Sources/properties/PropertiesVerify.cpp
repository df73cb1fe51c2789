#include "properties/PropertiesVerify.h"

#include "core/WindowTree.h"
#include "core/clTranslator.h"
#include "properties/verify/VerifyIds.h"
#include "properties/verify/VerifyRules.h"
#include "properties/verify/clPropertyControlStrip.h"
#include "properties/verify/clPropertyDeviceVerification.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/radiobut.h>

PropertiesVerify::PropertiesVerify(wxWindow* parent, int mode, CLogger* logger)
    : PropertiesPanel(parent, mode, logger)
    , m_pDevice(std::make_unique<clPropertyDeviceVerification>(static_cast<unsigned char>(mode), logger))
    , m_pStrip1(std::make_unique<clPropertyControlStrip1>(static_cast<unsigned char>(mode), logger))
    , m_pStrip2(std::make_unique<clPropertyControlStrip2>(static_cast<unsigned char>(mode), logger))
{
    for (const auto& type : { wxEVT_CHECKBOX, wxEVT_BUTTON, wxEVT_CHOICE, wxEVT_RADIOBUTTON })
        Bind(type, &PropertiesVerify::RouteCommand, this);
    for (const int grid : { int(ControlStripId::ToleranceGrid), int(ControlStrip2Id::ToleranceGrid) }) {
        Bind(wxEVT_GRID_CELL_LEFT_CLICK, &PropertiesVerify::OnCriteriaGridEvent, this, grid);
        Bind(wxEVT_GRID_CELL_CHANGED, &PropertiesVerify::OnCriteriaGridEvent, this, grid);
    }
    Bind(wxEVT_SIZE, &PropertiesVerify::OnSize, this);
}

PropertiesVerify::~PropertiesVerify() = default;

clPropertyControlStrip* PropertiesVerify::GetStrip(int strip) const
{
    return strip == 2 ? m_pStrip2.get() : (strip == 1 ? m_pStrip1.get() : nullptr);
}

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
    m_pages[0] = device;
    m_pages[1] = strip1;
    m_pages[2] = strip2;
    if (device)
        m_pDevice->AttachPage(device);
    if (strip1)
        m_pStrip1->AttachPage(strip1);
    if (strip2)
        m_pStrip2->AttachPage(strip2);
    ClearModified();
}

long PropertiesVerify::Load(int ticketId)
{
    PropertiesPanel::Load(ticketId);
    m_currentJobId = ticketId < -1 ? -1 : ticketId;
    m_pDevice->Load(m_currentJobId);
    m_pStrip1->Load(m_currentJobId);
    const long result = m_pStrip2->Load(m_currentJobId);
    RelayoutScrolledPage(this);
    if (m_currentJobId != -1)
        EnforceExclusivePrinterCharts();
    return result;
}

long PropertiesVerify::Save()
{
    m_pDevice->Save();
    m_pStrip1->Save();
    return m_pStrip2->Save();
}

bool PropertiesVerify::IsModified() const
{
    return m_pDevice->GetModifiedCount() + m_pStrip1->GetModifiedCount() + m_pStrip2->GetModifiedCount() > 0;
}

void PropertiesVerify::ClearModified()
{
    m_pDevice->ClearModified();
    m_pStrip1->ClearModified();
    m_pStrip2->ClearModified();
}

void PropertiesVerify::RestoreDefaults()
{
    m_pDevice->RestoreFactoryDefaults();
    m_pStrip1->ResetToDefaults();
    m_pStrip2->ResetToDefaults();
    wxCommandEvent event(wxEVT_CHOICE, DeviceVerifierId::DeviceChoice);
    OnCommand(event);
}

int PropertiesVerify::GetMeasuringDeviceId() const
{
    return m_pDevice->GetDeviceId();
}

void PropertiesVerify::OnPrinterChanged(int printerModel)
{
    const wxString previous = m_pDevice->GetDeviceName();
    m_pDevice->FillDeviceList(printerModel);
    const bool unlisted = m_pDevice->IsDeviceUnlisted(previous);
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
    m_pStrip1->EnableAutoPrintLabel(allowed);
    m_pStrip2->EnableAutoPrintLabel(allowed);
}

int PropertiesVerify::UpdateJobState(int jobId)
{
    m_pStrip1->UpdateJobState(jobId);
    m_pStrip2->UpdateJobState(jobId);
    return 0;
}

void PropertiesVerify::ReloadControlStripLists()
{
    m_pStrip1->LoadFromTicket();
    m_pStrip1->FillChartChoice();
    m_pStrip1->LoadFromTicket();
    m_pStrip2->FillChartChoice();
}

bool PropertiesVerify::IsStripOn(const clPropertyControlStrip* strip, int radioId) const
{
    if (!strip || !strip->IsChartChosen())
        return false;
    auto* radio = clPropertyBase::FindControl<wxRadioButton>(const_cast<PropertiesVerify*>(this), radioId);
    return radio && radio->GetValue() && radio->IsEnabled();
}

bool PropertiesVerify::IsControlStripOnPages() const
{
    return IsStripOn(m_pStrip1.get(), ControlStripId::PagesRadio)
        || IsStripOn(m_pStrip2.get(), ControlStrip2Id::PagesRadio);
}

bool PropertiesVerify::IsControlStripOnSheets() const
{
    return IsStripOn(m_pStrip1.get(), ControlStripId::SheetsRadio)
        || IsStripOn(m_pStrip2.get(), ControlStrip2Id::SheetsRadio);
}

bool PropertiesVerify::IsPrinterSpecificChart(const wxString& chartName)
{
    return verify::IsPrinterSpecificChart(chartName);
}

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
    for (clPropertyControlStrip* strip : { m_pStrip1.get(), m_pStrip2.get() }) {
        strip->SetDeviceId(GetMeasuringDeviceId());
        strip->FillChartChoice();
        strip->ResetToDefaults();
        strip->WriteChartToTicket();
        clPropertyBase::Enable(this, strip->Id(ControlStripId::ChartChoice), true);
    }
}

void PropertiesVerify::OnCommand(wxCommandEvent& event)
{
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
    clPropertyControlStrip* own = GetStrip(strip);
    clPropertyControlStrip* other = GetStrip(3 - strip);
    own->OnCommand(event);
    const int id = event.GetId();
    if (id == own->Id(ControlStripId::ChartChoice)) {
        const wxString chart = clPropertyBase::GetStringSelection(this, id, event.GetString());
        other->SetChartChoiceEnabled(!IsPrinterSpecificChart(chart));
    } else if (id == own->Id(ControlStripId::AddPresetButton) || id == own->Id(ControlStripId::RemovePresetButton)) {
        other->WriteToleranceGridToJob();
        other->FillPresetChoice();
    }
}

void PropertiesVerify::OnCriteriaGridEvent(wxGridEvent& event)
{
    const bool changed = event.GetEventType() == wxEVT_GRID_CELL_CHANGED;
    clPropertyControlStrip* strip = event.GetId() == ControlStripId::ToleranceGrid ? m_pStrip1.get() : m_pStrip2.get();
    strip->OnToleranceGridEvent(event.GetRow(), event.GetCol(), changed);
    // A click goes on to the grid, which starts the editor.
    event.Skip();
}

void PropertiesVerify::OnSize(wxSizeEvent& event)
{
    event.Skip();
    const wxSize size = event.GetSize();
    // The relayout resizes this panel again: the size event it raises is not answered a second time.
    if (m_inSize || size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return;
    m_inSize = true;
    RelayoutScrolledPage(this);
    m_inSize = false;
}
