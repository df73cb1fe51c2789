// A few threads sharing one piece of work: the calling thread and helpers started for the time of one call.
// Used where many ticket files are read or written at once, which one thread would do one after the other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace Palindo {

// How many threads `items` pieces of work deserve: one per `perThread` items, at most `limit` and the cores.
inline size_t ThreadsFor(size_t items, size_t perThread, size_t limit)
{
    const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
    return std::max<size_t>(1, std::min({ cores, limit, (items + perThread - 1) / perThread }));
}

// Runs `work` on `threads` threads, this one among them, and returns when every run has returned. The work
// takes its items itself (an atomic counter), so that fewer threads than asked (none could be started) still
// do all of it.
template <typename Work> void RunOnThreads(size_t threads, const Work& work)
{
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace Palindo
