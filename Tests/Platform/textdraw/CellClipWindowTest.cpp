// A cell's clip gives the pixels the toolkit's clipper gives: inside the clip of the rows being drawn, at an offset
// of the picture, partly or wholly outside that clip; and what is drawn after it is clipped as before it.
#include "Platform/textdraw/CellClip.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cstring>
#include <functional>

namespace {

using qel::platform::CellClip;

constexpr int kWidth = 200;
constexpr int kHeight = 80;

// What a row's cells draw: a filled rectangle, a picture and a text, each reaching past the cell.
void DrawCell(wxDC& dc, const wxBitmap& picture)
{
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxRED_BRUSH);
    dc.DrawRectangle(0, 0, kWidth, kHeight / 2);
    dc.DrawBitmap(picture, 30, 20, false);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText("Catalogue 01234.pdf", 5, 30);
}

// A white picture drawn as the rows are: the device origin at the scroll position, the rows' own clip, then the
// cell clipped by clip, then a line across the whole picture after the cell.
wxImage Drawn(const wxPoint& origin, const wxRect& rows, const std::function<void(wxDC&)>& cell)
{
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetDeviceOrigin(origin.x, origin.y);
        wxDCClipper rowsClip(dc, rows);
        cell(dc);
        dc.SetPen(*wxBLUE_PEN);
        dc.DrawLine(-origin.x, -origin.y + 10, -origin.x + kWidth, -origin.y + kHeight - 10);
    }
    return bitmap.ConvertToImage();
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize()
        && std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

TEST(CellClipWindowTest, ClipsAsTheToolkitsClipper)
{
    wxImage pattern(24, 24);
    pattern.SetRGB(wxRect(0, 0, 24, 24), 30, 160, 60);
    pattern.SetRGB(wxRect(6, 6, 12, 12), 250, 200, 0);
    const wxBitmap picture(pattern);
    const struct {
        const char* name;
        wxPoint origin;
        wxRect rows;
        wxRect cell;
    } cases[] = {
        { "a cell inside the rows", wxPoint(0, 0), wxRect(0, 0, kWidth, kHeight), wxRect(20, 10, 90, 33) },
        { "at an offset of the picture", wxPoint(-7, -330), wxRect(7, 330, kWidth, kHeight), wxRect(27, 340, 90, 33) },
        { "partly outside the rows", wxPoint(0, 0), wxRect(0, 25, kWidth, 30), wxRect(20, 10, 90, 33) },
        { "wholly outside the rows", wxPoint(0, 0), wxRect(0, 50, kWidth, 30), wxRect(20, 0, 90, 33) },
        { "an empty cell", wxPoint(0, 0), wxRect(0, 0, kWidth, kHeight), wxRect(20, 10, 0, 33) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxImage expected = Drawn(c.origin, c.rows, [&](wxDC& dc) {
            wxDCClipper clip(dc, c.cell);
            DrawCell(dc, picture);
        });
        const wxImage clipped = Drawn(c.origin, c.rows, [&](wxDC& dc) {
            const CellClip clip(dc, c.cell);
            DrawCell(dc, picture);
        });
        EXPECT_TRUE(SamePixels(expected, clipped));
    }
}

} // namespace
