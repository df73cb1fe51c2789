/*
 * Shows a start-up window whose text follows a ticket file that a worker thread polls. The worker
 * never touches the window: it calls a link that queues each operation, and the GUI thread drains
 * that queue onto the real window. Start creates link, worker and window in that order, Pump keeps
 * the window painted while start-up blocks the event loop, and Finish stops the worker and takes
 * everything down. Worker and owner share one state block, held by both, so either may go first.
 */
#include "shell/clSplashScreenThread.h"

#include "core/FolderHelpers.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "shell/clAboutDialog.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Held by shared pointer from both the owner and the worker. The mutex guards ended; running is
// atomic because the worker's loop also reads it without the lock.
struct clSplashScreenThread::State {
    std::shared_ptr<ServerLinkInterface> screen;
    wxString ticketsFolder;
    Timing timing;
    std::atomic<bool> running { true };
    std::mutex mutex;
    std::condition_variable condition;
    bool ended = false;
};

namespace {

// Sleeps for the poll time unless a stop comes first.
void WaitPoll(clSplashScreenThread::State& state)
{
    // The predicate is tested before sleeping too, so a stop that came just earlier ends the wait
    // at once instead of costing a full poll.
    std::unique_lock<std::mutex> lock(state.mutex);
    state.condition.wait_for(lock, state.timing.poll, [&] { return !state.running.load(); });
}

// Reads the start-up message from a fresh copy of the system ticket file; false when there was none to read.
bool ReadStartupText(const clSplashScreenThread::State& state, clSettingsXml& reader, wxString& current, bool& loaded)
{
    // Folder and name are joined as they are; no separator is added here.
    const wxString source = state.ticketsFolder + clSplashScreenThread::kSystemTicketFile;
    const wxString copy = state.ticketsFolder + clSplashScreenThread::kSystemTicketCopy;
    loaded = false;
    // The existence test comes first: the usability test would make a missing file.
    if (!wxFileName::FileExists(source) || !IsFileUsable(source))
        return false;
    {
        wxLogNull quiet;
        if (!wxCopyFile(source, copy, true))
            return false;
        if (reader.Load(copy)) {
            loaded = true;
            reader.GetString("System/Startup/Text1", &current, wxString());
        }
    }
    // True means only that a copy was made. If Load failed, loaded stays false and current keeps
    // the text of the previous poll.
    return true;
}

void SplashEntry(const std::shared_ptr<clSplashScreenThread::State>& shared)
{
    clSplashScreenThread::State& state = *shared;
    ServerLinkInterface& screen = *state.screen;
    screen.Show(true);
    const wxString baseline = clSplashScreenThread::kBaselineText;
    wxString current;
    wxString shown;
    bool changed = false;
    int countdown = state.timing.countdown;
    clSettingsXml reader(state.ticketsFolder);
    while (state.running) {
        bool loaded = false;
        if (ReadStartupText(state, reader, current, loaded)) {
            if (loaded) {
                // Until a different text has been seen, the baseline doesn't count as the end of
                // start-up, so a file that still holds it at the first poll can't close the
                // screen.
                if (current != baseline && current != "\\")
                    changed = true;
                if (changed && current != shown) {
                    screen.SetStatusText(
                        current == baseline ? Translate("Initializig User Interface...") : Translate(current));
                    screen.Refresh(true, nullptr);
                    shown = current;
                }
            }
            // Only consecutive polls at the baseline count down; another text restores the full
            // count. With a countdown of 3, polls at the baseline give 2, 1, 0 and the third ends
            // the loop. Polls that could not copy the file leave the count alone.
            if (changed)
                countdown = current == baseline ? countdown - 1 : state.timing.countdown;
            if (countdown < 1)
                state.running = false;
            screen.Update();
            wxRemoveFile(state.ticketsFolder + clSplashScreenThread::kSystemTicketCopy);
        }
        if (state.running)
            WaitPoll(state);
    }
    screen.Hide();
    // Set last, after Hide has been sent, so whoever sees ended knows that the worker sends
    // nothing more to the screen.
    std::lock_guard<std::mutex> lock(state.mutex);
    state.ended = true;
    state.condition.notify_all();
}

} // namespace

clSplashScreenThread::clSplashScreenThread(
    std::shared_ptr<ServerLinkInterface> screen, const wxString& ticketsFolder, Timing timing)
    : m_state(std::make_shared<State>())
{
    m_state->screen = std::move(screen);
    m_state->ticketsFolder = ticketsFolder;
    m_state->timing = timing;
}

clSplashScreenThread::~clSplashScreenThread()
{
    Stop();
}

bool clSplashScreenThread::Run()
{
    // A worker can be started once per object, and not without a screen.
    if (m_bStarted || !m_state->screen)
        return false;
    try {
        // Detached: a worker that outlives the wait keeps the state it shares alive by itself.
        std::thread(SplashEntry, m_state).detach();
    } catch (const std::system_error&) {
        return false;
    }
    m_bStarted = true;
    return true;
}

void clSplashScreenThread::Stop()
{
    {
        // Changing the flag under the mutex keeps it from falling between the worker's test and
        // its sleep, where the notification would be lost.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->running = false;
    }
    m_state->condition.notify_all();
}

bool clSplashScreenThread::HasEnded() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->ended;
}

bool clSplashScreenThread::WaitUntilEnded(std::chrono::milliseconds timeout)
{
    // Without a worker nobody would set ended, and the wait would run to its timeout.
    if (!m_bStarted)
        return true;
    std::unique_lock<std::mutex> lock(m_state->mutex);
    return m_state->condition.wait_for(lock, timeout, [this] { return m_state->ended; });
}

// The worker's side of the screen: each operation is queued and carried out on the GUI thread on the window,
// as long as the window exists.
class clSplashScreen::Link final : public ServerLinkInterface, public std::enable_shared_from_this<Link> {
public:
    void SetStatusText(const wxString& text) override
    {
        const wxString copy(text.c_str()); // no sharing of the string's buffer across threads
        Post([copy](ServerLinkInterface& window) { window.SetStatusText(copy); });
    }
    bool Show(bool show) override
    {
        Post([show](ServerLinkInterface& window) { window.Show(show); });
        // The window is shown later, so this result says nothing about it.
        return true;
    }
    void Update() override
    {
        Post([](ServerLinkInterface& window) { window.Update(); });
    }
    void Refresh(bool eraseBackground, const wxRect* rect) override
    {
        // The caller's rectangle may be gone when the operation runs, so its value is captured,
        // and a flag restores the null that means the whole window.
        const bool whole = rect == nullptr;
        const wxRect area = rect ? *rect : wxRect();
        Post([eraseBackground, whole, area](
                 ServerLinkInterface& window) { window.Refresh(eraseBackground, whole ? nullptr : &area); });
    }
    bool Hide() override
    {
        Post([](ServerLinkInterface& window) { window.Hide(); });
        return true;
    }

    // GUI thread only.
    void SetTarget(ServerLinkInterface* target) { m_pTarget = target; }
    void Drain()
    {
        // The queue is swapped out under the lock and run after it, so the worker can go on
        // posting and an operation may itself post without deadlock.
        std::vector<std::function<void(ServerLinkInterface&)>> operations;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            operations.swap(m_operations);
        }
        for (const auto& operation : operations) {
            // Without a target the operations taken from the queue are dropped, not kept.
            if (m_pTarget)
                operation(*m_pTarget);
        }
    }

private:
    void Post(std::function<void(ServerLinkInterface&)> operation)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_operations.push_back(std::move(operation));
        }
        if (wxTheApp) {
            // The pending call owns a reference, so the link outlives the screen object if the
            // event loop gets to it late.
            std::shared_ptr<Link> self = shared_from_this();
            wxTheApp->CallAfter([self] { self->Drain(); });
        }
    }

    std::mutex m_mutex;
    std::vector<std::function<void(ServerLinkInterface&)>> m_operations;
    ServerLinkInterface* m_pTarget = nullptr;
};

clSplashScreen::clSplashScreen(const wxString& ticketsFolder, clSplashScreenThread::Timing timing)
    : m_ticketsFolder(ticketsFolder)
    , m_timing(timing)
{
}

clSplashScreen::~clSplashScreen()
{
    Finish();
}

void clSplashScreen::Start()
{
    if (m_pWindow)
        return;
    m_pLink = std::make_shared<Link>();
    m_pThread = std::make_unique<clSplashScreenThread>(m_pLink, m_ticketsFolder, m_timing);
    // The worker may post before the window exists; its operations wait in the link until the
    // target is set. If no thread could start, the window is shown directly below.
    const bool threaded = m_pThread->Run();
    if (!threaded)
        m_pThread.reset();
    m_pWindow = new clAboutDialog(nullptr, wxID_ANY, !threaded, "QEL Palindo");
    m_pLink->SetTarget(m_pWindow);
    if (!threaded)
        m_pWindow->Show(true);
    Pump();
}

void clSplashScreen::Pump()
{
    if (m_pLink)
        m_pLink->Drain();
    if (!m_pWindow || !m_pWindow->IsShown())
        return;
    // Only painting and the window system's own events: no input, no queued work of the half-built frame.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    // Before the main loop runs there is no active loop, so one is made for this call alone.
    std::unique_ptr<wxEventLoopBase> temporary;
    if (!loop && wxTheApp && wxTheApp->GetTraits()) {
        temporary.reset(wxTheApp->GetTraits()->CreateEventLoop());
        loop = temporary.get();
    }
    if (loop)
        loop->YieldFor(wxEVT_CATEGORY_UI);
    m_pWindow->Update();
}

// The worker is stopped first so that its last operations can still reach the window. False means
// it outlasted the limit; it then goes on with its own references to state and link. A repeated
// call finds nothing left and returns true.
bool clSplashScreen::Finish(std::chrono::milliseconds limit)
{
    bool ended = true;
    if (m_pThread) {
        m_pThread->Stop();
        ended = m_pThread->WaitUntilEnded(limit);
        m_pThread.reset();
    }
    if (m_pLink) {
        m_pLink->Drain();
        // Whatever the worker still sends goes nowhere.
        m_pLink->SetTarget(nullptr);
        m_pLink.reset();
    }
    if (m_pWindow) {
        m_pWindow->Hide();
        m_pWindow->Destroy();
        m_pWindow = nullptr;
    }
    return ended;
}

bool clSplashScreen::HasEnded() const
{
    return m_pThread ? m_pThread->HasEnded() : true;
}
