// Runs the stand-in server's job work (analysis, processing, printing, previews, deletion) on worker threads,
// one step at a time: in real time with a short delay between steps, or in step mode, where a test or the
// control tool advances it, so that the sequence of states is the same on every run.
//
// Several workers run at once in real time, so that a file that keeps its reader busy up to its limit holds
// no other job: each worker takes the first job in turn whose step is not already running elsewhere. One job's
// steps never overlap and run in the order they were added, so a job's states (and the notices the client gets
// of them) keep their order. In step mode the steps run one after the other, in the same order as with one
// worker.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace Palindo {

class JobSimulator {
public:
    using Action = std::function<void()>;

    // delayMs: pause between two steps of a worker in real-time mode. workers: threads running steps (at least 1).
    JobSimulator(bool stepMode, int delayMs, int workers = 1);
    ~JobSimulator();
    JobSimulator(const JobSimulator&) = delete;
    JobSimulator& operator=(const JobSimulator&) = delete;

    // The workers a server runs when none are asked for: one per core, and never fewer than two, so that a
    // slow file always leaves a worker for the rest.
    static int DefaultWorkerCount();

    // Adds a sequence of steps for a job (or -1 for server work). Sequences of one job run one after the
    // other; the jobs take turns step by step in the order they first got work.
    void Enqueue(int jobId, std::deque<Action> steps);
    // Drops every step still waiting for the job (a step of it running now ends as it is).
    void Cancel(int jobId);
    // Cancel, then waits until no step of the job runs any longer (not from a step of the same job).
    void CancelAndWait(int jobId);
    // Step mode: runs up to `count` steps and waits for them; returns the number run. Calls from several
    // threads run one after the other.
    size_t Step(size_t count);
    void SetPaused(bool paused);
    void SetStepMode(bool stepMode);
    bool IsPaused() const;
    bool IsStepMode() const;
    size_t Pending() const;
    // Waits until no step is waiting or running (real-time mode); false on time-out.
    bool WaitIdle(int timeoutMs);
    // True on a worker thread while it runs a step: the server tells its own writes from the client's.
    static bool InSimulatorStep();

private:
    void Run();
    bool CanRun() const;
    // Takes the first job in turn whose step is not running now; false when there is none.
    bool TakeNext(int& job, Action& action);
    bool IsIdle() const { return m_order.empty() && m_running.empty(); }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<int> m_order; // every job with waiting steps, once, in turn
    std::map<int, std::deque<std::deque<Action>>> m_work;
    std::set<int> m_running; // jobs with a step running now
    bool m_stepMode;
    int m_delayMs;
    bool m_paused = false;
    bool m_stop = false;
    size_t m_stepsAllowed = 0;
    size_t m_stepsRun = 0;
    std::mutex m_stepCallMutex; // one Step call at a time: each counts its own steps
    std::vector<std::thread> m_threads;
};

} // namespace Palindo
