/*
 * Serializes tickets and replaces their files by way of temporaries in the same folder, so whoever
 * opens a final name finds the old content or the new, not a mix. A key whose write or rename
 * fails is reported while the others go on, but a failed sync fails every key still in play. No
 * lock is taken here: callers must not write the same key into one folder from two calls at once,
 * as both would use one temporary name.
 */
#include "Platform/Palindo/TicketGroupWriter.h"
#include "Platform/system/Descriptor.h"

#include "Platform/Palindo/TicketFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Palindo {

namespace {

// Must match the suffix in TicketStore.cpp, whose load deletes leftovers by it.
constexpr const char* kTemporarySuffix = ".tmp";

using Platform::Descriptor;

bool WriteTemporary(const std::string& temporary, const std::string& bytes, std::string& error)
{
    // O_TRUNC lets a leftover of an interrupted save be reused; O_NOFOLLOW makes the open fail on
    // a symbolic link.
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Get() < 0) {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    // A write may take only part: of 10000 bytes with 4096 taken, the next starts at 4096 with
    // 5904 left.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.Get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = "cannot write " + temporary + ": " + std::strerror(errno);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Closing can report a delayed write error, so it is checked before the file may replace
    // another.
    if (!fd.Close()) {
        error = "cannot close " + temporary + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

TicketGroupResult WriteTicketGroup(const std::string& folder, const std::vector<std::pair<TicketKey, Ticket>>& group)
{
    std::vector<std::pair<TicketKey, std::string>> files;
    files.reserve(group.size());
    for (const auto& [key, ticket] : group)
        files.emplace_back(key, SerializeTicket(ticket));
    return WriteTicketFileGroup(folder, files);
}

TicketGroupResult WriteTicketFileGroup(
    const std::string& folder, const std::vector<std::pair<TicketKey, std::string>>& files)
{
    TicketGroupResult result;
    auto fail = [&result](const TicketKey& key, const std::string& error) {
        if (result.firstError.empty())
            result.firstError = error;
        result.failed.push_back(key);
    };
    std::vector<std::pair<TicketKey, std::string>> written; // key, final path
    written.reserve(files.size());
    for (const auto& [key, bytes] : files) {
        const std::string path = folder + "/" + TicketFileName(key);
        const std::string temporary = path + kTemporarySuffix;
        std::string error;
        if (!WriteTemporary(temporary, bytes, error)) {
            ::unlink(temporary.c_str());
            fail(key, error);
            continue;
        }
        written.emplace_back(key, path);
    }
    if (written.empty())
        return result;
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // One sync of the file system puts every temporary file of the group on disk before any replaces its file.
    if (directory.Get() < 0 || ::syncfs(directory.Get()) != 0) {
        // Built before the unlinks below, which may change errno.
        const std::string error = "cannot sync " + folder + ": " + std::strerror(errno);
        for (const auto& [key, path] : written) {
            ::unlink((path + kTemporarySuffix).c_str());
            fail(key, error);
        }
        return result;
    }
    for (const auto& [key, path] : written) {
        const std::string temporary = path + kTemporarySuffix;
        // A failed rename leaves the old file in place and costs only this key.
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            fail(key, "cannot rename " + temporary + ": " + std::strerror(errno));
            ::unlink(temporary.c_str());
        }
    }
    // The renames themselves are on disk once the folder is.
    ::fsync(directory.Get());
    return result;
}

} // namespace Palindo
