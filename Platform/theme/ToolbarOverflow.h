// The overflow menu of a native toolbar. The toolkit fills it from the items that no longer fit on the bar, and an
// item without a label of its own (an image tool, a widget placed on the bar) shows there as a blank row.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Platform {

// What the overflow menu shows for one toolbar item, asked for each time the menu is built.
struct OverflowRow {
    std::string label;
    bool enabled = true;
    // When not empty, the row opens a list of these, the chosen one marked (-1: none).
    std::vector<std::string> choices;
    int chosen = -1;
};

// Gives the item at position (counted as the toolbar counts its tools, separators included) of the native toolbar
// inside widget a row of ours in the overflow menu. picked receives -1 for the row itself, else the index of the
// choice picked. False when widget holds no toolbar or the toolbar has no item at position.
bool SetToolbarOverflowRow(
    void* widget, int position, std::function<OverflowRow()> describe, std::function<void(int)> picked);

// The overflow row texts of the native toolbar inside widget, one per item (empty for a separator or an item
// without a row), as the menu would show them now.
std::vector<std::string> GetToolbarOverflowLabels(void* widget);

} // namespace Platform
