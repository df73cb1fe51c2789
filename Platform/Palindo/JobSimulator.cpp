#include "Platform/Palindo/JobSimulator.h"

#include <algorithm>
#include <chrono>

namespace Palindo {

namespace {
thread_local bool t_inStep = false;
}

JobSimulator::JobSimulator(bool stepMode, int delayMs)
    : m_stepMode(stepMode)
    , m_delayMs(delayMs < 0 ? 0 : delayMs)
    , m_thread([this] { Run(); })
{
}

JobSimulator::~JobSimulator()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_done.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool JobSimulator::InSimulatorStep()
{
    return t_inStep;
}

void JobSimulator::Enqueue(int jobId, std::deque<Action> steps)
{
    if (steps.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto& sequences = m_work[jobId];
        if (sequences.empty())
            m_order.push_back(jobId);
        sequences.push_back(std::move(steps));
    }
    m_wake.notify_all();
}

void JobSimulator::Cancel(int jobId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_work.erase(jobId);
    for (auto it = m_order.begin(); it != m_order.end();) {
        if (*it == jobId)
            it = m_order.erase(it);
        else
            ++it;
    }
    m_done.notify_all();
}

size_t JobSimulator::Step(size_t count)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const size_t start = m_stepsRun;
    const size_t target = start + count;
    m_stepsAllowed += count;
    m_wake.notify_all();
    // Waits until the steps ran or nothing is left to run.
    m_done.wait_for(
        lock, std::chrono::seconds(10), [&] { return m_stop || m_stepsRun >= target || (m_order.empty() && !m_busy); });
    const size_t ran = std::min(count, m_stepsRun - start);
    m_stepsAllowed = 0;
    return ran;
}

void JobSimulator::SetPaused(bool paused)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paused = paused;
    }
    m_wake.notify_all();
}

void JobSimulator::SetStepMode(bool stepMode)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stepMode = stepMode;
        m_stepsAllowed = 0;
    }
    m_wake.notify_all();
}

bool JobSimulator::IsPaused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paused;
}

bool JobSimulator::IsStepMode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stepMode;
}

size_t JobSimulator::Pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t count = 0;
    for (const auto& [job, sequences] : m_work) {
        for (const auto& sequence : sequences)
            count += sequence.size();
    }
    return count;
}

bool JobSimulator::WaitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_order.empty() && !m_busy; });
}

bool JobSimulator::TakeNext(Action& action)
{
    if (m_order.empty())
        return false;
    const int job = m_order.front();
    m_order.pop_front();
    auto& sequences = m_work[job];
    auto& sequence = sequences.front();
    action = std::move(sequence.front());
    sequence.pop_front();
    if (sequence.empty())
        sequences.pop_front();
    if (sequences.empty())
        m_work.erase(job);
    else
        m_order.push_back(job);
    return true;
}

void JobSimulator::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        const bool canRun = !m_order.empty() && (m_stepMode ? m_stepsAllowed > 0 : !m_paused);
        if (!canRun) {
            m_done.notify_all();
            m_wake.wait(lock);
            continue;
        }
        if (!m_stepMode && m_delayMs > 0) {
            // Real time: let the client see each state for a moment; a cancel or stop may come meanwhile.
            m_wake.wait_for(lock, std::chrono::milliseconds(m_delayMs));
            if (m_stop || m_stepMode || m_paused || m_order.empty())
                continue;
        }
        Action action;
        if (!TakeNext(action))
            continue;
        if (m_stepMode && m_stepsAllowed > 0)
            --m_stepsAllowed;
        m_busy = true;
        lock.unlock();
        t_inStep = true;
        action();
        t_inStep = false;
        lock.lock();
        m_busy = false;
        ++m_stepsRun;
        m_done.notify_all();
    }
}

} // namespace Palindo
