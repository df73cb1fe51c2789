// Waiting in tests on conditions: see EventLoopWait.h.
#include "EventLoopWait.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <cstdlib>
#include <thread>

namespace qeltest {

namespace {

using Clock = std::chrono::steady_clock;

// Inside a yield (a handler run by one), the toolkit's own events cannot be dispatched again: only the events the
// program queued are.
bool InsideYield()
{
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return loop != nullptr && loop->IsYielding();
}

// Without an application object nothing counts as pending, so WaitForIdle settles at its first
// check. Native events count only outside a yield: inside one PumpPending could not dispatch them,
// and counting them would keep WaitForIdle spinning to its deadline.
bool EventsPending()
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (app == nullptr)
        return false;
    return app->HasPendingEvents() || (app->IsGUI() && !InsideYield() && app->Pending());
}

} // namespace

void PumpPending()
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (app == nullptr)
        return;
    if (app->IsGUI() && !InsideYield())
        app->Yield(true); // native events, then the program's pending events and the idle handlers once
    else
        app->ProcessPendingEvents();
}

bool WaitFor(
    const std::function<bool()>& condition, std::chrono::milliseconds deadline, std::chrono::milliseconds interval)
{
    // PollFor keeps the time; the pump is part of each check and comes first, so even the first
    // check sees the effect of events already queued.
    return PollFor(
        [&condition] {
            PumpPending();
            return condition();
        },
        deadline, interval);
}

bool PollFor(
    const std::function<bool()>& condition, std::chrono::milliseconds deadline, std::chrono::milliseconds interval)
{
    // The clock is a steady one, so a change of the system time neither cuts the wait short nor
    // stretches it.
    const auto end = Clock::now() + deadline;
    for (;;) {
        if (condition())
            return true;
        // The clock is read only after a failed check. A deadline of 0 ms therefore still gives
        // one check, and a condition that came true during the last sleep still counts as met.
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(interval);
    }
}

bool WaitForIdle(std::chrono::milliseconds deadline)
{
    return WaitFor([] { return !EventsPending(); }, deadline);
}

void PumpFor(std::chrono::milliseconds span)
{
    const auto end = Clock::now() + span;
    while (Clock::now() < end) {
        PumpPending();
        std::this_thread::sleep_for(kDefaultPollInterval);
    }
}

ScopedEnv::ScopedEnv(const char* name, const char* value)
    : m_name(name)
{
    // The old value is copied, since the pointer from getenv need not survive the setenv below.
    // m_had tells a variable set to an empty text from one that was not set, which the destructor
    // must remove again.
    if (const char* old = std::getenv(name)) {
        m_old = old;
        m_had = true;
    }
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::ScopedEnv(const char* name, const wxString& value)
    : ScopedEnv(name, value.utf8_str().data())
{
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

} // namespace qeltest
