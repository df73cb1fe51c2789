// Windows and sizers of a page: fonts over a window tree, finding the sizer that holds a window or
// control, dropping a whole option group from a page and re-laying out a scrolled page.
#pragma once

#include <wx/font.h>

#include <functional>

class wxSizer;
class wxWindow;

// Every child window (depth first), then the window itself, gets the font; a window whose font is bold
// keeps a bold copy.
void SetFontRecursive(wxWindow* window, const wxFont& font);

// The font a window was given (set on it or taken over from its parent), which the windows made in it later
// take over one by one; invalid when it shows the toolkit's default font. Asks nothing of the toolkit.
wxFont GivenFontOf(const wxWindow& window);

// Runs build, which makes windows in parent, without each new window taking over the parent's font while it is
// made (a new style and a new measurement for the toolkit each, even where it is the font the window shows
// anyway). The windows made get the font afterwards as if they had taken it over: those given a font of their own
// keep it; the others get it where they do not show it already, and always where windows may be made in them
// later or where they hold a text entry, which measures itself taller with a font of its own. This holds for the
// toolkit's own font, the one the property pages show; where the parent hands down another font, or none, build
// simply runs. The parent's font is one it hands down (set with SetFont or taken over itself).
void BuildWithoutTakingFont(wxWindow* parent, const std::function<void()>& build);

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
