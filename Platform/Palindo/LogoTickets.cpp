/*
 * Keeps one job ticket per picture in a folder and the list of their ids in a system ticket.
 * SyncLogoTickets reads the stored list and the folder, keeps the entries that still hold, creates
 * tickets for pictures that none of these names, and writes the list back only if it differs.
 * Pictures and tickets are matched by file name, with the macro prefix taken off the ticket's
 * value.
 */
#include "Platform/Palindo/LogoTickets.h"

#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "Platform/Palindo/TicketStore.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <set>
#include <sys/stat.h>

namespace Palindo {
namespace {

constexpr int kLogoListTicketId = 1;
constexpr const char* kLogoListPath = "System/Logo/TicketID";
constexpr const char* kLogoMacro = "$(LOGO)/";
// Finished, so that no step of the server's work ever picks a logo ticket up.

std::string LowerExtension(const std::string& name)
{
    // The last dot counts: "a.b.JPG" gives "jpg", and a name without a dot gives an empty
    // extension, which IsPictureName turns down.
    const size_t dot = name.find_last_of('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool IsPictureName(const std::string& name)
{
    if (name.empty() || name.front() == '.')
        return false;
    const std::string extension = LowerExtension(name);
    return extension == "jpg" || extension == "jpeg" || extension == "tif" || extension == "tiff";
}

std::string FileNameOf(const TicketStore& store, int id)
{
    std::string name;
    store.GetString(kTicketKindJob, id, "Input/Filename", -1, name);
    // Only a prefix at position 0 is cut, so "$(LOGO)/a.jpg" becomes "a.jpg", comparable with the
    // folder's names; any other value is returned whole.
    if (name.rfind(kLogoMacro, 0) == 0)
        name.erase(0, std::char_traits<char>::length(kLogoMacro));
    return name;
}

int CreateLogoTicket(TicketStore& store, const std::string& name)
{
    // When the store refuses the ticket, the next try takes a new id and builds the ticket afresh,
    // as the old one was moved from. After eight refusals the result is -1 and the caller leaves
    // the picture out, so a later sync tries it again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int id = store.NewTicketId(kTicketKindJob);
        Ticket ticket;
        ticket.Set("General/ID", -1, TicketElement::Int(id));
        ticket.Set("General/ParentID", -1, TicketElement::Int(-1));
        ticket.Set("Input/Filename", -1, TicketElement::String(kLogoMacro + name));
        ticket.Set("Input/Title", -1, TicketElement::String(name));
        ticket.Set("Job/Identification/UserID", -1, TicketElement::Int(kServerOwnedUserId));
        ticket.Set("Job/Identification/WorkflowID", -1, TicketElement::Int(-1));
        ticket.Set("Job/Identification/Status", -1, TicketElement::Int(JobStatus::Loaded193));
        if (store.CreateTicket(kTicketKindJob, id, std::move(ticket)))
            return id;
    }
    return -1;
}

std::vector<int> StoredList(const TicketStore& store)
{
    std::vector<int> ids;
    // The first index that can't be read ends the list.
    for (int index = 0;; ++index) {
        int32_t id = -1;
        if (!store.GetInt(kTicketKindSystem, kLogoListTicketId, kLogoListPath, index, id))
            break;
        ids.push_back(id);
    }
    return ids;
}

void WriteList(TicketStore& store, const std::vector<int>& ids)
{
    std::vector<ValueWrite> writes;
    // The entry at index -1 must stay ahead of the numbered elements; all go to the store in one
    // call.
    writes.push_back({ kLogoListPath, -1, true, {} });
    for (size_t i = 0; i < ids.size(); ++i)
        writes.push_back({ kLogoListPath, static_cast<int>(i), false, TicketElement::Int(ids[i]) });
    store.WriteValues(kTicketKindSystem, kLogoListTicketId, writes, nullptr);
}

} // namespace

std::vector<std::string> LogoPictureFiles(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsPictureName(name))
            continue;
        struct stat info { };
        // stat follows links, so a link to a regular file counts as a picture, while a folder
        // named "x.jpg" does not.
        if (::stat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    // SyncLogoTickets searches this list with binary_search, which needs it sorted.
    std::sort(names.begin(), names.end());
    return names;
}

bool SyncLogoTickets(TicketStore& store, const std::string& folder, bool dropMissing)
{
    if (!store.HasTicket(kTicketKindSystem, kLogoListTicketId))
        return false;
    const std::vector<std::string> files = LogoPictureFiles(folder);
    const std::vector<int> stored = StoredList(store);
    std::vector<int> ids;
    std::set<std::string> named;
    std::set<int> seen;
    for (const int id : stored) {
        // The "none" marker, ids listed twice and ids whose ticket was deleted leave the list.
        if (id < 0 || !seen.insert(id).second || !store.HasTicket(kTicketKindJob, id))
            continue;
        const std::string name = FileNameOf(store, id);
        // Without dropMissing the ticket stays listed under its name, so a picture that comes back
        // gets no second ticket.
        if (dropMissing && !std::binary_search(files.begin(), files.end(), name)) {
            store.DeleteTicket(kTicketKindJob, id);
            continue;
        }
        named.insert(name);
        ids.push_back(id);
    }
    // Kept ids hold their order and new ones follow in name order: with 7 listed for "b.jpg",
    // adding "a.jpg" as ticket 9 gives 7, 9.
    for (const std::string& name : files) {
        if (named.count(name) != 0)
            continue;
        const int id = CreateLogoTicket(store, name);
        if (id >= 0)
            ids.push_back(id);
    }
    // An empty list keeps the "none" marker the factory ticket starts with.
    if (ids.empty())
        ids.push_back(-1);
    // The order counts too. An empty folder with a stored list of just -1 compares equal, so
    // nothing is written.
    if (ids == stored)
        return false;
    WriteList(store, ids);
    return true;
}

} // namespace Palindo
