#include "properties/PropertiesPrint.h"

PropertiesPrint::PropertiesPrint(wxWindow* parent, int mode, CLogger* logger)
    : PropertiesPanel(parent, mode, logger)
{
}
