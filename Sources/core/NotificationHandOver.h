// Carries server notifications from the communication library's thread to the GUI thread.
//
// The library's thread appends each notification to the waiting batch under one lock, its texts copied
// into the batch's text buffer, and asks the GUI thread for one delivery call however many follow. The
// GUI thread swaps the whole batch out and turns the notifications into events for the target, in the
// order they came. Both batches keep their storage, so a steady stream costs no allocation per
// notification on the library's thread.
#pragma once

#include "Platform/Palindo/ComInterface.h"
#include "core/NotificationLookAhead.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <wx/string.h>

class ServerNotificationEvent;
class wxEvtHandler;


class NotificationHandOver {
public:
    // The one the library's callback feeds (process-wide, as the callback is).
    static NotificationHandOver& Get();

    NotificationHandOver() = default;
    NotificationHandOver(const NotificationHandOver&) = delete;
    NotificationHandOver& operator=(const NotificationHandOver&) = delete;

    // Library's thread: queues what one callback reports. Changed values give one notification per value
    // (the elements of an array value share one path pointer and give one); other kinds give one.
    // Nothing is queued while there is no target.
    void Add(int32_t source, int32_t kind, int32_t extra, int32_t ticketId, int32_t ticketKind,
        const NotificationItem* items);

    // The target receives the waiting notifications and every later one, on its thread.
    void SetTarget(wxEvtHandler* target);
    // Drops every notification not yet delivered, also the rest of a batch being delivered: after this
    // returns none reaches a target any more until one is set again.
    void ClearTarget();
    wxEvtHandler* Target() const;

    // GUI thread: the one told of the notifications ahead (null: none). Clearing takes only the one set.
    void SetLookAhead(const NotificationLookAhead* lookAhead) { m_lookAhead = lookAhead; }
    void ClearLookAhead(const NotificationLookAhead* lookAhead)
    {
        if (m_lookAhead == lookAhead)
            m_lookAhead = nullptr;
    }
    // How many places ahead of the one delivered each step of the look-ahead comes.
    static constexpr size_t kLookAheadDistance[NotificationLookAhead::kSteps] = { 8, 4, 2 };

    // GUI thread: hands the waiting notifications to the target in slices of a bounded time, and lets the
    // toolkit handle its events (a yield) between two slices, until none is left; inside another yield it
    // asks for another call instead. A call made while one runs (a handler that yields) returns at once:
    // the running one goes on, in order.
    void DeliverWaiting();

    // The time one slice may take before the window gets its turn: with the repaint of the rows it changed,
    // the window still reacts well within a frame of 16 ms on a busy machine.
    static constexpr auto kDeliverySlice = std::chrono::milliseconds(5);
    // Notifications whose storage is kept for reuse once a burst is over.
    static constexpr size_t kKeptRecords = 4096;

private:
    static constexpr size_t kNoText = SIZE_MAX;

    // One notification with its texts as offsets into the batch's text buffer.
    struct Record {
        int32_t source;
        int32_t kind;
        int32_t extra;
        int32_t ticketId;
        int32_t ticketKind;
        int32_t index;
        int32_t valueType;
        int32_t intValue;
        double doubleValue;
        size_t path;
        size_t text;
    };

    struct Batch {
        std::vector<Record> records;
        std::string texts; // zero-terminated texts one after the other
        void Clear()
        {
            records.clear();
            texts.clear();
        }
        // Lets go of storage beyond what a steady stream needs (the batch is empty).
        void ReleaseStorageAfterBurst();
    };

    // Under m_lock.
    Record& NewRecord(int32_t source, int32_t kind, int32_t extra, int32_t ticketId, int32_t ticketKind);
    size_t AddText(const char* text);
    void AddValueItems(const Record& head, const NotificationItem* items);
    void AskForDelivery();

    // GUI thread.
    bool TakeWaiting();
    static bool YieldBetweenSlices();
    void DeliverInHand(std::chrono::steady_clock::time_point end);
    void LookAheadOf(size_t next) const;
    void MakeEvent(const Record& record, ServerNotificationEvent& event);
    const wxString& PathText(size_t offset);

    mutable std::mutex m_lock;
    std::atomic<wxEvtHandler*> m_target { nullptr }; // written under m_lock
    std::atomic<uint64_t> m_clearings { 0 }; // written under m_lock
    Batch m_waiting; // under m_lock
    bool m_deliveryAsked = false; // under m_lock
    bool m_handLeft = false; // under m_lock: a delivery call stopped with notifications in hand

    // The GUI thread's side.
    Batch m_inHand;
    size_t m_next = 0;
    uint64_t m_handClearings = 0;
    bool m_delivering = false;
    const NotificationLookAhead* m_lookAhead = nullptr;
    // The paths last turned into texts, to reuse those texts: a stream of notifications mostly takes turns
    // among a few paths (a job's progress and its status), and a text made anew costs a conversion.
    struct PathEntry {
        std::string bytes;
        wxString text;
    };
    static constexpr size_t kRecentPaths = 8;
    PathEntry m_recentPaths[kRecentPaths];
    size_t m_nextPathEntry = 0; // the entry a new path replaces
};
