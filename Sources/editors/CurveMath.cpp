/*
 * Straight-line maps between two ranges in single precision. The clamped forms limit the input
 * first and then hand it to the plain ones.
 */
#include "editors/CurveMath.h"

#include <algorithm>

int MapToRange(int value, int from0, int from1, int to0, int to1, float* exact)
{
    const float f0 = static_cast<float>(from0);
    const float f1 = static_cast<float>(from1);
    const float t0 = static_cast<float>(to0);
    const float t1 = static_cast<float>(to1);
    const float v = static_cast<float>(value);
    const float ratio = (t1 - t0) / (f1 - f0);
    const float scaled = ratio * (v - f0);
    const float r = t0 + scaled;
    if (exact)
        *exact = r;
    // Adding 0.5 before the cut rounds halves up: 2.5 gives 3, but -2.5 gives -2.
    return static_cast<int>(r + 0.5f);
}

int MapToRangeClamped(int value, int from0, int from1, int to0, int to1, float* exact)
{
    // std::clamp needs its bounds in ascending order, and a flipped range such as 255..0 is
    // allowed here.
    const int low = std::min(from0, from1);
    const int high = std::max(from0, from1);
    return MapToRange(std::clamp(value, low, high), from0, from1, to0, to1, exact);
}

float LinearMap(float value, float from0, float from1, float to0, float to1)
{
    const float ratio = (to1 - to0) / (from1 - from0);
    return to0 + ratio * (value - from0);
}

float LinearMapClamped(float value, float from0, float from1, float to0, float to1)
{
    const float low = std::min(from0, from1);
    const float high = std::max(from0, from1);
    return LinearMap(std::clamp(value, low, high), from0, from1, to0, to1);
}
