#include "properties/PropertiesVerify.h"

PropertiesVerify::PropertiesVerify(wxWindow* parent, int mode, CLogger* logger)
    : PropertiesPanel(parent, mode, logger)
{
}

void PropertiesVerify::AttachPages(wxWindow* device, wxWindow* strip1, wxWindow* strip2)
{
    m_pages[0] = device;
    m_pages[1] = strip1;
    m_pages[2] = strip2;
}
