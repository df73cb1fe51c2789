// The main toolbar: the job, collection and settings commands as image tools, and the preference preset controls.
// The tools fire the same command ids as the menu items; their states are set with the other command states.
#include "shell/MainFrame.h"
#include "shell/MenuIds.h"

#include "Platform/theme/ToolbarOverflow.h"
#include "controls/BuiltinImages.h"
#include "core/AlphaBitmap.h"
#include "core/clTranslator.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/toolbar.h>

namespace {

struct MainTool {
    int id; // 0: a separator
    const char* tooltip;
};

// Tool k shows images 4k (face) and 4k + 1 (disabled face), both with the alpha mask 4k + 3.
constexpr MainTool kMainTools[] = {
    { JobCommand::ImportJob, "Import Job" },
    { JobCommand::DeleteJob, "Delete Job" },
    { JobCommand::SaveChanges, "Save Changes" },
    { 0, nullptr },
    { JobCommand::Print, "Process and Print" },
    { JobCommand::CalculatePreview, "Calculate Preview" },
    { JobCommand::ExportToTiff, "Export to TIFF File" },
    { JobCommand::Cancel, "Cancel Processing and Printing" },
    { 0, nullptr },
    { JobCommand::NewCollection, "New Collection" },
    { JobCommand::RefreshCollection, "Refresh Collection" },
    { 0, nullptr },
    { ActionsMenu::Preferences, "Preferences" },
    { ActionsMenu::SetupWizard, "Setup Wizard" },
};

} // namespace

void MainFrame::CreateMainToolBar(wxWindow* parent)
{
    // No text style: the tools have no labels, and on GTK the text style would reserve an empty row under each icon.
    m_pMainToolBar = new wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
        wxTB_HORIZONTAL | wxTB_FLAT | wxBORDER_NONE, wxToolBarNameStr);
    RegisterThemedWindow(m_pMainToolBar, kThemeRoleContainer, true);
    m_pMainToolBar->SetToolBitmapSize(wxSize(32, 32));
    m_pMainToolBar->SetMargins(2, 2);
    m_pMainToolBar->Hide();

    int k = 0;
    for (const MainTool& tool : kMainTools) {
        if (tool.id == 0) {
            m_pMainToolBar->AddSeparator();
            continue;
        }
        const wxBitmap mask = MainToolBarBitmaps(4 * k + 3);
        const wxBitmap face = CreateBitmapWithAlphaMask(MainToolBarBitmaps(4 * k), mask);
        const wxBitmap disabled = CreateBitmapWithAlphaMask(MainToolBarBitmaps(4 * k + 1), mask);
        m_pMainToolBar->AddTool(
            tool.id, wxEmptyString, face, disabled, wxITEM_NORMAL, Translate(tool.tooltip), wxEmptyString, nullptr);
        ++k;
    }
    AddPresetControls();

    ApplyThemeToWindow(m_pMainToolBar, kThemeRoleContainer, true);
    m_pMainToolBar->Realize();
    m_pMainToolBar->SetRows(1);
    GiveToolsOverflowRows();
    m_pMainToolBar->Show();
}

// The bar is narrower than its tools at the default window size: what does not fit is offered in the toolkit's
// overflow menu, where tools without labels and the preset controls would show as blank rows.
void MainFrame::GiveToolsOverflowRows()
{
    wxToolBar* bar = m_pMainToolBar;
    for (size_t position = 0; position < bar->GetToolsCount(); ++position) {
        const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(position));
        if (tool == nullptr || tool->IsSeparator())
            continue;
        const int id = tool->GetId();
        std::function<Platform::OverflowRow()> describe;
        std::function<void(int)> picked;
        wxControl* control = tool->IsControl() ? tool->GetControl() : nullptr;
        if (auto* presets = dynamic_cast<wxComboBox*>(control)) {
            describe = [presets] {
                Platform::OverflowRow row;
                row.label = presets->GetValue().utf8_string();
                row.enabled = presets->IsEnabled();
                for (const wxString& name : presets->GetStrings())
                    row.choices.push_back(name.utf8_string());
                row.chosen = presets->FindString(presets->GetValue());
                return row;
            };
            picked = [presets](int choice) {
                if (choice < 0 || choice >= static_cast<int>(presets->GetCount()))
                    return;
                presets->SetSelection(choice);
                wxCommandEvent event(wxEVT_COMBOBOX, presets->GetId());
                event.SetEventObject(presets);
                event.SetInt(choice);
                event.SetString(presets->GetString(static_cast<unsigned>(choice)));
                presets->GetEventHandler()->ProcessEvent(event);
            };
        } else if (control != nullptr) {
            describe = [control] {
                Platform::OverflowRow row;
                row.label = control->GetToolTipText().utf8_string();
                row.enabled = control->IsEnabled();
                return row;
            };
            picked = [control](int) {
                wxCommandEvent event(wxEVT_BUTTON, control->GetId());
                event.SetEventObject(control);
                control->GetEventHandler()->ProcessEvent(event);
            };
        } else {
            describe = [bar, id] {
                Platform::OverflowRow row;
                if (const wxToolBarToolBase* shown = bar->FindById(id))
                    row.label = shown->GetShortHelp().utf8_string();
                row.enabled = bar->GetToolEnabled(id);
                return row;
            };
            picked = [bar, id](int) { bar->OnLeftClick(id, false); };
        }
        Platform::SetToolbarOverflowRow(bar->GetHandle(), static_cast<int>(position), describe, picked);
    }
}

void MainFrame::AddPresetControls()
{
    m_pMainToolBar->AddSeparator();
    const wxString initial = Translate("Default Settings");
    auto* presets = new wxComboBox(m_pMainToolBar, JobCommand::PresetChoice, initial, wxDefaultPosition,
        wxSize(220, -1), 0, nullptr, wxCB_SORT | wxCB_READONLY | wxCB_DROPDOWN);
    AppendDefaultPreset(presets);
    presets->SetValue(initial);
    m_pMainToolBar->AddControl(presets);
    auto* reveal
        = new wxButton(m_pMainToolBar, JobCommand::RevealPreferencesFolder, ">", wxDefaultPosition, wxSize(30, -1));
    reveal->SetToolTip(Translate("Reveal in File Manager"));
    m_pMainToolBar->AddControl(reveal);
}
