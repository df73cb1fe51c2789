// Bitmaps whose transparency comes from a second, grey mask image.
#pragma once

#include <wx/bitmap.h>

// The image with the mask's red channel as its alpha; the null bitmap unless both are valid and of one size.
wxBitmap CreateBitmapWithAlphaMask(const wxBitmap& image, const wxBitmap& mask);
