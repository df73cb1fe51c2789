// Reads and writes one ticket as a file of the settings-file shape: root "ticket", one element per path
// segment, the value as element text with the attribute type "int", "string", "double" (and "bytes").
#pragma once

#include "Platform/Palindo/Ticket.h"

#include <memory>
#include <string>

namespace Palindo {

// Serialises the ticket. Arrays are runs of sibling elements; a hole is an empty element without type.
// Doubles are written with 17 significant digits so that they read back exactly. Texts that are not
// well-formed UTF-8 or hold control characters, and segment names that are no XML names, are written in
// an escaped form (hex text, or element "_" with the attribute name) so that every byte survives.
std::string SerializeTicket(const Ticket& ticket);

// Parses a ticket file's bytes. Returns false with a reason when the bytes are not a complete, well-formed
// ticket (truncated, corrupt, a value that does not parse); `ticket` is then left empty.
bool ParseTicket(const std::string& bytes, Ticket& ticket, std::string& error);

// Reads ticket files one after the other with one parser and one buffer, which it keeps between files: the
// values go from the parser's callbacks straight into the ticket, each file is read with one read. Parse and
// Load give exactly what ParseTicket and LoadTicketFile give.
class TicketFileReader {
public:
    TicketFileReader();
    ~TicketFileReader();
    TicketFileReader(const TicketFileReader&) = delete;
    TicketFileReader& operator=(const TicketFileReader&) = delete;

    bool Parse(const char* bytes, size_t size, Ticket& ticket, std::string& error);
    bool Load(const std::string& path, Ticket& ticket, std::string& error);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The same reading through the program's XML document model: a tree of the whole file, then its values.
// The reader uses it for files in another character set than UTF-8, which only the model converts.
bool ParseTicketThroughDocument(const char* bytes, size_t size, Ticket& ticket, std::string& error);

// Writes the ticket to `path` through a temporary file in the same folder (`path` + ".tmp") and a rename, so
// that a reader never sees a half-written file. The file is readable by the user only. Returns false with a
// reason on failure; the old file then stays.
bool SaveTicketFile(const std::string& path, const Ticket& ticket, std::string& error);

// Loads a ticket file. Missing file: false with an empty error. Corrupt file, or anything that is not a
// regular file (a pipe, a device, a folder): false with the reason; such a file is never waited on.
bool LoadTicketFile(const std::string& path, Ticket& ticket, std::string& error);

// Creates the folder and every missing folder above it, each new one readable by the user only (0700);
// folders that are there stay as they are. False when the folder is not there afterwards.
bool MakePrivateFolders(const std::string& path);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(const std::string& bytes);

} // namespace Palindo
