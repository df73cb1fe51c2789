/*
 * Turns control points into a 256-byte curve table. TabulateSplinePoints gathers the points in a
 * SplinePointList, which merges equal x values; FillTable sorts them, takes a slope at both ends
 * of each gap and solves for the cubic between. The result is then limited to bytes. Slope relies
 * on that order of work: it needs sorted points with distinct x.
 */
#include "editors/GradationSpline.h"

#include <algorithm>
#include <cmath>
#include <utility>

void SplinePointList::SetPoint(std::int32_t x, double y)
{
    for (SplinePoint& point : m_points) {
        if (point.x == x) {
            point.y = y;
            return;
        }
    }
    m_points.push_back({ x, y });
}

double SplinePointList::Slope(std::size_t i) const
{
    const std::size_t n = m_points.size();
    const SplinePoint& p = m_points[i];
    if (n == 2)
        return (m_points[1].y - m_points[0].y) / (m_points[1].x - m_points[0].x);
    // An end slope leans on its inner neighbour. With three or more points Slope(1) is an inner
    // point, so the recursion stops after one step.
    if (p.x == m_points.front().x)
        return 1.5 * (m_points[1].y - m_points[0].y) / (m_points[1].x - m_points[0].x) - 0.5 * Slope(1);
    if (p.x == m_points.back().x) {
        const SplinePoint& before = m_points[i - 1];
        return 1.5 * (p.y - before.y) / (p.x - before.x) - 0.5 * Slope(i - 1);
    }
    const SplinePoint& before = m_points[i - 1];
    const SplinePoint& after = m_points[i + 1];
    // Equal neighbouring y values would put a zero under the divisions below.
    if (after.y == p.y || before.y == p.y)
        return 0.0;
    const double r1 = (p.x - before.x) / (p.y - before.y);
    const double r2 = (after.x - p.x) / (after.y - p.y);
    if (r1 * r2 < 0)
        return 0.0;
    // With points (0,0), (100,50), (200,200), r1 is 2 and r2 is 0.667, so the middle slope is
    // 0.75, between the secants 0.5 and 1.5.
    return 2.0 / (r1 + r2);
}

bool SplinePointList::SolveSegment(double system[4][5])
{
    for (int p = 0; p < 3; ++p) {
        for (int row = p + 1; row < 4; ++row) {
            // Without the swap a first point at x = 0 would fail: its row starts with 0, which
            // cannot be a pivot.
            if (std::fabs(system[row][p]) > std::fabs(system[p][p])) {
                for (int c = 0; c < 5; ++c)
                    std::swap(system[row][c], system[p][c]);
            }
        }
        const double pivot = system[p][p];
        if (pivot == 0.0)
            return false;
        for (int row = p + 1; row < 4; ++row) {
            if (system[row][p] == 0.0)
                continue;
            const double factor = system[row][p] / pivot;
            for (int c = 0; c < 5; ++c)
                system[row][c] -= factor * system[p][c];
        }
    }
    for (int row = 3; row >= 0; --row) {
        double value = system[row][4];
        for (int c = row + 1; c < 4; ++c)
            value -= system[row][c] * system[c][4];
        system[row][4] = value / system[row][row];
    }
    return true;
}

void SplinePointList::FillTable(double table[256])
{
    if (m_points.size() < 2)
        return;
    std::sort(m_points.begin(), m_points.end(), [](const SplinePoint& a, const SplinePoint& b) { return a.x < b.x; });
    for (std::size_t k = 0; k + 1 < m_points.size(); ++k) {
        const SplinePoint& a = m_points[k];
        const SplinePoint& b = m_points[k + 1];
        const double xa = a.x;
        const double xb = b.x;
        // The unknowns are the cubic's four coefficients. The rows fix value and slope at the left
        // end, then at the right end.
        double system[4][5] = {
            { std::pow(xa, 3), std::pow(xa, 2), xa, 1, a.y },
            { 3 * std::pow(xa, 2), 2 * xa, 1, 0, Slope(k) },
            { std::pow(xb, 3), std::pow(xb, 2), xb, 1, b.y },
            { 3 * std::pow(xb, 2), 2 * xb, 1, 0, Slope(k + 1) },
        };
        SolveSegment(system);
        const double ca = system[0][4];
        const double cb = system[1][4];
        const double cc = system[2][4];
        const double cd = system[3][4];
        // The right end is left to the next gap; the last point is written after the loop.
        for (int x = a.x; x < b.x; ++x) {
            const double dx = x;
            table[x] = ((ca * dx) * dx) * dx + (cb * dx) * dx + cc * dx + cd;
        }
    }
    table[m_points.back().x] = m_points.back().y;
}

int TabulateSplinePoints(const std::int32_t* xs, int lastX, const std::int32_t* ys, int lastY, std::uint8_t table[256])
{
    double work[256] = {};
    SplinePointList list;
    const int last = std::min(lastX, lastY);
    for (int k = 0; k <= last; ++k) {
        if (xs[k] < 0 || xs[k] > 255)
            continue;
        list.SetPoint(xs[k], ys[k]);
    }
    list.FillTable(work);
    for (int i = 0; i < 256; ++i) {
        double value = work[i];
        // The clamp must precede the cast, which drops fractions: 127.9 becomes 127.
        if (value > 255.0)
            value = 255.0;
        else if (value < 0.0)
            value = 0.0;
        table[i] = static_cast<std::uint8_t>(value);
    }
    return 0;
}
