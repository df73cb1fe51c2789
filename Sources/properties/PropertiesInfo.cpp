#include "properties/PropertiesInfo.h"

PropertiesInfo::PropertiesInfo(wxWindow* parent, CLogger* logger)
    : PropertiesPanel(parent, 1, logger)
{
}

long PropertiesInfo::Load(int jobId)
{
    const long result = PropertiesPanel::Load(jobId < -1 ? -1 : jobId);
    Layout();
    return result;
}

int PropertiesInfo::GetJobId() const
{
    return GetLoadedId() < 0 ? 1 : GetLoadedId();
}
