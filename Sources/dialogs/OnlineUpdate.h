// The scheduled online update check and the Online Update dialog. The check asks the run-time loaded update
// library on a worker thread, filters its answer against the installed components, records when it checked
// and with what result, and tells the user about found updates. The schedule lives in the settings file;
// the clock is injected so that tests can set the time.
#pragma once

#include "Platform/updater/OnlineUpdaterApi.h"
#include "core/FrameTopics.h"

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class clSettingsXml;
class clWizardDialog;
class wxDynamicLibrary;

// Results of the last check, as the settings keep them.
enum class UpdateResult : long { NeverChecked = 0, NoUpdate = 1, UpdateFound = 2, CouldNotConnect = 3 };

struct UpdateItem {
    wxString name;
    wxString version;
    wxString size;
};

// Shared by the GUI thread and the worker; kept alive by both through shared ownership.
struct UpdateCheckResult {
    std::atomic<bool> done { false };
    std::atomic<bool> stop { false };
    int pollCount = 0;
    int itemCount = -1; // -1: no answer
    std::vector<UpdateItem> items;
};

// The update library's answer turned into the items on offer: records whose state begins with ";0" and
// whose component is not installed. Records with missing texts are skipped. count < 0 means no answer.
void FilterUpdateRecords(
    const SoftwareRecord* records, int count, const std::vector<std::string>& installed, UpdateCheckResult& result);
// -1 (no answer) could not connect; 0 no update; more found.
UpdateResult ResultForItemCount(int itemCount);

// The milliseconds until the next scheduled check; -1 when checking is off. May write
// "AutoUpdateSettingChangedASN" (a base time in the future becomes now).
long long ComputeUpdateWait(clSettingsXml* settings, const wxDateTime& now);

class clOnlineUpdater : public wxEvtHandler {
public:
    using Clock = std::function<wxDateTime()>;
    using Query = OnlineUpdaterGetNewSoftwareFunction;

    // frame: runs the updater tools and themes the dialog (either may be null).
    clOnlineUpdater(
        clSettingsXml* settings, const wxString& programFolder, const FrameTopicSet& frame, Clock clock = Clock());
    ~clOnlineUpdater() override;

    // Loads the update library from the program folder when it is there.
    void LoadOnlineUpdater();
    // For tests: the query the worker calls instead of the library's.
    void SetQuery(Query query) { m_query = query; }

    void ScheduleUpdateCheck();
    void StartUpdateCheckTimer(bool soon, bool settingsFileLoaded);
    // The update timer fired: starts a check (or reschedules a monthly one that fired early).
    void OnUpdateCheckTimer();
    // The poll timer fired.
    void OnUpdateResultTimer();
    // Waits for the running check's worker (tests and shutdown).
    void JoinWorker();

    wxTimer* GetUpdateTimer() const { return m_updateTimer.get(); }
    wxTimer* GetPollTimer() const { return m_pollTimer.get(); }
    UpdateResult GetLastResult() const { return m_lastResult; }
    const wxString& GetLastCheckTime() const { return m_lastCheckTime; }
    const std::shared_ptr<UpdateCheckResult>& GetResultRecord() const { return m_result; }

    // Whether found updates may be shown now (no modal dialog of ours open, main window enabled).
    std::function<bool()> canShowDialog;
    // Shows the found updates; true when nothing more needs to be done.
    std::function<bool(const std::vector<UpdateItem>&)> showUpdates;

    // The Online Update dialog (built on first use, kept).
    int ShowOnlineUpdateDialog(wxWindow* parent, const std::function<void(clWizardDialog&)>& whileOpen = {});
    void UpdateLastCheckLabel();
    wxString LastCheckText() const;
    // Starts an updater tool (a path relative to the program folder, no arguments, not waited for). The
    // last-check result is left alone: what the tool found is not known here. Empty on success, else the
    // message shown to the user.
    wxString RunUpdater(const wxString& program);

private:
    wxDateTime Now() const { return m_clock ? m_clock() : wxDateTime::Now(); }
    wxString NowASN() const;
    void StartPollTimer(int ms);
    void OnTimer(wxTimerEvent& event);
    void BuildDialog(wxWindow* parent);

    clSettingsXml* m_settings = nullptr;
    wxString m_programFolder;
    FrameDialogs* m_frameDialogs;
    FrameTheme* m_theme;
    Clock m_clock;
    std::unique_ptr<wxDynamicLibrary> m_library;
    Query m_query = nullptr;
    std::unique_ptr<wxTimer> m_updateTimer;
    std::unique_ptr<wxTimer> m_pollTimer;
    std::thread m_worker;
    std::shared_ptr<UpdateCheckResult> m_result;
    UpdateResult m_lastResult = UpdateResult::NeverChecked;
    bool m_lastResultRead = false;
    wxString m_lastCheckTime;
    clWizardDialog* m_dialog = nullptr;
};
