// Fuzz target of the shortcut reader: any bytes give one of the reader's answers, never a read outside them.
#include "Platform/shortcuts/ShellLink.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxString target;
    const Platform::ShortcutStatus status
        = Platform::ParseShellLink(std::string(reinterpret_cast<const char*>(data), size), target);
    if (status != Platform::ShortcutStatus::Resolved && !target.empty()) {
        std::fprintf(stderr, "a shortcut that did not resolve still named a target\n");
        std::abort();
    }
    return 0;
}
