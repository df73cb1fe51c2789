// The scheduled update check with a set clock, its worker against scripted update libraries and our own,
// and the Online Update dialog.
#include "Tests/dialogs/DialogWindowFixture.h"
#include "controls/DialogIds.h"
#include "core/TimeHelpers.h"
#include "core/clSettingsXml.h"
#include "dialogs/OnlineUpdate.h"
#include "dialogs/UpdatesAvailableDialog.h"
#include "dialogs/clWizardDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

using qeltest::SpinUntil;

// Drives clOnlineUpdater with the clock fixed at m_now and, in the check tests, with the timer
// handlers called directly instead of waited for. A check takes three steps: OnUpdateCheckTimer
// starts the worker, the worker asks the query function for records, and OnUpdateResultTimer
// collects the shared result record. RunCheck joins the worker between the two handlers so that
// the first poll already finds the answer. The query functions below return -1 for a failure, or 0
// with an array and its count. Settings in a temporary folder hold the schedule and the last
// check, and the tests read them back. The remaining tests cover the two dialogs, the size text
// and the starting of tools.
constexpr long long kDay = 86400000LL;

// ---- scripted update libraries
SoftwareRecord* MakeRecords(const std::vector<std::array<const char*, 4>>& rows)
{
    // key, name, state, version; the texts are static literals, the array is released with free.
    auto* records = static_cast<SoftwareRecord*>(std::calloc(rows.size() + 1, sizeof(SoftwareRecord)));
    // One zeroed record more than there are rows was allocated, so a blank one stays behind the
    // last, and fields not set here stay zero.
    for (size_t i = 0; i < rows.size(); ++i) {
        records[i].fields[kSoftwareRecordKey] = rows[i][0];
        records[i].fields[kSoftwareRecordName] = rows[i][1];
        records[i].fields[kSoftwareRecordState] = rows[i][2];
        records[i].fields[kSoftwareRecordVersion] = rows[i][3];
        records[i].fields[kSoftwareRecordSize] = "12345678";
    }
    // Ownership passes to the caller through the query's out parameter; the query functions keep
    // no pointer of their own.
    return records;
}

// Leaves both out parameters untouched, so the updater has to judge by the return value before it
// looks at them.
int NoAnswer(SoftwareRequest, SoftwareRecord**, int*)
{
    return -1;
}
int EmptyAnswer(SoftwareRequest, SoftwareRecord** records, int* count)
{
    *records = nullptr;
    *count = 0;
    // Success with no records means the service was reached, which is why this ends as NoUpdate
    // and not as CouldNotConnect.
    return 0;
}
// Returns two complete records, yet neither state, ";1" nor an empty one, counts as an offer. It
// shows that the result depends on the states and not on a count above zero.
int NothingOnOffer(SoftwareRequest, SoftwareRecord** records, int* count)
{
    *records = MakeRecords({ { "A", "Old tool", ";1", "1.0" }, { "B", "Withdrawn", "", "2.0" } });
    *count = 2;
    return 0;
}
int TwoOnOfferOneMalformed(SoftwareRequest request, SoftwareRecord** records, int* count)
{
    // Checks the request as well as the answer: with another value in field 0 or 14 the query
    // fails, the result becomes CouldNotConnect and the test case expecting UpdateFound breaks.
    if (std::strcmp(request.fields[0], "38815274") != 0 || std::strcmp(request.fields[14], "0") != 0)
        return -1;
    *records = MakeRecords(
        { { "A", "Profiles 2027", ";0", "5.1" }, { "B", nullptr, ";0", "1" }, { "C", "Client", ";0;x", "4.6" } });
    *count = 3;
    // The count includes the record with the null name. The updater has to skip that one and still
    // take the record after it, whose state ";0;x" counts as on offer like a plain ";0".
    return 0;
}
// Atomic because the test thread sets it while the worker thread reads it.
std::atomic<bool> g_release { false };
// Blocks the worker until g_release is true, so a test using it must set the flag before it calls
// JoinWorker, or the join never returns.
int SlowAnswer(SoftwareRequest, SoftwareRecord** records, int* count)
{
    while (!g_release.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the answer is held until the test lets it go
    *records = MakeRecords({ { "A", "Late", ";0", "1" } });
    *count = 1;
    return 0;
}

class OnlineUpdateWindowTest : public qeltest::DialogWindowFixture {
protected:
    void SetUp() override
    {
        DialogWindowFixture::SetUp();
        m_settings = std::make_unique<clSettingsXml>(m_dir.Path());
        m_settings->LoadDefault();
        // Noon on 15 January 2027. The month matters: the monthly schedule case counts on a month
        // of 31 days.
        m_now = ParseTimeASN("20270115120000z");
    }
    // The updater gets a plain pointer to the settings and a clock that reads m_now through this,
    // so it must not outlive the fixture. An empty programFolder means the temporary folder.
    std::unique_ptr<clOnlineUpdater> MakeUpdater(const wxString& programFolder = wxString())
    {
        return std::make_unique<clOnlineUpdater>(m_settings.get(), programFolder.empty() ? m_dir.Path() : programFolder,
            FrameTopicSet::Of(m_main), [this] { return m_now; });
    }
    // Runs one check to its end: the update timer fires, the worker answers, the poll collects.
    void RunCheck(clOnlineUpdater& updater)
    {
        updater.OnUpdateCheckTimer();
        // Without the join the poll could run before the answer is there and would merely count as
        // one more wait.
        updater.JoinWorker();
        updater.OnUpdateResultTimer();
    }
    // A missing key reads as an empty string, so a comparison with "" also holds for a key that
    // was removed.
    wxString Setting(const char* key)
    {
        wxString value;
        m_settings->GetString(key, &value, wxString());
        return value;
    }

    // Declared before m_settings so that it is destroyed after it: the settings object goes while
    // its folder still exists.
    qeltest::TempDir m_dir;
    std::unique_ptr<clSettingsXml> m_settings;
    wxDateTime m_now;
};

// Checks the computed wait and then that the timer really started with it. The cases share one
// settings object, so each writes the three keys it depends on.
TEST_F(OnlineUpdateWindowTest, ScheduleFollowsTheIntervalFromTheBaseTime)
{
    struct Case {
        const char* name;
        long mode;
        int baseDaysAgo; // negative: in the future
        long long wait;
    };
    // The wait is the interval less the age of the base time: weekly with a base 3 days old leaves
    // 7 - 3 = 4 days. An overdue check, 20 days into a week, waits one minute instead of zero. A
    // full 31 days would be 2678400000 ms, too much for the int of a timer interval; 15 days are
    // 1296000000 ms and fit.
    const Case cases[] = {
        { "weekly, 3 days ago", 1, 3, 4 * kDay },
        { "weekly, 20 days ago", 1, 20, 60000 },
        { "daily, 2 days ago", 0, 2, 60000 },
        { "unknown mode counts as weekly", 7, 1, 6 * kDay },
        { "monthly in a 31-day month: at most 15 days", 2, 0, 15 * kDay },
        { "base in the future (clock set back)", 1, -3, 7 * kDay },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings->SetBool("OnlineUpdateCheckForUpdates", true);
        m_settings->SetLong("OnlineUpdateCheckIntervalMode", c.mode);
        // A negative age moves the base forward: -3 gives m_now plus three days.
        m_settings->SetString("AutoUpdateSettingChangedASN", FormatTimeASN(m_now - wxTimeSpan::Days(c.baseDaysAgo)));
        EXPECT_EQ(ComputeUpdateWait(m_settings.get(), m_now), c.wait);
        // A base in the future is replaced by the present time, which gives one full interval.
        // Otherwise a clock set back would stretch the wait to ten days here.
        if (c.baseDaysAgo < 0) {
            EXPECT_EQ(Setting("AutoUpdateSettingChangedASN"), FormatTimeASN(m_now));
        }
        auto updater = MakeUpdater();
        updater->ScheduleUpdateCheck();
        ASSERT_NE(updater->GetUpdateTimer(), nullptr);
        EXPECT_TRUE(updater->GetUpdateTimer()->IsRunning());
        EXPECT_EQ(updater->GetUpdateTimer()->GetInterval(), static_cast<int>(c.wait));
    }
    // Switched off: the timer stops and nothing is scheduled.
    auto updater = MakeUpdater();
    // Schedules while checks are still switched on, so that the second call has a running timer to
    // stop.
    updater->ScheduleUpdateCheck();
    m_settings->SetBool("OnlineUpdateCheckForUpdates", false);
    EXPECT_EQ(ComputeUpdateWait(m_settings.get(), m_now), -1);
    updater->ScheduleUpdateCheck();
    EXPECT_FALSE(updater->GetUpdateTimer()->IsRunning());
}

TEST_F(OnlineUpdateWindowTest, FirstRunChecksOneSecondAfterStart)
{
    auto updater = MakeUpdater();
    updater->StartUpdateCheckTimer(true, true);
    EXPECT_EQ(updater->GetUpdateTimer(), nullptr) << "with a settings file the schedule decides";
    // The same updater is used again: the first call must have left no timer, or the interval read
    // below could be from that one.
    updater->StartUpdateCheckTimer(true, false);
    ASSERT_NE(updater->GetUpdateTimer(), nullptr);
    EXPECT_EQ(updater->GetUpdateTimer()->GetInterval(), 1000);
}

// Runs one full check for each kind of answer. An unreachable service and a service with nothing
// to offer must stay distinct, as the dialog words them differently.
TEST_F(OnlineUpdateWindowTest, AnswersBecomeResults)
{
    struct Case {
        const char* name;
        clOnlineUpdater::Query query;
        UpdateResult result;
        std::vector<wxString> shown;
    };
    const Case cases[] = {
        { "no library", nullptr, UpdateResult::CouldNotConnect, {} },
        { "no answer", &NoAnswer, UpdateResult::CouldNotConnect, {} },
        { "empty answer", &EmptyAnswer, UpdateResult::NoUpdate, {} },
        { "nothing on offer", &NothingOnOffer, UpdateResult::NoUpdate, {} },
        { "two on offer, one malformed", &TwoOnOfferOneMalformed, UpdateResult::UpdateFound,
            { "Profiles 2027", "Client" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto updater = MakeUpdater();
        updater->SetQuery(c.query);
        std::vector<wxString> shown;
        updater->canShowDialog = [] { return true; };
        // Takes the place of the dialog and notes the names handed over. For results other than
        // UpdateFound the list must stay empty.
        updater->showUpdates = [&shown](const std::vector<UpdateItem>& items) {
            for (const UpdateItem& item : items)
                shown.push_back(item.name);
            return true;
        };
        RunCheck(*updater);
        EXPECT_EQ(updater->GetLastResult(), c.result);
        EXPECT_EQ(shown, c.shown);
        // The time is stored even when the query failed: a worker that came back with a failure
        // still completed its check, unlike one that is given up.
        EXPECT_EQ(Setting("OnlineUpdateLastCheckASN"), FormatTimeASN(m_now));
        EXPECT_EQ(updater->GetResultRecord(), nullptr) << "released once shown";
        EXPECT_TRUE(updater->GetUpdateTimer() && updater->GetUpdateTimer()->IsRunning()) << "rescheduled";
    }
}

// A result found at a bad moment is kept, and a later poll shows it without asking the service
// again.
TEST_F(OnlineUpdateWindowTest, FoundUpdatesWaitWhileADialogIsOpen)
{
    auto updater = MakeUpdater();
    updater->SetQuery(&TwoOnOfferOneMalformed);
    bool canShow = false;
    int shows = 0;
    updater->canShowDialog = [&canShow] { return canShow; };
    updater->showUpdates = [&shows](const std::vector<UpdateItem>&) {
        ++shows;
        return true;
    };
    RunCheck(*updater);
    EXPECT_EQ(shows, 0);
    ASSERT_NE(updater->GetPollTimer(), nullptr);
    // The poll slows from the 8000 ms used while waiting for the worker to one minute, since now
    // it waits for the user to close a dialog.
    EXPECT_EQ(updater->GetPollTimer()->GetInterval(), 60000);
    canShow = true;
    updater->OnUpdateResultTimer();
    EXPECT_EQ(shows, 1);
}

// Polls by hand while the worker is held. Five polls 8000 ms apart keep the record, the sixth lets
// go of it.
TEST_F(OnlineUpdateWindowTest, ACheckWithoutAnswerIsGivenUpAtTheSixthPoll)
{
    // The flag is global and stays true after this test, so a repeated run in the same process has
    // to reset it.
    g_release = false;
    auto updater = MakeUpdater();
    updater->SetQuery(&SlowAnswer);
    // A recognisable old time, so that an unwanted update of the setting shows.
    m_settings->SetString("OnlineUpdateLastCheckASN", "20270101000000z");
    updater->OnUpdateCheckTimer();
    for (int poll = 0; poll < 5; ++poll) {
        updater->OnUpdateResultTimer();
        ASSERT_NE(updater->GetResultRecord(), nullptr) << poll;
        EXPECT_EQ(updater->GetPollTimer()->GetInterval(), 8000);
    }
    // A weak pointer watches the record without owning it; a shared one would keep it alive and
    // hide whether the updater and the worker let go.
    std::weak_ptr<UpdateCheckResult> record = updater->GetResultRecord();
    updater->OnUpdateResultTimer();
    EXPECT_EQ(updater->GetLastResult(), UpdateResult::CouldNotConnect);
    EXPECT_EQ(updater->GetResultRecord(), nullptr);
    EXPECT_EQ(Setting("OnlineUpdateLastCheckASN"), "20270101000000z") << "the last completed check stays";
    EXPECT_FALSE(record.expired()) << "the worker still holds its share of the record";
    g_release = true;
    updater->JoinWorker();
    // With the thread ended its share is gone too, so the record is freed and nobody can read the
    // late answer.
    EXPECT_TRUE(record.expired());
    EXPECT_EQ(updater->GetLastResult(), UpdateResult::CouldNotConnect) << "the late answer is dropped";
}

TEST_F(OnlineUpdateWindowTest, OurLibrarySaysItCouldNotConnect)
{
    // Names under .invalid are reserved never to resolve, so the real library fails without
    // contacting a server. The variable is set before the library is loaded and removed at the
    // end, so that later tests do not inherit it.
    setenv("QEL_UPDATE_SERVICE", "updates.qel-palindo.invalid:443", 1);
    auto updater = MakeUpdater(qeltest::RuntimeDir());
    updater->LoadOnlineUpdater();
    RunCheck(*updater);
    EXPECT_EQ(updater->GetLastResult(), UpdateResult::CouldNotConnect);
    unsetenv("QEL_UPDATE_SERVICE");
}

TEST_F(OnlineUpdateWindowTest, DialogShowsAndStoresTheSchedule)
{
    ShowFrame();
    // Neither a known mode nor a fresh state: 5 must be shown as Weekly, and result 3 as a failed
    // connection together with its time.
    m_settings->SetLong("OnlineUpdateCheckIntervalMode", 5);
    m_settings->SetLong("OnlineUpdateLastCheckResult", 3);
    m_settings->SetString("OnlineUpdateLastCheckASN", "20270110083000z");
    auto updater = MakeUpdater();
    wxString selected;
    wxString lastCheck;
    // Starts as true so that the expectation fails if the callback never gets as far as reading
    // the control.
    bool choiceEnabledAfterUncheck = true;
    int answer = updater->ShowOnlineUpdateDialog(m_frame, [&](clWizardDialog& dialog) {
        SpinUntil([&dialog] { return dialog.IsShownOnScreen(); });
        EXPECT_TRUE(qeltest::WaitForIdle());
        auto* choice = wxDynamicCast(dialog.FindWindow(kUpdateIntervalChoiceId), wxChoice);
        selected = choice->GetStringSelection();
        lastCheck = dialog.FindWindow(kUpdateLastCheckTextId)->GetLabel();
        Screenshot("online-update-dialog", &dialog);
        ClickCentre(dialog.FindWindow(kUpdateCheckBoxId));
        choiceEnabledAfterUncheck = choice->IsEnabled();
        ClickCentre(dialog.FindWindow(DialogAnswer::Ok));
    });
    EXPECT_EQ(answer, DialogAnswer::Ok);
    EXPECT_EQ(selected, "Weekly");
    EXPECT_TRUE(lastCheck.StartsWith("Could not connect on ")) << lastCheck;
    EXPECT_FALSE(choiceEnabledAfterUncheck);
    bool enabled = true;
    m_settings->GetBool("OnlineUpdateCheckForUpdates", &enabled, true);
    EXPECT_FALSE(enabled);
    // No timer at all is as good as a stopped one, since this updater never had a schedule before
    // the dialog.
    EXPECT_TRUE(!updater->GetUpdateTimer() || !updater->GetUpdateTimer()->IsRunning());

    // OK without a change writes the result again but does not reschedule.
    m_settings->SetBool("OnlineUpdateCheckForUpdates", true);
    // Removed beforehand so that any writing of the base time by the second OK becomes visible.
    m_settings->Remove("AutoUpdateSettingChangedASN");
    answer = updater->ShowOnlineUpdateDialog(m_frame, [&](clWizardDialog& dialog) {
        SpinUntil([&dialog] { return dialog.IsShownOnScreen(); });
        EXPECT_TRUE(qeltest::WaitForIdle());
        ClickCentre(dialog.FindWindow(DialogAnswer::Ok));
    });
    EXPECT_EQ(answer, DialogAnswer::Ok);
    EXPECT_EQ(Setting("AutoUpdateSettingChangedASN"), "");
    long result = 0;
    m_settings->GetLong("OnlineUpdateLastCheckResult", &result, 0);
    EXPECT_EQ(result, 3);
}

// The found updates are listed one row each; a button ends the dialog with its own id.
TEST_F(OnlineUpdateWindowTest, UpdatesAvailableListsEveryUpdateAndEndsWithTheButtonPressed)
{
    ShowFrame();
    const std::vector<UpdateItem> items = {
        { "Palindo Client", "4.5.2", "12345678" },
        { "Media profiles spring", "2027.1", "512" },
        { "Odd size", "1.0", "not a number" },
    };
    for (const int button : { UpdatesAnswer::RemindMeLater, UpdatesAnswer::UpdateOptions, UpdatesAnswer::MoreInfo }) {
        SCOPED_TRACE(button);
        // Built anew for each button, because each press ends the modal run.
        UpdatesAvailableDialog dialog(m_frame, items, FrameTopicSet::Of(m_main));
        EXPECT_EQ(dialog.GetTitle(), "Updates available");
        wxListCtrl* list = dialog.GetList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetColumnCount(), 3);
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetItemText(0, 0), "Palindo Client");
        EXPECT_EQ(list->GetItemText(0, 1), "4.5.2");
        // 12345678 / 1048576 is 11.774, shown with two decimals. A size that is no number leaves
        // its cell empty, but the row stays.
        EXPECT_EQ(list->GetItemText(0, 2), "11.77 MB");
        EXPECT_EQ(list->GetItemText(2, 2), "");
        wxTimer press;
        // ShowModal blocks, so the press has to come from a timer running inside the dialog's own
        // event loop. Ticks before the dialog is modal do nothing.
        press.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!dialog.IsModal())
                return;
            // Stopped first, as the waiting below handles events and a further tick would enter
            // this handler again.
            press.Stop();
            SpinUntil([&dialog] { return dialog.IsShownOnScreen(); });
            EXPECT_TRUE(qeltest::WaitForIdle());
            if (button == UpdatesAnswer::RemindMeLater)
                Screenshot("updates-available", &dialog);
            ClickCentre(dialog.FindWindow(button));
        });
        press.Start(50);
        EXPECT_EQ(dialog.ShowModal(), button);
    }
}

TEST(UpdateSizeTextTest, SizesAsTheListShowsThem)
{
    struct Case {
        const char* size;
        const char* shown;
    };
    // The leading digits count as bytes and the letters after them are ignored: "2048kB" is 2048 /
    // 1024 = 2.00 KB, not two megabytes. Zero, like text without digits, gives an empty string.
    for (const Case& c : { Case { "12345678", "11.77 MB" }, Case { "512", "512 Byte" }, Case { "2048kB", "2.00 KB" },
             Case { "abc", "" }, Case { "", "" }, Case { "0", "" } }) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(UpdateSizeText(c.size), c.shown);
    }
}

TEST_F(OnlineUpdateWindowTest, UpdaterToolsStartFromTheProgramFolder)
{
    // The tool paths begin with "../Tools", so the program folder has to sit one level below the
    // folder that holds Tools.
    const wxString program = m_dir.File("bin");
    wxFileName::Mkdir(program);
    wxFileName::Mkdir(m_dir.File("Tools"));
    const wxString tool = m_dir.File("Tools/Updater");
    qeltest::WriteFileBytes(tool, "#!/bin/sh\nexit 0\n");
    // Without the execute bit the script could not be started.
    chmod(tool.fn_str(), 0755);
    auto updater = MakeUpdater(program);
    // Only Updater was created, so this tool is missing. RunUpdater reports a failure as its
    // return text, and an empty text means the tool was started.
    EXPECT_EQ(updater->RunUpdater(kProfileUpdaterPath), "File was not found:\n../Tools/ProfileUpdater");
    EXPECT_EQ(updater->GetLastResult(), UpdateResult::NeverChecked);
    EXPECT_EQ(updater->RunUpdater(kSoftwareUpdaterPath), "");
    // Starting a tool is no check: nothing claims that no update exists.
    EXPECT_EQ(updater->GetLastResult(), UpdateResult::NeverChecked);
    EXPECT_EQ(updater->GetLastCheckTime(), "");
    EXPECT_EQ(updater->LastCheckText(), "Never checked");
}

} // namespace
