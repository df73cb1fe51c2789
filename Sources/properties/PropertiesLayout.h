// The layout panel: page layout, collection, crop mark and footer pages of a job or of the preferences.
#pragma once

#include "properties/PropertiesPanel.h"

#include <memory>
#include <vector>

class clLayoutPreviewLink;
class clPropertyCollection;
class clPropertyFooter;
class wxBookCtrlEvent;
class wxCommandEvent;

class PropertiesLayout : public PropertiesPanel {
public:
    PropertiesLayout(wxWindow* parent, int mode, CLogger* logger);
    ~PropertiesLayout() override;

    // Page Layout, Nesting, Collection, Marks, Marks, Footer.
    void AttachPages(const std::vector<wxWindow*>& pages);
    const std::vector<wxWindow*>& GetPages() const { return m_pages; }

    void SetRollMedia(bool roll, bool force);
    bool IsRollMedia() const { return m_rollMedia; }
    void SetMediaSize(double width, double height, double left, double top, double right, double bottom, bool force);

    // ---- the collection and footer pages
    clPropertyCollection* GetCollectionGroup() const { return m_pCollection.get(); }
    clPropertyFooter* GetFooterGroup() const { return m_pFooter.get(); }
    void SetTicketAccess(ComGUIManager* access);
    void SetServerCommands(ServerCommands* commands);
    // The preview's side of the collection's manual layout and of the footers (the job's panel only).
    void SetLayoutPreviewLink(clLayoutPreviewLink* link);
    long Load(int ticketId) override;
    long Save() override;
    bool IsModified() const override;
    void ClearModified() override;
    void SetKeepValuesOnLoad(bool keep);
    void OnUnitChanged();
    void RestoreDefaults();
    void SetResetCollectionPreset(bool reset);
    void SwitchCollectionToManualLayout();
    void RearrangeCollection();
    void ClearCollectionLayoutData();
    void ApplyCollectionPresetLayout(int presetId);
    void RefreshLogoList();
    void ReloadCustomSizes();

private:
    void CreateCollectionAndFooterGroups();
    void AttachCollectionAndFooterPages();
    void BindCollectionAndFooterEvents();
    void PublishCollectionAndFooterGroups();
    void OnCollectionCommand(wxCommandEvent& event);
    void OnFooterCommand(wxCommandEvent& event);
    void OnFooterNotebookPageChanged(wxBookCtrlEvent& event);

    std::unique_ptr<clPropertyCollection> m_pCollection;
    std::unique_ptr<clPropertyFooter> m_pFooter;

    std::vector<wxWindow*> m_pages;
    bool m_rollMedia = false;
    double m_media[6] = { 0, 0, 0, 0, 0, 0 };
};
