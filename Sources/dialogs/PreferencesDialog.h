// The preferences dialog: the workflow defaults in a second copy of the job's property panels (always the
// workflow tickets, id 1), the General panel, the "More options" switch and the preference file buttons.
// Built once by the main window and kept hidden between uses; each opening reloads every built panel. A page's
// panel is built the first time the page is shown or needed, as the job view builds its pages.
#pragma once

#include "controls/DialogIds.h"
#include "core/FrameTopics.h"

#include <wx/dialog.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CBonjour;
class CLogger;
class ComGUIManager;
class PropertiesColor;
class PropertiesGeneral;
class PropertiesLayout;
class PropertiesPanel;
class PropertiesPrint;
class PropertiesVerify;
class ServerCommands;
class clListBook;
class clPreviewMediator;
class clSettingsXml;
class wxCheckBox;
class wxImageList;
class wxNotebook;
class wxScrolledWindow;
class wxSizer;
class wxSizerItem;

// What the dialog's panels are handed when the dialog is built.
struct PreferencesServices {
    ComGUIManager* ticketAccess = nullptr;
    ServerCommands* serverCommands = nullptr;
    clSettingsXml* settings = nullptr;
    clPreviewMediator* previewMediator = nullptr;
    CBonjour* printerDiscovery = nullptr;
    wxString programFolder;
    int productType = 0; // 100: no Verify page
};

class PreferencesDialog : public wxDialog {
public:
    enum ControlId : int {
        kListBookId = 10000,
        kBottomPanelId = 6001,
        kMoreOptionsId = ExpertModeId::MoreOptions,
        kResetButtonId = 5111,
        kSaveButtonId = 5003,
        kLoadButtonId = 5000,
    };
    enum Page : int { kPageGeneral, kPageLayout, kPageColor, kPagePrinter, kPageVerify };
    static constexpr size_t kPageCount = kPageVerify + 1;

    // frame: the topics of the frame that opened the dialog, for the dialog and its pages (any may be null).
    PreferencesDialog(wxWindow* parent, const FrameTopicSet& frame, CLogger* logger = nullptr, int productType = 0);
    ~PreferencesDialog() override;

    // Hands the services to the panels built and to those built later; done once, after the dialog was built.
    void SetServices(const PreferencesServices& services);
    // Called after a page's panel was built later (the main window links it to the preview).
    void SetPageBuiltHandler(std::function<void(Page)> handler) { m_pageBuilt = std::move(handler); }

    // Builds the page's panel now unless it was built; returns it (null for a page the dialog does not have). A
    // page built after the panels were loaded loads its values at once and has no changes.
    PropertiesPanel* BuildPage(Page page);
    void BuildAllPages();
    bool IsPageBuilt(Page page) const;

    // Reloads every built panel from the workflow tickets (id 1); a page built later loads them when built.
    void LoadPanels();
    // OK: saves the changed panels; a page never built has no changes. Returns whether the layout and the print panels
    // changed.
    struct Saved {
        bool layoutChanged = false;
        bool printChanged = false;
        bool jobInputPaused = false;
    };
    Saved SaveChangedPanels();
    // Cancel: nothing is written; a device chosen on the Printer page is taken back, the General page
    // forgets its pending application changes.
    void DiscardChanges();
    // Factory values into every panel (the pages not built yet are built first), written to the tickets at once.
    void RestoreFactoryDefaults();

    // The panels; null while not built.
    PropertiesGeneral* GetGeneralPanel() const { return m_pGeneralPanel; }
    PropertiesLayout* GetLayoutPanel() const { return m_pLayoutPanel; }
    PropertiesColor* GetColorPanel() const { return m_pColorPanel; }
    PropertiesPrint* GetPrintPanel() const { return m_pPrintPanel; }
    PropertiesVerify* GetVerifyPanel() const { return m_pVerifyPanel; }
    std::vector<PropertiesPanel*> GetPanels() const;
    clListBook* GetListBook() const { return m_pListBook; }
    wxNotebook* GetNotebook(Page page) const { return m_notebooks[page]; }
    // The "More options" check box and the option groups shown only in expert mode.
    wxCheckBox* GetExpertCheckBox() const { return m_pExpertCheckBox; }
    // Shows or hides the expert-only options, groups and single controls alike; a page built later follows.
    void ShowExpertOptions(bool show);
    // The page windows the frame re-lays out after the expert mode changed (the hosts of pages not built yet too).
    const std::vector<wxWindow*>& GetPageWindows() const { return m_pageWindows; }

    // An option group laid straight on its page's own sizer: its windows and row sizers.
    struct PageGroup {
        std::vector<wxWindow*> windows;
        std::vector<wxSizer*> sizers;
        std::vector<wxSizerItem*> spacers; // the gap above the group's heading
    };

    // The height the dialog may take on a screen of that height (95 %).
    static int HeightLimitForScreen(int screenHeight);

private:
    void AddLatePage(Page page, const wxString& label);
    void BuildPageInHost(Page page, wxScrolledWindow* host);
    PropertiesPanel* PanelOf(Page page) const;
    void HandServices(Page page);
    void FinishLatePage(Page page, wxScrolledWindow* host);
    void BuildBottomBar(wxWindow* root, wxSizer* column);
    // scope: only the groups under this window (a notebook tab built late); null for the whole panel.
    void HideUnavailableOptions(PropertiesPanel* panel, Page page, wxWindow* scope = nullptr);
    void CollectExpertSizers(long appProductType);
    void CollectExpertSizersOf(PropertiesPanel* panel, wxWindow* scope = nullptr);
    // What FinishLatePage does for a page, done for one notebook tab of it built later.
    void FinishLateTab(Page page, wxWindow* tab);
    void CorrectHeightToScreen();
    void OnMoreOptions(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnLoad(wxCommandEvent& event);

    const FrameTopicSet m_frame;
    CLogger* m_pLogger = nullptr;
    int m_productType = 0;
    clListBook* m_pListBook = nullptr;
    std::unique_ptr<wxImageList> m_pPageImages;
    PropertiesGeneral* m_pGeneralPanel = nullptr;
    PropertiesLayout* m_pLayoutPanel = nullptr;
    PropertiesColor* m_pColorPanel = nullptr;
    PropertiesPrint* m_pPrintPanel = nullptr;
    PropertiesVerify* m_pVerifyPanel = nullptr;
    std::array<wxNotebook*, kPageCount> m_notebooks {};
    wxCheckBox* m_pExpertCheckBox = nullptr;
    std::vector<wxSizer*> m_expertSizers;
    std::vector<PageGroup> m_expertGroups;
    std::vector<wxWindow*> m_pageWindows;
    // The hosts of the pages not built yet, by page (null once built or for a page the dialog does not have).
    std::array<wxScrolledWindow*, kPageCount> m_unbuiltPages {};
    std::function<void(Page)> m_pageBuilt;
    PreferencesServices m_services;
    bool m_hasServices = false;
    bool m_panelsLoaded = false;
    long m_appProductType = 101;
    std::optional<bool> m_expertShown;
};
