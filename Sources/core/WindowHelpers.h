// Small helpers on windows and sizers that property pages share: fonts over a window tree, dropping a
// whole option group from a page, re-laying out a scrolled page, alpha-masked bitmaps, the colour chooser.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/colourdata.h>
#include <wx/font.h>

#include <vector>

class wxSizer;
class wxWindow;

// Every child window (depth first), then the window itself, gets the font; a window whose font is bold
// keeps a bold copy.
void SetFontRecursive(wxWindow* window, const wxFont& font);

// The sizer below (or equal to) sizer that directly holds child; null when none or an argument is null.
wxSizer* FindParentSizer(wxSizer* sizer, wxSizer* child);

// The sizer below (or equal to) sizer that directly holds window; null when none.
wxSizer* FindSizerOfWindow(wxSizer* sizer, wxWindow* window);

// The sizer that holds sizer, found through the first window in it (or in one of its direct
// sub-sizers) and that window's parent's top sizer; null when none.
wxSizer* FindParentSizerOf(wxSizer* sizer);

// Deletes the sizer's windows and the sizer itself and takes it out of its parent sizer; the reference
// is set to null. False when the sizer has no parent sizer (it is then left where it is, emptied).
bool RemoveSizer(wxSizer*& sizer);

// The sizer that directly holds the control with that id below parent; null when none.
wxSizer* FindSizerOfControl(wxWindow* parent, long id);

// Removes the option group (the sizer) holding the control with that id.
bool RemoveSizerOfControl(wxWindow* parent, long id);

// Lays out a page again after controls were added or removed. When the page sits in a scrolled window
// (its parent or grandparent), that window scrolls it vertically in steps of 20 pixels. 0 without a page,
// else 1.
int RelayoutScrolledPage(wxWindow* page);

// The image with the mask's red channel as its alpha; the null bitmap unless both are valid and of one size.
wxBitmap CreateBitmapWithAlphaMask(const wxBitmap& image, const wxBitmap& mask);

// Custom colours the colour dialog keeps.
constexpr size_t kCustomColourCount = 16;

// The colour dialog's data: the colour (when valid) and the first 16 custom colours.
wxColourData MakeColourData(const wxColour& colour, const std::vector<wxColour>& customColours);

// What OK in the colour dialog keeps: its colour, and its custom colours that are set, in order.
void TakeChosenColour(const wxColourData& chosen, wxColour& colour, std::vector<wxColour>& customColours);

// Lets the user choose a colour in the colour dialog, over the main window. On OK the colour is replaced
// and the custom colours are those of the dialog that are set. Returns 0.
int ChooseColour(wxColour& colour, std::vector<wxColour>& customColours);
