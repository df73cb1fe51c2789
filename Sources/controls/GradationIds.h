// Ids of the gradation page windows that find each other by id: the value grid and the curve editor beside it, and
// the channel choice and point readout the editor reads and writes. Below the editors and the property pages, so
// that the page that builds them and the controls that look them up name them alike.
#pragma once

namespace GradationGridId {
enum : int {
    PointGrid = 10264,
    ChannelChoice = 10266,
    CurveEditor = 10269,
    CurvePointLabel = 10272,
};
} // namespace GradationGridId
