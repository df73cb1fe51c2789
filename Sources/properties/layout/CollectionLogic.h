// The pure rules of the collection page: which scale-to size entry a width and height select, the size an
// entry stands for, the layout illustration shown in the preferences and the width of the footer's ticket line.
#pragma once

#include "properties/layout/LayoutTypes.h"

#include <vector>

// Codes of "Nesting/LayoutSettings".
namespace CollectionLayout {
enum : int { Automatic = 0, AutomaticTransformed = 1, Manual = 2 };
}

// Width and height markers of the two full-sheet sizes (held and stored as they are, never converted).
constexpr double kFullSheetWithoutCuttingMarker = -2.0;
constexpr double kFullSheetWithCuttingMarker = -3.0;
constexpr int kCollectionIllustrationCount = 15;

// The predefined sizes the collection's size choice offers in the unit: metric for mm, cm and m, imperial for
// inch and foot, none for points.
std::vector<PageSize> CollectionPredefinedSizes(LengthUnit unit);

// The entry that a width and height (in unit) select: a marker entry for the full-sheet markers, else the first
// custom size of the length kind, then the first predefined size equal at the unit's decimals; Custom when none
// is. Returns SizeEntry::Custom for any other negative value too (the caller keeps its selection then).
int MatchCollectionSizeEntry(double width, double height, LengthUnit unit, const std::vector<CustomPageSize>& custom);

// The width and height an entry stands for in unit; false (outputs untouched) for "No Scaling", "Custom" and
// entries out of range.
bool CollectionEntrySize(
    int entry, LengthUnit unit, const std::vector<CustomPageSize>& custom, double& width, double& height);

// Image of the collection illustration (0 to 14): manual layout 0; without transformation the optimisation and
// orientation; with it the full-sheet entries or the orientation. Every input outside its range gives a picture
// inside the list.
int CollectionIllustrationIndex(bool manual, bool transform, int optimisation, int orientation, int sizeEntry);

// "Footer/Ticket/Rect/WidthMM" for an automatic, transformed, scaled layout: the larger side but at least 30 mm.
double CollectionFooterLineWidthMm(double widthMm, double heightMm);

// The names of the presets that use a custom size: each followed by a blank, separated by ", ", at most ten
// and then "...".
wxString ListPresetNames(const std::vector<wxString>& names);
