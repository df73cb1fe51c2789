/*
 * Works out what the two image buttons show and where, from numbers and flags alone. For the
 * bitmap button, press, enter and leave only pick an image, while the release computes the new
 * toggle state; the caller must store that state and pass it back as "on". For QELButton, the best
 * size and the layout share the same margins, so a button of the best size holds label and image
 * exactly when both are present and side by side.
 */
#include "controls/ImageButtonLogic.h"

#include <algorithm>

namespace {

constexpr int kLabelMargin = 4;
constexpr int kImageMargin = 2;

} // namespace

// A kBitmapButtonToggle button previews the state a release would bring, so one that is on shows
// Normal. The other modes, kBitmapButtonToggle2 included, show On.
BitmapButtonFace BitmapButtonFaceOnPress(int mode, bool on)
{
    if (mode == kBitmapButtonToggle)
        return on ? BitmapButtonFace::Normal : BitmapButtonFace::On;
    return BitmapButtonFace::On;
}

// "on" is the state before the release: a toggle that is off comes back on with the On image.
// Push, menu and colour buttons end off.
BitmapButtonRelease BitmapButtonOnRelease(int mode, bool on)
{
    BitmapButtonRelease release;
    switch (mode) {
    case kBitmapButtonPush:
    case kBitmapButtonMenu:
    case kBitmapButtonColour:
        release.handled = true;
        release.on = false;
        release.face = BitmapButtonFace::Normal;
        break;
    case kBitmapButtonToggle:
    case kBitmapButtonToggle2:
        release.handled = true;
        release.on = !on;
        release.face = release.on ? BitmapButtonFace::On : BitmapButtonFace::Normal;
        break;
    default:
        // An unknown mode keeps its state and leaves handled false.
        release.on = on;
        break;
    }
    return release;
}

// Gives the same answers as BitmapButtonFaceOnPress, so coming back over the button restores the
// pressed look.
BitmapButtonFace BitmapButtonFaceOnEnter(int mode, bool on)
{
    if (mode == kBitmapButtonToggle)
        return on ? BitmapButtonFace::Normal : BitmapButtonFace::On;
    return BitmapButtonFace::On;
}

BitmapButtonFace BitmapButtonFaceOnLeave(int mode, bool on)
{
    // Leaving takes the preview back: both toggle modes show the state they still have.
    if (mode == kBitmapButtonToggle || mode == kBitmapButtonToggle2)
        return on ? BitmapButtonFace::On : BitmapButtonFace::Normal;
    return BitmapButtonFace::Normal;
}

BitmapButtonFace BitmapButtonFaceForEnable(bool enabled, bool on)
{
    if (enabled)
        return on ? BitmapButtonFace::On : BitmapButtonFace::Normal;
    return on ? BitmapButtonFace::DisabledOn : BitmapButtonFace::Disabled;
}

wxString BitmapButtonMenuFaceText(const wxString& itemText)
{
    // The lengths count the degree sign: "5" becomes two characters and gets two blanks, "12" gets
    // one, "100" none.
    wxString text = itemText + wxString(wxUniChar(0x00B0));
    if (text.length() < 3)
        text.Prepend(wxT("  "));
    else if (text.length() < 4)
        text.Prepend(wxT(" "));
    return text;
}

wxSize QELButtonBestSize(long style, const wxSize& label, const wxSize& image)
{
    const bool hasLabel = label.x > 0 || label.y > 0;
    const bool hasImage = image.x > 0 || image.y > 0;
    const int lw = hasLabel ? label.x + 2 * kLabelMargin : 0;
    const int lh = hasLabel ? label.y + 2 * kLabelMargin : 0;
    const int bw = hasImage ? image.x + 2 * kImageMargin : 0;
    const int bh = hasImage ? image.y + 2 * kImageMargin : 0;
    const bool both = hasLabel && hasImage;
    // A 40 x 12 label beside a 16 x 16 image needs 48 + 20 - 2 = 66 by 20; stacked, the same two
    // need 48 + 25 = 73 by 38.
    if (style & (kQELButtonLabelLeft | kQELButtonLabelRight))
        return wxSize(lw + bw - (both ? 2 : 0), std::max(lh, bh));
    return wxSize(std::max(lw, bw) + 25, lh + bh - (both ? 2 : 0));
}

QELButtonLayout LayoutQELButton(long style, const wxSize& size, const wxSize& label, const wxSize& image)
{
    const int w = size.x;
    const int h = size.y;
    const int bw = image.x;
    const int bh = image.y;
    const int lw = label.x;
    const int lh = label.y;
    // Between label and image only the larger margin, 4, is kept instead of 4 + 2. That is the 2
    // QELButtonBestSize takes off when both are there.
    const int mid = std::max(kLabelMargin, kImageMargin);
    QELButtonLayout layout;
    const bool hasImage = bw > 0 || bh > 0;
    const bool hasLabel = lw > 0 || lh > 0;
    // A part without a size keeps its default point, and the other one is centred alone.
    if (!hasImage) {
        layout.label = wxPoint((w - lw) / 2, (h - lh) / 2);
        return layout;
    }
    if (!hasLabel) {
        layout.image = wxPoint((w - bw) / 2, (h - bh) / 2);
        return layout;
    }
    const int extraWidth = bw + lw + kLabelMargin + kImageMargin + mid;
    const int extraHeight = bh + lh + kLabelMargin + kImageMargin + mid;
    // The first matching flag wins. In a 66 x 20 button the 40 wide label starts at x 4 and the
    // image at 4 + 40 + 4 = 48, which leaves 2 at the right.
    if (style & kQELButtonLabelLeft) {
        layout.label = wxPoint((w - extraWidth) / 2 + kLabelMargin, (h - lh) / 2);
        layout.image = wxPoint(layout.label.x + lw + mid, (h - bh) / 2);
    } else if (style & kQELButtonLabelRight) {
        layout.image = wxPoint((w - extraWidth) / 2 + kImageMargin, (h - bh) / 2);
        layout.label = wxPoint(layout.image.x + bw + mid, (h - lh) / 2);
    } else if (style & kQELButtonLabelAbove) {
        layout.label = wxPoint((w - lw) / 2, (h - extraHeight) / 2 + kLabelMargin);
        layout.image = wxPoint((w - bw) / 2, layout.label.y + lh + mid);
    } else {
        // Reached for kQELButtonLabelBelow and also when no label flag is set.
        layout.image = wxPoint((w - bw) / 2, (h - extraHeight) / 2 + kImageMargin);
        layout.label = wxPoint((w - lw) / 2, layout.image.y + bh + mid);
    }
    return layout;
}

// The press count follows from the parity of timerId and from whether the last mouse action is the
// one that toggles in this style. With kQELButtonToggleOnClick and timer 4, LeftUp gives count 1
// and RightUp gives 0. Without a push or toggle style the count passed in is returned.
QELButtonTimerOutcome QELButtonTimerExpiry(long style, QELButtonMouse last, int timerId, int pressCount)
{
    QELButtonTimerOutcome outcome;
    outcome.pressCount = pressCount;
    if (style & kQELButtonPush) {
        outcome.pressCount = 0;
    } else {
        bool hasToggle = true;
        QELButtonMouse toggle = QELButtonMouse::LeftUp;
        if (style & kQELButtonToggleOnClick)
            toggle = QELButtonMouse::LeftUp;
        else if (style & kQELButtonPushClickToggleDouble)
            toggle = QELButtonMouse::LeftDClick;
        else if (style & kQELButtonToggleClickPushDouble)
            toggle = QELButtonMouse::LeftUp;
        else
            hasToggle = false;
        if (hasToggle) {
            const bool even = timerId % 2 == 0;
            if (last == toggle)
                outcome.pressCount = even ? 1 : 0;
            else
                outcome.pressCount = even ? 0 : 1;
        }
    }
    // The action that toggles sends no click event; other actions do.
    if (((style & kQELButtonToggleOnClick) && last == QELButtonMouse::LeftUp)
        || ((style & kQELButtonPushClickToggleDouble) && last == QELButtonMouse::LeftDClick)
        || ((style & kQELButtonToggleClickPushDouble) && last == QELButtonMouse::LeftUp))
        outcome.sendEvent = false;
    return outcome;
}

wxImage DimButtonImage(const wxImage& image, unsigned char red, unsigned char green, unsigned char blue)
{
    wxImage dimmed = image.Copy();
    for (int y = 0; y < dimmed.GetHeight(); ++y) {
        // Even rows paint x = 0, 2, 4 and odd rows 1, 3, 5. The copy leaves the caller's image as
        // it was.
        for (int x = y % 2; x < dimmed.GetWidth(); x += 2)
            dimmed.SetRGB(x, y, red, green, blue);
    }
    return dimmed;
}
