// The splash screen while the main frame builds itself. A worker polls a copy of the server's system ticket file
// for the start-up message and drives the screen through its five operations; the operations are carried over to
// the GUI thread, which alone touches the window: when its event loop runs, and whenever the frame pumps them
// between its construction steps.
#pragma once

#include "shell/ServerLinkInterface.h"

#include <chrono>
#include <memory>

class clAboutDialog;

class clSplashScreenThread {
public:
    static constexpr const char* kSystemTicketFile = "SYS_0002.xml";
    static constexpr const char* kSystemTicketCopy = "copyofSYS_0002.xml";
    static constexpr const char* kBaselineText = "Server Running";

    struct Timing {
        std::chrono::milliseconds poll { 200 };
        int countdown = 50; // polls of the baseline text after other texts before the splash ends by itself
    };

    struct State;

    // ticketsFolder: the folder of the system ticket file, with a trailing separator.
    clSplashScreenThread(std::shared_ptr<ServerLinkInterface> screen, const wxString& ticketsFolder, Timing timing);
    ~clSplashScreenThread();
    clSplashScreenThread(const clSplashScreenThread&) = delete;
    clSplashScreenThread& operator=(const clSplashScreenThread&) = delete;

    // Starts the worker; false when no thread could be made.
    bool Run();
    // Asks the worker to end; it does within one poll.
    void Stop();
    // True once the worker has ended (by a stop or by its countdown) and hidden the screen.
    bool HasEnded() const;
    // Waits for the end; false when the time ran out first (the worker then ends on its own later).
    bool WaitUntilEnded(std::chrono::milliseconds timeout);

private:
    std::shared_ptr<State> m_state;
    bool m_bStarted = false;
};

// The GUI thread's side: the window, the hand-over of the worker's operations and the end with a time limit.
// Without a worker thread the screen is shown by itself (scrolling) and removed at the end.
class clSplashScreen {
public:
    static constexpr std::chrono::milliseconds kWaitLimit { 3000 };

    explicit clSplashScreen(const wxString& ticketsFolder, clSplashScreenThread::Timing timing = {});
    ~clSplashScreen();
    clSplashScreen(const clSplashScreen&) = delete;
    clSplashScreen& operator=(const clSplashScreen&) = delete;

    void Start();
    // Carries out the operations the worker has handed over and lets the window paint (GUI thread).
    void Pump();
    // Stops the worker, waits for it at most the limit and removes the window. False when the wait timed out.
    bool Finish(std::chrono::milliseconds limit = kWaitLimit);

    clAboutDialog* GetWindow() const { return m_pWindow; }
    bool HasThread() const { return m_pThread != nullptr; }
    bool HasEnded() const;

    class Link;

private:
    wxString m_ticketsFolder;
    clSplashScreenThread::Timing m_timing;
    clAboutDialog* m_pWindow = nullptr;
    std::shared_ptr<Link> m_pLink;
    std::unique_ptr<clSplashScreenThread> m_pThread;
};
