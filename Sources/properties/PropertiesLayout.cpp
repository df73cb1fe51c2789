#include "properties/PropertiesLayout.h"

#include "properties/layout/clPropertyCollection.h"
#include "properties/layout/clPropertyFooter.h"

#include <algorithm>

PropertiesLayout::PropertiesLayout(wxWindow* parent, int mode, CLogger* logger)
    : PropertiesPanel(parent, mode, logger)
{
    CreateCollectionAndFooterGroups();
}

void PropertiesLayout::SetMediaSize(
    double width, double height, double left, double top, double right, double bottom, bool force)
{
    const double values[6] = { width, height, left, top, right, bottom };
    std::copy(values, values + 6, m_media);
}
