// What the notification hand-over tells of the notifications ahead of the one it delivers.
#pragma once

#include <cstdint>

// Told on the GUI thread of the notifications a few places ahead of the one being delivered, so that what their
// handling will read is on its way from memory when it starts: a burst names jobs at random, and each look-up of
// a job's row would otherwise wait for memory several times in a row. Step 0 comes farthest ahead, every later
// step closer, so that a step can use what the step before fetched. A look-ahead reads, it changes nothing.
class NotificationLookAhead {
public:
    static constexpr int kSteps = 3;
    virtual void LookAhead(int32_t ticketKind, int32_t ticketId, int step) const = 0;

protected:
    ~NotificationLookAhead() = default;
};
