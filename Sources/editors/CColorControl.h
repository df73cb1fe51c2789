// The curve canvas: maps a rectangle of value units onto its client area (less margins), owns a list of
// curves, knows the current one, draws them and converts between value units and pixels for them.
#pragma once

#include "editors/CSplineControl.h"
#include "editors/CVisualControl.h"

#include <wx/cursor.h>

#include <memory>
#include <vector>

// Shared defaults of new curve points.
extern const wxColour kCurvePointColour; // blue (0, 0, 255)
extern const wxSize kCurvePointSize; // 6 x 6

// A 21 x 21 grey cross cursor with its hot spot in the middle.
void CreateCrosshairCursor(wxCursor& cursor);

class CColorControl : public CVisualControl {
public:
    class CColorControlBackup {
    public:
        virtual ~CColorControlBackup();
        virtual void Capture(CColorControl* canvas, bool withCurves);
        virtual CColorControl* GetControl() const { return m_canvas; }
        virtual void Restore();

    private:
        CColorControl* m_canvas = nullptr;
        std::vector<std::unique_ptr<CSplineControl::CSplineControlBackup>> m_curveSnapshots;
        int m_x0 = 0, m_x1 = 0, m_y0 = 0, m_y1 = 0;
        int m_marginX = 0, m_marginY = 0;
        int m_currentIndex = -1;
    };

    CColorControl(wxWindow* parent, int x0, int x1, int y0, int y1, wxWindowID id,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxString& name = wxPanelNameStr);
    ~CColorControl() override;

    void Draw(wxDC& dc) override;

    virtual void SetRange(int x0, int x1, int y0, int y1);
    virtual void GetRange(int& x0, int& x1, int& y0, int& y1) const;
    virtual void GetPlotRect(int& left, int& right, int& top, int& bottom) const;
    // The client area, but never smaller than the minimum size the canvas was given.
    wxSize PlotSize() const;
    virtual void PixelToValue(float& x, float& y, float marginX, float marginY) const;
    virtual void PixelToValue(int& x, int& y, int marginX, int marginY) const;
    virtual void PixelToValue(float& x, float& y) const;
    virtual void PixelToValue(int& x, int& y) const;
    virtual void ValueToPixel(float& x, float& y, float marginX, float marginY) const;
    virtual void ValueToPixel(int& x, int& y, int marginX, int marginY) const;
    virtual void ValueToPixel(float& x, float& y) const;
    virtual void ValueToPixel(int& x, int& y) const;
    virtual CSplineControl* AddCurve(CSplineControl* curve);
    virtual void SetMargins(int marginX, int marginY);
    virtual void GetMargins(int& marginX, int& marginY) const;
    virtual int IndexOfCurve(const CSplineControl* curve) const;
    virtual CSplineControl* GetCurve(int index) const;
    virtual bool SelectCurve(CSplineControl* curve);
    virtual bool SetCurrentIndex(int index);
    virtual int GetCurrentIndex() const { return m_currentIndex; }
    virtual bool ClampToPlot(int& x, int& y, int marginX, int marginY) const;
    virtual bool ClampToPlot(int& x, int& y) const;
    virtual void OnCurveChanged(CSplineControl* curve, bool flag);
    virtual CColorControlBackup* CreateBackup();
    virtual CColorControlBackup* GetBackup() const { return m_snapshot.get(); }
    virtual bool HasBackup() const { return m_snapshot != nullptr; }
    virtual bool RestoreBackup();

protected:
    // The curves; the subclass deletes those it keeps.
    std::vector<CSplineControl*> m_curves;

private:
    friend class CColorControlBackup;
    int m_x0, m_x1, m_y0, m_y1;
    int m_marginX = 0, m_marginY = 0;
    int m_currentIndex = -1;
    std::unique_ptr<CColorControlBackup> m_snapshot;
};
