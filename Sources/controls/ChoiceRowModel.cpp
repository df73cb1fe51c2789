/*
 * Keeps each row's disabled and separator flags in two parallel vectors, whose queries answer
 * false for an index out of range, so the free functions below can ask about a neighbour past
 * either end.
 */
#include "controls/ChoiceRowModel.h"

const wxChar* const kChoiceSeparatorText = wxT("WinLine");
const wxChar* const kChoiceInsertedSeparatorText = wxT("WinInsertedLine");

bool ChoiceRowFlags::IsItemDisabled(int index) const
{
    return Valid(index) && m_disabled[index] > 0;
}

bool ChoiceRowFlags::IsSeparator(int index) const
{
    return Valid(index) && m_separator[index] > 0;
}

bool ChoiceRowFlags::HasSeparatorBefore(int index) const
{
    return index != 0 && Valid(index) && IsSeparator(index - 1);
}

bool ChoiceRowFlags::SetItemDisabled(int index, bool disabled)
{
    if (!Valid(index))
        return false;
    m_disabled[index] = disabled ? 1 : 0;
    return true;
}

void ChoiceRowFlags::Insert(int index, bool disabled, bool separator)
{
    // A negative index becomes 0 and one past the end appends; both vectors must grow together,
    // because Count() reads only m_disabled.
    index = std::max(0, std::min(index, Count()));
    m_disabled.insert(m_disabled.begin() + index, disabled ? 1 : 0);
    m_separator.insert(m_separator.begin() + index, separator ? 1 : 0);
}

void ChoiceRowFlags::Remove(int index)
{
    if (!Valid(index))
        return;
    m_disabled.erase(m_disabled.begin() + index);
    m_separator.erase(m_separator.begin() + index);
}

void ChoiceRowFlags::Clear()
{
    m_disabled.clear();
    m_separator.clear();
}

std::vector<int> ChoiceRowsToDelete(const ChoiceRowFlags& rows, int index)
{
    if (index < 0 || index >= rows.Count())
        return {};
    // The indices apply one after the other: with a separator at 2 and index 3, removing 2 shifts
    // the row down to 2, hence { 2, 2 }.
    if (index > 0 && rows.IsSeparator(index - 1))
        return { index - 1, index - 1 };
    return { index };
}

int ChoicePreviousRow(const ChoiceRowFlags& rows, int s)
{
    if (rows.IsSeparator(s - 1) && s - 2 >= 0)
        return s - 2;
    if (s > 0)
        return s - 1;
    return s;
}

int ChoiceNextRow(const ChoiceRowFlags& rows, int s)
{
    // From row 1 with a separator at 2, the move lands on 3 if that row exists.
    if (rows.IsSeparator(s + 1) && s + 2 < rows.Count())
        return s + 2;
    if (s < rows.Count() - 1)
        return s + 1;
    return s;
}

wxString FitChoiceRowText(const wxString& text, int maxWidth, const std::function<int(const wxString&)>& measure)
{
    wxString fitted(text);
    // The empty check ends the loop even for a negative maxWidth.
    while (!fitted.empty() && measure(fitted) > maxWidth)
        fitted.RemoveLast();
    return fitted;
}
