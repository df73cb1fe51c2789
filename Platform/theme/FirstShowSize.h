// The size a top-level window is first laid out at. The toolkit's deferred first show (which waits for the window
// manager's frame sizes) lays a window out at the size GTK last allocated it, 1 x 1 pixel for a window never
// shown: every box in it then complains on the terminal that it has less room than its contents need.
#pragma once

namespace qel::platform {

// Gives the window (a GtkWidget, not shown yet) the size it is about to be shown at as its allocation, so that
// its first layout is at that size. Does nothing for a null widget, a window shown already or a size below 2 x 2.
void SetFirstShowSize(void* widget, int width, int height);

} // namespace qel::platform
