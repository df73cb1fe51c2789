/*
 * Keeps the state shared by property panels: the ticket ids of the last load, the sizers published
 * under control ids, and the list of tabs still waiting to be built. A notebook page event, or a
 * direct request by key or window, leads to BuildTab, which takes the tab off the list, then has
 * the derived panel's overrides create and load its contents. Derived loads need the base Load to
 * record the ids, or late tabs stay unfilled.
 */
#include "properties/PropertiesPanel.h"

#include "core/WindowTree.h"
#include "properties/PropertyNotebooks.h"

#include <wx/bookctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include <algorithm>

PropertiesPanel::PropertiesPanel(wxWindow* parent, PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE)
    , m_mode(mode)
    , m_pLogger(logger)
    , m_frame(frame)
{
    // Before the toolkit switches pages, so that a tab is shown with its controls.
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &PropertiesPanel::OnNotebookPageChanging, this, kPropertyNotebookId);
    // Both events share one handler; a tab built on the first is no longer waiting, so the second
    // does nothing.
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &PropertiesPanel::OnNotebookPageChanging, this, kPropertyNotebookId);
}

PropertiesPanel::~PropertiesPanel() = default;

long PropertiesPanel::Load(int ticketId)
{
    // For -2, the loaded id becomes -1 while the requested id stays -2, so late tabs still receive
    // the original request.
    m_loadedId = ticketId < -1 ? -1 : ticketId;
    m_requestedId = ticketId;
    m_everLoaded = true;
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
    // Publishing again under the same id replaces the main sizer, whereas further parts
    // accumulate.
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
    // Only the map entries go; the sizers themselves are not destroyed here.
    m_publishedSizers.erase(firstControlId);
    m_publishedParts.erase(firstControlId);
}

void PropertiesPanel::AddLateTab(wxWindow* tab, int key)
{
    if (tab && !IsTabWaiting(tab))
        m_lateTabs.emplace_back(tab, key);
}

bool PropertiesPanel::IsTabWaiting(wxWindow* tab) const
{
    return std::any_of(m_lateTabs.begin(), m_lateTabs.end(),
        [tab](const std::pair<wxWindow*, int>& late) { return late.first == tab; });
}

wxWindow* PropertiesPanel::WaitingTab(int key) const
{
    for (const auto& [tab, name] : m_lateTabs) {
        if (name == key)
            return tab;
    }
    return nullptr;
}

bool PropertiesPanel::BuildTabOf(int key)
{
    wxWindow* tab = WaitingTab(key);
    return tab && BuildTab(tab);
}

bool PropertiesPanel::BuildTab(wxWindow* tab)
{
    const auto found = std::find_if(m_lateTabs.begin(), m_lateTabs.end(),
        [tab](const std::pair<wxWindow*, int>& late) { return late.first == tab; });
    if (found == m_lateTabs.end())
        return false;
    // Copied out because the erase below invalidates the iterator.
    const int key = found->second;
    // Forgotten first: whatever the building reaches must not build the tab a second time.
    m_lateTabs.erase(found);
    wxWindowUpdateLocker frozen(this);
    BuildAndFillLateTab(tab, [&] {
        BuildLateTab(key, tab);
        // The owner's handler runs before the load, so values arrive in controls it has already
        // processed.
        if (m_tabBuilt)
            m_tabBuilt(tab);
        if (m_everLoaded)
            LoadLateTab(key, m_requestedId);
    });
    // Drops the best size cached while the tab was empty, so the layout measures the new controls.
    tab->InvalidateBestSize();
    tab->Layout();
    RelayoutScrolledPage(this);
    return true;
}

void PropertiesPanel::BuildAllTabs()
{
    // BuildTab removes the front entry before building, so the loop advances and also picks up
    // tabs added meanwhile.
    while (!m_lateTabs.empty())
        BuildTab(m_lateTabs.front().first);
}

bool PropertiesPanel::IsTabBuilt(wxWindow* tab) const
{
    // Also true for a tab that was never registered as late; null gives false.
    return tab && !IsTabWaiting(tab);
}

void PropertiesPanel::OnNotebookPageChanging(wxBookCtrlEvent& event)
{
    event.Skip();
    auto* book = dynamic_cast<wxBookCtrlBase*>(event.GetEventObject());
    const int selection = event.GetSelection();
    if (!book || selection < 0 || static_cast<size_t>(selection) >= book->GetPageCount())
        return;
    BuildTab(book->GetPage(static_cast<size_t>(selection)));
}
