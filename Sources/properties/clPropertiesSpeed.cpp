/*
 * Ties two check boxes and a three-step slider to ticket values through the inherited binding
 * table, so the page has no load or save logic of its own. The constructor fills the table,
 * AttachPage supplies the window and its texts, and RestoreDefaults resets the controls through
 * the same table.
 */
#include "properties/clPropertiesSpeed.h"

#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"

#include <wx/event.h>

using propertygroup::BusyFlag;

namespace {

namespace Id = SpeedId;

} // namespace

clPropertiesSpeed::clPropertiesSpeed(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
    using namespace pagebinding;
    // The ticket keeps the print direction: unidirectional is "true". An unknown speed step is the first.
    m_bindings = {
        Check(Id::BidirectionalCheck, "Output/Prn/Specific/PrintDirection", &m_bBidirectional, false)
            .Inverted()
            .Propagated()
            .FactoryIsFallback(),
        Check(Id::RipAndPrintCheck, "Output/Prn/Printer/RipAndPrint", &m_bRipAndPrint, false)
            .Propagated()
            .FactoryIsFallback(),
        Slider(Id::SpeedSlider, "Workflow/Speedfactor", &m_nSpeedFactor, 0)
            .Range(0, 2, OutOfRange::UseFallback)
            .Propagated()
            .FactoryIsFallback(),
    };
}

void clPropertiesSpeed::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    // Held while the texts are set, because OnCommand drops every event that arrives while m_bBusy
    // is true.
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
    // Only the id is noted here; the new value stays in the control.
    MarkModified(event.GetId());
}

void clPropertiesSpeed::RestoreDefaults()
{
    BusyFlag busy(m_bBusy);
    ResetBoundControls();
    // Runs after the reset, so that the states are worked out from the default values and not from
    // the old ones.
    UpdateControlStates();
}
