// A stand-in server of a test's own, started in step mode on a work root and logged in as the operator, as the
// stand-in's console tests drive it without the library.
#pragma once

#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "Platform/Palindo/StandInServer.h"
#include "Platform/Palindo/TicketFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace qeltest {

// Starts the server on `root` and logs the operator in; the connection handle, or 0 when the login failed.
inline int32_t StartLoggedInStandIn(const std::string& root, std::unique_ptr<Palindo::StandInServer>& server)
{
    Palindo::ServerOptions options;
    options.root = root;
    options.stepMode = true;
    server = std::make_unique<Palindo::StandInServer>(options);
    ComGUILoginRecord record;
    std::memset(&record, 0, sizeof record);
    record.size = sizeof record;
    std::strcpy(record.userName, "operator");
    std::strcpy(record.serverName, "localhost");
    record.clientId = kComLoginMarker;
    return server->Login(&record) == kComOk ? record.connectionHandle : 0;
}

// How many of `ids` are those of the job tickets WriteJobTicketFiles wrote (1..written).
inline int WrittenJobIds(const std::vector<int>& ids, int written)
{
    return static_cast<int>(std::count_if(ids.begin(), ids.end(), [written](int id) { return id >= 1 && id <= written; }));
}

// Writes job tickets 1..count (title "Job <id>", ready) straight into the work root's tickets folder, as a work
// root left by an earlier run holds them; false when a file could not be written.
inline bool WriteJobTicketFiles(const std::string& root, int count)
{
    const std::string folder = root + "/Tickets";
    if (!Palindo::MakePrivateFolders(folder))
        return false;
    for (int id = 1; id <= count; ++id) {
        Palindo::Ticket ticket;
        ticket.Set("General/ID", -1, Palindo::TicketElement::Int(id));
        ticket.Set("General/ParentID", -1, Palindo::TicketElement::Int(-1));
        ticket.Set("Input/FileType", -1, Palindo::TicketElement::Int(1));
        ticket.Set("Input/Title", -1, Palindo::TicketElement::String("Job " + std::to_string(id)));
        ticket.Set("Job/Identification/Status", -1, Palindo::TicketElement::Int(JobStatus::Loaded193));
        std::ofstream out(folder + "/" + Palindo::TicketFileName({ kTicketKindJob, id }), std::ios::binary);
        if (!(out << Palindo::SerializeTicket(ticket)))
            return false;
    }
    return true;
}

} // namespace qeltest
