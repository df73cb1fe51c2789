// Control ids of the three pages of the Verify tab: the measuring device page and the two control-strip pages.
// The builders, the panel's router, the groups, the main window and the tests use these names; the numbers are
// the ones the pages have always had, so that settings and window lookups stay as they were.
#pragma once

namespace DeviceVerifierId {
enum : int {
    Title = 10937,
    TitleLine,
    DeviceLabel,
    DeviceChoice,
    SystemBeepCheck,
    DeviceModeLabel,
    ReflectionRadio,
    TransmissionRadio,
    PositioningLabel,
    AutomaticRadio,
    ManualRadio,
    MeasurementTypeLabel,
    FastRadio,
    UpDownRadio,
    ApertureLabel,
    Aperture2mmRadio,
    Aperture6mmRadio,
    First = Title,
    Last = Aperture6mmRadio,
};
} // namespace DeviceVerifierId

// The first control-strip page. The second page holds the same controls at these ids plus ControlStripOffset
// (ControlStrip2Id below names them).
namespace ControlStripId {
enum : int {
    Title = 10869,
    TitleLine,
    ChartLabel,
    ChartChoice,
    ColorManagedCheck,
    PlacementLabel,
    PagesRadio,
    SheetsRadio,
    VerifyCheck,
    VerifyLine,
    CharacterizationLabel,
    DeltaELabel,
    CharacterizationChoice,
    DeltaEChoice,
    CharacterizationJobLabel,
    CharacterizationJobValue,
    TolerancesJobLabel,
    TolerancesJobValue,
    DeltaEJobLabel,
    DeltaEJobValue,
    PresetLabel,
    PresetChoice,
    AddPresetButton,
    RemovePresetButton,
    ToleranceGrid,
    ResultsList,
    VerifyButton,
    OptimizeButton,
    OptimizeImage,
    OptimizeNote,
    LabelTitle,
    LabelLine,
    AutoLabelCheck,
    LabelPassedCheck,
    First = Title,
    Last = LabelPassedCheck,
    // The block whose controls follow the page's enabled state; the label options below it keep their own.
    LastOfEnableBlock = OptimizeButton,
};
} // namespace ControlStripId

constexpr int ControlStripOffset = ControlStripId::Last - ControlStripId::First + 1;

// The id of a first-page control on the page of the strip (1 or 2).
constexpr int StripControlId(int strip1Id, int strip)
{
    return strip == 2 ? strip1Id + ControlStripOffset : strip1Id;
}

namespace ControlStrip2Id {
enum : int {
    First = ControlStripId::First + ControlStripOffset,
    Last = ControlStripId::Last + ControlStripOffset,
    ChartChoice = StripControlId(ControlStripId::ChartChoice, 2),
    PagesRadio = StripControlId(ControlStripId::PagesRadio, 2),
    SheetsRadio = StripControlId(ControlStripId::SheetsRadio, 2),
    VerifyCheck = StripControlId(ControlStripId::VerifyCheck, 2),
    DeltaEChoice = StripControlId(ControlStripId::DeltaEChoice, 2),
    CharacterizationChoice = StripControlId(ControlStripId::CharacterizationChoice, 2),
    PresetChoice = StripControlId(ControlStripId::PresetChoice, 2),
    AddPresetButton = StripControlId(ControlStripId::AddPresetButton, 2),
    RemovePresetButton = StripControlId(ControlStripId::RemovePresetButton, 2),
    ToleranceGrid = StripControlId(ControlStripId::ToleranceGrid, 2),
    ResultsList = StripControlId(ControlStripId::ResultsList, 2),
    VerifyButton = StripControlId(ControlStripId::VerifyButton, 2),
    OptimizeButton = StripControlId(ControlStripId::OptimizeButton, 2),
};
} // namespace ControlStrip2Id

static_assert(ControlStripOffset == 34, "the second strip page sits 34 ids above the first");
static_assert(ControlStrip2Id::Last + 1 == DeviceVerifierId::First, "the device page follows the strip pages");
