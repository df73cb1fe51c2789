// One server notification, carried from the communication library's thread to the GUI thread through
// the toolkit's pending-event queue.
#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>

class ServerNotificationEvent;
wxDECLARE_EVENT(clServerNotifyEvent, ServerNotificationEvent);

class ServerNotificationEvent : public wxCommandEvent {
public:
    static constexpr int kEventId = 1000;

    ServerNotificationEvent(
        int32_t source = 0, int32_t kind = 0, int32_t extra = 0, int32_t ticketId = 0, int32_t ticketKind = 0);
    ServerNotificationEvent(const ServerNotificationEvent& other);
    ~ServerNotificationEvent() override = default;

    // The queue stores a deep copy: texts are copied, never shared with the library's thread.
    wxEvent* Clone() const override;

    int32_t m_source;
    int32_t m_kind;
    int32_t m_extra;
    int32_t m_ticketId;
    int32_t m_ticketKind;
    wxString m_path;
    int32_t m_index = -1;
    int32_t m_valueType = 0;
    int32_t m_intValue = -1;
    double m_doubleValue = -1.0;
    wxString m_stringValue;
};

typedef void (wxEvtHandler::*ServerNotificationEventFunction)(ServerNotificationEvent&);
#define ServerNotificationEventHandler(func) wxEVENT_HANDLER_CAST(ServerNotificationEventFunction, func)
