// The footer tab against the stand-in server: both footers load and save in the workflow defaults, showing a job
// writes nothing into it, the footer type switch keeps the user's own check boxes, the collection footer offers
// no file name or Exif fields, and footer images are chosen (pictures only, never replacing a file unasked) and
// deleted (never while a job uses them, never outside the logo folder).
#include "FakeMainFrame.h"
#include "Platform/Palindo/ComInterface.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "Tests/controls/CtlWindowFixture.h"
#include "Tests/preview/StandInSession.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/Units.h"
#include "core/clTranslator.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyBase.h"
#include "properties/color/ColorPresets.h"
#include "properties/layout/clPropertyFooter.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using B = clPropertyBase;

// Stands in for the layout preview. It answers every query with "nothing found" or 0, so the panel
// gets no page placement and no clones from it. The one call it keeps is the control change, which
// a test reads back from `changes`.
class RecordingLink : public clLayoutPreviewLink {
public:
    // The window and the double value are dropped. A change that carries its news in the double
    // alone is recorded with its id and sheet but without that number, so tests can check only the
    // int and the text.
    void OnLayoutPageControlChanged(int id, wxWindow*, int intValue, double, const wxString& text, int sheet) override
    {
        changes.push_back({ id, intValue, text, sheet });
    }
    bool FindPagePlacement(int, int, int, int, CollectionPagePlacement&) override { return false; }
    bool ApplyPagePlacement(int, const CollectionPagePlacement&, int) override { return false; }
    int CountPageClones(int, int, int) override { return 0; }
    void AddPageClones(int, int) override { }
    void RemoveAllClones() override { }
    void SetPagesPerSheet(int) override { }
    void MergeSheetsOnRoll() override { }
    int GetSheetCloneState(int, int) override { return 0; }
    void ClearLayoutModified() override { }

    struct Change {
        int id;
        int intValue;
        wxString text;
        int sheet;
    };
    // In order of arrival, so `changes.back()` is the latest change the panel reported.
    std::vector<Change> changes;
};

// Fixture for the footer tab of a real PropertiesLayout on a ComGUIManager. Tests put values into
// tickets, call `panel->Load`, work the controls through Fire and its helpers, call `panel->Save`
// and read the tickets again. Open leaves both footers ready for use, while OpenFooterTab stops
// with the collection footer still unbuilt. Dialogs are replaced by callbacks that record what was
// asked, so no test waits for a person.
class FooterPageWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        // Reset before the hooks below are set, so hooks left by an earlier test cannot stay in
        // the ones this fixture does not replace.
        ResetColorPageDialogs();
        m_frame->SetSize(700, 1000);
        ColorPageDialogs& dialogs = GetColorPageDialogs();
        // The hooks capture `this` and sit in an object outside the fixture. They have to be taken
        // out again in TearDown, or they would point to a destroyed fixture.
        dialogs.askYesNo = [this](wxWindow*, const wxString& message, const wxString&) {
            questions.push_back(message);
            return answer;
        };
        dialogs.showMessage
            = [this](wxWindow*, const wxString& message, const wxString&, bool) { messages.push_back(message); };
        dialogs.reveal = [this](const wxString& path) {
            revealed.push_back(path);
            return true;
        };
        // The chooser hook is static and so is shared by all tests. An empty `chosenFile` plays
        // the user cancelling the file dialog, and `chooserCalls` counts that call too.
        clPropertyFooter::SetImageChooser([this](wxWindow*, wxString& path) {
            ++chooserCalls;
            if (chosenFile.empty())
                return false;
            path = chosenFile;
            return true;
        });
    }
    void TearDown() override
    {
        // The hooks go before the base class tears down, so that nothing run while the windows
        // close can still call into this fixture.
        clPropertyFooter::SetImageChooser(nullptr);
        ResetColorPageDialogs();
        CtlWindowFixture::TearDown();
    }

    // Brings both footers to the state most tests need: after it `sheetTab` has its controls
    // without having been selected. An ASSERT in here leaves only this helper, not the test that
    // called it.
    void Open(PageMode::Mode mode)
    {
        OpenFooterTab(mode);
        footer = panel->GetFooterGroup();
        ASSERT_NE(nullptr, footer);
        pageTab = footer->GetTab(clPropertyFooter::kPageTab);
        sheetTab = footer->GetTab(clPropertyFooter::kCollectionTab);
        // The two tabs use the same control ids, so a test tells the footers apart only by the
        // window it searches. Were both the same window, checks on one footer would silently read
        // the other.
        ASSERT_NE(pageTab, sheetTab);
    }
    // The footer tab built as on its first show, its collection footer tab still waiting.
    void OpenFooterTab(PageMode::Mode mode)
    {
        ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
        // A borrowed pointer: the session keeps ownership of the manager.
        server = session.manager.get();
        panel = new PropertiesLayout(m_panel, mode, nullptr, FrameTopicSet::Of(frame));
        m_sizer->Add(panel, 1, wxEXPAND);
        CreateLayoutNotebook(panel, false, true);
        notebook = B::FindControl<wxNotebook>(panel, kPropertyNotebookId);
        ASSERT_NE(nullptr, notebook);
        // The pages are handed over in notebook order, the same order by which `kFooterTab` picks
        // the page to build below.
        std::vector<wxWindow*> pages;
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            pages.push_back(notebook->GetPage(i));
        panel->AttachPages(pages);
        // Ticket access, preview link and built handler are set before BuildTab, so that they are
        // in place while the tab's controls are made.
        panel->SetTicketAccess(server);
        panel->SetLayoutPreviewLink(&link);
        if (tabBuilt)
            panel->SetTabBuiltHandler(tabBuilt);
        // Only the footer page is built. The other pages of the notebook are not asked for here.
        ASSERT_TRUE(panel->BuildTab(notebook->GetPage(PropertiesLayout::kFooterTab)));
        sheets = B::FindControl<wxNotebook>(panel, FooterId::Notebook);
        ASSERT_NE(nullptr, sheets);
        ASSERT_EQ(2u, sheets->GetPageCount());
        pageTab = sheets->GetPage(0);
        // The logo folder comes from the server's own system ticket, so files the tests write land
        // where the code under test looks for them.
        logoFolder = server->GetTicketString(kTicketKindSystem, 0, "System/Folders/Logo", "");
        ASSERT_FALSE(logoFolder.empty());
        // Creates missing parent folders too, and does not mind a folder that is already there.
        wxFileName::Mkdir(logoFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        m_panel->Layout();
    }

    // What the owner does with the tab once it is built (none: the tab shows all it has).
    std::function<void(wxWindow*)> tabBuilt;

    // In wxWidgets, setting a check box or a choice from code sends no event, so the tests send it
    // themselves. The handlers run before this returns. The event's int is filled for check boxes
    // only; for a choice it stays 0, and a handler has to ask the control for its selection.
    template <typename Event = wxCommandEvent> void Fire(wxWindow* control, wxEventType type)
    {
        Event event(type, control->GetId());
        event.SetEventObject(control);
        if (auto* box = dynamic_cast<wxCheckBox*>(control))
            event.SetInt(box->GetValue() ? 1 : 0);
        control->ProcessWindowEvent(event);
    }
    void ChooseData(wxWindow* tab, int id, intptr_t data)
    {
        auto* choice = B::FindControl<wxChoice>(tab, id);
        ASSERT_NE(nullptr, choice) << id;
        // Looks the entry up by its client data, not its position, because the two footers offer
        // lists of different length. -1 means the list has no such entry and fails the assert
        // below.
        const int index = B::FindClientData(tab, id, reinterpret_cast<void*>(data), -1);
        ASSERT_GE(index, 0) << id << " " << data;
        choice->SetSelection(index);
        Fire(choice, wxEVT_CHOICE);
    }
    void Tick(wxWindow* tab, int id, bool on)
    {
        auto* box = B::FindControl<wxCheckBox>(tab, id);
        ASSERT_NE(nullptr, box) << id;
        // The value is set before the event is sent, since Fire copies the box's state into the
        // event.
        box->SetValue(on);
        Fire(box, wxEVT_CHECKBOX);
    }
    void Click(wxWindow* tab, int id)
    {
        wxWindow* button = tab->FindWindow(id);
        ASSERT_NE(nullptr, button) << id;
        Fire(button, wxEVT_BUTTON);
    }
    // Makes a job ticket that belongs to the given workflow. The workflow matters to the deletion
    // test, where jobs of workflow 1 block a logo and a job of workflow 2 does not.
    int NewJob(int workflow)
    {
        const int id = server->CreateTicket(kTicketKindJob);
        EXPECT_GE(id, 0);
        server->SetTicketInt(kTicketKindJob, id, "Job/Identification/WorkflowID", workflow, -1, 1);
        return id;
    }
    // A logo ticket as the server makes one for a file of its logo folder.
    int AddLogo(const wxString& fileName, bool writeFile = true)
    {
        const int id = server->CreateTicket(kTicketKindJob);
        // The name is stored with the `$(LOGO)/` prefix, not as a full path, which is also the
        // form a footer's logo setting takes when saved.
        server->SetTicketString(kTicketKindJob, id, "Input/Filename", "$(LOGO)/" + fileName, -1, 1);
        // The ids gather over the calls and the whole list is written again each time. The image
        // list shows them in this order: after "first.jpg" and "second.jpg", the second logo is
        // entry 1.
        logoIds.Add(id);
        EXPECT_TRUE(server->SetTicketIntArray(kTicketKindSystem, 1, "System/Logo/TicketID", logoIds));
        // The file is written under its base name. A name such as "../escape.jpg" would therefore
        // land inside the logo folder, which is why the deletion test passes false and places its
        // own file.
        if (writeFile)
            qeltest::WriteFileBytes(
                logoFolder + "/" + FooterImageBaseName(fileName), std::string("\xFF\xD8\xFF\xE0", 4));
        return id;
    }
    // Returns the entries in display order. A missing choice gives an empty list as well, so an
    // empty result does not prove that the control exists.
    std::vector<wxString> Items(wxWindow* tab, int id)
    {
        std::vector<wxString> items;
        if (auto* choice = B::FindControl<wxChoice>(tab, id)) {
            for (unsigned i = 0; i < choice->GetCount(); ++i)
                items.push_back(choice->GetString(i));
        }
        return items;
    }
    void Shoot(const wxString& name)
    {
        // The picture is taken from the screen, not drawn from the window, so the frame must be
        // visible, the footer page in front and painting finished before the grab. Otherwise the
        // image would show what was there before.
        ShowFrame();
        notebook->SetSelection(5);
        qeltest::SpinUntil([this] { return notebook->GetCurrentPage()->IsShownOnScreen(); });
        EXPECT_TRUE(qeltest::WaitForIdle());
        const wxImage shot = qeltest::GrabScreen(m_frame->GetScreenRect());
        EXPECT_TRUE(shot.SaveFile(qeltest::ArtifactDir() + "/" + name, wxBITMAP_TYPE_PNG));
    }

    // The strip choice keeps "no strip" as a code: with a control strip whose file is named like the "None"
    // entry (`noneText`, as the language shows it), a footer without a strip shows "no strip" (the first entry),
    // the strip of that name shows as the strip, and each is saved as what it is.
    void CheckStripNamedLikeNone(const wxString& noneText)
    {
        // Makes sure the expected language is active. In another language the strip's name would
        // differ from the "no strip" entry and the checks below would no longer test the clash.
        ASSERT_EQ(noneText, Translate("None"));
        wxArrayString strips;
        // Two strips plus the "no strip" entry make the three entries counted below. The first
        // strip lands at index 1 with the same text as index 0.
        strips.Add("$(CONTROLSTRIP)/" + noneText);
        strips.Add("$(CONTROLSTRIP)/Fogra");
        ASSERT_TRUE(server->SetTicketStringArray(kTicketKindSystem, 1, "System/ControlStrip", strips));
        struct Case {
            const char* name;
            bool on;
            wxString file;
            int selection; // 0 "no strip", 1 the strip named like it, 2 the other strip
        };
        // Mode and file are varied separately. A file name with the mode off still counts as no
        // strip, and a strip that is switched on but not in the list shows entry 0 although its
        // stored mode stays on.
        const Case cases[] = {
            { "no strip, the file naming the look-alike", false, "$(CONTROLSTRIP)/" + noneText, 0 },
            { "the strip named like no strip", true, "$(CONTROLSTRIP)/" + noneText, 1 },
            { "another strip", true, "$(CONTROLSTRIP)/Fogra", 2 },
            { "a strip no longer offered", true, "$(CONTROLSTRIP)/Gone", 0 },
            { "no strip after a strip", false, wxString(), 0 },
        };
        auto* choice = B::FindControl<wxChoice>(pageTab, FooterId::StripChoice);
        ASSERT_NE(nullptr, choice);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            server->SetTicketBool(kTicketKindWorkflow, 1, "Footer/ControlstripMode", c.on, -1, 1);
            server->SetTicketString(kTicketKindWorkflow, 1, "Footer/ControlstripFile", c.file, -1, 1);
            ASSERT_EQ(0, panel->Load(1));
            ASSERT_EQ(3u, choice->GetCount());
            // Entries 0 and 1 read the same, so a lookup by text could not tell them apart. The
            // selection index checked next is what proves the right one was found.
            EXPECT_EQ(noneText, choice->GetString(0));
            EXPECT_EQ(noneText, choice->GetString(1));
            EXPECT_EQ(c.selection, choice->GetSelection());
            // The values stay the ticket's: showing a job changes nothing of it.
            EXPECT_EQ(c.on, footer->GetValues(clPropertyFooter::kPageTab).stripOn);
            EXPECT_FALSE(panel->IsModified());
        }
        // Back from the controls: the choice's code decides, not its text.
        struct Choice {
            const char* name;
            int selection;
            bool on;
            wxString file;
        };
        // The order matters: the first choice saves a strip as on, so the second one starts from a
        // stored strip and has to clear both the mode and the file.
        const Choice choices[] = {
            { "the strip named like no strip", 1, true, "$(CONTROLSTRIP)/" + noneText },
            { "no strip", 0, false, wxString() },
        };
        for (const Choice& c : choices) {
            SCOPED_TRACE(c.name);
            ASSERT_EQ(0, panel->Load(1));
            // For entry 1 this first goes to 0, for entry 0 it first goes to 2. Each pass thus
            // ends with a real change to the entry under test.
            choice->SetSelection(c.selection == 0 ? 2 : 0); // away first, so that the choice below is a change
            Fire(choice, wxEVT_CHOICE);
            choice->SetSelection(c.selection);
            Fire(choice, wxEVT_CHOICE);
            panel->Save();
            EXPECT_EQ(c.on, footer->GetValues(clPropertyFooter::kPageTab).stripOn);
            // The fallback passed to the getter is the opposite of the expected value, so an item
            // missing from the ticket fails the check and does not pass by luck. "unset" does the
            // same for the file below, where an empty string is a valid result.
            EXPECT_EQ(c.on, server->GetTicketBool(kTicketKindWorkflow, 1, "Footer/ControlstripMode", !c.on));
            EXPECT_EQ(c.file, server->GetTicketString(kTicketKindWorkflow, 1, "Footer/ControlstripFile", "unset"));
        }
    }

    // Owns the manager that `server` points to, so the pointer is good only as long as this
    // session keeps it.
    StandInSession session;
    ComGUIManager* server = nullptr;
    qeltest::FakeMainFrame frame;
    RecordingLink link;
    PropertiesLayout* panel = nullptr;
    wxNotebook* notebook = nullptr;
    wxNotebook* sheets = nullptr;
    clPropertyFooter* footer = nullptr;
    wxWindow* pageTab = nullptr;
    wxWindow* sheetTab = nullptr;
    wxString logoFolder;
    wxArrayInt logoIds;
    // What the replaced dialogs were asked or told. Tests that check several cases clear these
    // lists between them, or counts from an earlier case would be included.
    std::vector<wxString> questions;
    std::vector<wxString> messages;
    std::vector<wxString> revealed;
    // Questions are answered with yes unless a test says otherwise, so a test that expects nothing
    // to be deleted cannot rely on a refused question.
    int answer = kPresetAnswerYes;
    wxString chosenFile;
    int chooserCalls = 0;
};

} // namespace

// Covers the full way of the values from ticket to controls and back, with edits on both footers
// before a single save. That shows the two sets of values are kept apart under `Footer/` and
// `Footer/Nesting/`.
TEST_F(FooterPageWindowTest, WorkflowDefaultsLoadAndSaveBothFooters)
{
    Open(PageMode::Preferences);
    server->SetTicketBool(kTicketKindWorkflow, 1, "Footer/UseFooter", true, -1, 1);
    // The stored 2 is shown as the custom type below, and the ISO type chosen later is stored as
    // 1.
    server->SetTicketInt(kTicketKindWorkflow, 1, "Footer/Type", 2, -1, 1);
    server->SetTicketString(kTicketKindWorkflow, 1, "Footer/UserDefComment", "Proof A", -1, 1);
    server->SetTicketBool(kTicketKindWorkflow, 1, "Footer/Show/UserDefComment", true, -1, 1);
    server->SetTicketDouble(kTicketKindWorkflow, 1, "Footer/Nesting/Job2Footer", 12.0, -1, 1);
    ASSERT_EQ(0, panel->Load(1));
    // Loading fills the controls, and that must not count as an edit by the user.
    EXPECT_FALSE(panel->IsModified());
    EXPECT_EQ(
        kFooterCustom, reinterpret_cast<intptr_t>(B::GetSelectedClientData(pageTab, FooterId::TypeChoice, nullptr)));
    EXPECT_EQ("Proof A", B::GetTextValue(pageTab, FooterId::CustomText, ""));
    EXPECT_TRUE(B::GetCheck(pageTab, FooterId::CustomTextCheck, false));
    EXPECT_TRUE(B::IsEnabled(pageTab, FooterId::CustomText));
    // The preferences' own ticket takes the CC3 item of a footer in use.
    EXPECT_TRUE(server->GetTicketBool(kTicketKindWorkflow, 1, "Footer/Show/CC3", false));

    // Choosing a type is the one step on the collection tab that can turn its footer on. The
    // checks after the save expect `UseFooter` and the profile item to be set although no box was
    // ticked for them.
    ChooseData(sheetTab, FooterId::TypeChoice, kFooterIso);
    Tick(pageTab, FooterId::CustomTextCheck, false);
    EXPECT_TRUE(panel->IsModified());
    // The text field follows its check box at once, not only after a save or a new load.
    EXPECT_FALSE(B::IsEnabled(pageTab, FooterId::CustomText));
    auto* font = B::FindControl<wxSpinCtrlDbl>(sheetTab, FooterId::FontSize);
    ASSERT_NE(nullptr, font);
    font->SetValue(9.0);
    // The spin control needs a wxSpinEvent, which is why Fire takes the event class as a template
    // argument.
    Fire<wxSpinEvent>(font, wxEVT_SPINCTRL);
    panel->Save();
    EXPECT_FALSE(panel->IsModified());
    EXPECT_TRUE(server->GetTicketBool(kTicketKindWorkflow, 1, "Footer/Nesting/UseFooter", false));
    EXPECT_EQ(1, server->GetTicketInt(kTicketKindWorkflow, 1, "Footer/Nesting/Type", -1));
    EXPECT_TRUE(server->GetTicketBool(kTicketKindWorkflow, 1, "Footer/Nesting/Show/Profiles", false));
    EXPECT_FALSE(server->GetTicketBool(kTicketKindWorkflow, 1, "Footer/Show/UserDefComment", true));
    EXPECT_EQ(9, server->GetTicketInt(kTicketKindWorkflow, 1, "Footer/Nesting/FontSize", -1));
    // The page footer's font size is its own: the change on the collection tab left it alone.
    EXPECT_EQ(6, B::GetIntValue(pageTab, FooterId::FontSize, -1));
    // The distance was not touched by the user, so the trip through the control and its display
    // unit must bring back the same 12.
    EXPECT_NEAR(12.0, server->GetTicketDouble(kTicketKindWorkflow, 1, "Footer/Nesting/Job2Footer", 0), 1e-6);
}

// Feeds the page a job whose values do not fit: an unknown type, a strip switched on without a
// file and an Exif list that is too short. The page has to show something sensible for each while
// the ticket stays as it was.
TEST_F(FooterPageWindowTest, ShowingAJobWritesNothingIntoIt)
{
    Open(PageMode::Job);
    const int job = NewJob(1);
    server->SetTicketBool(kTicketKindJob, job, "Footer/UseFooter", true, -1, 1);
    // 7 is no type the choice offers. It is shown as ISO below, and the panel still counts as
    // unmodified.
    server->SetTicketInt(kTicketKindJob, job, "Footer/Type", 7, -1, 1);
    server->SetTicketBool(kTicketKindJob, job, "Footer/ControlstripMode", true, -1, 1);
    // Mode on but no file: the loaded values treat this as no strip.
    server->SetTicketString(kTicketKindJob, job, "Footer/ControlstripFile", "", -1, 1);
    wxArrayInt exif;
    // Five flags only, fewer than the page has options. The rest must be filled in by the load and
    // not read past the end of the list.
    for (int v : { 0, 1, 0, 1, 0 })
        exif.Add(v);
    server->SetTicketIntArray(kTicketKindJob, job, "Footer/Show/Exif", exif);
    ASSERT_EQ(0, panel->Load(job));
    EXPECT_FALSE(panel->IsModified());
    // The same item is set by a load in the preferences, so this check catches a load that treats
    // a job like the workflow defaults.
    EXPECT_FALSE(server->HasTicketValue(kTicketKindJob, job, "Footer/Show/CC3"))
        << "showing a job wrote into its ticket";
    EXPECT_EQ(kFooterIso, reinterpret_cast<intptr_t>(B::GetSelectedClientData(pageTab, FooterId::TypeChoice, nullptr)));
    EXPECT_FALSE(footer->GetValues(0).stripOn);
    // Entries 0 to 4 repeat the ticket's 0, 1, 0, 1, 0. From entry 5 on the ticket is silent and
    // the defaults apply: 5 to 7 ticked, 8 to 11 not.
    const bool expected[] = { false, true, false, true, false, true, true, true, false, false, false, false };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i], B::GetCheck(pageTab, FooterId::ExifFirst + i, !expected[i]));
    }
    // A single job has no collection footer to edit.
    EXPECT_FALSE(B::IsEnabled(sheetTab, FooterId::TypeChoice));
    EXPECT_TRUE(B::IsEnabled(pageTab, FooterId::TypeChoice));
}

// The collection footer's tab is built when first chosen: what was loaded, saved and switched before reaches its
// controls then, a save before leaves its values as loaded, and once built it edits and saves as the other tab.
TEST_F(FooterPageWindowTest, CollectionFooterBuiltWhenChosenShowsWhatCameBefore)
{
    // Not Open, because that would build the collection footer and leave nothing waiting to test.
    OpenFooterTab(PageMode::Preferences);
    // These values differ from the ones a fresh ticket would show, so they can be recognised once
    // the late tab is built and after a save made before that.
    server->SetTicketBool(kTicketKindWorkflow, 1, "Footer/Nesting/UseFooter", true, -1, 1);
    server->SetTicketInt(kTicketKindWorkflow, 1, "Footer/Nesting/Type", kFooterCustom, -1, 1);
    server->SetTicketBool(kTicketKindWorkflow, 1, "Footer/Nesting/Show/UserDefComment", true, -1, 1);
    server->SetTicketString(kTicketKindWorkflow, 1, "Footer/Nesting/UserDefComment", "Sheet note", -1, 1);
    server->SetTicketInt(kTicketKindWorkflow, 1, "Footer/Nesting/FontSize", 9, -1, 1);
    server->SetTicketDouble(kTicketKindWorkflow, 1, "Footer/Nesting/Job2Footer", 12.0, -1, 1);
    ASSERT_EQ(0, panel->Load(1));
    // The page window itself exists from the start and is kept; only its controls are made later.
    // The test can therefore hold this pointer across the build.
    wxWindow* waiting = sheets->GetPage(1);
    EXPECT_TRUE(waiting->GetChildren().empty()) << "the collection footer was built before it was chosen";

    // An edit of the page footer saved while the collection footer waits writes nothing of the collection's.
    ChooseData(pageTab, FooterId::TypeChoice, kFooterIso);
    // There must be something to save. Without a pending change, untouched collection values would
    // say little about what Save writes.
    ASSERT_TRUE(panel->IsModified());
    panel->Save();
    EXPECT_EQ(kFooterCustom, server->GetTicketInt(kTicketKindWorkflow, 1, "Footer/Nesting/Type", -1));
    EXPECT_EQ("Sheet note", server->GetTicketString(kTicketKindWorkflow, 1, "Footer/Nesting/UserDefComment", ""));
    EXPECT_TRUE(server->GetTicketBool(kTicketKindWorkflow, 1, "Footer/Nesting/Show/UserDefComment", false));
    EXPECT_EQ(9, server->GetTicketInt(kTicketKindWorkflow, 1, "Footer/Nesting/FontSize", -1));
    EXPECT_NEAR(12.0, server->GetTicketDouble(kTicketKindWorkflow, 1, "Footer/Nesting/Job2Footer", 0), 1e-6);

    // A unit chosen before the first show is the one the tab shows its distance in.
    const LengthUnit unitBefore = clUnits::GetInstance().GetUnit();
    // The ticket's 12.0 must show as 1.2 in centimetres. The unit is changed before the tab has
    // any controls, so the value has to be converted when they are made.
    clUnits::GetInstance().SetUnit(kUnitCentimetre);
    panel->OnUnitChanged();
    // SetSelection sends the notebook's page change events, unlike ChangeSelection, and those are
    // what get the waiting tab built.
    sheets->SetSelection(1);
    ASSERT_FALSE(waiting->GetChildren().empty()) << "choosing the collection footer did not build it";
    // Fetched only now, because Open's way of asking for the group and its tabs leaves the
    // collection footer built.
    footer = panel->GetFooterGroup();
    EXPECT_EQ(waiting, footer->GetTab(clPropertyFooter::kCollectionTab));
    EXPECT_EQ(
        kFooterCustom, reinterpret_cast<intptr_t>(B::GetSelectedClientData(waiting, FooterId::TypeChoice, nullptr)));
    EXPECT_EQ("Sheet note", B::GetTextValue(waiting, FooterId::CustomText, ""));
    EXPECT_TRUE(B::GetCheck(waiting, FooterId::CustomTextCheck, false));
    EXPECT_TRUE(B::IsEnabled(waiting, FooterId::CustomText));
    EXPECT_TRUE(B::IsEnabled(waiting, FooterId::DateTime)) << "a custom footer's check boxes are the user's";
    EXPECT_EQ(9, B::GetIntValue(waiting, FooterId::FontSize, -1));
    EXPECT_NEAR(1.2, B::GetDoubleValue(waiting, FooterId::Distance, 0), 1e-6);
    EXPECT_EQ(clUnits::GetInstance().GetUnitName(), B::GetLabel(waiting, FooterId::DistanceUnit, ""));
    EXPECT_FALSE(panel->IsModified()) << "building the tab counted as a change";

    auto* font = B::FindControl<wxSpinCtrlDbl>(waiting, FooterId::FontSize);
    ASSERT_NE(nullptr, font);
    // Edits the late tab to show that its controls are wired like those of a tab built at once.
    font->SetValue(11.0);
    Fire<wxSpinEvent>(font, wxEVT_SPINCTRL);
    panel->Save();
    EXPECT_EQ(11, server->GetTicketInt(kTicketKindWorkflow, 1, "Footer/Nesting/FontSize", -1));
    // The field shows 1.2 in centimetres, yet the ticket must still hold 12.0. A save that wrote
    // the shown number would make the distance ten times smaller.
    EXPECT_NEAR(12.0, server->GetTicketDouble(kTicketKindWorkflow, 1, "Footer/Nesting/Job2Footer", 0), 1e-6);
    // The unit lives in a singleton that outlasts this test, so the old one is put back for the
    // tests that follow.
    clUnits::GetInstance().SetUnit(unitBefore);
    panel->OnUnitChanged();
}

// A job that is no collection has no collection footer to edit: its tab, built after the load, is shut as the
// load shuts it when built with the page.
TEST_F(FooterPageWindowTest, CollectionFooterBuiltLaterInASingleJobIsShut)
{
    OpenFooterTab(PageMode::Job);
    const int job = NewJob(1);
    // The load comes before the build, so the shut state has to be remembered and applied when the
    // controls are made.
    ASSERT_EQ(0, panel->Load(job));
    wxWindow* waiting = sheets->GetPage(1);
    ASSERT_TRUE(waiting->GetChildren().empty());
    sheets->SetSelection(1);
    ASSERT_FALSE(waiting->GetChildren().empty());
    // One control from each of three areas stands for the tab as a whole: the type, the strip and
    // the font.
    for (int id : { int(FooterId::TypeChoice), int(FooterId::StripChoice), int(FooterId::FontSize) }) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(B::IsEnabled(waiting, id));
    }
    // The page footer of the same job stays open for editing, so the shutting is tied to the
    // collection footer and not to the job.
    EXPECT_TRUE(B::IsEnabled(pageTab, FooterId::TypeChoice));
    EXPECT_FALSE(panel->IsModified());
}

// Compares the two tabs side by side. A field left out of the collection footer is not made at
// all, so searching for its id gives no window, rather than a hidden or disabled one.
TEST_F(FooterPageWindowTest, CollectionFooterOffersNoFileNameAndNoExif)
{
    Open(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    EXPECT_EQ(4u, Items(pageTab, FooterId::TypeChoice).size());
    const std::vector<wxString> sheetTypes = Items(sheetTab, FooterId::TypeChoice);
    EXPECT_EQ(3u, sheetTypes.size());
    // Names the type that makes the difference between four and three entries: the Exif footer.
    EXPECT_EQ(-1, B::FindClientData(sheetTab, FooterId::TypeChoice, reinterpret_cast<void*>(kFooterExif), -1));
    EXPECT_EQ(nullptr, sheetTab->FindWindow(FooterId::FileName));
    EXPECT_EQ(nullptr, sheetTab->FindWindow(FooterId::ExifPanel));
    EXPECT_NE(nullptr, pageTab->FindWindow(FooterId::ExifPanel));
    EXPECT_EQ("Pixel Size", B::GetLabel(pageTab, FooterId::ExifFirst, ""));
    EXPECT_EQ("Points", B::GetLabel(sheetTab, FooterId::FontSizeUnit, ""));
}

// Checks that fixed types only cover the user's ticks and do not overwrite them. Custom comes
// first, since only changes made under it count as the user's own; then the type goes through Exif
// and ISO and back.
TEST_F(FooterPageWindowTest, TypeSwitchKeepsTheUsersOwnChecks)
{
    Open(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    ChooseData(pageTab, FooterId::TypeChoice, kFooterCustom);
    Tick(pageTab, FooterId::FileName, false);
    // The index is zero-based: `ExifFirst + 2` is the third option and `+ 9` the tenth. One is
    // cleared and one ticked against the fixed Exif set, so a return to custom that kept that set
    // would show in both.
    Tick(pageTab, FooterId::ExifFirst + 2, false);
    Tick(pageTab, FooterId::ExifFirst + 9, true);
    struct Step {
        const char* name;
        intptr_t type;
        bool fileName;
        bool copyright; // Exif 3
        bool program; // Exif 10
    };
    // The last row repeats the three ticks made above: file name off, third option off, tenth on.
    // The two rows before it each differ from that in at least two places.
    const Step steps[] = {
        { "Exif shows its fixed set", kFooterExif, true, true, false },
        { "ISO clears the Exif fields", kFooterIso, true, false, false },
        { "custom brings the user's set back", kFooterCustom, false, false, true },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ChooseData(pageTab, FooterId::TypeChoice, s.type);
        EXPECT_EQ(s.fileName, B::GetCheck(pageTab, FooterId::FileName, !s.fileName));
        EXPECT_EQ(s.copyright, B::GetCheck(pageTab, FooterId::ExifFirst + 2, !s.copyright));
        EXPECT_EQ(s.program, B::GetCheck(pageTab, FooterId::ExifFirst + 9, !s.program));
    }
    ASSERT_FALSE(link.changes.empty());
    // The switch is reported to the preview after whatever else it changed, and the int holds the
    // type's own code, not its place in the list.
    EXPECT_EQ(FooterId::TypeChoice, link.changes.back().id);
    EXPECT_EQ(kFooterCustom, link.changes.back().intValue);
    panel->Save();
    wxArrayInt exif;
    ASSERT_TRUE(server->GetTicketIntArray(kTicketKindWorkflow, 1, "Footer/Show/Exif", exif));
    // The whole list is saved, also the options the user never touched.
    ASSERT_EQ(18u, exif.size());
    EXPECT_EQ(0, exif[2]);
    EXPECT_EQ(1, exif[9]);
    EXPECT_FALSE(server->GetTicketBool(kTicketKindWorkflow, 1, "Footer/Show/Filename", true));
}

// Outside its expert mode an owner hides the Exif options as the tab is built: their check boxes are not made. The
// checks they would show follow the footer type switches and are saved as shown (a switch records its change on
// them, made hidden); shown, the options show them, enabled as the footer type has them, and scroll through all.
TEST_F(FooterPageWindowTest, ExifOptionsHiddenWhenBuiltAreMadeWhenShown)
{
    // Set before Open, because the handler is handed to the panel just ahead of the build and has
    // no effect on a tab already made.
    tabBuilt = [](wxWindow* tab) {
        if (wxWindow* exif = tab->FindWindow(FooterId::ExifPanel))
            exif->GetContainingSizer()->ShowItems(false);
    };
    Open(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    // The Exif panel is there, but it holds no check boxes yet. This is the state the switches
    // below have to cope with.
    EXPECT_EQ(nullptr, pageTab->FindWindow(FooterId::ExifFirst));
    // Starts and ends with custom, passing through the fixed Exif set, so the values saved
    // afterwards must be the user's set brought back and not the one of the type in between.
    for (intptr_t type : { kFooterCustom, kFooterExif, kFooterCustom })
        ChooseData(pageTab, FooterId::TypeChoice, type);
    wxWindow* exifPanel = pageTab->FindWindow(FooterId::ExifPanel);
    EXPECT_FALSE(exifPanel->IsShown()) << "the options recording the switches stay hidden";
    panel->Save();
    wxArrayInt saved;
    ASSERT_TRUE(server->GetTicketIntArray(kTicketKindWorkflow, 1, "Footer/Show/Exif", saved));
    ASSERT_EQ(static_cast<size_t>(kFooterExifCount), saved.size());
    // The user has ticked nothing here, so the set to be saved is the factory one.
    const ExifFlags factory = FactoryExifFlags();
    for (int i = 0; i < kFooterExifCount; ++i)
        EXPECT_EQ(factory[static_cast<size_t>(i)] ? 1 : 0, saved[static_cast<size_t>(i)]) << i;

    // Showing the sizer's items is the only step between the hidden state and the checks that
    // follow, so making the boxes has to hang on it.
    exifPanel->GetContainingSizer()->ShowItems(true);
    ASSERT_NE(nullptr, pageTab->FindWindow(FooterId::ExifLast));
    // The content must be taller than 18 check boxes set one below the other. A panel that worked
    // out its size while still empty would cut off the last options.
    EXPECT_GT(exifPanel->GetVirtualSize().y, 18 * exifPanel->FindWindow(FooterId::ExifLast)->GetSize().y)
        << "the panel scrolls through every option";
    for (int i = 0; i < kFooterExifCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(factory[static_cast<size_t>(i)],
            B::GetCheck(pageTab, FooterId::ExifFirst + i, !factory[static_cast<size_t>(i)]));
        EXPECT_TRUE(B::IsEnabled(pageTab, FooterId::ExifFirst + i));
    }
    EXPECT_EQ("Exif:", B::GetLabel(pageTab, FooterId::ExifLabel, ""));
    // ISO clears the boxes and also locks them, now that they are real controls.
    ChooseData(pageTab, FooterId::TypeChoice, kFooterIso);
    EXPECT_FALSE(B::GetCheck(pageTab, FooterId::ExifFirst, true));
    EXPECT_FALSE(B::IsEnabled(pageTab, FooterId::ExifFirst));
}

// A footer switched to custom starts from the checks held for it, ticked when no fixed type held any: the user's
// choice of a new custom footer shows file name and date, whatever the ticket held while there was no footer.
TEST_F(FooterPageWindowTest, SwitchingAFooterToCustomTicksFileNameAndDate)
{
    Open(PageMode::Preferences);
    // Both items are stored as off, so ticks found after the switch can only come from the switch.
    server->SetTicketBool(kTicketKindWorkflow, 1, "Footer/Show/Filename", false, -1, 1);
    server->SetTicketBool(kTicketKindWorkflow, 1, "Footer/Show/DateAndTime", false, -1, 1);
    ASSERT_EQ(0, panel->Load(1));
    // Confirms that the load itself left the box clear, as otherwise the tick checked after the
    // switch would prove nothing.
    ASSERT_FALSE(B::GetCheck(pageTab, FooterId::DateTime, true));
    ChooseData(pageTab, FooterId::TypeChoice, kFooterCustom);
    EXPECT_TRUE(B::GetCheck(pageTab, FooterId::FileName, false));
    EXPECT_TRUE(B::GetCheck(pageTab, FooterId::DateTime, false));
}

// A custom footer's own checks are the user's: switching the type of the other footer neither ticks them again
// nor saves them ticked, whether that footer's tab was shown or still waits.
TEST_F(FooterPageWindowTest, SwitchingOneFootersTypeKeepsTheOthersCustomChecks)
{
    OpenFooterTab(PageMode::Preferences);
    server->SetTicketBool(kTicketKindWorkflow, 1, "Footer/Nesting/UseFooter", true, -1, 1);
    server->SetTicketInt(kTicketKindWorkflow, 1, "Footer/Nesting/Type", kFooterCustom, -1, 1);
    server->SetTicketBool(kTicketKindWorkflow, 1, "Footer/Nesting/Show/DateAndTime", false, -1, 1);
    ASSERT_EQ(0, panel->Load(1));
    // The waiting pass has to come first: once the tab has been selected it stays built.
    for (const bool shown : { false, true }) {
        SCOPED_TRACE(shown ? "collection footer shown" : "collection footer waiting");
        if (shown) {
            sheets->SetSelection(1);
            ASSERT_FALSE(sheets->GetPage(1)->GetChildren().empty());
            EXPECT_FALSE(B::GetCheck(sheets->GetPage(1), FooterId::DateTime, true));
        }
        // ISO in the first pass and Exif in the second, so each pass makes a real change of type
        // and leaves something to save.
        ChooseData(pageTab, FooterId::TypeChoice, shown ? kFooterExif : kFooterIso);
        if (shown) {
            EXPECT_FALSE(B::GetCheck(sheets->GetPage(1), FooterId::DateTime, true));
        }
        panel->Save();
        // True as the fallback: the check passes only when the ticket really holds false.
        EXPECT_FALSE(server->GetTicketBool(kTicketKindWorkflow, 1, "Footer/Nesting/Show/DateAndTime", true));
    }
}

// Runs one choice of a file per case and then looks at the image list, the questions, the messages
// and the file in the logo folder. The cases build on each other, since the list keeps what
// earlier ones added.
TEST_F(FooterPageWindowTest, ChoosingAnImageCopiesPicturesOnlyAndNeverReplacesUnasked)
{
    Open(PageMode::Preferences);
    // One logo is listed before the image box is ticked. With an empty list, ticking it would open
    // the chooser by itself.
    AddLogo("first.jpg");
    ASSERT_EQ(0, panel->Load(1));
    ChooseData(pageTab, FooterId::TypeChoice, kFooterCustom);
    Tick(pageTab, FooterId::ImageCheck, true);
    EXPECT_EQ(std::vector<wxString>({ "first.jpg" }), Items(pageTab, FooterId::ImageChoice));

    qeltest::TempDir source;
    // `existing` puts a file with the content "old" at the target first. `inFolder` is the content
    // expected there afterwards, where an empty string means that no file may be there.
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        bool existing;
        int answerGiven;
        bool listed;
        std::string inFolder;
    };
    // Seven bytes: the four at the start and "new". The escape ends before the "n", as that is no
    // hex digit.
    const std::string jpeg("\xFF\xD8\xFF\xE0new", 7);
    // The refused file also ends in .jpg, and the accepted bytes also pass under .tif, so it is
    // the content that decides and not the extension.
    const Case cases[] = {
        { "a picture is copied", "new.jpg", jpeg, false, kPresetAnswerYes, true, jpeg },
        { "a text file is refused", "notes.jpg", "hello", false, kPresetAnswerYes, false, "" },
        { "an unlisted file of that name stays when the user says no", "kept.tif", jpeg, true, kPresetAnswerNo, false,
            "old" },
        { "and is replaced when the user says yes", "swap.tif", jpeg, true, kPresetAnswerYes, true, jpeg },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        messages.clear();
        answer = c.answerGiven;
        chosenFile = source.File(c.file);
        qeltest::WriteFileBytes(chosenFile, c.bytes);
        // The copy keeps the name of the chosen file, which is how it can meet an unlisted file
        // already in the folder.
        const wxString target = logoFolder + "/" + c.file;
        if (c.existing)
            qeltest::WriteFileBytes(target, "old");
        Click(pageTab, FooterId::ChooseImage);
        const std::vector<wxString> items = Items(pageTab, FooterId::ImageChoice);
        EXPECT_EQ(c.listed, std::find(items.begin(), items.end(), wxString(c.file)) != items.end());
        // A question is expected exactly when a file is in the way, so a plain copy must go
        // through without one.
        EXPECT_EQ(c.existing, !questions.empty());
        EXPECT_EQ(c.bytes == "hello", !messages.empty());
        if (c.inFolder.empty())
            EXPECT_FALSE(wxFileExists(target));
        else
            EXPECT_EQ(c.inFolder, qeltest::ReadFileBytes(target));
        // Neither a finished, a refused nor a declined copy may leave a partial file behind.
        EXPECT_FALSE(wxFileExists(target + ".part"));
    }
    // The image chosen last is also the one selected, and so the one that is saved.
    EXPECT_EQ("swap.tif", B::GetStringSelection(pageTab, FooterId::ImageChoice, ""));
    EXPECT_TRUE(panel->IsModified());
    panel->Save();
    EXPECT_EQ("$(LOGO)/swap.tif", server->GetTicketString(kTicketKindWorkflow, 1, "Logo/LogoFile", ""));
}

// A job keeps the logo it names: one no longer listed shows no entry (never another logo), and ticking "Image:"
// off and on again, or the list refreshed, writes back the job's own logo; a listed one shows and stays itself.
TEST_F(FooterPageWindowTest, ALogoNoLongerListedIsNeverReplacedByAnother)
{
    Open(PageMode::Job);
    AddLogo("first.jpg");
    AddLogo("second.jpg");
    struct Case {
        const char* name;
        const char* stored;
        bool refresh; // the logo list is read again (a logo was added elsewhere) before the toggle
        int shown; // the entry shown, -1 none
    };
    const Case cases[] = {
        { "a logo no longer listed", "gone.jpg", false, -1 },
        { "a logo no longer listed, the list read again", "gone.jpg", true, -1 },
        { "a listed logo", "second.jpg", false, 1 },
    };
    // Each case gets a job of its own, so what one case saves cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int job = NewJob(1);
        const wxString stored = wxString("$(LOGO)/") + c.stored;
        server->SetTicketBool(kTicketKindJob, job, "Footer/UseFooter", true, -1, 1);
        server->SetTicketInt(kTicketKindJob, job, "Footer/Type", kFooterCustom, -1, 1);
        server->SetTicketBool(kTicketKindJob, job, "Logo/UseLogo", true, -1, 1);
        server->SetTicketString(kTicketKindJob, job, "Logo/LogoFile", stored, -1, 1);
        ASSERT_EQ(0, panel->Load(job));
        auto* logos = B::FindControl<wxChoice>(pageTab, FooterId::ImageChoice);
        ASSERT_NE(nullptr, logos);
        EXPECT_TRUE(B::GetCheck(pageTab, FooterId::ImageCheck, false));
        // -1 is an empty choice. Falling back to entry 0 would show "first.jpg", which this job
        // does not name.
        EXPECT_EQ(c.shown, logos->GetSelection());
        if (c.shown < 0 && !c.refresh)
            Shoot("FooterLogoNoLongerListed.png");
        if (c.refresh) {
            // Reading the list again fills the choice anew, a point where a selection could slip
            // to some other entry.
            panel->RefreshLogoList();
            EXPECT_EQ(c.shown, logos->GetSelection());
        }
        // Ticking the box again is the risky step: with no entry selected, the logo has to come
        // from the job's own value and not from the choice.
        Tick(pageTab, FooterId::ImageCheck, false);
        Tick(pageTab, FooterId::ImageCheck, true);
        panel->Save();
        EXPECT_EQ(stored, server->GetTicketString(kTicketKindJob, job, "Logo/LogoFile", ""));
        EXPECT_TRUE(server->GetTicketBool(kTicketKindJob, job, "Logo/UseLogo", false));
    }
}

// No logo is added, so there is nothing to select when the box is ticked and the chooser has to
// step in.
TEST_F(FooterPageWindowTest, TickingImageWithoutImagesOpensTheDialogAndCancelUnticks)
{
    Open(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    ChooseData(pageTab, FooterId::TypeChoice, kFooterIso);
    chosenFile.clear();
    Tick(pageTab, FooterId::ImageCheck, true);
    // Waits for the call and does not expect it straight after the tick, so the chooser may be
    // opened from a later event.
    ASSERT_TRUE(qeltest::SpinUntil([this] { return chooserCalls == 1; }));
    // The result is left unread on purpose of the next line, which gives the verdict. This only
    // allows the untick up to a second to arrive.
    qeltest::SpinUntil([this] { return !B::GetCheck(pageTab, FooterId::ImageCheck, true); }, 1000);
    EXPECT_FALSE(B::GetCheck(pageTab, FooterId::ImageCheck, true));
}

// Tries to delete three logos in turn: one used by jobs of the same workflow, one used only in
// another workflow and one whose name leads out of the folder. The list shrinks between the steps,
// which changes the later positions.
TEST_F(FooterPageWindowTest, DeletingAnImageChecksTheJobsAndStaysInTheLogoFolder)
{
    Open(PageMode::Preferences);
    AddLogo("used.jpg");
    AddLogo("other.jpg");
    AddLogo("../escape.jpg", false);
    std::vector<int> users;
    // Even turns use the logo in the collection footer (six jobs), odd ones in the page footer
    // (five). Only when both settings are searched do the jobs come to eleven, enough to cut the
    // list short.
    for (int i = 0; i < 11; ++i) {
        const int job = NewJob(1);
        server->SetTicketString(
            kTicketKindJob, job, i % 2 ? "Logo/LogoFile" : "Logo/Nesting/LogoFile", "$(LOGO)/used.jpg", -1, 1);
        users.push_back(job);
    }
    const int foreign = NewJob(2);
    server->SetTicketString(kTicketKindJob, foreign, "Logo/LogoFile", "$(LOGO)/other.jpg", -1, 1);
    // A file beside the logo folder that a climbing name would reach.
    const wxString outside = wxFileName(logoFolder + "/../escape.jpg").GetAbsolutePath();
    qeltest::WriteFileBytes(outside, "keep");
    ASSERT_EQ(0, panel->Load(1));
    ChooseData(pageTab, FooterId::TypeChoice, kFooterCustom);
    Tick(pageTab, FooterId::ImageCheck, true);
    EXPECT_EQ(
        std::vector<wxString>({ "used.jpg", "other.jpg", "../escape.jpg" }), Items(pageTab, FooterId::ImageChoice));

    // In use by eleven jobs of workflow 1: ten ids and "...", nothing deleted.
    B::SetSelection(pageTab, FooterId::ImageChoice, 0);
    Click(pageTab, FooterId::RemoveImage);
    // Asserted, since the text of `messages[0]` is read below and must exist.
    ASSERT_EQ(1u, messages.size());
    wxString listed;
    // Builds the expected end of the message: ten ids in order of creation, a space after each.
    // With ids 5 and 6 at the end it would read "5 6 ...".
    for (int i = 0; i < 10; ++i)
        listed << users[static_cast<size_t>(i)] << ' ';
    EXPECT_TRUE(messages[0].EndsWith(listed + "...")) << messages[0];
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(wxFileExists(logoFolder + "/used.jpg"));

    // Used only by a job of another workflow: asked, then deleted.
    messages.clear();
    // "other.jpg" is still entry 1, because the refused deletion left the list as it was.
    B::SetSelection(pageTab, FooterId::ImageChoice, 1);
    Click(pageTab, FooterId::RemoveImage);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(1u, questions.size());
    EXPECT_FALSE(wxFileExists(logoFolder + "/other.jpg"));
    // The deleted logo leaves the list together with its file, without a new load.
    EXPECT_EQ(std::vector<wxString>({ "used.jpg", "../escape.jpg" }), Items(pageTab, FooterId::ImageChoice));

    // A name that climbs out of the folder removes nothing outside it.
    B::SelectString(pageTab, FooterId::ImageChoice, "../escape.jpg");
    Click(pageTab, FooterId::RemoveImage);
    // `answer` is still yes, so it is not a declined question that keeps this file.
    EXPECT_TRUE(wxFileExists(outside));
    EXPECT_EQ("keep", qeltest::ReadFileBytes(outside));
    // The file lies beside the logo folder, where later tests could trip over it, so the test
    // removes it itself.
    wxRemoveFile(outside);
}

// The English run: the fixture's language is left as it is, and the helper stops if "None" does
// not read as expected.
TEST_F(FooterPageWindowTest, AStripNamedLikeNoneIsAStripAndNoStripStaysNoStrip)
{
    Open(PageMode::Preferences);
    CheckStripNamedLikeNone("None");
}

TEST_F(FooterPageWindowTest, AStripNamedLikeTheGermanNoneIsAStrip)
{
    // The translator is a singleton. It is dropped first, so that the language and dictionary go
    // into a fresh one, and again at the end, so that later tests do not run in German.
    clTranslator::DeleteInstance();
    clTranslator* translator = clTranslator::GetInstance();
    translator->GetLanguageSettings().SetLanguageForSystem(1031, wxLANGUAGE_GERMAN);
    ASSERT_TRUE(translator->LoadDictionary(wxString(qeltest::SourceDir()) + "/Dictionary/" + kStringsFileBaseName));
    // Opened after the dictionary is loaded, so the controls are built with German texts.
    Open(PageMode::Preferences);
    CheckStripNamedLikeNone("Keine");
    clTranslator::DeleteInstance();
}

// Checks the path given to the file manager hook and takes a picture of the page with an image
// chosen.
TEST_F(FooterPageWindowTest, RevealAndScreenshots)
{
    Open(PageMode::Preferences);
    AddLogo("brand.jpg");
    ASSERT_EQ(0, panel->Load(1));
    ChooseData(pageTab, FooterId::TypeChoice, kFooterCustom);
    Tick(pageTab, FooterId::ImageCheck, true);
    Click(pageTab, FooterId::RevealImage);
    ASSERT_EQ(1u, revealed.size());
    // The single logo was picked by ticking the box. The path handed over has the real folder in
    // place of the `$(LOGO)` prefix.
    EXPECT_EQ(logoFolder + "/brand.jpg", revealed[0]);
    Shoot("FooterPage_en.png");
}

// Needs the same order as the other German test: new translator, language, dictionary, and only
// then the window.
TEST_F(FooterPageWindowTest, GermanScreenshot)
{
    clTranslator::DeleteInstance();
    clTranslator* translator = clTranslator::GetInstance();
    translator->GetLanguageSettings().SetLanguageForSystem(1031, wxLANGUAGE_GERMAN);
    ASSERT_TRUE(translator->LoadDictionary(wxString(qeltest::SourceDir()) + "/Dictionary/" + kStringsFileBaseName));
    Open(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    ChooseData(pageTab, FooterId::TypeChoice, kFooterCustom);
    auto* footers = B::FindControl<wxNotebook>(notebook, FooterId::Notebook);
    ASSERT_NE(nullptr, footers);
    // The literals hold characters outside ASCII, so they are read as UTF-8 explicitly. A plain
    // conversion would depend on the locale of the machine.
    EXPECT_EQ(wxString::FromUTF8("Seitenfußzeile"), footers->GetPageText(0));
    EXPECT_EQ(wxString::FromUTF8("Pixelgröße"), B::GetLabel(pageTab, FooterId::ExifFirst, ""));
    Shoot("FooterPage_de.png");
    clTranslator::DeleteInstance();
}
