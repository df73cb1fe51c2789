/*
 * A thread asks the library for the calibration state at intervals and posts each answer to a
 * window. Start gives every poll a fresh Shared block, which the thread co-owns, so it can outlast
 * the CalibrationPoll object. In that block, stopped asks for the end and ended confirms it; the
 * mutex guards the target and the wake-up.
 */
#include "properties/print/CalibrationPoll.h"

#include "Platform/printerremote/PrinterRemote.h"
#include "core/Logger.h"

#include <condition_variable>
#include <mutex>

wxDEFINE_EVENT(CalibrationProgressEvent, wxCommandEvent);
wxDEFINE_EVENT(CalibrationFinishedEvent, wxCommandEvent);

int ReportedCalibrationState(int state)
{
    // As unsigned, a negative state becomes a huge number, so one comparison covers both ends: -1
    // and 23 give -5, while 22 passes.
    return static_cast<unsigned>(state) > static_cast<unsigned>(kCalibrationDeleted) ? kCalibrationStatusUnknown
                                                                                     : state;
}

bool EndsCalibrationPoll(int state)
{
    return state > kCalibrationOnHold;
}

// What the poll thread and its owner share; the thread keeps it alive for as long as it runs.
struct CalibrationPoll::Shared {
    std::atomic<bool> stopped { true };
    std::atomic<bool> ended { true };
    std::mutex mutex;
    std::condition_variable wake;
    wxEvtHandler* target = nullptr; // guarded by mutex

    void Post(const wxEventType& type, int value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (target == nullptr)
            return;
        auto* event = new wxCommandEvent(type, 0);
        event->SetInt(value);
        target->QueueEvent(event);
    }
};

namespace {

void Poll(std::shared_ptr<CalibrationPoll::Shared> shared, CalibrationPoll::Request request,
    std::chrono::milliseconds interval)
{
    const int usbFlag = request.portType == 4 ? 1 : 0;
    while (!request.portName.empty()) {
        int state = 0;
        const int result = getCalibrationInfo(request.portName.c_str(), usbFlag, request.handle, &state);
        // A stop may have come during the request; its answer is then dropped without a progress
        // event.
        if (result != 0 || shared->stopped)
            break;
        shared->Post(CalibrationProgressEvent, ReportedCalibrationState(state));
        // The raw state decides, not the reported one: 30 and -1 are both reported as -5, but 30
        // ends the poll and -1 lets it go on.
        if (EndsCalibrationPoll(state))
            break;
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->wake.wait_for(lock, interval, [&] { return shared->stopped.load(); });
    }
    shared->stopped = true;
    // Post locks the same mutex, so it has to run before the lock below is taken.
    shared->Post(CalibrationFinishedEvent, 0);
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->ended = true;
    shared->wake.notify_all();
}

} // namespace

CalibrationPoll::CalibrationPoll(CLogger* logger)
    : m_logger(logger)
    , m_shared(std::make_shared<Shared>())
{
}

CalibrationPoll::~CalibrationPoll()
{
    Shutdown(std::chrono::seconds(3));
}

bool CalibrationPoll::Start(const Request& request, wxEvtHandler* target)
{
    // A stopped poll may still be inside a request, so ended is tested rather than stopped.
    if (!m_shared->ended)
        return false;
    // Assigning to a thread object that is still joinable would terminate the program.
    Reap();
    m_shared = std::make_shared<Shared>();
    m_shared->target = target;
    m_shared->stopped = false;
    m_shared->ended = false;
    try {
        m_thread = std::thread(Poll, m_shared, request, m_interval);
    } catch (const std::system_error&) {
        m_shared->stopped = true;
        m_shared->ended = true;
        return false;
    }
    return true;
}

void CalibrationPoll::Stop()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->stopped = true;
    m_shared->wake.notify_all();
}

bool CalibrationPoll::IsStopped() const
{
    return m_shared->stopped;
}

void CalibrationPoll::Shutdown(std::chrono::milliseconds wait)
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->stopped = true;
        // Post reads the target under this mutex, so no event is queued to it from here on.
        m_shared->target = nullptr;
        m_shared->wake.notify_all();
    }
    if (!m_thread.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        m_shared->wake.wait_for(lock, wait, [&] { return m_shared->ended.load(); });
    }
    if (m_shared->ended) {
        m_thread.join();
        return;
    }
    // The library does not answer: the thread ends by itself once it does, with nobody to report to.
    if (m_logger != nullptr)
        m_logger->LogError(
            "CalibrationPoll::Shutdown(): getCalibrationInfo() does not return; the poll is left to end by itself\n");
    // The detached thread holds its own reference to the Shared block and uses nothing of this
    // object.
    m_thread.detach();
}

void CalibrationPoll::Reap()
{
    if (m_thread.joinable())
        m_thread.join();
}
