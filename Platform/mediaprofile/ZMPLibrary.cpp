// Our stand-in for the media profile library: the entries of its operation table that the client calls,
// working on the media profile files of ZMPFile.h.
#include "Platform/mediaprofile/ZMPFile.h"

#include <memory>

namespace {

// What the client holds as an opaque block handle. It owns the raw bytes and, after DecodeRecord,
// the decoded record as well, so FreeBlock ends the life of both.
struct Block {
    std::vector<uint8_t> bytes;
    std::unique_ptr<ZMPProfileRecord> record;
};

struct Update {
    std::string path;
    bool hasRecord = false;
    std::vector<uint8_t> record;
};

// "/profiles/a.icc" gives "a.icc"; a path ending in a slash gives an empty name.
std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns -1 for a null argument or an unreadable file and -2 when the file has no block of that
// type. The handle is cleared first, so it is null after those failures; on success the caller
// owns it until FreeBlock.
int32_t ReadBlock(const char* path, int32_t blockType, int32_t* value, void** block)
{
    if (block == nullptr)
        return -1;
    *block = nullptr;
    ZMPFile::Blocks blocks;
    if (path == nullptr || !ZMPFile::ReadBlocks(path, blocks))
        return -1;
    const auto found = blocks.find(blockType);
    if (found == blocks.end())
        return -2;
    auto read = std::make_unique<Block>();
    read->bytes = found->second;
    if (value != nullptr)
        *value = static_cast<int32_t>(read->bytes.size());
    *block = read.release();
    return 0;
}

int32_t FreeBlock(void* block)
{
    delete static_cast<Block*>(block);
    return 0;
}

int32_t DecodeRecord(ZMPProfileRecord** record, int32_t, void* block, int32_t)
{
    if (record == nullptr || block == nullptr)
        return -1;
    auto* read = static_cast<Block*>(block);
    auto decoded = std::make_unique<ZMPProfileRecord>();
    if (!ZMPFile::DecodeRecord(read->bytes, *decoded))
        return -2;
    // The record handed out stays the block's property. It is valid until FreeBlock or until the
    // same block is decoded again, which replaces it; a failed decode leaves the earlier one in
    // place.
    read->record = std::move(decoded);
    *record = read->record.get();
    return 0;
}

int32_t BeginUpdate(const char* path, int32_t*, int32_t*, char*, char*, int32_t*, void** update)
{
    if (update == nullptr || path == nullptr)
        return -1;
    auto begun = std::make_unique<Update>();
    begun->path = path;
    *update = begun.release();
    return 0;
}

// Only keeps the encoded bytes in memory; the file changes in EndUpdate. A second call replaces
// the first record.
int32_t EncodeRecord(const ZMPProfileRecord* record, void* update)
{
    if (record == nullptr || update == nullptr)
        return -1;
    auto* pending = static_cast<Update*>(update);
    pending->record = ZMPFile::EncodeRecord(*record);
    pending->hasRecord = true;
    return 0;
}

int32_t EndUpdate(const char* path, void* update)
{
    // Takes the handle back and frees it on every return, also on failure, so it must not be used
    // after this call.
    std::unique_ptr<Update> pending(static_cast<Update*>(update));
    if (pending == nullptr || path == nullptr || !pending->hasRecord)
        return -1;
    ZMPFile::Blocks blocks;
    // The file is read again so that its other blocks, such as the ICC link, are written back
    // along with the new record.
    if (!ZMPFile::ReadBlocks(path, blocks))
        return -2;
    blocks[kZMPProfileBlock] = pending->record;
    return ZMPFile::WriteBlocks(path, blocks) ? 0 : -3;
}

int32_t PrepareProfileFiles(const char* mediaProfile, const char* iccProfile, int32_t)
{
    if (mediaProfile == nullptr || iccProfile == nullptr)
        return -1;
    ZMPFile::Blocks blocks;
    if (!ZMPFile::ReadBlocks(mediaProfile, blocks))
        return -2;
    const std::string link = BaseName(iccProfile);
    // Only the file name is stored, without folder or terminating NUL; an existing link is
    // replaced.
    blocks[ZMPFile::kIccLinkBlock].assign(link.begin(), link.end());
    return ZMPFile::WriteBlocks(mediaProfile, blocks) ? 0 : -3;
}

const ZMPInterface& Table()
{
    static const ZMPInterface table = [] {
        // Zeroed first, so positions without a function, such as 1 or 3, hold null.
        ZMPInterface t {};
        t.entries[kZMPReadBlock] = reinterpret_cast<void*>(&ReadBlock);
        t.entries[kZMPFreeBlock] = reinterpret_cast<void*>(&FreeBlock);
        t.entries[kZMPEncodeRecord] = reinterpret_cast<void*>(&EncodeRecord);
        t.entries[kZMPDecodeRecord] = reinterpret_cast<void*>(&DecodeRecord);
        t.entries[kZMPBeginUpdate] = reinterpret_cast<void*>(&BeginUpdate);
        t.entries[kZMPEndUpdate] = reinterpret_cast<void*>(&EndUpdate);
        t.entries[kZMPPrepareProfileFiles] = reinterpret_cast<void*>(&PrepareProfileFiles);
        return t;
    }();
    return table;
}

} // namespace

// C linkage keeps the name unmangled, so a client can look it up by name in the loaded library.
extern "C" __attribute__((visibility("default"))) const ZMPInterface* GetZMPInterface()
{
    return &Table();
}
