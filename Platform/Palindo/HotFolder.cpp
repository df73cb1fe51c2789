/*
 * Turns files dropped into a folder into jobs by handing each to the import callback and deleting
 * those it takes. The watcher thread and direct callers share Scan, which m_scanMutex lets run one
 * at a time, guarding the notes on seen and refused files. The folder name and the stop flag have
 * mutexes of their own, so setting either does not wait for a scan to end.
 */
#include "Platform/Palindo/HotFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace Palindo {

HotFolder::HotFolder(std::string folder, int pollMs, Importer import)
    : m_folder(std::move(folder))
    , m_pollMs(pollMs)
    , m_import(std::move(import))
{
    ::mkdir(m_folder.c_str(), 0700);
    // Without a positive interval no thread starts, and files are taken only through ScanNow.
    if (m_pollMs > 0)
        m_thread = std::thread([this] { Run(); });
}

std::string HotFolder::Folder() const
{
    std::lock_guard<std::mutex> lock(m_folderMutex);
    return m_folder;
}

void HotFolder::SetFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    ::mkdir(folder.c_str(), 0700); // a new hot folder is the user's alone; one that is there keeps its mode
    std::lock_guard<std::mutex> lock(m_folderMutex);
    m_folder = folder;
}

HotFolder::~HotFolder()
{
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // The join waits for a scan under way, its imports included.
    if (m_thread.joinable())
        m_thread.join();
}

void HotFolder::Run()
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    while (!m_stop) {
        m_wake.wait_for(lock, std::chrono::milliseconds(m_pollMs));
        if (m_stop)
            break;
        // Unlocked during the scan so that the destructor can set m_stop meanwhile; the loop
        // condition sees it once the lock is back.
        lock.unlock();
        if (m_active)
            Scan(true);
        lock.lock();
    }
}

int HotFolder::Scan(bool requireStable)
{
    std::lock_guard<std::mutex> lock(m_scanMutex);
    const std::string folder = Folder();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Hidden files are files still being written by their makers (".name.part" and the like).
        if (name.empty() || name[0] == '.')
            continue;
        names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());

    std::map<std::string, std::pair<long long, long long>> seen;
    int taken = 0;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat info { };
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const std::pair<long long, long long> stamp { static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_mtime) };
        const std::string key = name + "\t" + std::to_string(stamp.first) + "\t" + std::to_string(stamp.second);
        // A refused file is tried again only when its size or time stamp changes, which makes a
        // new key.
        if (m_refused.count(key))
            continue;
        const auto previous = m_seen.find(name);
        const bool stable = previous != m_seen.end() && previous->second == stamp;
        // A file first seen at 100 bytes is only noted. If the next look finds the same size and
        // time it is imported; at 150 bytes it is noted afresh.
        if (requireStable && !stable) {
            seen[name] = stamp;
            continue;
        }
        if (m_import(path, name)) {
            ::unlink(path.c_str());
            ++taken;
        } else {
            m_refused.insert(key);
        }
    }
    m_seen = std::move(seen);
    return taken;
}

} // namespace Palindo
