// The colour-name library: built-in spot colour names with a screen colour each, per table id, loaded at
// run time from the program folder. These are the records and entries the program calls; the library
// file beside it is our own, serving the names of a data file under the program's data folder.
#pragma once

#include <cstdint>

namespace ColorCtrl {

// File name of the library in the program folder.
constexpr const char* kLibraryFileName = "libColorCtrl.so";
// Data file of the names, relative to the program folder.
constexpr const char* kDataFileName = "Data/ColorNames.txt";

// Handed to every entry; the client sets word 2 to 2 and the rest to zero, the library may keep its state
// in the rest.
struct ContextRecord {
    std::int32_t word0;
    std::int32_t word1;
    std::int32_t word2;
    std::uint8_t rest[136];
};
static_assert(sizeof(ContextRecord) == 148, "the context record is 148 bytes");

struct SpotColorRecord {
    char name[128]; // UTF-8, NUL-terminated
    std::int32_t value128;
    std::int16_t value132;
    std::uint8_t value134;
    std::uint8_t padding135;
    std::int32_t value136;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t padding143;
    std::int32_t value144;
};
static_assert(sizeof(SpotColorRecord) == 148, "the spot colour record is 148 bytes");

using InitFunction = std::int32_t (*)(ContextRecord*);
using CountFunction = std::int32_t (*)(ContextRecord*, std::int32_t* count, std::int32_t tableId);
using GetFunction = std::int32_t (*)(ContextRecord*, std::int32_t index, SpotColorRecord* out);
using DisposeFunction = std::int32_t (*)(ContextRecord*);

} // namespace ColorCtrl
