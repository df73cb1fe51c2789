// The group behind the colour notebook's "Management" page: the colour management values of a job or of the
// workflow defaults (source profiles and intents per colour space, simulation profile, media input and output
// options), the server's profile lists in its choices, and the colour management presets (tickets of kind 18),
// of which the factory ones are locked.
#pragma once

#include <utility>
#include <vector>

#include "properties/IdNamePair.h"
#include "properties/clPropertyBase.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>

class clPropertyColorManagement : public clPropertyBase {
public:
    enum SourceSpace : int { kSpaceCMYK = 0, kSpaceRGB = 1, kSpaceGray = 2, kSpaceMulticolor = 3, kSpaceCount = 4 };

    clPropertyColorManagement(unsigned char mode, CLogger* logger);

    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    // Reloads after the server reported changed lists.
    void ReloadPresetList();
    void ReloadSourceProfiles(int space);
    void ReloadSimulationProfiles();
    void FillLabProfileChoice();
    // The preferences' factory reset: the first preset of the list is applied and chosen.
    void RestoreDefaults();
    // 100 photo, 101 proofing, 102 production: applies and chooses the preset of that name.
    void SelectProductTypePreset(int productType);

    // Presets.
    void LoadPresetList();
    void FillPresetChoice(bool keep);
    void ApplyPreset(int presetId);
    void WritePreset(int presetId);
    void ShowPresetChangedWarning(bool show, bool takeIcon);

    // State, for the panel and the tests.
    int GetPresetId() const { return m_nPresetId; }
    bool IsPresetLocked() const { return m_bPresetLocked != 0; }
    bool IsActive() const { return m_bActive != 0; }
    const IdNamePairArray& GetPresets() const { return m_aPresets; }
    const wxArrayString& GetLabProfiles() const { return m_aLabProfiles; }
    int GetLabChoice() const { return m_nLabChoice; }
    int GetGrayTint() const { return m_nGrayTint; }
    int GetIntent(int space) const { return m_nIntent[space]; }
    wxString GetProfile(int space) const { return m_sProfile[space]; }
    bool IsWarningShown() const { return m_bWarningShown; }

private:
    wxWindow* SourcePage(int space) const;
    void FillSourceProfileChoice(int space, bool force);
    void FillSimulationProfileChoice(bool force);
    void RefreshProfileLists();
    wxArrayString ServerLabProfileNames() const;
    void ImportPackageGrayscaleFiles();
    void ReadSourceValues(int kind, int id);
    void ReadBlackInk(int kind, int id);
    wxString LabFileReference(int choice) const;
    void WriteDestinationIntent(int kind, int id, int& flags);
    void ShowDescription();
    void WrapDescription();
    wxArrayString PresetChoiceTexts() const;

    void OnPresetChosen();
    void OnAddOrOverwritePreset();
    void OnRemovePreset();
    void OnRevealPreset();
    void OnRevealLabProfile();

    int m_nPresetId = -1;
    IdNamePairArray m_aPresets;
    unsigned char m_bPresetLocked = 0;
    unsigned char m_bActive = 1;
    unsigned char m_bKeepPresetChoice = 0;
    wxBitmap m_iconPresetChanged;
    bool m_bWarningShown = false;
    int m_nIntent[kSpaceCount] = { 0, 0, 0, 0 };
    wxString m_sProfile[kSpaceCount];
    wxArrayString m_aProfiles[kSpaceCount];
    unsigned char m_bUseEmbeddedSource = 1;
    unsigned char m_bUseFullGamut = 0;
    wxString m_sSimulationProfile;
    int m_nSimulationIntent = 0;
    unsigned char m_bUseEmbeddedDestination = 0;
    int m_nBlackInk = 0;
    int m_nRgbObjects = 0;
    int m_nWorkingSpace = 0;
    int m_nBlackPointFlags = 0;
    int m_nLabChoice = 0;
    wxArrayString m_aLabProfiles;
    unsigned char m_bUseGrayVariation = 0;
    int m_nGrayTint = 0;
    // The description's captions and values as set, before wrapping to the page's width.
    std::vector<std::pair<int, wxString>> m_captionTexts;
    std::vector<std::pair<int, wxString>> m_descriptionTexts;
};
