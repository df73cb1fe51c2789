/*
 * Fills the function slots of the records a client calls and turns those calls into reads and
 * writes of ticket values. A call arrives with the record's user pointer, which leads back to an
 * ObjectImpl or ContainerImpl; container calls are refused until the container is active. Client
 * data comes in through ElementFromData and goes out through DeliverValue, whose text and byte
 * results live in buffers of the object or container, so a later read can overwrite them. Ticket
 * objects made by the factory belong to the client, while those from ContainerImpl::ObjectOf
 * belong to the container and read the store on first use.
 */
#include "Platform/Palindo/ComObjects.h"

#include "Platform/Palindo/StandInServer.h"
#include "Platform/Palindo/TicketFile.h"

#include <cstring>

namespace Palindo {

namespace {

// Both ends of the id range are accepted: 0 and kTicketIdLimit pass, -1 does not. ObjectOf relies
// on this check before it makes a map entry for the address.
bool ValidAddress(int32_t kind, int32_t id)
{
    return IsTicketKind(kind) && id >= 0 && id <= kTicketIdLimit;
}

// Makes `element` an empty one of `type` in place (its text keeps its room): a client's write fills it without
// building a second element and moving it over, which for a number would cost more than storing it.
void ResetElement(TicketElement& element, int type)
{
    element.type = type;
    element.i = 0;
    element.d = 0.0;
    element.text.clear();
    element.pointer = nullptr;
}

// Text form of a client's value for the journal. `data` must not be null for the four handled
// types; ClientWrite has refused null data and pointer values before this is reached. A byte block
// is described by its length alone, so 12 bytes give "bytes:12".
std::string DescribeData(int32_t type, const void* data)
{
    switch (type) {
    case kTicketValueTypeInt:
        return std::to_string(*static_cast<const int32_t*>(data));
    case kTicketValueTypeDouble: {
        char buffer[40];
        // Seventeen significant digits are enough to read the same double back, at the price of
        // longer text: 0.1 becomes 0.10000000000000001. The longest result, such as
        // -1.2345678901234567e-308, has 24 characters and fits the buffer.
        std::snprintf(buffer, sizeof buffer, "%.17g", *static_cast<const double*>(data));
        return buffer;
    }
    case kTicketValueTypeString:
        return static_cast<const char*>(data);
    case kTicketValueTypeBytes: {
        const auto* block = static_cast<const TicketByteBlock*>(data);
        return "bytes:" + std::to_string(block->size);
    }
    default:
        return "";
    }
}

// ---- ticket object entries ---------------------------------------------------------------------------

uint8_t ObjectGetValue(void* user, const char* path, int32_t type, void* out, int32_t index)
{
    auto* object = static_cast<ObjectImpl*>(user);
    if (object == nullptr || path == nullptr)
        return 0;
    // A count is answered before any element is read, since no single index is meant. The count is
    // stored even for an absent path; the return value tells whether the path exists.
    if (type == kTicketValueTypeCount) {
        if (out == nullptr)
            return 0;
        *static_cast<int32_t*>(out) = object->Values().Count(path);
        return object->Values().Has(path) ? 1 : 0;
    }
    TicketElement element;
    if (!object->Values().Read(path, index, element))
        return 0;
    if (type == kTicketValueTypeNone && out == nullptr)
        return 1;
    // A string or byte result points into this object's buffers, so the next read of the same form
    // through this object replaces what the client was given.
    return DeliverValue(element, type, out, object->textBuffer, object->bytesBuffer) ? 1 : 0;
}

uint8_t ObjectEnumerate(
    void* user, TicketValueCallback callback, void* callbackData, const char* startPath, int32_t limit)
{
    auto* object = static_cast<ObjectImpl*>(user);
    if (object == nullptr || callback == nullptr)
        return 0;
    const std::string start = startPath != nullptr ? startPath : "";
    // `limit` bounds the length of a path, not the number of values: with 10, a path of 11
    // characters is passed over and the enumeration goes on. Zero or a negative limit means no
    // bound.
    const size_t longest = limit > 0 ? static_cast<size_t>(limit) : SIZE_MAX;
    // Holds the byte blocks given to the callback until the enumeration is over. Appending to a
    // deque leaves its existing elements in place, so earlier payload pointers stay good until
    // this function returns, but not after.
    std::deque<std::vector<unsigned char>> blocks;
    object->Values().EnumerateFrom(start, [&](const std::string& path, const TicketElement& element, int index) {
        if (path.size() > longest)
            return true;
        const void* payload = element.Payload();
        if (element.type == kTypeBytes) {
            blocks.emplace_back();
            FillByteBlock(element.text, blocks.back());
            payload = blocks.back().data();
        }
        return callback(callbackData, path.c_str(), element.type, payload, static_cast<int32_t>(index)) != 0;
    });
    return 1;
}

uint8_t ObjectSetValue(void* user, const char* path, int32_t type, const void* value, int32_t index)
{
    auto* object = static_cast<ObjectImpl*>(user);
    if (object == nullptr || path == nullptr || *path == '\0')
        return 0;
    // Type 0 removes the value and reports success whether or not there was one to remove.
    if (type == kTicketValueTypeNone) {
        object->Values().Remove(path, index);
        return 1;
    }
    TicketElement element;
    // Pointer values are accepted here, in the client's own object, but not in writes to the
    // store, where ClientWrite passes false.
    if (!ElementFromData(type, value, element, true))
        return 0;
    return object->Values().Set(path, index, element) ? 1 : 0;
}

int32_t ObjectCopyFrom(void* user, TicketObject* source, const char* const* paths, int32_t replace)
{
    auto* object = static_cast<ObjectImpl*>(user);
    if (object == nullptr)
        return kComErrorBadArgument;
    const std::vector<std::string> patterns = PathList(paths);
    // Without a source there is nothing to copy: a replacing copy empties the object, and any
    // other leaves it as it was.
    if (source == nullptr) {
        if (replace != 0)
            object->Values().Clear();
        return kComOk;
    }
    ObjectImpl* from = ObjectImpl::From(source);
    if (from == nullptr)
        return kComErrorBadArgument;
    if (from == object) {
        object->Values().CopyFrom(object->Values(), patterns, replace != 0);
        return kComOk;
    }
    // Calling Values() for the target finishes its own pending store read before the copy starts.
    // Were that read left pending, the next use of the object would load the stored ticket over
    // the copied values.
    from->CopyInto(object->Values(), patterns, replace != 0);
    return kComOk;
}

// ---- factory entries ---------------------------------------------------------------------------------

TicketObject* FactoryCreate(void*, const char* filePath)
{
    // The unique_ptr frees the object when the ticket file does not load. On success release()
    // hands it to the client, who gets the address of the embedded record and returns it through
    // FactoryRelease.
    auto object = std::make_unique<ObjectImpl>();
    if (filePath != nullptr && *filePath != '\0') {
        std::string error;
        if (!LoadTicketFile(filePath, object->ticket, error))
            return nullptr;
    }
    return &object.release()->record;
}

// Meant for objects from FactoryCreate. Those from ObjectOf are owned by the container's map,
// which would delete them a second time. The client's pointer is set to null, so repeating the
// call with the same variable does nothing.
void FactoryRelease(void*, TicketObject** object)
{
    if (object == nullptr || *object == nullptr)
        return;
    delete ObjectImpl::From(*object);
    *object = nullptr;
}

// ---- container entries -------------------------------------------------------------------------------

ContainerImpl* Active(void* user)
{
    // The acquire load makes what was written before a matching release store of `active` visible
    // to the caller. A null result stands for both a missing and an inactive container.
    ContainerImpl* container = ContainerImpl::From(user);
    if (container == nullptr || !container->active.load(std::memory_order_acquire))
        return nullptr;
    return container;
}

uint8_t ContainerGetValue(
    void* user, int32_t kind, int32_t id, const char* path, int32_t type, void* out, int32_t index)
{
    ContainerImpl* container = Active(user);
    if (container == nullptr || path == nullptr)
        return 0;
    TicketStore& store = container->server.Store();
    if (type == kTicketValueTypeCount) {
        if (out == nullptr)
            return 0;
        // Unlike ObjectGetValue, success here depends on the count itself: a count of 0 is stored
        // in `out` but returns 0.
        const int count = store.GetCount(kind, id, path);
        *static_cast<int32_t*>(out) = count;
        return count > 0 ? 1 : 0;
    }
    if (type == kTicketValueTypeNone && out == nullptr)
        return store.HasValue(kind, id, path, index) ? 1 : 0;
    if (type == kTicketValueTypeInt && out != nullptr) {
        // The common case, without building an element.
        return store.GetInt(kind, id, path, index, *static_cast<int32_t*>(out)) ? 1 : 0;
    }
    TicketElement element;
    if (!store.GetValue(kind, id, path, type, index, element))
        return 0;
    return DeliverValue(element, type, out, container->textBuffer, container->bytesBuffer) ? 1 : 0;
}

uint8_t ContainerReadValues(void* user, int32_t kind, int32_t id, TicketValueDescriptor* list)
{
    ContainerImpl* container = Active(user);
    if (container == nullptr || list == nullptr)
        return 0;
    // Ends the life of the texts and blocks handed out by the previous list read of this
    // container.
    container->readTexts.clear();
    container->readBlocks.clear();
    // Statuses are cleared before the lookup, so if no ticket is visited the entries already read
    // as failed. The function itself still returns 1, and the client has to look at each status.
    for (TicketValueDescriptor* d = list; d->path != nullptr; ++d)
        d->status = 0;
    // The whole list is read within one visit to the ticket rather than by one store call per
    // entry.
    container->server.Store().WithTicket(kind, id, [&](const Ticket& ticket) {
        TicketElement element;
        for (TicketValueDescriptor* d = list; d->path != nullptr; ++d) {
            const auto type = static_cast<int32_t>(d->type);
            if (type == kTicketValueTypeCount) {
                if (d->value != nullptr && ticket.Has(d->path)) {
                    *static_cast<int32_t*>(d->value) = ticket.Count(d->path);
                    d->status = 1;
                }
                continue;
            }
            if (!ticket.Read(d->path, static_cast<int>(d->index), element))
                continue;
            if (type == kTicketValueTypeNone) {
                d->status = 1;
                continue;
            }
            // Each converted entry gets buffers of its own, because all results of the list must
            // be valid together. The containers are deques for the same reason: growing a vector
            // would move its strings, and a short string keeps its characters inside itself, so
            // pointers already delivered would dangle.
            container->readTexts.emplace_back();
            container->readBlocks.emplace_back();
            if (DeliverValue(element, type, d->value, container->readTexts.back(), container->readBlocks.back()))
                d->status = 1;
        }
    });
    return 1;
}

// Passes the ids of one kind to the callback, with 0 as its middle argument. A callback returning
// 0 ends the loop early, which still counts as success.
uint8_t ContainerEnumerateTickets(void* user, TicketIdCallback callback, void* callbackData, int32_t kind)
{
    ContainerImpl* container = Active(user);
    if (container == nullptr || callback == nullptr || !IsTicketKind(kind))
        return 0;
    for (const int id : container->server.Store().TicketIds(kind)) {
        if (!callback(callbackData, 0, id))
            break;
    }
    return 1;
}

// Journals a write of the client. Kept apart from the write itself, which describes its value only for an open
// journal and so need not set up room for the description on every call.
[[gnu::cold]] void JournalClientWrite(
    Journal& journal, int32_t kind, int32_t id, const char* path, int32_t index, int32_t type, const void* data)
{
    journal.Write(kind, id, path, index, type, type == kTicketValueTypeNone ? std::string() : DescribeData(type, data));
}

// The write (or removal, type 0) the client asks for, journaled; false for a value that cannot be stored.
bool ClientWrite(Journal& journal, int32_t kind, int32_t id, const char* path, int32_t index, int32_t type,
    const void* data, ValueWrite& write)
{
    write.path = path;
    write.index = index;
    // Null data with a real type is an error and is not taken as a removal; that needs type 0, for
    // which `data` is not looked at.
    if (type == kTicketValueTypeNone || data == nullptr) {
        if (type != kTicketValueTypeNone)
            return false;
        write.remove = true;
    } else if (!ElementFromData(type, data, write.element, false)) {
        return false;
    }
    // Journaled before the store is asked, so the journal holds what the client requested,
    // including writes the store then turns down. Values that could not be converted have already
    // left and are not recorded.
    if (journal.IsOpen())
        JournalClientWrite(journal, kind, id, path, index, type, data);
    return true;
}

uint8_t ContainerSetValue(
    void* user, int32_t kind, int32_t id, const char* path, int32_t type, const void* data, int32_t index)
{
    ContainerImpl* container = Active(user);
    if (container == nullptr || path == nullptr || *path == '\0')
        return 0;
    ValueWrite write;
    if (!ClientWrite(container->server.GetJournal(), kind, id, path, index, type, data, write))
        return 0;
    TicketStore& store = container->server.Store();
    // A removal reports the store's own result, while ObjectSetValue reports success for any
    // removal.
    if (write.remove)
        return store.RemoveValue(kind, id, write.path, index) ? 1 : 0;
    return store.SetValue(kind, id, write.path, index, write.element) ? 1 : 0;
}

uint8_t ContainerWriteValues(void* user, int32_t kind, int32_t id, TicketValueDescriptor* list)
{
    ContainerImpl* container = Active(user);
    if (container == nullptr || list == nullptr)
        return 0;
    std::vector<ValueWrite> writes;
    // Runs parallel to `writes`, since refused entries are left out of both. If the second of
    // three entries has null data, `writes` holds two items and stored[1] belongs to the third
    // entry, which descriptors[1] points at.
    std::vector<TicketValueDescriptor*> descriptors;
    Journal& journal = container->server.GetJournal();
    for (TicketValueDescriptor* d = list; d->path != nullptr; ++d) {
        d->status = 0;
        ValueWrite write;
        if (!ClientWrite(journal, kind, id, d->path, static_cast<int32_t>(d->index), static_cast<int32_t>(d->type),
                d->value, write))
            continue;
        writes.push_back(write);
        descriptors.push_back(d);
    }
    std::vector<bool> stored;
    // When the store refuses the batch, the statuses keep the 0 set in the loop above.
    if (!container->server.Store().WriteValues(kind, id, writes, &stored))
        return 0;
    for (size_t i = 0; i < descriptors.size(); ++i)
        descriptors[i]->status = stored[i] ? 1 : 0;
    return 1;
}

int32_t ContainerApplyTicket(
    void* user, int32_t kind, int32_t id, TicketObject* object, const char* const* paths, int32_t)
{
    ContainerImpl* container = Active(user);
    if (container == nullptr)
        return kComErrorNotLoggedIn;
    ObjectImpl* source = ObjectImpl::From(object);
    if (source == nullptr)
        return kComErrorBadArgument;
    container->server.GetJournal().Line("apply " + std::to_string(kind) + " " + std::to_string(id));
    // A ticket's id stays its own: the client copies the printer settings onto a job this way, and a job
    // holding the printer's id is one whose pages refuse to ask for its new layout.
    Ticket values = source->Values();
    // Works on the copy, so the client's object keeps its own General/ID.
    values.Remove("General/ID", -1);
    return container->server.Store().ApplyTicket(kind, id, values, PathList(paths)) ? kComOk : kComErrorNoTicket;
}

uint8_t ContainerAttribute(void* user, int32_t kind, int32_t id, int32_t code, void* out)
{
    ContainerImpl* container = Active(user);
    if (container == nullptr)
        return 0;
    TicketStore& store = container->server.Store();
    switch (code) {
    case kTicketAttrLoaded:
        return store.HasTicket(kind, id) ? 1 : 0;
    // `out` is written in either case: it becomes null when the address is out of range or has no
    // ticket.
    case kTicketAttrObject: {
        if (out == nullptr)
            return 0;
        TicketObject* object = container->ObjectOf(kind, id);
        *static_cast<TicketObject**>(out) = object;
        return object != nullptr ? 1 : 0;
    }
    case kTicketAttrNewId: {
        if (out == nullptr || id != kTicketIdNew || !IsTicketKind(kind))
            return 0;
        // CreateTicket can refuse an id, so up to 16 fresh ones are tried. The ticket is rebuilt
        // on each attempt because it carries its own id in General/ID. Only the id that succeeded
        // is journaled and handed out.
        for (int attempt = 0; attempt < 16; ++attempt) {
            const int newId = store.NewTicketId(kind);
            Ticket ticket;
            ticket.Set("General/ID", -1, TicketElement::Int(newId));
            if (store.CreateTicket(kind, newId, ticket)) {
                container->server.GetJournal().Line("create " + std::to_string(kind) + " " + std::to_string(newId));
                *static_cast<int32_t*>(out) = newId;
                return 1;
            }
        }
        return 0;
    }
    // An object already handed out for this ticket is not dropped here; ObjectOf erases it when it
    // next finds the ticket gone.
    case kTicketAttrDelete:
        container->server.GetJournal().Line("delete " + std::to_string(kind) + " " + std::to_string(id));
        return store.DeleteTicket(kind, id) ? 1 : 0;
    default:
        return 0;
    }
}

int32_t ContainerAddNotificationPaths(void* user, int32_t kind, int32_t id, int32_t, int32_t, const char* const* paths)
{
    ContainerImpl* container = Active(user);
    if (container == nullptr)
        return kComErrorNotLoggedIn;
    // Paths add to those of earlier calls, with duplicates kept. A null or empty list still leaves
    // an entry for the address.
    auto& list = container->notificationPaths[{ kind, id }];
    for (const std::string& path : PathList(paths))
        list.push_back(path);
    return kComOk;
}

TicketObject* ContainerFindTicketObject(void* user, int32_t kind, int32_t id, int32_t)
{
    ContainerImpl* container = Active(user);
    return container == nullptr ? nullptr : container->ObjectOf(kind, id);
}

} // namespace

ObjectImpl::ObjectImpl()
{
    record.size = sizeof(TicketObject);
    // The way back from the record to its object, used by From(). It holds the object's own
    // address, so a copied or moved object would carry a record leading to the old one; copying is
    // deleted for that reason.
    record.user = this;
    record.getValue = &ObjectGetValue;
    record.enumerateValues = &ObjectEnumerate;
    record.setValue = &ObjectSetValue;
    record.copyFrom = &ObjectCopyFrom;
}

// Discards the values held so far, including changes the client made to them, and arms a fresh
// read. The reader is kept until Values() runs it, so whatever it refers to must live that long.
void ObjectImpl::ReadFromStoreLater(StoredTicketReader reader)
{
    ticket.Clear();
    m_stored = std::move(reader);
}

Ticket& ObjectImpl::Values()
{
    if (m_stored) {
        // The reader is taken out before it runs, so the store is read once and a nested call to
        // Values() would not start it again. A moved-from std::function has no guaranteed state,
        // hence the explicit null. If the ticket is gone, the values stay empty.
        const StoredTicketReader reader = std::move(m_stored);
        m_stored = nullptr;
        reader([this](const Ticket& stored) { ticket = stored; });
    }
    return ticket;
}

void ObjectImpl::CopyInto(Ticket& target, const std::vector<std::string>& patterns, bool replace)
{
    if (!m_stored) {
        target.CopyFrom(ticket, patterns, replace);
        return;
    }
    // The reader stays armed, so a later use still sees the store as it is then. When it reports
    // no ticket, a replacing copy empties the target, just as copying from an empty ticket would;
    // otherwise the target is left alone.
    if (!m_stored([&](const Ticket& stored) { target.CopyFrom(stored, patterns, replace); }) && replace)
        target.Clear();
}

ObjectImpl* ObjectImpl::From(TicketObject* object)
{
    return object == nullptr ? nullptr : static_cast<ObjectImpl*>(object->user);
}

const ObjectImpl* ObjectImpl::From(const TicketObject* object)
{
    return object == nullptr ? nullptr : static_cast<const ObjectImpl*>(object->user);
}

TicketFactory* SharedTicketFactory()
{
    // A function-local static is initialised once, even with several threads calling, and the
    // returned pointer stays valid for the life of the process. `user` can be null because neither
    // entry reads it.
    static TicketFactory factory = [] {
        TicketFactory f {};
        f.size = sizeof(TicketFactory);
        f.create = &FactoryCreate;
        f.release = &FactoryRelease;
        f.user = nullptr;
        return f;
    }();
    return &factory;
}

void FillByteBlock(const std::string& bytes, std::vector<unsigned char>& buffer)
{
    // Room for the header, the bytes and one extra zero byte that the stored size does not count:
    // for "abc" the size is 3 and four bytes follow the header. Writing the size at the start of
    // the buffer relies on it being the record's first member.
    buffer.assign(offsetof(TicketByteBlock, bytes) + bytes.size() + 1, 0);
    const auto size = static_cast<uint32_t>(bytes.size());
    std::memcpy(buffer.data(), &size, sizeof size);
    if (!bytes.empty())
        std::memcpy(buffer.data() + offsetof(TicketByteBlock, bytes), bytes.data(), bytes.size());
}

// A new container is inactive, so its entries refuse calls until `active` is set.
ContainerImpl::ContainerImpl(StandInServer& owner, int32_t handle)
    : server(owner)
    , connection(handle)
{
    record.size = sizeof(ClientContainer);
    record.user = this;
    record.getValue = &ContainerGetValue;
    record.readValues = &ContainerReadValues;
    record.enumerateTickets = &ContainerEnumerateTickets;
    record.setValue = &ContainerSetValue;
    record.writeValues = &ContainerWriteValues;
    record.applyTicket = &ContainerApplyTicket;
    record.attribute = &ContainerAttribute;
    record.addNotificationPaths = &ContainerAddNotificationPaths;
    record.findTicketObject = &ContainerFindTicketObject;
}

TicketObject* ContainerImpl::ObjectOf(int32_t kind, int32_t id)
{
    if (!ValidAddress(kind, id))
        return nullptr;
    // One object per address: asking again for the same ticket returns the same pointer, but
    // rearms its read and so drops values the client changed in it without applying them.
    auto& slot = objects[{ kind, id }];
    if (!slot)
        slot = std::make_unique<ObjectImpl>();
    ObjectImpl* object = slot.get();
    TicketStore& store = server.Store();
    if (!store.HasTicket(kind, id)) {
        // Destroys the object, so a pointer handed out earlier for this address must not be used
        // once a lookup has found the ticket missing.
        objects.erase({ kind, id });
        return nullptr;
    }
    // The store is captured by reference and has to outlive the object. The returned bool is what
    // tells CopyInto whether a ticket was there.
    object->ReadFromStoreLater([&store, kind, id](const std::function<void(const Ticket&)>& reader) {
        return store.WithTicket(kind, id, reader);
    });
    return &object->record;
}

bool DeliverValue(const TicketElement& element, int32_t type, void* out, std::string& textBuffer,
    std::vector<unsigned char>& bytesBuffer)
{
    // With no type asked for, success only means that the caller found the element; `out` is not
    // touched.
    if (type == kTicketValueTypeNone)
        return true;
    if (out == nullptr)
        return false;
    // Pointers are handed over as they are and never converted, in either direction.
    if (type == kTicketValueTypePointer) {
        if (element.type != kTypePointer)
            return false;
        *static_cast<void**>(out) = element.pointer;
        return true;
    }
    // Converting into a separate element leaves the client's `out` and the buffers unchanged when
    // the conversion fails.
    TicketElement converted;
    if (!ConvertElement(element, type, converted))
        return false;
    switch (type) {
    case kTicketValueTypeInt:
        *static_cast<int32_t*>(out) = converted.i;
        return true;
    case kTicketValueTypeDouble:
        *static_cast<double*>(out) = converted.d;
        return true;
    case kTicketValueTypeString:
        textBuffer = converted.text;
        *static_cast<const char**>(out) = textBuffer.c_str();
        return true;
    case kTicketValueTypeBytes:
        FillByteBlock(converted.text, bytesBuffer);
        *static_cast<const TicketByteBlock**>(out) = reinterpret_cast<const TicketByteBlock*>(bytesBuffer.data());
        return true;
    default:
        return false;
    }
}

// The checks come before ResetElement, so `element` is unchanged whenever false is returned.
bool ElementFromData(int32_t type, const void* data, TicketElement& element, bool allowPointer)
{
    // Handled ahead of the null check because the data pointer is itself the value here, and null
    // is a valid one. What it points at is neither read nor owned.
    if (type == kTicketValueTypePointer) {
        if (!allowPointer)
            return false;
        ResetElement(element, kTypePointer);
        element.pointer = const_cast<void*>(data);
        return true;
    }
    // Every other type is read from the data.
    if (data == nullptr)
        return false;
    switch (type) {
    case kTicketValueTypeInt:
        ResetElement(element, kTypeInt);
        element.i = *static_cast<const int32_t*>(data);
        return true;
    case kTicketValueTypeDouble:
        ResetElement(element, kTypeDouble);
        element.d = *static_cast<const double*>(data);
        return true;
    case kTicketValueTypeString:
        ResetElement(element, kTypeString);
        element.text.assign(static_cast<const char*>(data));
        return true;
    case kTicketValueTypeBytes: {
        const auto* block = static_cast<const TicketByteBlock*>(data);
        // 64 MiB, or 67,108,864 bytes; a block of exactly that size is still accepted. The length
        // is checked before any of the bytes are copied.
        constexpr uint32_t kMaxBlock = 64u << 20;
        if (block->size > kMaxBlock)
            return false;
        ResetElement(element, kTypeBytes);
        element.text.assign(reinterpret_cast<const char*>(block->bytes), block->size);
        return true;
    }
    default:
        return false;
    }
}

// Copies the strings, so the result does not depend on the client's array afterwards. A null list
// and one with no entries give the same empty result.
std::vector<std::string> PathList(const char* const* paths)
{
    std::vector<std::string> list;
    if (paths == nullptr)
        return list;
    for (const char* const* p = paths; *p != nullptr; ++p)
        list.emplace_back(*p);
    return list;
}

} // namespace Palindo
