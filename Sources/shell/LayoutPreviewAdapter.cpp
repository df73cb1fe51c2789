/*
 * Passes calls between the layout panel and the preview mediator. Calls towards the panel fetch it
 * through the stored function each time and are dropped when there is none; nothing is queued for
 * a later panel. Calls towards the mediator use a borrowed pointer that may be null until
 * SetMediator supplies it. The two getters report by their result whether the output was filled.
 */
#include "shell/LayoutPreviewAdapter.h"

#include "properties/PropertiesLayout.h"

#include <utility>

LayoutPreviewAdapter::LayoutPreviewAdapter(PanelSource panel, clPreviewMediator* mediator)
    : m_panel(std::move(panel))
    , m_mediator(mediator)
{
}

void LayoutPreviewAdapter::SetPageLayoutControl(int controlId, int index, double value)
{
    // Both tests are needed: calling an empty std::function throws, and a set one may still return
    // null.
    if (PropertiesLayout* panel = m_panel ? m_panel() : nullptr)
        panel->SetPageLayoutControl(controlId, index, value);
}

void LayoutPreviewAdapter::SetPageLayoutPreviewValue(int code, int index, double value)
{
    if (PropertiesLayout* panel = m_panel ? m_panel() : nullptr)
        panel->SetPageLayoutPreviewValue(code, index, value);
}

void LayoutPreviewAdapter::SwitchCollectionToManualLayout()
{
    if (PropertiesLayout* panel = m_panel ? m_panel() : nullptr)
        panel->SwitchCollectionToManualLayout();
}

void LayoutPreviewAdapter::RearrangeCollection()
{
    if (PropertiesLayout* panel = m_panel ? m_panel() : nullptr)
        panel->RearrangeCollection();
}

void LayoutPreviewAdapter::SetMediaSize(
    double width, double height, double left, double top, double right, double bottom, bool force)
{
    if (PropertiesLayout* panel = m_panel ? m_panel() : nullptr)
        panel->SetMediaSize(width, height, left, top, right, bottom, force);
}

void LayoutPreviewAdapter::OnPageControlChanged(
    int controlId, wxWindow* page, int intValue, double realValue, int sheetLevel)
{
    if (m_mediator)
        m_mediator->OnPageControlChanged(controlId, page, intValue, realValue, wxString(), sheetLevel);
}

void LayoutPreviewAdapter::SetKeepProportion(int value, bool unlockedOnly)
{
    if (m_mediator)
        m_mediator->SetKeepProportion(value, unlockedOnly);
}

bool LayoutPreviewAdapter::GetSelectionScaleFactors(float& x, float& y)
{
    // On false, x and y keep the caller's values, so they must not be read as scale factors.
    if (!m_mediator)
        return false;
    m_mediator->GetSelectionScaleFactors(x, y, true);
    return true;
}

bool LayoutPreviewAdapter::GetSelectionRotation(int& degrees)
{
    if (!m_mediator)
        return false;
    int minimal = 0;
    // Starting at -1 makes a rotation the mediator leaves unset count as no answer, while 0 stays
    // a valid angle. The second output, minimal, is required by the call but not passed on.
    int rotation = -1;
    m_mediator->GetSelectionRotation(rotation, minimal);
    if (rotation < 0)
        return false;
    degrees = rotation;
    return true;
}
