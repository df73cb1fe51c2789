// Server notifications turned into events: grouping of array items by path pointer, the fields of
// each kind, registration through "local.set.callback", and the cleared target.
#include "EventLoopWait.h"
#include "FakeComLibrary.h"
#include "FakeComLogin.h"
#include "core/ComGUIManager.h"
#include "core/ServerNotificationEvent.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// Keeps copies in order of arrival, so the tests can check the number of events as well as their
// fields.
class Recorder : public wxEvtHandler {
public:
    Recorder() { Bind(clServerNotifyEvent, &Recorder::OnNotify, this); }
    void OnNotify(ServerNotificationEvent& event) { events.push_back(event); }
    std::vector<ServerNotificationEvent> events;
};

class ComNotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fakecom::LogIn(manager));
        ASSERT_EQ(0, manager.RegisterNotificationCallback(&recorder));
    }
    // Runs while recorder still exists; as the last member it is destroyed before the manager,
    // which must not keep it as target.
    void TearDown() override { manager.ClearNotificationTarget(); }

    // The callback only queues events, so nothing is in the recorder until the pending ones are
    // processed here. The returned reference is to the live list, which later deliveries extend.
    std::vector<ServerNotificationEvent>& Deliver()
    {
        if (wxAppConsole* app = wxAppConsole::GetInstance())
            app->ProcessPendingEvents();
        return recorder.events;
    }

    // Declared before the manager, so that it is ready when the manager is made and outlives it.
    fakecom::Library library;
    ComGUIManager manager { nullptr, &fakecom::Library::GetInterface };
    Recorder recorder;
};

} // namespace

TEST_F(ComNotificationTest, RegistrationHandsTheCallbackAndHandlerToTheLibrary)
{
    ASSERT_NE(nullptr, library.callback);
    // The handler's own address travels as the user pointer, which is how the plain callback finds
    // its target again.
    EXPECT_EQ(&recorder, library.callbackUser);
    EXPECT_EQ(3, manager.GetConnection(0).m_notificationId);
    EXPECT_EQ(kCmdSetCallback, library.commands.back().name);
    EXPECT_EQ(0, library.commands.back().size);
    EXPECT_EQ(0, library.liveObjects); // the parameter ticket was released
    EXPECT_EQ(kComErrorNoHandler, manager.RegisterNotificationCallback(nullptr));
    // The refused registration must not leave a parameter ticket behind either.
    EXPECT_EQ(0, library.liveObjects);
}

TEST_F(ComNotificationTest, ArrayItemsSharingOnePathPointerBecomeOneEvent)
{
    const int32_t status = 193;
    const double widths[] = { 1.5, 2.5 };
    // One variable serves both items, which guarantees the same address; grouping goes by the
    // pointer and not by the text.
    const char* arrayPath = "Input/Nesting/PositionsMM";
    const NotificationItem items[] = {
        fakecom::Item("Job/Identification/Status", 2, &status, -1),
        fakecom::Item(arrayPath, 3, &widths[0], 0),
        fakecom::Item(arrayPath, 3, &widths[1], 1),
        fakecom::Item(nullptr, 0, nullptr, 0),
    };
    // The numbers all differ, so fields passed on in the wrong order would show. The three items
    // give two events, one for the status and one for both widths, and the null path ends the
    // list.
    library.callback(11, kNotifyValuesChanged, 22, 17, kTicketKindJob, items);
    const auto& events = Deliver();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(ServerNotificationEvent::kEventId, events[0].GetId());
    EXPECT_EQ(11, events[0].m_source);
    EXPECT_EQ(22, events[0].m_extra);
    EXPECT_EQ(17, events[0].m_ticketId);
    EXPECT_EQ(kTicketKindJob, events[0].m_ticketKind);
    EXPECT_EQ("Job/Identification/Status", events[0].m_path);
    EXPECT_EQ(2, events[0].m_valueType);
    EXPECT_EQ(193, events[0].m_intValue);
    EXPECT_EQ(-1, events[0].m_index);
    EXPECT_EQ(arrayPath, events[1].m_path);
    // An array's event carries no element: its type is the marker kTicketValueTypeCount, and index
    // and double stay at -1 instead of taking 1.5 or 2.5. A receiver has to read the array itself.
    EXPECT_EQ(kTicketValueTypeCount, events[1].m_valueType);
    EXPECT_EQ(-1, events[1].m_index);
    EXPECT_DOUBLE_EQ(-1.0, events[1].m_doubleValue);
}

TEST_F(ComNotificationTest, EqualTextsAtDifferentAddressesAreSeparateValues)
{
    // Separate char arrays are certain to have different addresses, whereas the compiler may merge
    // two equal string literals into one.
    char first[] = "Process/Progress/Percent";
    char second[] = "Process/Progress/Percent";
    const int32_t a = 10;
    const int32_t b = 20;
    const NotificationItem items[] = { fakecom::Item(first, 2, &a, -1), fakecom::Item(second, 2, &b, -1), fakecom::Item(nullptr, 0, nullptr, 0) };
    library.callback(0, kNotifyValuesChanged, 0, 5, kTicketKindJob, items);
    const auto& events = Deliver();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(10, events[0].m_intValue);
    EXPECT_EQ(20, events[1].m_intValue);
}

TEST_F(ComNotificationTest, ValueFieldsOfASingleItem)
{
    const double width = 210.0;
    // An item that shares its path with no other keeps its value and index, even with an index of
    // 2. Types 2, 3 and 4 fill the integer, double and string field.
    const NotificationItem items[] = {
        fakecom::Item("Input/InputWidthMM", 3, &width, 2),
        fakecom::Item("Input/Title", 4, "Gr\xC3\xBCn %s", -1),
        fakecom::Item("Input/Broken", 4, "\xFF", -1),
        fakecom::Item("Input/NoValue", 2, nullptr, -1),
        fakecom::Item(nullptr, 0, nullptr, 0),
    };
    library.callback(0, kNotifyValuesChanged, 0, 5, kTicketKindJob, items);
    const auto& events = Deliver();
    ASSERT_EQ(4u, events.size());
    EXPECT_DOUBLE_EQ(210.0, events[0].m_doubleValue);
    EXPECT_EQ(2, events[0].m_index);
    EXPECT_EQ(wxString::FromUTF8("Gr\xC3\xBCn %s"), events[1].m_stringValue);
    EXPECT_EQ(wxString::FromUTF8("\xC3\xBF"), events[2].m_stringValue);
    // A null value pointer still produces an event with its type; the integer merely keeps its
    // initial -1.
    EXPECT_EQ(-1, events[3].m_intValue);
    EXPECT_EQ(2, events[3].m_valueType);
}

TEST_F(ComNotificationTest, OtherKindsCarryTheFirstItemAsPath)
{
    const NotificationItem items[] = { fakecom::Item("Some/Path", 4, "ValueText", -1), fakecom::Item(nullptr, 0, nullptr, 0) };
    // The same list gives different paths: a deletion takes the item's text value, while kind 7
    // below takes the item's path.
    library.callback(0, kNotifyTicketDeleted, 0, 5, kTicketKindJob, items);
    library.callback(0, 7, 0, 5, kTicketKindJob, items);
    // A null list still queues an event here, with an empty path and type 0; for changed values it
    // queues none.
    library.callback(0, kNotifyTicketCreated, 0, 6, kTicketKindMediaType, nullptr);
    const auto& events = Deliver();
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ("ValueText", events[0].m_path);
    EXPECT_EQ(4, events[0].m_valueType);
    EXPECT_EQ("Some/Path", events[1].m_path);
    EXPECT_EQ(kNotifyTicketCreated, events[2].m_kind);
    EXPECT_EQ("", events[2].m_path);
    EXPECT_EQ(0, events[2].m_valueType);
}

TEST_F(ComNotificationTest, EmptyListsAndClearedTargetsQueueNothing)
{
    const NotificationItem empty[] = { fakecom::Item(nullptr, 0, nullptr, 0) };
    library.callback(0, kNotifyValuesChanged, 0, 5, kTicketKindJob, empty);
    library.callback(0, kNotifyValuesChanged, 0, 5, kTicketKindJob, nullptr);
    EXPECT_TRUE(Deliver().empty());

    manager.ClearNotificationTarget();
    const int32_t v = 1;
    // A list that would normally produce an event, so the empty result is due to the cleared
    // target alone.
    const NotificationItem items[] = { fakecom::Item("A", 2, &v, -1), fakecom::Item(nullptr, 0, nullptr, 0) };
    library.callback(0, kNotifyValuesChanged, 0, 5, kTicketKindJob, items);
    EXPECT_TRUE(Deliver().empty());
}

TEST_F(ComNotificationTest, ABurstArrivesWholeAndInOrderThoughHandlersRunPendingEvents)
{
    // The job list's dispatch yields before it handles a notification: what that yield runs must not
    // hand over the next notification ahead of the one being handled, nor lose any.
    std::vector<int> seen;
    int depth = 0;
    int deepest = 0;
    wxEvtHandler yielding;
    yielding.Bind(clServerNotifyEvent, [&](ServerNotificationEvent& event) {
        // Counts handlers that are running inside one another. The order in seen cannot show
        // nesting, because each number is stored before the yield, so a nested delivery would
        // still look sorted.
        deepest = std::max(deepest, ++depth);
        seen.push_back(event.m_extra);
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        --depth;
    });
    ASSERT_NE(nullptr, wxAppConsole::GetInstance());
    // Replaces the fixture's recorder as the target.
    ASSERT_EQ(0, manager.RegisterNotificationCallback(&yielding));
    constexpr int kCount = 3000;
    const int32_t value = 1;
    const NotificationItem items[] = { fakecom::Item("Process/Progress/Percent", 2, &value, -1), fakecom::Item(nullptr, 0, nullptr, 0) };
    std::thread sender([&] {
        // The loop number travels in the extra field, which lets the receiver check the sequence.
        // The items are shared by every call and must live until the thread is joined.
        for (int n = 0; n < kCount; ++n)
            library.callback(0, kNotifyValuesChanged, n, 5, kTicketKindJob, items);
    });
    qeltest::WaitFor([&seen] { return seen.size() >= static_cast<size_t>(kCount); });
    // Joined before the first ASSERT that follows, since leaving the test with a joinable thread
    // would end the program.
    sender.join();
    // One more pass brings in any surplus events, so that the exact count below would catch
    // duplicates.
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    ASSERT_EQ(static_cast<size_t>(kCount), seen.size());
    // Finds the first neighbours that are not consecutive. Together with the size and a first
    // value of 0, finding none means exactly 0 to 2999.
    const auto wrong = std::adjacent_find(seen.begin(), seen.end(), [](int a, int b) { return b != a + 1; });
    // The message is evaluated only when the check fails, so end() is not dereferenced.
    EXPECT_TRUE(wrong == seen.end()) << "out of order after " << *wrong;
    EXPECT_EQ(0, seen.front());
    EXPECT_EQ(1, deepest);
}

TEST_F(ComNotificationTest, ClonedEventsOwnTheirTexts)
{
    ServerNotificationEvent event(1, 1, 0, 2, 3);
    event.m_path = "P";
    event.m_stringValue = "S";
    // Clone hands over a new object that the caller must delete. Changing the original afterwards
    // shows whether the copy has a text of its own.
    std::unique_ptr<wxEvent> copy(event.Clone());
    event.m_path = "changed";
    // Gives null if Clone returned only a base event, which would have lost the added fields.
    auto* clone = dynamic_cast<ServerNotificationEvent*>(copy.get());
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ("P", clone->m_path);
    EXPECT_EQ("S", clone->m_stringValue);
    EXPECT_EQ(clServerNotifyEvent, clone->GetEventType());
}

TEST_F(ComNotificationTest, AddNotificationPathsGoesToTheActiveContainer)
{
    wxArrayString paths;
    paths.Add("CMM/LabCorrectionProfile");
    paths.Add("System/Controlstrip/TicketID");
    EXPECT_EQ(0, manager.AddNotificationPaths(paths, kTicketKindJob, -1));
    ASSERT_EQ(1u, library.notificationPaths.size());
    // Both paths arrive in a single list and in the order they were added.
    EXPECT_EQ("System/Controlstrip/TicketID", library.notificationPaths[0][1]);
}
