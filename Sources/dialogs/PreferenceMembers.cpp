#include "dialogs/PreferenceMembers.h"

#include "Platform/Palindo/ComInterface.h"
#include "core/clSettingsXml.h"
#include "xml/QELXmlDocument.h"
#include "xml/QELXmlNode.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

const PreferenceTicket kPreferenceTickets[7]
    = { { kTicketKindSystem, 0 }, { kTicketKindWorkflow, 1 }, { kTicketKindWorkflow, 2 }, { kTicketKindWorkflow, 0 },
          { kTicketKindPrinter, 1 }, { kTicketKindPrinter, 2 }, { kTicketKindPrinterModel, 0 } };

namespace {

// The prefix of each kind's ticket file, as the server names them.
const char* TicketFilePrefix(int kind)
{
    switch (kind) {
    case kTicketKindSystem:
        return "SYS_";
    case kTicketKindWorkflow:
        return "WRK_";
    case kTicketKindPrinter:
        return "PRN_";
    case kTicketKindPrinterModel:
        return "QOS_";
    default:
        return "";
    }
}

// What a preference file's members may reach. A preference file of the factory set, as the program packs it,
// holds about 9 KB of tickets (the largest, the printer ticket, about 2 KB) and a settings copy of a few KB.
// A printer model with hundreds of media and qualities or a settings file with long lists stays far below a
// megabyte, so these bounds leave ample room for real preferences while no archive can fill disk or memory.
constexpr std::uint64_t kMaxMemberBytes = 4u * 1024 * 1024;
constexpr std::uint64_t kMaxMembersBytes = 16u * 1024 * 1024;

} // namespace

bool IsPreferenceFileMember(const wxString& name)
{
    if (name == clSettingsXml::kFileName)
        return true;
    for (const PreferenceTicket& ticket : kPreferenceTickets) {
        wxString rest;
        if (!name.StartsWith(wxString("_") + TicketFilePrefix(ticket.kind), &rest))
            continue;
        // Exactly the four decimal digits the server names its ticket files with: no sign, no fifth digit.
        wxString digits;
        long number = 0;
        const auto decimal = [](wxUniChar c) { return c >= '0' && c <= '9'; };
        if (!rest.EndsWith(".xml", &digits) || digits.length() != 4
            || !std::all_of(digits.begin(), digits.end(), decimal) || !digits.ToLong(&number))
            continue;
        // The printer model's number is whatever model the printer has; the others are fixed.
        if (ticket.kind == kTicketKindPrinterModel || number == ticket.number)
            return true;
    }
    return false;
}

bool IsPreferenceMemberOfItsKind(const wxString& name, const wxString& path)
{
    if (!IsPreferenceFileMember(name))
        return false;
    // Ticket files and the settings file share one shape: a well-formed document with the root "ticket".
    QELXmlDocument document;
    if (!document.LoadFile(path) || !document.GetRoot())
        return false;
    return document.GetRoot()->GetNameUtf8() == "ticket";
}

Platform::ArchiveMembers PreferenceFileMembers()
{
    Platform::ArchiveMembers members;
    members.isMember = IsPreferenceFileMember;
    members.isOfItsKind = IsPreferenceMemberOfItsKind;
    members.maxEntries = std::size(kPreferenceTickets) + 1;
    members.maxEntryBytes = kMaxMemberBytes;
    members.maxTotalBytes = kMaxMembersBytes;
    return members;
}
