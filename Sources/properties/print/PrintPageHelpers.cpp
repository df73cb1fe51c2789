/*
 * Gives the print pages null-tolerant access to their choices, plus helpers for names, lengths and
 * file patterns. The item functions take a page and a control id and look the control up afresh on
 * each call. When the page is null or the id leads to no fitting control, they do nothing or
 * return a neutral value, so a caller need not check which controls a page has. Integers travel as
 * untyped client data, packed and unpacked by propertygroup.
 */
#include "properties/print/PrintPageHelpers.h"

#include "core/WindowTree.h"

#include <wx/arrstr.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>

int CompareIdNamePairsByName(const IdNamePair* a, const IdNamePair* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    return a->name.CmpNoCase(b->name);
}

void SortIdNamePairsByName(IdNamePairArray& list)
{
    // Sorting happens in a copy and the list is then refilled, so don't hold pointers to its
    // records across this call.
    std::vector<IdNamePair> records(list.begin(), list.end());
    std::stable_sort(records.begin(), records.end(),
        [](const IdNamePair& a, const IdNamePair& b) { return CompareIdNamePairsByName(&a, &b) < 0; });
    list.Clear();
    for (const IdNamePair& record : records)
        list.Add(record);
}

namespace {

wxItemContainer* Items(wxWindow* page, int id)
{
    if (page == nullptr)
        return nullptr;
    return dynamic_cast<wxItemContainer*>(page->FindWindow(id));
}

} // namespace

int GetSelectedInt(wxWindow* page, int id, int defaultValue)
{
    auto* choice = page != nullptr ? dynamic_cast<wxChoice*>(page->FindWindow(id)) : nullptr;
    if (choice == nullptr)
        return defaultValue;
    const int selection = choice->GetSelection();
    if (selection < 0 || selection >= static_cast<int>(choice->GetCount()))
        return defaultValue;
    return propertygroup::DataValue(choice->GetClientData(selection));
}

int FindIntClientData(wxWindow* page, int id, int value)
{
    wxItemContainer* items = Items(page, id);
    if (items == nullptr)
        return -1;
    for (unsigned i = 0; i < items->GetCount(); ++i) {
        // wxWidgets asserts when untyped data is asked of a container that holds none, so this is
        // tested before the read.
        if (items->HasClientUntypedData() && propertygroup::DataValue(items->GetClientData(i)) == value)
            return static_cast<int>(i);
    }
    return -1;
}

void AppendWithInt(wxWindow* page, int id, const wxString& text, int value)
{
    if (wxItemContainer* items = Items(page, id))
        items->Append(text, propertygroup::Data(value));
}

void InsertWithInt(wxWindow* page, int id, const wxString& text, int value, unsigned position)
{
    // A position past the end is clamped, since Insert accepts at most the count: position 9 in a
    // list of 3 items appends.
    if (wxItemContainer* items = Items(page, id))
        items->Insert(text, std::min(position, items->GetCount()), propertygroup::Data(value));
}

void ClearChoice(wxWindow* page, int id)
{
    if (wxItemContainer* items = Items(page, id))
        items->Clear();
}

int GetItemCount(wxWindow* page, int id)
{
    wxItemContainer* items = Items(page, id);
    return items == nullptr ? 0 : static_cast<int>(items->GetCount());
}

bool HasItemText(wxWindow* page, int id, const wxString& text)
{
    wxItemContainer* items = Items(page, id);
    if (items == nullptr)
        return false;
    for (unsigned i = 0; i < items->GetCount(); ++i) {
        if (items->GetString(i).CmpNoCase(text) == 0)
            return true;
    }
    return false;
}

bool ShowControlRowItems(wxWindow* page, int id, bool show)
{
    if (page == nullptr)
        return false;
    wxWindow* control = page->FindWindow(id);
    // The control stands for its whole row: its own visibility decides whether anything changes,
    // and its containing sizer is what gets shown or hidden.
    if (control == nullptr || control->GetContainingSizer() == nullptr || control->IsShown() == show)
        return false;
    control->GetContainingSizer()->ShowItems(show);
    return true;
}

double StoredLengthMm(double shown, double storedMm, LengthUnit unit, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double storedShown = ConvertLength(storedMm, kUnitMillimetre, unit);
    // For 420 mm shown in centimetres with one decimal, both sides round to 420 and the stored 420
    // is returned. Typing 42.1 gives 421 against 420, so 421 mm is converted from the shown value.
    if (std::isfinite(storedMm) && std::round(storedShown * scale) == std::round(shown * scale))
        return storedMm;
    return ConvertLength(shown, unit, kUnitMillimetre);
}

wxString IccProfileWildcard()
{
    return "(*.icc;*.icm)|*.icc;*.icm;*.ICC;*.ICM;*.Icc;*.Icm";
}

bool MatchesWildcard(const wxString& wildcard, const wxString& fileName)
{
    const wxString patterns = wildcard.AfterFirst('|');
    // Without a bar the whole string is the pattern list. The '\0' switches off wxSplit's escape
    // character, and the false lets a wildcard match names that start with a dot.
    for (const wxString& pattern : wxSplit(patterns.empty() ? wildcard : patterns, ';', '\0')) {
        if (!pattern.empty() && wxMatchWild(pattern, fileName, false))
            return true;
    }
    return false;
}
