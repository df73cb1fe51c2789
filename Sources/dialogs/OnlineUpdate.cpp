/*
 * Checks for new software at intervals through a library loaded at run time, and shows the dialog
 * that sets those intervals. The update timer starts RunCheck on a worker thread, which shares one
 * UpdateCheckResult with the GUI thread. The poll timer then looks at that record until the answer
 * is in or the polls are used up, and both ends lead back to ScheduleUpdateCheck. The schedule is
 * a base stamp in the settings plus an interval, so it survives a restart. The worker touches no
 * member of clOnlineUpdater. LoadOnlineUpdater or SetQuery must come before the first check, or
 * that check ends as CouldNotConnect.
 */
#include "dialogs/OnlineUpdate.h"

#include "Platform/launcher/DesktopLauncher.h"
#include "controls/DialogPlacement.h"
#include "core/FrameTopics.h"
#include "core/TimeHelpers.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/clWizardDialog.h"
#include "properties/PageDecorationIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dynlib.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kUpdateTimerId = 1;
constexpr int kPollTimerId = 2;
constexpr long long kDayMs = 86400000LL;
// A longer wait is cut to this and worked out anew when the timer fires. The value also fits the
// int that wxTimer takes, which ends at 2147483647.
constexpr long long kMaxWaitMs = 1296000000LL; // 15 days
constexpr long long kMinWaitMs = 60000;
constexpr int kPollMs = 8000;
constexpr int kRetryMs = 60000;
constexpr int kMaxPolls = 5;
constexpr const char* kDefaultProductId = "38815274";

// The numbers are stored in the settings and are also the positions in the dialog's interval list,
// so they must keep their values and order.
enum IntervalMode : long { kDaily = 0, kWeekly = 1, kMonthly = 2 };

// The length of the month time falls in, with the leap day judged by year: a February stamp gives
// 29 for 2024 and 28 for 2025.
int DaysOfMonth(const wxDateTime& time, int year)
{
    return wxDateTime::GetNumberOfDays(time.GetMonth(), year);
}

// Null settings give the fallback, so callers need no check of their own.
long ReadLong(clSettingsXml* settings, const char* key, long fallback)
{
    long value = fallback;
    if (settings)
        settings->GetLong(key, &value, fallback);
    return value;
}

wxString ReadString(clSettingsXml* settings, const char* key, const wxString& fallback)
{
    wxString value = fallback;
    if (settings)
        settings->GetString(key, &value, fallback);
    return value;
}

// On unless the settings say otherwise. Null settings also give true, so ComputeUpdateWait has to
// test for them itself.
bool CheckingEnabled(clSettingsXml* settings)
{
    bool enabled = true;
    if (settings)
        settings->GetBool("OnlineUpdateCheckForUpdates", &enabled, true);
    return enabled;
}

// The product data beside the program: <program folder>/../Tools/Updater.xml.
void ReadProductData(const wxString& programFolder, std::string& productId)
{
    productId.clear();
    clSettingsXml data;
    wxFileName file(programFolder + "/../Tools/Updater.xml");
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    if (data.Load(file.GetFullPath())) {
        wxString id;
        data.GetString("main/pid", &id, wxString());
        productId = std::string(id.mb_str());
    }
    // A file that does not load, a missing "main/pid" and an empty one all end here, so the query
    // gets a product id in each case.
    if (productId.empty())
        productId = kDefaultProductId;
}

// Runs on the worker thread. The parameters are its own copies: productId outlives the pointer
// stored in the request, and the record stays valid after the GUI thread has let go of it.
void RunCheck(
    std::shared_ptr<UpdateCheckResult> result, OnlineUpdaterGetNewSoftwareFunction query, std::string productId)
{
    // Without a query, itemCount keeps its initial -1, and the check, marked as done, is later
    // read as CouldNotConnect.
    if (!query) {
        result->done.store(true, std::memory_order_release);
        return;
    }
    SoftwareRequest request {};
    request.fields[0] = productId.c_str();
    for (int i = 1; i < 15; ++i)
        request.fields[i] = "0";
    SoftwareRecord* records = nullptr;
    // If the query leaves count alone, the -1 reaches FilterUpdateRecords as no answer rather than
    // as an empty one.
    int count = -1;
    query(request, &records, &count);
    if (!result->stop.load()) {
        // This system keeps no register of installed components beside the program.
        FilterUpdateRecords(records, count, {}, *result);
        // Must come last: the release store publishes items and itemCount to the GUI thread, whose
        // acquire load of done pairs with it. A stopped check never reports done.
        if (!result->stop.load())
            result->done.store(true, std::memory_order_release);
    }
    // Freed whether the check was stopped or not, so the query has to allocate the array with
    // malloc. The items hold their own copies of the texts by now.
    std::free(records);
}

wxString Utf8(const char* text)
{
    return text ? wxString::FromUTF8(text) : wxString();
}

} // namespace

void FilterUpdateRecords(
    const SoftwareRecord* records, int count, const std::vector<std::string>& installed, UpdateCheckResult& result)
{
    result.items.clear();
    if (count < 0) {
        result.itemCount = -1;
        return;
    }
    // An empty answer is an answer: the service has nothing new.
    result.itemCount = 0;
    // A null array with a positive count is treated as nothing new, not as a failed connection.
    if (!records)
        return;
    for (int i = 0; i < count && !result.stop.load(); ++i) {
        const SoftwareRecord& record = records[i];
        const char* state = record.fields[kSoftwareRecordState];
        const char* key = record.fields[kSoftwareRecordKey];
        // Searching backwards from position 0 makes rfind a prefix test: ";01" passes, "1;0" does
        // not.
        if (!state || !key || !record.fields[kSoftwareRecordName] || std::string(state).rfind(";0", 0) != 0)
            continue;
        if (std::find(installed.begin(), installed.end(), std::string(key)) != installed.end())
            continue;
        // Only state, key and name are required. A missing version or size becomes an empty text
        // and the item is still offered.
        result.items.push_back({ Utf8(record.fields[kSoftwareRecordName]), Utf8(record.fields[kSoftwareRecordVersion]),
            Utf8(record.fields[kSoftwareRecordSize]) });
        ++result.itemCount;
    }
}

UpdateResult ResultForItemCount(int itemCount)
{
    if (itemCount < 0)
        return UpdateResult::CouldNotConnect;
    return itemCount == 0 ? UpdateResult::NoUpdate : UpdateResult::UpdateFound;
}

long long ComputeUpdateWait(clSettingsXml* settings, const wxDateTime& now)
{
    if (!settings || !CheckingEnabled(settings))
        return -1;
    const wxString nowText = FormatTimeASN(now);
    wxString baseText = ReadString(settings, "AutoUpdateSettingChangedASN", wxString());
    // With neither stamp stored, the base lies in 1970, so the check is overdue and comes after
    // the minimum wait.
    if (baseText.empty())
        baseText = ReadString(settings, "OnlineUpdateLastCheckASN", "19700101010101z");
    wxDateTime base = ParseTimeASN(baseText);
    // Now takes the same way through text as the stored stamps, so both sides of the comparison
    // have been converted alike.
    const wxDateTime current = ParseTimeASN(nowText);
    // A damaged stored stamp counts from now, as a stamp in the future does.
    if (!base.IsValid() || base.IsLaterThan(current)) {
        // Written back so that later calls count from this same moment. With a future stamp left
        // in place, each call would start the interval over from its own now.
        settings->SetString("AutoUpdateSettingChangedASN", nowText);
        base = current;
    }
    const long mode = ReadLong(settings, "OnlineUpdateCheckIntervalMode", kWeekly);
    int days = 7;
    if (mode == kDaily)
        days = 1;
    else if (mode == kMonthly)
        days = DaysOfMonth(base, current.GetYear());
    const long long baseMs = base.GetValue().GetValue();
    const long long nowMs = current.GetValue().GetValue();
    // A weekly base two days old gives 7 - 2 = 5 days, a wait of 432000000 ms. The long long
    // factor matters: 31 days are 2678400000 ms, too many for a 32-bit int.
    long long next = baseMs + days * kDayMs;
    if (next - nowMs > kMaxWaitMs)
        next = nowMs + kMaxWaitMs;
    long long wait = next - nowMs;
    if (wait <= 0)
        wait = kMinWaitMs;
    // Raises short remainders as well: a check due in 20 seconds still waits 60000 ms.
    return std::max(wait, kMinWaitMs);
}

clOnlineUpdater::clOnlineUpdater(
    clSettingsXml* settings, const wxString& programFolder, const FrameTopicSet& frame, Clock clock)
    : m_settings(settings)
    , m_programFolder(programFolder)
    , m_frameDialogs(frame.dialogs)
    , m_theme(frame.theme)
    , m_clock(std::move(clock))
{
    // Bound without an id, so both timers arrive in OnTimer, which tells them apart by their ids.
    Bind(wxEVT_TIMER, &clOnlineUpdater::OnTimer, this);
}

clOnlineUpdater::~clOnlineUpdater()
{
    // Does not interrupt a query under way. It only spares the worker the filtering afterwards, so
    // JoinWorker below can wait as long as the query takes.
    if (m_result)
        m_result->stop.store(true);
    if (m_updateTimer)
        m_updateTimer->Stop();
    if (m_pollTimer)
        m_pollTimer->Stop();
    // The worker may still be inside the library: it ends before the library goes.
    JoinWorker();
    m_library.reset();
}

void clOnlineUpdater::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void clOnlineUpdater::LoadOnlineUpdater()
{
    m_library.reset();
    const wxString path = m_programFolder + wxFileName::GetPathSeparator() + kOnlineUpdaterFileName;
    if (!wxFileName::FileExists(path))
        return;
    auto library = std::make_unique<wxDynamicLibrary>();
    // Silences wxWidgets' log messages until the function returns, so a library that cannot be
    // loaded brings up no error box.
    wxLogNull quiet;
    if (!library->Load(path, wxDL_NOW | wxDL_QUIET))
        return;
    if (library->HasSymbol("Initialize"))
        reinterpret_cast<OnlineUpdaterInitializeFunction>(library->GetSymbol("Initialize"))();
    // A query set earlier through SetQuery is kept in preference to the library's.
    if (library->HasSymbol("GetNewSoftware") && !m_query)
        m_query = reinterpret_cast<Query>(library->GetSymbol("GetNewSoftware"));
    // The library has to stay loaded as long as m_query can be called, since that pointer leads
    // into its code.
    m_library = std::move(library);
}

wxString clOnlineUpdater::NowASN() const
{
    return FormatTimeASN(Now());
}

void clOnlineUpdater::ScheduleUpdateCheck()
{
    if (!m_settings)
        return;
    const long long wait = ComputeUpdateWait(m_settings, Now());
    // Checking is off: a timer left from an earlier schedule must not fire any more.
    if (wait < 0) {
        if (m_updateTimer && m_updateTimer->IsRunning())
            m_updateTimer->Stop();
        return;
    }
    if (!m_updateTimer)
        m_updateTimer = std::make_unique<wxTimer>(this, kUpdateTimerId);
    m_updateTimer->Stop();
    const long long capped = std::min<long long>(wait, 0x7fffffff);
    m_updateTimer->StartOnce(static_cast<int>(capped));
}

// Starts the first check after a fixed second or minute instead of a computed wait. When
// settingsFileLoaded is true, the timer is left as it is.
void clOnlineUpdater::StartUpdateCheckTimer(bool soon, bool settingsFileLoaded)
{
    if (settingsFileLoaded)
        return;
    if (!m_updateTimer)
        m_updateTimer = std::make_unique<wxTimer>(this, kUpdateTimerId);
    m_updateTimer->Stop();
    m_updateTimer->StartOnce(soon ? 1000 : 60000);
}

void clOnlineUpdater::OnUpdateCheckTimer()
{
    if (ReadLong(m_settings, "OnlineUpdateCheckIntervalMode", kWeekly) == kMonthly) {
        const wxString changed = ReadString(m_settings, "AutoUpdateSettingChangedASN", wxString());
        if (!changed.empty()) {
            wxDateTime base = ParseTimeASN(changed);
            if (!base.IsValid())
                base = Now();
            // The 15-day limit makes a monthly timer fire early. With a base of 1 January the
            // check is due on 1 February: the timer fires on 16 January, is set again, fires on 31
            // January, and the last day is waited out after that.
            const wxDateTime due = base + wxTimeSpan::Days(DaysOfMonth(base, Now().GetYear()));
            if (due.IsLaterThan(Now())) {
                ScheduleUpdateCheck();
                return;
            }
        }
    }
    // An earlier check still inside the library keeps its record; no second worker is started beside it.
    if (m_worker.joinable()) {
        if (m_result && !m_result->done.load(std::memory_order_acquire) && !m_result->stop.load()) {
            ScheduleUpdateCheck();
            return;
        }
        // The old worker has to be joined even when it has finished: assigning to a std::thread
        // that is still joinable ends the program.
        JoinWorker();
    }
    m_result = std::make_shared<UpdateCheckResult>();
    std::string productId;
    ReadProductData(m_programFolder, productId);
    m_worker = std::thread(RunCheck, m_result, m_query, productId);
    StartPollTimer(kPollMs);
}

void clOnlineUpdater::StartPollTimer(int ms)
{
    m_pollTimer = std::make_unique<wxTimer>(this, kPollTimerId);
    m_pollTimer->StartOnce(ms);
}

void clOnlineUpdater::OnUpdateResultTimer()
{
    m_pollTimer.reset();
    const wxString now = NowASN();
    if (!m_result)
        return;
    if (m_result->done.load(std::memory_order_acquire)) {
        JoinWorker();
        if (m_settings) {
            // The first stamp is the time shown to the user, the second the base of the next
            // interval. Both are set before ScheduleUpdateCheck reads them.
            m_settings->SetString("OnlineUpdateLastCheckASN", now);
            m_settings->SetString("AutoUpdateSettingChangedASN", now);
        }
        m_lastCheckTime = now;
        m_lastResult = ResultForItemCount(m_result->itemCount);
        m_lastResultRead = true;
        if (m_settings)
            m_settings->SetLong("OnlineUpdateLastCheckResult", static_cast<long>(m_lastResult));
        const bool canShow = canShowDialog ? canShowDialog() : !IsModalDialogOpen();
        // The record is kept, so the next poll comes through the done branch again and repeats the
        // offer. The next check is scheduled only once the offer is finished.
        if (!canShow) {
            StartPollTimer(kRetryMs);
            return;
        }
        const bool finished = m_result->items.empty() || !showUpdates || showUpdates(m_result->items);
        if (!finished) {
            StartPollTimer(kRetryMs);
            return;
        }
        m_result.reset();
        ScheduleUpdateCheck();
        return;
    }
    // Polls at 8, 16, 24, 32 and 40 seconds each raise the count by one. The sixth, at about 48
    // seconds, finds it at 5 and gives up.
    if (m_result->pollCount >= kMaxPolls) {
        m_lastResult = UpdateResult::CouldNotConnect;
        m_lastResultRead = true;
        // Moving the base to now makes the next attempt wait for a new interval. An overdue base
        // would bring it back after one minute.
        if (m_settings)
            m_settings->SetString("AutoUpdateSettingChangedASN", now);
        ScheduleUpdateCheck();
        // The late answer of the worker is dropped; the record stays alive for it through its own share.
        m_result->stop.store(true);
        m_result.reset();
        return;
    }
    ++m_result->pollCount;
    StartPollTimer(kPollMs);
}

void clOnlineUpdater::OnTimer(wxTimerEvent& event)
{
    if (event.GetId() == kUpdateTimerId)
        OnUpdateCheckTimer();
    else if (event.GetId() == kPollTimerId)
        OnUpdateResultTimer();
}

wxString clOnlineUpdater::LastCheckText() const
{
    wxDateTime time = m_lastCheckTime.empty() ? Now() : ParseTimeASN(m_lastCheckTime);
    if (!time.IsValid())
        time = Now();
    const wxString when = time.Format();
    switch (m_lastResult) {
    case UpdateResult::NoUpdate:
        return Translate("No update found on") + " " + when;
    case UpdateResult::UpdateFound:
        return Translate("Update found on") + " " + when;
    case UpdateResult::CouldNotConnect:
        return Translate("Could not connect on") + " " + when;
    case UpdateResult::NeverChecked:
        break;
    }
    return Translate("Never checked");
}

void clOnlineUpdater::UpdateLastCheckLabel()
{
    if (!m_dialog)
        return;
    if (wxWindow* label = m_dialog->FindWindow(kUpdateLastCheckTextId))
        label->SetLabel(LastCheckText());
}

wxString clOnlineUpdater::RunUpdater(const wxString& program)
{
    wxFileName path(program);
    // Made absolute against the program folder before Normalize, which would otherwise complete a
    // relative path from the current directory.
    path.MakeAbsolute(m_programFolder);
    path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE | wxPATH_NORM_ENV_VARS);
    if (!path.FileExists())
        return Translate("File was not found:") + "\n" + program;
    if (!Platform::StartProgram(path.GetFullPath(), {}, wxString()))
        return Translate("File could not be opened or executed:") + "\n" + program;
    // The tool does its own check and tells nobody what it found: the last result stays what it was.
    return wxString();
}

namespace {
constexpr int kExplanationWidth = 400;
}

void clOnlineUpdater::BuildDialog(wxWindow* parent)
{
    // Built once and reused, so the parent counts only on the first call.
    m_dialog = new clWizardDialog(parent, m_frameDialogs);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* root = new wxPanel(m_dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL);
    outer->Add(root, 1, wxEXPAND);

    auto* panel = new wxPanel(root, wxID_ANY);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Wrapped to the dialog's width, the explanation takes as many lines as its translation needs.
    auto* explanation = new wxStaticText(panel, kUpdateExplanationId,
        Translate("Online Update checks for new and updated versions of this Software and for new or "
                  "changed Color Profiles."));
    explanation->Wrap(kExplanationWidth);
    column->Add(explanation, 0, wxALL, 15);
    auto* checkRow = new wxBoxSizer(wxHORIZONTAL);
    checkRow->Add(new wxCheckBox(panel, kUpdateCheckBoxId, Translate("Check for updates:")), 0,
        wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* interval = new wxChoice(panel, kUpdateIntervalChoiceId);
    const char* modes[] = { "Daily", "Weekly", "Monthly" };
    // The mode travels as the pointer value of the client data and is cast back after OK. Daily is
    // therefore a null pointer, which reads as 0.
    for (long mode = 0; mode < 3; ++mode)
        interval->Append(Translate(modes[mode]), reinterpret_cast<void*>(mode));
    checkRow->Add(interval, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    column->Add(checkRow, 0, wxLEFT | wxRIGHT, 10);
    column->Add(new wxStaticLine(panel, PageDecorationId::SectionRule), 0, wxEXPAND | wxALL, 5);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(new wxButton(panel, kUpdateSoftwareButtonId, Translate("Check for Software Update")), 0, wxALL, 5);
    buttonRow->Add(new wxButton(panel, kUpdateProfilesButtonId, Translate("Check for Profiles Update")), 0, wxALL, 5);
    column->Add(buttonRow, 0, wxLEFT | wxRIGHT, 10);
    auto* lastRow = new wxBoxSizer(wxHORIZONTAL);
    lastRow->Add(new wxStaticText(panel, kUpdateLastCheckLabelId, Translate("Last check:")), 0, wxALL, 5);
    lastRow->Add(new wxStaticText(panel, kUpdateLastCheckTextId, wxEmptyString), 1, wxALL, 5);
    column->Add(lastRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    panel->SetSizer(column);

    auto* rootColumn = new wxBoxSizer(wxVERTICAL);
    rootColumn->Add(panel, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(10, 10, 1, wxEXPAND);
    auto* ok = new wxButton(root, DialogAnswer::Ok, Translate("OK"));
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(root, DialogAnswer::Cancel, Translate("Cancel")), 0, wxTOP | wxBOTTOM | wxRIGHT, 15);
    rootColumn->Add(buttons, 0, wxEXPAND);
    root->SetSizer(rootColumn);
    ok->SetDefault();
    m_dialog->SetAffirmativeId(DialogAnswer::Ok);
    m_dialog->SetSizer(outer);
    m_dialog->SetTitle(Translate("Online Update"));
    // At least the usual size; wider or taller where the translated texts need it.
    m_dialog->SetSizeHints(wxSize(450, 315));
    m_dialog->Fit();
    CentreOnOwner(m_dialog);
    if (m_theme) {
        m_theme->RegisterThemedWindow(root, kThemeRoleDialog, true);
        m_theme->ApplyThemeToWindow(m_dialog, kThemeRoleDialog, false);
    }
}

int clOnlineUpdater::ShowOnlineUpdateDialog(wxWindow* parent, const std::function<void(clWizardDialog&)>& whileOpen)
{
    if (!m_dialog)
        BuildDialog(parent);
    bool enabled = CheckingEnabled(m_settings);
    long mode = ReadLong(m_settings, "OnlineUpdateCheckIntervalMode", kWeekly);
    // Read once only: a result found by a check in this session must not be replaced by the stored
    // one.
    if (m_settings && !m_lastResultRead) {
        m_lastResult = static_cast<UpdateResult>(ReadLong(m_settings, "OnlineUpdateLastCheckResult", 0));
        m_lastResultRead = true;
    }
    if (m_settings && m_lastCheckTime.empty())
        m_lastCheckTime = ReadString(m_settings, "OnlineUpdateLastCheckASN", wxString());
    // Corrected before modeBefore is taken, so replacing an invalid stored mode does not count as
    // a change by the user.
    if (mode < kDaily || mode > kMonthly)
        mode = kWeekly;
    const long code = static_cast<long>(m_lastResult);
    if (code < 0 || code > 3)
        m_lastResult = UpdateResult::NeverChecked;

    auto* box = wxDynamicCast(m_dialog->FindWindow(kUpdateCheckBoxId), wxCheckBox);
    auto* choice = wxDynamicCast(m_dialog->FindWindow(kUpdateIntervalChoiceId), wxChoice);
    box->SetValue(enabled);
    choice->SetSelection(static_cast<int>(mode));
    choice->Enable(enabled);
    UpdateLastCheckLabel();
    const long modeBefore = mode;
    const bool enabledBefore = enabled;
    const wxString timeBefore = m_lastCheckTime;

    int answer = DialogAnswer::Cancel;
    {
        ModalDialogScope modal;
        // Queued before ShowModal blocks, so it runs inside the modal loop with the dialog open.
        if (whileOpen)
            m_dialog->CallAfter([this, whileOpen] { whileOpen(*m_dialog); });
        answer = m_dialog->ShowModal();
    }
    if (answer == DialogAnswer::Ok) {
        enabled = box->GetValue();
        if (choice->GetSelection() != wxNOT_FOUND)
            mode = reinterpret_cast<long>(choice->GetClientData(static_cast<unsigned>(choice->GetSelection())));
        if (m_settings) {
            m_settings->SetBool("OnlineUpdateCheckForUpdates", enabled);
            m_settings->SetLong("OnlineUpdateCheckIntervalMode", mode);
        }
    }
    if (!m_settings)
        return answer;
    m_settings->SetLong("OnlineUpdateLastCheckResult", static_cast<long>(m_lastResult));
    m_settings->SetString("OnlineUpdateLastCheckASN", m_lastCheckTime);
    // The poll timer keeps firing in the modal loop, so a check can finish and move
    // m_lastCheckTime while the dialog is open. That is why the time is compared along with the
    // user's choices.
    if (mode == modeBefore && enabled == enabledBefore && m_lastCheckTime == timeBefore)
        return answer;
    // The new interval starts now: going from monthly to daily brings the next check in one day,
    // not at once because the old base is overdue. When checking was turned off,
    // ScheduleUpdateCheck stops the timer instead.
    if (enabled)
        m_settings->SetString("AutoUpdateSettingChangedASN", NowASN());
    ScheduleUpdateCheck();
    return answer;
}
