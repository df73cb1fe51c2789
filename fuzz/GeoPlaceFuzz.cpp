// Fuzz target of the GPS place files: a source list converted into the place and country lists, the index
// built from the place list, and an index file read back, all through their public functions. Whatever the
// bytes, each step ends with a result code; a list that converts yields lines the lookup can read.
//
// An input is the source list, optionally followed by a NUL byte and the bytes of an index file. The index
// is taken as it stands, or, when its first byte is 'X', as a header that names the converted place list
// followed by the rest repeated to a whole table (so that the cell checks are reached). A source list that
// starts with 'B' also has the index built from the converted list.
#include "core/GeoHashIndex.h"
#include "core/GeoPlaceFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        // In memory where the system has it: file writes and syncs then cost nothing, and each input runs
        // in microseconds rather than waiting for the disk.
        std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/geo-fuzz-XXXXXX";
        char* name = pattern.data();
        if (::mkdtemp(name) == nullptr)
            std::abort();
        // The index alone takes 7 MB in memory-backed storage: it goes when the fuzzer ends. The path is
        // kept apart from this string, which is gone by then.
        static char kept[256];
        std::snprintf(kept, sizeof kept, "%s", name);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(kept, ignored);
        });
        return std::string(name);
    }();
    return folder;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

std::string FullIndex(const std::string& folder, const std::string& pattern)
{
    const std::string place = folder + "/" + GeoFiles::kPlaceFileName;
    struct stat info { };
    if (::stat(place.c_str(), &info) != 0)
        return pattern;
    std::string data = std::string("#GeoID.txt.Hash\t") + GeoFiles::kVersion + "\n";
    data += std::to_string(static_cast<long long>(info.st_size)) + "\t"
        + std::to_string(static_cast<long long>(info.st_mtime)) + "\n";
    data += std::to_string(GeoHashIndex::kCellCount) + "\t" + std::to_string(GeoHashIndex::kMultiplier) + "\t\n";
    const size_t cells = sizeof(GeoHashCell) * GeoHashIndex::kCellCount;
    const size_t header = data.size();
    data.resize(header + cells, '\0');
    if (!pattern.empty()) {
        for (size_t i = 0; i < cells; ++i)
            data[header + i] = pattern[i % pattern.size()];
    }
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string source = input.substr(0, split);
    const std::string indexBytes = split == std::string::npos ? std::string() : input.substr(split + 1);
    const std::string& folder = Folder();
    const std::string sourcePath = folder + "/" + GeoFiles::kSourceFileName;
    const std::string placePath = folder + "/" + GeoFiles::kPlaceFileName;
    const std::string countryPath = folder + "/" + GeoFiles::kCountryFileName;
    const std::string indexPath = folder + "/" + GeoFiles::kIndexFileName;
    ::unlink(placePath.c_str());
    ::unlink(countryPath.c_str());
    ::unlink(indexPath.c_str());

    WriteFile(sourcePath, source);
    const long converted = GeoFiles::ConvertSourceFile(sourcePath, countryPath, placePath);
    if (converted == GeoFiles::kConvertOk) {
        // Every line written fits what the lookup reads of a place line, and every field reads back.
        std::string places;
        if (!GeoFiles::ReadWholeFile(placePath, places, GeoFiles::kMaxSourceBytes))
            __builtin_trap();
        size_t start = 0;
        while (start < places.size()) {
            size_t end = places.find('\r', start);
            if (end == std::string::npos)
                end = places.size();
            if (end - start > GeoFiles::kMaxPlaceLineBytes)
                __builtin_trap();
            const char* cursor = places.data() + start;
            const char* const lineEnd = places.data() + end;
            while (cursor < lineEnd) {
                const char* before = cursor;
                if (GeoFiles::ReadTextField(cursor, lineEnd).size() > GeoFiles::kMaxFieldBytes)
                    __builtin_trap();
                if (cursor == before)
                    break;
            }
            start = end + 1;
        }
    } else if (converted > 0) {
        __builtin_trap();
    }

    std::unique_ptr<GeoHashIndex> index;
    if (!source.empty() && source[0] == 'B' && converted == GeoFiles::kConvertOk) {
        const long built = GeoHashIndex::Build(folder, index);
        if ((built == GeoHashIndex::kOk || built == GeoHashIndex::kBuildNotSaved) != (index != nullptr))
            __builtin_trap();
    }
    if (split != std::string::npos) {
        const bool whole = !indexBytes.empty() && indexBytes[0] == 'X';
        WriteFile(indexPath, whole ? FullIndex(folder, indexBytes.substr(1)) : indexBytes);
        const long loaded = GeoHashIndex::Load(folder, index);
        if ((loaded == GeoHashIndex::kOk) != (index != nullptr))
            __builtin_trap();
        if (index) {
            struct stat info { };
            if (::stat(placePath.c_str(), &info) != 0)
                __builtin_trap();
            // Every taken cell points into the place list.
            const GeoHashCell* cells = index->Cells();
            for (int i = 0; i < GeoHashIndex::kCellCount; ++i) {
                if (cells[i].offset < 0 || cells[i].offset >= info.st_size)
                    __builtin_trap();
            }
        }
    }
    return 0;
}
