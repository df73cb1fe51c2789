/*
 * Lets the user shape a curve by dragging small point windows over the canvas, and turns the
 * points into a 256 entry table for drawing and use. A point keeps both a value and a window
 * position; MoveToPixel and MoveToValue set them together and then call the curve's Update. Update
 * sorts the points, settles two points in one column, drops a point released outside the plot and
 * tells the canvas. During a drag conflicting points are just marked excluded, and removal waits
 * for the button's release. Snapshots let points and curves return to an earlier state.
 */
#include "editors/CSplineControl.h"

#include "controls/GradationIds.h"
#include "controls/GridHelper.h"
#include "core/FrameTopics.h"
#include "editors/CColorControl.h"
#include "editors/CurveMath.h"
#include "editors/GradationSpline.h"

#include <wx/app.h>
#include <wx/dcclient.h>

#include <algorithm>
#include <cmath>

namespace {

void CommitValueGridEdit()
{
    // The grid is looked up by id among all windows; with none there, or a window of another
    // class, nothing happens.
    if (auto* grid = dynamic_cast<GridHelper*>(wxWindow::FindWindowById(GradationGridId::PointGrid)))
        grid->CommitEdit();
}

// The curve editor whose modified flag a drag sets: in the shown preferences dialog, else in the main frame,
// else wherever it is. `frame`: the frame serving the dragged point, null without one.
wxWindow* FindCurveEditorWindow(FrameDialogs* frame)
{
    if (frame) {
        // A hidden preferences dialog is passed over, and a shown one without an editor falls
        // through to the main frame.
        wxWindow* prefs = frame->GetPreferencesDialog();
        if (prefs && prefs->IsShown()) {
            if (wxWindow* editor = prefs->FindWindow(GradationGridId::CurveEditor))
                return editor;
        }
        if (wxWindow* frameWindow = frame->GetFrameWindow()) {
            if (wxWindow* editor = frameWindow->FindWindow(GradationGridId::CurveEditor))
                return editor;
        }
    }
    return wxWindow::FindWindowById(GradationGridId::CurveEditor);
}

// The x and y of every point the curve counts (excluded points are left out), as `pick` reads them.
template <typename Pick>
void CollectPoints(const std::vector<CSplineControlPoint*>& points, std::vector<std::int32_t>& xs,
    std::vector<std::int32_t>& ys, Pick pick)
{
    for (const CSplineControlPoint* point : points) {
        if (point->IsExcluded())
            continue;
        // Both lists grow together and keep the order of the points, so entry i of xs belongs to
        // entry i of ys.
        const IntPair p = pick(*point);
        xs.push_back(p.first);
        ys.push_back(p.second);
    }
}

// Point windows may be removed from inside their own mouse handlers: they go away once the event is done.
void DestroyPointWindow(CSplineControlPoint* point)
{
    // A window must not go away while it holds the mouse capture.
    if (point->HasCapture())
        point->ReleaseMouse();
    point->Hide();
    // Without an application object nobody would carry out the delayed deletion, so the point is
    // deleted at once.
    if (wxTheApp)
        wxTheApp->ScheduleForDestruction(point);
    else
        delete point;
}

} // namespace

// Implemented by the correction editor; a drag step marks it modified.
void MarkCurveEditorModified(wxWindow* editor);

// ---- point snapshots

void CSplineControlPoint::CSplineControlPointBackup::Capture(CSplineControlPoint* p)
{
    point = p;
    centre = p->GetCentre();
    value = p->GetValue();
    flags = p->GetFlags();
    xLimits = p->GetXLimits();
    yLimits = p->GetYLimits();
    colour = p->GetColour();
    size = p->GetSize();
    cursor = p->GetPointCursor();
    shown = p->IsShown();
    excluded = p->IsExcluded();
    windowId = p->GetId();
}

void CSplineControlPoint::CSplineControlPointBackup::Restore(CSplineControlPoint* target, bool update)
{
    // A null target means the point the snapshot was taken from.
    CSplineControlPoint* p = target ? target : point;
    if (!p)
        return;
    p->SetFlags(flags);
    p->SetColour(colour);
    // The size has to be back before the move, which works out the window's corner from it.
    p->SetSize(size);
    p->SetCursor(cursor);
    p->Show(shown);
    p->SetId(windowId);
    // The move renews the point's snapshot, which may be this one: keep what is still needed first.
    const bool wasExcluded = excluded;
    const IntPair xl = xLimits, yl = yLimits;
    // The move is forced, so the old place is taken even where the neighbours or the plot would
    // refuse it. The value is worked out again from the pixel centre.
    p->MoveToPixel(centre.first, centre.second, update, true, true);
    p->SetExcluded(wasExcluded);
    p->SetXLimits(xl);
    p->SetYLimits(yl);
}

// ---- points

CSplineControlPoint::CSplineControlPoint(CSplineControl* curve, CColorControl* owner, const IntPair& centre,
    const wxColour& colour, const wxSize& size, const wxCursor& cursor, int flags, bool shown, wxWindowID id,
    const IntPair& xLimits, const IntPair& yLimits)
    : CVisualControl(owner, id, true, wxPoint(centre.first - size.x / 2, centre.second - size.y / 2), size)
    , m_curve(curve)
    , m_owner(owner)
    , m_colour(colour)
    , m_flags(flags)
    , m_xMin(xLimits.first)
    , m_xMax(xLimits.second)
    , m_yMin(yLimits.first)
    , m_yMax(yLimits.second)
    , m_cursor(cursor)
{
    // This value is the one the pixel stands for; AddPointAt writes the exact value over it
    // afterwards.
    int vx = centre.first, vy = centre.second;
    owner->PixelToValue(vx, vy);
    m_valueX = vx;
    m_valueY = vy;
    Bind(wxEVT_PAINT, &CSplineControlPoint::PaintSelf, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSplineControlPoint::OnCaptureLost, this);
    CreateBackup();
    Show(shown);
    SetCursor(cursor);
}

CSplineControlPoint::~CSplineControlPoint()
{
    // wxWidgets does not allow a window to be destroyed while it still has the capture.
    if (HasCapture())
        ReleaseMouse();
}

void CSplineControlPoint::PaintSelf(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetPen(wxPen(m_colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(m_colour, wxBRUSHSTYLE_SOLID));
    const wxSize size = GetClientSize();
    dc.DrawRectangle(0, 0, size.x, size.y);
}

void CSplineControlPoint::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone, so there is nothing to release. The drag just ends, without an
    // Update to settle the point.
    m_dragging = false;
    m_firstMovePending = false;
}

void CSplineControlPoint::Draw(wxDC& dc)
{
    DrawInto(dc);
}

void CSplineControlPoint::DrawInto(wxDC& dc) const
{
    // Paints in canvas coordinates, for a canvas drawing its contents into a DC of its own;
    // PaintSelf covers the point's own window.
    if (!IsShown())
        return;
    dc.SetPen(wxPen(m_colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(m_colour, wxBRUSHSTYLE_SOLID));
    const wxPoint pos = GetPosition();
    const wxSize size = GetSize();
    dc.DrawRectangle(pos.x, pos.y, size.x, size.y);
}

bool CSplineControlPoint::IsMadeAs(const IntPair& value, const wxColour& colour, const wxSize& size,
    const wxCursor& cursor, int flags, const IntPair& xLimits, const IntPair& yLimits) const
{
    // The limits and the centre in pixels, as CSplineControl::AddPointAt turns them.
    int px = value.first, py = value.second;
    m_owner->ValueToPixel(px, py);
    int xMin = xLimits.first, yMin = yLimits.first, xMax = xLimits.second, yMax = yLimits.second;
    m_owner->ValueToPixel(xMin, yMin);
    m_owner->ValueToPixel(xMax, yMax);
    // True when AddPointAt with these arguments would give the same point, so the existing window
    // can stay. A dragged or excluded point never matches.
    return !m_dragging && !m_excluded && GetValue() == value && GetCentre() == IntPair(px, py) && m_flags == flags
        && m_colour == colour && GetSize() == size && m_cursor.IsSameAs(cursor) && GetXLimits() == IntPair(xMin, xMax)
        && GetYLimits() == IntPair(yMin, yMax);
}

bool CSplineControlPoint::IsCopyOf(const CSplineControlPoint& source) const
{
    const IntPair centre = source.GetCentre();
    int vx = centre.first, vy = centre.second;
    // A copy made through AddPointAtPixel gets its value from the pixel centre. The value is
    // therefore compared with that conversion and not with the source's own value, which may be
    // finer than a pixel.
    m_owner->PixelToValue(vx, vy);
    return !m_dragging && !m_excluded && !source.IsExcluded() && GetCentre() == centre && GetValue() == IntPair(vx, vy)
        && m_flags == source.m_flags && m_colour == source.m_colour && GetSize() == source.GetSize()
        && m_cursor.IsSameAs(source.m_cursor) && GetXLimits() == source.GetXLimits() && GetYLimits() == source.GetYLimits();
}

void CSplineControlPoint::Renew(bool shown)
{
    // Brings a kept point to the state of a newly made one: visibility as asked and a fresh
    // snapshot.
    Show(shown);
    CreateBackup();
}

void CSplineControlPoint::GetValue(int& x, int& y) const
{
    x = m_valueX;
    y = m_valueY;
}

IntPair CSplineControlPoint::GetCentre() const
{
    int x, y;
    GetCentre(x, y);
    return { x, y };
}

void CSplineControlPoint::GetCentre(int& x, int& y) const
{
    const wxPoint pos = GetPosition();
    const wxSize size = GetSize();
    // Inverse of CentreOn, with the same integer halves: a window at 97 with a width of 6 has its
    // centre at 100.
    x = pos.x + size.x / 2;
    y = pos.y + size.y / 2;
}

void CSplineControlPoint::GetValueInRange(int& x, int& y, int xLow, int xHigh, int yLow, int yHigh) const
{
    int x0, x1, y0, y1;
    m_owner->GetRange(x0, x1, y0, y1);
    // Rescales from the canvas range: the value 128 in 0 to 255 reads as 50 when 0 to 100 is asked
    // for.
    x = MapToRange(m_valueX, x0, x1, xLow, xHigh);
    y = MapToRange(m_valueY, y0, y1, yLow, yHigh);
}

IntPair CSplineControlPoint::GetValueInRange(int xLow, int xHigh, int yLow, int yHigh) const
{
    int x, y;
    GetValueInRange(x, y, xLow, xHigh, yLow, yHigh);
    return { x, y };
}

void CSplineControlPoint::CentreOn(int px, int py)
{
    const wxSize size = GetSize();
    Move(px - size.x / 2, py - size.y / 2);
}

bool CSplineControlPoint::MoveToPixel(int px, int py, bool update, bool snapshot, bool force)
{
    // The check may shift its arguments, so it works on copies. The point goes exactly where it
    // was asked to or, without force, stays put; it never lands on the corrected place.
    int cx = px, cy = py;
    if (!m_curve->CheckPointPosition(this, cx, cy, m_flags) && !force)
        return false;
    int vx = px, vy = py;
    m_owner->PixelToValue(vx, vy);
    m_valueX = vx;
    m_valueY = vy;
    CentreOn(px, py);
    // Taken before the curve's Update, which may exclude this point or remove it from the curve.
    if (snapshot)
        CreateBackup();
    if (update)
        m_curve->Update(this, true);
    return true;
}

bool CSplineControlPoint::MoveToValue(int x, int y, bool update, bool snapshot, bool force)
{
    int px = x, py = y;
    m_owner->ValueToPixel(px, py);
    int cx = px, cy = py;
    if (!m_curve->CheckPointPosition(this, cx, cy, m_flags) && !force)
        return false;
    // The exact value is stored. Reading it back from the pixel could lose steps when the plot has
    // fewer pixels than the range has values.
    m_valueX = x;
    m_valueY = y;
    CentreOn(px, py);
    if (snapshot)
        CreateBackup();
    if (update)
        m_curve->Update(this, true);
    return true;
}

void CSplineControlPoint::ScaleOutput(double factor, bool update, bool fromSnapshot)
{
    // Working from the snapshot keeps repeated calls from piling up: a factor of 1.5 and then 1.2
    // gives 1.2 times the saved output.
    IntPair base = GetValue();
    if (fromSnapshot && m_snapshot)
        base = m_snapshot->value;
    int tx = base.first;
    // Adding 0.5 rounds a positive result to the nearest whole number: 75 * 1.5 = 112.5 becomes
    // 113.
    int ty = static_cast<int>(base.second * factor + 0.5);
    // A target that a limit, a neighbour or the plot edge would change is refused, and the point
    // stays where it is.
    if (ConstrainValueMove(base.first, base.second, tx, ty, true))
        MoveToValue(tx, ty, update, false, false);
}

void CSplineControlPoint::BendOutput(double factor, bool update, bool fromSnapshot)
{
    IntPair base = GetValue();
    if (fromSnapshot && m_snapshot)
        base = m_snapshot->value;
    int x0, x1, y0, y1;
    m_owner->GetRange(x0, x1, y0, y1);
    const double w = std::abs(x1 - x0);
    const double pi = 3.1415926535;
    int tx = base.first;
    // The sine is 0 at both ends of a range starting at 0 and about 1 in the middle, so the ends
    // hold still while the middle bends most. With a range of 0 to 255, a factor of 0.25 and an
    // output of 100, x = 128 gives 75 and x = 0 keeps 100.
    int ty = static_cast<int>((1 - std::sin(base.first * pi / w) * factor) * base.second + 0.5);
    if (ConstrainValueMove(base.first, base.second, tx, ty, true))
        MoveToValue(tx, ty, update, false, false);
}

// Works in pixels, limits included, and corrects newX and newY in place. The result is false as
// soon as something had to be corrected, so callers can either use the corrected place or refuse
// the move.
bool CSplineControlPoint::ConstrainMove(int curX, int curY, int& newX, int& newY, bool checkCurve)
{
    bool result = true;
    // A fixed coordinate is put back first; it then equals curX, and the limit test below is
    // skipped.
    if ((m_flags & kPointFixedX) && newX != curX) {
        newX = curX;
        result = false;
    }
    // Limits bind just a coordinate that changes, so a point already outside them may stay. With
    // limits of 50 to 90, a move from 60 to 120 ends at 90.
    if ((m_flags & kPointLimitX) && newX != curX) {
        if (newX < m_xMin) {
            newX = m_xMin;
            result = false;
        }
        if (newX > m_xMax) {
            newX = m_xMax;
            result = false;
        }
    }
    if ((m_flags & kPointFixedY) && newY != curY) {
        newY = curY;
        result = false;
    }
    if ((m_flags & kPointLimitY) && newY != curY) {
        if (newY < m_yMin) {
            newY = m_yMin;
            result = false;
        }
        if (newY > m_yMax) {
            newY = m_yMax;
            result = false;
        }
    }
    // This runs on the coordinates already corrected above and may shift them again to keep order
    // or stay in the plot.
    if (checkCurve && !m_curve->CheckPointPosition(this, newX, newY, m_flags))
        return false;
    return result;
}

bool CSplineControlPoint::CanMoveToPixel(int px, int py, bool checkCurve)
{
    const IntPair centre = GetCentre();
    // The corrections go into copies and are dropped; just the answer counts.
    int nx = px, ny = py;
    return ConstrainMove(centre.first, centre.second, nx, ny, checkCurve);
}

bool CSplineControlPoint::ConstrainValueMove(int x, int y, int& newX, int& newY, bool checkCurve)
{
    int cx = x, cy = y;
    // Flags, limits and neighbours are checked in pixels, so both places are converted first and
    // the new one is converted back at the end. That round trip can change newX and newY slightly
    // even when the result is true.
    m_owner->ValueToPixel(cx, cy);
    m_owner->ValueToPixel(newX, newY);
    const bool result = ConstrainMove(cx, cy, newX, newY, checkCurve);
    m_owner->PixelToValue(newX, newY);
    return result;
}

bool CSplineControlPoint::CanMoveToValue(int x, int y, bool checkCurve)
{
    int nx = x, ny = y;
    return ConstrainValueMove(m_valueX, m_valueY, nx, ny, checkCurve);
}

void CSplineControlPoint::SetLimits(int xMin, int xMax, int yMin, int yMax)
{
    // Stored as given and compared with pixel positions in ConstrainMove, so callers holding value
    // units convert them first, as AddPointAt does.
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
}

void CSplineControlPoint::GetLimits(int& xMin, int& xMax, int& yMin, int& yMax) const
{
    xMin = m_xMin;
    xMax = m_xMax;
    yMin = m_yMin;
    yMax = m_yMax;
}

void CSplineControlPoint::SetXLimits(const IntPair& limits)
{
    m_xMin = limits.first;
    m_xMax = limits.second;
}

void CSplineControlPoint::SetYLimits(const IntPair& limits)
{
    m_yMin = limits.first;
    m_yMax = limits.second;
}

void CSplineControlPoint::UpdateCurve(bool update)
{
    if (update)
        m_curve->Update(this, true);
}

CSplineControlPoint::CSplineControlPointBackup* CSplineControlPoint::CreateBackup()
{
    auto snapshot = std::make_unique<CSplineControlPointBackup>();
    snapshot->Capture(this);
    // The previous snapshot is destroyed here, so a pointer returned earlier is no longer valid.
    // Moves that ask for a snapshot come through here too.
    m_snapshot = std::move(snapshot);
    return m_snapshot.get();
}

bool CSplineControlPoint::RestoreBackup(bool update)
{
    if (!m_snapshot)
        return false;
    // Restoring moves the point, and the move replaces m_snapshot. Working on a copy keeps the
    // data alive until the end.
    const CSplineControlPointBackup saved = *m_snapshot;
    CSplineControlPointBackup copy = saved;
    copy.Restore(this, update);
    return true;
}

void CSplineControlPoint::OnLeftDown(wxMouseEvent& event)
{
    CommitValueGridEdit();
    // On a disabled canvas a press starts no drag.
    if (!m_owner->IsEnabled())
        return;
    m_dragging = true;
    m_pressX = event.GetX();
    m_pressY = event.GetY();
    m_firstMovePending = true;
    if (!HasCapture())
        CaptureMouse();
    // m_dragging is already set, so Update merely excludes another point in the same column and
    // does not remove it.
    UpdateCurve(true);
}

void CSplineControlPoint::OnMotion(wxMouseEvent& event)
{
    if (m_dragging) {
        // The flag flips on each motion event during a drag, so every second one moves the point
        // and the rest are just passed on to the canvas.
        m_skipNextMove = !m_skipNextMove;
        if (!m_skipNextMove) {
            // The points are made by an editor a page builder makes: they find the frame serving them.
            wxWindow* editor = FindCurveEditorWindow(FindFrameTopic<FrameDialogs>(this));
            // Read from the screen because the event's coordinates are relative to this window,
            // which moves along with the drag.
            const wxPoint pointer = m_owner->ScreenToClient(wxGetMousePosition());
            if (editor)
                MarkCurveEditorModified(editor);
            const IntPair centre = GetCentre();
            int nx = pointer.x, ny = pointer.y;
            // Applies the point's own fixed axes and limits but not the neighbours or the plot
            // edge, so the point can be dragged past others or out of the plot.
            ConstrainMove(centre.first, centre.second, nx, ny, false);
            int left, right, top, bottom;
            m_owner->GetPlotRect(left, right, top, bottom);
            // A point held outside the plot drops out of the curve while it is there. This has to
            // be set before the move, because Update reads it when looking for a point in the same
            // column.
            SetExcluded(nx < left || nx > right || ny < top || ny > bottom);
            // Tells the canvas once per drag, before the first move takes effect, that a point is
            // about to change.
            if (m_firstMovePending) {
                wxMouseCaptureChangedEvent changed(GetId(), this);
                changed.SetEventObject(m_owner);
                m_owner->GetEventHandler()->ProcessEvent(changed);
                m_firstMovePending = false;
            }
            // Forced, as the place may lie outside the plot or beyond a neighbour.
            MoveToPixel(nx, ny, true, true, true);
            m_owner->Refresh(true);
        }
    }
    // The canvas gets each motion event as its own, with the pointer placed at the point's centre
    // in canvas coordinates, whether a drag is on or not.
    wxMouseEvent copy(event);
    const IntPair centre = GetCentre();
    copy.m_x = centre.first;
    copy.m_y = centre.second;
    copy.SetEventObject(m_owner);
    copy.SetId(m_owner->GetId());
    m_owner->GetEventHandler()->ProcessEvent(copy);
}

void CSplineControlPoint::OnLeftUp(wxMouseEvent&)
{
    // Cleared before the update, so Update now settles the drop: it removes the point if it lies
    // outside the plot, or merges it with one in the same column.
    m_dragging = false;
    if (HasCapture()) {
        ReleaseMouse();
        m_firstMovePending = false;
    }
    UpdateCurve(true);
}

// ---- curve snapshots

void CSplineControl::CSplineControlBackup::Capture(CSplineControl* c, bool withPoints)
{
    curve = c;
    shown = c->IsShown();
    acceptsPoints = c->AcceptsPoints();
    spareFlag = c->GetSpareFlag();
    colour = c->GetColour();
    penWidth = c->GetPenWidth();
    id = c->GetId();
    points.clear();
    pointCount = 0;
    // An empty list tells Restore that the points hold their own snapshots.
    if (!withPoints)
        return;
    for (int i = 0; i < c->GetPointCount(); ++i) {
        auto snapshot = std::make_unique<CSplineControlPoint::CSplineControlPointBackup>();
        snapshot->Capture(c->GetPoint(i));
        points.push_back(std::move(snapshot));
    }
    pointCount = static_cast<int>(points.size());
}

void CSplineControl::CSplineControlBackup::Restore(bool update)
{
    if (!curve)
        return;
    if (points.empty()) {
        // Taken without point snapshots: the points restore their own.
        for (int i = 0; i < curve->GetPointCount(); ++i)
            curve->GetPoint(i)->RestoreBackup(update);
        return;
    }
    for (auto& snapshot : points) {
        // Points removed since the capture are skipped and not made again. IndexOf compares just
        // the address, so it does not touch a window that is already gone.
        if (curve->IndexOf(snapshot->point) >= 0)
            snapshot->Restore(snapshot->point, update);
    }
}

// ---- curves

CSplineControl::CSplineControl(
    CColorControl* owner, int id, const wxColour& colour, int penWidth, bool shown, bool spareFlag, bool acceptsPoints)
    : m_shown(shown)
    , m_acceptsPoints(acceptsPoints)
    , m_spareFlag(spareFlag)
    , m_colour(colour)
    , m_penWidth(penWidth)
    , m_owner(owner)
    , m_id(id)
{
}

CSplineControl::~CSplineControl()
{
    // The point windows are children of the canvas, so they would outlive the curve while still
    // pointing to it.
    RemoveAllPoints();
}

int CSplineControl::TabulatePoints(
    const std::int32_t* xs, int lastX, const std::int32_t* ys, int lastY, std::uint8_t table[256])
{
    // lastX and lastY are the index of the last entry, not the count: five points are passed as 4.
    return TabulateSplinePoints(xs, lastX, ys, lastY, table);
}

void CSplineControl::ShowPoints(bool show)
{
    for (CSplineControlPoint* point : m_points)
        point->Show(show);
    m_owner->Refresh(true);
}

CSplineControlPoint* CSplineControl::AddPointAt(const IntPair& value, const wxColour& colour, const wxSize& size,
    const wxCursor& cursor, int flags, bool shown, wxWindowID id, const IntPair& xLimits, const IntPair& yLimits)
{
    if (!m_acceptsPoints)
        return nullptr;
    int px = value.first, py = value.second;
    m_owner->ValueToPixel(px, py);
    // Limits arrive in value units here, while a point keeps them in pixels.
    int xMin = xLimits.first, yMin = yLimits.first, xMax = xLimits.second, yMax = yLimits.second;
    m_owner->ValueToPixel(xMin, yMin);
    m_owner->ValueToPixel(xMax, yMax);
    int cx = px, cy = py;
    // A place outside the plot is refused and not corrected, as is a taken column when the flags
    // ask for column resolution.
    if (!CheckPosition(cx, cy, flags))
        return nullptr;
    auto* point = new CSplineControlPoint(
        this, m_owner, { px, py }, colour, size, cursor, flags, shown, id, { xMin, xMax }, { yMin, yMax });
    // Replaces the value worked out from the pixel with the exact one. The curve is not updated
    // yet, because the point is not in its list.
    point->MoveToValue(value.first, value.second, false, true, false);
    // A refused point still belongs to this method, which has to get rid of its window.
    if (!AddPoint(point)) {
        DestroyPointWindow(point);
        return nullptr;
    }
    return point;
}

CSplineControlPoint* CSplineControl::AddPointAt(int x, int y, const wxColour& colour, const wxSize& size,
    const wxCursor& cursor, int flags, bool shown, wxWindowID id, const IntPair& xLimits, const IntPair& yLimits)
{
    return AddPointAt(IntPair(x, y), colour, size, cursor, flags, shown, id, xLimits, yLimits);
}

CSplineControlPoint* CSplineControl::AddPointAtPixel(const IntPair& pixel, const wxColour& colour, const wxSize& size,
    const wxCursor& cursor, int flags, bool shown, wxWindowID, const IntPair& xLimits, const IntPair& yLimits)
{
    if (!m_acceptsPoints)
        return nullptr;
    int cx = pixel.first, cy = pixel.second;
    if (!CheckPosition(cx, cy, flags))
        return nullptr;
    // The limits are taken as pixels and passed on unconverted, and the window id argument is not
    // used: the point gets -1. Its value comes from the pixel.
    auto* point
        = new CSplineControlPoint(this, m_owner, pixel, colour, size, cursor, flags, shown, -1, xLimits, yLimits);
    if (!AddPoint(point)) {
        DestroyPointWindow(point);
        return nullptr;
    }
    return point;
}

CSplineControlPoint* CSplineControl::AddPointAtPixel(int px, int py, const wxColour& colour, const wxSize& size,
    const wxCursor& cursor, int flags, bool shown, wxWindowID id, const IntPair& xLimits, const IntPair& yLimits)
{
    return AddPointAtPixel(IntPair(px, py), colour, size, cursor, flags, shown, id, xLimits, yLimits);
}

CSplineControlPoint* CSplineControl::AddPoint(CSplineControlPoint* point)
{
    if (!m_acceptsPoints || !point)
        return nullptr;
    IntPair centre = point->GetCentre();
    // The point is not in the list yet, so the check covers the plot and the column but not its
    // order among neighbours.
    if (!CheckPointPosition(point, centre.first, centre.second, point->GetFlags()))
        return nullptr;
    m_points.push_back(point);
    // Sorts the new point into place. Without column resolution it may share a column with an
    // older point; the older one is then removed and its flags go to the new one.
    Update(point, true);
    return point;
}

bool CSplineControl::RemovePointAt(int index)
{
    if (index < 0 || index >= static_cast<int>(m_points.size()))
        return false;
    CSplineControlPoint* point = m_points[index];
    // Leaves the list before its window goes, so the curve holds no pointer to a dying point. The
    // canvas is not told; callers that need that go through Update.
    m_points.erase(m_points.begin() + index);
    DestroyPointWindow(point);
    return true;
}

bool CSplineControl::RemovePoint(CSplineControlPoint* point)
{
    const int index = IndexOf(point);
    return index >= 0 && RemovePointAt(index);
}

void CSplineControl::RemoveAllPoints()
{
    for (CSplineControlPoint* point : m_points)
        DestroyPointWindow(point);
    m_points.clear();
}

CSplineControlPoint* CSplineControl::GetPoint(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_points.size()))
        return nullptr;
    return m_points[index];
}

int CSplineControl::IndexOf(const CSplineControlPoint* point) const
{
    auto found = std::find(m_points.begin(), m_points.end(), point);
    return found == m_points.end() ? -1 : static_cast<int>(found - m_points.begin());
}

bool CSplineControl::FindSameColumnPoint(CSplineControlPoint* point, CSplineControlPoint** other) const
{
    // Two points clash when they fall into the same of the columns 0 to 100, even if their values
    // differ.
    return FindSameColumnPointIn(point, 0, 100, other);
}

bool CSplineControl::FindSameColumnPointIn(
    CSplineControlPoint* point, int low, int high, CSplineControlPoint** other) const
{
    if (other)
        *other = nullptr;
    int x0, x1, y0, y1;
    m_owner->GetRange(x0, x1, y0, y1);
    const int column = MapToRange(point->GetValue().first, x0, x1, low, high);
    for (CSplineControlPoint* candidate : m_points) {
        if (candidate == point)
            continue;
        // With a range of 0 to 255 and columns 0 to 100, the values 51 and 52 both fall into
        // column 20.
        if (MapToRange(candidate->GetValue().first, x0, x1, low, high) == column) {
            if (other)
                *other = candidate;
            return true;
        }
    }
    return false;
}

// Fails in two ways: a taken column leaves px and py as they were, while a place outside the plot
// is moved to its edge.
bool CSplineControl::CheckPosition(int& px, int& py, int flags) const
{
    int left, right, top, bottom;
    m_owner->GetPlotRect(left, right, top, bottom);
    if ((flags & kPointColumnResolution) && !m_points.empty()) {
        const int column = MapToRange(px, left, right, 0, 100);
        for (const CSplineControlPoint* point : m_points) {
            if (std::abs(MapToRange(point->GetCentre().first, left, right, 0, 100) - column) < 1)
                return false;
        }
    }
    return m_owner->ClampToPlot(px, py);
}

bool CSplineControl::CheckPointPosition(CSplineControlPoint* point, int& px, int& py, int flags) const
{
    if (!(flags & kPointOrdered))
        return CheckPosition(px, py, flags);
    const int i = IndexOf(point);
    // A point not yet in the list has no neighbours to keep order with.
    if (i < 0)
        return CheckPosition(px, py, flags);
    int left, right, top, bottom;
    m_owner->GetPlotRect(left, right, top, bottom);
    // Neighbours come from the list order, so the points must be sorted. Where the first or last
    // point lacks a neighbour, a bound one pixel beyond px stands in.
    int lower = i == 0 ? px - 1 : m_points[i - 1]->GetCentre().first;
    int upper = i == static_cast<int>(m_points.size()) - 1 ? px + 1 : m_points[i + 1]->GetCentre().first;
    if (flags & kPointColumnResolution) {
        // Keeps at least one column between neighbours. In a plot from 0 to 200 a lower neighbour
        // at 100 is column 50, so the bound is column 51, which is pixel 102.
        lower = MapToRange(MapToRange(lower, left, right, 0, 100) + 1, 0, 100, left, right);
        upper = MapToRange(MapToRange(upper, left, right, 0, 100) - 1, 0, 100, left, right);
    }
    bool result = true;
    if (px < lower) {
        px = lower;
        result = false;
    } else if (px > upper) {
        px = upper;
        result = false;
    }
    // ClampToPlot stands first so that it runs even when the order check has already failed.
    return m_owner->ClampToPlot(px, py) && result;
}

void CSplineControl::SortPoints()
{
    std::stable_sort(m_points.begin(), m_points.end(), [](CSplineControlPoint* a, CSplineControlPoint* b) {
        const wxPoint pa = a->GetPosition(), pb = b->GetPosition();
        // Points at the same x are ordered by y, and the stable sort keeps full ties in their
        // earlier order.
        return pa.x != pb.x ? pa.x < pb.x : pa.y < pb.y;
    });
}

void CSplineControl::Update(CSplineControlPoint* point, bool notify)
{
    // Neighbour checks and the spline both rely on this order. With a null point, sorting and the
    // notice are all that happens.
    SortPoints();
    if (point && IndexOf(point) >= 0) {
        if (point->IsDragging()) {
            // Clears the marks of the previous drag step, so a point passed over comes back once
            // the dragged one leaves its column.
            for (CSplineControlPoint* other : m_points) {
                if (other != point)
                    other->SetExcluded(false);
            }
            CSplineControlPoint* other = nullptr;
            // A dragged point outside the plot does not count itself, so it pushes no other point
            // out.
            if (!point->IsExcluded() && FindSameColumnPoint(point, &other))
                other->SetExcluded(true);
        } else {
            int left, right, top, bottom;
            m_owner->GetPlotRect(left, right, top, bottom);
            const IntPair centre = point->GetCentre();
            if (centre.first < left || centre.first > right || centre.second < top || centre.second > bottom) {
                RemovePoint(point);
                SortPoints();
            } else {
                CSplineControlPoint* other = nullptr;
                if (FindSameColumnPoint(point, &other)) {
                    // The surviving point takes over the limits, so a bounded place on the curve
                    // stays bounded after another point lands on it.
                    if (other->GetFlags() & (kPointLimitX | kPointLimitY)) {
                        int a, b, c, d;
                        other->GetLimits(a, b, c, d);
                        point->SetLimits(a, b, c, d);
                    }
                    // Collected before the removal, since the other point may not be read
                    // afterwards.
                    const int flags = point->GetFlags() | other->GetFlags();
                    RemovePoint(other);
                    point->SetFlags(flags);
                    SortPoints();
                }
            }
        }
    }
    if (notify)
        m_owner->OnCurveChanged(this, true);
}

void CSplineControl::Draw(wxDC& dc)
{
    // A line needs two points; a single one still shows its square.
    if (m_shown && m_points.size() > 1)
        DrawCurve(dc);
    for (CSplineControlPoint* point : m_points)
        point->DrawInto(dc);
}

void CSplineControl::DrawCurve(wxDC& dc)
{
    dc.SetPen(wxPen(m_colour, m_penWidth, wxPENSTYLE_SOLID));
    int x0, x1, y0, y1;
    m_owner->GetRange(x0, x1, y0, y1);
    // The range may run downwards, and std::clamp needs the smaller bound first.
    const int xmin = std::min(x0, x1), xmax = std::max(x0, x1);
    const int ymin = std::min(y0, y1), ymax = std::max(y0, y1);
    int left, right, top, bottom;
    m_owner->GetPlotRect(left, right, top, bottom);
    // When the range is narrower than the plot both ways, the spline is computed over values
    // scaled to 0 to 255 and then mapped to pixels. Otherwise the pixel positions themselves index
    // the table.
    const bool valueMode = std::abs(xmax - xmin) < right - left && std::abs(ymax - ymin) < bottom - top;
    std::vector<std::int32_t> xs, ys;
    CollectPoints(m_points, xs, ys, [&](const CSplineControlPoint& point) {
        if (!valueMode)
            return point.GetCentre();
        const IntPair v = point.GetValue();
        // Clamping first keeps the scaled coordinates within the table's 0 to 255.
        return IntPair(MapToRange(std::clamp(v.first, xmin, xmax), xmin, xmax, 0, 255),
            MapToRange(std::clamp(v.second, ymin, ymax), ymin, ymax, 0, 255));
    });
    // Counted again here, because excluded points were left out.
    if (xs.size() < 2)
        return;
    std::uint8_t table[256];
    const int last = static_cast<int>(xs.size()) - 1;
    TabulatePoints(xs.data(), last, ys.data(), last, table);
    // The line runs from the first counted point to the last, so nothing is drawn beyond them.
    const int first = std::clamp(*std::min_element(xs.begin(), xs.end()), 0, 255);
    const int end = std::clamp(*std::max_element(xs.begin(), xs.end()), 0, 255);
    bool havePrevious = false;
    wxPoint previous;
    for (int i = first; i <= end; ++i) {
        float vx, vy;
        if (valueMode) {
            // Back from table position to value: with a range of 0 to 100, position 51 is the
            // value 20.
            vx = LinearMap(float(i), 0, 255, float(xmin), float(xmax));
            vy = LinearMap(float(table[i]), 0, 255, float(ymin), float(ymax));
            m_owner->ValueToPixel(vx, vy);
        } else {
            vx = float(std::clamp(i, left, right));
            vy = float(std::clamp(int(table[i]), top, bottom));
        }
        // Adding 0.5 rounds to the nearest pixel.
        const wxPoint vertex(int(vx + 0.5f), int(vy + 0.5f));
        if (havePrevious)
            dc.DrawLine(previous, vertex);
        previous = vertex;
        havePrevious = true;
    }
}

bool CSplineControl::Tabulate(std::uint8_t* table, int size) const
{
    if (size != 256 || !table)
        return false;
    std::vector<std::int32_t> xs, ys;
    // Values go in unscaled, unlike in DrawCurve, so they serve as table positions directly.
    CollectPoints(m_points, xs, ys, [](const CSplineControlPoint& point) { return point.GetValue(); });
    const int last = static_cast<int>(xs.size()) - 1;
    TabulatePoints(xs.data(), last, ys.data(), last, table);
    return true;
}

bool CSplineControl::IsEqual(const CSplineControl* other) const
{
    if (other == this)
        return true;
    // Positions are compared in pixels, which means something just on one and the same canvas.
    if (!other || other->m_owner != m_owner || other->m_points.size() != m_points.size())
        return false;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        // Values, flags and colours do not count here; IsCopyOf is the stricter test.
        if (m_points[i]->GetCentre() != other->m_points[i]->GetCentre())
            return false;
    }
    return true;
}

bool CSplineControl::IsCopyOf(const CSplineControl* other) const
{
    // Points are compared pairwise in list order, and other must not be null.
    if (m_points.size() != other->m_points.size())
        return false;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        if (!m_points[i]->IsCopyOf(*other->m_points[i]))
            return false;
    }
    return true;
}

bool CSplineControl::CopyPointsFrom(const CSplineControl* other)
{
    // Points that are the copy already keep their windows: made again, they would be the same.
    if (IsCopyOf(other)) {
        for (std::size_t i = 0; i < m_points.size(); ++i)
            m_points[i]->Renew(other->m_points[i]->IsShown());
        return true;
    }
    const bool accepts = m_acceptsPoints;
    // Opened for the copy, so that a curve closed to new points can be filled too; the old setting
    // returns at the end.
    m_acceptsPoints = true;
    RemoveAllPoints();
    bool result = true;
    for (const CSplineControlPoint* point : other->m_points) {
        if (!AddPointAtPixel(point->GetCentre(), point->GetColour(), point->GetSize(), point->GetPointCursor(),
                point->GetFlags(), point->IsShown(), -1, point->GetXLimits(), point->GetYLimits()))
            result = false;
    }
    m_acceptsPoints = accepts;
    return result;
}

void CSplineControl::ScaleOutputs(double factor, bool notify, bool fromSnapshot)
{
    // The loop runs over a copy of the list, and each move leaves the curve alone; one Update at
    // the end sorts and notifies once.
    for (CSplineControlPoint* point : std::vector<CSplineControlPoint*>(m_points))
        point->ScaleOutput(factor, false, fromSnapshot);
    Update(nullptr, notify);
}

void CSplineControl::BendOutputs(double factor, bool notify, bool fromSnapshot)
{
    for (CSplineControlPoint* point : std::vector<CSplineControlPoint*>(m_points))
        point->BendOutput(factor, false, fromSnapshot);
    Update(nullptr, notify);
}

CSplineControl::CSplineControlBackup* CSplineControl::CreateBackup()
{
    m_snapshot = std::make_unique<CSplineControlBackup>();
    // Taken without points, as each point keeps its own snapshot; Restore finds the empty list and
    // asks the points.
    m_snapshot->Capture(this, false);
    for (CSplineControlPoint* point : m_points)
        point->CreateBackup();
    return m_snapshot.get();
}

bool CSplineControl::RestoreBackup(bool update)
{
    if (!m_snapshot)
        return false;
    m_snapshot->Restore(update);
    return true;
}
