// The group behind the layout notebook's crop marks tab: two sets of crop mark settings, the marks drawn around
// each page ("Edit/CropMark/...") and those drawn around the pages of a collection sheet ("Nesting/CropMark/..."),
// each on a tab of its own with the same control ids. Every change reaches the preview; the preferences show a
// picture of the chosen mark type below the tabs.
#pragma once

#include "properties/clPropertyBase.h"

#include <functional>
#include <memory>

class LayoutPreviewLink;
class wxBookCtrlEvent;
class wxStaticBitmap;

namespace CropMarksId {
enum : int {
    TopSpacer = 10762,
    Heading = 10763,
    TypeLabel = 10764,
    TypeChoice = 10765,
    OptionsHeading = 10766,
    WidthLabel = 10767,
    Width = 10768,
    WidthUnitChoice = 10769,
    LengthLabel = 10770,
    Length = 10771,
    LengthUnit = 10772,
    GapLabel = 10773,
    Gap = 10774,
    GapUnit = 10775,
    BleedLabel = 10776,
    Bleed = 10777,
    BleedUnit = 10778,
    BleedHint = 10779,
    First = Heading,
    Last = BleedHint,
    CommandFirst = TypeChoice,
    CommandLast = Bleed,
};
}

// Crop mark types, the type choice's item values and the ticket's "Type".
namespace CropMarkType {
enum : int { None = 0, Standard = 1, Corner = 2, Frame = 3, Tombo = 4 };
}

// One set of crop mark values: the width in its own unit, the other lengths in the current unit.
struct CropMarkSet {
    int type = CropMarkType::None;
    int widthUnit = 5; // points
    double width = 0.1, widthMin = 0.1, widthMax = 10, widthDefault = 0.1;
    double length = 5, lengthMin = 0.1, lengthMax = 100, lengthDefault = 5;
    double gap = 5, gapMin = 0, gapMax = 100, gapDefault = 5;
    double bleed = 0, bleedMin = -100, bleedMax = 100, bleedDefault = 0;
};

// Which options a crop mark type uses: the line options, the line length and the distance to the job.
bool CropMarkUsesOptions(int type);
bool CropMarkUsesLength(int type);
bool CropMarkUsesGap(int type);

class clPropertyMarksExt : public clPropertyBase {
public:
    static constexpr int kSetCount = 2;
    enum Set : int { kPageSet = 0, kCollectionSet = 1 };

    clPropertyMarksExt(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);
    ~clPropertyMarksExt() override;

    int Load(int ticketId) override;
    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    // The collection marks tab, built after the page (when first chosen): it shows the values held for it.
    void AttachCollectionTab(wxWindow* tab);
    // Builds the waiting collection marks tab where a change has to reach its controls (the panel's builder).
    void SetCollectionTabBuilder(std::function<void()> build) { m_buildCollectionTab = std::move(build); }
    void UpdateControlStates() override;
    void OnUnitChanged() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    void SetKeepValuesOnLoad(bool keep) { m_bKeepValuesOnLoad = keep; }
    void SetPreviewLink(LayoutPreviewLink* link) { m_pPreviewLink = link; }
    void RestoreDefaults();
    void OnNotebookPageChanged(wxBookCtrlEvent& event);
    void UpdateTypePicture();

    // The collection marks tab is null until it is built.
    wxWindow* GetTab(int set) const { return m_tabs[set]; }

private:
    bool IsTabActive(int set) const;
    // The tab's texts, lists, filters and ranges as attached (its values converted to the unit by AttachPage).
    void PrepareTab(int set);
    void ShowSet(int set);
    void UpdateTabStates(int set, bool loading);
    int SetOfWindow(wxWindow* control) const;

    LayoutPreviewLink* m_pPreviewLink = nullptr;
    wxWindow* m_tabs[kSetCount] = { nullptr, nullptr };
    CropMarkSet m_sets[kSetCount];
    wxStaticBitmap* m_pPicture = nullptr;
    int m_nPictureIndex = -1;
    bool m_bKeepValuesOnLoad = false;
    bool m_bUpdating = false;
    // Values were shown in the controls: a tab built later shows them too, and takes a load's states.
    bool m_valuesShown = false;
    std::function<void()> m_buildCollectionTab;
};
