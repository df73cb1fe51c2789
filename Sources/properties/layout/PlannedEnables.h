// The enabled states a group works out for the controls of one window, set once at the end. A group that first
// switches a whole range on and then some of it off again makes the toolkit restyle each of those controls twice
// at every load; planned, each control changes at most once, and not at all when its state holds.
#pragma once

#include "properties/clPropertyBase.h"

#include <map>

class PlannedEnables {
public:
    explicit PlannedEnables(wxWindow* window)
        : m_window(window)
    {
    }

    void Set(int id, bool enable) { m_states[id] = enable; }
    void SetRange(int first, int last, bool enable)
    {
        for (int id = first; id <= last; ++id)
            m_states[id] = enable;
    }
    void Apply() const
    {
        for (const auto& [id, enable] : m_states)
            clPropertyBase::Enable(m_window, id, enable);
    }

private:
    wxWindow* m_window;
    std::map<int, bool> m_states;
};
