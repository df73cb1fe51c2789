// The collection page group: how a collection's member jobs or pages share one sheet. In automatic layout the
// server places them by the page's optimisation, orientation, optional transformation (one scale-to size, or a
// number of pages per sheet) and spacing; in manual layout the user arranges them in the preview and the page
// records the choice. Collection presets (tickets of kind 23) keep a whole set of these values, and a manual
// preset also the placements of the first sheet with its clones. For a member job the page shows and writes the
// collection's own ticket; in the preferences it edits the defaults of new collections.
#pragma once

#include "core/clLayoutPreviewLink.h"
#include "properties/clPropertyBase.h"
#include "properties/layout/CollectionLogic.h"
#include "properties/layout/CollectionPage.h"

#include <wx/imaglist.h>

#include <memory>
#include <vector>

class wxStaticBitmap;

class clPropertyCollection : public clPropertyBase {
public:
    // A spacing value with its limits and default, in the current unit once the page is attached.
    struct Spacing {
        double value;
        double minimum;
        double maximum;
        double defaultValue;
    };
    enum SpacingIndex : int { kGapHorizontal, kGapVertical, kGapLeft, kGapRight, kGapTop, kGapBottom, kSpacingCount };

    clPropertyCollection(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);
    ~clPropertyCollection() override;

    // The preview's side of the manual layout (none in the preferences).
    void SetLayoutPreviewLink(clLayoutPreviewLink* link) { m_pLink = link; }

    int Load(int ticketId) override;
    int GetModifiedCount() override;
    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void OnUnitChanged() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    void SetKeepValuesOnLoad(bool keep) { m_bKeepValues = keep; }
    void SwitchToManualLayout();
    void RearrangeCollection();
    void RequestRearrange();
    void RestoreDefaults();
    // The gap rows of the spacing sections are made when first shown (the owners show them in their expert mode
    // only); they show the values kept for them. Called once the collection tab is handed over.
    void MakeGapRowsWhenShown();
    void ReloadPresetList();
    void FillPresetChoice();
    void ShowPresetChangedNotice(bool changed, bool remember);
    // False, with the page left as it was, when the preset is gone.
    bool ApplyPresetSettings();
    void StorePresetSettings();
    void UpdateLayoutIllustration();

    // ---- scale-to sizes
    void FillSizeChoice();
    void GetSelectedSize(double& width, double& height);
    void SelectMatchingSize(double width, double height);
    void OnSizeSelected(int entry);
    void SetRollMedia(bool roll, bool force);
    void LoadCustomSizes();
    void ReloadCustomSizes();
    void AddCustomSize(double width, double height, bool add);
    void AddCurrentSizeAsCustom();
    void DeleteCustomSize();
    void SetCustomSizes(const std::vector<CustomPageSize>& sizes);
    void GetCustomSizes(std::vector<double>& widths, std::vector<double>& heights, std::vector<int>& kinds) const;

    // ---- manual layout data
    void ClearLayoutData();
    void ResetLayout();
    void StorePresetLayout(int presetId);
    void ApplyPresetLayout(int presetId);
    bool ReadPresetPagePlacement(int presetId, CollectionPagePlacement& record, const wxString& prefix, int copy);
    void WritePresetPagePlacement(
        int presetId, const CollectionPagePlacement& record, const wxString& prefix, int copy);

    // For the panel and the tests.
    int GetPresetId() const { return m_nPresetId; }
    int GetLayoutSettings() const { return m_nLayoutSettings; }
    bool IsRollMedia() const { return m_bRollMedia; }
    int GetScaleMode() const { return m_nScaleMode; }
    double GetScaleWidth() const { return m_dScaleWidth; }
    const std::vector<CustomPageSize>& GetCustomSizeList() const { return m_aCustomSizes; }
    int GetIllustrationIndex() const { return m_nIllustrationIndex; }
    // The ticket the page reads and writes: the collection's for a member, else the loaded one.
    int GetCollectionTicketId() const;

private:
    void OnPresetChosen(int previousPreset, bool modifiedBefore);
    void OnStorePreset();
    void OnRemovePreset();
    void OnRevealPreset();
    void AfterChange(bool rearrange);
    bool IsSelectedPresetCustom();
    int SelectedSizeEntry() const;
    void ShowSizeFields(int entry);
    void ApplySpinFormat(int id, double minimum, double maximum, double value);
    void MakeGapRows();
    // Handlers left with the page's windows ask whether the group still lives.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    void WriteCustomSizesNow();
    void RebuildSizeMenus();
    std::vector<int> CollectionChildren();
    // The members whose job tickets are gone (removed while the collection still lists them), each logged.
    std::vector<int> GoneMembers(const std::vector<int>& children);
    int PageCountOf(int jobId);
    bool CollectionPresetExists(int presetId);
    // Removes the stored pages from the n-th on, left over from a layout that held more pages.
    void RemoveStoredPagesFrom(int presetId, int n);
    bool PresetExists(int presetId);
    void SetPresetToolTip();

    std::vector<CustomPageSize> m_aCustomSizes;
    IdNamePairArray m_aPresets;
    wxString m_sPresetName;
    int m_nPresetId = -2;
    bool m_bSkipPresetRefill = false;
    wxBitmap m_iconNotice;
    int m_nLayoutSettings = CollectionLayout::Automatic;
    bool m_bTransform = false;
    int m_nPositioningMethod = 0;
    bool m_bAllowRotationChange = false;
    int m_nContactSheetMode = 0;
    int m_nScaleMode = 0;
    double m_dScaleWidth = 80;
    double m_dScaleHeight = 100;
    double m_dDefaultScaleWidth = 152;
    double m_dDefaultScaleHeight = 102;
    double m_dMinScaleSize = 1;
    double m_dMaxScaleSize = kLayoutLengthMaxMm;
    bool m_bTransformActive = false;
    int m_nPagesPerSheet = kPagesPerSheetDefault;
    int m_nRotationMode = 0;
    Spacing m_aSpacings[kSpacingCount];
    bool m_bKeepValues = false;
    bool m_bAutomaticLayout = true;
    bool m_bRollMedia = false;
    bool m_bTypedSize = false;
    bool m_bResetPreset = false;
    int m_nCustomPresetChecked = -2;
    bool m_bCustomPreset = false;
    int m_nIllustrationIndex = 0;
    clLayoutPreviewLink* m_pLink = nullptr;
    wxStaticBitmap* m_pIllustration = nullptr;
};
