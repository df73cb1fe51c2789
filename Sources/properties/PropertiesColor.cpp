#include "properties/PropertiesColor.h"

PropertiesColor::PropertiesColor(wxWindow* parent, int mode, CLogger* logger)
    : PropertiesPanel(parent, mode, logger)
{
}

void PropertiesColor::AttachPages(wxWindow* management, wxWindow* spotColors, wxWindow* adjustment, wxWindow* gradation)
{
    m_pages[0] = management;
    m_pages[1] = spotColors;
    m_pages[2] = adjustment;
    m_pages[3] = gradation;
}
