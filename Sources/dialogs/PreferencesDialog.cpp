#include "dialogs/PreferencesDialog.h"

#include "core/clTranslator.h"

PreferencesDialog::PreferencesDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, Translate("Preferences"), wxDefaultPosition, wxDefaultSize,
        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
}

PreferencesDialog::~PreferencesDialog() = default;
