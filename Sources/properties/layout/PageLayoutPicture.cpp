/*
 * Turns the page layout choices into a two-layer picture and paints it. PageLayoutPictureFor
 * computes which sheet image and which mark to show and where the mark goes; it touches no window.
 * ShowState takes that result, fetches the bitmaps that belong to it and asks for a repaint, and
 * OnPaint draws the sheet first and the mark over it.
 */
#include "properties/layout/PageLayoutPicture.h"

#include "controls/BuiltinImages.h"
#include "properties/layout/LayoutTypes.h"

#include <wx/dcbuffer.h>

namespace {

constexpr int kSheetImages = 16;
constexpr int kMarkImages = 8;
// Where the mark sits for a left, centred or right page, and for a top, centred or bottom page.
constexpr int kMarkX[3] = { 22, 30, 37 };
constexpr int kMarkY[3] = { 32, 42, 53 };
constexpr int kCentreX = 30;
constexpr int kCentreY = 42;

// Brings an alignment value into 0 to 2, so that it can index kMarkX and kMarkY: -1 becomes 0 and
// 7 becomes 2.
int Clamped(int value)
{
    return value < 0 ? 0 : (value > 2 ? 2 : value);
}

} // namespace

PageLayoutPictureState PageLayoutPictureFor(
    int scaleMode, int alignHorizontal, int alignVertical, int rotation, bool mirrorHorizontal, bool mirrorVertical)
{
    const int h = Clamped(alignHorizontal);
    const int v = Clamped(alignVertical);
    PageLayoutPictureState state;
    switch (scaleMode) {
    case ScaleMode::FitToMediaSize:
        state.sheetImage = 15;
        state.markX = kCentreX;
        state.markY = kCentreY;
        break;
    case ScaleMode::FitToMediaWidth:
        state.sheetImage = 9 + v;
        state.markX = kCentreX;
        state.markY = kMarkY[v];
        break;
    case ScaleMode::FitToMediaHeight:
        state.sheetImage = 12 + h;
        state.markX = kMarkX[h];
        state.markY = kCentreY;
        break;
    default:
        // Three vertical places for each horizontal one: centred (1) and bottom (2) give 3 * 1 + 2
        // = 5, so this case uses images 0 to 8.
        state.sheetImage = 3 * h + v;
        state.markX = kMarkX[h];
        state.markY = kMarkY[v];
        break;
    }
    // Minimal media consumption (16) shows as unturned; a vertical mirror is a half turn with the horizontal
    // mirror inverted.
    int turn = ((rotation % 16) + 16) % 16 % 4;
    bool mirrored = mirrorHorizontal;
    if (mirrorVertical) {
        turn = (turn + 2) % 4;
        mirrored = !mirrored;
    }
    // Marks 0 to 3 are the plain turns, 4 to 7 the mirrored ones. Rotation 1 with just the
    // vertical mirror becomes turn 3, mirrored: mark 7.
    state.markImage = turn + (mirrored ? 4 : 0);
    return state;
}

PageLayoutPicture::PageLayoutPicture(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(kWidth, kHeight), wxBORDER_NONE)
{
    // wxAutoBufferedPaintDC needs this style, as OnPaint draws the whole background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(kWidth, kHeight));
    Bind(wxEVT_PAINT, &PageLayoutPicture::OnPaint, this);
    ShowState(PageLayoutPictureFor(ScaleMode::NoScaling, 0, 0, 0, false, false));
}

void PageLayoutPicture::ShowState(const PageLayoutPictureState& state)
{
    // The constructor's first state equals a default m_state, so without the bitmap test nothing
    // would be fetched for it.
    if (state == m_state && m_sheet.IsOk())
        return;
    m_state = state;
    if (state.sheetImage >= 0 && state.sheetImage < kSheetImages)
        m_sheet = PageLayoutBitmaps(state.sheetImage);
    if (state.markImage >= 0 && state.markImage < kMarkImages)
        m_mark = PageLayoutSmallBitmaps(state.markImage);
    Refresh();
}

void PageLayoutPicture::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour()));
    dc.Clear();
    if (m_sheet.IsOk())
        dc.DrawBitmap(m_sheet, 0, 0, true);
    if (m_mark.IsOk())
        dc.DrawBitmap(m_mark, m_state.markX, m_state.markY, true);
}
