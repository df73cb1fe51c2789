/*
 * Collects changes to ticket values in memory and sends them to a container together. SetValue
 * stores a change in the record for its kind and id, which holds a ticket object and the paths
 * touched. Commit walks the records, and CommitTicket obtains ids for new tickets, builds the
 * states before and after in one shared working object and sends only the differences. Records own
 * their ticket objects and are dropped after the walk, whether or not the container accepted them.
 */
#include "core/TicketChangeSet.h"

#include "core/ComGUIManager.h"
#include "core/TicketValueList.h"

#include <vector>

namespace {

// The result was not made by CreateTicketObject, so callers copy from it and do not release it.
// Null when the container cannot supply one.
TicketObject* ServerTicketObject(ClientContainer* container, int32_t kind, int32_t id)
{
    TicketObject* object = nullptr;
    if (!container || !container->attribute)
        return nullptr;
    if (!container->attribute(container->user, kind, id, kTicketAttrObject, &object))
        return nullptr;
    return object;
}

// The caller owns the result and gives it back through ReleaseTicketObject; null when there is no
// usable factory.
TicketObject* CreateTicketObject()
{
    TicketFactory* factory = GetTicketFactory();
    if (!factory || !factory->create)
        return nullptr;
    return factory->create(factory->user, nullptr);
}

void ReleaseTicketObject(TicketObject*& object)
{
    TicketFactory* factory = GetTicketFactory();
    if (object && factory && factory->release)
        factory->release(factory->user, &object);
    // Cleared so that releasing the same variable again does nothing.
    object = nullptr;
}

bool AboveKindLimit(int32_t kind)
{
    // The unsigned comparison catches negative kinds as well: -1 is compared as 4294967295.
    return static_cast<uint32_t>(kind) > static_cast<uint32_t>(kTicketKindLimit);
}

bool AboveIdLimit(int32_t id)
{
    return static_cast<uint32_t>(id) > static_cast<uint32_t>(kTicketIdLimit);
}

} // namespace

TicketChangeSet::TicketChangeSet(ClientContainer* currentValues)
    : m_currentValues(currentValues)
{
}

TicketChangeSet::~TicketChangeSet()
{
    DropRecords();
}

bool TicketChangeSet::IsValidAddress(int32_t kind, int32_t id)
{
    return !AboveKindLimit(kind) && !AboveIdLimit(id);
}

bool TicketChangeSet::IsSpecialId(int32_t id)
{
    // These ids stand for tickets without a real id yet, which CommitTicket replaces. Both ends of
    // the range belong to it.
    return id == kTicketIdNew || (id >= -9999 && id <= -2000);
}

void TicketChangeSet::DropRecords()
{
    // The objects must be released before the map is cleared, while their pointers are still at
    // hand.
    for (auto& entry : m_records)
        ReleaseTicketObject(entry.second.object);
    m_records.clear();
}

TicketChangeSet::ChangeRecord* TicketChangeSet::GetTicketRecord(int32_t kind, int32_t id)
{
    if (IsSpecialId(id)) {
        // Kinds out of range share the key -1, so changes to one new ticket meet in one record;
        // CommitTicket later puts m_defaultKind in its place.
        if (AboveKindLimit(kind))
            kind = -1;
    } else if (!IsValidAddress(kind, id)) {
        return nullptr;
    }
    const auto key = std::make_pair(kind, id);
    auto found = m_records.find(key);
    if (found != m_records.end())
        return &found->second;
    // Created before the map entry, so that a failure leaves no record without an object.
    TicketObject* object = CreateTicketObject();
    if (!object)
        return nullptr;
    ChangeRecord& record = m_records[key];
    record.object = object;
    return &record;
}

bool TicketChangeSet::SetValue(int32_t kind, int32_t id, const char* path, int type, const void* value, int index)
{
    // Declared out here because value may point into this buffer until setValue has run.
    std::string translated;
    if (type == kTicketValueTypeString && value && m_translator) {
        // Verdict 1 takes the translated text, 0 keeps the original, and anything else refuses the
        // write before a record is touched.
        const int verdict = m_translator(static_cast<const char*>(value), translated);
        if (verdict == 1)
            value = translated.c_str();
        else if (verdict != 0)
            return false;
    }
    ChangeRecord* record = GetTicketRecord(kind, id);
    if (!record || !path)
        return false;
    if (!value)
        record->seenPaths.insert(path);
    // True only for the first change to this path. Copying the server's array again on a later
    // element write would overwrite elements already changed here.
    const bool isNew = record->changedPaths.insert(path).second;
    m_empty = false;
    TicketObject* object = record->object;
    if (index != -1 && isNew && m_currentValues && IsValidAddress(kind, id) && object->copyFrom) {
        // An element write must keep the array's other elements as the server has them.
        TicketObject* current = ServerTicketObject(m_currentValues, kind, id);
        const char* const paths[] = { path, nullptr };
        if (current)
            object->copyFrom(object->user, current, paths, 0);
    }
    if (!object->setValue)
        return false;
    if (!value) {
        // The removal is recorded in the seen paths; the record's object only forgets the value.
        object->setValue(object->user, path, kTicketValueTypeNone, nullptr, index);
        return true;
    }
    return object->setValue(object->user, path, type, value, index) != 0;
}

bool TicketChangeSet::Commit(ClientContainer* container, int* counter, const IdChangeCallback& callback)
{
    m_idMap.clear();
    if (counter)
        *counter = 0;
    // Without a container the records stay pending, unlike the other failures below.
    if (!container)
        return false;
    if (m_records.empty()) {
        m_empty = true;
        return true;
    }
    TicketObject* working = CreateTicketObject();
    if (!working) {
        DropRecords();
        m_empty = true;
        return false;
    }
    bool accepted = false;
    for (auto& [key, record] : m_records) {
        // A ticket that fails does not stop the rest, and one accepted ticket is enough for a true
        // result.
        if (CommitTicket(container, key.first, key.second, record, working, counter, callback))
            accepted = true;
    }
    ReleaseTicketObject(working);
    DropRecords();
    m_empty = true;
    return accepted;
}

bool TicketChangeSet::CommitTicket(ClientContainer* container, int32_t kind, int32_t id, ChangeRecord& record,
    TicketObject* working, int* counter, const IdChangeCallback& callback)
{
    if (AboveKindLimit(kind)) {
        const int32_t oldKind = kind;
        kind = m_defaultKind;
        // The callback's first argument tells the replacements apart: 0 for a kind, 1 for an id.
        // It runs even if the default kind is then refused.
        if (callback)
            callback(0, oldKind, kind);
        if (AboveKindLimit(kind))
            return false;
    }
    if (IsSpecialId(id)) {
        int32_t newId = -1;
        // A failed request leaves -1, which is still entered in the map and reported before the id
        // limit is checked.
        if (!container->attribute
            || !container->attribute(container->user, kind, kTicketIdNew, kTicketAttrNewId, &newId))
            newId = -1;
        m_idMap[id] = newId;
        if (callback)
            callback(1, id, newId);
        id = newId;
    }
    if (AboveIdLimit(id) || !working->copyFrom || !working->setValue)
        return false;

    // Removed and changed paths together limit the copy and the comparison to what this record
    // touched.
    PathPatternSet patterns;
    patterns.AddAll(record.seenPaths);
    patterns.AddAll(record.changedPaths);
    const PathPatternSet::PathList pathList = patterns.ToPathList();

    working->copyFrom(working->user, ServerTicketObject(container, kind, id), pathList.Get(), 1);
    TicketValueList oldValues(true);
    // The old values must be listed now, because the same working object is turned into the new
    // state next.
    TakeTicketSnapshot(oldValues, working, nullptr);

    // Removals go first and the record's values are laid over them, so a path that was removed and
    // then set again ends with its new value.
    for (const std::string& path : record.seenPaths)
        working->setValue(working->user, path.c_str(), kTicketValueTypeNone, nullptr, -1);
    working->copyFrom(working->user, record.object, nullptr, 0);
    TicketValueList newValues(true);
    TakeTicketSnapshot(newValues, working, nullptr);

    std::vector<TicketValueDescriptor> changes;
    DiffTicketSnapshots(oldValues.GetDescriptors(false), newValues.GetDescriptors(false), changes);
    if (changes.empty() || !container->writeValues)
        return false;
    // Counted before the write, so refused changes are included, but not the end marker added
    // next.
    if (counter)
        *counter += static_cast<int>(changes.size());
    // writeValues receives no length; the empty descriptor marks the end of the array.
    changes.push_back(TicketValueDescriptor {});
    if (!container->writeValues(container->user, kind, id, changes.data()))
        return false;
    // One change with a non-zero status is enough for success. The end marker has no path and is
    // passed over.
    for (const TicketValueDescriptor& d : changes) {
        if (d.path && d.status != 0)
            return true;
    }
    return false;
}
