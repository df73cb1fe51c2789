// Whole-array reads and writes over a ticket access object, shared by the communication manager and the
// container's own helpers.
#pragma once

#include "Platform/Palindo/ComInterface.h"

#include <cstdint>
#include <type_traits>
#include <vector>

// Reads all elements of an array value in one multi-value read. Elements the library did not deliver
// (status 0) are dropped and the others close up; true when at least one element was read. The
// destination is replaced only then. T is int32_t (type 2), double (type 3) or const char* (type 4,
// null texts dropped as well).
template <typename T>
bool ReadTicketArray(
    ClientContainer* container, int32_t kind, int32_t id, const char* path, int32_t type, std::vector<T>& values)
{
    if (!container || !container->getValue || !container->readValues || !path)
        return false;
    int32_t count = 0;
    if (!container->getValue(container->user, kind, id, path, kTicketValueTypeCount, &count, -1) || count <= 0)
        return false;
    std::vector<T> read(static_cast<size_t>(count), T {});
    std::vector<TicketValueDescriptor> descriptors(static_cast<size_t>(count) + 1, TicketValueDescriptor {});
    for (int32_t i = 0; i < count; ++i) {
        TicketValueDescriptor& d = descriptors[static_cast<size_t>(i)];
        d.path = path;
        d.type = type;
        d.value = &read[static_cast<size_t>(i)];
        d.index = i;
    }
    container->readValues(container->user, kind, id, descriptors.data());
    std::vector<T> kept;
    kept.reserve(read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        if (descriptors[i].status == 0)
            continue;
        if constexpr (std::is_pointer_v<T>) {
            if (read[i] == nullptr)
                continue;
        }
        kept.push_back(read[i]);
    }
    if (kept.empty())
        return false;
    values.swap(kept);
    return true;
}
