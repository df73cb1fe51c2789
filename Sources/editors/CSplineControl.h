// Curves of the curve canvas and their control points. A curve is an ordered set of points drawn through
// the gradation spline; a point is a small child window of the canvas that the user drags, carrying its
// position in value units and pixels and its own movement constraints. Both can take undo snapshots.
#pragma once

#include "editors/CVisualControl.h"

#include <wx/colour.h>
#include <wx/cursor.h>
#include <wx/object.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Declares the curves of a canvas and the draggable windows that stand for their points. A curve
// keeps raw pointers to its points, and each point keeps raw pointers back to its curve and to the
// canvas, so the links must be kept in step when one of them goes away. Each curve or point holds
// at most one snapshot, through a unique_ptr. The inline setters only store a value: they move no
// point, redraw nothing and do not tell the curve.
class CColorControl;
class CSplineControl;

// Movement constraints of a point (bits may be combined).
enum SplinePointFlags : int {
    // Each flag has its own bit, so they combine with |: kPointFixedX | kPointLimitY is 0x01 |
    // 0x10 = 0x11, or 17. A new flag needs a free bit such as 0x40; reusing one would switch on
    // two constraints at once.
    kPointFixedX = 0x01,
    kPointFixedY = 0x02,
    kPointOrdered = 0x04,
    kPointLimitX = 0x08,
    kPointLimitY = 0x10,
    kPointColumnResolution = 0x20,
};

using IntPair = std::pair<int, int>;

// Several methods here are virtual overloads of one name. A subclass that overrides one form of
// GetValue, GetCentre or GetValueInRange hides the other form from callers of the subclass unless
// it brings it in with a using declaration.
class CSplineControlPoint : public CVisualControl {
public:
    // State of one point, kept so that it can be put back. The virtual destructor matters because
    // the point deletes its snapshot through a unique_ptr to this base, and a derived snapshot
    // must be destroyed in full.
    class CSplineControlPointBackup {
    public:
        virtual ~CSplineControlPointBackup() = default;
        virtual void Capture(CSplineControlPoint* point);
        virtual void Restore(CSplineControlPoint* point, bool update);
        IntPair centre, value;
        int flags = 0;
        IntPair xLimits, yLimits;
        CSplineControlPoint* point = nullptr;
        wxColour colour;
        wxSize size;
        wxCursor cursor;
        bool shown = false;
        bool excluded = false;
        int windowId = -1;
    };

    // centre, limits in pixels of the owner canvas.
    CSplineControlPoint(CSplineControl* curve, CColorControl* owner, const IntPair& centre, const wxColour& colour,
        const wxSize& size, const wxCursor& cursor, int flags, bool shown, wxWindowID id, const IntPair& xLimits,
        const IntPair& yLimits);
    ~CSplineControlPoint() override;

    void Draw(wxDC& dc) override;
    void OnMotion(wxMouseEvent& event) override;
    void OnLeftDown(wxMouseEvent& event) override;
    void OnLeftUp(wxMouseEvent& event) override;

    virtual IntPair GetValue() const { return { m_valueX, m_valueY }; }
    virtual void GetValue(int& x, int& y) const;
    virtual IntPair GetCentre() const;
    virtual void GetCentre(int& x, int& y) const;
    virtual void GetValueInRange(int& x, int& y, int xLow, int xHigh, int yLow, int yHigh) const;
    virtual IntPair GetValueInRange(int xLow, int xHigh, int yLow, int yHigh) const;
    virtual bool MoveToPixel(int px, int py, bool update, bool snapshot, bool force);
    virtual bool MoveToValue(int x, int y, bool update, bool snapshot, bool force);
    virtual void ScaleOutput(double factor, bool update, bool fromSnapshot);
    virtual void BendOutput(double factor, bool update, bool fromSnapshot);
    virtual bool ConstrainMove(int curX, int curY, int& newX, int& newY, bool checkCurve);
    virtual bool CanMoveToPixel(int px, int py, bool checkCurve);
    virtual bool ConstrainValueMove(int x, int y, int& newX, int& newY, bool checkCurve);
    virtual bool CanMoveToValue(int x, int y, bool checkCurve);
    virtual CSplineControl* GetCurve() const { return m_curve; }
    virtual void SetLimits(int xMin, int xMax, int yMin, int yMax);
    virtual void GetLimits(int& xMin, int& xMax, int& yMin, int& yMax) const;
    virtual void SetXLimits(const IntPair& limits);
    virtual void SetYLimits(const IntPair& limits);
    virtual IntPair GetXLimits() const { return { m_xMin, m_xMax }; }
    virtual IntPair GetYLimits() const { return { m_yMin, m_yMax }; }
    virtual void UpdateCurve(bool update);
    // Replaces the whole mask: to add one constraint, pass GetFlags() | the new bit, or the others
    // are lost. The point stays where it is, even if the new flags would not have allowed that
    // place.
    virtual void SetFlags(int flags) { m_flags = flags; }
    virtual int GetFlags() const { return m_flags; }
    virtual bool IsDragging() const { return m_dragging; }
    virtual void SetExcluded(bool excluded) { m_excluded = excluded; }
    virtual bool IsExcluded() const { return m_excluded; }
    virtual void SetColour(const wxColour& colour) { m_colour = colour; }
    virtual wxColour GetColour() const { return m_colour; }
    virtual CSplineControlPointBackup* CreateBackup();
    // Borrowed pointer, null when no snapshot is held. The point keeps ownership, so callers must
    // not delete it or go on using it after the snapshot is replaced.
    virtual CSplineControlPointBackup* GetBackup() const { return m_snapshot.get(); }
    virtual bool HasBackup() const { return m_snapshot != nullptr; }
    virtual bool RestoreBackup(bool update);

    // Draws the point into the owner canvas's context (its own window shows the same rectangle).
    void DrawInto(wxDC& dc) const;
    // True when the point, not being dragged, is the one its curve's AddPointAt(value, ...) would make now: such a
    // point is kept rather than made again (each point is a window).
    bool IsMadeAs(const IntPair& value, const wxColour& colour, const wxSize& size, const wxCursor& cursor, int flags,
        const IntPair& xLimits, const IntPair& yLimits) const;
    // True when the point, not being dragged, is the one a copy of `source` (CSplineControl::CopyPointsFrom) would
    // make now.
    bool IsCopyOf(const CSplineControlPoint& source) const;
    // As a point just made: shown or hidden, its snapshot taken of where it is now.
    void Renew(bool shown);
    CColorControl* GetOwner() const { return m_owner; }
    const wxCursor& GetPointCursor() const { return m_cursor; }

private:
    void PaintSelf(wxPaintEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void CentreOn(int px, int py);

    // Neither this pointer nor m_owner is owned or has a default, so the constructor must set
    // both. They dangle if the curve or canvas is destroyed first.
    CSplineControl* m_curve;
    CColorControl* m_owner;
    bool m_dragging = false;
    bool m_skipNextMove = false;
    bool m_firstMovePending = false;
    int m_pressX = 0, m_pressY = 0;
    wxColour m_colour;
    int m_flags = 0;
    // Pixels of the canvas, like the limits given to the constructor, whereas m_valueX and
    // m_valueY are in value units; convert before comparing the two.
    int m_xMin = 0, m_xMax = 0, m_yMin = 0, m_yMax = 0;
    bool m_excluded = false;
    std::unique_ptr<CSplineControlPointBackup> m_snapshot;
    int m_valueX = 0, m_valueY = 0;
    wxCursor m_cursor;
};

// GetPointCount reads the size of m_points, so valid indexes run from 0 to GetPointCount() - 1. An
// index can name another point once points are added, removed or sorted, so keep the pointer when
// a point must be found again.
class CSplineControl : public wxObject {
public:
    // Snapshot of a curve. It owns the snapshots of the points through unique_ptr, so they go with
    // it, while curve is a plain pointer that must still be valid when Restore is called, since
    // Restore takes no curve argument.
    class CSplineControlBackup {
    public:
        virtual ~CSplineControlBackup() = default;
        virtual void Capture(CSplineControl* curve, bool withPoints);
        virtual void Restore(bool update);
        CSplineControl* curve = nullptr;
        bool shown = false, acceptsPoints = false, spareFlag = false;
        wxColour colour;
        int penWidth = 1;
        int id = -1;
        int pointCount = 0;
        std::vector<std::unique_ptr<CSplineControlPoint::CSplineControlPointBackup>> points;
    };

    // The last two flags are spareFlag, then acceptsPoints, the reverse of the member order. Both
    // are bool, so swapping them still compiles and gives a curve with the wrong settings.
    CSplineControl(CColorControl* owner, int id, const wxColour& colour, int penWidth, bool shown, bool spareFlag,
        bool acceptsPoints);
    ~CSplineControl() override;

    // The spline of the gradation curve (always 0).
    static int TabulatePoints(
        const std::int32_t* xs, int lastX, const std::int32_t* ys, int lastY, std::uint8_t table[256]);

    virtual void SetShown(bool shown) { m_shown = shown; }
    virtual bool IsShown() const { return m_shown; }
    virtual void ShowPoints(bool show);
    virtual void SetAcceptsPoints(bool accepts) { m_acceptsPoints = accepts; }
    virtual bool AcceptsPoints() const { return m_acceptsPoints; }
    virtual void SetSpareFlag(bool flag) { m_spareFlag = flag; }
    virtual bool GetSpareFlag() const { return m_spareFlag; }
    // flags, shown and id stand side by side and convert to one another silently, so check their
    // order in a call: an id passed as shown becomes true for any non-zero value.
    virtual CSplineControlPoint* AddPointAt(const IntPair& value, const wxColour& colour, const wxSize& size,
        const wxCursor& cursor, int flags, bool shown, wxWindowID id, const IntPair& xLimits, const IntPair& yLimits);
    virtual CSplineControlPoint* AddPointAt(int x, int y, const wxColour& colour, const wxSize& size,
        const wxCursor& cursor, int flags, bool shown, wxWindowID id, const IntPair& xLimits, const IntPair& yLimits);
    virtual CSplineControlPoint* AddPointAtPixel(const IntPair& pixel, const wxColour& colour, const wxSize& size,
        const wxCursor& cursor, int flags, bool shown, wxWindowID id, const IntPair& xLimits, const IntPair& yLimits);
    virtual CSplineControlPoint* AddPointAtPixel(int px, int py, const wxColour& colour, const wxSize& size,
        const wxCursor& cursor, int flags, bool shown, wxWindowID id, const IntPair& xLimits, const IntPair& yLimits);
    virtual CSplineControlPoint* AddPoint(CSplineControlPoint* point);
    virtual bool RemovePointAt(int index);
    virtual bool RemovePoint(CSplineControlPoint* point);
    virtual void RemoveAllPoints();
    virtual int GetPointCount() const { return static_cast<int>(m_points.size()); }
    virtual CSplineControlPoint* GetPoint(int index) const;
    virtual bool FindSameColumnPoint(CSplineControlPoint* point, CSplineControlPoint** other) const;
    virtual bool FindSameColumnPointIn(
        CSplineControlPoint* point, int low, int high, CSplineControlPoint** other) const;
    virtual bool CheckPosition(int& px, int& py, int flags) const;
    virtual bool CheckPointPosition(CSplineControlPoint* point, int& px, int& py, int flags) const;
    virtual void Update(CSplineControlPoint* point, bool notify);
    virtual void Draw(wxDC& dc);
    virtual void DrawCurve(wxDC& dc);
    // size travels beside the pointer because table carries no length of its own; the caller must
    // provide at least that many bytes.
    virtual bool Tabulate(std::uint8_t* table, int size) const;
    virtual bool IsEqual(const CSplineControl* other) const;
    virtual bool CopyPointsFrom(const CSplineControl* other);
    // True when the curve's points are, one for one, those CopyPointsFrom(other) would make.
    bool IsCopyOf(const CSplineControl* other) const;
    virtual void ScaleOutputs(double factor, bool notify, bool fromSnapshot);
    virtual void BendOutputs(double factor, bool notify, bool fromSnapshot);
    virtual void SetColour(const wxColour& colour) { m_colour = colour; }
    virtual wxColour GetColour() const { return m_colour; }
    virtual void SetPenWidth(int width) { m_penWidth = width; }
    virtual int GetPenWidth() const { return m_penWidth; }
    virtual CColorControl* GetOwner() const { return m_owner; }
    virtual int GetId() const { return m_id; }
    virtual CSplineControlBackup* CreateBackup();
    virtual CSplineControlBackup* GetBackup() const { return m_snapshot.get(); }
    virtual bool HasBackup() const { return m_snapshot != nullptr; }
    virtual bool RestoreBackup(bool update);

private:
    void SortPoints();
    int IndexOf(const CSplineControlPoint* point) const;

    bool m_shown;
    bool m_acceptsPoints;
    bool m_spareFlag;
    wxColour m_colour;
    int m_penWidth;
    CColorControl* m_owner;
    // Raw pointers: clearing or destroying the vector does not destroy the points, which are child
    // windows of the canvas, so removing a point has to deal with both the entry and the window.
    std::vector<CSplineControlPoint*> m_points;
    int m_id;
    std::unique_ptr<CSplineControlBackup> m_snapshot;
};
