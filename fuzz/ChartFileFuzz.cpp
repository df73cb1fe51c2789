// Fuzz target of the chart file reader: any bytes give one of the reader's answers; a chart that reads names a
// device kind, one that does not names none.
#include "Platform/charts/ChartFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::ChartInfo info;
    const Platform::ChartStatus status
        = Platform::ParseChartText(std::string(reinterpret_cast<const char*>(data), size), info);
    if ((status == Platform::ChartStatus::Ok) != (info.deviceKind >= 0)) {
        std::fprintf(stderr, "status and device kind disagree\n");
        std::abort();
    }
    return 0;
}
