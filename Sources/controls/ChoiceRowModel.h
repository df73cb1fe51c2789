// The row rules of the owner-drawn choice: per-row disabled and separator flags, which rows an edit
// touches, and where the keys and the wheel move the selection. Free of windows so tests reach it directly.
#pragma once

#include <wx/string.h>

#include <functional>
#include <vector>

// Texts of separator rows; they are never shown.
extern const wxChar* const kChoiceSeparatorText;
extern const wxChar* const kChoiceInsertedSeparatorText;

class ChoiceRowFlags {
public:
    int Count() const { return static_cast<int>(m_disabled.size()); }
    bool IsItemDisabled(int index) const;
    bool IsSeparator(int index) const;
    bool HasSeparatorBefore(int index) const;
    bool SetItemDisabled(int index, bool disabled);

    void Insert(int index, bool disabled, bool separator);
    void Remove(int index);
    void Clear();

private:
    bool Valid(int index) const { return index >= 0 && index < Count(); }

    std::vector<int> m_disabled;
    std::vector<int> m_separator;
};

// Rows to remove, in order, when the row at index is deleted (a separator right above it goes too).
std::vector<int> ChoiceRowsToDelete(const ChoiceRowFlags& rows, int index);
// The selection after a "previous" or "next" move from row s; separator rows are skipped, disabled rows are not.
int ChoicePreviousRow(const ChoiceRowFlags& rows, int s);
int ChoiceNextRow(const ChoiceRowFlags& rows, int s);
// The row text cut from the end until measure(text) is at most maxWidth.
wxString FitChoiceRowText(const wxString& text, int maxWidth, const std::function<int(const wxString&)>& measure);
