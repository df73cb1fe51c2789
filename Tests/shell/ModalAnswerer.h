#pragma once
// Ends the next modal box with an answer. A click that opens the box is handled inside a yield, where idle calls are
// held back, so the box is found from a timer (timers run in the box's own loop); it gives up after the wait deadline
// so that a box that never comes cannot hold the test.

#include "EventLoopWait.h"

#include <wx/dialog.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

namespace qeltest {

class ModalAnswerer {
public:
    explicit ModalAnswerer(int answer)
        : m_answer(answer)
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
        m_timer.Start(20);
    }
    int Asked() const { return m_asked; }

private:
    void Poll()
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog && dialog->IsModal()) {
                ++m_asked;
                m_timer.Stop();
                dialog->EndModal(m_answer);
                return;
            }
        }
        if (m_watch.Time() > qeltest::kDefaultWaitDeadline.count())
            m_timer.Stop();
    }

    int m_answer;
    int m_asked = 0;
    wxTimer m_timer;
    wxStopWatch m_watch;
};

} // namespace qeltest
