// Fuzz target of the media profile files: any file is read through the library's own table (the block, the
// record decoded from it, the linked ICC profile's name) or refused; a record that decodes encodes and
// decodes again to the same record.
#include "Platform/mediaprofile/ZMPFile.h"
#include "Platform/mediaprofile/ZMPInterface.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" const ZMPInterface* GetZMPInterface();

namespace {

const std::string& ProfilePath()
{
    static const std::string path = [] {
        // In memory where the system has it: file writes and syncs then cost nothing, and each input runs
        // in microseconds rather than waiting for the disk.
        std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/zmp-fuzz-XXXXXX";
        char* folder = pattern.data();
        if (::mkdtemp(folder) == nullptr)
            std::abort();
        return std::string(folder) + "/profile.zmp";
    }();
    return path;
}

bool SameRecord(const ZMPProfileRecord& a, const ZMPProfileRecord& b)
{
    // Reals are compared by their bytes: a NaN read back is the same NaN.
    for (size_t i = 0; i < a.reals.size(); ++i) {
        if (std::memcmp(&a.reals[i], &b.reals[i], sizeof(double)) != 0)
            return false;
    }
    return a.tag == b.tag && a.numbers1 == b.numbers1 && a.texts1 == b.texts1 && a.numbers2 == b.numbers2
        && a.texts2 == b.texts2 && a.texts == b.texts && a.values == b.values && a.marks == b.marks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = ProfilePath();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const ZMPInterface* table = GetZMPInterface();
    auto readBlock = reinterpret_cast<ZMPReadBlockFn>(table->entries[kZMPReadBlock]);
    auto freeBlock = reinterpret_cast<ZMPFreeBlockFn>(table->entries[kZMPFreeBlock]);
    auto decode = reinterpret_cast<ZMPDecodeRecordFn>(table->entries[kZMPDecodeRecord]);

    for (const int32_t type : { kZMPProfileBlock, ZMPFile::kIccLinkBlock }) {
        int32_t length = -1;
        void* block = nullptr;
        if (readBlock(path.c_str(), type, &length, &block) != 0) {
            if (block != nullptr)
                __builtin_trap();
            continue;
        }
        if (length < 0)
            __builtin_trap();
        ZMPProfileRecord* record = nullptr;
        if (type == kZMPProfileBlock && decode(&record, 0, block, 0) == 0) {
            if (record == nullptr)
                __builtin_trap();
            ZMPProfileRecord again;
            if (!ZMPFile::DecodeRecord(ZMPFile::EncodeRecord(*record), again) || !SameRecord(*record, again))
                __builtin_trap();
        }
        freeBlock(block);
    }
    return 0;
}
