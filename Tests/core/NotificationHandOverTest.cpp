// The hand-over of server notifications from the library's thread to the GUI thread under load: every
// notification arrives once, in order, with its fields, while the library's thread keeps adding; a delivery
// that runs out of time mid-batch goes on where it stopped; a cleared target gets nothing more, not even
// the rest of a batch being delivered, and a handler destroyed after the clearing is never reached; a handler
// slower than a slice ends the slice.
#include "EventLoopWait.h"
#include "FakeComLibrary.h"
#include "FakeComLogin.h"
#include "core/ComGUIManager.h"
#include "core/NotificationHandOver.h"
#include "core/ServerNotificationEvent.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char kPercentPath[] = "Process/Progress/Percent";
constexpr char kWidthsPath[] = "Input/Nesting/PositionsMM";
constexpr char kTitlePath[] = "Input/Title";
// More paths than the hand-over keeps the texts of (it keeps a handful).
constexpr size_t kRememberedPathsAtLeast = 8;

// What a handler saw of one event.
struct Seen {
    int32_t kind;
    int32_t extra;
    int32_t ticketId;
    std::string path;
    int32_t valueType;
    int32_t index;
    int32_t intValue;
    double doubleValue;
    std::string text;
};

class Recorder : public wxEvtHandler {
public:
    Recorder() { Bind(clServerNotifyEvent, &Recorder::OnNotify, this); }
    void OnNotify(ServerNotificationEvent& event)
    {
        seen.push_back({ event.m_kind, event.m_extra, event.m_ticketId, event.m_path.utf8_string(), event.m_valueType,
            event.m_index, event.m_intValue, event.m_doubleValue, event.m_stringValue.utf8_string() });
        if (onEvent)
            onEvent(event);
    }
    std::vector<Seen> seen;
    std::function<void(ServerNotificationEvent&)> onEvent;
};

// Raises notification `n` as the library does: a change of three values (a number, a two-element array
// whose elements share one path pointer, a text); every tenth is a created ticket instead.
void Raise(ComNotificationCallback callback, int n)
{
    if (n % 10 == 9) {
        callback(0, kNotifyTicketCreated, n, n, kTicketKindJob, nullptr);
        return;
    }
    const int32_t percent = n;
    const double widths[] = { n + 0.5, n + 1.5 };
    const std::string title = "T\xC3\xBCtel " + std::to_string(n);
    const NotificationItem items[] = {
        fakecom::Item(kPercentPath, kTicketValueTypeInt, &percent, -1),
        fakecom::Item(kWidthsPath, kTicketValueTypeDouble, &widths[0], 0),
        fakecom::Item(kWidthsPath, kTicketValueTypeDouble, &widths[1], 1),
        fakecom::Item(kTitlePath, kTicketValueTypeString, title.c_str(), -1),
        fakecom::Item(nullptr, 0, nullptr, 0),
    };
    callback(0, kNotifyValuesChanged, n, n, kTicketKindJob, items);
}

// The events Raise(n) gives, in order.
std::vector<Seen> Expected(int n)
{
    if (n % 10 == 9)
        return { { kNotifyTicketCreated, n, n, "", 0, -1, -1, -1.0, "" } };
    return {
        { kNotifyValuesChanged, n, n, kPercentPath, kTicketValueTypeInt, -1, n, -1.0, "" },
        { kNotifyValuesChanged, n, n, kWidthsPath, kTicketValueTypeCount, -1, -1, -1.0, "" },
        { kNotifyValuesChanged, n, n, kTitlePath, kTicketValueTypeString, -1, -1, -1.0,
            "T\xC3\xBCtel " + std::to_string(n) },
    };
}

// Checks that `seen` holds exactly the events of Raise(first) .. Raise(first + count - 1), in order.
void ExpectRaised(const std::vector<Seen>& seen, int first, int count)
{
    size_t at = 0;
    for (int n = first; n < first + count; ++n) {
        for (const Seen& want : Expected(n)) {
            ASSERT_LT(at, seen.size()) << "missing from notification " << n;
            const Seen& got = seen[at++];
            ASSERT_EQ(want.extra, got.extra) << "out of order at event " << at - 1;
            ASSERT_EQ(want.kind, got.kind) << "notification " << n;
            ASSERT_EQ(want.ticketId, got.ticketId) << "notification " << n;
            ASSERT_EQ(want.path, got.path) << "notification " << n;
            ASSERT_EQ(want.valueType, got.valueType) << "notification " << n;
            ASSERT_EQ(want.index, got.index) << "notification " << n;
            ASSERT_EQ(want.intValue, got.intValue) << "notification " << n;
            ASSERT_DOUBLE_EQ(want.doubleValue, got.doubleValue) << "notification " << n;
            ASSERT_EQ(want.text, got.text) << "notification " << n;
        }
    }
    EXPECT_EQ(at, seen.size()) << "more events than raised";
}

size_t EventCount(int first, int count)
{
    size_t events = 0;
    for (int n = first; n < first + count; ++n)
        events += Expected(n).size();
    return events;
}

using qeltest::PumpPending;

using qeltest::WaitFor;

// Tens of thousands of notifications on a loaded machine: a deadline above the default.
constexpr std::chrono::seconds kManyNotifications { 30 };

class NotificationHandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, wxAppConsole::GetInstance());
        ASSERT_TRUE(fakecom::LogIn(manager));
        ASSERT_EQ(0, manager.RegisterNotificationCallback(&recorder));
        ASSERT_NE(nullptr, library.callback);
    }
    void TearDown() override
    {
        manager.ClearNotificationTarget();
        PumpPending();
    }

    // Raises `count` notifications from a thread of its own while the GUI thread takes them.
    void RaiseWhilePumping(int first, int count, Recorder& target)
    {
        const ComNotificationCallback callback = library.callback;
        std::thread sender([=] {
            for (int n = first; n < first + count; ++n)
                Raise(callback, n);
        });
        const size_t events = target.seen.size() + EventCount(first, count);
        WaitFor([&] { return target.seen.size() >= events; }, kManyNotifications);
        sender.join();
        PumpPending();
    }

    fakecom::Library library;
    ComGUIManager manager { nullptr, &fakecom::Library::GetInterface };
    Recorder recorder;
};

} // namespace

TEST_F(NotificationHandOverTest, ManyNotificationsFromTheLibraryThreadArriveOnceInOrderWithTheirFields)
{
    constexpr int kCount = 60000;
    RaiseWhilePumping(0, kCount, recorder);
    ExpectRaised(recorder.seen, 0, kCount);
}

TEST_F(NotificationHandOverTest, ABatchTakenWholeArrivesInOrderAfterTheLibraryAddedToIt)
{
    // Everything queued before the GUI thread looks is one batch; more arrive while it is delivered.
    const ComNotificationCallback callback = library.callback;
    std::thread first([=] {
        for (int n = 0; n < 5000; ++n)
            Raise(callback, n);
    });
    first.join();
    RaiseWhilePumping(5000, 5000, recorder);
    ExpectRaised(recorder.seen, 0, 10000);
}

TEST_F(NotificationHandOverTest, ADeliveryOutOfTimeGoesOnWhereItStoppedBeforeNewerOnes)
{
    // Slow handlers make a delivery call stop mid-batch; the rest in hand must come before what the
    // library queued meanwhile, and handlers that run pending events must not overtake it.
    int calls = 0;
    recorder.onEvent = [&](ServerNotificationEvent&) {
        if (++calls % 40 == 0) {
            // A slow handler now and then, so that the library queues meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            PumpPending();
        }
    };
    const ComNotificationCallback callback = library.callback;
    std::thread first([=] {
        for (int n = 0; n < 1000; ++n)
            Raise(callback, n);
    });
    first.join();
    RaiseWhilePumping(1000, 1000, recorder);
    ExpectRaised(recorder.seen, 0, 2000);
}

TEST_F(NotificationHandOverTest, AHandlerThatOutlastsTheSliceGivesTheWindowItsTurnBeforeTheNext)
{
    // Each handler takes longer than a slice (a job added to the list can): the window's own events, here one
    // each handler posts, must run before the next notification, not after the whole batch.
    std::vector<std::string> order;
    recorder.onEvent = [&](ServerNotificationEvent& event) {
        order.push_back("notice " + std::to_string(event.m_ticketId));
        // A handler longer than one delivery slice.
        std::this_thread::sleep_for(NotificationHandOver::kDeliverySlice + std::chrono::milliseconds(2));
        recorder.CallAfter([&order, id = event.m_ticketId] { order.push_back("turn " + std::to_string(id)); });
    };
    constexpr int kCreated[] = { 9, 19, 29, 39 };
    for (const int n : kCreated)
        Raise(library.callback, n);
    ASSERT_TRUE(WaitFor([&] { return order.size() >= 2 * std::size(kCreated); }));
    const std::vector<std::string> expected
        = { "notice 9", "turn 9", "notice 19", "turn 19", "notice 29", "turn 29", "notice 39", "turn 39" };
    EXPECT_EQ(expected, order);
}

TEST_F(NotificationHandOverTest, ClearingInsideAHandlerDropsTheRestOfTheBatch)
{
    // Notification 19 is a single event (a created ticket): the clearing comes right after it. A handler
    // that registers again at once (a new login) gets only what the library raises afterwards.
    const struct {
        const char* name;
        bool registerAgain;
    } cases[] = { { "cleared", false }, { "cleared and registered again", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.seen.clear();
        ASSERT_EQ(0, manager.RegisterNotificationCallback(&recorder));
        for (int n = 0; n < 100; ++n)
            Raise(library.callback, n);
        recorder.onEvent = [&](ServerNotificationEvent& event) {
            if (event.m_extra != 19)
                return;
            manager.ClearNotificationTarget();
            if (c.registerAgain)
                manager.RegisterNotificationCallback(&recorder);
        };
        PumpPending();
        PumpPending();
        recorder.onEvent = nullptr;
        ExpectRaised(recorder.seen, 0, 20);
        Raise(library.callback, 100);
        PumpPending();
        if (c.registerAgain) {
            ExpectRaised({ recorder.seen.begin() + static_cast<long>(EventCount(0, 20)), recorder.seen.end() }, 100, 1);
            continue;
        }
        EXPECT_EQ(EventCount(0, 20), recorder.seen.size()) << "a notification reached a cleared target";

        // A target set again receives only what comes after it.
        recorder.seen.clear();
        ASSERT_EQ(0, manager.RegisterNotificationCallback(&recorder));
        PumpPending();
        EXPECT_TRUE(recorder.seen.empty());
        RaiseWhilePumping(200, 50, recorder);
        ExpectRaised(recorder.seen, 200, 50);
    }
}

TEST_F(NotificationHandOverTest, AWindowClosedWithNotificationsQueuedIsNeverReached)
{
    // The window goes the way the frame goes: its target is cleared, then it is destroyed, while the
    // library's thread is still raising notifications. The sanitizers catch any use of the gone handler.
    auto window = std::make_unique<Recorder>();
    ASSERT_EQ(0, manager.RegisterNotificationCallback(window.get()));
    const ComNotificationCallback callback = library.callback;
    std::thread sender([=] {
        for (int n = 0; n < 20000; ++n)
            Raise(callback, n);
    });
    WaitFor([&] { return window->seen.size() >= 100; }, kManyNotifications);
    manager.ClearNotificationTarget();
    const size_t seen = window->seen.size();
    window.reset();
    sender.join();
    PumpPending();
    ASSERT_GE(seen, 100u);

    ASSERT_EQ(0, manager.RegisterNotificationCallback(&recorder));
    RaiseWhilePumping(30000, 100, recorder);
    ExpectRaised(recorder.seen, 30000, 100);
}

TEST_F(NotificationHandOverTest, ANewTargetReceivesTheNotificationsStillWaiting)
{
    for (int n = 0; n < 30; ++n)
        Raise(library.callback, n);
    Recorder next;
    ASSERT_EQ(0, manager.RegisterNotificationCallback(&next));
    PumpPending();
    EXPECT_TRUE(recorder.seen.empty());
    ExpectRaised(next.seen, 0, 30);
    manager.ClearNotificationTarget();
    PumpPending();
}

TEST_F(NotificationHandOverTest, PathsTakingTurnsEachArriveWithTheirOwnTextBeyondTheRememberedOnes)
{
    // The hand-over reuses the texts of the last few paths: more paths than it remembers take turns, some of
    // them sharing a beginning or differing only past it, and one with a character beyond ASCII.
    std::vector<std::string> paths;
    for (int p = 0; p < 2 * static_cast<int>(kRememberedPathsAtLeast); ++p)
        paths.push_back("Job/Value" + std::to_string(p));
    paths.push_back("Job/Value1");
    paths.push_back("Job/Value10/Sub");
    paths.push_back("Job/Gr\xC3\xB6\xC3\x9F"
                    "e");
    const ComNotificationCallback callback = library.callback;
    constexpr int kRounds = 50;
    std::thread sender([&] {
        for (int round = 0; round < kRounds; ++round) {
            for (size_t p = 0; p < paths.size(); ++p) {
                // Each path in a buffer of its own, as a library that builds its paths anew would hand them.
                const std::string path = paths[(p * 7 + static_cast<size_t>(round)) % paths.size()];
                const int32_t value = round;
                const NotificationItem items[] = {
                    fakecom::Item(path.c_str(), kTicketValueTypeInt, &value, -1),
                    fakecom::Item(nullptr, 0, nullptr, 0),
                };
                callback(0, kNotifyValuesChanged, round, 1, kTicketKindJob, items);
            }
        }
    });
    const size_t events = static_cast<size_t>(kRounds) * paths.size();
    WaitFor([&] { return recorder.seen.size() >= events; }, kManyNotifications);
    sender.join();
    PumpPending();
    ASSERT_EQ(events, recorder.seen.size());
    size_t at = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (size_t p = 0; p < paths.size(); ++p) {
            SCOPED_TRACE("round " + std::to_string(round) + ", path " + std::to_string(p));
            const Seen& got = recorder.seen[at++];
            EXPECT_EQ(paths[(p * 7 + static_cast<size_t>(round)) % paths.size()], got.path);
            EXPECT_EQ(round, got.intValue);
        }
    }
}

namespace {

// Records what it is told, in the order of the deliveries around it.
class RecordingLookAhead : public NotificationLookAhead {
public:
    explicit RecordingLookAhead(std::vector<std::string>& log)
        : m_log(log)
    {
    }
    void LookAhead(int32_t ticketKind, int32_t ticketId, int step) const override
    {
        m_log.push_back("ahead " + std::to_string(step) + " " + std::to_string(ticketKind) + ":"
            + std::to_string(ticketId));
    }

private:
    std::vector<std::string>& m_log;
};

} // namespace

TEST_F(NotificationHandOverTest, TheLookAheadHearsOfEachChangeAheadStepByStepBeforeItIsDelivered)
{
    // One batch taken whole: before each notification, every step hears of the changed-value notification its
    // distance ahead (a created ticket is none), the farthest step first; nothing beyond the batch's end.
    std::vector<std::string> log;
    const RecordingLookAhead lookAhead(log);
    const RecordingLookAhead another(log);
    NotificationHandOver& handOver = NotificationHandOver::Get();
    handOver.SetLookAhead(&lookAhead);
    handOver.ClearLookAhead(&another); // not the one set: it stays
    recorder.onEvent = [&](ServerNotificationEvent& event) {
        log.push_back("notice " + std::to_string(event.m_ticketId));
    };
    constexpr int kRaised = 25;
    for (int n = 0; n < kRaised; ++n)
        Raise(library.callback, n);
    std::vector<Seen> events;
    for (int n = 0; n < kRaised; ++n) {
        const std::vector<Seen> of = Expected(n);
        events.insert(events.end(), of.begin(), of.end());
    }
    std::vector<std::string> expected;
    for (size_t at = 0; at < events.size(); ++at) {
        for (int step = 0; step < NotificationLookAhead::kSteps; ++step) {
            const size_t ahead = at + NotificationHandOver::kLookAheadDistance[step];
            if (ahead < events.size() && events[ahead].kind == kNotifyValuesChanged)
                expected.push_back("ahead " + std::to_string(step) + " " + std::to_string(kTicketKindJob) + ":"
                    + std::to_string(events[ahead].ticketId));
        }
        expected.push_back("notice " + std::to_string(events[at].ticketId));
    }
    ASSERT_TRUE(WaitFor([&] { return recorder.seen.size() >= events.size(); }));
    EXPECT_EQ(expected, log);

    // Once cleared (the one who set it goes), it hears nothing more.
    handOver.ClearLookAhead(&lookAhead);
    log.clear();
    Raise(library.callback, kRaised);
    ASSERT_TRUE(WaitFor([&] { return recorder.seen.size() >= events.size() + Expected(kRaised).size(); }));
    EXPECT_EQ((std::vector<std::string>(Expected(kRaised).size(), "notice " + std::to_string(kRaised))), log);
}
