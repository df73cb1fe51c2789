// The media calibration poll against a scripted printer remote library: what it reports, when it ends,
// and that it never outlives its owner, also when the library stalls.
#include "properties/print/CalibrationPoll.h"

#include "Platform/printerremote/PrinterRemote.h"

#include "EventLoopWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace {

// Answers the scripted states in turn; a result other than 0 fails the request; can stall.
class ScriptedPrinter final : public PrinterRemote::Library {
public:
    // One scripted reply: the code the request returns and the state it hands over with it.
    struct Answer {
        int result;
        int state;
    };
    // Filled before Start, because the poll's thread takes from the front under the mutex while
    // the tests assign it without locking.
    std::deque<Answer> answers;
    std::vector<int> usbFlags;
    // Set before Start; from then on it changes only under the mutex, in Release().
    bool stall = false;

    int StartCalibration(const char*, int, const char*, int, int* handle) override
    {
        *handle = 7;
        return 0;
    }
    int GetCalibrationInfo(const char*, int usbFlag, int handle, int* state) override
    {
        // The wait below gives this lock up while it blocks, so Requests() and Release() can still
        // get in during a stall.
        std::unique_lock<std::mutex> lock(m_mutex);
        // Recorded before the stall and before the script is looked at, so Requests() also counts
        // requests that hang or fail.
        usbFlags.push_back(usbFlag);
        if (stall) {
            // Blocks until Release(); the request then fails and takes nothing from the script.
            m_cv.wait(lock, [&] { return !stall; });
            return 1;
        }
        // A script that has run out fails the request, which ends the poll, so a script without a
        // final state cannot keep it going.
        if (answers.empty())
            return 1;
        const Answer a = answers.front();
        answers.pop_front();
        *state = a.state;
        // The state has been written even when the result is a failure, so a poll that ignored the
        // result would show up as unexpected progress.
        return a.result;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stall = false;
        m_cv.notify_all();
    }
    size_t Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return usbFlags.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

// Collects the events the poll queues (from its thread) and handles them on the test's thread.
struct Recorder : wxEvtHandler {
    // Changed only by the handlers that Drain() runs on the test's thread, so it needs no lock;
    // the same goes for the finish count.
    std::vector<int> progress;
    int finished = 0;
    Recorder()
    {
        Bind(CalibrationProgressEvent, [this](wxCommandEvent& e) { progress.push_back(e.GetInt()); });
        Bind(CalibrationFinishedEvent, [this](wxCommandEvent&) { ++finished; });
    }
    // Called on the poll's thread. It takes ownership of the event and holds it back until
    // Drain(), so no running event loop is needed.
    void QueueEvent(wxEvent* event) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queued.emplace_back(event);
    }
    void Drain()
    {
        std::vector<std::unique_ptr<wxEvent>> events;
        {
            // Only the swap happens under the lock. The handlers run after it is released, so the
            // poll can go on queueing and a handler that queues an event would not deadlock.
            std::lock_guard<std::mutex> lock(m_mutex);
            events.swap(m_queued);
        }
        for (auto& event : events)
            ProcessEvent(*event);
    }
    bool WaitFinished()
    {
        // The outcome of the wait is dropped because the count below tells more: 0 after a timeout
        // and 2 after a double finish both make the result false.
        qeltest::PollFor(
            [this] {
                Drain();
                return finished != 0;
            },
            qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(2));
        return finished == 1;
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<wxEvent>> m_queued;
};

class CalibrationPollTest : public ::testing::Test {
protected:
    // The library is a plain pointer to a fixture member, so TearDown takes it back before that
    // member is destroyed.
    void SetUp() override { PrinterRemote::SetLibrary(&printer); }
    void TearDown() override { PrinterRemote::SetLibrary(nullptr); }

    // The port type decides the USB flag the printer sees: the tests expect 0 for the default 2
    // and 1 for 4.
    CalibrationPoll::Request Request(int portType = 2) { return { "192.168.1.30", portType, 7 }; }

    ScriptedPrinter printer;
    Recorder recorder;
};

} // namespace

TEST(CalibrationStates, ReportedAndFinalStates)
{
    // 22 is the last state passed on as it is. Both -1 and 23 are reported as -5, but only 23 ends
    // the poll, so the end must be decided from the raw state, not the reported one.
    struct Case {
        int state;
        int reported;
        bool ends;
    } cases[] = { { 0, 0, false }, { 17, 17, false }, { 18, 18, true }, { 22, 22, true }, { 23, -5, true },
        { -1, -5, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(ReportedCalibrationState(c.state), c.reported);
        EXPECT_EQ(EndsCalibrationPoll(c.state), c.ends);
    }
}

TEST_F(CalibrationPollTest, ARunReportsEachStateThenFinishesOnce)
{
    // State 18 ends the run, so the fifth answer stays unread: four progress values and four
    // requests.
    printer.answers = { { 0, 1 }, { 0, 8 }, { 0, 12 }, { 0, 18 }, { 0, 5 } };
    CalibrationPoll poll;
    poll.SetInterval(std::chrono::milliseconds(1));
    ASSERT_TRUE(poll.Start(Request(4), &recorder));
    EXPECT_FALSE(poll.IsStopped());
    ASSERT_TRUE(recorder.WaitFinished());
    EXPECT_EQ(recorder.progress, (std::vector<int> { 1, 8, 12, 18 }));
    EXPECT_TRUE(poll.IsStopped());
    EXPECT_EQ(printer.usbFlags, (std::vector<int> { 1, 1, 1, 1 }));
}

TEST_F(CalibrationPollTest, UnknownStatesAreReportedAndOnlyThoseAboveTheRangeEndThePoll)
{
    // The -1 turns into -5 and the poll goes on to 3; the 23 turns into -5 as well but ends it,
    // leaving 4 unread.
    printer.answers = { { 0, -1 }, { 0, 3 }, { 0, 23 }, { 0, 4 } };
    CalibrationPoll poll;
    poll.SetInterval(std::chrono::milliseconds(1));
    ASSERT_TRUE(poll.Start(Request(), &recorder));
    ASSERT_TRUE(recorder.WaitFinished());
    EXPECT_EQ(recorder.progress, (std::vector<int> { -5, 3, -5 }));
    EXPECT_EQ(printer.usbFlags.front(), 0);
}

TEST_F(CalibrationPollTest, AFailedRequestEndsWithoutProgress)
{
    // The result 2 fails the request, so its state 5 must not be reported.
    printer.answers = { { 2, 5 } };
    CalibrationPoll poll;
    ASSERT_TRUE(poll.Start(Request(), &recorder));
    ASSERT_TRUE(recorder.WaitFinished());
    EXPECT_TRUE(recorder.progress.empty());
}

TEST_F(CalibrationPollTest, AnEmptyAddressFinishesWithoutAnyRequest)
{
    CalibrationPoll poll;
    ASSERT_TRUE(poll.Start({ "", 2, 7 }, &recorder));
    ASSERT_TRUE(recorder.WaitFinished());
    // With an empty script a request would fail and finish the poll just the same, so only this
    // count shows that none was made.
    EXPECT_EQ(printer.Requests(), 0u);
}

TEST_F(CalibrationPollTest, AStopDuringTheSleepEndsAfterOneMoreRequestWithoutProgress)
{
    printer.answers = { { 0, 2 }, { 0, 3 }, { 0, 4 } };
    CalibrationPoll poll;
    // Long enough that the stop falls into the sleep after the first request.
    poll.SetInterval(std::chrono::seconds(30));
    ASSERT_TRUE(poll.Start(Request(), &recorder));
    ASSERT_TRUE(qeltest::PollFor(
        [this] { return printer.Requests() >= 1; }, qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(1)));
    poll.Stop();
    ASSERT_TRUE(recorder.WaitFinished());
    // The second request takes the 3 without reporting it, and the 4 is never asked for.
    EXPECT_EQ(recorder.progress, (std::vector<int> { 2 }));
    EXPECT_EQ(printer.Requests(), 2u);
}

TEST_F(CalibrationPollTest, AStalledLibraryDoesNotHoldTheOwnersShutdown)
{
    // Set before Start so that the very first request hangs.
    printer.stall = true;
    auto poll = std::make_unique<CalibrationPoll>();
    ASSERT_TRUE(poll->Start(Request(), &recorder));
    const auto start = std::chrono::steady_clock::now();
    poll->Shutdown(std::chrono::milliseconds(100));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The owner goes while the library call is still blocked; only then is the call released, so
    // the thread comes back to an owner that no longer exists.
    poll.reset();
    printer.Release();
    // The left thread ends on its own and reports to nobody: a short span shows that no report comes (the span is
    // what is tested; a report that does come ends it at once).
    EXPECT_FALSE(qeltest::PollFor(
        [this] {
            recorder.Drain();
            return recorder.finished != 0;
        },
        std::chrono::milliseconds(50)));
    EXPECT_EQ(recorder.finished, 0);
}
