// Fuzz target of the spot colour library reader (text libraries: sections, entry and alias lines): any
// input loads as entries or none, and what loads saves and loads again.
#include "editors/SpotColorLibrary.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

std::string TempPath(const char* suffix)
{
    return "/tmp/spotfuzz-" + std::to_string(::getpid()) + suffix;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = TempPath(".txt");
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
        const std::string saved = TempPath("-saved.bct");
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
