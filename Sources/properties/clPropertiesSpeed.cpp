#include "properties/clPropertiesSpeed.h"

#include "core/ComGUIManager.h"
#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"

#include <wx/event.h>

using propertygroup::BusyFlag;

namespace {

enum ControlId : int {
    kTitle = 10063,
    kBidirectionalCheck = 10064,
    kRipAndPrintCheck = 10065,
    kResolutionTitle = 10066,
    kSpeedSlider = 10067,
    kHighQualityLabel = 10068,
    kStandardLabel = 10069,
    kFastLabel = 10070,
};

constexpr int kPropagate = 1;

} // namespace

clPropertiesSpeed::clPropertiesSpeed(unsigned char mode, CLogger* logger)
    : clPropertyBase(mode, logger)
{
}

void clPropertiesSpeed::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    BusyFlag busy(m_bBusy);
    m_nFirstControlId = kTitle;
    m_nLastControlId = kFastLabel;
    SetLabels(page,
        {
            { kTitle, Translate("Speed") },
            { kBidirectionalCheck, Translate("Bi-directional, if supported by selected output device") },
            { kRipAndPrintCheck, Translate("RIP and print on the fly") },
            { kResolutionTitle, Translate("Processing resolution") },
            { kHighQualityLabel, Translate("High quality") },
            { kStandardLabel, Translate("Standard") },
            { kFastLabel, Translate("Fast") },
        });
}

void clPropertiesSpeed::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    BusyFlag busy(m_bBusy);
    MarkModified(event.GetId());
}

int clPropertiesSpeed::LoadFromTicket()
{
    if (!m_pTicketAccess)
        return -1;
    m_bBidirectional
        = !m_pTicketAccess->GetTicketBool(m_nTicketKind, m_nTicketId, "Output/Prn/Specific/PrintDirection", true);
    m_bRipAndPrint
        = m_pTicketAccess->GetTicketBool(m_nTicketKind, m_nTicketId, "Output/Prn/Printer/RipAndPrint", false);
    m_nSpeedFactor = m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "Workflow/Speedfactor", 0);
    if (m_nSpeedFactor < 0 || m_nSpeedFactor > 2)
        m_nSpeedFactor = 0;
    return 0;
}

void clPropertiesSpeed::MembersToControls()
{
    BusyFlag busy(m_bBusy);
    SetCheck(m_pPage, kBidirectionalCheck, m_bBidirectional != 0);
    SetCheck(m_pPage, kRipAndPrintCheck, m_bRipAndPrint != 0);
    SetSliderValue(m_pPage, kSpeedSlider, m_nSpeedFactor);
}

void clPropertiesSpeed::ControlsToMembers()
{
    m_bBidirectional = GetCheck(m_pPage, kBidirectionalCheck, false);
    m_bRipAndPrint = GetCheck(m_pPage, kRipAndPrintCheck, false);
    m_nSpeedFactor = GetSliderValue(m_pPage, kSpeedSlider, 0);
}

int clPropertiesSpeed::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    if (IsModified(kBidirectionalCheck))
        m_pTicketAccess->SetTicketBool(
            m_nTicketKind, m_nTicketId, "Output/Prn/Specific/PrintDirection", m_bBidirectional == 0, -1, kPropagate);
    if (IsModified(kRipAndPrintCheck))
        m_pTicketAccess->SetTicketBool(
            m_nTicketKind, m_nTicketId, "Output/Prn/Printer/RipAndPrint", m_bRipAndPrint != 0, -1, kPropagate);
    if (IsModified(kSpeedSlider))
        m_pTicketAccess->SetTicketInt(
            m_nTicketKind, m_nTicketId, "Workflow/Speedfactor", m_nSpeedFactor, -1, kPropagate);
    return 0;
}

void clPropertiesSpeed::RestoreDefaults()
{
    BusyFlag busy(m_bBusy);
    for (int id : { kBidirectionalCheck, kRipAndPrintCheck }) {
        ResetToDefault(id, false, GetCheck, SetCheck);
    }
    if (GetSliderValue(m_pPage, kSpeedSlider, 0) != 0) {
        SetSliderValue(m_pPage, kSpeedSlider, 0);
        MarkModified(kSpeedSlider);
    }
    UpdateControlStates();
}
