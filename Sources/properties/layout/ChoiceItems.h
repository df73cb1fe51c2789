// The items of a list the layout pages refill at each load (the preset lists), put into the choice only when they
// differ from what it holds: clearing and appending makes the toolkit measure every row again, which costs more
// than the rest of the page's load, and the list seldom changes from one job to the next.
#pragma once

#include <wx/choice.h>

#include <cstdint>
#include <utility>
#include <vector>

struct ChoiceItem {
    wxString text;
    intptr_t data = 0; // the item's client data
};

// Afterwards the choice holds exactly `items` with nothing selected, as after a refill.
inline void PutChoiceItems(wxChoice& choice, const std::vector<ChoiceItem>& items)
{
    const auto dataOf = [](intptr_t value) { return reinterpret_cast<void*>(value); };
    bool same = choice.GetCount() == items.size() && (items.empty() || choice.HasClientUntypedData());
    for (unsigned i = 0; same && i < items.size(); ++i)
        same = choice.GetClientData(i) == dataOf(items[i].data) && choice.GetString(i) == items[i].text;
    if (same) {
        choice.SetSelection(wxNOT_FOUND);
        return;
    }
    choice.Clear();
    for (const ChoiceItem& item : items)
        choice.Append(item.text, dataOf(item.data));
}
