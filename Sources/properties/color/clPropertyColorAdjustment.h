// The group behind the colour notebook's "Adjustment" page: eleven corrections of a job's image (cyan, magenta,
// yellow, black, red, green, blue, brightness, contrast, saturation, sharpness, each -100 to 100), limited to
// what the job's image type allows, kept in the job or workflow ticket and in colour adjustment presets (tickets
// of kind 16). Every change reaches the preview.
#pragma once

#include "properties/IdNamePair.h"
#include "properties/clPropertyBase.h"
#include "properties/color/ColorPreviewLink.h"

#include <wx/bitmap.h>

// The controls of the colour adjustment page: each value row is a label, a slider, a number field and "%".
namespace ColorAdjustmentId {
enum : int {
    PresetTitle = 10200,
    PresetLabel = 10201,
    PresetChoice = 10202,
    AddPresetButton = 10203,
    RemovePresetButton = 10204,
    RevealPresetButton = 10205,
    WarningIcon = 10206,
    BlurTitle = 10207,
    SharpnessLabel = 10208,
    SharpnessSlider = 10209,
    SharpnessField = 10210,
    SharpnessPercent = 10211,
    ToneTitle = 10212,
    BrightnessLabel = 10213,
    BrightnessSlider = 10214,
    BrightnessField = 10215,
    BrightnessPercent = 10216,
    ContrastLabel = 10217,
    ContrastSlider = 10218,
    ContrastField = 10219,
    ContrastPercent = 10220,
    SaturationLabel = 10221,
    SaturationSlider = 10222,
    SaturationField = 10223,
    SaturationPercent = 10224,
    CorrectionTitle = 10225,
    CyanLabel = 10226,
    CyanSlider = 10227,
    CyanField = 10228,
    CyanPercent = 10229,
    MagentaLabel = 10230,
    MagentaSlider = 10231,
    MagentaField = 10232,
    MagentaPercent = 10233,
    YellowLabel = 10234,
    YellowSlider = 10235,
    YellowField = 10236,
    YellowPercent = 10237,
    BlackLabel = 10238,
    BlackSlider = 10239,
    BlackField = 10240,
    BlackPercent = 10241,
    RedLabel = 10242,
    RedSlider = 10243,
    RedField = 10244,
    RedPercent = 10245,
    GreenLabel = 10246,
    GreenSlider = 10247,
    GreenField = 10248,
    GreenPercent = 10249,
    BlueLabel = 10250,
    BlueSlider = 10251,
    BlueField = 10252,
    BluePercent = 10253,
    ResetButton = 10254,
    First = PresetTitle,
    Last = ResetButton,
};
} // namespace ColorAdjustmentId

class clPropertyColorAdjustment : public clPropertyBase {
public:
    clPropertyColorAdjustment(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    void SetPreviewLink(ColorPreviewLink* link) { m_pPreviewLink = link; }
    // active, the eleven slider values, the photometric code
    void GetAdjustmentValues(bool& active, int values[kAdjustmentValueCount], int& photometric);
    void RestoreDefaults();
    void ApplyPreset(int presetId);
    void ReloadFromTicket();
    bool IsAdjustmentActive(bool& active) const;
    bool IsAdjustmentActiveInControls(bool& active) const;

    // Presets.
    void RefillPresetList();
    void FillPresetChoice();
    void ReloadPresets();
    void WritePresetValues(int presetId);
    void UpdateWorkflowPresetValues(int workflowId, const wxString& name);
    void UpdatePresetChangedIcon(bool changed, bool captureImage);

    // State, for the panel and the tests.
    int GetPresetId() const { return m_nPresetId; }
    int GetValue(int index) const { return m_aValues[index]; }
    bool IsActive() const { return m_bActive; }
    bool IsWarningShown() const { return m_bWarningShown; }

private:
    void NotifyPreviewMediator(int controlId);
    void OnSliderChanged(int slider, int text);
    void OnTextChanged(int slider, int text);
    void ReadValues(int kind, int id, bool fromPreset);
    void OnAddOrOverwritePreset();
    void OnRemovePreset();
    void OnRevealPreset();
    void ShowChoiceToolTip();

    bool m_bActive = false;
    wxString m_sPresetName;
    int m_nPresetId = -1;
    IdNamePairArray m_aPresets;
    int m_nPhotometric = -1;
    bool m_bHasSpotColors = false;
    bool m_bPresetChosen = false;
    wxBitmap m_warningImage;
    bool m_bWarningShown = false;
    int m_aValues[kAdjustmentValueCount] = {};
    ColorPreviewLink* m_pPreviewLink = nullptr;
};
