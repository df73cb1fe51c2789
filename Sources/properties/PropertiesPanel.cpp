#include "properties/PropertiesPanel.h"

#include <wx/sizer.h>

PropertiesPanel::PropertiesPanel(wxWindow* parent, int mode, CLogger* logger)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE)
    , m_mode(mode)
    , m_pLogger(logger)
{
}

PropertiesPanel::~PropertiesPanel() = default;

long PropertiesPanel::Load(int ticketId)
{
    m_loadedId = ticketId < -1 ? -1 : ticketId;
    return 0;
}

long PropertiesPanel::Save()
{
    return 0;
}

wxSizer* PropertiesPanel::GetPublishedSizer(int firstControlId) const
{
    const auto found = m_publishedSizers.find(firstControlId);
    return found == m_publishedSizers.end() ? nullptr : found->second;
}

void PropertiesPanel::PublishSizer(int firstControlId, wxSizer* sizer)
{
    m_publishedSizers[firstControlId] = sizer;
}

void PropertiesPanel::AddPublishedPart(int firstControlId, wxSizer* part)
{
    if (part)
        m_publishedParts[firstControlId].push_back(part);
}

std::vector<wxSizer*> PropertiesPanel::GetPublishedParts(int firstControlId) const
{
    std::vector<wxSizer*> parts;
    if (const auto found = m_publishedParts.find(firstControlId); found != m_publishedParts.end())
        parts = found->second;
    if (wxSizer* main = GetPublishedSizer(firstControlId))
        parts.push_back(main);
    return parts;
}

void PropertiesPanel::ForgetSizer(int firstControlId)
{
    m_publishedSizers.erase(firstControlId);
    m_publishedParts.erase(firstControlId);
}
