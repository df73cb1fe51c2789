// The poll of a printer-side media calibration: once a second it asks the printer remote library for the
// calibration state and reports it to a window through queued events, until a final state, a failed
// request or a stop. The poll never outlives its owner: the owner's destruction stops it and waits for
// its thread, or, when the library stalls, lets the thread end on its own without any target left.
#pragma once

#include <wx/event.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

class CLogger;

// Int of the event: the state, or kCalibrationStatusUnknown. Id 0.
wxDECLARE_EVENT(CalibrationProgressEvent, wxCommandEvent);
// Int 0, id 0; posted once when the poll has ended.
wxDECLARE_EVENT(CalibrationFinishedEvent, wxCommandEvent);

enum CalibrationState : int {
    kCalibrationIdle = 0,
    kCalibrationOnHold = 17,
    kCalibrationMediaCalibrated = 18,
    kCalibrationCanceled = 19,
    kCalibrationFailed = 20,
    kCalibrationDeleting = 21,
    kCalibrationDeleted = 22,
    kCalibrationStatusUnknown = -5,
};

// The state as it is reported: states outside 0 to 22 become kCalibrationStatusUnknown.
int ReportedCalibrationState(int state);
// True for the states that end the poll: every state above 17 (23 and above included).
bool EndsCalibrationPoll(int state);

class CalibrationPoll {
public:
    struct Request {
        std::string portName; // 8-bit, as the library takes it
        int portType = -1; // 4 (USB) gives the connection flag 1
        int handle = 0;
    };

    explicit CalibrationPoll(CLogger* logger = nullptr);
    ~CalibrationPoll();
    CalibrationPoll(const CalibrationPoll&) = delete;
    CalibrationPoll& operator=(const CalibrationPoll&) = delete;

    // Starts a poll that reports to the target; false when a poll still runs or no thread could be made.
    bool Start(const Request& request, wxEvtHandler* target);
    // Asks the running poll to end after its current request (a sleep is cut short).
    void Stop();
    // True while no poll runs or a stop was asked.
    bool IsStopped() const;
    // Ends the poll and detaches it from its target; waits at most the given time for the thread.
    void Shutdown(std::chrono::milliseconds wait);

    // Pause between two requests (tests shorten it).
    void SetInterval(std::chrono::milliseconds interval) { m_interval = interval; }

    // What the poll thread shares with its owner (defined in the source file).
    struct Shared;

private:
    void Reap();

    CLogger* m_logger = nullptr;
    std::chrono::milliseconds m_interval { 1000 };
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
