#include "ScreenGrab.h"

#include "EventLoopWait.h"

#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>

namespace qeltest {

namespace {

// The screen is read on a connection of its own: first the toolkit's connection is made to wait until the X server
// has carried out every drawing request it sent, or the grab could show the window as it was before.
void FinishToolkitDrawing()
{
    using DefaultFn = void* (*)();
    using SyncFn = void (*)(void*);
    const auto getDefault = reinterpret_cast<DefaultFn>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    const auto sync = reinterpret_cast<SyncFn>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    if (!getDefault || !sync)
        return;
    if (void* display = getDefault())
        sync(display);
}

} // namespace

// Through the toolkit's own Xlib, looked up in the running process.
wxImage GrabScreen(const wxRect& rect)
{
    FinishToolkitDrawing();
    using OpenFn = Display* (*)(const char*);
    using CloseFn = int (*)(Display*);
    using GetImageFn = XImage* (*)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
    const auto open = reinterpret_cast<OpenFn>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseFn>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    const auto getImage = reinterpret_cast<GetImageFn>(dlsym(RTLD_DEFAULT, "XGetImage"));
    wxImage image(std::max(1, rect.width), std::max(1, rect.height));
    if (!open || !close || !getImage)
        return image;
    Display* display = open(nullptr);
    if (!display)
        return image;
    XImage* grabbed = getImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
        static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (grabbed) {
        for (int y = 0; y < rect.height; ++y) {
            for (int x = 0; x < rect.width; ++x) {
                const unsigned long pixel = XGetPixel(grabbed, x, y);
                image.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
            }
        }
        XDestroyImage(grabbed);
    }
    close(display);
    return image;
}

wxImage GrabStillScreen(const wxRect& rect)
{
    wxImage previous;
    const auto sameAsBefore = [&previous, &rect] {
        const wxImage shot = GrabScreen(rect);
        const bool same = previous.IsOk() && previous.GetSize() == shot.GetSize()
            && std::equal(shot.GetData(), shot.GetData() + shot.GetWidth() * shot.GetHeight() * 3, previous.GetData());
        previous = shot;
        return same;
    };
    if (!WaitFor(sameAsBefore, kDefaultWaitDeadline, std::chrono::milliseconds(100)))
        return wxImage();
    return previous;
}

wxColour ShownColourAt(wxWindow* window, const wxPoint& offset)
{
    const wxImage pixel = GrabScreen(wxRect(window->GetScreenPosition() + offset, wxSize(1, 1)));
    return wxColour(pixel.GetRed(0, 0), pixel.GetGreen(0, 0), pixel.GetBlue(0, 0));
}

} // namespace qeltest
