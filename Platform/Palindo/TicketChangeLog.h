// A change log of the ticket store: the full contents of changed tickets and the addresses of removed ones, in
// one file synced once. Many changed tickets are on disk this way in the time of one write, where their own files
// cost a sync each (or a sync of the whole file system). The ticket files are brought up to date afterwards, and
// the log is removed once they are. Logs are named changes-<8 digits>.log in the tickets folder and are applied
// in the order of their numbers, so a newer log's content wins.
#pragma once

#include "Platform/Palindo/TicketStore.h"

#include <string>
#include <utility>
#include <vector>

namespace Palindo {

struct ChangeLogContent {
    std::vector<TicketKey> removed;
    std::vector<std::pair<TicketKey, std::string>> changed; // the ticket's serialised file bytes
};

std::string ChangeLogName(unsigned number);
// True for a log's name; `number` receives its number.
bool ParseChangeLogName(const std::string& name, unsigned& number);
// True for the temporary file of a log whose writing was cut off.
bool IsChangeLogTemporary(const std::string& name);

// Writes the log to `path` through `path` + ".tmp": written, synced, renamed, the folder synced. Returns false
// with a reason on failure; nothing is left behind then.
bool WriteChangeLog(const std::string& path, const ChangeLogContent& content, std::string& error);

// Reads a log. Returns false with a reason when it is missing or damaged; `content` then holds the whole records
// before the damage (each record is a complete ticket, newer than its file).
bool ReadChangeLog(const std::string& path, ChangeLogContent& content, std::string& error);

} // namespace Palindo
