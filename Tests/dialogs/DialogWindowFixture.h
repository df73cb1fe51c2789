// The window fixture of the dialog tests: a toolkit assertion fails the test, a stand-in main window answers
// the dialogs' calls, and a dialog is shown modally while a script drives it.
#pragma once

#include "FakeMainFrame.h"
#include "Tests/controls/CtlWindowFixture.h"
#include "Tests/controls/FailOnAssert.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>

namespace qeltest {

class DialogWindowFixture : public CtlWindowFixture {
protected:
    void SetUp() override
    {
        FailOnToolkitAssert();
        CtlWindowFixture::SetUp();
    }

    // Runs run (which shows the dialog modally) and the script once the dialog is on the screen; a dialog that
    // nothing ended is ended with -99.
    int RunScripted(wxDialog& dialog, const std::function<void()>& script, const std::function<int()>& run)
    {
        // The give-up clock starts once the script is done: on a loaded machine the script itself (pages built,
        // screenshots taken) can take longer than the dialog is given to close afterwards.
        wxTimer giveUp;
        giveUp.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
            if (dialog.IsModal())
                dialog.EndModal(-99);
        });
        wxTimer start;
        start.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            SpinUntil([&dialog] { return dialog.IsShownOnScreen(); });
            dialog.Raise();
            EXPECT_TRUE(qeltest::WaitForIdle());
            script();
            giveUp.StartOnce(15000);
        });
        start.StartOnce(100);
        return run();
    }

    int RunModal(wxDialog& dialog, const std::function<void()>& script)
    {
        return RunScripted(dialog, script, [&dialog] { return dialog.ShowModal(); });
    }

    // A button press as the button sends it (the simulated mouse misses buttons that a relayout just moved).
    static void Press(wxWindow* button)
    {
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(press);
        EXPECT_TRUE(qeltest::WaitForIdle());
    }

    FakeMainFrame m_main;
};

} // namespace qeltest
