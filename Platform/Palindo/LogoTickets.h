// The footer images as the server keeps them: one hidden job ticket per picture file of the logo folder, with
// the file's name as "$(LOGO)/<name>" in "Input/Filename", and the tickets' ids in the list "System/Logo/TicketID"
// of system ticket 1, which the footer pages read and follow.
#pragma once

#include <string>
#include <vector>

namespace Palindo {

class TicketStore;

// The user id of tickets the server keeps for itself: the job list shows no row for them.
constexpr int kServerOwnedUserId = 16777215;

// The picture files of the folder that get a logo ticket, sorted by name; hidden and unreadable files are left out.
std::vector<std::string> LogoPictureFiles(const std::string& folder);

// Brings the logo tickets in line with the folder: a ticket for each picture no listed ticket names, and ids
// whose ticket has gone taken off the list. With `dropMissing` (a scan the client asks for, and the start) a
// listed ticket whose picture has gone is deleted too. The list is written only when it changed, so that the
// clients hear of real changes only. Returns true when the list changed.
bool SyncLogoTickets(TicketStore& store, const std::string& folder, bool dropMissing);

} // namespace Palindo
