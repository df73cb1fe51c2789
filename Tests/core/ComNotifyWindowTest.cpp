// A notification raised on a thread of the library arrives as an event on the GUI thread, in order,
// and none arrives once the target was cleared.
#include "EventLoopWait.h"
#include "FakeComLibrary.h"
#include "FakeComLogin.h"
#include "core/ComGUIManager.h"
#include "core/ServerNotificationEvent.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class Recorder : public wxEvtHandler {
public:
    Recorder() { Bind(clServerNotifyEvent, &Recorder::OnNotify, this); }
    void OnNotify(ServerNotificationEvent& event)
    {
        onMainThread = onMainThread && wxThread::IsMain();
        values.push_back(event.m_intValue);
    }
    std::vector<int> values;
    bool onMainThread = true;
};

void RaiseFromThread(ComNotificationCallback callback, int first, int count)
{
    std::thread worker([=] {
        for (int i = 0; i < count; ++i) {
            const int32_t value = first + i;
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
    ASSERT_EQ(500u, recorder.values.size());
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(i, recorder.values[static_cast<size_t>(i)]);
    EXPECT_TRUE(recorder.onMainThread);

    manager.ClearNotificationTarget();
    RaiseFromThread(library.callback, 1000, 50);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(500u, recorder.values.size());
}
