// The group behind the layout notebook's "Page Layout" tab: how a job's pages are placed on the media (scale mode
// and size, proportion, crop, rotation, mirroring, alignment with offsets, inversion), the custom page sizes the
// job can be scaled to and the page layout presets (tickets of kind 22). Serves the job properties (PageMode::Job) and
// the preferences' workflow defaults alike; edits reach the preview through the layout preview link and the
// preview's changes come back through SetControlValue and SetPreviewValue.
#pragma once

#include "properties/IdNamePair.h"
#include "properties/clPropertyBase.h"
#include "properties/layout/LayoutTypes.h"

#include <vector>

class LayoutPreviewLink;
class PageLayoutPicture;

namespace PageLayoutId {
enum : int {
    PresetHeading = 10288,
    PresetLabel = 10289,
    PresetChoice = 10290,
    AddPresetButton = 10291,
    RemovePresetButton = 10292,
    RevealPresetButton = 10293,
    ScaleHeading = 10294,
    ScaleModeChoice = 10295,
    SizeChoice = 10296,
    AddSizeButton = 10297,
    RemoveSizeButton = 10298,
    KeepProportionCheck = 10299,
    WidthIcon = 10300,
    Width = 10301,
    ProportionToggle = 10302,
    HeightIcon = 10303,
    Height = 10304,
    ScaleUnit = 10305,
    RotateHeading = 10306,
    RotationChoice = 10307,
    MirrorHorizontalIcon = 10308,
    MirrorHorizontal = 10309,
    MirrorVerticalIcon = 10310,
    MirrorVertical = 10311,
    CropHeading = 10312,
    CropLeftIcon = 10313,
    CropLeft = 10314,
    CropRightIcon = 10315,
    CropRight = 10316,
    CropUnit1 = 10317,
    CropTopIcon = 10318,
    CropTop = 10319,
    CropBottomIcon = 10320,
    CropBottom = 10321,
    CropUnit2 = 10322,
    AlignHeading = 10323,
    AlignHorizontalLabel = 10324,
    AlignHorizontalIcon = 10325,
    AlignHorizontal = 10326,
    OffsetHorizontal = 10327,
    OffsetHorizontalUnit = 10328,
    AlignVerticalLabel = 10329,
    AlignVerticalIcon = 10330,
    AlignVertical = 10331,
    OffsetVertical = 10332,
    OffsetVerticalUnit = 10333,
    OtherHeading = 10334,
    InvertIcon = 10335,
    Invert = 10336,
    First = PresetHeading,
    Last = Invert,
    // Controls whose events the panel routes to the group.
    CommandFirst = PresetChoice,
    CommandLast = Invert,
};
}

// What the preview hands the page layout page through SetPreviewValue.
namespace PageLayoutValue {
enum : int {
    ApplyScaleMode = 1, // index: the scale mode, applied with the current size entry
    PreviewWidth = 3, // value: the width measured in the preview
    PreviewHeight = 4,
    PreviewScaleMode = 6, // index: the scale mode of the preview's selection
};
}

// Rotation modes ("Edit/RotationMode").
namespace RotationMode {
enum : int { None = 0, Quarter = 1, Half = 2, ThreeQuarters = 3, MinimalMedia = 16 };
}

// Alignments of the two alignment choices.
namespace Alignment {
enum : int { Start = 0, Center = 1, End = 2 };
}

// The alignment code of "Edit/Alignment" for a horizontal (0 left, 1 centre, 2 right) and vertical (0 top, 1 centre,
// 2 bottom) alignment, and back; an unknown code reads as left and top.
int AlignmentCode(int horizontal, int vertical);
void SplitAlignmentCode(int code, int& horizontal, int& vertical);

// The crops of the unrotated page as shown on a page turned by angle degrees (scaled by sx, sy), and back.
struct CropSides {
    double top = 0, bottom = 0, left = 0, right = 0;
};
CropSides CropsShownForAngle(const CropSides& ticket, int angle, double sx, double sy);
CropSides CropsStoredForAngle(const CropSides& shown, int angle, double fx, double fy);

class clPropertyPageLayout : public clPropertyBase {
public:
    clPropertyPageLayout(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);
    ~clPropertyPageLayout() override;

    int GetModifiedCount() override;
    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void OnUnitChanged() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    void SetPreviewLink(LayoutPreviewLink* link) { m_pPreviewLink = link; }

    // Values from outside, as if the user had set the control (the preview, the main window's menus): index is
    // the entry or state of a choice, check or toggle, value the number of a field; always 0.
    int SetControlValue(int controlId, int index, double value);
    // What the preview measured or chose (a PageLayoutValue code): index carries a scale mode, value a size;
    // always 0.
    int SetPreviewValue(int code, int index, double value);
    void ApplyScaleSelection(int scaleMode, int sizeEntry);
    void SelectMatchingSize();
    void SetRollMedia(bool roll, bool force);
    void OnAlignmentChanged(int controlId);
    void SetMediaSize(double width, double height, double left, double top, double right, double bottom, bool force);
    void RestoreDefaults();

    // Sizes.
    void ApplyScaleMode(int scaleMode);
    void FillSizeChoice();
    bool GetSelectedSizeValues(int controlId, double& width, double& height) const;
    void AddCustomSize();
    void RemoveCustomSize();
    void LoadCustomSizes();
    void ReloadCustomSizes();
    // The whole list into the workflow defaults' array; a failure is logged.
    void WriteCustomSizes(LengthUnit unit);
    void SetCustomSizes(const std::vector<CustomPageSize>& sizes);
    const std::vector<CustomPageSize>& GetCustomSizeList() const { return m_customSizes; }
    // Appends the predefined sizes in the current unit; none with the point unit.
    void GetPredefinedSizes(std::vector<double>& widths, std::vector<double>& heights) const;
    void GetCustomSizes(std::vector<double>& widths, std::vector<double>& heights, std::vector<int>& kinds) const;
    // The size entry chosen in the size choice, else the scale mode; 0 without either.
    int GetSelectedSizeId(int& id) const;

    // Presets.
    void ReloadPresetList();
    void FillPresetChoice();
    // False, with the page's values untouched, when the preset is gone or no page layout preset.
    bool LoadPreset(int presetId);
    void SavePreset(int presetId);

    // Printable size of the media in mm (media minus margins), read from the ticket when not yet known.
    double GetPrintableWidth();
    double GetPrintableHeight();
    double GetWorkflowPrintableWidth();
    double GetWorkflowPrintableHeight();

    // State, for the panel and the tests.
    int GetScaleMode() const { return m_nScaleMode; }
    double GetWidthValue() const { return m_dWidth; }
    bool IsRollMedia() const { return m_bRollMedia; }
    int GetPresetId() const { return m_nPresetId; }
    // The preferences' page layout picture; null on a job's page.
    const PageLayoutPicture* GetPreviewPicture() const { return m_pPicture; }

private:
    void Tell(int controlId, int intValue, double realValue);
    void SetSpin(int id, double value);
    void SetupSpin(int id, double minimum, double maximum, double value, bool isSigned);
    void ShowProportion(bool on);
    int ChosenScaleMode() const;
    int ChosenSizeEntry() const;
    void AppendSizeItem(const wxString& text, int entry, bool separator);
    void OnWidthOrHeightTyped(int id);
    void OnPresetPicked(bool pickedBefore);
    void OnAddOrOverwritePreset();
    void OnRemovePreset();
    void OnRevealPreset();
    void ReadMediaFromTicket(int kind, int id);
    bool ReadRollMedia();
    void DisableFitEntriesOnRoll();
    void AddPreviewPicture(wxWindow* page);
    void UpdatePreviewPicture();

    LayoutPreviewLink* m_pPreviewLink = nullptr;
    PageLayoutPicture* m_pPicture = nullptr; // the preferences' picture; none on a job's page
    bool m_bUpdating = false;
    bool m_bSetting = false;

    wxString m_presetName;
    int m_nPresetId = -1;
    IdNamePairArray m_aPresets;
    bool m_bPresetPicked = false;
    std::vector<CustomPageSize> m_customSizes;
    // The ticket's size array could not be read: the page keeps its list and writes it back only when the user
    // adds or removes a size, never for a mere change of the scale mode.
    bool m_bCustomSizesUnread = false;

    int m_nScaleMode = ScaleMode::NoScaling;
    double m_dWidth = 100.0, m_dWidthMin = 1.0, m_dWidthMax = 10000.0, m_dWidthDefault = 100.0;
    double m_dHeight = 100.0, m_dHeightMin = 1.0, m_dHeightMax = 10000.0, m_dHeightDefault = 100.0;
    bool m_bKeepProportion = true;
    double m_dMediaWidth = -1, m_dMediaHeight = -1;
    double m_dMarginLeft = -1, m_dMarginTop = -1, m_dMarginRight = -1, m_dMarginBottom = -1;
    double m_dInputWidth = 0, m_dInputHeight = 0;
    int m_nRememberedScaleMode = -1;
    double m_dRememberedWidth = 100.0, m_dRememberedHeight = 100.0;
    CropSides m_crop;
    double m_dCropMin = 0.0, m_dCropMax = 10000.0, m_dCropDefault = 0.0;
    int m_nRotation = RotationMode::None;
    bool m_bMirrorHorizontal = false, m_bMirrorVertical = false;
    int m_nHAlign = Alignment::Start, m_nVAlign = Alignment::Start, m_nRememberedVAlign = Alignment::Start;
    double m_dHOffset = 0, m_dVOffset = 0;
    double m_dOffsetMin = -10000.0, m_dOffsetMax = 10000.0;
    double m_dHOffsetDefault = 0, m_dVOffsetDefault = 0;
    int m_nAdditionalMargins = 0;
    bool m_bRollMedia = false;
    bool m_bInvert = false;
};
