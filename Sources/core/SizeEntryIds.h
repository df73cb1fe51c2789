// Item values of the page size choices, of the main window's size menus and of a page's scale mode as the preview
// keeps it: the property pages, the menus and the preview exchange these numbers, so they are named once below
// all three. The numbers stay as they are.
#pragma once

namespace SizeEntryId {
enum : int {
    PercentFirst = 6109, // the nine percent presets, 6109 + i
    PercentLast = 6117,
    PercentCustom = 6118, // "Custom" in percent mode
    PredefinedFirst = 9999, // predefined sizes of the current unit, 9999 + i; "Custom" follows them
    PredefinedLast = 10048,
    CustomFirst = 10049, // custom page sizes, 10049 + index in the custom size list
    CustomLast = 10198,
};
} // namespace SizeEntryId
