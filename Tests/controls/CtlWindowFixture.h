// A shown frame with a panel for the window tests of the controls, and the waits simulated input needs
// under Xvfb (no window manager: the frame must be shown, raised and focused before keys arrive).
#pragma once

#include "EventLoopWait.h"
#include "ScreenGrab.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace qeltest {

// A deadline shorter than the shared one is raised to it: a loaded machine must not fail a wait that merely took long.
inline bool SpinUntil(const std::function<bool()>& condition, int timeoutMs = 0)
{
    return WaitFor(condition, std::max(kDefaultWaitDeadline, std::chrono::milliseconds(timeoutMs)));
}

// Simulated input goes to the X server on a connection of its own. Once the server's state shows a press or a release,
// the server has sent the program what that input set off; asking it (the questions below are round trips on the
// toolkit's own connection) leaves those events queued for the program, and the next idle wait handles them.
inline bool ServerShows(const std::function<bool()>& state)
{
    return PollFor(state, kDefaultWaitDeadline, std::chrono::milliseconds(1));
}

inline bool KeyIsDown(int key)
{
    return wxGetKeyState(static_cast<wxKeyCode>(key));
}

inline bool AnyModifierDown()
{
    return KeyIsDown(WXK_SHIFT) || KeyIsDown(WXK_CONTROL) || KeyIsDown(WXK_ALT);
}

inline bool ButtonIsDown(int button)
{
    return wxGetMouseState().ButtonIsDown(static_cast<wxMouseButton>(button));
}

// More than the toolkit's double-click time (400 ms unless the desktop says otherwise): a second click after it is a
// click of its own. Only a real span of time shows that, so the tests that need it pump the loop this long.
constexpr std::chrono::milliseconds DoubleClickTime()
{
    return std::chrono::milliseconds(600);
}

class CtlWindowFixture : public ::testing::Test {
protected:
    static constexpr std::pair<int, int> kModifierKeys[]
        = { { wxMOD_CONTROL, WXK_CONTROL }, { wxMOD_ALT, WXK_ALT }, { wxMOD_SHIFT, WXK_SHIFT } };

    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(20, 20), wxSize(640, 480));
        m_panel = new wxPanel(m_frame, wxID_ANY);
        m_sizer = new wxBoxSizer(wxVERTICAL);
        m_panel->SetSizer(m_sizer);
    }

    void TearDown() override
    {
        wxFrame* frame = m_frame;
        frame->Destroy();
        // The frame goes at the next idle time; the next test must not find it on the screen.
        EXPECT_TRUE(WaitFor([frame] { return wxTopLevelWindows.Find(frame) == nullptr; }));
    }

    // Lays out, shows, raises and focuses the frame and waits until it is on the screen.
    void ShowFrame()
    {
        m_panel->Layout();
        m_frame->Show();
        m_frame->Raise();
        m_frame->SetFocus();
        EXPECT_TRUE(WaitFor([this] { return m_frame->IsShownOnScreen(); }));
        EXPECT_TRUE(WaitForIdle());
    }

    void Focus(wxWindow* window)
    {
        window->SetFocus();
        // A compound control (a grid and its cell window) keeps the focus on whichever of its parts takes the keys.
        EXPECT_TRUE(WaitFor([window] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == window || window->IsDescendant(focus) || focus->IsDescendant(window));
        })) << "the focus never reached "
            << window->GetClassInfo()->GetClassName() << ", it is on "
            << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"nothing");
        EXPECT_TRUE(WaitForIdle());
    }

    void Type(const wxString& text)
    {
        for (wxUniChar c : text)
            Key(static_cast<int>(c.GetValue()));
    }

    // Presses and releases the key (with its modifiers) and waits until the program has handled what it set off.
    void Key(int key, int modifiers = wxMOD_NONE)
    {
        m_sim.KeyDown(key, modifiers);
        EXPECT_TRUE(ServerShows([key] { return KeyIsDown(key); })) << "key " << key << " was never pressed";
        m_sim.KeyUp(key, modifiers);
        EXPECT_TRUE(ServerShows([key] { return !KeyIsDown(key) && !AnyModifierDown(); }))
            << "key " << key << " was never let go";
        EXPECT_TRUE(WaitForIdle());
    }

    // Holds the modifier keys down (or lets them go) until the server shows it.
    void HoldModifiers(int modifiers)
    {
        for (const auto& [flag, key] : kModifierKeys) {
            if (modifiers & flag) {
                m_sim.KeyDown(key);
                EXPECT_TRUE(ServerShows([key = key] { return KeyIsDown(key); }));
            }
        }
    }

    void ReleaseModifiers(int modifiers)
    {
        for (const auto& [flag, key] : kModifierKeys) {
            if (modifiers & flag)
                m_sim.KeyUp(key);
        }
        EXPECT_TRUE(ServerShows([] { return !AnyModifierDown(); }));
    }

    // Moves the pointer and waits until the X server has it there and the program has handled the motion.
    void MoveTo(const wxPoint& screen)
    {
        m_sim.MouseMove(screen);
        EXPECT_TRUE(ServerShows([screen] { return wxGetMouseState().GetPosition() == screen; }))
            << "the pointer never reached " << screen.x << "," << screen.y;
        EXPECT_TRUE(WaitForIdle());
    }

    void Press(int button = wxMOUSE_BTN_LEFT)
    {
        m_sim.MouseDown(button);
        EXPECT_TRUE(ServerShows([button] { return ButtonIsDown(button); })) << "the button was never pressed";
        EXPECT_TRUE(WaitForIdle());
    }

    void Release(int button = wxMOUSE_BTN_LEFT)
    {
        m_sim.MouseUp(button);
        EXPECT_TRUE(ServerShows([button] { return !ButtonIsDown(button); })) << "the button was never let go";
        EXPECT_TRUE(WaitForIdle());
    }

    // Pressed and let go at once, as a hand clicks (a control that repeats while it is held must not see a hold),
    // count times in a row; then waits until the program has handled the clicks.
    void ClickAt(const wxPoint& screen, int button = wxMOUSE_BTN_LEFT, int count = 1)
    {
        MoveTo(screen);
        for (int click = 0; click < count; ++click) {
            m_sim.MouseDown(button);
            EXPECT_TRUE(ServerShows([button] { return ButtonIsDown(button); })) << "the button was never pressed";
            m_sim.MouseUp(button);
            EXPECT_TRUE(ServerShows([button] { return !ButtonIsDown(button); })) << "the button was never let go";
        }
        EXPECT_TRUE(WaitForIdle());
    }

    void ClickCentre(wxWindow* window) { ClickAt(window->GetScreenRect().GetPosition() + window->GetSize() / 2); }

    // The colour the screen shows at a point of the window once it is the one wanted (a repaint reaches the screen
    // some time after the change that asked for it), or what it shows when the deadline passed.
    wxColour WaitForShownColour(
        wxWindow* window, const wxPoint& offset, const std::function<bool(const wxColour&)>& wanted)
    {
        wxColour shown;
        WaitFor(
            [&] {
                shown = ShownColourAt(window, offset);
                return wanted(shown);
            },
            kDefaultWaitDeadline, std::chrono::milliseconds(20));
        return shown;
    }

    wxColour WaitForShownColour(wxWindow* window, const wxPoint& offset, const wxColour& expected)
    {
        return WaitForShownColour(window, offset, [&expected](const wxColour& shown) { return shown == expected; });
    }

    // The frame as the screen shows it, saved as a PNG in the artefact folder.
    wxString Screenshot(const wxString& name, wxWindow* window = nullptr)
    {
        return ScreenshotShowing(name, window, [](const wxImage&) { return true; });
    }

    // The window as the screen shows it once the picture holds what the test looks for (a repaint reaches the screen
    // some time after the change that asked for it), or as it shows it when the deadline passed; saved as a PNG in
    // the artefact folder, and kept in m_lastShot.
    wxString ScreenshotShowing(const wxString& name, wxWindow* window, const std::function<bool(const wxImage&)>& shows)
    {
        wxWindow* target = window ? window : m_frame;
        WaitForIdle();
        WaitFor(
            [&] {
                m_lastShot = GrabScreen(target->GetScreenRect());
                return shows(m_lastShot);
            },
            kDefaultWaitDeadline, std::chrono::milliseconds(20));
        wxFileName::Mkdir(ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const wxString path = ArtifactDir() + wxFileName::GetPathSeparator() + name + ".png";
        m_lastShot.SaveFile(path, wxBITMAP_TYPE_PNG);
        return path;
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    wxBoxSizer* m_sizer = nullptr;
    wxUIActionSimulator m_sim;
    wxImage m_lastShot;
};

} // namespace qeltest
