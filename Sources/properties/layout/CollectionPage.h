// The collection tab of the layout notebook: how the jobs or pages of a collection are placed on one sheet
// (presets, automatic or manual layout, scale-to size or pages per sheet, spacing).
#pragma once

#include <functional>

class wxSizer;
class wxWindow;

namespace CollectionId {
enum : int {
    PresetTitle = 10805,
    PresetLabel,
    PresetChoice,
    AddPreset,
    RemovePreset,
    RevealPreset,
    PresetNotice,
    LayoutTitle,
    OptimizationLabel,
    Optimization,
    OrientationLabel,
    Orientation,
    AllowRotation,
    AutomaticLayout,
    Transform,
    ScaleProportionally,
    SizeChoice,
    AddSize,
    RemoveSize,
    SizeLabel,
    Width,
    Height,
    SizeUnit,
    PagesPerSheetRadio,
    PagesPerSheet,
    ManualLayout,
    ManualHint,
    SpacingTitle,
    BetweenLabel,
    HorizontalGapImage,
    HorizontalGap,
    VerticalGapImage,
    VerticalGap,
    BetweenUnit,
    AroundLabel,
    LeftGapImage,
    LeftGap,
    RightGapImage,
    RightGap,
    LeftRightUnit,
    TopGapImage,
    TopGap,
    BottomGapImage,
    BottomGap,
    TopBottomUnit,
    First = PresetTitle,
    Last = TopBottomUnit,
    // The panel routes the events of these controls to the page.
    CommandFirst = PresetChoice,
    CommandLast = BottomGap,
};
} // namespace CollectionId

// The pages per sheet the collection offers: the page's spin box, the group's range, its reset and its ticket
// default.
constexpr int kPagesPerSheetMax = 1000;
constexpr int kPagesPerSheetDefault = 36;

// The controls of the collection page inside the parent; the main column and three extra columns to its right,
// each extra column holding an empty label with the id PageDecorationId::EmptyLabel (the preferences show the
// layout illustration in the second).
// The gap rows of the spacing sections (pictures, fields and units) are left empty: the owners show those sections
// only in their expert mode, so the rows are made when first needed.
wxSizer* CreateCollectionPage(wxWindow* parent, bool fit, bool setSizer);
// Fills the empty gap rows of the collection page in parent; false when there are none left to fill.
bool MakeCollectionGapRows(wxWindow* parent);
// Calls shown (once) when one of the empty gap rows of the collection page in parent is first shown.
void CallWhenGapRowsShown(wxWindow* parent, const std::function<void()>& shown);
