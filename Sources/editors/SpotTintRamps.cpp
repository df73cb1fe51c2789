/*
 * Expands a few tint patches, each a tint percentage with L*a*b* and ink values, into a ramp of
 * 256 steps. ComputeTintRamps filters and sorts the patches, fills a fine scale with positions 0
 * to 4080 for each channel the type uses, and samples that scale at each sixteenth position. The
 * number of patches left decides between interpolation with smoothing, a cubic spline and a
 * straight line. From three patches on, L*a*b* is worked on as XYZ and converted back before
 * sampling. MakeWeightCurve stands apart and builds a 256-entry byte curve.
 */
#include "editors/SpotTintRamps.h"

#include "editors/SpotColorEntry.h"

#include <algorithm>
#include <cmath>

namespace {

// Channels on the fine scale: 0..2 L, a, b (or X, Y, Z while working), 3..10 the inks.
constexpr int kChannelCount = 11;
// Channel kFirstInk + n on the fine scale corresponds to inks[n] of a patch.
constexpr int kFirstInk = 3;

// Folds pairs of type codes into one class. An unlisted type gives 0, which has neither L*a*b* nor
// inks, so its ramp carries only the tint percentages.
int ChannelClass(std::int32_t type)
{
    switch (type) {
    case 2:
    case 3:
        return 2;
    case 4:
    case 5:
        return 4;
    case 6:
    case 7:
        return 6;
    case 8:
    case 9:
        return 8;
    case 1024:
    case 1025:
        return 1024;
    default:
        return 0;
    }
}

// Class 2 is L*a*b* alone and has no inks; class 6 has the four process inks besides L*a*b*.
std::vector<int> InkChannels(int channelClass)
{
    std::vector<int> inks;
    if (channelClass == 0 || channelClass == 2)
        return inks;
    inks = { kInkCyan, kInkMagenta, kInkYellow, kInkBlack };
    if (channelClass == 8) {
        inks.push_back(kInkOrange);
        inks.push_back(kInkGreen);
    }
    if (channelClass == 1024) {
        inks.push_back(kInkRed);
        inks.push_back(kInkGreen);
        inks.push_back(kInkBlue);
    }
    return inks;
}

bool HasLab(int channelClass)
{
    return channelClass == 2 || channelClass == 6;
}

// With xyz set, the first three channels read X, Y and Z, which hold values only after
// ComputeTintRamps has converted the patches.
float ChannelValue(const TintPatch& patch, int channel, bool xyz)
{
    if (channel < kFirstInk) {
        if (xyz)
            return channel == 0 ? patch.X : channel == 1 ? patch.Y : patch.Z;
        return channel == 0 ? patch.L : channel == 1 ? patch.a : patch.b;
    }
    return patch.inks[channel - kFirstInk];
}

// Needs patches sorted by rising tint and writes only from the first patch to the last. Tint 20
// lands on 16 * 51 = 816 and tint 40 on 1632, so position 1224 gets the mean of the two.
void InterpolatePatches(const std::vector<TintPatch>& patches, int channel, bool xyz, std::vector<float>& out)
{
    for (std::size_t k = 0; k + 1 < patches.size(); ++k) {
        const int p = 16 * static_cast<int>(patches[k].tint * 2.55 + 0.5);
        const int q = 16 * static_cast<int>(patches[k + 1].tint * 2.55 + 0.5);
        const float from = ChannelValue(patches[k], channel, xyz);
        const float to = ChannelValue(patches[k + 1], channel, xyz);
        // If both ends fall on one position, the later value is taken instead of dividing by zero.
        for (int s = p; s <= q && s < kFineSteps; ++s)
            out[s] = q == p ? to : from + (to - from) * (s - p) / static_cast<float>(q - p);
    }
}

// Ten passes of a moving mean over the eight neighbours on each side, leaving out the centre.
// Nearer than eight to an end the window shrinks to stay symmetric: position 3 averages 0, 1, 2,
// 4, 5 and 6. Positions 0 and 4080 are not changed. Each pass reads values and writes next, so it
// does not pick up its own results.
void SmoothChannel(std::vector<float>& values)
{
    std::vector<float> next(values.size());
    for (int pass = 0; pass < 10; ++pass) {
        next = values;
        for (int k = 1; k <= 7; ++k) {
            float sum = 0;
            for (int j = 0; j <= 2 * k; ++j)
                sum += j == k ? 0 : values[j];
            next[k] = sum / (2 * k);
            float sumEnd = 0;
            for (int j = 4080 - 2 * k; j <= 4080; ++j)
                sumEnd += j == 4080 - k ? 0 : values[j];
            next[4080 - k] = sumEnd / (2 * k);
        }
        for (int c = 8; c <= 4072; ++c) {
            float sum = 0;
            for (int j = c - 8; j <= c + 8; ++j)
                sum += j == c ? 0 : values[j];
            next[c] = sum / 16;
        }
        values.swap(next);
    }
}

void SplineTable(const std::vector<std::pair<int, int>>& points, std::vector<std::uint16_t>& table)
{
    table.assign(kFineSteps, 0);
    SplineCurveSet set;
    // The set points into table's storage, so table must not be resized before Tabulate has run.
    set.tables[0] = table.data();
    set.pointCounts[0] = static_cast<std::int32_t>(std::min<std::size_t>(points.size(), 21));
    for (int i = 0; i < set.pointCounts[0]; ++i) {
        set.points[0][i][0] = points[i].first;
        set.points[0][i][1] = points[i].second;
    }
    calcSpline spline;
    // If Prepare refuses the points, the table stays all zero.
    if (spline.Prepare(set, 0))
        spline.Tabulate(set, 0);
}

// The spline takes integers from 0 to 4080, so the channel's own range is stretched over that
// scale and shrunk back afterwards. With low 20 and high 60, a value of 30 becomes 1020 and
// returns as 20 + 40 * 1020 / 4080 = 30.
void SplineChannelScaled(const std::vector<TintPatch>& patches, int channel, std::vector<float>& out)
{
    float low = ChannelValue(patches.front(), channel, true);
    float high = low;
    for (const TintPatch& patch : patches) {
        low = std::min(low, ChannelValue(patch, channel, true));
        high = std::max(high, ChannelValue(patch, channel, true));
    }
    // A constant channel has no range to divide by and is filled directly.
    if (high == low) {
        std::fill(out.begin(), out.end(), low);
        return;
    }
    std::vector<std::pair<int, int>> points;
    for (const TintPatch& patch : patches) {
        const float v = ChannelValue(patch, channel, true);
        // The position is truncated, not snapped to a multiple of 16: tint 33 lands on 1346, where
        // InterpolatePatches puts it on 1344.
        points.emplace_back(
            static_cast<int>(patch.tint * 40.8), static_cast<int>(std::floor((v - low) / (high - low) * 4080 + 0.5)));
    }
    std::vector<std::uint16_t> table;
    SplineTable(points, table);
    for (int s = 0; s < kFineSteps; ++s)
        out[s] = low + (high - low) * table[s] / 4080.0f;
}

// Inks already have a fixed range of 0 to 100, so no stretching is needed: 25 percent becomes 1020
// and reads back as 25.
void SplineChannelPercent(const std::vector<TintPatch>& patches, int channel, std::vector<float>& out)
{
    std::vector<std::pair<int, int>> points;
    for (const TintPatch& patch : patches) {
        const float v = ChannelValue(patch, channel, false);
        points.emplace_back(static_cast<int>(patch.tint * 40.8), static_cast<int>(std::floor(v / 100 * 4080 + 0.5)));
    }
    std::vector<std::uint16_t> table;
    SplineTable(points, table);
    for (int s = 0; s < kFineSteps; ++s)
        out[s] = table[s] * 100.0f / 4080.0f;
}

// Both limits are included; a NaN fails the comparison and so gets its patch dropped.
bool InRange(float value, float low, float high)
{
    return value >= low && value <= high;
}

} // namespace

// Drops patches with any value out of range, including L*a*b* values of a type that uses only
// inks. Of two valid patches with one tint the later wins and moves to the end: tints 0, 50, 100,
// 50 leave 0, 100, 50. The out array needs room for count patches.
int ValidatePatches(const TintPatch* patches, int count, TintPatch* out)
{
    std::vector<TintPatch> kept;
    for (int i = 0; i < count; ++i) {
        const TintPatch& patch = patches[i];
        bool ok = patch.tint >= 0 && patch.tint <= 100 && InRange(patch.L, 0, 100) && InRange(patch.a, -128, 127)
            && InRange(patch.b, -128, 127);
        for (float ink : patch.inks)
            ok = ok && InRange(ink, 0, 100);
        if (!ok)
            continue;
        auto same = std::find_if(kept.begin(), kept.end(), [&](const TintPatch& p) { return p.tint == patch.tint; });
        if (same != kept.end())
            kept.erase(same);
        kept.push_back(patch);
    }
    std::copy(kept.begin(), kept.end(), out);
    return static_cast<int>(kept.size());
}

int ComputeTintRamps(const TintPatch* patches, int count, std::int32_t type, TintPatch out[256])
{
    for (int i = 0; i < 256; ++i)
        out[i] = TintPatch();
    const int channelClass = ChannelClass(type);
    std::vector<TintPatch> kept(std::max(count, 0));
    const int d = count > 0 ? ValidatePatches(patches, count, kept.data()) : 0;
    kept.resize(d);
    const bool xyz = d >= 3 && (channelClass == 2 || channelClass == 4 || channelClass == 6);
    if (xyz) {
        for (TintPatch& patch : kept) {
            double X, Y, Z;
            LabToXyzD50(patch.L, patch.a, patch.b, X, Y, Z);
            patch.X = static_cast<float>(std::max(0.0, X));
            patch.Y = static_cast<float>(std::max(0.0, Y));
            patch.Z = static_cast<float>(std::max(0.0, Z));
        }
    }
    // The fine-scale methods need rising tints, and ValidatePatches can leave them out of order.
    std::stable_sort(kept.begin(), kept.end(), [](const TintPatch& a, const TintPatch& b) { return a.tint < b.tint; });

    std::vector<int> channels;
    if (HasLab(channelClass))
        channels = { 0, 1, 2 };
    for (int ink : InkChannels(channelClass))
        channels.push_back(kFirstInk + ink);

    std::vector<std::vector<float>> fine(kChannelCount, std::vector<float>(kFineSteps, 0.0f));
    for (int channel : channels) {
        std::vector<float>& values = fine[channel];
        // At most seven patches reach the spline, well within its 21 points. Two patches count
        // only at tints 0 and 100; any other case below three leaves the channel at zero, which
        // ends as L 0, a and b 128 and inks 0.
        if (d >= 8) {
            InterpolatePatches(kept, channel, xyz && channel < kFirstInk, values);
            SmoothChannel(values);
        } else if (d >= 3) {
            if (channel < kFirstInk)
                SplineChannelScaled(kept, channel, values);
            else
                SplineChannelPercent(kept, channel, values);
        } else if (d == 2 && kept[0].tint == 0 && kept[1].tint == 100) {
            const float from = ChannelValue(kept[0], channel, false);
            const float to = ChannelValue(kept[1], channel, false);
            for (int s = 0; s < kFineSteps; ++s)
                values[s] = from + s * (to - from) / 4080.0f;
        }
    }
    // The same condition under which the first three channels were filled with XYZ; the two must
    // change together.
    if (HasLab(channelClass) && d >= 3) {
        for (int s = 0; s < kFineSteps; ++s) {
            // Copied first because the results overwrite the same three positions.
            const double X = fine[0][s], Y = fine[1][s], Z = fine[2][s];
            fine[0][s] = static_cast<float>(XyzToLabComponent(X, Y, Z, 0, 0));
            fine[1][s] = static_cast<float>(XyzToLabComponent(X, Y, Z, 1, 0));
            fine[2][s] = static_cast<float>(XyzToLabComponent(X, Y, Z, 2, 0));
        }
    }
    // Scales to 16 bits, with negative values and NaN going to 0 and the top held at 65535. The
    // fraction is cut before toByte rounds: 50 percent ink gives 32767, then 127 rather than 128.
    auto quantise = [](double value, double scale) {
        const double q = value * scale;
        if (!(q > 0))
            return 0.0;
        return std::floor(std::min(q, 65535.0));
    };
    auto toByte = [](double q) { return static_cast<float>(std::floor(q * 255 / 65535 + 0.5)); };
    for (int i = 0; i < 256; ++i) {
        const int s = 16 * i;
        TintPatch& step = out[i];
        step.tint = static_cast<std::int32_t>(std::floor(i * 100.0 / 255 + 0.5));
        if (HasLab(channelClass)) {
            step.L = toByte(quantise(fine[0][s], 655.35));
            // The shift by 128 maps a and b from -128..127 to 0..255, so neutral is 128.
            step.a = toByte(quantise(fine[1][s] + 128, 65535.0 / 255));
            step.b = toByte(quantise(fine[2][s] + 128, 65535.0 / 255));
        }
        for (int ink : InkChannels(channelClass))
            step.inks[ink] = toByte(quantise(fine[kFirstInk + ink][s], 655.35));
    }
    return 1;
}

// Accepts 2 to 21 points with strictly rising x, which keeps the divisions by h defined. The y
// values are stored flipped as 4080 - y, and Tabulate flips them back. On 0 the members may be
// partly overwritten, so the object must not be used.
int calcSpline::Prepare(const SplineCurveSet& set, int curve)
{
    const int n = set.pointCounts[curve];
    if (n < 2 || n > 21)
        return 0;
    for (int i = 0; i < n; ++i) {
        const int x = set.points[curve][i][0];
        const int y = set.points[curve][i][1];
        if (x < 0 || x > 4080 || y < 0 || y > 4080)
            return 0;
        if (i > 0 && x <= set.points[curve][i - 1][0])
            return 0;
        m_x[i] = static_cast<float>(x);
        m_y[i] = static_cast<float>(4080 - y);
    }
    m_count = n;
    // Natural cubic spline (tension 0): second derivatives by the tridiagonal system, ends zero.
    const float p = 0.0f;
    // With p at 0 this is 1, so q equals h.
    const float r = 3.0f / (p * p + 3 * p + 3);
    float h[21] = {}, slope[21] = {}, q[21] = {};
    for (int i = 0; i + 1 < n; ++i) {
        h[i] = m_x[i + 1] - m_x[i];
        slope[i] = (m_y[i + 1] - m_y[i]) / h[i];
        q[i] = r * h[i];
    }
    float diag[21] = {}, rhs[21] = {};
    std::fill(m_m, m_m + 21, 0.0f);
    for (int i = 1; i + 1 < n; ++i) {
        diag[i] = (p + 2) * (q[i - 1] + q[i]);
        rhs[i] = 6 * (slope[i] - slope[i - 1]);
    }
    // Forward elimination, followed by back substitution from the last inner point. With two
    // points neither loop runs, and the curve is a straight line.
    for (int i = 2; i + 1 < n; ++i) {
        const float factor = q[i - 1] / diag[i - 1];
        diag[i] -= factor * q[i - 1];
        rhs[i] -= factor * rhs[i - 1];
    }
    for (int i = n - 2; i >= 1; --i)
        m_m[i] = (rhs[i] - (i + 1 < n - 1 ? q[i] * m_m[i + 1] : 0.0f)) / diag[i];
    // Coefficients for Value: at the left end d + c gives back the point's y, at the right end b +
    // a gives the next one.
    for (int i = 0; i + 1 < n; ++i) {
        m_c[i] = m_m[i] * h[i] * q[i] / 6;
        m_a[i] = m_m[i + 1] * h[i] * q[i] / 6;
        m_d[i] = m_y[i] - m_c[i];
        m_b[i] = m_y[i + 1] - m_a[i];
    }
    return 1;
}

float calcSpline::Value(float t) const
{
    // Stops at the last segment, so a t beyond the points extends the first or last cubic.
    int i = 0;
    while (i + 2 < m_count && t >= m_x[i + 1])
        ++i;
    const float h = m_x[i + 1] - m_x[i];
    const float u = (t - m_x[i]) / h;
    const float w = 1 - u;
    return m_b[i] * u + m_d[i] * w + m_c[i] * w * w * w + m_a[i] * u * u * u;
}

// Needs a successful Prepare and a table of 4081 entries. Outside the points the curve continues
// flat with the end values.
void calcSpline::Tabulate(SplineCurveSet& set, int curve)
{
    std::uint16_t* table = set.tables[curve];
    if (!table || m_count < 2)
        return;
    const int first = static_cast<int>(m_x[0]);
    const int last = static_cast<int>(m_x[m_count - 1]);
    for (int t = first; t <= last; ++t) {
        // A cubic can overshoot between its points, hence the clamp.
        const float value = std::floor(Value(static_cast<float>(t)) + 0.5f);
        table[t] = static_cast<std::uint16_t>(std::clamp(value, 0.0f, 4080.0f));
    }
    for (int t = 0; t < first; ++t)
        table[t] = static_cast<std::uint16_t>(m_y[0]);
    for (int t = last; t <= 4080; ++t)
        table[t] = static_cast<std::uint16_t>(m_y[m_count - 1]);
    // Must come last, since the fills above also write flipped values: a y of 1020 is stored as
    // 3060 and becomes 1020 again here.
    for (int t = 0; t <= 4080; ++t)
        table[t] = static_cast<std::uint16_t>(4080 - table[t]);
}

// L 100 with a and b 0 gives the white 96.4, 100, 82.49; L 50 gives Y of about 18.42. Strong a or
// b values can make X or Z negative, which ComputeTintRamps cuts to 0.
void LabToXyzD50(double L, double a, double b, double& X, double& Y, double& Z)
{
    L = std::clamp(L, 0.0, 100.0);
    const double fy = (L + 16) / 116;
    const double fx = fy + a / 500;
    const double fz = fy - b / 200;
    auto f = [](double v) { return v > 0.20689 ? v * v * v : (v - 16.0 / 116) / 7.787; };
    X = 96.4 * f(fx);
    Y = 100 * f(fy);
    Z = 82.49 * f(fz);
}

// Inverse of LabToXyzD50 when whiteIndex is 0, the row with the same white. An index outside 0 to
// 3 is clamped, and any component other than 0 or 1 yields b.
double XyzToLabComponent(double X, double Y, double Z, int component, int whiteIndex)
{
    static const double whites[4][3]
        = { { 96.4, 100, 82.49 }, { 95.04, 100, 108.89 }, { 98.07, 100, 118.23 }, { 109.85, 100, 35.58 } };
    const double* white = whites[std::clamp(whiteIndex, 0, 3)];
    Y = std::clamp(Y, 0.0, 100.0);
    Z = std::max(Z, 0.0);
    auto g = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    const double gy = g(Y / white[1]);
    switch (component) {
    case 0:
        return 116 * gy - 16;
    case 1:
        return 500 * (g(X / white[0]) - gy);
    default:
        return 200 * (gy - g(Z / white[2]));
    }
}

// Strength sets the height and exponent the bend. With strength 10000 the height is 255: exponent
// 100 gives out[i] = i, while exponent 50 makes e 2 and lifts entry 128 to 192. An exponent of 0
// or less uses e 1000, a jump close to the full height right after entry 0. The height must stay
// within 0 to 255 to fit the bytes.
void MakeWeightCurve(std::uint8_t out[256], int strength, int exponent)
{
    const double m = strength * 2.55 / 100;
    const double e = exponent > 0 ? 100.0 / exponent : 1000.0;
    if (e == 1.0) {
        for (int i = 0; i < 256; ++i)
            out[i] = static_cast<std::uint8_t>(static_cast<int>(i * m / 255 + 0.5));
        return;
    }
    for (int i = 0; i < 255; ++i)
        out[i] = static_cast<std::uint8_t>(static_cast<int>(m * (1 - std::pow((255 - i) / 255.0, e)) + 0.5));
    out[255] = static_cast<std::uint8_t>(static_cast<int>(m));
}
