// How a property panel hands its pages' command events to the page groups: a table of control id ranges, each
// with the event types its page takes and the group that handles them.
#pragma once

#include <wx/event.h>

#include <functional>
#include <memory>
#include <vector>

struct PageRoute {
    int first;
    int last;
    std::vector<wxEventType> types;
    std::function<void(wxCommandEvent&)> handler;
};

// Binds every route's event types over its id range on the panel. Scroll events are command events too: the
// groups take them as such.
void BindPageRoutes(wxEvtHandler& panel, const std::vector<PageRoute>& routes);

// The slider's scroll events, which pages with sliders route beside their other types.
const std::vector<wxEventType>& ScrollEventTypes();

// A route's handler that hands the event to the group the panel owns, while it owns one.
template <typename Group> std::function<void(wxCommandEvent&)> ToGroup(const std::unique_ptr<Group>& group)
{
    return [&group](wxCommandEvent& event) {
        if (group)
            group->OnCommand(event);
    };
}
