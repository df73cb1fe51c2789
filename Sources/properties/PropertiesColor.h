// The colour panel: colour management, spot colour, colour adjustment and gradation pages. The panel owns the
// page groups, forwards every call of the frame, the preferences and the set-up wizard to them in a fixed order,
// routes the notebook's page events to the group that owns the control and feeds the preview with the colour
// adjustment values.
#pragma once

#include "properties/PropertiesPanel.h"
#include "properties/color/ColorPreviewLink.h"

#include <memory>

class clPropertyBase;
class clPropertyColorAdjustment;
class clPropertyColorGradation;
class clPropertyColorManagement;
class clPropertyColorSpotColors;
class wxGridEvent;
class wxBookCtrlEvent;
class wxCommandEvent;
class wxMouseEvent;
class wxSizeEvent;

class PropertiesColor : public PropertiesPanel {
public:
    enum FileChange : unsigned char { kGradationCurveChanged = 1, kSpotColorTableChanged = 2 };

    PropertiesColor(wxWindow* parent, PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);
    ~PropertiesColor() override;

    void SetTicketAccess(ComGUIManager* access);
    void SetServerCommands(ServerCommands* commands);
    void SetPreviewMediator(clPreviewMediator* mediator);
    // management, spot colours, adjustment, gradation; an empty page waits for its first show or need
    // (PropertiesPanel::BuildTab).
    void AttachPages(wxWindow* management, wxWindow* spotColors, wxWindow* adjustment, wxWindow* gradation);
    wxWindow* GetPage(int index) const { return index >= 0 && index < 4 ? m_pages[index] : nullptr; }

    // -1 shows the workflow defaults read-only, -2 a selection of several jobs.
    long Load(int ticketId) override;
    long Save() override;
    bool IsModified() const override;
    void ClearModified() override;
    void ClearFileChangeFlags(unsigned char flags);
    bool IsGradationChanged() const;
    bool IsSpotColorTableChanged() const;
    // Offers the changed files for saving; the flags of those that are settled (saved or declined).
    unsigned char SaveChangedPresetFiles(unsigned char flags);
    void RestoreDefaults();
    void SelectProductTypePreset(int productType);
    // active, the eleven adjustment values in page order, the photometric code; nothing without the group.
    void GetAdjustmentValues(bool& active, int values[kAdjustmentValueCount], int& photometric);
    // What the adjustment page tells the preview and asks of it.
    void SetPreviewLink(ColorPreviewLink* link);

    // Reloads after the server reported changes.
    int ReloadPresetLists();
    int ReloadSourceProfiles(int space);
    int ReloadSimulationProfiles();
    void ReloadSpotColors(long ticketId);
    void UpdateAdjustmentStates();
    void ReloadLabProfiles();
    // The names the frame's notification handling knows these by.
    void RefreshLabCorrectionList() { ReloadLabProfiles(); }
    void RefreshControlStates() { UpdateAdjustmentStates(); }

    // The groups, their tabs built first.
    clPropertyColorAdjustment* GetAdjustmentGroup();
    clPropertyColorManagement* GetManagementGroup();
    clPropertyColorSpotColors* GetSpotColorGroup();
    clPropertyColorGradation* GetGradationGroup();

protected:
    void BuildLateTab(int key, wxWindow* tab) override;
    void LoadLateTab(int key, int ticketId) override;

private:
    void BindPageEvents();
    void AttachTab(int page, wxWindow* window);
    clPropertyBase* GroupOfTab(int page) const;
    // True when the group's tab is built: only such a group loads, saves and holds changes.
    static bool IsBuilt(const clPropertyBase* group);
    void PublishGroups(int page);
    void OnGridEvent(wxGridEvent& event);
    void OnSpotGridCellChange(wxGridEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnNotebookPageChanged(wxBookCtrlEvent& event);
    void OnSourceTabChanging(wxBookCtrlEvent& event);
    void OnSize(wxSizeEvent& event);
    template <typename F> void ForEachGroup(F f) const;
    template <typename F> void ForEachBuiltGroup(F f) const;

    std::unique_ptr<clPropertyColorAdjustment> m_pAdjustment;
    std::unique_ptr<clPropertyColorManagement> m_pManagement;
    std::unique_ptr<clPropertyColorSpotColors> m_pSpotColors;
    std::unique_ptr<clPropertyColorGradation> m_pGradation;
    wxWindow* m_pages[4] = { nullptr, nullptr, nullptr, nullptr };
    bool m_inSize = false;
};
