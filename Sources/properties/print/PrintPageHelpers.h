// Small helpers the print pages share: sorting id-name lists by name, and choices whose client data is an
// integer (propertygroup::Data).
#pragma once

#include "core/Units.h"
#include "properties/GroupHelpers.h"
#include "properties/IdNamePair.h"

#include <wx/string.h>

class wxWindow;

// Case-insensitive comparison of two records' names (negative, 0, positive); 0 when either is missing.
int CompareIdNamePairsByName(const IdNamePair* a, const IdNamePair* b);
// Sorts the list by name, ignoring case; records of equal names keep their order.
void SortIdNamePairsByName(IdNamePairArray& list);

// The selected item's integer client data; the default when nothing is selected or the control is missing.
int GetSelectedInt(wxWindow* page, int id, int defaultValue);
// Index of the first item whose client data is the value; -1 when none.
int FindIntClientData(wxWindow* page, int id, int value);
// Appends an item with integer client data.
void AppendWithInt(wxWindow* page, int id, const wxString& text, int value);
// Inserts an item with integer client data at the position.
void InsertWithInt(wxWindow* page, int id, const wxString& text, int value, unsigned position);
// Empties a choice.
void ClearChoice(wxWindow* page, int id);
// Number of items; 0 when missing.
int GetItemCount(wxWindow* page, int id);
// True when an item has the text (ignoring case).
bool HasItemText(wxWindow* page, int id, const wxString& text);

// ShowControlRow without the layout, for a caller that shows or hides many rows and lays the page out once
// afterwards. True when the row changed.
bool ShowControlRowItems(wxWindow* page, int id, bool show);

// The millimetres to store for a length shown in the unit with the decimals the control shows: the stored
// value itself while the shown value is the stored one as the control shows it (a unit round trip would move
// it: 420 mm through centimetres comes back as 420.00000000000006), else the shown value converted.
double StoredLengthMm(double shown, double storedMm, LengthUnit unit, int decimals);

// The file dialog's wildcard for ICC profiles. The file chooser matches patterns case-sensitively, and
// profiles copied from other systems are often named in capitals (".ICC"), so each case form is listed.
wxString IccProfileWildcard();
// True when the file name matches one of the wildcard's patterns as the file chooser matches them (exact case).
bool MatchesWildcard(const wxString& wildcard, const wxString& fileName);
