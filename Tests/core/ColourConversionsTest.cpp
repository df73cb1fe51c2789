/*
 * Pins the colour arithmetic to known numbers: byte swapping, XYZ and Lab to screen RGB, and ink
 * mixtures to RGB. Most tests run a table of inputs against expected channels, including the edges
 * where values clip, clamp or round. The conversions return their results through reference
 * parameters.
 */
#include "core/ColourConversions.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Rgb = std::array<int, 3>;

TEST(ColourConversions, SwapBytes)
{
    EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
    EXPECT_EQ(SwapBytes32(0x61637370u), 0x70736361u);
    EXPECT_EQ(SwapBytes32(SwapBytes32(0xDEADBEEFu)), 0xDEADBEEFu);
}

TEST(ColourConversions, XyzToRgb)
{
    struct Case {
        double X, Y, Z;
        int matrix;
        Rgb rgb;
    };
    // XYZ is scaled so that white has Y 100. The selectors 0 and 4 turn the same white into black,
    // so a caller gets no other sign of a wrong matrix number.
    const Case cases[] = {
        { 0, 0, 0, 2, { 0, 0, 0 } }, { 95.047, 100, 108.883, 2, { 255, 255, 255 } }, // D65 white in sRGB
        { 95.047, 100, 108.883, 4, { 0, 0, 0 } }, // unknown matrix
        { 95.047, 100, 108.883, 0, { 0, 0, 0 } }, { 41.24, 21.26, 1.93, 2, { 255, 0, 0 } }, // sRGB red primary
        { 200, 200, 200, 3, { 255, 255, 255 } }, // clipped above
        { -50, 0, 0, 1, { 0, 142, 0 } }, // negative linear values clip at 0
    };
    for (const Case& c : cases) {
        Rgb rgb {};
        XyzToRgb(c.X, c.Y, c.Z, rgb[0], rgb[1], rgb[2], c.matrix);
        EXPECT_EQ(rgb, c.rgb) << c.X << " " << c.Y << " " << c.Z << " matrix " << c.matrix;
    }
}

TEST(ColourConversions, LabToRgb)
{
    struct Case {
        double L, a, b;
        Rgb rgb;
    };
    // At L 0 the cube gives (16 / 116)^3, about 0.0026, and the linear part of the sRGB curve
    // makes that 0.0026 * 12.92 * 255, about 9.
    const Case cases[] = {
        { 100, 0, 0, { 255, 255, 255 } }, { 50, 0, 0, { 119, 119, 119 } },
        { 0, 0, 0, { 9, 9, 9 } }, // no linear segment: L 0 is not black
    };
    for (const Case& c : cases) {
        std::uint8_t r = 0, g = 0, b = 0;
        LabToRgb(c.L, c.a, c.b, r, g, b);
        EXPECT_EQ((Rgb { r, g, b }), c.rgb) << c.L << " " << c.a << " " << c.b;
    }
}

TEST(ColourConversions, LabToXyzClampsNegativeValues)
{
    double X = -1, Y = -1, Z = -1;
    LabToXyz(100, 0, 0, X, Y, Z);
    EXPECT_NEAR(X, 96.42, 1e-3);
    EXPECT_NEAR(Y, 100.0, 1e-9);
    EXPECT_NEAR(Z, 82.53, 1e-3);
    LabToXyz(-30, 0, 0, X, Y, Z); // fy < 0 gives a negative Y
    EXPECT_EQ(Y, 0.0);
    // With L 50, fx is 66 / 116 - 2000 / 500 and fz is 66 / 116 - 2000 / 200, both negative, so X
    // and Z clamp.
    LabToXyz(50, -2000, 2000, X, Y, Z);
    EXPECT_EQ(X, 0.0);
    EXPECT_EQ(Z, 0.0);
}

TEST(ColourConversions, InkToScreen)
{
    struct Case {
        std::array<int, 4> cmyk;
        Rgb rgb;
    };
    // In the last row black 51 leaves 255 - 51 = 204, and magenta 128 leaves 204 * 127 / 255 =
    // 101.6 of that, expected as 102: this conversion rounds.
    const Case cases[] = {
        { { 0, 0, 0, 0 }, { 255, 255, 255 } },
        { { 255, 0, 0, 0 }, { 0, 255, 255 } },
        { { 128, 0, 0, 0 }, { 127, 255, 255 } },
        { { 0, 0, 0, 255 }, { 0, 0, 0 } },
        { { 0, 128, 64, 51 }, { 204, 102, 153 } },
    };
    for (const Case& c : cases) {
        std::uint8_t r = 0, g = 0, b = 0;
        CmykToRgb(c.cmyk[0], c.cmyk[1], c.cmyk[2], c.cmyk[3], r, g, b);
        EXPECT_EQ((Rgb { r, g, b }), c.rgb);
    }

    std::uint8_t r = 0, g = 0, b = 0;
    // The three inputs after black are amounts of red, green and blue ink, not light, so with
    // every input at zero the result is white.
    CmykrgbToRgb(0, 0, 0, 0, 255, 0, 0, r, g, b);
    EXPECT_EQ((Rgb { r, g, b }), (Rgb { 255, 0, 0 }));
    CmykrgbToRgb(0, 0, 0, 0, 0, 0, 0, r, g, b);
    EXPECT_EQ((Rgb { r, g, b }), (Rgb { 255, 255, 255 }));
    CmykrgbToRgb(0, 0, 0, 0, 128, 0, 0, r, g, b);
    EXPECT_EQ((Rgb { r, g, b }), (Rgb { 255, 127, 127 })); // truncated, not rounded

    CmykogToRgb(0, 0, 0, 0, 0, 0, r, g, b);
    EXPECT_EQ((Rgb { r, g, b }), (Rgb { 255, 255, 255 }));
    CmykogToRgb(0, 0, 0, 0, 255, 0, r, g, b); // orange: some magenta, more yellow
    EXPECT_EQ((Rgb { r, g, b }), (Rgb { 255, 120, 39 }));
    CmykogToRgb(0, 0, 0, 0, 0, 255, r, g, b); // green: cyan and yellow
    EXPECT_EQ((Rgb { r, g, b }), (Rgb { 49, 255, 105 }));
    CmykogToRgb(255, 255, 255, 0, 255, 255, r, g, b); // saturated inks stay at 255
    EXPECT_EQ((Rgb { r, g, b }), (Rgb { 0, 0, 0 }));
}

} // namespace
