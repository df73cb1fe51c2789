// The docking splitter on screen: a double click on the grip collapses and restores the pane, drags are refused
// as the docking rules say, and the arrow cursors are made from the built-in pictures.
#include "CtlWindowFixture.h"
#include "FailOnAssert.h"
#include "FakeTopics.h"
#include "controls/BuiltinImageIds.h"
#include "controls/clSplitterWindow.h"

#include <wx/settings.h>

namespace {

using qeltest::WaitFor;
using qeltest::WaitForIdle;

// Shared helpers for the splitter tests: building a typical splitter, finding its grip, and two
// ways to double-click, by the simulated pointer or by an event handed straight to the window.
class SplitterWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        // Called before the base builds the frame, so it is already in force while the windows are
        // created.
        qeltest::FailOnToolkitAssert();
        CtlWindowFixture::SetUp();
    }

    // The properties splitter of the main window: dock side 2, not resizable, toggles on double click.
    clSplitterWindow* MakePropertiesSplitter()
    {
        auto* splitter = new clSplitterWindow(
            m_panel, wxID_ANY, wxDefaultPosition, wxSize(600, 400), 0x1C0, "splitter", 2, false, true, &m_menus);
        m_left = new wxPanel(splitter, wxID_ANY);
        m_right = new wxPanel(splitter, wxID_ANY);
        m_left->SetBackgroundColour(*wxWHITE);
        m_right->SetBackgroundColour(wxColour(200, 220, 255));
        m_sizer->Add(splitter, 1, wxEXPAND);
        // The frame is shown first because the sash position is computed from the client size,
        // which is final only after layout.
        ShowFrame();
        splitter->SplitVertically(m_left, m_right, splitter->GetClientSize().x - 390);
        // A gravity of 1.0 gives size changes to the left pane, so the right one keeps its 390
        // pixels when the window grows. The minimum size set next holds the same figure, and the
        // tests below rely on it.
        splitter->SetSashGravity(1.0);
        splitter->SetSecondPaneMinSize(390);
        splitter->Refresh();
        EXPECT_TRUE(WaitForIdle());
        return splitter;
    }

    // The grip area is in client coordinates, while the simulated pointer works in screen
    // coordinates, so the centre is converted.
    wxPoint GripCentreOnScreen(clSplitterWindow* splitter)
    {
        const wxRect grip = splitter->GetGripArea();
        return splitter->ClientToScreen(grip.GetPosition() + grip.GetSize() / 2);
    }

    // Modifier keys go down before the click and come up after it, so the splitter sees them held
    // during both presses.
    void DoubleClickAt(const wxPoint& screen, int modifiers = 0)
    {
        MoveTo(screen);
        HoldModifiers(modifiers);
        ClickAt(screen, wxMOUSE_BTN_LEFT, 2);
        ReleaseModifiers(modifiers);
        EXPECT_TRUE(WaitForIdle());
    }

    // Runs the splitter's handler directly, without the pointer. The position is in client
    // coordinates, unlike DoubleClickAt, and the flag sets Ctrl and Alt together.
    void SendDoubleClick(wxWindow* window, const wxPoint& client, bool ctrlAndAlt = false)
    {
        wxMouseEvent event(wxEVT_LEFT_DCLICK);
        event.SetEventObject(window);
        event.SetPosition(client);
        event.SetControlDown(ctrlAndAlt);
        event.SetAltDown(ctrlAndAlt);
        window->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(WaitForIdle());
    }

    // Passed by address to each splitter. As a member of the fixture it still exists while
    // TearDown runs.
    qeltest::FakeMenuStates m_menus;
    // The panes are children of the splitter, which destroys them; these are plain pointers for
    // use during the test.
    wxPanel* m_left = nullptr;
    wxPanel* m_right = nullptr;
};

TEST_F(SplitterWindowTest, DoubleClickOnTheGripCollapsesAndRestores)
{
    clSplitterWindow* splitter = MakePropertiesSplitter();
    const int width = splitter->GetClientSize().x;
    ASSERT_EQ(splitter->GetSashPosition(), width - 390);
    ASSERT_FALSE(splitter->GetGripArea().IsEmpty());
    Screenshot("splitter-open", splitter);

    DoubleClickAt(GripCentreOnScreen(splitter));
    EXPECT_EQ(splitter->GetDockState(), 2);
    // Docked to side 2, the sash stands its own thickness away from the right edge. What is
    // remembered is the distance from that edge, not the position: at a client width of 600 the
    // sash stood at 210, and 390 is kept.
    EXPECT_EQ(splitter->GetSashPosition(), width - splitter->GetSashSize());
    EXPECT_EQ(splitter->GetRememberedDistance(), 390);
    EXPECT_TRUE(m_menus.WasCalled("UpdatePaneMenuLabels"));
    Screenshot("splitter-collapsed", splitter);

    // Under Xvfb the pointer no longer reaches a sash squeezed against the frame's edge, so the restoring
    // double click is handed to the splitter as the toolkit would deliver it.
    SendDoubleClick(splitter, splitter->GetGripArea().GetPosition() + wxPoint(2, 10));
    // The second double click undocks, and the remembered 390 puts the sash back where it was.
    EXPECT_EQ(splitter->GetDockState(), 0);
    EXPECT_EQ(splitter->GetSashPosition(), width - 390);
}

TEST_F(SplitterWindowTest, DoubleClickAwayFromTheGripNeedsCtrlAndAlt)
{
    clSplitterWindow* splitter = MakePropertiesSplitter();
    const wxRect grip = splitter->GetGripArea();
    // Within the width of the sash but only 10 pixels from the top, which lies above the grip.
    const wxPoint awayOnSash = splitter->ClientToScreen(wxPoint(grip.x + 3, 10));
    DoubleClickAt(awayOnSash);
    EXPECT_EQ(splitter->GetDockState(), 0);
    EXPECT_FALSE(m_menus.WasCalled("UpdatePaneMenuLabels"));
    // The same point again, handed over directly. This rules out that nothing happened merely
    // because the pointer missed the sash.
    SendDoubleClick(splitter, splitter->ScreenToClient(awayOnSash));
    EXPECT_EQ(splitter->GetDockState(), 0);
    // With Ctrl and Alt held the whole sash acts like the grip, so the same point now docks the
    // pane.
    SendDoubleClick(splitter, splitter->ScreenToClient(awayOnSash), true);
    EXPECT_EQ(splitter->GetDockState(), 2);
}

TEST_F(SplitterWindowTest, RestoringKeepsTheDistanceFromTheRightEdge)
{
    clSplitterWindow* splitter = MakePropertiesSplitter();
    splitter->Dock(2);
    // The window is resized while the pane is collapsed. Restoring has to measure 390 from the new
    // right edge; going back to the old sash position would leave a pane of the wrong width.
    m_frame->SetSize(wxSize(800, 480));
    m_panel->Layout();
    // The window system may apply the new size later, so the test waits for it before undocking.
    EXPECT_TRUE(WaitFor([this] { return m_frame->GetSize() == wxSize(800, 480); }));
    EXPECT_TRUE(WaitForIdle());
    splitter->Dock(0);
    EXPECT_EQ(splitter->GetSashPosition(), splitter->GetClientSize().x - 390);
}

TEST_F(SplitterWindowTest, NonResizableSplitterRefusesDrags)
{
    clSplitterWindow* fixed = MakePropertiesSplitter();
    // The refusal is asked for directly first and then tried with a real drag of 80 pixels, which
    // must leave the sash in place.
    EXPECT_FALSE(fixed->OnSashPositionChange(200));
    const int before = fixed->GetSashPosition();
    const wxPoint onSash = fixed->ClientToScreen(wxPoint(before + 3, 20));
    MoveTo(onSash);
    Press();
    MoveTo(onSash - wxPoint(80, 0));
    Release();
    EXPECT_EQ(fixed->GetSashPosition(), before);
}

TEST_F(SplitterWindowTest, ResizableSplitterKeepsOneSashFromTheEdges)
{
    auto* splitter = new clSplitterWindow(
        m_panel, wxID_ANY, wxDefaultPosition, wxSize(400, 300), 0x1C0, "preview", 4, true, true, &m_menus);
    splitter->SplitHorizontally(new wxPanel(splitter), new wxPanel(splitter), 150);
    m_sizer->Add(splitter, 1, wxEXPAND);
    ShowFrame();
    // Measured after the frame is shown, because the sizer stretches the splitter beyond the size
    // given to its constructor.
    const int height = splitter->GetClientSize().y;
    const int sash = splitter->GetSashSize();
    // Makes sure that 100 lies well between the two limits tested next, so that its acceptance
    // means something.
    ASSERT_GT(height, 200);
    EXPECT_TRUE(splitter->OnSashPositionChange(100));
    // The limits are inclusive at one sash thickness from either edge: height - sash is accepted,
    // and one pixel further is refused.
    EXPECT_FALSE(splitter->OnSashPositionChange(sash - 1));
    EXPECT_FALSE(splitter->OnSashPositionChange(height - sash + 1));
    EXPECT_TRUE(splitter->OnSashPositionChange(height - sash));

    // A real drag moves the sash.
    const int before = splitter->GetSashPosition();
    const wxPoint onSash = splitter->ClientToScreen(wxPoint(20, before + 3));
    MoveTo(onSash);
    Press();
    MoveTo(onSash + wxPoint(0, 60));
    Release();
    // A few pixels of play are allowed, because the pointer does not grab the sash exactly at its
    // first pixel.
    EXPECT_NEAR(splitter->GetSashPosition(), before + 60, 3);

    // Docking to side 4 puts the sash at the bottom edge and blocks drags. Docking to the same
    // side once more permits them again, so the call is not without effect when repeated.
    splitter->Dock(4);
    EXPECT_EQ(splitter->GetSashPosition(), height - sash);
    EXPECT_FALSE(splitter->IsDragPermitted());
    EXPECT_FALSE(splitter->OnSashPositionChange(100));
    splitter->Dock(4);
    EXPECT_TRUE(splitter->IsDragPermitted());
    EXPECT_TRUE(splitter->OnSashPositionChange(100));
    // Undocking records the side it came from and blocks drags again. The sash returns to the
    // place the drag gave it and not to the initial 150.
    splitter->Dock(0);
    EXPECT_EQ(splitter->GetPreviousDockState(), 4);
    EXPECT_FALSE(splitter->IsDragPermitted());
    EXPECT_NEAR(splitter->GetSashPosition(), before + 60, 3);
}

TEST_F(SplitterWindowTest, NoSashStyleDrawsAndHandlesNothing)
{
    auto* splitter = new clSplitterWindow(
        m_panel, wxID_ANY, wxDefaultPosition, wxSize(400, 300), wxSP_NOSASH, "nosash", 2, false, true, &m_menus);
    splitter->SplitVertically(new wxPanel(splitter), new wxPanel(splitter), 200);
    m_sizer->Add(splitter, 1, wxEXPAND);
    ShowFrame();
    EXPECT_TRUE(splitter->GetGripArea().IsEmpty());
    // Ctrl and Alt would dock an ordinary splitter from anywhere on its sash, and x = 202 is just
    // past the split at 200. Without a sash even this must do nothing.
    DoubleClickAt(splitter->ClientToScreen(wxPoint(202, 150)), wxMOD_CONTROL | wxMOD_ALT);
    EXPECT_EQ(splitter->GetDockState(), 0);
}

TEST_F(SplitterWindowTest, SashTakesTheSplittersOwnColourOnceOneIsSet)
{
    clSplitterWindow* splitter = MakePropertiesSplitter();
    const wxRect grip = splitter->GetGripArea();
    ASSERT_FALSE(grip.IsEmpty());
    // Inside the sash, between its edge lines and away from the grip.
    const wxPoint inSash(grip.x + grip.width / 2, grip.y > 40 ? 20 : grip.GetBottom() + 20);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
    // Until a background is set, the sash shows the system's button face colour.
    EXPECT_EQ(WaitForShownColour(splitter, inSash, face), face);
    // Two colours in turn show that a later change is picked up too, not just the first one.
    for (const wxColour& colour : { wxColour(190, 190, 190), wxColour(235, 235, 235) }) {
        splitter->SetBackgroundColour(colour);
        splitter->Refresh();
        EXPECT_EQ(WaitForShownColour(splitter, inSash, colour), colour);
    }
}

TEST_F(SplitterWindowTest, CursorsFromBuiltinPictures)
{
    using namespace BuiltinImageId;
    // A picture or mask id that names no cursor gives back a cursor that is not OK, which the
    // caller has to test for.
    EXPECT_FALSE(MakeCursorFromBitmaps(0, ToLeftEdgeCursorMask, 7, 7).IsOk());
    EXPECT_FALSE(MakeCursorFromBitmaps(ToLeftEdgeCursor, -1, 7, 7).IsOk());
    // Ids of the preview table name no cursor picture.
    EXPECT_FALSE(MakeCursorFromBitmaps(LowerCaseGlyphs + 7, LowerCaseGlyphs + 8, 7, 7).IsOk());
    // Each pair names the picture first and its mask second, the order in which
    // MakeCursorFromBitmaps takes them.
    const int pairs[][2] = { { ToLeftEdgeCursor, ToLeftEdgeCursorMask }, { ToRightEdgeCursor, ToRightEdgeCursorMask },
        { ToTopEdgeCursor, ToTopEdgeCursorMask }, { ToBottomEdgeCursor, ToBottomEdgeCursorMask },
        { ArrowCursor, ArrowCursorMask } };
    for (const auto& pair : pairs)
        EXPECT_TRUE(MakeCursorFromBitmaps(pair[0], pair[1], 7, 7).IsOk()) << pair[0];
}

} // namespace
