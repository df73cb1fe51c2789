// Generated layouts of two question dialogs: the clone-removal question before a collection preset is applied,
// and the update-available dialog. Each creates its controls with fixed ids on the parent and returns the top
// sizer; the owning dialog sets translated texts by id and handles the buttons.
#pragma once

class wxSizer;
class wxWindow;

wxSizer* CreateApplyPresetDialog(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateUpdatesAvailableDialog(wxWindow* parent, bool fit, bool setSizer);
