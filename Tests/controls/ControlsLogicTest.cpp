// Pure logic of the message box, the theme engine's colour tables and gradients, and the frame double.
#include "FakeMainFrame.h"
#include "controls/ColorThemeHandler.h"
#include "controls/DialogIds.h"
#include "controls/LocalizedMessageBox.h"
#include "core/clMainFrameInterface.h"

#include <gtest/gtest.h>

namespace {

// Runs tables of inputs against functions that turn plain values into plain results, and checks
// the small state that the theme engine and the frame double keep. Message box styles become
// button sets, text is wrapped by a measuring function, and theme type and role become colours
// that the gradient and display-depth helpers can work on. In the frame test the order counts:
// CurrentThemeType answers from a frame while it lives, and an engine is hosted before a theme is
// applied.
TEST(MessageBoxStyles, ButtonsEscapeDefaultAndLabels)
{
    struct Case {
        int style;
        std::vector<int> buttons;
        int escape;
        int defaultId;
        std::vector<wxString> labels;
    };
    // Codes 0 to 3 bring their own labels. From 4 up, and for -1, all three buttons come without
    // labels and with escape id -1; 4, 5 and 6 differ just in the default: Cancel, Yes, No.
    const Case cases[] = {
        { 0, { DialogAnswer::Yes, DialogAnswer::No, DialogAnswer::Cancel }, DialogAnswer::Cancel, DialogAnswer::Yes,
            { "Yes", "No", "Cancel" } },
        { 1, { DialogAnswer::Yes, DialogAnswer::No }, DialogAnswer::No, DialogAnswer::Yes, { "Yes", "No" } },
        { 2, { DialogAnswer::Ok, DialogAnswer::Cancel }, DialogAnswer::Cancel, DialogAnswer::Ok, { "OK", "Cancel" } },
        { 3, { DialogAnswer::Ok }, -1, DialogAnswer::Ok, { "OK" } },
        { 4, { DialogAnswer::Yes, DialogAnswer::No, DialogAnswer::Cancel }, -1, DialogAnswer::Cancel, {} },
        { 5, { DialogAnswer::Yes, DialogAnswer::No, DialogAnswer::Cancel }, -1, DialogAnswer::Yes, {} },
        { 6, { DialogAnswer::Yes, DialogAnswer::No, DialogAnswer::Cancel }, -1, DialogAnswer::No, {} },
        { 7, { DialogAnswer::Yes, DialogAnswer::No, DialogAnswer::Cancel }, -1, -1, {} },
        { -1, { DialogAnswer::Yes, DialogAnswer::No, DialogAnswer::Cancel }, -1, -1, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const MessageBoxStyleInfo info = GetMessageBoxStyleInfo(c.style);
        EXPECT_EQ(info.buttons, c.buttons);
        EXPECT_EQ(info.escapeId, c.escape);
        EXPECT_EQ(info.defaultId, c.defaultId);
        EXPECT_EQ(info.labels, c.labels);
    }
}

TEST(WrapMessage, WrapsByMeasuredWidthAndKeepsLineBreaks)
{
    // Every character is 6 pixels wide.
    const auto measure = [](const wxString& text) {
        int widest = 0, line = 0;
        for (wxUniChar c : text) {
            // A break restarts the count and adds no width itself, so the result is the widest
            // single line: "ab\ncd ef" measures 30, not 48.
            line = c == '\n' ? 0 : line + 6;
            widest = std::max(widest, line);
        }
        return widest;
    };
    struct Case {
        const char* message;
        int width;
        const char* wrapped;
    };
    // Each word comes back with a space behind it, the last one too. The break goes before the
    // word that no longer fits: "aaa bbb" is 42 pixels and fits in 50, with " ccc" it would be 66.
    const Case cases[] = {
        { "", 50, "" },
        { "two words", 100, "two words " },
        { "two words", 50, "two \nwords " },
        { "aaa bbb ccc", 50, "aaa bbb \nccc " },
        { "ab\ncd ef", 50, "ab\ncd ef " },
        { "first\nsecond third", 100, "first\nsecond third " },
        // A first word wider than the width starts the text with an empty line.
        { "averyveryverylongword x", 50, "\naveryveryverylongword \nx " },
        { "single", 50, "single " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(WrapMessageText(c.message, c.width, measure), wxString(c.wrapped));
    }
    // A new line after a break counts from zero again.
    EXPECT_EQ(WrapMessageText("aaaaaaa\nbbb ccc", 50, measure), wxString("aaaaaaa\nbbb ccc "));
}

wxColour Grey(int v)
{
    return wxColour(v, v, v);
}

TEST(ThemeColours, TablesByTypeAndRole)
{
    struct Case {
        int type;
        long role;
        // There is no c7 because it is not a grey; two of its values are checked after the loop.
        int c0, c1, c2, c3, c4, c5, c6, c8;
    };
    // Within a type just c0 and c1 change with the role. 0x1200 combines the bits of 0x1000 and
    // 0x200 but can have values of its own: for type 1 its c1 is 190, against 170 and 195 for the
    // single bits.
    const Case cases[] = {
        { 1, 0x200, 235, 195, 112, 235, 215, 130, 255, 255 },
        { 1, 0x1000, 240, 170, 112, 235, 215, 130, 255, 255 },
        { 1, 0x400, 235, 190, 112, 235, 215, 130, 255, 255 },
        { 1, 0x1200, 235, 190, 112, 235, 215, 130, 255, 255 },
        { 2, 0x200, 210, 165, 112, 210, 190, 135, 240, 245 },
        { 2, 0x1000, 210, 140, 112, 210, 190, 135, 240, 245 },
        { 2, 0x1200, 210, 165, 112, 210, 190, 135, 240, 245 },
        { 3, 0x200, 185, 140, 85, 190, 160, 110, 230, 235 },
        { 3, 0x1000, 190, 120, 85, 190, 160, 110, 230, 235 },
        { 3, 0x400, 185, 140, 85, 190, 160, 110, 230, 235 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " / " << std::hex << c.role);
        int style = -1;
        wxColour k[9];
        ColorThemeHandler::GetThemeColours(
            c.type, c.role, &style, &k[0], &k[1], &k[2], &k[3], &k[4], &k[5], &k[6], &k[7], &k[8]);
        EXPECT_EQ(style, 2);
        EXPECT_EQ(k[0], Grey(c.c0));
        EXPECT_EQ(k[1], Grey(c.c1));
        EXPECT_EQ(k[2], Grey(c.c2));
        EXPECT_EQ(k[3], Grey(c.c3));
        EXPECT_EQ(k[4], Grey(c.c4));
        EXPECT_EQ(k[5], Grey(c.c5));
        EXPECT_EQ(k[6], Grey(c.c6));
        EXPECT_EQ(k[8], Grey(c.c8));
        for (const wxColour& colour : k)
            EXPECT_EQ(colour.Alpha(), 255);
    }
    // Null is accepted for outputs the caller does not want. The positions matter: style first,
    // then c0 to c8.
    wxColour c7;
    ColorThemeHandler::GetThemeColours(
        2, 0x200, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &c7, nullptr);
    EXPECT_EQ(c7, wxColour(230, 239, 226));
    ColorThemeHandler::GetThemeColours(
        3, 0x1200, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &c7, nullptr);
    EXPECT_EQ(c7, wxColour(219, 215, 181));
}

TEST(ThemeColours, NoRoleOrTypeAboveTenLeavesOutputsAlone)
{
    const std::pair<int, long> cases[] = { { 11, 0x200 }, { 2, 0 }, { 2, 0x800 }, { -1, 0x200 } };
    for (const auto& [type, role] : cases) {
        // Start values that differ from the table's, so a write by the call would show. A caller's
        // presets survive an unknown type or role.
        int style = 77;
        wxColour c0(1, 2, 3);
        ColorThemeHandler::GetThemeColours(
            type, role, &style, &c0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(style, 77);
        EXPECT_EQ(c0, wxColour(1, 2, 3));
    }
}

TEST(ThemeGradient, SlicesOfTheAncestorGradient)
{
    struct Case {
        int c0, c1, position, extent, expected;
    };
    // The result is c0 + (c1 - c0) * position / extent, so 210 - 45 * 100 / 300 = 195. Outside the
    // ancestor 10 + 240 * 600 / 300 = 490 is cut to 255.
    const Case cases[] = {
        { 210, 165, 0, 300, 210 },
        { 210, 165, 300, 300, 165 },
        { 210, 165, 100, 300, 195 },
        { 210, 165, 200, 300, 180 },
        { 235, 195, 1, 3, 222 }, // truncated toward zero: 235 - 40/3 = 235 - 13
        { 210, 165, 50, 0, 210 }, // no height: the top colour
        { 10, 250, 600, 300, 255 }, // below the ancestor: kept within 0 to 255
        { 250, 10, 600, 300, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << "/" << c.extent);
        EXPECT_EQ(GradientSliceColour(Grey(c.c0), Grey(c.c1), c.position, c.extent), Grey(c.expected));
    }
}

TEST(ThemeGradient, DirectionsOfStyleCodes)
{
    EXPECT_EQ(GradientDirection(1), wxNORTH);
    EXPECT_EQ(GradientDirection(2), wxSOUTH);
    EXPECT_EQ(GradientDirection(3), wxWEST);
    EXPECT_EQ(GradientDirection(4), wxEAST);
    // Codes outside 1 to 4 fall back to wxSOUTH, the direction of style 2, which is the style the
    // colour tables above hand out.
    EXPECT_EQ(GradientDirection(0), wxSOUTH);
    EXPECT_EQ(GradientDirection(9), wxSOUTH);
}

// Each channel keeps its top bits and refills the low ones from them. With 5 bits 236 becomes 29,
// then 29 * 8 + 29 / 4 = 239. Green has 6 bits at depth 16, so 233 becomes 58, then 58 * 4 + 58 /
// 16 = 235. Zeros in the low bits would turn white into 248.
TEST(ThemeDisplayDepth, ColoursCutToTheDisplayBits)
{
    EXPECT_EQ(MatchDisplayDepth(wxColour(236, 233, 216), 16), wxColour(239, 235, 222));
    EXPECT_EQ(MatchDisplayDepth(wxColour(236, 233, 216), 15), wxColour(239, 239, 222));
    EXPECT_EQ(MatchDisplayDepth(wxColour(236, 233, 216), 32), wxColour(236, 233, 216));
    EXPECT_EQ(MatchDisplayDepth(wxColour(236, 233, 216), 24), wxColour(236, 233, 216));
    EXPECT_EQ(MatchDisplayDepth(wxColour(255, 255, 255), 16), wxColour(255, 255, 255));
}

TEST(ThemeReplace, OnlyExactPixelsChange)
{
    wxImage image(4, 3);
    image.SetRGB(wxRect(0, 0, 4, 3), 10, 20, 30);
    image.SetRGB(1, 1, 10, 20, 31);
    ReplaceColour(image, wxColour(10, 20, 30), wxColour(200, 0, 0));
    EXPECT_EQ(image.GetRed(0, 0), 200);
    EXPECT_EQ(image.GetBlue(1, 1), 31);
    EXPECT_EQ(image.GetRed(1, 1), 10);

    wxImage gradient(2, 5);
    gradient.SetRGB(wxRect(0, 0, 2, 5), 0, 0, 0);
    gradient.SetRGB(1, 2, 1, 1, 1);
    ReplaceColourWithGradient(gradient, *wxBLACK, Grey(200), Grey(100), wxSOUTH);
    EXPECT_EQ(gradient.GetRed(0, 0), 200);
    EXPECT_EQ(gradient.GetRed(0, 4), 100);
    // The span is the height less one, so the last row reaches the end colour exactly: 200 - 100 *
    // 2 / 4 = 150.
    EXPECT_EQ(gradient.GetRed(0, 2), 150);
    EXPECT_EQ(gradient.GetRed(1, 2), 1);
    // After the first pass just the top row holds 200. With wxNORTH the start colour lies at the
    // bottom, so that row gets the end colour.
    ReplaceColourWithGradient(gradient, Grey(200), Grey(0), Grey(255), wxNORTH);
    EXPECT_EQ(gradient.GetRed(0, 0), 255);
}

TEST(ThemeEngine, ListsAtConstruction)
{
    ColorThemeHandler engine;
    EXPECT_TRUE(engine.GetBackgroundWindowIds().empty());
    EXPECT_TRUE(engine.GetExcludedWindowIds().empty());
    EXPECT_EQ(engine.GetThemedClasses(),
        (std::vector<wxString> { "wxControl", "wxGrid", "wxStaticText", "wxCheckBox", "wxRadioButton", "wxNotebook",
            "wxStaticLine", "wxTextCtrl", "wxChoice" }));
    engine.AddExcludedWindowId(42);
    engine.AddBackgroundWindowId(7);
    engine.AddThemedClass("wxSlider");
    EXPECT_TRUE(engine.IsExcludedId(42));
    // Comparing the whole list also shows that the excluded id 42 did not land among the
    // background ids.
    EXPECT_EQ(engine.GetBackgroundWindowIds(), std::vector<int> { 7 });
    EXPECT_EQ(engine.GetThemedClasses().back(), "wxSlider");
}

TEST(FakeFrame, ThemeBusyAndPublication)
{
    // Without a frame the answer is 0. The inner block destroys the frame before the last line
    // asks again, which shows that it withdraws itself.
    EXPECT_EQ(CurrentThemeType(nullptr), 0);
    {
        qeltest::FakeMainFrame frame;
        EXPECT_EQ(frame.GetColorThemeType(), 1);
        EXPECT_EQ(CurrentThemeType(nullptr), 1);

        ColorThemeHandler engine;
        frame.HostThemeEngine(engine);
        // The colours read below are the type 3 entries of the engine's table: 85 is c2, 110 c5,
        // 190 c3 and 160 c4.
        frame.ApplyColorTheme(3, false);
        EXPECT_EQ(frame.GetColorThemeType(), 3);
        wxColour line, disabled;
        frame.GetListRoleColour(line);
        frame.GetListRoleEdgeColour(disabled);
        EXPECT_EQ(line, Grey(85));
        EXPECT_EQ(disabled, Grey(110));
        EXPECT_EQ(frame.paneColour, Grey(190));
        EXPECT_EQ(frame.headerColour, Grey(160));
        frame.AddThemeExcludedWindowId(99);
        EXPECT_TRUE(engine.IsExcludedId(99));

        // An end without a begin must not push the count below zero, or the calls that follow
        // would give -1 + 2 - 1 = 0 and the frame would not be busy.
        frame.EndBusy();
        EXPECT_FALSE(frame.IsBusy());
        frame.BeginBusy();
        frame.BeginBusy();
        frame.EndBusy();
        EXPECT_TRUE(frame.IsBusy());
        EXPECT_EQ(frame.CallCount("BeginBusy"), 2);
    }
    EXPECT_EQ(CurrentThemeType(nullptr), 0);
}

TEST(SeparationName, PagesRepeatTheNamesAndNeverIndexBeforeThem)
{
    wxArrayString names;
    names.Add("A");
    names.Add("B");
    names.Add("C");
    // Pages count from 1 and go round the list: page 6 gives 5 mod 3 = 2, "C". Below 1 the C++
    // remainder can be negative and has to be lifted by the length: page -1 gives -2, then 1, "B".
    const std::pair<int, const char*> cases[]
        = { { 1, "A" }, { 2, "B" }, { 3, "C" }, { 4, "A" }, { 6, "C" }, { 0, "C" }, { -1, "B" }, { -3, "C" } };
    for (const auto& [page, name] : cases)
        EXPECT_EQ(SeparationNameForPage(names, page), wxString(name)) << page;
    // An empty list has no length to divide by, so it has to be caught before the remainder is
    // taken.
    EXPECT_EQ(SeparationNameForPage(wxArrayString(), 1), wxString());
    EXPECT_EQ(SeparationNameForPage(wxArrayString(), 0), wxString());
}

} // namespace
