/*
 * Adds bytes to the end of a file that is opened and closed again for each append. Append gives up
 * early without text or a path, otherwise WriteAll loops until the last byte is out or a write
 * fails.
 */
#include "core/ClientPipeInstance.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Writes all bytes, resuming after interrupted or partial writes.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

void CClientPipeInstance::SetPath(const wxString& path)
{
    if (path.empty())
        return;
    m_path = path;
}

bool CClientPipeInstance::Append(const std::string& bytes) const
{
    if (bytes.empty() || m_path.empty())
        return false;
    const int fd = ::open(m_path.fn_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes.data(), bytes.size());
    // Closed even after a failed write, so the descriptor does not leak; close can itself report a
    // late write error, so its result counts too.
    const bool closed = ::close(fd) == 0;
    return written && closed;
}
