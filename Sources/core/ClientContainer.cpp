// The client's helpers over the library's ticket access object.
#include "Platform/Palindo/ComInterface.h"
#include "core/TicketArrays.h"

bool ClientContainer::GetIntArrayValues(int32_t kind, int32_t id, const char* path, std::vector<int>& values)
{
    std::vector<int32_t> read;
    // The read goes into a local vector, so on failure the caller's values keep their earlier
    // contents.
    if (!ReadTicketArray<int32_t>(this, kind, id, path, kTicketValueTypeInt, read))
        return false;
    values.assign(read.begin(), read.end());
    return true;
}

int32_t ClientContainer::ApplyTicket(int32_t kind, int32_t id, TicketObject* object, const char* const* paths)
{
    // An unset callback is reported as an error code instead of being called.
    if (!applyTicket)
        return kComErrorBadArgument;
    return applyTicket(user, kind, id, object, paths, 0);
}

int32_t ClientContainer::CopyTicketValues(
    int32_t targetKind, int32_t targetId, int32_t sourceKind, int32_t sourceId, const char* const* paths)
{
    TicketObject* source = nullptr;
    // A failed lookup resets source to null, whatever the callback wrote; ApplyTicket still runs
    // and passes that null on.
    if (!attribute || !attribute(user, sourceKind, sourceId, kTicketAttrObject, &source))
        source = nullptr;
    return ApplyTicket(targetKind, targetId, source, paths);
}
