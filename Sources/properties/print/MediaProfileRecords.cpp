/*
 * Writes a media name into the record of a media profile file through a library loaded at run
 * time. ConnectMediaProfile obtains the library's function table, reads the record, lets the
 * library prepare the profile and ICC files, then writes the record back with the new name. The
 * read and write helpers call table entries unchecked, so HasEntries must have accepted the table
 * first.
 */
#include "properties/print/MediaProfileRecords.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <memory>

namespace {

template <typename Fn> Fn Entry(const ZMPInterface& table, ZMPEntry entry)
{
    return reinterpret_cast<Fn>(table.entries[entry]);
}

bool HasEntries(const ZMPInterface& table)
{
    for (ZMPEntry entry : { kZMPReadBlock, kZMPFreeBlock, kZMPEncodeRecord, kZMPDecodeRecord, kZMPBeginUpdate,
             kZMPEndUpdate, kZMPPrepareProfileFiles }) {
        if (table.entries[entry] == nullptr)
            return false;
    }
    return true;
}

struct LibraryCloser {
    void operator()(void* handle) const
    {
        if (handle != nullptr)
            ::dlclose(handle);
    }
};

} // namespace

int ReadMediaProfileRecord(const std::string& file, const ZMPInterface& table, ZMPProfileRecord& record)
{
    int32_t value = 0;
    void* block = nullptr;
    Entry<ZMPReadBlockFn>(table, kZMPReadBlock)(file.c_str(), kZMPProfileBlock, &value, &block);
    ZMPProfileRecord* decoded = nullptr;
    Entry<ZMPDecodeRecordFn>(table, kZMPDecodeRecord)(&decoded, 0, block, 0);
    const auto freeBlock = Entry<ZMPFreeBlockFn>(table, kZMPFreeBlock);
    // The results of the read and decode calls are not looked at; a missing record or a wrong tag
    // is what counts as failure. The block is freed on this path too.
    if (decoded == nullptr || decoded->tag != kZMPRecordTag) {
        freeBlock(block);
        return -1;
    }
    // The record is copied out before the block is freed, so the caller's copy does not depend on
    // library memory.
    record = *decoded;
    record.tag = kZMPRecordTag;
    return freeBlock(block);
}

int WriteBackMediaProfileRecord(const std::string& file, const ZMPInterface& table, const ZMPProfileRecord& record)
{
    int32_t values[4] = {};
    char buffer16[16] = {};
    char buffer128[128] = {};
    void* update = nullptr;
    Entry<ZMPBeginUpdateFn>(table, kZMPBeginUpdate)(
        file.c_str(), &values[1], &values[2], buffer16, buffer128, &values[3], &update);
    Entry<ZMPEncodeRecordFn>(table, kZMPEncodeRecord)(&record, update);
    // The update handle from the begin call is filled by the encode call and handed back here;
    // only this last result reaches the caller.
    return Entry<ZMPEndUpdateFn>(table, kZMPEndUpdate)(file.c_str(), update);
}

int ConnectMediaProfile(const std::string& libraryFolder, const std::string& mediaProfileFile,
    const std::string& iccProfileFile, const std::string& mediaName)
{
    ZMPProfileRecord record;
    const std::string libraryPath = libraryFolder + "/" + kZMPLibraryName;
    struct stat info { };
    if (::stat(libraryPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    // The table's functions live in this library, so it stays loaded until the function returns,
    // and each return path closes it.
    std::unique_ptr<void, LibraryCloser> library(::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (library == nullptr)
        return -1;
    const auto getInterface = reinterpret_cast<GetZMPInterfaceFn>(::dlsym(library.get(), "GetZMPInterface"));
    const ZMPInterface* table = getInterface != nullptr ? getInterface() : nullptr;
    if (table == nullptr || !HasEntries(*table))
        return -1;
    // The record is read before the library links the files, so that a file that holds no record is
    // left exactly as it was.
    if (ReadMediaProfileRecord(mediaProfileFile, *table, record) == -1)
        return -1;
    Entry<ZMPPrepareProfileFilesFn>(*table, kZMPPrepareProfileFiles)(
        mediaProfileFile.c_str(), iccProfileFile.c_str(), 0);
    record.MediaName() = mediaName;
    return WriteBackMediaProfileRecord(mediaProfileFile, *table, record);
}
