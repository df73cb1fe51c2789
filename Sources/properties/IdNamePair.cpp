/*
 * Appends records and finds them by scanning from the front; duplicates are kept, and an index
 * found here holds just until the list is emptied or reordered.
 */
#include "properties/IdNamePair.h"

void IdNamePairArray::Add(const IdNamePair& pair, int count)
{
    for (int n = 0; n < count; ++n)
        m_records.push_back(pair);
}

int IdNamePairArray::IndexOfId(int id) const
{
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

int IdNamePairArray::IndexOfName(const wxString& name) const
{
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}
