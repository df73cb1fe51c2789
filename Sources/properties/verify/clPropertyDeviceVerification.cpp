/*
 * Lets the user pick a measuring device and its options and keeps them under the MeasurementData
 * keys of a ticket. LoadFromTicket fills the members; MembersToControls then lists the devices
 * that suit the printer model, selects the wanted one and lays its capabilities, its defaults and
 * the stored options over the controls, in that order. User changes go through OnCommand into the
 * members, but SaveToTicket reads the controls and the capability bytes of the last device
 * applied. m_bBusy keeps OnCommand quiet while code fills the page. In job mode loading, showing,
 * event handling and saving do nothing.
 */
#include "properties/verify/clPropertyDeviceVerification.h"

#include "core/ComGUIManager.h"
#include "core/Logger.h"
#include "core/clTranslator.h"
#include "properties/color/ColorPresets.h"
#include "properties/verify/VerifyIds.h"
#include "properties/verify/VerifyRules.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/event.h>

using namespace DeviceVerifierId;

namespace {
constexpr int kPropagate = 1;
const char kKeyBase[] = "Workflow/Verify/MeasurementData/";

// Returns a temporary, so a c_str() taken from it is valid only within the same full expression;
// callers pass it straight into the ticket call.
std::string KeyOf(const char* name)
{
    return std::string(kKeyBase) + name;
}

// A caption with its two radio buttons. The first button is stored as 0, the second as 1, and
// capabilityByte is the index in m_capabilities that tells whether the device offers the option.
struct OptionPair {
    int label, first, second;
    int capabilityByte;
};

// The order is relied on by index: OnOptionRadio, OptionValuesToControls and SaveToTicket pair
// entry 0 with the device mode, 1 with positioning, 2 with the measurement type and 3 with the
// aperture. Reordering the rows alone would store one option under another's key.
const OptionPair kPairs[] = {
    { DeviceModeLabel, ReflectionRadio, TransmissionRadio, 5 },
    { PositioningLabel, AutomaticRadio, ManualRadio, 3 },
    { MeasurementTypeLabel, FastRadio, UpDownRadio, 4 },
    { ApertureLabel, Aperture2mmRadio, Aperture6mmRadio, 6 },
};

} // namespace

const char* const clPropertyDeviceVerification::kDefaultDeviceName = "QEL DM-4200";

clPropertyDeviceVerification::clPropertyDeviceVerification(
    PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
    , m_broker(std::make_shared<Platform::GaugeBroker>())
{
}

void clPropertyDeviceVerification::AttachPage(wxWindow* page)
{
    if (IsJobMode())
        return;
    m_pPage = page;
    if (!page)
        return;
    // Deaf to the controls until the first load has filled them.
    m_bBusy = 1;
    m_nFirstControlId = First;
    m_nLastControlId = Last;
    SetLabels(page,
        { { Title, Translate("Measuring device setup") }, { DeviceLabel, Translate("Device:") },
            { SystemBeepCheck, Translate("Use system speaker beep") }, { DeviceModeLabel, Translate("Device mode:") },
            { ReflectionRadio, Translate("Reflection") }, { TransmissionRadio, Translate("Transmission") },
            { PositioningLabel, Translate("Positioning:") }, { AutomaticRadio, Translate("Automatic") },
            { ManualRadio, Translate("Manual") }, { MeasurementTypeLabel, Translate("Type of measurement:") },
            { FastRadio, Translate("Fast") }, { UpDownRadio, Translate("Up-Down") },
            { ApertureLabel, Translate("Aperture size:") }, { Aperture2mmRadio, "2 mm" },
            { Aperture6mmRadio, "6 mm" } });
    // Fills only the name and id arrays. The choice gets its items in FillChoiceAndApply, once the
    // ticket has given the printer model to filter by.
    ListDevices(3);
}

// Names and ids are parallel arrays: FillChoiceAndApply uses one index for both, so they have to
// be cleared and filled together.
void clPropertyDeviceVerification::ListDevices(int filter)
{
    std::string problem;
    m_broker = Platform::GetGaugeBroker(&problem);
    if (!problem.empty() && m_pLogger)
        m_pLogger->LogInfo(wxString::FromUTF8(problem));
    m_deviceNames.clear();
    m_deviceIds.clear();
    m_broker->EnumerateDevices(m_deviceNames, m_deviceIds, filter);
}

// m_bLoaded is false when LoadFromTicket met a ticket other than a workflow without a device name;
// the device choice then counts as modified although the user touched nothing.
int clPropertyDeviceVerification::Load(int ticketId)
{
    if (IsJobMode())
        return 0;
    const int result = clPropertyBase::Load(ticketId);
    if (!m_bLoaded)
        MarkModified(DeviceChoice);
    return result;
}

int clPropertyDeviceVerification::GetDeviceListFilter(int printerModel) const
{
    if (!m_pTicketAccess)
        return 0;
    bool option65 = false;
    // The option list has no stored length. A -1 alone could be a stored value, so the loop ends
    // only if the ticket also has no value at that index. With options 12 and 65, index 2 yields
    // -1 and no value, and the loop stops with option65 set.
    for (int index = 0;; ++index) {
        const int option = m_pTicketAccess->GetTicketIntAt(
            kTicketKindPrinterModelInfo, printerModel, index, "Output/Prn/Info/Option/ID", -1);
        if (option == -1
            && !m_pTicketAccess->HasTicketValue(
                kTicketKindPrinterModelInfo, printerModel, "Output/Prn/Info/Option/ID", index))
            break;
        option65 = option65 || option == 65;
    }
    const int manufacturer = m_pTicketAccess->GetTicketInt(
        kTicketKindPrinterModelInfo, printerModel, "Output/Prn/Info/Manufacturer/ManufacturerID", 0);
    return verify::DeviceListFilter(option65, manufacturer);
}

// The device name decides whether anything is stored: without it the other keys are not read. An
// option missing beside a name becomes -1, which OptionValuesToControls takes as "keep the
// device's default".
int clPropertyDeviceVerification::LoadFromTicket()
{
    if (IsJobMode())
        return 0;
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& t = *m_pTicketAccess;
    m_strDeviceName = t.GetTicketString(m_nTicketKind, m_nTicketId, KeyOf("DeviceName").c_str(), wxString());
    if (!m_strDeviceName.empty()) {
        m_nDeviceId = t.GetTicketInt(m_nTicketKind, m_nTicketId, KeyOf("DeviceId").c_str(), -1);
        m_nSystemBeep = t.GetTicketInt(m_nTicketKind, m_nTicketId, KeyOf("UseSystemBeep").c_str(), -1);
        m_nDeviceMode = t.GetTicketInt(m_nTicketKind, m_nTicketId, KeyOf("DeviceMode").c_str(), -1);
        // SaveToTicket spells this key and AppertureSize the same way; changing the spelling on
        // one side alone would make the stored value load as -1.
        m_nPositioning = t.GetTicketInt(m_nTicketKind, m_nTicketId, KeyOf("Postioning").c_str(), -1);
        m_nMeasurementType = t.GetTicketInt(m_nTicketKind, m_nTicketId, KeyOf("MeasurementType").c_str(), -1);
        m_nApertureSize = t.GetTicketInt(m_nTicketKind, m_nTicketId, KeyOf("AppertureSize").c_str(), -1);
        m_bLoaded = true;
        return 0;
    }
    if (m_nTicketKind != kTicketKindWorkflow) {
        m_bLoaded = false;
        return 0;
    }
    // A workflow that never had a device shows the default one, and its strips list that device's charts
    // (PropertiesVerify hands them its id). Showing it writes nothing: the workflow takes the device with the
    // user's next save of the page.
    m_strDeviceName = kDefaultDeviceName;
    m_nDeviceId = kDefaultDeviceId;
    // 0 unticks the beep box if the device has a beep, whereas the -1 of the options below leaves
    // the device's own defaults standing.
    m_nSystemBeep = 0;
    m_nDeviceMode = m_nPositioning = m_nMeasurementType = m_nApertureSize = -1;
    m_bLoaded = true;
    return 0;
}

// Needs m_pTicketAccess to be set; SaveToTicket checks it before the first call.
void clPropertyDeviceVerification::WriteInt(const char* key, int value)
{
    m_pTicketAccess->SetTicketInt(m_nTicketKind, m_nTicketId, KeyOf(key).c_str(), value, -1, kPropagate);
}

void clPropertyDeviceVerification::MembersToControls()
{
    if (IsJobMode())
        return;
    m_bBusy = 1;
    RefillDeviceList();
    // Also ends the deafness that began at attach.
    m_bBusy = 0;
}

void clPropertyDeviceVerification::RefillDeviceList()
{
    if (IsJobMode())
        return;
    std::string problem;
    m_broker = Platform::GetGaugeBroker(&problem);
    if (!m_pTicketAccess)
        return;
    // A workflow reaches the model through its connected printer, while other ticket kinds hold
    // the model themselves. A missing value gives 0.
    if (m_nTicketKind == kTicketKindWorkflow) {
        const int printer
            = m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "Workflow/ConnectedPrinter/ID", 0);
        m_nPrinterModel = m_pTicketAccess->GetTicketInt(kTicketKindPrinter, printer, "Output/Prn/Printer/Model", 0);
    } else {
        m_nPrinterModel = m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "Output/Prn/Printer/Model", 0);
    }
    ListDevices(GetDeviceListFilter(m_nPrinterModel));
    FillChoiceAndApply();
}

// An empty device list leaves the choice, its items and the option controls as they were.
void clPropertyDeviceVerification::FillChoiceAndApply()
{
    auto* choice = FindControl<wxChoice>(m_pPage, DeviceChoice);
    if (!choice || m_deviceNames.empty()) {
        if (m_deviceNames.empty() && m_pLogger)
            m_pLogger->LogInfo("The measuring-instrument manager lists no device; the device choice keeps its items");
        return;
    }
    choice->Clear();
    // The id itself is carried in the client data pointer; it is cast back to a number when read
    // and must not be dereferenced.
    for (size_t i = 0; i < m_deviceNames.size(); ++i)
        choice->Append(wxString::FromUTF8(m_deviceNames[i]), reinterpret_cast<void*>(m_deviceIds[i]));
    const wxString wanted = m_strDeviceName.empty() ? wxString(kDefaultDeviceName) : m_strDeviceName;
    // The search ignores case. A device that is not listed falls back to the first entry;
    // m_strDeviceName keeps the stored name, but a save writes the entry selected here.
    int index = choice->FindString(wanted, false);
    if (index == wxNOT_FOUND)
        index = 0;
    choice->SetSelection(index);
    const long id = reinterpret_cast<long>(choice->GetClientData(static_cast<unsigned>(index)));
    // The order matters: the capabilities must be known before OptionValuesToControls tests them,
    // and the defaults must come before the stored values, which would otherwise be overwritten.
    ApplyDeviceCapabilities(id);
    ApplyDeviceDefaults(id);
    OptionValuesToControls();
}

void clPropertyDeviceVerification::FillDeviceList(int printerModel)
{
    if (IsJobMode())
        return;
    {
        ScopedBusy busy(m_bBusy);
        ListDevices(GetDeviceListFilter(printerModel));
        FillChoiceAndApply();
    }
    // Sent after the busy scope has closed, since OnCommand returns at once while m_bBusy is set.
    // It marks the choice modified, takes the selected device into the members and puts that
    // device's defaults over the stored options just shown.
    wxCommandEvent event(wxEVT_CHOICE, DeviceChoice);
    OnCommand(event);
}

// Changes the controls only, which is enough for SaveToTicket because it reads them. The options
// go to the first button of each pair: Reflection, Automatic, Fast and 2 mm.
void clPropertyDeviceVerification::RestoreFactoryDefaults()
{
    if (IsJobMode())
        return;
    ScopedBusy busy(m_bBusy);
    if (auto* choice = FindControl<wxChoice>(m_pPage, DeviceChoice); choice && choice->GetCount() > 0) {
        const int index = choice->FindString(kDefaultDeviceName, false);
        choice->SetSelection(index == wxNOT_FOUND ? 0 : index);
    }
    SetCheck(m_pPage, SystemBeepCheck, false);
    for (const OptionPair& pair : kPairs) {
        SetRadioValue(m_pPage, pair.second, false);
        SetRadioValue(m_pPage, pair.first, true);
    }
}

// Compares without case, as the selection does, and also answers true when the page has no device
// choice.
bool clPropertyDeviceVerification::IsDeviceUnlisted(const wxString& name) const
{
    auto* choice = FindControl<wxChoice>(m_pPage, DeviceChoice);
    return !choice || choice->FindString(name, false) == wxNOT_FOUND;
}

void clPropertyDeviceVerification::OnCommand(wxCommandEvent& event)
{
    if (IsJobMode() || m_bBusy)
        return;
    ScopedBusy busy(m_bBusy);
    const int id = event.GetId();
    MarkModified(id);
    if (id == DeviceChoice)
        OnDeviceChosen();
    else if (id == SystemBeepCheck)
        m_nSystemBeep = GetCheck(m_pPage, SystemBeepCheck, false) ? 1 : 0;
    else
        OnOptionRadio(id);
}

// Unlike FillChoiceAndApply, this does not lay the option members over the defaults, so a newly
// chosen device starts with its own settings.
void clPropertyDeviceVerification::OnDeviceChosen()
{
    auto* choice = FindControl<wxChoice>(m_pPage, DeviceChoice);
    if (!choice || choice->GetSelection() == wxNOT_FOUND)
        return;
    m_strDeviceName = choice->GetStringSelection();
    m_nDeviceId = static_cast<int>(
        reinterpret_cast<long>(choice->GetClientData(static_cast<unsigned>(choice->GetSelection()))));
    ApplyDeviceCapabilities(m_nDeviceId);
    ApplyDeviceDefaults(m_nDeviceId);
}

// targets runs parallel to kPairs. UpDownRadio, for example, is the second button of entry 2, so
// m_nMeasurementType becomes 1. An id outside the pairs changes nothing here.
void clPropertyDeviceVerification::OnOptionRadio(int id)
{
    int* targets[] = { &m_nDeviceMode, &m_nPositioning, &m_nMeasurementType, &m_nApertureSize };
    for (size_t i = 0; i < 4; ++i) {
        const OptionPair& pair = kPairs[i];
        if (id != pair.first && id != pair.second)
            continue;
        SetRadioValue(m_pPage, id, true);
        *targets[i] = id == pair.first ? 0 : 1;
    }
}

// The bytes stay in m_capabilities, where OptionValuesToControls and SaveToTicket test them later.
// The option rows are hidden whether offered or not, yet their radio states are still what a save
// reads.
void clPropertyDeviceVerification::ApplyDeviceCapabilities(long id)
{
    m_broker->GetDeviceCapabilities(id, m_capabilities);
    Enable(m_pPage, SystemBeepCheck, m_capabilities[7] != 0);
    for (const OptionPair& pair : kPairs) {
        const bool offered = m_capabilities[static_cast<size_t>(pair.capabilityByte)] != 0;
        for (const int control : { pair.label, pair.first, pair.second }) {
            Enable(m_pPage, control, offered);
            Show(m_pPage, control, false);
        }
    }
}

void clPropertyDeviceVerification::ApplyDeviceDefaults(long id)
{
    m_broker->GetDeviceDefaults(id, m_defaults);
    SetCheck(m_pPage, SystemBeepCheck, m_defaults[7] != 0);
    // The second button set last wins within a pair: a set flag leaves Transmission, Automatic, Up-Down and 2 mm.
    const std::pair<int, int> order[] = { { ReflectionRadio, TransmissionRadio }, { ManualRadio, AutomaticRadio },
        { FastRadio, UpDownRadio }, { Aperture6mmRadio, Aperture2mmRadio } };
    // Parallel to order and equal to the capabilityByte values in kPairs. If byte 6 is set, 6 mm
    // is switched on first and 2 mm after it, so 2 mm stays and a save stores 0.
    const int bytes[] = { 5, 3, 4, 6 };
    for (size_t i = 0; i < 4; ++i) {
        const bool flag = m_defaults[static_cast<size_t>(bytes[i])] != 0;
        SetRadioValue(m_pPage, order[i].first, flag);
        SetRadioValue(m_pPage, order[i].second, flag);
        if (!flag) {
            SetRadioValue(m_pPage, order[i].first, false);
            SetRadioValue(m_pPage, order[i].second, false);
        }
    }
}

// Only 0 and 1 count as stored values, and only for options the device offers. An aperture value
// of 1 switches on 6 mm; a -1 leaves what ApplyDeviceDefaults set.
void clPropertyDeviceVerification::OptionValuesToControls()
{
    if (m_capabilities[7] && (m_nSystemBeep == 0 || m_nSystemBeep == 1))
        SetCheck(m_pPage, SystemBeepCheck, m_nSystemBeep == 1);
    const int values[] = { m_nDeviceMode, m_nPositioning, m_nMeasurementType, m_nApertureSize };
    for (size_t i = 0; i < 4; ++i) {
        const OptionPair& pair = kPairs[i];
        if (!m_capabilities[static_cast<size_t>(pair.capabilityByte)] || (values[i] != 0 && values[i] != 1))
            continue;
        SetRadioValue(m_pPage, values[i] == 0 ? pair.first : pair.second, true);
    }
}

// Without a selection the stored name and id stay untouched, but the options are still written. An
// option the device lacks is written as -1, so a later load does not force it on the controls.
int clPropertyDeviceVerification::SaveToTicket()
{
    if (IsJobMode())
        return 0;
    if (!m_pTicketAccess)
        return -1;
    auto* choice = FindControl<wxChoice>(m_pPage, DeviceChoice);
    if (choice && choice->GetSelection() != wxNOT_FOUND) {
        m_pTicketAccess->SetTicketString(
            m_nTicketKind, m_nTicketId, KeyOf("DeviceName").c_str(), choice->GetStringSelection(), -1, kPropagate);
        WriteInt("DeviceId",
            static_cast<int>(
                reinterpret_cast<long>(choice->GetClientData(static_cast<unsigned>(choice->GetSelection())))));
    }
    WriteInt("UseSystemBeep", m_capabilities[7] ? (GetCheck(m_pPage, SystemBeepCheck, false) ? 1 : 0) : -1);
    for (const auto& [key, pair] : { std::pair<const char*, OptionPair> { "DeviceMode", kPairs[0] },
             { "Postioning", kPairs[1] }, { "MeasurementType", kPairs[2] }, { "AppertureSize", kPairs[3] } }) {
        int value = -1;
        if (m_capabilities[static_cast<size_t>(pair.capabilityByte)])
            value = GetRadioValue(m_pPage, pair.second, false) ? 1 : 0;
        WriteInt(key, value);
    }
    // If both bytes are set, the second write wins and the mode is 1; if neither is, the key keeps
    // its old value.
    if (m_defaults[0])
        WriteInt("MeasurePatchMode", 0);
    if (m_defaults[1])
        WriteInt("MeasurePatchMode", 1);
    // Taken straight from the device's defaults, as no control on the page sets it.
    WriteInt("MeasurementDirection", m_capabilities[2] ? m_defaults[2] : -1);
    return 0;
}
