// The General tab of the preferences on real pages against a scripted server: each page loads its ticket and
// settings values, a user's change reaches the page's group through the panel's routing, and Save writes only
// what changed, with the ticket paths and settings keys of each page.
#include "FakeMainFrame.h"
#include "Platform/display/MonitorProfile.h"
#include "TestSupport.h"
#include "Tests/controls/CtlWindowFixture.h"
#include "Tests/core/FakeComLibrary.h"
#include "Tests/core/FakeComLogin.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "core/Units.h"
#include "core/clSettingsXml.h"
#include "properties/GeneralPages.h"
#include "properties/PageDialogs.h"
#include "properties/PropertiesGeneral.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertiesSpeed.h"
#include "properties/clPropertiesTiffExport.h"
#include "properties/clPropertyApplication.h"
#include "properties/clPropertyJobDetection.h"
#include "properties/clPropertyWorkflow.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <string>

namespace {

using B = clPropertyBase;

// Drives the five pages of the General panel through their controls and checks what reaches the
// fake server's tickets and the settings file. SetUp logs a manager in to the fake library, seeds
// the system folders, then builds and attaches the pages and gives the panel its data sources. A
// test usually puts values into tickets or settings, calls Load, acts on controls with helpers
// that also send the matching event, calls Save and reads the stored values back. Units, page
// dialogs and the monitor profile query outlive a single test and have to be put back. The plain
// tests in between check path and profile rules without a panel.
class GeneralPanelWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        // The frame, parent panel and sizer used below come from the base fixture, so it is set up
        // first.
        CtlWindowFixture::SetUp();
        ResetPageDialogs();
        // The unit sits in a singleton shared by the whole program; a test that stopped while
        // inches were set would otherwise change the numbers expected here.
        clUnits::GetInstance().SetUnit(kUnitMillimetre);
        clUnits::GetInstance().SetUnit(kUnitMillimetre);
        // A fatal failure in SetUp also keeps the test body from running, so no test works on a
        // session that is not logged in.
        ASSERT_TRUE(fakecom::LogIn(*manager));
        PutText(0, 0, "System/InstallFolder", "/srv/palindo");
        PutText(0, 0, "System/Folders/Job", "/srv/palindo/JobFolder");
        PutText(0, 0, "System/Folders/Export", "/srv/palindo/Export");
        PutText(0, 0, "System/Folders/WorkFolder", "/srv/palindo/Work");

        settings = std::make_unique<clSettingsXml>(m_root.Path() + "/");
        settings->LoadDefault();
        // The parent window owns the panel and deletes it with itself; the raw pointer here must
        // not be deleted.
        panel = new PropertiesGeneral(m_panel, PageMode::Preferences, nullptr, FrameTopicSet::Of(frame));
        m_sizer->Add(panel, 1, wxEXPAND);
        CreateGeneralNotebook(panel, false, true);
        // The cast gives null both when no window has the id and when it is another kind of
        // window; the check below catches either.
        notebook = dynamic_cast<wxNotebook*>(panel->FindWindow(kPropertyNotebookId));
        ASSERT_NE(nullptr, notebook);
        ASSERT_EQ(5u, notebook->GetPageCount());
        panel->AttachPages(notebook->GetPage(0), notebook->GetPage(1), notebook->GetPage(2), notebook->GetPage(3),
            notebook->GetPage(4));
        // The groups are driven here without showing their tabs: every tab is filled at once.
        panel->BuildAllTabs();
        panel->SetTicketAccess(manager.get());
        panel->SetSettingsFile(settings.get());
        panel->SetApplicationFolder(m_root.Path());
        m_frame->SetSize(700, 900);
    }

    void TearDown() override
    {
        // Tests install dialog callbacks that refer to their own local variables. These are gone
        // by now, so the callbacks are removed before the windows are taken down.
        ResetPageDialogs();
        CtlWindowFixture::TearDown();
    }

    wxWindow* Page(int index) const { return notebook->GetPage(static_cast<size_t>(index)); }

    void Put(int kind, int id, const char* path, int value)
    {
        // Writes straight into the fake's ticket, past the manager and the panel, as if the server
        // already held the value. The pages show it only after the next Load.
        library.TicketAt(kind, id).Set(path, kTicketValueTypeInt, &value, -1);
    }
    void PutDouble(int kind, int id, const char* path, double value)
    {
        library.TicketAt(kind, id).Set(path, kTicketValueTypeDouble, &value, -1);
    }
    void PutText(int kind, int id, const char* path, const std::string& text)
    {
        library.TicketAt(kind, id).Set(path, kTicketValueTypeString, text.c_str(), -1);
    }
    const fakecom::Value* Stored(int kind, int id, const char* path)
    {
        // Null means that the path was never written, which lets a test tell an untouched value
        // from a stored zero.
        return library.TicketAt(kind, id).Get(path, -1);
    }
    int StoredInt(int kind, int id, const char* path, int fallback = -12345)
    {
        const fakecom::Value* value = Stored(kind, id, path);
        // The odd fallback marks a missing value, so a comparison with -12345 asserts that nothing
        // was stored.
        return value ? value->i : fallback;
    }
    long Setting(const char* key, long fallback = -12345)
    {
        // Starts at the fallback, so a key that is not in the settings reads as -12345, like a
        // missing ticket value.
        long value = fallback;
        settings->GetLong(key, &value, fallback);
        return value;
    }

    // What the toolkit sends when the user changes a control.
    void Check(int id, bool value)
    {
        auto* box = B::FindControl<wxCheckBox>(panel, id);
        ASSERT_NE(nullptr, box) << id;
        // Setting the value from code sends no event, so the one a user's click would cause is
        // built by hand. Being a command event, it travels from the box up through its parents,
        // which is how the panel gets to see it.
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(value ? 1 : 0);
        box->ProcessWindowEvent(event);
    }
    void Choose(int id, int index)
    {
        auto* choice = B::FindControl<wxChoice>(panel, id);
        ASSERT_NE(nullptr, choice) << id;
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(choice);
        event.SetInt(index);
        choice->ProcessWindowEvent(event);
    }
    void ChooseData(int id, intptr_t data)
    {
        auto* choice = B::FindControl<wxChoice>(panel, id);
        ASSERT_NE(nullptr, choice) << id;
        // Looks the item up by the number attached to it instead of its position, so the tests
        // don't depend on the order of the list; -1 means no such item.
        const int index = B::FindClientData(panel, id, reinterpret_cast<void*>(data), -1);
        ASSERT_GE(index, 0) << id << " has no item " << data;
        Choose(id, index);
    }
    void Radio(int id)
    {
        auto* radio = B::FindControl<wxRadioButton>(panel, id);
        ASSERT_NE(nullptr, radio) << id;
        // Selecting one radio button clears the others of its group, but the event is still needed
        // to tell the panel.
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->ProcessWindowEvent(event);
    }
    void Spin(int id, double value)
    {
        auto* spin = B::FindControl<wxSpinCtrlDbl>(panel, id);
        ASSERT_NE(nullptr, spin) << id;
        // The value is in the unit the control shows at the moment. The event carries no number,
        // so a handler has to read the control.
        spin->SetValue(value);
        wxCommandEvent event(wxEVT_SPINCTRL, id);
        event.SetEventObject(spin);
        spin->ProcessWindowEvent(event);
    }
    void Press(int id)
    {
        // Any window with the id will do, since a press changes no state of the button itself.
        wxWindow* button = panel->FindWindow(id);
        ASSERT_NE(nullptr, button) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    qeltest::TempDir m_root;
    qeltest::FakeMainFrame frame;
    fakecom::Library library;
    // Passing the fake's interface puts the fake in place of a loaded communication library.
    // Declared after the fake, the manager is destroyed before it.
    std::unique_ptr<ComGUIManager> manager = std::make_unique<ComGUIManager>(nullptr, &fakecom::Library::GetInterface);
    std::unique_ptr<clSettingsXml> settings;
    PropertiesGeneral* panel = nullptr;
    wxNotebook* notebook = nullptr;
};

} // namespace

TEST_F(GeneralPanelWindowTest, LoadShowsEveryPageAndLeavesNothingModified)
{
    Put(2, 1, "Workflow/AutomaticNesting", 1);
    Put(2, 1, "Nesting/Timeout", 90);
    Put(2, 1, "Workflow/DeleteOutputFiles", 14);
    Put(2, 1, "Workflow/DeleteInputFiles", -5);
    Put(2, 1, "Workflow/PreviewWidth", 300);
    PutText(2, 1, "Workflow/HotFolder", "$(JOB)");
    Put(2, 1, "Workflow/InputState", 1);
    Put(2, 1, "Workflow/Speedfactor", 3);
    PutText(7, 2, "Process/OutputFilePath", "$(EXPORT)");
    Put(7, 2, "Process/OutputCompression", 5);
    settings->SetLong("LocalUnitMeasure", 3);
    settings->SetLong("JobListColumn/PreviewSize", 48);

    EXPECT_EQ(0, panel->Load(1));
    // Filling the controls must not count as editing, or the next Save would write back values
    // that the user never touched.
    EXPECT_FALSE(panel->IsModified());

    EXPECT_TRUE(B::GetCheck(panel, WorkflowId::AutoCollectCheck, false));
    // The page shows whole minutes: 90 / 60 gives 1 and the remaining 30 seconds are dropped.
    EXPECT_EQ(1, B::GetIntValue(panel, WorkflowId::CollectMinutesSpin, 0)); // 90 seconds
    // A positive number of days selects the item with data 1, and the 14 itself goes into the days
    // field.
    EXPECT_EQ(
        1, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, WorkflowId::OutputDeletionChoice, nullptr)));
    EXPECT_EQ(14, B::GetIntValue(panel, WorkflowId::OutputDaysSpin, 0));
    // The stored -5 is none of the values the lists use elsewhere in these tests; it is expected
    // to show as the item with data -2.
    EXPECT_EQ(
        -2, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, WorkflowId::InputDeletionChoice, nullptr)));
    // The stored width of 300 is not shown as such; the list is expected to settle on its 512
    // entry. In the same way the job list size of 48 ends up on the 32 entry below.
    EXPECT_EQ(" 512 x 512", B::GetChoiceString(panel, WorkflowId::PreviewSizeChoice, ""));
    EXPECT_EQ(32, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, WorkflowId::JobListSizeChoice, nullptr)));
    // The $(JOB) in the ticket is replaced by the job folder seeded in SetUp, as $(EXPORT) is by
    // the export folder further down.
    EXPECT_EQ("/srv/palindo/JobFolder", B::GetTextValue(panel, JobDetectionId::HotFolderField, ""));
    // The stored factor 3 is expected to show as position 0, whereas position 2 is saved as 2 in
    // the routing test.
    EXPECT_EQ(0, B::GetSliderValue(panel, SpeedId::SpeedSlider, -1));
    EXPECT_EQ("/srv/palindo/Export", B::GetTextValue(panel, TiffExportId::ExportPathField, ""));
    // The stored code 5 is expected to select the first entry.
    EXPECT_EQ(0, B::GetSelection(panel, TiffExportId::CompressionChoice, -1));
    EXPECT_EQ(2, B::GetSelection(panel, ApplicationId::UnitsChoice, -1)); // stored metre is the third unit
    EXPECT_EQ("/srv/palindo/Work",
        B::GetTextValue(panel, ApplicationId::WorkFolderField, "")); // no setting: the server's folder
}

TEST_F(GeneralPanelWindowTest, SavingWritesOnlyWhatChangedWithPropagation)
{
    panel->Load(1);
    panel->Save();
    // Nothing changed: only the two keys the application page always writes.
    EXPECT_EQ(101, Setting("AppProductType"));
    EXPECT_EQ(-12345, Setting("LanguageSelected"));
    // Checked for null rather than for zero: a page that wrote its unchanged state would leave a
    // value here.
    EXPECT_EQ(nullptr, Stored(2, 1, "Workflow/CalculateSize"));
    EXPECT_EQ(nullptr, Stored(2, 1, "Output/Prn/Specific/PrintDirection"));

    Check(WorkflowId::CalculateSizeCheck, true);
    Check(SpeedId::BidirectionalCheck, true);
    Radio(WorkflowId::ByResolutionRadio);
    Spin(WorkflowId::ResolutionSpin, 150);
    // Chosen by the item's data, and the same 128 is what the settings key holds after Save.
    ChooseData(WorkflowId::JobListSizeChoice, 128);
    Check(ApplicationId::PantonePlusCheck, true);
    EXPECT_TRUE(panel->IsModified());
    panel->Save();
    EXPECT_FALSE(panel->IsModified());
    // Only ticket 1 was loaded; the same workflow values are expected in ticket 2 because Save
    // passes them on.
    for (int ticket : { 1, 2 }) {
        SCOPED_TRACE(ticket);
        EXPECT_EQ(1, StoredInt(2, ticket, "Workflow/CalculateSize"));
        // Choosing the resolution radio button is stored as mode 0, apart from the resolution
        // itself.
        EXPECT_EQ(0, StoredInt(2, ticket, "Workflow/PreviewMode"));
        ASSERT_NE(nullptr, Stored(2, ticket, "Workflow/PreviewResolution"));
        EXPECT_DOUBLE_EQ(150.0, Stored(2, ticket, "Workflow/PreviewResolution")->d);
        // The stored value is the reverse of the tick: a checked box gives 0.
        EXPECT_EQ(0, StoredInt(2, ticket, "Output/Prn/Specific/PrintDirection")); // bidirectional on
    }
    EXPECT_EQ(128, Setting("JobListColumn/PreviewSize"));
    EXPECT_EQ(1, StoredInt(0, 0, "System/UsePANTONE_PLUSSpotColorTable"));
    // Other controls of the same page were changed and saved, yet this untouched one must still
    // leave no trace in the ticket.
    EXPECT_EQ(nullptr, Stored(2, 1, "Workflow/UseCropBox"));
}

TEST_F(GeneralPanelWindowTest, PanelRoutesOnlyTheEventsOfEachPage)
{
    panel->Load(1);
    // A button event on the workflow page never reaches its group.
    wxCommandEvent button(wxEVT_BUTTON, WorkflowId::AutoCollectCheck);
    // The id belongs to a real workflow control and only the event type is wrong, so this shows
    // that the panel looks at both.
    B::FindControl<wxCheckBox>(panel, WorkflowId::AutoCollectCheck)->ProcessWindowEvent(button);
    EXPECT_FALSE(panel->IsModified());
    // A choice event of the job detection page neither.
    wxCommandEvent choice(wxEVT_CHOICE, JobDetectionId::HotFolderCheck);
    B::FindControl<wxCheckBox>(panel, JobDetectionId::HotFolderCheck)->ProcessWindowEvent(choice);
    EXPECT_FALSE(panel->IsModified());

    auto* slider = B::FindControl<wxSlider>(panel, SpeedId::SpeedSlider);
    slider->SetValue(2);
    // Thumb tracking is sent while the thumb is still being dragged, so the page must count as
    // modified before the mouse button is released.
    wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, SpeedId::SpeedSlider, 2, wxHORIZONTAL);
    scroll.SetEventObject(slider);
    slider->ProcessWindowEvent(scroll);
    EXPECT_TRUE(panel->IsModified());
    panel->Save();
    EXPECT_EQ(2, StoredInt(2, 1, "Workflow/Speedfactor"));
    EXPECT_EQ(2, StoredInt(2, 2, "Workflow/Speedfactor"));

    // A negative id reaches every group as -1: the preferences' copy then refuses it.
    EXPECT_EQ(-1, panel->Load(-5));
}

TEST_F(GeneralPanelWindowTest, WorkflowDeletionAndCollectRules)
{
    panel->Load(1);
    ChooseData(WorkflowId::InputDeletionChoice, 1); // source files: delete after days
    auto* output = B::FindControl<wxChoice>(panel, WorkflowId::OutputDeletionChoice);
    // The choice for source files governs the list for output files: with days selected there, one
    // item is left and selected, and the days field is enabled. Going back to -2 refills the list
    // with three items.
    ASSERT_EQ(1u, output->GetCount());
    EXPECT_EQ(0, output->GetSelection());
    EXPECT_TRUE(B::IsEnabled(panel, WorkflowId::OutputDaysSpin));
    ChooseData(WorkflowId::InputDeletionChoice, -2);
    EXPECT_EQ(3u, output->GetCount());
    EXPECT_EQ(
        -2, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, WorkflowId::OutputDeletionChoice, nullptr)));

    Check(WorkflowId::AutoCollectCheck, true);
    panel->Save();
    // The item with data -2 is written as -1, for output and input files alike, so item data and
    // ticket values must not be mixed up.
    EXPECT_EQ(-1, StoredInt(2, 1, "Workflow/DeleteOutputFiles"));
    EXPECT_EQ(-1, StoredInt(2, 2, "Workflow/DeleteInputFiles"));
    EXPECT_EQ(4, StoredInt(2, 1, "Nesting/FillMode"));
    // No timeout was stored or entered, so ticking the box alone is expected to write 300 seconds,
    // shown as 5 minutes.
    EXPECT_EQ(300, StoredInt(2, 1, "Nesting/Timeout"));
    EXPECT_EQ(300, StoredInt(2, 2, "Nesting/Timeout"));
    EXPECT_EQ(-12345, StoredInt(2, 2, "Workflow/AutomaticNesting")); // not propagated

    panel->Load(1);
    Check(WorkflowId::AutoCollectCheck, true);
    Spin(WorkflowId::CollectMinutesSpin, 10);
    panel->Save();
    // Minutes turn back into seconds on the way out: 10 * 60 = 600.
    EXPECT_EQ(600, StoredInt(2, 1, "Nesting/Timeout"));

    // Names printer 3 as the connected one, which is why the last check looks at ticket 3 of kind
    // 7.
    Put(2, 1, "Workflow/ConnectedPrinter/ID", 3);
    panel->Load(1);
    Check(WorkflowId::PrintAutomaticallyCheck, false);
    panel->Save();
    EXPECT_EQ(0, StoredInt(2, 1, "Workflow/OutputState"));
    EXPECT_EQ(1, StoredInt(7, 3, "Output/Prn/Printer/OnlineState")); // the printer is set online anyway
}

TEST_F(GeneralPanelWindowTest, JobDetectionWritesInTheServersOrderAndKeepsEveryEdit)
{
    Put(2, 1, "Workflow/InputState", 1);
    Put(2, 1, "Workflow/VirtualPrinterActive", 1);
    panel->Load(1);
    // No printer name was put into the ticket, so the field shows the default name.
    EXPECT_EQ("QEL_Palindo", B::GetTextValue(panel, JobDetectionId::VirtualPrinterField, ""));
    // Taken after Load so that writes made while loading don't count towards the three expected
    // below.
    const size_t before = library.singleSets;
    auto* name = B::FindControl<wxTextCtrl>(panel, JobDetectionId::VirtualPrinterField);
    // Unlike the check boxes and lists, a text control sends its own change event from SetValue,
    // so none is built here.
    name->SetValue("Proofer_2");
    Spin(JobDetectionId::IntervalSpin, 120);
    Check(JobDetectionId::FontDownloadCheck, true);
    panel->Save();
    EXPECT_EQ("Proofer_2", Stored(2, 1, "Workflow/VirtualPrinterName")->text);
    EXPECT_EQ(1, StoredInt(2, 1, "Workflow/VirtualPrinterActive"));
    // A lower bound is used, because the other edits may add single writes of their own.
    EXPECT_GE(library.singleSets - before, 3u); // the flag twice, then the name
    EXPECT_EQ(-12345, StoredInt(2, 2, "Workflow/VirtualPrinterName")); // never propagated

    // The interval and font download survive a reload (and so a restart of the program).
    panel->Load(1);
    EXPECT_EQ(120, B::GetIntValue(panel, JobDetectionId::IntervalSpin, 0));
    EXPECT_TRUE(B::GetCheck(panel, JobDetectionId::FontDownloadCheck, false));

    // Unticking the hot folder pauses job input and disables what depends on it.
    Check(JobDetectionId::HotFolderCheck, false);
    // The pause is visible on the panel at once, before any Save.
    EXPECT_TRUE(panel->IsJobInputPaused());
    EXPECT_FALSE(B::IsEnabled(panel, JobDetectionId::HotFolderField));
    EXPECT_FALSE(B::IsEnabled(panel, JobDetectionId::VirtualPrinterCheck));
    EXPECT_FALSE(B::IsEnabled(panel, JobDetectionId::VirtualPrinterField));
    // Font download does not depend on the hot folder, so it stays available while the controls
    // above are switched off.
    EXPECT_TRUE(B::IsEnabled(panel, JobDetectionId::FontDownloadCheck));
    EXPECT_EQ("AppleTalk is not enabled on this computer",
        B::FindControl<wxWindow>(panel, JobDetectionId::AppleTalkCheck)->GetToolTipText());
}

TEST(HotFolderRulesTest, InternalFoldersAreRefused)
{
    // The rows are judged against the install folder /srv/palindo and its Work folder. Refused are
    // the work folder, anything inside it, and any folder that holds it. The row with jobfolder
    // lies inside the install folder and still passes, spelt in lower case.
    struct Case {
        const char* name;
        const char* chosen;
        bool allowed;
    } cases[] = {
        { "the work folder", "/srv/palindo/Work", false },
        { "inside the work folder", "/srv/palindo/Work/In", false },
        { "a parent of both", "/srv", false },
        { "the install folder", "/srv/palindo", false },
        { "a sibling named like the work folder", "/srv/Workshop", true },
        { "JobFolder inside the install folder", "/srv/palindo/jobfolder", true },
        { "elsewhere", "/data/hot", true },
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, which would otherwise give only the line
        // shared by all rows.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.allowed, clPropertyJobDetection::IsHotFolderAllowed(c.chosen, "/srv/palindo", "/srv/palindo/Work"));
    }
}

TEST(WorkFolderRulesTest, HotFolderAndWorkFolderMayNotHoldEachOther)
{
    // The hot folder is fixed at /data/hot and whole path components count: /data/hotter begins
    // with the same letters but is another folder, and /da is no parent of /data. A trailing slash
    // makes no difference.
    struct Case {
        const char* name;
        const char* work;
        bool clashes;
    } cases[] = {
        { "parent of the hot folder", "/data", true },
        { "inside the hot folder", "/data/hot/work", true },
        { "the hot folder itself", "/data/hot/", true },
        { "a name that only begins alike", "/data/hotter", false },
        { "a prefix of a component", "/da", false },
        { "elsewhere", "/srv/work", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.clashes, WorkFolderClashesWithHotFolder(c.work, "/data/hot"));
    }
    // Without a hot folder there is nothing to clash with, even for a folder near the root.
    EXPECT_FALSE(WorkFolderClashesWithHotFolder("/data", ""));
    EXPECT_TRUE(IsSafeTicketPath("/srv/palindo"));
    // A step up through two dots is refused, as are an empty path and a line break in the lines
    // below.
    EXPECT_FALSE(IsSafeTicketPath("/srv/../etc"));
    EXPECT_FALSE(IsSafeTicketPath(""));
    EXPECT_FALSE(IsSafeTicketPath(wxString("/srv/a\nb")));
}

TEST_F(GeneralPanelWindowTest, WorkFolderChooserChecksSpaceAndTheHotFolder)
{
    // Resolves to /srv/palindo/JobFolder, the folder that two of the answers below clash with.
    PutText(2, 1, "Workflow/HotFolder", "$(JOB)");
    panel->Load(1);
    wxString answer;
    wxLongLong freeBytes = wxLongLong(0, 0);
    std::vector<wxString> messages;
    // The callbacks refer to the local variables, so a new answer or a new amount of free space
    // applies to the next press without installing them again. Returning true means the user
    // confirmed the dialog.
    GetPageDialogs().chooseFolder = [&](wxWindow*, const wxString&, const wxString&, wxString& chosen) {
        chosen = answer;
        return true;
    };
    GetPageDialogs().freeDiskSpace = [&](const wxString&, wxLongLong& bytes) {
        bytes = freeBytes;
        return true;
    };
    // Only the title is recorded; it is enough to tell the refusals apart.
    GetPageDialogs().showMessage
        = [&](wxWindow*, const wxString&, const wxString& title) { messages.push_back(title); };

    answer = "/data/new-work";
    // The arguments are the upper and lower 32 bits, so this stands for 1000 bytes.
    freeBytes = wxLongLong(0, 1000);
    Press(ApplicationId::WorkFolderButton);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("Insufficient disk space", messages.back());
    // After a refusal the field must still show the old folder, not the rejected one.
    EXPECT_EQ("/srv/palindo/Work", B::GetTextValue(panel, ApplicationId::WorkFolderField, ""));

    freeBytes = wxLongLong(1, 0); // 4 GB
    answer = "/srv/palindo/JobFolder/Work"; // inside the hot folder
    Press(ApplicationId::WorkFolderButton);
    answer = "/srv"; // holds the hot folder
    Press(ApplicationId::WorkFolderButton);
    // Both nested folders must have raised a message: one for the lack of space plus two for the
    // hot folder. Only the last title is compared; the count covers the one before it.
    ASSERT_EQ(3u, messages.size());
    EXPECT_EQ("Selected folder is contained in the hotfolder", messages.back());
    EXPECT_EQ("/srv/palindo/Work", B::GetTextValue(panel, ApplicationId::WorkFolderField, ""));

    answer = "/data/new-work";
    Press(ApplicationId::WorkFolderButton);
    // An unchanged count shows that the accepted folder raised no message.
    EXPECT_EQ(3u, messages.size());
    EXPECT_EQ("/data/new-work", B::GetTextValue(panel, ApplicationId::WorkFolderField, ""));
    EXPECT_EQ("Requires application restart", B::GetLabel(panel, ApplicationId::WorkFolderNote, ""));
    EXPECT_EQ("/data/new-work", panel->GetWorkFolderPath());
    // Equal counts mean that each busy state was ended again, on the refused attempts as well as
    // the accepted one.
    EXPECT_EQ(frame.CallCount("BeginBusy"), frame.CallCount("EndBusy"));

    // Cancelling the dialog forgets the unsaved folder.
    panel->RevertUnsavedApplicationChanges();
    EXPECT_EQ("", panel->GetWorkFolderPath());
}

TEST_F(GeneralPanelWindowTest, ApplicationNotesAndFactoryDefaults)
{
    settings->SetLong("ColorThemeType", 3);
    settings->SetLong("MonitorProfileType", 7);
    panel->Load(1);
    EXPECT_TRUE(B::GetRadioValue(panel, ApplicationId::GenericProfileRadio, false)); // 7 loads as generic
    // Loading passes the saved theme on to the main frame, without waiting for a Save.
    EXPECT_EQ(3, frame.themeType);

    // The note appears when the choice leaves the loaded language and must vanish again when the
    // user returns to it, as nothing would change then.
    ChooseData(ApplicationId::LanguageChoice, 1033);
    EXPECT_EQ("Requires application restart", B::GetLabel(panel, ApplicationId::LanguageNote, ""));
    ChooseData(ApplicationId::LanguageChoice, 0);
    EXPECT_EQ("", B::GetLabel(panel, ApplicationId::LanguageNote, "x"));

    ChooseData(ApplicationId::ThemeChoice, 2);
    // A theme is previewed in the main frame as soon as it is picked. Reverting has to bring back
    // the saved theme 3, since no Save took place.
    EXPECT_EQ(2, frame.themeType);
    panel->RevertUnsavedApplicationChanges();
    EXPECT_EQ(3, frame.themeType);

    panel->Load(1);
    panel->RestoreDefaults();
    // The default theme is shown right after the reset, while the settings file is checked only
    // after the Save below.
    EXPECT_EQ(1, frame.themeType);
    EXPECT_EQ("/srv/palindo/Work", B::GetTextValue(panel, ApplicationId::WorkFolderField, ""));
    EXPECT_EQ(0, B::GetSelection(panel, ApplicationId::UnitsChoice, -1));
    panel->Save();
    EXPECT_EQ(1, Setting("ColorThemeType"));
    EXPECT_EQ(0, Setting("LocalUnitMeasure"));
    EXPECT_EQ(101, Setting("AppProductType"));

    // A second reset on a page at its defaults marks only the refilled print/preview deletion choice.
    panel->Load(1);
    panel->RestoreDefaults();
    EXPECT_EQ(1, panel->GetWorkflowGroup()->GetModifiedCount());
    EXPECT_EQ(0, panel->GetApplicationGroup()->GetModifiedCount());
}

// No theme saved: the page shows the theme the program shows, and loading it recolours nothing, whatever product
// the settings name (the program starts in the first theme when none was saved).
TEST_F(GeneralPanelWindowTest, LoadWithoutASavedThemeKeepsTheThemeShown)
{
    for (const long product : { 100L, 101L, 102L }) {
        SCOPED_TRACE(product);
        settings->SetLong("AppProductType", product);
        // Put back on each pass, so that a theme changed under one product can't hide or cause a
        // failure under the next.
        frame.themeType = 1;
        panel->Load(1);
        EXPECT_EQ(1, frame.themeType);
        EXPECT_EQ(1, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, ApplicationId::ThemeChoice, nullptr)));
        EXPECT_FALSE(panel->IsModified());
    }
    // A saved theme is still the one shown and applied.
    settings->SetLong("ColorThemeType", 2);
    panel->Load(1);
    EXPECT_EQ(2, frame.themeType);
}

TEST_F(GeneralPanelWindowTest, TiffExportKeepsMillimetresWhateverTheUnit)
{
    // Mode 2 selects the width radio button, so the width field is enabled and the height field is
    // not.
    Put(2, 2, "Edit/ScaleMode", 2);
    PutDouble(2, 2, "Edit/ScaleWidth", 254.0);
    panel->Load(1);
    EXPECT_TRUE(B::GetRadioValue(panel, TiffExportId::WidthRadio, false));
    EXPECT_NEAR(254.0, B::GetDoubleValue(panel, TiffExportId::WidthSpin, 0), 1e-6);
    EXPECT_TRUE(B::IsEnabled(panel, TiffExportId::WidthSpin));
    EXPECT_FALSE(B::IsEnabled(panel, TiffExportId::HeightSpin));

    clUnits::GetInstance().SetUnit(kUnitInch);
    // The singleton is changed without telling the pages; this call makes them convert what they
    // show. 254 mm / 25.4 gives the 10 inches expected next.
    panel->OnUnitChanged();
    EXPECT_NEAR(10.0, B::GetDoubleValue(panel, TiffExportId::WidthSpin, 0), 1e-3);
    Spin(TiffExportId::WidthSpin, 5.0);
    Choose(TiffExportId::CompressionChoice, 2);
    panel->Save();
    ASSERT_NE(nullptr, Stored(2, 2, "Edit/ScaleWidth"));
    // The 5 inches entered are stored as 5 * 25.4 = 127 mm: the ticket keeps millimetres whatever
    // the display unit.
    EXPECT_NEAR(127.0, Stored(2, 2, "Edit/ScaleWidth")->d, 1e-6);
    // The ticket receives the code that belongs to the third list entry, not the position 2.
    EXPECT_EQ(32946, StoredInt(7, 2, "Process/OutputCompression"));
    EXPECT_EQ(2, StoredInt(2, 2, "Edit/ScaleMode")); // the size radio buttons were not touched
    // Undoes the change to the shared unit for tests outside this fixture too.
    clUnits::GetInstance().SetUnit(kUnitMillimetre);
}

TEST_F(GeneralPanelWindowTest, Screenshot)
{
    panel->Load(1);
    ShowFrame();
    for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
        notebook->SetSelection(page);
        Screenshot(wxString::Format("GeneralPanel-%zu", page));
    }
    // The check box has to be on the visible tab to receive a real click, and the loop above ended
    // on the last one.
    notebook->SetSelection(0);
    // A real click on the verification check box reaches the application group.
    ClickCentre(B::FindControl<wxCheckBox>(panel, ApplicationId::VerifyCheck));
    EXPECT_TRUE(B::GetCheck(panel, ApplicationId::VerifyCheck, false));
    EXPECT_TRUE(panel->IsModified());
}

// The builders make labels, lists, check boxes and radio buttons without measuring them: each shown one must still
// be laid out at least at the size it measures, on every tab, never left at the size it was made with.
TEST_F(GeneralPanelWindowTest, EveryShownControlHasAtLeastItsMeasuredSize)
{
    panel->Load(1);
    ShowFrame();
    for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
        notebook->SetSelection(page);
        // A hidden tab may not have its final layout yet, so sizes are read only once the page is
        // on screen and the pending events are done.
        ASSERT_TRUE(qeltest::WaitFor([&] { return Page(static_cast<int>(page))->IsShownOnScreen(); }));
        ASSERT_TRUE(qeltest::WaitForIdle());
        for (wxWindow* control : Page(static_cast<int>(page))->GetChildren()) {
            // Limited to the four kinds of control that are made without measuring; a cast that
            // yields null rules out the others.
            const bool measuredLater = dynamic_cast<wxStaticText*>(control) || dynamic_cast<wxCheckBox*>(control)
                || dynamic_cast<wxRadioButton*>(control) || dynamic_cast<wxChoice*>(control);
            if (!measuredLater || !control->IsShown())
                continue;
            SCOPED_TRACE(wxString::Format("tab %zu, control %d", page, control->GetId()).ToStdString());
            // Combines a minimum set on the control with its best size, so a control given only a
            // fixed width is still measured for its height.
            const wxSize minimum = control->GetEffectiveMinSize();
            const wxSize size = control->GetSize();
            // Guards the comparisons below: a minimum that was never measured could be so small
            // that any size would pass.
            EXPECT_GT(minimum.y, 1);
            EXPECT_GE(size.x, minimum.x);
            EXPECT_GE(size.y, minimum.y);
        }
    }
}

namespace {

// A profile header: size, device class 'mntr', the colour space and the 'acsp' signature.
std::string ProfileBytes(const char* colourSpace)
{
    std::string bytes(136, '\0');
    // The size field is a big-endian 32-bit number in bytes 0 to 3. As 136 is below 256 it fits
    // into the last byte and the others stay zero; the cast is needed because 136 exceeds a signed
    // char.
    bytes[3] = static_cast<char>(136);
    bytes.replace(12, 4, "mntr");
    // The name must have exactly four characters, hence the blank in "RGB "; another length would
    // shift everything behind it, including the signature at offset 36.
    bytes.replace(16, 4, colourSpace);
    bytes.replace(20, 4, "XYZ ");
    bytes.replace(36, 4, "acsp");
    return bytes;
}

} // namespace

TEST_F(GeneralPanelWindowTest, MonitorProfileFromTheDesktopOrAChosenRgbFile)
{
    const wxString rgb = m_root.File("screen.icc");
    const wxString cmyk = m_root.File("press.icc");
    const wxString text = m_root.File("notes.icc");
    qeltest::WriteFileBytes(rgb, ProfileBytes("RGB "));
    qeltest::WriteFileBytes(cmyk, ProfileBytes("CMYK"));
    qeltest::WriteFileBytes(text, "no profile");
    // The query refers to a local variable, so it has to be removed again at the end of the test.
    Platform::SetMonitorProfileQuery([&] { return std::string(rgb.utf8_str()); });
    // SetUp attached the pages before this query existed. Attaching them again makes the page ask
    // for the profile and renew the label and the enabled state.
    panel->AttachPages(
        notebook->GetPage(0), notebook->GetPage(1), notebook->GetPage(2), notebook->GetPage(3), notebook->GetPage(4));
    EXPECT_EQ("System monitor profile (screen.icc)", B::GetLabel(panel, ApplicationId::SystemProfileRadio, ""));
    EXPECT_TRUE(B::IsEnabled(panel, ApplicationId::SystemProfileRadio));
    panel->Load(1);

    wxString answer;
    std::vector<wxString> titles;
    GetPageDialogs().chooseFile = [&](wxWindow*, const wxString&, const wxString&, const wxString&, wxString& chosen) {
        chosen = answer;
        // An empty answer stands for a cancelled dialog.
        return !answer.empty();
    };
    GetPageDialogs().showMessage = [&](wxWindow*, const wxString&, const wxString& title) { titles.push_back(title); };
    struct Case {
        const char* name;
        wxString file;
        const char* title;
    } refused[] = { { "a CMYK profile", cmyk, "Wrong kind of ICC file" }, { "no profile", text, "Wrong file type" } };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        answer = c.file;
        // Choosing the custom kind opens the file dialog at once, so each row is judged during
        // this call.
        Radio(ApplicationId::CustomProfileRadio);
        ASSERT_FALSE(titles.empty());
        EXPECT_EQ(c.title, titles.back());
        // The page was loaded without a saved kind and shows the generic one; a refused file must
        // leave neither the custom kind selected nor a path in the field.
        EXPECT_TRUE(B::GetRadioValue(panel, ApplicationId::GenericProfileRadio, false)); // back to the loaded kind
        EXPECT_EQ("", B::GetTextValue(panel, ApplicationId::CustomProfileField, "x"));
    }
    answer = rgb;
    Radio(ApplicationId::CustomProfileRadio);
    EXPECT_EQ(rgb, B::GetTextValue(panel, ApplicationId::CustomProfileField, ""));
    EXPECT_TRUE(B::IsEnabled(panel, ApplicationId::CustomProfileButton));
    panel->Save();
    // Save writes to two places: the path goes into the system ticket, the kind of profile into
    // the settings.
    EXPECT_EQ(std::string(rgb.utf8_str()), Stored(0, 0, "CMM/MonitorProfile")->text);
    EXPECT_EQ(2, Setting("MonitorProfileType"));

    // The generic kind writes the server's generic profile; without a desktop profile the system kind is off.
    Platform::SetMonitorProfileQuery([] { return std::string(); });
    Radio(ApplicationId::GenericProfileRadio);
    panel->Save();
    // The path starts with the install folder seeded in SetUp, not with a folder on the test's own
    // disk.
    EXPECT_EQ("/srv/palindo/Profiles/Monitor/monitor.icc", Stored(0, 0, "CMM/MonitorProfile")->text);
    panel->AttachPages(
        notebook->GetPage(0), notebook->GetPage(1), notebook->GetPage(2), notebook->GetPage(3), notebook->GetPage(4));
    EXPECT_EQ("System monitor profile ()", B::GetLabel(panel, ApplicationId::SystemProfileRadio, ""));
    EXPECT_FALSE(B::IsEnabled(panel, ApplicationId::SystemProfileRadio));
    Platform::SetMonitorProfileQuery(nullptr);
}

TEST(MonitorProfileTest, OnlyIccHeadersPass)
{
    const std::string good = ProfileBytes("RGB ");
    EXPECT_TRUE(Platform::LooksLikeIccProfile(reinterpret_cast<const unsigned char*>(good.data()), good.size()));
    // Cut off at 100 bytes, the data is shorter than the 136 it declares.
    EXPECT_FALSE(Platform::LooksLikeIccProfile(reinterpret_cast<const unsigned char*>(good.data()), 100));
    std::string wrongSize = good;
    // This byte counts in units of 256, so the header now declares 256 + 136 = 392 bytes while 136
    // are present.
    wrongSize[2] = 1; // declares more bytes than there are
    EXPECT_FALSE(
        Platform::LooksLikeIccProfile(reinterpret_cast<const unsigned char*>(wrongSize.data()), wrongSize.size()));
    // Without a colour manager or an X profile the answer is simply empty.
    EXPECT_NO_THROW(Platform::GetMonitorProfilePath());
}
