// Work roots for the start-up benchmarks: a job as the stand-in's import makes it, copied into the stand-in's
// tickets folder as many times as asked, each a finished job of the first workflow.
#pragma once

#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "Platform/Palindo/TicketFile.h"
#include "Platform/Palindo/TicketStore.h"
#include "core/ComGUIManager.h"
#include "core/ServerCommands.h"

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace startupjobs {

inline wxString ServerRoot(const wxString& root)
{
    return root + "/QEL/QEL Palindo/Server";
}

// Starts the stand-in of `root` through the communication library `library` and logs in; `work` runs while
// logged in.
template <typename Work> bool WithServer(const wxString& library, const wxString& root, Work work)
{
    setenv("PALINDO_COM_LIBRARY", library.utf8_str(), 1);
    setenv("PALINDO_SERVER_ROOT", ServerRoot(root).utf8_str(), 1);
    setenv("PALINDO_CONTROL_SOCKET", "none", 1);
    bool ok = false;
    {
        ComGUIManager link(nullptr);
        int product = 0;
        if (link.IsLibraryLoaded() && link.IsAlive("localhost", 50205, 0) == 0
            && link.Initialize(0, "Operator", "palindo", "localhost", product, 50205, 0) == 0
            && link.Login(0, wxString(), wxString(), wxString(), -1, 0, product) == 0) {
            ok = work(link);
            link.Logout(0);
        }
    }
    unsetenv("PALINDO_SERVER_ROOT");
    return ok;
}

// Imports a small picture as a user does (into a work root of its own under `scratch`) and gives the job
// ticket the stand-in made of it.
inline bool CaptureImportedJob(const wxString& library, const wxString& scratch, Palindo::Ticket& imported)
{
    const wxString root = scratch + "/import";
    wxMkdir(root, 0700);
    const wxString picture = root + "/proof.jpg";
    wxImage image(40, 30);
    image.SetRGB(wxRect(0, 0, 40, 30), 30, 90, 200);
    if (!image.SaveFile(picture, wxBITMAP_TYPE_JPEG))
        return false;
    const bool sent = WithServer(library, root, [&](ComGUIManager& link) {
        SendJobInfo info {};
        info.size = sizeof info;
        info.importTarget = 1;
        // The stand-in writes its ticket files in the background: the job's file is asked for at once.
        return link.SendJob(info, picture, "proof.jpg") == 0
            && ServerCommands(nullptr, &link, nullptr, nullptr, nullptr).FlushTickets() == 0;
    });
    std::string error;
    return sent && Palindo::LoadTicketFile((ServerRoot(root) + "/Tickets/JOB_0001.xml").ToStdString(), imported, error);
}

// A finished job of the first workflow, as the job list shows it.
inline void MakeListedJob(Palindo::Ticket& ticket, int id)
{
    using Palindo::TicketElement;
    ticket.Set("General/ID", -1, TicketElement::Int(id));
    ticket.Set("General/ParentID", -1, TicketElement::Int(-1));
    ticket.Set("Input/Title", -1, TicketElement::String(wxString::Format("Benchmark job %04d", id).ToStdString()));
    ticket.Set("Job/Identification/WorkflowID", -1, TicketElement::Int(1));
    ticket.Set("Job/Identification/Status", -1, TicketElement::Int(JobStatus::Loaded193));
    ticket.Set("Job/Display/Status", -1, TicketElement::Int(JobStatus::Loaded193));
}

// Writes `count` copies of `shape` (an empty ticket for jobs of three values) into the tickets folder of the
// work root `root`; the stand-in then starts once on them, so that every measured start finds the work root as
// a running installation leaves it.
inline bool PrepareJobs(const wxString& library, const wxString& root, int count, const Palindo::Ticket& shape)
{
    const std::string tickets = (ServerRoot(root) + "/Tickets").ToStdString();
    if (!Palindo::MakePrivateFolders(tickets))
        return false;
    for (int id = 1; id <= count; ++id) {
        Palindo::Ticket ticket = shape;
        MakeListedJob(ticket, id);
        std::ofstream out(tickets + "/" + Palindo::TicketFileName({ kTicketKindJob, id }), std::ios::binary);
        out << Palindo::SerializeTicket(ticket);
        if (!out)
            return false;
    }
    // The stand-in keeps its control strips as job tickets of its own (ids from 9001): every job written must be
    // among the jobs it lists.
    return WithServer(library, root, [count](ComGUIManager& link) {
        wxArrayInt ids;
        link.GetTicketIds(kTicketKindJob, ids);
        const auto written = std::count_if(ids.begin(), ids.end(), [count](int id) { return id >= 1 && id <= count; });
        if (written == count)
            return true;
        std::fprintf(stderr, "the stand-in lists %ld of the %d jobs written\n", static_cast<long>(written), count);
        return false;
    });
}

} // namespace startupjobs
