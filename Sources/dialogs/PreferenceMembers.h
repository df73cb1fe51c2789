// What a preference file (.zpf) holds: the server's system, workflow, printer and printer model tickets, each
// as its ticket file with a leading "_", and a copy of the client's settings file. A file is only unpacked
// against this list, each member checked for its kind and the whole held to the sizes real preferences need.
#pragma once

#include "Platform/backup/PreferencePack.h"

#include <wx/string.h>

#include <cstddef>

struct PreferenceTicket {
    int kind;
    int number; // for the printer model: whatever model the connected printer has
};
// The tickets a preference file holds, in the order they are packed and restored.
extern const PreferenceTicket kPreferenceTickets[7];

// Whether a name is one a preference file holds. An archive holding anything else is refused whole.
bool IsPreferenceFileMember(const wxString& name);
// Whether the file unpacked for a member is of the member's kind: a ticket file, or a settings file.
bool IsPreferenceMemberOfItsKind(const wxString& name, const wxString& path);
// The members and the sizes an archive is unpacked against.
Platform::ArchiveMembers PreferenceFileMembers();
