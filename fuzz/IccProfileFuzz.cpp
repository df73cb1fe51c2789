// Fuzz target of the ICC profile reader: the header, the colour space and device class, and the description
// of any file are read or refused without reading past what the file holds. Past the header, the reader walks
// the tag table to the description tag and has the colour library read it: a description shown must come
// from a description tag the table places inside the file, and be no longer than that tag. The seeds hold
// tag tables of both versions (v2 text descriptions, v4 multi-language records, tags that share their data)
// and the dictionary the tag and type signatures.
#include "core/IccProfile.h"

#include <algorithm>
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

std::uint32_t Big32(const uint8_t* bytes)
{
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16)
        | (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

// The size of the largest description tag the file's tag table places wholly inside the file; 0 when none.
std::uint64_t LargestDescriptionTag(const uint8_t* data, size_t size)
{
    if (size < 132)
        return 0;
    const std::uint64_t count = Big32(data + 128);
    std::uint64_t largest = 0;
    for (std::uint64_t i = 0; i < count && 132 + 12 * (i + 1) <= size; ++i) {
        const uint8_t* entry = data + 132 + 12 * i;
        const std::uint64_t offset = Big32(entry + 4);
        const std::uint64_t length = Big32(entry + 8);
        if (Big32(entry) == IccSignature("desc") && offset + length <= size)
            largest = std::max(largest, length);
    }
    return largest;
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
    if (!description.empty() && description.length() > LargestDescriptionTag(data, size))
        __builtin_trap();
    return 0;
}
