/*
 * Draws a splitter sash with a grip in its middle and turns clicks on that grip into collapsing or
 * reopening a pane. OnMouse first lets BeforeMouseFilter choose the cursors, then sends grip
 * clicks and double-clicks to OnDoubleClickSash and leaves other events to wxSplitterWindow. In
 * clSplitterWindow that leads to Dock, which remembers the open position, moves the sash and has
 * ShowPanes hide or show the panes. Dock state 0 is open, 1 and 3 collapse the first pane, 2 and 4
 * the second. Both panes must be set before Dock has any effect.
 */
#include "controls/clSplitterWindow.h"

#include "controls/BuiltinImageIds.h"
#include "controls/BuiltinImages.h"
#include "core/FrameTopics.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <climits>
#include <map>
#include <tuple>

wxIMPLEMENT_DYNAMIC_CLASS(wxQELSplitterWindow, wxSplitterWindow);

namespace {

// Shared by all splitters, read again whenever one is created.
wxColour g_sashColour;
wxColour g_edgeColour;

// Cursors are made once per picture pair: the mouse handling asks for them on every move.
wxCursor SplitterCursor(int imageId, int maskId, int hotSpotX, int hotSpotY)
{
    // A pair that yields no cursor is stored as well, as an invalid cursor, so it is not tried
    // again on the next mouse move.
    static std::map<std::tuple<int, int, int, int>, wxCursor> made;
    const auto key = std::make_tuple(imageId, maskId, hotSpotX, hotSpotY);
    auto found = made.find(key);
    if (found != made.end())
        return found->second;
    const wxCursor cursor = MakeCursorFromBitmaps(imageId, maskId, hotSpotX, hotSpotY);
    made.emplace(key, cursor);
    return cursor;
}

// A cursor of an arrow and an edge: its picture, followed by its mask.
wxCursor EdgeCursor(int picture)
{
    // This relies on the mask's id directly following the picture's id in BuiltinImageId; keep the
    // pairs together when adding ids.
    return SplitterCursor(picture, picture + 1, 7, 7);
}

// The cursor over the grip of a pane docked at side 1 to 4.
constexpr int kDockSideCursor[4] = { BuiltinImageId::ToLeftEdgeCursor, BuiltinImageId::ToRightEdgeCursor,
    BuiltinImageId::ToTopEdgeCursor, BuiltinImageId::ToBottomEdgeCursor };

} // namespace

wxImage MakeSplitterGripImage(bool vertical)
{
    const wxColour light(0x6F, 0x97, 0xD6), dark(0x22, 0x4A, 0x8A), face(0x31, 0x6A, 0xC5);
    const wxColour dotLight(0xC1, 0xD2, 0xEE), dotDark(0x1D, 0x40, 0x76);
    const int length = 27, thickness = 7;
    wxImage image(vertical ? thickness : length, vertical ? length : thickness);
    auto put = [&image, vertical](int along, int across, const wxColour& c) {
        const int x = vertical ? across : along, y = vertical ? along : across;
        image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
    };
    for (int along = 0; along < length; ++along) {
        for (int across = 0; across < thickness; ++across) {
            wxColour c = face;
            // The end rows are tested before the sides, so the corners take the colour of the end
            // they belong to.
            if (along == 0)
                c = light;
            else if (along == length - 1)
                c = dark;
            else if (across == 0)
                c = light;
            else if (across == thickness - 1)
                c = dark;
            put(along, across, c);
        }
    }
    // Eight 2 x 2 dots, every third pixel along the grip from 2, across at 3 and 4.
    for (int dot = 0; dot < 8; ++dot) {
        // The last dot starts at 2 + 3 * 7 = 23 and covers 23 and 24, clear of the dark end row at
        // 26.
        const int along = 2 + 3 * dot;
        const int across = 3;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                put(along + i, across + j, (i == 0 && j == 0) ? dotLight : dotDark);
    }
    return image;
}

// Any failure gives an invalid wxCursor instead of an error, so callers can assign the result
// without a check of their own.
wxCursor MakeCursorFromBitmaps(int imageId, int maskId, int hotSpotX, int hotSpotY)
{
    if (imageId <= 0 || maskId <= 0)
        return wxCursor();
    const wxBitmap picture = CursorBitmaps(imageId);
    const wxBitmap mask = CursorBitmaps(maskId);
    if (!picture.IsOk() || !mask.IsOk())
        return wxCursor();
    const wxImage pictureImage = picture.ConvertToImage();
    const wxImage maskImage = mask.ConvertToImage();
    if (!pictureImage.IsOk() || !maskImage.IsOk())
        return wxCursor();
    // Picture and mask go onto black canvases of equal size, because SetMaskFromImage requires
    // matching dimensions. Black in the mask means transparent, so the canvas around a smaller
    // picture becomes transparent too.
    wxImage image(32, 32, true);
    wxImage maskCanvas(32, 32, true);
    image.Paste(pictureImage, 0, 0);
    maskCanvas.Paste(maskImage, 0, 0);
    if (!image.SetMaskFromImage(maskCanvas, 0, 0, 0))
        return wxCursor();
    // The hot spot is read when the cursor is built from the image, so it has to be set before
    // that.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotSpotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotSpotY);
    return wxCursor(image);
}

// ---------------------------------------------------------------------------------------------------------------

wxQELSplitterWindow::wxQELSplitterWindow()
{
    Init();
}

wxQELSplitterWindow::wxQELSplitterWindow(
    wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
{
    Init();
    Create(parent, id, pos, size, style, name);
}

wxQELSplitterWindow::~wxQELSplitterWindow() = default;

void wxQELSplitterWindow::Init()
{
    m_sashPosition = 0;
    m_sashGravity = 0.0;
    m_sashCursorWE = wxCursor(wxCURSOR_SIZEWE);
    m_sashCursorNS = wxCursor(wxCURSOR_SIZENS);
    m_gripArea = wxRect();
    m_forcedGripHit = false;
}

bool wxQELSplitterWindow::Create(
    wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
{
    // The mask clears bits 24 to 28 of the caller's style before wxNO_BORDER is added; the other
    // bits pass through.
    const long cleaned = (style & 0xE0FFFFFF) | wxNO_BORDER | wxTAB_TRAVERSAL;
    if (!wxSplitterWindow::Create(parent, id, pos, size, cleaned, name))
        return false;
    SetSplitMode(wxSPLIT_VERTICAL);
    m_permitUnsplitAlways = (style & wxSP_PERMIT_UNSPLIT) != 0;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    g_sashColour = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
    g_edgeColour = wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW);
    m_gripVertical = wxBitmap(MakeSplitterGripImage(true));
    m_gripHorizontal = wxBitmap(MakeSplitterGripImage(false));
    // Handlers bound here run before the event table of wxSplitterWindow, so dragging by the base
    // class works only for events that OnMouse skips.
    Bind(wxEVT_LEFT_DOWN, &wxQELSplitterWindow::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &wxQELSplitterWindow::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &wxQELSplitterWindow::OnMouse, this);
    Bind(wxEVT_MOTION, &wxQELSplitterWindow::OnMouse, this);
    Bind(wxEVT_ENTER_WINDOW, &wxQELSplitterWindow::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &wxQELSplitterWindow::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &wxQELSplitterWindow::OnMouse, this);
    Bind(wxEVT_SET_CURSOR, &wxQELSplitterWindow::OnSetCursorEvent, this);
    return true;
}

void wxQELSplitterWindow::DrawSash(wxDC& dc)
{
    if (HasFlag(wxSP_3DBORDER))
        wxRendererNative::Get().DrawSplitterBorder(this, dc, GetClientRect());
    // Position 0 means that there is no sash, here as in the hit test and the grip area.
    if (m_sashPosition == 0 || m_windowTwo == nullptr || HasFlag(wxSP_NOSASH))
        return;
    const wxSize client = GetClientSize();
    const bool vertical = GetSplitMode() == wxSPLIT_VERTICAL;
    const int size = GetSashSize();
    const wxRect sash
        = vertical ? wxRect(m_sashPosition, 0, size, client.y) : wxRect(0, m_sashPosition, client.x, size);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // A colour set on the splitter (the frame's theme sets one) wins over the shared face colour.
    dc.SetBrush(wxBrush(UseBgCol() ? GetBackgroundColour() : g_sashColour));
    dc.DrawRectangle(sash);
    dc.SetPen(wxPen(g_edgeColour, 1, wxPENSTYLE_SOLID));
    const int x = sash.x, y = sash.y, w = sash.width, h = sash.height;
    if (vertical) {
        dc.DrawLine(x, y, x, y + h);
        dc.DrawLine(x + w - 1, y, x + w - 1, y + h - 1);
    } else {
        dc.DrawLine(x, y, x + w, y);
        dc.DrawLine(x, y + h - 1, x + w, y + h - 1);
    }
    m_gripArea = ComputeGripArea();
    dc.DrawBitmap(vertical ? m_gripVertical : m_gripHorizontal, m_gripArea.GetTopLeft(), false);
}

wxRect wxQELSplitterWindow::ComputeGripArea() const
{
    if (m_sashPosition == 0 || m_windowTwo == nullptr || HasFlag(wxSP_NOSASH) || !m_gripVertical.IsOk())
        return wxRect();
    const wxSize client = GetClientSize();
    const int size = GetSashSize();
    if (GetSplitMode() == wxSPLIT_VERTICAL) {
        // In a client area 400 high the 27 pixel grip starts at 199 - 13 = 186. Its other
        // dimension is the sash's thickness, not the bitmap's, so the whole width of the sash
        // reacts.
        const int h = client.y;
        return wxRect(m_sashPosition, (h - 1) / 2 - m_gripVertical.GetHeight() / 2, size, m_gripVertical.GetHeight());
    }
    const int w = client.x;
    return wxRect(w / 2 - m_gripHorizontal.GetWidth() / 2, m_sashPosition, m_gripHorizontal.GetWidth(), size);
}

bool wxQELSplitterWindow::IsGripHit(int x, int y)
{
    if (m_windowTwo == nullptr || m_sashPosition == 0)
        return false;
    // The grip follows the sash at once: a toolkit that paints later must not leave a stale grip under the mouse.
    return ComputeGripArea().Contains(x, y) || m_forcedGripHit;
}

void wxQELSplitterWindow::BeforeMouseFilter(wxMouseEvent&)
{
}

void wxQELSplitterWindow::OnMouse(wxMouseEvent& event)
{
    BeforeMouseFilter(event);
    if (HasFlag(wxSP_NOSASH))
        return;
    m_forcedGripHit = false;
    const bool doubleClick = event.GetEventType() == wxEVT_LEFT_DCLICK;
    const bool gripClick = event.GetEventType() == wxEVT_LEFT_DOWN && IsGripHit(event.GetX(), event.GetY());
    // A single press on the grip acts as a click and is not skipped, so it cannot start a drag.
    // Every double-click ends here too, which keeps the base class from handling it in its own
    // way.
    if (doubleClick || gripClick) {
        // With Ctrl and Alt held, a double-click counts as a grip hit wherever it lands on the
        // splitter; OnDoubleClickSash finds the flag through IsGripHit.
        m_forcedGripHit = doubleClick && event.ControlDown() && event.AltDown();
        OnDoubleClickSash(event.GetX(), event.GetY());
        return;
    }
    event.Skip();
}

void wxQELSplitterWindow::OnSetCursorEvent(wxSetCursorEvent& event)
{
    // Off the sash the event counts as handled, so the resize cursor is not used over the panes.
    if (SashHitTest(event.GetX(), event.GetY()))
        event.Skip();
}

// ---------------------------------------------------------------------------------------------------------------

clSplitterWindow::clSplitterWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
    const wxString& name, int dockSide, bool resizable, bool toggleOnDoubleClick, FrameMenuStates* menus)
    : wxQELSplitterWindow(parent, id, pos, size, style, name)
    , m_menus(menus)
    , m_dockSide(dockSide)
    , m_resizable(resizable)
    , m_toggleOnDoubleClick(toggleOnDoubleClick)
{
    if (resizable) {
        ResizeCursorWE() = wxCursor(wxCURSOR_SIZEWE);
        ResizeCursorNS() = wxCursor(wxCURSOR_SIZENS);
    } else {
        SetDockSideCursor();
    }
}

void clSplitterWindow::SetDockSideCursor()
{
    // The check guards the array index below; any other side leaves the cursors alone. Sides 1 and
    // 2 move the sash sideways, 3 and 4 up and down.
    if (m_dockSide < 1 || m_dockSide > 4)
        return;
    const wxCursor cursor = EdgeCursor(kDockSideCursor[m_dockSide - 1]);
    if (m_dockSide <= 2)
        ResizeCursorWE() = cursor;
    else
        ResizeCursorNS() = cursor;
}

void clSplitterWindow::Dock(int state)
{
    if (GetWindow1() == nullptr || GetWindow2() == nullptr)
        return;
    const int old = m_dockState;
    m_previousDockState = old;
    m_dragPermission = true;
    if (state == old)
        return;
    const wxSize client = GetClientSize();
    const int sashSize = GetSashSize();
    if (state != 0) {
        // Only a position held while open is worth remembering; moving from one docked state to
        // another would store the collapsed position. For states 2 and 4 the distance from the far
        // edge is kept too, so the second pane gets its size back even if the window is resized
        // meanwhile.
        if (old == 0 && GetSashPosition() > 0) {
            m_rememberedPosition = GetSashPosition();
            if (state == 2)
                m_rememberedDistance = client.x - GetSashPosition();
            if (state == 4)
                m_rememberedDistance = client.y - GetSashPosition();
        }
        // wxSplitterWindow keeps the sash from cutting into a pane's minimum size, so the minimums
        // must go before the sash can reach the edge.
        GetWindow1()->SetMinSize(wxSize(0, 0));
        GetWindow2()->SetMinSize(wxSize(0, 0));
        switch (state) {
        case 2:
            if (!m_resizable)
                ResizeCursorWE() = EdgeCursor(BuiltinImageId::ToLeftEdgeCursor);
            PlaceSash(client.x - sashSize);
            // Full gravity gives all size changes to the first pane, so the collapsed sash stays
            // at the far edge when the window is resized.
            SetSashGravity(1.0);
            break;
        case 4:
            if (!m_resizable)
                ResizeCursorNS() = EdgeCursor(BuiltinImageId::ToTopEdgeCursor);
            PlaceSash(client.y - sashSize);
            SetSashGravity(1.0);
            break;
        case 1:
            if (!m_resizable)
                ResizeCursorWE() = EdgeCursor(BuiltinImageId::ToRightEdgeCursor);
            // Position 1 and not 0, which would mean no sash: the grip would be neither drawn nor
            // hit, and the pane could not be reopened with it.
            PlaceSash(1);
            SetSashGravity(0.0);
            break;
        case 3:
            if (!m_resizable)
                ResizeCursorNS() = EdgeCursor(BuiltinImageId::ToBottomEdgeCursor);
            PlaceSash(1);
            SetSashGravity(0.0);
            break;
        default:
            break;
        }
        // The state has to be stored before ShowPanes, which decides from it which pane to hide.
        m_dockState = state;
        m_dragPermission = false;
        ShowPanes();
        return;
    }
    if (!m_resizable)
        SetDockSideCursor();
    m_dockState = 0;
    int position = m_rememberedPosition;
    // With the sash at 700 of 1000 the distance is 300; if the window has grown to 1200 meanwhile,
    // the pane reopens at 900.
    if (old == 2)
        position = client.x - m_rememberedDistance;
    else if (old == 4)
        position = client.y - m_rememberedDistance;
    PlaceSash(position);
    SetSashGravity(1.0);
    GetWindow1()->SetMinSize(wxSize(m_firstPaneMin, m_firstPaneMin));
    GetWindow2()->SetMinSize(wxSize(m_secondPaneMin, m_secondPaneMin));
    m_dragPermission = false;
    ShowPanes();
}

// A collapsed pane is hidden, not merely squeezed: GTK keeps a window of no height at its old place, on top of the
// pane that took its room. Both panes and the windows around them are laid out and drawn again at once.
void clSplitterWindow::ShowPanes()
{
    const bool firstCollapsed = m_dockState == 1 || m_dockState == 3;
    const bool secondCollapsed = m_dockState == 2 || m_dockState == 4;
    GetWindow1()->Show(!firstCollapsed);
    GetWindow2()->Show(!secondCollapsed);
    SizeWindows();
    for (wxWindow* pane : { GetWindow1(), GetWindow2() }) {
        if (pane->IsShown())
            pane->Layout();
    }
    if (wxWindow* parent = GetParent())
        parent->Layout();
    Refresh();
}

void clSplitterWindow::SetFirstPaneMinSize(int pixels)
{
    m_firstPaneMin = pixels;
    // The minimum doubles as the reopening position until Dock remembers a real one.
    m_rememberedPosition = pixels;
    if (wxWindow* window = GetWindow1()) {
        const wxSize min = window->GetMinSize();
        // Existing minimums are only ever raised: a pane with a minimum of 250 by 100 and a value
        // of 200 ends at 250 by 200.
        window->SetMinSize(wxSize(std::max(min.x, pixels), std::max(min.y, pixels)));
    }
}

void clSplitterWindow::SetSecondPaneMinSize(int pixels)
{
    m_secondPaneMin = pixels;
    // Used when reopening from state 2 or 4: with 150 in a client width of 1000, the sash returns
    // to 850.
    m_rememberedDistance = pixels;
    if (wxWindow* window = GetWindow2()) {
        const wxSize min = window->GetMinSize();
        window->SetMinSize(wxSize(std::max(min.x, pixels), std::max(min.y, pixels)));
    }
}

void clSplitterWindow::PlaceSash(int position)
{
    SetSashPosition(position, true);
    // wxSplitterWindow keeps a requested position to apply later; INT_MAX marks that none is
    // waiting, so an older request cannot move the sash again.
    m_requestedSashPosition = INT_MAX;
}

bool clSplitterWindow::OnSashPositionChange(int newSashPosition)
{
    if (!m_resizable || !m_dragPermission)
        return false;
    const int sashSize = GetSashSize();
    if (newSashPosition < sashSize)
        return false;
    const wxSize client = GetClientSize();
    // Only the axis of the dock side has an upper limit. With a client width of 1000 and a sash of
    // 7, positions 7 to 993 are accepted for sides 1 and 2.
    if ((m_dockSide == 1 || m_dockSide == 2) && client.x - sashSize < newSashPosition)
        return false;
    if ((m_dockSide == 3 || m_dockSide == 4) && client.y - sashSize < newSashPosition)
        return false;
    return true;
}

void clSplitterWindow::OnDoubleClickSash(int x, int y)
{
    if (!IsGripHit(x, y))
        return;
    // An open splitter collapses towards its dock side, and any collapsed state goes back to open.
    if (m_toggleOnDoubleClick)
        Dock(m_dockState == 0 ? m_dockSide : 0);
    if (m_menus)
        m_menus->UpdatePaneMenuLabels();
}

// Runs before the base class sees the event, so the cursor fields are already right when it
// applies them. Over the grip the cursor shows which way the sash will go: towards the dock side
// while open, away from the edge while collapsed. Elsewhere it is a resize cursor, or a plain
// arrow when the sash cannot be dragged.
void clSplitterWindow::BeforeMouseFilter(wxMouseEvent& event)
{
    if (IsGripHit(event.GetX(), event.GetY())) {
        switch (m_dockState) {
        case 0:
            SetDockSideCursor();
            break;
        case 1:
            ResizeCursorWE() = EdgeCursor(BuiltinImageId::ToRightEdgeCursor);
            break;
        case 2:
            ResizeCursorWE() = EdgeCursor(BuiltinImageId::ToLeftEdgeCursor);
            break;
        case 3:
            ResizeCursorNS() = EdgeCursor(BuiltinImageId::ToBottomEdgeCursor);
            break;
        case 4:
            ResizeCursorNS() = EdgeCursor(BuiltinImageId::ToTopEdgeCursor);
            break;
        default:
            break;
        }
        return;
    }
    if (m_resizable) {
        ResizeCursorWE() = wxCursor(wxCURSOR_SIZEWE);
        ResizeCursorNS() = wxCursor(wxCURSOR_SIZENS);
    } else {
        const wxCursor arrow = SplitterCursor(BuiltinImageId::ArrowCursor, BuiltinImageId::ArrowCursorMask, 0, 0);
        ResizeCursorWE() = arrow;
        ResizeCursorNS() = arrow;
    }
}
