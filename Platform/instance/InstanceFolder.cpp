/*
 * Finds one folder per user, makes it private and reads the user id behind a connected socket.
 * GetInstanceFolder returns its path only after EnsurePrivateFolder has passed it, and that ends
 * in the same IsPrivateFolder test callers can run alone. Nothing is cached, so a later call looks
 * at the environment and file system again.
 */
#include "InstanceFolder.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace Platform {

namespace {

wxString RuntimeFolderBase()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative value would tie the folder to the current directory, so it is ignored; user 1000
    // then gets /tmp/palindo-1000.
    if (runtime && runtime[0] == '/')
        return wxString::FromUTF8(runtime) + "/palindo";
    return wxString::Format("/tmp/palindo-%lu", GetEffectiveUserId());
}

} // namespace

unsigned long GetEffectiveUserId()
{
    return static_cast<unsigned long>(geteuid());
}

bool IsPrivateFolder(const wxString& path, unsigned long uid)
{
    struct stat info { };
    // lstat looks at the entry itself, so a symbolic link fails the directory test below.
    if (lstat(path.fn_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return false;
    if (static_cast<unsigned long>(info.st_uid) != uid)
        return false;
    // Mode 0750 leaves 050 under the mask 077 and fails.
    return (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool EnsurePrivateFolder(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    // An existing entry is no failure yet; the checks below decide.
    if (mkdir(name, 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info { };
    if (lstat(name, &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (static_cast<unsigned long>(info.st_uid) != GetEffectiveUserId())
        return false;
    // A folder of ours left with wider rights (an older start, a careless umask) is narrowed, not refused.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && chmod(name, 0700) != 0)
        return false;
    return IsPrivateFolder(path, GetEffectiveUserId());
}

wxString InstanceFolderPath()
{
    return RuntimeFolderBase();
}

wxString GetInstanceFolder()
{
    const wxString folder = RuntimeFolderBase();
    return EnsurePrivateFolder(folder) ? folder : wxString();
}

long GetPeerUserId(int socketFd)
{
    if (socketFd < 0)
        return -1;
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof(credentials))
        return -1;
    return static_cast<long>(credentials.uid);
}

} // namespace Platform
