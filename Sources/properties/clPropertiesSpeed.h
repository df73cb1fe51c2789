// The "Speed" page of the General tab: bidirectional printing, printing on the fly and the processing
// resolution step, in workflow ticket 1 (and 2).
#pragma once

#include "properties/clPropertyBase.h"

// The controls of the "Speed" page.
namespace SpeedId {
enum : int {
    Title = 10063,
    BidirectionalCheck = 10064,
    RipAndPrintCheck = 10065,
    ResolutionTitle = 10066,
    SpeedSlider = 10067,
    HighQualityLabel = 10068,
    StandardLabel = 10069,
    FastLabel = 10070,
    First = Title,
    Last = FastLabel,
};
} // namespace SpeedId

class clPropertiesSpeed : public clPropertyBase {
public:
    clPropertiesSpeed(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void RestoreDefaults();

private:
    bool m_bBidirectional = false;
    bool m_bRipAndPrint = false;
    int m_nSpeedFactor = 0;
};
