// The group behind the colour notebook's "Management" page: the colour management values of a job or of the
// workflow defaults (source profiles and intents per colour space, simulation profile, media input and output
// options), the server's profile lists in its choices, and the colour management presets (tickets of kind 18),
// of which the factory ones are locked.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "properties/IdNamePair.h"
#include "properties/clPropertyBase.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/font.h>

class wxStaticText;

// The controls of the colour management page. The description lists caption and value pairs; the profile
// and intent controls repeat on every sub-panel of the source profile notebook.
namespace ColorManagementId {
enum : int {
    PresetTitle = 10119,
    PresetLabel = 10120,
    PresetChoice = 10121,
    AddPresetButton = 10122,
    RemovePresetButton = 10123,
    RevealPresetButton = 10124,
    DynamicIntentCheck = 10125,
    WarningIcon = 10126,
    SourceTitle = 10127,
    SourceNotebook = 10128,
    EmbeddedSourceCheck = 10129,
    SimulationTitle = 10130,
    SimulationLabel = 10131,
    SimulationChoice = 10132,
    SimulationIntentLabel = 10133,
    SimulationIntentChoice = 10134,
    EmbeddedDestinationCheck = 10135,
    InputTitle = 10136,
    BlackInkLabel = 10137,
    BlackInkChoice = 10138,
    RgbObjectsLabel = 10139,
    RgbObjectsChoice = 10140,
    WorkingSpaceLabel = 10141,
    WorkingSpaceChoice = 10142,
    BlackPointCheck = 10143,
    OutputTitle = 10144,
    LabLabel = 10145,
    LabChoice = 10146,
    RevealLabButton = 10147,
    GrayCheck = 10148,
    WarmBitmap = 10149,
    TintSlider = 10150,
    CoolBitmap = 10151,
    WarmLabel = 10152,
    NeutralLabel = 10153,
    CoolLabel = 10154,
    DescriptionTitle = 10155,
    CmykProfileCaption = 10156,
    CmykProfileValue = 10157,
    CmykIntentCaption = 10158,
    CmykIntentValue = 10159,
    RgbProfileCaption = 10160,
    RgbProfileValue = 10161,
    RgbIntentCaption = 10162,
    RgbIntentValue = 10163,
    GrayProfileCaption = 10164,
    GrayProfileValue = 10165,
    GrayIntentCaption = 10166,
    GrayIntentValue = 10167,
    EmbeddedCaption = 10168,
    EmbeddedValue = 10169,
    WorkingSpaceCaption = 10170,
    WorkingSpaceValue = 10171,
    GrayscaleCaption = 10172,
    GrayscaleValue = 10173,
    ProfileSpacer = 10283,
    ProfileLabel = 10284,
    ProfileChoice = 10285,
    IntentLabel = 10286,
    IntentChoice = 10287,
    First = PresetTitle,
    Last = GrayscaleValue,
    FirstDescription = CmykProfileCaption,
    LastDescription = GrayscaleValue,
    FirstProfilePanel = ProfileSpacer,
    LastProfilePanel = IntentChoice,
};
} // namespace ColorManagementId

class clPropertyColorManagement : public clPropertyBase {
public:
    enum SourceSpace : int { kSpaceCMYK = 0, kSpaceRGB = 1, kSpaceGray = 2, kSpaceMulticolor = 3, kSpaceCount = 4 };

    clPropertyColorManagement(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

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
    // Makes the profile and intent rows of a colour space's source tab, which wait for the tab's first choice, and
    // shows the values they would show had they been made with the page.
    void BuildSourcePage(int space);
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
    bool IsActive() const { return m_bActive; }
    const wxArrayString& GetLabProfiles() const { return m_aLabProfiles; }
    int GetIntent(int space) const { return m_nIntent[space]; }
    bool IsWarningShown() const { return m_bWarningShown; }

private:
    wxWindow* SourcePage(int space) const;
    bool IsSourcePageWaiting(int space) const;
    // The profile item a waiting tab's list would show after selecting the text (as SelectString does).
    int ProfileItemFor(int space, const wxString& text) const;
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
    bool WrapLabel(wxStaticText& label, const wxString& text, int width, const wxFont& font);

    void OnPresetChosen();
    void OnAddOrOverwritePreset();
    void OnRemovePreset();
    void OnRevealPreset();
    void OnRevealLabProfile();

    int m_nPresetId = -1;
    IdNamePairArray m_aPresets;
    bool m_bPresetLocked = false;
    bool m_bActive = true;
    bool m_bKeepPresetChoice = false;
    wxBitmap m_iconPresetChanged;
    bool m_bWarningShown = false;
    int m_nIntent[kSpaceCount] = { 0, 0, 0, 0 };
    wxString m_sProfile[kSpaceCount];
    wxArrayString m_aProfiles[kSpaceCount];
    // What the lists of a source tab whose rows are not made yet would show: whether its profile list was filled
    // (with "None" and the file names of m_aProfiles), and the items selected (-1 none).
    struct WaitingSourceRows {
        bool listed = false;
        int profile = -1;
        int intent = -1;
    };
    WaitingSourceRows m_waitingRows[kSpaceCount];
    bool m_bUseEmbeddedSource = true;
    bool m_bUseFullGamut = false;
    wxString m_sSimulationProfile;
    int m_nSimulationIntent = 0;
    bool m_bUseEmbeddedDestination = false;
    int m_nBlackInk = 0;
    int m_nRgbObjects = 0;
    int m_nWorkingSpace = 0;
    int m_nBlackPointFlags = 0;
    int m_nLabChoice = 0;
    wxArrayString m_aLabProfiles;
    bool m_bUseGrayVariation = false;
    int m_nGrayTint = 0;
    // The description's captions and values as set, before wrapping to the page's width.
    std::vector<std::pair<int, wxString>> m_captionTexts;
    std::vector<std::pair<int, wxString>> m_descriptionTexts;
    // What each of those labels was last given, by id: the text, what it became, the width and the page's font it
    // was wrapped for.
    struct WrappedLabel {
        wxString text;
        wxString shown;
        wxFont font;
        int width = -2;
    };
    std::map<int, WrappedLabel> m_wrapped;
    // The labels' font during one wrapping of the description, asked of the first label measured.
    wxFont m_measureFont;
};
