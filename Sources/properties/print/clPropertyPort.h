// The connection page of the Print notebook: system printer, IP network (RAW port or LPR queue, typed or
// picked from the printers found on the network) or a port. Edited in the preferences; the job book only
// shows it and offers the connection test, and never writes.
#pragma once

#include "properties/clPropertyBase.h"
#include "properties/print/CBonjour.h"

class clSettingsXml;

enum PortKind : int { kPortDummy = 1, kPortIp = 2, kPortUsb = 4, kPortSystem = 8 };

// The controls of the connection page.
namespace PortPageId {
enum : int {
    Heading = 10441,
    SystemRadio = 10442,
    SystemChoice = 10443,
    IpRadio = 10444,
    IpLabel = 10445,
    NetworkChoice = 10446,
    IpText = 10447,
    ShowBonjour = 10448,
    RestartHint = 10449,
    TestButton = 10450,
    TestResult = 10451,
    ProtocolLabel = 10452,
    RawRadio = 10453,
    RawPort = 10454,
    LprRadio = 10455,
    LprQueue = 10456,
    PortRadio = 10457,
    PortChoice = 10458,
    First = Heading,
    Last = PortChoice,
};
} // namespace PortPageId

class clPropertyPort : public clPropertyBase {
public:
    clPropertyPort(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;
    void LoadPrinterModel() override;

    void SetPrinterDiscovery(CBonjour* discovery) { m_pPrinterDiscovery = discovery; }
    void SetSettings(clSettingsXml* settings) { m_pSettings = settings; }

    void TestConnection();
    void ShowTestResult(int result);
    void ShowRestartHint();
    void RefreshPortLists();
    void RestoreDefaults();
    void MarkPortControlsModified();

    int FindPortTicket(int portKind, int printerModel) const;
    wxString FindSpecialPortPlugin(int portKind, int printerModel) const;
    int FindPortTicketByPluginName(const wxString& pluginName) const;
    void ReadPortNames(int portTicketId, wxArrayString& names) const;
    wxString ShortenToWidth(const wxString& text, int width) const;

private:
    int ValueId() const;

    CBonjour* m_pPrinterDiscovery = nullptr;
    int m_PortType = kPortIp;
    wxString m_PortName;
    int m_IpProtocol = 0;
    wxString m_RawPort;
    wxString m_LprQueue;
    wxArrayString m_PortNames;
    bool m_ShowBonjour = true;
    BonjourPrinterList m_Printers;
    bool m_ModelChanged = true;
};
