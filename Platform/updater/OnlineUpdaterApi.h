// The entries of the online update library ("libOnlineUpdater.so", loaded at run time from the program's
// folder) and the records they exchange. Any library that answers "GetNewSoftware" with records of this
// layout can take its place.
#pragma once

extern "C" {

// The product identifier (local code page), then fourteen texts "0".
struct SoftwareRequest {
    const char* fields[15];
};

// Twenty-six UTF-8 texts; the client reads 3 (component key), 6 (display name), 12 (size in bytes, decimal),
// 13 (version) and 16 (state: a record whose state begins with ";0" is on offer).
struct SoftwareRecord {
    const char* fields[26];
};

enum : int {
    kSoftwareRecordKey = 3,
    kSoftwareRecordName = 6,
    kSoftwareRecordSize = 12,
    kSoftwareRecordVersion = 13,
    kSoftwareRecordState = 16,
};

using OnlineUpdaterInitializeFunction = int (*)();
// Writes the record array (released by the caller with free) and its count when the update service
// answered; leaves both untouched when it could not be reached.
using OnlineUpdaterGetNewSoftwareFunction = int (*)(SoftwareRequest request, SoftwareRecord** records, int* count);

} // extern "C"

inline constexpr const char* kOnlineUpdaterFileName = "libOnlineUpdater.so";
