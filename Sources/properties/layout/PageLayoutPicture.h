// The preferences' page layout picture: a sheet drawn with the page where the scale mode and alignment put it,
// and a small mark over it that shows the page's rotation and mirroring. Only the preferences show it; the
// job's page has the live preview instead.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

// What the picture shows: one of the sixteen sheet images and one of the eight marks, at a place in the sheet.
struct PageLayoutPictureState {
    int sheetImage = 0;
    int markImage = 0;
    int markX = 22;
    int markY = 32;

    bool operator==(const PageLayoutPictureState& other) const
    {
        return sheetImage == other.sheetImage && markImage == other.markImage && markX == other.markX
            && markY == other.markY;
    }
};

// The picture for the page's choices: the scale mode and both alignments as the choices' item values, the
// rotation's item value and the two mirror boxes.
PageLayoutPictureState PageLayoutPictureFor(
    int scaleMode, int alignHorizontal, int alignVertical, int rotation, bool mirrorHorizontal, bool mirrorVertical);

class PageLayoutPicture : public wxWindow {
public:
    static constexpr int kWidth = 68;
    static constexpr int kHeight = 96;

    explicit PageLayoutPicture(wxWindow* parent);

    void ShowState(const PageLayoutPictureState& state);
    const PageLayoutPictureState& GetState() const { return m_state; }

private:
    void OnPaint(wxPaintEvent& event);

    PageLayoutPictureState m_state;
    wxBitmap m_sheet;
    wxBitmap m_mark;
};
