// Small helpers the property page groups share: integers as choice client data, the busy byte for a scope and
// the main frame's busy counter around a modal question.
#pragma once

#include "core/FrameTopics.h"

#include <cstdint>

namespace propertygroup {

// An integer as a choice item's client data, and back.
inline void* Data(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

inline int DataValue(void* data)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(data));
}

// Sets a group's busy flag for a scope.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~BusyFlag() { m_flag = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& m_flag;
};

// Raises the frame's busy counter for the life of a modal question (nothing without a frame).
class FrameBusy {
public:
    explicit FrameBusy(FrameDialogs* frame)
        : m_frame(frame)
    {
        if (m_frame)
            m_frame->BeginBusy();
    }
    ~FrameBusy()
    {
        if (m_frame)
            m_frame->EndBusy();
    }
    FrameBusy(const FrameBusy&) = delete;
    FrameBusy& operator=(const FrameBusy&) = delete;

private:
    FrameDialogs* m_frame;
};

} // namespace propertygroup
