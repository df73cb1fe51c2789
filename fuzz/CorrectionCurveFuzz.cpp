// Fuzz target of the correction curve file reader: any input is read or refused; what is read writes and
// reads back to the same points.
#include "editors/CorrectionCurveFile.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::array<CorrectionCurveData, kCorrectionCurveCount> curves;
    if (ParseCorrectionCurveFile(text, curves) != CorrectionFileStatus::Ok) {
        for (const auto& curve : curves) {
            if (!curve.points.empty())
                __builtin_trap();
        }
        return 0;
    }
    for (auto& curve : curves) {
        for (auto& point : curve.points) {
            point.first = std::min(255, std::max(0, point.first));
            point.second = std::min(255, std::max(0, point.second));
        }
    }
    std::array<CorrectionCurveData, kCorrectionCurveCount> again;
    if (ParseCorrectionCurveFile(FormatCorrectionCurveFile(curves, "01-01-01"), again) != CorrectionFileStatus::Ok)
        __builtin_trap();
    for (int c = 0; c < kCorrectionCurveCount; ++c) {
        if (again[c].points != curves[c].points)
            __builtin_trap();
    }
    return 0;
}
