/*
 * Holds the finishing steps shared by dialogs, plus a counter of open modal dialogs.
 * FinishDialogSettings runs once the controls and sizer are in place; CancelOnEscape adds event
 * handlers that act later, when the dialog is shown or a key is pressed.
 */
#include "dialogs/DialogHelpers.h"

#include "controls/DialogPlacement.h"
#include "core/FrameTopics.h"
#include "core/clTranslator.h"

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

void FinishDialogSettings(wxDialog* dialog, const DialogFinish& finish)
{
    if (!dialog)
        return;
    // Fitting precedes centring, since the position depends on the final size.
    if (finish.fit && dialog->GetSizer()) {
        dialog->GetSizer()->SetSizeHints(dialog);
        dialog->Fit();
    }
    dialog->SetEscapeId(DialogAnswer::Cancel);
    CentreOnOwner(dialog);
    if (FrameTheme* theme = finish.theme) {
        theme->RegisterThemedWindow(dialog, kThemeRoleDialog, false);
        theme->ApplyThemeToWindow(dialog, kThemeRoleDialog, false);
    }
    dialog->Refresh();
}

void CancelOnEscape(wxDialog* dialog)
{
    if (!dialog)
        return;
    dialog->SetEscapeId(DialogAnswer::Cancel);
    dialog->Bind(wxEVT_SHOW, [dialog](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown())
            return;
        // Deferred until the show event has been handled; the dialog may have been hidden again by
        // then, hence the second check.
        dialog->CallAfter([dialog] {
            if (!dialog->IsShown())
                return;
            dialog->Raise();
            wxWindow* focus = wxWindow::FindFocus();
            if (!focus || wxGetTopLevelParent(focus) != dialog) {
                if (wxWindow* item = dialog->GetDefaultItem())
                    item->SetFocus();
                else
                    dialog->SetFocus();
            }
        });
    });
    // The hook sees the key before the focused control does; returning without Skip keeps Escape
    // from it.
    dialog->Bind(wxEVT_CHAR_HOOK, [dialog](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && dialog->IsModal()) {
            dialog->EndModal(DialogAnswer::Cancel);
            return;
        }
        event.Skip();
    });
}

void RelabelControl(wxWindow* parent, int id, const char* text)
{
    if (wxWindow* window = parent ? parent->FindWindow(id) : nullptr)
        window->SetLabel(Translate(text));
}

namespace {
int g_modalDialogCount = 0;
}

void EnterModalDialog()
{
    ++g_modalDialogCount;
}

void LeaveModalDialog()
{
    // An unmatched leave cannot push the count below zero.
    if (g_modalDialogCount > 0)
        --g_modalDialogCount;
}

bool IsModalDialogOpen()
{
    return g_modalDialogCount > 0;
}
