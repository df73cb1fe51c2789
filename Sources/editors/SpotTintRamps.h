// Tint ramps of spot colour library files: 256 steps from tint 0 to the full tone, computed from an
// entry's patches on a fine scale of 4081 steps (straight lines, a natural spline, or interpolation with
// smoothing), with L*a*b* worked in XYZ; and the weight curve every library file carries.
#pragma once

#include <cstdint>
#include <vector>

struct TintPatch {
    std::int32_t tint = 0; // percent 0..100
    float X = 0, Y = 0, Z = 0;
    float L = 0, a = 0, b = 0;
    float inks[8] = {}; // cyan, magenta, yellow, black, orange, green, red, blue (percent)
};

enum TintInk { kInkCyan, kInkMagenta, kInkYellow, kInkBlack, kInkOrange, kInkGreen, kInkRed, kInkBlue };

constexpr int kFineSteps = 4081;

// The 256 output steps of a type's channels (L as L x 2.55, a and b + 128, inks x 2.55; whole numbers).
// Returns 1.
int ComputeTintRamps(const TintPatch* patches, int count, std::int32_t type, TintPatch out[256]);
// Drops patches out of range and all but the last of equal tints; returns the number kept.
int ValidatePatches(const TintPatch* patches, int count, TintPatch* out);

// Curve set of the rational spline (tension 0: the natural cubic spline) on 0..4080 x 0..4080.
struct SplineCurveSet {
    std::int32_t firstWord = 1;
    std::uint16_t* tables[8] = {};
    std::int32_t pointCounts[8] = {};
    std::int32_t points[8][21][2] = {};
};

class calcSpline {
public:
    virtual ~calcSpline() = default;
    // 1, or 0 with fewer than 2 (or more than 21) points or a point outside 0..4080.
    int Prepare(const SplineCurveSet& set, int curve);
    void Tabulate(SplineCurveSet& set, int curve);

private:
    float Value(float t) const;

    int m_count = 0;
    float m_x[21] = {}, m_y[21] = {}, m_m[21] = {};
    float m_a[22] = {}, m_b[22] = {}, m_c[22] = {}, m_d[22] = {};
};

void LabToXyzD50(double L, double a, double b, double& X, double& Y, double& Z);
double XyzToLabComponent(double X, double Y, double Z, int component, int whiteIndex);

void MakeWeightCurve(std::uint8_t out[256], int strength, int exponent);
