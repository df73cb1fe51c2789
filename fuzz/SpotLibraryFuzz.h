// The body both spot colour library fuzz targets share: the input is written to a file with the given
// suffix (the reader goes by what the file holds), loaded, and what loads must save and load again.
#pragma once

#include "editors/SpotColorLibrary.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

inline std::string SpotFuzzTempPath(const char* suffix)
{
    return "/tmp/spotfuzz-" + std::to_string(::getpid()) + suffix;
}

inline int FuzzSpotLibrary(const uint8_t* data, size_t size, const char* suffix)
{
    const std::string path = SpotFuzzTempPath(suffix);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    SpotColorEntryArray entries;
    {
        SpotColorLibrary library;
        library.LoadEntries(path.c_str(), entries);
    }
    if (entries.GetCount() > 0) {
        const std::string saved = SpotFuzzTempPath("-saved.bct");
        SpotColorLibrary writer;
        if (writer.SaveEntries(saved.c_str(), entries) == 0) {
            SpotColorEntryArray again;
            SpotColorLibrary reader;
            reader.LoadEntries(saved.c_str(), again);
            if (again.GetCount() == 0)
                __builtin_trap();
        }
        std::remove(saved.c_str());
    }
    std::remove(path.c_str());
    return 0;
}
