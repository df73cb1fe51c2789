/*
 * Runs the page that picks how a printer is reached: through a system printer, an IP address or a
 * local port. LoadPrinterModel notes whether the model changed, so it has to run before
 * LoadFromTicket, which rebuilds the choice lists on that flag and reads the ticket into members.
 * MembersToControls shows the members, ControlsToMembers reads them back, and SaveToTicket writes
 * just the groups whose controls were marked modified. OnCommand does that marking and ignores
 * events while m_bBusy is set, which the methods that fill controls rely on.
 */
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

namespace Id = PortPageId;
// Upper bound, exclusive, for the port ticket ids searched below. Both searches stop at the first
// id that reaches it, so a port ticket listed after such an id is not looked at.
constexpr int kLastPortTicketId = 100;
// The standard LPD port. A discovered printer that reports it is set up for LPR, and one with
// another port for RAW.
constexpr int kLprPort = 515;

// Takes a single port kind, not a combination of bits. Other values give nullptr, which
// FindPortTicket has to test before it builds a string from the result.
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

clPropertyPort::clPropertyPort(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
    m_nTicketKind = mode == PageMode::Job ? kTicketKindJob : kTicketKindPrinter;
}

// In the job book a collection member has its connection read from the parent's ticket.
// SaveToTicket can use m_nTicketId directly because it returns early in job mode, and in the other
// modes both ids are the same.
int clPropertyPort::ValueId() const
{
    return (m_cMode == PageMode::Job && m_bCollectionMember) ? m_nParentId : m_nTicketId;
}

// The old model must be kept before the base class call, which may replace it. The flag is set
// anew on each call, so a second load of the same model clears it, and outside the preferences
// LoadFromTicket then keeps the lists as they are.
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
    m_bBusy = true;
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    SetLabels(page,
        {
            { Id::Heading, Translate("Connection type") },
            { Id::SystemRadio, Translate("Print to system printer") },
            { Id::IpRadio, Translate("Print via IP network") },
            { Id::PortRadio, Translate("Print via port") },
            { Id::IpLabel, Translate("Select Bonjour or IP address or type manually:") },
            { Id::ShowBonjour, Translate("Show Bonjour devices") },
        });
    SetLabel(page, Id::RestartHint, "");
    // The German hint is wider than the wizard's step and the job view's pane: it takes a second line.
    if (auto* hint = FindControl<wxStaticText>(page, Id::IpLabel))
        hint->Wrap(kIpLabelWidth);
    SetLabels(page,
        {
            { Id::TestButton, Translate("Test") },
            { Id::ProtocolLabel, Translate("Used TCP/IP protocol is:") },
            { Id::RawRadio, Translate("RAW on port:") },
            { Id::LprRadio, Translate("LPR. The queue name is:") },
        });
    // The port button is switched off by code here, as it is in OnCommand and MembersToControls,
    // so that it does not stay on beside one of the other two connection types.
    if (GetRadioValue(page, Id::SystemRadio, false) || GetRadioValue(page, Id::IpRadio, false))
        SetRadioValue(page, Id::PortRadio, false);
    // This filter limits the characters only. The range 1 to 65535 is enforced in SaveToTicket.
    SetValidator(page, Id::RawPort, wxTextValidator(wxFILTER_DIGITS));
    // Digits and dots are accepted, but the form of the address is not checked here.
    SetCharFilter(page, Id::IpText, "0123456789.", 1);
    m_bBusy = false;
}

// Returns the id of the first port ticket with exactly this plug-in name, or -1 for an empty name,
// no match or no ticket access. Callers test for a negative value, since 0 would count as a valid
// id.
int clPropertyPort::FindPortTicketByPluginName(const wxString& pluginName) const
{
    if (m_pTicketAccess == nullptr || pluginName.empty())
        return -1;
    wxArrayInt ids;
    m_pTicketAccess->GetTicketIds(kTicketKindPort, ids);
    for (int id : ids) {
        if (id >= kLastPortTicketId)
            break;
        if (m_pTicketAccess->GetTicketStringAnsi(kTicketKindPort, id, "Output/Prn/Info/Port/Plugin/Name", "")
            == pluginName)
            return id;
    }
    return -1;
}

// Finds a plug-in made for certain models: the port ticket must offer the wanted kind and list the
// model among its special ids. The first match wins, and an empty string means there is none.
// Models below 100 are not searched for.
wxString clPropertyPort::FindSpecialPortPlugin(int portKind, int printerModel) const
{
    if (m_pTicketAccess == nullptr || portKind <= 0 || printerModel < 100)
        return {};
    wxArrayInt ids;
    m_pTicketAccess->GetTicketIds(kTicketKindPort, ids);
    for (int id : ids) {
        if (id >= kLastPortTicketId)
            break;
        const int kinds = m_pTicketAccess->GetTicketInt(kTicketKindPort, id, "Output/Prn/Info/Port/Type", 0);
        wxArrayInt models;
        m_pTicketAccess->GetTicketIntArray(kTicketKindPort, id, "Output/Prn/Info/Port/Special/ID", models);
        // The ticket's type is a bit mask, so one port ticket can serve several kinds.
        if ((kinds & portKind) != 0 && ListsValue(models, printerModel))
            return m_pTicketAccess->GetTicketStringAnsi(kTicketKindPort, id, "Output/Prn/Info/Port/Plugin/Name", "");
    }
    return {};
}

// Settles on a plug-in name in three steps and then looks up its ticket: the model's own plug-in,
// a special plug-in that lists the model, and last the default for the kind. For models below 100
// only the default applies.
int clPropertyPort::FindPortTicket(int portKind, int printerModel) const
{
    if (m_pTicketAccess == nullptr)
        return -1;
    wxString name;
    if (printerModel >= 100) {
        name = m_pTicketAccess->GetTicketStringAnsi(
            kTicketKindPrinterModelInfo, printerModel, "Output/Prn/Info/Port/Plugin/Name", "");
        const int special = m_pTicketAccess->GetTicketInt(
            kTicketKindPrinterModelInfo, printerModel, "Output/Prn/Info/Port/Special/Type", 0);
        // The model's own plug-in counts only if its special type includes the wanted kind.
        // Otherwise the name is replaced even when the search finds nothing, which leaves it empty
        // and lets the default step in. A model naming a plug-in with special type 0, asked for
        // kPortUsb, thus ends at "UsbPort" unless a special ticket matches.
        if (name.empty() || (special & portKind) == 0)
            name = FindSpecialPortPlugin(portKind, printerModel);
    }
    if (name.empty() && DefaultPluginName(portKind) != nullptr)
        name = DefaultPluginName(portKind);
    return name.empty() ? -1 : FindPortTicketByPluginName(name);
}

// Appends to the array without clearing it, so callers pass an empty one.
void clPropertyPort::ReadPortNames(int portTicketId, wxArrayString& names) const
{
    if (m_pTicketAccess == nullptr)
        return;
    // The number of names is not stored: the list ends at the first empty name, and entries behind
    // a gap would not be read.
    for (int i = 0;; ++i) {
        const wxString name = m_pTicketAccess->GetTicketStringUtf8At(kTicketKindPort, portTicketId, i, "Port/Name", "");
        if (name.empty())
            return;
        names.Add(name);
    }
}

// Cuts the text until it measures less than the limit, then adds dots. The limit is at least 200
// pixels, and without a page there is nothing to measure with, so the text comes back whole.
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
        // Estimates ten pixels per surplus character and drops one more, so each pass shortens the
        // text and the loop must end. With a limit of 250, a text of 40 characters measuring 330
        // keeps 40 - 8 - 1 = 31 and is measured again.
        const int keep = static_cast<int>(shortened.length()) - (measured - limit) / 10 - 1;
        shortened = shortened.Left(keep > 0 ? keep : 0);
        cut = true;
        measured = dc.GetTextExtent(shortened).GetWidth();
    }
    return cut ? shortened + "..." : shortened;
}

// Rebuilds the three choices. The number stored with an entry carries meaning: 0 marks the
// placeholder or the custom address, 1 a real system printer or port, and in the network choice n
// stands for m_Printers[n - 1]. ControlsToMembers and OnCommand depend on this, so an entry's text
// alone does not tell whether it is a device.
void clPropertyPort::RefreshPortLists()
{
    m_PortNames.Clear();
    wxArrayString systemPrinters;
    const int systemTicket = FindPortTicket(kPortSystem, m_nPrinterModel);
    if (systemTicket >= 0)
        ReadPortNames(systemTicket, systemPrinters);
    ClearChoice(m_pPage, Id::SystemChoice);
    if (systemPrinters.empty()) {
        AppendWithInt(m_pPage, Id::SystemChoice, Translate("No printer available"), 0);
        SetSelection(m_pPage, Id::SystemChoice, 0);
    } else {
        AppendWithInt(m_pPage, Id::SystemChoice, Translate("Select port device"), 0);
        SetSelection(m_pPage, Id::SystemChoice, 0);
        for (const wxString& name : systemPrinters)
            AppendWithInt(m_pPage, Id::SystemChoice, name, 1);
    }
    const int portTicket = FindPortTicket(kPortUsb, m_nPrinterModel);
    if (portTicket >= 0)
        ReadPortNames(portTicket, m_PortNames);
    ClearChoice(m_pPage, Id::PortChoice);
    AppendWithInt(
        m_pPage, Id::PortChoice, Translate(m_PortNames.empty() ? "No printer available" : "Select port device"), 0);
    for (const wxString& name : m_PortNames)
        AppendWithInt(m_pPage, Id::PortChoice, name, 1);
    // Without a discovery object the records from before stay in use.
    if (m_pPrinterDiscovery != nullptr)
        m_Printers = m_pPrinterDiscovery->GetPrinters();
    ClearChoice(m_pPage, Id::NetworkChoice);
    AppendWithInt(m_pPage, Id::NetworkChoice, Translate("Custom IP Address"), 0);
    wxWindow* choice = m_pPage != nullptr ? m_pPage->FindWindow(Id::NetworkChoice) : nullptr;
    const int width = choice != nullptr ? choice->GetSize().GetWidth() : 200;
    // The names are shortened for display only. The stored position leads back to the full record.
    for (size_t i = 0; i < m_Printers.size(); ++i)
        AppendWithInt(m_pPage, Id::NetworkChoice, ShortenToWidth(m_Printers[i].name, width), static_cast<int>(i) + 1);
    SetSelection(m_pPage, Id::NetworkChoice, 0);
}

// Returns -1 without ticket access or a printer model. In the second case the lists may already
// have been rebuilt and the connection fields disabled.
int clPropertyPort::LoadFromTicket()
{
    if (m_pTicketAccess == nullptr)
        return -1;
    // A workflow ticket is replaced by the printer ticket as the source, and the member keeps that
    // kind for later loads.
    if (m_cMode == PageMode::Job && m_nTicketKind == kTicketKindWorkflow)
        m_nTicketKind = kTicketKindPrinter;
    if (m_cMode == PageMode::Preferences || m_ModelChanged)
        RefreshPortLists();
    // Starts with everything off. UpdateControlStates later turns on what the selected connection
    // type needs, and with no model the fields simply stay disabled.
    for (int id : { Id::SystemChoice, Id::IpLabel, Id::NetworkChoice, Id::IpText, Id::TestButton, Id::ProtocolLabel,
             Id::RawPort, Id::LprQueue, Id::RawRadio, Id::LprRadio, Id::PortChoice })
        Enable(m_pPage, id, false);
    if (m_nPrinterModel <= 0)
        return -1;
    ComGUIManager& t = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = ValueId();
    // The job book only shows the connection: nothing is written back from there.
    const bool writable = m_cMode == PageMode::Preferences;
    // Entry 0 of the model's port types is the mask of supported kinds, entry 1 the kind to fall
    // back on.
    const int supported
        = t.GetTicketIntAt(kTicketKindPrinterModelInfo, m_nPrinterModel, 0, "Output/Prn/Info/Port/Type", 15);
    const int defaultKind
        = t.GetTicketIntAt(kTicketKindPrinterModelInfo, m_nPrinterModel, 1, "Output/Prn/Info/Port/Type", 2);
    m_PortType = t.GetTicketInt(kind, id, "Port/Type", kPortIp);
    Enable(m_pPage, Id::IpRadio, m_cMode == PageMode::Preferences && (supported & kPortIp) != 0);
    Enable(m_pPage, Id::SystemRadio, m_cMode == PageMode::Preferences && (supported & kPortSystem) != 0);
    Enable(m_pPage, Id::PortRadio, m_cMode == PageMode::Preferences && (supported & kPortUsb) != 0);
    // A stored kind that the model does not support gives way to the model's default, in the
    // member only. The ticket changes when the user's edit is saved.
    if ((m_PortType & supported) == 0)
        m_PortType = defaultKind;
    // The model's protocol takes precedence over the printer's own. The value -1 means that the
    // model sets none, and then the stored one applies, or 1 if nothing is stored.
    // MembersToControls shows 2 as LPR and other values as RAW.
    m_IpProtocol = t.GetTicketInt(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Port/Ip/Protocol", -1);
    if (m_IpProtocol == -1)
        m_IpProtocol = t.GetTicketInt(kind, id, "Port/Ip/Protocol", 1);
    bool nameValid = true;
    m_PortName = t.GetTicketString(kind, id, "Port/Name", "");
    if (m_PortType == kPortIp) {
        // A name without a dot cannot be an IPv4 address, for example a port name left from
        // another connection type. The loopback address takes its place and the name counts as
        // invalid for the fallback further down.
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
    const int rawPort = t.GetTicketInt(kind, id, "Port/Ip/Raw/Port", kRawPrintPort);
    // Zero or a negative port is replaced by the default, and in the preferences the ticket is
    // corrected at once instead of waiting for a save.
    if (rawPort <= 0) {
        m_RawPort = wxString::Format("%d", kRawPrintPort);
        if (writable)
            t.SetTicketInt(kind, id, "Port/Ip/Raw/Port", kRawPrintPort, -1, 1);
    } else {
        m_RawPort = wxString::Format("%d", rawPort);
    }
    m_LprQueue = t.GetTicketString(kind, id, "Port/Ip/Lpr/Name", "");
    // With no usable name for the chosen kind, the first local port is taken if there is one. An
    // IP connection with an empty name and ports A and B becomes kPortUsb on A, while without
    // ports it stays an IP connection to 127.0.0.1.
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
    // Filling controls can raise command events, and without this flag OnCommand would mark
    // untouched settings as modified and a later save would write them.
    m_bBusy = true;
    // A starting value for the connection types that have no address. The IP case below overwrites
    // it.
    SetTextValue(m_pPage, Id::IpText, "127.0.0.1");
    SetLabel(m_pPage, Id::TestResult, "");
    SetTextValue(m_pPage, Id::LprQueue, m_LprQueue);
    SetTextValue(m_pPage, Id::RawPort, m_RawPort);
    SetRadioValue(m_pPage, m_IpProtocol == 2 ? Id::LprRadio : Id::RawRadio, true);
    switch (m_PortType) {
    case kPortSystem:
        SetRadioValue(m_pPage, Id::SystemRadio, true);
        SetRadioValue(m_pPage, Id::PortRadio, false);
        // No name selects the placeholder, whose data is 0. A stored printer that is not in the
        // list is added with data 1, because ControlsToMembers would read an entry with data 0 as
        // an empty name.
        if (m_PortName.empty())
            SetSelection(m_pPage, Id::SystemChoice, FindIntClientData(m_pPage, Id::SystemChoice, 0));
        else if (!HasItemText(m_pPage, Id::SystemChoice, m_PortName))
            SelectOrAppendData(m_pPage, Id::SystemChoice, m_PortName, propertygroup::Data(1));
        else
            SelectString(m_pPage, Id::SystemChoice, m_PortName);
        break;
    case kPortIp: {
        SetRadioValue(m_pPage, Id::IpRadio, true);
        SetRadioValue(m_pPage, Id::PortRadio, false);
        // Looks for a discovered printer with the stored address. Entry 0 is the custom address,
        // so the record at position 2 is entry 3. An address that was not discovered selects the
        // custom entry.
        const auto found = std::find_if(
            m_Printers.begin(), m_Printers.end(), [&](const BonjourPrinterRecord& r) { return r.ipv4 == m_PortName; });
        if (found != m_Printers.end())
            SetSelection(m_pPage, Id::NetworkChoice, static_cast<int>(found - m_Printers.begin()) + 1);
        else
            SetSelection(m_pPage, Id::NetworkChoice, FindIntClientData(m_pPage, Id::NetworkChoice, 0));
        SetTextValue(m_pPage, Id::IpText, m_PortName);
        break;
    }
    case kPortUsb:
        SetRadioValue(m_pPage, Id::PortRadio, true);
        SetRadioValue(m_pPage, Id::IpRadio, false);
        SetRadioValue(m_pPage, Id::SystemRadio, false);
        // A port that is no longer listed falls back to the placeholder, which reads back as an
        // empty name.
        if (SelectString(m_pPage, Id::PortChoice, m_PortName) < 0)
            SetSelection(m_pPage, Id::PortChoice, 0);
        break;
    default:
        SetRadioValue(m_pPage, Id::SystemRadio, false);
        SetRadioValue(m_pPage, Id::IpRadio, false);
        SetRadioValue(m_pPage, Id::PortRadio, false);
        break;
    }
    SetCheck(m_pPage, Id::ShowBonjour, m_ShowBonjour);
    SetLabel(m_pPage, Id::RestartHint, "");
    m_bBusy = false;
}

// Reads all settings, edited or not, since SaveToTicket decides by the modified marks what gets
// written. The placeholder entries have data 0 and give an empty name, so their translated text
// does not end up in the ticket.
void clPropertyPort::ControlsToMembers()
{
    m_RawPort = GetTextValue(m_pPage, Id::RawPort, m_RawPort);
    m_LprQueue = GetTextValue(m_pPage, Id::LprQueue, m_LprQueue);
    m_IpProtocol = GetRadioValue(m_pPage, Id::RawRadio, false) ? 1 : 2;
    if (GetRadioValue(m_pPage, Id::SystemRadio, false)) {
        m_PortType = kPortSystem;
        m_PortName
            = GetSelectedInt(m_pPage, Id::SystemChoice, 0) != 0 ? GetChoiceString(m_pPage, Id::SystemChoice, "") : "";
    } else if (GetRadioValue(m_pPage, Id::IpRadio, false)) {
        m_PortType = kPortIp;
        m_PortName = GetTextValue(m_pPage, Id::IpText, "");
    } else {
        // Also reached when none of the three connection types is selected.
        m_PortType = kPortUsb;
        m_PortName
            = GetSelectedInt(m_pPage, Id::PortChoice, 0) != 0 ? GetChoiceString(m_pPage, Id::PortChoice, "") : "";
    }
    m_ShowBonjour = GetCheck(m_pPage, Id::ShowBonjour, m_ShowBonjour);
}

int clPropertyPort::SaveToTicket()
{
    if (m_pTicketAccess == nullptr)
        return -1;
    if (m_cMode == PageMode::Job)
        return 0;
    ComGUIManager& t = *m_pTicketAccess;
    const int id = m_nTicketId;
    // The name means something different for each kind, so a change to any of these controls
    // writes kind and name together.
    const bool portChanged = IsModified(Id::SystemRadio) || IsModified(Id::IpRadio) || IsModified(Id::PortRadio)
        || IsModified(Id::SystemChoice) || IsModified(Id::PortChoice) || IsModified(Id::IpText)
        || IsModified(Id::NetworkChoice);
    if (portChanged) {
        t.SetTicketInt(kTicketKindPrinter, id, "Port/Type", m_PortType, -1, 1);
        if (m_PortType == kPortIp || m_PortType == kPortUsb || m_PortType == kPortSystem)
            t.SetTicketString(kTicketKindPrinter, id, "Port/Name", m_PortName, -1, 1);
    }
    if (IsModified(Id::RawRadio) || IsModified(Id::LprRadio))
        t.SetTicketInt(kTicketKindPrinter, id, "Port/Ip/Protocol", m_IpProtocol, -1, 1);
    if (IsModified(Id::LprQueue))
        t.SetTicketString(kTicketKindPrinter, id, "Port/Ip/Lpr/Name", m_LprQueue, -1, 1);
    if (IsModified(Id::RawPort)) {
        // The text may be out of range although only digits can be typed. An entry of 70000, for
        // example, is stored as kRawPrintPort.
        long port = StringToLong(m_RawPort);
        if (port < 1 || port > 65535)
            port = kRawPrintPort;
        t.SetTicketInt(kTicketKindPrinter, id, "Port/Ip/Raw/Port", static_cast<int>(port), -1, 1);
    }
    if (IsModified(Id::ShowBonjour) && m_pSettings != nullptr)
        m_pSettings->SetBool("ShowBonjourDevices", m_ShowBonjour);
    return 0;
}

// Enables the fields that belong to the selected connection type and disables the others. If no
// type is selected in the preferences, the fields keep their state apart from the test result.
void clPropertyPort::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    // Needs a printer model, and outside the preferences the page must not show a collection
    // member. Otherwise the states set by LoadFromTicket stay.
    const bool available = m_nPrinterModel > 0 && !(m_cMode != PageMode::Preferences && m_bCollectionMember);
    if (!available)
        return;
    const bool ip = GetRadioValue(m_pPage, Id::IpRadio, false);
    if (m_cMode == PageMode::Job) {
        // The job book shows the connection without letting it be edited, so the whole id range is
        // turned off first and the test is then given back for IP connections. The order matters,
        // because the range includes the test controls.
        for (int id = Id::SystemRadio; id <= Id::Last; ++id)
            Enable(m_pPage, id, false);
        Enable(m_pPage, Id::TestButton, ip);
        Enable(m_pPage, Id::TestResult, ip);
        return;
    }
    Enable(m_pPage, Id::TestResult, ip);
    auto enable = [&](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            Enable(m_pPage, id, on);
    };
    if (GetRadioValue(m_pPage, Id::SystemRadio, false)) {
        Enable(m_pPage, Id::SystemChoice, true);
        enable({ Id::IpLabel, Id::NetworkChoice, Id::IpText, Id::TestButton, Id::ShowBonjour, Id::ProtocolLabel,
                   Id::RawPort, Id::LprQueue, Id::RawRadio, Id::LprRadio, Id::PortChoice },
            false);
    } else if (ip) {
        enable({ Id::SystemChoice, Id::PortChoice }, false);
        enable({ Id::IpLabel, Id::NetworkChoice, Id::TestButton, Id::ShowBonjour, Id::ProtocolLabel, Id::RawRadio,
                   Id::LprRadio, Id::TestResult },
            true);
        // The address can be typed only for the custom entry. For a discovered printer it comes
        // from the record.
        Enable(m_pPage, Id::IpText, GetSelectedInt(m_pPage, Id::NetworkChoice, 0) == 0);
        // One protocol has to be selected before the next lines, which derive from it whether the
        // port or the queue can be edited.
        if (!GetRadioValue(m_pPage, Id::RawRadio, false) && !GetRadioValue(m_pPage, Id::LprRadio, false))
            SetRadioValue(m_pPage, Id::RawRadio, true);
        const bool raw = GetRadioValue(m_pPage, Id::RawRadio, false);
        Enable(m_pPage, Id::RawPort, raw);
        Enable(m_pPage, Id::LprQueue, !raw);
    } else if (GetRadioValue(m_pPage, Id::PortRadio, false)) {
        enable({ Id::SystemChoice, Id::IpLabel, Id::NetworkChoice, Id::IpText, Id::TestButton, Id::ShowBonjour,
                   Id::ProtocolLabel, Id::RawPort, Id::LprQueue, Id::RawRadio, Id::LprRadio },
            false);
        Enable(m_pPage, Id::PortChoice, true);
    }
}

void clPropertyPort::OnCommand(wxCommandEvent& event)
{
    // The cases below change other controls, and events raised by that must not come back in here
    // and mark further settings.
    if (m_bBusy)
        return;
    m_bBusy = true;
    const int id = event.GetId();
    // The test button holds no setting, so it gets no modified mark.
    if (id != Id::TestButton)
        MarkModified(id);
    switch (id) {
    case Id::SystemRadio:
    case Id::IpRadio:
        SetRadioValue(m_pPage, Id::PortRadio, false);
        UpdateControlStates();
        break;
    case Id::PortRadio:
        SetRadioValue(m_pPage, Id::SystemRadio, false);
        SetRadioValue(m_pPage, Id::IpRadio, false);
        UpdateControlStates();
        break;
    case Id::ShowBonjour:
        ShowRestartHint();
        break;
    case Id::TestButton:
        TestConnection();
        break;
    case Id::NetworkChoice: {
        const int n = GetSelectedInt(m_pPage, Id::NetworkChoice, 0);
        // The number stored with the entry is one above the record's position, so 2 leads to
        // m_Printers[1]. Zero is the custom address and takes the other branch, as does a number
        // beyond the current records.
        if (n > 0 && static_cast<size_t>(n) <= m_Printers.size()) {
            const BonjourPrinterRecord& printer = m_Printers[n - 1];
            SetTextValue(m_pPage, Id::IpText, printer.ipv4);
            // Values set by code do not pass through the marking above while m_bBusy is set. They
            // are marked by hand, or SaveToTicket would leave them out.
            MarkModified(Id::IpText);
            // The advertised port decides the protocol: 515 selects LPR and leaves the RAW port
            // alone, any other number selects RAW and becomes its port.
            const bool lpr = printer.port == kLprPort;
            if (lpr) {
                SetTextValue(m_pPage, Id::LprQueue, "");
            } else {
                SetTextValue(m_pPage, Id::RawPort, wxString::Format("%d", printer.port));
                MarkModified(Id::RawPort);
            }
            SetRadioValue(m_pPage, lpr ? Id::LprRadio : Id::RawRadio, true);
            MarkModified(lpr ? Id::LprRadio : Id::RawRadio);
        } else {
            SetTextValue(m_pPage, Id::RawPort, wxString::Format("%d", kRawPrintPort));
            SetRadioValue(m_pPage, Id::RawRadio, true);
        }
        // An earlier test result belonged to the previous address.
        SetLabel(m_pPage, Id::TestResult, "");
        UpdateControlStates();
        break;
    }
    case Id::RawRadio:
    case Id::LprRadio:
        UpdateControlStates();
        break;
    default:
        break;
    }
    m_bBusy = false;
}

// Sends a request to test the connection and returns without waiting for the outcome. In the
// preferences the page is saved first, so pressing the button already stores the user's edits.
void clPropertyPort::TestConnection()
{
    if (m_pTicketAccess == nullptr)
        return;
    const int target = m_cMode == PageMode::Job ? 1 : m_nTicketId;
    // In the job book the connection is only shown: the test asks about the stored printer settings and
    // nothing is written.
    if (m_cMode == PageMode::Preferences) {
        // The request block is given a target but no address, so the model and the edited settings
        // have to be in the ticket before it is sent. ControlsToMembers must come before
        // SaveToTicket, which writes the members.
        m_pTicketAccess->SetTicketInt(
            kTicketKindPrinter, m_nTicketId, "Output/Prn/Printer/Model", m_nPrinterModel, -1, 1);
        ControlsToMembers();
        SaveToTicket();
    }
    RemoteCommandBlock block {};
    block.magic = kRemoteCommandMagic;
    block.size = kRemoteCommandBlockSize;
    block.target = target;
    block.value = 1;
    const long result = m_pTicketAccess->SendCommand(kCmdPrinterRequest, kRemoteCommandBlockSize, &block);
    // A nonzero value means that the request itself failed, and it is shown as an invalid printer.
    // Zero only means that it was sent, hence the interim text below.
    if (result != 0) {
        if (m_pLogger != nullptr)
            m_pLogger->LogError(wxString::Format(
                "clPropertyPort::TestConnection(): SendCommand(remote.prn.request) returned error %ld\n", result));
        ShowTestResult(-1);
        return;
    }
    SetLabel(m_pPage, Id::TestResult, Translate("Testing..."));
    if (m_pPage != nullptr)
        m_pPage->Layout();
}

// Takes -1 for a request that failed, as passed by TestConnection, or 0 to 2 for the outcomes
// listed here. Other values show as unknown.
void clPropertyPort::ShowTestResult(int result)
{
    auto* text = m_pPage != nullptr ? dynamic_cast<wxStaticText*>(m_pPage->FindWindow(Id::TestResult)) : nullptr;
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
    // The room to the right of the label's left edge, less a margin of 10. On a page 400 wide with
    // the label at 120 the text wraps at 270. Wrapping works on the current text, so the label
    // must be set first, and the layout follows because the height may have changed.
    const int width = m_pPage->GetSize().GetWidth() - text->GetPosition().x - 10;
    if (width > 10)
        text->Wrap(width);
    m_pPage->Layout();
}

void clPropertyPort::ShowRestartHint()
{
    // m_ShowBonjour holds the earlier value until ControlsToMembers copies the check box, so
    // switching the box back before then removes the hint again.
    const bool changed = GetCheck(m_pPage, Id::ShowBonjour, m_ShowBonjour) != m_ShowBonjour;
    SetLabel(m_pPage, Id::RestartHint, changed ? Translate("Requires application restart") : wxString());
    SetForegroundColour(m_pPage, Id::RestartHint, *wxRED);
    LayoutContainingSizer(m_pPage, Id::RestartHint);
}

void clPropertyPort::RestoreDefaults()
{
    m_bBusy = true;
    auto radio = [&](int id, bool value) { ResetToDefault(id, value, GetRadioValue, SetRadioValue); };
    auto select0 = [&](int id) { ResetToDefault(id, 0, GetSelection, SetSelection); };
    auto text = [&](int id, const wxString& value) { ResetToDefault(id, value, GetTextValue, SetTextValue); };
    radio(Id::SystemRadio, false);
    select0(Id::SystemChoice);
    radio(Id::IpRadio, true);
    select0(Id::NetworkChoice);
    ResetToDefault(Id::ShowBonjour, true, GetCheck, SetCheck);
    // Called directly because OnCommand, which normally updates the hint, is held off by m_bBusy.
    ShowRestartHint();
    text(Id::IpText, "127.0.0.1");
    radio(Id::RawRadio, true);
    text(Id::RawPort, wxString::Format("%d", kRawPrintPort));
    radio(Id::LprRadio, false);
    text(Id::LprQueue, "");
    radio(Id::PortRadio, false);
    select0(Id::PortChoice);
    m_nPrinterModel = 0;
    UpdateControlStates();
    m_bBusy = false;
}

// Makes the next SaveToTicket in the preferences write every group. One control per group is
// enough: SystemRadio stands for kind and name, RawRadio for the protocol, and the other three for
// their own values. A group added to SaveToTicket needs an entry here too.
void clPropertyPort::MarkPortControlsModified()
{
    for (int id : { Id::SystemRadio, Id::RawRadio, Id::LprQueue, Id::RawPort, Id::ShowBonjour })
        MarkModified(id);
}
