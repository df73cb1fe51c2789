// The layout panel: page layout, collection, crop mark and footer pages of a job or of the preferences. It owns
// the page groups, forwards the owner's calls to them in tab order, routes the notebook's control events to the
// group that owns them, keeps the custom page sizes of the page layout and collection groups in step and answers
// the main window's questions about page sizes for its size menus.
#pragma once

#include "properties/PropertiesPanel.h"
#include "properties/layout/LayoutTypes.h"

#include <memory>
#include <vector>

class LayoutPreviewLink;
class clLayoutPreviewLink;
class clPropertyBase;
class clPropertyCollection;
class clPropertyFooter;
class clPropertyMarksExt;
class clPropertyPageLayout;
class wxBookCtrlEvent;
class wxCommandEvent;
class wxSizeEvent;

class PropertiesLayout : public PropertiesPanel {
public:
    // Tab places of the layout notebook (before the owners take tabs out).
    enum Tab : size_t { kPageLayoutTab = 0, kNestingTab, kCollectionTab, kFirstMarksTab, kMarksTab, kFooterTab };
    // The footer notebook's collection footer tab, which waits inside the built footer tab until first chosen.
    static constexpr int kCollectionFooterTab = 100;
    // The marks notebook's collection marks tab, likewise.
    static constexpr int kCollectionMarksTab = 101;

    PropertiesLayout(wxWindow* parent, PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);
    ~PropertiesLayout() override;

    void SetTicketAccess(ComGUIManager* access);
    void SetServerCommands(ServerCommands* commands);
    // The preview's side of the page layout and crop marks pages.
    void SetPreviewLink(LayoutPreviewLink* link);
    // The preview's side of the collection's manual layout and of the footers (the job's panel only).
    void SetLayoutPreviewLink(clLayoutPreviewLink* link);

    // Page Layout, Nesting, Collection, Marks, Marks, Footer. Page Layout is attached at once; the collection,
    // marks and footer tabs wait empty until first shown or needed (PropertiesPanel::BuildTab).
    void AttachPages(const std::vector<wxWindow*>& pages);
    const std::vector<wxWindow*>& GetPages() const { return m_pages; }

    long Load(int ticketId) override;
    long Save() override;
    bool IsModified() const override;
    void ClearModified() override;

    void OnUnitChanged();
    void RestoreDefaults();
    void SetRollMedia(bool roll, bool force);
    bool IsRollMedia() const { return m_rollMedia; }
    int ReloadCustomSizes();
    // Hands on to the page layout group's SetControlValue and SetPreviewValue (0 without the group).
    int SetPageLayoutControl(int controlId, int index, double value);
    int SetPageLayoutPreviewValue(int code, int index, double value);
    void SetMediaSize(double width, double height, double left, double top, double right, double bottom, bool force);
    void SetKeepValuesOnLoad(bool keep);

    // Size menus of the main window: widths and heights in the current unit, appended.
    void GetPredefinedScaleSizes(std::vector<double>& widths, std::vector<double>& heights) const;
    void GetCustomSizes(
        std::vector<double>& widths, std::vector<double>& heights, std::vector<int>& kinds, bool fromPageLayout) const;
    int GetSelectedScaleSize(int& id) const;

    // The collection and footer calls of the frame.
    void SwitchCollectionToManualLayout();
    void RearrangeCollection();
    void ClearCollectionLayoutData();
    void ApplyCollectionPresetLayout(int presetId);
    void RefreshLogoList();

    // The job view shows no pictures below the marks notebook: its extra rows go.
    void RemoveMarksNotebookRows();

    // The groups, their tabs built first.
    clPropertyPageLayout* GetPageLayoutGroup() const { return m_pPageLayout.get(); }
    clPropertyMarksExt* GetMarksGroup();
    clPropertyCollection* GetCollectionGroup();
    clPropertyFooter* GetFooterGroup();

protected:
    void BuildLateTab(int key, wxWindow* tab) override;
    void LoadLateTab(int key, int ticketId) override;
    void BuildAndFillLateTab(wxWindow* tab, const std::function<void()>& buildAndFill) override;

private:
    void BindPageLayoutEvents();
    void AttachPageLayoutPage(wxWindow* page);
    void PublishPageLayoutGroups(wxWindow* page);
    void OnPageLayoutCommand(wxCommandEvent& event);
    void BindMarksEvents();
    void AttachMarksPage(wxWindow* page);
    void OnMarksCommand(wxCommandEvent& event);
    void OnMarksNotebookPageChanged(wxBookCtrlEvent& event);
    void BuildCollectionMarksTab(wxWindow* tab);
    // Builds the inner notebook's tab the event is about, when it waits.
    void BuildInnerTabOf(wxBookCtrlEvent& event);
    void OnSize(wxSizeEvent& event);
    void HandSizesToCollection();
    void HandSizesToPageLayout();

    // The collection and footer pages (PropertiesLayoutPages.cpp).
    void CreateCollectionAndFooterGroups();
    void AttachCollectionPage(wxWindow* page);
    void AttachFooterPage(wxWindow* page);
    void BindCollectionAndFooterEvents();
    void PublishCollectionGroups();
    void PublishFooterGroups();
    void BuildCollectionFooterTab(wxWindow* tab);
    void OnFooterNotebookPageChanging(wxBookCtrlEvent& event);
    void OnCollectionCommand(wxCommandEvent& event);
    void OnFooterCommand(wxCommandEvent& event);
    void OnFooterNotebookPageChanged(wxBookCtrlEvent& event);
    // The groups in tab order, for the calls every group answers.
    std::vector<clPropertyBase*> Groups() const;
    // The groups whose tabs are built: only they load, save and hold changes.
    std::vector<clPropertyBase*> BuiltGroups() const;
    void AttachLateTab(int key, wxWindow* tab);
    // The group of a late tab, or null.
    clPropertyBase* GroupOfTab(int key) const;

    std::unique_ptr<clPropertyPageLayout> m_pPageLayout;
    std::unique_ptr<clPropertyCollection> m_pCollection;
    std::unique_ptr<clPropertyMarksExt> m_pMarks;
    std::unique_ptr<clPropertyFooter> m_pFooter;
    wxSizer* m_marksRows[3] = { nullptr, nullptr, nullptr };
    std::vector<wxWindow*> m_pages;
    bool m_rollMedia = false;
    bool m_keepValuesOnLoad = false;
    bool m_inSize = false;
    // The owner took the rows below the marks notebook out before the marks tab was built.
    bool m_marksRowsRemoved = false;
};
