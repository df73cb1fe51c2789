/*
 * Runs a page book whose strip of icons paints itself above pages held in one vertical sizer. A
 * click passes from the strip's hit test to the book's SetSelection, which lets the page builder
 * fill the page, hides the old page, shows the new one and repaints the strip; while painting, the
 * strip asks the book which page to frame. Hit testing relies on areas measured during painting,
 * so clicks find nothing before the first paint with an image list. Slots, labels and pages share
 * one index below kMaxPages. The separate helper panel passes clicks on its free area to a value
 * grid.
 */
#include "controls/clListBook.h"

#include "controls/GridHelper.h"
#include "core/FrameTopics.h"
#include "core/Logger.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

wxDEFINE_EVENT(clListViewPageEvent, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(clListView, wxPanel);

namespace {

// A window with the id among the panel's descendants (not the panel itself).
wxWindow* FindDescendant(wxWindow* panel, wxWindowID id)
{
    // The search is depth first: a child's whole subtree is tried before its next sibling, and the
    // first match wins if an id occurs twice.
    for (wxWindow* child : panel->GetChildren()) {
        if (child->GetId() == id)
            return child;
        if (wxWindow* found = FindDescendant(child, id))
            return found;
    }
    return nullptr;
}

// Unlike FindDescendant this tests the start window too, since a page can itself be the notebook.
// The type must match as well as the id, so another control with that id does not end the search.
wxNotebook* FindNotebook(wxWindow* window, wxWindowID id)
{
    if (auto* notebook = dynamic_cast<wxNotebook*>(window); notebook != nullptr && window->GetId() == id)
        return notebook;
    for (wxWindow* child : window->GetChildren()) {
        if (wxNotebook* found = FindNotebook(child, id))
            return found;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

clListView::clListView()
{
    for (int i = 0; i < kMaxPages; ++i)
        m_imagePositions[i] = i;
}

clListView::clListView(wxWindow* parent, wxWindowID id, int leftMargin, int iconSpacing, int topMargin, int extraHeight,
    int frameMargin, const FrameTopicSet& frame, const wxPoint& pos, const wxSize& size, long style,
    const wxString& name)
    : wxPanel(parent, id, pos, size, style | wxNO_BORDER, name)
    , m_leftMargin(leftMargin)
    , m_iconSpacing(iconSpacing)
    , m_topMargin(topMargin)
    , m_extraHeight(extraHeight)
    , m_frameMargin(frameMargin)
    , m_theme(frame.theme)
    , m_frame(frame.dialogs)
{
    for (int i = 0; i < kMaxPages; ++i)
        m_imagePositions[i] = i;
    // wxAutoBufferedPaintDC in OnPaint needs this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxSize initial(iconSpacing, topMargin + extraHeight);
    SetSize(initial);
    SetMinSize(initial);
    Bind(wxEVT_PAINT, &clListView::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &clListView::OnEraseBackground, this);
    Bind(wxEVT_LEFT_DOWN, &clListView::OnLeftDown, this);
}

// The image list is a raw pointer that is not deleted here: two books may hold the same list, and
// it would be deleted twice.
clListView::~clListView() = default;

int clListView::GetImageCount() const
{
    return m_imageList == nullptr ? 0 : m_imageList->GetImageCount();
}

void clListView::SetImageList(wxImageList* list)
{
    if (m_imageList != list)
        delete m_imageList;
    m_imageList = list;
    if (list == nullptr || list->GetImageCount() == 0)
        return;
    int imageWidth = 0, imageHeight = 0;
    list->GetSize(0, imageWidth, imageHeight);
    const int parentWidth = GetParent() != nullptr ? GetParent()->GetSize().x : 0;
    wxSize size = GetMinSize();
    // The minimum width grows by the icons' room or the parent's width, whichever is larger: five
    // icons of 32 pixels at spacing 20 need 260, so a parent 400 wide adds 400.
    size.x += std::max(list->GetImageCount() * (imageWidth + m_iconSpacing), parentWidth);
    SetMinSize(size);
    FitStripHeight();
}

void clListView::FitStripHeight()
{
    // Icons, one line of labels and the selection frame below them, then the strip's bottom margin: the height
    // does not grow with the number of labels set.
    int imageWidth = 0, imageHeight = 0;
    if (m_imageList != nullptr && m_imageList->GetImageCount() > 0)
        m_imageList->GetSize(0, imageWidth, imageHeight);
    constexpr int kFrameBelowLabels = 8;
    // A top margin of 10, icons of 32, labels of 13 and an extra height of 5 give 10 + 32 + 21 + 5
    // = 68. Until a label is set, the 8 pixels for the frame are left out too.
    const int labels = m_labelHeight > 0 ? m_labelHeight + kFrameBelowLabels : 0;
    wxSize size = GetMinSize();
    size.y = m_topMargin + imageHeight + labels + m_extraHeight;
    SetMinSize(size);
    SetSize(size);
}

void clListView::SetLabel(int index, const wxString& text)
{
    if (index < 0 || index >= kMaxPages)
        return;
    m_labels[index] = text;
    wxClientDC dc(this);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // An empty label is measured by a sample text, so its line still gets room. The maximum never
    // shrinks, even when a tall label is replaced by a lower one.
    m_labelHeight = std::max(m_labelHeight, dc.GetTextExtent(text.empty() ? wxString("Ag") : text).y);
    FitStripHeight();
}

wxString clListView::GetLabel(int index) const
{
    return (index >= 0 && index < kMaxPages) ? m_labels[index] : wxString();
}

void clListView::SetImagePosition(int index, int position)
{
    const int count = GetImageCount();
    if (m_imageList != nullptr && index >= 0 && index < count && position >= 0 && position < count && index < kMaxPages
        && position < kMaxPages) {
        // Both slots are written: from the initial order, index 1 and position 3 make slot 1 draw
        // image 3 and slot 3 draw image 1. Labels and pages stay where they are.
        m_imagePositions[index] = position;
        m_imagePositions[position] = index;
        return;
    }
    if (clListBook* book = GetBook(); book != nullptr && book->GetLogger() != nullptr)
        book->GetLogger()->LogInfo("clListBook::SetImagePosition : Invalid page index");
}

clListBook* clListView::GetBook() const
{
    return dynamic_cast<clListBook*>(GetParent());
}

int clListView::IconX(int index) const
{
    if (index == 0 || m_imageList == nullptr)
        return m_leftMargin;
    int imageWidth = 0, imageHeight = 0;
    m_imageList->GetSize(0, imageWidth, imageHeight);
    // With a left margin of 8, icons of 32 and spacing 20, slot 2 starts at 8 + 2 * 52 = 112.
    return m_leftMargin + index * (imageWidth + m_iconSpacing);
}

wxRect clListView::GetPageArea(int index) const
{
    return (index >= 0 && index < kMaxPages) ? m_pageAreas[index] : wxRect();
}

int clListView::HitTest(const wxPoint& point) const
{
    if (m_imageList == nullptr || m_areasStale)
        return -1;
    const int count = std::min(GetImageCount(), static_cast<int>(kMaxPages));
    for (int i = 0; i < count; ++i) {
        if (m_pageAreas[i].Contains(point))
            return i;
    }
    return -1;
}

void clListView::DrawPage(wxDC& dc)
{
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const clListBook* book = GetBook();
    const int pageCount = book != nullptr ? book->GetPageCount() : kMaxPages;
    if (m_imageList != nullptr) {
        // Icons without a page are not drawn, and the limit keeps the index inside the fixed
        // arrays.
        const int count = std::min({ GetImageCount(), pageCount, static_cast<int>(kMaxPages) });
        for (int i = 0; i < count; ++i) {
            const int x = IconX(i);
            const int image = m_imagePositions[i];
            m_imageList->Draw(image, dc, x, m_topMargin, wxIMAGELIST_DRAW_TRANSPARENT);
            int imageWidth = 0, imageHeight = 0;
            m_imageList->GetSize(i, imageWidth, imageHeight);
            wxCoord textWidth = 0, textHeight = 0;
            dc.GetTextExtent(m_labels[i], &textWidth, &textHeight);
            // The label is centred under its icon: at x 112, a text 50 wide under an icon 32 wide
            // starts at 112 - 9 = 103.
            const int textX = x - (textWidth - imageWidth) / 2;
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText(m_labels[i], textX, imageHeight + m_topMargin + 2);
            if (m_areasStale) {
                // The area covers the icon and its label, whichever reaches further on each side,
                // so a click on a long label counts as well as one on the icon.
                const int left = std::min(x, textX);
                const int right = std::max(x + imageWidth, textX + textWidth);
                m_pageAreas[i] = wxRect(left, m_topMargin, right - left + 1, imageHeight + textHeight + 6);
            }
        }
        m_areasStale = false;
    }
    if (GetParent() == nullptr || book == nullptr)
        return;
    // The clamp keeps the array access valid whatever the book reports. A page without a measured
    // area has an empty rectangle here.
    const wxRect r = m_pageAreas[std::clamp(book->GetSelection(), 0, kMaxPages - 1)];
    wxColour line(*wxLIGHT_GREY);
    if (m_theme)
        m_theme->GetListRoleColour(line);
    dc.SetPen(wxPen(line, 1, wxPENSTYLE_SOLID));
    const int t = m_topMargin, s = m_frameMargin;
    const int x = r.x, w = r.width, h = r.height;
    // The base line lies 5 pixels below the label and is broken under the selected page, where the
    // frame's sides rise from it and meet the top edge in 2 pixel bevels. That is the last of the
    // 8 rows FitStripHeight reserves, so a change to either number must be matched in the other.
    const int bottom = t + h + 1;
    const int width = GetClientSize().x;
    dc.DrawLine(-1, bottom, x - s, bottom);
    dc.DrawLine(x + w + s - 2, bottom, width, bottom);
    dc.DrawLine(x - s, bottom, x - s, t / 2 + 3);
    dc.DrawLine(x + w + s - 2, bottom, x + w + s - 2, t / 2 + 3);
    dc.DrawLine(x - s + 2, t / 2 + 1, x + w + s - 4, t / 2 + 1);
    dc.DrawLine(x - s, t / 2 + 3, x - s + 2, t / 2 + 1);
    dc.DrawLine(x + w + s - 4, t / 2 + 1, x + w + s - 2, t / 2 + 3);
}

void clListView::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    DrawPage(dc);
}

// Handling the event without erasing avoids flicker, as OnPaint clears the strip in its buffer.
void clListView::OnEraseBackground(wxEraseEvent&)
{
}

void clListView::OnLeftDown(wxMouseEvent& event)
{
    const int slot = HitTest(event.GetPosition());
    if (slot < 0)
        return;
    if (clListBook* book = GetBook())
        book->SetSelection(slot);
    if (m_frame) {
        // The queue takes ownership of the event and delivers it later, when the book has already
        // switched pages.
        if (wxWindow* frame = m_frame->GetFrameWindow())
            wxQueueEvent(frame, new wxCommandEvent(clListViewPageEvent, wxID_ANY));
    }
    Refresh();
}

// ---------------------------------------------------------------------------------------------------------------

clListBook::clListBook(wxWindow* parent, wxWindowID id, int leftMargin, int iconSpacing, int topMargin, int extraHeight,
    int frameMargin, const FrameTopicSet& frame, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style | wxNO_BORDER, wxPanelNameStr)
{
    m_sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_sizer);
    m_listView = new clListView(this, kListViewId, leftMargin, iconSpacing, topMargin, extraHeight, frameMargin, frame,
        pos, size, 0x280000, "clListView");
    // The strip must be added first: it is sizer item 0, which is why the pages are addressed as
    // their order plus 1.
    m_sizer->Add(m_listView, 0, 0);
}

void clListBook::AddPage(wxWindow* page, const wxString& label)
{
    if (page == nullptr || m_pageCount >= clListView::kMaxPages)
        return;
    m_pageOrder[m_pageCount] = m_pageCount;
    m_listView->SetLabel(m_pageCount, label);
    ++m_pageCount;
    m_sizer->Add(page, 1, wxEXPAND);
    m_sizer->Show(page, false);
    m_sizer->Layout();
}

wxWindow* clListBook::GetPage(int index) const
{
    if (index < 0 || index >= m_pageCount)
        return nullptr;
    wxSizerItem* item = m_sizer->GetItem(static_cast<size_t>(m_pageOrder[index] + 1));
    return item != nullptr ? item->GetWindow() : nullptr;
}

void clListBook::SetSelection(int index)
{
    // A page must exist as well as its icon: the image list may hold more icons than the book has pages.
    const bool valid = m_listView->GetImageList() != nullptr && index >= 0 && index < m_listView->GetImageCount()
        && index < m_pageCount;
    if (!valid) {
        if (m_logger != nullptr)
            m_logger->LogInfo("clListBook::SetSelection : Invalid page index");
        return;
    }
    // The builder runs while the old page is still showing, so the new page is filled before it
    // appears.
    if (m_pageBuilder)
        m_pageBuilder(index);
    // The old page is hidden before the new one is shown, so the two never share the sizer's
    // space. Choosing the current page again hides and shows it once more.
    if (m_currentPage >= 0 && m_currentPage < m_pageCount)
        m_sizer->Show(static_cast<size_t>(m_pageOrder[m_currentPage] + 1), false);
    m_sizer->Layout();
    m_currentPage = index;
    m_sizer->Show(static_cast<size_t>(m_pageOrder[index] + 1), true);
    wxWindow* page = GetPage(index);
    if (page != nullptr && m_pageNotebookId != wxID_NONE) {
        if (wxNotebook* notebook = FindNotebook(page, m_pageNotebookId))
            notebook->SetFocus();
    }
    m_sizer->Layout();
    m_listView->Refresh();
}

void clListBook::SetListViewWidth(int width)
{
    // The height the strip grew to with its icons and labels; a sizer may have squeezed its current size.
    const int height = std::max(m_listView->GetSize().y, m_listView->GetMinSize().y);
    m_listView->SetMinSize(wxSize(width, height));
}

// ---------------------------------------------------------------------------------------------------------------

clPanelHelper::clPanelHelper(
    wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    Bind(wxEVT_LEFT_DOWN, &clPanelHelper::OnLeftDown, this);
}

void clPanelHelper::OnLeftDown(wxMouseEvent&)
{
    if (m_valueGridId == wxID_NONE)
        return;
    // Mouse events do not travel up from child windows, so only clicks on the panel's own surface
    // get here. An id that belongs to another kind of window gives a null cast and is ignored.
    if (auto* valueGrid = dynamic_cast<GridHelper*>(FindDescendant(this, m_valueGridId)))
        valueGrid->SetEditControl(nullptr);
}
