// What the X server shows: pixels read straight from the server, for window tests that check what is on screen.
// The toolkit's screen device context keeps showing what it read first under GTK3.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

class wxWindow;

namespace qeltest {

// The screen rectangle as the X server shows it (black where it cannot be read).
wxImage GrabScreen(const wxRect& rect);

// The screen rectangle once it stands still: two grabs a tenth of a second apart alike (the toolkit's fades and
// a page's first paint done). Invalid when it never stood still before the deadline.
wxImage GrabStillScreen(const wxRect& rect);

// The colour the screen shows at a point of a window.
wxColour ShownColourAt(wxWindow* window, const wxPoint& offset);

} // namespace qeltest
