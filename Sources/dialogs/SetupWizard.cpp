#include "dialogs/SetupWizard.h"

#include "core/clTranslator.h"

SetupWizard::SetupWizard(wxWindow* parent, int startPage)
    : wxDialog(parent, wxID_ANY, Translate("Setup Wizard"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
}

SetupWizard::~SetupWizard() = default;
