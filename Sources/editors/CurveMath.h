// Linear mappings between value units and pixels, shared by the curve canvas, its points and the
// gradation page.
#pragma once

// Maps value from from0..from1 onto to0..to1 in single precision and rounds (adds 0.5, truncates toward
// zero). The unrounded result goes to exact when given. No clamping; from0 == from1 is a caller error.
int MapToRange(int value, int from0, int from1, int to0, int to1, float* exact = nullptr);
// The same after value is clamped into the span between from0 and from1 (either order).
int MapToRangeClamped(int value, int from0, int from1, int to0, int to1, float* exact = nullptr);

float LinearMap(float value, float from0, float from1, float to0, float to1);
float LinearMapClamped(float value, float from0, float from1, float to0, float to1);
