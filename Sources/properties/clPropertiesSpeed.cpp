#include "properties/clPropertiesSpeed.h"

#include "core/ComGUIManager.h"
#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"

#include <wx/event.h>

using propertygroup::BusyFlag;

namespace {

namespace Id = SpeedId;

constexpr int kPropagate = 1;

} // namespace

clPropertiesSpeed::clPropertiesSpeed(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
}

void clPropertiesSpeed::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    BusyFlag busy(m_bBusy);
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    SetLabels(page,
        {
            { Id::Title, Translate("Speed") },
            { Id::BidirectionalCheck, Translate("Bi-directional, if supported by selected output device") },
            { Id::RipAndPrintCheck, Translate("RIP and print on the fly") },
            { Id::ResolutionTitle, Translate("Processing resolution") },
            { Id::HighQualityLabel, Translate("High quality") },
            { Id::StandardLabel, Translate("Standard") },
            { Id::FastLabel, Translate("Fast") },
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
    SetCheck(m_pPage, Id::BidirectionalCheck, m_bBidirectional);
    SetCheck(m_pPage, Id::RipAndPrintCheck, m_bRipAndPrint);
    SetSliderValue(m_pPage, Id::SpeedSlider, m_nSpeedFactor);
}

void clPropertiesSpeed::ControlsToMembers()
{
    m_bBidirectional = GetCheck(m_pPage, Id::BidirectionalCheck, false);
    m_bRipAndPrint = GetCheck(m_pPage, Id::RipAndPrintCheck, false);
    m_nSpeedFactor = GetSliderValue(m_pPage, Id::SpeedSlider, 0);
}

int clPropertiesSpeed::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    if (IsModified(Id::BidirectionalCheck))
        m_pTicketAccess->SetTicketBool(
            m_nTicketKind, m_nTicketId, "Output/Prn/Specific/PrintDirection", !m_bBidirectional, -1, kPropagate);
    if (IsModified(Id::RipAndPrintCheck))
        m_pTicketAccess->SetTicketBool(
            m_nTicketKind, m_nTicketId, "Output/Prn/Printer/RipAndPrint", m_bRipAndPrint, -1, kPropagate);
    if (IsModified(Id::SpeedSlider))
        m_pTicketAccess->SetTicketInt(
            m_nTicketKind, m_nTicketId, "Workflow/Speedfactor", m_nSpeedFactor, -1, kPropagate);
    return 0;
}

void clPropertiesSpeed::RestoreDefaults()
{
    BusyFlag busy(m_bBusy);
    for (int id : { Id::BidirectionalCheck, Id::RipAndPrintCheck }) {
        ResetToDefault(id, false, GetCheck, SetCheck);
    }
    ResetToDefault(Id::SpeedSlider, 0, GetSliderValue, SetSliderValue);
    UpdateControlStates();
}
