// The group of the "Measurement Device" page: the measuring instrument the printed control strips are measured
// with, chosen from the devices the measuring-instrument manager lists for the workflow's printer, and the device's
// settings under "Workflow/Verify/MeasurementData/". A workflow setting: in job mode the group does nothing.
#pragma once

#include "Platform/gauge/GaugeBroker.h"
#include "properties/clPropertyBase.h"

#include <string>
#include <vector>

class clSettingsXml;

class clPropertyDeviceVerification : public clPropertyBase {
public:
    static constexpr int kDefaultDeviceId = 15;
    static const char* const kDefaultDeviceName;

    clPropertyDeviceVerification(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

    int Load(int ticketId) override;
    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    void SetSettings(clSettingsXml* settings) { m_pSettingsFile = settings; }
    // Refills the device choice for the printer model and applies the selected device as a choice by the user.
    void FillDeviceList(int printerModel);
    void RefillDeviceList();
    void RestoreFactoryDefaults();
    int GetDeviceId() const { return m_nDeviceId; }
    const wxString& GetDeviceName() const { return m_strDeviceName; }
    bool IsDeviceUnlisted(const wxString& name) const;
    // The filter the printer model's information gives (option 65 and the manufacturer).
    int GetDeviceListFilter(int printerModel) const;

private:
    bool IsJobMode() const { return m_cMode == PageMode::Job; }
    void ListDevices(int filter);
    void FillChoiceAndApply();
    void OnDeviceChosen();
    void OnOptionRadio(int id);
    void ApplyDeviceCapabilities(long id);
    void ApplyDeviceDefaults(long id);
    void OptionValuesToControls();
    void WriteInt(const char* key, int value);

    wxString m_strDeviceName;
    clSettingsXml* m_pSettingsFile = nullptr;
    int m_nDeviceMode = -1;
    int m_nPositioning = -1;
    int m_nMeasurementType = -1;
    int m_nApertureSize = -1;
    int m_nSystemBeep = -1;
    int m_nDeviceId = -1;
    Platform::GaugeBrokerPtr m_broker;
    std::vector<std::string> m_deviceNames;
    std::vector<long> m_deviceIds;
    Platform::DeviceCapabilities m_capabilities { 1, 0, 0, 0, 0, 0, 0, 0 };
    Platform::DeviceDefaults m_defaults { 1, 0, 0, 0, 0, 0, 0, 0 };
    bool m_bLoaded = true;
};
