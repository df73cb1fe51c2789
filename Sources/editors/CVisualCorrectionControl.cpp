/*
 * Edits seven tone curves on one canvas, where one channel at a time decides which curve takes
 * points. SelectChannel first leaves the old channel, which copies curve 2 into the members of a
 * group, then shows and colours the new one. Clicks, drags, deletions and loaded files change the
 * current curve's points, and UpdateValueGrid then mirrors them as percentages in the page's grid.
 * While a group is chosen its other members may hold old points, so SaveFile and LeaveChannel
 * bring them up to date before anything relies on them. Page windows are looked up at each use and
 * skipped when not found.
 */
#include "editors/CVisualCorrectionControl.h"

#include "controls/clChoice.h"
#include "editors/CSplineControl.h"
#include "editors/CorrectionCurveFile.h"
#include "editors/CurveMath.h"

#include <sys/stat.h>
#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/log.h>
#include <wx/stattext.h>

#include <cstdint>

namespace {

struct ColourPair {
    wxColour normal;
    wxColour highlighted;
};

// Indexed in two ways: LeaveChannel takes the normal colour by curve id, SelectChannel takes the
// highlighted one by channel number. Rows 7 to 9 serve the three group channels, so curve 2 turns
// black while it stands for a group and gets row 2 back afterwards.
const ColourPair kCurveColours[10] = {
    { wxColour(255, 255, 128), wxColour(255, 255, 0) },
    { wxColour(255, 128, 255), wxColour(255, 0, 255) },
    { wxColour(0, 213, 230), wxColour(0, 255, 255) },
    { wxColour(202, 202, 202), wxColour(0, 0, 0) },
    { wxColour(255, 201, 147), wxColour(255, 128, 0) },
    { wxColour(196, 255, 196), wxColour(0, 255, 0) },
    { wxColour(0, 198, 255), wxColour(0, 0, 255) },
    { wxColour(0, 0, 0), wxColour(0, 0, 0) },
    { wxColour(0, 0, 0), wxColour(0, 0, 0) },
    { wxColour(0, 0, 0), wxColour(0, 0, 0) },
};

const wxColour kGridGrey(220, 220, 220);

// The two corners every curve starts from: value, x limits, y limits.
struct Corner {
    IntPair value;
    IntPair xLimits;
    IntPair yLimits;
};
// The same flags are used to make a corner and to recognise it in HasOnlyCorners, so both must
// keep using this constant.
constexpr int kCornerFlags = kPointFixedX | kPointLimitY;
// Equal x limits tie each corner to its own column, 0 or 255, while its output may take the whole
// range. The y limits are written 255 first, in the order in which the constructor hands the y
// axis to CColorControl.
const Corner kCorners[2] = { { { 0, 0 }, { 0, 0 }, { 255, 0 } }, { { 255, 255 }, { 255, 255 }, { 255, 0 } } };

// A blank cell gives 0 just as a cell holding 0 does, so the caller needs the empty flag to tell
// them apart.
int CellInt(wxGrid* grid, int row, int col, bool& empty)
{
    const wxString text = grid->GetCellValue(row, col);
    empty = text.empty();
    long value = 0;
    text.ToLong(&value);
    return static_cast<int>(value);
}

} // namespace

// The cast gives null for a null pointer and for a window of another type, so both are ignored.
void MarkCurveEditorModified(wxWindow* window)
{
    if (auto* editor = dynamic_cast<CVisualCorrectionControl*>(window))
        editor->MarkModified();
}

wxBEGIN_EVENT_TABLE(CVisualCorrectionControl, CColorControl)
    EVT_MOUSE_CAPTURE_CHANGED(CVisualCorrectionControl::OnCaptureChangedEvent) wxEND_EVENT_TABLE()

        CVisualCorrectionControl::CVisualCorrectionControl(
            wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : CColorControl(parent, 0, 255, 255, 0, id, pos, size, style, name)
{
    SetBackgroundFill(wxColour(231, 231, 231));
    SetMinSize(size);
    // The cursor must exist before the loop, since AddCorners passes it to each corner and
    // HasOnlyCorners later compares against it.
    CreateCrosshairCursor(m_cursor);
    // Slot number, curve id and the channel numbers 0 to 6 are the same value, which the colour
    // table and GetChannelCurve depend on. Slots 7 to 19 stay null. No channel is chosen here, so
    // m_currentCurve is null until SelectChannel succeeds.
    for (int i = 0; i < 7; ++i) {
        auto* curve = new CSplineControl(this, i, kCurveColours[i].normal, 3, true, true, true);
        AddCurve(curve);
        m_curveSlots[i] = curve;
        AddCorners(curve, false);
    }
}

CVisualCorrectionControl::~CVisualCorrectionControl()
{
    for (CSplineControl*& curve : m_curveSlots) {
        delete curve;
        curve = nullptr;
    }
    // The base destructor still runs after this body, so the list is emptied to leave no pointer
    // to a deleted curve in it.
    m_curves.clear();
}

// Both pointers are borrowed and must stay valid while the editor uses them. Before this call, or
// with null, FindPageWindow finds nothing and AddModifiedId records nothing, so the readout, the
// grid and the channel choice are simply not updated.
void CVisualCorrectionControl::AttachToPage(wxWindow* page, wxArrayInt* modifiedIds)
{
    m_page = page;
    m_modifiedIds = modifiedIds;
}

wxWindow* CVisualCorrectionControl::FindPageWindow(int id) const
{
    return m_page ? m_page->FindWindow(id) : nullptr;
}

// Keeps each id once, so repeated clicks don't make the list grow.
void CVisualCorrectionControl::AddModifiedId(int id)
{
    if (m_modifiedIds && m_modifiedIds->Index(id) == wxNOT_FOUND)
        m_modifiedIds->Add(id);
}

void CVisualCorrectionControl::OnCurveChanged(CSplineControl*, bool)
{
}

// Values below 2 are ignored, as a curve starts with two corners. With the default of 2 a click
// adds no point, because OnLeftDown asks for a count below the limit. BendAll and LoadFile add
// points without consulting it.
void CVisualCorrectionControl::SetMaxPoints(int n)
{
    if (n > 1)
        m_maxPoints = n;
}

// All three group channels share curve 2, so changing the curve returned for one of them changes
// that curve itself. A channel outside 0 to 9 gives null.
CSplineControl* CVisualCorrectionControl::GetChannelCurve(int channel) const
{
    if (channel >= kMulticolor && channel <= kCmy)
        return m_curveSlots[kCyan];
    if (channel < 0 || channel > kBlue)
        return nullptr;
    return m_curveSlots[channel];
}

// A single ink can be chosen at any time; a group only when its member curves are equal, since one
// curve is going to stand for all of them. The tests run from the widest group to the narrowest:
// kMulticolor adds curves 4 to 6, kMulticolor and kCmyk add curve 3, and all three need curves 0
// to 2.
bool CVisualCorrectionControl::CanSelectChannel(int channel) const
{
    if (channel < 0 || channel > kCmy)
        return false;
    if (channel <= kBlue)
        return true;
    CSplineControl* cyan = m_curveSlots[kCyan];
    if (channel == kMulticolor) {
        if (m_channel == kMulticolor)
            return true;
        for (int other : { kOrangeRed, kGreen, kBlue }) {
            if (!cyan->IsEqual(m_curveSlots[other]))
                return false;
        }
    }
    if (channel == kMulticolor || channel == kCmyk) {
        // Curve 3 is already represented by curve 2 here and may hold old points, so comparing the
        // two could refuse a valid change.
        if (m_channel == kMulticolor || m_channel == kCmyk)
            return true;
        if (!cyan->IsEqual(m_curveSlots[kBlack]))
            return false;
    }
    // The same holds for curves 0 and 1. With kCmyk chosen and curve 2 just bent, curve 1 may
    // still be straight, yet kCmy is allowed because LeaveChannel will copy curve 2 into it.
    if (m_channel >= kMulticolor && m_channel <= kCmy)
        return true;
    return cyan->IsEqual(m_curveSlots[kMagenta]) && m_curveSlots[kMagenta]->IsEqual(m_curveSlots[kYellow]);
}

// Ends the time in which curve 2 stood for a group: its points go to each member, which becomes
// visible again with its points hidden. Does nothing before the first selection.
void CVisualCorrectionControl::LeaveChannel()
{
    if (m_channel < 0 || m_channel > kCmy || !m_currentCurve)
        return;
    m_currentCurve->ShowPoints(false);
    m_currentCurve->SetAcceptsPoints(false);
    // Looked up by curve id rather than by channel, which returns curve 2 from a group's colour to
    // its own.
    m_currentCurve->SetColour(kCurveColours[m_currentCurve->GetId()].normal);
    auto copyTo = [this](std::initializer_list<int> curves) {
        for (int c : curves) {
            m_curveSlots[c]->CopyPointsFrom(m_currentCurve);
            m_curveSlots[c]->ShowPoints(false);
            m_curveSlots[c]->SetShown(true);
        }
    };
    // The three tests build on each other: kMulticolor fills curves 4, 5, 6, 3, 1 and 0, kCmyk
    // fills 3, 1 and 0, and kCmy just 1 and 0.
    if (m_channel == kMulticolor)
        copyTo({ kOrangeRed, kGreen, kBlue });
    if (m_channel == kMulticolor || m_channel == kCmyk)
        copyTo({ kBlack });
    if (m_channel >= kMulticolor)
        copyTo({ kMagenta, kYellow });
}

// With force the equality test is skipped but the range test is not. Forcing a group whose curves
// differ gives up the members' own shapes, because curve 2 is copied over them when the group is
// left or saved.
bool CVisualCorrectionControl::SelectChannel(int channel, bool force)
{
    if (!CanSelectChannel(channel) && !force)
        return false;
    if (channel < 0 || channel > kCmy)
        return false;
    // Must run before m_channel changes, since it decides by the old channel which curves receive
    // the copy.
    LeaveChannel();
    m_channel = channel;
    // Hidden members are the ones curve 2 now represents; LeaveChannel shows them again.
    if (channel == kMulticolor) {
        for (int c : { kOrangeRed, kGreen, kBlue, kBlack })
            m_curveSlots[c]->SetShown(false);
    }
    if (channel == kCmyk)
        m_curveSlots[kBlack]->SetShown(false);
    if (channel >= kMulticolor) {
        m_curveSlots[kMagenta]->SetShown(false);
        m_curveSlots[kYellow]->SetShown(false);
    }
    // Not null here: the channel has passed the range test and the constructor filled slots 0 to
    // 6.
    m_currentCurve = GetChannelCurve(channel);
    m_currentCurve->ShowPoints(true);
    m_currentCurve->SetAcceptsPoints(true);
    m_currentCurve->SetColour(kCurveColours[channel].highlighted);
    SelectCurve(m_currentCurve);
    Refresh(true);
    return true;
}

// Copies the same members as LeaveChannel but keeps the group chosen and its members hidden, so
// that SaveFile can read each curve directly.
void CVisualCorrectionControl::SyncCombinedCurves()
{
    if (!m_currentCurve)
        return;
    if (m_channel == kMulticolor) {
        for (int c : { kOrangeRed, kGreen, kBlue, kBlack })
            m_curveSlots[c]->CopyPointsFrom(m_currentCurve);
    }
    if (m_channel == kCmyk)
        m_curveSlots[kBlack]->CopyPointsFrom(m_currentCurve);
    if (m_channel >= kMulticolor && m_channel <= kCmy) {
        m_curveSlots[kMagenta]->CopyPointsFrom(m_currentCurve);
        m_curveSlots[kYellow]->CopyPointsFrom(m_currentCurve);
    }
    // Just the current curve shows its points, so those of the other six are hidden after the
    // copying.
    for (int c = 0; c <= kBlue; ++c) {
        if (m_curveSlots[c] != m_currentCurve)
            m_curveSlots[c]->ShowPoints(false);
    }
}

// The left corner goes in first, the order in which HasOnlyCorners compares points 0 and 1.
void CVisualCorrectionControl::AddCorners(CSplineControl* curve, bool shown)
{
    for (const Corner& corner : kCorners) {
        curve->AddPointAt(corner.value, kCurvePointColour, kCurvePointSize, m_cursor, kCornerFlags, shown, -1,
            corner.xLimits, corner.yLimits);
    }
}

bool CVisualCorrectionControl::HasOnlyCorners(const CSplineControl* curve) const
{
    if (curve->GetPointCount() != 2)
        return false;
    for (int i = 0; i < 2; ++i) {
        const Corner& corner = kCorners[i];
        // Flags, limits and looks are compared along with the value, so two end points that merely
        // sit in the corners are not enough.
        if (!curve->GetPoint(i)->IsMadeAs(corner.value, kCurvePointColour, kCurvePointSize, m_cursor, kCornerFlags,
                corner.xLimits, corner.yLimits))
            return false;
    }
    return true;
}

// Ends with the two plain corners, their points visible only if this is the current curve. Null is
// ignored.
void CVisualCorrectionControl::ResetCurve(CSplineControl* curve)
{
    if (!curve)
        return;
    const bool shown = curve == m_currentCurve;
    // A curve that is its two corners already keeps their windows: made again, they would be the same.
    if (HasOnlyCorners(curve)) {
        for (int i = 0; i < 2; ++i)
            curve->GetPoint(i)->Renew(shown);
        return;
    }
    // Built afresh: moving the old corners back could merge them with a middle point of the same column.
    const bool accepts = curve->AcceptsPoints();
    curve->RemoveAllPoints();
    // LeaveChannel switches this off for curves that are no longer current, so it is raised for
    // the rebuild and then put back.
    curve->SetAcceptsPoints(true);
    AddCorners(curve, shown);
    curve->SetAcceptsPoints(accepts);
}

void CVisualCorrectionControl::ResetAll()
{
    for (int c = 0; c <= kBlue; ++c)
        ResetCurve(GetChannelCurve(c));
    // With all seven curves reset to the same two corners, each group is equal again and no
    // channel needs to stay disabled.
    if (auto* choice = dynamic_cast<clChoice*>(FindPageWindow(kChannelChoiceId))) {
        for (unsigned int i = 0; i < choice->GetCount(); ++i)
            choice->SetItemDisabled(static_cast<int>(i), false);
    }
    Refresh(true);
}

void CVisualCorrectionControl::ScaleAll(double factor)
{
    for (int c = 0; c <= kBlue; ++c)
        m_curveSlots[c]->ScaleOutputs(factor, true, true);
    Refresh(true);
}

// A curve with only its two ends has nothing between them to bend, so it first gets a middle point
// at half the width and half the height. For the plain corners that is 255 * 0.5 + 0.5 = 128, the
// point (128, 128). Curves with more points are bent as they are.
void CVisualCorrectionControl::BendAll(double factor)
{
    for (int c = 0; c <= kBlue; ++c) {
        CSplineControl* curve = m_curveSlots[c];
        if (curve->GetPointCount() == 2) {
            const IntPair a = curve->GetPoint(0)->GetValue();
            const IntPair b = curve->GetPoint(1)->GetValue();
            const int w = std::abs(b.first - a.first);
            const int h = std::abs(b.second - a.second);
            const bool accepts = curve->AcceptsPoints();
            curve->SetAcceptsPoints(true);
            curve->AddPointAt(static_cast<int>(w * 0.5 + 0.5), static_cast<int>(h * 0.5 + 0.5), kCurvePointColour,
                kCurvePointSize, m_cursor, kPointOrdered, curve == m_currentCurve, -1, { 0, 0 }, { 0, 0 });
            curve->SetAcceptsPoints(accepts);
        }
        curve->BendOutputs(factor, true, true);
    }
    Refresh(true);
}

// Here x and y are canvas pixels, whereas AddPointAt takes curve values.
void CVisualCorrectionControl::AddPointToCurve(CSplineControl* curve, int x, int y)
{
    curve->AddPointAtPixel(x, y, kCurvePointColour, kCurvePointSize, m_cursor, 0, true, -1, { 0, 0 }, { 0, 0 });
}

void CVisualCorrectionControl::Draw(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(128, 128, 128), 1, wxPENSTYLE_DOT));
    const wxSize size = dc.GetSize();
    // Nine lines each way divide the canvas into tenths: on a width of 250 they fall at 25, 50 and
    // so on up to 225. They are drawn before the base class draws, so its output lies over them.
    for (int i = 1; i <= 9; ++i) {
        const int x = static_cast<int>(i * size.x / 10.0 + 0.5);
        const int y = static_cast<int>(i * size.y / 10.0 + 0.5);
        dc.DrawLine(x, 0, x, size.y);
        dc.DrawLine(0, y, size.x, y);
    }
    CColorControl::Draw(dc);
}

void CVisualCorrectionControl::OnMotion(wxMouseEvent& event)
{
    if (auto* readout = dynamic_cast<wxStaticText*>(FindPageWindow(kReadoutId))) {
        int x = event.GetX(), y = event.GetY();
        // Converts the local copies in place; the event keeps its pixel position for the base
        // handler below.
        PixelToValue(x, y);
        int x0, x1, y0, y1;
        GetRange(x0, x1, y0, y1);
        const int xp = MapToRange(x, x0, x1, 0, 100);
        // The target range is reversed because the y axis runs from its high value to its low one:
        // 255 reads as 100 percent and 0 as 0.
        const int yp = MapToRange(y, y0, y1, 100, 0);
        readout->SetLabel(
            wxString::Format("      x: %4d         %%: %4d         y: %4d         %%: %4d         ", x, xp, y, yp));
    }
    // Motion with the button held may be a drag, so the grid follows it.
    if (event.LeftIsDown())
        UpdateValueGrid();
    CColorControl::OnMotion(event);
}

void CVisualCorrectionControl::OnLeftDown(wxMouseEvent& event)
{
    // A cell still being edited is committed before the click can change the points it refers to.
    // This lookup doesn't go through the page, and it happens even when the editor is disabled.
    if (auto* grid = dynamic_cast<GridHelper*>(wxWindow::FindWindowById(GradationGridId::PointGrid)))
        grid->CommitEdit();
    if (!IsEnabled())
        return;
    CSplineControlPoint* made = nullptr;
    if (m_currentCurve && m_currentCurve->GetPointCount() < m_maxPoints) {
        const int before = m_currentCurve->GetPointCount();
        AddPointToCurve(m_currentCurve, event.GetX(), event.GetY());
        // AddPointToCurve returns nothing, so a new point is recognised by the grown count and
        // then found by its centre lying exactly on the click. If none matches, no point receives
        // the press.
        if (m_currentCurve->GetPointCount() > before) {
            for (int i = 0; i < m_currentCurve->GetPointCount(); ++i) {
                CSplineControlPoint* point = m_currentCurve->GetPoint(i);
                if (point->GetCentre() == IntPair(event.GetX(), event.GetY()))
                    made = point;
            }
        }
        m_modified = true;
        Refresh(true);
    }
    // The toolkit does not pass mouse events up to the parent, so it is sent a copy that names it
    // as the source.
    if (GetParent()) {
        wxMouseEvent copy(event);
        copy.SetEventObject(GetParent());
        GetParent()->GetEventHandler()->ProcessEvent(copy);
    }
    // The new point gets the same press, so that it can be dragged at once without a second click.
    if (made) {
        wxMouseEvent copy(event);
        copy.SetEventObject(made);
        made->OnLeftDown(copy);
    }
    // The click may have made the current curve differ from others, which rules out the groups
    // that need them equal.
    DisableUnequalChannels();
    AddModifiedId(kWindowId);
    AddModifiedId(kChannelChoiceId);
    UpdateValueGrid();
}

void CVisualCorrectionControl::OnCaptureChanged(wxMouseCaptureChangedEvent&)
{
    AddModifiedId(kWindowId);
}

void CVisualCorrectionControl::DisableChannelItem(int channel)
{
    auto* choice = dynamic_cast<clChoice*>(FindPageWindow(kChannelChoiceId));
    if (!choice)
        return;
    for (unsigned int i = 0; i < choice->GetCount(); ++i) {
        // The channel number is stored in the item's client data pointer, so the items may stand
        // in any order. Only the first match is disabled.
        if (static_cast<int>(reinterpret_cast<std::intptr_t>(choice->GetClientData(i))) == channel) {
            choice->SetItemDisabled(static_cast<int>(i), true);
            return;
        }
    }
}

// Only disables. Items are enabled again by ResetAll, so making two curves equal by hand does not
// bring a group back.
void CVisualCorrectionControl::DisableUnequalChannels()
{
    for (int channel : { kCmyk, kMulticolor, kCmy }) {
        if (!CanSelectChannel(channel))
            DisableChannelItem(channel);
    }
}

// Writes the current curve's points into the grid as percentages, one row per point that is not
// excluded, and then colours the rows. Points beyond the last row are not shown. Does nothing
// without a grid or a current curve.
void CVisualCorrectionControl::UpdateValueGrid()
{
    auto* grid = dynamic_cast<wxGrid*>(FindPageWindow(GradationGridId::PointGrid));
    if (!grid || !m_currentCurve)
        return;
    int x0, x1, y0, y1;
    GetRange(x0, x1, y0, y1);
    int row = 0;
    const int rows = grid->GetNumberRows();
    for (int i = 0; i < m_currentCurve->GetPointCount() && row < rows; ++i) {
        const CSplineControlPoint* point = m_currentCurve->GetPoint(i);
        if (point->IsExcluded())
            continue;
        const IntPair value = point->GetValue();
        const int xp = MapToRange(value.first, x0, x1, 0, 100);
        const int yp = MapToRange(value.second, y0, y1, 100, 0);
        bool emptyX = false, emptyY = false;
        const int cx = CellInt(grid, row, 0, emptyX);
        const int cy = CellInt(grid, row, 1, emptyY);
        // Cells are rewritten only when they differ. The empty flags matter for a point at 0
        // percent: a blank cell also reads as 0 and would otherwise stay blank.
        if (emptyX || emptyY || cx != xp || cy != yp) {
            grid->SetCellValue(row, 0, wxString::Format("%d", xp));
            grid->SetCellValue(row, 1, wxString::Format("%d", yp));
        }
        ++row;
    }
    // Clears rows left over from a curve that had more points.
    for (int r = row; r < rows; ++r) {
        if (!grid->GetCellValue(r, 0).empty() || !grid->GetCellValue(r, 1).empty()) {
            grid->SetCellValue(r, 0, wxString());
            grid->SetCellValue(r, 1, wxString());
        }
    }
    // The first row and the row at 100 get a grey x cell, as the ends of a curve keep their
    // column. The one blank row after 100 stays white and the rest turn grey. With points at 0, 50
    // and 100, rows 0 and 2 have a grey x, rows 1 and 3 are white, and row 4 onwards is grey.
    bool previousWasHundred = false;
    for (int r = 0; r < rows; ++r) {
        const bool empty = grid->GetCellValue(r, 0).empty() && grid->GetCellValue(r, 1).empty();
        const bool hundred = grid->GetCellValue(r, 0) == "100";
        if (r == 0 || hundred) {
            grid->SetCellBackgroundColour(r, 0, kGridGrey);
            grid->SetCellBackgroundColour(r, 1, *wxWHITE);
        } else if (!empty || previousWasHundred) {
            grid->SetCellBackgroundColour(r, 0, *wxWHITE);
            grid->SetCellBackgroundColour(r, 1, *wxWHITE);
        } else {
            grid->SetCellBackgroundColour(r, 0, kGridGrey);
            grid->SetCellBackgroundColour(r, 1, kGridGrey);
        }
        previousWasHundred = hundred;
    }
    grid->Refresh();
}

// Selected rows between the ends lose their points. The two end points are never removed, since a
// curve needs both; they are moved back to their corners instead.
void CVisualCorrectionControl::DeleteSelectedPoints()
{
    auto* grid = dynamic_cast<wxGrid*>(FindPageWindow(GradationGridId::PointGrid));
    if (!grid)
        return;
    m_modified = true;
    if (!m_currentCurve)
        return;
    const int n = m_currentCurve->GetPointCount();
    int left, right, top, bottom;
    GetPlotRect(left, right, top, bottom);
    // Collected first and removed after the loop, because a removal would shift the indices that
    // the remaining rows are matched with.
    std::vector<CSplineControlPoint*> marked;
    for (int i = 0; i < grid->GetNumberRows(); ++i) {
        if (!grid->IsInSelection(i, 0))
            continue;
        if (i > 0 && i < n - 1) {
            marked.push_back(m_currentCurve->GetPoint(i));
            continue;
        }
        if (i != 0 && i != n - 1)
            continue;
        CSplineControlPoint* point = m_currentCurve->GetPoint(i);
        const int corner = i == 0 ? 0 : 100;
        const int px = MapToRange(corner, 0, 100, left, right);
        // The source range is reversed because pixels grow downwards: corner 0 lands on the left
        // and bottom edges, corner 100 on the right and top.
        const int py = MapToRange(corner, 100, 0, top, bottom);
        if (point->CanMoveToPixel(px, py, true)) {
            point->MoveToPixel(px, py, true, true, false);
            Refresh(true);
            UpdateValueGrid();
        }
        grid->Refresh(false);
    }
    for (CSplineControlPoint* point : marked)
        m_currentCurve->RemovePoint(point);
    Refresh(true);
    grid->ClearSelection();
    UpdateValueGrid();
}

bool CVisualCorrectionControl::SaveFile(const wxString& path)
{
    // Without this, a group's hidden members would be written with the points they had before the
    // group was chosen.
    SyncCombinedCurves();
    std::array<CorrectionCurveData, kCorrectionCurveCount> curves;
    for (int c = 0; c < kCorrectionCurveCount; ++c) {
        CSplineControl* curve = GetChannelCurve(c);
        for (int i = 0; i < curve->GetPointCount(); ++i)
            curves[c].points.push_back(curve->GetPoint(i)->GetValue());
        curve->Tabulate(curves[c].table.data(), 256);
    }
    const std::string date = wxDateTime::Now().Format("%m-%d-%y").ToStdString();
    const std::string text = FormatCorrectionCurveFile(curves, date);
    // The new file is completed under another name and then renamed over the old one, so a failed
    // write leaves the existing file as it was.
    const wxString temp = path + ".tmp";
    // The caller reports a failure in its own words; the toolkit's log would show it a second time (and
    // hold its messages for a box of their own).
    wxLogNull quiet;
    {
        wxFFile file(temp, "wb");
        if (!file.IsOpened())
            return false;
        const bool written = file.Write(text.data(), text.size()) == text.size();
        // Close comes first in the test so that it runs even after a short write. It also flushes
        // buffered data, so a full disk may show up only here.
        if (!file.Close() || !written) {
            wxRemoveFile(temp);
            return false;
        }
    }
    ::chmod(temp.fn_str(), 0600); // correction files are kept under the work root, the user's alone
    if (!wxRenameFile(temp, path, true)) {
        wxRemoveFile(temp);
        return false;
    }
    return true;
}

// Works in two stages: the file is read and parsed into local data, and only then are the curves
// replaced. After that a channel suited to the loaded shapes is chosen.
bool CVisualCorrectionControl::LoadFile(const wxString& path)
{
    std::string text;
    wxLogNull quiet;
    {
        wxFFile file(path, "rb");
        if (!file.IsOpened())
            return false;
        const wxFileOffset length = file.Length();
        // A correction file is a few kilobytes; anything far larger is not one.
        if (length < 0 || length > 16 * 1024 * 1024)
            return false;
        text.resize(static_cast<std::size_t>(length));
        if (file.Read(text.data(), text.size()) != text.size())
            return false;
    }
    std::array<CorrectionCurveData, kCorrectionCurveCount> curves;
    if (ParseCorrectionCurveFile(text, curves) != CorrectionFileStatus::Ok)
        return false;

    ResetAll();
    // A group has to be left before the curves are filled. Leaving it later would copy curve 2
    // over the curves just loaded.
    if (m_channel >= kMulticolor && m_channel <= kCmy)
        SelectChannel(kCyan, false);
    bool shaped[kCorrectionCurveCount] = {};
    int firstShaped = -1;
    for (int c = 0; c < kCorrectionCurveCount; ++c) {
        CSplineControl* curve = GetChannelCurve(c);
        const bool accepts = curve->AcceptsPoints();
        curve->RemoveAllPoints();
        curve->SetAcceptsPoints(true);
        for (const auto& point : curves[c].points)
            curve->AddPointAt(point.first, point.second, kCurvePointColour, kCurvePointSize, m_cursor, 0, false, -1,
                { 0, 0 }, { 0, 0 });
        curve->SetAcceptsPoints(accepts || curve == m_currentCurve);
        // Counted on the curve, not in the file, because the two ends to be fixed are those the
        // curve really holds.
        const int n = curve->GetPointCount();
        if (n > 0)
            curve->GetPoint(0)->SetFlags(kPointFixedX);
        if (n > 1)
            curve->GetPoint(n - 1)->SetFlags(kPointFixedX);
        // A curve counts as shaped only with more than two points; two ends moved away from the
        // corners don't count.
        if (curves[c].points.size() > 2) {
            shaped[c] = true;
            if (firstShaped < 0)
                firstShaped = c;
        }
    }
    auto* choice = dynamic_cast<clChoice*>(FindPageWindow(kChannelChoiceId));
    if (choice) {
        // Picks the widest group whose curves are all shaped, otherwise the first shaped curve,
        // otherwise kCmyk. Curves 0 to 3 shaped give kCmyk, curves 0 to 2 give kCmy, and curve 5
        // alone gives channel 5.
        int chosen = kCmyk;
        if (shaped[kYellow] && shaped[kMagenta] && shaped[kCyan]) {
            if (shaped[kBlack] && shaped[kOrangeRed] && shaped[kGreen] && shaped[kBlue])
                chosen = kMulticolor;
            else if (shaped[kBlack])
                chosen = kCmyk;
            else
                chosen = kCmy;
        } else if (firstShaped >= 0) {
            chosen = firstShaped;
        }
        // Used when the chosen channel cannot be selected. If curves 0 to 2 are shaped but differ,
        // chosen is kCmy, its item gets disabled, and the fallback has become kYellow, a single
        // ink that needs no equality.
        int fallback = kCmyk;
        for (int channel : { kCmyk, kMulticolor, kCmy }) {
            if (!CanSelectChannel(channel)) {
                DisableChannelItem(channel);
                if (channel == kCmyk || channel == kCmy)
                    fallback = kYellow;
            }
        }
        if (chosen >= kMulticolor && CanSelectChannel(chosen))
            SelectChannel(chosen, false);
        int chosenItem = -1, fallbackItem = -1;
        for (unsigned int i = 0; i < choice->GetCount(); ++i) {
            const int data = static_cast<int>(reinterpret_cast<std::intptr_t>(choice->GetClientData(i)));
            if (data == chosen && !choice->IsItemDisabled(static_cast<int>(i)) && chosenItem < 0)
                chosenItem = static_cast<int>(i);
            if (data == fallback && fallbackItem < 0)
                fallbackItem = static_cast<int>(i);
        }
        if (chosenItem >= 0) {
            choice->SetSelection(chosenItem);
            SelectChannel(chosen, false);
        } else {
            choice->SetSelection(fallbackItem >= 0 ? fallbackItem : 0);
            SelectChannel(fallback, false);
        }
    } else if (m_currentCurve) {
        // Without a channel choice the channel stays as it is. The points were added hidden, so
        // those of the current curve have to be shown again.
        m_currentCurve->ShowPoints(true);
    }
    UpdateValueGrid();
    Refresh(true);
    return true;
}
