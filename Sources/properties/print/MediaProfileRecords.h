// Connecting a copied media profile file to a copied ICC profile through the media profile library
// (libZMP.so in the program folder): the copy's profile record gets the new media name.
#pragma once

#include "Platform/mediaprofile/ZMPInterface.h"

#include <string>

// Reads and decodes the file's profile record into the record: -1 when the block does not decode or its
// tag is not the record's, else the library's result of releasing the block. The record is unchanged on -1.
int ReadMediaProfileRecord(const std::string& file, const ZMPInterface& table, ZMPProfileRecord& record);

// Has the library write the record back into the file; the library's result (0 on success).
int WriteBackMediaProfileRecord(const std::string& file, const ZMPInterface& table, const ZMPProfileRecord& record);

// 0 on success; -1 when the library is missing, does not load, lacks its entry, or the file's record
// cannot be read (nothing is written then); otherwise the library's result of writing the record.
// Texts are UTF-8.
int ConnectMediaProfile(const std::string& libraryFolder, const std::string& mediaProfileFile,
    const std::string& iccProfileFile, const std::string& mediaName);
