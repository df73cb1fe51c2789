// How long the GUI thread keeps the user waiting: the stretches it is busy (from the first event it handles
// after being idle until it is idle again), summed up per user step. Opt-in for measuring: the program makes one
// only when QEL_WAITS_LOG names a file; otherwise nothing is recorded and the hooks cost one pointer check.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The environment variables of the measuring: the file the figures go to, the steps to run, and the moment the
// program was started (nanoseconds since the epoch, e.g. `date +%s%N`), for the start-up step.
constexpr const char* kWaitsLogVariable = "QEL_WAITS_LOG";
constexpr const char* kWaitsStepsVariable = "QEL_WAITS_STEPS";
constexpr const char* kWaitsStartedVariable = "QEL_WAITS_STARTED_NS";

// What one step kept the user waiting, in microseconds: from the action to idle with its result shown (total),
// the longest stretch the thread was busy meanwhile, and how many stretches there were.
struct StepWaits {
    std::string name;
    std::int64_t totalMicros = 0;
    std::int64_t longestMicros = 0;
    int blocks = 0;
};

// One line of the figures file: `step <name> total_us <n> longest_us <n> blocks <n>`, integers only, so that the
// file reads the same whatever the user's locale.
std::string FormatStepLine(const StepWaits& waits);

// The bookkeeping alone: every time is given by the caller (microseconds of one steady clock).
class WaitRecorder {
public:
    // An event is handled: begins a busy stretch when the thread was idle.
    void Busy(std::int64_t now);
    // The thread has nothing left to do: ends the busy stretch.
    void Idle(std::int64_t now);
    bool IsBusy() const { return m_busy; }

    // A step begins at `now` (the action, or the program's start for the start-up).
    void BeginStep(const std::string& name, std::int64_t now);
    bool IsStepRunning() const { return m_stepRunning; }
    // Ends the step at `now`; a stretch still running counts up to `now`.
    StepWaits EndStep(std::int64_t now);

private:
    void AddStretch(std::int64_t begin, std::int64_t end);

    bool m_busy = false;
    std::int64_t m_busySince = 0;
    bool m_stepRunning = false;
    std::int64_t m_stepBegan = 0;
    StepWaits m_step;
};

// The file the figures are appended to, a line at a time, flushed at once so that a program that is killed keeps
// what it measured.
class WaitLogFile {
public:
    // False when the file cannot be opened for appending.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_file != nullptr; }
    bool WriteLine(const std::string& line);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> m_file;
};

// Microseconds of the steady clock the recorder's times are given in.
std::int64_t WaitClockMicros();
// Microseconds of the wall clock since the epoch, the clock QEL_WAITS_STARTED_NS is given in.
std::int64_t WallClockMicros();
// The program's start on the steady clock (`now`), from QEL_WAITS_STARTED_NS and the wall clock at `now`; `now`
// when the variable is missing, not a number, in the future or more than an hour ago (not this program's start).
std::int64_t ProgramStartMicros(const char* startedNs, std::int64_t now, std::int64_t wallNow);
// The steps of QEL_WAITS_STEPS, separated by commas; blanks around a name and empty names are left out.
std::vector<std::string> SplitWaitSteps(const char* text);
