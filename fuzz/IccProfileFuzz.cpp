// Fuzz target of the ICC profile reader: the header, the colour space and device class, and the description
// of any file are read or refused without reading past what the file holds.
#include "core/IccProfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const std::string& ProfilePath()
{
    static const std::string path = [] {
        // In memory where the system has it: file writes and syncs then cost nothing, and each input runs
        // in microseconds rather than waiting for the disk.
        std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/icc-fuzz-XXXXXX";
        char* folder = pattern.data();
        if (::mkdtemp(folder) == nullptr)
            std::abort();
        return std::string(folder) + "/profile.icc";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = ProfilePath();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    IccProfileHeader header;
    const int code = ReadIccProfileHeader(path.c_str(), &header);
    if (size < kIccHeaderBytes && code != kIccTooShort)
        __builtin_trap();
    if (size >= kIccHeaderBytes) {
        std::uint8_t bytes[kIccHeaderBytes];
        std::memcpy(bytes, data, kIccHeaderBytes);
        const IccProfileHeader decoded = DecodeIccProfileHeader(bytes);
        if (decoded.deviceClass != header.deviceClass || decoded.colourSpace != header.colourSpace)
            __builtin_trap();
        if ((code == kIccOk) != (decoded.fileSignature == IccSignature("acsp")))
            __builtin_trap();
    }
    std::uint32_t colourSpace = 0, deviceClass = 0;
    if (GetIccProfileInfo(path.c_str(), &colourSpace, &deviceClass) != code)
        __builtin_trap();
    const wxString description = GetIccProfileDescription(wxString::FromUTF8(path.c_str()));
    (void)description.length();
    return 0;
}
