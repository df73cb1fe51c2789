// The steps every small dialog of the program takes at the end of its construction, and the answer ids
// the dialogs end with.
#pragma once

#include "controls/DialogIds.h"

class FrameTheme;
class wxDialog;
class wxWindow;

struct DialogFinish {
    FrameTheme* theme = nullptr; // when set: register with this colour theme as a dialog and apply it
    bool fit = true; // take the size hints from the sizer and fit
};

// Fits the dialog to its sizer, centres it over the window it belongs to, makes Cancel the escape answer and, when
// given a theme, themes it.
void FinishDialogSettings(wxDialog* dialog, const DialogFinish& finish = DialogFinish());

// Makes Escape end the dialog with Cancel, whichever of its controls has the keyboard: when the dialog is shown
// it takes the keyboard (a dialog that opens behind no window manager's focus would leave its keys with the
// window below), and Escape pressed in any of its controls cancels it.
void CancelOnEscape(wxDialog* dialog);

// Gives the control with the id (when the window holds one) the translation of the builder's English text.
void RelabelControl(wxWindow* parent, int id, const char* text);

// The count of the program's own modal dialogs that are open (GUI thread only): the update reminder is not
// put over one of them.
void EnterModalDialog();
void LeaveModalDialog();
bool IsModalDialogOpen();

// Raises the modal-dialog count for its lifetime.
class ModalDialogScope {
public:
    ModalDialogScope() { EnterModalDialog(); }
    ~ModalDialogScope() { LeaveModalDialog(); }
    ModalDialogScope(const ModalDialogScope&) = delete;
    ModalDialogScope& operator=(const ModalDialogScope&) = delete;
};
