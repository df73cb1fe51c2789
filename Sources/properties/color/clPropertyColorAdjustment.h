// The group behind the colour notebook's "Adjustment" page: eleven corrections of a job's image (cyan, magenta,
// yellow, black, red, green, blue, brightness, contrast, saturation, sharpness, each -100 to 100), limited to
// what the job's image type allows, kept in the job or workflow ticket and in colour adjustment presets (tickets
// of kind 16). Every change reaches the preview.
#pragma once

#include "properties/IdNamePair.h"
#include "properties/clPropertyBase.h"
#include "properties/color/ColorPreviewLink.h"

#include <wx/bitmap.h>

class clPropertyColorAdjustment : public clPropertyBase {
public:
    clPropertyColorAdjustment(unsigned char mode, CLogger* logger);

    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    void SetPreviewLink(ColorPreviewLink* link) { m_pPreviewLink = link; }
    // active, the eleven slider values, the photometric code
    void GetAdjustmentValues(unsigned char& active, int values[kAdjustmentValueCount], int& photometric);
    void RestoreDefaults();
    void ApplyPreset(int presetId);
    void ReloadFromTicket();
    bool IsAdjustmentActive(unsigned char& active) const;
    bool IsAdjustmentActiveInControls(unsigned char& active) const;

    // Presets.
    void RefillPresetList();
    void FillPresetChoice();
    void ReloadPresets();
    void WritePresetValues(int presetId);
    void UpdateWorkflowPresetValues(int workflowId, const wxString& name);
    void UpdatePresetChangedIcon(bool changed, bool captureImage);

    // State, for the panel and the tests.
    int GetPresetId() const { return m_nPresetId; }
    int GetPhotometric() const { return m_nPhotometric; }
    int GetValue(int index) const { return m_aValues[index]; }
    bool IsActive() const { return m_bActive != 0; }
    bool IsWarningShown() const { return m_bWarningShown; }
    const IdNamePairArray& GetPresets() const { return m_aPresets; }

private:
    void NotifyPreviewMediator(int controlId);
    void OnSliderChanged(int slider, int text);
    void OnTextChanged(int slider, int text);
    void ReadValues(int kind, int id, bool fromPreset);
    void OnAddOrOverwritePreset();
    void OnRemovePreset();
    void OnRevealPreset();
    void ShowChoiceToolTip();

    unsigned char m_bActive = 0;
    wxString m_sPresetName;
    int m_nPresetId = -1;
    IdNamePairArray m_aPresets;
    int m_nPhotometric = -1;
    unsigned char m_bHasSpotColors = 0;
    unsigned char m_bPresetChosen = 0;
    wxBitmap m_warningImage;
    bool m_bWarningShown = false;
    int m_aValues[kAdjustmentValueCount] = {};
    ColorPreviewLink* m_pPreviewLink = nullptr;
};
