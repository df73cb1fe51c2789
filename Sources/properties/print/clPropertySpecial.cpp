/*
 * Runs the page of printer-specific options: it works out what the loaded printer model offers,
 * shows those sections and moves their values between ticket and controls. Three tables (lists,
 * numbers, switches) tie an option name in the model's data to a ticket path and a control; print
 * quality, resolution and heaters have code of their own. LoadFromTicket fills the members and
 * builds the missing sections, MembersToControls shows the values, and UpdateControlStates hides,
 * shows and enables rows. On the way back ControlsToMembers reads the controls, and SaveToTicket
 * writes offered options that are marked as modified. LoadPrinterModel has to run before a load,
 * because its change flag decides whether list entries are read again. While m_bBusy is set,
 * OnCommand ignores events, so the code can fill controls without marking them as user changes.
 */
#include "properties/print/clPropertySpecial.h"

#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/Units.h"
#include "core/WindowTree.h"
#include "core/clTranslator.h"
#include "properties/print/PrintPageBuilders.h"
#include "properties/print/PrintPageHelpers.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>

#include <algorithm>

namespace {

namespace Id = SpecialPageId;
// Indexed by the row HeaterRow returns, 0 to 4. They stand in for a heater the printer model gives
// no name.
const char* const kHeaterLabels[]
    = { "Pre-heater Media:", "Pre-heater Ink:", "Print heater:", "Drying heater plane:", "Drying heater blower:" };

// Builds the array SaveHeaters stores: the one panel or Rip choice of the page repeated for as
// many heaters as the model lists, for example 1, 1, 1 for three heaters under Rip control.
wxArrayInt UseValues(size_t count, int value)
{
    wxArrayInt values;
    values.Add(value, count);
    return values;
}

// The duplex adjustments are stored in mm and shown in the user's unit.
bool IsDuplexAdjustment(int controlId)
{
    return controlId == Id::DuplexHorizontal || controlId == Id::DuplexVertical;
}

// Used wherever a duplex adjustment goes from a member to its control. StoredLength is its
// inverse, and both have to use the same current unit for a value to survive the round trip.
double ShownLength(double mm)
{
    return ConvertLength(mm, kUnitMillimetre, clUnits::GetInstance().GetUnit());
}

// Turns what the user sees back into millimetres before it reaches a member, so the ticket does
// not depend on the chosen unit.
double StoredLength(double shown)
{
    return ConvertLength(shown, clUnits::GetInstance().GetUnit(), kUnitMillimetre);
}

// The high four bits of a heater type name its row, counted from 1. Type 0x32 gives 3 and so row
// 2; 0x60 gives 6, which is outside 1 to 5, and returns -1. Callers skip a heater with row -1. The
// low bits are flags tested elsewhere: 0x01 in SetHeaterRow, 0x02 in LoadHeaterInfo.
int HeaterRow(int type)
{
    const int row = (type & 0xF0) >> 4;
    return row >= 1 && row <= 5 ? row - 1 : -1;
}

} // namespace

clPropertySpecial::clPropertySpecial(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
    // Modes other than Job start on the printer ticket. LoadFromTicket can still change the kind
    // in job mode.
    m_nTicketKind = mode == PageMode::Job ? kTicketKindJob : kTicketKindPrinter;
    // The order is the order of loading; SaveToTicket writes in an order of its own.
    m_lists = { { "Cutting", nullptr, "Output/Prn/Cutting/Mode", Id::CuttingMode },
        { "Cutting method", nullptr, "Output/Prn/Cutting/Method", Id::CuttingMethod },
        { "Autocorrection", nullptr, "Output/Prn/Specific/AutoCorrection", Id::AutoCorrection },
        { "Dry End of Plot", nullptr, "Output/Prn/Specific/Dryer/EndOfPlot", Id::DryEndOfPlot },
        { "Dryer Control", nullptr, "Output/Prn/Specific/Dryer/Control", Id::Dryer },
        { "Paper Suction", "Vacuum", "Output/Prn/Media/Spec/VacuumPower", Id::PaperSuction },
        { "Output Method", nullptr, "Output/Prn/Specific/OutputMethod/Mode", Id::OutputMethod },
        { "Duplex", nullptr, "Output/Prn/Duplex/Mode", Id::DuplexMode },
        { "Output Tray", nullptr, "Output/Prn/Specific/OutputUnit", Id::OutputTray },
        { "Calibration Value", nullptr, "Output/Prn/Specific/Calibration/Value", Id::CalibrationValue },
        { "White ink coverage", nullptr, "Output/Prn/Specific/White/Level", Id::WhiteCoverage },
        { "Print mode", nullptr, "Output/Prn/Specific/White/Mode", Id::WhiteMode },
        { "Printing order", nullptr, "Output/Prn/Specific/White/Order", Id::WhiteOrder },
        { "Glossy Enhancer", nullptr, "Output/Prn/Specific/GlossyEnhancer", Id::GlossyEnhancer } };
    // The last field tells whether the ticket holds a floating-point number or an integer; loading
    // and saving both follow it. The four tint values share one option name, so they are offered
    // together and get the same default. The second name is tried when the model does not list the
    // first.
    m_numbers = { { "Dry Time", "AutoCut Drying Time", "Output/Prn/Specific/Dryer/Time", Id::DryTime, false },
        { "Printing Speed", nullptr, "Output/Prn/Specific/PrintSpeed", Id::Speed, false },
        { "Horizontal Duplex Adjustment", nullptr, "Output/Prn/Duplex/AlignX", Id::DuplexHorizontal, true },
        { "Vertical Duplex Adjustment", nullptr, "Output/Prn/Duplex/AlignY", Id::DuplexVertical, true },
        { "Tinted White", nullptr, "Output/WhiteColor/C", Id::TintCyan, true },
        { "Tinted White", nullptr, "Output/WhiteColor/M", Id::TintMagenta, true },
        { "Tinted White", nullptr, "Output/WhiteColor/Y", Id::TintYellow, true },
        { "Tinted White", nullptr, "Output/WhiteColor/K", Id::TintBlack, true },
        { "Opacity Simulation", nullptr, "Output/WhiteOpacitySim", Id::Opacity, true },
        { "Color density", nullptr, "Output/Prn/Specific/ColorDensity", Id::DensitySlider, false } };
    // The last number is the element within the ticket value: -1 reads and writes a plain value, 0
    // the first element of an array.
    m_switches = { { "Print vertical line", "Output/Prn/Specific/VerticalLine", Id::VerticalLine, -1 },
        { "Extra Passes", "Output/Prn/Specific/ExtraPasses", Id::ExtraPasses, -1 },
        { "Save data before printing", "Output/Prn/Specific/OutputMethod/SaveData", Id::SaveData, -1 },
        { "Control strip with white", "Output/ControlStripWhite", Id::ControlStripWhite, 0 } };
}

// In job mode a member of a collection has no option values of its own here: they are read from
// and written to the parent's ticket. RemoveOptionValues deliberately differs and uses
// m_nTicketId.
int clPropertySpecial::ValueId() const
{
    return (m_cMode == PageMode::Job && m_bCollectionMember) ? m_nParentId : m_nTicketId;
}

// With m_bKeepValues set, the option values already in the members and controls survive the change
// of ticket: the ticket id and parent info are renewed and the control states updated, but no
// option is read.
int clPropertySpecial::Load(int ticketId)
{
    if (!m_bKeepValues)
        return clPropertyBase::Load(ticketId);
    m_nTicketId = ticketId;
    m_bLoading = true;
    LoadParentInfo();
    UpdateControlStates();
    m_bLoading = false;
    return 0;
}

// Compares the model before and after the base class has read it. Outside the preferences,
// LoadListOption and FillOptionChoice depend on this flag to replace the entries of the former
// printer.
void clPropertySpecial::LoadPrinterModel()
{
    const int before = m_nPrinterModel;
    clPropertyBase::LoadPrinterModel();
    m_bModelChanged = m_nPrinterModel != before;
}

// Returns a pointer into the table itself, so a change made through it changes the option. Null
// means the control does not belong to a list option, which SaveOption uses to go on to the next
// table.
clPropertySpecial::ListOption* clPropertySpecial::FindList(int choiceId)
{
    for (ListOption& o : m_lists) {
        if (o.choiceId == choiceId)
            return &o;
    }
    return nullptr;
}

clPropertySpecial::NumberOption* clPropertySpecial::FindNumber(int controlId)
{
    for (NumberOption& o : m_numbers) {
        if (o.controlId == controlId)
            return &o;
    }
    return nullptr;
}

clPropertySpecial::SwitchOption* clPropertySpecial::FindSwitch(int controlId)
{
    for (SwitchOption& o : m_switches) {
        if (o.controlId == controlId)
            return &o;
    }
    return nullptr;
}

// The const twin that EnabledWithModel needs.
const clPropertySpecial::SwitchOption* clPropertySpecial::FindSwitch(int controlId) const
{
    for (const SwitchOption& o : m_switches) {
        if (o.controlId == controlId)
            return &o;
    }
    return nullptr;
}

// Also false for a control that is not in the list table.
bool clPropertySpecial::ChoiceOffered(int choiceId)
{
    const ListOption* o = FindList(choiceId);
    return o != nullptr && o->offered;
}

// Connects the group to a page and sets up the controls that already exist on it. With a null page
// just the pointer is taken over, which lets BuildOfferedSections return early.
void clPropertySpecial::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (page == nullptr)
        return;
    // Setting ranges and values can raise events; they must not reach OnCommand as user input.
    m_bBusy = true;
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    m_bReload = false;
    const wxWindowList& children = page->GetChildren();
    SetUpControls(std::vector<wxWindow*>(children.begin(), children.end()));
    m_bBusy = false;
}

// Gives the windows in `made` (the page's windows made last) what the builders leave to the group: filters, ranges,
// translated labels, tool tips.
void clPropertySpecial::SetUpControls(const std::vector<wxWindow*>& made)
{
    wxWindow* page = m_pPage;
    // Tells whether a control is among the windows just made. Controls from an earlier build must
    // be passed over, because setting them up again would overwrite what they show, such as the
    // drying time that is set to 0 below.
    auto fresh = [&made](int id) {
        return std::any_of(made.begin(), made.end(), [id](const wxWindow* w) { return w->GetId() == id; });
    };
    for (int id : { Id::TintCyan, Id::TintMagenta, Id::TintYellow, Id::TintBlack, Id::Opacity }) {
        if (!fresh(id))
            continue;
        // Tint and opacity are percentages from 0 to 20, typed or stepped in tenths.
        SetUnsignedDecimalFilter(page, id);
        SetDigits(page, id, 1, 0);
        SetRange(page, id, 0, 20);
        SetIncrement(page, id, 0.1);
    }
    if (fresh(Id::DryTime)) {
        SetIntegerFilter(page, Id::DryTime);
        SetRange(page, Id::DryTime, 0, kDryTimeMax);
        SetIntValue(page, Id::DryTime, 0);
    }
    if (fresh(Id::Speed)) {
        SetIntegerFilter(page, Id::Speed);
        SetRange(page, Id::Speed, 1, 10);
    }
    // Duplex adjustments made after the user chose a unit show it as those made before did.
    const LengthUnit unit = clUnits::GetInstance().GetUnit();
    for (int id : { Id::DuplexHorizontal, Id::DuplexVertical }) {
        if (!m_bUnitChanged || !fresh(id))
            continue;
        SetDigits(page, id, clUnits::GetDecimals(unit), 0);
        SetIncrement(page, id, clUnits::GetIncrement(unit));
    }
    // Labels given again keep their text: the texts a load changed are given again after the sections it built.
    SetLabels(page,
        { { Id::NoOptions, Translate("No Special options available for this device") },
            { Id::HeaterHeading, Translate("Heater") },
            { Id::HeaterByPanel, Translate("Control heater temperature by Printer Panel") },
            { Id::HeaterByRip, Translate("Control heater temperature by Rip") },
            { Id::PreHeaterMediaBox, Translate(kHeaterLabels[0]) },
            { Id::PreHeaterInkBox, Translate(kHeaterLabels[1]) }, { Id::PrintHeaterBox, Translate(kHeaterLabels[2]) },
            { Id::DryingPlaneBox, Translate(kHeaterLabels[3]) }, { Id::DryingBlowerBox, Translate(kHeaterLabels[4]) },
            { Id::CuttingHeading, Translate("Cutting") }, { Id::CuttingModeLabel, Translate("Mode:") },
            { Id::CuttingMethodLabel, Translate("Method:") }, { Id::VerticalLine, Translate("Print vertical line") },
            { Id::PaperSuctionHeading, Translate("Paper suction") },
            { Id::OutputTrayHeading, Translate("Output tray") }, { Id::DuplexHeading, Translate("Duplex") },
            { Id::DuplexModeLabel, Translate("Mode:") },
            { Id::DuplexHorizontalLabel, Translate("Horizontal adjustment:") },
            { Id::DuplexVerticalLabel, Translate("Vertical adjustment:") },
            { Id::AutoCorrectionHeading, Translate("Autocorrection mode") },
            { Id::DryEndOfPlotHeading, Translate("Dry end of plot mode") }, { Id::DryingHeading, Translate("Drying") },
            { Id::DryerLabel, Translate("Printer drying mode:") }, { Id::DryTimeLabel, Translate("Drying time:") },
            { Id::DryTimeUnit, Translate("seconds") }, { Id::PrintModeHeading, Translate("Print mode") },
            { Id::ResolutionLabel, Translate("Resolution:") }, { Id::QualityLabel, Translate("Print mode:") },
            { Id::ResetButton, Translate("Reset to default") }, { Id::SpeedHeading, Translate("Printing speed") },
            { Id::OutputMethodHeading, Translate("Output method") }, { Id::OutputMethodLabel, Translate("Mode:") },
            { Id::SaveData, Translate("Save data before printing") },
            { Id::GlossyEnhancerHeading, Translate("Glossy enhancer") },
            { Id::ExtraPassesHeading, Translate("Extra passes") }, { Id::ExtraPasses, Translate("Extra passes") },
            { Id::WhiteHeading, Translate("White ink printing") }, { Id::WhiteModeLabel, Translate("Print mode:") },
            { Id::WhiteOrderLabel, Translate("Printing order:") },
            { Id::WhiteCoverageLabel, Translate("White ink coverage:") },
            { Id::ControlStripWhite, Translate("Print controlstrip with white") },
            { Id::TintLabel, Translate("White tinting with CMYK(%):") },
            { Id::OpacityLabel, Translate("Opacity simulation with White(%):") },
            { Id::CalibrationHeading, Translate("Calibration value") },
            { Id::DensityHeading, Translate("Color Density") } });
    // The unit name is set again on each call, since the duplex section may have been built after
    // the unit was chosen.
    SetLabel(page, Id::DuplexUnit, clUnits::GetInstance().GetUnitName());
    // The icon is taken just once, when the warning control is new. ShowQualityWarning empties the
    // bitmap to hide the warning, so a copy made later could pick up an empty picture and the
    // warning could not be shown again.
    if (!fresh(Id::QualityWarning))
        return;
    if (auto* bitmap = FindControl<wxStaticBitmap>(page, Id::QualityWarning))
        m_iconWarning.CopyFromBitmap(bitmap->GetBitmap());
    SetToolTip(page, Id::QualityWarning, Translate("Warning: changing the print mode may impact the print quality"), 0);
    SetToolTip(page, Id::ResolutionWarning,
        Translate("Warning: changing the print mode resolution may impact the print quality"), 0);
}

// Whether the loaded printer offers the option behind a control.
bool clPropertySpecial::IsOffered(int controlId)
{
    // An id is looked for in the three tables in turn. Quality, resolution and the heaters are in
    // none of them, so the callers test their own flags instead.
    if (const ListOption* list = FindList(controlId))
        return list->offered;
    if (const NumberOption* number = FindNumber(controlId))
        return number->offered;
    if (const SwitchOption* option = FindSwitch(controlId))
        return option->offered;
    return false;
}

// The sections of the page the loaded printer offers: any other stays unbuilt (or built and hidden).
std::vector<SpecialSection> clPropertySpecial::OfferedSections()
{
    // Each section is wanted as soon as one of its options is offered; UpdateControlStates later
    // hides the rows inside it that are not.
    const auto offered = [this](int id) { return IsOffered(id); };
    const struct {
        SpecialSection section;
        bool offered;
    } sections[] = {
        { SpecialSection::Heater, m_bHeatersOffered },
        { SpecialSection::Cutting,
            offered(Id::CuttingMode) || offered(Id::CuttingMethod) || offered(Id::VerticalLine) },
        { SpecialSection::PaperSuction, offered(Id::PaperSuction) },
        { SpecialSection::OutputTray, offered(Id::OutputTray) },
        { SpecialSection::Duplex,
            offered(Id::DuplexMode) || offered(Id::DuplexHorizontal) || offered(Id::DuplexVertical) },
        { SpecialSection::AutoCorrection, offered(Id::AutoCorrection) },
        { SpecialSection::DryEndOfPlot, offered(Id::DryEndOfPlot) },
        { SpecialSection::Drying, offered(Id::DryTime) || offered(Id::Dryer) },
        { SpecialSection::PrintMode, m_bQualityOffered || m_bResolutionOffered },
        { SpecialSection::Speed, offered(Id::Speed) },
        { SpecialSection::OutputMethod, m_bOutputMethodOffered || offered(Id::SaveData) },
        { SpecialSection::GlossyEnhancer, offered(Id::GlossyEnhancer) },
        { SpecialSection::ExtraPasses, offered(Id::ExtraPasses) },
        { SpecialSection::White,
            offered(Id::WhiteCoverage) || offered(Id::WhiteMode) || offered(Id::WhiteOrder)
                || offered(Id::ControlStripWhite) || offered(Id::TintCyan) || offered(Id::Opacity) },
        { SpecialSection::Calibration, offered(Id::CalibrationValue) },
        { SpecialSection::Density, offered(Id::DensitySlider) },
    };
    std::vector<SpecialSection> wanted;
    for (const auto& s : sections) {
        if (s.offered)
            wanted.push_back(s.section);
    }
    return wanted;
}

// Makes what the loaded printer needs and the page does not have yet. Sections of an earlier
// printer stay and are hidden by UpdateControlStates. LoadFromTicket calls this after all offer
// flags are set and before it sets labels, which need the controls.
void clPropertySpecial::BuildOfferedSections()
{
    if (m_pPage == nullptr)
        return;
    std::vector<SpecialSection> missing;
    for (const SpecialSection section : OfferedSections()) {
        if (!IsSpecialSectionBuilt(m_pPage, section))
            missing.push_back(section);
    }
    std::vector<int> rows;
    // Heater rows are checked one by one, because the heater section may already exist from a
    // printer with fewer or other heaters.
    for (const int type : m_bHeatersOffered ? m_heaterTypes : std::vector<int>()) {
        const int row = HeaterRow(type);
        if (row >= 0 && m_pPage->FindWindow(Id::HeaterBox(row)) == nullptr)
            rows.push_back(row);
    }
    if (missing.empty() && rows.empty())
        return;
    // The former busy state is put back instead of being cleared, as the build can run while a
    // caller still has events switched off.
    const auto build = [this, &missing, &rows] {
        const bool busy = m_bBusy;
        m_bBusy = true;
        SetUpControls(BuildSpecialSections(m_pPage, missing, rows));
        m_bBusy = busy;
    };
    // The closure refers to the local lists above, so m_sectionBuilder has to run it before
    // returning and must not keep it for later. The labels set right after the build also count on
    // the controls being there.
    if (m_sectionBuilder)
        m_sectionBuilder(build);
    else
        build();
}

// Fills three parallel arrays of the printer model: option name, number of entries the option has,
// and its default. The entries themselves are not read here; LoadListOption fetches those it
// needs.
void clPropertySpecial::ReadOptionTable(OptionTable& table) const
{
    m_pTicketAccess->GetTicketStringArray(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Option/Name", table.names);
    m_pTicketAccess->GetTicketIntArray(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Option/NumOfSup", table.counts);
    m_pTicketAccess->GetTicketIntArray(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Option/Default", table.defaults);
}

// Finds an option's part of the model's entry list. The entries of all options lie one after
// another, so the start is the sum of the counts before it: with counts 3, 0, 2 the third option
// starts at 3 and has 2 entries. A count of 0 on return means the option is not offered. The
// default is left as the caller set it when the option or its default is absent, and case is
// ignored in names.
void clPropertySpecial::FindOption(int& first, int& count, const wxString& name, int& defaultValue)
{
    first = 0;
    count = 0;
    if (m_pTicketAccess == nullptr)
        return;
    // During LoadFromTicket the shared table is used; at other times there is none and the table
    // is read for this one call.
    OptionTable read;
    if (!m_optionTable)
        ReadOptionTable(read);
    const OptionTable& table = m_optionTable ? *m_optionTable : read;
    const wxArrayString& names = table.names;
    const wxArrayInt& counts = table.counts;
    const wxArrayInt& defaults = table.defaults;
    int sum = 0;
    // A name without a count is left out, since the start of whatever follows it could not be
    // worked out.
    const size_t n = std::min(names.size(), counts.size());
    for (size_t i = 0; i < n; ++i) {
        int c = counts[i];
        // For these two models an option listed with no entries counts as having one. That makes
        // it offered and also moves the start of the options after it: counts 3, 0, 2 put the
        // third option at 4 instead of 3.
        if (c == 0 && (m_nPrinterModel == 261 || m_nPrinterModel == 262))
            c = 1;
        if (names[i].CmpNoCase(name) == 0) {
            first = sum;
            count = c;
            if (i < defaults.size())
                defaultValue = defaults[i];
            return;
        }
        sum += c;
    }
}

// Reads one list option: whether it is offered, its entries and its stored value. The printer
// model gives the entries and the default, the ticket of ValueId gives the value.
void clPropertySpecial::LoadListOption(ListOption& option)
{
    int first = 0, count = 0, defaultIndex = 0;
    FindOption(first, count, option.name, defaultIndex);
    if (count == 0 && option.alternative != nullptr)
        FindOption(first, count, option.alternative, defaultIndex);
    option.offered = count != 0;
    // Entries depend on the printer model alone, so outside the preferences they are kept until
    // the model changes. The value below is read on each load.
    if (m_cMode == PageMode::Preferences || m_bModelChanged) {
        option.names.clear();
        option.values.clear();
        for (int i = first; i < first + count; ++i) {
            // Names and values get one entry each per round, even for an empty name, so the same
            // index fits both arrays.
            const wxString name = m_pTicketAccess->GetTicketStringAnsiAt(
                kTicketKindPrinterModelInfo, m_nPrinterModel, i, "Output/Prn/Info/Option/Sup/Name", "");
            option.names.Add(name.empty() ? name : Translate(name));
            option.values.push_back(m_pTicketAccess->GetTicketIntAt(
                kTicketKindPrinterModelInfo, m_nPrinterModel, i, "Output/Prn/Info/Option/Sup/Value1", 0));
        }
    }
    // The model's default is normally a position in the entries, not a value: with values 0, 5, 9
    // a default of 1 means 5. A position outside the list is taken as the value itself, so 7 stays
    // 7.
    const int defaultValue = defaultIndex >= 0 && static_cast<size_t>(defaultIndex) < option.values.size()
        ? option.values[defaultIndex]
        : defaultIndex;
    option.value = m_pTicketAccess->GetTicketInt(m_nTicketKind, ValueId(), option.path, defaultValue);
}

// The resolution can be chosen when the model's option ids include 57. Needs a ticket access,
// which BuildResolutionList has by the time it calls this.
bool clPropertySpecial::OffersResolutionChoice()
{
    wxArrayInt ids;
    m_pTicketAccess->GetTicketIntArray(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Option/ID", ids);
    return ids.Index(57) != wxNOT_FOUND;
}

// Works the other way round from the resolution: id 59 in the list takes the quality choice away.
// A model with no option ids at all offers none either.
bool clPropertySpecial::OffersQualityChoice()
{
    if (m_pTicketAccess == nullptr)
        return false;
    wxArrayInt ids;
    m_pTicketAccess->GetTicketIntArray(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Option/ID", ids);
    return !ids.empty() && ids.Index(59) == wxNOT_FOUND;
}

// Fills the resolution list and returns the row BuildQualityList should use: 0 or more for a row,
// -1 when none is stored, -2 when the model has no resolution choice and lists no resolutions
// either. On -2 the quality choice is dropped as well.
int clPropertySpecial::BuildResolutionList()
{
    m_resolutionNames.clear();
    m_resolutionX.clear();
    m_nDefaultResolution = 0;
    m_bResolutionOffered = true;
    wxArrayInt x, y;
    m_pTicketAccess->GetTicketIntArray(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Resolution/X", x);
    // Without a resolution choice the list is still built if the model has resolutions, because
    // the print qualities are grouped by resolution row.
    if (!OffersResolutionChoice()) {
        m_bResolutionOffered = false;
        if (x.empty())
            return -2;
    }
    m_pTicketAccess->GetTicketIntArray(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Resolution/Y", y);
    const int dx = m_pTicketAccess->GetTicketInt(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Resolution/Default_X", -1);
    const int dy = m_pTicketAccess->GetTicketInt(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Resolution/Default_Y", -1);
    // A row needs both an X and a Y. If no pair equals the model's default, row 0 set above stays
    // the default.
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        if (x[i] == dx && y[i] == dy)
            m_nDefaultResolution = static_cast<int>(i);
        m_resolutionNames.Add(wxString::Format("%d x %d", x[i], y[i]));
        m_resolutionX.push_back(x[i]);
    }
    int r;
    // On a reload the stored choice is passed over for the model's default, and marking it
    // modified makes the next save write it.
    if (m_bReload) {
        MarkModified(Id::Resolution);
        r = m_nDefaultResolution;
    } else {
        r = m_pTicketAccess->GetTicketInt(m_nTicketKind, ValueId(), "Output/Prn/Specific/PrintResolution", -1);
    }
    // A stored row past the end falls back to the default. With three rows, 3 gives 4 > 3 and is
    // replaced, 2 gives 3 > 3 and stays, and -1 gives 0 and passes through as "none stored".
    if (r + 1 > static_cast<int>(m_resolutionX.size()))
        r = m_nDefaultResolution;
    // A damaged value below -1 counts as none stored: the quality list then takes the media set's resolution
    // or the default one, instead of looking up qualities at a negative row and offering none.
    if (r < -1)
        r = -1;
    m_nResolution = r;
    return r;
}

// Lists the print qualities of one resolution row and settles the chosen print mode. The argument
// is a result of BuildResolutionList or a row selected on the page. When no quality is offered
// both lists end up empty and m_nPrintMode is left alone.
void clPropertySpecial::BuildQualityList(int resolution)
{
    m_qualityNames.clear();
    m_qualityValues.clear();
    wxArrayInt values, index;
    wxArrayString names;
    m_pTicketAccess->GetTicketIntArray(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Quality/Value", values);
    m_bQualityOffered = !values.empty() && OffersQualityChoice() && resolution != -2;
    if (!m_bQualityOffered)
        return;
    m_pTicketAccess->GetTicketStringArray(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Quality/Name", names);
    m_pTicketAccess->GetTicketIntArray(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Quality/Index", index);
    // With no row stored, the resolution name given by SetResolutionName picks the row. Index is
    // called to compare case and search from the end, so the last equal name wins; an empty or
    // unknown name leads to the default row.
    if (resolution == -1) {
        resolution
            = m_strResolutionName.empty() ? wxNOT_FOUND : m_resolutionNames.Index(m_strResolutionName, true, true);
        if (resolution == wxNOT_FOUND)
            resolution = m_nDefaultResolution;
    }
    m_nResolution = resolution;
    const size_t n = names.size();
    // The index array holds one block per resolution row, each as long as the list of quality
    // names. With 4 names, row 2 covers positions 8 to 11. The row must not be negative here,
    // which the step above takes care of.
    for (size_t k = n * resolution; k < n * (resolution + 1) && k < index.size(); ++k) {
        const int e = index[k];
        // An entry is a position in the model's value and name arrays. Negative or too large
        // positions are skipped, so a row can offer fewer qualities than there are names.
        if (e >= 0 && static_cast<size_t>(e) < values.size() && static_cast<size_t>(e) < names.size()) {
            m_qualityValues.push_back(values[e]);
            m_qualityNames.Add(names[e]);
        }
    }
    m_bPrintModeMatches = false;
    // On a reload the stored print mode is not read: the entry named m_strQualityName is taken
    // instead, or 0 if this row does not have it.
    if (m_bReload) {
        MarkModified(Id::Quality);
        const int at = m_qualityNames.Index(m_strQualityName, true);
        m_nPrintMode = at == wxNOT_FOUND ? 0 : m_qualityValues[at];
        if (at != wxNOT_FOUND)
            m_nQualityPrintMode = m_nPrintMode;
        return;
    }
    const int v = m_pTicketAccess->GetTicketInt(m_nTicketKind, ValueId(), "Output/Prn/Specific/PrintQuality", -1);
    m_nPrintMode = v;
    // Nothing stored: the print mode stays negative, and FillOptionChoice selects the first entry
    // when no entry has that value.
    if (v < 0)
        return;
    // A stored mode is kept if the row offers it. It can be missing when the resolution or the
    // printer has changed since it was saved.
    if (std::find(m_qualityValues.begin(), m_qualityValues.end(), v) != m_qualityValues.end()) {
        m_bPrintModeMatches = true;
        return;
    }
    if (m_nQualityPrintMode >= 0 && static_cast<size_t>(m_nQualityPrintMode) < m_qualityValues.size())
        m_nPrintMode = m_nQualityPrintMode;
    else if (!m_qualityValues.empty())
        m_nPrintMode = m_qualityValues.front();
}

// Reads the heaters of the printer model and their stored temperatures. The arrays are parallel,
// with one element per heater in the order of the type array. With no types the method stops at
// once and the other arrays keep their old content, so users of them test m_bHeatersOffered first.
void clPropertySpecial::LoadHeaterInfo()
{
    ComGUIManager& t = *m_pTicketAccess;
    wxArrayInt types;
    t.GetTicketIntArray(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Heater/Type", types);
    m_heaterTypes.assign(types.begin(), types.end());
    m_bHeatersOffered = !m_heaterTypes.empty();
    if (!m_bHeatersOffered)
        return;
    t.GetTicketStringArray(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Heater/Name", m_heaterNames);
    t.GetTicketDoubleVector(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Heater/CelsiusMin", m_heaterMin);
    t.GetTicketDoubleVector(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Heater/CelsiusMax", m_heaterMax);
    t.GetTicketDoubleVector(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Heater/CelsiusStep", m_heaterStep);
    t.GetTicketDoubleVector(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Heater/CelsiusDefault", m_heaterDefault);
    t.GetTicketDoubleVector(m_nTicketKind, ValueId(), "Output/Prn/Specific/Heaters/Celsius", m_heaterCelsius);
    // A ticket without temperatures starts from the model's defaults.
    if (m_heaterCelsius.empty())
        m_heaterCelsius = m_heaterDefault;
    wxArrayInt use;
    t.GetTicketIntArray(m_nTicketKind, ValueId(), "Output/Prn/Specific/Heaters/UseValue", use);
    // Three states: -1 when nothing is stored, 1 when at least one heater is set to use its value,
    // otherwise 0. The page treats everything but 0 as control by Rip, so -1 shows as Rip.
    m_nHeaterControl = use.empty() ? -1 : (use.Index(1) != wxNOT_FOUND ? 1 : 0);
    // One heater type with the 0x02 bit is enough to let the user choose between panel and Rip;
    // EnabledWithModel reads this for the two radio buttons.
    m_bRipControl
        = std::any_of(m_heaterTypes.begin(), m_heaterTypes.end(), [](int type) { return (type & 0x02) != 0; });
}

// Reads all options of the loaded printer into the members; the controls get their values later
// from MembersToControls. The order matters: resolutions before qualities, and all offer flags
// before the sections are built. Returns -1 without a ticket access, else 0.
int clPropertySpecial::LoadFromTicket()
{
    if (m_pTicketAccess == nullptr)
        return -1;
    // The changed kind stays in the member, so later saves of this page use the printer ticket
    // too.
    if (m_cMode == PageMode::Job && m_nTicketKind == kTicketKindWorkflow)
        m_nTicketKind = kTicketKindPrinter;
    // The printer's option table is read once for the thirty options looked up in it.
    OptionTable table;
    ReadOptionTable(table);
    m_optionTable = &table;
    // The shared table is a local variable, so its pointer has to be cleared on every way out of
    // this method; the destructor does that. Otherwise FindOption would later read a table that no
    // longer exists.
    const struct Forget {
        const OptionTable*& table;
        ~Forget() { table = nullptr; }
    } forget { m_optionTable };
    for (ListOption& option : m_lists)
        LoadListOption(option);
    // Must be set before the switches are loaded, because SaveData is offered exactly when the
    // output method is.
    m_bOutputMethodOffered = ChoiceOffered(Id::OutputMethod);
    for (SwitchOption& s : m_switches) {
        int first = 0, count = 0, defaultValue = 0;
        FindOption(first, count, s.name, defaultValue);
        s.offered = s.controlId == Id::SaveData ? m_bOutputMethodOffered : count != 0;
        // A stored value counts as on only when it is 1; 0, 2 or a negative number all read as
        // off.
        const int value = s.element < 0
            ? m_pTicketAccess->GetTicketInt(m_nTicketKind, ValueId(), s.path, defaultValue)
            : m_pTicketAccess->GetTicketIntAt(m_nTicketKind, ValueId(), s.element, s.path, defaultValue);
        s.on = value == 1;
    }
    // LoadListOption does not tell which of its two names matched, so the first one is looked up
    // again to choose the heading further down.
    int first = 0, count = 0, ignored = 0;
    FindOption(first, count, "Paper Suction", ignored);
    const bool suctionOwnName = count != 0;
    // The list of resolutions has to exist first: its result is the row of qualities to list, and
    // its names are searched when no row is stored.
    BuildQualityList(BuildResolutionList());
    bool dryTimeOwnName = true;
    for (NumberOption& o : m_numbers) {
        int firstValue = 0, valueCount = 0, defaultValue = 0;
        FindOption(firstValue, valueCount, o.name, defaultValue);
        const bool own = valueCount != 0;
        if (!own && o.alternative != nullptr)
            FindOption(firstValue, valueCount, o.alternative, defaultValue);
        o.offered = valueCount != 0;
        if (o.controlId == Id::DryTime)
            dryTimeOwnName = own;
        // Unlike a list option, a number takes the model's default as the value itself and not as
        // a position.
        o.value = o.isDouble ? m_pTicketAccess->GetTicketDouble(m_nTicketKind, ValueId(), o.path, defaultValue)
                             : m_pTicketAccess->GetTicketInt(m_nTicketKind, ValueId(), o.path, defaultValue);
    }
    LoadHeaterInfo();
    // The rows this printer offers exist before they are named and filled.
    BuildOfferedSections();
    // The heading follows the name the model uses. If neither name is listed, the heading keeps
    // its text, since its section is not shown.
    if (suctionOwnName)
        SetLabel(m_pPage, Id::PaperSuctionHeading, Translate("Paper suction"));
    else if (ChoiceOffered(Id::PaperSuction))
        SetLabel(m_pPage, Id::PaperSuctionHeading, Translate("Vacuum"));
    if (const NumberOption* dryTime = FindNumber(Id::DryTime); dryTime != nullptr && dryTime->offered)
        SetLabel(m_pPage, Id::DryTimeLabel, Translate(dryTimeOwnName ? "Drying time:" : "AutoCut Drying Time"));
    return 0;
}

// Fills a choice and selects an entry by value. Each entry carries its value as client data, so
// the selection does not depend on the position or the translated text. An unknown value selects
// the first entry, which RestoreDefaults makes use of.
void clPropertySpecial::FillOptionChoice(
    int id, const wxArrayString& names, const std::vector<int>& values, int selected)
{
    if (!ControlExists(m_pPage, id))
        return;
    if (m_cMode == PageMode::Preferences || m_bModelChanged
        || GetItemCount(m_pPage, id) != static_cast<int>(values.size())) {
        ClearChoice(m_pPage, id);
        // Quality names are shown untranslated, because other methods find the entry by comparing
        // its text with m_strQualityName.
        for (size_t i = 0; i < values.size() && i < names.size(); ++i)
            AppendWithInt(m_pPage, id, id == Id::Quality ? names[i] : Translate(names[i]), values[i]);
    }
    const int at = FindIntClientData(m_pPage, id, selected);
    if (at >= 0)
        SetSelection(m_pPage, id, at);
    else if (GetItemCount(m_pPage, id) > 0)
        SetSelection(m_pPage, id, 0);
}

// Shows or hides the warning beside the resolution or the quality. Hiding empties the picture and
// takes the tool tip away but leaves the window in place, so the row need not be laid out again.
// Callers pass as `hide` whether the selection equals the expected one.
void clPropertySpecial::ShowQualityWarning(bool resolution, bool hide)
{
    auto* bitmap = FindControl<wxStaticBitmap>(m_pPage, resolution ? Id::ResolutionWarning : Id::QualityWarning);
    if (bitmap == nullptr)
        return;
    const wxString tip
        = Translate(resolution ? "Warning: changing the print mode resolution may impact the print quality"
                               : "Warning: changing the print mode may impact the print quality");
    if (hide) {
        bitmap->SetBitmap(wxNullBitmap);
        bitmap->UnsetToolTip();
    } else {
        bitmap->SetIcon(m_iconWarning);
        bitmap->SetToolTip(tip);
    }
}

// Shows one heater. A temperature of 0 means the heater is switched off: the box is cleared and
// the spin box disabled. ControlsToMembers writes the same 0 for a cleared box, so the two must
// stay in step.
void clPropertySpecial::SetHeaterRow(
    int type, int box, int spin, double minimum, double maximum, double step, double value)
{
    if ((type & 0x01) != 0) {
        Enable(m_pPage, box, true);
        SetCheck(m_pPage, box, false);
    }
    // The range goes in before the value, so that the value meets this heater's limits and not
    // those of the printer shown before.
    SetRange(m_pPage, spin, minimum, maximum);
    SetIncrement(m_pPage, spin, step);
    if (value == 0) {
        Enable(m_pPage, spin, false);
        SetCheck(m_pPage, box, false);
    } else {
        SetDoubleValue(m_pPage, spin, value);
        SetCheck(m_pPage, box, true);
    }
}

// Copies the loaded values into the controls. Events are held back meanwhile, as the values come
// from the ticket and must not be marked as changed.
void clPropertySpecial::MembersToControls()
{
    m_bBusy = true;
    for (const ListOption& o : m_lists)
        FillOptionChoice(o.choiceId, o.names, o.values, o.value);
    for (const SwitchOption& s : m_switches)
        SetCheck(m_pPage, s.controlId, s.on);
    for (const NumberOption& o : m_numbers) {
        // The density has two controls, a slider and a text field, and both have to show the same
        // number.
        if (o.controlId == Id::DensitySlider) {
            SetSliderValue(m_pPage, Id::DensitySlider, static_cast<int>(o.value));
            SetTextValue(m_pPage, Id::DensityText, IntToString(static_cast<int>(o.value)));
        } else {
            SetDoubleValue(m_pPage, o.controlId, IsDuplexAdjustment(o.controlId) ? ShownLength(o.value) : o.value);
        }
    }
    // The entries carry the X resolution as client data; a row outside the list is passed as -1.
    FillOptionChoice(Id::Resolution, m_resolutionNames, m_resolutionX,
        m_nResolution >= 0 && static_cast<size_t>(m_nResolution) < m_resolutionX.size() ? m_resolutionX[m_nResolution]
                                                                                        : -1);
    // Selecting by X value is not enough, as two resolutions can share it: 720 x 720 and 720 x
    // 1440 both carry 720. The row number settles which one is meant.
    SetSelection(m_pPage, Id::Resolution, m_nResolution);
    FillOptionChoice(Id::Quality, m_qualityNames, m_qualityValues, m_nPrintMode);
    ShowQualityWarning(true, GetSelection(m_pPage, Id::Resolution, -1) == m_nDefaultResolution);
    ShowQualityWarning(false, GetStringSelection(m_pPage, Id::Quality, "") == m_strQualityName);
    ShowHeaterRows();
    m_bBusy = false;
}

// Fills the heater rows from the members and notes in m_heaterRowPresent which rows exist;
// UpdateControlStates and EnabledWithModel rely on those marks, so this has to run before them.
// TakeMediaHeaterTemperatures calls it on its own to renew the heaters and nothing else.
void clPropertySpecial::ShowHeaterRows()
{
    if (m_bHeatersOffered) {
        SetRadioValue(m_pPage, m_nHeaterControl != 0 ? Id::HeaterByRip : Id::HeaterByPanel, true);
        m_heaterRowPresent.fill(false);
        // The loop ends at the shortest of the five arrays, so a heater without a full set of
        // limits, step and temperature gets no row. The name may be missing, because a built-in
        // label replaces it.
        for (size_t i = 0; i < m_heaterTypes.size() && i < m_heaterMin.size() && i < m_heaterMax.size()
             && i < m_heaterStep.size() && i < m_heaterCelsius.size();
             ++i) {
            const int row = HeaterRow(m_heaterTypes[i]);
            if (row < 0)
                continue;
            const int box = Id::HeaterBox(row);
            const wxString name = i < m_heaterNames.size() ? m_heaterNames[i] : wxString();
            SetLabel(m_pPage, box, name.empty() ? Translate(kHeaterLabels[row]) : name);
            SetHeaterRow(m_heaterTypes[i], box, Id::HeaterValue(row), m_heaterMin[i], m_heaterMax[i], m_heaterStep[i],
                m_heaterCelsius[i]);
            m_heaterRowPresent[row] = true;
        }
    }
}

bool clPropertySpecial::OffersAnyOption() const
{
    bool any = m_bQualityOffered || m_bResolutionOffered || m_bOutputMethodOffered;
    for (const ListOption& o : m_lists)
        any = any || o.offered;
    for (const SwitchOption& s : m_switches)
        any = any || s.offered;
    for (const NumberOption& o : m_numbers) {
        if (o.controlId != Id::DryTime && o.controlId != Id::DuplexHorizontal && o.controlId != Id::DuplexVertical)
            any = any || o.offered;
    }
    return any;
}

// Works in two stages: first the visibility of all rows and one layout, then the enabled state of
// the controls. The second stage is skipped when the page's controls are disabled as a whole.
void clPropertySpecial::UpdateControlStates()
{
    // The white ink rows also need expert mode. If there is no page to ask, they are shown as if
    // it were on.
    bool white = true;
    if (PageCrossTalk* pages = m_frame.pages)
        pages->GetExpertMode(white);
    const auto offered = [this](int id) { return IsOffered(id); };
    // The rows are shown or hidden first and the page laid out once after all of them.
    ShowControlRowItems(m_pPage, Id::CuttingModeLabel, offered(Id::CuttingMode));
    ShowControlRowItems(m_pPage, Id::CuttingMethodLabel, offered(Id::CuttingMethod));
    ShowControlRowItems(m_pPage, Id::VerticalLine, offered(Id::VerticalLine));
    ShowControlRowItems(m_pPage, Id::AutoCorrectionHeading, offered(Id::AutoCorrection));
    ShowControlRowItems(m_pPage, Id::DryEndOfPlotHeading, offered(Id::DryEndOfPlot));
    ShowControlRowItems(m_pPage, Id::SpeedHeading, offered(Id::Speed));
    ShowControlRowItems(m_pPage, Id::Quality, m_bQualityOffered);
    ShowControlRowItems(m_pPage, Id::Resolution, m_bResolutionOffered);
    ShowControlRowItems(m_pPage, Id::PaperSuction, offered(Id::PaperSuction));
    ShowControlRowItems(m_pPage, Id::OutputMethod, m_bOutputMethodOffered);
    ShowControlRowItems(m_pPage, Id::DuplexMode, offered(Id::DuplexMode));
    // The two adjustments share this row, so both have to be offered for it to appear.
    ShowControlRowItems(m_pPage, Id::DuplexHorizontal, offered(Id::DuplexHorizontal) && offered(Id::DuplexVertical));
    ShowControlRowItems(m_pPage, Id::DryingHeading, offered(Id::DryTime) || offered(Id::Dryer));
    ShowControlRowItems(m_pPage, Id::DryTimeLabel, offered(Id::DryTime));
    ShowControlRowItems(m_pPage, Id::DryerLabel, offered(Id::Dryer));
    ShowControlRowItems(m_pPage, Id::OutputTray, offered(Id::OutputTray));
    ShowControlRowItems(m_pPage, Id::ExtraPasses, offered(Id::ExtraPasses));
    ShowControlRowItems(m_pPage, Id::HeaterByPanel, m_bHeatersOffered);
    for (int row = 0; row < 5 && m_bHeatersOffered; ++row)
        ShowControlRowItems(m_pPage, Id::HeaterBox(row), m_heaterRowPresent[row]);
    ShowControlRowItems(m_pPage, Id::CalibrationValue, offered(Id::CalibrationValue));
    ShowControlRowItems(m_pPage, Id::GlossyEnhancer, offered(Id::GlossyEnhancer));
    ShowControlRowItems(m_pPage, Id::ControlStripWhite, offered(Id::ControlStripWhite) && white);
    ShowControlRowItems(m_pPage, Id::WhiteCoverage, offered(Id::WhiteCoverage) && white);
    ShowControlRowItems(m_pPage, Id::WhiteMode, offered(Id::WhiteMode) && white);
    ShowControlRowItems(m_pPage, Id::WhiteOrder, offered(Id::WhiteOrder) && white);
    ShowControlRowItems(m_pPage, Id::WhiteHeading,
        (offered(Id::WhiteCoverage) || offered(Id::WhiteMode) || offered(Id::WhiteOrder)) && white);
    ShowControlRowItems(m_pPage, Id::Opacity, offered(Id::Opacity) && white);
    ShowControlRowItems(m_pPage, Id::TintLabel, offered(Id::TintCyan) && white);
    ShowControlRowItems(m_pPage, Id::CuttingHeading,
        offered(Id::CuttingMode) || offered(Id::CuttingMethod) || offered(Id::VerticalLine));
    ShowControlRowItems(m_pPage, Id::PrintModeHeading, m_bQualityOffered || m_bResolutionOffered);
    ShowControlRowItems(m_pPage, Id::ResetButton, m_bQualityOffered || m_bResolutionOffered);
    ShowControlRowItems(m_pPage, Id::DensityHeading, offered(Id::DensitySlider));
    ShowControlRowItems(m_pPage, Id::NoOptions, !OffersAnyOption());
    if (m_pPage != nullptr && m_pPage->GetSizer() != nullptr)
        m_pPage->GetSizer()->Layout();
    RelayoutScrolledPage(m_pPage);
    if (!m_bControlsEnabled)
        return;
    // Options can be edited when a printer model is loaded and the ticket is not a collection
    // member of a job, whose values belong to the parent.
    const bool all = !(m_cMode == PageMode::Job && m_bCollectionMember) && m_nPrinterModel > 0;
    if (!all) {
        for (int id = Id::First; id <= Id::Last; ++id) {
            // A collection member keeps showing its values in disabled controls; without a printer
            // model the controls are emptied as well.
            if (m_bCollectionMember)
                Enable(m_pPage, id, false);
            else
                EnableAndClear(m_pPage, id, false);
        }
        return;
    }
    if (const SwitchOption* line = FindSwitch(Id::VerticalLine); line != nullptr && line->offered) {
        // The vertical line needs roll media. Unticking the box is not enough, as SaveOption
        // writes just the marked options, so the change is marked too.
        if (!m_bRollMedia && GetCheck(m_pPage, Id::VerticalLine, false)) {
            SetCheck(m_pPage, Id::VerticalLine, false);
            MarkModified(Id::VerticalLine);
        }
    }
    // Each control is given its final state once: a spin box or text field enabled and disabled again within the
    // same update makes the toolkit restyle it twice.
    for (int id = Id::First; id <= Id::Last; ++id)
        Enable(m_pPage, id, EnabledWithModel(id));
}

// Gives the enabled state of one control while a printer model is loaded. It depends on the roll
// media flag, the heater members and the tick of a heater box, so these have to be up to date
// before UpdateControlStates runs.
bool clPropertySpecial::EnabledWithModel(int id) const
{
    switch (id) {
    case Id::HeaterByPanel:
    case Id::HeaterByRip:
        return m_bRipControl;
    case Id::CuttingModeLabel:
    case Id::CuttingMode:
    case Id::CuttingMethodLabel:
    case Id::CuttingMethod:
        return m_bRollMedia;
    case Id::VerticalLine: {
        const SwitchOption* line = FindSwitch(Id::VerticalLine);
        // When the printer does not offer the line, its state does not depend on the media.
        return line == nullptr || !line->offered || m_bRollMedia;
    }
    default:
        break;
    }
    if (id < Id::HeaterBox(0) || id > Id::HeaterUnit(4))
        return true;
    // The heater ids run in threes per row, beginning with the box. The id 7 after HeaterBox(0)
    // gives 7 / 3 = 2, so row 2. Changing the order or number of these ids breaks this
    // calculation.
    const int row = (id - Id::HeaterBox(0)) / 3;
    const int box = Id::HeaterBox(row);
    // With control by the panel no heater can be set here. The value and unit of a row
    // additionally need its box to be ticked.
    const bool boxOn = m_heaterRowPresent[row] && m_nHeaterControl != 0;
    if (id == box)
        return boxOn;
    return boxOn && GetCheck(m_pPage, box, false);
}

// Reads the controls back before a save. Options that are not offered are skipped: their controls
// may not have been built, and reading them would replace the loaded value with a fallback.
void clPropertySpecial::ControlsToMembers()
{
    for (ListOption& o : m_lists) {
        if (o.offered)
            o.value = GetSelectedInt(m_pPage, o.choiceId, 0);
    }
    for (SwitchOption& s : m_switches) {
        if (s.offered)
            s.on = GetCheck(m_pPage, s.controlId, s.on);
    }
    for (NumberOption& o : m_numbers) {
        if (!o.offered)
            continue;
        if (o.controlId == Id::DensitySlider)
            o.value = GetSliderValue(m_pPage, Id::DensitySlider, static_cast<int>(o.value));
        else if (IsDuplexAdjustment(o.controlId))
            o.value = StoredLength(GetDoubleValue(m_pPage, o.controlId, ShownLength(o.value)));
        else
            o.value = o.isDouble ? GetDoubleValue(m_pPage, o.controlId, 0) : GetIntValue(m_pPage, o.controlId, 0);
    }
    if (m_bQualityOffered) {
        m_nPrintMode = GetSelectedInt(m_pPage, Id::Quality, 0);
        // The name is kept beside the value because SavePrintQuality stores both.
        m_strPrintModeName = GetStringSelection(m_pPage, Id::Quality, "");
    }
    if (m_bResolutionOffered) {
        const int selection = GetSelection(m_pPage, Id::Resolution, 0);
        m_nResolution = selection < 0 ? 0 : selection;
    }
    if (m_bHeatersOffered) {
        // The member leads and the radio button follows, since OnCommand already set the member on
        // a click. A value of -1 counts as Rip and becomes 1 here.
        SetRadioValue(m_pPage, Id::HeaterByRip, m_nHeaterControl != 0);
        if (GetRadioValue(m_pPage, Id::HeaterByRip, false)) {
            m_nHeaterControl = 1;
            for (size_t i = 0; i < m_heaterTypes.size() && i < m_heaterCelsius.size(); ++i) {
                const int row = HeaterRow(m_heaterTypes[i]);
                if (row < 0)
                    continue;
                const int box = Id::HeaterBox(row);
                // The fraction is dropped, so 45.5 is stored as 45, and a cleared box is stored as
                // 0. Under panel control this loop does not run and the temperatures stay as they
                // were.
                m_heaterCelsius[i] = GetCheck(m_pPage, box, false)
                    ? static_cast<int>(GetDoubleValue(m_pPage, Id::HeaterValue(row), 0))
                    : 0;
            }
        } else {
            m_nHeaterControl = 0;
        }
    }
}

// Writes the members to the ticket, so ControlsToMembers has to run first for changes on the page
// to arrive. A ticket that cannot be written returns 0 like a success; -1 is returned only without
// a ticket access.
int clPropertySpecial::SaveToTicket()
{
    if (m_pTicketAccess == nullptr)
        return -1;
    if (!IsTicketWritable())
        return 0;
    // The options are written in this order; the three markers stand for the print quality, the print
    // resolution and the heaters, which write more than one value.
    constexpr int kQualityStep = -1, kResolutionStep = -2, kHeaterStep = -3;
    static const int kOrder[] = { Id::CuttingMode, Id::CuttingMethod, Id::VerticalLine, Id::SaveData,
        Id::AutoCorrection, Id::Dryer, Id::DryTime, Id::DryEndOfPlot, Id::Speed, kQualityStep, kResolutionStep,
        Id::PaperSuction, Id::OutputMethod, Id::DuplexMode, Id::DuplexHorizontal, Id::DuplexVertical, Id::OutputTray,
        Id::ExtraPasses, kHeaterStep, Id::CalibrationValue, Id::WhiteCoverage, Id::WhiteMode, Id::WhiteOrder,
        Id::GlossyEnhancer, Id::ControlStripWhite, Id::TintCyan, Id::TintMagenta, Id::TintYellow, Id::TintBlack,
        Id::Opacity, Id::DensitySlider };
    for (int step : kOrder) {
        switch (step) {
        case kQualityStep:
            SavePrintQuality();
            break;
        case kResolutionStep:
            // What is stored is the row in the model's resolution list, not a resolution in dots
            // per inch; BuildResolutionList reads it the same way.
            if (m_bResolutionOffered && IsModified(Id::Resolution))
                m_pTicketAccess->SetTicketInt(
                    m_nTicketKind, ValueId(), "Output/Prn/Specific/PrintResolution", m_nResolution, -1, 1);
            break;
        case kHeaterStep:
            SaveHeaters();
            break;
        default:
            SaveOption(step);
            break;
        }
    }
    // Called for the ticket the values went to, which is the parent for a collection member.
    // Preferences are left out.
    if (m_cMode != PageMode::Preferences)
        m_pTicketAccess->ClearJobRipped(ValueId());
    return 0;
}

// Writes one option, found in whichever table knows the control. Not offered or not modified means
// nothing is written, so the ticket keeps its old value. The cutting mode is the exception: other
// than roll media can write it without a user change.
void clPropertySpecial::SaveOption(int controlId)
{
    ComGUIManager& t = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = ValueId();
    if (const ListOption* o = FindList(controlId)) {
        if (!o->offered)
            return;
        if (controlId == Id::CuttingMode) {
            // Leaving roll media always stores "no cutting".
            if (IsModified(Id::CuttingMode) || (!m_bRollMedia && o->value != 0))
                t.SetTicketInt(kind, id, o->path, m_bRollMedia ? o->value : 0, -1, 1);
        } else if (IsModified(controlId))
            t.SetTicketInt(kind, id, o->path, o->value, -1, 1);
        return;
    }
    if (const SwitchOption* s = FindSwitch(controlId)) {
        if (s->offered && IsModified(controlId))
            t.SetTicketInt(kind, id, s->path, s->on ? 1 : 0, s->element < 0 ? -1 : s->element, 1);
        return;
    }
    const NumberOption* o = FindNumber(controlId);
    if (o == nullptr)
        return;
    // The four tinted white values go with the offer of the first.
    const NumberOption* offer = controlId >= Id::TintCyan && controlId <= Id::TintBlack ? FindNumber(Id::TintCyan) : o;
    if (offer == nullptr || !offer->offered)
        return;
    // OnCommand marks the control the user touched, and the density can be changed in either of
    // two, so both marks count.
    const bool changed = controlId == Id::DensitySlider ? (IsModified(Id::DensitySlider) || IsModified(Id::DensityText))
                                                        : IsModified(controlId);
    if (!changed)
        return;
    // The type written has to match the one LoadFromTicket reads, and both follow the table's
    // isDouble field.
    if (o->isDouble)
        t.SetTicketDouble(kind, id, o->path, o->value, -1, 1);
    else
        t.SetTicketInt(kind, id, o->path, static_cast<int>(o->value), -1, 1);
}

// Stores the print mode together with its name and the X and Y of the current resolution row, so
// these four values always change together. A row outside the model's list leaves the stored X and
// Y alone.
void clPropertySpecial::SavePrintQuality()
{
    if (!m_bQualityOffered || !IsModified(Id::Quality))
        return;
    ComGUIManager& t = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = ValueId();
    t.SetTicketInt(kind, id, "Output/Prn/Specific/PrintQuality", m_nPrintMode, -1, 1);
    t.SetTicketString(kind, id, "Output/Prn/Specific/PrintQualityName", m_strPrintModeName, -1, 1);
    wxArrayInt x, y;
    // Both arrays are read again because the members keep just the X values.
    t.GetTicketIntArray(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Resolution/X", x);
    t.GetTicketIntArray(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Resolution/Y", y);
    if (m_nResolution >= 0 && static_cast<size_t>(m_nResolution) < x.size()
        && static_cast<size_t>(m_nResolution) < y.size()) {
        t.SetTicketInt(kind, id, "Output/Prn/Printer/ResolutionX", x[m_nResolution], -1, 1);
        t.SetTicketInt(kind, id, "Output/Prn/Printer/ResolutionY", y[m_nResolution], -1, 1);
    }
}

// The panel or Rip choice and the temperatures are saved independently, each when one of its own
// controls was changed.
void clPropertySpecial::SaveHeaters()
{
    if (!m_bHeatersOffered)
        return;
    ComGUIManager& t = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = ValueId();
    if (IsModified(Id::HeaterByPanel) || IsModified(Id::HeaterByRip))
        t.SetTicketIntArray(
            kind, id, "Output/Prn/Specific/Heaters/UseValue", UseValues(m_heaterTypes.size(), m_nHeaterControl));
    // The ticket holds all temperatures in one array, so a change in a single row writes the whole
    // array.
    bool heaterChanged = false;
    for (int row = 0; row < 5; ++row)
        heaterChanged = heaterChanged || IsModified(Id::HeaterBox(row)) || IsModified(Id::HeaterValue(row));
    if (heaterChanged)
        t.SetTicketDoubleVector(kind, id, "Output/Prn/Specific/Heaters/Celsius", m_heaterCelsius);
}

// Converts the numbers now in the duplex controls, not the members, so that entries not yet saved
// are kept: 25.4 shown in millimetres becomes 1 in inches. Nothing is marked modified, because the
// length is the same.
void clPropertySpecial::OnUnitChanged()
{
    // Tells SetUpControls to give adjustments built from now on the digits and step of the new
    // unit.
    m_bUnitChanged = true;
    SetLabel(m_pPage, Id::DuplexUnit, clUnits::GetInstance().GetUnitName());
    const LengthUnit previous = clUnits::GetInstance().GetPreviousUnit();
    const LengthUnit current = clUnits::GetInstance().GetUnit();
    for (int id : { Id::DuplexHorizontal, Id::DuplexVertical }) {
        SetDigits(m_pPage, id, clUnits::GetDecimals(current), 0);
        SetIncrement(m_pPage, id, clUnits::GetIncrement(current));
        SetDoubleValue(m_pPage, id, ConvertLength(GetDoubleValue(m_pPage, id, 0), previous, current));
    }
}

// Leaves a disabled page and a collection member alone, so that a change of media does not enable
// controls UpdateControlStates has disabled.
void clPropertySpecial::EnablePrintModeControls(bool enable)
{
    if (!m_bControlsEnabled || m_bCollectionMember)
        return;
    for (int id : { Id::ResolutionLabel, Id::Resolution, Id::QualityLabel, Id::Quality, Id::ResetButton })
        Enable(m_pPage, id, enable);
}

// Selects the entry whose text equals m_strQualityName and remembers its value in
// m_nQualityPrintMode, or -1 if there is none. The quality warning then compares the user's choice
// with that value.
void clPropertySpecial::SelectPrintModeOfQuality()
{
    // Without a quality name or a quality choice there is nothing to deviate from, so both
    // warnings are hidden.
    if (m_strQualityName.empty() || !OffersQualityChoice()) {
        ShowQualityWarning(true, true);
        ShowQualityWarning(false, true);
        return;
    }
    if (m_pPage == nullptr)
        return;
    int found = -1;
    for (int i = 0; i < GetItemCount(m_pPage, Id::Quality); ++i) {
        auto* choice = FindControl<wxChoice>(m_pPage, Id::Quality);
        if (choice != nullptr && choice->GetString(i) == m_strQualityName) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        SetSelection(m_pPage, Id::Quality, found);
        m_nQualityPrintMode = GetSelectedInt(m_pPage, Id::Quality, -1);
        // The mode came with the quality name and not from the user, so it has to be marked here
        // to be saved.
        MarkModified(Id::Quality);
    }
    EnablePrintModeControls(true);
    if (found >= 0)
        m_bPrintModeMatches = true;
    else
        m_nQualityPrintMode = -1;
    ShowQualityWarning(true, GetSelection(m_pPage, Id::Resolution, -1) == m_nDefaultResolution);
    // The -2 is the fallback for no selection. It differs from the -1 that stands for no matching
    // entry, so a missing selection does not pass for a match.
    ShowQualityWarning(false, GetSelectedInt(m_pPage, Id::Quality, -2) == m_nQualityPrintMode);
}

// The name has to be stored before the selection, which reads it from the member.
void clPropertySpecial::SetPrintQualityName(const wxString& name, bool enable)
{
    EnablePrintModeControls(enable);
    m_strQualityName = name;
    SelectPrintModeOfQuality();
}

// The name matters for a printer that has qualities but no resolution choice: there it decides
// which row of qualities is listed. In other cases it is just kept for a later BuildQualityList.
// An unchanged name returns at once, so the user's mode is not replaced.
void clPropertySpecial::SetResolutionName(const wxString& name)
{
    if (name == m_strResolutionName)
        return;
    m_strResolutionName = name;
    if (m_pTicketAccess == nullptr || m_bResolutionOffered || !m_bQualityOffered)
        return;
    BuildQualityList(-1);
    FillOptionChoice(Id::Quality, m_qualityNames, m_qualityValues, m_nPrintMode);
    SelectPrintModeOfQuality();
}

// Selects an entry by value, or the first if the value is unknown, and then makes the text of that
// entry the expected quality name. The warning is from then on judged against this entry.
void clPropertySpecial::SelectPrintModeByValue(int value, bool enable)
{
    if (!ControlExists(m_pPage, Id::Quality))
        return;
    const int index = FindIntClientData(m_pPage, Id::Quality, value);
    if (GetItemCount(m_pPage, Id::Quality) > 0)
        SetSelection(m_pPage, Id::Quality, index >= 0 ? index : 0);
    SetPrintQualityName(GetStringSelection(m_pPage, Id::Quality, ""), enable);
}

// Goes back to the model's default resolution and the print mode that fits the quality name.
// Serves both the reset button and RestoreDefaults.
void clPropertySpecial::ResetResolution()
{
    if (m_pTicketAccess == nullptr)
        return;
    const int dx = m_pTicketAccess->GetTicketInt(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Resolution/Default_X", -1);
    const int dy = m_pTicketAccess->GetTicketInt(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Resolution/Default_Y", -1);
    // The text must have the same form as the entries BuildResolutionList makes, for example "720
    // x 360", or it is not found.
    SelectString(m_pPage, Id::Resolution, wxString::Format("%d x %d", dx, dy));
    MarkModified(Id::Resolution);
    // Without a selection row 0 is used. Passing -1 would make BuildQualityList look for the
    // resolution name instead.
    BuildQualityList(std::max(0, GetSelection(m_pPage, Id::Resolution, 0)));
    FillOptionChoice(Id::Quality, m_qualityNames, m_qualityValues, m_nPrintMode);
    SelectPrintModeOfQuality();
    // The default was just selected, so its warning is hidden whatever the call before has shown.
    ShowQualityWarning(true, true);
    if (!m_bQualityOffered)
        return;
    MarkModified(Id::Quality);
    const int at = FindIntClientData(m_pPage, Id::Quality, m_nQualityPrintMode);
    SetSelection(m_pPage, Id::Quality, at);
    // If the expected mode is not in this row, the first entry is taken and the mode is noted as
    // not matching.
    if (GetSelection(m_pPage, Id::Quality, -1) < 0) {
        SetSelection(m_pPage, Id::Quality, 0);
        m_bPrintModeMatches = false;
    }
    ShowQualityWarning(false, GetSelectedInt(m_pPage, Id::Quality, -2) == m_nQualityPrintMode);
}

// Handles a user's change. The control is marked modified first, and the busy flag drops the
// events that the handler's own changes to other controls cause.
void clPropertySpecial::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    const int id = event.GetId();
    MarkModified(id);
    switch (id) {
    case Id::HeaterByPanel:
        // The member has to change before the update, because EnabledWithModel reads it to enable
        // or disable the heater rows.
        m_nHeaterControl = 0;
        UpdateControlStates();
        break;
    case Id::HeaterByRip:
        m_nHeaterControl = 1;
        UpdateControlStates();
        break;
    case Id::PreHeaterMediaBox:
    case Id::PreHeaterInkBox:
    case Id::PrintHeaterBox:
    case Id::DryingPlaneBox:
    case Id::DryingBlowerBox:
        UpdateControlStates();
        break;
    case Id::Resolution:
        // Each resolution has its own set of qualities, so the list is made again and the mode of
        // the expected quality name is looked for in it.
        BuildQualityList(GetSelection(m_pPage, Id::Resolution, 0));
        FillOptionChoice(Id::Quality, m_qualityNames, m_qualityValues, m_nPrintMode);
        if (m_bQualityOffered) {
            m_bPrintModeMatches = false;
            SelectPrintModeOfQuality();
        }
        ShowQualityWarning(true, GetSelection(m_pPage, Id::Resolution, -1) == m_nDefaultResolution);
        break;
    case Id::Quality:
        ShowQualityWarning(false, GetSelectedInt(m_pPage, Id::Quality, -2) == m_nQualityPrintMode);
        break;
    case Id::ResetButton:
        ResetResolution();
        break;
    case Id::DensitySlider: {
        const int value = GetSliderValue(m_pPage, Id::DensitySlider, 0);
        // The text is left alone when it already stands for the slider's value.
        if (StringToLong(GetTextValue(m_pPage, Id::DensityText, "")) != value)
            SetTextValue(m_pPage, Id::DensityText, IntToString(value));
        break;
    }
    case Id::DensityText: {
        long value = StringToLong(GetTextValue(m_pPage, Id::DensityText, ""));
        // The density runs from -80 to 50. Typing 70 changes the text to 50 and moves the slider
        // there, while 12 leaves the text as typed and moves just the slider.
        const long bounded = std::clamp(value, -80L, 50L);
        if (bounded != value)
            SetTextValue(m_pPage, Id::DensityText, IntToString(static_cast<int>(bounded)));
        SetSliderValue(m_pPage, Id::DensitySlider, static_cast<int>(bounded));
        break;
    }
    default:
        break;
    }
    m_bBusy = false;
}

// The flag acts through the update: it enables or disables the cutting controls and the vertical
// line. SaveOption also reads it and stores 0 as cutting mode for other media.
void clPropertySpecial::SetRollMedia(bool roll)
{
    m_bRollMedia = roll;
    UpdateControlStates();
}

// Takes over the temperatures of a chosen medium, in the order of the printer's heaters. An empty
// list changes nothing. If it is shorter than the list of heaters, ShowHeaterRows shows as many
// rows as there are temperatures.
void clPropertySpecial::TakeMediaHeaterTemperatures(const std::vector<double>& celsius)
{
    if (!m_bHeatersOffered || celsius.empty())
        return;
    m_heaterCelsius = celsius;
    m_bBusy = true;
    ShowHeaterRows();
    m_bBusy = false;
    for (int row = 0; row < 5; ++row) {
        // The rows are marked because the values did not come through OnCommand, and SaveHeaters
        // would otherwise not write them.
        if (m_heaterRowPresent[row])
            MarkModified(Id::HeaterValue(row));
    }
    UpdateControlStates();
}

// Removes the stored values of the offered options, so that the next load finds the printer
// model's defaults. It works on the ticket's own id and not on ValueId, so for a collection member
// the parent's values stay.
void clPropertySpecial::RemoveOptionValues()
{
    if (m_pTicketAccess == nullptr)
        return;
    ComGUIManager& t = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    for (const ListOption& o : m_lists) {
        if (o.offered)
            t.RemoveTicketValue(kind, m_nTicketId, o.path, -1);
    }
    for (const SwitchOption& s : m_switches) {
        if (s.offered)
            t.RemoveTicketValue(kind, m_nTicketId, s.path, -1);
    }
    for (const NumberOption& o : m_numbers) {
        // The density is kept, just as MarkOfferedOptionsModified leaves it out.
        if (o.offered && o.controlId != Id::DensitySlider)
            t.RemoveTicketValue(kind, m_nTicketId, o.path, -1);
    }
    if (m_bQualityOffered) {
        // The same four values SavePrintQuality writes.
        for (const char* path : { "Output/Prn/Specific/PrintQuality", "Output/Prn/Specific/PrintQualityName",
                 "Output/Prn/Printer/ResolutionX", "Output/Prn/Printer/ResolutionY" })
            t.RemoveTicketValue(kind, m_nTicketId, path, -1);
    }
    if (m_bResolutionOffered)
        t.RemoveTicketValue(kind, m_nTicketId, "Output/Prn/Specific/PrintResolution", -1);
    if (m_bHeatersOffered) {
        t.RemoveTicketValue(kind, m_nTicketId, "Output/Prn/Specific/Heaters/UseValue", -1);
        t.RemoveTicketValue(kind, m_nTicketId, "Output/Prn/Specific/Heaters/Celsius", -1);
    }
}

// Marks the offered options so that the next SaveToTicket writes them even though the user has not
// touched them.
void clPropertySpecial::MarkOfferedOptionsModified()
{
    for (const ListOption& o : m_lists) {
        if (o.offered)
            MarkModified(o.choiceId);
    }
    for (const SwitchOption& s : m_switches) {
        if (s.offered)
            MarkModified(s.controlId);
    }
    for (const NumberOption& o : m_numbers) {
        if (o.offered && o.controlId != Id::DensitySlider)
            MarkModified(o.controlId);
    }
    if (m_bQualityOffered)
        MarkModified(Id::Quality);
    if (m_bResolutionOffered)
        MarkModified(Id::Resolution);
    if (m_bHeatersOffered) {
        // One radio button and one box are enough, since SaveHeaters writes a whole array as soon
        // as one of its controls is marked.
        MarkModified(Id::HeaterByPanel);
        MarkModified(Id::HeaterBox(0));
    }
}

// Marks the quality when the page shows another mode than the ticket holds, for instance because
// FillOptionChoice fell back to the first entry. With nothing stored the comparison is with -1.
void clPropertySpecial::CheckPrintQualityChanged()
{
    if (m_pTicketAccess == nullptr || !m_bQualityOffered)
        return;
    if (m_pTicketAccess->GetTicketInt(m_nTicketKind, ValueId(), "Output/Prn/Specific/PrintQuality", -1)
        != GetSelectedInt(m_pPage, Id::Quality, 0))
        MarkModified(Id::Quality);
}

// Puts the controls back to defaults and then leaves the page as if no printer were loaded: no
// option is offered and the model is 0. A new load is needed before the page can be used again.
void clPropertySpecial::RestoreDefaults()
{
    m_bBusy = true;
    for (int id : { Id::CuttingMode, Id::CuttingMethod, Id::AutoCorrection, Id::DryEndOfPlot, Id::Dryer,
             Id::PaperSuction, Id::OutputMethod, Id::DuplexMode, Id::OutputTray }) {
        if (ListOption* o = FindList(id)) {
            // No entry is expected to have the value -1, so this selects the first one.
            FillOptionChoice(id, o->names, o->values, -1);
            MarkModified(id);
        }
    }
    ResetToDefault(Id::VerticalLine, false, GetCheck, SetCheck);
    ResetToDefault(Id::DryTime, 0, GetIntValue, SetIntValue);
    for (int id : { Id::DuplexHorizontal, Id::DuplexVertical }) {
        // The member holds millimetres, so it is converted to the unit the control shows.
        if (const NumberOption* o = FindNumber(id))
            ResetToDefault(id, ShownLength(o->value), GetDoubleValue, SetDoubleValue);
    }
    ResetToDefault(Id::Speed, 0, GetIntValue, SetIntValue);
    // Has to run before the flags and the model number are cleared below, as it reads the default
    // resolution and the qualities of the current model.
    ResetResolution();
    for (ListOption& o : m_lists)
        o.offered = false;
    for (SwitchOption& s : m_switches)
        s.offered = false;
    for (NumberOption& o : m_numbers)
        o.offered = false;
    m_bOutputMethodOffered = m_bQualityOffered = m_bResolutionOffered = m_bHeatersOffered = false;
    m_bRollMedia = true;
    // Makes UpdateControlStates disable and clear the controls. The next LoadPrinterModel that
    // finds a real model then counts as a change and reads the entries again.
    m_nPrinterModel = 0;
    UpdateControlStates();
    m_bBusy = false;
}
