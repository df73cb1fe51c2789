#include "properties/print/clPropertyPort.h"

#include "Platform/Palindo/ComInterface.h"
#include "core/ComGUIManager.h"
#include "core/Logger.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "properties/print/PrintPageHelpers.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

namespace {

constexpr int kPrinterInfoKind = 5;
constexpr int kPortTicketKind = 6;
constexpr int kPrinterSettingsKind = 7;
constexpr int kLastPortTicketId = 100;
constexpr int kLprPort = 515;

const char* DefaultPluginName(int portKind)
{
    switch (portKind) {
    case kPortDummy:
        return "DummyPort";
    case kPortIp:
        return "IpPort";
    case kPortUsb:
        return "UsbPort";
    case kPortSystem:
        return "SysPort";
    default:
        return nullptr;
    }
}

bool ListsValue(const wxArrayInt& values, int value)
{
    return values.Index(value) != wxNOT_FOUND;
}

} // namespace

clPropertyPort::clPropertyPort(unsigned char mode, CLogger* logger)
    : clPropertyBase(mode, logger)
{
    m_nTicketKind = mode == 1 ? 3 : kPrinterSettingsKind;
}

int clPropertyPort::ValueId() const
{
    return (m_cMode == 1 && m_bCollectionMember) ? m_nParentId : m_nTicketId;
}

void clPropertyPort::LoadPrinterModel()
{
    const int before = m_nPrinterModel;
    clPropertyBase::LoadPrinterModel();
    m_ModelChanged = m_nPrinterModel != before;
}

namespace {
// Narrower than the wizard's connection step (388 px) less its margins.
constexpr int kIpLabelWidth = 360;
} // namespace

void clPropertyPort::AttachPage(wxWindow* page)
{
    m_pPage = page;
    m_bBusy = 1;
    m_nFirstControlId = kFirstId;
    m_nLastControlId = kLastId;
    SetLabels(page,
        {
            { kHeading, Translate("Connection type") },
            { kSystemRadio, Translate("Print to system printer") },
            { kIpRadio, Translate("Print via IP network") },
            { kPortRadio, Translate("Print via port") },
            { kIpLabel, Translate("Select Bonjour or IP address or type manually:") },
            { kShowBonjour, Translate("Show Bonjour devices") },
        });
    SetLabel(page, kRestartHint, "");
    // The German hint is wider than the wizard's step and the job view's pane: it takes a second line.
    if (auto* hint = FindControl<wxStaticText>(page, kIpLabel))
        hint->Wrap(kIpLabelWidth);
    SetLabels(page,
        {
            { kTestButton, Translate("Test") },
            { kProtocolLabel, Translate("Used TCP/IP protocol is:") },
            { kRawRadio, Translate("RAW on port:") },
            { kLprRadio, Translate("LPR. The queue name is:") },
        });
    if (GetRadioValue(page, kSystemRadio, false) || GetRadioValue(page, kIpRadio, false))
        SetRadioValue(page, kPortRadio, false);
    SetValidator(page, kRawPort, wxTextValidator(wxFILTER_DIGITS));
    SetCharFilter(page, kIpText, "0123456789.", 1);
    m_bBusy = 0;
}

int clPropertyPort::FindPortTicketByPluginName(const wxString& pluginName) const
{
    if (m_pTicketAccess == nullptr || pluginName.empty())
        return -1;
    wxArrayInt ids;
    m_pTicketAccess->GetTicketIds(kPortTicketKind, ids);
    for (int id : ids) {
        if (id >= kLastPortTicketId)
            break;
        if (m_pTicketAccess->GetTicketStringAnsi(kPortTicketKind, id, "Output/Prn/Info/Port/Plugin/Name", "")
            == pluginName)
            return id;
    }
    return -1;
}

wxString clPropertyPort::FindSpecialPortPlugin(int portKind, int printerModel) const
{
    if (m_pTicketAccess == nullptr || portKind <= 0 || printerModel < 100)
        return {};
    wxArrayInt ids;
    m_pTicketAccess->GetTicketIds(kPortTicketKind, ids);
    for (int id : ids) {
        if (id >= kLastPortTicketId)
            break;
        const int kinds = m_pTicketAccess->GetTicketInt(kPortTicketKind, id, "Output/Prn/Info/Port/Type", 0);
        wxArrayInt models;
        m_pTicketAccess->GetTicketIntArray(kPortTicketKind, id, "Output/Prn/Info/Port/Special/ID", models);
        if ((kinds & portKind) != 0 && ListsValue(models, printerModel))
            return m_pTicketAccess->GetTicketStringAnsi(kPortTicketKind, id, "Output/Prn/Info/Port/Plugin/Name", "");
    }
    return {};
}

int clPropertyPort::FindPortTicket(int portKind, int printerModel) const
{
    if (m_pTicketAccess == nullptr)
        return -1;
    wxString name;
    if (printerModel >= 100) {
        name = m_pTicketAccess->GetTicketStringAnsi(
            kPrinterInfoKind, printerModel, "Output/Prn/Info/Port/Plugin/Name", "");
        const int special
            = m_pTicketAccess->GetTicketInt(kPrinterInfoKind, printerModel, "Output/Prn/Info/Port/Special/Type", 0);
        if (name.empty() || (special & portKind) == 0)
            name = FindSpecialPortPlugin(portKind, printerModel);
    }
    if (name.empty() && DefaultPluginName(portKind) != nullptr)
        name = DefaultPluginName(portKind);
    return name.empty() ? -1 : FindPortTicketByPluginName(name);
}

void clPropertyPort::ReadPortNames(int portTicketId, wxArrayString& names) const
{
    if (m_pTicketAccess == nullptr)
        return;
    for (int i = 0;; ++i) {
        const wxString name = m_pTicketAccess->GetTicketStringUtf8At(kPortTicketKind, portTicketId, i, "Port/Name", "");
        if (name.empty())
            return;
        names.Add(name);
    }
}

wxString clPropertyPort::ShortenToWidth(const wxString& text, int width) const
{
    const int limit = width <= 200 ? 200 : width;
    if (m_pPage == nullptr)
        return text;
    wxClientDC dc(m_pPage);
    wxString shortened = text;
    int measured = dc.GetTextExtent(shortened).GetWidth();
    bool cut = false;
    while (measured >= limit && !shortened.empty()) {
        const int keep = static_cast<int>(shortened.length()) - (measured - limit) / 10 - 1;
        shortened = shortened.Left(keep > 0 ? keep : 0);
        cut = true;
        measured = dc.GetTextExtent(shortened).GetWidth();
    }
    return cut ? shortened + "..." : shortened;
}

void clPropertyPort::RefreshPortLists()
{
    m_PortNames.Clear();
    wxArrayString systemPrinters;
    const int systemTicket = FindPortTicket(kPortSystem, m_nPrinterModel);
    if (systemTicket >= 0)
        ReadPortNames(systemTicket, systemPrinters);
    ClearChoice(m_pPage, kSystemChoice);
    if (systemPrinters.empty()) {
        AppendWithInt(m_pPage, kSystemChoice, Translate("No printer available"), 0);
        SetSelection(m_pPage, kSystemChoice, 0);
    } else {
        AppendWithInt(m_pPage, kSystemChoice, Translate("Select port device"), 0);
        SetSelection(m_pPage, kSystemChoice, 0);
        for (const wxString& name : systemPrinters)
            AppendWithInt(m_pPage, kSystemChoice, name, 1);
    }
    const int portTicket = FindPortTicket(kPortUsb, m_nPrinterModel);
    if (portTicket >= 0)
        ReadPortNames(portTicket, m_PortNames);
    ClearChoice(m_pPage, kPortChoice);
    AppendWithInt(
        m_pPage, kPortChoice, Translate(m_PortNames.empty() ? "No printer available" : "Select port device"), 0);
    for (const wxString& name : m_PortNames)
        AppendWithInt(m_pPage, kPortChoice, name, 1);
    if (m_pPrinterDiscovery != nullptr)
        m_Printers = m_pPrinterDiscovery->GetPrinters();
    ClearChoice(m_pPage, kNetworkChoice);
    AppendWithInt(m_pPage, kNetworkChoice, Translate("Custom IP Address"), 0);
    wxWindow* choice = m_pPage != nullptr ? m_pPage->FindWindow(kNetworkChoice) : nullptr;
    const int width = choice != nullptr ? choice->GetSize().GetWidth() : 200;
    for (size_t i = 0; i < m_Printers.size(); ++i)
        AppendWithInt(m_pPage, kNetworkChoice, ShortenToWidth(m_Printers[i].name, width), static_cast<int>(i) + 1);
    SetSelection(m_pPage, kNetworkChoice, 0);
}

int clPropertyPort::LoadFromTicket()
{
    if (m_pTicketAccess == nullptr)
        return -1;
    if (m_cMode == 1 && m_nTicketKind == 2)
        m_nTicketKind = kPrinterSettingsKind;
    if (m_cMode == 0 || m_ModelChanged)
        RefreshPortLists();
    for (int id : { kSystemChoice, kIpLabel, kNetworkChoice, kIpText, kTestButton, kProtocolLabel, kRawPort, kLprQueue,
             kRawRadio, kLprRadio, kPortChoice })
        Enable(m_pPage, id, false);
    if (m_nPrinterModel <= 0)
        return -1;
    ComGUIManager& t = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = ValueId();
    // The job book only shows the connection: nothing is written back from there.
    const bool writable = m_cMode == 0;
    const int supported = t.GetTicketIntAt(kPrinterInfoKind, m_nPrinterModel, 0, "Output/Prn/Info/Port/Type", 15);
    const int defaultKind = t.GetTicketIntAt(kPrinterInfoKind, m_nPrinterModel, 1, "Output/Prn/Info/Port/Type", 2);
    m_PortType = t.GetTicketInt(kind, id, "Port/Type", kPortIp);
    Enable(m_pPage, kIpRadio, m_cMode == 0 && (supported & kPortIp) != 0);
    Enable(m_pPage, kSystemRadio, m_cMode == 0 && (supported & kPortSystem) != 0);
    Enable(m_pPage, kPortRadio, m_cMode == 0 && (supported & kPortUsb) != 0);
    if ((m_PortType & supported) == 0)
        m_PortType = defaultKind;
    m_IpProtocol = t.GetTicketInt(kPrinterInfoKind, m_nPrinterModel, "Output/Prn/Info/Port/Ip/Protocol", -1);
    if (m_IpProtocol == -1)
        m_IpProtocol = t.GetTicketInt(kind, id, "Port/Ip/Protocol", 1);
    bool nameValid = true;
    m_PortName = t.GetTicketString(kind, id, "Port/Name", "");
    if (m_PortType == kPortIp) {
        if (!m_PortName.Contains(".")) {
            m_PortName = "127.0.0.1";
            nameValid = false;
        }
        // The model's protocol is taken over; a load that finds it stored already writes nothing.
        if (writable && t.GetTicketInt(kind, id, "Port/Ip/Protocol", -1) != m_IpProtocol)
            t.SetTicketInt(kind, id, "Port/Ip/Protocol", m_IpProtocol, -1, 1);
    } else if (m_PortType == kPortSystem && m_PortName.empty()) {
        nameValid = false;
    }
    const int rawPort = t.GetTicketInt(kind, id, "Port/Ip/Raw/Port", 9100);
    if (rawPort <= 0) {
        m_RawPort = "9100";
        if (writable)
            t.SetTicketInt(kind, id, "Port/Ip/Raw/Port", 9100, -1, 1);
    } else {
        m_RawPort = wxString::Format("%d", rawPort);
    }
    m_LprQueue = t.GetTicketString(kind, id, "Port/Ip/Lpr/Name", "");
    if (!nameValid && !m_PortNames.empty()) {
        m_PortType = kPortUsb;
        m_PortName = m_PortNames[0];
    }
    if (m_pSettings != nullptr)
        m_pSettings->GetBool("ShowBonjourDevices", &m_ShowBonjour, true);
    return 0;
}

void clPropertyPort::MembersToControls()
{
    m_bBusy = 1;
    SetTextValue(m_pPage, kIpText, "127.0.0.1");
    SetLabel(m_pPage, kTestResult, "");
    SetTextValue(m_pPage, kLprQueue, m_LprQueue);
    SetTextValue(m_pPage, kRawPort, m_RawPort);
    SetRadioValue(m_pPage, m_IpProtocol == 2 ? kLprRadio : kRawRadio, true);
    switch (m_PortType) {
    case kPortSystem:
        SetRadioValue(m_pPage, kSystemRadio, true);
        SetRadioValue(m_pPage, kPortRadio, false);
        if (m_PortName.empty())
            SetSelection(m_pPage, kSystemChoice, FindIntClientData(m_pPage, kSystemChoice, 0));
        else if (!HasItemText(m_pPage, kSystemChoice, m_PortName))
            SelectOrAppendData(m_pPage, kSystemChoice, m_PortName, propertygroup::Data(1));
        else
            SelectString(m_pPage, kSystemChoice, m_PortName);
        break;
    case kPortIp: {
        SetRadioValue(m_pPage, kIpRadio, true);
        SetRadioValue(m_pPage, kPortRadio, false);
        const auto found = std::find_if(
            m_Printers.begin(), m_Printers.end(), [&](const BonjourPrinterRecord& r) { return r.ipv4 == m_PortName; });
        if (found != m_Printers.end())
            SetSelection(m_pPage, kNetworkChoice, static_cast<int>(found - m_Printers.begin()) + 1);
        else
            SetSelection(m_pPage, kNetworkChoice, FindIntClientData(m_pPage, kNetworkChoice, 0));
        SetTextValue(m_pPage, kIpText, m_PortName);
        break;
    }
    case kPortUsb:
        SetRadioValue(m_pPage, kPortRadio, true);
        SetRadioValue(m_pPage, kIpRadio, false);
        SetRadioValue(m_pPage, kSystemRadio, false);
        if (SelectString(m_pPage, kPortChoice, m_PortName) < 0)
            SetSelection(m_pPage, kPortChoice, 0);
        break;
    default:
        SetRadioValue(m_pPage, kSystemRadio, false);
        SetRadioValue(m_pPage, kIpRadio, false);
        SetRadioValue(m_pPage, kPortRadio, false);
        break;
    }
    SetCheck(m_pPage, kShowBonjour, m_ShowBonjour);
    SetLabel(m_pPage, kRestartHint, "");
    m_bBusy = 0;
}

void clPropertyPort::ControlsToMembers()
{
    m_RawPort = GetTextValue(m_pPage, kRawPort, m_RawPort);
    m_LprQueue = GetTextValue(m_pPage, kLprQueue, m_LprQueue);
    m_IpProtocol = GetRadioValue(m_pPage, kRawRadio, false) ? 1 : 2;
    if (GetRadioValue(m_pPage, kSystemRadio, false)) {
        m_PortType = kPortSystem;
        m_PortName = GetSelectedInt(m_pPage, kSystemChoice, 0) != 0 ? GetChoiceString(m_pPage, kSystemChoice, "") : "";
    } else if (GetRadioValue(m_pPage, kIpRadio, false)) {
        m_PortType = kPortIp;
        m_PortName = GetTextValue(m_pPage, kIpText, "");
    } else {
        m_PortType = kPortUsb;
        m_PortName = GetSelectedInt(m_pPage, kPortChoice, 0) != 0 ? GetChoiceString(m_pPage, kPortChoice, "") : "";
    }
    m_ShowBonjour = GetCheck(m_pPage, kShowBonjour, m_ShowBonjour);
}

int clPropertyPort::SaveToTicket()
{
    if (m_pTicketAccess == nullptr)
        return -1;
    if (m_cMode == 1)
        return 0;
    ComGUIManager& t = *m_pTicketAccess;
    const int id = m_nTicketId;
    const bool portChanged = IsModified(kSystemRadio) || IsModified(kIpRadio) || IsModified(kPortRadio)
        || IsModified(kSystemChoice) || IsModified(kPortChoice) || IsModified(kIpText) || IsModified(kNetworkChoice);
    if (portChanged) {
        t.SetTicketInt(kPrinterSettingsKind, id, "Port/Type", m_PortType, -1, 1);
        if (m_PortType == kPortIp || m_PortType == kPortUsb || m_PortType == kPortSystem)
            t.SetTicketString(kPrinterSettingsKind, id, "Port/Name", m_PortName, -1, 1);
    }
    if (IsModified(kRawRadio) || IsModified(kLprRadio))
        t.SetTicketInt(kPrinterSettingsKind, id, "Port/Ip/Protocol", m_IpProtocol, -1, 1);
    if (IsModified(kLprQueue))
        t.SetTicketString(kPrinterSettingsKind, id, "Port/Ip/Lpr/Name", m_LprQueue, -1, 1);
    if (IsModified(kRawPort)) {
        long port = StringToLong(m_RawPort);
        if (port < 1 || port > 65535)
            port = 9100;
        t.SetTicketInt(kPrinterSettingsKind, id, "Port/Ip/Raw/Port", static_cast<int>(port), -1, 1);
    }
    if (IsModified(kShowBonjour) && m_pSettings != nullptr)
        m_pSettings->SetBool("ShowBonjourDevices", m_ShowBonjour);
    return 0;
}

void clPropertyPort::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    const bool available = m_nPrinterModel > 0 && !(m_cMode != 0 && m_bCollectionMember);
    if (!available)
        return;
    const bool ip = GetRadioValue(m_pPage, kIpRadio, false);
    if (m_cMode == 1) {
        for (int id = kSystemRadio; id <= kLastId; ++id)
            Enable(m_pPage, id, false);
        Enable(m_pPage, kTestButton, ip);
        Enable(m_pPage, kTestResult, ip);
        return;
    }
    Enable(m_pPage, kTestResult, ip);
    auto enable = [&](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            Enable(m_pPage, id, on);
    };
    if (GetRadioValue(m_pPage, kSystemRadio, false)) {
        Enable(m_pPage, kSystemChoice, true);
        enable({ kIpLabel, kNetworkChoice, kIpText, kTestButton, kShowBonjour, kProtocolLabel, kRawPort, kLprQueue,
                   kRawRadio, kLprRadio, kPortChoice },
            false);
    } else if (ip) {
        enable({ kSystemChoice, kPortChoice }, false);
        enable(
            { kIpLabel, kNetworkChoice, kTestButton, kShowBonjour, kProtocolLabel, kRawRadio, kLprRadio, kTestResult },
            true);
        Enable(m_pPage, kIpText, GetSelectedInt(m_pPage, kNetworkChoice, 0) == 0);
        if (!GetRadioValue(m_pPage, kRawRadio, false) && !GetRadioValue(m_pPage, kLprRadio, false))
            SetRadioValue(m_pPage, kRawRadio, true);
        const bool raw = GetRadioValue(m_pPage, kRawRadio, false);
        Enable(m_pPage, kRawPort, raw);
        Enable(m_pPage, kLprQueue, !raw);
    } else if (GetRadioValue(m_pPage, kPortRadio, false)) {
        enable({ kSystemChoice, kIpLabel, kNetworkChoice, kIpText, kTestButton, kShowBonjour, kProtocolLabel, kRawPort,
                   kLprQueue, kRawRadio, kLprRadio },
            false);
        Enable(m_pPage, kPortChoice, true);
    }
}

void clPropertyPort::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    m_bBusy = 1;
    const int id = event.GetId();
    if (id != kTestButton)
        MarkModified(id);
    switch (id) {
    case kSystemRadio:
    case kIpRadio:
        SetRadioValue(m_pPage, kPortRadio, false);
        UpdateControlStates();
        break;
    case kPortRadio:
        SetRadioValue(m_pPage, kSystemRadio, false);
        SetRadioValue(m_pPage, kIpRadio, false);
        UpdateControlStates();
        break;
    case kShowBonjour:
        ShowRestartHint();
        break;
    case kTestButton:
        TestConnection();
        break;
    case kNetworkChoice: {
        const int n = GetSelectedInt(m_pPage, kNetworkChoice, 0);
        if (n > 0 && static_cast<size_t>(n) <= m_Printers.size()) {
            const BonjourPrinterRecord& printer = m_Printers[n - 1];
            SetTextValue(m_pPage, kIpText, printer.ipv4);
            MarkModified(kIpText);
            const bool lpr = printer.port == kLprPort;
            if (lpr) {
                SetTextValue(m_pPage, kLprQueue, "");
            } else {
                SetTextValue(m_pPage, kRawPort, wxString::Format("%d", printer.port));
                MarkModified(kRawPort);
            }
            SetRadioValue(m_pPage, lpr ? kLprRadio : kRawRadio, true);
            MarkModified(lpr ? kLprRadio : kRawRadio);
        } else {
            SetTextValue(m_pPage, kRawPort, "9100");
            SetRadioValue(m_pPage, kRawRadio, true);
        }
        SetLabel(m_pPage, kTestResult, "");
        UpdateControlStates();
        break;
    }
    case kRawRadio:
    case kLprRadio:
        UpdateControlStates();
        break;
    default:
        break;
    }
    m_bBusy = 0;
}

void clPropertyPort::TestConnection()
{
    if (m_pTicketAccess == nullptr)
        return;
    const int target = m_cMode == 1 ? 1 : m_nTicketId;
    // In the job book the connection is only shown: the test asks about the stored printer settings and
    // nothing is written.
    if (m_cMode == 0) {
        m_pTicketAccess->SetTicketInt(
            kPrinterSettingsKind, m_nTicketId, "Output/Prn/Printer/Model", m_nPrinterModel, -1, 1);
        ControlsToMembers();
        SaveToTicket();
    }
    RemoteCommandBlock block {};
    block.magic = kRemoteCommandMagic;
    block.size = kRemoteCommandBlockSize;
    block.target = target;
    block.value = 1;
    const long result = m_pTicketAccess->SendCommand(kCmdPrinterRequest, kRemoteCommandBlockSize, &block);
    if (result != 0) {
        if (m_pLogger != nullptr)
            m_pLogger->LogError(wxString::Format(
                "clPropertyPort::TestConnection(): SendCommand(remote.prn.request) returned error %ld\n", result));
        ShowTestResult(-1);
        return;
    }
    SetLabel(m_pPage, kTestResult, Translate("Testing..."));
    if (m_pPage != nullptr)
        m_pPage->Layout();
}

void clPropertyPort::ShowTestResult(int result)
{
    auto* text = m_pPage != nullptr ? dynamic_cast<wxStaticText*>(m_pPage->FindWindow(kTestResult)) : nullptr;
    if (text == nullptr)
        return;
    wxString message;
    switch (result) {
    case -1:
        message = Translate("Printer not valid");
        break;
    case 0:
        message = Translate("The connection to the printer is OK.");
        break;
    case 1:
        message = Translate("The printer is currently printing or is busy.");
        break;
    case 2:
        message = Translate("Cannot find a printer with this IP address in the network.");
        break;
    default:
        message = Translate("Unknown");
        break;
    }
    text->SetLabel(message);
    const int width = m_pPage->GetSize().GetWidth() - text->GetPosition().x - 10;
    if (width > 10)
        text->Wrap(width);
    m_pPage->Layout();
}

void clPropertyPort::ShowRestartHint()
{
    const bool changed = GetCheck(m_pPage, kShowBonjour, m_ShowBonjour) != m_ShowBonjour;
    SetLabel(m_pPage, kRestartHint, changed ? Translate("Requires application restart") : wxString());
    SetForegroundColour(m_pPage, kRestartHint, *wxRED);
    LayoutContainingSizer(m_pPage, kRestartHint);
}

void clPropertyPort::RestoreDefaults()
{
    m_bBusy = 1;
    auto radio = [&](int id, bool value) { ResetToDefault(id, value, GetRadioValue, SetRadioValue); };
    auto select0 = [&](int id) { ResetToDefault(id, 0, GetSelection, SetSelection); };
    auto text = [&](int id, const wxString& value) { ResetToDefault(id, value, GetTextValue, SetTextValue); };
    radio(kSystemRadio, false);
    select0(kSystemChoice);
    radio(kIpRadio, true);
    select0(kNetworkChoice);
    ResetToDefault(kShowBonjour, true, GetCheck, SetCheck);
    ShowRestartHint();
    text(kIpText, "127.0.0.1");
    radio(kRawRadio, true);
    text(kRawPort, "9100");
    radio(kLprRadio, false);
    text(kLprQueue, "");
    radio(kPortRadio, false);
    select0(kPortChoice);
    m_nPrinterModel = 0;
    UpdateControlStates();
    m_bBusy = 0;
}

void clPropertyPort::MarkPortControlsModified()
{
    for (int id : { kSystemRadio, kRawRadio, kLprQueue, kRawPort, kShowBonjour })
        MarkModified(id);
}
