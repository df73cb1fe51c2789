// The connection page of the Print notebook: system printer, IP network (RAW port or LPR queue, typed or
// picked from the printers found on the network) or a port. Edited in the preferences; the job book only
// shows it and offers the connection test, and never writes.
#pragma once

#include "properties/clPropertyBase.h"
#include "properties/print/CBonjour.h"

class clSettingsXml;

enum PortKind : int { kPortDummy = 1, kPortIp = 2, kPortUsb = 4, kPortSystem = 8 };

class clPropertyPort : public clPropertyBase {
public:
    enum ControlId : int {
        kHeading = 10441,
        kSystemRadio = 10442,
        kSystemChoice = 10443,
        kIpRadio = 10444,
        kIpLabel = 10445,
        kNetworkChoice = 10446,
        kIpText = 10447,
        kShowBonjour = 10448,
        kRestartHint = 10449,
        kTestButton = 10450,
        kTestResult = 10451,
        kProtocolLabel = 10452,
        kRawRadio = 10453,
        kRawPort = 10454,
        kLprRadio = 10455,
        kLprQueue = 10456,
        kPortRadio = 10457,
        kPortChoice = 10458,
        kFirstId = 10441,
        kLastId = 10458,
    };

    clPropertyPort(unsigned char mode, CLogger* logger);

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

    int GetPortType() const { return m_PortType; }
    const wxString& GetPortName() const { return m_PortName; }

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
