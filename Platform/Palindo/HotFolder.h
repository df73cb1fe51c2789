// The stand-in's hot folder: a file put into the workflow's hot folder (<work root>/HotFolder unless the
// user chose another) becomes a job, as on a server with job detection on. The virtual printer copies
// what is printed there too, so a document printed while the stand-in is down is taken at its next start. A watcher thread looks every poll interval and takes a file once its size and time stamp
// held still between two looks; the control socket's "scan" takes every file at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace Palindo {

class HotFolder {
public:
    // import(path, name) makes the job; true when the file was taken (it is then removed here).
    using Importer = std::function<bool(const std::string& path, const std::string& name)>;

    HotFolder(std::string folder, int pollMs, Importer import);
    ~HotFolder();
    HotFolder(const HotFolder&) = delete;
    HotFolder& operator=(const HotFolder&) = delete;

    std::string Folder() const;
    // Watches another folder from the next look on (made when missing); never blocks on a running scan.
    void SetFolder(const std::string& folder);
    // Job detection off: the regular looks leave the folder alone (a "scan" still takes its files).
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    // Takes the files now (stable or not); returns how many became jobs.
    int ScanNow() { return Scan(false); }

private:
    int Scan(bool requireStable);
    void Run();

    mutable std::mutex m_folderMutex;
    std::string m_folder;
    std::atomic<bool> m_active { true };
    int m_pollMs;
    Importer m_import;
    std::mutex m_scanMutex;
    std::map<std::string, std::pair<long long, long long>> m_seen; // name -> size, time at the last look
    std::set<std::string> m_refused; // name + size + time of files that could not be taken
    std::mutex m_stopMutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace Palindo
