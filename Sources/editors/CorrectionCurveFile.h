// The correction curve file (".vcc" gradation presets, first line "CC06"): seven curve blocks of control
// points and tabulated tables, then a fixed trailer. Pure text in and out; the curve editor applies it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int kCorrectionCurveCount = 7;

// One curve as the file holds it: control points in value units (0..255 on both axes) and its table.
struct CorrectionCurveData {
    std::vector<std::pair<int, int>> points; // (x, y)
    std::array<std::uint8_t, 256> table {};
};

enum class CorrectionFileStatus {
    Ok,
    BadMagic, // empty, or the first line does not start with "CC06"
    BadBlock, // a block does not start with "BEGIN", or its point count is unusable
    Truncated, // the file ends inside the seven curve blocks
    OutOfRange, // a point value lies outside 0..1 (or is not a number)
};

// The whole file text, lines ended by CR LF. date is the "%m-%d-%y" text of the trailer.
std::string FormatCorrectionCurveFile(
    const std::array<CorrectionCurveData, kCorrectionCurveCount>& curves, const std::string& date);

// Reads the seven curves' points (tables and trailer are skipped). Anything but Ok leaves curves empty. An empty
// line between a block's points and its table, as some writers put there, is passed over.
CorrectionFileStatus ParseCorrectionCurveFile(
    const std::string& text, std::array<CorrectionCurveData, kCorrectionCurveCount>& curves);

// One point line ("%2.5f %2.5f": output fraction, then input fraction, always with a dot) and back.
std::string FormatCorrectionPointLine(int x, int y);
std::pair<int, int> ParseCorrectionPointLine(const std::string& line);
// The same, false when either value lies outside 0..1: such a point has no place on the curve, and a curve
// left without it would be saved as a file that no reader takes back.
bool ParseCorrectionPointLineInRange(const std::string& line, std::pair<int, int>& point);
