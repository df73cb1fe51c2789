/*
 * Works on wxImage copies, where alpha can be set pixel by pixel, so the bitmaps passed in stay
 * unchanged.
 */
#include "core/AlphaBitmap.h"

#include <wx/image.h>

wxBitmap CreateBitmapWithAlphaMask(const wxBitmap& image, const wxBitmap& mask)
{
    if (!image.IsOk() || !mask.IsOk())
        return wxNullBitmap;
    wxImage picture = image.ConvertToImage();
    const wxImage alpha = mask.ConvertToImage();
    if (!picture.IsOk() || !alpha.IsOk() || picture.GetSize() != alpha.GetSize())
        return wxNullBitmap;
    // SetAlpha needs an existing alpha channel; one the picture already has is overwritten, not
    // combined.
    if (!picture.HasAlpha())
        picture.InitAlpha();
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetAlpha(x, y, alpha.GetRed(x, y));
    return wxBitmap(picture);
}
