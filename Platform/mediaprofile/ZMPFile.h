// The media profile file of our stand-in library: "ZMP1", then blocks of (type, length, bytes). Block 114
// holds the profile record, block 115 the file name of the linked ICC profile.
#pragma once

#include "Platform/mediaprofile/ZMPInterface.h"

#include <map>
#include <string>
#include <vector>

namespace ZMPFile {

inline constexpr int32_t kIccLinkBlock = 115;

using Blocks = std::map<int32_t, std::vector<uint8_t>>;

// False for a missing, short or foreign file.
bool ReadBlocks(const std::string& path, Blocks& blocks);
// Writes a temporary file beside the path and renames it into place; false on any failure (the old file
// then stays as it was).
bool WriteBlocks(const std::string& path, const Blocks& blocks);

std::vector<uint8_t> EncodeRecord(const ZMPProfileRecord& record);
// False when the bytes are no complete record.
bool DecodeRecord(const std::vector<uint8_t>& bytes, ZMPProfileRecord& record);

} // namespace ZMPFile
