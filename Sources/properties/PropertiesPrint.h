// The print panel: device, connection, media set, media size and printer-specific pages. It owns the five
// page groups, forwards its owner's calls to them in that order, routes each page's control events by id
// block, and carries values from page to page (a new printer model reloads every page; roll media and the
// media set's print quality reach the special page; calibration progress reaches the media set page).
#pragma once

#include "properties/PropertiesPanel.h"

#include <functional>
#include <memory>
#include <vector>

class clPropertyBase;

class CBonjour;
class clMediaSizeListener;
class clPropertyDevice;
class clPropertyMedia;
class clPropertyPort;
class clPropertyQuality;
class clPropertySpecial;
class wxCommandEvent;

class PropertiesPrint : public PropertiesPanel {
public:
    PropertiesPrint(wxWindow* parent, PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);
    ~PropertiesPrint() override;

    void SetTicketAccess(ComGUIManager* manager);
    void SetServerCommands(ServerCommands* sender);
    void SetSettingsFile(clSettingsXml* settings);
    void SetPreviewMediator(clPreviewMediator* mediator);
    void SetPrinterDiscovery(CBonjour* discovery);
    void SetMediaSizeListener(clMediaSizeListener* listener);
    void SetKeepValuesOnLoad(bool keep);

    // Device, Connection, Media set, Media size, Special. An empty connection or special page waits for its first
    // show or need (PropertiesPanel::BuildTab); the others are attached at once.
    void AttachPages(const std::vector<wxWindow*>& pages);
    const std::vector<wxWindow*>& GetPages() const { return m_pages; }

    long Load(int ticketId) override;
    long Save() override;
    bool IsModified() const override;
    void ClearModified() override;
    void OnUnitChanged();
    void RestoreDefaults();

    bool IsRollMedia() const;
    bool IsSheetMedia() const { return !IsRollMedia(); }
    void AddPredefinedMediaSize(const wxString& name, int id, double width, double height);
    void OnPortTestResult(int result);
    void ReloadMediaProfiles();
    void UpdateSpecialPage();
    void UpdateExpertControls();
    void CheckPrintQualityChanged();
    bool IsMediaChangePending() const;
    int RevertDeviceSelection();
    void ApplyDeviceSelection();
    void ApplyMediaSet();
    void StopCalibration();
    void SetWriteMarginsOnSave(bool write);
    bool IsPrinterModelSaved() const;
    wxString GetPrinterName() const;
    // The flags kept by the wizard's media size page and the preferences' device page.
    void SetMediaSizePageFlag(bool flag) { SetWriteMarginsOnSave(flag); }
    bool GetDevicePageFlag() const { return IsPrinterModelSaved(); }

    // The connection and special groups, their tabs built first.
    clPropertyPort* GetPortPage();
    clPropertyQuality* GetMediaSetPage() const { return m_pMediaSet.get(); }
    clPropertyMedia* GetMediaSizePage() const { return m_pMediaSize.get(); }
    clPropertySpecial* GetSpecialPage();
    int GetCurrentJobId() const { return m_currentJobId; }

protected:
    void BuildLateTab(int key, wxWindow* tab) override;
    void LoadLateTab(int key, int ticketId) override;

private:
    // The groups in tab order, and those whose tabs are built: only they load, save and hold changes.
    std::vector<clPropertyBase*> Groups() const;
    std::vector<clPropertyBase*> BuiltGroups() const;
    clPropertyBase* GroupOfTab(int key) const;
    void AttachTab(int key, wxWindow* page);
    // The special page follows the media set's resolution and print quality, as a load leaves them.
    void HandMediaSetToSpecial();
    // Loads the special tab's group as a tab built now: the ticket's values, not the user's kept ones.
    void LoadSpecialTab(int id);
    void BuildSpecialSections(const std::function<void()>& build);
    void OnDevicePageCommand(wxCommandEvent& event);
    void OnPortPageCommand(wxCommandEvent& event);
    void OnMediaSetPageCommand(wxCommandEvent& event);
    void OnMediaSizePageCommand(wxCommandEvent& event);
    void OnSpecialPageCommand(wxCommandEvent& event);
    void OnCalibrationProgress(wxCommandEvent& event);
    void OnCalibrationFinished(wxCommandEvent& event);
    void PublishGroups(int key);
    void RouteCommand(wxCommandEvent& event);

    std::unique_ptr<clPropertyDevice> m_pDevice;
    std::unique_ptr<clPropertyPort> m_pPort;
    std::unique_ptr<clPropertyQuality> m_pMediaSet;
    std::unique_ptr<clPropertyMedia> m_pMediaSize;
    std::unique_ptr<clPropertySpecial> m_pSpecial;
    int m_currentJobId = -1;
    bool m_keepValuesOnLoad = false;
    bool m_loadedOnce = false;
    // The special tab was built just now and its load follows: the load gives each of its controls its state.
    bool m_specialLoadFollows = false;
    // The special tab is being built (its sections take the tab's font and theme with it), or was loaded so.
    bool m_buildingSpecialTab = false;
    bool m_specialLoaded = false;
    std::vector<wxWindow*> m_pages;
};
