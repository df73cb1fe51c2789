// The program's compiled-in pictures: one table per window family, each a function from an index (or id) to a
// new bitmap; an index that the table does not know gives an empty bitmap. The *Image forms give the same
// pictures as images, so that code without a display (and tests) can read them.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>

#include <string>
#include <vector>

enum class BuiltinTable {
    Cursor,
    Preview,
    MessageIcon,
    AboutBox,
    WorldMap,
    Page,
    InfoPage,
    FileInfo,
    FileInfoExtra,
    PageLayout,
    PageLayoutSmall,
    TrayIcon,
    Nesting,
    Marks,
    PreviewToolBar,
    PreviewToolBar2,
    PreviewToolBar3,
    Collection,
    CropMarks,
    Footer,
    MainToolBar,
    ControlStrip,
    ListBook,
};

// How one entry is stored: an XPM text with a number of colours, or raw RGB bytes with an optional mask colour.
struct BuiltinImageInfo {
    bool valid = false;
    int index = -1; // the entry's index after id aliases were resolved
    bool xpm = false;
    int width = 0;
    int height = 0;
    int colours = 0; // XPM entries only
    bool hasMask = false; // raw RGB entries with a mask colour
    wxColour maskColour;
};

BuiltinImageInfo GetBuiltinImageInfo(BuiltinTable table, int indexOrId);
// The entry as an image (a copy: changing it leaves the table alone); not valid for an unknown index.
wxImage BuiltinImage(BuiltinTable table, int indexOrId);
// The XPM text of an XPM entry, one string per line (header, colours, rows); empty otherwise.
std::vector<std::string> BuiltinXpmText(BuiltinTable table, int indexOrId);
wxBitmap BuiltinBitmap(BuiltinTable table, int indexOrId);
// Whether the entry's picture stays built for later calls: small ones do, large ones are built again when asked for.
bool IsBuiltinImageKept(BuiltinTable table, int indexOrId);

wxBitmap CursorBitmaps(int index);
wxBitmap PreviewBitmaps(int index);
wxBitmap MessageIconBitmaps(int index);
wxBitmap WorldMapBitmaps(int index);
wxBitmap PageBitmaps(int index);
wxBitmap InfoPageBitmaps(int index);
wxBitmap FileInfoBitmaps(int index);
wxBitmap FileInfoExtraBitmaps(int index);
wxBitmap PageLayoutBitmaps(int index);
wxBitmap PageLayoutSmallBitmaps(int index);
wxBitmap TrayIconBitmaps(int index);
wxBitmap PreviewToolBarBitmaps(int index);
wxBitmap PreviewToolBarBitmaps2(int index);
wxBitmap PreviewToolBarBitmaps3(int index);
wxBitmap CollectionBitmaps(int index);
wxBitmap CropMarksBitmaps(int index);
wxBitmap FooterBitmaps(int index);
wxBitmap MainToolBarBitmaps(int index);
wxBitmap ControlStripBitmaps(int index);
wxBitmap ListBookBitmaps(int index);

// The program's own small bitmap font, as the preview's glyph masks use it: the rows of a character ('#' set,
// '.' clear; 8 rows, the glyph's own width), or an empty list for a character without a glyph.
const std::vector<std::string>& BitmapFontGlyph(char character);
