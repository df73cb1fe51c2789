// Image buttons, link labels and the HTML help dialog in real windows, clicked with the simulator.
#include "CtlWindowFixture.h"
#include "FakeTopics.h"
#include "controls/GridHelper.h"
#include "controls/HTMLDialog.h"
#include "controls/QELButton.h"
#include "controls/QELTextCtrl.h"
#include "controls/QELTextValidator.h"
#include "controls/clChoice.h"
#include "controls/clStaticBitmapButton.h"
#include "controls/clStaticTextOptionalURL.h"
#include "controls/wxSpinCtrlDbl.h"

#include <wx/dcmemory.h>
#include <wx/ffile.h>

using qeltest::DoubleClickTime;
using qeltest::PumpFor;
using qeltest::WaitFor;
using qeltest::WaitForIdle;

namespace {

// A single flat colour lets one pixel read from the screen tell which of a button's bitmaps is
// shown.
wxBitmap Swatch(const wxColour& colour, int size = 24)
{
    wxImage image(size, size);
    image.SetRGB(wxRect(0, 0, size, size), colour.Red(), colour.Green(), colour.Blue());
    return wxBitmap(image);
}

// Colours are compared as #RRGGBB text, which makes a failed expectation readable.
std::string Hex(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
}

// The values are copied out of the event, because the event object is gone once its handler
// returns.
struct MenuClick {
    int id = 0;
    int integer = 0;
    long extra = -1;
};

// Command events travel up from a control to its parents, so handlers on m_panel see the clicks of
// each button placed in it. The tests count and read the two vectors instead of binding to the
// buttons themselves.
class ImageButtonWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        // The base class goes first, because the bindings below need m_panel.
        CtlWindowFixture::SetUp();
        m_panel->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            m_menuClicks.push_back({ event.GetId(), event.GetInt(), event.GetExtraLong() });
        });
        // Only the extra long is kept: QELButton puts the type of the mouse event there, which
        // tells a left click from other clicks.
        m_panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { m_buttonClicks.push_back(event.GetExtraLong()); });
    }

    // Each face gets its own colour: red is Normal, green is On and blue is DisabledOn, so the
    // tests can name the face by the colour on the screen. The panel is the parent and deletes the
    // button.
    clStaticBitmapButton* AddBitmapButton(int mode)
    {
        auto* button = new clStaticBitmapButton(
            m_panel, 6060, Swatch(*wxRED), Swatch(*wxGREEN), Swatch(*wxLIGHT_GREY), Swatch(*wxBLUE), mode, nullptr);
        m_sizer->Add(button, 0, wxALL, 10);
        return button;
    }

    // The colour the screen shows near the corner of the window, once it is the expected one.
    std::string ShownHex(wxWindow* window, const wxColour& expected, const wxPoint& offset = wxPoint(3, 3))
    {
        return Hex(WaitForShownColour(window, offset, expected));
    }

    std::vector<MenuClick> m_menuClicks;
    std::vector<long> m_buttonClicks;
};

} // namespace

// The steps build on each other: the click turns the button on, disabling it keeps that state and
// shows blue, and enabling it brings green back. Inserting a step that changes the value shifts
// the faces expected further down.
TEST_F(ImageButtonWindowTest, ToggleButtonClickTurnsOnAndReports)
{
    clStaticBitmapButton* button = AddBitmapButton(kBitmapButtonToggle);
    ShowFrame();
    EXPECT_EQ(Hex(*wxRED), ShownHex(button, *wxRED));
    ClickCentre(button);
    EXPECT_TRUE(button->GetValue());
    EXPECT_EQ(BitmapButtonFace::On, button->GetShownFace());
    EXPECT_EQ(Hex(*wxGREEN), ShownHex(button, *wxGREEN));
    // Stops the test before the elements are read if no event or more than one arrived. The
    // integer is the new state, 1 for on.
    ASSERT_EQ(1u, m_menuClicks.size());
    EXPECT_EQ(6060, m_menuClicks[0].id);
    EXPECT_EQ(1, m_menuClicks[0].integer);
    EXPECT_EQ(0, m_menuClicks[0].extra);

    EXPECT_TRUE(button->Enable(false));
    EXPECT_EQ(Hex(*wxBLUE), ShownHex(button, *wxBLUE)); // disabled and on
    // Enable returns whether it changed anything, so the second identical call gives false.
    EXPECT_FALSE(button->Enable(false));
    ClickCentre(button);
    EXPECT_EQ(1u, m_menuClicks.size()); // a disabled button ignores clicks
    EXPECT_TRUE(button->Enable(true));
    EXPECT_EQ(Hex(*wxGREEN), ShownHex(button, *wxGREEN));
    button->SetValue(false);
    EXPECT_EQ(Hex(*wxRED), ShownHex(button, *wxRED));
    // Only the Normal bitmap changes, from red to cyan, and Normal is the face on the screen now,
    // so a repaint made by SetBitmaps would be seen.
    button->SetBitmaps(Swatch(*wxCYAN), Swatch(*wxGREEN), Swatch(*wxLIGHT_GREY), Swatch(*wxBLUE));
    EXPECT_EQ(Hex(*wxRED), ShownHex(button, *wxRED)); // shown until the next change
    // SetValue turned the button off, so this click turns it on and picks the On bitmap.
    ClickCentre(button);
    EXPECT_EQ(Hex(*wxGREEN), ShownHex(button, *wxGREEN));
    Screenshot("bitmap-button");
}

// A press shows the On face at once, but the click counts only if the button is released over the
// control. Otherwise the face falls back to Normal and the panel hears nothing.
TEST_F(ImageButtonWindowTest, ReleaseOutsideSendsNothing)
{
    clStaticBitmapButton* button = AddBitmapButton(kBitmapButtonPush);
    ShowFrame();
    MoveTo(button->GetScreenRect().GetPosition() + wxPoint(5, 5));
    Press();
    EXPECT_EQ(BitmapButtonFace::On, button->GetShownFace());
    // GetBottomRight is the last pixel inside the rectangle; 60 further each way is clear of the
    // button and of its border in the sizer.
    MoveTo(button->GetScreenRect().GetBottomRight() + wxPoint(60, 60));
    Release();
    EXPECT_TRUE(m_menuClicks.empty());
    EXPECT_EQ(BitmapButtonFace::Normal, button->GetShownFace());
}

TEST_F(ImageButtonWindowTest, MenuButtonFaceShowsTheChosenItem)
{
    clStaticBitmapButton* button = AddBitmapButton(kBitmapButtonMenu);
    auto* menu = new wxMenu;
    menu->Append(7001, "0");
    menu->Append(7002, "90");
    menu->Append(7003, "180");
    button->SetMenu(menu, true, 2, 4);
    // The selection is a position in the menu, not an item id: 1 is the second item, "90".
    button->SetMenuSelection(1);
    EXPECT_EQ(1, button->GetMenuSelection());
    ShowFrame();
    // The face shows " 90°": dark text pixels over the red image.
    const auto hasText = [](const wxImage& shot) {
        for (int x = 0; x < shot.GetWidth(); ++x) {
            for (int y = 0; y < shot.GetHeight(); ++y) {
                // Both channels must be low. The plain red face has red at 255 and fails the first
                // comparison, so it is not taken for text.
                if (shot.GetRed(x, y) < 100 && shot.GetGreen(x, y) < 100)
                    return true;
            }
        }
        return false;
    };
    // This comes before the expectation, which looks at the picture left in m_lastShot.
    ScreenshotShowing("menu-button", button, hasText);
    EXPECT_TRUE(hasText(m_lastShot));
}

// Three points of the 24 pixel face are read from the inside out: the swatch colour in the middle,
// its dark grey outline, and the Normal bitmap that stays visible around it.
TEST_F(ImageButtonWindowTest, ColourSwatchIsPainted)
{
    clStaticBitmapButton* button = AddBitmapButton(kBitmapButtonColour);
    button->SetSwatchColour(wxColour(0, 0, 200));
    ShowFrame();
    EXPECT_EQ(Hex(wxColour(0, 0, 200)), ShownHex(button, wxColour(0, 0, 200), wxPoint(12, 12)));
    // At x = 6 the point lies on the outline, so a change of the swatch's size or place fails here
    // first.
    EXPECT_EQ(Hex(wxColour(96, 96, 96)), ShownHex(button, wxColour(96, 96, 96), wxPoint(6, 12)));
    EXPECT_EQ(Hex(*wxRED), ShownHex(button, *wxRED, wxPoint(2, 2)));
}

// The press count and the pressed look change as soon as the button is released, while the event
// follows only when the click timer has run out. The button looks pressed after an odd count: 1 is
// pressed, 2 is not.
TEST_F(ImageButtonWindowTest, PlainQELButtonCountsEveryClick)
{
    auto* button = new QELButton(m_panel, 6100, "Custom");
    button->SetButtonStyle(0);
    m_sizer->Add(button, 0, wxALL, 10);
    ShowFrame();
    ClickCentre(button);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(1, button->GetPressCount());
    EXPECT_TRUE(m_buttonClicks.empty()); // the event waits for the click timer
    // The assertion also guards the read of the first element below.
    ASSERT_TRUE(WaitFor([this] { return !m_buttonClicks.empty(); }));
    EXPECT_EQ(static_cast<long>(wxEVT_LEFT_UP), m_buttonClicks[0]);
    Screenshot("qelbutton-pressed", button);
    // A second click within the toolkit's double-click time would be a double click.
    PumpFor(DoubleClickTime());
    ClickCentre(button);
    EXPECT_EQ(2, button->GetPressCount());
    EXPECT_FALSE(button->IsPressed());
    ASSERT_TRUE(WaitFor([this] { return m_buttonClicks.size() == 2; }));
}

// An event that must not come cannot be waited for, so the test lets the full timer span pass
// after each click and then checks that the list is still empty. The pressed state must flip all
// the same.
TEST_F(ImageButtonWindowTest, ToggleQELButtonSendsNothingOnASingleClick)
{
    auto* button = new QELButton(m_panel, 6101, "Toggle");
    button->SetButtonStyle(kQELButtonToggleOnClick);
    m_sizer->Add(button, 0, wxALL, 10);
    ShowFrame();
    // The click timer of a plain button would send its event within this time; a toggle button must send none.
    const auto clickTimerSpan = std::chrono::milliseconds(400);
    ClickCentre(button);
    PumpFor(clickTimerSpan); // proves that no click is sent within the click timer
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(m_buttonClicks.empty());
    PumpFor(DoubleClickTime()); // the next click is no double click
    ClickCentre(button);
    PumpFor(clickTimerSpan); // proves that no click is sent within the click timer
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(m_buttonClicks.empty());
}

// The button paints its disabled image as a checkerboard, so half of the red pixels give way to
// the background.
TEST_F(ImageButtonWindowTest, DisabledQELButtonDimsItsImage)
{
    auto* button = new QELButton(m_panel, 6102, "Off");
    button->SetButtonStyle(0);
    // A background far from red makes a replaced pixel easy to tell from a kept one.
    button->SetBackgroundColour(wxColour(200, 200, 200));
    button->SetBitmapLabel(Swatch(*wxRED, 16));
    m_sizer->Add(button, 0, wxALL, 10);
    button->Enable(false);
    ShowFrame();
    // Asked for after the frame is shown, when the button has its final size; the position depends
    // on that size.
    const wxPoint image = button->GetImagePosition();
    std::string a;
    std::string b;
    // Alternate pixels: image and background.
    WaitFor(
        [&] {
            // The two points are neighbours in one row, so in a checkerboard exactly one of them
            // is red. Which one depends on where the pattern starts, so either is accepted.
            a = Hex(qeltest::ShownColourAt(button, image + wxPoint(4, 4)));
            b = Hex(qeltest::ShownColourAt(button, image + wxPoint(5, 4)));
            return a != b && (a == Hex(*wxRED) || b == Hex(*wxRED));
        },
        qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(20));
    // The result of the wait is not used; these expectations decide, and they print the colours
    // last read.
    EXPECT_NE(a, b);
    EXPECT_TRUE(a == Hex(*wxRED) || b == Hex(*wxRED)) << a << " " << b;
    Screenshot("qelbutton-disabled", button);
}

// A button whose label or image changes takes the size they need, and its row moves the next control aside: at once
// in a row on the screen, by the time the events are handled in a row not shown yet (a page still being built).
TEST_F(ImageButtonWindowTest, QELButtonGrownMovesItsNeighbourShownOrNot)
{
    // grow makes one change that needs more room, and rowShown picks whether the row is visible
    // while it happens.
    struct Case {
        const char* name;
        bool rowShown;
        std::function<void(QELButton&)> grow;
    };
    const Case cases[] = {
        { "label, row shown", true, [](QELButton& b) { b.SetLabel("A much longer label than before"); } },
        { "label, row hidden", false, [](QELButton& b) { b.SetLabel("A much longer label than before"); } },
        { "image, row hidden", false, [](QELButton& b) { b.SetBitmapLabel(Swatch(*wxRED, 64)); } },
        { "style, row hidden", false,
            [](QELButton& b) {
                b.SetBitmapLabel(Swatch(*wxRED, 32));
                b.SetButtonStyle(kQELButtonLabelRight);
            } },
    };
    ShowFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own row, so a button grown by one case cannot affect the next.
        auto* row = new wxPanel(m_panel, wxID_ANY);
        auto* rowSizer = new wxBoxSizer(wxHORIZONTAL);
        auto* button = new QELButton(row, 6103, "Short");
        button->SetButtonStyle(0);
        auto* neighbour = new wxPanel(row, wxID_ANY, wxDefaultPosition, wxSize(20, 20));
        rowSizer->Add(button, 0, wxALL, 2);
        rowSizer->Add(neighbour, 0, wxALL, 2);
        row->SetSizer(rowSizer);
        m_sizer->Add(row, 0, wxEXPAND);
        m_panel->Layout();
        // The first layout must be finished before the width is measured, or a late resize could
        // pass for the growth.
        ASSERT_TRUE(WaitForIdle());
        row->Show(c.rowShown);
        const int before = button->GetSize().x;
        c.grow(*button);
        const wxSize grown = button->GetBestSize();
        // Makes sure that the change really asks for more width; otherwise the checks of the
        // placing would prove nothing.
        EXPECT_GT(grown.x, before);
        // Along the row (the button's border and the neighbour's between them); the row itself grows taller only once
        // it is laid out in the page again.
        const auto placed = [&] {
            // GetRight is the last pixel of the button, so 1 leads to the first one after it, then
            // come the two borders of 2. A button at x = 2 that is 100 wide ends at 101, and its
            // neighbour must stand at 106.
            return button->GetSize().x == grown.x
                && neighbour->GetPosition().x == button->GetRect().GetRight() + 1 + 2 + 2;
        };
        // Checked before any event is handled: in a visible row the move must have happened inside
        // the call that changed the button.
        if (c.rowShown) {
            EXPECT_TRUE(placed());
        }
        EXPECT_TRUE(WaitFor(placed)) << button->GetSize().x << " wide, neighbour at " << neighbour->GetPosition().x;
        // The row gets its new height only from a layout of the whole page, so the full size,
        // height included, is compared after this.
        row->Show();
        m_panel->Layout();
        EXPECT_TRUE(WaitForIdle());
        EXPECT_TRUE(placed());
        EXPECT_EQ(grown, button->GetSize());
        // Taken out of the page's sizer so that the next row starts in an empty one. Destroying
        // the row also destroys the button and the neighbour.
        m_sizer->Detach(row);
        row->Destroy();
    }
}

TEST_F(ImageButtonWindowTest, LinkLabelOpensWebAddressesThroughTheFrameAndPathsInTheBrowser)
{
    qeltest::FakeFrameDialogs frame;
    std::vector<wxString> revealed;
    // The function is static and so shared by the whole class; here it records the path in place
    // of a real file browser.
    clStaticTextOptionalURL::SetRevealFunction([&revealed](const wxString& path) {
        revealed.push_back(path);
        return false;
    });
    auto* link = new clStaticTextOptionalURL(m_panel, 10075, "photo.jpg", &frame);
    // It never gets a URL, so neither a click nor the pointer over it may underline it.
    auto* plain = new clStaticTextOptionalURL(m_panel, 10077, "no link", &frame);
    m_sizer->Add(link, 0, wxALL, 10);
    m_sizer->Add(plain, 0, wxALL, 10);
    ShowFrame();

    ClickCentre(plain);
    MoveTo(plain->GetScreenPosition() + wxPoint(2, 2));
    EXPECT_FALSE(plain->GetFont().GetUnderlined());

    // The characters after the query must reach the frame unchanged, as the comparison with
    // documentPath shows.
    link->SetURL("http://maps.example.org/?q=1;rm -rf ~");
    MoveTo(link->GetScreenPosition() + wxPoint(3, 3));
    // The underline comes with the handling of the mouse event, so it is waited for and not read
    // at once.
    EXPECT_TRUE(WaitFor([link] { return link->GetFont().GetUnderlined(); }));
    ClickCentre(link);
    EXPECT_EQ(wxString("html"), frame.documentExtension);
    EXPECT_EQ(wxString("http://maps.example.org/?q=1;rm -rf ~"), frame.documentPath);

    link->SetURL("/data/jobs/HTTP://photo $(id).jpg");
    PumpFor(DoubleClickTime()); // no double click
    ClickCentre(link);
    ASSERT_EQ(1u, revealed.size());
    EXPECT_EQ(wxString("/data/jobs/HTTP://photo $(id).jpg"), revealed[0]);

    link->SetURL(wxEmptyString); // cleared while the pointer is over it
    // Read without waiting: clearing the URL must take the underline off by itself, with no
    // further mouse event.
    EXPECT_FALSE(link->GetFont().GetUnderlined());
    PumpFor(DoubleClickTime()); // no double click
    ClickCentre(link);
    EXPECT_EQ(1u, revealed.size());
    clStaticTextOptionalURL::SetRevealFunction(nullptr);
}

// A URL alone is not enough: without a frame the click does not reach the reveal function either.
TEST_F(ImageButtonWindowTest, LinkLabelDoesNothingWithoutTheFrame)
{
    std::vector<wxString> revealed;
    clStaticTextOptionalURL::SetRevealFunction([&revealed](const wxString& path) {
        revealed.push_back(path);
        return false;
    });
    auto* link = new clStaticTextOptionalURL(m_panel, 10075, "file", nullptr);
    link->SetURL("/tmp/x");
    m_sizer->Add(link, 0, wxALL, 10);
    ShowFrame();
    ClickCentre(link);
    EXPECT_TRUE(revealed.empty());
    // The lambda refers to the local vector, so it is removed while that still exists.
    clStaticTextOptionalURL::SetRevealFunction(nullptr);
    // The address may stand anywhere in the text, but its scheme must be in lower case.
    EXPECT_TRUE(IsWebAddressTarget("see http://x"));
    EXPECT_TRUE(IsWebAddressTarget("https://x"));
    EXPECT_FALSE(IsWebAddressTarget("HTTP://x"));
}

// Link events are handed to the view directly, which avoids finding the links on the rendered
// page. Of the two, only the https address may reach the browser function; the file address is
// dropped, and neither replaces the page in the view.
TEST_F(ImageButtonWindowTest, HtmlDialogOpensLinksOutsideAndClosesOnEscape)
{
    qeltest::TempDir dir;
    const wxString page = dir.File("support.html");
    qeltest::WriteFileBytes(page,
        "<html><body><p>Support</p>"
        "<p><a href=\"https://support.example.org/\">WEBLINKWEBLINKWEBLINK</a></p>"
        "<p><a href=\"file:///bin/sh\">local</a></p></body></html>");
    std::vector<wxString> opened;
    // Records the addresses, so that the test starts no real browser.
    HTMLDialog::SetBrowserFunction([&opened](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    ShowFrame();
    auto* dialog = new HTMLDialog(page, m_frame, wxID_ANY, "", wxDefaultPosition, wxSize(610, 410));
    dialog->Show();
    dialog->Raise();
    EXPECT_TRUE(WaitFor([dialog] { return dialog->IsShownOnScreen(); }));
    EXPECT_TRUE(WaitForIdle());
    QELHtmlView* view = dialog->GetHtmlView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(HTMLDialog::kHtmlViewId, view->GetId());
    EXPECT_EQ(wxString("htmlWindow"), view->GetName());
    // Kept for comparison after both link events.
    const wxString before = view->GetOpenedPage();

    wxHtmlLinkInfo web("https://support.example.org/");
    wxHtmlLinkEvent webEvent(HTMLDialog::kHtmlViewId, web);
    webEvent.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(webEvent);
    wxHtmlLinkInfo local("file:///bin/sh");
    wxHtmlLinkEvent localEvent(HTMLDialog::kHtmlViewId, local);
    localEvent.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(localEvent);
    // Gives an opening that was put off until later the chance to show up before the count is
    // taken.
    EXPECT_TRUE(WaitForIdle());
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(wxString("https://support.example.org/"), opened[0]);
    EXPECT_EQ(before, view->GetOpenedPage()); // the page stays as loaded

    // Keys go to the focused window, and the view is where a reader's focus would be. The letter
    // shows that not just any key closes the dialog.
    Focus(view);
    Key('a');
    EXPECT_TRUE(dialog->IsShown());
    Key(WXK_ESCAPE);
    // Escape only hides the dialog; the object stays valid for this check and is destroyed below.
    EXPECT_TRUE(WaitFor([dialog] { return !dialog->IsShown(); }));
    dialog->Destroy();
    HTMLDialog::SetBrowserFunction(nullptr);
}

// Puts the controls into one picture, each beside a label with its class name. The checks are few:
// the file exists and the link is underlined.
TEST_F(ImageButtonWindowTest, ScreenshotOfEveryControl)
{
    auto* grid = new wxFlexGridSizer(2, 8, 12);
    const auto row = [this, grid](const wxString& label, wxWindow* control) {
        // Without a URL and a frame this control serves as plain text.
        grid->Add(new clStaticTextOptionalURL(m_panel, wxID_ANY, label, nullptr), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    };
    QELTextValidator validator(QEL_FILTER_EXCLUDE_CHAR_LIST);
    row("QELTextCtrl", new QELTextCtrl(m_panel, wxID_ANY, "Job 42", wxDefaultPosition, wxSize(160, -1), 0, validator));
    row("clTextCtrl", new clTextCtrl(m_panel, wxID_ANY, "Paper", wxDefaultPosition, wxSize(160, -1)));
    auto* spin = new wxSpinCtrlDbl(m_panel, wxID_ANY, "210", wxDefaultPosition, wxSize(140, -1), 0, 10, 10000, 210);
    spin->SetIncrement(0.5);
    spin->SetDigits(1, 0);
    row("wxSpinCtrlDbl", spin);
    auto* choice = new clChoice(m_panel, wxID_ANY, wxDefaultPosition, wxSize(160, -1));
    choice->Append("Glossy", false, false);
    choice->Append("Matte", true, true);
    choice->SetSelection(0);
    row("clChoice", choice);
    auto* bitmapButton = new clStaticBitmapButton(m_panel, wxID_ANY, Swatch(wxColour(70, 110, 180)), Swatch(*wxGREEN),
        Swatch(*wxLIGHT_GREY), Swatch(*wxBLUE), kBitmapButtonColour, nullptr);
    bitmapButton->SetSwatchColour(wxColour(240, 200, 40));
    row("clStaticBitmapButton", bitmapButton);
    auto* button = new QELButton(m_panel, wxID_ANY, "Centre");
    button->SetButtonStyle(kQELButtonLabelRight);
    button->SetBitmapLabel(Swatch(wxColour(70, 110, 180), 16));
    row("QELButton", button);
    auto* link = new clStaticTextOptionalURL(m_panel, wxID_ANY, "photo.jpg", nullptr);
    link->SetURL("/tmp/photo.jpg");
    row("clStaticTextOptionalURL", link);
    auto* cells = new GridHelper(m_panel, GradationGridId::PointGrid, wxDefaultPosition, wxSize(220, 110));
    cells->CreateGrid(3, 2);
    cells->SetCellValue(0, 0, "0");
    cells->SetCellValue(0, 1, "0");
    cells->SetCellValue(1, 0, "100");
    cells->SetCellValue(1, 1, "100");
    row("GridHelper", cells);
    m_sizer->Add(grid, 0, wxALL, 12);
    ShowFrame();
    // The pointer rests on the link so that the picture shows its underlined state.
    MoveTo(link->GetScreenPosition() + wxPoint(3, 3));
    EXPECT_TRUE(WaitFor([link] { return link->GetFont().GetUnderlined(); }));
    const wxString path = Screenshot("every-control");
    EXPECT_TRUE(wxFileName::FileExists(path));
    // Checked again, since the underline must have lasted until the picture was taken.
    EXPECT_TRUE(link->GetFont().GetUnderlined());
}
