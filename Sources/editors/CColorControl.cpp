/*
 * Converts between value units and canvas pixels for a set of curves and keeps track of which
 * curve is current. The range, the margins and PlotSize together define the mapping, so the
 * conversions, GetPlotRect and ClampToPlot agree as long as they see the same three. Curves and
 * their points call back into these conversions, and report changes through OnCurveChanged. A
 * backup spreads over three levels: the canvas keeps its own snapshot, each curve keeps one, and
 * each point keeps its own.
 */
#include "editors/CColorControl.h"

#include "editors/CSplineControl.h"
#include "editors/CurveMath.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>

const wxColour kCurvePointColour(0, 0, 255);
const wxSize kCurvePointSize(6, 6);

void CreateCrosshairCursor(wxCursor& cursor)
{
    wxBitmap bitmap(21, 21);
    {
        // The inner block ends the memory DC, which releases the bitmap before it is converted to
        // an image.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(wxColour(100, 100, 100), 1, wxPENSTYLE_SOLID));
        // DrawLine leaves out its end point, so ending at 21 fills pixels 0 to 20, with 10 in the
        // middle.
        dc.DrawLine(0, 10, 21, 10);
        dc.DrawLine(10, 0, 10, 21);
    }
    wxImage image = bitmap.ConvertToImage();
    // Black becomes the transparent colour, which leaves just the grey lines visible.
    image.SetMaskColour(0, 0, 0);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 10);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 10);
    cursor = wxCursor(image);
}

CColorControl::CColorControlBackup::~CColorControlBackup() = default;

void CColorControl::CColorControlBackup::Capture(CColorControl* canvas, bool withCurves)
{
    m_canvas = canvas;
    m_curveSnapshots.clear();
    canvas->GetRange(m_x0, m_x1, m_y0, m_y1);
    canvas->GetMargins(m_marginX, m_marginY);
    m_currentIndex = canvas->GetCurrentIndex();
    // Without curve snapshots the list stays empty, and Restore then has nothing to loop over.
    if (!withCurves)
        return;
    for (CSplineControl* curve : canvas->m_curves) {
        auto snapshot = std::make_unique<CSplineControl::CSplineControlBackup>();
        snapshot->Capture(curve, true);
        m_curveSnapshots.push_back(std::move(snapshot));
    }
}

void CColorControl::CColorControlBackup::Restore()
{
    for (auto& snapshot : m_curveSnapshots)
        snapshot->Restore(true);
}

CColorControl::CColorControl(wxWindow* parent, int x0, int x1, int y0, int y1, wxWindowID id, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
    : CVisualControl(parent, id, false, pos, size, style, name)
    , m_x0(x0)
    , m_x1(x1)
    , m_y0(y0)
    , m_y1(y1)
{
}

CColorControl::~CColorControl() = default;

void CColorControl::Draw(wxDC& dc)
{
    // The current curve is left for last so that it lies on top of the others.
    for (int i = 0; i < static_cast<int>(m_curves.size()); ++i) {
        if (i != m_currentIndex)
            m_curves[i]->Draw(dc);
    }
    if (m_currentIndex >= 0 && m_currentIndex < static_cast<int>(m_curves.size()))
        m_curves[m_currentIndex]->Draw(dc);
}

void CColorControl::SetRange(int x0, int x1, int y0, int y1)
{
    m_x0 = x0;
    m_x1 = x1;
    m_y0 = y0;
    m_y1 = y1;
}

void CColorControl::GetRange(int& x0, int& x1, int& y0, int& y1) const
{
    x0 = m_x0;
    x1 = m_x1;
    y0 = m_y0;
    y1 = m_y1;
}

wxSize CColorControl::PlotSize() const
{
    // A page the toolkit has not laid out yet may give the canvas no area at all; the curves keep the size the
    // canvas is made for, so that values and positions still map one to one.
    const wxSize client = GetClientSize();
    // A minimum that was never set is -1 and loses to the client size; a 0 x 0 client with a 256 x
    // 256 minimum counts as 256 x 256.
    const wxSize minimum = GetMinSize();
    return wxSize(std::max(client.x, minimum.x), std::max(client.y, minimum.y));
}

void CColorControl::GetPlotRect(int& left, int& right, int& top, int& bottom) const
{
    const wxSize client = PlotSize();
    // With a width of 276 and a margin of 10 the plot runs from 10 to 266.
    left = m_marginX;
    right = client.x - m_marginX;
    top = m_marginY;
    bottom = client.y - m_marginY;
}

void CColorControl::PixelToValue(float& x, float& y, float marginX, float marginY) const
{
    const wxSize client = PlotSize();
    // A direction without any extent leaves its coordinate unconverted.
    if (client.x != 0)
        x = LinearMap(x, marginX, client.x - marginX, m_x0, m_x1);
    // The top margin stands for m_y0 and the bottom margin for m_y1, so values grow upwards when
    // m_y0 is the larger one.
    if (client.y != 0)
        y = LinearMap(y, marginY, client.y - marginY, m_y0, m_y1);
}

void CColorControl::PixelToValue(int& x, int& y, int marginX, int marginY) const
{
    const wxSize client = PlotSize();
    if (client.x != 0)
        x = MapToRange(x, marginX, client.x - marginX, m_x0, m_x1);
    if (client.y != 0)
        y = MapToRange(y, marginY, client.y - marginY, m_y0, m_y1);
}

void CColorControl::PixelToValue(float& x, float& y) const
{
    PixelToValue(x, y, float(m_marginX), float(m_marginY));
}
void CColorControl::PixelToValue(int& x, int& y) const
{
    PixelToValue(x, y, m_marginX, m_marginY);
}

void CColorControl::ValueToPixel(float& x, float& y, float marginX, float marginY) const
{
    const wxSize client = PlotSize();
    // The range is the divisor here, so an empty range leaves the coordinate as it came in.
    if (m_x1 != m_x0)
        x = LinearMap(x, m_x0, m_x1, marginX, client.x - marginX);
    if (m_y1 != m_y0)
        y = LinearMap(y, m_y0, m_y1, marginY, client.y - marginY);
}

void CColorControl::ValueToPixel(int& x, int& y, int marginX, int marginY) const
{
    const wxSize client = PlotSize();
    if (m_x1 != m_x0)
        x = MapToRange(x, m_x0, m_x1, marginX, client.x - marginX);
    if (m_y1 != m_y0)
        y = MapToRange(y, m_y0, m_y1, marginY, client.y - marginY);
}

void CColorControl::ValueToPixel(float& x, float& y) const
{
    ValueToPixel(x, y, float(m_marginX), float(m_marginY));
}
void CColorControl::ValueToPixel(int& x, int& y) const
{
    ValueToPixel(x, y, m_marginX, m_marginY);
}

CSplineControl* CColorControl::AddCurve(CSplineControl* curve)
{
    // Adding a curve does not select it: the current index stays at -1 until SetCurrentIndex or
    // SelectCurve succeeds.
    m_curves.push_back(curve);
    return curve;
}

void CColorControl::SetMargins(int marginX, int marginY)
{
    m_marginX = marginX;
    m_marginY = marginY;
}

void CColorControl::GetMargins(int& marginX, int& marginY) const
{
    marginX = m_marginX;
    marginY = m_marginY;
}

int CColorControl::IndexOfCurve(const CSplineControl* curve) const
{
    auto found = std::find(m_curves.begin(), m_curves.end(), curve);
    return found == m_curves.end() ? -1 : static_cast<int>(found - m_curves.begin());
}

CSplineControl* CColorControl::GetCurve(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_curves.size()))
        return nullptr;
    return m_curves[index];
}

bool CColorControl::SelectCurve(CSplineControl* curve)
{
    const int index = IndexOfCurve(curve);
    // A curve that is not in the list gives -1, and the current one stays selected.
    return index >= 0 && SetCurrentIndex(index);
}

bool CColorControl::SetCurrentIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(m_curves.size()))
        return false;
    m_currentIndex = index;
    return true;
}

bool CColorControl::ClampToPlot(int& x, int& y, int marginX, int marginY) const
{
    // The margins themselves still count as inside. With a width of 276 and a margin of 10, x =
    // 266 passes unchanged, while x = 300 becomes 266 and the result is false.
    const wxSize client = PlotSize();
    bool inside = true;
    if (x < marginX) {
        x = marginX;
        inside = false;
    }
    if (y < marginY) {
        y = marginY;
        inside = false;
    }
    if (x > client.x - marginX) {
        x = client.x - marginX;
        inside = false;
    }
    if (y > client.y - marginY) {
        y = client.y - marginY;
        inside = false;
    }
    return inside;
}

bool CColorControl::ClampToPlot(int& x, int& y) const
{
    return ClampToPlot(x, y, m_marginX, m_marginY);
}

// CSplineControl::Update calls this when asked to notify. The base class does nothing, so a
// subclass overrides it to react to edits.
void CColorControl::OnCurveChanged(CSplineControl*, bool)
{
}

CColorControl::CColorControlBackup* CColorControl::CreateBackup()
{
    m_snapshot = std::make_unique<CColorControlBackup>();
    // The curves are left out of the canvas snapshot because each takes its own in the loop below;
    // RestoreBackup walks them the same way.
    m_snapshot->Capture(this, false);
    for (CSplineControl* curve : m_curves)
        curve->CreateBackup();
    return m_snapshot.get();
}

bool CColorControl::RestoreBackup()
{
    if (!m_snapshot)
        return false;
    m_snapshot->Restore();
    for (CSplineControl* curve : m_curves)
        curve->RestoreBackup(true);
    return true;
}
