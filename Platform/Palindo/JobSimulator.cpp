#include "Platform/Palindo/JobSimulator.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace Palindo {

namespace {
thread_local bool t_inStep = false;
thread_local int t_stepJob = 0;
} // namespace

JobSimulator::JobSimulator(bool stepMode, int delayMs, int workers)
    : m_stepMode(stepMode)
    , m_delayMs(delayMs < 0 ? 0 : delayMs)
{
    const int count = std::max(1, workers);
    for (int i = 0; i < count; ++i) {
        try {
            m_threads.emplace_back([this] { Run(); });
        } catch (const std::system_error&) {
            // No more threads to be had: the workers already running do the work.
            if (!m_threads.empty())
                break;
            throw;
        }
    }
}

JobSimulator::~JobSimulator()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_done.notify_all();
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

int JobSimulator::DefaultWorkerCount()
{
    return std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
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
    m_order.erase(std::remove(m_order.begin(), m_order.end(), jobId), m_order.end());
    m_done.notify_all();
}

void JobSimulator::CancelAndWait(int jobId)
{
    Cancel(jobId);
    if (t_inStep && t_stepJob == jobId)
        return; // its own step: it ends when the caller returns
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return m_stop || m_running.count(jobId) == 0; });
}

size_t JobSimulator::Step(size_t count)
{
    std::lock_guard<std::mutex> calls(m_stepCallMutex);
    std::unique_lock<std::mutex> lock(m_mutex);
    const size_t start = m_stepsRun;
    const size_t target = start + count;
    m_stepsAllowed += count;
    m_wake.notify_all();
    // Waits until the steps ran or nothing is left to run.
    m_done.wait_for(lock, std::chrono::seconds(10), [&] { return m_stop || m_stepsRun >= target || IsIdle(); });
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
    return m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return IsIdle(); });
}

bool JobSimulator::CanRun() const
{
    if (m_stepMode) {
        // One step at a time, so that the steps run in the same order on every run.
        if (m_stepsAllowed == 0 || !m_running.empty())
            return false;
    } else if (m_paused) {
        return false;
    }
    // The running jobs are few (one per worker at most), so the look ends after a few entries.
    return std::any_of(m_order.begin(), m_order.end(), [this](int job) { return m_running.count(job) == 0; });
}

bool JobSimulator::TakeNext(int& job, Action& action)
{
    const auto next = std::find_if(
        m_order.begin(), m_order.end(), [this](int candidate) { return m_running.count(candidate) == 0; });
    if (next == m_order.end())
        return false;
    job = *next;
    m_order.erase(next);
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
    m_running.insert(job);
    return true;
}

void JobSimulator::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (!CanRun()) {
            m_done.notify_all();
            m_wake.wait(lock);
            continue;
        }
        if (!m_stepMode && m_delayMs > 0) {
            // Real time: let the client see each state for a moment; a stop, pause or cancel may come meanwhile.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_delayMs);
            m_wake.wait_until(lock, until, [this] { return m_stop || m_stepMode || m_paused; });
            if (!CanRun())
                continue;
        }
        int job = 0;
        Action action;
        if (!TakeNext(job, action))
            continue;
        if (m_stepMode && m_stepsAllowed > 0)
            --m_stepsAllowed;
        lock.unlock();
        t_inStep = true;
        t_stepJob = job;
        action();
        t_inStep = false;
        action = nullptr; // what the step holds goes before the next one
        lock.lock();
        m_running.erase(job);
        ++m_stepsRun;
        m_done.notify_all();
        // A worker waiting for this job's next step, or for the one step allowed at a time, may take it now.
        m_wake.notify_all();
    }
}

} // namespace Palindo
