// Screen colours for swatches: Lab, XYZ and ink values turned into RGB. Small numeric helpers, not a
// colour management engine (the server manages colour for real).
#pragma once

#include <cstdint>

// Byte order reversal.
std::uint16_t SwapBytes16(std::uint16_t value);
std::uint32_t SwapBytes32(std::uint32_t value);

// Lab (L 0..100) to XYZ (0..100) for a D50 white, without the linear segment near black.
void LabToXyz(double L, double a, double b, double& X, double& Y, double& Z);

// The RGB matrices of XyzToRgb.
constexpr int kRgbMatrixWideGamutD50 = 1;
constexpr int kRgbMatrixSrgb = 2;
constexpr int kRgbMatrixNtsc = 3;

// XYZ (0..100) to 0..255 RGB through one of the three matrices and the sRGB curve; any other matrix
// gives black.
void XyzToRgb(double X, double Y, double Z, int& R, int& G, int& B, int matrix);

void LabToRgb(double L, double a, double b, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);

void CmykToRgb(
    std::uint8_t C, std::uint8_t M, std::uint8_t Y, std::uint8_t K, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);

// Screen colour of a seven-ink spot colour (C, M, Y, K and the red, green, blue inks).
void CmykrgbToRgb(std::uint8_t C, std::uint8_t M, std::uint8_t Y, std::uint8_t K, std::uint8_t inkR, std::uint8_t inkG,
    std::uint8_t inkB, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);

// Screen colour of a six-ink spot colour (C, M, Y, K, orange and green).
void CmykogToRgb(std::uint8_t C, std::uint8_t M, std::uint8_t Y, std::uint8_t K, std::uint8_t inkO, std::uint8_t inkG,
    std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);
