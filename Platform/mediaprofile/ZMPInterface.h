// The media profile library "ZMP" as the client and the library share it: the profile record and the
// table of operations that the library's entry GetZMPInterface returns. The record layout is ours (both
// sides are built by this project); the tag and the block type are the library's.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kZMPRecordTag = 4632;
inline constexpr int32_t kZMPProfileBlock = 114;

struct ZMPProfileRecord {
    ZMPProfileRecord() { std::fill(marks.begin(), marks.begin() + 14, int16_t(-32768)); }

    uint32_t tag = 0;
    std::vector<int32_t> numbers1;
    std::vector<std::string> texts1;
    std::vector<int32_t> numbers2;
    std::vector<std::string> texts2;
    std::array<std::string, 17> texts; // the sixth is the media name
    std::array<int32_t, 32> values {};
    std::array<double, 8> reals {};
    std::array<int16_t, 16> marks {};

    std::string& MediaName() { return texts[5]; }
    const std::string& MediaName() const { return texts[5]; }
};

// Entries by position, as the library's table holds them.
using ZMPReadBlockFn = int32_t (*)(const char* path, int32_t blockType, int32_t* value, void** block);
using ZMPFreeBlockFn = int32_t (*)(void* block);
using ZMPEncodeRecordFn = int32_t (*)(const ZMPProfileRecord* record, void* update);
using ZMPDecodeRecordFn = int32_t (*)(ZMPProfileRecord** record, int32_t, void* block, int32_t);
using ZMPBeginUpdateFn = int32_t (*)(const char* path, int32_t* value1, int32_t* value2, char* buffer16,
    char* buffer128, int32_t* value3, void** update);
using ZMPEndUpdateFn = int32_t (*)(const char* path, void* update);
using ZMPPrepareProfileFilesFn = int32_t (*)(const char* mediaProfile, const char* iccProfile, int32_t);

enum ZMPEntry : int {
    kZMPReadBlock = 0,
    kZMPFreeBlock = 2,
    kZMPEncodeRecord = 6,
    kZMPDecodeRecord = 7,
    kZMPBeginUpdate = 15,
    kZMPEndUpdate = 16,
    kZMPPrepareProfileFiles = 18,
    kZMPEntryCount = 19
};

struct ZMPInterface {
    void* entries[kZMPEntryCount];
};

using GetZMPInterfaceFn = const ZMPInterface* (*)();

// The library's file name in the program folder.
inline constexpr const char kZMPLibraryName[] = "libZMP.so";
