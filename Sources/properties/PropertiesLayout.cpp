#include "properties/PropertiesLayout.h"

#include "core/WindowTree.h"
#include "core/clMainFrameInterface.h"
#include "properties/PropertyNotebooks.h"
#include "properties/layout/CropMarksPageBuilder.h"
#include "properties/layout/PageLayoutPageBuilder.h"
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
    Bind(wxEVT_SIZE, &PropertiesLayout::OnSize, this);
}

PropertiesLayout::~PropertiesLayout() = default;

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
    if (m_pPageLayout)
        m_pPageLayout->SetTicketAccess(access);
    if (m_pMarks)
        m_pMarks->SetTicketAccess(access);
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
    long result = 0;
    if (m_pPageLayout)
        result = m_pPageLayout->Load(ticketId);
    if (m_pMarks) {
        m_pMarks->SetKeepValuesOnLoad(m_keepValuesOnLoad);
        result = m_pMarks->Load(ticketId);
    }
    RelayoutScrolledPage(this);
    return result;
}

long PropertiesLayout::Save()
{
    long result = 0;
    if (m_pPageLayout)
        result = m_pPageLayout->Save();
    if (m_pMarks)
        result = m_pMarks->Save();
    return result;
}

bool PropertiesLayout::IsModified() const
{
    int count = 0;
    if (m_pPageLayout)
        count += m_pPageLayout->GetModifiedCount();
    if (m_pMarks)
        count += m_pMarks->GetModifiedCount();
    return count > 0;
}

void PropertiesLayout::ClearModified()
{
    if (m_pPageLayout)
        m_pPageLayout->ClearModified();
    if (m_pMarks)
        m_pMarks->ClearModified();
}

void PropertiesLayout::HandSizesToCollection()
{
    if (m_pPageLayout && m_collectionSizes)
        m_collectionSizes->SetCustomSizes(m_pPageLayout->GetCustomSizeList());
}

void PropertiesLayout::OnUnitChanged()
{
    if (m_pPageLayout)
        m_pPageLayout->OnUnitChanged();
    HandSizesToCollection();
    if (g_pMainFrameInterface) {
        g_pMainFrameInterface->RebuildMediaSizeList(true);
        g_pMainFrameInterface->FillFitToSubmenus(true);
    }
    if (m_pMarks)
        m_pMarks->OnUnitChanged();
}

void PropertiesLayout::RestoreDefaults()
{
    if (m_pPageLayout)
        m_pPageLayout->RestoreDefaults();
    if (m_pMarks)
        m_pMarks->RestoreDefaults();
}

void PropertiesLayout::SetRollMedia(bool roll, bool force)
{
    m_rollMedia = roll;
    if (m_pPageLayout)
        m_pPageLayout->SetRollMedia(roll, force);
}

int PropertiesLayout::ReloadCustomSizes()
{
    if (m_pPageLayout)
        m_pPageLayout->ReloadCustomSizes();
    HandSizesToCollection();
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
    if (!m_collectionSizes)
        return;
    for (const CustomPageSize& size : m_collectionSizes->GetCustomSizeList()) {
        widths.push_back(size.width);
        heights.push_back(size.height);
        kinds.push_back(size.kind);
    }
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
