// A notification raised on a thread of the library arrives as an event on the GUI thread, in order,
// and none arrives once the target was cleared; a long burst leaves the window its turns.
#include "EventLoopWait.h"
#include "FakeComLibrary.h"
#include "FakeComLogin.h"
#include "core/ComGUIManager.h"
#include "core/ServerNotificationEvent.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The constructor binds the handler itself, so an instance only has to be registered as the
// notification target. The values are kept in delivery order without a lock, which holds as long
// as delivery stays on the GUI thread; onMainThread checks just that.
class Recorder : public wxEvtHandler {
public:
    Recorder() { Bind(clServerNotifyEvent, &Recorder::OnNotify, this); }
    void OnNotify(ServerNotificationEvent& event)
    {
        // Sticky: one delivery off the main thread leaves the flag false for the rest of the test.
        onMainThread = onMainThread && wxThread::IsMain();
        values.push_back(event.m_intValue);
    }
    std::vector<int> values;
    bool onMainThread = true;
};

// Calls the callback with first to first + count - 1, so (1000, 50) sends 1000 to 1049. The thread
// is joined before returning, so the callback calls are over by then, while the events they led to
// may still wait for the GUI thread.
void RaiseFromThread(ComNotificationCallback callback, int first, int count)
{
    std::thread worker([=] {
        for (int i = 0; i < count; ++i) {
            const int32_t value = first + i;
            // The items and the integer they point to live for one iteration on the worker's
            // stack, so the client must have copied what it needs before the callback returns.
            NotificationItem items[2] = {};
            items[0].path = "Process/Progress/Percent";
            items[0].type = kTicketValueTypeInt;
            items[0].value = &value;
            items[0].index = -1;
            callback(0, kNotifyValuesChanged, 0, 4, kTicketKindJob, items);
        }
    });
    worker.join();
}

using qeltest::WaitFor;

} // namespace

TEST(ComNotifyWindowTest, NotificationsFromTheLibraryThreadArriveOnTheGuiThreadInOrder)
{
    fakecom::Library library;
    ComGUIManager manager(nullptr, &fakecom::Library::GetInterface);
    ASSERT_TRUE(fakecom::LogIn(manager));
    Recorder recorder;
    ASSERT_EQ(0, manager.RegisterNotificationCallback(&recorder));
    ASSERT_NE(nullptr, library.callback);

    RaiseFromThread(library.callback, 0, 500);
    WaitFor([&] { return recorder.values.size() >= 500; });
    // The wait ends at 500 or more, so the exact comparison also catches events delivered twice.
    ASSERT_EQ(500u, recorder.values.size());
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(i, recorder.values[static_cast<size_t>(i)]);
    EXPECT_TRUE(recorder.onMainThread);

    manager.ClearNotificationTarget();
    RaiseFromThread(library.callback, 1000, 50);
    // Pending events are processed by hand, so a notification still queued for the cleared target
    // would show up in the count.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(500u, recorder.values.size());
}

TEST(ComNotifyWindowTest, TheWindowGetsItsTurnsWhileALongBurstIsDeliveredInOrder)
{
    // 3,000 notifications whose handling takes at least 50 us each: well over a frame's time in all. A timer
    // of the window's event loop must tick while they are still being delivered, not only after the last.
    fakecom::Library library;
    ComGUIManager manager(nullptr, &fakecom::Library::GetInterface);
    ASSERT_TRUE(fakecom::LogIn(manager));
    Recorder recorder;
    constexpr int kCount = 3000;
    // Handlers bound later run first, so this delay comes before the recorder's own handler.
    // Without Skip the event would end here and values would stay empty.
    recorder.Bind(clServerNotifyEvent, [](ServerNotificationEvent& event) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        while (std::chrono::steady_clock::now() < until) { }
        event.Skip();
    });
    ASSERT_EQ(0, manager.RegisterNotificationCallback(&recorder));
    RaiseFromThread(library.callback, 0, kCount);

    wxGUIEventLoop loop;
    wxTimer ticker;
    int ticksMidway = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const size_t seen = recorder.values.size();
        // A tick before the first or after the last delivery proves nothing, so just those in
        // between count.
        if (seen > 0 && seen < static_cast<size_t>(kCount))
            ++ticksMidway;
        // The timer is also the way out of the loop: after 60 seconds it gives up, and the size
        // check below then fails instead of the test hanging.
        if (seen >= static_cast<size_t>(kCount) || std::chrono::steady_clock::now() > deadline)
            loop.Exit();
    });
    ticker.Start(2);
    loop.Run();
    ticker.Stop();
    // The recorder is declared after the manager and so destroyed before it; the target has to be
    // cleared while it still exists.
    manager.ClearNotificationTarget();

    ASSERT_EQ(static_cast<size_t>(kCount), recorder.values.size());
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(i, recorder.values[static_cast<size_t>(i)]);
    EXPECT_GE(ticksMidway, 2) << "the burst was delivered without a turn for the window";
}
