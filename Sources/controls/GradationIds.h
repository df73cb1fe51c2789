// Ids of the two gradation page windows that find each other by id: the value grid and the curve editor beside it.
// Below the editors and the property pages, so that the page that builds them and the controls that look them up
// name them alike.
#pragma once

namespace GradationGridId {
enum : int {
    PointGrid = 10264,
    CurveEditor = 10269,
};
} // namespace GradationGridId
