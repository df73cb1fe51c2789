// The tickets the stand-in server creates on its first start, so that a client starts fully configured:
// system, workflows, printers, printer model, media type, colour management presets and the port.
#pragma once

#include "Platform/Palindo/TicketStore.h"

#include <string>
#include <vector>

namespace Palindo {

// Folders below the work root that the factory system ticket names (created at start).
struct WorkFolders {
    std::string root;
    std::string tickets, jobs, preview, thumbnails, print, exportFolder, temp, log, backup, remoteIn, remoteOut, work,
        mediaProfiles, referenceProfiles, spotColors, visual, lab, controlStrips, logos;
};

WorkFolders MakeWorkFolders(const std::string& root);

// Every address that has factory values.
std::vector<TicketKey> FactoryTicketKeys();

// Factory contents of one ticket; false when the address has none.
bool MakeFactoryTicket(const TicketKey& key, const WorkFolders& folders, Ticket& ticket);

// Job ids, printer and workflow the stand-in gives new jobs.
constexpr int kDefaultWorkflowId = 1;
constexpr int kTiffWorkflowId = 2;
constexpr int kPrinterModelId = 1;
constexpr int kPortTicketId = 1;

// The preview file name pattern of a job: one "%d" for the page number, nothing else that formats.
std::string PreviewFilePattern(int jobId);
std::string PreviewFileName(int jobId, int page);
std::string ThumbnailFileName(int jobId);

} // namespace Palindo
