/*
 * Measures how long a thread stays busy during named steps and appends the results to a text file.
 * Busy and Idle mark the edges of a stretch, and AddStretch credits it to the step opened by
 * BeginStep, if there is one. EndStep closes the step and returns its figures, which
 * FormatStepLine turns into a line for WaitLogFile. Busy state and step state are independent, so
 * a stretch may overlap the start or end of a step.
 */
#include "WaitRecorder.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

std::string FormatStepLine(const StepWaits& waits)
{
    // std::to_string of an integer never groups digits, whatever the locale.
    return "step " + waits.name + " total_us " + std::to_string(waits.totalMicros) + " longest_us "
        + std::to_string(waits.longestMicros) + " blocks " + std::to_string(waits.blocks);
}

void WaitRecorder::Busy(std::int64_t now)
{
    // Later events in the same stretch must not move its start, or the stretch would look shorter
    // than it was.
    if (m_busy)
        return;
    m_busy = true;
    m_busySince = now;
}

void WaitRecorder::Idle(std::int64_t now)
{
    if (!m_busy)
        return;
    m_busy = false;
    AddStretch(m_busySince, now);
}

void WaitRecorder::BeginStep(const std::string& name, std::int64_t now)
{
    m_stepRunning = true;
    m_stepBegan = now;
    // Clears the figures but leaves the busy state alone, so a stretch already running still
    // counts towards the new step.
    m_step = StepWaits {};
    m_step.name = name;
}

StepWaits WaitRecorder::EndStep(std::int64_t now)
{
    if (!m_stepRunning)
        return StepWaits {};
    // Has to come before m_stepRunning is cleared, because AddStretch ignores stretches outside a
    // step. The thread stays marked busy, so the rest of the stretch can count for a following
    // step.
    if (m_busy)
        AddStretch(m_busySince, now);
    m_stepRunning = false;
    m_step.totalMicros = std::max<std::int64_t>(0, now - m_stepBegan);
    return m_step;
}

void WaitRecorder::AddStretch(std::int64_t begin, std::int64_t end)
{
    if (!m_stepRunning || end < m_stepBegan)
        return;
    // A stretch that began before the step counts from the step's beginning: the user waited only from there.
    const std::int64_t length = end - std::max(begin, m_stepBegan);
    // With a step begun at 1000, a stretch from 400 to 1500 has length 500.
    m_step.longestMicros = std::max(m_step.longestMicros, length);
    ++m_step.blocks;
}

bool WaitLogFile::Open(const std::string& path)
{
    m_file.reset(std::fopen(path.c_str(), "a"));
    return IsOpen();
}

bool WaitLogFile::WriteLine(const std::string& line)
{
    if (!m_file)
        return false;
    // A buffered write can fail as late as the flush, so both results decide the outcome.
    return std::fputs((line + "\n").c_str(), m_file.get()) >= 0 && std::fflush(m_file.get()) == 0;
}

std::int64_t WaitClockMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t WallClockMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t ProgramStartMicros(const char* startedNs, std::int64_t now, std::int64_t wallNow)
{
    if (startedNs == nullptr || *startedNs == '\0')
        return now;
    char* end = nullptr;
    const long long started = std::strtoll(startedNs, &end, 10);
    if (end == startedNs || *end != '\0' || started <= 0)
        return now;
    // The two clocks have unrelated origins, so only the elapsed time is carried over: a start of
    // 5000000000 ns with wallNow 5250000 gives 250000, and now 900000 becomes 650000.
    const std::int64_t elapsed = wallNow - started / 1000;
    if (elapsed < 0 || elapsed > std::int64_t(3600) * 1000 * 1000)
        return now;
    return now - elapsed;
}

std::vector<std::string> SplitWaitSteps(const char* text)
{
    std::vector<std::string> steps;
    if (text == nullptr)
        return steps;
    const std::string all(text);
    std::size_t begin = 0;
    while (begin <= all.size()) {
        std::size_t end = all.find(',', begin);
        if (end == std::string::npos)
            end = all.size();
        std::string name = all.substr(begin, end - begin);
        const auto first = name.find_first_not_of(" \t");
        const auto last = name.find_last_not_of(" \t");
        if (first != std::string::npos)
            steps.push_back(name.substr(first, last - first + 1));
        begin = end + 1;
    }
    return steps;
}
