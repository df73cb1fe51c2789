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

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// A job's pictures as the stand-in's import wrote them: every page's preview and the first page's thumbnail.
struct ImportedPictures {
    std::vector<std::string> pages;
    std::string thumbnail;
};

inline std::string PreviewName(int id, int page)
{
    char name[48];
    std::snprintf(name, sizeof name, "Job%04d_%d.jpg", id, page);
    return name;
}

inline std::string ThumbnailName(int id)
{
    char name[48];
    std::snprintf(name, sizeof name, "Job%04d_thumb.jpg", id);
    return name;
}

// A photo of 3000 x 2000 px with detail everywhere (smooth colours under a fine grain), about the size a camera's
// JPEG has, so that its preview and thumbnail cost what a real one's do.
inline bool WritePhoto(const wxString& path)
{
    constexpr int kWidth = 3000;
    constexpr int kHeight = 2000;
    wxImage image(kWidth, kHeight);
    unsigned char* data = image.GetData();
    unsigned grain = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            grain = grain * 1103515245U + 12345U;
            const int noise = static_cast<int>((grain >> 16) % 48);
            unsigned char* pixel = data + (static_cast<size_t>(y) * kWidth + x) * 3;
            pixel[0] = static_cast<unsigned char>((x * 255 / kWidth + noise) % 256);
            pixel[1] = static_cast<unsigned char>((y * 255 / kHeight + noise) % 256);
            pixel[2] = static_cast<unsigned char>(((x + y) * 127 / kHeight + noise) % 256);
        }
    }
    image.SetOption(wxIMAGE_OPTION_QUALITY, 90);
    return image.SaveFile(path, wxBITMAP_TYPE_JPEG);
}

// Imports a real photo as a user does (into a work root of its own under `scratch`), waits until the stand-in
// wrote its pictures, and gives the job ticket it made of it and those pictures.
inline bool CaptureImportedJob(
    const wxString& library, const wxString& scratch, Palindo::Ticket& imported, ImportedPictures& pictures)
{
    const wxString root = scratch + "/import";
    wxMkdir(root, 0700);
    const wxString picture = root + "/proof.jpg";
    if (!WritePhoto(picture))
        return false;
    const std::string previews = (ServerRoot(root) + "/Preview").ToStdString();
    const std::string thumbnail = previews + "/Thumbnails/" + ThumbnailName(1);
    const bool sent = WithServer(library, root, [&](ComGUIManager& link) {
        SendJobInfo info {};
        info.size = sizeof info;
        info.importTarget = 1;
        if (link.SendJob(info, picture, "proof.jpg") != 0)
            return false;
        // The thumbnail is the import's last picture.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!wxFileExists(thumbnail) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The stand-in writes its ticket files in the background: the job's file is asked for at once.
        return wxFileExists(thumbnail) && ServerCommands(nullptr, &link, nullptr, nullptr, nullptr).FlushTickets() == 0;
    });
    std::string error;
    if (!sent || !Palindo::LoadTicketFile((ServerRoot(root) + "/Tickets/JOB_0001.xml").ToStdString(), imported, error))
        return false;
    pictures.thumbnail = thumbnail;
    pictures.pages.clear();
    for (int page = 1; wxFileExists(previews + "/" + PreviewName(1, page)); ++page)
        pictures.pages.push_back(previews + "/" + PreviewName(1, page));
    return !pictures.pages.empty();
}

// Gives job `id` the pictures: linked (the same bytes for every job costs no disk), copied where a link fails.
inline bool PlacePictures(const wxString& root, int id, const ImportedPictures& pictures)
{
    const std::string previews = (ServerRoot(root) + "/Preview").ToStdString();
    const auto place = [](const std::string& from, const std::string& to) {
        return ::link(from.c_str(), to.c_str()) == 0 || wxCopyFile(from, to, true);
    };
    for (size_t page = 0; page < pictures.pages.size(); ++page) {
        if (!place(pictures.pages[page], previews + "/" + PreviewName(id, static_cast<int>(page) + 1)))
            return false;
    }
    return place(pictures.thumbnail, previews + "/Thumbnails/" + ThumbnailName(id));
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
// work root `root`, each with the imported job's pictures when they are given; the stand-in then starts once on them,
// so that every measured start finds the work root as a running installation leaves it.
inline bool PrepareJobs(const wxString& library, const wxString& root, int count, const Palindo::Ticket& shape,
    const ImportedPictures* pictures = nullptr)
{
    const std::string tickets = (ServerRoot(root) + "/Tickets").ToStdString();
    if (!Palindo::MakePrivateFolders(tickets)
        || !Palindo::MakePrivateFolders((ServerRoot(root) + "/Preview/Thumbnails").ToStdString()))
        return false;
    for (int id = 1; id <= count; ++id) {
        Palindo::Ticket ticket = shape;
        MakeListedJob(ticket, id);
        std::ofstream out(tickets + "/" + Palindo::TicketFileName({ kTicketKindJob, id }), std::ios::binary);
        out << Palindo::SerializeTicket(ticket);
        if (!out || (pictures != nullptr && !PlacePictures(root, id, *pictures)))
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
