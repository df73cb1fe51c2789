// The machine's load as /proc/loadavg gives it, printed beside every benchmark figure.
#pragma once

#include <fstream>
#include <string>

inline std::string MachineLoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string text;
    std::getline(in, text);
    return text;
}
