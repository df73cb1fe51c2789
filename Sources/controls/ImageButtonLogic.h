// Rules of the two image buttons without windows: which image a clStaticBitmapButton shows at each step of a
// click, the face text of a menu button, and QELButton's sizes, layout and single/double-click decision.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

// ---- clStaticBitmapButton

enum class BitmapButtonFace { Normal, On, Disabled, DisabledOn };

enum : int {
    kBitmapButtonPush = 0,
    kBitmapButtonToggle = 1,
    kBitmapButtonToggle2 = 2,
    kBitmapButtonMenu = 3,
    kBitmapButtonColour = 4,
};

// The image shown when the left button goes down.
BitmapButtonFace BitmapButtonFaceOnPress(int mode, bool on);
// Toggle state and image after a left release that follows a press on the button; nothing for unknown modes.
struct BitmapButtonRelease {
    bool handled = false;
    bool on = false;
    BitmapButtonFace face = BitmapButtonFace::Normal;
};
BitmapButtonRelease BitmapButtonOnRelease(int mode, bool on);
// The image while a press is pending and the pointer comes back over the button, or leaves it.
BitmapButtonFace BitmapButtonFaceOnEnter(int mode, bool on);
BitmapButtonFace BitmapButtonFaceOnLeave(int mode, bool on);
// The image after the enabled state changed.
BitmapButtonFace BitmapButtonFaceForEnable(bool enabled, bool on);
// The menu item's text with the degree sign, padded to four characters with leading blanks.
wxString BitmapButtonMenuFaceText(const wxString& itemText);

// ---- QELButton

enum : long {
    kQELButtonLabelLeft = 0x1,
    kQELButtonLabelRight = 0x2,
    kQELButtonLabelAbove = 0x4,
    kQELButtonLabelBelow = 0x8,
    kQELButtonNoPress = 0x100,
    kQELButtonPush = 0x200,
    kQELButtonToggleOnClick = 0x400,
    kQELButtonPushClickToggleDouble = 0x800,
    kQELButtonToggleClickPushDouble = 0x1000,
    kQELButtonFlat = 0x2000,
};

enum class QELButtonMouse { LeftUp, LeftDClick, RightUp, RightDClick };

// Preferred size from the label extent and the image size (either may be 0 x 0 when missing).
wxSize QELButtonBestSize(long style, const wxSize& label, const wxSize& image);

struct QELButtonLayout {
    wxPoint image;
    wxPoint label;
};
QELButtonLayout LayoutQELButton(long style, const wxSize& size, const wxSize& label, const wxSize& image);

// Press count and whether the click event is sent when the click timer expires.
struct QELButtonTimerOutcome {
    int pressCount = 0;
    bool sendEvent = true;
};
QELButtonTimerOutcome QELButtonTimerExpiry(long style, QELButtonMouse last, int timerId, int pressCount);

// The disabled look made from the normal image: a checkerboard of background pixels.
wxImage DimButtonImage(const wxImage& image, unsigned char red, unsigned char green, unsigned char blue);
