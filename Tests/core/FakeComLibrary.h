// A scriptable stand-in for the communication library, filled into the interface record by the test
// itself: an in-memory ticket store, a journal of every call, and switches for the failures the client
// must survive (refused writes, missing entries, a server that went away, foreign-order replies).
#pragma once

#include "Platform/Palindo/ComInterface.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fakecom {

// The type tells which field counts. The others keep their defaults, so that comparing all fields
// is the same as comparing the one in use.
struct Value {
    int type = kTicketValueTypeNone;
    int32_t i = 0;
    double d = 0.0;
    std::string text;
    void* pointer = nullptr;

    bool operator==(const Value& o) const
    {
        // Two NaN values count as equal here (d != d holds only for NaN); with a plain comparison
        // such a value would differ even from its own copy.
        return type == o.type && i == o.i && (d == o.d || (d != d && o.d != o.d)) && text == o.text
            && pointer == o.pointer;
    }
};

inline Value IntValue(int32_t v)
{
    Value value;
    value.type = kTicketValueTypeInt;
    value.i = v;
    return value;
}
inline Value DoubleValue(double v)
{
    Value value;
    value.type = kTicketValueTypeDouble;
    value.d = v;
    return value;
}
// One changed value of a notification, as the library hands it to the client's callback.
inline NotificationItem Item(const char* path, int type, const void* value, int index)
{
    // The item only points at the path and the value, so both must outlive its use.
    NotificationItem item {};
    item.path = path;
    item.type = type;
    item.value = value;
    item.index = index;
    return item;
}
inline Value TextValue(const std::string& v)
{
    Value value;
    value.type = kTicketValueTypeString;
    value.text = v;
    return value;
}

// One ticket: path -> elements (holes are empty). std::map orders paths bytewise.
struct Ticket {
    // Set keeps each list non-empty with its last element filled, so the size is the highest used
    // index plus one, and a path that is present has at least one value.
    std::map<std::string, std::vector<std::optional<Value>>> values;

    // Writes one element, replaces the whole array (index -1), or removes when the type is none.
    // The checks come before the path is created, so a refused write, such as a null integer or an
    // unknown type, leaves the ticket as it was.
    bool Set(const char* path, int type, const void* data, int index)
    {
        if (!path || index < -1)
            return false;
        if (type == kTicketValueTypeNone) {
            auto found = values.find(path);
            if (found == values.end())
                return false;
            if (index == -1) {
                values.erase(found);
                return true;
            }
            // Removing beyond the end fails, while removing a hole inside the list succeeds.
            if (static_cast<size_t>(index) >= found->second.size())
                return false;
            found->second[static_cast<size_t>(index)].reset();
            // Holes at the end are trimmed to keep the last element filled. With 5, a hole and 7,
            // removing index 2 also drops the hole, and the count falls from 3 to 1.
            while (!found->second.empty() && !found->second.back())
                found->second.pop_back();
            if (found->second.empty())
                values.erase(found);
            return true;
        }
        Value value;
        value.type = type;
        switch (type) {
        // Null is a legal pointer value, unlike for the types below, which have to read through
        // the data.
        case kTicketValueTypePointer:
            value.pointer = const_cast<void*>(data);
            break;
        case kTicketValueTypeInt:
            if (!data)
                return false;
            value.i = *static_cast<const int32_t*>(data);
            break;
        case kTicketValueTypeDouble:
            if (!data)
                return false;
            value.d = *static_cast<const double*>(data);
            break;
        case kTicketValueTypeString:
            if (!data)
                return false;
            // The text is copied, so the caller's buffer may go away after the call.
            value.text = static_cast<const char*>(data);
            break;
        default:
            return false;
        }
        auto& elements = values[path];
        // The old elements all go, however many there were. An array write that starts with -1
        // therefore cannot leave a longer predecessor's tail.
        if (index == -1) {
            elements.assign(1, value);
            return true;
        }
        // New elements start out as holes: index 2 on a new path gives three elements of which
        // only the last is filled.
        if (elements.size() <= static_cast<size_t>(index))
            elements.resize(static_cast<size_t>(index) + 1);
        elements[static_cast<size_t>(index)] = value;
        return true;
    }

    // Index -1 and index 0 both read the first element. A missing path, a hole and an index past
    // the end all give null; the pointer refers into the ticket and holds only until that path is
    // changed.
    const Value* Get(const char* path, int index) const
    {
        auto found = values.find(path ? path : "");
        if (found == values.end())
            return nullptr;
        const size_t at = index < 0 ? 0 : static_cast<size_t>(index);
        if (at >= found->second.size() || !found->second[at])
            return nullptr;
        return &*found->second[at];
    }

    // Two types are questions rather than values: count gives the number of elements including
    // holes, and none asks only whether the path exists and needs no output. For the rest the
    // stored type must match exactly, so reading a double as an integer fails and leaves the
    // output untouched.
    bool Read(const char* path, int type, void* out, int index) const
    {
        if (type == kTicketValueTypeCount) {
            auto found = values.find(path ? path : "");
            if (found == values.end() || !out)
                return false;
            *static_cast<int32_t*>(out) = static_cast<int32_t>(found->second.size());
            return true;
        }
        if (type == kTicketValueTypeNone)
            return values.count(path ? path : "") != 0;
        const Value* value = Get(path, index);
        if (!value || value->type != type || !out)
            return false;
        switch (type) {
        case kTicketValueTypePointer:
            *static_cast<void**>(out) = value->pointer;
            return true;
        case kTicketValueTypeInt:
            *static_cast<int32_t*>(out) = value->i;
            return true;
        case kTicketValueTypeDouble:
            *static_cast<double*>(out) = value->d;
            return true;
        // Hands out a pointer into the stored string instead of a copy; it becomes invalid when
        // the element is overwritten or removed, so the reader must copy the text before that.
        case kTicketValueTypeString:
            *static_cast<const char**>(out) = value->text.c_str();
            return true;
        default:
            return false;
        }
    }
};

// A null list matches every path, whereas a list holding only its terminator matches none.
inline bool MatchesList(const std::string& path, const char* const* paths)
{
    if (!paths)
        return true;
    for (const char* const* p = paths; *p; ++p) {
        const size_t length = std::strlen(*p);
        if (length > 0 && (*p)[length - 1] == '*') {
            if (path.compare(0, length - 1, *p, length - 1) == 0)
                return true;
        } else if (path == *p) {
            return true;
        }
    }
    return false;
}

// The record is what the client sees; its user pointer leads back to this object, which is how the
// plain functions below find the ticket.
struct Object {
    TicketObject record {};
    Ticket ticket;
};

// One multi-value write as the client sent it. The four lists run in parallel, and refused entries
// are included.
struct Write {
    int32_t kind;
    int32_t id;
    std::vector<std::string> paths;
    std::vector<int> types;
    std::vector<intptr_t> indexes;
    std::vector<Value> values;
};

// The size is the one passed with the call, while bytes can be longer for remote commands, whose
// block announces its own length.
struct Command {
    std::string name;
    int32_t size;
    std::vector<unsigned char> bytes;
};

class Library;
// Most interface functions get no user pointer, so they find the library here. Being a static
// inside an inline function, the pointer is shared by all source files that include this header.
inline Library*& Current()
{
    static Library* library = nullptr;
    return library;
}

// The instance built last is the one the client reaches. The factory and container records hold
// pointers to it, so a copy would still lead back to the original; tests keep one in place and let
// it outlive the manager.
class Library {
public:
    Library()
    {
        Current() = this;
        factory.size = sizeof(TicketFactory);
        factory.user = this;
        factory.create = &Create;
        factory.release = &Release;
        container.size = sizeof(ClientContainer);
        container.user = this;
        container.getValue = &ContainerGet;
        container.readValues = &ContainerRead;
        container.enumerateTickets = &ContainerEnumerate;
        container.setValue = &ContainerSet;
        container.writeValues = &ContainerWrite;
        container.applyTicket = &ContainerApply;
        container.attribute = &ContainerAttribute;
        container.addNotificationPaths = &ContainerAddPaths;
    }
    ~Library()
    {
        // An older instance that is destroyed late must not unhook a newer one.
        if (Current() == this)
            Current() = nullptr;
    }

    // ----- Script -----
    std::map<std::pair<int32_t, int32_t>, Object> store; // server tickets by (kind, id)
    // Both refusal sets act on single and multi-value writes through the container. Direct changes
    // by a test and applying a whole ticket are not affected.
    std::set<std::string> refusedPaths; // writes of these paths fail
    std::set<std::pair<int32_t, int32_t>> refusedTickets; // writes to these tickets fail
    // When false, log-in, commands, jobs and container writes fail, but reads are still answered
    // from the store.
    bool serverUp = true;
    bool provideFactory = true;
    bool provideContainer = true;
    int32_t loginResult = 0;
    int32_t logoutResult = 0;
    int32_t commandResult = 0;
    int32_t nextTicketId = 100;
    std::string serverName = "localhost";
    // Called with each command block so a test can write the reply.
    std::function<void(const std::string&, void*, int32_t)> onCommand;

    // ----- Journal -----
    std::vector<Command> commands;
    std::vector<Write> writes; // multi-value writes
    // Counted before any refusal, so failed attempts are included.
    int singleSets = 0;
    int containerCalls = 0;
    std::vector<ComGUILoginRecord> initRecords;
    std::vector<ComGUILoginRecord> loginRecords;
    std::vector<std::pair<std::string, int32_t>> aliveCalls;
    std::vector<std::pair<std::string, std::string>> sentJobs;
    std::vector<SendJobInfo> sentJobInfos;
    std::set<std::string> refusedSendPaths; // sending these files fails
    std::vector<std::vector<std::string>> notificationPaths;
    // Filled in when the client sends its set-callback command, and kept until the next such
    // command, so a test can still call it after the client has cleared its target.
    ComNotificationCallback callback = nullptr;
    void* callbackUser = nullptr;
    // Objects created by the factory and not yet released; anything above zero at the end is a
    // leak by the client.
    int liveObjects = 0;
    int logouts = 0;

    // Creates an empty ticket if there is none, which makes it count as loaded and appear in the
    // id lists.
    Ticket& TicketAt(int32_t kind, int32_t id) { return store[{ kind, id }].ticket; }

    // Fills the client's record with plain functions. These look up the current instance at each
    // call, so a Library has to be alive for as long as the client uses them.
    static int32_t GetInterface(ComGUIInterface* record)
    {
        Library* self = Current();
        record->ComInitialize = &Initialize;
        record->ComIsServerAlive = &IsServerAlive;
        record->ComLogin = &Login;
        record->ComLogout = &Logout;
        record->ComQueryTicketIds = &QueryIds;
        record->ComSendCommand = &SendCommand;
        record->ComSendJob = &SendJob;
        record->ComResolveHost = &ResolveHost;
        record->pSTicketInstance = self && self->provideFactory ? &self->factory : nullptr;
        record->ComGetClientContainer = &GetContainer;
        return 0;
    }

    TicketFactory factory {};
    ClientContainer container {};

private:
    static Library& Self(void* user) { return *static_cast<Library*>(user); }

    static int32_t Initialize(ComGUILoginRecord* record)
    {
        Library& self = *Current();
        // Recorded before the checks, so that failed attempts can be examined as well.
        self.initRecords.push_back(*record);
        if (!self.serverUp)
            return kComErrorNotAlive;
        if (record->clientId != kComLoginMarker)
            return kComErrorBadArgument;
        record->productType = 101;
        return 0;
    }
    static int32_t IsServerAlive(const char* host, int32_t port)
    {
        Library& self = *Current();
        self.aliveCalls.emplace_back(host, port);
        return self.serverUp ? 0 : kComErrorNotAlive;
    }
    // The address is returned with its first octet in the top byte; zero means that the name is
    // unknown.
    static uint32_t ResolveHost(const char* host, int32_t)
    {
        const std::string name = host;
        if (name == "localhost" || name == "127.0.0.1")
            return 0x7F000001u;
        if (name == "printhost")
            return 0xC0A8010Au; // 192.168.1.10
        return 0;
    }
    static int32_t Login(ComGUILoginRecord* record)
    {
        Library& self = *Current();
        // The copy is taken before the handle and the client id are filled in below, so it shows
        // what the client sent and not the reply.
        self.loginRecords.push_back(*record);
        if (!self.serverUp)
            return kComErrorNotAlive;
        if (self.loginResult != 0)
            return self.loginResult;
        record->connectionHandle = 7;
        record->clientId = 4242;
        // From log-in on the store holds this system ticket, which matters to a test that counts
        // tickets.
        self.TicketAt(kTicketKindSystem, 0).Set("System/ServerName", 4, self.serverName.c_str(), -1);
        return 0;
    }
    static int32_t Logout(int32_t)
    {
        ++Current()->logouts;
        return Current()->logoutResult;
    }
    // Mode 0 returns the number of tickets of the kind, other modes the ids themselves in
    // ascending order. The size is in bytes: on entry the room available, on return the part used.
    static int32_t QueryIds(int32_t, int32_t kind, int32_t mode, const void*, int32_t* size, void* buffer)
    {
        Library& self = *Current();
        std::vector<int32_t> ids;
        for (const auto& entry : self.store) {
            if (entry.first.first == kind)
                ids.push_back(entry.first.second);
        }
        if (mode == 0) {
            if (*size < 4)
                return kComErrorBadArgument;
            *static_cast<int32_t*>(buffer) = static_cast<int32_t>(ids.size());
            *size = 4;
            return 0;
        }
        const size_t room = static_cast<size_t>(*size) / 4;
        // A short buffer is filled as far as it goes and is no error: with three ids and 8 bytes,
        // two are written, the size stays 8 and the result is 0. A caller learns the full number
        // from mode 0.
        const size_t n = std::min(room, ids.size());
        std::memcpy(buffer, ids.data(), n * 4);
        *size = static_cast<int32_t>(n * 4);
        return 0;
    }
    static int32_t SendCommand(int32_t, const char* name, int32_t size, void* data)
    {
        Library& self = *Current();
        Command command { name, size, {} };
        const std::string text = name;
        if (text == kCmdSetCallback) {
            // The data of this command is a ticket object made by the factory below, so its user
            // pointer can be taken as an Object. Anything else would be misread here.
            auto* parameters = static_cast<Object*>(static_cast<TicketObject*>(data)->user);
            void* callback = nullptr;
            parameters->ticket.Read(kParamNotificationCallback, kTicketValueTypePointer, &callback, -1);
            parameters->ticket.Read(kParamUser, kTicketValueTypePointer, &self.callbackUser, -1);
            self.callback = reinterpret_cast<ComNotificationCallback>(callback);
            // The reply goes into the caller's own parameter ticket, from where the client can
            // read its notification id.
            const int32_t id = 3;
            parameters->ticket.Set(kParamNotificationId, kTicketValueTypeInt, &id, -1);
        } else if (text.rfind("remote.", 0) == 0 && data) {
            // Record what the block says it holds: the 540 bytes, plus the ids its size announces.
            const auto* block = static_cast<const RemoteCommandBlock*>(data);
            // The larger of the two lengths is copied, so a block that announces 548 bytes is
            // recorded with its two extra 32-bit ids, and one that announces less still gives the
            // full 540. The memory behind the pointer has to be at least that long.
            const int32_t total = block->size >= kRemoteCommandBlockSize ? block->size : kRemoteCommandBlockSize;
            const auto* bytes = static_cast<const unsigned char*>(data);
            command.bytes.assign(bytes, bytes + total);
        } else if (data && size > 0) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            command.bytes.assign(bytes, bytes + size);
        }
        // Recorded before the hook runs, because the hook may overwrite the block with a reply;
        // the journal keeps the request. A command that fails as the server is down is recorded
        // too.
        self.commands.push_back(command);
        if (!self.serverUp)
            return kComErrorNotAlive;
        if (self.onCommand)
            self.onCommand(text, data, size);
        return self.commandResult;
    }
    static int32_t SendJob(int32_t, const SendJobInfo* info, const char* path, const char* name)
    {
        Library& self = *Current();
        self.sentJobs.emplace_back(path, name);
        self.sentJobInfos.push_back(*info);
        // Checked ahead of the server state, so a refused file gives the file error even while the
        // server is down.
        if (self.refusedSendPaths.count(path))
            return kComErrorFile;
        return self.serverUp ? 0 : kComErrorNotAlive;
    }
    static ClientContainer* GetContainer(int32_t)
    {
        Library& self = *Current();
        return self.provideContainer ? &self.container : nullptr;
    }

    // ----- Factory and objects -----
    static TicketObject* Create(void* user, const char* path)
    {
        Library& self = Self(user);
        // A null path asks for a blank ticket and is fine; a path of length zero is refused.
        if (path && !*path)
            return nullptr;
        // The caller owns the object and gives it back through Release. The returned record is a
        // part of it, so the pointer ends with the object.
        auto* object = new Object;
        object->record.size = sizeof(TicketObject);
        object->record.user = object;
        object->record.getValue = &ObjectGet;
        object->record.enumerateValues = &ObjectEnumerate;
        object->record.setValue = &ObjectSet;
        object->record.copyFrom = &ObjectCopyFrom;
        ++self.liveObjects;
        return &object->record;
    }
    // Takes the address of the caller's pointer and sets it to null, so a second release of the
    // same variable does nothing and the live count stays right.
    static void Release(void* user, TicketObject** object)
    {
        if (!object || !*object)
            return;
        // The delete goes through the user pointer because the record is only a member. This is
        // meant for objects from Create: a record obtained through the object attribute belongs to
        // the store and must not end up here.
        delete static_cast<Object*>((*object)->user);
        *object = nullptr;
        --Self(user).liveObjects;
    }
    static uint8_t ObjectGet(void* user, const char* path, int32_t type, void* out, int32_t index)
    {
        return static_cast<Object*>(user)->ticket.Read(path, type, out, index);
    }
    static uint8_t ObjectSet(void* user, const char* path, int32_t type, const void* value, int32_t index)
    {
        return static_cast<Object*>(user)->ticket.Set(path, type, value, index);
    }
    // Reports the values path by path and skips holes without renumbering, so a hole at 1 gives
    // the indexes 0 and 2. A single value is reported with index 0, not -1. A callback that
    // returns zero ends the walk, and the result is still 1.
    static uint8_t ObjectEnumerate(void* user, TicketValueCallback callback, void* data, const char*, int32_t)
    {
        for (const auto& [path, elements] : static_cast<Object*>(user)->ticket.values) {
            for (size_t i = 0; i < elements.size(); ++i) {
                if (!elements[i])
                    continue;
                const Value& v = *elements[i];
                // The payload points into the ticket itself, so the callback must copy what it
                // keeps and must not change the ticket during the walk.
                const void* payload = v.type == 2 ? static_cast<const void*>(&v.i)
                    : v.type == 3                 ? static_cast<const void*>(&v.d)
                    : v.type == 4                 ? static_cast<const void*>(v.text.c_str())
                                                  : v.pointer;
                if (!callback(data, path.c_str(), v.type, payload, static_cast<int32_t>(i)))
                    return 1;
            }
        }
        return 1;
    }
    static int32_t ObjectCopyFrom(void* user, TicketObject* source, const char* const* paths, int32_t replace)
    {
        Ticket& target = static_cast<Object*>(user)->ticket;
        // Clearing comes before the check for a source, so replacing with a null source empties
        // the ticket and reports success.
        if (replace)
            target.values.clear();
        if (!source)
            return 0;
        for (const auto& entry : static_cast<Object*>(source->user)->ticket.values) {
            // Whole paths are copied, with all their elements and holes, and overwrite what the
            // target had there.
            if (MatchesList(entry.first, paths))
                target.values[entry.first] = entry.second;
        }
        return 0;
    }

    // ----- Container -----
    static uint8_t ContainerGet(
        void* user, int32_t kind, int32_t id, const char* path, int32_t type, void* out, int32_t index)
    {
        Library& self = Self(user);
        ++self.containerCalls;
        // Searching instead of using TicketAt keeps a read from creating the ticket it asks for.
        auto found = self.store.find({ kind, id });
        if (found == self.store.end())
            return 0;
        return found->second.ticket.Read(path, type, out, index);
    }
    // The list ends at the first descriptor with a null path. Each entry gets its own status, and
    // the call returns 1 even if the ticket is missing, so a reader has to check every status.
    static uint8_t ContainerRead(void* user, int32_t kind, int32_t id, TicketValueDescriptor* list)
    {
        Library& self = Self(user);
        ++self.containerCalls;
        auto found = self.store.find({ kind, id });
        for (TicketValueDescriptor* d = list; d->path; ++d) {
            d->status = found != self.store.end()
                && found->second.ticket.Read(d->path, static_cast<int>(d->type), d->value, static_cast<int>(d->index));
        }
        return 1;
    }
    static uint8_t ContainerEnumerate(void* user, TicketIdCallback callback, void* data, int32_t kind)
    {
        Library& self = Self(user);
        ++self.containerCalls;
        for (const auto& entry : self.store) {
            // Stops early when the callback returns zero. The callback must not delete tickets, as
            // the walk is still on the store.
            if (entry.first.first == kind && !callback(data, 0, entry.first.second))
                break;
        }
        return 1;
    }
    static uint8_t ContainerSet(
        void* user, int32_t kind, int32_t id, const char* path, int32_t type, const void* data, int32_t index)
    {
        Library& self = Self(user);
        ++self.containerCalls;
        ++self.singleSets;
        // The refusal comes before TicketAt, so a refused write does not leave an empty ticket
        // behind.
        if (!self.serverUp || (path && self.refusedPaths.count(path)) || self.refusedTickets.count({ kind, id }))
            return 0;
        return self.TicketAt(kind, id).Set(path, type, data, index);
    }
    // Applies the entries one by one without undoing earlier ones when a later one is refused. The
    // return value reflects only whether the server is up; a refused path or ticket shows in the
    // status of its descriptor.
    static uint8_t ContainerWrite(void* user, int32_t kind, int32_t id, TicketValueDescriptor* list)
    {
        Library& self = Self(user);
        ++self.containerCalls;
        Write write { kind, id, {}, {}, {}, {} };
        for (TicketValueDescriptor* d = list; d->path; ++d) {
            write.paths.push_back(d->path);
            write.types.push_back(static_cast<int>(d->type));
            write.indexes.push_back(d->index);
            // Decoded separately from the store, so the journal also has the values of writes that
            // are refused. Pointers and removals are recorded by type only.
            Value value;
            value.type = static_cast<int>(d->type);
            if (d->value && d->type == 2)
                value.i = *static_cast<const int32_t*>(d->value);
            if (d->value && d->type == 3)
                value.d = *static_cast<const double*>(d->value);
            if (d->value && d->type == 4)
                value.text = static_cast<const char*>(d->value);
            write.values.push_back(value);
            const bool refused
                = !self.serverUp || self.refusedPaths.count(d->path) || self.refusedTickets.count({ kind, id });
            d->status = !refused
                && self.TicketAt(kind, id).Set(
                    d->path, static_cast<int>(d->type), d->value, static_cast<int>(d->index));
        }
        self.writes.push_back(write);
        return self.serverUp ? 1 : 0;
    }
    static int32_t ContainerApply(
        void* user, int32_t kind, int32_t id, TicketObject* object, const char* const* paths, int32_t)
    {
        Library& self = Self(user);
        // A null object is an error here, unlike in ObjectCopyFrom, where it counts as an empty
        // source.
        if (!object)
            return kComErrorNoTicket;
        for (const auto& entry : static_cast<Object*>(object->user)->ticket.values) {
            // The target is touched only for a match, so a list that matches nothing does not
            // create the ticket.
            if (MatchesList(entry.first, paths))
                self.TicketAt(kind, id).values[entry.first] = entry.second;
        }
        return 0;
    }
    static uint8_t ContainerAttribute(void* user, int32_t kind, int32_t id, int32_t code, void* out)
    {
        Library& self = Self(user);
        ++self.containerCalls;
        switch (code) {
        case kTicketAttrLoaded:
            return self.store.count({ kind, id }) != 0;
        case kTicketAttrObject: {
            auto found = self.store.find({ kind, id });
            if (found == self.store.end() || !out)
                return 0;
            // The record of a stored ticket is filled in when it is asked for. The store is a map
            // whose entries do not move, so the pointer stays good until the ticket is erased.
            Object& object = found->second;
            object.record.size = sizeof(TicketObject);
            object.record.user = &object;
            object.record.getValue = &ObjectGet;
            object.record.enumerateValues = &ObjectEnumerate;
            object.record.setValue = &ObjectSet;
            object.record.copyFrom = &ObjectCopyFrom;
            *static_cast<TicketObject**>(out) = &object.record;
            return 1;
        }
        case kTicketAttrNewId: {
            // A new ticket must be requested with the special id; a real id is refused.
            if (id != kTicketIdNew || !out)
                return 0;
            const int32_t newId = self.nextTicketId++;
            // Creating the ticket at once makes the new id count as loaded straight away.
            self.TicketAt(kind, newId);
            *static_cast<int32_t*>(out) = newId;
            return 1;
        }
        case kTicketAttrDelete:
            // Erasing reports how many entries went, so deleting a ticket that is not there gives
            // 0.
            return self.store.erase({ kind, id }) != 0;
        default:
            return 0;
        }
    }
    static int32_t ContainerAddPaths(void* user, int32_t, int32_t, int32_t, int32_t, const char* const* paths)
    {
        // The strings belong to the caller, so they are copied; the list has to end with a null
        // pointer.
        std::vector<std::string> list;
        for (const char* const* p = paths; *p; ++p)
            list.push_back(*p);
        Self(user).notificationPaths.push_back(list);
        return 0;
    }
};

} // namespace fakecom
