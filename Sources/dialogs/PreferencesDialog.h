// The preferences dialog: the workflow defaults in copies of the job's property panels, with preference
// presets and files.
#pragma once

#include <wx/dialog.h>

#include <vector>

class CLogger;
class PropertiesGeneral;
class PropertiesLayout;
class PropertiesPrint;
class PropertiesVerify;
class wxCheckBox;
class wxSizer;

class PreferencesDialog : public wxDialog {
public:
    // Builds the General page with its panel in the preferences mode (the workflow defaults).
    explicit PreferencesDialog(wxWindow* parent, CLogger* logger = nullptr);
    ~PreferencesDialog() override;

    // The copies of the property panels; null while not built.
    PropertiesGeneral* GetGeneralPanel() const { return m_pGeneralPanel; }
    PropertiesLayout* GetLayoutPanel() const { return m_pLayoutPanel; }
    PropertiesPrint* GetPrintPanel() const { return m_pPrintPanel; }
    PropertiesVerify* GetVerifyPanel() const { return m_pVerifyPanel; }
    // The "More options" check box and the option groups shown only in expert mode.
    wxCheckBox* GetExpertCheckBox() const { return m_pExpertCheckBox; }
    const std::vector<wxSizer*>& GetExpertSizers() const { return m_expertSizers; }
    // The page windows the frame re-lays out after the expert mode changed.
    const std::vector<wxWindow*>& GetPageWindows() const { return m_pageWindows; }

private:
    PropertiesGeneral* m_pGeneralPanel = nullptr;
    PropertiesLayout* m_pLayoutPanel = nullptr;
    PropertiesPrint* m_pPrintPanel = nullptr;
    PropertiesVerify* m_pVerifyPanel = nullptr;
    wxCheckBox* m_pExpertCheckBox = nullptr;
    std::vector<wxSizer*> m_expertSizers;
    std::vector<wxWindow*> m_pageWindows;
};
