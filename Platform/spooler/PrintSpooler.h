// The print spooler as the virtual printer's watcher sees it: the jobs of one queue, the document of a job
// and the cancelling of a job. On this platform the spooler is CUPS; a spooler that does not run is a normal
// state, told apart from a queue that does not exist.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace PrintSpooler {

enum class SpoolJobState {
    Incoming, // the spooler is still receiving the document
    Complete, // the whole document is held by the spooler
    Other, // being printed, stopped or otherwise out of reach
};

struct SpoolJob {
    int id = 0;
    std::string title; // the document name the printing application gave, UTF-8
    SpoolJobState state = SpoolJobState::Other;
};

enum class QueueState { NoSpooler, NoQueue, Ready };

struct QueueJobs {
    QueueState state = QueueState::NoSpooler;
    std::vector<SpoolJob> jobs;
};

// A job's document open for reading; closes its descriptor when it goes.
class SpoolFile {
public:
    SpoolFile() = default;
    explicit SpoolFile(int fd)
        : m_fd(fd)
    {
    }
    ~SpoolFile();
    SpoolFile(SpoolFile&& other) noexcept;
    SpoolFile& operator=(SpoolFile&& other) noexcept;
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};

class Spooler {
public:
    virtual ~Spooler() = default;
    // The queue's jobs that are not finished yet (of the current user).
    virtual QueueJobs ListJobs(const std::string& queue) = 0;
    // The job's document from its start; not open when the job or its document has gone.
    virtual SpoolFile OpenSpoolFile(const std::string& queue, int jobId) = 0;
    // Removes the job and its document from the spooler.
    virtual bool CancelJob(const std::string& queue, int jobId) = 0;
};

// The local CUPS scheduler (or the one CUPS_SERVER names).
std::unique_ptr<Spooler> CreateCupsSpooler();

} // namespace PrintSpooler
