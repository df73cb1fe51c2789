#include "Platform/system/PrivateModes.h"
#include "Platform/system/Descriptor.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace Platform {

namespace {

constexpr int kMaxDepth = 64;

struct Walk {
    dev_t device = 0;
    size_t seen = 0;
    NarrowedModes result;
};

// The mode without group and other bits; a folder keeps its user's bits whole, so that it stays usable.
mode_t PrivateMode(mode_t mode)
{
    return S_ISDIR(mode) ? 0700 : (mode & 0700);
}

// Narrows the entry opened as `fd` (never through a link) when it is open to others. A descriptor opened with
// O_PATH takes no fchmod: its entry in /proc names the very inode it holds.
void NarrowOpened(int fd, const struct stat& info, Walk& walk)
{
    if ((info.st_mode & 077) == 0)
        return;
    const int changed = ::fchmod(fd, PrivateMode(info.st_mode)) == 0
        || (errno == EBADF && ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), PrivateMode(info.st_mode)) == 0);
    ++(changed ? walk.result.narrowed : walk.result.failed);
}

void NarrowFolder(int folder, int depth, const std::string& skip, Walk& walk);

// One entry of an open folder. Files and folders are opened without following a link, and changed through what
// was opened, so that an entry swapped for a link meanwhile changes nothing elsewhere.
void NarrowEntry(int parent, const char* name, int depth, Walk& walk)
{
    struct stat info { };
    if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(info.st_mode))
        return;
    if (S_ISDIR(info.st_mode)) {
        Descriptor folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.Get() < 0 || ::fstat(folder.Get(), &info) != 0 || info.st_dev != walk.device)
            return;
        NarrowOpened(folder.Get(), info, walk);
        if (depth < kMaxDepth)
            NarrowFolder(folder.Get(), depth + 1, std::string(), walk);
        return;
    }
    if ((info.st_mode & 077) == 0)
        return;
    // Any other entry (a file, a socket) is held by an O_PATH descriptor, which a link swapped in meanwhile cannot
    // redirect, and changed through it.
    Descriptor entry(::openat(parent, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (entry.Get() < 0 || ::fstat(entry.Get(), &info) != 0 || S_ISLNK(info.st_mode))
        return;
    NarrowOpened(entry.Get(), info, walk);
}

void NarrowFolder(int folder, int depth, const std::string& skip, Walk& walk)
{
    const int listing = ::dup(folder);
    if (listing < 0)
        return;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != skip)
            names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        if (++walk.seen > kMaxNarrowedEntries)
            return;
        NarrowEntry(folder, name.c_str(), depth, walk);
    }
}

} // namespace

NarrowedModes NarrowTreeModes(const std::string& folder, bool includeFolder, const std::string& skip)
{
    Walk walk;
    Descriptor top(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info { };
    if (top.Get() < 0 || ::fstat(top.Get(), &info) != 0)
        return walk.result;
    walk.device = info.st_dev;
    if (includeFolder)
        NarrowOpened(top.Get(), info, walk);
    NarrowFolder(top.Get(), 1, skip, walk);
    return walk.result;
}

bool NarrowOneMode(const std::string& path)
{
    Walk walk;
    Descriptor entry(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info { };
    if (entry.Get() < 0 || ::fstat(entry.Get(), &info) != 0 || S_ISLNK(info.st_mode))
        return false;
    NarrowOpened(entry.Get(), info, walk);
    return walk.result.failed == 0;
}

} // namespace Platform
