// The special (printer options) page of the Print notebook: only the options the printer model information
// lists for the chosen model (heaters, cutting, paper suction, output tray, duplex, drying, print mode,
// printing speed, output method, white ink, calibration value, colour density and others).
#pragma once

#include "properties/clPropertyBase.h"

#include <wx/icon.h>

#include <array>
#include <functional>
#include <vector>

enum class SpecialSection;

// The controls of the special page.
namespace SpecialPageId {
enum : int {
    NoOptions = 10492,
    HeaterHeading = 10493,
    HeaterByPanel = 10494,
    HeaterByRip = 10495,
    PreHeaterMediaBox = 10496,
    PreHeaterMediaValue = 10497,
    PreHeaterMediaUnit = 10498,
    PreHeaterInkBox = 10499,
    PreHeaterInkValue = 10500,
    PreHeaterInkUnit = 10501,
    PrintHeaterBox = 10502,
    PrintHeaterValue = 10503,
    PrintHeaterUnit = 10504,
    DryingPlaneBox = 10505,
    DryingPlaneValue = 10506,
    DryingPlaneUnit = 10507,
    DryingBlowerBox = 10508,
    DryingBlowerValue = 10509,
    DryingBlowerUnit = 10510,
    CuttingHeading = 10511,
    CuttingModeLabel = 10512,
    CuttingMode = 10513,
    CuttingMethodLabel = 10514,
    CuttingMethod = 10515,
    VerticalLine = 10516,
    PaperSuctionHeading = 10517,
    PaperSuction = 10518,
    OutputTrayHeading = 10519,
    OutputTray = 10520,
    DuplexHeading = 10521,
    DuplexModeLabel = 10522,
    DuplexMode = 10523,
    DuplexHorizontalLabel = 10524,
    DuplexVerticalLabel = 10525,
    DuplexUnitSpacer = 10526,
    DuplexHorizontal = 10527,
    DuplexVertical = 10528,
    DuplexUnit = 10529,
    AutoCorrectionHeading = 10530,
    AutoCorrection = 10531,
    DryEndOfPlotHeading = 10532,
    DryEndOfPlot = 10533,
    DryingHeading = 10534,
    DryerLabel = 10535,
    Dryer = 10536,
    DryTimeLabel = 10537,
    DryTime = 10538,
    DryTimeUnit = 10539,
    PrintModeHeading = 10540,
    ResolutionLabel = 10541,
    ResolutionWarning = 10542,
    Resolution = 10543,
    QualityLabel = 10544,
    QualityWarning = 10545,
    Quality = 10546,
    ResetButton = 10547,
    SpeedHeading = 10548,
    Speed = 10549,
    OutputMethodHeading = 10550,
    OutputMethodLabel = 10551,
    OutputMethod = 10552,
    SaveData = 10553,
    GlossyEnhancerHeading = 10554,
    GlossyEnhancer = 10555,
    ExtraPassesHeading = 10556,
    ExtraPasses = 10557,
    WhiteHeading = 10558,
    WhiteModeLabel = 10559,
    WhiteMode = 10560,
    WhiteOrderLabel = 10561,
    WhiteOrder = 10562,
    WhiteCoverageLabel = 10563,
    WhiteCoverage = 10564,
    ControlStripWhite = 10565,
    TintLabel = 10566,
    TintCyan = 10567,
    TintMagenta = 10568,
    TintYellow = 10569,
    TintBlack = 10570,
    OpacityLabel = 10571,
    Opacity = 10572,
    CalibrationHeading = 10573,
    CalibrationValue = 10574,
    DensityHeading = 10575,
    DensitySlider = 10576,
    DensityText = 10577,
    // The "%" after the density shares the heading's id: the heading's row is shown and hidden as one.
    DensityUnit = DensityHeading,
    First = NoOptions,
    Last = DensityText,
};

// The heater rows, from the media pre-heater to the drying blower: a check box, its temperature and its unit.
constexpr int HeaterBox(int row)
{
    return PreHeaterMediaBox + 3 * row;
}
constexpr int HeaterValue(int row)
{
    return HeaterBox(row) + 1;
}
constexpr int HeaterUnit(int row)
{
    return HeaterBox(row) + 2;
}
static_assert(HeaterBox(4) == DryingBlowerBox && HeaterUnit(4) == DryingBlowerUnit);
} // namespace SpecialPageId

// The longest drying time after a cut, in seconds: the page's spin box and the group's range.
constexpr int kDryTimeMax = 3600;

class clPropertySpecial : public clPropertyBase {
public:
    clPropertySpecial(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

    int Load(int ticketId) override;
    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void OnUnitChanged() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;
    void LoadPrinterModel() override;

    // The page's sections are built when a loaded printer first offers them. The owner may wrap their building
    // (to give the new windows its font and theme); without a wrapper they are built as they are.
    using SectionBuilder = std::function<void(const std::function<void()>& build)>;
    void SetSectionBuilder(SectionBuilder builder) { m_sectionBuilder = std::move(builder); }
    void SetKeepValuesOnLoad(bool keep) { m_bKeepValues = keep; }
    bool IsKeepValuesOnLoad() const { return m_bKeepValues; }
    void SetRollMedia(bool roll);
    void SetResolutionName(const wxString& name);
    void SetPrintQualityName(const wxString& name, bool enable);
    void SelectPrintModeByValue(int value, bool enable);
    void ResetResolution();
    void RestoreDefaults();
    // The user chose another ink, media or print quality: its media type's heater temperatures are shown and
    // written with the next save (nothing is written before).
    void TakeMediaHeaterTemperatures(const std::vector<double>& celsius);
    void RemoveOptionValues();
    void MarkOfferedOptionsModified();
    void CheckPrintQualityChanged();
    bool OffersAnyOption() const;

    // Option lookup in the printer model information: first supported value, count and default.
    void FindOption(int& first, int& count, const wxString& name, int& defaultValue);

private:
    struct ListOption {
        ListOption(const char* optionName, const char* alternativeName, const char* ticketPath, int choice)
            : name(optionName)
            , alternative(alternativeName)
            , path(ticketPath)
            , choiceId(choice)
        {
        }
        const char* name;
        const char* alternative;
        const char* path;
        int choiceId;
        bool offered = false;
        int value = 0;
        wxArrayString names;
        std::vector<int> values;
    };
    struct NumberOption {
        NumberOption(
            const char* optionName, const char* alternativeName, const char* ticketPath, int control, bool real)
            : name(optionName)
            , alternative(alternativeName)
            , path(ticketPath)
            , controlId(control)
            , isDouble(real)
        {
        }
        const char* name;
        const char* alternative;
        const char* path;
        int controlId;
        bool isDouble;
        bool offered = false;
        double value = 0;
    };
    struct SwitchOption {
        SwitchOption(const char* optionName, const char* ticketPath, int control, int arrayElement)
            : name(optionName)
            , path(ticketPath)
            , controlId(control)
            , element(arrayElement)
        {
        }
        const char* name;
        const char* path;
        int controlId;
        int element; // -1: a plain value, else an element of an array
        bool offered = false;
        bool on = false;
    };

    // The names, value counts and defaults of the printer model's options.
    struct OptionTable {
        wxArrayString names;
        wxArrayInt counts, defaults;
    };
    void ReadOptionTable(OptionTable& table) const;
    int ValueId() const;
    void SetUpControls(const std::vector<wxWindow*>& made);
    std::vector<SpecialSection> OfferedSections();
    void BuildOfferedSections();
    void SaveOption(int controlId);
    void SavePrintQuality();
    void SaveHeaters();
    void LoadListOption(ListOption& option);
    void FillOptionChoice(int id, const wxArrayString& names, const std::vector<int>& values, int selected);
    int BuildResolutionList();
    void BuildQualityList(int resolution);
    void LoadHeaterInfo();
    void SetHeaterRow(int type, int box, int spin, double minimum, double maximum, double step, double value);
    void ShowHeaterRows();
    void SelectPrintModeOfQuality();
    void ShowQualityWarning(bool resolution, bool hide);
    void EnablePrintModeControls(bool enable);
    bool OffersResolutionChoice();
    bool OffersQualityChoice();
    ListOption* FindList(int choiceId);
    bool IsOffered(int controlId);
    NumberOption* FindNumber(int controlId);
    SwitchOption* FindSwitch(int controlId);
    const SwitchOption* FindSwitch(int controlId) const;
    // The state UpdateControlStates gives control `id` when the page shows a printer model.
    bool EnabledWithModel(int id) const;
    bool ChoiceOffered(int choiceId);

    std::vector<ListOption> m_lists;
    std::vector<NumberOption> m_numbers;
    std::vector<SwitchOption> m_switches;
    bool m_bOutputMethodOffered = false;
    bool m_bResolutionOffered = false;
    bool m_bQualityOffered = false;
    bool m_bHeatersOffered = false;
    bool m_bRollMedia = true;
    bool m_bModelChanged = false;
    bool m_bKeepValues = false;
    bool m_bRipControl = false;
    bool m_bUnitChanged = false;
    int m_nResolution = -1;
    int m_nDefaultResolution = 0;
    wxArrayString m_resolutionNames;
    std::vector<int> m_resolutionX;
    wxArrayString m_qualityNames;
    std::vector<int> m_qualityValues;
    int m_nPrintMode = -1;
    wxString m_strPrintModeName;
    int m_nQualityPrintMode = -1;
    bool m_bPrintModeMatches = false;
    wxString m_strQualityName;
    wxString m_strResolutionName;
    int m_nHeaterControl = 0;
    std::vector<int> m_heaterTypes;
    wxArrayString m_heaterNames;
    std::vector<double> m_heaterMin, m_heaterMax, m_heaterStep, m_heaterDefault, m_heaterCelsius;
    std::array<bool, 5> m_heaterRowPresent {};
    wxIcon m_iconWarning;
    SectionBuilder m_sectionBuilder;
    // The option table while a load reads the options, else null.
    const OptionTable* m_optionTable = nullptr;
};
