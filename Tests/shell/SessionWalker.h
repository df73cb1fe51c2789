// The session walker's fixture: the steps an operator takes in the main window, drawn from one seeded generator,
// and the model of what was saved that every step is checked against. Only the walker's test program includes it.
#pragma once

#include "ChoiceWait.h"
#include "EventLoopWait.h"
#include "MainFrameFixture.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "TicketFiles.h"
#include "controls/DialogIds.h"
#include "controls/LocalizedMessageBox.h"
#include "controls/clListBook.h"
#include "core/ComGUIManager.h"
#include "joblist/JobList.h"
#include "joblist/JobMenuIds.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertiesVerify.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyBase.h"
#include "properties/color/ColorPresets.h"
#include "properties/color/clPropertyColorAdjustment.h"
#include "properties/layout/clPropertyMarksExt.h"
#include "properties/print/clPropertySpecial.h"
#include "shell/MainFrame.h"

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qeltest {

// The walk asked for by the environment: QEL_WALK_SEED (a number) and QEL_WALK_STEPS (default 200).
struct WalkSettings {
    // Becomes true only when QEL_WALK_SEED holds some text; setting QEL_WALK_STEPS alone leaves it
    // false. The caller can so tell an asked-for seed 0 from no seed at all.
    bool given = false;
    unsigned seed = 0;
    int steps = 200;

    // A variable that is set but empty counts as not set. A seed that is not a number reads as 0
    // and still counts as given, since strtoul returns 0 when it can convert nothing.
    static WalkSettings FromEnvironment()
    {
        WalkSettings settings;
        if (const char* seed = std::getenv("QEL_WALK_SEED"); seed && *seed) {
            settings.given = true;
            settings.seed = static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
        }
        // At least one step is walked: "0", "-5" and text that is no number all end up as 1,
        // because atoi gives 0 for such text and max lifts it.
        if (const char* steps = std::getenv("QEL_WALK_STEPS"); steps && *steps)
            settings.steps = std::max(1, std::atoi(steps));
        return settings;
    }
};

namespace walk {

// Indexes into the main window's properties book, handed to SetSelection and GetPage as they are.
// Inserting a page before one of these shifts them all. Page 0 has no name here and is reached
// only by LookStep, which draws from every page.
constexpr int kLayoutPage = 1;
constexpr int kColorPage = 2;
constexpr int kPrintPage = 3;
constexpr int kVerifyPage = 4;
// The control strips are job tickets too, of a user the job list never shows.
constexpr int kHiddenUser = 16777215;

// A value the walk edits: a control on a tab of a job page and the ticket value it stores.
struct EditedValue {
    // `page` is an index into the properties book, `tab` the place inside that page's panel,
    // `control` a window id looked up from the frame. `path` is the key under which the value
    // stands in m_pending and in ModelJob::saved, so two rows must not share one.
    const char* name;
    int page;
    int tab;
    int control;
    const char* path;
};

// EditStep draws from this table, CheckShownValues compares every row with the page, and
// StorePreset uses the rows of the colour page. A new row needs a slider that takes -50 to 50, or
// a choice whose client data is the stored number; other controls are noted as "no control" and
// never edited.
const EditedValue kEditedValues[] = {
    { "crop mark type", kLayoutPage, kLayoutMarksTab, CropMarksId::TypeChoice, "Edit/CropMark/Type" },
    { "brightness", kColorPage, kColorAdjustmentTab, ColorAdjustmentId::BrightnessSlider,
        "ColorAdjustment/Brightness" },
    { "contrast", kColorPage, kColorAdjustmentTab, ColorAdjustmentId::ContrastSlider, "ColorAdjustment/Contrast" },
    { "colour density", kPrintPage, kPrintSpecialTab, SpecialPageId::DensitySlider,
        "Output/Prn/Specific/ColorDensity" },
};

// What the model knows of a job: its place among the collections and the edited values saved into it.
struct ModelJob {
    // -1 stands for a job outside any collection, the same value CheckServerJobs uses as the
    // default for General/ParentID. `saved` holds only values the walk itself saved, so a value
    // never edited has no entry and CheckSavedValues does not look at it.
    int parent = -1;
    bool collection = false;
    std::set<int> children;
    std::map<std::string, int> saved;
};

// Change and Delete come from the modal dialogs the timer answers, the preset kinds from the
// colour page's own hooks. Other is whatever neither recognises, and CheckQuestions turns it into
// a failure.
enum class Asked { Change, Delete, Other, PresetName, PresetOverwrite, PresetDelete, PresetInUse };

// The colour adjustment presets: their tickets, the files the server keeps them in, and the "None" entry.
constexpr int kAdjustmentPresetKind = kTicketKindColourAdjustPreset;
// The start of a file name, not a whole one: the number of a new preset is known only after the
// server has stored it, so preset steps allow changes by prefix through m_allowedPrefixes.
constexpr const char* kAdjustmentPresetFile = "CAP_";
// The client data of the "None" row in the page's choice. A job's ticket holds -1 for the same
// state, and PendPreset translates between the two.
constexpr int kNoPreset = -2;
constexpr const char* kAdjustmentPresetPath = "ColorAdjustment/PresetID";
// The values of a preset the model follows: those the walk also edits by hand.
const char* const kAdjustmentPresetValues[] = { "ColorAdjustment/Brightness", "ColorAdjustment/Contrast" };

struct Question {
    Asked kind;
    std::string text;
};

// Job 7 gives "JOB_0007.xml"; an id above 9999 just gets longer and still fits the buffer. The
// name must match the keys of FlushedTicketFiles exactly, or CheckTicketFiles reports a permitted
// change as a stray one.
inline std::string JobFileName(int job)
{
    char name[32];
    std::snprintf(name, sizeof name, "JOB_%04d.xml", job);
    return name;
}

} // namespace walk

// Each step plans its answers, acts on the real frame, then brings the model (m_jobs, m_pending,
// m_shown) to what should now be true and lists the files it may have changed in m_allowed and its
// companions. CheckAll then compares frame, server and ticket files with the model. A step that
// changes something without telling the model fails the walk, so model and action must be changed
// together.
class SessionWalkerFixture : public MainFrameTest {
protected:
    // The kinds of step; those marked `ci` are walked by the fixed seeds too.
    enum class Kind {
        ChooseJob,
        ChooseSeveral,
        Edit,
        Save,
        Look,
        Restart,
        Delete,
        MakeCollection,
        Dissolve,
        Import,
        Print,
        Preset
    };
    // The weight is a share of the sum of all weights, not a percentage. They add up to 90 here,
    // so "edit a value" with 22 comes up in roughly a quarter of the draws.
    struct KindInfo {
        Kind kind;
        const char* name;
        int weight;
    };

    // The order and the weights are part of what a seed means: PickKind walks the table from the
    // top, so moving a row or changing a weight makes the same seed walk other steps.
    static const std::vector<KindInfo>& Kinds()
    {
        static const std::vector<KindInfo> kinds = {
            { Kind::ChooseJob, "choose a job", 16 },
            { Kind::ChooseSeveral, "choose several jobs", 4 },
            { Kind::Edit, "edit a value", 22 },
            { Kind::Save, "save", 8 },
            { Kind::Look, "look at a page", 8 },
            { Kind::Restart, "restart", 5 },
            { Kind::Delete, "delete", 4 },
            { Kind::MakeCollection, "make a collection", 5 },
            { Kind::Dissolve, "dissolve a collection", 3 },
            { Kind::Import, "import", 4 },
            { Kind::Print, "print", 3 },
            { Kind::Preset, "store, overwrite, apply or remove a colour adjustment preset", 8 },
        };
        return kinds;
    }

    // Walks `steps` steps from the seed; the checks named in `awaitingFixes` report a failure without failing.
    void Walk(unsigned seed, int steps, const std::set<std::string>& awaitingFixes = {})
    {
        // Set before anything can call Fail, which looks here to decide between a failure and a
        // mere report.
        m_awaitingFixes = awaitingFixes;
        m_seed = seed;
        // The kinds, targets, values and answers are all drawn from this one generator. One more
        // draw in any step therefore shifts everything after it for the same seed.
        m_random.seed(seed);
        // A product with the verification page.
        m_product = std::make_unique<ScopedEnv>("PALINDO_PRODUCT_TYPE", "101");
        // A short path of the walk's own: the default one under the data root can be too long for a socket.
        m_socketPath = m_root.File("control.sock");
        // Both variables have to be in place before Start builds the frame. The same path is kept
        // in m_socketPath, because WaitServerIdle reaches the server through it.
        m_socket = std::make_unique<ScopedEnv>("PALINDO_CONTROL_SOCKET", m_socketPath);
        AnswerPresetQuestions();
        Start();
        // These imports happen before the first m_files snapshot, so the files they write are
        // never compared. They also give the walk enough jobs for choosing several and making
        // collections from the first step on.
        for (int job = 0; job < 4; ++job)
            ImportOne();
        // Nothing is edited yet, so the answer No is not expected to be used. Restarting here
        // makes the walk begin with a frame that loaded its jobs at start-up, and the snapshot
        // below already contains what the new session wrote.
        RestartFrame(DialogAnswer::No);
        WaitQuiet();
        // The baseline for the first CheckTicketFiles. It is taken after WaitQuiet, as a write the
        // server finishes later would look like a change made by no step.
        m_files = FlushedTicketFiles(*m_frame->GetServerCommands());
        m_shown = ShownJob();
        // Entry 0 of the record, so that the first real step is entry 1 in a report.
        Note("start with " + std::to_string(m_jobs.size()) + " jobs");
        // The starting state is checked too, so a fault that is there before any step is not
        // blamed on step 1. After a failure the walk stops: model and frame no longer agree, and
        // later findings would only follow from the first.
        if (!CheckAll())
            return;
        for (int step = 0; step < steps; ++step) {
            RunStep(PickKind());
            if (!CheckAll())
                return;
        }
        std::cout << "[walk] seed " << m_seed << ": " << steps << " steps, nothing found\n";
    }

    void TearDown() override
    {
        // The frame's fixture is taken down first, while the hooks and the environment it ran with
        // are still in place. The hooks capture `this` and live in a table outside the fixture, so
        // they are reset before the fixture goes away.
        MainFrameTest::TearDown();
        ResetColorPageDialogs();
        m_socket.reset();
        m_product.reset();
    }

private:
    // ---- the frame

    void Start()
    {
        Build(ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
        AnswerQuestions();
    }

    ComGUIManager& Link() { return *m_frame->GetComGUIManager(); }

    // Every modal dialog is written down and answered as the step planned: the change question and the delete
    // question with the planned answer, anything else with Cancel.
    void AnswerQuestions()
    {
        // A modal dialog runs its own event loop inside the call that opened it, so the step
        // cannot answer it in its own code. Timer events still arrive in that loop, and the
        // handler ends the dialog from there. Without the timer, a step that raises a question
        // would hang.
        m_watch = std::make_unique<wxTimer>();
        m_watch->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxDialog*>(window);
                if (!dialog || !dialog->IsModal())
                    continue;
                // The title stands in as the text of a dialog that has no message control, so an
                // unexpected one can still be recognised in the report.
                std::string text = dialog->GetTitle().utf8_string();
                if (auto* message = dynamic_cast<wxStaticText*>(dialog->FindWindow(GeneratedDialogId::Message)))
                    text = message->GetLabel().utf8_string();
                walk::Asked kind = walk::Asked::Other;
                int answer = wxID_CANCEL;
                // The two questions are told apart by their English wording. If a text changes,
                // the dialog is cancelled and recorded as Other, and the walk fails with that text
                // in the report.
                if (text.find("You have changed the current job settings") != std::string::npos) {
                    kind = walk::Asked::Change;
                    answer = m_changeAnswer;
                } else if (text.find("Are you sure you want to delete") != std::string::npos) {
                    kind = walk::Asked::Delete;
                    answer = m_deleteAnswer;
                }
                m_asked.push_back({ kind, text });
                dialog->EndModal(answer);
                // One dialog per tick: ending a dialog can change the window list being looped
                // over, so the next tick starts again from a fresh list.
                return;
            }
        });
        m_watch->Start(30);
    }

    // The preset pages ask through their own table of questions: each is written down and answered as the step
    // planned (a name, whether to overwrite, whether to delete).
    void AnswerPresetQuestions()
    {
        // Reset first, so that any hook not replaced below has its normal behaviour rather than
        // one left by an earlier test.
        ResetColorPageDialogs();
        ColorPageDialogs& dialogs = GetColorPageDialogs();
        // Returns whether a name was given; an empty m_presetName acts like a user who cancels the
        // name dialog. StorePreset must set the name before it presses the button.
        dialogs.askName = [this](wxWindow*, const wxString&, const wxString& prompt, bool, wxString& name) {
            m_asked.push_back({ walk::Asked::PresetName, prompt.utf8_string() });
            name = wxString::FromUTF8(m_presetName);
            return !m_presetName.empty();
        };
        dialogs.askYesNo = [this](wxWindow*, const wxString& message, const wxString&) {
            const std::string text = message.utf8_string();
            if (text.find("overwrite existing preset") != std::string::npos) {
                m_asked.push_back({ walk::Asked::PresetOverwrite, text });
                return m_overwriteAnswer;
            }
            if (text.find("delete the selected color adjustment preset") != std::string::npos) {
                m_asked.push_back({ walk::Asked::PresetDelete, text });
                return m_removeAnswer;
            }
            // An unknown yes/no question gets No, the answer least likely to change anything, and
            // is recorded as Other so that CheckQuestions fails on it.
            m_asked.push_back({ walk::Asked::Other, text });
            return int(kPresetAnswerNo);
        };
        dialogs.showMessage = [this](wxWindow*, const wxString& message, const wxString&, bool) {
            const std::string text = message.utf8_string();
            // Only the refusal to delete a preset in use is a known message. Any other message box
            // is recorded as Other and fails the step.
            const bool inUse = text.find("cannot be deleted as it is being used") != std::string::npos;
            m_asked.push_back({ inUse ? walk::Asked::PresetInUse : walk::Asked::Other, text });
        };
    }

    // Ends the frame as the user closes it and starts it again on the same data root.
    void RestartFrame(int changeAnswer)
    {
        // The timer reads this member at the moment the question appears, so it has to be set
        // before Close.
        m_changeAnswer = changeAnswer;
        // The server is done with every job (the walk waited for it): the list follows with the server's notices.
        if (!WaitFor([this] { return !m_frame->GetJobList()->IsAnyJobBusy(); }))
            Fail("listed", "the job list shows a job at work that the server has finished");
        // Without force the frame may ask about unsaved changes and may refuse to close, just as
        // it does for the user. A forced close would not let it refuse.
        m_frame->Close(false);
        if (!WaitForWindowGone(m_frame)) {
            Fail("walk", "the window did not close");
            return;
        }
        // The timer is kept until the window is gone, because closing may raise the change
        // question. Start then makes a new one for the new frame.
        m_watch.reset();
        // The closed window has destroyed itself; the pointer is cleared so nothing uses it before
        // Start builds the next frame.
        m_frame = nullptr;
        Start();
        // With jobs present a start ends with one of them selected. Waiting for that keeps the
        // next step from clicking before the start's own selection arrives and undoes it.
        if (!m_jobs.empty())
            WaitFor([this] { return m_frame->GetJobList()->GetSelectionSummary().count >= 1; });
        WaitSettled();
    }

    void WaitSettled()
    {
        // Choices are delivered first and idle time awaited second, so that work set off by a
        // delivered choice is done as well when this returns.
        WaitForChoicesDelivered(m_frame);
        WaitForIdle();
    }

    // Waits until the server has finished with every job: the walk compares ticket files, the server's own writes
    // must be done before. A job's status alone cannot tell: a job printed again still shows the status of its last
    // print until the server takes up the new one, so the server's own queue is asked first (every command the
    // client sends is queued before it is answered).
    void WaitQuiet()
    {
        // The server's queue comes first, then the statuses as the client's link reports them,
        // then the frame. Once the queue is empty the remaining waits only cover the client
        // catching up.
        WaitServerIdle();
        const auto busy = [](int status) {
            return status == JobStatus::Analysing176 || status == JobStatus::Loading192
                || status == JobStatus::Processing32 || status == JobStatus::Loading194
                || status == JobStatus::Printing50 || status == JobStatus::Deleting || status == 2;
        };
        for (const auto& [id, job] : m_jobs) {
            // A plain copy, since before C++20 a lambda may not capture a name from a structured
            // binding.
            const int jobId = id;
            const bool quiet = WaitFor(
                [&] { return !busy(Link().GetTicketInt(kTicketKindJob, jobId, "Job/Identification/Status", 0)); });
            if (!quiet)
                Fail("walk",
                    "job " + std::to_string(jobId) + " is still at work: status "
                        + std::to_string(Link().GetTicketInt(kTicketKindJob, jobId, "Job/Identification/Status", 0)));
        }
        WaitSettled();
    }

    // Waits until the stand-in has no step of any job waiting or running, asked through its control socket as the
    // control tool does.
    void WaitServerIdle()
    {
        // Standard output is dropped, as only the exit status matters here. The socket path is
        // quoted so that a blank in it does not split the argument; the time limit of 120000 is in
        // milliseconds.
        const std::string command = std::string(RuntimeDir().utf8_str()) + "/palindo-ctl --socket '"
            + std::string(m_socketPath.utf8_str()) + "' wait 120000 >/dev/null";
        // The call blocks the test without running its event loop, so the frame sees none of the
        // server's notices meanwhile. Callers therefore follow it with a wait that does run
        // events.
        if (std::system(command.c_str()) != 0)
            Fail("walk", "the server still has work queued after two minutes");
    }

    // ---- drawing from the seed

    int Pick(int count)
    {
        // `count` must be at least 1, as a range from 0 to -1 is undefined; callers rule out empty
        // lists first. The standard does not fix how the distribution uses the generator, so one
        // seed may walk differently with another standard library.
        std::uniform_int_distribution<int> pick(0, count - 1);
        return pick(m_random);
    }

    // Pick(100) gives 0 to 99, so Chance(85) is true for the 85 values 0 to 84, Chance(0) never
    // and Chance(100) always.
    bool Chance(int percent) { return Pick(100) < percent; }

    // A weighted draw: `at` runs down the table and loses each weight it passes. With the present
    // weights a draw of 17 is not below 16, becomes 1, and 1 is below 4, so it picks "choose
    // several jobs".
    Kind PickKind()
    {
        int total = 0;
        for (const KindInfo& info : Kinds())
            total += info.weight;
        int at = Pick(total);
        for (const KindInfo& info : Kinds()) {
            if (at < info.weight)
                return info.kind;
            at -= info.weight;
        }
        // Not reached in practice, because `at` starts below the total and some row takes it; the
        // function still needs a value to return here.
        return Kind::Look;
    }

    // The ids come out in ascending order, because m_jobs is an ordered map. Drawing by position
    // is repeatable only because of that.
    template <typename Keep> std::vector<int> JobsWhere(Keep keep) const
    {
        std::vector<int> ids;
        for (const auto& [id, job] : m_jobs) {
            if (keep(id, job))
                ids.push_back(id);
        }
        return ids;
    }

    // An empty list gives -1 and uses up no draw. Each caller tests for a negative id and turns to
    // another step.
    int PickFrom(const std::vector<int>& ids)
    {
        return ids.empty() ? -1 : ids[static_cast<size_t>(Pick(int(ids.size())))];
    }

    // ---- the steps

    void RunStep(Kind kind)
    {
        // Everything belonging to one step is cleared here. The three flags m_allowWorkflow,
        // m_allowPrinter and m_allowSystem are not: CheckTicketFiles clears them once it has used
        // them.
        m_asked.clear();
        m_allowed.clear();
        m_allowedPrefixes.clear();
        m_presetStep = false;
        m_expectChange = false;
        // Both answers are drawn in every step, whether or not a question comes up, and stay the
        // same until the step ends. They must be fixed before the step acts, because the timer may
        // need them at any moment.
        m_changeAnswer = Chance(50) ? DialogAnswer::Yes : DialogAnswer::No;
        m_deleteAnswer = Chance(85) ? DialogAnswer::Yes : DialogAnswer::No;
        switch (kind) {
        case Kind::ChooseJob:
            ChooseJobStep();
            break;
        case Kind::ChooseSeveral:
            ChooseSeveralStep();
            break;
        case Kind::Edit:
            EditStep();
            break;
        case Kind::Save:
            SaveStep();
            break;
        case Kind::Look:
            LookStep();
            break;
        case Kind::Restart:
            RestartStep();
            break;
        case Kind::Delete:
            DeleteStep();
            break;
        case Kind::MakeCollection:
            MakeCollectionStep();
            break;
        case Kind::Dissolve:
            DissolveStep();
            break;
        case Kind::Import:
            ImportStep();
            break;
        case Kind::Print:
            PrintStep();
            break;
        case Kind::Preset:
            PresetStep();
            break;
        }
    }

    std::string AnswerName(int answer) const { return answer == DialogAnswer::Yes ? "Yes" : "No"; }

    // The change question the selection of `target` is to ask, and what its answer does to the model.
    void ExpectSelectionQuestion(int target)
    {
        // Moving from a collection to one of its own members does not count as leaving. With
        // collection 5 shown, choosing its member 7 expects no question, while choosing job 8
        // outside it does, provided something is pending.
        const bool leaves
            = target != m_shown && (target < 0 || m_jobs.count(target) == 0 || m_jobs[target].parent != m_shown);
        m_expectChange = !m_pending.empty() && leaves;
    }

    // The pending edits saved or dropped, as the question asked in the step was answered; the save commands that
    // save without asking (delete, print, a new collection) save what is still pending.
    void ResolvePending(bool savedWithoutAsking)
    {
        const bool asked = CountAsked(walk::Asked::Change) > 0;
        if (m_pending.empty())
            return;
        // A question answered Yes saves, one answered No drops. If no question came and
        // `savedWithoutAsking` is false, neither branch runs and the edits stay pending; steps
        // whose command saves by itself then call SavePending on their own.
        if ((asked && m_changeAnswer == DialogAnswer::Yes) || (!asked && savedWithoutAsking))
            SavePending();
        else if (asked)
            m_pending.clear();
    }

    void SavePending()
    {
        if (m_pending.empty())
            return;
        // `stored` pairs the job whose ticket takes the value with the value itself. That job can
        // be the collection of the job shown, as StoringJob decides, so it is not always m_shown.
        for (const auto& [path, stored] : m_pending) {
            m_allowed.insert(walk::JobFileName(stored.first));
            // A member's change puts its collection's output out of date (the collection is marked not rendered),
            // and the collection's layout is written back for every member with it.
            if (const int parent = m_jobs[stored.first].parent; parent >= 0)
                AllowCollection(parent);
            // From here on CheckSavedValues asks the server for this value after every step, until
            // a later save replaces it or the job is deleted.
            m_jobs[stored.first].saved[path] = stored.second;
        }
        m_pending.clear();
    }

    // The files of a collection and of every member of it.
    void AllowCollection(int collection)
    {
        // Reads the members at the time of the call. DeleteStep takes the deleted member out
        // first, so this covers the ones left behind.
        m_allowed.insert(walk::JobFileName(collection));
        for (const int member : m_jobs[collection].children)
            m_allowed.insert(walk::JobFileName(member));
    }

    int CountAsked(walk::Asked kind) const
    {
        return static_cast<int>(
            std::count_if(m_asked.begin(), m_asked.end(), [kind](const walk::Question& q) { return q.kind == kind; }));
    }

    // Whether the steps may choose a collection itself (its members they always may).
    bool ChoosesCollections() const { return m_awaitingFixes.count("choose-collection") == 0; }

    // The jobs a step may choose. Not the job shown while its edits are pending: choosing it again asks about
    // the colour page's edits (and only those), which the model leaves out.
    std::vector<int> ChoosableJobs() const
    {
        const bool collections = ChoosesCollections();
        // -1 matches no job, so with nothing pending no job is left out.
        const int avoid = m_pending.empty() ? -1 : m_shown;
        return JobsWhere([collections, avoid](int id, const walk::ModelJob& job) {
            return id != avoid && (collections || !job.collection);
        });
    }

    // Puts first a job other than the one shown with pending edits, as the one the first click chooses.
    void ClickFirstAnotherJob(std::vector<int>& ids) const
    {
        // With job 3 shown and edited, the list [3,5] becomes [5,3]: the first click then leaves
        // job 3 and asks the change question the step expects. A list of one cannot be reordered,
        // so callers deal with that case themselves.
        if (m_pending.empty() || ids.size() < 2 || ids[0] != m_shown)
            return;
        std::swap(ids[0], ids[1]);
    }

    void ChooseJobStep()
    {
        const int target = PickFrom(ChoosableJobs());
        // No job fits, for instance when the only one is shown with pending edits. Looking at a
        // page is the fallback that needs no job.
        if (target < 0)
            return LookStep();
        // Has to run before the model changes and before Note: it compares the target with the job
        // still shown, and AnswerNote reads the result.
        ExpectSelectionQuestion(target);
        Note("choose job " + std::to_string(target) + Describe(target) + AnswerNote());
        m_frame->GetJobList()->SelectJob(target, true, true);
        if (!WaitFor([&] { return m_frame->GetCurrentJobId() == target; }))
            Fail("walk", "job " + std::to_string(target) + " is not the current job after choosing it");
        WaitSettled();
        ResolvePending(false);
        // Edits that are still pending belong to the old job, so the model moves on only when none
        // are left.
        if (m_pending.empty())
            m_shown = target;
    }

    void ChooseSeveralStep()
    {
        // Collections are left out, but their members may be chosen alongside plain jobs.
        std::vector<int> ids = JobsWhere([](int, const walk::ModelJob& job) { return !job.collection; });
        if (ids.size() < 2)
            return ChooseJobStep();
        std::shuffle(ids.begin(), ids.end(), m_random);
        // Between two and four jobs, as far as there are that many. With 2 jobs Pick(1) is 0 and
        // both are taken; with 3 it is two or three; from 4 jobs on it is two to four. Shuffling
        // before cutting makes every job equally likely.
        ids.resize(static_cast<size_t>(2 + Pick(std::min<int>(3, int(ids.size()) - 1))));
        std::sort(ids.begin(), ids.end());
        ClickFirstAnotherJob(ids);
        // Several chosen jobs always replace the one shown, so any pending edit must lead to the
        // question.
        m_expectChange = !m_pending.empty();
        Note("choose jobs " + Join(ids) + AnswerNote());
        SelectSeveral(ids);
        ResolvePending(false);
        // With several jobs selected no single one is shown, which ShownJob also reports as -1.
        m_shown = -1;
    }

    // Chooses the jobs as the user does: a click on the first, a Ctrl+click on each other.
    void SelectSeveral(const std::vector<int>& ids)
    {
        // Only the first call replaces the selection, the others add to it. Waiting after each
        // click lets the change question of the first be answered before the next one lands.
        for (size_t i = 0; i < ids.size(); ++i) {
            m_frame->GetJobList()->SelectJob(ids[i], i == 0, true);
            WaitSettled();
        }
        if (!WaitFor([&] { return m_frame->GetJobList()->GetSelectionSummary().count == int(ids.size()); }))
            Fail("walk", "the job list does not show the " + std::to_string(ids.size()) + " chosen jobs selected");
        WaitSettled();
    }

    void EditStep()
    {
        // Values are edited on one plain job or one member shown in the pages.
        if (m_shown < 0 || m_jobs.count(m_shown) == 0 || m_jobs[m_shown].collection
            || m_frame->GetJobList()->GetSelectionSummary().count != 1)
            return ChooseJobStep();
        // The value is drawn before it is known whether its control is there. A missing page, tab
        // or control is noted in the record and is no failure.
        const walk::EditedValue& value = walk::kEditedValues[Pick(int(std::size(walk::kEditedValues)))];
        ShowPage(value.page);
        wxWindow* tab = TabOf(value.page, value.tab);
        if (!tab) {
            Note("edit " + std::string(value.name) + ": its page is not there");
            return;
        }
        ShowTab(tab);
        const int shown = ShownValue(value.control);
        int chosen = 0;
        if (auto* slider = clPropertyBase::FindControl<wxSlider>(m_frame, value.control)) {
            // Pick(101) - 50 gives -50 to 50. A value equal to the one shown is drawn again,
            // because it would be no edit while the model would go on to expect one.
            do
                chosen = Pick(101) - 50;
            while (chosen == shown);
            Note("edit " + std::string(value.name) + " of job " + std::to_string(m_shown) + ": " + std::to_string(shown)
                + " -> " + std::to_string(chosen));
            // Setting a slider from code sends no event, so the page would not notice. The event a
            // user's drag would cause is built and delivered by hand.
            slider->SetValue(chosen);
            wxCommandEvent moved(wxEVT_SLIDER, value.control);
            moved.SetEventObject(slider);
            moved.SetInt(chosen);
            slider->GetEventHandler()->ProcessEvent(moved);
        } else if (auto* choice = clPropertyBase::FindControl<wxChoice>(m_frame, value.control)) {
            // With a single row the loop below would never find a different one, and a disabled
            // control could not be used by an operator either.
            if (choice->GetCount() < 2 || !choice->IsEnabled()) {
                Note("edit " + std::string(value.name) + ": nothing to choose");
                return;
            }
            int row = 0;
            do
                row = Pick(int(choice->GetCount()));
            while (row == choice->GetSelection());
            // The model keeps the row's client data, not its position: that number is what goes
            // into the ticket and what ShownValue reads back.
            chosen = static_cast<int>(reinterpret_cast<intptr_t>(choice->GetClientData(static_cast<unsigned>(row))));
            Note("edit " + std::string(value.name) + " of job " + std::to_string(m_shown) + ": " + std::to_string(shown)
                + " -> " + std::to_string(chosen));
            choice->SetSelection(row);
            wxCommandEvent picked(wxEVT_CHOICE, value.control);
            picked.SetEventObject(choice);
            picked.SetInt(row);
            picked.SetString(choice->GetString(static_cast<unsigned>(row)));
            choice->GetEventHandler()->ProcessEvent(picked);
        } else {
            Note("edit " + std::string(value.name) + ": no control");
            return;
        }
        WaitSettled();
        // Keyed by path, so a second edit of the same value replaces the first. The model counts
        // an edit as pending even if it happens to bring back the stored value.
        m_pending[value.path] = { StoringJob(m_shown, value), chosen };
    }

    void SaveStep()
    {
        // Drawn before it is known whether there is anything to save, so both ways are chosen
        // equally often whatever the state.
        const bool fromToolbar = Chance(50);
        wxMenuItem* item = m_frame->GetFrameMenuBar()->FindItem(JobCommand::SaveChanges);
        // A menu's items are normally brought up to date when the menu opens. It is not opened
        // here, so the update is asked for; otherwise the enabled state could be an old one.
        m_frame->GetFileMenu()->UpdateUI(m_frame);
        // A greyed item just ends the step. Whether it ought to be grey is for CheckSaveStates to
        // decide, which runs after every step.
        if (!item || !item->IsEnabled()) {
            Note("save: File > Save Changes is greyed, nothing to save");
            return;
        }
        Note(std::string("save with ") + (fromToolbar ? "the toolbar button" : "File > Save Changes"));
        if (fromToolbar) {
            m_frame->GetMainToolBar()->OnLeftClick(JobCommand::SaveChanges, false);
        } else {
            wxCommandEvent chosen(wxEVT_MENU, JobCommand::SaveChanges);
            chosen.SetEventObject(m_frame);
            m_frame->ProcessWindowEvent(chosen);
        }
        WaitSettled();
        // Only the model is written here. CheckSavedValues then asks the server whether the values
        // really arrived.
        SavePending();
    }

    // Allows no file at all, so anything written by merely showing pages and tabs is found by
    // CheckTicketFiles. Other steps fall back on this one when they have no job to work with.
    void LookStep()
    {
        clListBook* book = m_frame->GetPropertiesBook();
        const int page = Pick(book->GetPageCount());
        Note("look at page " + std::to_string(page) + " and its tabs");
        ShowPage(page);
        ShowEveryTab(book->GetPage(page), m_frame);
        WaitSettled();
    }

    void RestartStep()
    {
        // Closing leaves the shown job whatever it is, so a pending edit must bring up the
        // question.
        m_expectChange = !m_pending.empty();
        Note("restart" + AnswerNote());
        RestartFrame(m_changeAnswer);
        m_allowSystem = true;
        ResolvePending(false);
        // Nothing unsaved outlives the closed window, so whatever was not saved through the
        // question is gone from the model too.
        m_pending.clear();
        WaitQuiet();
        // The new frame selects a job by itself; the model takes over that choice instead of
        // predicting it.
        m_shown = ShownJob();
    }

    void DeleteStep()
    {
        const int target = PickFrom(ChoosableJobs());
        if (target < 0)
            return ImportStep();
        ExpectSelectionQuestion(target);
        Note("delete job " + std::to_string(target) + Describe(target) + ", answered " + AnswerName(m_deleteAnswer)
            + AnswerNote());
        // The delete command carries no job id and works on the selection, so the target is
        // selected first and any change question dealt with before the command is sent.
        m_frame->GetJobList()->SelectJob(target, true, true);
        WaitFor([&] { return m_frame->GetCurrentJobId() == target; });
        WaitSettled();
        ResolvePending(false);
        SendCommand(JobCommand::DeleteJob);
        WaitSettled();
        // Exactly one question is required. Otherwise it is unclear whether the job was deleted,
        // so the model is left as it was and the walk goes on to its checks.
        if (CountAsked(walk::Asked::Delete) != 1) {
            Fail("delete-question",
                "deleting asked " + std::to_string(CountAsked(walk::Asked::Delete)) + " times whether to delete");
            return;
        }
        m_shown = -1;
        if (m_deleteAnswer != DialogAnswer::Yes) {
            m_shown = target;
            return;
        }
        // Done while the job is still in the model, because SavePending looks up its parent and
        // the members of the collection.
        SavePending();
        std::vector<int> gone { target };
        // A copy on purpose: the entry is erased from m_jobs below, while its parent and children
        // are still needed.
        const walk::ModelJob job = m_jobs[target];
        // Deleting a collection takes its members along. For collection 5 with members 6 and 7 the
        // model loses all three, and all three files may change.
        if (job.collection)
            gone.insert(gone.end(), job.children.begin(), job.children.end());
        if (job.parent >= 0) {
            m_jobs[job.parent].children.erase(target);
            // The server lays the collection out again: its other members take their new places.
            AllowCollection(job.parent);
        }
        for (const int id : gone) {
            m_jobs.erase(id);
            m_allowed.insert(walk::JobFileName(id));
        }
        // The link has to stop listing the jobs before CheckServerJobs compares both sides,
        // otherwise a slow deletion would look like a job the model does not know.
        if (!WaitFor([&] {
                wxArrayInt ids;
                Link().GetTicketIds(kTicketKindJob, ids);
                return std::none_of(gone.begin(), gone.end(), [&](int id) { return ids.Index(id) != wxNOT_FOUND; });
            }))
            Fail("walk", "the deleted jobs " + Join(gone) + " are still on the server");
        WaitQuiet();
        m_shown = ShownJob();
    }

    void MakeCollectionStep()
    {
        // A collection made is shown (now or at the next start): kept out while showing one is a known fault.
        if (!ChoosesCollections())
            return LookStep();
        std::vector<int> ids
            = JobsWhere([](int, const walk::ModelJob& job) { return !job.collection && job.parent < 0; });
        if (ids.empty())
            return ImportStep();
        std::shuffle(ids.begin(), ids.end(), m_random);
        // One to three jobs, limited by how many there are: a single job gives one, two give one
        // or two, three or more give one to three.
        ids.resize(static_cast<size_t>(1 + Pick(std::min<int>(3, int(ids.size())))));
        std::sort(ids.begin(), ids.end());
        // Choosing the job that is already shown does not leave it, so the expected question would
        // not come; the step stops before it touches the frame.
        if (ids.size() == 1 && ids[0] == m_shown && !m_pending.empty()) {
            Note("make a collection: the one plain job is shown with pending edits");
            return;
        }
        ClickFirstAnotherJob(ids);
        m_expectChange = !m_pending.empty();
        Note("make a collection of jobs " + Join(ids) + AnswerNote());
        if (ids.size() == 1) {
            m_frame->GetJobList()->SelectJob(ids[0], true, true);
            WaitFor([&] { return m_frame->GetCurrentJobId() == ids[0]; });
            WaitSettled();
        } else {
            SelectSeveral(ids);
        }
        ResolvePending(false);
        // Edits still pending after the selection are saved by the command without a question, so
        // the model counts them as saved before it is sent.
        SavePending();
        // Taken before the command is sent. The new collection is recognised as the one id that is
        // not in this list, as the command returns none.
        wxArrayInt before;
        Link().GetTicketIds(kTicketKindJob, before);
        SendCommand(JobCommand::NewCollection);
        int collection = -1;
        if (!WaitFor([&] {
                wxArrayInt now;
                Link().GetTicketIds(kTicketKindJob, now);
                for (const int id : now) {
                    if (before.Index(id) == wxNOT_FOUND)
                        collection = id;
                }
                return collection >= 0;
            })) {
            Fail("walk", "no collection was made");
            return;
        }
        Note("  the collection is job " + std::to_string(collection));
        // The reference stays valid while the loop below uses m_jobs, since inserting into a
        // std::map does not move existing entries.
        walk::ModelJob& made = m_jobs[collection];
        made.collection = true;
        made.children.insert(ids.begin(), ids.end());
        m_allowed.insert(walk::JobFileName(collection));
        for (const int id : ids) {
            m_jobs[id].parent = collection;
            m_allowed.insert(walk::JobFileName(id));
        }
        m_allowWorkflow = true;
        // The result is not tested here: if the row never appears, CheckListedJobs reports it with
        // more detail.
        WaitFor([&] {
            wxTreeItemId row;
            return m_frame->GetJobList()->FindJobItem(row, collection, -1, -1);
        });
        WaitQuiet();
        m_shown = ShownJob();
    }

    void DissolveStep()
    {
        if (!ChoosesCollections())
            return LookStep();
        const int collection = PickFrom(JobsWhere([](int, const walk::ModelJob& job) { return job.collection; }));
        if (collection < 0)
            return MakeCollectionStep();
        // A copy, because the order may be swapped for clicking and the model's own set is cleared
        // further down.
        std::vector<int> members(m_jobs[collection].children.begin(), m_jobs[collection].children.end());
        if (members.empty()) {
            Note("dissolve collection " + std::to_string(collection) + ": it has no members left");
            return;
        }
        m_expectChange = !m_pending.empty();
        Note("dissolve collection " + std::to_string(collection) + " (members " + Join(members) + ")" + AnswerNote());
        if (members.size() == 1 && members[0] == m_shown && !m_pending.empty()) {
            Note("dissolve collection " + std::to_string(collection) + ": its one member is shown with pending edits");
            return;
        }
        ClickFirstAnotherJob(members);
        if (members.size() == 1) {
            m_frame->GetJobList()->SelectJob(members[0], true, true);
            WaitFor([&] { return m_frame->GetCurrentJobId() == members[0]; });
            WaitSettled();
        } else {
            SelectSeveral(members);
        }
        ResolvePending(false);
        SavePending();
        // All members are selected at this point, so the command empties the collection in one go.
        SendCommand(JobCommand::RemoveFromCollection);
        for (const int id : members) {
            m_jobs[id].parent = -1;
            m_allowed.insert(walk::JobFileName(id));
        }
        // The collection stays in the model as a job without members. It can still be chosen or
        // deleted, and a later dissolve step that draws it only notes that it is empty.
        m_jobs[collection].children.clear();
        m_allowed.insert(walk::JobFileName(collection));
        // A count of zero or less ends the wait, which takes in a ticket that reports no such
        // array as well as an empty one.
        WaitFor([&] { return Link().GetTicketArrayCount(kTicketKindJob, collection, "General/ChildIDs") <= 0; });
        WaitQuiet();
        m_shown = ShownJob();
    }

    void ImportStep()
    {
        Note("import a picture");
        // Neither m_shown nor m_pending is touched: the model expects an import to leave the shown
        // job and its unsaved edits alone, and CheckShownValues holds the frame to that.
        ImportOne();
        WaitQuiet();
    }

    void ImportOne()
    {
        // The counter runs over the whole walk, so every picture has a name of its own:
        // walk-1.jpg, walk-2.jpg and so on.
        const int job = ImportJob(wxString::Format("walk-%d.jpg", ++m_imported));
        if (job < 0) {
            Fail("walk", "the import made no job");
            return;
        }
        // Naming the key is enough to add the job with its defaults: no parent, no collection,
        // nothing saved.
        m_jobs[job];
        m_allowed.insert(walk::JobFileName(job));
        // On a loaded machine processing can outlast a window test's usual deadline: the server's own queue is
        // waited for first, with its longer one.
        WaitServerIdle();
        if (!WaitForProcessed(job))
            Fail("walk", "the imported job " + std::to_string(job) + " was never processed");
    }

    void PrintStep()
    {
        const int avoid = m_pending.empty() ? -1 : m_shown;
        // Only plain jobs outside collections are printed. The shown job is left out while its
        // edits are pending, so the selection always has a clear outcome for the change question.
        const int target = PickFrom(JobsWhere(
            [avoid](int id, const walk::ModelJob& job) { return !job.collection && job.parent < 0 && id != avoid; }));
        if (target < 0)
            return ImportStep();
        ExpectSelectionQuestion(target);
        Note("print job " + std::to_string(target) + Describe(target) + AnswerNote());
        m_frame->GetJobList()->SelectJob(target, true, true);
        WaitFor([&] { return m_frame->GetCurrentJobId() == target; });
        WaitSettled();
        ResolvePending(false);
        SavePending();
        m_shown = target;
        SendCommand(JobCommand::Print);
        m_allowed.insert(walk::JobFileName(target));
        m_allowPrinter = true;
        // A job printed earlier meets this condition at once with its old status. The WaitQuiet
        // that follows is what makes sure the new print is over, as it asks the server's queue
        // first.
        if (!WaitFor([&] {
                return Link().GetTicketInt(kTicketKindJob, target, "Job/Identification/Status", 0)
                    == JobStatus::Printed;
            }))
            Fail("walk", "job " + std::to_string(target) + " was not printed");
        WaitQuiet();
    }

    // ---- colour adjustment presets

    // The presets the page's choice offers, by id, with their names ("None" left out).
    static std::map<int, std::string> OfferedPresets(const wxChoice& choice)
    {
        // The choice keeps each preset's id as a number in the row's client data pointer. "None"
        // is left out, so an empty result means there is no preset to overwrite.
        std::map<int, std::string> offered;
        for (unsigned row = 0; row < choice.GetCount(); ++row) {
            const int id = static_cast<int>(reinterpret_cast<intptr_t>(choice.GetClientData(row)));
            if (id != walk::kNoPreset)
                offered[id] = choice.GetString(row).utf8_string();
        }
        return offered;
    }

    // No selection at all is treated like "None", so callers need to handle only one empty case.
    static int ChosenPreset(const wxChoice& choice)
    {
        const int row = choice.GetSelection();
        return row == wxNOT_FOUND
            ? walk::kNoPreset
            : static_cast<int>(reinterpret_cast<intptr_t>(choice.GetClientData(static_cast<unsigned>(row))));
    }

    // Whether a job of the server names the preset as its own: such a preset may not be deleted.
    bool IsPresetInUse(int preset)
    {
        // Asks the tickets on the server, not the page: a preset that is only pending on the shown
        // job does not count as used. Jobs without the entry give INT_MIN and match no preset.
        wxArrayInt ids;
        Link().GetTicketIds(kTicketKindJob, ids);
        return std::any_of(ids.begin(), ids.end(), [&](int id) {
            return Link().GetTicketInt(kTicketKindJob, id, walk::kAdjustmentPresetPath, INT_MIN) == preset;
        });
    }

    void PressButton(int id)
    {
        auto* button = m_frame->FindWindow(id);
        // FindWindow finds nothing when the page with the button has not been built, so callers
        // show that page first.
        if (!button) {
            Fail("walk", "no button " + std::to_string(id));
            return;
        }
        wxCommandEvent pressed(wxEVT_BUTTON, id);
        pressed.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(pressed);
        WaitSettled();
    }

    // What choosing a preset does to the job shown: its values and the preset become pending edits.
    void PendPreset(int preset)
    {
        // Turns one choice into three pending edits. A preset storing brightness 12 and contrast
        // -5 leaves its id, 12 and -5 pending for the job; "None" leaves -1, 0 and 0.
        const int job = m_shown;
        m_pending[walk::kAdjustmentPresetPath] = { job, preset == walk::kNoPreset ? -1 : preset };
        for (const char* path : walk::kAdjustmentPresetValues) {
            const int value
                = preset == walk::kNoPreset ? 0 : Link().GetTicketInt(walk::kAdjustmentPresetKind, preset, path, 0);
            m_pending[path] = { job, value };
        }
    }

    void PresetStep()
    {
        // Presets are chosen on the colour page of one plain job or member.
        if (m_shown < 0 || m_jobs.count(m_shown) == 0 || m_jobs[m_shown].collection
            || m_frame->GetJobList()->GetSelectionSummary().count != 1)
            return ChooseJobStep();
        ShowPage(walk::kColorPage);
        wxWindow* tab = TabOf(walk::kColorPage, kColorAdjustmentTab);
        if (!tab) {
            Note("colour adjustment presets: the page is not there");
            return;
        }
        ShowTab(tab);
        auto* choice = clPropertyBase::FindControl<wxChoice>(m_frame, ColorAdjustmentId::PresetChoice);
        if (!choice || !choice->IsEnabled()) {
            Note("colour adjustment presets of job " + std::to_string(m_shown) + ": not offered");
            return;
        }
        // Set only once presets can really be used. CheckQuestions allows preset questions by this
        // flag, so the early returns above leave them forbidden.
        m_presetStep = true;
        const std::map<int, std::string> offered = OfferedPresets(*choice);
        // Storing and applying can always be tried, overwriting needs a stored preset and removing
        // needs one chosen. The actions capture locals by reference, which is sound because the
        // drawn one is called before this function returns.
        std::vector<std::function<void()>> actions
            = { [&] { StorePreset(*choice, offered, false); }, [&] { ApplyPreset(*choice); } };
        if (!offered.empty())
            actions.push_back([&] { StorePreset(*choice, offered, true); });
        if (ChosenPreset(*choice) != walk::kNoPreset)
            actions.push_back([&] { RemovePreset(*choice); });
        actions[static_cast<size_t>(Pick(int(actions.size())))]();
    }

    // "+": a new preset of the values shown, or one of the presets overwritten with them (a copy when the
    // overwrite question is answered No).
    void StorePreset(wxChoice& choice, const std::map<int, std::string>& offered, bool overwrite)
    {
        int target = -1;
        if (overwrite) {
            // A map has no access by position, so the iterator is moved on by the drawn number.
            // Giving the name of an existing preset is what makes the page ask about overwriting.
            auto it = offered.begin();
            std::advance(it, Pick(int(offered.size())));
            target = it->first;
            m_presetName = it->second;
        } else {
            // The counter keeps new names apart, so that a new preset does not run into the
            // overwrite question by accident.
            m_presetName = "Walk " + std::to_string(++m_presetsMade);
        }
        // Drawn for a new preset as well, where it is not asked for; StorePreset therefore uses
        // the same number of draws after the target is picked.
        m_overwriteAnswer = Chance(75) ? kPresetAnswerYes : kPresetAnswerNo;
        Note("store the colour adjustment values of job " + std::to_string(m_shown) + " as preset \"" + m_presetName
            + "\"" + (overwrite ? ", overwrite answered " + AnswerName(m_overwriteAnswer) : std::string()));
        PressButton(ColorAdjustmentId::AddPresetButton);
        m_allowedPrefixes.insert(walk::kAdjustmentPresetFile);
        if (CountAsked(walk::Asked::PresetName) != 1)
            Fail("presets",
                "the preset name was asked " + std::to_string(CountAsked(walk::Asked::PresetName)) + " times");
        if (CountAsked(walk::Asked::PresetOverwrite) != (overwrite ? 1 : 0))
            Fail("presets",
                "whether to overwrite was asked " + std::to_string(CountAsked(walk::Asked::PresetOverwrite))
                    + " times");
        // After storing, the page is to have the stored preset chosen, so the choice itself tells
        // the new id.
        const int chosen = ChosenPreset(choice);
        if (overwrite && m_overwriteAnswer == kPresetAnswerYes) {
            // The workflow's defaults follow a preset of theirs that is overwritten.
            m_allowWorkflow = true;
            if (chosen != target)
                Fail("presets", "overwriting preset " + std::to_string(target) + " chose " + std::to_string(chosen));
        } else if (offered.count(chosen) || chosen == walk::kNoPreset) {
            Fail("presets", "storing a new preset chose the entry " + std::to_string(chosen));
        }
        Note("  the preset is " + std::to_string(chosen));
        // Compares the stored preset with the sliders, for the colour page's rows only. A value
        // missing from the preset reads as INT_MIN, which no slider shows, and fails.
        for (const walk::EditedValue& value : walk::kEditedValues) {
            if (value.page != walk::kColorPage)
                continue;
            const int stored = Link().GetTicketInt(walk::kAdjustmentPresetKind, chosen, value.path, INT_MIN);
            if (stored != ShownValue(value.control))
                Fail("presets",
                    "preset " + std::to_string(chosen) + " stores " + value.path + " " + std::to_string(stored)
                        + ", the page shows " + std::to_string(ShownValue(value.control)));
        }
        // Only the preset's id becomes a pending edit. The values are already those on the page,
        // and any that were edited by hand are pending from before.
        m_pending[walk::kAdjustmentPresetPath] = { m_shown, chosen };
    }

    // A preset (or "None") chosen in the list: the page takes its values.
    void ApplyPreset(wxChoice& choice)
    {
        if (choice.GetCount() < 2) {
            Note("apply a colour adjustment preset: none is stored");
            return;
        }
        // Draws again until the row differs from the selected one, which ends because there are at
        // least two rows. "None" can be drawn too.
        int row = 0;
        do
            row = Pick(int(choice.GetCount()));
        while (row == choice.GetSelection());
        const int preset
            = static_cast<int>(reinterpret_cast<intptr_t>(choice.GetClientData(static_cast<unsigned>(row))));
        Note("apply colour adjustment preset " + std::to_string(preset) + " (\""
            + choice.GetString(static_cast<unsigned>(row)).utf8_string() + "\") to job " + std::to_string(m_shown));
        choice.SetSelection(row);
        wxCommandEvent picked(wxEVT_CHOICE, ColorAdjustmentId::PresetChoice);
        picked.SetEventObject(&choice);
        picked.SetInt(row);
        picked.SetString(choice.GetString(static_cast<unsigned>(row)));
        choice.GetEventHandler()->ProcessEvent(picked);
        WaitSettled();
        // Runs after the page has settled, and takes the expected values from the preset's ticket
        // rather than from the page, so CheckShownValues really tests that the page took them
        // over.
        PendPreset(preset);
    }

    // "-": the preset chosen is deleted once confirmed, unless a job names it.
    void RemovePreset(wxChoice& choice)
    {
        const int preset = ChosenPreset(choice);
        // Found out before the button is pressed, since it decides what the page is expected to
        // do.
        const bool inUse = IsPresetInUse(preset);
        m_removeAnswer = Chance(80) ? kPresetAnswerYes : kPresetAnswerNo;
        Note("remove colour adjustment preset " + std::to_string(preset) + (inUse ? " (a job names it)" : "")
            + ", answered " + AnswerName(m_removeAnswer));
        PressButton(ColorAdjustmentId::RemovePresetButton);
        if (CountAsked(walk::Asked::PresetDelete) != 1)
            Fail("presets",
                "deleting a preset asked " + std::to_string(CountAsked(walk::Asked::PresetDelete)) + " times");
        const bool deletes = m_removeAnswer == kPresetAnswerYes && !inUse;
        // The notice about a preset in use is expected only after the delete question was answered
        // Yes; with No it must stay away even if a job names the preset.
        if (CountAsked(walk::Asked::PresetInUse) != (m_removeAnswer == kPresetAnswerYes && inUse ? 1 : 0))
            Fail("presets",
                "the preset in use was reported " + std::to_string(CountAsked(walk::Asked::PresetInUse)) + " times");
        const bool listed = OfferedPresets(choice).count(preset) > 0;
        // Wrong in both directions: still listed although it was to be deleted, or gone although
        // it was to stay.
        if (listed == deletes)
            Fail("presets", "preset " + std::to_string(preset) + (listed ? " is still offered" : " is gone"));
        if (!deletes)
            return;
        m_allowedPrefixes.insert(walk::kAdjustmentPresetFile);
        // Two lookups with defaults that no stored preset should give back. Anything else than
        // INT_MIN and an empty name means the ticket still exists.
        if (Link().GetTicketInt(walk::kAdjustmentPresetKind, preset, walk::kAdjustmentPresetPath, INT_MIN) != INT_MIN
            || Link().GetTicketString(walk::kAdjustmentPresetKind, preset, "ColorAdjustment/PresetName", "") != "")
            Fail("presets", "the deleted preset " + std::to_string(preset) + " is still on the server");
        // Once its preset is deleted the page is expected to fall back to "None" with both values
        // at 0, as pending edits of the shown job.
        PendPreset(walk::kNoPreset);
    }

    // The event goes straight to the frame and does not depend on the menu item being enabled. It
    // is handled before ProcessWindowEvent returns, including modal questions, which the timer
    // ends meanwhile.
    void SendCommand(int id)
    {
        wxCommandEvent chosen(wxEVT_MENU, id);
        chosen.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(chosen);
        WaitSettled();
    }

    // ---- pages

    // A collection prints as one: the print page of a member shows and stores the collection's print values.
    int StoringJob(int job, const walk::EditedValue& value)
    {
        // For member 7 of collection 5 the colour density goes to job 5, while brightness and
        // contrast stay with job 7. A job outside any collection always stores its own values.
        const int parent = m_jobs.count(job) ? m_jobs[job].parent : -1;
        return value.page == walk::kPrintPage && parent >= 0 ? parent : job;
    }

    void ShowPage(int page)
    {
        m_frame->GetPropertiesBook()->SetSelection(page);
        // Pages may be built after they are first selected, so the wait lasts until the page
        // reports itself built. For the layout page the condition is true at once.
        WaitFor([this, page] { return m_frame->IsJobPageBuilt(page) || page == walk::kLayoutPage; });
        WaitSettled();
    }

    PropertiesPanel* PanelOf(int page)
    {
        // The colour and print panels are asked for only after the page is built; until then the
        // result is null and the step notes that the page is not there.
        if (page == walk::kColorPage)
            return m_frame->IsJobPageBuilt(walk::kColorPage) ? m_frame->GetJobColorPanel() : nullptr;
        if (page == walk::kPrintPage)
            return m_frame->IsJobPageBuilt(walk::kPrintPage) ? m_frame->GetJobPrintPanel() : nullptr;
        // Any other page is a host window whose first child is the panel. A host without children,
        // or with a child of another type, gives null.
        wxWindow* host = m_frame->GetPropertiesBook()->GetPage(page);
        return host && !host->GetChildren().empty() ? dynamic_cast<PropertiesPanel*>(host->GetChildren()[0]) : nullptr;
    }

    wxWindow* TabOf(int page, int place)
    {
        // A null panel passes through all the casts, which give null for null, and ends at the
        // last return. A place beyond the last tab of the layout or print page throws, because
        // at() checks its range.
        PropertiesPanel* panel = PanelOf(page);
        if (auto* layout = dynamic_cast<PropertiesLayout*>(panel))
            return layout->GetPages().at(static_cast<size_t>(place));
        if (auto* color = dynamic_cast<PropertiesColor*>(panel))
            return color->GetPage(place);
        if (auto* print = dynamic_cast<PropertiesPrint*>(panel))
            return print->GetPages().at(static_cast<size_t>(place));
        if (auto* verify = dynamic_cast<PropertiesVerify*>(panel))
            return verify->GetPage(place);
        return nullptr;
    }

    // Brings a tab to the front if its parent is a notebook; otherwise there is nothing to switch
    // and the function returns without waiting.
    void ShowTab(wxWindow* tab)
    {
        auto* notebook = dynamic_cast<wxNotebook*>(tab->GetParent());
        if (!notebook)
            return;
        const int index = notebook->FindPage(tab);
        if (index != wxNOT_FOUND)
            notebook->SetSelection(static_cast<size_t>(index));
        WaitSettled();
    }

    // A slider gives its position, a choice the number in the selected row's client data. With no
    // row selected the fallback pointer yields -1.
    int ShownValue(int control)
    {
        if (auto* slider = clPropertyBase::FindControl<wxSlider>(m_frame, control))
            return slider->GetValue();
        return static_cast<int>(reinterpret_cast<intptr_t>(
            clPropertyBase::GetSelectedClientData(m_frame, control, reinterpret_cast<void*>(-1))));
    }

    // The one job the pages show, -1 for none or several.
    int ShownJob()
    {
        if (m_frame->GetJobList()->GetSelectionSummary().count != 1)
            return -1;
        return m_frame->GetCurrentJobId();
    }

    // ---- the checks

    bool CheckAll()
    {
        // All checks run even if an early one fails, so the report shows every disagreement the
        // step caused. CheckTicketFiles waits for the server before it compares, and
        // CheckShownValues may move m_shown, so the order matters to the checks after them.
        CheckQuestions();
        CheckServerJobs();
        CheckListedJobs();
        CheckTicketFiles();
        CheckSavedValues();
        CheckShownValues();
        CheckSaveStates();
        if (m_failures.empty())
            return true;
        std::ostringstream report;
        report << "The session walk of seed " << m_seed << " failed after step " << m_steps.size() - 1 << ":\n";
        for (const std::string& failure : m_failures)
            report << "  - " << failure << "\n";
        report << "Steps (replay with QEL_WALK_SEED=" << m_seed << " QEL_WALK_STEPS=" << m_steps.size() - 1 << "):\n";
        for (size_t i = 0; i < m_steps.size(); ++i)
            report << "  " << i << ". " << m_steps[i] << "\n";
        // One failure carries the whole report: the findings, the seed and every recorded step.
        ADD_FAILURE() << report.str();
        return false;
    }

    void CheckQuestions()
    {
        const int changes = CountAsked(walk::Asked::Change);
        // Checked both ways: a question that fails to come would lose edits silently, and one that
        // comes without an edit would bother the user for nothing.
        if (m_expectChange && changes != 1)
            Fail("change-question",
                "the change question was asked " + std::to_string(changes) + " times, once expected");
        if (!m_expectChange && changes != 0)
            Fail("change-question",
                "the change question was asked " + std::to_string(changes) + " times with nothing edited");
        for (const walk::Question& question : m_asked) {
            if (question.kind == walk::Asked::Other)
                Fail("other-question", "an unexpected question: " + question.text);
            const bool aboutPresets = question.kind != walk::Asked::Change && question.kind != walk::Asked::Delete;
            if (aboutPresets && !m_presetStep)
                Fail("other-question", "a question about presets in a step that chose none: " + question.text);
        }
    }

    // The server holds the model's jobs, each with its own id, its parent and its children.
    void CheckServerJobs()
    {
        wxArrayInt ids;
        Link().GetTicketIds(kTicketKindJob, ids);
        std::set<int> server;
        for (const int id : ids) {
            // Jobs of the hidden user are on the server but not in the model, so they are dropped
            // before the two sets are compared.
            if (Link().GetTicketInt(kTicketKindJob, id, "Job/Identification/UserID", 0) != walk::kHiddenUser)
                server.insert(id);
        }
        std::set<int> model;
        for (const auto& [id, job] : m_jobs)
            model.insert(id);
        if (server != model)
            Fail("server-jobs",
                "the server holds jobs " + Join({ server.begin(), server.end() }) + ", the model "
                    + Join({ model.begin(), model.end() }));
        for (const auto& [id, job] : m_jobs) {
            const std::string name = "job " + std::to_string(id);
            const int own = Link().GetTicketInt(kTicketKindJob, id, "General/ID", -1);
            if (own != id)
                Fail("identity", name + " holds General/ID " + std::to_string(own));
            // The default of -1 equals the model's value for no parent, so a ticket without the
            // entry passes for a job outside collections.
            const int parent = Link().GetTicketInt(kTicketKindJob, id, "General/ParentID", -1);
            if (parent != job.parent)
                Fail("relations",
                    name + " has the parent " + std::to_string(parent) + ", the model " + std::to_string(job.parent));
            wxArrayInt children;
            Link().GetTicketIntArray(kTicketKindJob, id, "General/ChildIDs", children);
            // Compared as sets: the order of the children on the server does not matter here.
            const std::set<int> held(children.begin(), children.end());
            if (held != job.children)
                Fail("relations",
                    name + " has the children " + Join({ held.begin(), held.end() }) + ", the model "
                        + Join({ job.children.begin(), job.children.end() }));
        }
    }

    // The job list shows every job of the model once, under its parent, and nothing else.
    void CheckListedJobs()
    {
        JobList& list = *m_frame->GetJobList();
        qel::wxTreeListCtrl* tree = list.GetTreeCtrl();
        std::map<int, int> listed;
        std::vector<std::string> problems;
        // A std::function because the lambda calls itself for the rows below each row. `parentId`
        // is -1 at the root, which matches the model's value for jobs outside collections.
        const std::function<void(const wxTreeItemId&, int)> walkRows = [&](const wxTreeItemId& parent, int parentId) {
            wxTreeItemIdValue cookie = nullptr;
            for (wxTreeItemId row = tree->GetFirstChild(parent, cookie); row.IsOk();
                 row = tree->GetNextChild(parent, cookie)) {
                const int id = list.GetItemJobId(row);
                if (listed.count(id))
                    problems.push_back("job " + std::to_string(id) + " is listed twice");
                listed[id] = parentId;
                walkRows(row, id);
            }
        };
        // The list follows the server's notices with a delay, so the tree is read afresh at each
        // try until it agrees. The outcome of the wait is ignored: what the last reading left in
        // `listed` and `problems` is judged below.
        WaitFor([&] {
            listed.clear();
            problems.clear();
            walkRows(tree->GetRootItem(), -1);
            if (listed.size() != m_jobs.size())
                return false;
            for (const auto& [id, job] : m_jobs) {
                if (!listed.count(id) || listed[id] != job.parent)
                    return false;
            }
            return problems.empty();
        });
        for (const std::string& problem : problems)
            Fail("listed", problem);
        for (const auto& [id, job] : m_jobs) {
            if (!listed.count(id))
                Fail("listed",
                    "job " + std::to_string(id) + " is not listed (" + std::to_string(listed.size()) + " rows)");
            else if (listed[id] != job.parent)
                Fail("listed",
                    "job " + std::to_string(id) + " is listed under " + std::to_string(listed[id]) + ", the model "
                        + std::to_string(job.parent));
        }
        for (const auto& [id, parent] : listed) {
            if (!m_jobs.count(id))
                Fail("listed", "job " + std::to_string(id) + " is listed, the model has no such job");
        }
    }

    // The custom sizes of the printer model, between <Custom> and </Custom>; empty when it has none.
    static std::string CustomSizes(const std::string& ticket)
    {
        // Looks at the first pair of tags only. The returned text begins with the opening tag, so
        // a present but empty element still gives text that is not empty.
        const size_t begin = ticket.find("<Custom>");
        const size_t end = ticket.find("</Custom>");
        return begin == std::string::npos || end == std::string::npos || end < begin
            ? std::string()
            : ticket.substr(begin, end - begin);
    }

    // A custom size stored before sizes had trays is given one entry per tray by the media size page, once, when a
    // job's print values are first saved: the one change the printer model's ticket may see from a job's steps.
    static bool IsCustomSizeRepair(const std::string& before, const std::string& after)
    {
        // True only for the step from no paper source to some. Once the entries are there `was`
        // contains them, so a second change of the same file is not excused.
        const std::string was = CustomSizes(before);
        const std::string is = CustomSizes(after);
        return !was.empty() && was.find("<PaperSource") == std::string::npos
            && is.find("<PaperSource") != std::string::npos;
    }

    // No ticket file changed that the step had no business changing: looking writes nothing.
    void CheckTicketFiles()
    {
        WaitQuiet();
        // Read only after WaitQuiet, so that the server's late writes are blamed on the step that
        // caused them and not on the next one.
        const std::map<std::string, std::string> now = FlushedTicketFiles(*m_frame->GetServerCommands());
        for (const std::string& name : ChangedTicketFiles(m_files, now)) {
            if (m_allowed.count(name))
                continue;
            if (std::any_of(m_allowedPrefixes.begin(), m_allowedPrefixes.end(),
                    [&name](const std::string& prefix) { return name.rfind(prefix, 0) == 0; }))
                continue;
            if (m_allowWorkflow && name.rfind("WRK_", 0) == 0)
                continue;
            if (m_allowPrinter && name.rfind("PRN_", 0) == 0)
                continue;
            // A start logs in: the system ticket takes the new session's id.
            if (m_allowSystem && name.rfind("SYS_", 0) == 0)
                continue;
            // A file that was created or removed is missing on one side. The printer model's
            // exception needs both sides, and the report puts an empty text in place of the
            // missing one.
            const auto before = m_files.find(name);
            const auto after = now.find(name);
            if (name.rfind("QOS_", 0) == 0 && before != m_files.end() && after != now.end()
                && IsCustomSizeRepair(before->second, after->second))
                continue;
            // The printer model's file has a check name of its own, so it can be listed in
            // m_awaitingFixes without silencing the check of all other files.
            Fail(name.rfind("QOS_", 0) == 0 ? "printer-model-ticket" : "ticket-files",
                "the ticket file " + name + " changed, and no step changed it\n"
                    + FirstDifference(before == m_files.end() ? std::string() : before->second,
                        after == now.end() ? std::string() : after->second));
        }
        // The flags hold for one comparison only. Left on, they would excuse the same kind of
        // change in a later step.
        m_allowWorkflow = false;
        m_allowPrinter = false;
        m_allowSystem = false;
        // The new state becomes the baseline even when something was reported, so one stray change
        // is not reported again after every following step.
        m_files = now;
    }

    void CheckSavedValues()
    {
        // Goes through every value saved so far, not just those of the last step, so a later step
        // that overwrites an older value is caught. A missing value reads as INT_MIN and fails
        // too.
        for (const auto& [id, job] : m_jobs) {
            for (const auto& [path, value] : job.saved) {
                const int stored = Link().GetTicketInt(kTicketKindJob, id, path.c_str(), INT_MIN);
                if (stored != value)
                    Fail("saved-values",
                        "job " + std::to_string(id) + " stores " + path + " " + std::to_string(stored) + ", saved was "
                            + std::to_string(value));
            }
        }
    }

    // What the pages show of the one job shown is what it stores, or what was edited and is pending.
    void CheckShownValues()
    {
        const int shown = ShownJob();
        // If the model knows no single job but the frame shows one, the frame's choice is
        // accepted. The other way round, or with two different jobs, it is a failure: model 4 and
        // frame 6 fails, model -1 and frame 6 does not.
        if (shown != m_shown && !(m_shown < 0 && shown >= 0))
            Fail("shown-job", "the pages show job " + std::to_string(shown) + ", the model " + std::to_string(m_shown));
        m_shown = shown;
        if (shown < 0 || !m_jobs.count(shown) || m_jobs[shown].collection)
            return;
        for (const walk::EditedValue& value : walk::kEditedValues) {
            // A control whose page has not been built yet cannot be found and is skipped; this
            // check does not open pages.
            if (!m_frame->FindWindow(value.control))
                continue;
            const auto pending = m_pending.find(value.path);
            // A pending edit comes before the stored value, as the page must go on showing what
            // was edited until it is saved or dropped.
            const int expected = pending != m_pending.end()
                ? pending->second.second
                : Link().GetTicketInt(kTicketKindJob, StoringJob(shown, value), value.path, INT_MIN);
            // Neither pending nor stored: there is nothing to hold the page's default against.
            if (expected == INT_MIN)
                continue;
            const int onPage = ShownValue(value.control);
            if (onPage != expected)
                Fail("shown-values",
                    std::string("the page shows ") + value.name + " " + std::to_string(onPage) + " for job "
                        + std::to_string(shown) + ", expected " + std::to_string(expected));
        }
    }

    // The Save button of the toolbar and File > Save Changes are on exactly while an edit is pending.
    void CheckSaveStates()
    {
        const bool pending = !m_pending.empty();
        const bool toolbar = m_frame->GetMainToolBar()->GetToolEnabled(JobCommand::SaveChanges);
        if (toolbar != pending)
            Fail("toolbar-save",
                std::string("the toolbar's Save button is ") + (toolbar ? "on" : "grey") + " with "
                    + (pending ? "an edit pending" : "nothing pending"));
        // Brings the items up to date first, as in SaveStep, because the menu is never opened
        // here.
        m_frame->GetFileMenu()->UpdateUI(m_frame);
        wxMenuItem* item = m_frame->GetFrameMenuBar()->FindItem(JobCommand::SaveChanges);
        // A menu without the item counts as grey, so it fails as soon as an edit is pending.
        const bool menu = item && item->IsEnabled();
        if (menu != pending)
            Fail("menu-save",
                std::string("File > Save Changes is ") + (menu ? "on" : "grey") + " with "
                    + (pending ? "an edit pending" : "nothing pending"));
    }

    // ---- the record

    // The first place where two texts differ, with some of its surroundings.
    static std::string FirstDifference(const std::string& before, const std::string& after)
    {
        size_t at = 0;
        while (at < before.size() && at < after.size() && before[at] == after[at])
            ++at;
        // Up to 100 characters of context stand before the difference, and 200 are shown in all. A
        // difference at 250 shows the text from 150, one at 30 from the start. `from` never lies
        // beyond the end of the shorter text, so substr cannot throw.
        const size_t from = at > 100 ? at - 100 : 0;
        return "      before: ..." + before.substr(from, 200) + "\n      after:  ..." + after.substr(from, 200);
    }

    void Note(const std::string& step) { m_steps.push_back(step); }
    // A failed check; one of the checks named as awaiting its fix is reported without failing the walk.
    void Fail(const char* check, const std::string& failure)
    {
        const std::string line = std::string("[") + check + "] " + failure;
        // `check` is the short name in brackets in the report, and the same name is matched
        // against m_awaitingFixes. Renaming a check means renaming it in the lists handed to Walk.
        if (m_awaitingFixes.count(check) == 0) {
            m_failures.push_back(line);
            return;
        }
        // insert tells whether the name is new, so each known check is printed once per walk, at
        // its first occurrence, however often it comes back.
        if (m_knownSeen.insert(check).second)
            std::cout << "[walk] seed " << m_seed << ", after step " << m_steps.size() - 1
                      << ": a known fault, awaiting its fix: " << line << "\n";
    }

    std::string AnswerNote() const
    {
        // Reads m_expectChange, so a step has to set its expectation before it writes its note.
        return m_expectChange ? ", the change question answered " + AnswerName(m_changeAnswer) : std::string();
    }

    std::string Describe(int job)
    {
        // Tested first because m_jobs[job] would add an unknown job to the model, and the next
        // CheckServerJobs would miss it on the server.
        if (!m_jobs.count(job))
            return "";
        if (m_jobs[job].collection)
            return " (a collection)";
        if (m_jobs[job].parent >= 0)
            return " (member of " + std::to_string(m_jobs[job].parent) + ")";
        return "";
    }

    static std::string Join(const std::vector<int>& ids)
    {
        // Jobs 3 and 5 give "[3,5]", an empty list gives "[]".
        std::string text;
        for (const int id : ids)
            text += (text.empty() ? "" : ",") + std::to_string(id);
        return "[" + text + "]";
    }

    unsigned m_seed = 0;
    std::set<std::string> m_awaitingFixes;
    std::set<std::string> m_knownSeen;
    std::mt19937 m_random;
    std::unique_ptr<ScopedEnv> m_product;
    wxString m_socketPath;
    std::unique_ptr<ScopedEnv> m_socket;
    std::vector<std::string> m_steps;
    std::vector<std::string> m_failures;
    // The model's jobs by id. Looking one up with [] adds it if it is missing, so code that is not
    // sure of an id asks count first.
    std::map<int, walk::ModelJob> m_jobs;
    // The edited values not saved yet, by path: the job whose ticket stores each, and the value.
    std::map<std::string, std::pair<int, int>> m_pending;
    // The job the model believes the pages show, -1 for none or several. Steps set it, and
    // CheckShownValues brings it in line with the frame.
    int m_shown = -1;
    int m_imported = 0;
    // The contents of the ticket files as of the last comparison, by file name; the next
    // CheckTicketFiles compares against it.
    std::map<std::string, std::string> m_files;
    // Whole file names the current step may change. RunStep empties the set, so a step has to add
    // a file itself, directly or through SavePending and AllowCollection.
    std::set<std::string> m_allowed;
    // Ticket files a step may change, by the start of their names (a preset's file, named by the server).
    std::set<std::string> m_allowedPrefixes;
    bool m_presetStep = false;
    std::string m_presetName;
    int m_presetsMade = 0;
    int m_overwriteAnswer = kPresetAnswerYes;
    int m_removeAnswer = kPresetAnswerYes;
    // Permission for files starting with WRK_; the two flags below do the same for PRN_ and SYS_.
    // A step sets them when its command touches such a file, and the next CheckTicketFiles takes
    // them back.
    bool m_allowWorkflow = false;
    bool m_allowPrinter = false;
    bool m_allowSystem = false;
    // Whether the current step must bring up the change question exactly once. False means it must
    // not come up at all.
    bool m_expectChange = false;
    int m_changeAnswer = DialogAnswer::No;
    int m_deleteAnswer = DialogAnswer::Yes;
    std::vector<walk::Question> m_asked;
};

} // namespace qeltest
