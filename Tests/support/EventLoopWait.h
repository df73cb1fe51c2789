// Waiting in tests: the event loop is spun until what the test needs has happened, never for a fixed time, so that a
// test is as fast as the machine allows and still passes on a loaded one.
#pragma once

#include <wx/string.h>

#include <chrono>
#include <functional>
#include <string>

namespace qeltest {

// Generous on purpose: CI may run the window tests on two loaded cores under sanitizers.
constexpr std::chrono::milliseconds kDefaultWaitDeadline { 20000 };

// Processes the events already pending (and the idle handlers once) without waiting for anything.
void PumpPending();

// Short enough that a met condition is seen at once, long enough not to spin a core the program under test needs.
constexpr std::chrono::milliseconds kDefaultPollInterval { 5 };

// Spins the event loop, yielding briefly between checks, until the condition holds or the deadline passes; whether
// it held. A condition that is costly to check (it runs a program, grabs the screen) is given a longer interval.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kDefaultWaitDeadline,
    std::chrono::milliseconds interval = kDefaultPollInterval);

// Checks the condition every interval until it holds or the deadline passes, WITHOUT running the event loop; whether
// it held. For conditions outside the process (a child program's log, its end) where the toolkit must not run: it
// would reap a child the test waits for itself.
bool PollFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline,
    std::chrono::milliseconds interval = kDefaultPollInterval);

// Spins the event loop until no event is pending any more (layout and paint requests answered) or the deadline
// passes; whether it settled.
bool WaitForIdle(std::chrono::milliseconds deadline = kDefaultWaitDeadline);

// Spins the event loop for the whole span. Only for a test that must show that something does NOT happen within a
// time: the caller says why next to the call.
void PumpFor(std::chrono::milliseconds span);

// Sets an environment variable (or removes it for a null value) for one scope, then restores what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ScopedEnv(const char* name, const wxString& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

} // namespace qeltest
