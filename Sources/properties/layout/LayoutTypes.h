// Types and codes the layout pages share: custom page sizes and their ticket array, the size lists a job
// can be scaled to, and the size-entry codes of the size choices and of the main window's size menus.
#pragma once

#include "core/SizeEntryIds.h"
#include "core/Units.h"

#include <wx/string.h>

#include <vector>

class CLogger;
class ComGUIManager;

// The longest length, in millimetres, the layout pages take for a page's size, crop and offset.
constexpr int kLayoutLengthMaxMm = 10000;

// Scale modes of the page layout ("Edit/ScaleMode").
namespace ScaleMode {
enum : int {
    NoScaling = 0,
    FitToMediaSize = 1,
    FitToMediaWidth = 2,
    FitToMediaHeight = 3,
    Percent = 4,
    Numeric = 5,
};
}

// Item values of the size choices and of the main window's size menus, and the collection's markers.
namespace SizeEntry {
enum : int {
    PercentFirst = SizeEntryId::PercentFirst,
    PercentLast = SizeEntryId::PercentLast,
    PercentCustom = SizeEntryId::PercentCustom,
    PredefinedFirst = SizeEntryId::PredefinedFirst,
    PredefinedLast = SizeEntryId::PredefinedLast,
    CustomFirst = SizeEntryId::CustomFirst,
    CustomLast = SizeEntryId::CustomLast,
    // Markers of the collection's scale-to choice (not sizes: never converted as lengths).
    Custom = -2,
    NoScaling = -3,
    FullSheetWithoutCutting = -4,
    FullSheetWithCutting = -5,
};
}

// The kind a custom size was made for: a percentage or a length.
namespace CustomSizeKind {
enum : int {
    Percent = ScaleMode::Percent,
    Length = ScaleMode::Numeric,
};
}

// One custom page size in the current unit (percent sizes in percent).
struct CustomPageSize {
    double width = 0.0;
    double height = 0.0;
    bool percent = false;
    int kind = CustomSizeKind::Length;

    bool operator==(const CustomPageSize& other) const
    {
        return width == other.width && height == other.height && percent == other.percent && kind == other.kind;
    }
};

// A width and height (predefined sizes, percent presets).
struct PageSize {
    double width = 0.0;
    double height = 0.0;
};

// The workflow defaults ticket that holds the custom sizes of every job.
constexpr int kCustomSizeTicketId = 1;
constexpr const char* kCustomSizePath = "Edit/CustomScale";

// ----- Conversions that know percentages and markers -----

// A size value from one unit to another; percentages and negative markers are returned unchanged.
double ConvertSizeValue(double value, bool percent, LengthUnit from, LengthUnit to);
// Into mm for a ticket, and back from mm; percentages and negative markers unchanged.
double SizeValueToMm(double value, bool percent, LengthUnit from);
double SizeValueFromMm(double value, bool percent, LengthUnit to);
// Converts every length size of the list; percent sizes stay as they are.
void ConvertCustomPageSizes(std::vector<CustomPageSize>& sizes, LengthUnit from, LengthUnit to);

// ----- The "Edit/CustomScale" array: three doubles per size (width mm, height mm, kind) -----

enum class CustomSizesRead {
    Ok, // the list was read (possibly empty)
    Missing, // no array in the ticket: an empty list
    Malformed, // a length that is not a multiple of three: the caller keeps what it has
};

// Sizes from the ticket array in the given unit, in the array's order. On Malformed, sizes is untouched.
CustomSizesRead CustomPageSizesFromArray(
    const std::vector<double>& values, LengthUnit unit, std::vector<CustomPageSize>& sizes);
// The whole array for the sizes given in unit, in list order.
std::vector<double> CustomPageSizesToArray(const std::vector<CustomPageSize>& sizes, LengthUnit unit);

// Reads the workflow defaults ticket's array (the manager may be null: Missing). Malformed input is
// logged and leaves sizes untouched.
CustomSizesRead ReadCustomPageSizes(
    ComGUIManager* com, LengthUnit unit, std::vector<CustomPageSize>& sizes, CLogger* logger = nullptr);
// Writes the whole array from the list the user sees; false when it could not be written.
bool WriteCustomPageSizes(ComGUIManager* com, LengthUnit unit, const std::vector<CustomPageSize>& sizes);

// Sorted by width, then height, ascending (stable: equal sizes keep their order).
void SortCustomPageSizes(std::vector<CustomPageSize>& sizes);

// ----- Size lists -----

// The nine percent presets (10 % .. 500 %), in the order of their entries 6109 + i.
const std::vector<double>& PercentPresets();
// The predefined sizes as stored: metric ones in cm, imperial ones in inch.
const std::vector<PageSize>& MetricSizesCm();
const std::vector<PageSize>& ImperialSizesInch();
// The predefined sizes shown for a unit, converted to it: imperial for inch and foot, metric for every
// other unit (points included, so that no entry reads as 0 x 0).
std::vector<PageSize> PredefinedSizesInUnit(LengthUnit unit);
bool UsesImperialSizes(LengthUnit unit);

// The size of a predefined entry (9999 + i) in unit; false (outputs untouched) when the entry is out of range.
bool PredefinedEntrySize(int entry, LengthUnit unit, double& width, double& height);
// The percentage of a percent preset entry (6109 .. 6117); false for any other entry.
bool PercentEntryValue(int entry, double& percent);

inline bool IsPercentPresetEntry(int entry)
{
    return entry >= SizeEntry::PercentFirst && entry <= SizeEntry::PercentLast;
}
inline bool IsPredefinedEntry(int entry)
{
    return entry >= SizeEntry::PredefinedFirst && entry <= SizeEntry::PredefinedLast;
}
inline bool IsCustomEntry(int entry)
{
    return entry >= SizeEntry::CustomFirst && entry <= SizeEntry::CustomLast;
}

// The text of a size in a size choice or menu: "50.0 x 75.0%" for percent sizes, "21.00 x 29.70 cm" for
// lengths (decimals of the unit, locale's decimal point); unitName is appended after a blank.
wxString FormatPercentSize(double width, double height);
wxString FormatLengthSize(double width, double height, LengthUnit unit, const wxString& unitName);
