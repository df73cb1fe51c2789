// The panels' routing table: an event reaches the group of its id range only when that page takes its type.

#include "properties/PageRoutes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Has the OnCommand method that a route made by ToGroup calls, and keeps the ids in the order they
// arrive.
struct RecordingGroup {
    void OnCommand(wxCommandEvent& event) { ids.push_back(event.GetId()); }
    std::vector<int> ids;
};

} // namespace

TEST(PageRoutes, AnEventReachesTheGroupOfItsRangeWhenThePageTakesItsType)
{
    auto first = std::make_unique<RecordingGroup>();
    auto second = std::make_unique<RecordingGroup>();
    wxEvtHandler panel;
    // Both ends of a range belong to it. A range may be listed more than once with different
    // types, as the second group's is here for its choices and its scroll events.
    BindPageRoutes(panel,
        {
            { 100, 109, { wxEVT_CHECKBOX, wxEVT_BUTTON }, ToGroup(first) },
            { 110, 119, { wxEVT_CHOICE }, ToGroup(second) },
            { 110, 119, ScrollEventTypes(), ToGroup(second) },
        });
    const struct {
        const char* name;
        wxEventType type;
        int id;
        // nullptr means that neither group may be called.
        RecordingGroup* reached;
    } cases[] = {
        { "the first id of a range", wxEVT_CHECKBOX, 100, first.get() },
        { "the last id of a range", wxEVT_BUTTON, 109, first.get() },
        { "a type the page does not take", wxEVT_CHOICE, 105, nullptr },
        { "an id below every range", wxEVT_CHECKBOX, 99, nullptr },
        { "the next page's range", wxEVT_CHOICE, 110, second.get() },
        { "a slider's scroll event", wxEVT_SCROLL_THUMBTRACK, 119, second.get() },
        { "an id past every range", wxEVT_CHOICE, 120, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        first->ids.clear();
        second->ids.clear();
        // A scroll type is sent with its own event class. wxScrollEvent derives from
        // wxCommandEvent, so the same OnCommand can receive it.
        if (c.type == wxEVT_SCROLL_THUMBTRACK) {
            wxScrollEvent event(c.type, c.id);
            panel.ProcessEvent(event);
        } else {
            wxCommandEvent event(c.type, c.id);
            panel.ProcessEvent(event);
        }
        // Both groups are checked each time, so an event that reaches the wrong group, or both, is
        // noticed.
        for (RecordingGroup* group : { first.get(), second.get() }) {
            const std::vector<int> expected = group == c.reached ? std::vector<int> { c.id } : std::vector<int> {};
            EXPECT_EQ(expected, group->ids);
        }
    }
}

TEST(PageRoutes, AGroupThePanelNoLongerOwnsIsNotCalled)
{
    // Lives outside the group, so the calls can still be counted after the group is gone.
    std::vector<int> calls;
    struct CountingGroup {
        std::vector<int>& calls;
        void OnCommand(wxCommandEvent& event) { calls.push_back(event.GetId()); }
    };
    auto group = std::make_unique<CountingGroup>(CountingGroup { calls });
    wxEvtHandler panel;
    // ToGroup is given the owning pointer itself and not the bare group, so the route can see at
    // the time of an event that the group was released. The pointer is declared before the panel
    // and so outlives its routes.
    BindPageRoutes(panel, { { 100, 109, { wxEVT_BUTTON }, ToGroup(group) } });
    wxCommandEvent event(wxEVT_BUTTON, 100);
    panel.ProcessEvent(event);
    EXPECT_EQ(std::vector<int> { 100 }, calls);
    group.reset();
    // The same event again: the list must still hold only the first call.
    panel.ProcessEvent(event);
    EXPECT_EQ(std::vector<int> { 100 }, calls);
}
