// The General tab of the preferences dialog: the application, workflow, job detection, speed and TIFF export
// pages. The panel owns their groups, forwards every call of the frame and the dialog to them in that order and
// routes each page's command events to the group that owns the page's controls.
#pragma once

#include "properties/PropertiesPanel.h"

#include <array>
#include <memory>
#include <optional>

class clPropertiesSpeed;
class clPropertyBase;
class clPropertiesTiffExport;
class clPropertyApplication;
class clPropertyJobDetection;
class clPropertyWorkflow;
class wxCommandEvent;
class wxSizeEvent;

class PropertiesGeneral : public PropertiesPanel {
public:
    // The preferences dialog passes PageMode::Preferences: every group edits the workflow defaults.
    PropertiesGeneral(wxWindow* parent, PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);
    ~PropertiesGeneral() override;

    void SetTicketAccess(ComGUIManager* access);
    // Reaches the application and workflow groups only.
    void SetSettingsFile(clSettingsXml* settings);
    void SetApplicationFolder(const wxString& folder);
    void SetPreviewMediator(clPreviewMediator* mediator);
    // The application page is attached at once; a page the caller left empty waits for its first show
    // (PropertiesPanel::BuildTab), one it filled itself is attached at once.
    void AttachPages(
        wxWindow* application, wxWindow* workflow, wxWindow* jobDetection, wxWindow* speed, wxWindow* tiffExport);

    // An id below -1 counts as -1; the last group's result.
    long Load(int ticketId) override;
    long Save() override;
    bool IsModified() const override;
    void ClearModified() override;
    void OnUnitChanged();
    wxString GetWorkFolderPath() const;
    void RevertUnsavedApplicationChanges();
    bool IsJobInputPaused() const;
    void EnableHotFolderCheck(bool enable);
    bool IsPantonePlusLibraryChecked() const;
    void ShowRestartNotes(
        bool languageChanged, bool productTypeChanged, bool workFolderChanged, bool pantonePlusBefore);
    void RestoreDefaults();

    clPropertyApplication* GetApplicationGroup() const { return m_pApplication.get(); }
    clPropertyWorkflow* GetWorkflowGroup() const { return m_pWorkflow.get(); }

protected:
    void BuildLateTab(int key, wxWindow* tab) override;
    void LoadLateTab(int key, int ticketId) override;
    void BuildAndFillLateTab(wxWindow* tab, const std::function<void()>& buildAndFill) override;

private:
    // The group of the tab at that place of the general notebook; null for another place.
    clPropertyBase* GroupAt(int place) const;
    // A group whose page waits for its first show has no controls: nothing to save, show or convert.
    bool IsGroupBuilt(int place) const;
    void BindPageEvents();
    void OnSize(wxSizeEvent& event);

    std::unique_ptr<clPropertyApplication> m_pApplication;
    std::unique_ptr<clPropertyWorkflow> m_pWorkflow;
    std::unique_ptr<clPropertyJobDetection> m_pJobDetection;
    std::unique_ptr<clPropertiesSpeed> m_pSpeed;
    std::unique_ptr<clPropertiesTiffExport> m_pTiffExport;
    bool m_inSize = false;
    // Whether the hot folder check may be used, when told before the job detection page was built.
    std::optional<bool> m_hotFolderCheckEnabled;
};
