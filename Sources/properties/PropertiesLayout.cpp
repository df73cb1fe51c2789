#include "properties/PropertiesLayout.h"

#include "Platform/theme/WidgetStyle.h"
#include "core/FrameTopics.h"
#include "core/WindowTree.h"
#include "properties/PageDecorationIds.h"
#include "properties/PropertyNotebooks.h"
#include "properties/layout/CropMarksPageBuilder.h"
#include "properties/layout/FooterPage.h"
#include "properties/layout/PageLayoutPageBuilder.h"
#include "properties/layout/clPropertyCollection.h"
#include "properties/layout/clPropertyFooter.h"
#include "properties/layout/clPropertyMarksExt.h"
#include "properties/layout/clPropertyPageLayout.h"

#include <wx/bookctrl.h>
#include <wx/event.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include <initializer_list>

namespace {

// Option groups of the page layout tab published by their first control id, so that the owners can take out
// or switch whole groups: (published id, a control whose holder is the group, a control of a further part).
struct PublishedGroup {
    int id;
    int control;
};

constexpr PublishedGroup kPageLayoutGroups[] = {
    { PageLayoutId::PresetHeading, PageLayoutId::PresetHeading },
    { PageLayoutId::PresetLabel, PageLayoutId::PresetHeading },
    { PageLayoutId::RevealPresetButton, PageLayoutId::RevealPresetButton },
    { PageLayoutId::KeepProportionCheck, PageLayoutId::KeepProportionCheck },
    { PageLayoutId::MirrorHorizontalIcon, PageLayoutId::MirrorHorizontalIcon },
    { PageLayoutId::MirrorVerticalIcon, PageLayoutId::MirrorVerticalIcon },
    { PageLayoutId::CropHeading, PageLayoutId::CropHeading },
    { PageLayoutId::AlignHeading, PageLayoutId::AlignHeading },
    { PageLayoutId::AlignHorizontalLabel, PageLayoutId::AlignHorizontalLabel },
    { PageLayoutId::AlignVerticalLabel, PageLayoutId::AlignVerticalLabel },
    // The invert row is not published of its own: it lies inside the "Other" group, which both owners remove
    // (in either order), and a published row inside a removed group would be left dangling.
    { PageLayoutId::OtherHeading, PageLayoutId::OtherHeading },
};

} // namespace

PropertiesLayout::PropertiesLayout(wxWindow* parent, PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : PropertiesPanel(parent, mode, logger, frame)
    , m_pPageLayout(std::make_unique<clPropertyPageLayout>(mode, logger, frame))
    , m_pMarks(std::make_unique<clPropertyMarksExt>(mode, logger, frame))
{
    BindPageLayoutEvents();
    BindMarksEvents();
    CreateCollectionAndFooterGroups();
    Bind(wxEVT_SIZE, &PropertiesLayout::OnSize, this);
}

PropertiesLayout::~PropertiesLayout()
{
    // The groups go first, while the page windows they know still exist.
    m_pPageLayout.reset();
    m_pCollection.reset();
    m_pMarks.reset();
    m_pFooter.reset();
}

std::vector<clPropertyBase*> PropertiesLayout::Groups() const
{
    std::vector<clPropertyBase*> groups;
    for (clPropertyBase* group : std::initializer_list<clPropertyBase*> {
             m_pPageLayout.get(), m_pCollection.get(), m_pMarks.get(), m_pFooter.get() }) {
        if (group)
            groups.push_back(group);
    }
    return groups;
}

std::vector<clPropertyBase*> PropertiesLayout::BuiltGroups() const
{
    std::vector<clPropertyBase*> groups;
    for (clPropertyBase* group : Groups()) {
        if (group->GetPage())
            groups.push_back(group);
    }
    return groups;
}

clPropertyBase* PropertiesLayout::GroupOfTab(int key) const
{
    switch (key) {
    case kCollectionTab:
        return m_pCollection.get();
    case kMarksTab:
        return m_pMarks.get();
    case kFooterTab:
        return m_pFooter.get();
    default:
        return nullptr;
    }
}

clPropertyMarksExt* PropertiesLayout::GetMarksGroup()
{
    BuildTabOf(kMarksTab);
    BuildTabOf(kCollectionMarksTab);
    return m_pMarks.get();
}

clPropertyCollection* PropertiesLayout::GetCollectionGroup()
{
    BuildTabOf(kCollectionTab);
    return m_pCollection.get();
}

clPropertyFooter* PropertiesLayout::GetFooterGroup()
{
    BuildTabOf(kFooterTab);
    BuildTabOf(kCollectionFooterTab);
    return m_pFooter.get();
}

void PropertiesLayout::BindPageLayoutEvents()
{
    // Text updates are not routed: a typed value reaches the group through the spin control's update.
    for (wxEventType type : { wxEVT_BUTTON, wxEVT_CHECKBOX, wxEVT_CHOICE, wxEVT_RADIOBUTTON })
        Bind(wxEventTypeTag<wxCommandEvent>(type), &PropertiesLayout::OnPageLayoutCommand, this,
            PageLayoutId::CommandFirst, PageLayoutId::CommandLast);
    Bind(
        wxEVT_SPINCTRL, [this](wxSpinEvent& event) { OnPageLayoutCommand(event); }, PageLayoutId::CommandFirst,
        PageLayoutId::CommandLast);
}

void PropertiesLayout::SetTicketAccess(ComGUIManager* access)
{
    PropertiesPanel::SetTicketAccess(access);
    for (clPropertyBase* group : Groups())
        group->SetTicketAccess(access);
}

void PropertiesLayout::SetPreviewLink(LayoutPreviewLink* link)
{
    if (m_pPageLayout)
        m_pPageLayout->SetPreviewLink(link);
    if (m_pMarks)
        m_pMarks->SetPreviewLink(link);
}

void PropertiesLayout::AttachPages(const std::vector<wxWindow*>& pages)
{
    m_pages = pages;
    m_pages.resize(kFooterTab + 1, nullptr);
    AttachPageLayoutPage(m_pages[kPageLayoutTab]);
    // A tab the caller filled itself (the set-up wizard's collection page) is attached at once.
    for (const Tab tab : { kCollectionTab, kMarksTab, kFooterTab }) {
        wxWindow* page = m_pages[tab];
        if (page && page->GetChildren().empty())
            AddLateTab(page, tab);
        else if (page)
            AttachLateTab(tab, page);
    }
    if (m_pFooter && m_pFooter->GetPage())
        m_pFooter->MakeExifOptionsWhenShown();
    if (m_pCollection && m_pCollection->GetPage())
        m_pCollection->MakeGapRowsWhenShown();
    ClearModified();
}

void PropertiesLayout::BuildLateTab(int key, wxWindow* tab)
{
    if (key == kCollectionFooterTab) {
        BuildCollectionFooterTab(tab);
        return;
    }
    if (key == kCollectionMarksTab) {
        BuildCollectionMarksTab(tab);
        return;
    }
    const auto build = [this, key, tab] {
        BuildLayoutTab(tab, key);
        AttachLateTab(key, tab);
    };
    // The collection and footer tabs are made of labels, choices, check boxes, fields and buttons, which show and
    // measure themselves alike with a font taken over and one given afterwards: each is styled and measured once.
    if (key == kCollectionTab || key == kFooterTab) {
        BuildWithoutTakingFont(tab, build);
        return;
    }
    build();
}

void PropertiesLayout::BuildAndFillLateTab(wxWindow* tab, const std::function<void()>& buildAndFill)
{
    // The collection footer and marks tabs are made inside a page already on screen: their check boxes, fields and
    // buttons show their states at once instead of fading into them from how they were made.
    wxWindow* book = tab ? tab->GetParent() : nullptr;
    if (book && (book->GetId() == FooterId::Notebook || book->GetId() == kMarksNotebookId))
        Platform::BuildWithoutStyleFades(tab->GetHandle(), buildAndFill);
    else
        buildAndFill();
    // The owner has now hidden the options it shows only in its expert mode.
    if (m_pFooter && tab && tab == m_pFooter->GetPage())
        m_pFooter->MakeExifOptionsWhenShown();
    if (m_pCollection && tab && tab == m_pCollection->GetPage())
        m_pCollection->MakeGapRowsWhenShown();
}

void PropertiesLayout::AttachLateTab(int key, wxWindow* tab)
{
    switch (key) {
    case kCollectionTab:
        AttachCollectionPage(tab);
        break;
    case kFooterTab:
        AttachFooterPage(tab);
        break;
    case kMarksTab:
        AttachMarksPage(tab);
        if (m_marksRowsRemoved)
            RemoveMarksNotebookRows();
        break;
    default:
        break;
    }
}

void PropertiesLayout::LoadLateTab(int key, int ticketId)
{
    clPropertyBase* group = GroupOfTab(key);
    if (!group)
        return;
    group->ClearModified();
    // A tab built now holds nothing of the user's: it shows the loaded ticket even where a load keeps values.
    if (key == kMarksTab)
        m_pMarks->SetKeepValuesOnLoad(false);
    if (key == kCollectionTab)
        m_pCollection->SetKeepValuesOnLoad(false);
    if (key == kFooterTab)
        m_pFooter->SetKeepValuesOnLoad(false);
    group->Load(ticketId);
    if (key == kMarksTab)
        m_pMarks->SetKeepValuesOnLoad(m_keepValuesOnLoad);
    if (key == kCollectionTab) {
        m_pCollection->SetKeepValuesOnLoad(m_keepValuesOnLoad);
        HandSizesToCollection();
        // As the owner tells a loaded job's roll media after the load.
        if (m_rollMedia)
            m_pCollection->SetRollMedia(true, true);
    }
    if (key == kFooterTab)
        m_pFooter->SetKeepValuesOnLoad(m_keepValuesOnLoad);
    group->ClearModified();
}

void PropertiesLayout::AttachPageLayoutPage(wxWindow* page)
{
    if (!m_pPageLayout)
        return;
    m_pPageLayout->AttachPage(page);
    PublishPageLayoutGroups(page);
}

void PropertiesLayout::PublishPageLayoutGroups(wxWindow* page)
{
    if (!page)
        return;
    for (const PublishedGroup& group : kPageLayoutGroups) {
        wxWindow* control = page->FindWindow(group.control);
        if (wxSizer* sizer = control ? control->GetContainingSizer() : nullptr)
            PublishSizer(group.id, sizer);
    }
    const PageLayoutPageHandles& handles = GetPageLayoutPageHandles();
    if (handles.columns[0]) {
        PublishSizer(PageDecorationId::EmptyLabel, handles.columns[0]);
        AddPublishedPart(PageDecorationId::EmptyLabel, handles.columns[1]);
        AddPublishedPart(PageDecorationId::EmptyLabel, handles.columns[2]);
    }
}

long PropertiesLayout::Load(int ticketId)
{
    PropertiesPanel::Load(ticketId);
    if (m_pMarks)
        m_pMarks->SetKeepValuesOnLoad(m_keepValuesOnLoad);
    long result = 0;
    for (clPropertyBase* group : BuiltGroups())
        result = group->Load(ticketId);
    RelayoutScrolledPage(this);
    return result;
}

long PropertiesLayout::Save()
{
    long result = 0;
    for (clPropertyBase* group : BuiltGroups())
        result = group->Save();
    return result;
}

bool PropertiesLayout::IsModified() const
{
    int count = 0;
    for (clPropertyBase* group : BuiltGroups())
        count += group->GetModifiedCount();
    return count > 0;
}

void PropertiesLayout::ClearModified()
{
    for (clPropertyBase* group : BuiltGroups())
        group->ClearModified();
}

void PropertiesLayout::SetKeepValuesOnLoad(bool keep)
{
    m_keepValuesOnLoad = keep;
    if (m_pCollection)
        m_pCollection->SetKeepValuesOnLoad(keep);
    if (m_pFooter)
        m_pFooter->SetKeepValuesOnLoad(keep);
}

void PropertiesLayout::HandSizesToCollection()
{
    if (m_pPageLayout && m_pCollection && m_pCollection->GetPage()
        && !(m_pCollection->GetCustomSizeList() == m_pPageLayout->GetCustomSizeList()))
        m_pCollection->SetCustomSizes(m_pPageLayout->GetCustomSizeList());
}

void PropertiesLayout::HandSizesToPageLayout()
{
    if (m_pPageLayout && m_pCollection && m_pCollection->GetPage()
        && !(m_pCollection->GetCustomSizeList() == m_pPageLayout->GetCustomSizeList()))
        m_pPageLayout->SetCustomSizes(m_pCollection->GetCustomSizeList());
}

void PropertiesLayout::OnUnitChanged()
{
    if (m_pPageLayout)
        m_pPageLayout->OnUnitChanged();
    // A tab built later takes the unit when it is built.
    if (m_pCollection && m_pCollection->GetPage())
        m_pCollection->OnUnitChanged();
    HandSizesToCollection();
    if (FrameMenuStates* menus = GetFrameTopics().menus) {
        menus->RebuildMediaSizeList(true);
        menus->FillFitToSubmenus(true);
    }
    if (m_pMarks && m_pMarks->GetPage())
        m_pMarks->OnUnitChanged();
    if (m_pFooter && m_pFooter->GetPage())
        m_pFooter->OnUnitChanged();
}

void PropertiesLayout::RestoreDefaults()
{
    // The defaults are written as changes of every tab, so every tab must exist to hold them.
    BuildAllTabs();
    if (m_pPageLayout)
        m_pPageLayout->RestoreDefaults();
    if (m_pCollection)
        m_pCollection->RestoreDefaults();
    if (m_pMarks)
        m_pMarks->RestoreDefaults();
    if (m_pFooter)
        m_pFooter->RestoreDefaults();
}

void PropertiesLayout::SetRollMedia(bool roll, bool force)
{
    m_rollMedia = roll;
    if (m_pPageLayout)
        m_pPageLayout->SetRollMedia(roll, force);
    // A collection tab built later takes the roll state when it is built.
    if (m_pCollection && m_pCollection->GetPage())
        m_pCollection->SetRollMedia(roll, force);
}

int PropertiesLayout::ReloadCustomSizes()
{
    if (m_pPageLayout)
        m_pPageLayout->ReloadCustomSizes();
    if (m_pCollection && m_pCollection->GetPage())
        m_pCollection->ReloadCustomSizes();
    return 0;
}

int PropertiesLayout::SetPageLayoutControl(int controlId, int index, double value)
{
    return m_pPageLayout ? m_pPageLayout->SetControlValue(controlId, index, value) : 0;
}

int PropertiesLayout::SetPageLayoutPreviewValue(int code, int index, double value)
{
    return m_pPageLayout ? m_pPageLayout->SetPreviewValue(code, index, value) : 0;
}

void PropertiesLayout::SetMediaSize(
    double width, double height, double left, double top, double right, double bottom, bool force)
{
    if (m_pPageLayout)
        m_pPageLayout->SetMediaSize(width, height, left, top, right, bottom, force);
}

void PropertiesLayout::GetPredefinedScaleSizes(std::vector<double>& widths, std::vector<double>& heights) const
{
    if (m_pPageLayout)
        m_pPageLayout->GetPredefinedSizes(widths, heights);
}

void PropertiesLayout::GetCustomSizes(
    std::vector<double>& widths, std::vector<double>& heights, std::vector<int>& kinds, bool fromPageLayout) const
{
    if (fromPageLayout) {
        if (m_pPageLayout)
            m_pPageLayout->GetCustomSizes(widths, heights, kinds);
        return;
    }
    // The collection's sizes are read when its tab is built.
    const_cast<PropertiesLayout*>(this)->BuildTabOf(kCollectionTab);
    if (m_pCollection)
        m_pCollection->GetCustomSizes(widths, heights, kinds);
}

int PropertiesLayout::GetSelectedScaleSize(int& id) const
{
    if (!m_pPageLayout)
        return 0;
    return m_pPageLayout->GetSelectedSizeId(id);
}

void PropertiesLayout::OnPageLayoutCommand(wxCommandEvent& event)
{
    if (!m_pPageLayout)
        return;
    m_pPageLayout->OnCommand(event);
    if (event.GetId() == PageLayoutId::AddSizeButton || event.GetId() == PageLayoutId::RemoveSizeButton)
        HandSizesToCollection();
}

void PropertiesLayout::OnSize(wxSizeEvent& event)
{
    event.Skip();
    const wxSize size = event.GetSize();
    if (m_inSize || size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return;
    m_inSize = true;
    RelayoutScrolledPage(this);
    m_inSize = false;
}

// ---- crop marks

void PropertiesLayout::BindMarksEvents()
{
    Bind(wxEVT_CHOICE, &PropertiesLayout::OnMarksCommand, this, CropMarksId::CommandFirst, CropMarksId::CommandLast);
    Bind(
        wxEVT_SPINCTRL, [this](wxSpinEvent& event) { OnMarksCommand(event); }, CropMarksId::CommandFirst,
        CropMarksId::CommandLast);
    Bind(
        wxEVT_NOTEBOOK_PAGE_CHANGING,
        [this](wxBookCtrlEvent& event) {
            event.Skip();
            BuildInnerTabOf(event);
        },
        kMarksNotebookId);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &PropertiesLayout::OnMarksNotebookPageChanged, this, kMarksNotebookId);
}

void PropertiesLayout::AttachMarksPage(wxWindow* page)
{
    // The rows below the marks notebook belong to the notebook built last, which is this panel's.
    const MarksNotebookRows& rows = GetMarksNotebookRows();
    for (int i = 0; i < 3; ++i)
        m_marksRows[i] = page ? rows.rows[i] : nullptr;
    if (m_pMarks)
        m_pMarks->AttachPage(page);
    if (!page)
        return;
    // "Crop mark options" of the page marks tab is the group, that of the collection marks tab a further part of it:
    // the owners switch both tabs' options together.
    auto* notebook = dynamic_cast<wxBookCtrlBase*>(page->FindWindow(kMarksNotebookId));
    const size_t tabs = notebook ? notebook->GetPageCount() : 0;
    for (size_t tab = 0; tab < tabs && tab < 2; ++tab) {
        wxWindow* options = notebook->GetPage(tab)->FindWindow(CropMarksId::OptionsHeading);
        wxSizer* sizer = options ? options->GetContainingSizer() : nullptr;
        if (!sizer)
            continue;
        if (tab == 0)
            PublishSizer(CropMarksId::OptionsHeading, sizer);
        else
            AddPublishedPart(CropMarksId::OptionsHeading, sizer);
    }
    // The collection marks tab waits until it is first chosen or its controls are needed.
    if (tabs > 1 && m_pMarks && !m_pMarks->GetTab(clPropertyMarksExt::kCollectionSet)) {
        AddLateTab(notebook->GetPage(1), kCollectionMarksTab);
        m_pMarks->SetCollectionTabBuilder([this] { BuildTabOf(kCollectionMarksTab); });
    }
}

void PropertiesLayout::BuildCollectionMarksTab(wxWindow* tab)
{
    if (!m_pMarks || !tab)
        return;
    CreateCollectionMarksTab(tab);
    m_pMarks->AttachCollectionTab(tab);
    // A further part of the page marks' options; gone here too when the owner took those out.
    wxWindow* options = tab->FindWindow(CropMarksId::OptionsHeading);
    wxSizer* sizer = options ? options->GetContainingSizer() : nullptr;
    if (!sizer)
        return;
    if (GetPublishedParts(CropMarksId::OptionsHeading).empty())
        RemoveSizer(sizer);
    else
        AddPublishedPart(CropMarksId::OptionsHeading, sizer);
}

void PropertiesLayout::BuildInnerTabOf(wxBookCtrlEvent& event)
{
    auto* book = dynamic_cast<wxBookCtrlBase*>(event.GetEventObject());
    const int selection = event.GetSelection();
    if (book && selection >= 0 && static_cast<size_t>(selection) < book->GetPageCount())
        BuildTab(book->GetPage(static_cast<size_t>(selection)));
}

void PropertiesLayout::RemoveMarksNotebookRows()
{
    m_marksRowsRemoved = true;
    for (wxSizer*& row : m_marksRows) {
        if (row)
            RemoveSizer(row);
        row = nullptr;
    }
    ForgetMarksNotebookRows();
}

void PropertiesLayout::OnMarksCommand(wxCommandEvent& event)
{
    if (m_pMarks)
        m_pMarks->OnCommand(event);
}

void PropertiesLayout::OnMarksNotebookPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    // A selection changed without asking first still finds the tab built.
    BuildInnerTabOf(event);
    if (m_pMarks)
        m_pMarks->OnNotebookPageChanged(event);
}
