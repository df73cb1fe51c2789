#include "Platform/Palindo/TicketGroupWriter.h"
#include "Platform/system/Descriptor.h"

#include "Platform/Palindo/TicketFile.h"
#include "Platform/Palindo/WorkerThreads.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Palindo {

namespace {

constexpr const char* kTemporarySuffix = ".tmp";
// Writing a file is mostly waiting for the disk to sync it and, before that, turning the ticket into its text;
// a few threads share a large group so that the waits overlap.
constexpr size_t kTicketsPerThread = 32;
constexpr size_t kMaxWriterThreads = 8;

using Platform::Descriptor;

bool WriteTemporary(const std::string& temporary, const std::string& bytes, std::string& error)
{
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Get() < 0) {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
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
    if (::fdatasync(fd.Get()) != 0) {
        error = "cannot sync " + temporary + ": " + std::strerror(errno);
        return false;
    }
    if (!fd.Close()) {
        error = "cannot close " + temporary + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Runs step(i) for every ticket of the group on a few threads; returns the errors by ticket (empty: done).
template <typename Step> std::vector<std::string> ForEachTicket(size_t count, const Step& step)
{
    std::vector<std::string> errors(count);
    std::atomic<size_t> next { 0 };
    RunOnThreads(ThreadsFor(count, kTicketsPerThread, kMaxWriterThreads), [&] {
        for (size_t i = next++; i < count; i = next++)
            step(i, errors[i]);
    });
    return errors;
}

} // namespace

TicketGroupResult WriteTicketGroup(const std::string& folder, const std::vector<std::pair<TicketKey, Ticket>>& group)
{
    TicketGroupResult result;
    auto fail = [&result](const TicketKey& key, const std::string& error) {
        if (result.firstError.empty())
            result.firstError = error;
        result.failed.push_back(key);
    };
    std::vector<std::string> paths;
    paths.reserve(group.size());
    for (const auto& entry : group)
        paths.push_back(folder + "/" + TicketFileName(entry.first));
    const std::vector<std::string> writeErrors = ForEachTicket(group.size(), [&](size_t i, std::string& error) {
        const std::string temporary = paths[i] + kTemporarySuffix;
        if (!WriteTemporary(temporary, SerializeTicket(group[i].second), error))
            ::unlink(temporary.c_str());
    });
    // Only a file wholly on disk replaces its file.
    const std::vector<std::string> renameErrors = ForEachTicket(group.size(), [&](size_t i, std::string& error) {
        if (!writeErrors[i].empty())
            return;
        const std::string temporary = paths[i] + kTemporarySuffix;
        if (::rename(temporary.c_str(), paths[i].c_str()) != 0) {
            error = "cannot rename " + temporary + ": " + std::strerror(errno);
            ::unlink(temporary.c_str());
        }
    });
    bool anyRenamed = false;
    for (size_t i = 0; i < group.size(); ++i) {
        if (!writeErrors[i].empty())
            fail(group[i].first, writeErrors[i]);
        else if (!renameErrors[i].empty())
            fail(group[i].first, renameErrors[i]);
        else
            anyRenamed = true;
    }
    if (!anyRenamed)
        return result;
    // The renames themselves are on disk once the folder is.
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0)
        ::fsync(directory.Get());
    return result;
}

} // namespace Palindo
