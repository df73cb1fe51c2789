#include "shell/LayoutPreviewAdapter.h"

#include "properties/PropertiesLayout.h"

void LayoutPreviewAdapter::SetPageLayoutValue(int kind, int index, double value)
{
    // The page layout page takes these values; the collection page has none of them.
    (void)kind;
    (void)index;
    (void)value;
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
