// The layout panel's collection and footer pages: creating and attaching their groups, forwarding the panel's
// calls to them and routing their controls' events.
#include "properties/PropertiesLayout.h"

#include "core/WindowTree.h"
#include "properties/PageDecorationIds.h"
#include "properties/layout/CollectionPage.h"
#include "properties/layout/FooterPage.h"
#include "properties/layout/clPropertyCollection.h"
#include "properties/layout/clPropertyFooter.h"

#include <wx/bookctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include <initializer_list>

void PropertiesLayout::CreateCollectionAndFooterGroups()
{
    const PageMode::Mode mode = GetMode();
    m_pCollection = std::make_unique<clPropertyCollection>(mode, GetLogger(), GetFrameTopics());
    m_pFooter = std::make_unique<clPropertyFooter>(mode, GetLogger(), GetFrameTopics());
    BindCollectionAndFooterEvents();
}

void PropertiesLayout::AttachCollectionPage(wxWindow* page)
{
    if (!m_pCollection || !page)
        return;
    m_pCollection->AttachPage(page);
    PublishCollectionGroups();
    m_pCollection->ClearModified();
}

void PropertiesLayout::AttachFooterPage(wxWindow* page)
{
    if (!m_pFooter || !page)
        return;
    m_pFooter->AttachPage(page);
    PublishFooterGroups();
    m_pFooter->ClearModified();
    // The collection footer's tab waits until it is first chosen or its controls are needed.
    auto* notebook = dynamic_cast<wxNotebook*>(page->FindWindow(FooterId::Notebook));
    if (notebook && notebook->GetPageCount() > 1 && !m_pFooter->GetTab(clPropertyFooter::kCollectionTab)) {
        AddLateTab(notebook->GetPage(1), kCollectionFooterTab);
        m_pFooter->SetCollectionTabBuilder([this] { BuildTabOf(kCollectionFooterTab); });
    }
}

void PropertiesLayout::BuildCollectionFooterTab(wxWindow* tab)
{
    if (!m_pFooter || !tab)
        return;
    CreateCollectionFooterTab(tab);
    m_pFooter->AttachCollectionTab(tab);
    // Its groups are further parts of the page footer's; a group the owner already took out of the page footer
    // goes here too, since the owner is not asked about it again.
    for (int id : { FooterId::StripTitle, FooterId::StripReveal, FooterId::RevealImage }) {
        wxWindow* control = tab->FindWindow(id);
        wxSizer* sizer = control ? control->GetContainingSizer() : nullptr;
        if (!sizer)
            continue;
        if (GetPublishedParts(id).empty())
            RemoveSizer(sizer);
        else
            AddPublishedPart(id, sizer);
    }
    wxWindow* hint = tab->FindWindow(FooterId::ImageHint);
    if (wxSizer* section = hint ? hint->GetContainingSizer() : nullptr) {
        if (GetPublishedParts(FooterId::OptionsTitle).empty())
            RemoveSizer(section);
        else
            AddPublishedPart(FooterId::OptionsTitle, section);
    }
}

namespace {

void PublishGroupOf(PropertiesPanel& panel, wxWindow* page, int id, bool part)
{
    wxWindow* control = page ? page->FindWindow(id) : nullptr;
    wxSizer* sizer = control ? control->GetContainingSizer() : nullptr;
    if (!sizer)
        return;
    if (part)
        panel.AddPublishedPart(id, sizer);
    else
        panel.PublishSizer(id, sizer);
}

void PublishEmptyLabels(PropertiesPanel& panel, wxWindow* page)
{
    for (wxWindow* child : page->GetChildren()) {
        if (child->GetId() == PageDecorationId::EmptyLabel)
            panel.AddPublishedPart(PageDecorationId::EmptyLabel, child->GetContainingSizer());
    }
}

} // namespace

// The option groups the frame and the preferences remove or switch, named by a control they hold. Each tab
// publishes its own when it is built, so that a group an owner already took out is never published again.
void PropertiesLayout::PublishCollectionGroups()
{
    wxWindow* page = m_pCollection ? m_pCollection->GetPage() : nullptr;
    if (!page)
        return;
    for (int id : { CollectionId::RevealPreset, CollectionId::AllowRotation, CollectionId::PagesPerSheetRadio,
             CollectionId::PagesPerSheet })
        PublishGroupOf(*this, page, id, false);
    // Whole sections: each is the sizer that holds one of its controls directly.
    const auto publishSection = [this, page](int name, int member) {
        wxWindow* control = page->FindWindow(member);
        if (wxSizer* sizer = control ? control->GetContainingSizer() : nullptr)
            PublishSizer(name, sizer);
    };
    publishSection(CollectionId::SpacingTitle, CollectionId::BetweenLabel);
    publishSection(CollectionId::AroundLabel, CollectionId::AroundLabel);
    publishSection(CollectionId::AddPreset, CollectionId::AddPreset);
    publishSection(CollectionId::LayoutTitle, CollectionId::Transform);
    PublishEmptyLabels(*this, page);
}

// The footer's two tabs carry the same ids: the page footer's group is the main part, the collection footer's a
// further one.
void PropertiesLayout::PublishFooterGroups()
{
    if (!m_pFooter || !m_pFooter->GetPage())
        return;
    for (int tab : { clPropertyFooter::kPageTab, clPropertyFooter::kCollectionTab }) {
        wxWindow* window = m_pFooter->GetTab(tab);
        // A collection footer tab built later publishes its parts then (BuildCollectionFooterTab).
        if (!window)
            continue;
        const bool part = tab == clPropertyFooter::kCollectionTab;
        for (int id : { FooterId::StripTitle, FooterId::StripReveal, FooterId::RevealImage, FooterId::ExifPanel })
            PublishGroupOf(*this, window, id, part);
        // "Job ticket options" is the whole section under that heading (custom text, image and its buttons), which
        // holds the image hint directly; the heading alone sits in a box of its own.
        wxWindow* hint = window ? window->FindWindow(FooterId::ImageHint) : nullptr;
        if (wxSizer* section = hint ? hint->GetContainingSizer() : nullptr) {
            if (part)
                AddPublishedPart(FooterId::OptionsTitle, section);
            else
                PublishSizer(FooterId::OptionsTitle, section);
        }
    }
    PublishEmptyLabels(*this, m_pFooter->GetPage());
}

void PropertiesLayout::BindCollectionAndFooterEvents()
{
    for (wxEventType type : std::initializer_list<wxEventType> {
             wxEVT_BUTTON, wxEVT_CHECKBOX, wxEVT_CHOICE, wxEVT_TEXT, wxEVT_RADIOBUTTON, wxEVT_SPINCTRL }) {
        Bind(wxEventTypeTag<wxCommandEvent>(type), &PropertiesLayout::OnCollectionCommand, this,
            CollectionId::CommandFirst, CollectionId::CommandLast);
    }
    for (wxEventType type :
        std::initializer_list<wxEventType> { wxEVT_BUTTON, wxEVT_CHECKBOX, wxEVT_CHOICE, wxEVT_TEXT, wxEVT_SPINCTRL }) {
        Bind(wxEventTypeTag<wxCommandEvent>(type), &PropertiesLayout::OnFooterCommand, this, FooterId::StripChoice,
            FooterId::Distance);
    }
    Bind(wxEVT_CHECKBOX, &PropertiesLayout::OnFooterCommand, this, FooterId::ExifFirst, FooterId::ExifLast);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &PropertiesLayout::OnFooterNotebookPageChanging, this, FooterId::Notebook);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &PropertiesLayout::OnFooterNotebookPageChanged, this, FooterId::Notebook);
}

void PropertiesLayout::OnCollectionCommand(wxCommandEvent& event)
{
    if (!m_pCollection)
        return;
    m_pCollection->OnCommand(event);
    // A size the collection added or removed is offered on the page layout tab too.
    if (event.GetId() == CollectionId::AddSize || event.GetId() == CollectionId::RemoveSize)
        HandSizesToPageLayout();
}

void PropertiesLayout::OnFooterCommand(wxCommandEvent& event)
{
    if (m_pFooter)
        m_pFooter->OnCommand(event);
}

void PropertiesLayout::OnFooterNotebookPageChanging(wxBookCtrlEvent& event)
{
    event.Skip();
    BuildInnerTabOf(event);
}

void PropertiesLayout::OnFooterNotebookPageChanged(wxBookCtrlEvent& event)
{
    // A selection changed without asking first still finds the tab built.
    BuildInnerTabOf(event);

    if (m_pFooter)
        m_pFooter->OnNotebookPageChanged(event);
    else
        event.Skip();
}

void PropertiesLayout::SetServerCommands(ServerCommands* commands)
{
    PropertiesPanel::SetServerCommands(commands);
    if (m_pFooter)
        m_pFooter->SetPageService(commands);
    if (m_pCollection)
        m_pCollection->SetPageService(commands);
}

void PropertiesLayout::SetLayoutPreviewLink(clLayoutPreviewLink* link)
{
    if (m_pCollection)
        m_pCollection->SetLayoutPreviewLink(link);
    if (m_pFooter)
        m_pFooter->SetLayoutPreviewLink(link);
}

void PropertiesLayout::SwitchCollectionToManualLayout()
{
    BuildTabOf(kCollectionTab);
    if (m_pCollection)
        m_pCollection->SwitchToManualLayout();
}

void PropertiesLayout::RearrangeCollection()
{
    BuildTabOf(kCollectionTab);
    if (m_pCollection)
        m_pCollection->RearrangeCollection();
}

void PropertiesLayout::ClearCollectionLayoutData()
{
    BuildTabOf(kCollectionTab);
    if (m_pCollection)
        m_pCollection->ClearLayoutData();
}

void PropertiesLayout::ApplyCollectionPresetLayout(int presetId)
{
    BuildTabOf(kCollectionTab);
    if (m_pCollection)
        m_pCollection->ApplyPresetLayout(presetId);
}

void PropertiesLayout::RefreshLogoList()
{
    // A footer tab built later fills its lists when it is built.
    if (m_pFooter && m_pFooter->GetPage())
        m_pFooter->RefreshLogoLists();
}
