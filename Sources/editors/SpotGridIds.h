// Ids of the spot colour page windows that the spot grid finds by id or answers to: the page builds them with
// these ids, the grid looks them up. Below the property pages, so that both name them alike.
#pragma once

namespace SpotGridId {
enum : int {
    AddPresetButton = 10193,
    // The one-pixel rules left of the label row and of the cells.
    LabelRule = 10197,
    CellRule = 10198,
    Grid = 10199,
};
} // namespace SpotGridId
