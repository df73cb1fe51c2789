/*
 * Draws the column titles of a tree list and turns mouse input on them into resizes, auto-fits,
 * drags and list events. OnMouse is a small state machine: a press near a column edge enters the
 * resizing state, a press elsewhere only arms a possible move, and a short drag then enters the
 * moving state. While a column is dragged, a borderless frame follows the pointer and two thin
 * windows mark the drop edge. A drop does not reorder m_columns; it sends an event with the source
 * and target positions. Column geometry is kept in unscrolled coordinates, and ScrollOffsetX
 * converts to and from window coordinates.
 */
#include "joblist/TreeListCtrl.h"

#include "controls/BuiltinImageIds.h"
#include "controls/BuiltinImages.h"
#include "core/FrameTopics.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

namespace qel {

namespace {

// Distance in pixels on either side of a column's right edge, so the grab area reaches into the
// next column as well.
constexpr int kResizeZone = 3;
// Wider than the resize zone: at 5 pixels from an edge a double click still auto-fits the column,
// but a press does not start a resize.
constexpr int kDoubleClickZone = 6;
constexpr int kDoubleClickZoneHeight = 22;
constexpr int kMinColumnWidth = 7;
constexpr int kFeedbackAlpha = 150;
const wxColour kMarkerColour(80, 80, 80);

// Stands in for a column when a position is out of range. There is one object, reset on each call,
// so values written to it are lost at the next bad lookup, and a reference obtained earlier sees
// that reset.
wxTreeListColumnInfo& SharedDefaultColumn()
{
    static wxTreeListColumnInfo column;
    column = wxTreeListColumnInfo();
    return column;
}

} // namespace

// ----- the feedback window -----------------------------------------------------------------------

wxTransparentFrame::wxTransparentFrame(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, wxString(), wxPoint(-100, -100), wxSize(1, 1),
        wxFULL_REPAINT_ON_RESIZE | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_NONE | wxFRAME_FLOAT_ON_PARENT)
{
    // Keeps command events raised in this frame from propagating to the header that is its parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    SetBackgroundColour(wxColour(211, 211, 211));
    Bind(wxEVT_PAINT, &wxTransparentFrame::OnPaint, this);
}

// Alpha 0 makes the window invisible without replacing m_alpha, so the last non-zero value is
// there when the feedback is shown again. The value passed on is clamped to 0..255, and the result
// is false where windows cannot be blended.
bool wxTransparentFrame::SetTransparency(int alpha)
{
    if (alpha != 0)
        m_alpha = alpha;
    // Where the display cannot blend windows the feedback stays opaque: light grey with its title.
    if (!CanSetTransparent()) {
        m_translucent = false;
        return false;
    }
    m_translucent = alpha != 255;
    return SetTransparent(static_cast<wxByte>(std::clamp(alpha, 0, 255)));
}

// Hiding does not call Hide(): the frame is made fully transparent, shrunk to one pixel and
// lowered. The shrinking matters where blending is unavailable, because alpha 0 has no effect
// there.
void wxTransparentFrame::ShowFeedback(bool show)
{
    if (show) {
        // Restores the size set for the dragged column, since the previous hide left the frame at
        // 1x1.
        SetSize(m_feedbackWidth, m_feedbackHeight);
        SetTransparency(m_alpha);
        SetWindowStyleFlag(GetWindowStyleFlag() | wxSTAY_ON_TOP);
        Show();
        Raise();
        Refresh();
        return;
    }
    SetSize(0, 0, 1, 1);
    const int remembered = m_alpha;
    SetTransparency(0);
    m_alpha = remembered;
    SetWindowStyleFlag(GetWindowStyleFlag() & ~wxSTAY_ON_TOP);
    Lower();
}

void wxTransparentFrame::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (m_title.empty())
        return;
    // The parent is the header, so the floating title uses the same font as the title it was
    // lifted from.
    dc.SetFont(GetParent() ? GetParent()->GetFont() : GetFont());
    dc.SetTextForeground(*wxBLACK);
    // The fitting callback measures with this DC, so the font has to be selected before this
    // point.
    const wxString title = FitTextToWidth(
        m_title, m_feedbackWidth - 4, [&dc](const wxString& text) { return dc.GetTextExtent(text).x; });
    const int textWidth = dc.GetTextExtent(title).x;
    // A 4 pixel left margin is the lower bound for each alignment. With a width of 100 and text of
    // 40, right alignment starts at 56 and centring at 30; text of 95 would start at 1 when
    // right-aligned and is moved to 4.
    int x = 4;
    if (m_alignment == TL_ALIGN_RIGHT)
        x = std::max(4, m_feedbackWidth - textWidth - 4);
    else if (m_alignment == TL_ALIGN_CENTRE_HORIZONTAL || m_alignment == TL_ALIGN_CENTRE)
        x = std::max(4, (m_feedbackWidth - textWidth) / 2);
    dc.DrawText(title, x, 4);
}

// ----- the header --------------------------------------------------------------------------------

wxTreeListHeaderWindow::wxTreeListHeaderWindow(wxWindow* parent, wxTreeListMainWindow* owner, FrameTheme* theme)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "wxtreelistctrlcolumntitles")
    , m_owner(owner)
    , m_theme(theme)
    , m_resizeCursor(wxCURSOR_SIZEWE)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_feedback = new wxTransparentFrame(this);
    // The first call stores the alpha to use while dragging; the second makes the frame invisible
    // and leaves that stored value alone.
    m_feedback->SetTransparency(kFeedbackAlpha);
    m_feedback->SetTransparency(0);
    m_feedback->ShowFeedback(false);
    Bind(wxEVT_PAINT, &wxTreeListHeaderWindow::OnPaint, this);
    // One handler receives all of these because press, drag, release and double click share the
    // same state members.
    for (const auto& type : std::initializer_list<wxEventTypeTag<wxMouseEvent>> { wxEVT_LEFT_DOWN, wxEVT_LEFT_UP,
             wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
             wxEVT_RIGHT_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW })
        Bind(type, &wxTreeListHeaderWindow::OnMouse, this);
    Bind(wxEVT_SET_FOCUS, &wxTreeListHeaderWindow::OnSetFocus, this);
}

// The capture must be given up before the window goes away. The marker windows are children of the
// list and the control, not of this header, so wxWidgets would not delete them together with it.
wxTreeListHeaderWindow::~wxTreeListHeaderWindow()
{
    if (HasCapture())
        ReleaseMouse();
    RemoveMarker();
}

// Returns a reference into m_columns, so it must not be kept across an insertion or removal. A bad
// position yields the shared default column instead of failing.
wxTreeListColumnInfo& wxTreeListHeaderWindow::GetColumn(int position)
{
    if (position < 0 || position >= GetColumnCount())
        return SharedDefaultColumn();
    return m_columns[static_cast<size_t>(position)];
}

const wxTreeListColumnInfo& wxTreeListHeaderWindow::GetColumn(int position) const
{
    if (position < 0 || position >= GetColumnCount())
        return SharedDefaultColumn();
    return m_columns[static_cast<size_t>(position)];
}

// Runs after each change to the column set or to a width set through SetColumnWidth. The total is
// recomputed first, so that it is already current when the owner adjusts its scrollbars.
void wxTreeListHeaderWindow::AfterColumnChange()
{
    RecalcTotalWidth();
    m_owner->MarkDirty();
    m_owner->AdjustMyScrollbars();
}

void wxTreeListHeaderWindow::AddColumn(const wxTreeListColumnInfo& column)
{
    m_columns.push_back(column);
    AfterColumnChange();
}

// A position equal to the column count is accepted and appends; anything beyond that is ignored.
void wxTreeListHeaderWindow::InsertColumn(int position, const wxTreeListColumnInfo& column)
{
    if (position < 0 || position > GetColumnCount())
        return;
    m_columns.insert(m_columns.begin() + position, column);
    AfterColumnChange();
}

void wxTreeListHeaderWindow::RemoveColumn(int position)
{
    if (position < 0 || position >= GetColumnCount())
        return;
    m_columns.erase(m_columns.begin() + position);
    AfterColumnChange();
}

// Applies no minimum of its own. The lower limits for dragging are enforced in OnMouse before this
// is called.
void wxTreeListHeaderWindow::SetColumnWidth(int position, int width)
{
    if (position < 0 || position >= GetColumnCount())
        return;
    m_columns[static_cast<size_t>(position)].SetWidth(width);
    AfterColumnChange();
}

// Hidden columns keep their place in m_columns but take up no width, the same rule that
// GetColumnLeft, HitColumn and painting follow.
void wxTreeListHeaderWindow::RecalcTotalWidth()
{
    m_totalWidth = 0;
    for (const wxTreeListColumnInfo& column : m_columns) {
        if (column.IsShown())
            m_totalWidth += column.GetWidth();
    }
}

// Unscrolled left edge of a position, found by adding the widths of the shown columns before it.
// The column count or more is allowed and gives the right end of the last column; OnMouse passes
// m_lastFixedPosition + 1 to find where the movable columns begin.
int wxTreeListHeaderWindow::GetColumnLeft(int position) const
{
    int left = 0;
    for (int p = 0; p < position && p < GetColumnCount(); ++p) {
        if (m_columns[static_cast<size_t>(p)].IsShown())
            left += m_columns[static_cast<size_t>(p)].GetWidth();
    }
    return left;
}

// The unscrolled x that lies at the left edge of the list's window. Add it to a mouse x to get a
// column coordinate, subtract it to place something on screen.
int wxTreeListHeaderWindow::ScrollOffsetX() const
{
    int x = 0, y = 0;
    m_owner->CalcUnscrolledPosition(0, 0, &x, &y);
    return x;
}

// The header does not keep keyboard focus; it hands it straight to the list.
void wxTreeListHeaderWindow::OnSetFocus(wxFocusEvent&)
{
    m_owner->SetFocus();
}

// ----- painting ----------------------------------------------------------------------------------

void wxTreeListHeaderWindow::DrawHeaderButton(wxDC& dc, int x, int y, int width, int height)
{
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(x + width, y, x + width, y + height);
    // DrawLine leaves out its end point, so the extra pixel closes the bottom right corner.
    dc.DrawLine(x, y + height, x + width + 1, y + height);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(x + width - 1, y, x + width - 1, y + height);
    dc.DrawLine(x + 1, y + height - 1, x + width - 1, y + height - 1);
    // Light grey is the fallback; a theme, when present, is given the colour to change before the
    // highlight edges are drawn.
    wxColour light(*wxLIGHT_GREY);
    if (m_theme)
        m_theme->GetHeaderEdgeColour(light);
    dc.SetPen(wxPen(light));
    dc.DrawLine(x, y, x + width, y);
    dc.DrawLine(x, y, x, y + height);
    dc.DrawLine(x, y + height - 1, x + 1, y + height - 1);
    dc.DrawLine(x + width - 1, y, x + width - 1, y + 1);
}

void wxTreeListHeaderWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const int offset = ScrollOffsetX();
    // Shifting the origin lets the loop below draw at unscrolled positions, so the titles stay
    // above their columns when the list scrolls sideways.
    dc.SetDeviceOrigin(-offset, 0);
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const wxTreeListCtrl* control = m_owner->GetOwner();
    // When the sort column has no position, the arrow goes to the first column.
    int sortPosition = m_owner->PositionOfColumnId(control->m_sortColumn);
    if (sortPosition < 0)
        sortPosition = 0;
    const wxSize client = GetClientSize();
    const wxBitmap up = CursorBitmaps(BuiltinImageId::SortUpArrow);
    const wxBitmap down = CursorBitmaps(BuiltinImageId::SortDownArrow);
    int x = 1;
    for (int position = 0; position < GetColumnCount() && x - offset < client.x; ++position) {
        const wxTreeListColumnInfo& column = m_columns[static_cast<size_t>(position)];
        if (!column.IsShown())
            continue;
        const int width = column.GetWidth();
        DrawHeaderButton(dc, x, 1, width - 2, client.y - 2);
        int titleWidth = width - 2;
        // Confines the arrow and title to this column. The clipper is destroyed at the end of each
        // pass, which lifts the clip before the next column is drawn.
        wxDCClipper clip(dc, wxRect(x, 1, std::max(0, titleWidth), std::max(0, client.y - 4)));
        if (position == sortPosition) {
            const wxBitmap& mark = control->m_sortAscending ? up : down;
            if (mark.IsOk()) {
                dc.DrawBitmap(mark, x + titleWidth - up.GetWidth(), 4, true);
                // The arrow's width is taken off before the title is fitted and aligned, so the
                // two do not compete for space. A column of 100 leaves 98 for the title, or 88
                // beside a 10 pixel arrow.
                titleWidth -= up.GetWidth();
            }
        }
        // The first column's title is drawn in full and merely cut by the clip region; the others
        // are fitted to the space left.
        const wxString title = position == 0
            ? column.GetText()
            : FitTextToWidth(column.GetText(), titleWidth, [&dc](const wxString& t) { return dc.GetTextExtent(t).x; });
        const int textWidth = dc.GetTextExtent(title).x;
        int titleX = x + 4;
        const int alignment = column.GetAlignment();
        if (alignment == TL_ALIGN_CENTRE_HORIZONTAL || alignment == TL_ALIGN_CENTRE)
            titleX = x + (titleWidth - textWidth) / 2;
        else if (alignment == TL_ALIGN_RIGHT)
            titleX = x + titleWidth - textWidth - 6;
        dc.DrawText(title, titleX, 5);
        x += width;
    }
    // Fills the area to the right of the last column with an empty button. With a list 500 wide,
    // no scrolling and columns totalling 300, x is 301 and rest is 198, which puts the right
    // border on pixel 499.
    const int rest = m_owner->GetClientSize().x + offset - x - 1;
    if (rest > 0)
        DrawHeaderButton(dc, x, 1, rest, client.y - 2);
}

// ----- mouse -------------------------------------------------------------------------------------

void wxTreeListHeaderWindow::SendListEvent(wxEventType type, const wxPoint& point, int column)
{
    wxTreeListCtrl* control = m_owner->GetOwner();
    wxListEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.m_col = column;
    // Moves the vertical origin to the header's bottom edge, so points inside the header get a
    // negative y: 5 in a header 24 high becomes -19. OnMouse has already added the scroll offset
    // to x.
    event.m_pointDrag = wxPoint(point.x, point.y - GetClientSize().y);
    control->GetEventHandler()->ProcessEvent(event);
}

// Finds the column for an unscrolled x, or -1 past the last one. A point close to an edge belongs
// to the column on the left of that edge. With widths 100 and 80, x = 102 returns 0 with nearEdge
// set. At x = 105 it still returns 0 if y is at most 22, because of the double-click zone, but 1
// lower down.
int wxTreeListHeaderWindow::HitColumn(int x, bool& nearEdge, bool& inDoubleClickZone, int y) const
{
    nearEdge = false;
    inDoubleClickZone = false;
    int left = 0;
    int found = -1;
    for (int position = 0; position < GetColumnCount(); ++position) {
        const wxTreeListColumnInfo& column = m_columns[static_cast<size_t>(position)];
        if (!column.IsShown())
            continue;
        const int right = left + column.GetWidth();
        const int distance = std::abs(x - right);
        if (distance <= kDoubleClickZone && y <= kDoubleClickZoneHeight) {
            inDoubleClickZone = true;
            found = position;
        }
        // A resize edge ends the search at once and overrides a column found through the wider
        // zone of an earlier edge, which matters when columns are very narrow.
        if (distance <= kResizeZone) {
            nearEdge = true;
            return position;
        }
        if (found < 0 && x >= left && x < right)
            found = position;
        left = right;
    }
    return found;
}

// Snaps an unscrolled x to the column edge where a drop would land, or returns -1 if none is close
// enough. With widths 100 and 80, x = 60 and x = 120 both give edge 100, x = 150 gives 180, and x
// = 30 gives -1 because the left end of the first column is not a candidate. An exact midpoint
// such as 140 also gives -1.
int wxTreeListHeaderWindow::NearestEdge(int x, int& edgeColumn) const
{
    edgeColumn = -1;
    int left = 0;
    int chosen = -1;
    std::vector<int> shown;
    for (int position = 0; position < GetColumnCount(); ++position) {
        if (m_columns[static_cast<size_t>(position)].IsShown())
            shown.push_back(position);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        const int width = m_columns[static_cast<size_t>(shown[i])].GetWidth();
        const int right = left + width;
        // There is no column after the last one, so 12 serves as its width and the last edge
        // attracts the pointer for less than 6 pixels beyond it.
        const int nextWidth = i + 1 < shown.size() ? m_columns[static_cast<size_t>(shown[i + 1])].GetWidth() : 12;
        if (x <= right && right - x < width / 2) {
            chosen = right;
            edgeColumn = shown[i];
        } else if (x > right && x - right < nextWidth / 2) {
            chosen = right;
            edgeColumn = i + 1 < shown.size() ? shown[i + 1] : shown[i];
        }
        if (right > x)
            break;
        left = right;
    }
    return chosen;
}

// Takes an unscrolled x and remembers it in that form. The line consists of two windows, one over
// the items and one over the header, created on first use and then just repositioned until
// RemoveMarker destroys them.
void wxTreeListHeaderWindow::ShowMarker(int x)
{
    wxTreeListCtrl* control = m_owner->GetOwner();
    if (!m_markerOnItems) {
        m_markerOnItems = new wxWindow(m_owner, wxID_ANY, wxDefaultPosition, wxSize(2, 1));
        m_markerOnItems->SetBackgroundColour(kMarkerColour);
        m_markerOnHeader = new wxWindow(control, wxID_ANY, wxDefaultPosition, wxSize(2, 1));
        m_markerOnHeader->SetBackgroundColour(kMarkerColour);
    }
    const int screenX = x - ScrollOffsetX();
    m_markerOnItems->SetSize(screenX, 0, 2, m_owner->GetClientSize().y);
    m_markerOnHeader->SetSize(screenX, 0, 2, GetClientSize().y + 1);
    m_markerOnHeader->Raise();
    m_markerOnItems->Show();
    m_markerOnHeader->Show();
    m_markerShown = true;
    m_markerX = x;
}

void wxTreeListHeaderWindow::RemoveMarker()
{
    if (m_markerOnItems)
        m_markerOnItems->Destroy();
    if (m_markerOnHeader)
        m_markerOnHeader->Destroy();
    // Clearing the pointers lets the next ShowMarker create new windows and makes a repeated call
    // do nothing.
    m_markerOnItems = m_markerOnHeader = nullptr;
    m_markerShown = false;
}

// Expects a valid column position. The capture keeps mouse events coming here when the pointer
// leaves the header during the drag.
void wxTreeListHeaderWindow::StartMove(int column, int)
{
    m_moving = true;
    m_source = column;
    m_target = -1;
    const wxTreeListColumnInfo& info = m_columns[static_cast<size_t>(column)];
    m_feedback->SetFeedbackSize(info.GetWidth(), 20);
    m_feedback->SetTitleText(info.GetText(), info.GetAlignment());
    if (!HasCapture())
        CaptureMouse();
}

// Moves the floating title and the drop marker independently. The title stays where it was when
// its new place would reach into the fixed columns or past the right side of the window.
void wxTreeListHeaderWindow::UpdateMoveFeedback(int x, int edge, int)
{
    // Subtracting the grab offset keeps the same point of the title under the pointer as when it
    // was pressed.
    const int left = x - m_grabOffset;
    const int clientWidth = GetClientSize().x;
    if (left != m_feedbackScreenX) {
        const wxTreeListColumnInfo& info = m_columns[static_cast<size_t>(m_source)];
        if (left - ScrollOffsetX() > m_firstMovableLeft - ScrollOffsetX()
            && left - ScrollOffsetX() + info.GetWidth() <= clientWidth) {
            const wxPoint screen = ClientToScreen(wxPoint(left - ScrollOffsetX(), 0));
            m_feedback->ShowFeedback(true);
            m_feedback->Move(screen);
            // Holds the unscrolled left edge, matching the comparison above, not a screen
            // position.
            m_feedbackScreenX = left;
        }
    }
    // With no edge nearby, the previous marker and target stay in force.
    if (edge < 0)
        return;
    const int marker = edge - 1;
    if (!m_markerShown || marker != m_markerX) {
        if (x > m_firstMovableLeft && x - ScrollOffsetX() < clientWidth) {
            ShowMarker(marker);
            int right = 0;
            for (int position = 0; position < GetColumnCount(); ++position) {
                const wxTreeListColumnInfo& column = m_columns[static_cast<size_t>(position)];
                if (!column.IsShown())
                    continue;
                right += column.GetWidth();
                // The target is the first shown column reaching the marker, that is, the one
                // ending at the chosen edge. With widths 100, 80 and 60, edge 180 gives marker 179
                // and target 1.
                if (right >= marker) {
                    m_target = position;
                    break;
                }
            }
        }
    }
}

// Ends the drag state, removes the visuals and releases the capture before telling anyone, so an
// event handler runs with the header already idle. Source and target are kept until the event has
// been processed.
void wxTreeListHeaderWindow::EndMove(const wxPoint& point)
{
    m_feedback->ShowFeedback(false);
    m_markerShown = false;
    m_moving = false;
    m_pressX = -1;
    m_feedbackScreenX = -1;
    RemoveMarker();
    m_owner->SetFocus();
    m_movedWhilePressed = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
    // Nothing is sent when no target was found or the column was dropped on itself.
    if (m_target >= 0 && m_target != m_source) {
        wxTreeListCtrl* control = m_owner->GetOwner();
        wxListEvent event(EVT_TREELIST_COLUMN_MOVED, control->GetId());
        event.SetEventObject(control);
        // The receiver gets the old position as the extra long and the target as an integer packed
        // into the client data pointer, which must be cast back and not dereferenced.
        event.SetExtraLong(m_source);
        event.SetClientData(reinterpret_cast<void*>(static_cast<intptr_t>(m_target)));
        event.m_col = m_column;
        event.m_pointDrag = wxPoint(point.x, point.y - GetClientSize().y);
        control->GetEventHandler()->ProcessEvent(event);
    }
    m_source = m_target = -1;
}

void wxTreeListHeaderWindow::OnMouse(wxMouseEvent& event)
{
    // Set by the auto-fit below. It swallows the next mouse event, so that the release ending a
    // double click is not taken for a column click.
    if (m_ignoreNext) {
        m_ignoreNext = false;
        return;
    }
    const int x = event.GetX() + ScrollOffsetX();
    const int y = event.GetY();
    const wxPoint point(x, y);

    if (m_resizing) {
        SendListEvent(wxEVT_LIST_COL_DRAGGING, point, m_column);
        if (event.LeftUp()) {
            m_resizing = false;
            if (HasCapture())
                ReleaseMouse();
            // The width comes from m_currentX, which was limited during the drag, and not from the
            // position of the release. For a column starting at 100, a pointer dragged to 103 was
            // held at 107, giving a width of 7.
            SetColumnWidth(m_column, std::max(kMinColumnWidth, m_currentX - GetColumnLeft(m_column)));
            RemoveMarker();
            Refresh();
            m_owner->Refresh();
            // Sent after the new width is in place, so handlers that read the column see the final
            // value.
            SendListEvent(wxEVT_LIST_COL_END_DRAG, point, m_column);
            return;
        }
        const int left = GetColumnLeft(m_column);
        int minimum = left + kMinColumnWidth;
        // The preview column has a larger minimum, tied to the preview size: 140 pixels for size
        // 128, otherwise 80.
        if (m_owner->ColumnIdAt(m_column) == kTreeListPreviewColumnId)
            minimum = left + (m_owner->GetPreviewSize() == 128 ? 140 : 80);
        m_currentX = std::max(x, minimum);
        m_minX = left;
        // Close to the window's right side the marker stops following, but m_currentX has already
        // been updated, so the width still does.
        if (m_currentX - ScrollOffsetX() < GetClientSize().x - 6)
            ShowMarker(m_currentX);
        return;
    }

    if (m_moving) {
        if (event.LeftUp()) {
            EndMove(point);
            return;
        }
        if (!HasCapture())
            CaptureMouse();
        int edgeColumn = -1;
        const int edge = NearestEdge(x, edgeColumn);
        bool nearEdge = false, zone = false;
        const int under = HitColumn(x, nearEdge, zone, y);
        m_currentX = std::max(x, GetColumnLeft(std::max(0, under)) + kMinColumnWidth);
        if (m_currentX - ScrollOffsetX() <= GetClientSize().x - 6)
            UpdateMoveFeedback(m_currentX, edge, edgeColumn);
        return;
    }

    bool nearEdge = false;
    bool inDoubleClickZone = false;
    const int column = HitColumn(x, nearEdge, inDoubleClickZone, y);

    // Tested before the plain press below, which also accepts double clicks. Outside the zone a
    // second click therefore counts as another press.
    if (event.LeftDClick() && inDoubleClickZone && column >= 0) {
        m_ignoreNext = true;
        if (HasCapture())
            ReleaseMouse();
        // Takes the larger of the stored fit width and a fresh measurement of the items.
        const int fit = std::max(m_columns[static_cast<size_t>(column)].GetFitWidth(),
            m_owner->MeasureFitWidth(m_owner->ColumnIdAt(column)));
        m_columns[static_cast<size_t>(column)].RaiseFitWidth(fit);
        SetColumnWidth(column, m_columns[static_cast<size_t>(column)].GetFitWidth());
        Refresh();
        m_owner->Refresh();
        SendListEvent(wxEVT_LIST_COL_END_DRAG, point, column);
        return;
    }
    if (event.LeftDown() && nearEdge && column >= 0) {
        m_resizing = true;
        m_column = column;
        m_minX = GetColumnLeft(column);
        m_currentX = x;
        CaptureMouse();
        ShowMarker(x);
        SendListEvent(wxEVT_LIST_COL_BEGIN_DRAG, point, column);
        return;
    }
    // Only records the press. Whether it becomes a click or a move is decided by the drag and
    // release branches.
    if (event.LeftDown() || event.LeftDClick()) {
        if (column < 0)
            return;
        m_column = column;
        m_pressX = x;
        m_target = -1;
        m_grabOffset = x - GetColumnLeft(column);
        m_firstMovableLeft = GetColumnLeft(m_lastFixedPosition + 1);
        m_movedWhilePressed = false;
        return;
    }
    if (event.RightUp()) {
        SendListEvent(wxEVT_LIST_COL_RIGHT_CLICK, point, column);
        return;
    }
    if (event.LeftUp()) {
        m_moving = false;
        m_pressX = -1;
        // Any drag event since the press suppresses the click, even one too short to start a move.
        if (!m_movedWhilePressed && column >= 0)
            SendListEvent(wxEVT_LIST_COL_CLICK, point, column);
        m_movedWhilePressed = false;
        Refresh();
        if (HasCapture())
            ReleaseMouse();
        return;
    }
    if (event.Dragging()) {
        m_movedWhilePressed = true;
        const int distance = std::abs(x - m_pressX);
        // A move starts when a drag event lies 4 to 8 pixels from the press, the column is past
        // the fixed ones and the pointer is outside the double-click zone. A press at 50 followed
        // by a drag to 52 does nothing yet; a drag to 55 can start it. An m_pressX of -1 means no
        // press is pending.
        if (m_pressX >= 0 && distance >= 4 && distance <= 8 && m_column > m_lastFixedPosition && !inDoubleClickZone)
            StartMove(m_column, x);
        return;
    }
    if (event.Moving()) {
        const wxCursor* wanted = nearEdge ? &m_resizeCursor : wxSTANDARD_CURSOR;
        // Comparing with the last cursor set avoids calling SetCursor on every motion event.
        if (wanted != m_currentCursor) {
            m_currentCursor = wanted;
            SetCursor(*wanted);
        }
    }
}

} // namespace qel
