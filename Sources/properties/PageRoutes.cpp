/*
 * Turns a route table into one binding on the panel per route and event type.
 */
#include "properties/PageRoutes.h"

void BindPageRoutes(wxEvtHandler& panel, const std::vector<PageRoute>& routes)
{
    for (const PageRoute& route : routes) {
        // wxScrollEvent derives from wxCommandEvent, so scroll types can be bound under the same
        // tag and handler.
        for (const wxEventType type : route.types)
            panel.Bind(wxEventTypeTag<wxCommandEvent>(type), route.handler, route.first, route.last);
    }
}

const std::vector<wxEventType>& ScrollEventTypes()
{
    static const std::vector<wxEventType> types
        = { wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
              wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE };
    return types;
}
