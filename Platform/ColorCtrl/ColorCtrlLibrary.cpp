// The colour-name library: reads Data/ColorNames.txt beside itself once per InitColorCtrl and serves its
// names. Every table id gets the same names; the client sorts them into its lists by prefix.
#include "ColorCtrl.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct NameEntry {
    std::string name;
    // The zero defaults matter for short lines: a line that ends after red and green, say 200 and
    // 30, leaves blue and the three floats at 0.
    int red = 0, green = 0, blue = 0;
    float L = 0, a = 0, b = 0;
};

using NameTable = std::vector<NameEntry>;

std::string LibraryFolder()
{
    // dladdr looks up the module that contains this function's own address, so the path is the
    // library's and not the host program's. If the lookup fails, the folder falls back to the
    // current directory.
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || !info.dli_fname)
        return ".";
    std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The caller owns the returned table. A file that can't be opened gives an empty table, not null.
NameTable* ReadNames()
{
    auto* table = new NameTable;
    std::ifstream in(LibraryFolder() + "/" + ColorCtrl::kDataFileName);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0)
            continue;
        NameEntry entry;
        // Cut to 127 bytes so that the name and its NUL fit the record's 128.
        entry.name = line.substr(0, tab).substr(0, 127);
        std::istringstream values(line.substr(tab + 1));
        values >> entry.red >> entry.green >> entry.blue >> entry.L >> entry.a >> entry.b;
        table->push_back(entry);
    }
    return table;
}

// The table pointer lives in the first bytes of rest. It is copied with memcpy because a byte
// array need not be aligned for a pointer.
NameTable* TableOf(ColorCtrl::ContextRecord* context)
{
    NameTable* table = nullptr;
    std::memcpy(&table, context->rest, sizeof table);
    return table;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) std::int32_t InitColorCtrl(ColorCtrl::ContextRecord* context)
{
    if (!context)
        return -1;
    NameTable* table = ReadNames();
    std::memcpy(context->rest, &table, sizeof table);
    // The table is stored even when it is empty, so DisposeColorCtrl is still needed after -2.
    return table->empty() ? -2 : 0;
}

__attribute__((visibility("default"))) std::int32_t GetNoOfSpotColors(
    ColorCtrl::ContextRecord* context, std::int32_t* count, std::int32_t tableId)
{
    if (!context || !count || !TableOf(context))
        return -1;
    (void)tableId;
    *count = static_cast<std::int32_t>(TableOf(context)->size());
    return 0;
}

__attribute__((visibility("default"))) std::int32_t GetSpotColorByID(
    ColorCtrl::ContextRecord* context, std::int32_t index, ColorCtrl::SpotColorRecord* out)
{
    if (!context || !out || !TableOf(context))
        return -1;
    const NameTable& table = *TableOf(context);
    // Indexes run from 0 to count - 1: with three names, 3 gives -3.
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return -3;
    const NameEntry& entry = table[static_cast<std::size_t>(index)];
    // Zeroing first supplies the terminator, as at most 127 bytes are copied over it.
    std::memset(out->name, 0, sizeof out->name);
    std::memcpy(out->name, entry.name.data(), std::min<std::size_t>(entry.name.size(), sizeof out->name - 1));
    out->red = static_cast<std::uint8_t>(entry.red);
    out->green = static_cast<std::uint8_t>(entry.green);
    out->blue = static_cast<std::uint8_t>(entry.blue);
    return 0;
}

__attribute__((visibility("default"))) std::int32_t DisposeColorCtrl(ColorCtrl::ContextRecord* context)
{
    if (!context)
        return -1;
    delete TableOf(context);
    // With the pointer cleared, a second dispose deletes null harmlessly, and the count and get
    // entries return -1.
    std::memset(context->rest, 0, sizeof(NameTable*));
    return 0;
}

} // extern "C"
