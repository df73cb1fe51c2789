#include "dialogs/DialogHelpers.h"

#include "controls/DialogPlacement.h"
#include "core/clMainFrameInterface.h"
#include "core/clTranslator.h"

#include <wx/dialog.h>
#include <wx/sizer.h>

void FinishDialogSettings(wxDialog* dialog, const DialogFinish& finish)
{
    if (!dialog)
        return;
    if (finish.fit && dialog->GetSizer()) {
        dialog->GetSizer()->SetSizeHints(dialog);
        dialog->Fit();
    }
    dialog->SetEscapeId(DialogAnswer::Cancel);
    CentreOnOwner(dialog);
    if (finish.themed && g_pMainFrameInterface) {
        g_pMainFrameInterface->RegisterThemedWindow(dialog, kThemeRoleDialog, false);
        g_pMainFrameInterface->ApplyThemeToWindow(dialog, kThemeRoleDialog, false);
    }
    dialog->Refresh();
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
    if (g_modalDialogCount > 0)
        --g_modalDialogCount;
}

bool IsModalDialogOpen()
{
    return g_modalDialogCount > 0;
}
