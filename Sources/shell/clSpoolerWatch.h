// The virtual printer's watcher: a worker thread that copies each complete job of the program's print queue
// into the workflow's hot folder, where the server takes it as a new job, and then cancels the job in the
// spooler. It touches no window.
#pragma once

#include "Platform/spooler/PrintSpooler.h"

#include <wx/string.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

class CLogger;

// The document name without the characters that may not appear in a copy's name; "Doc" when nothing is left.
wxString CleanSpoolDocumentName(const wxString& title);

// "<cleaned name>_<tick as eight digits>.PS"; the tick is first brought into 0..99999999.
wxString SpoolCopyName(const wxString& title, long long tick);

// Copies the open document into the folder under the copy name of the title, through a hidden temporary file
// that is renamed only when complete; a name already taken moves on to the next tick. Returns the path written,
// empty on failure (nothing is left behind then).
wxString CopySpoolFileToFolder(int source, const wxString& folder, const wxString& title, long long tick);

class clSpoolerWatch {
public:
    struct Timing {
        std::chrono::milliseconds search { 1000 }; // while no spooler or no queue is found
        std::chrono::milliseconds poll { 500 }; // between two looks at the queue
    };

    clSpoolerWatch(std::unique_ptr<PrintSpooler::Spooler> spooler, CLogger* logger, Timing timing);
    explicit clSpoolerWatch(std::unique_ptr<PrintSpooler::Spooler> spooler, CLogger* logger = nullptr);
    ~clSpoolerWatch();
    clSpoolerWatch(const clSpoolerWatch&) = delete;
    clSpoolerWatch& operator=(const clSpoolerWatch&) = delete;

    // Starts the thread for the queue and the hot folder (a running watcher is stopped first).
    void Start(const wxString& printerName, const wxString& hotFolder);
    // Asks the thread to end and waits until it has; returns at once when none runs.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    // Waits until the thread has looked at a found queue `count` times since it started (tests); false on
    // timeout.
    bool WaitForPasses(unsigned long count, std::chrono::milliseconds timeout);
    unsigned long PassCount() const;

private:
    void Run(std::string printerName, wxString hotFolder);
    void ProcessJobs(const std::string& printerName, const wxString& hotFolder, const PrintSpooler::QueueJobs& queue);
    bool CopyJob(const std::string& printerName, const wxString& hotFolder, const PrintSpooler::SpoolJob& job);
    // Sleeps for the time unless a stop comes first; false when stopping.
    bool Wait(std::chrono::milliseconds time);
    void Log(const wxString& message) const;

    std::unique_ptr<PrintSpooler::Spooler> m_spooler;
    CLogger* m_pLogger = nullptr;
    Timing m_timing;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    std::condition_variable m_passCondition;
    bool m_stopRequest = false;
    unsigned long m_passes = 0;
    // Worker thread only: jobs whose failure was logged already, and jobs copied but not yet cancelled.
    std::set<int> m_reportedJobs;
    std::set<int> m_copiedJobs;
};
