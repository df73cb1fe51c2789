// The frame's menu helpers: every item but "Exit" is added through AppendMenuItem, and items are found by id in
// a menu and its submenus.
#pragma once

#include <wx/string.h>

class wxMenu;

// Appends label + suffix (the suffix is a tab and an untranslated accelerator, or empty) as a check item or as a
// normal item opening submenu. Adds nothing for a null menu, an id of 0 or below, or an empty label. A check item
// ignores the submenu, which stays the caller's.
void AppendMenuItem(
    wxMenu* menu, int id, const wxString& label, wxMenu* submenu, bool checkable, const wxString& suffix);

// Ids the menu does not hold are ignored; IsMenuItemEnabled then answers false.
void SetMenuItemEnabled(wxMenu* menu, int id, bool enable);
bool IsMenuItemEnabled(wxMenu* menu, int id);
void SetMenuItemChecked(wxMenu* menu, int id, bool check);
bool IsMenuItemChecked(wxMenu* menu, int id);
void SetMenuItemLabel(wxMenu* menu, int id, const wxString& label);
