/*
 * Turns the collection's width and height into an entry code of the size list, turns such a code
 * back into a size, and picks the layout picture. Matching and looking up mirror each other: both
 * count positions in the custom list passed in and in the predefined sizes of the unit. A code
 * therefore only keeps its meaning with the unit and custom list it was made with. No state is
 * held between calls.
 */
#include "properties/layout/CollectionLogic.h"

#include <algorithm>

namespace {

constexpr int kMaxListedPresets = 10;

// Compares the scaled forms instead of the raw doubles, so two lengths count as equal when they
// agree at the unit's decimals.
bool SameAtDecimals(double a, double b, int decimals)
{
    return ScaleToDecimals(a, decimals) == ScaleToDecimals(b, decimals);
}

} // namespace

std::vector<PageSize> CollectionPredefinedSizes(LengthUnit unit)
{
    if (unit == kUnitPoint)
        return {};
    return PredefinedSizesInUnit(unit);
}

int MatchCollectionSizeEntry(double width, double height, LengthUnit unit, const std::vector<CustomPageSize>& custom)
{
    if (width < 0 || height < 0) {
        // One marker in either field is enough, and the size without cutting is tested first: -2
        // with -3 gives FullSheetWithoutCutting, while -1 with 50 falls through to Custom.
        if (width == kFullSheetWithoutCuttingMarker || height == kFullSheetWithoutCuttingMarker)
            return SizeEntry::FullSheetWithoutCutting;
        if (width == kFullSheetWithCuttingMarker || height == kFullSheetWithCuttingMarker)
            return SizeEntry::FullSheetWithCutting;
        return SizeEntry::Custom;
    }
    const int decimals = clUnits::GetDecimals(unit);
    // Custom sizes are searched first, so one that equals a predefined size wins. The code counts
    // list positions, skipped kinds included: a match at index 1 gives CustomFirst + 1 even if
    // index 0 is not a length.
    for (size_t i = 0; i < custom.size(); ++i) {
        const CustomPageSize& size = custom[i];
        if (size.kind == CustomSizeKind::Length && SameAtDecimals(size.width, width, decimals)
            && SameAtDecimals(size.height, height, decimals))
            return SizeEntry::CustomFirst + static_cast<int>(i);
    }
    const std::vector<PageSize> predefined = CollectionPredefinedSizes(unit);
    for (size_t i = 0; i < predefined.size(); ++i) {
        if (SameAtDecimals(predefined[i].width, width, decimals)
            && SameAtDecimals(predefined[i].height, height, decimals))
            return SizeEntry::PredefinedFirst + static_cast<int>(i);
    }
    return SizeEntry::Custom;
}

bool CollectionEntrySize(
    int entry, LengthUnit unit, const std::vector<CustomPageSize>& custom, double& width, double& height)
{
    if (entry == SizeEntry::FullSheetWithoutCutting || entry == SizeEntry::FullSheetWithCutting) {
        width = height = entry == SizeEntry::FullSheetWithoutCutting ? kFullSheetWithoutCuttingMarker
                                                                     : kFullSheetWithCuttingMarker;
        return true;
    }
    if (IsCustomEntry(entry)) {
        const size_t index = static_cast<size_t>(entry - SizeEntry::CustomFirst);
        // Checked before the outputs are written: with two custom sizes, CustomFirst + 2 gives
        // index 2 and fails here.
        if (index >= custom.size())
            return false;
        width = custom[index].width;
        height = custom[index].height;
        return true;
    }
    if (IsPredefinedEntry(entry)) {
        const std::vector<PageSize> predefined = CollectionPredefinedSizes(unit);
        const size_t index = static_cast<size_t>(entry - SizeEntry::PredefinedFirst);
        if (index >= predefined.size())
            return false;
        width = predefined[index].width;
        height = predefined[index].height;
        return true;
    }
    return false;
}

int CollectionIllustrationIndex(bool manual, bool transform, int optimisation, int orientation, int sizeEntry)
{
    if (manual)
        return 0;
    if (!transform) {
        // "Maintain original orientation" (4) shows the automatic orientation's pictures.
        const int shownOrientation = orientation >= 0 && orientation <= 2 ? orientation : 0;
        const int shownOptimisation = std::clamp(optimisation, 0, 2);
        // Each orientation has three pictures, placed after the manual one: optimisation 1 with
        // orientation 2 gives 1 + 3 * 2 + 1 = 8, and the whole range is 1 to 9.
        return shownOptimisation + 3 * shownOrientation + 1;
    }
    // The full-sheet entries come before the orientation, so landscape (2) with cutting gives 14,
    // not 12.
    if (sizeEntry == SizeEntry::FullSheetWithCutting)
        return 14;
    if (sizeEntry == SizeEntry::FullSheetWithoutCutting)
        return 13;
    if (orientation == 2)
        return 12;
    if (orientation == 1)
        return 11;
    return 10;
}

double CollectionFooterLineWidthMm(double widthMm, double heightMm)
{
    return MaxAtLeast30(widthMm, heightMm);
}

wxString ListPresetNames(const std::vector<wxString>& names)
{
    wxString text;
    for (size_t i = 0; i < names.size(); ++i) {
        // Exactly ten names end without dots. An eleventh puts the dots right after the tenth
        // name's blank, with no comma between.
        if (i == kMaxListedPresets) {
            text << "...";
            break;
        }
        if (i > 0)
            text << ", ";
        text << names[i] << ' ';
    }
    return text;
}
