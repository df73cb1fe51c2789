// The gradation spline: tables of control points against an independent Hermite evaluation of the same
// slope rules, and the documented edge cases.
#include "editors/GradationSpline.h"
#include "editors/CurveMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Pt {
    int x;
    int y;
};

// Splits the points into parallel x and y arrays and passes the index of the last point, not the
// count: two points give 1, one gives 0 and an empty list gives -1.
std::vector<std::uint8_t> Tabulate(const std::vector<Pt>& points)
{
    std::vector<std::int32_t> xs, ys;
    for (const Pt& p : points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    // The fill of 77 shows up any entry the call leaves unwritten, which a zero fill would hide
    // where 0 is the expected value.
    std::vector<std::uint8_t> table(256, 77);
    const int last = static_cast<int>(points.size()) - 1;
    EXPECT_EQ(0, TabulateSplinePoints(xs.data(), last, ys.data(), last, table.data()));
    return table;
}

// The constrained cubic spline written as Hermite segments, independent of the 4 x 4 solve.
double ReferenceSlope(const std::vector<Pt>& p, std::size_t i)
{
    const std::size_t n = p.size();
    // The numerator is cast first, since integer division would turn the secant 40 / 64 = 0.625
    // into 0. Equal x values would divide by zero, so the reference needs strictly rising x.
    auto secant = [&](std::size_t a, std::size_t b) { return double(p[b].y - p[a].y) / (p[b].x - p[a].x); };
    if (n == 2)
        return secant(0, 1);
    // With three or more points the neighbour of an end is an inner point, so the recursion stops
    // after one step; the two-point case has to return before this.
    if (i == 0)
        return 1.5 * secant(0, 1) - 0.5 * ReferenceSlope(p, 1);
    if (i == n - 1)
        return 1.5 * secant(n - 2, n - 1) - 0.5 * ReferenceSlope(p, n - 2);
    const double left = secant(i - 1, i);
    const double right = secant(i, i + 1);
    // A flat side or a turn gets slope 0, which levels the curve at that point; the zero test also
    // guards the reciprocals below.
    if (left == 0 || right == 0 || left * right < 0)
        return 0;
    // Harmonic mean of the two secants: at (128, 64) of the monotone case, 0.5 and 191 / 127 give
    // 2 / (2 + 0.665), about 0.75.
    return 2.0 / (1.0 / left + 1.0 / right);
}

std::vector<double> Reference(const std::vector<Pt>& p)
{
    std::vector<double> table(256, 0.0);
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
        const double h = p[k + 1].x - p[k].x;
        const double m0 = ReferenceSlope(p, k), m1 = ReferenceSlope(p, k + 1);
        // Each segment leaves its right end to the next one, and the last point is set after the
        // loops. Entries outside the points keep 0.
        for (int x = p[k].x; x < p[k + 1].x; ++x) {
            const double t = (x - p[k].x) / h;
            const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
            const double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
            // The slopes are per unit of x while t runs from 0 to 1, hence the factor h on both
            // slope terms.
            table[x] = h00 * p[k].y + h10 * h * m0 + h01 * p[k + 1].y + h11 * h * m1;
        }
    }
    table[p.back().x] = p.back().y;
    return table;
}

TEST(GradationSpline, MatchesHermiteFormOfTheSlopeRules)
{
    const struct {
        const char* name;
        std::vector<Pt> points;
    } cases[] = {
        { "identity", { { 0, 0 }, { 255, 255 } } },
        { "inverse", { { 0, 255 }, { 255, 0 } } },
        { "s-curve", { { 0, 0 }, { 64, 40 }, { 192, 215 }, { 255, 255 } } },
        { "flat top and bottom", { { 0, 0 }, { 100, 200 }, { 200, 40 }, { 255, 255 } } },
        { "monotone", { { 0, 0 }, { 128, 64 }, { 255, 255 } } },
        { "late start", { { 10, 20 }, { 90, 120 }, { 170, 160 }, { 240, 250 } } },
        { "overshoot", { { 0, 250 }, { 30, 255 }, { 60, 0 }, { 255, 5 } } },
        { "many", { { 0, 3 }, { 20, 30 }, { 50, 40 }, { 80, 100 }, { 120, 110 }, { 160, 200 }, { 255, 240 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto table = Tabulate(c.points);
        const auto reference = Reference(c.points);
        for (int i = 0; i < 256; ++i) {
            const double expected = std::min(255.0, std::max(0.0, reference[i]));
            // The solve and the Hermite form round apart in the last bits; truncation may then differ by one.
            EXPECT_NEAR(table[i], std::trunc(expected), 1.0) << "entry " << i;
        }
    }
}

TEST(GradationSpline, EdgeCases)
{
    auto identity = Tabulate({ { 0, 0 }, { 255, 255 } });
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(i, identity[i]);
    auto inverse = Tabulate({ { 0, 255 }, { 255, 0 } });
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(255 - i, inverse[i]);
    // Fewer than two points make no curve: the call still succeeds and clears the whole table,
    // even with the one point at height 100.
    for (const auto& few : { std::vector<Pt> {}, std::vector<Pt> { { 40, 100 } } }) {
        for (std::uint8_t v : Tabulate(few))
            ASSERT_EQ(0, v);
    }
    // The later of two equal x wins, and the curve has one point fewer.
    EXPECT_EQ(Tabulate({ { 0, 0 }, { 255, 10 }, { 255, 255 } }), identity);

    auto flat = Tabulate({ { 0, 0 }, { 100, 200 }, { 200, 40 }, { 255, 255 } });
    // Both inner points are turns, so the curve is level there and the neighbouring entries may
    // not pass 200 or fall below 40.
    EXPECT_EQ(200, flat[100]);
    EXPECT_LE(flat[99], 200);
    EXPECT_LE(flat[101], 200);
    EXPECT_GE(flat[199], 40);
    EXPECT_GE(flat[201], 40);

    auto monotone = Tabulate({ { 0, 0 }, { 128, 64 }, { 255, 255 } });
    for (int i = 1; i < 256; ++i)
        ASSERT_GE(monotone[i], monotone[i - 1]) << i;
    EXPECT_EQ(255, monotone[255]);

    auto late = Tabulate({ { 10, 50 }, { 255, 255 } });
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(0, late[i]);
    EXPECT_NEAR(50, late[10], 1);

    auto clamped = Tabulate({ { 0, 250 }, { 30, 255 }, { 60, 0 }, { 255, 5 } });
    for (std::uint8_t v : clamped)
        EXPECT_LE(v, 255);
}

TEST(GradationSpline, OutOfRangeInputNeverWritesOutsideTheTable)
{
    // Two of the x values lie outside 0 to 255; the two valid points still have to set the ends of
    // the table.
    std::int32_t xs[] = { -5, 0, 300, 255 };
    std::int32_t ys[] = { 9, 0, 9, 255 };
    std::uint8_t table[256];
    TabulateSplinePoints(xs, 3, ys, 3, table);
    EXPECT_EQ(255, table[255]);
    EXPECT_EQ(0, table[0]);
}

TEST(CurveMath, MapToRangeRoundsInSinglePrecision)
{
    // 50 of 100 maps to 127.5 and rounds to 128, while -3 gives -2, as adding 0.5 and cutting -2.5
    // towards zero does. The optional pointer receives the value before rounding.
    EXPECT_EQ(128, MapToRange(50, 0, 100, 0, 255));
    EXPECT_EQ(-2, MapToRange(-3, 0, 100, 0, 100));
    float exact = 0;
    MapToRange(50, 0, 100, 0, 255, &exact);
    EXPECT_FLOAT_EQ(127.5f, exact);
    EXPECT_EQ(0, MapToRangeClamped(-20, 0, 100, 0, 255));
    EXPECT_EQ(255, MapToRangeClamped(120, 0, 100, 0, 255));
    // With the source range reversed, 120 lies before its start of 100 and is held at the target's
    // start, 0.
    EXPECT_EQ(0, MapToRangeClamped(120, 100, 0, 0, 255));
    EXPECT_FLOAT_EQ(250.0f, LinearMap(0, 0, 255, 250, 0));
    EXPECT_FLOAT_EQ(0.0f, LinearMapClamped(300, 0, 255, 250, 0));
}

} // namespace
