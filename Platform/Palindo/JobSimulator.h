// Runs the stand-in server's job work (analysis, processing, printing, previews, deletion) on a worker
// thread, one step at a time: in real time with a short delay between steps, or in step mode, where a
// test or the control tool advances it, so that the sequence of states is the same on every run.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace Palindo {

class JobSimulator {
public:
    using Action = std::function<void()>;

    // delayMs: pause between two steps in real-time mode.
    JobSimulator(bool stepMode, int delayMs);
    ~JobSimulator();
    JobSimulator(const JobSimulator&) = delete;
    JobSimulator& operator=(const JobSimulator&) = delete;

    // Adds a sequence of steps for a job (or -1 for server work). Sequences of one job run one after the
    // other; the jobs take turns step by step in the order they first got work.
    void Enqueue(int jobId, std::deque<Action> steps);
    // Drops every step still waiting for the job.
    void Cancel(int jobId);
    // Step mode: runs up to `count` steps on the worker thread and waits for them; returns the number run.
    size_t Step(size_t count);
    void SetPaused(bool paused);
    void SetStepMode(bool stepMode);
    bool IsPaused() const;
    bool IsStepMode() const;
    size_t Pending() const;
    // Waits until no step is waiting (real-time mode); false on time-out.
    bool WaitIdle(int timeoutMs);
    // True on the worker thread while it runs a step: the server tells its own writes from the client's.
    static bool InSimulatorStep();

private:
    void Run();
    bool TakeNext(Action& action);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<int> m_order;
    std::map<int, std::deque<std::deque<Action>>> m_work;
    bool m_stepMode;
    int m_delayMs;
    bool m_paused = false;
    bool m_stop = false;
    size_t m_stepsAllowed = 0;
    size_t m_stepsRun = 0;
    bool m_busy = false;
    std::thread m_thread;
};

} // namespace Palindo
