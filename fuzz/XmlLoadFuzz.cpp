// Fuzz target of the XML loader: any input either fails cleanly or yields a tree whose saved form loads again.
#include "xml/QELXmlDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QELXmlDocument document;
    if (!document.LoadFromBytes(reinterpret_cast<const char*>(data), size))
        return 0;
    const std::string saved = document.SaveToString();
    QELXmlDocument reread;
    if (!reread.LoadFromBytes(saved.data(), saved.size())) {
        std::fprintf(stderr, "saved document does not load again:\n%s\n", saved.c_str());
        std::abort();
    }
    // Walking the tree touches every node the parser made.
    FindChildElement(reread.GetRoot(), "no-such-element", true);
    return 0;
}
