/*
 * Drains a print queue into a folder from a worker thread. Start launches Run, which lists the
 * queue, hands the result to ProcessJobs and then sleeps on a condition variable until the next
 * look or until Stop wakes it. A job is cancelled in the spooler only after its document stands
 * complete in the folder, so a failed copy leaves it queued for the next pass. The stop flag and
 * the pass counter are shared under m_mutex; the two sets of job ids have no lock, because Start
 * clears them only while no worker runs.
 */
#include "shell/clSpoolerWatch.h"

#include "core/Logger.h"

#include <wx/filename.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The characters that never reach a copy's name: the path separators among them, so that a title cannot
// name another folder.
constexpr const char kRemovedCharacters[] = " %\"/'()[]{}.,|<>*?:;@\\#";
// Longer titles are cut, so that the copy's name stays within what a folder entry can hold.
constexpr size_t kMaxNameBytes = 200;
constexpr long long kTickRange = 100000000; // eight digits
constexpr int kNameAttempts = 1000;

bool IsRemoved(wxUniChar c)
{
    const wxUint32 code = c.GetValue();
    // Control characters and DEL go as well, so a tab or line break in a title cannot end up in a
    // file name.
    if (code < 0x20 || code == 0x7f)
        return true;
    for (const char* removed = kRemovedCharacters; *removed; ++removed) {
        if (code == static_cast<unsigned char>(*removed))
            return true;
    }
    return false;
}

long long TickInRange(long long tick)
{
    // The remainder of a negative number is negative in C++, so the range is added and the
    // remainder taken again: -1 becomes 99999999, and 100000005 becomes 5.
    return ((tick % kTickRange) + kTickRange) % kTickRange;
}

long long TickCount()
{
    // The steady clock has no fixed starting point, so the value only tells copies apart and is no
    // time of day. Cut to eight digits it repeats after about 27.8 hours.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // A write may take fewer bytes than asked for, so the loop goes on from where it stopped;
        // an interrupted call is simply repeated.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, otherwise a descriptor that takes nothing would keep the
        // loop running forever.
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool CopyAll(int source, int target)
{
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(source, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        // Only zero marks the end of the document; a block that is merely shorter than the buffer
        // is written and reading goes on.
        if (got == 0)
            return true;
        if (!WriteAll(target, block, static_cast<size_t>(got)))
            return false;
    }
}

// Puts the finished temporary file under its name without replacing anything there.
bool PlaceWithoutReplacing(const wxString& temporary, const wxString& target)
{
    // A hard link fails when the name is taken, whereas a rename would replace the file there.
    // Once it succeeds both names mean the same file, and the temporary one can go.
    if (::link(temporary.utf8_str(), target.utf8_str()) == 0) {
        ::unlink(temporary.utf8_str());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // Folders without hard links (network and FAT file systems).
    if (wxFileName::Exists(target))
        return false;
    return ::rename(temporary.utf8_str(), target.utf8_str()) == 0;
}

} // namespace

wxString CleanSpoolDocumentName(const wxString& title)
{
    wxString cleaned;
    size_t bytes = 0;
    for (const wxUniChar c : title) {
        if (IsRemoved(c))
            continue;
        // The limit counts UTF-8 bytes but whole characters are added, so the cut never splits
        // one: a title of 100 three-byte characters keeps 66 of them, 198 bytes.
        const size_t size = wxString(c).utf8_str().length();
        if (bytes + size > kMaxNameBytes)
            break;
        cleaned += c;
        bytes += size;
    }
    return cleaned.empty() ? wxString("Doc") : cleaned;
}

wxString SpoolCopyName(const wxString& title, long long tick)
{
    // "Report 1.pdf" with tick 42 gives "Report1pdf_00000042.PS". The suffix adds 12 bytes, so a
    // name has at most 212.
    return CleanSpoolDocumentName(title) + wxString::Format("_%08lld.PS", TickInRange(tick));
}

wxString CopySpoolFileToFolder(int source, const wxString& folder, const wxString& title, long long tick)
{
    // Hidden while it is written: the server leaves files whose name starts with a dot alone.
    std::string pattern = (folder + "/.spoolcopy-XXXXXX").utf8_str().data();
    // mkstemp writes the name it chose back into the pattern, so the name is read only afterwards.
    // The file lies in the target folder itself because neither a link nor a rename can cross file
    // systems.
    const int target = ::mkstemp(pattern.data());
    if (target < 0)
        return wxString();
    const wxString temporary = wxString::FromUTF8(pattern.c_str());
    // A printed document is the user's alone, like every file the program writes.
    bool ok = ::fchmod(target, 0600) == 0 && CopyAll(source, target) && ::fsync(target) == 0;
    // Some file systems report a write error only on closing, so the result counts. The close
    // stands first in the expression so that it also runs after a failure.
    ok = ::close(target) == 0 && ok;
    if (ok) {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const wxString path = folder + "/" + SpoolCopyName(title, tick + attempt);
            if (PlaceWithoutReplacing(temporary, path))
                return path;
            // When the name is still free, something other than a clash went wrong, and another
            // tick would not help.
            if (!wxFileName::Exists(path))
                break;
        }
    }
    ::unlink(temporary.utf8_str());
    return wxString();
}

// The spooler is owned, the logger only borrowed: it may be null, but otherwise has to outlive the
// worker, which logs through it.
clSpoolerWatch::clSpoolerWatch(std::unique_ptr<PrintSpooler::Spooler> spooler, CLogger* logger, Timing timing)
    : m_spooler(std::move(spooler))
    , m_pLogger(logger)
    , m_timing(timing)
{
}

clSpoolerWatch::clSpoolerWatch(std::unique_ptr<PrintSpooler::Spooler> spooler, CLogger* logger)
    : clSpoolerWatch(std::move(spooler), logger, Timing())
{
}

clSpoolerWatch::~clSpoolerWatch()
{
    // Destroying a thread object that is still joinable ends the program, and the worker uses this
    // object's members until it is joined.
    Stop();
}

void clSpoolerWatch::Start(const wxString& printerName, const wxString& hotFolder)
{
    // The old worker has to be joined before m_thread is assigned and the id sets are cleared.
    Stop();
    if (!m_spooler)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequest = false;
        m_passes = 0;
    }
    m_reportedJobs.clear();
    m_copiedJobs.clear();
    m_thread = std::thread(&clSpoolerWatch::Run, this, std::string(printerName.utf8_str()), hotFolder);
}

void clSpoolerWatch::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so the worker cannot miss the wake-up between testing the flag and
        // going to sleep.
        m_stopRequest = true;
    }
    m_condition.notify_all();
    // The flag is read only between passes, so this also waits for a pass in progress, with all
    // its copies.
    m_thread.join();
}

bool clSpoolerWatch::WaitForPasses(unsigned long count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_passCondition.wait_for(lock, timeout, [&] { return m_passes >= count; });
}

unsigned long clSpoolerWatch::PassCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_passes;
}

bool clSpoolerWatch::Wait(std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // True means the time ran out without a stop. The flag is tested before sleeping too, so an
    // earlier stop request returns at once.
    return !m_condition.wait_for(lock, time, [this] { return m_stopRequest; });
}

void clSpoolerWatch::Log(const wxString& message) const
{
    if (m_pLogger)
        m_pLogger->LogError(message);
}

void clSpoolerWatch::Run(std::string printerName, wxString hotFolder)
{
    const wxString queueName = wxString::FromUTF8(printerName.c_str());
    bool toldNoSpooler = false;
    bool toldNoQueue = false;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopRequest)
                break;
        }
        const PrintSpooler::QueueJobs queue = m_spooler->ListJobs(printerName);
        if (queue.state == PrintSpooler::QueueState::NoSpooler) {
            if (!toldNoSpooler)
                Log("Virtual printer: no print spooler (CUPS) is running; the virtual printer stays idle");
            // Each of the two messages is logged at most once per start, however often the search
            // is repeated.
            toldNoSpooler = true;
            if (!Wait(m_timing.search))
                break;
            continue;
        }
        if (queue.state == PrintSpooler::QueueState::NoQueue) {
            if (!toldNoQueue)
                Log("Virtual printer: the print queue \"" + queueName
                    + "\" does not exist; the virtual printer stays idle");
            toldNoQueue = true;
            if (!Wait(m_timing.search))
                break;
            continue;
        }
        // Runs without the mutex, so Stop can set its flag while documents are being copied.
        ProcessJobs(printerName, hotFolder, queue);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Counted after the work, so whoever sees the new count knows that the copies and
            // cancels of that pass are done.
            ++m_passes;
        }
        m_passCondition.notify_all();
        if (!Wait(m_timing.poll))
            break;
    }
}

void clSpoolerWatch::ProcessJobs(
    const std::string& printerName, const wxString& hotFolder, const PrintSpooler::QueueJobs& queue)
{
    for (const PrintSpooler::SpoolJob& job : queue.jobs) {
        if (job.state != PrintSpooler::SpoolJobState::Complete)
            continue;
        // A job copied in an earlier pass skips the copy and goes straight to the cancel; a failed
        // copy leaves the loop step before the cancel.
        if (!m_copiedJobs.count(job.id) && !CopyJob(printerName, hotFolder, job))
            continue;
        m_copiedJobs.insert(job.id);
        if (m_spooler->CancelJob(printerName, job.id)) {
            // Forgetting the id keeps the sets small and lets a later job with the same number be
            // copied.
            m_copiedJobs.erase(job.id);
            m_reportedJobs.erase(job.id);
            continue;
        }
        // Copied already: only the cancel is tried again, so the server never gets the job twice.
        if (m_reportedJobs.insert(job.id).second)
            Log(wxString::Format(
                "Virtual printer: job %d was copied but could not be cancelled in the spooler", job.id));
    }
}

bool clSpoolerWatch::CopyJob(
    const std::string& printerName, const wxString& hotFolder, const PrintSpooler::SpoolJob& job)
{
    // A title that is not valid UTF-8 converts to an empty string, and the copy is then named
    // "Doc".
    const wxString title = wxString::FromUTF8(job.title.c_str());
    const PrintSpooler::SpoolFile file = m_spooler->OpenSpoolFile(printerName, job.id);
    // The checks run in order and the copy itself is the last condition, so an empty problem means
    // that the document is in the folder.
    wxString problem;
    if (!file.IsOpen())
        problem = "its document could not be read";
    else if (hotFolder.empty() || !wxFileName::DirExists(hotFolder))
        problem = "the hot folder \"" + hotFolder + "\" does not exist";
    else if (CopySpoolFileToFolder(file.Descriptor(), hotFolder, title, TickCount()).empty())
        problem = "it could not be written into the hot folder \"" + hotFolder + "\"";
    if (problem.empty())
        return true;
    // The insert succeeds only for an id not yet in the set, so a job retried at every pass is not
    // logged each time.
    if (m_reportedJobs.insert(job.id).second)
        Log(wxString::Format("Virtual printer: job %d was not copied, ", job.id) + problem
            + "; it stays in the spooler and is tried again");
    return false;
}
