// The gradation curve spline: control points turned into a 256-entry byte table by a piecewise cubic
// whose slopes follow the constrained cubic spline rule (harmonic mean of the neighbouring secants, flat
// at local extremes). Stateless between calls.
#pragma once

#include <cstdint>
#include <vector>

struct SplinePoint {
    std::int32_t x; // input value and table index, 0..255
    double y; // output value
};

class SplinePointList {
public:
    // Replaces the y of the point with this x (keeping its place) or appends the point.
    void SetPoint(std::int32_t x, double y);
    // Slope of the curve at point i of the sorted list.
    double Slope(std::size_t i) const;
    // Gaussian elimination with partial pivoting of 4 rows of 4 coefficients followed by 4 right-hand sides;
    // the right-hand sides become the solution. False when a pivot is exactly zero.
    static bool SolveSegment(double system[4][5]);
    // Sorts the points by x and writes the working table; fewer than two points leave it untouched.
    void FillTable(double table[256]);

    const std::vector<SplinePoint>& Points() const { return m_points; }

private:
    std::vector<SplinePoint> m_points;
};

// Two parallel arrays of lastIndex + 1 points (lastIndex -1: none) into the 256-byte table. Always 0.
// Points with an x outside 0..255 are left out: they cannot index the table.
int TabulateSplinePoints(const std::int32_t* xs, int lastX, const std::int32_t* ys, int lastY, std::uint8_t table[256]);
