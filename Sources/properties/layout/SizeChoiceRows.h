// The rows of a size choice (page layout and collection pages), put into the control only when they differ from
// what it holds. Each job's load asks for the list again and it seldom changes: clearing and refilling it row by
// row costs the toolkit more than the rest of the page's load, and makes the page measure every row again.
#pragma once

#include "controls/clChoice.h"

#include <cstdint>
#include <vector>

struct SizeChoiceRow {
    wxString text;
    int entry = 0; // the row's client data
    bool separatorBefore = false;
    bool disabled = false;
};

// Afterwards the choice holds exactly `rows` with nothing selected, as after a refill.
inline void PutSizeChoiceRows(clChoice& choice, const std::vector<SizeChoiceRow>& rows)
{
    const auto dataOf = [](int entry) { return reinterpret_cast<void*>(static_cast<intptr_t>(entry)); };
    bool same = choice.GetCount() == rows.size() && choice.HasClientUntypedData();
    for (unsigned i = 0; same && i < rows.size(); ++i) {
        const SizeChoiceRow& row = rows[i];
        same = choice.GetClientData(i) == dataOf(row.entry) && choice.GetString(i) == row.text
            && choice.HasSeparatorBefore(static_cast<int>(i)) == row.separatorBefore;
    }
    if (!same) {
        choice.Clear();
        for (const SizeChoiceRow& row : rows)
            choice.AppendWithClientData(row.text, dataOf(row.entry), row.disabled, row.separatorBefore);
        return;
    }
    choice.SetSelection(wxNOT_FOUND);
    for (unsigned i = 0; i < rows.size(); ++i) {
        if (choice.IsItemDisabled(static_cast<int>(i)) != rows[i].disabled)
            choice.SetItemDisabled(static_cast<int>(i), rows[i].disabled);
    }
}
