/*
 * Plays a queue of user actions on the main window, one at a time, and logs how long each kept the
 * GUI thread busy. Named steps wait in the queue as placeholders; ScheduleNext expands the front
 * one and posts its first action to Begin, which starts the recorder and performs it. OnIdle then
 * tests whether the result shows, has Finish write the figures and schedules the next action.
 * m_waiting and m_scheduled keep a second action from starting while one is running or posted.
 * Start has to come first, as OnIdle does nothing before it.
 */
#include "UserWaitSteps.h"

#include "MainFrame.h"
#include "MenuIds.h"
#include "controls/clListBook.h"
#include "dialogs/PreferencesDialog.h"
#include "joblist/TreeListCtrl.h"

#include <wx/notebook.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace {

// A step that does not show its result within this time is written as timed out, and the run goes on.
constexpr int kStepDeadlineMs = 60000;

// The page's label as a step name: letters and digits only, so that the line stays one word.
std::string NamePart(const wxString& label)
{
    // "Page Setup 2" becomes "PageSetup2". A label without ASCII letters or digits gives an empty
    // part; the page or tab number that callers put before it still tells the names apart.
    std::string part;
    for (const wxUniChar c : label) {
        // The ASCII test comes first because the cast to char would not keep other characters
        // intact.
        if (c.IsAscii() && std::isalnum(static_cast<unsigned char>(static_cast<char>(c))))
            part += static_cast<char>(c);
    }
    return part;
}

// Reads the process's peak resident memory from the Linux status file; -1 when the file or its
// line is not there.
long PeakMemoryKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The offset 6 is the length of "VmHWM:". strtol skips the blanks after it and stops at
        // the unit, so "VmHWM:  51200 kB" gives 51200.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Walks the window tree depth first and does not look inside a notebook it has found, so notebooks
// nested in another's tabs are not collected. The window must not be null.
void CollectNotebooks(wxWindow* window, std::vector<wxNotebook*>& found)
{
    if (auto* notebook = dynamic_cast<wxNotebook*>(window)) {
        found.push_back(notebook);
        return;
    }
    for (wxWindow* child : window->GetChildren())
        CollectNotebooks(child, found);
}

// A left press on the page's icon, handed to the strip as the toolkit hands a click.
void ClickPageIcon(clListBook* book, int index)
{
    clListView* strip = book->GetListView();
    const wxRect area = strip->GetPageArea(index);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(strip);
    // The middle of the icon's area: an area at (0, 60) of 80 by 40 is pressed at (40, 80).
    press.SetPosition(area.GetPosition() + wxSize(area.width / 2, area.height / 2));
    press.m_leftDown = true;
    strip->GetEventHandler()->ProcessEvent(press);
}

// One notch of a mouse wheel turned towards the user, as the toolkit hands it over.
void TurnWheel(wxWindow* window)
{
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(window);
    wheel.SetPosition(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
    // One notch is one full delta, and the negative sign turns it towards the user, which scrolls
    // down.
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    window->GetEventHandler()->ProcessEvent(wheel);
}

} // namespace

UserWaitSteps::UserWaitSteps(MainFrame& frame, WaitRecorder& recorder, WaitLogFile& log,
    const std::vector<std::string>& steps, std::function<void()> finished)
    : m_frame(frame)
    , m_recorder(recorder)
    , m_log(log)
    , m_finished(std::move(finished))
    , m_deadline(this)
{
    // Each name is only wrapped here and looked up when its turn comes, so an unknown one is
    // reported in the middle of the run. The lambda copies the name because it outlives the loop
    // and the caller's list.
    for (const std::string& step : steps) {
        Action action;
        action.name = step;
        action.expand = [this, step] { return ActionsOf(step); };
        m_queue.push_back(std::move(action));
    }
    Bind(wxEVT_TIMER, &UserWaitSteps::OnDeadline, this);
}

UserWaitSteps::~UserWaitSteps()
{
    m_deadline.Stop();
}

// Start-up is entered as an action already under way, bypassing Begin: its clock starts at
// programStart, before this object existed, and there is nothing to perform. Finish recognises it
// by its name.
void UserWaitSteps::Start(std::int64_t programStart)
{
    m_running = true;
    m_current = Action {};
    m_current.name = "start-up";
    m_current.done = [this] { return m_frame.GetJobList() != nullptr && m_frame.IsShownOnScreen(); };
    m_recorder.BeginStep(m_current.name, programStart);
    m_waiting = true;
    m_deadline.StartOnce(kStepDeadlineMs);
}

// Called again at each idle; a step whose result does not show yet is simply left for the next
// call. After a timeout m_waiting is already false, so the run moves straight on to the next
// action.
void UserWaitSteps::OnIdle()
{
    if (!m_running)
        return;
    // Read before the result is tested, so that the test's own time is not counted in the step.
    const std::int64_t now = WaitClockMicros();
    if (m_waiting) {
        if (m_current.done && !m_current.done())
            return;
        Finish(now);
    }
    // Idle can come again before the posted Begin has run; without this test a second action would
    // be taken from the queue.
    if (!m_scheduled)
        ScheduleNext();
}

// Reached through a placeholder's expand, so it sees the windows as the earlier steps left them.
// An empty result skips the step.
std::vector<UserWaitSteps::Action> UserWaitSteps::ActionsOf(const std::string& step)
{
    // Asks the frame anew at each call instead of keeping the pointer, since the dialog comes and
    // goes between the action and its test.
    const auto dialog = [frame = &m_frame] { return frame->GetPreferencesDialog(); };
    if (step == "select-job")
        return SelectJobActions();
    if (step == "open-preferences") {
        Action open;
        open.name = step;
        open.act = [this] {
            wxCommandEvent command(wxEVT_MENU, ActionsMenu::Preferences);
            command.SetEventObject(&m_frame);
            m_frame.GetEventHandler()->ProcessEvent(command);
        };
        open.done = [dialog] { return dialog() != nullptr && dialog()->IsShownOnScreen(); };
        return { open };
    }
    if (step == "close-preferences") {
        Action close;
        close.name = step;
        // Without a dialog nothing is sent and the test below holds at once, so the step still
        // ends normally.
        close.act = [dialog] {
            if (wxWindow* window = dialog()) {
                wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
                cancel.SetEventObject(window);
                window->GetEventHandler()->ProcessEvent(cancel);
            }
        };
        close.done = [dialog] { return dialog() == nullptr || !dialog()->IsShown(); };
        return { close };
    }
    if (step == "preferences-pages") {
        // The cast gives null when no dialog is open, and PageActions then logs the step as not
        // shown.
        auto* preferences = dynamic_cast<PreferencesDialog*>(m_frame.GetPreferencesDialog());
        return PageActions(preferences ? preferences->GetListBook() : nullptr, "preferences-page");
    }
    if (step == "job-pages")
        return PageActions(m_frame.GetPropertiesBook(), "job-page");
    if (step == "wheel-flick")
        return WheelFlickActions();
    m_log.WriteLine("step " + step + " unknown");
    return {};
}

// Queues a click and a tabs placeholder for each page; the page already shown gets a return click
// instead. With three pages and page 1 shown the order is: click 0, its tabs, back to 1, its tabs,
// click 2, its tabs. The actions keep the book's pointer, so it must live until they have run; a
// later close-preferences is safely behind them in the queue.
std::vector<UserWaitSteps::Action> UserWaitSteps::PageActions(clListBook* book, const std::string& prefix)
{
    if (book == nullptr || !book->IsShownOnScreen()) {
        m_log.WriteLine("step " + prefix + " not-shown");
        return {};
    }
    std::vector<Action> actions;
    // The page shown already showed with the window; every other one is shown for the first time here.
    const int shown = book->GetSelection();
    for (int index = 0; index < book->GetPageCount(); ++index) {
        const std::string name
            = prefix + "-" + std::to_string(index) + "-" + NamePart(book->GetListView()->GetLabel(index));
        if (index != shown) {
            Action click;
            click.name = name;
            click.act = [book, index] { ClickPageIcon(book, index); };
            click.done = [book, index] {
                return book->GetSelection() == index && book->GetPage(index) != nullptr
                    && book->GetPage(index)->IsShownOnScreen();
            };
            actions.push_back(std::move(click));
        }
        Action tabs;
        tabs.name = name;
        // Left until the click has been handled, as the page may not exist before. If the click
        // timed out and another page is still selected, the tabs are skipped.
        tabs.expand = [this, book, index, name, shown] {
            // The tab a notebook shows first showed with the page; a page not clicked (the one shown) is
            // reached through its icon first.
            if (index == shown || book->GetSelection() == index)
                return TabActions(book->GetPage(index), name);
            return std::vector<Action> {};
        };
        if (index == shown) {
            Action back;
            back.name = name;
            back.act = [book, index] { ClickPageIcon(book, index); };
            back.done = [book, index] { return book->GetSelection() == index; };
            // Back on the page shown first, its tabs: only reported as tabs, the page itself showed before.
            back.group = "revisit";
            actions.push_back(std::move(back));
        }
        actions.push_back(std::move(tabs));
    }
    return actions;
}

// Queues each tab except the one its notebook shows at this moment: with four tabs and tab 1
// showing, tabs 0, 2 and 3. A null page gives no actions.
std::vector<UserWaitSteps::Action> UserWaitSteps::TabActions(wxWindow* page, const std::string& prefix)
{
    std::vector<Action> actions;
    if (page == nullptr)
        return actions;
    std::vector<wxNotebook*> notebooks;
    CollectNotebooks(page, notebooks);
    for (wxNotebook* notebook : notebooks) {
        const int first = notebook->GetSelection();
        for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab) {
            if (static_cast<int>(tab) == first)
                continue;
            Action show;
            show.name = prefix + "-tab-" + std::to_string(tab) + "-" + NamePart(notebook->GetPageText(tab));
            // The toolkit's tab click ends in the same call: it asks, then changes the page.
            show.act = [notebook, tab] { notebook->SetSelection(tab); };
            show.done = [notebook, tab] {
                return notebook->GetSelection() == static_cast<int>(tab) && notebook->GetPage(tab)->IsShownOnScreen();
            };
            actions.push_back(std::move(show));
        }
    }
    return actions;
}

std::vector<UserWaitSteps::Action> UserWaitSteps::SelectJobActions()
{
    JobList* list = m_frame.GetJobList();
    qel::wxTreeListCtrl* tree = list ? list->GetTreeCtrl() : nullptr;
    if (tree == nullptr) {
        m_log.WriteLine("step select-job not-shown");
        return {};
    }
    // The first job, then the second, ...: each selection is of a job not shown before.
    wxTreeItemIdValue cookie = nullptr;
    wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
    // m_jobsSelected is the number of siblings to pass over: 0 for the first select-job step, 1
    // for the second. Past the last job the item is invalid and the step is logged as no-job.
    for (int skip = 0; skip < m_jobsSelected && item.IsOk(); ++skip)
        item = tree->GetNextSibling(item);
    if (!item.IsOk()) {
        m_log.WriteLine("step select-job no-job");
        return {};
    }
    // Counted when the action is made, not when it succeeds, so a selection that times out is not
    // tried again by the next step.
    ++m_jobsSelected;
    const int jobId = list->GetItemJobId(item);
    Action select;
    select.name = "select-job";
    select.act = [list, item] { list->SelectItem(item, true, false); };
    select.done = [this, jobId] { return m_frame.GetCurrentJobId() == jobId; };
    return { select };
}

std::vector<UserWaitSteps::Action> UserWaitSteps::WheelFlickActions()
{
    JobList* list = m_frame.GetJobList();
    wxWindow* window = list && list->GetTreeCtrl() ? list->GetTreeCtrl()->GetMainWindow() : nullptr;
    if (window == nullptr) {
        m_log.WriteLine("step wheel-flick not-shown");
        return {};
    }
    std::vector<Action> actions;
    // No done test is set, so each turn ends at the first idle after it. The shared group name has
    // the turns reported together instead of in fifty lines.
    for (int step = 0; step < kWheelFlickSteps; ++step) {
        Action turn;
        turn.name = "wheel-step";
        turn.group = "wheel-flick";
        turn.act = [window] { TurnWheel(window); };
        actions.push_back(std::move(turn));
    }
    return actions;
}

void UserWaitSteps::ScheduleNext()
{
    // Expands until a real action is in front, since an expansion may be empty or hold
    // placeholders itself, as pages do for their tabs. Results go in at the front, which keeps the
    // order: A, B with A giving a1, a2 becomes a1, a2, B.
    while (!m_queue.empty() && m_queue.front().expand) {
        // Moved out before pop_front, which destroys the entry that holds it.
        const auto expand = std::move(m_queue.front().expand);
        m_queue.pop_front();
        std::vector<Action> actions = expand();
        m_queue.insert(m_queue.begin(), actions.begin(), actions.end());
    }
    if (m_queue.empty()) {
        m_running = false;
        WriteMemory("end");
        m_log.WriteLine("done");
        // Posted, not called, so the callback runs after the idle handling that led here has
        // returned.
        if (m_finished)
            CallAfter(m_finished);
        return;
    }
    Action next = std::move(m_queue.front());
    m_queue.pop_front();
    m_scheduled = true;
    // Started from the event queue, as the toolkit starts a click's handler.
    CallAfter([this, next] { Begin(next); });
}

void UserWaitSteps::Begin(Action action)
{
    m_scheduled = false;
    const std::int64_t now = WaitClockMicros();
    // Only the first action of a group resets the sums and sets the beginning; the ones after it
    // add to them.
    if (!action.group.empty() && action.group != m_group) {
        m_group = action.group;
        m_groupBegan = now;
        m_groupLongest = 0;
        m_groupLongestStep = 0;
        m_groupBlocks = 0;
        m_groupSteps = 0;
    }
    m_current = std::move(action);
    // The recorder, the flag and the deadline are set before act runs, so its time is counted, and
    // an idle call from an event loop that act opens finds the step already waiting.
    m_recorder.BeginStep(m_current.name, now);
    m_waiting = true;
    m_deadline.StartOnce(kStepDeadlineMs);
    if (m_current.act)
        m_current.act();
}

void UserWaitSteps::Finish(std::int64_t now)
{
    m_deadline.Stop();
    m_waiting = false;
    const StepWaits waits = m_recorder.EndStep(now);
    if (m_current.group.empty()) {
        m_log.WriteLine(FormatStepLine(waits));
        if (m_current.name == "start-up") {
            const JobList* list = m_frame.GetJobList();
            m_log.WriteLine("jobs " + std::to_string(list ? list->GetJobCount() : 0));
            WriteMemory("start-up");
        }
        return;
    }
    m_groupLongest = std::max(m_groupLongest, waits.longestMicros);
    m_groupLongestStep = std::max(m_groupLongestStep, waits.totalMicros);
    m_groupBlocks += waits.blocks;
    ++m_groupSteps;
    // The group is over when the next entry belongs to another one. A placeholder not yet expanded
    // has no group, so it ends the group too.
    if (m_queue.empty() || m_queue.front().group != m_current.group)
        WriteGroup(now);
}

// Writes two lines: the whole group from its first action to now, then its slowest action under
// the name with "-step". In the second line the blocks field carries the number of actions, 50 for
// a full flick.
void UserWaitSteps::WriteGroup(std::int64_t now)
{
    const std::string group = m_group;
    // Cleared so that a second group of the same name starts with fresh sums.
    m_group.clear();
    if (group == "revisit")
        return;
    StepWaits all;
    all.name = group;
    all.totalMicros = now - m_groupBegan;
    all.longestMicros = m_groupLongest;
    all.blocks = m_groupBlocks;
    m_log.WriteLine(FormatStepLine(all));
    StepWaits single;
    single.name = group + "-step";
    single.totalMicros = m_groupLongestStep;
    single.longestMicros = m_groupLongest;
    single.blocks = m_groupSteps;
    m_log.WriteLine(FormatStepLine(single));
}

void UserWaitSteps::WriteMemory(const char* when)
{
    m_log.WriteLine(std::string("memory ") + when + " peak_kib " + std::to_string(PeakMemoryKiB()));
}

void UserWaitSteps::OnDeadline(wxTimerEvent&)
{
    if (!m_waiting)
        return;
    // Finish is bypassed, so a timed-out action writes no figures and adds nothing to its group.
    // The recorder's step is still ended, its result dropped, and the next idle call goes on with
    // the queue.
    m_waiting = false;
    m_recorder.EndStep(WaitClockMicros());
    m_log.WriteLine("step " + m_current.name + " timeout");
}
