// The library's ticket objects behind the slot records the client calls: the ticket factory, ticket
// objects (a ticket's values in the library's memory) and the per-connection ticket access object.
#pragma once

#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/Ticket.h"
#include "Platform/Palindo/TicketStore.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Palindo {

class StandInServer;

// A ticket object: the record the client sees and the values behind it.
class ObjectImpl {
public:
    ObjectImpl();
    ObjectImpl(const ObjectImpl&) = delete;
    ObjectImpl& operator=(const ObjectImpl&) = delete;

    static ObjectImpl* From(TicketObject* object);
    static const ObjectImpl* From(const TicketObject* object);

    // An object the container hands out for a stored ticket reads the store only when it is used: as the
    // source of a copy only the copied paths are read, any other use reads the whole ticket once.
    using StoredTicketReader = std::function<bool(const std::function<void(const Ticket&)>&)>;
    void ReadFromStoreLater(StoredTicketReader reader);
    // The values, read from the store first when they were not yet.
    Ticket& Values();
    // Copies the matching values of this object into `target`, reading the store for them alone.
    void CopyInto(Ticket& target, const std::vector<std::string>& patterns, bool replace);

    TicketObject record {};
    Ticket ticket; // use Values(): empty until read from the store
    // Buffers behind pointers handed out by get value (valid until the next call).
    std::string textBuffer;
    std::vector<unsigned char> bytesBuffer;

private:
    StoredTicketReader m_stored; // set until the stored values were read
};

// The process-wide factory record: create (empty, or loaded from a ticket file) and release.
TicketFactory* SharedTicketFactory();

// A byte block record for type-5 values: length followed by the bytes.
void FillByteBlock(const std::string& bytes, std::vector<unsigned char>& buffer);

// The ticket access object of one logged-in connection.
class ContainerImpl {
public:
    ContainerImpl(StandInServer& server, int32_t connection);
    ContainerImpl(const ContainerImpl&) = delete;
    ContainerImpl& operator=(const ContainerImpl&) = delete;

    static ContainerImpl* From(void* user) { return static_cast<ContainerImpl*>(user); }

    ClientContainer record {};
    StandInServer& server;
    const int32_t connection;
    std::atomic<bool> active { false }; // logged in and the server up

    // Buffers behind pointers handed out (valid until the next call into this container).
    std::string textBuffer;
    std::vector<unsigned char> bytesBuffer;
    std::deque<std::string> readTexts;
    std::deque<std::vector<unsigned char>> readBlocks;
    // Library-owned ticket objects handed out by attribute 102 and the object lookup, one per address.
    std::map<TicketKey, std::unique_ptr<ObjectImpl>> objects;
    // Paths the client asked to hear of in particular (every change is reported anyway).
    std::map<TicketKey, std::vector<std::string>> notificationPaths;

    TicketObject* ObjectOf(int32_t kind, int32_t id);
};

// Reads `element` into the client's out pointer in the form of `type`; false when it does not convert.
bool DeliverValue(const TicketElement& element, int32_t type, void* out, std::string& textBuffer,
    std::vector<unsigned char>& bytesBuffer);
// Builds an element from the client's data pointer; false for a type that cannot be stored.
bool ElementFromData(int32_t type, const void* data, TicketElement& element, bool allowPointer);
// The patterns of a null-terminated path list (empty when none).
std::vector<std::string> PathList(const char* const* paths);

} // namespace Palindo
