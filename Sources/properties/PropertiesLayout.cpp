#include "properties/PropertiesLayout.h"

#include "core/FrameTopics.h"
#include "core/WindowTree.h"
#include "properties/PropertyNotebooks.h"
#include "properties/layout/CropMarksPageBuilder.h"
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

constexpr int kNarrowColumnsId = 10004;

} // namespace

PropertiesLayout::PropertiesLayout(wxWindow* parent, int mode, CLogger* logger)
    : PropertiesPanel(parent, mode, logger)
    , m_pPageLayout(std::make_unique<clPropertyPageLayout>(static_cast<unsigned char>(mode), logger))
    , m_pMarks(std::make_unique<clPropertyMarksExt>(static_cast<unsigned char>(mode), logger))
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
    AttachMarksPage(m_pages[kMarksTab]);
    AttachCollectionAndFooterPages();
    ClearModified();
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
        PublishSizer(kNarrowColumnsId, handles.columns[0]);
        AddPublishedPart(kNarrowColumnsId, handles.columns[1]);
        AddPublishedPart(kNarrowColumnsId, handles.columns[2]);
    }
}

long PropertiesLayout::Load(int ticketId)
{
    PropertiesPanel::Load(ticketId);
    if (m_pMarks)
        m_pMarks->SetKeepValuesOnLoad(m_keepValuesOnLoad);
    long result = 0;
    for (clPropertyBase* group : Groups())
        result = group->Load(ticketId);
    RelayoutScrolledPage(this);
    return result;
}

long PropertiesLayout::Save()
{
    long result = 0;
    for (clPropertyBase* group : Groups())
        result = group->Save();
    return result;
}

bool PropertiesLayout::IsModified() const
{
    int count = 0;
    for (clPropertyBase* group : Groups())
        count += group->GetModifiedCount();
    return count > 0;
}

void PropertiesLayout::ClearModified()
{
    for (clPropertyBase* group : Groups())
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
    if (m_pPageLayout && m_pCollection && !(m_pCollection->GetCustomSizeList() == m_pPageLayout->GetCustomSizeList()))
        m_pCollection->SetCustomSizes(m_pPageLayout->GetCustomSizeList());
}

void PropertiesLayout::HandSizesToPageLayout()
{
    if (m_pPageLayout && m_pCollection && !(m_pCollection->GetCustomSizeList() == m_pPageLayout->GetCustomSizeList()))
        m_pPageLayout->SetCustomSizes(m_pCollection->GetCustomSizeList());
}

void PropertiesLayout::OnUnitChanged()
{
    if (m_pPageLayout)
        m_pPageLayout->OnUnitChanged();
    if (m_pCollection)
        m_pCollection->OnUnitChanged();
    HandSizesToCollection();
    if (FrameMenuStates* menus = FindFrameTopic<FrameMenuStates>(this)) {
        menus->RebuildMediaSizeList(true);
        menus->FillFitToSubmenus(true);
    }
    if (m_pMarks)
        m_pMarks->OnUnitChanged();
    if (m_pFooter)
        m_pFooter->OnUnitChanged();
}

void PropertiesLayout::RestoreDefaults()
{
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
    if (m_pCollection)
        m_pCollection->SetRollMedia(roll, force);
}

int PropertiesLayout::ReloadCustomSizes()
{
    if (m_pPageLayout)
        m_pPageLayout->ReloadCustomSizes();
    if (m_pCollection)
        m_pCollection->ReloadCustomSizes();
    return 0;
}

int PropertiesLayout::SetPageLayoutValue(int kind, int index, double value)
{
    return m_pPageLayout ? m_pPageLayout->SetValue(kind, index, value) : 0;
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
    auto* notebook = dynamic_cast<wxBookCtrlBase*>(page->FindWindow(kMarksNotebookId));
    wxWindow* firstTab = notebook && notebook->GetPageCount() > 0 ? notebook->GetPage(0) : nullptr;
    wxWindow* options = firstTab ? firstTab->FindWindow(CropMarksId::OptionsHeading) : nullptr;
    if (wxSizer* sizer = options ? options->GetContainingSizer() : nullptr)
        PublishSizer(CropMarksId::OptionsHeading, sizer);
}

void PropertiesLayout::RemoveMarksNotebookRows()
{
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
    if (m_pMarks)
        m_pMarks->OnNotebookPageChanged(event);
}
