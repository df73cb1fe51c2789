// Acts as a user on the main window while the waits are measured (QEL_WAITS_LOG with QEL_WAITS_STEPS): each
// step goes through the handler a click or a wheel turn reaches, and ends when the GUI thread is idle with the
// step's result shown; what it kept the user waiting goes to the figures file. Never made otherwise.
#pragma once

#include "core/WaitRecorder.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class MainFrame;
class clListBook;

// The steps a run may name, in QEL_WAITS_STEPS (comma-separated, run in the order given):
//   select-job          selects the next job of the list (the first, then the second, ...) until its pages show
//   open-preferences    the Preferences menu command until the dialog shows
//   preferences-pages   a click on each preferences page not yet shown, then on each tab of its notebooks
//   close-preferences   the dialog's Cancel until it is gone
//   job-pages           the same as preferences-pages on the job view's pages (a job must be selected)
//   wheel-flick         50 wheel steps down in the job list, each handed over once the one before was handled
// The start-up (from QEL_WAITS_STARTED_NS to the filled list shown) is always measured first.
class UserWaitSteps : public wxEvtHandler {
public:
    static constexpr int kWheelFlickSteps = 50;

    UserWaitSteps(MainFrame& frame, WaitRecorder& recorder, WaitLogFile& log, const std::vector<std::string>& steps,
        std::function<void()> finished);
    ~UserWaitSteps() override;

    void Start(std::int64_t programStart);
    // The GUI thread has nothing left to do: ends the running step when its result shows, else starts the next.
    void OnIdle();

private:
    struct Action {
        std::string name;
        std::function<void()> act;
        // True once the step's result shows; none: idle is enough.
        std::function<bool()> done;
        // Set for a step that becomes its actions only when it is reached (the pages are known only then).
        std::function<std::vector<Action>()> expand;
        // Actions of one group (the wheel steps of a flick) are reported together.
        std::string group;
    };

    std::vector<Action> ActionsOf(const std::string& step);
    std::vector<Action> PageActions(clListBook* book, const std::string& prefix);
    std::vector<Action> TabActions(wxWindow* page, const std::string& prefix);
    std::vector<Action> SelectJobActions();
    std::vector<Action> WheelFlickActions();
    void ScheduleNext();
    void Begin(Action action);
    void Finish(std::int64_t now);
    void WriteGroup(std::int64_t now);
    void WriteMemory(const char* when);
    void OnDeadline(wxTimerEvent& event);

    MainFrame& m_frame;
    WaitRecorder& m_recorder;
    WaitLogFile& m_log;
    std::function<void()> m_finished;
    std::deque<Action> m_queue;
    Action m_current;
    bool m_running = false;
    bool m_waiting = false;
    bool m_scheduled = false;
    int m_jobsSelected = 0;
    wxTimer m_deadline;
    // The group being run: its beginning, longest busy stretch, longest single step and count.
    std::string m_group;
    std::int64_t m_groupBegan = 0;
    std::int64_t m_groupLongest = 0;
    std::int64_t m_groupLongestStep = 0;
    int m_groupBlocks = 0;
    int m_groupSteps = 0;
};
