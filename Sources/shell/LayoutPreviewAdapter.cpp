#include "shell/LayoutPreviewAdapter.h"

#include "properties/PropertiesLayout.h"

LayoutPreviewAdapter::LayoutPreviewAdapter(PropertiesLayout* panel, clPreviewMediator* mediator)
    : m_panel(panel)
    , m_mediator(mediator)
{
}

void LayoutPreviewAdapter::SetPageLayoutValue(int kind, int index, double value)
{
    if (m_panel)
        m_panel->SetPageLayoutValue(kind, index, value);
}

void LayoutPreviewAdapter::SwitchCollectionToManualLayout()
{
    if (m_panel)
        m_panel->SwitchCollectionToManualLayout();
}

void LayoutPreviewAdapter::RearrangeCollection()
{
    if (m_panel)
        m_panel->RearrangeCollection();
}

void LayoutPreviewAdapter::SetMediaSize(
    double width, double height, double left, double top, double right, double bottom, bool force)
{
    if (m_panel)
        m_panel->SetMediaSize(width, height, left, top, right, bottom, force);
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
    int rotation = -1;
    m_mediator->GetSelectionRotation(rotation, minimal);
    if (rotation < 0)
        return false;
    degrees = rotation;
    return true;
}
