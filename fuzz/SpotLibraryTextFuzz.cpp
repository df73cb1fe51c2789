// Fuzz target of the spot colour library reader (text libraries: sections, entry and alias lines): any
// input loads as entries or none, and what loads saves and loads again.
#include "SpotLibraryFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzSpotLibrary(data, size, ".txt");
}
