// Where the program's dialogs and message boxes open: over the middle of the window they belong to, kept on
// that window's screen.
#pragma once

class wxTopLevelWindow;

// Centres the dialog on its parent's top-level window; without a shown parent, on the program's main window;
// without that, on the screen. The dialog stays within the screen the window it is centred on is on.
void CentreOnOwner(wxTopLevelWindow* dialog);
