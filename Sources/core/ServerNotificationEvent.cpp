/*
 * Builds and copies the notification that event handlers receive. The constructor fixes the event
 * type and id and takes five numbers; path, index and value keep the defaults from the class until
 * the sender assigns them.
 */
#include "core/ServerNotificationEvent.h"

wxDEFINE_EVENT(clServerNotifyEvent, ServerNotificationEvent);

ServerNotificationEvent::ServerNotificationEvent(
    int32_t source, int32_t kind, int32_t extra, int32_t ticketId, int32_t ticketKind)
    : wxCommandEvent(clServerNotifyEvent, kEventId)
    , m_source(source)
    , m_kind(kind)
    , m_extra(extra)
    , m_ticketId(ticketId)
    , m_ticketKind(ticketKind)
{
}

ServerNotificationEvent::ServerNotificationEvent(const ServerNotificationEvent& other)
    : wxCommandEvent(other)
    , m_source(other.m_source)
    , m_kind(other.m_kind)
    , m_extra(other.m_extra)
    , m_ticketId(other.m_ticketId)
    , m_ticketKind(other.m_ticketKind)
    // Deep copies: the event crosses threads, and wxString may share its buffer otherwise.
    , m_path(other.m_path.wc_str())
    , m_index(other.m_index)
    , m_valueType(other.m_valueType)
    , m_intValue(other.m_intValue)
    , m_doubleValue(other.m_doubleValue)
    , m_stringValue(other.m_stringValue.wc_str())
{
}

wxEvent* ServerNotificationEvent::Clone() const
{
    // The copy must be on the heap, because wxWidgets deletes a queued event itself once it is
    // processed.
    return new ServerNotificationEvent(*this);
}
