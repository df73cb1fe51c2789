// A number that moves on whenever the dictionary's texts may have changed (entries loaded, the dictionary
// cleared or freed): a table of translated texts made at one number is made again once it moved, instead of
// translating its texts every time it is used.
#pragma once

#include <cstdint>

uint64_t DictionaryGeneration();

// A value made of translated texts (a table of them, or what is read from them), kept until the dictionary moves
// on and then made again by the maker handed in. GUI thread only, as the translations it is made of.
template <typename T> class PerDictionary {
public:
    template <typename Make> const T& Get(Make&& make)
    {
        const uint64_t generation = DictionaryGeneration();
        if (m_madeAt != generation) {
            m_value = make();
            m_madeAt = generation;
        }
        return m_value;
    }

private:
    T m_value {};
    uint64_t m_madeAt = 0;
};
