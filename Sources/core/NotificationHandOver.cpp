#include "core/NotificationHandOver.h"

#include "core/ServerNotificationEvent.h"
#include "core/TicketText.h"

#include <wx/app.h>
#include <wx/event.h>

#include <cstring>
#include <utility>

NotificationHandOver& NotificationHandOver::Get()
{
    static NotificationHandOver handOver;
    return handOver;
}

void NotificationHandOver::Batch::ReleaseStorageAfterBurst()
{
    if (records.capacity() <= kKeptRecords)
        return;
    std::vector<Record>().swap(records);
    std::string().swap(texts);
}

// ----- The library's thread ----------------------------------------------------------------------------

NotificationHandOver::Record& NotificationHandOver::NewRecord(
    int32_t source, int32_t kind, int32_t extra, int32_t ticketId, int32_t ticketKind)
{
    m_waiting.records.push_back({ source, kind, extra, ticketId, ticketKind, -1, 0, -1, -1.0, kNoText, kNoText });
    return m_waiting.records.back();
}

size_t NotificationHandOver::AddText(const char* text)
{
    if (!text || !*text)
        return kNoText;
    const size_t offset = m_waiting.texts.size();
    m_waiting.texts.append(text, std::strlen(text) + 1);
    return offset;
}

void NotificationHandOver::AddValueItems(const Record& head, const NotificationItem* items)
{
    for (const NotificationItem* item = items; item->path;) {
        // The elements of one array value share the address of its path.
        const NotificationItem* end = item + 1;
        while (end->path && end->path == item->path)
            ++end;
        Record& record = NewRecord(head.source, head.kind, head.extra, head.ticketId, head.ticketKind);
        record.path = AddText(item->path);
        if (end - item > 1) {
            record.valueType = kTicketValueTypeCount;
        } else {
            record.valueType = static_cast<int32_t>(item->type);
            record.index = static_cast<int32_t>(item->index);
            if (item->value && item->type == kTicketValueTypeInt)
                record.intValue = *static_cast<const int32_t*>(item->value);
            else if (item->value && item->type == kTicketValueTypeDouble)
                record.doubleValue = *static_cast<const double*>(item->value);
            else if (item->value && item->type == kTicketValueTypeString)
                record.text = AddText(static_cast<const char*>(item->value));
        }
        item = end;
    }
}

void NotificationHandOver::Add(
    int32_t source, int32_t kind, int32_t extra, int32_t ticketId, int32_t ticketKind, const NotificationItem* items)
{
    if (kind == kNotifyValuesChanged && (!items || !items->path))
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_target.load(std::memory_order_relaxed))
        return;
    if (kind == kNotifyValuesChanged) {
        const Record head { source, kind, extra, ticketId, ticketKind, -1, 0, -1, -1.0, kNoText, kNoText };
        AddValueItems(head, items);
    } else {
        Record& record = NewRecord(source, kind, extra, ticketId, ticketKind);
        if (items) {
            // Other kinds carry one text: a text value in place of the path, except for kind 7.
            record.valueType = static_cast<int32_t>(items->type);
            const bool valueAsPath = kind != kNotifyOther7 && items->type == kTicketValueTypeString;
            record.path = AddText(valueAsPath ? static_cast<const char*>(items->value) : items->path);
        }
    }
    AskForDelivery();
}

void NotificationHandOver::AskForDelivery()
{
    wxEvtHandler* target = m_target.load(std::memory_order_relaxed);
    if (m_deliveryAsked || !target)
        return;
    m_deliveryAsked = true;
    target->CallAfter([this] { DeliverWaiting(); });
}

// ----- The target ----------------------------------------------------------------------------------------

void NotificationHandOver::SetTarget(wxEvtHandler* target)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_target.store(target, std::memory_order_release);
    // A call asked of the old target may never run: the new one is asked for its own.
    m_deliveryAsked = false;
    if (!m_waiting.records.empty() || m_handLeft)
        AskForDelivery();
}

void NotificationHandOver::ClearTarget()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_target.store(nullptr, std::memory_order_release);
    // The GUI thread drops what it holds when it sees the count move.
    m_clearings.fetch_add(1, std::memory_order_release);
    m_waiting.Clear();
    m_deliveryAsked = false;
    m_handLeft = false;
}

wxEvtHandler* NotificationHandOver::Target() const
{
    return m_target.load(std::memory_order_acquire);
}

// ----- The GUI thread ----------------------------------------------------------------------------------

void NotificationHandOver::DeliverWaiting()
{
    if (m_delivering)
        return;
    m_delivering = true;
    struct Done {
        bool& delivering;
        ~Done() { delivering = false; }
    } done { m_delivering };
    auto end = std::chrono::steady_clock::now() + kDeliverySlice;
    for (;;) {
        if (m_next == m_inHand.records.size() && !TakeWaiting())
            return;
        DeliverInHand(end);
        if (m_next == m_inHand.records.size())
            continue;
        // The slice is over: the window gets its turn (input, timers, painting), then the next slice follows.
        // Asking for another call would not do: the toolkit runs a call asked while it runs pending calls in
        // the same round, before any input or painting.
        if (YieldBetweenSlices()) {
            end = std::chrono::steady_clock::now() + kDeliverySlice;
            continue;
        }
        // Inside someone else's yield: the rest in hand goes first in the next call.
        std::lock_guard<std::mutex> lock(m_lock);
        m_handLeft = true;
        m_deliveryAsked = false;
        AskForDelivery();
        return;
    }
}

bool NotificationHandOver::YieldBetweenSlices()
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    return app != nullptr && app->Yield(true);
}

bool NotificationHandOver::TakeWaiting()
{
    m_inHand.Clear();
    m_next = 0;
    std::lock_guard<std::mutex> lock(m_lock);
    m_handLeft = false;
    if (m_waiting.records.empty() || !m_target.load(std::memory_order_relaxed)) {
        m_deliveryAsked = false;
        // Nothing more came: the storage a burst grew is let go. While notifications keep coming, both batches
        // keep theirs, or the library's thread would grow its batch again, copying, after every hand-over.
        m_inHand.ReleaseStorageAfterBurst();
        m_waiting.ReleaseStorageAfterBurst();
        return false;
    }
    // The writers go on in the storage just delivered from.
    std::swap(m_inHand, m_waiting);
    m_handClearings = m_clearings.load(std::memory_order_relaxed);
    return true;
}

void NotificationHandOver::DeliverInHand(std::chrono::steady_clock::time_point end)
{
    const size_t count = m_inHand.records.size();
    const size_t first = m_next;
    while (m_next < count) {
        // A handler may clear or change the target; what is in hand then goes where the waiting ones go.
        wxEvtHandler* target = m_target.load(std::memory_order_acquire);
        if (!target || m_clearings.load(std::memory_order_acquire) != m_handClearings) {
            m_next = count;
            return;
        }
        // The clock is looked at before every notification but the slice's first (which always goes): one
        // handler can take tens of milliseconds (a new job added to the list), so a few of them between two
        // looks would stretch a slice far past its end.
        if (m_next != first && std::chrono::steady_clock::now() >= end)
            return;
        LookAheadOf(m_next);
        const Record& record = m_inHand.records[m_next++];
        ServerNotificationEvent event(record.source, record.kind, record.extra, record.ticketId, record.ticketKind);
        MakeEvent(record, event);
        target->ProcessEvent(event);
    }
}

void NotificationHandOver::LookAheadOf(size_t next) const
{
    if (!m_lookAhead)
        return;
    const size_t count = m_inHand.records.size();
    for (int step = 0; step < NotificationLookAhead::kSteps; ++step) {
        const size_t ahead = next + kLookAheadDistance[step];
        if (ahead >= count)
            continue;
        const Record& record = m_inHand.records[ahead];
        if (record.kind == kNotifyValuesChanged)
            m_lookAhead->LookAhead(record.ticketKind, record.ticketId, step);
    }
}

void NotificationHandOver::MakeEvent(const Record& record, ServerNotificationEvent& event)
{
    event.m_path = PathText(record.path);
    event.m_index = record.index;
    event.m_valueType = record.valueType;
    event.m_intValue = record.intValue;
    event.m_doubleValue = record.doubleValue;
    if (record.text != kNoText)
        event.m_stringValue = TicketTextFromBytes(m_inHand.texts.data() + record.text);
}

const wxString& NotificationHandOver::PathText(size_t offset)
{
    static const wxString none;
    if (offset == kNoText)
        return none;
    const char* bytes = m_inHand.texts.data() + offset;
    for (const PathEntry& entry : m_recentPaths) {
        if (entry.bytes == bytes)
            return entry.text;
    }
    PathEntry& entry = m_recentPaths[m_nextPathEntry];
    m_nextPathEntry = (m_nextPathEntry + 1) % kRecentPaths;
    entry.bytes = bytes;
    entry.text = TicketTextFromBytes(bytes);
    return entry.text;
}
