// The group behind the colour notebook's "Gradation" page: seven correction curves (one per ink) in the curve
// editor, their points in a small grid, a global Gamma or Linear change over all curves, and the gradation
// preset (a ".vcc" correction file in the server's gradation folder) that the ticket names.
#pragma once

#include "controls/GradationIds.h"
#include "properties/clPropertyBase.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>

class CVisualCorrectionControl;
class GridHelper;
class wxGridEvent;

// The controls of the gradation page.
namespace GradationId {
enum : int {
    PresetTitle = 10255,
    PresetLabel = 10256,
    PresetChoice = 10257,
    AddPresetButton = 10258,
    RemovePresetButton = 10259,
    RevealPresetButton = 10260,
    GradationTitle = 10261,
    LabelRule = 10262,
    CellRule = 10263,
    PointGrid = GradationGridId::PointGrid,
    ChannelLabel = 10265,
    ChannelChoice = GradationGridId::ChannelChoice,
    TopRule = 10267,
    LeftRule = 10268,
    CurveEditor = GradationGridId::CurveEditor,
    RightRule = 10270,
    BottomRule = 10271,
    CurvePointLabel = GradationGridId::CurvePointLabel,
    CurveResetButton = 10273,
    ChangeTitle = 10274,
    GammaRadio = 10275,
    LinearRadio = 10276,
    ChangeSlider = 10277,
    SliderStartLabel = 10278,
    SliderEndLabel = 10279,
    ChangeField = 10280,
    ChangeResetButton = 10281,
    ChangeNote = 10282,
    First = PresetTitle,
    Last = ChangeNote,
};
} // namespace GradationId

class clPropertyColorGradation : public clPropertyBase {
public:
    enum class FileSave { Saved, Cancelled, Failed };

    clPropertyColorGradation(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

    int Load(int ticketId) override;
    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    void RestoreDefaults();
    bool IsCurveChanged();
    void ClearCurveChanged();
    // Offers the curves for saving as a preset file; Failed (the curves stay changed) when it cannot be written.
    FileSave SavePresetFile();
    void ReloadPresetList();
    void OnGridEvent(wxGridEvent& event);

    void ReadPresetFileNames();
    void FillPresetChoice(bool& listCurrent);

    // State, for the panel and the tests.
    int GetChangeMode() const { return m_nChangeMode; }
    CVisualCorrectionControl* Editor() const;

private:
    GridHelper* Grid() const;
    wxString PresetFolder() const;
    wxString PresetPath(const wxString& fileName) const;
    bool LoadPresetIntoEditor(const wxString& fileName);
    void SelectCmykChannel();
    void ResetChangeControls();
    void OnPresetChosen();
    void OnRemovePreset();
    void OnRevealPreset();
    void OnChangeMode(int mode);
    void OnSliderMoved();
    void OnValueTyped();
    void OnResetChange();
    void ApplyChange(int value);
    void ShowChangeNote();
    void UpdateCellReadOnly(int row);
    void ApplyGridEdit(int row, int column);
    void WriteKeys();

    wxArrayString m_aPresetFiles;
    wxString m_sPresetFile;
    bool m_bPresetListCurrent = false;
    int m_nChannel = 0;
    int m_nChangeMode = 0;
    int m_nChangeValue = 0;
    int m_nGammaValue = 0;
    int m_nLinearValue = 0;
    bool m_bCurveChanged = false;
    // The curve editor records its own edits here; merged into the group's list when asked.
    wxArrayInt m_aEditorModified;
};
