/*
 * Moves page sizes between the ticket, which holds millimetres, and the unit on screen, and
 * supplies the preset lists and texts of the size choices. Reading goes from the ticket array
 * through a check of its triples to a list in the current unit; writing takes the same way back.
 * Each conversion passes through one test that lets percentages and negative markers by unchanged.
 * The preset lists are fixed and looked up by position, which is the entry code less the first
 * code of its range.
 */
#include "properties/layout/LayoutTypes.h"

#include "core/ComGUIManager.h"
#include "core/Logger.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsUntouchedValue(double value, bool percent)
{
    // Percentages are no lengths, and the collection's markers are negative codes.
    return percent || value < 0.0;
}

PageSize Converted(const PageSize& size, LengthUnit from, LengthUnit to)
{
    return { ConvertLength(size.width, from, to), ConvertLength(size.height, from, to) };
}

// Both numbers get the same count of decimals, handed to "%.*f" as an argument: 50 and 75 with one
// decimal give "50.0 x 75.0" before the decimal separator is adapted.
wxString FormatPair(double width, double height, int decimals)
{
    return WithDecimalSeparator(wxString::Format("%.*f x %.*f", decimals, width, decimals, height));
}

} // namespace

double ConvertSizeValue(double value, bool percent, LengthUnit from, LengthUnit to)
{
    return IsUntouchedValue(value, percent) ? value : ConvertLength(value, from, to);
}

double SizeValueToMm(double value, bool percent, LengthUnit from)
{
    return IsUntouchedValue(value, percent) ? value : ConvertToMm(value, from);
}

double SizeValueFromMm(double value, bool percent, LengthUnit to)
{
    return IsUntouchedValue(value, percent) ? value : ConvertLength(value, kUnitMillimetre, to);
}

void ConvertCustomPageSizes(std::vector<CustomPageSize>& sizes, LengthUnit from, LengthUnit to)
{
    // Works in place, so the list must really be in the unit given as from; a second call with the
    // same units would convert the lengths twice.
    for (CustomPageSize& size : sizes) {
        size.width = ConvertSizeValue(size.width, size.percent, from, to);
        size.height = ConvertSizeValue(size.height, size.percent, from, to);
    }
}

CustomSizesRead CustomPageSizesFromArray(
    const std::vector<double>& values, LengthUnit unit, std::vector<CustomPageSize>& sizes)
{
    // An empty array passes this test and gives Ok with an empty list.
    if (values.size() % 3 != 0)
        return CustomSizesRead::Malformed;
    // The triples are collected in a local list, so a bad one found late leaves the caller's list
    // as it was.
    std::vector<CustomPageSize> read;
    read.reserve(values.size() / 3);
    for (size_t s = 0; s + 2 < values.size(); s += 3) {
        const double kindValue = values[s + 2];
        // This check comes before the cast below, since converting NaN or infinity to int is
        // undefined.
        if (!std::isfinite(kindValue) || !std::isfinite(values[s]) || !std::isfinite(values[s + 1]))
            return CustomSizesRead::Malformed;
        CustomPageSize size;
        // The kind decides how the two numbers before it are read: { 500, 700, 5 } is a length and
        // is converted from millimetres, { 50, 75, 4 } stays 50 x 75 percent. A kind other than 4
        // counts as a length and is kept, so that it is written back as it came.
        size.kind = static_cast<int>(kindValue);
        size.percent = size.kind == CustomSizeKind::Percent;
        size.width = SizeValueFromMm(values[s], size.percent, unit);
        size.height = SizeValueFromMm(values[s + 1], size.percent, unit);
        read.push_back(size);
    }
    sizes = std::move(read);
    return CustomSizesRead::Ok;
}

std::vector<double> CustomPageSizesToArray(const std::vector<CustomPageSize>& sizes, LengthUnit unit)
{
    std::vector<double> values;
    values.reserve(sizes.size() * 3);
    for (const CustomPageSize& size : sizes) {
        values.push_back(SizeValueToMm(size.width, size.percent, unit));
        values.push_back(SizeValueToMm(size.height, size.percent, unit));
        values.push_back(static_cast<double>(size.kind));
    }
    return values;
}

CustomSizesRead ReadCustomPageSizes(
    ComGUIManager* com, LengthUnit unit, std::vector<CustomPageSize>& sizes, CLogger* logger)
{
    if (!com)
        return CustomSizesRead::Missing;
    std::vector<double> values;
    if (!com->GetTicketDoubleVector(kTicketKindWorkflow, kCustomSizeTicketId, kCustomSizePath, values)) {
        // Without an array in the ticket the list is emptied, so sizes read earlier don't linger.
        sizes.clear();
        return CustomSizesRead::Missing;
    }
    const CustomSizesRead result = CustomPageSizesFromArray(values, unit, sizes);
    if (result == CustomSizesRead::Malformed && logger)
        logger->LogError(wxString::Format(
            "Custom page sizes: \"%s\" holds %zu values, not whole triples of width, height and kind; the "
            "sizes shown are kept",
            kCustomSizePath, values.size()));
    return result;
}

bool WriteCustomPageSizes(ComGUIManager* com, LengthUnit unit, const std::vector<CustomPageSize>& sizes)
{
    if (!com)
        return false;
    return com->SetTicketDoubleVector(
        kTicketKindWorkflow, kCustomSizeTicketId, kCustomSizePath, CustomPageSizesToArray(sizes, unit));
}

void SortCustomPageSizes(std::vector<CustomPageSize>& sizes)
{
    // The kind isn't compared, so percentages and lengths mix by their bare numbers: a width of 50
    // percent comes before one of 60 cm.
    std::stable_sort(sizes.begin(), sizes.end(), [](const CustomPageSize& a, const CustomPageSize& b) {
        if (a.width != b.width)
            return a.width < b.width;
        return a.height < b.height;
    });
}

const std::vector<double>& PercentPresets()
{
    // The position of a preset is part of its entry code, so a value inserted in the middle would
    // shift the meaning of the codes after it.
    static const std::vector<double> presets = { 10, 25, 50, 75, 100, 125, 150, 200, 500 };
    return presets;
}

const std::vector<PageSize>& MetricSizesCm()
{
    static const std::vector<PageSize> sizes = { { 2.4, 3.2 }, { 2.4, 3.6 }, { 5.08, 7.62 }, { 6.35, 8.89 },
        { 7.62, 12.7 }, { 9, 13 }, { 10, 15 }, { 11, 17 }, { 13, 18 }, { 15, 20 } };
    return sizes;
}

const std::vector<PageSize>& ImperialSizesInch()
{
    // The eighth size is landscape on purpose.
    static const std::vector<PageSize> sizes = { { 0.94, 1.42 }, { 2, 3 }, { 2.5, 3.5 }, { 3, 5 }, { 4, 5 }, { 4, 6 },
        { 5, 8 }, { 7, 5 }, { 8, 10 }, { 12, 18 } };
    return sizes;
}

bool UsesImperialSizes(LengthUnit unit)
{
    return unit == kUnitInch || unit == kUnitFoot;
}

std::vector<PageSize> PredefinedSizesInUnit(LengthUnit unit)
{
    // The list and the unit it is stored in are chosen by the same test and must stay paired, or
    // inches would be converted as centimetres.
    const bool imperial = UsesImperialSizes(unit);
    const std::vector<PageSize>& stored = imperial ? ImperialSizesInch() : MetricSizesCm();
    const LengthUnit storedUnit = imperial ? kUnitInch : kUnitCentimetre;
    std::vector<PageSize> sizes;
    sizes.reserve(stored.size());
    for (const PageSize& size : stored)
        sizes.push_back(Converted(size, storedUnit, unit));
    return sizes;
}

bool PredefinedEntrySize(int entry, LengthUnit unit, double& width, double& height)
{
    if (!IsPredefinedEntry(entry))
        return false;
    const std::vector<PageSize> sizes = PredefinedSizesInUnit(unit);
    const size_t index = static_cast<size_t>(entry - SizeEntry::PredefinedFirst);
    // The range of codes and the length of the list are defined apart, so the index is checked
    // against the list as well.
    if (index >= sizes.size())
        return false;
    // With the codes starting at 9999, entry 10001 has index 2: 2.5 x 3.5 when the unit is inch.
    width = sizes[index].width;
    height = sizes[index].height;
    return true;
}

bool PercentEntryValue(int entry, double& percent)
{
    if (!IsPercentPresetEntry(entry))
        return false;
    const size_t index = static_cast<size_t>(entry - SizeEntry::PercentFirst);
    if (index >= PercentPresets().size())
        return false;
    // With the codes starting at 6109, entry 6112 has index 3 and gives 75.
    percent = PercentPresets()[index];
    return true;
}

wxString FormatPercentSize(double width, double height)
{
    return FormatPair(width, height, 1) + "%";
}

wxString FormatLengthSize(double width, double height, LengthUnit unit, const wxString& unitName)
{
    wxString text = FormatPair(width, height, clUnits::GetDecimals(unit));
    // An empty unit name leaves out the blank too, so the text doesn't end in one.
    if (!unitName.empty())
        text << ' ' << unitName;
    return text;
}
