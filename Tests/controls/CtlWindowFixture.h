// A shown frame with a panel for the window tests of the controls, and the waits simulated input needs
// under Xvfb (no window manager: the frame must be shown, raised and focused before keys arrive).
#pragma once

#include "ScreenGrab.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <functional>

namespace qeltest {

// Runs the event loop for about ms milliseconds.
inline void Spin(int ms = 50)
{
    wxStopWatch watch;
    do {
        wxYield();
        wxMilliSleep(5);
    } while (watch.Time() < ms);
}

// Runs the event loop until the condition holds or timeoutMs passed; returns the condition.
inline bool SpinUntil(const std::function<bool()>& condition, int timeoutMs = 3000)
{
    wxStopWatch watch;
    while (!condition()) {
        if (watch.Time() > timeoutMs)
            return false;
        wxYield();
        wxMilliSleep(5);
    }
    return true;
}

class CtlWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(20, 20), wxSize(640, 480));
        m_panel = new wxPanel(m_frame, wxID_ANY);
        m_sizer = new wxBoxSizer(wxVERTICAL);
        m_panel->SetSizer(m_sizer);
    }

    void TearDown() override
    {
        m_frame->Destroy();
        Spin(20);
    }

    // Lays out, shows, raises and focuses the frame and waits until it is on the screen.
    void ShowFrame()
    {
        m_panel->Layout();
        m_frame->Show();
        m_frame->Raise();
        m_frame->SetFocus();
        SpinUntil([this] { return m_frame->IsShownOnScreen(); });
        Spin(150);
    }

    void Focus(wxWindow* window)
    {
        window->SetFocus();
        SpinUntil([window] { return wxWindow::FindFocus() == window; }, 1000);
        Spin(30);
    }

    void Type(const wxString& text)
    {
        for (wxUniChar c : text) {
            m_sim.Char(static_cast<int>(c.GetValue()));
            Spin(20);
        }
    }

    void Key(int key, int modifiers = wxMOD_NONE)
    {
        m_sim.Char(key, modifiers);
        Spin(30);
    }

    void ClickAt(const wxPoint& screen, int button = wxMOUSE_BTN_LEFT)
    {
        m_sim.MouseMove(screen);
        Spin(30);
        m_sim.MouseClick(button);
        Spin(60);
    }

    void ClickCentre(wxWindow* window) { ClickAt(window->GetScreenRect().GetPosition() + window->GetSize() / 2); }

    // The frame as the screen shows it, saved as a PNG in the artefact folder.
    wxString Screenshot(const wxString& name, wxWindow* window = nullptr)
    {
        wxWindow* target = window ? window : m_frame;
        Spin(100);
        const wxImage shot = GrabScreen(target->GetScreenRect());
        wxFileName::Mkdir(ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const wxString path = ArtifactDir() + wxFileName::GetPathSeparator() + name + ".png";
        shot.SaveFile(path, wxBITMAP_TYPE_PNG);
        m_lastShot = shot;
        return path;
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    wxBoxSizer* m_sizer = nullptr;
    wxUIActionSimulator m_sim;
    wxImage m_lastShot;
};

} // namespace qeltest
