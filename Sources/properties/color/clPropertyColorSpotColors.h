// The group behind the colour notebook's "Spot colors" page: how the server separates a job's colours, the warning
// colour for spot colours it cannot resolve, the spot colour preset (a ".bct" library file in the server's spot
// colour table folder) and, for a job, the table of its spot colours in the spot colour grid.
#pragma once

#include "editors/SpotColorEntry.h"
#include "editors/SpotGridIds.h"
#include "properties/clPropertyBase.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>

#include <functional>

class wxGridEvent;
class wxSpotGrid;

// The controls of the spot colour page.
namespace SpotColorsId {
enum : int {
    SeparationTitle = 10174,
    SeparationLabel = 10175,
    SeparationChoice = 10176,
    OverprintCheck = 10177,
    UnknownTitle = 10178,
    ReplaceCheck = 10179,
    CyanCaption = 10180,
    MagentaCaption = 10181,
    YellowCaption = 10182,
    BlackCaption = 10183,
    Swatch = 10184,
    CyanField = 10185,
    MagentaField = 10186,
    YellowField = 10187,
    BlackField = 10188,
    DefaultButton = 10189,
    PresetTitle = 10190,
    PresetLabel = 10191,
    PresetChoice = 10192,
    AddPresetButton = SpotGridId::AddPresetButton,
    RemovePresetButton = 10194,
    RevealPresetButton = 10195,
    DefinitionsTitle = 10196,
    LabelRule = SpotGridId::LabelRule,
    CellRule = SpotGridId::CellRule,
    Grid = SpotGridId::Grid,
    First = SeparationTitle,
    Last = Grid,
};
} // namespace SpotColorsId

class clPropertyColorSpotColors : public clPropertyBase {
public:
    enum class FileSave { Saved, Cancelled, Failed };
    // Whether the job list's single selected job is a collection. The list belongs to the main window, which
    // installs the question while it lives (empty: no list, never a collection).
    using SelectedCollectionQuery = std::function<bool()>;
    static void SetSelectedCollectionQuery(SelectedCollectionQuery query);

    clPropertyColorSpotColors(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    void OnGridCellChange(wxGridEvent& event);
    bool IsTableChanged() const;
    void ClearTableChanged();
    void RestoreDefaults();
    // Offers the table for saving as a preset file; Failed when the file could not be written (the table then
    // stays changed).
    FileSave SavePresetFile(bool selectAfterwards);
    void ReloadPresetList();
    void ReloadJobSpotColors();
    void CommitGridEditor();

    void BuildJobSpotColors();
    void ReadPresetFileNames();
    void FillPresetChoice(bool skip);
    void LoadPresetEntries(const wxString& fileName);
    void LoadReferenceColors(const wxString& fileName);

    // State, for the panel and the tests.
    wxColour GetWarningColour() const;
    static wxColour WarningColour(int c, int m, int y, int k);
    static bool IsSelectedJobCollection();

private:
    wxSpotGrid* Grid() const;
    wxString PresetFolder() const;
    bool StepRepeat() const;
    void FillGrid(const SpotColorEntryArray& list);
    void UpdateWarningColor(bool keep);
    void ShowWarningColor(int c, int m, int y, int k);
    void OnPresetChosen();
    void OnRemovePreset();
    void OnRevealPreset();

    int m_nInRipSeparation = 2;
    bool m_bSimulateOverprint = false;
    bool m_bReplaceUnknown = false;
    int m_nWarningCyan = 0;
    int m_nWarningMagenta = 50;
    int m_nWarningYellow = 100;
    int m_nWarningBlack = 0;
    wxArrayString m_aPresetFiles;
    SpotColorEntryArray m_aSpotColors;
    wxString m_sPresetFile;
    bool m_bTableHasEntries = false;
    bool m_bSkipPresetReload = false;
    wxArrayString m_aSeparationNames;
    wxArrayInt m_aInkChannels;
};
