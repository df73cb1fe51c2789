/*
 * Turns Lab, XYZ and ink amounts into 8-bit RGB with plain arithmetic and no shared state. Lab
 * goes through XYZ and a matrix to linear RGB, then through a tone curve to bytes. Ink colours
 * skip XYZ: each ink takes light away from the channels it absorbs.
 */
#include "core/ColourConversions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kWhiteX = 96.42;
constexpr double kWhiteY = 100.0;
constexpr double kWhiteZ = 82.53;

struct Matrix {
    double m[3][3];
};

// Rows give R, G and B, columns take X, Y and Z; the kRgbMatrix constants minus 1 are the index.
constexpr Matrix kMatrices[3] = {
    { { { 1.75526, -0.483679, -0.253 }, { -0.544134, 1.50688, 0.0215528 }, { 0.00634681, -0.0175762, 1.2257 } } },
    { { { 3.240479, -1.53715, -0.498535 }, { -0.969256, 1.875992, 0.041556 }, { 0.055648, -0.204043, 1.057311 } } },
    { { { 1.91049, -0.532592, -0.288284 }, { -0.98431, 1.99845, 0.028298 }, { 0.0583744, -0.118518, 0.898611 } } },
};

double Compand(double v)
{
    // The straight piece keeps dark values off the steep start of the power curve; 1.0 maps to
    // 1.055 - 0.055 = 1.0.
    return v > 0.00304 ? 1.055 * std::pow(v, 0.4166666666666667) - 0.055 : 12.92 * v;
}

int ToByteRange(double channel)
{
    // Halves round up; the clamp comes before the conversion so that no value overflows an int.
    const double scaled = std::floor(channel * 255.0 + 0.5);
    return static_cast<int>(std::clamp(scaled, 0.0, 255.0));
}

std::uint8_t InkToScreen(int k, int ink)
{
    // k is the light black leaves over: k 155 and ink 100 give 155 * 155 / 255 = 94.2, so 94.
    return static_cast<std::uint8_t>(std::floor(k * (255 - ink) / 255.0 + 0.5));
}

std::uint8_t LimitTo255(double value)
{
    return static_cast<std::uint8_t>(std::min(value, 255.0));
}

} // namespace

std::uint16_t SwapBytes16(std::uint16_t value)
{
    // The shift works on an int, so the cast has to drop the bits above 16: 0x1234 becomes 0x3412.
    return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

std::uint32_t SwapBytes32(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

void LabToXyz(double L, double a, double b, double& X, double& Y, double& Z)
{
    // L 100 gives fy 1 and Y 100; L 0 still gives Y of about 0.26, because the cube is used down
    // to black.
    const double fy = (L + 16.0) / 116.0;
    Y = kWhiteY * fy * fy * fy;
    const double f = std::pow(Y / 100.0, 0.33333333);
    const double fx = f + a / 500.0;
    const double fz = f - b / 200.0;
    X = kWhiteX * fx * fx * fx;
    Z = kWhiteZ * fz * fz * fz;
    // A large b can make fz negative, and its cube with it; such values end at 0.
    X = std::max(X, 0.0);
    Y = std::max(Y, 0.0);
    Z = std::max(Z, 0.0);
}

void XyzToRgb(double X, double Y, double Z, int& R, int& G, int& B, int matrix)
{
    // Keeps the index into kMatrices within its three entries.
    if (matrix < kRgbMatrixWideGamutD50 || matrix > kRgbMatrixNtsc) {
        R = G = B = 0;
        return;
    }
    const double xyz[3] = { X / 100.0, Y / 100.0, Z / 100.0 };
    const Matrix& m = kMatrices[matrix - 1];
    int* const out[3] = { &R, &G, &B };
    for (int row = 0; row < 3; ++row) {
        const double linear = m.m[row][0] * xyz[0] + m.m[row][1] * xyz[1] + m.m[row][2] * xyz[2];
        *out[row] = ToByteRange(Compand(linear));
    }
}

void LabToRgb(double L, double a, double b, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B)
{
    double X = 0, Y = 0, Z = 0;
    LabToXyz(L, a, b, X, Y, Z);
    int r = 0, g = 0, bl = 0;
    XyzToRgb(X, Y, Z, r, g, bl, kRgbMatrixWideGamutD50);
    R = static_cast<std::uint8_t>(r);
    G = static_cast<std::uint8_t>(g);
    B = static_cast<std::uint8_t>(bl);
}

void CmykToRgb(
    std::uint8_t C, std::uint8_t M, std::uint8_t Y, std::uint8_t K, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B)
{
    const int k = 255 - K;
    R = InkToScreen(k, C);
    G = InkToScreen(k, M);
    B = InkToScreen(k, Y);
}

void CmykrgbToRgb(std::uint8_t C, std::uint8_t M, std::uint8_t Y, std::uint8_t K, std::uint8_t inkR, std::uint8_t inkG,
    std::uint8_t inkB, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B)
{
    std::uint8_t r = 0, g = 0, b = 0;
    // 65025 is 255 * 255. An extra ink dims the two channels other than its own: r 255 with green
    // ink 128 gives 255 * 127 * 255 / 65025 = 127.
    CmykToRgb(C, M, Y, K, r, g, b);
    // Integer arithmetic truncates towards zero, as the screen swatches always did.
    R = static_cast<std::uint8_t>(std::min(r * (255 - inkG) * (255 - inkB) / 65025, 255));
    G = static_cast<std::uint8_t>(std::min(g * (255 - inkR) * (255 - inkB) / 65025, 255));
    B = static_cast<std::uint8_t>(std::min(b * (255 - inkR) * (255 - inkG) / 65025, 255));
}

void CmykogToRgb(std::uint8_t C, std::uint8_t M, std::uint8_t Y, std::uint8_t K, std::uint8_t inkO, std::uint8_t inkG,
    std::uint8_t& R, std::uint8_t& G, std::uint8_t& B)
{
    // Orange and green are first expressed as cyan, magenta and yellow, weighted by the cosine of
    // an angle in radians: green 100 adds about 81 to C and 59 to Y.
    const double c = std::min(C + inkG * std::cos(0.6283), 255.0);
    const double m = std::min(M + inkO * std::cos(1.0122611111111113), 255.0);
    const double y = std::min(Y + inkO * std::cos(0.5584888888888889) + inkG * std::cos(0.94245), 255.0);
    const int k = 255 - K;
    R = LimitTo255(std::floor(k * (255.0 - c) / 255.0 + 0.5));
    G = LimitTo255(std::floor(k * (255.0 - m) / 255.0 + 0.5));
    B = LimitTo255(std::floor(k * (255.0 - y) / 255.0 + 0.5));
}
