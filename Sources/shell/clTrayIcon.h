// The icon in the desktop's notification area: whether jobs are in work or have failed, a progress strip of the
// jobs in work, a balloon with the counts, and a menu with Exit. The job list feeds it.
#pragma once

#include "joblist/JobCountsTray.h"

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/taskbar.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <memory>

class FrameDialogs;
class wxBoxSizer;
class wxStaticText;

// The balloon's lines: Processing, Failed, Total jobs and Progress, each only when it applies.
wxString TrayStatusText(int total, int active, int failed, int progress);

// The icon for the counts, with the left progress percent of the strip drawn over it.
wxBitmap TrayIconImage(int active, int failed, int progress);

// A frameless, yellowish note near the bottom-right corner of the screen that hides itself after a while.
class TaskBarBalloon : public wxFrame {
public:
    TaskBarBalloon(const wxString& title, const wxString& message);
    ~TaskBarBalloon() override;

    // Shows the message (the title alone when it is empty) for the time.
    void ShowFor(int milliseconds, const wxString& message);

    wxStaticText* GetTitleLabel() const { return m_pTitleLabel; }
    wxStaticText* GetMessageLabel() const { return m_pMessageLabel; }
    bool IsMessageShown() const;
    bool IsHideTimerRunning() const { return m_pHideTimer && m_pHideTimer->IsRunning(); }

private:
    void PlaceInCorner();
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);

    std::unique_ptr<wxTimer> m_pHideTimer;
    wxWeakRef<wxWindow> m_pFocusWindow;
    wxString m_strMessage;
    wxBoxSizer* m_pSizer = nullptr;
    wxStaticText* m_pMessageLabel = nullptr;
    wxStaticText* m_pTitleLabel = nullptr;
};

class clTrayIcon : public wxTaskBarIcon, public JobCountsTray {
public:
    static constexpr int kBalloonTime = 3000;
    static constexpr int kExitId = 5006;

    // frame: the window that a double click restores and Exit closes; none in tests of the icon alone.
    explicit clTrayIcon(FrameDialogs* frame = nullptr);
    ~clTrayIcon() override;

    void SetTotalJobs(int count) override { m_totalJobs = count; }
    void SetActiveJobs(int count) override { m_activeJobs = count; }
    void SetFailedJobs(int count) override { m_failedJobs = count; }
    void UpdateActiveJobIds(const wxArrayInt& jobIds) override;
    void UpdateStatus() override;
    void SetProgress(int percent) override;

    // The frame's close: no more events, and the icon leaves the notification area.
    void Shutdown();
    // The balloon with the current counts. GTK reports no mouse moves over a notification icon, so it is shown
    // on a click on the icon and when the counts change.
    void ShowBalloon();

    const wxString& GetStatusText() const { return m_strStatusText; }
    const wxBitmap& GetIconImage() const { return m_iconImage; }
    int GetProgress() const { return m_progress; }
    const wxArrayInt& GetActiveJobIds() const { return m_activeJobIds; }
    const wxArrayInt& GetFinishedJobIds() const { return m_finishedJobIds; }
    TaskBarBalloon* GetBalloon() const { return m_pBalloon; }
    bool IsShutDown() const { return m_bShutdown; }

    // The menu the toolkit shows on a right click on the icon (and deletes afterwards).
    wxMenu* CreatePopupMenu() override;

private:
    void OnMouseMove(wxTaskBarIconEvent& event);
    void OnLeftClick(wxTaskBarIconEvent& event);
    void OnLeftDoubleClick(wxTaskBarIconEvent& event);
    void OnExit(wxCommandEvent& event);

    int m_totalJobs = 0;
    int m_activeJobs = 0;
    int m_failedJobs = 0;
    int m_progress = -1;
    wxArrayInt m_activeJobIds;
    wxArrayInt m_finishedJobIds;
    wxString m_strStatusText;
    wxBitmap m_iconImage;
    TaskBarBalloon* m_pBalloon = nullptr; // destroyed with the icon
    bool m_bShutdown = false;
    FrameDialogs* m_frame = nullptr;
};
