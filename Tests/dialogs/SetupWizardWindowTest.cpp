// The paged dialog frame and the set-up wizard on screen: page order, buttons, titles, and a first start that
// ends with a configured printer against the stand-in server.
#include "CutLabels.h"
#include "FakeTopics.h"
#include "Tests/dialogs/DialogWindowFixture.h"
#include "Tests/preview/StandInSession.h"
#include "controls/DialogIds.h"
#include "controls/clChoice.h"
#include "core/clTranslator.h"
#include "dialogs/CollectionPresetStep.h"
#include "dialogs/SetupWizard.h"
#include "dialogs/clWizardDialog.h"
#include "properties/PropertiesPrint.h"
#include "properties/print/clPropertyDevice.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <functional>

namespace {

using qeltest::SpinUntil;

// Opens parts of the fixture to code that is no member of a test, such as
// WalkEveryStepAgainstTheServer: RunScriptedFor and ScreenshotFor forward their arguments
// unchanged, and the using declaration makes Press public. Tests in this file call the inherited
// members directly or through these.
class WizardWindowTest : public qeltest::DialogWindowFixture {
public:
    // For the helpers outside the tests' bodies.
    int RunScriptedFor(wxDialog& dialog, const std::function<void()>& script, const std::function<int()>& run)
    {
        // `run` opens the dialog and hands back its answer, while `script` acts on the dialog that
        // `run` keeps open. The script therefore has to end the dialog itself, by a button, a key
        // or Close, for the answer to come back.
        return RunScripted(dialog, script, run);
    }
    void ScreenshotFor(const wxString& name, wxWindow* window) { Screenshot(name, window); }
    using qeltest::DialogWindowFixture::Press;
    // Built from m_main at each call, so a wizard given this set talks to the fixture's main
    // frame.
    FrameTopicSet Topics() { return FrameTopicSet::Of(m_main); }

protected:
    // A null window counts as not shown, so the result of FindWindow can be passed straight in; an
    // expected false then also holds when the control does not exist. IsShown reads the window's
    // own flag and not its parents', so a control on a hidden page can still count as shown.
    static bool Shown(wxWindow* window) { return window && window->IsShown(); }
};

// A frame with three plain pages, as an owner fills it.
struct ThreePages {
    // The dialog is held by value and gets no frame. The controls made below are its children, so
    // they are destroyed with it and must not be deleted here.
    explicit ThreePages(wxWindow* parent)
        : dialog(parent, nullptr)
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        dialog.m_pTitleText = new wxStaticText(&dialog, wxID_ANY, "");
        top->Add(dialog.m_pTitleText);
        // The panels and titles share an index: the title text reads "page 2" when slot 2 is
        // current, which is how the tests tell from outside which page was taken.
        for (int i = 0; i < 3; ++i) {
            dialog.m_pages[i] = new wxPanel(&dialog, wxID_ANY, wxDefaultPosition, wxSize(100, 50));
            dialog.m_pageTitles[i] = wxString::Format("page %d", i);
            top->Add(dialog.m_pages[i]);
        }
        // Finish Now and Finish carry the same id, so a search by id cannot tell them apart. The
        // tests reach the buttons through the member pointers instead.
        dialog.m_pFinishNowButton = new wxButton(&dialog, DialogAnswer::Ok, "Finish Now");
        dialog.m_pGoBackButton = new wxButton(&dialog, DialogAnswer::Backward, "Go Back");
        dialog.m_pContinueButton = new wxButton(&dialog, DialogAnswer::Forward, "Continue");
        dialog.m_pFinishButton = new wxButton(&dialog, DialogAnswer::Ok, "Finish");
        for (wxWindow* button :
            { static_cast<wxWindow*>(dialog.m_pFinishNowButton), static_cast<wxWindow*>(dialog.m_pGoBackButton),
                static_cast<wxWindow*>(dialog.m_pContinueButton), static_cast<wxWindow*>(dialog.m_pFinishButton) })
            top->Add(button);
        // No ShowPage has run yet, so all three panels are still visible and count in the fit. The
        // dialog starts large enough for the whole stack, and the sizer belongs to it from here
        // on.
        dialog.SetSizerAndFit(top);
        dialog.m_pageCount = 3;
    }
    clWizardDialog dialog;
};

// Calls ShowPage directly, without a modal loop, and reads the state it leaves: on the first page
// Finish Now and Continue, on the last one Go Back and Finish. The default button moves along,
// from Continue to Finish.
TEST_F(WizardWindowTest, FrameShowsOnePageWithTheButtonsOfItsPlace)
{
    ThreePages three(m_frame);
    clWizardDialog& d = three.dialog;
    d.ShowPage(0);
    EXPECT_EQ(d.m_currentPage, 0);
    EXPECT_TRUE(Shown(d.m_pages[0]));
    EXPECT_FALSE(Shown(d.m_pages[1]));
    EXPECT_TRUE(Shown(d.m_pFinishNowButton));
    EXPECT_TRUE(Shown(d.m_pContinueButton));
    EXPECT_FALSE(Shown(d.m_pGoBackButton));
    EXPECT_FALSE(Shown(d.m_pFinishButton));
    EXPECT_EQ(d.GetDefaultItem(), d.m_pContinueButton);
    EXPECT_EQ(d.m_pTitleText->GetLabel(), "page 0");

    // With page 0 current and three pages, these are the current page again, an index below the
    // range, the first one past it (3) and one far past it. Each must leave page 0 current.
    for (int refused : { 0, -1, 3, 10 }) {
        d.ShowPage(refused);
        EXPECT_EQ(d.m_currentPage, 0) << refused;
    }
    // Goes from 0 to 2 directly: ShowPage takes any valid index, not just a neighbour, and hides
    // the page it leaves.
    d.ShowPage(2);
    EXPECT_FALSE(Shown(d.m_pages[0]));
    EXPECT_TRUE(Shown(d.m_pages[2]));
    EXPECT_FALSE(Shown(d.m_pFinishNowButton));
    EXPECT_TRUE(Shown(d.m_pGoBackButton));
    EXPECT_FALSE(Shown(d.m_pContinueButton));
    EXPECT_TRUE(Shown(d.m_pFinishButton));
    EXPECT_EQ(d.GetDefaultItem(), d.m_pFinishButton);

    // A null slot can be current: the title and the buttons still follow.
    d.m_pages[1] = nullptr;
    // Only the slot was emptied; the panel that was in it is still a child of the dialog and is
    // destroyed with it.
    d.ShowPage(1);
    EXPECT_EQ(d.m_currentPage, 1);
    EXPECT_EQ(d.m_pTitleText->GetLabel(), "page 1");
    EXPECT_TRUE(Shown(d.m_pGoBackButton));
}

// Runs the frame modally, once per way of ending it. Escape has to answer Cancel from the first
// page, and the button route has to answer Ok from the last.
TEST_F(WizardWindowTest, FrameButtonsMoveAndEndTheDialog)
{
    // The tests that send keys or clicks show the owner frame first; those that only call methods
    // or process events by hand do without.
    ShowFrame();
    struct Case {
        const char* name;
        int key; // 0: click Continue twice, then Finish
        int answer;
    };
    const Case cases[]
        = { { "escape", WXK_ESCAPE, DialogAnswer::Cancel }, { "continue to the end and finish", 0, DialogAnswer::Ok } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own dialog, since the one before has been ended and may stand on
        // another page.
        ThreePages three(m_frame);
        clWizardDialog& d = three.dialog;
        d.ShowPage(0);
        // Stays at -1 when the script never gets to the last page, so a broken walk cannot pass
        // for page 2.
        int reached = -1;
        const int answer = RunModal(d, [&] {
            if (c.key != 0) {
                Key(c.key);
                return;
            }
            // The first move is a mouse click, followed by a wait so that its events are handled
            // before the next one; the second goes through Press. The page goes 0, 1, 2, and only
            // on page 2 is Finish shown.
            ClickCentre(d.m_pContinueButton);
            EXPECT_TRUE(qeltest::WaitForIdle());
            Press(d.m_pContinueButton);
            reached = d.m_currentPage;
            Press(d.m_pFinishButton);
        });
        EXPECT_EQ(answer, c.answer);
        if (c.key == 0) {
            EXPECT_EQ(reached, 2);
        }
    }
}

// The dialog gets a frame of its own, separate from m_main, so the call counts show which of the
// two was asked. The controls are plain ones that the dialog recognises by their ids.
TEST_F(WizardWindowTest, UpdateControlsOfTheFrame)
{
    qeltest::FakeFrameDialogs frame;
    clWizardDialog d(m_frame, &frame);
    auto* box = new wxCheckBox(&d, kUpdateCheckBoxId, "Check for updates:");
    auto* choice = new wxChoice(&d, kUpdateIntervalChoiceId);
    auto* software = new wxButton(&d, kUpdateSoftwareButtonId, "Software");
    auto* profiles = new wxButton(&d, kUpdateProfilesButtonId, "Profiles");
    box->SetValue(false);
    // SetValue on a check box sends no event, so the click is built by hand after the value is
    // set. ProcessEvent runs the handlers before it returns, which is why the choice can be
    // checked on the next line without a wait.
    wxCommandEvent click(wxEVT_CHECKBOX, kUpdateCheckBoxId);
    click.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(choice->IsEnabled());
    box->SetValue(true);
    // The same event is sent again, and its own integer is still 0. The choice is enabled this
    // time only because the handler looks at the box itself and not at a checked state in the
    // event.
    box->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(choice->IsEnabled());

    for (wxButton* button : { software, profiles }) {
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(press);
    }
    // One call for each of the two buttons. The count does not tell which part of the updater each
    // one asked for.
    EXPECT_EQ(frame.CallCount("RunUpdater"), 2);
    {
        // Without a frame the buttons do nothing.
        clWizardDialog alone(m_frame, nullptr);
        auto* button = new wxButton(&alone, kUpdateSoftwareButtonId, "Software");
        wxCommandEvent press(wxEVT_BUTTON, kUpdateSoftwareButtonId);
        press.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(press);
    }
    EXPECT_EQ(frame.CallCount("RunUpdater"), 2);
    EXPECT_FALSE(m_main.WasCalled("RunUpdater")); // the frame reachable from anywhere is not asked
}

// Starts on the device step, goes back twice to the introduction and then forward to the end,
// noting the title at each stop. That makes 1 + 2 + 6 = 9 titles, with the first two steps visited
// in both directions.
TEST_F(WizardWindowTest, WizardWalksItsStepsInOrder)
{
    ShowFrame();
    // rgbBox is whether the device step is expected to show the OnlyRgb control for that product
    // type: not for 101, but for 100.
    struct Case {
        int productType;
        bool rgbBox;
    };
    for (const Case& c : { Case { 101, false }, Case { 100, true } }) {
        SCOPED_TRACE(c.productType);
        SetupWizardServices services;
        services.frame = FrameTopicSet::Of(m_main);
        services.productType = c.productType;
        SetupWizard wizard(m_frame, services);
        EXPECT_EQ(wizard.GetTitle(), "Setup Wizard");
        EXPECT_EQ(wizard.GetSize(), wxSize(450, 515));
        std::vector<wxString> titles;
        std::vector<bool> goBackShown;
        std::vector<std::string> cut;
        // Looks at the page now showing and puts its title before each cut label, so the failure
        // text names the step. It has to run again after every move, because each page has labels
        // of its own.
        auto noteCutLabels = [&] {
            for (const std::string& line : qeltest::CutLabels(&wizard))
                cut.push_back(std::string(wizard.m_pTitleText->GetLabel().utf8_str()) + ": " + line);
        };
        bool rgbShown = false;
        const int answer = RunScripted(
            wizard,
            [&] {
                titles.push_back(wizard.m_pTitleText->GetLabel());
                noteCutLabels();
                // Read here, while the device step is the current page, and compared only after
                // the run.
                rgbShown = Shown(wizard.FindWindow(DevicePageId::OnlyRgb));
                Screenshot(wxString::Format("wizard-%d-start-step-2", c.productType), &wizard);
                Press(wizard.m_pGoBackButton);
                titles.push_back(wizard.m_pTitleText->GetLabel());
                Press(wizard.m_pGoBackButton);
                titles.push_back(wizard.m_pTitleText->GetLabel());
                goBackShown.push_back(Shown(wizard.m_pGoBackButton));
                // These screenshot names do not contain the product type, so they are taken in one
                // of the two cases only; the second would otherwise use the same names again.
                if (c.productType == 101)
                    Screenshot("wizard-introduction", &wizard);
                // The walk back ended on page 0, so m_pageCount - 1 presses reach the last page.
                // With the introduction and six numbered steps that is a count of 7 and six
                // presses.
                for (int step = 1; step < wizard.m_pageCount; ++step) {
                    Press(wizard.m_pContinueButton);
                    titles.push_back(wizard.m_pTitleText->GetLabel());
                    noteCutLabels();
                    if (c.productType == 101)
                        Screenshot(wxString::Format("wizard-step-%d", step), &wizard);
                }
                // Despite the name of the vector, its second entry is the Finish button on the
                // last page. The expected pair therefore reads: no Go Back on the introduction,
                // Finish at the end.
                goBackShown.push_back(Shown(wizard.m_pFinishButton));
                wizard.Close(); // the close box
            },
            [&wizard] { return wizard.Run(SetupWizard::kPrinterDevice, false); });
        EXPECT_EQ(answer, DialogAnswer::Cancel);
        EXPECT_EQ(rgbShown, c.rgbBox);
        const std::vector<wxString> expected
            = { "Step 2 of 6: Printer Device", "Step 1 of 6: Color Management", "Introduction",
                  "Step 1 of 6: Color Management", "Step 2 of 6: Printer Device", "Step 3 of 6: Printer Connection",
                  "Step 4 of 6: Media Set", "Step 5 of 6: Media Size", "Step 6 of 6: Collection" };
        EXPECT_EQ(titles, expected);
        EXPECT_EQ(goBackShown, (std::vector<bool> { false, true }));
        EXPECT_TRUE(cut.empty()) << qeltest::JoinedLines(cut);
        // The print section of the device page is never part of the wizard.
        EXPECT_FALSE(Shown(wizard.FindWindow(DevicePageId::AllPages)));
    }
}

// Checks the text without opening a window. The "\n- " before each name demands a list line of its
// own, so a step that is merely mentioned in a sentence would not do.
TEST_F(WizardWindowTest, IntroductionNamesEveryStep)
{
    const wxString text = SetupWizard::IntroductionText();
    for (const char* step :
        { "Color Management", "Printer Device", "Printer Connection", "Media Set", "Media Size", "Collection" })
        EXPECT_TRUE(text.Contains(wxString("\n- ") + step)) << step;
    EXPECT_TRUE(text.EndsWith("Click 'Continue' to begin."));
    EXPECT_EQ(SetupWizard::StepTitle(4, 6, "Media Set"), "Step 4 of 6: Media Set");
}

// Follows the printer model through the ticket: cleared to 0, left alone by a cancelled run, then
// set by choosing a device and finishing. Import readiness is compared after each of these states.
TEST_F(WizardWindowTest, FirstStartReachesAConfiguredPrinterSoThatImportWorks)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild()));
    // A reference into the session, which owns the manager. The session is declared before the
    // wizard and so is destroyed after it; keep that order, as the wizard works on this link.
    ComGUIManager& link = *session.manager;
    // The model the library starts with must be above 0, otherwise clearing it below would change
    // nothing and the first check would prove little.
    const int factoryModel = link.GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 0);
    ASSERT_GT(factoryModel, 0);
    // A first start without a printer model: import would ask for the wizard.
    link.SetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 0, -1, 1);
    EXPECT_FALSE(ComputeWorkflowInputState(&link, false));

    ShowFrame();
    SetupWizardServices services;
    services.frame = FrameTopicSet::Of(m_main);
    services.ticketAccess = &link;
    services.productType = 101;
    SetupWizard wizard(m_frame, services);

    // Cancelled: nothing saved, the input state follows the (unconfigured) printer.
    int answer = RunScripted(
        wizard, [&] { wizard.Close(); }, [&wizard] { return wizard.Run(SetupWizard::kPrinterDevice, false); });
    EXPECT_EQ(answer, DialogAnswer::Cancel);
    // The default passed here is -1, so a 0 means that the value is really stored and not just
    // absent.
    EXPECT_EQ(link.GetTicketInt(kTicketKindWorkflow, 1, "Workflow/InputState", -1), 0);

    wxString chosen;
    answer = RunScripted(
        wizard,
        [&] {
            // The control is reached through its item list interface, which is enough for counting
            // and selecting. The cast goes sideways from wxWindow and gives null if the window is
            // missing or holds no items.
            auto* device = dynamic_cast<wxItemContainer*>(wizard.FindWindow(DevicePageId::DeviceChoice));
            // Inside the lambda an ASSERT returns from the script only; the test function itself
            // goes on.
            ASSERT_NE(device, nullptr);
            ASSERT_GT(device->GetCount(), 1u);
            // The first entry asks to choose; the next one is a printer model.
            const int index = device->GetCount() > 1 ? 1 : 0;
            // The same control once more, now as a window, because the item interface has no event
            // handler to send the event to.
            auto* control = wizard.FindWindow(DevicePageId::DeviceChoice);
            device->SetSelection(index);
            chosen = device->GetString(index);
            // SetSelection changes the choice silently, so the event a user's pick would cause is
            // sent by hand, with the index and text of the new entry.
            wxCommandEvent event(wxEVT_CHOICE, DevicePageId::DeviceChoice);
            event.SetEventObject(control);
            event.SetInt(index);
            event.SetString(chosen);
            control->GetEventHandler()->ProcessEvent(event);
            EXPECT_TRUE(qeltest::WaitForIdle());
            Screenshot("wizard-device-chosen", &wizard);
            // Finish Now ends the run from step 2: the connection, media and collection steps are
            // not visited, and the printer must still come out configured.
            Press(wizard.m_pFinishNowButton);
        },
        [&wizard] { return wizard.Run(SetupWizard::kPrinterDevice, false); });
    EXPECT_EQ(answer, DialogAnswer::Ok);
    EXPECT_GT(link.GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 0), 0) << chosen;
    // The opposite of the result before the wizard ran, with the same arguments; what changed in
    // between is the printer chosen in the dialog.
    EXPECT_TRUE(ComputeWorkflowInputState(&link, false));
    EXPECT_EQ(link.GetTicketInt(kTicketKindWorkflow, 1, "Workflow/InputState", -1), 1);
    // Paused job input keeps the workflow from taking jobs.
    EXPECT_FALSE(ComputeWorkflowInputState(&link, true));
}

// The collection step lists the collection presets and shows the workflow default's; choosing one and finishing
// gives the workflow defaults that preset's name, id and layout; a cancelled choice writes nothing.
TEST_F(WizardWindowTest, CollectionStepChoosesThePresetOfNewCollections)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild()));
    ComGUIManager& link = *session.manager;
    // CreateTicket returns the id of the new preset. A negative number is treated as failure,
    // since the writes below need a valid id.
    const int preset = link.CreateTicket(kTicketKindCollectionPreset);
    ASSERT_GE(preset, 0);
    link.SetTicketString(kTicketKindCollectionPreset, preset, "Nesting/PresetName", "Contact sheet 6x4");
    link.SetTicketInt(kTicketKindCollectionPreset, preset, "Nesting/PagesPerSheet", 24);
    link.SetTicketInt(kTicketKindCollectionPreset, preset, "Nesting/ContactSheetMode", 1);
    link.SetTicketDouble(kTicketKindCollectionPreset, preset, "Nesting/GapHorizontal", 3.5);
    // With this id in the workflow the step is expected to open on "None", so the preset id read
    // after finishing can only come from the choice made in between.
    link.SetTicketInt(kTicketKindWorkflow, 1, "Nesting/PresetID", -2);

    ShowFrame();
    SetupWizardServices services;
    services.frame = FrameTopicSet::Of(m_main);
    services.ticketAccess = &link;
    services.productType = 101;
    SetupWizard wizard(m_frame, services);
    ASSERT_NE(wizard.GetCollectionStep(), nullptr);
    wxChoice* choice = wizard.GetCollectionStep()->GetChoice();
    ASSERT_NE(choice, nullptr);
    // Selects by text and then sends the event, since SetStringSelection sends none. The index is
    // read after the selection, so the event carries the new one. A name not in the list would
    // leave the selection as it was.
    const auto choose = [choice](const wxString& name) {
        choice->SetStringSelection(name);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(choice->GetSelection());
        choice->GetEventHandler()->ProcessEvent(event);
    };

    wxString title;
    // Opens directly on the last step, so Finish is the button to press there and no Continue is
    // needed.
    int answer = RunScripted(
        wizard,
        [&] {
            title = wizard.m_pTitleText->GetLabel();
            EXPECT_TRUE(Shown(choice));
            EXPECT_EQ(choice->GetStringSelection(), "None");
            EXPECT_NE(choice->FindString("Contact sheet 6x4"), wxNOT_FOUND);
            choose("Contact sheet 6x4");
            EXPECT_TRUE(qeltest::WaitForIdle());
            Screenshot("wizard-collection-step", &wizard);
            Press(wizard.m_pFinishButton);
        },
        [&wizard] { return wizard.Run(SetupWizard::kCollection, false); });
    EXPECT_EQ(answer, DialogAnswer::Ok);
    EXPECT_EQ(title, "Step 6 of 6: Collection");
    // The id alone would not show that the layout was copied. The checks after it read the
    // workflow's own values, which must equal those written to the preset above: 24 pages, mode 1
    // and a gap of 3.5.
    EXPECT_EQ(link.GetTicketInt(kTicketKindWorkflow, 1, "Nesting/PresetID", 0), preset);
    EXPECT_EQ(link.GetTicketString(kTicketKindWorkflow, 1, "Nesting/PresetName", ""), "Contact sheet 6x4");
    EXPECT_EQ(link.GetTicketInt(kTicketKindWorkflow, 1, "Nesting/PagesPerSheet", 0), 24);
    EXPECT_EQ(link.GetTicketInt(kTicketKindWorkflow, 1, "Nesting/ContactSheetMode", 0), 1);
    EXPECT_DOUBLE_EQ(link.GetTicketDouble(kTicketKindWorkflow, 1, "Nesting/GapHorizontal", 0), 3.5);

    // The next run shows the stored preset; "None" chosen and then cancelled changes nothing.
    answer = RunScripted(
        wizard,
        [&] {
            // The same wizard object is run a second time, so a run must leave it fit for another.
            EXPECT_EQ(choice->GetStringSelection(), "Contact sheet 6x4");
            choose("None");
            wizard.Close();
        },
        [&wizard] { return wizard.Run(SetupWizard::kCollection, false); });
    EXPECT_EQ(answer, DialogAnswer::Cancel);
    // Still the id stored by the first run, neither the -2 from before it nor a value for "None".
    EXPECT_EQ(link.GetTicketInt(kTicketKindWorkflow, 1, "Nesting/PresetID", 0), preset);
}

// As the program opens it: shown modally with nothing raising it or giving it the keyboard, Escape on the
// introduction and on a later step cancels, as its introduction says.
TEST_F(WizardWindowTest, EscapeCancelsTheWizardOnEveryStep)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild()));
    ShowFrame();
    SetupWizardServices services;
    services.frame = FrameTopicSet::Of(m_main);
    services.ticketAccess = session.manager.get();
    services.productType = 101;
    SetupWizard wizard(m_frame, services);
    // The casts give all entries the type int, which the braced list needs to have a single
    // element type. The same wizard is run for each step, so every pass also starts from a
    // cancelled one.
    for (int step : { 0, static_cast<int>(SetupWizard::kPrinterDevice), static_cast<int>(SetupWizard::kMediaSet) }) {
        SCOPED_TRACE(step);
        m_frame->Raise();
        EXPECT_TRUE(qeltest::WaitForIdle());
        // Run does not return until the dialog ends, so the key has to be arranged beforehand. The
        // timer fires inside the modal loop, waits until the wizard is on screen and idle, and
        // only then sends Escape.
        wxTimer escape;
        escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            SpinUntil([&wizard] { return wizard.IsShownOnScreen(); });
            EXPECT_TRUE(qeltest::WaitForIdle());
            Key(WXK_ESCAPE);
        });
        // Ends a run that Escape did not. The answer -99 differs from Cancel, so the check fails
        // instead of the test hanging. Both timers are local to the pass and stop when destroyed,
        // so a late one cannot end the next step's run.
        wxTimer giveUp;
        giveUp.Bind(wxEVT_TIMER, [&wizard](wxTimerEvent&) {
            // EndModal is only valid while the dialog is modal, and the timer may fire at another
            // moment.
            if (wizard.IsModal())
                wizard.EndModal(-99);
        });
        // Both timers are one-shot and start before Run: the key after a tenth of a second, the
        // fallback after eight.
        escape.StartOnce(100);
        giveUp.StartOnce(8000);
        EXPECT_EQ(wizard.Run(step, false), DialogAnswer::Cancel);
    }
}

// The wizard calls the frame it was given, not the process-wide one: that frame is asked for attention and themes
// the wizard, the published one is not called.
TEST_F(WizardWindowTest, WizardReachesTheFrameItWasGiven)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild()));
    ShowFrame();
    // A second main frame beside m_main. It is declared before the wizard so that it outlives it,
    // as the wizard is given a topic set made from it.
    qeltest::FakeMainFrame owner(false);
    SetupWizardServices services;
    services.frame = FrameTopicSet::Of(owner);
    services.ticketAccess = session.manager.get();
    services.productType = 101;
    SetupWizard wizard(m_frame, services);
    const int answer = RunScriptedFor(
        wizard, [&] { Key(WXK_ESCAPE); }, [&wizard] { return wizard.Run(0, false); });
    EXPECT_EQ(answer, DialogAnswer::Cancel);
    // Exactly one request in the whole run, and none at the other frame. The theme calls below are
    // only required to happen at least once.
    EXPECT_EQ(owner.CallCount("RequestAttentionIfInactive"), 1);
    EXPECT_EQ(m_main.CallCount("RequestAttentionIfInactive"), 0);
    for (const char* operation : { "RegisterThemedWindow", "ApplyThemeToWindow" }) {
        SCOPED_TRACE(operation);
        EXPECT_GE(owner.CallCount(operation), 1);
    }
}

// A configured printer is what the device step shows, not the request to choose one.
TEST_F(WizardWindowTest, DeviceStepShowsTheConfiguredPrinter)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild()));
    ComGUIManager& link = *session.manager;
    const int model = link.GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 0);
    ASSERT_GT(model, 0);
    // The model number read from the printer ticket serves as the ticket id in the model info,
    // where the display name is stored.
    const wxString name
        = link.GetTicketString(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Manufacturer/PrnName", "");
    // An empty name would also match a device choice with nothing selected, so the comparison at
    // the end would mean nothing.
    ASSERT_FALSE(name.empty());

    ShowFrame();
    SetupWizardServices services;
    services.frame = FrameTopicSet::Of(m_main);
    services.ticketAccess = &link;
    services.productType = 101;
    SetupWizard wizard(m_frame, services);
    wxString shown;
    const int answer = RunScripted(
        wizard,
        [&] {
            auto* device = dynamic_cast<wxChoice*>(wizard.FindWindow(DevicePageId::DeviceChoice));
            ASSERT_NE(device, nullptr);
            // Copied while the wizard is open and compared after it has ended.
            shown = device->GetStringSelection();
            Screenshot("wizard-device-configured", &wizard);
            wizard.Close();
        },
        [&wizard] { return wizard.Run(SetupWizard::kPrinterDevice, false); });
    EXPECT_EQ(answer, DialogAnswer::Cancel);
    EXPECT_EQ(shown, name);
}

// The workflow takes jobs only when the configured model's own settings name a media profile; a path left in the
// printer settings alone is no profile of that model.
TEST_F(WizardWindowTest, InputStateFollowsTheModelsOwnMediaProfile)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild()));
    ComGUIManager& link = *session.manager;
    const int model = link.GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 0);
    ASSERT_GT(model, 0);
    // modelPath goes to the model's ticket and printerPath to the printer's; `input` is the
    // expected result. Only a path in the first with `paused` false gives true.
    struct Case {
        const char* name;
        const char* modelPath;
        const char* printerPath;
        bool paused;
        bool input;
    };
    const Case cases[] = {
        { "model's profile", "$(PAPER)/A.zmp", "", false, true },
        { "model's profile, input paused", "$(PAPER)/A.zmp", "", true, false },
        { "printer settings only", "", "$(PAPER)/A.zmp", false, false },
        { "none", "", "", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both paths are written in every case, empty ones too, because the cases share one
        // session. Without that, "printer settings only" would still find the model path left by
        // the case before it and give true.
        link.SetTicketString(kTicketKindPrinterModel, model, "Output/Prn/Linearization/BPLPath", c.modelPath, 0, 1);
        link.SetTicketString(kTicketKindPrinter, 1, "Output/Prn/Linearization/BPLPath", c.printerPath, -1, 1);
        EXPECT_EQ(ComputeWorkflowInputState(&link, c.paused), c.input);
    }
}

// Against the server every step is filled (colour presets and their profiles, printers, media): no text is cut, in
// English and in German.
void WalkEveryStepAgainstTheServer(
    WizardWindowTest& test, wxWindow* owner, const wxString& shot, std::vector<std::string>& cut, int& answer)
{
    // Session and wizard live only as long as this call, so each language starts from a new pair.
    // ASSERT needs a function without a return value, which is why the findings leave through
    // `cut` and `answer`.
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild()));
    SetupWizardServices services;
    services.frame = test.Topics();
    services.ticketAccess = session.manager.get();
    services.productType = 101;
    SetupWizard wizard(owner, services);
    answer = test.RunScriptedFor(
        wizard,
        [&] {
            for (int step = 0; step < wizard.m_pageCount; ++step) {
                // Page 0 is already showing after Run(0), so the first pass presses nothing and
                // looks at the introduction.
                if (step > 0)
                    WizardWindowTest::Press(wizard.m_pContinueButton);
                // The step's labels get their sizes once the window system has answered the layout: a label still
                // cut when the deadline passes is cut for good.
                qeltest::WaitFor([&wizard] { return qeltest::CutLabels(&wizard).empty(); });
                // Asked again after the wait, whose result is not used: an empty list adds
                // nothing, and whatever is still cut is recorded with its step's title.
                for (const std::string& line : qeltest::CutLabels(&wizard))
                    cut.push_back(std::string(wizard.m_pTitleText->GetLabel().utf8_str()) + ": " + line);
                if (step == 1 || step == 3)
                    test.ScreenshotFor(wxString::Format("%s-step-%d", shot, step), &wizard);
            }
            wizard.Close();
        },
        [&wizard] { return wizard.Run(0, false); });
}

// The caller checks `cut` only after the whole walk, so one failure lists the cut labels of all
// steps together.
TEST_F(WizardWindowTest, EveryStepShowsItsTextsWholeWithTheServersValues)
{
    ShowFrame();
    std::vector<std::string> cut;
    int answer = 0;
    WalkEveryStepAgainstTheServer(*this, m_frame, "wizard-with-server", cut, answer);
    EXPECT_EQ(answer, DialogAnswer::Cancel);
    EXPECT_TRUE(cut.empty()) << qeltest::JoinedLines(cut);
}

// Last in this program: the German dictionary is taken back at its end, but nothing after it relies on that.
TEST_F(WizardWindowTest, EveryStepShowsItsTextsWholeInGerman)
{
    // Dropping the instance first makes GetInstance create a new one, so no earlier dictionary is
    // carried over. The language is set before LoadDictionary, and both come before the wizard is
    // built, as its labels get their texts then.
    clTranslator::DeleteInstance();
    clTranslator* translator = clTranslator::GetInstance();
    translator->GetLanguageSettings().SetLanguageForSystem(1031, wxLANGUAGE_GERMAN);
    ASSERT_TRUE(translator->LoadDictionary(wxString(qeltest::SourceDir()) + "/Dictionary/" + kStringsFileBaseName));
    ShowFrame();
    std::vector<std::string> cut;
    int answer = 0;
    WalkEveryStepAgainstTheServer(*this, m_frame, "wizard-with-server-de", cut, answer);
    // The wizard was local to the walk and is gone by now, so no window with German texts outlives
    // the translator.
    clTranslator::DeleteInstance();
    EXPECT_EQ(answer, DialogAnswer::Cancel);
    EXPECT_TRUE(cut.empty()) << qeltest::JoinedLines(cut);
}

} // namespace
