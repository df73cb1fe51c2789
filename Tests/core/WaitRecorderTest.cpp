/*
 * Checks how busy and idle marks are turned into waiting figures per step, how those figures are
 * written out, and how the two settings texts are read. Times are passed in as plain numbers, so
 * the recorder tests need no clock and no real waiting. A step is begun, busy and idle marks
 * follow, and ending the step returns its total time, its longest busy stretch and the number of
 * stretches. Only the log file test touches the disk, and only the line format test changes the
 * process locale; both clean up after themselves.
 */
#include "core/WaitRecorder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the recorder is told, in order: b = busy at t, i = idle at t, s = step begins at t, e = step ends at t.
struct Mark {
    char what;
    std::int64_t at;
};

// The expected figures: `total` runs from the step's begin to its end, idle time included,
// `longest` is the longest busy stretch inside the step, and `blocks` counts the stretches.
struct StepCase {
    const char* name;
    std::vector<Mark> marks;
    std::int64_t total;
    std::int64_t longest;
    int blocks;
};

// Uses a new recorder for each call, so no stretch carries over from one case to the next. Without
// an end mark the result would be a default StepWaits.
StepWaits Replay(const std::vector<Mark>& marks)
{
    WaitRecorder recorder;
    StepWaits waits;
    for (const Mark& mark : marks) {
        switch (mark.what) {
        case 'b':
            recorder.Busy(mark.at);
            break;
        case 'i':
            recorder.Idle(mark.at);
            break;
        case 's':
            recorder.BeginStep("step", mark.at);
            break;
        default:
            waits = recorder.EndStep(mark.at);
        }
    }
    return waits;
}

TEST(WaitRecorder, BusyStretchesAreSummedUpPerStep)
{
    // In the second case the stretches last 5, 30 and 10, so the longest is 30 of a total of 70. A
    // stretch is cut to the step at both ends: busy from 0 with the step begun at 100 and idle at
    // 130 counts 30, not 130. Marks need not come in order of time: a step may begin at 400 after
    // a busy mark at 1000, which gives 1500 - 400 = 1100 in total and a stretch of 500.
    const StepCase cases[] = {
        { "one stretch", { { 's', 100 }, { 'b', 110 }, { 'i', 150 }, { 'e', 160 } }, 60, 40, 1 },
        { "the longest of several",
            { { 's', 0 }, { 'b', 5 }, { 'i', 10 }, { 'b', 20 }, { 'i', 50 }, { 'b', 60 }, { 'i', 70 }, { 'e', 70 } },
            70, 30, 3 },
        { "events while busy do not begin a new stretch",
            { { 's', 0 }, { 'b', 0 }, { 'b', 10 }, { 'b', 20 }, { 'i', 25 }, { 'e', 30 } }, 30, 25, 1 },
        { "idle while idle changes nothing",
            { { 's', 0 }, { 'i', 5 }, { 'b', 10 }, { 'i', 12 }, { 'i', 40 }, { 'e', 50 } }, 50, 2, 1 },
        { "a stretch begun before the step counts from the step",
            { { 'b', 0 }, { 's', 100 }, { 'i', 130 }, { 'e', 130 } }, 30, 30, 1 },
        { "a stretch ended before the step is not the step's", { { 'b', 0 }, { 'i', 90 }, { 's', 100 }, { 'e', 120 } },
            20, 0, 0 },
        { "a stretch still running at the end counts up to the end", { { 's', 0 }, { 'b', 10 }, { 'e', 45 } }, 45, 35,
            1 },
        { "a start before the recorder was made (the program's start)",
            { { 'b', 1000 }, { 's', 400 }, { 'i', 1500 }, { 'e', 1500 } }, 1100, 500, 1 },
        { "no step begun: nothing", { { 'b', 0 }, { 'i', 10 }, { 'e', 20 } }, 0, 0, 0 },
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StepWaits waits = Replay(c.marks);
        EXPECT_EQ(waits.totalMicros, c.total);
        EXPECT_EQ(waits.longestMicros, c.longest);
        EXPECT_EQ(waits.blocks, c.blocks);
    }
}

TEST(WaitRecorder, StretchesBetweenStepsAreNotCounted)
{
    WaitRecorder recorder;
    recorder.BeginStep("first", 0);
    recorder.Busy(0);
    recorder.Idle(500);
    EXPECT_EQ(recorder.EndStep(500).longestMicros, 500);
    // This stretch of 300 falls between the two steps. If it leaked into the second one, the
    // longest there would be 300 instead of 10.
    recorder.Busy(600);
    recorder.Idle(900);
    recorder.BeginStep("second", 1000);
    recorder.Busy(1000);
    recorder.Idle(1010);
    const StepWaits second = recorder.EndStep(1010);
    EXPECT_EQ(second.name, "second");
    EXPECT_EQ(second.longestMicros, 10);
    EXPECT_EQ(second.blocks, 1);
    EXPECT_FALSE(recorder.IsStepRunning());
}

// The figures file is read by a script: digits without grouping and a point-free form in any locale.
TEST(WaitRecorder, LinesAreTheSameInEveryLocale)
{
    StepWaits waits;
    waits.name = "open-preferences";
    waits.totalMicros = 1234567;
    waits.longestMicros = 1000000;
    waits.blocks = 12;
    const std::string expected = "step open-preferences total_us 1234567 longest_us 1000000 blocks 12";
    EXPECT_EQ(FormatStepLine(waits), expected);
    // Copied into a string because later setlocale calls may overwrite the text the returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8" }) {
        // A null result means that the locale is not installed and nothing was changed, so the
        // name is passed over. On a system with none of them, only the check above the loop
        // counts.
        if (std::setlocale(LC_ALL, locale) == nullptr)
            continue;
        SCOPED_TRACE(locale);
        EXPECT_EQ(FormatStepLine(waits), expected);
    }
    std::setlocale(LC_ALL, before.c_str());
}

TEST(WaitRecorder, TheFileGetsEveryLineAppended)
{
    const std::string path = qeltest::BinaryDir() + "/wait-recorder-test.log";
    // Open appends, so lines left by an earlier run would break the comparison of the whole file
    // below.
    std::remove(path.c_str());
    {
        WaitLogFile log;
        EXPECT_FALSE(log.WriteLine("nothing open"));
        ASSERT_TRUE(log.Open(path));
        EXPECT_TRUE(log.WriteLine("step a total_us 1 longest_us 1 blocks 1"));
        // Flushed at once: a program killed after the line keeps it.
        std::ifstream early(path);
        std::string line;
        EXPECT_TRUE(std::getline(early, line));
        EXPECT_EQ(line, "step a total_us 1 longest_us 1 blocks 1");
    }
    {
        // A second object on the same path must add to the file; if Open emptied it, the first
        // line would be gone from the final comparison.
        WaitLogFile log;
        ASSERT_TRUE(log.Open(path));
        EXPECT_TRUE(log.WriteLine("done"));
    }
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), "step a total_us 1 longest_us 1 blocks 1\ndone\n");
    std::remove(path.c_str());
    WaitLogFile nowhere;
    EXPECT_FALSE(nowhere.Open("/nonexistent-folder/waits.log"));
    EXPECT_FALSE(nowhere.IsOpen());
}

TEST(WaitRecorder, ProgramStartFromTheVariable)
{
    const std::int64_t now = 50'000'000;
    const std::int64_t wallNow = 1'700'000'000'000'000; // microseconds since the epoch
    struct Case {
        const char* name;
        const char* value;
        std::int64_t expected;
    };
    // The variable holds nanoseconds since the epoch, while the other two figures are
    // microseconds. For "two seconds ago", 1699999998000000000 / 1000 is 2'000'000 below wallNow,
    // so the start is 50'000'000 - 2'000'000 = 48'000'000. Text that is not wholly a number, a
    // time in the future and one two hours back all fall back to `now`.
    const Case cases[] = {
        { "missing", nullptr, now },
        { "empty", "", now },
        { "not a number", "soon", now },
        { "trailing text", "1699999999000000000x", now },
        { "two seconds ago", "1699999998000000000", now - 2'000'000 },
        { "in the future", "1700000001000000000", now },
        { "two hours ago", "1699992800000000000", now },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProgramStartMicros(c.value, now, wallNow), c.expected);
    }
}

TEST(WaitRecorder, StepsOfTheVariable)
{
    struct Case {
        const char* name;
        const char* value;
        std::vector<std::string> expected;
    };
    // Blanks around a name are removed, and an entry with nothing left is dropped, so doubled or
    // trailing commas add no empty steps. A null pointer gives an empty list, just as an empty
    // text does.
    const Case cases[] = {
        { "missing", nullptr, {} },
        { "empty", "", {} },
        { "one", "select-job", { "select-job" } },
        { "several with blanks and gaps", " select-job, ,open-preferences ,,wheel-flick,",
            { "select-job", "open-preferences", "wheel-flick" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitWaitSteps(c.value), c.expected);
    }
}

} // namespace
