/*
 * Forwards the calls made on the panel to the one page group it owns, and gives the base panel the
 * ticket access and loaded id first.
 */
#include "properties/PropertiesInfo.h"

#include "core/WindowTree.h"
#include "properties/clPropertyInfo.h"

PropertiesInfo::PropertiesInfo(wxWindow* parent, CLogger* logger, const FrameTopicSet& frame)
    : PropertiesPanel(parent, PageMode::Job, logger, frame)
    , m_pGroup(std::make_unique<clPropertyInfo>(logger, frame))
{
}

// Defaulted here because the header only forward-declares clPropertyInfo, and unique_ptr needs the
// complete type to delete it.
PropertiesInfo::~PropertiesInfo() = default;

void PropertiesInfo::SetTicketAccess(ComGUIManager* manager)
{
    PropertiesPanel::SetTicketAccess(manager);
    if (m_pGroup)
        m_pGroup->SetTicketAccess(manager);
}

void PropertiesInfo::AttachPage(wxWindow* page)
{
    if (m_pGroup)
        m_pGroup->AttachPage(page);
}

long PropertiesInfo::Load(int jobId)
{
    // Base and group get the same clamped id: -2 reaches both as -1.
    PropertiesPanel::Load(jobId < -1 ? -1 : jobId);
    if (!m_pGroup)
        return 0;
    const long result = m_pGroup->Load(jobId < -1 ? -1 : jobId);
    // Follows the group's load so that the layout sees the loaded content.
    RelayoutScrolledPage(this);
    return result;
}

int PropertiesInfo::OnUnitChanged()
{
    if (!m_pGroup)
        return 0;
    m_pGroup->OnUnitChanged();
    return 0;
}

int PropertiesInfo::GetJobId() const
{
    return m_pGroup ? m_pGroup->GetTicketId() : -1;
}

int PropertiesInfo::RefreshMessages(int jobId)
{
    return m_pGroup ? m_pGroup->RefreshMessagesFor(jobId) : 0;
}
