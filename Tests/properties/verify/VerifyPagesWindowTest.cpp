// The Verify tab against the stand-in server, in a real window: the measuring device, both control strips with
// their charts, the verifier presets (added, overwritten, refused, removed), the tolerance grid, the results, the
// Verify and Optimize rules, the chart check and the wizard launch. Each page is photographed in English and German.
#include "Platform/Palindo/JobStatus.h"
#include "properties/PropertiesVerify.h"

#include "EventLoopWait.h"
#include "FakeMainFrame.h"
#include "GermanLocale.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/charts/ChartFile.h"
#include "Platform/gauge/GaugeBroker.h"
#include "Platform/verifywizard/VerifierWizard.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "core/ComGUIManager.h"
#include "core/clLanguageSettings.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "properties/PropertyNotebooks.h"
#include "properties/color/ColorPresets.h"
#include "properties/verify/ControlStripChartCheck.h"
#include "properties/verify/VerifyIds.h"
#include "properties/verify/VerifyRules.h"
#include "properties/verify/clPropertyControlStrip.h"
#include "properties/verify/clPropertyDeviceVerification.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The first argument of the manager's ticket calls. A ticket is addressed by kind and id together,
// so workflow 1, which the preferences tests open, has nothing to do with a job whose id is 1.
constexpr int kJob = 3;
constexpr int kWorkflow = 2;
constexpr int kPreset = 27;
namespace S1 = ControlStripId;
namespace S2 = ControlStrip2Id;

// Takes the running executable's real path and goes up two levels: /build/tests/verify becomes
// /build, then /build/bin/ plus the library's file name. It needs the /proc file system; when the
// link cannot be read, the path stays empty and the result is the relative bin/ path.
std::string LibraryPath()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path().parent_path() / "bin" / kComLibraryFileName).string();
}

// The frame's answers the pages ask for: the panel's own strip states and a scripted list of jobs using a preset.
class VerifyFrame : public qeltest::FakeMainFrame {
public:
    // Set by Open once the panel exists. The panel gets this frame already in its constructor, so
    // a question asked before then finds null and is answered with false. The pointer is not
    // owned: the panel belongs to its wxFrame.
    PropertiesVerify* panel = nullptr;
    wxArrayInt jobsUsingPreset;
    bool IsControlStripOnPages(bool) override { return panel && panel->IsControlStripOnPages(); }
    bool IsControlStripOnSheets(bool) override { return panel && panel->IsControlStripOnSheets(); }
    // The method's id is not looked at; the scripted list is the answer for whichever preset is
    // asked about. True means that some job uses the preset: with 12 and 40 in the list its
    // removal is refused, with an empty list it goes ahead.
    bool GetJobsByComparisonMethod(int, wxArrayInt& jobs) override
    {
        jobs = jobsUsingPreset;
        return !jobs.empty();
    }
};

// A test first writes the tickets it needs through m_manager, then calls Open, which loads them
// into a shown panel, and then works the controls through the helpers below. Values that a load
// reads must be in the ticket before Open or before another Load. The server root is a new
// temporary folder for each test, so tickets do not carry over to the next one.
class VerifyPagesTest : public ::testing::Test {
protected:
    // The environment is set before the manager is made, because the manager loads the library on
    // construction and the library's path comes from there. A failed ASSERT ends SetUp and the
    // test body is skipped, but TearDown still runs, possibly without a manager or a frame.
    void SetUp() override
    {
        // mkdtemp writes the folder's final name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/qel-verify-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_root = made;
        setenv(kComLibraryEnvironmentVariable, LibraryPath().c_str(), 1);
        setenv("PALINDO_SERVER_ROOT", (m_root + "/Server").c_str(), 1);
        setenv("PALINDO_CONTROL_SOCKET", "none", 1);
        setenv("PALINDO_SIM_MODE", "step", 1);
        m_manager = std::make_unique<ComGUIManager>(nullptr);
        ASSERT_TRUE(m_manager->IsLibraryLoaded());
        ASSERT_EQ(m_manager->IsAlive("localhost", kComPortOwnServer, 0), 0);
        int productType = 0;
        ASSERT_EQ(m_manager->Initialize(0, "Operator", "", "localhost", productType, kComPortOwnServer, 0), 0);
        ASSERT_EQ(m_manager->Login(0, "", "", "", -1, 0, productType), 0);
        // The device file and the chart reader are process-wide and outlive a test. Both are put
        // back here so that a test does not start with what an earlier one, with another server
        // root, left in them.
        Platform::SetGaugeDeviceFile(std::string());
        Platform::GetChartReader().Clear();
        ColorPageDialogs& dialogs = GetColorPageDialogs();
        // Names are handed out from the front, one for each time the page asks. An empty queue
        // answers false, which is the dialog's Cancel. That ends the page's asking again after a
        // refused name: with the single name "   " the page complains once, asks again and is
        // cancelled.
        dialogs.askName = [this](wxWindow*, const wxString&, const wxString&, bool, wxString& name) {
            if (m_names.empty())
                return false;
            name = m_names.front();
            m_names.erase(m_names.begin());
            return true;
        };
        // Questions are recorded and answered from the front of m_answers. Without a scripted
        // answer the reply is No, so a question that a test did not expect changes nothing on the
        // server.
        dialogs.askYesNo = [this](wxWindow*, const wxString& message, const wxString&) {
            m_questions.push_back(message);
            const int answer = m_answers.empty() ? kPresetAnswerNo : m_answers.front();
            if (!m_answers.empty())
                m_answers.erase(m_answers.begin());
            return answer;
        };
        // Recorded instead of shown: a modal message box would hold the test until somebody closed
        // it. The texts pile up over the whole test, so a test that compares the complete list
        // clears it first.
        dialogs.showMessage
            = [this](wxWindow*, const wxString& message, const wxString&, bool) { m_messages.push_back(message); };
    }

    // The order matters. The dialog functions capture this fixture and go first; the frame, with
    // the panel as its child, goes before the manager, because the panel holds a plain pointer to
    // the manager; the logout needs the manager alive. The folder is removed last, when the
    // manager is gone. Deleting a null frame is harmless, so a test may have closed its window
    // itself.
    void TearDown() override
    {
        ResetColorPageDialogs();
        delete m_frame;
        m_frame = nullptr;
        if (m_manager)
            m_manager->Logout(0);
        m_manager.reset();
        unsetenv("PALINDO_SERVER_ROOT");
        wxFileName::Rmdir(m_root, wxPATH_RMDIR_RECURSIVE);
    }

    // A job ticket made through the server, with the given values.
    int MakeJob(const std::vector<std::pair<const char*, int>>& ints = {})
    {
        // EXPECT and not ASSERT below, because gtest's fatal checks need a function that returns
        // void. A failed creation is therefore reported, and the test goes on with the returned
        // id.
        const int job = m_manager->CreateTicket(kJob);
        EXPECT_GT(job, 0);
        m_manager->SetTicketInt(kJob, job, "Job/Identification/WorkflowID", 1);
        // What the workflow hands a new job: its measuring device.
        m_manager->SetTicketInt(kJob, job, "Workflow/Verify/MeasurementData/DeviceId", 15);
        // The caller's values are written last, so they win over the defaults above: passing
        // DeviceId 20 replaces the 15 just set, which is how a test gets a job for the scan table.
        for (const auto& [path, value] : ints)
            m_manager->SetTicketInt(kJob, job, path, value);
        return job;
    }

    // Builds the window in the order the panel needs: the panel, the main frame's pointer to it,
    // the notebook, the attached pages, the ticket access and last the load, which reads through
    // that access. A test may call it again after deleting m_frame and setting it to null; the
    // three window pointers are then replaced.
    void Open(PageMode::Mode mode, int ticketId)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Verify", wxDefaultPosition, wxSize(620, 1150));
        m_panel = new PropertiesVerify(m_frame, mode, nullptr, FrameTopicSet::Of(m_mainFrame));
        m_mainFrame.panel = m_panel;
        CreateVerifyNotebook(m_panel, false, true);
        m_notebook = dynamic_cast<wxNotebook*>(m_panel->FindWindow(kPropertyNotebookId));
        ASSERT_NE(m_notebook, nullptr);
        // The page order is fixed: 0 is the measuring device, 1 the first strip and 2 the second.
        // Find and Screenshot count on these numbers.
        m_panel->AttachPages(m_notebook->GetPage(0), m_notebook->GetPage(1), m_notebook->GetPage(2));
        m_panel->SetTicketAccess(m_manager.get());
        m_frame->Show();
        m_panel->Load(ticketId);
        qeltest::WaitForIdle();
    }

    // The control of the panel; a strip's tab is shown first when it waits to be built on its first show, as the
    // user reaches its controls.
    wxWindow* Find(int id)
    {
        // An id outside both strips' ranges leaves -1 and is looked up directly. For an id of
        // strip 2 the tab is 2: if that tab is not built yet, it is selected, the event loop runs
        // until idle, and only then is the control searched. A built tab is not selected, so
        // finding a control does not mean that it is visible.
        int tab = -1;
        if (id >= ControlStripId::First && id <= ControlStripId::Last)
            tab = 1;
        else if (id >= ControlStrip2Id::First && id <= ControlStrip2Id::Last)
            tab = 2;
        if (tab > 0 && !m_panel->IsTabBuilt(m_panel->GetPage(tab))) {
            m_notebook->SetSelection(static_cast<size_t>(m_notebook->FindPage(m_panel->GetPage(tab))));
            qeltest::WaitForIdle();
        }
        return m_panel->FindWindow(id);
    }

    // Null both when there is no such control and when it is of another class, so callers check
    // the pointer once for both cases.
    template <typename T> T* Control(int id) { return dynamic_cast<T*>(Find(id)); }

    // Setting a wxChoice's selection from code sends no event, so the event a user's pick would
    // cause is built by hand with the same index and text. ProcessEvent runs the handlers before
    // it returns; the page has reacted when Choose is done. FindString ignores case here, and a
    // disabled control is not refused, so tests check Enabled themselves.
    void Choose(int id, const wxString& text)
    {
        auto* choice = Control<wxChoice>(id);
        ASSERT_NE(choice, nullptr) << id;
        const int index = choice->FindString(text);
        ASSERT_NE(index, wxNOT_FOUND) << text << " is not offered by " << id;
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(choice);
        event.SetInt(index);
        event.SetString(text);
        choice->GetEventHandler()->ProcessEvent(event);
    }

    // One helper for three kinds of control. The value is set before the event is sent, because
    // SetValue sends none and the handler should find the new state. A radio button is set
    // whatever the argument says, since a click cannot clear it; a control that is neither radio
    // button nor check box is treated as a button.
    void Click(int id, bool checked = true)
    {
        wxWindow* control = Find(id);
        ASSERT_NE(control, nullptr) << id;
        wxEventType type = wxEVT_BUTTON;
        if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
            radio->SetValue(true);
            type = wxEVT_RADIOBUTTON;
        } else if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
            check->SetValue(checked);
            type = wxEVT_CHECKBOX;
        }
        wxCommandEvent event(type, id);
        event.SetEventObject(control);
        event.SetInt(checked ? 1 : 0);
        control->GetEventHandler()->ProcessEvent(event);
    }

    // Writes the text and then sends the event a finished cell edit sends, which SetCellValue does
    // not do. No cell editor is involved, so read-only cells and title rows can be tried too; the
    // page itself has to turn such an edit down.
    void EditCell(int gridId, int row, int column, const wxString& text)
    {
        auto* grid = Control<wxGrid>(gridId);
        ASSERT_NE(grid, nullptr);
        grid->SetCellValue(row, column, text);
        wxGridEvent event(gridId, wxEVT_GRID_CELL_CHANGED, grid, row, column);
        grid->GetEventHandler()->ProcessEvent(event);
    }

    wxArrayString Items(int id)
    {
        auto* choice = Control<wxChoice>(id);
        return choice ? choice->GetStrings() : wxArrayString();
    }

    // A missing list gives a text of its own, so it cannot pass for the empty cell of a title row
    // or for the "--" of a criterion without a result.
    wxString Cell(int listId, int row, int column)
    {
        auto* list = Control<wxListCtrl>(listId);
        return list ? list->GetItemText(row, column) : wxString("<missing>");
    }

    // False also for a control that is not found. wxWidgets counts a control as disabled when one
    // of its parents is, so a locked page shows here as well.
    bool Enabled(int id)
    {
        wxWindow* control = Find(id);
        return control && control->IsEnabled();
    }

    // A page the notebook does not have is skipped without a failure. The picture is taken from
    // the screen and not drawn by the window, so the frame is raised and the page must be shown
    // and idle first. The page stays selected afterwards, and later checks may build on that.
    void Screenshot(int page, const std::string& name)
    {
        if (static_cast<size_t>(page) >= m_notebook->GetPageCount())
            return;
        m_notebook->SetSelection(static_cast<size_t>(page));
        m_frame->Raise();
        qeltest::WaitFor([this, page] { return m_notebook->GetPage(static_cast<size_t>(page))->IsShownOnScreen(); });
        qeltest::WaitForIdle();
        const wxImage image = qeltest::GrabScreen(m_frame->GetScreenRect());
        wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        EXPECT_TRUE(image.SaveFile(qeltest::ArtifactDir() + "/" + name, wxBITMAP_TYPE_PNG));
    }

    // The call's own result is not looked at. Callers therefore assert the size of 15 before they
    // use an index.
    std::vector<double> Doubles(int kind, int id, const char* path)
    {
        std::vector<double> values;
        m_manager->GetTicketDoubleVector(kind, id, path, values);
        return values;
    }

    // Both vectors hold 15 criteria in the ticket's order, entry n of one belonging to entry n of
    // the other. In the tests' data -999 stands for not measured and -1 for a criterion that is
    // off. Other sizes are stopped here, so that a miscounted list in a test is not taken for the
    // page's fault.
    void SetMeasurement(int job, const std::vector<double>& measured, const std::vector<double>& approval)
    {
        ASSERT_EQ(measured.size(), 15u);
        ASSERT_EQ(approval.size(), 15u);
        ASSERT_TRUE(m_manager->SetTicketDoubleVector(kJob, job, "Remote/Measurement/Values/Measured", measured));
        ASSERT_TRUE(m_manager->SetTicketDoubleVector(kJob, job, "Remote/Measurement/Values/Approval", approval));
    }

    std::string m_root;
    std::unique_ptr<ComGUIManager> m_manager;
    // The panel is given this object's address through its topic set. As a member of the fixture
    // it outlives the window, which TearDown or the test itself deletes.
    VerifyFrame m_mainFrame;
    // A plain owning pointer; the panel and the notebook below are its descendants and die with
    // it. After deleting it a test must set it to null, or TearDown would delete it a second time.
    wxFrame* m_frame = nullptr;
    PropertiesVerify* m_panel = nullptr;
    wxNotebook* m_notebook = nullptr;
    // The script of the dialogs: names and answers are used up from the front, questions and
    // messages are collected at the end. Entries left over stay for the next click, which the
    // preset test uses on purpose.
    std::vector<wxString> m_names;
    std::vector<int> m_answers;
    std::vector<wxString> m_questions;
    std::vector<wxString> m_messages;
};

const wxString kWedge3 = "Ugra Fogra-MediaWedge V3.0a.tif";
// A chart made for one printer: choosing it for one strip takes the other strip's chart away. It
// is also the .eps among the offered charts, and the chart check reads its it8 file instead.
const wxString kWedge2HpZ = "Ugra Fogra-MediaWedge V2.2 HP Z.eps";

} // namespace

// Starts from a workflow that has no device and follows it through: the load shows device 15
// without writing it, the chart lists follow the device, and the user's change to device 20
// reaches the ticket with the save.
TEST_F(VerifyPagesTest, PreferencesGetTheDefaultDeviceAndListItsCharts)
{
    Open(PageMode::Preferences, 1);
    // Shown, not written: the workflow takes the device with the user's save.
    for (const char* key : { "DeviceName", "DeviceId", "UseSystemBeep" }) {
        EXPECT_FALSE(m_manager->HasTicketValue(
            kWorkflow, 1, (std::string("Workflow/Verify/MeasurementData/") + key).c_str(), -1))
            << key;
    }
    EXPECT_FALSE(m_panel->IsModified()) << "the default shown at load is no change of the user";
    EXPECT_EQ(Items(DeviceVerifierId::DeviceChoice),
        wxArrayString(2, std::array<wxString, 2> { "QEL DM-4200", "QEL Scan Table ST-50" }.data()));
    EXPECT_EQ(m_panel->GetMeasuringDeviceId(), 15);
    EXPECT_FALSE(m_panel->FindWindow(DeviceVerifierId::ReflectionRadio)->IsShown()) << "option pairs stay hidden";

    // Device 15 measures the charts made for 11, 13 and 15: the damaged chart, the dynamic strip and the scan
    // table's chart are not offered.
    const wxArrayString charts = Items(S1::ChartChoice);
    // "None" comes first and the charts follow in ascending order of name. The whole list is
    // compared, so a chart too many fails the test just as a missing one does.
    const std::vector<wxString> expected { "None", "IDEAlliance ISO 12647-7 2009.tif", "QEL Hue Warden Chart.tif",
        kWedge2HpZ, kWedge3 };
    EXPECT_EQ(std::vector<wxString>(charts.begin(), charts.end()), expected);
    EXPECT_EQ(Items(S2::ChartChoice), charts);

    // The scan table lists its own chart only.
    Choose(DeviceVerifierId::DeviceChoice, "QEL Scan Table ST-50");
    EXPECT_EQ(m_panel->GetMeasuringDeviceId(), 20);
    const wxArrayString scanCharts = Items(S1::ChartChoice);
    EXPECT_EQ(std::vector<wxString>(scanCharts.begin(), scanCharts.end()),
        (std::vector<wxString> { "None", "Scan Table Wedge.tif" }));
    EXPECT_TRUE(m_panel->IsModified());
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketString(kWorkflow, 1, "Workflow/Verify/MeasurementData/DeviceName", ""),
        "QEL Scan Table ST-50");
    // The default passed to each read differs from the expected value. With -1 for an expected 20,
    // or -2 for an expected 0, a value that was not written cannot pass for a stored one.
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Workflow/Verify/MeasurementData/DeviceId", -1), 20);
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Workflow/Verify/MeasurementData/Postioning", -2), 0)
        << "the scan table offers positioning; its default leaves Automatic checked";
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Workflow/Verify/MeasurementData/MeasurePatchMode", -1), 1);
}

// A job's load keeps the chart and preset lists the pages filled before when the server's lists are the same, and
// shows the server's current lists when they changed: a new control strip, a new or removed preset, another device.
TEST_F(VerifyPagesTest, EachLoadShowsTheServersCurrentLists)
{
    // The two jobs differ in their device, 15 and 20. Loading them in turn into the same panel
    // makes the pages change between two chart lists without a new window.
    const int job = MakeJob();
    const int scanJob = MakeJob({ { "Workflow/Verify/MeasurementData/DeviceId", 20 } });
    Open(PageMode::Job, job);
    const auto offers = [this](int id, const wxString& text) { return Items(id).Index(text) != wxNOT_FOUND; };
    ASSERT_TRUE(offers(S1::ChartChoice, kWedge3));
    // Kept for the last check: when the added preset has been deleted again, the list must equal
    // this one in content and order.
    const wxArrayString presetsBefore = Items(S1::PresetChoice);

    // A control strip and a preset the server got since.
    const std::string folder
        = m_manager->GetTicketString(kTicketKindSystem, 0, "System/Folders/ControlStrip", "").utf8_string();
    std::filesystem::create_directories(Platform::ChartFolderOf(folder));
    // The smallest chart that serves here: the INSTRUMENTATION line names the DM-4200, which makes
    // it a chart for device 15 and not for the scan table, and one data row follows. The temporary
    // stream closes at the end of the statement, so the file is complete before a load reads it.
    std::ofstream(Platform::ChartPathForStripList(folder, "Fresh Strip.tif"))
        << "CGATS.17\nINSTRUMENTATION\t\"QEL DM-4200\"\nNUMBER_OF_FIELDS\t2\nBEGIN_DATA_FORMAT\nSAMPLE_ID\tLAB_L\n"
           "END_DATA_FORMAT\nNUMBER_OF_SETS\t1\nBEGIN_DATA\n1\t50\nEND_DATA\n";
    // A control strip is a job ticket whose id stands in the system ticket's list. The list is
    // read, extended and written back whole; writing just the new id would drop the strips already
    // there.
    const int strip = m_manager->CreateTicket(kJob);
    m_manager->SetTicketString(kJob, strip, "Input/Filename", "$(CONTROLSTRIP)/Fresh Strip.tif");
    m_manager->SetTicketInt(kJob, strip, "Job/Identification/UserID", 16777215);
    wxArrayInt strips;
    m_manager->GetTicketIntArray(kTicketKindSystem, 1, "System/Controlstrip/TicketID", strips);
    strips.Add(strip);
    ASSERT_TRUE(m_manager->SetTicketIntArray(kTicketKindSystem, 1, "System/Controlstrip/TicketID", strips));
    const int preset = m_manager->CreateTicket(kPreset);
    m_manager->SetTicketString(kPreset, preset, "Name", "Fresh preset");
    m_manager->SetTicketInt(kPreset, preset, "PresetID", preset);
    m_manager->SetTicketInt(kPreset, preset, "Editable", 1);
    // Without this flag the preset would not be offered, and the steps below would miss it for the
    // wrong reason.
    m_manager->SetTicketInt(kPreset, preset, "ShowInClient", 1);
    m_manager->SetTicketDoubleVector(kPreset, preset, "Values/Preset", std::vector<double>(15, 2.0));

    // One load of the panel. The action runs before the load, and the three flags say what both
    // strips must offer afterwards: the new strip, the new preset and the media wedge 3.
    struct Step {
        const char* name;
        int job;
        std::function<void()> before;
        bool freshStrip;
        bool freshPreset;
        bool wedge;
    };
    // The order carries the meaning. The second step repeats the first so that unchanged lists are
    // loaded once more; the fourth must bring back the charts the scan table's job took away; the
    // deletion comes last because it cannot be undone. Presets do not depend on the device, so the
    // new one stays offered in the scan table's step.
    const Step steps[] = {
        { "new strip and preset", job, [] {}, true, true, true },
        { "same lists again", job, [] {}, true, true, true },
        { "another device", scanJob, [] {}, false, true, false },
        { "the first device again", job, [] {}, true, true, true },
        { "preset removed", job, [&] { ASSERT_TRUE(m_manager->DeleteTicket(kPreset, preset)); }, true, false, true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        m_panel->Load(step.job);
        qeltest::WaitForIdle();
        for (const int chartChoice : { int(S1::ChartChoice), int(S2::ChartChoice) }) {
            EXPECT_EQ(offers(chartChoice, "Fresh Strip.tif"), step.freshStrip) << chartChoice;
            EXPECT_EQ(offers(chartChoice, kWedge3), step.wedge) << chartChoice;
        }
        for (const int presetChoice : { int(S1::PresetChoice), int(S2::PresetChoice) })
            EXPECT_EQ(offers(presetChoice, "Fresh preset"), step.freshPreset) << presetChoice;
        // Neither job names a control strip file, so "None" must be selected however the list was
        // refilled, and refilling must not count as a change by the user.
        EXPECT_EQ(Control<wxChoice>(S1::ChartChoice)->GetStringSelection(), "None");
        EXPECT_FALSE(m_panel->IsModified());
    }
    EXPECT_EQ(Items(S1::PresetChoice), presetsBefore);
}

// Strip 1 stays on the pages and strip 2 goes on the sheets, so one save covers both placements.
// Placement decides the key: the pages' values lie directly under Footer, the sheets' under
// Footer/Nesting.
TEST_F(VerifyPagesTest, StripsSaveChartPlacementAndVerificationAndKeepPrinterChartsExclusive)
{
    Open(PageMode::Preferences, 1);
    Screenshot(0, "verify-device-en.png");
    Choose(S1::ChartChoice, kWedge3);
    EXPECT_EQ(Items(S1::CharacterizationChoice).size(), 27u) << "the media wedge 3 references";
    EXPECT_TRUE(Enabled(S1::VerifyCheck));
    Click(S1::VerifyCheck, true);
    Choose(S2::ChartChoice, "QEL Hue Warden Chart.tif");
    Click(S2::SheetsRadio);
    Click(S2::VerifyCheck, true);
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketString(kWorkflow, 1, "Footer/ControlstripFile", ""), "$(CONTROLSTRIP)/" + kWedge3);
    EXPECT_EQ(m_manager->GetTicketString(kWorkflow, 1, "Footer/Nesting/ControlstripFile2", ""),
        "$(CONTROLSTRIP)/QEL Hue Warden Chart.tif");
    // Strip 2's key for the pages must be empty, as its chart is on the sheets. The default "x"
    // tells a stored empty text from a value that is not there.
    EXPECT_EQ(m_manager->GetTicketString(kWorkflow, 1, "Footer/ControlstripFile2", "x"), "");
    // One bit for each strip: 1 for strip 1, 2 for strip 2, so both together give 3. Clearing
    // strip 1's bit below leaves 2.
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Workflow/Verify/Active", 0), 3);
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Footer/ControlstripMode", 0), 1);
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Footer/Nesting/ControlstripMode", 0), 1);
    EXPECT_TRUE(m_panel->IsControlStripOnPages());
    EXPECT_TRUE(m_panel->IsControlStripOnSheets());

    // Unchecking strip 1's verification keeps strip 2's bit.
    Click(S1::VerifyCheck, false);
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Workflow/Verify/Active", 0), 2);

    // A chart made for one printer takes the other strip's chart away.
    Choose(S1::ChartChoice, kWedge2HpZ);
    // The other strip's list is locked and set to "None" as soon as the printer's chart is chosen,
    // before a save. Going back to an ordinary chart unlocks the list.
    EXPECT_FALSE(Enabled(S2::ChartChoice));
    EXPECT_EQ(Control<wxChoice>(S2::ChartChoice)->GetStringSelection(), "None");
    Choose(S1::ChartChoice, kWedge3);
    EXPECT_TRUE(Enabled(S2::ChartChoice));

    // Reloaded, the pages show what was saved.
    m_panel->Load(1);
    // Nothing was saved after Active became 2, so the load drops the "None" forced on strip 2 and
    // shows the stored state again: strip 2 on the sheets and verified, strip 1 with its wedge but
    // not verified.
    EXPECT_EQ(Control<wxChoice>(S1::ChartChoice)->GetStringSelection(), kWedge3);
    EXPECT_TRUE(Control<wxRadioButton>(S2::SheetsRadio)->GetValue());
    EXPECT_TRUE(Control<wxCheckBox>(S2::VerifyCheck)->GetValue());
    EXPECT_FALSE(Control<wxCheckBox>(S1::VerifyCheck)->GetValue());
    Screenshot(1, "verify-strip1-en.png");
    Screenshot(2, "verify-strip2-en.png");
}

// A device change resets the strips, and the reset makes the next chart colour managed: the check box shows it
// checked as soon as a chart is chosen, and the save stores what it shows, on the pages' or the sheets' key.
TEST_F(VerifyPagesTest, AChartChosenAfterADeviceChangeIsStoredAsShownColourManaged)
{
    // A strip and its placement together select the key where the check box is stored; the table
    // gives that key for each combination it tries.
    struct Case {
        const char* name;
        int strip;
        bool sheets;
        const char* key;
    };
    const Case cases[] = {
        { "strip 1 on pages", 1, false, "Footer/ControlstripCMM" },
        { "strip 2 on pages", 2, false, "Footer/ControlstripCMM2" },
        { "strip 1 on sheets", 1, true, "Footer/Nesting/ControlstripCMM" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table speaks of strips 1 and 2; StripControlId turns strip 1's control id into the
        // matching id of the strip asked for, so the same steps serve both.
        const int chart = StripControlId(S1::ChartChoice, c.strip);
        const int check = StripControlId(S1::ColorManagedCheck, c.strip);
        const int sheets = StripControlId(S1::SheetsRadio, c.strip);
        // The workflow stores the strip not colour managed.
        m_manager->SetTicketInt(kWorkflow, 1, c.key, 0);
        Open(PageMode::Preferences, 1);
        // The device has to be chosen before the chart: its change causes the reset, and the scan
        // table's chart is offered only for that device. The stored 0 from above is thus overruled
        // by what the reset makes the box show.
        Choose(DeviceVerifierId::DeviceChoice, "QEL Scan Table ST-50");
        Choose(chart, "Scan Table Wedge.tif");
        if (c.sheets)
            Click(sheets);
        ASSERT_TRUE(Control<wxCheckBox>(check)->GetValue()) << "the reset's default is shown";
        m_panel->Save();
        EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, c.key, -1), 1);
        m_panel->Load(1);
        EXPECT_EQ(Control<wxChoice>(chart)->GetStringSelection(), "Scan Table Wedge.tif");
        EXPECT_TRUE(Control<wxCheckBox>(check)->GetValue()) << "reopened, it shows what it showed";
        // Each case opens a window of its own. The null keeps TearDown from deleting the last one
        // again.
        delete m_frame;
        m_frame = nullptr;
    }
}

// One preset is followed through its life in a single test, so the steps build on each other: a
// factory preset is copied, saved under a new name, overwritten, refused for removal while jobs
// use it, and at last removed.
TEST_F(VerifyPagesTest, PresetsAreChosenAddedOverwrittenRefusedAndRemoved)
{
    Open(PageMode::Preferences, 1);
    const wxArrayString presets = Items(S1::PresetChoice);
    ASSERT_GE(presets.size(), 3u);
    EXPECT_EQ(presets[0], "Custom") << "the first preset shows as Custom";
    EXPECT_EQ(presets.Last(), "No preset selected");
    EXPECT_EQ(presets.Index("Server Internal"), wxNOT_FOUND) << "preset 8 is never offered";

    // The formula is moved off the first entry beforehand; otherwise the reset to entry 0 that a
    // named preset causes could not be told from no change.
    Choose(S1::DeltaEChoice, "dE 2000");
    Choose(S1::PresetChoice, "ISO 12647-7 Proof");
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Workflow/Verify/ComparisonMethod", 0), 2) << "written at once";
    const std::vector<double> copied = Doubles(kWorkflow, 1, "Remote/Measurement/Values/Preset");
    ASSERT_EQ(copied.size(), 15u);
    EXPECT_DOUBLE_EQ(copied[5], 3.0);
    EXPECT_DOUBLE_EQ(copied[10], -1.0) << "a criterion the preset does not use is copied as no tolerance";
    EXPECT_EQ(Control<wxChoice>(S1::DeltaEChoice)->GetSelection(), 0) << "a named preset resets the formula";
    EXPECT_FALSE(Enabled(S1::RemovePresetButton)) << "a factory preset cannot be removed";
    auto* grid = Control<wxGrid>(S1::ToleranceGrid);
    ASSERT_NE(grid, nullptr);
    // Grid rows are in display order, not the ticket's: row 1 shows the criterion with ticket
    // index 5, whose 3.0 appears as "3.00" in the tolerance column 2.
    EXPECT_EQ(grid->GetCellValue(1, 2), "3.00");
    EXPECT_EQ(grid->GetCellTextColour(18, 1), grid->GetDefaultCellBackgroundColour())
        << "a criterion that is off is shaded";

    // A new name: the server assigns the id; leading blanks go, trailing ones stay.
    m_names = { "  Tight proof " };
    Click(S1::AddPresetButton);
    const int created = m_manager->GetTicketInt(kWorkflow, 1, "Workflow/Verify/ComparisonMethod", 0);
    EXPECT_EQ(created, 9) << "the first id the server had free";
    EXPECT_EQ(m_manager->GetTicketString(kPreset, created, "Name", ""), "Tight proof ");
    EXPECT_EQ(m_manager->GetTicketInt(kPreset, created, "Editable", 0), 1);
    EXPECT_EQ(m_manager->GetTicketInt(kPreset, created, "ShowInClient", 0), 1);
    const std::vector<double> stored = Doubles(kPreset, created, "Values/Preset");
    ASSERT_EQ(stored.size(), 15u);
    EXPECT_DOUBLE_EQ(stored[11], -1.0);
    EXPECT_DOUBLE_EQ(stored[5], 3.0);
    // A tolerance of -1 goes together with a usage of 0, which means off. The default 9 is no
    // expected usage, so a missing entry would fail.
    EXPECT_EQ(m_manager->GetTicketIntAt(kPreset, created, 12, "Values/UsedForResult", 9), 0);
    EXPECT_NE(Items(S2::PresetChoice).Index("Tight proof "), wxNOT_FOUND) << "the other strip lists it too";
    EXPECT_TRUE(Enabled(S1::RemovePresetButton));

    // The same name in other letters overwrites after the question; a factory name is refused.
    EditCell(S1::ToleranceGrid, 1, 2, "2.5");
    // The first click uses only "TIGHT PROOF ", which matches the stored name without regard to
    // case and is accepted after a Yes. The other two names stay queued for the second click.
    m_names = { "TIGHT PROOF ", "ISO 12647-7 Proof", "No preset selected" };
    m_answers = { kPresetAnswerYes };
    Click(S1::AddPresetButton);
    EXPECT_DOUBLE_EQ(m_manager->GetTicketDoubleAt(kPreset, created, 5, "Values/Preset", 0), 2.5);
    // The second click takes the two remaining names. Both are refused with the same message, the
    // entry "No preset selected" being treated like a factory name; then the queue is empty, which
    // cancels the dialog. Hence exactly two messages.
    m_answers = { kPresetAnswerYes, kPresetAnswerYes };
    m_messages.clear();
    Click(S1::AddPresetButton);
    EXPECT_EQ(m_messages,
        (std::vector<wxString> { "Factory preset cannot be changed.", "Factory preset cannot be changed." }));

    // An empty name is refused and asked again; Cancel ends.
    m_messages.clear();
    // Leading blanks are dropped, so three blanks leave an empty name. One message and not more:
    // the second time the page asks, the empty queue cancels.
    m_names = { "   " };
    Click(S1::AddPresetButton);
    EXPECT_EQ(m_messages, std::vector<wxString> { "Please enter valid preset name!" });

    // In use by jobs: refused with their ids.
    Choose(S1::PresetChoice, "Tight proof ");
    m_mainFrame.jobsUsingPreset.Add(12);
    m_mainFrame.jobsUsingPreset.Add(40);
    m_answers = { kPresetAnswerYes };
    m_messages.clear();
    Click(S1::RemovePresetButton);
    // The blank after the last id belongs to the text: the message puts one after each id.
    EXPECT_EQ(m_messages, std::vector<wxString> { "Preset cannot be deleted as it is being used in JobId(s): 12 40 " });
    EXPECT_EQ(m_manager->GetTicketInt(kPreset, created, "Editable", 0), 1) << "the preset stays";

    // Not in use: removed on the server, and the strip has no preset.
    m_mainFrame.jobsUsingPreset.Clear();
    m_answers = { kPresetAnswerYes };
    Click(S1::RemovePresetButton);
    EXPECT_EQ(m_manager->GetTicketInt(kPreset, created, "Editable", -5), -5) << "the preset ticket is gone";
    EXPECT_EQ(Control<wxChoice>(S1::PresetChoice)->GetStringSelection(), "No preset selected");
    // -1 is the stored id for "No preset selected". Removing the preset writes it at once; no save
    // comes between.
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Workflow/Verify/ComparisonMethod", 0), -1);
    EXPECT_EQ(Items(S2::PresetChoice).Index("Tight proof "), wxNOT_FOUND);
}

// Only presets meant for the client are offered, each under the id it names itself ("PresetID"), which is what the
// strip stores when the preset is picked.
TEST_F(VerifyPagesTest, PresetListsOfferOnlyShownNamedPresetsUnderTheirOwnIds)
{
    constexpr int kOwnTicketId = -100; // "PresetID" = the ticket's own id
    constexpr int kNoValue = -200; // the value is not in the ticket
    struct Case {
        const char* name;
        int presetId;
        int showInClient;
        bool offered;
    };
    // Each row that is not offered breaks one condition alone. "Show flag two" shows that the flag
    // must be exactly 1 and not just other than 0. An id of -1 is ruled out because the list's
    // last entry, "No preset selected", already carries it. "Own numbering" is the case in which
    // ticket id and preset id differ.
    const Case cases[] = {
        { "Shown preset", kOwnTicketId, 1, true },
        { "Own numbering", 4242, 1, true },
        { "Hidden preset", kOwnTicketId, 0, false },
        { "No show flag", kOwnTicketId, kNoValue, false },
        { "Show flag two", kOwnTicketId, 2, false },
        { "Id minus one", -1, 1, false },
        { "No preset id", kNoValue, 1, false },
        { "", kOwnTicketId, 1, false },
    };
    std::vector<int> tickets;
    for (const Case& c : cases) {
        const int ticket = m_manager->CreateTicket(kPreset);
        ASSERT_GT(ticket, 0);
        tickets.push_back(ticket);
        m_manager->SetTicketString(kPreset, ticket, "Name", c.name);
        // kNoValue leaves the value out instead of writing a number for it, so a missing value and
        // a wrong one are separate cases.
        if (c.presetId != kNoValue)
            m_manager->SetTicketInt(kPreset, ticket, "PresetID", c.presetId == kOwnTicketId ? ticket : c.presetId);
        if (c.showInClient != kNoValue)
            m_manager->SetTicketInt(kPreset, ticket, "ShowInClient", c.showInClient);
        m_manager->SetTicketInt(kPreset, ticket, "Editable", 1);
        m_manager->SetTicketDoubleVector(kPreset, ticket, "Values/Preset", std::vector<double>(15, 2.0));
    }
    Open(PageMode::Preferences, 1);
    for (const int choiceId : { int(S1::PresetChoice), int(S2::PresetChoice) }) {
        auto* choice = Control<wxChoice>(choiceId);
        ASSERT_NE(choice, nullptr);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(choiceId));
            // The second argument asks for an exact match with upper and lower case, unlike the
            // search in Choose.
            const int index = choice->FindString(c.name, true);
            if (!c.offered) {
                EXPECT_EQ(index, wxNOT_FOUND);
                continue;
            }
            ASSERT_NE(index, wxNOT_FOUND);
            const long expected = c.presetId == kOwnTicketId ? tickets[i] : c.presetId;
            // The list keeps the preset's id itself in the entry's client data pointer; it is read
            // back as a number and must not be followed as an address.
            EXPECT_EQ(reinterpret_cast<intptr_t>(choice->GetClientData(static_cast<unsigned>(index))), expected);
        }
        // Only "No preset selected" carries -1.
        const unsigned last = choice->GetCount() - 1;
        for (unsigned i = 0; i < last; ++i)
            EXPECT_NE(reinterpret_cast<intptr_t>(choice->GetClientData(i)), -1) << choice->GetString(i);
    }
    Choose(S1::PresetChoice, "Own numbering");
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Workflow/Verify/ComparisonMethod", 0), 4242)
        << "the preset's own id is stored, not its ticket's";
}

// Two moments of writing are kept apart: dropping the preset reaches the ticket at once, the
// edited tolerances with the save. Index 5 therefore still reads the preset's 2.0 after the edit
// and 2.5 after the save.
TEST_F(VerifyPagesTest, GridEditsDropThePresetAndReachTheTicketAtTheSave)
{
    Open(PageMode::Preferences, 1);
    Choose(S1::PresetChoice, "G7 Proof");
    // A comma is taken as the decimal sign even while the texts are English: "2,5" is saved as
    // 2.5.
    EditCell(S1::ToleranceGrid, 1, 2, "2,5");
    EXPECT_EQ(Control<wxChoice>(S1::PresetChoice)->GetStringSelection(), "No preset selected");
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Workflow/Verify/ComparisonMethod", 0), -1) << "at once";
    EXPECT_DOUBLE_EQ(m_manager->GetTicketDoubleAt(kWorkflow, 1, 5, "Remote/Measurement/Values/Preset", 0), 2.0)
        << "the edited value waits for the save";

    auto* grid = Control<wxGrid>(S1::ToleranceGrid);
    // Column 3 holds the usage as a text in the current language, so it goes through Translate.
    // Off locks the row's tolerance and shades it; Informative unlocks it, and the page must have
    // kept the 4.00 in the meantime, as the cell is filled from it again.
    EditCell(S1::ToleranceGrid, 6, 3, Translate("Off"));
    EXPECT_TRUE(grid->IsReadOnly(6, 2)) << "an unused criterion's tolerance is locked";
    EXPECT_EQ(grid->GetCellTextColour(6, 1), grid->GetDefaultCellBackgroundColour());
    EditCell(S1::ToleranceGrid, 6, 3, Translate("Informative"));
    EXPECT_FALSE(grid->IsReadOnly(6, 2));
    EXPECT_EQ(grid->GetCellValue(6, 2), "4.00") << "the remembered tolerance comes back";

    // Title rows take no edits.
    EditCell(S1::ToleranceGrid, 0, 2, "1");
    m_panel->Save();
    EXPECT_DOUBLE_EQ(m_manager->GetTicketDoubleAt(kWorkflow, 1, 5, "Remote/Measurement/Values/Preset", 0), 2.5);
    // Row 6 of the grid is the criterion with ticket index 0, and Informative is stored there as
    // 2.
    EXPECT_EQ(m_manager->GetTicketIntAt(kWorkflow, 1, 0, "Remote/Measurement/UsedForResult/Usages", 0), 2);

    // Strip 2 keeps its own keys.
    Choose(S2::PresetChoice, "Average Only");
    // Strip 2 uses ComparisonMethod2 and Measurement2. Choosing its preset writes these at once
    // and must leave strip 1's saved 2.5 alone.
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Workflow/Verify/ComparisonMethod2", 0), 7);
    EXPECT_DOUBLE_EQ(m_manager->GetTicketDoubleAt(kWorkflow, 1, 5, "Remote/Measurement2/Values/Preset", 0), 3.0);
    EXPECT_DOUBLE_EQ(m_manager->GetTicketDoubleAt(kWorkflow, 1, 5, "Remote/Measurement/Values/Preset", 0), 2.5);
}

// The job's ticket is filled before the window opens, so the first half checks that a load only
// shows. The second half changes the ticket under the open panel, and at the end Optimize writes.
TEST_F(VerifyPagesTest, ShowingAJobWritesNothingAndItsResultsFollowTheUsages)
{
    const int job = MakeJob({ { "Workflow/Verify/ComparisonMethod", 2 }, { "Workflow/Verify/Active", 1 },
        { "Job/Display/Status", JobStatus::VerificationFailed210 }, { "Input/Photometric", 5 },
        { "CMM/RenderIntentCMYK", 1 } });
    m_manager->SetTicketString(kJob, job, "Footer/ControlstripFile", "$(CONTROLSTRIP)/" + kWedge3);
    // Ticket order again, as in the measurement below. The results list shows index 5 in row 1,
    // index 6 in row 2 and index 0 in row 6; row 0 is a title. Index 10 has a tolerance and a
    // measured value here, but the job's preset 2 does not use that criterion, so the list must
    // show dashes.
    m_manager->SetTicketDoubleVector(
        kJob, job, "Remote/Measurement/Values/Preset", { 5, 5, 5, 5, 3, 3, 6, 4, 1.5, 2.5, 5, -1, -1, -1, 2.5 });
    // index 5 passes, 6 fails by rounding, 0 was not measured, 10 is off in the preset.
    SetMeasurement(job, { -999, 1, 1, 1, 0.5, 1.25, 7, 2, 1, 1, 3, -1, -1, -1, 1 },
        { 1, 1, 1, 1, 1, 0.01, 0.004, 1, 1, 1, 1, -1, -1, -1, 1 });
    Open(PageMode::Job, job);
    EXPECT_EQ(m_notebook->GetPageCount(), 3u);
    EXPECT_FALSE(m_panel->IsModified());
    EXPECT_FALSE(m_manager->HasTicketValue(kJob, job, "Remote/Measurement/UsedForResult/Usages"))
        << "showing the job wrote into it";
    EXPECT_EQ(m_manager->GetTicketInt(kJob, job, "Job/Display/Status", 0), JobStatus::VerificationFailed210);

    // Row 1 is measured 1.25 against a tolerance of 3, with an approval of 0.01 that still counts
    // at two decimals: Ok. Row 2 has 0.004, which becomes 0.00 and fails. So the verdict follows
    // the stored approval after rounding.
    EXPECT_EQ(Cell(S1::ResultsList, 1, 1), "1.25");
    EXPECT_EQ(Cell(S1::ResultsList, 1, 2), "3.00");
    EXPECT_EQ(Cell(S1::ResultsList, 1, 3), "Ok");
    EXPECT_EQ(Cell(S1::ResultsList, 2, 3), "Not OK") << "0.004 rounds to 0.00";
    EXPECT_EQ(Cell(S1::ResultsList, 6, 1), "--") << "cyan was not measured";
    EXPECT_EQ(Cell(S1::ResultsList, 6, 3), "--");
    EXPECT_EQ(Cell(S1::ResultsList, 18, 1), "--") << "an unused criterion shows nothing";
    EXPECT_EQ(Cell(S1::ResultsList, 18, 3), "--");
    EXPECT_EQ(Cell(S1::ResultsList, 0, 1), "");

    EXPECT_TRUE(Enabled(S1::VerifyButton));
    EXPECT_TRUE(Enabled(S1::OptimizeButton));
    EXPECT_FALSE(Enabled(S2::VerifyButton)) << "strip 2 is not verified";

    struct Case {
        const char* name;
        int status, photometric, intent;
        bool verify, optimize, note;
    };
    // Verify needs a printed or verified job: 208 and above pass here, 100 does not. Optimize
    // needs more: a verified status, photometric 5 and intent 1 or 3. The note appears in one
    // case, where intent 0 alone stands in the way. The last row leaves the job in a state that
    // allows Optimize, and the click below starts from there.
    const Case cases[] = {
        { "printed, not ripped for optimisation", 208, 5, 1, true, false, false },
        { "verified, perceptual", 210, 5, 0, true, false, true },
        { "verified, not CMYK input", 211, 3, 1, true, false, false },
        { "not printed", 100, 5, 1, false, false, false },
        { "verified", 212, 5, 3, true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_manager->SetTicketInt(kJob, job, "Job/Display/Status", c.status);
        m_manager->SetTicketInt(kJob, job, "Input/Photometric", c.photometric);
        m_manager->SetTicketInt(kJob, job, "CMM/RenderIntentCMYK", c.intent);
        // Makes the open panel look at the ticket again without a full load; until then the
        // buttons show the previous case.
        m_panel->UpdateJobState(job);
        EXPECT_EQ(Enabled(S1::VerifyButton), c.verify);
        EXPECT_EQ(Enabled(S1::OptimizeButton), c.optimize);
        EXPECT_EQ(!Control<wxStaticText>(S1::OptimizeNote)->GetLabel().empty(), c.note);
    }

    m_messages.clear();
    Click(S1::OptimizeButton);
    // Optimising makes the old measurement worthless, so the measured and approval values leave
    // the ticket and the list turns to dashes at once. The job is marked as not ripped and set to
    // loading, and the button goes off until the job has been verified again.
    EXPECT_EQ(m_manager->GetTicketInt(kJob, job, "Footer/OptimizeControlstrip", 0), 1);
    EXPECT_FALSE(m_manager->HasTicketValue(kJob, job, "Remote/Measurement/Values/Measured"));
    EXPECT_FALSE(m_manager->HasTicketValue(kJob, job, "Remote/Measurement/Values/Approval"));
    EXPECT_EQ(m_manager->GetTicketInt(kJob, job, "Job/Identification/Status", 0), JobStatus::Loading194);
    EXPECT_EQ(m_manager->GetTicketInt(kJob, job, "Job/Identification/Ripped", 1), 0);
    EXPECT_EQ(m_messages, std::vector<wxString> { "Job colors have been optimized, please re-print the job!" });
    EXPECT_EQ(Cell(S1::ResultsList, 1, 1), "--");
    EXPECT_EQ(Cell(S1::ResultsList, 1, 3), "--");
    EXPECT_FALSE(Enabled(S1::OptimizeButton));
}

// The note that optimising does not apply to the job's intent is shown whole, broken into lines, in a wide and
// in a narrow host alike: it is never cut, never squeezed to nothing, and neither it nor its picture lies over
// another control of the page.
TEST_F(VerifyPagesTest, TheOptimizationNoteWrapsAndStandsClearOfThePage)
{
    // Intent 0 with a verified status and photometric 5 is the combination for which the page
    // shows the note.
    const int job = MakeJob({ { "Workflow/Verify/ComparisonMethod", 2 }, { "Workflow/Verify/Active", 1 },
        { "Job/Display/Status", JobStatus::VerificationFailed210 }, { "Input/Photometric", 5 }, { "CMM/RenderIntentCMYK", 0 } });
    m_manager->SetTicketString(kJob, job, "Footer/ControlstripFile", "$(CONTROLSTRIP)/" + kWedge3);
    Open(PageMode::Job, job);
    m_panel->UpdateJobState(job);
    auto* note = Control<wxStaticText>(S1::OptimizeNote);
    wxWindow* picture = Find(S1::OptimizeImage);
    ASSERT_NE(note, nullptr);
    ASSERT_NE(picture, nullptr);
    const wxString whole
        = Translate("Optimization not applicable to Perceptual, Saturated or Dynamic Rendering Intent");
    // The first width is the one Open uses; the second is too narrow for the page's usual layout
    // and makes the note wrap again in the same window.
    for (const int width : { 620, 360 }) {
        SCOPED_TRACE(width);
        m_frame->SetSize(width, 1150);
        m_frame->Layout();
        m_notebook->SetSelection(1);
        ASSERT_TRUE(qeltest::WaitFor([&] { return note->IsShownOnScreen() && picture->IsShownOnScreen(); }))
            << "note \"" << note->GetLabel() << "\"";
        qeltest::WaitForIdle();
        // The page breaks the text by putting line feeds where blanks were. Turning them back into
        // blanks must give the whole sentence, which proves that no word was lost or cut.
        wxString label = note->GetLabel();
        EXPECT_GT(label.Freq('\n'), 0) << "one line: " << label;
        label.Replace("\n", " ");
        EXPECT_EQ(label, whole);
        const wxRect noteRect = note->GetRect();
        EXPECT_GE(noteRect.width, 200);
        wxStringTokenizer lines(note->GetLabel(), "\n");
        int lineCount = 0;
        while (lines.HasMoreTokens()) {
            // Each line is measured in the note's own font; one wider than the control would be
            // clipped. The line count then gives the least height needed.
            const wxSize extent = note->GetTextExtent(lines.GetNextToken());
            EXPECT_LE(extent.x, noteRect.width);
            ++lineCount;
        }
        EXPECT_GE(noteRect.height, lineCount * note->GetTextExtent("Ag").y);
        // GetRect is relative to the parent, so only the note's siblings can be compared with it
        // directly. Hidden controls take no visible room and are skipped, as are the note and its
        // picture themselves.
        for (wxWindow* other : note->GetParent()->GetChildren()) {
            if (other == note || other == picture || !other->IsShown())
                continue;
            EXPECT_FALSE(noteRect.Intersects(other->GetRect())) << "the note lies over control " << other->GetId();
            EXPECT_FALSE(picture->GetRect().Intersects(other->GetRect()))
                << "the picture lies over control " << other->GetId();
        }
        Screenshot(1, "verify-optimization-note-" + std::to_string(width) + ".png");
    }
}

// The tolerance grid's rows are 19 pixels high under a label row high enough for its labels.
TEST_F(VerifyPagesTest, EveryToleranceRowLiesInsideTheGrid)
{
    Open(PageMode::Preferences, 1);
    // Besides taking the picture, this selects the strip's page, which builds it and brings the
    // grid onto the screen for the wait below.
    Screenshot(1, "verify-strip1-tolerance-grid.png");
    auto* grid = Control<wxGrid>(S1::ToleranceGrid);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(qeltest::WaitFor([&] { return grid->IsShownOnScreen(); }));
    for (int row = 0; row < verify::kDisplayRows; ++row)
        EXPECT_EQ(grid->GetRowSize(row), 19) << row;
    EXPECT_GE(grid->GetColLabelSize(), 18);
    EXPECT_EQ(grid->GetSize().x, 440);
}

// The job begins as verified with both strips active. Changing its chart makes the old
// verification meaningless: Verify locks as soon as the shown chart differs from the stored one,
// and the save puts the status back to loaded.
TEST_F(VerifyPagesTest, AChartChangeOfAJobAsksTheServerToProcessItAgain)
{
    const int job
        = MakeJob({ { "Job/Display/Status", JobStatus::VerificationFailed210 }, { "Workflow/Verify/Active", 3 } });
    m_manager->SetTicketString(kJob, job, "Footer/ControlstripFile", "$(CONTROLSTRIP)/" + kWedge3);
    Open(PageMode::Job, job);
    Choose(S1::ChartChoice, "QEL Hue Warden Chart.tif");
    EXPECT_FALSE(Enabled(S1::VerifyButton)) << "the shown chart is not the loaded one";
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketInt(kJob, job, "Job/Display/Status", 0), JobStatus::Loaded193);
    EXPECT_EQ(m_manager->GetTicketString(kJob, job, "Footer/ControlstripFile", ""),
        "$(CONTROLSTRIP)/QEL Hue Warden Chart.tif");
    Choose(S1::ChartChoice, "None");
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketString(kJob, job, "Footer/ControlstripFile", "x"), "");
    // Active was 3; taking strip 1's chart away clears bit 1 and leaves strip 2's 2.
    EXPECT_EQ(m_manager->GetTicketInt(kJob, job, "Workflow/Verify/Active", 0), 2) << "choosing None unchecks Verify";
}

// A command line can be read by other processes on the machine, so the wizard is told with
// --password-stdin to expect the password on its standard input. The test checks that this switch
// is passed along with the job, the folders and the server.
TEST_F(VerifyPagesTest, TheWizardGetsTheJobAndTheFoldersButNoPasswordOnItsCommandLine)
{
    const int job = MakeJob({ { "Job/Display/Status", JobStatus::Verified209 }, { "Workflow/Verify/Active", 1 } });
    m_manager->SetTicketString(kJob, job, "Footer/ControlstripFile", "$(CONTROLSTRIP)/" + kWedge3);
    // The user's settings lie two levels below the base folder. The expected arguments show that
    // the base folder is found from there: .../QEL Palindo/Preferences/<user> gives .../QEL
    // Palindo, and Work/Temp and Work/Preview are put under it.
    const std::string preferences = m_root + "/Data/QEL Palindo/Preferences/anna";
    wxFileName::Mkdir(preferences, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    clSettingsXml settings(wxString::FromUTF8(preferences));
    settings.LoadDefault();
    const std::string record = m_root + "/wizard.txt";
    // Set before the click, because the started program inherits the environment as it is at that
    // moment. It writes its arguments to this file.
    setenv("QEL_VERIFY_WIZARD_RECORD", record.c_str(), 1);
    Platform::SetVerifierWizardProgram(std::string(qeltest::RuntimeDir().utf8_str()) + "/qel-verify-wizard");
    Open(PageMode::Job, job);
    m_panel->SetSettingsFile(&settings);
    ASSERT_TRUE(Enabled(S1::VerifyButton));
    Click(S1::VerifyButton);
    std::string text;
    // The wizard runs apart: its record is polled without the event loop.
    qeltest::PollFor(
        [&] {
            std::ifstream in(record);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            text = bytes.str();
            return !text.empty();
        },
        std::chrono::seconds(20), std::chrono::milliseconds(20));
    ASSERT_FALSE(text.empty()) << "the wizard did not start";
    const std::string base = m_root + "/Data/QEL Palindo";
    // Each argument stands on a line of its own, so a switch and its value are searched for as one
    // piece. The closing line feed matters: without it job 12 would also be found in 123.
    for (const std::string& expected : { "argv=--ticket-id\nargv=" + std::to_string(job) + "\n",
             "argv=--base-folder\nargv=" + base + "\n", "argv=--temp-folder\nargv=" + base + "/Work/Temp\n",
             "argv=--preview-folder\nargv=" + base + "/Work/Preview\n", std::string("argv=--password-stdin\n"),
             std::string("argv=--server\nargv=127.0.0.1\n") })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin\n" << text;
    EXPECT_FALSE(m_panel->IsModified()) << "Verify... changes nothing";
    // The variable and the program path are process-wide and would reach the tests that follow.
    unsetenv("QEL_VERIFY_WIZARD_RECORD");
    Platform::SetVerifierWizardProgram(std::string());
}

TEST_F(VerifyPagesTest, TheChartCheckDropsOnlyChartsMadeForNoListedDevice)
{
    // A device list with one entry, number 15. Charts for the DM-4200 belong to a listed device,
    // those for the scan table do not.
    const Platform::GaugeBroker only15 = Platform::GaugeBroker::Parse("15\t3\t10100001\t10100000\tQEL DM-4200\n");
    struct Case {
        const char* name;
        const char* strip1;
        const char* strip2;
        int active;
        const char* expect1;
        const char* expect2;
        int expectActive;
    };
    // A dropped chart takes its strip's bit along: with 3, losing strip 2 leaves 1 and losing both
    // leaves 0. A strip without a chart loses nothing, which is why the first row keeps its 3. A
    // chart that is damaged or missing does not tell its device, so it is kept and not judged.
    const Case cases[] = {
        { "listed kind stays", "QEL Hue Warden Chart.tif", "", 3, "QEL Hue Warden Chart.tif", "", 3 },
        { "eps checked through its it8", "Ugra Fogra-MediaWedge V2.2 HP Z.eps", "", 1,
            "Ugra Fogra-MediaWedge V2.2 HP Z.eps", "", 1 },
        { "strip 2 only dropped", "QEL Hue Warden Chart.tif", "Scan Table Wedge.tif", 3, "QEL Hue Warden Chart.tif", "",
            1 },
        { "both dropped", "Scan Table Wedge.tif", "Scan Table Wedge.tif", 3, "", "", 0 },
        { "unreadable chart kept", "Damaged Chart.tif", "", 1, "Damaged Chart.tif", "", 1 },
        { "missing chart file kept", "Gone.tif", "", 1, "Gone.tif", "", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int job = MakeJob({ { "Workflow/Verify/Active", c.active } });
        // An empty name stays an empty value; the folder prefix alone would look like a chart.
        const auto value = [](const char* name) { return *name ? "$(CONTROLSTRIP)/" + wxString(name) : wxString(); };
        m_manager->SetTicketString(kJob, job, "Footer/ControlstripFile", value(c.strip1));
        m_manager->SetTicketString(kJob, job, "Footer/ControlstripFile2", value(c.strip2));
        CheckControlStripCharts(*m_manager, only15, Platform::GetChartReader(), job, nullptr);
        EXPECT_EQ(m_manager->GetTicketString(kJob, job, "Footer/ControlstripFile", ""), value(c.expect1));
        EXPECT_EQ(m_manager->GetTicketString(kJob, job, "Footer/ControlstripFile2", ""), value(c.expect2));
        EXPECT_EQ(m_manager->GetTicketInt(kJob, job, "Workflow/Verify/Active", -1), c.expectActive);
    }
    // Without a listed device nothing is touched.
    const int job = MakeJob({ { "Workflow/Verify/Active", 3 } });
    m_manager->SetTicketString(kJob, job, "Footer/ControlstripFile", "$(CONTROLSTRIP)/Scan Table Wedge.tif");
    // The same chart is dropped when device 15 is listed. With an empty list no chart could match,
    // so the check must do nothing instead of clearing the job.
    CheckControlStripCharts(*m_manager, Platform::GaugeBroker(), Platform::GetChartReader(), job, nullptr);
    EXPECT_EQ(m_manager->GetTicketInt(kJob, job, "Workflow/Verify/Active", -1), 3);
}

TEST_F(VerifyPagesTest, BadInputShowsDashesAndBreaksNothing)
{
    // A device file that lists nothing: an empty device list, no crash.
    const std::string devices = m_root + "/empty-devices.txt";
    std::ofstream(devices) << "# nothing\n";
    // The file must be named before Open, since the load fills the device list from it. With no
    // device there is none to offer charts for, and "None" remains.
    Platform::SetGaugeDeviceFile(devices);
    // A preset whose arrays are short.
    const int preset = m_manager->CreateTicket(kPreset);
    m_manager->SetTicketString(kPreset, preset, "Name", "Short");
    m_manager->SetTicketInt(kPreset, preset, "PresetID", preset);
    m_manager->SetTicketInt(kPreset, preset, "ShowInClient", 1);
    // Three values where the pages expect 15. They are not taken as the first three criteria: the
    // grid stays empty.
    m_manager->SetTicketDoubleVector(kPreset, preset, "Values/Preset", { 1, 2, 3 });
    const int job = MakeJob({ { "Workflow/Verify/ComparisonMethod", preset }, { "Workflow/Verify/Active", 1 } });
    SetMeasurement(job, std::vector<double>(15, -999.0), std::vector<double>(15, -1.0));
    Open(PageMode::Job, job);
    EXPECT_EQ(Items(S1::ChartChoice).size(), 1u) << "only None without a device";
    EXPECT_EQ(Cell(S1::ResultsList, 1, 1), "--");
    EXPECT_EQ(Cell(S1::ResultsList, 1, 3), "--");
    auto* grid = Control<wxGrid>(S1::ToleranceGrid);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetCellValue(1, 2), "") << "a short preset leaves the grid empty";
    // Process-wide, so it is put back for the tests that follow.
    Platform::SetGaugeDeviceFile(std::string());
}

// Runs last: the German locale cannot be taken back.
TEST_F(VerifyPagesTest, ZGermanPagesShowGermanTextsAndCommas)
{
    // The text is empty on success and otherwise says why the locale could not be set. The test is
    // then skipped, as a machine without the German locale is no fault of the pages.
    const wxString failure = qeltest::UseGeneratedGermanLocale();
    if (!failure.empty())
        GTEST_SKIP() << "de_DE.UTF-8 is not available: " << failure;
    ASSERT_TRUE(UseUserLocale());
    // The translator is a single shared instance. Deleting it first makes the next GetInstance
    // start afresh, so the dictionary is not loaded on top of an earlier language.
    clTranslator::DeleteInstance();
    clTranslator* translator = clTranslator::GetInstance();
    translator->GetLanguageSettings().SetLanguageForSystem(1031, wxLANGUAGE_GERMAN);
    ASSERT_TRUE(translator->LoadDictionary(wxString(qeltest::SourceDir()) + "/Dictionary/" + kStringsFileBaseName));

    const int job = MakeJob({ { "Workflow/Verify/ComparisonMethod", 2 }, { "Workflow/Verify/Active", 1 } });
    m_manager->SetTicketString(kJob, job, "Footer/ControlstripFile", "$(CONTROLSTRIP)/" + kWedge3);
    m_manager->SetTicketDoubleVector(
        kJob, job, "Remote/Measurement/Values/Preset", { 5, 5, 5, 5, 3, 3, 6, 4, 1.5, 2.5, 5, -1, -1, -1, 2.5 });
    SetMeasurement(job, { 1, 1, 1, 1, 0.5, 1.25, 7, 2, 1, 1, 3, -1, -1, -1, 1 },
        { 1, 1, 1, 1, 1, 0.01, 0.004, 1, 1, 1, 1, -1, -1, -1, 1 });
    Open(PageMode::Job, job);
    EXPECT_EQ(Cell(S1::ResultsList, 1, 1), "1,25");
    // The literal is split because a hexadecimal escape takes in all hexadecimal digits that
    // follow: joined together, the "fe" of "fen" would become part of the last byte.
    EXPECT_EQ(Control<wxButton>(S1::VerifyButton)->GetLabel(),
        wxString::FromUTF8("Pr\xC3\xBC"
                           "fen..."));
    Screenshot(1, "verify-job-strip1-de.png");
    delete m_frame;
    m_frame = nullptr;
    Open(PageMode::Preferences, 1);
    // The workflow has no preset yet, so the cell is empty; the job's tolerances from the window
    // before must not show here.
    EXPECT_EQ(Control<wxGrid>(S1::ToleranceGrid)->GetCellValue(1, 2), "");
    Choose(S1::PresetChoice, "ISO 12647-7 Proof");
    EXPECT_EQ(Control<wxGrid>(S1::ToleranceGrid)->GetCellValue(1, 2), "3,00");
    Screenshot(0, "verify-device-de.png");
    Screenshot(1, "verify-strip1-de.png");
    Screenshot(2, "verify-strip2-de.png");

    // The characterization's own entry goes into the ticket in English (a German client wrote its German text,
    // which no other language reads back); a reference file goes in by name; both show again in German.
    const wxString generate = wxString::FromUTF8("Aus Referenzprofil erzeugen");
    // The reference file is chosen first, so that going to the profile entry is a real change of
    // the selection. The stored mode follows the choice: 1 for the profile entry, 2 for a
    // reference file.
    Choose(S1::ChartChoice, kWedge3);
    Choose(S1::CharacterizationChoice, "FOGRA39_MKCheck11.it8");
    Choose(S1::CharacterizationChoice, generate);
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketString(kWorkflow, 1, "Workflow/Verify/CharacterizationData", ""),
        "Generate from reference profile");
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Workflow/Verify/MeasurementWorkflow", -1), 1);
    m_panel->Load(1);
    EXPECT_EQ(Control<wxChoice>(S1::CharacterizationChoice)->GetStringSelection(), generate);
    Choose(S1::CharacterizationChoice, "FOGRA39_MKCheck11.it8");
    m_panel->Save();
    EXPECT_EQ(
        m_manager->GetTicketString(kWorkflow, 1, "Workflow/Verify/CharacterizationData", ""), "FOGRA39_MKCheck11.it8");
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Workflow/Verify/MeasurementWorkflow", -1), 2);
    clTranslator::DeleteInstance();
}

// Runs after the German pages. The strip's "None" is the chart list's first entry whatever its text: a list filled
// in English and read after the dictionary changed to German is still off and saves no chart, and the German list's
// "None" is off and stored as no chart, as in English.
TEST_F(VerifyPagesTest, ZNoneIsTheFirstEntryInEveryLanguage)
{
    const wxString failure = qeltest::UseGeneratedGermanLocale();
    if (!failure.empty())
        GTEST_SKIP() << "de_DE.UTF-8 is not available: " << failure;
    ASSERT_TRUE(UseUserLocale());
    clTranslator::DeleteInstance(); // English texts until the dictionary is loaded
    Open(PageMode::Preferences, 1);
    // The strip is switched on and off again, so "None" is here the user's choice and not merely
    // the state after loading.
    Choose(S1::ChartChoice, kWedge3);
    Choose(S1::ChartChoice, "None");
    EXPECT_FALSE(m_panel->IsControlStripOnPages());

    clTranslator* translator = clTranslator::GetInstance();
    translator->GetLanguageSettings().SetLanguageForSystem(1031, wxLANGUAGE_GERMAN);
    ASSERT_TRUE(translator->LoadDictionary(wxString(qeltest::SourceDir()) + "/Dictionary/" + kStringsFileBaseName));
    ASSERT_EQ(Translate("None"), "Keine");
    EXPECT_FALSE(m_panel->IsControlStripOnPages()) << "the English list's None after the change of language";
    EXPECT_FALSE(m_panel->IsControlStripOnSheets());
    // The list on screen is still the English one while the dictionary is German. A save that
    // compared the shown "None" with the translated "Keine" would store it as a chart; the
    // position in the list decides instead.
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketString(kWorkflow, 1, "Footer/ControlstripFile", "x"), "");
    EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Footer/ControlstripMode", -1), 0);

    // An empty chart means that nothing is chosen or saved and just the loaded state is checked.
    // The other fields give what must hold afterwards: whether the strip is on, and the stored
    // file.
    struct Step {
        const char* name;
        wxString chart;
        bool on;
        wxString stored;
    };
    // The wedge comes before the last step so that "Keine" has something to remove: the stored
    // file must go from the wedge back to empty and the mode from 1 to 0.
    const Step steps[] = {
        { "loaded German list shows Keine", wxString(), false, wxString() },
        { "a chart turns the strip on", kWedge3, true, "$(CONTROLSTRIP)/" + kWedge3 },
        { "Keine turns it off and stores no chart", "Keine", false, wxString() },
    };
    m_panel->Load(1);
    EXPECT_EQ(Control<wxChoice>(S1::ChartChoice)->GetStringSelection(), "Keine");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (!step.chart.empty()) {
            Choose(S1::ChartChoice, step.chart);
            m_panel->Save();
        }
        EXPECT_EQ(m_panel->IsControlStripOnPages(), step.on);
        EXPECT_EQ(m_manager->GetTicketString(kWorkflow, 1, "Footer/ControlstripFile", "x"), step.stored);
        EXPECT_EQ(m_manager->GetTicketInt(kWorkflow, 1, "Footer/ControlstripMode", -1), step.on ? 1 : 0);
    }
    Screenshot(1, "verify-strip1-none-de.png");
    // Drops the German dictionary, so that code running later in this process gets its texts from
    // a fresh translator.
    clTranslator::DeleteInstance();
}
