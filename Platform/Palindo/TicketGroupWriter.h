// Writes ticket files in groups: every file of a group goes to its temporary file, the group is synced to disk
// once, then each file is renamed into place and the folder is synced once. A file is never replaced by one
// that is not wholly on disk, yet a group of many tickets costs two syncs rather than one per file.
#pragma once

#include "Platform/Palindo/Ticket.h"
#include "Platform/Palindo/TicketStore.h"

#include <string>
#include <utility>
#include <vector>

namespace Palindo {

struct TicketGroupResult {
    std::vector<TicketKey> failed; // not written; their files are as they were
    std::string firstError;
};

// Writes the tickets into folder as <folder>/<TicketFileName>.
TicketGroupResult WriteTicketGroup(const std::string& folder, const std::vector<std::pair<TicketKey, Ticket>>& group);
// The same with each ticket's file bytes made already.
TicketGroupResult WriteTicketFileGroup(
    const std::string& folder, const std::vector<std::pair<TicketKey, std::string>>& files);

} // namespace Palindo
