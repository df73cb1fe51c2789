// Image button rules: images shown through a click per mode, menu face texts, QELButton sizes, layout and
// the single/double-click decision of its timer.
#include "controls/ImageButtonLogic.h"

#include <gtest/gtest.h>

using Face = BitmapButtonFace;

// Press and release each get the state from before the click, so a row needs no carry-over between
// the two calls. The press face differs between the toggle modes: with the button on,
// kBitmapButtonToggle previews Normal, the face it will have after release, while
// kBitmapButtonToggle2 shows On and drops to Normal only on release.
TEST(ImageButtonLogic, ClickFacesByMode)
{
    // on is the state before the click and onAfter the state the release reports. The push, menu
    // and colour rows end with onAfter false, since these modes do not latch.
    struct Case {
        int mode;
        bool on;
        Face press;
        bool handled;
        bool onAfter;
        Face release;
    };
    const Case cases[] = {
        { kBitmapButtonPush, false, Face::On, true, false, Face::Normal },
        { kBitmapButtonToggle, false, Face::On, true, true, Face::On },
        { kBitmapButtonToggle, true, Face::Normal, true, false, Face::Normal },
        { kBitmapButtonToggle2, false, Face::On, true, true, Face::On },
        { kBitmapButtonToggle2, true, Face::On, true, false, Face::Normal },
        { kBitmapButtonMenu, false, Face::On, true, false, Face::Normal },
        { kBitmapButtonColour, false, Face::On, true, false, Face::Normal },
        { 9, true, Face::On, false, true, Face::Normal }, // unknown modes do nothing on release
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.press, BitmapButtonFaceOnPress(c.mode, c.on)) << c.mode;
        const BitmapButtonRelease release = BitmapButtonOnRelease(c.mode, c.on);
        EXPECT_EQ(c.handled, release.handled) << c.mode;
        EXPECT_EQ(c.onAfter, release.on) << c.mode;
        // An unhandled release leaves its face uncompared, so the Normal in the row for mode 9 is
        // only a filler.
        if (c.handled) {
            EXPECT_EQ(c.release, release.face) << c.mode;
        }
    }
}

// Entering a kBitmapButtonToggle button previews the opposite of its state, and leaving a toggle
// button goes back to the face of its state. A push button has no state to go back to: it leaves
// as Normal even when on is passed as true.
TEST(ImageButtonLogic, EnterLeaveAndEnableFaces)
{
    EXPECT_EQ(Face::On, BitmapButtonFaceOnEnter(kBitmapButtonToggle, false));
    EXPECT_EQ(Face::Normal, BitmapButtonFaceOnEnter(kBitmapButtonToggle, true));
    EXPECT_EQ(Face::On, BitmapButtonFaceOnEnter(kBitmapButtonPush, false));
    EXPECT_EQ(Face::On, BitmapButtonFaceOnLeave(kBitmapButtonToggle, true));
    EXPECT_EQ(Face::Normal, BitmapButtonFaceOnLeave(kBitmapButtonToggle2, false));
    EXPECT_EQ(Face::Normal, BitmapButtonFaceOnLeave(kBitmapButtonPush, true));
    EXPECT_EQ(Face::DisabledOn, BitmapButtonFaceForEnable(false, true));
    EXPECT_EQ(Face::Disabled, BitmapButtonFaceForEnable(false, false));
    EXPECT_EQ(Face::On, BitmapButtonFaceForEnable(true, true));
}

// The number is padded on the left to three characters and the degree sign makes the fourth.
// Longer text is not cut: "1800" comes back as five characters.
TEST(ImageButtonLogic, MenuFaceTextPadsToFourCharacters)
{
    // Built from its code point, so the expected text does not depend on the encoding of this
    // source file.
    const wxString degree(wxUniChar(0x00B0));
    EXPECT_EQ(wxT("  0") + degree, BitmapButtonMenuFaceText("0"));
    EXPECT_EQ(wxT(" 90") + degree, BitmapButtonMenuFaceText("90"));
    EXPECT_EQ(wxT("180") + degree, BitmapButtonMenuFaceText("180"));
    EXPECT_EQ(wxT("1800") + degree, BitmapButtonMenuFaceText("1800"));
}

// A label takes 8 more than its text each way and an image 4 more, so 40x12 becomes 48x20 and
// 16x16 becomes 20x20. Side by side, the widths add up less 2 and the taller part sets the height.
// Stacked, which includes style 0, the heights add up less 2 and the wider part sets the width,
// plus 25. In the last row the image is the wider: 34 against 18.
TEST(ImageButtonLogic, QELButtonBestSize)
{
    struct Case {
        long style;
        wxSize label;
        wxSize image;
        wxSize best;
    };
    const Case cases[] = {
        { 0, wxSize(40, 12), wxSize(0, 0), wxSize(48 + 25, 20) },
        { 0, wxSize(0, 0), wxSize(16, 16), wxSize(20 + 25, 20) },
        { 0, wxSize(40, 12), wxSize(16, 16), wxSize(48 + 25, 20 + 20 - 2) },
        { kQELButtonLabelLeft, wxSize(40, 12), wxSize(16, 16), wxSize(48 + 20 - 2, 20) },
        { kQELButtonLabelRight, wxSize(40, 30), wxSize(16, 16), wxSize(48 + 20 - 2, 38) },
        { kQELButtonLabelAbove, wxSize(10, 12), wxSize(30, 30), wxSize(34 + 25, 20 + 34 - 2) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.best, QELButtonBestSize(c.style, c.label, c.image)) << c.style;
}

// One part alone is centred: (100 - 16) / 2 = 42 and (60 - 16) / 2 = 22 for the image. With both,
// the second part starts 4 after the end of the first. A label in front begins 4 into the centred
// block, an image in front only 2.
TEST(ImageButtonLogic, QELButtonLayout)
{
    const wxSize size(100, 60);
    const wxSize label(40, 12);
    const wxSize image(16, 16);
    QELButtonLayout l = LayoutQELButton(0, size, wxSize(0, 0), image);
    EXPECT_EQ(wxPoint(42, 22), l.image);
    l = LayoutQELButton(0, size, label, wxSize(0, 0));
    EXPECT_EQ(wxPoint(30, 24), l.label);
    // label left: (100 - (16 + 40 + 4 + 2 + 4)) / 2 + 4 = 21
    l = LayoutQELButton(kQELButtonLabelLeft, size, label, image);
    // The image follows at 21 + 40 + 4 = 65.
    EXPECT_EQ(wxPoint(21, 24), l.label);
    EXPECT_EQ(wxPoint(65, 22), l.image);
    l = LayoutQELButton(kQELButtonLabelRight, size, label, image);
    // The same block starts at 17; the image stands 2 into it and the label follows at 19 + 16 + 4
    // = 39.
    EXPECT_EQ(wxPoint(19, 22), l.image);
    EXPECT_EQ(wxPoint(39, 24), l.label);
    // label above: (60 - (16 + 12 + 10)) / 2 + 4 = 15
    l = LayoutQELButton(kQELButtonLabelAbove, size, label, image);
    EXPECT_EQ(wxPoint(30, 15), l.label);
    EXPECT_EQ(wxPoint(42, 31), l.image);
    l = LayoutQELButton(kQELButtonLabelBelow, size, label, image);
    // The block starts at 11, so the image is at 13 and the label at 13 + 16 + 4 = 33.
    EXPECT_EQ(wxPoint(42, 13), l.image);
    EXPECT_EQ(wxPoint(30, 33), l.label);
}

// Each row gives the count of clicks when the timer runs out and the count left afterwards. A
// click that toggles keeps the count's parity, so 1 stays 1 and 2 becomes 0, and sends no event; a
// click that pushes sends the event and, except in the plain style, clears the count. The
// right-button row keeps its count and still sends.
TEST(ImageButtonLogic, QELButtonTimerExpiry)
{
    struct Case {
        long style;
        QELButtonMouse last;
        int timerId;
        int pressCount;
        int resultCount;
        bool send;
    };
    const Case cases[] = {
        { 0, QELButtonMouse::LeftUp, 2, 1, 1, true }, // plain: every click counted, event sent
        { 0, QELButtonMouse::LeftUp, 3, 2, 2, true },
        { kQELButtonPush, QELButtonMouse::LeftUp, 2, 1, 0, true },
        { kQELButtonToggleOnClick, QELButtonMouse::LeftUp, 2, 1, 1, false }, // toggles, no event
        { kQELButtonToggleOnClick, QELButtonMouse::LeftUp, 3, 2, 0, false },
        { kQELButtonToggleOnClick, QELButtonMouse::LeftDClick, 2, 2, 0, true },
        { kQELButtonPushClickToggleDouble, QELButtonMouse::LeftDClick, 2, 2, 1, false },
        { kQELButtonPushClickToggleDouble, QELButtonMouse::LeftUp, 2, 1, 0, true },
        { kQELButtonToggleClickPushDouble, QELButtonMouse::LeftUp, 2, 1, 1, false },
        { kQELButtonToggleClickPushDouble, QELButtonMouse::RightUp, 1, 1, 1, true },
    };
    for (const Case& c : cases) {
        const QELButtonTimerOutcome outcome = QELButtonTimerExpiry(c.style, c.last, c.timerId, c.pressCount);
        EXPECT_EQ(c.resultCount, outcome.pressCount) << c.style << " id " << c.timerId;
        EXPECT_EQ(c.send, outcome.sendEvent) << c.style << " id " << c.timerId;
    }
}

TEST(ImageButtonLogic, DimmedImageIsACheckerboard)
{
    // Width and height differ, so mixing them up when stepping through the pixels would break the
    // pattern.
    wxImage image(4, 3);
    image.SetRGB(wxRect(0, 0, 4, 3), 10, 20, 30);
    const wxImage dimmed = DimButtonImage(image, 200, 200, 200);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            // A pixel is replaced when x and y are both even or both odd: (0, 0) and (1, 1) turn
            // 200, while (1, 0) keeps its 10.
            const bool replaced = (x % 2) == (y % 2);
            EXPECT_EQ(replaced ? 200 : 10, dimmed.GetRed(x, y)) << x << "," << y;
        }
    }
    // Copies of a wxImage share their pixels, and (0, 0) is one of the replaced ones, so writing
    // into shared data would show here as 200.
    EXPECT_EQ(10, image.GetRed(0, 0)); // the original stays
}
