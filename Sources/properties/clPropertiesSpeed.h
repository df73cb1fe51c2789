// The "Speed" page of the General tab: bidirectional printing, printing on the fly and the processing
// resolution step, in workflow ticket 1 (and 2).
#pragma once

#include "properties/clPropertyBase.h"

class clPropertiesSpeed : public clPropertyBase {
public:
    clPropertiesSpeed(unsigned char mode, CLogger* logger);

    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;
    void RestoreDefaults();

private:
    unsigned char m_bBidirectional = 0;
    unsigned char m_bRipAndPrint = 0;
    int m_nSpeedFactor = 0;
};
