// A number that moves on whenever the dictionary's texts may have changed (entries loaded, the dictionary
// cleared or freed): a table of translated texts made at one number is made again once it moved, instead of
// translating its texts every time it is used.
#pragma once

#include <cstdint>

uint64_t DictionaryGeneration();
