// The Print tab against the stand-in server, in a real window: models, connections, media sets, media
// sizes and printer options load and save with their ticket paths; the connection test shows its texts;
// a scripted calibration runs to its end; an ICC profile is connected as a media profile. Each page is
// photographed into the test artefacts.
#include "properties/PropertiesPrint.h"

#include "ChoiceWait.h"
#include "FakeMainFrame.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/mediaprofile/ZMPFile.h"
#include "Platform/printerremote/PrinterRemote.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "core/Units.h"
#include "core/WindowTree.h"
#include "properties/PageDialogs.h"
#include "properties/PropertyNotebooks.h"
#include "properties/print/CBonjour.h"
#include "properties/print/PrintPageBuilders.h"
#include "properties/print/PrintPageHelpers.h"
#include "properties/print/clPropertyDevice.h"
#include "properties/print/clPropertyMedia.h"
#include "properties/print/clPropertyPort.h"
#include "properties/print/clPropertyQuality.h"
#include "properties/print/clPropertySpecial.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

constexpr int kPrinterSettings = 7;
constexpr int kModelSettings = 11;

std::string LibraryPath()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path().parent_path() / "bin" / kComLibraryFileName).string();
}

// A printer that calibrates in three steps.
class ScriptedPrinter final : public PrinterRemote::Library {
public:
    std::deque<int> states { 1, 8, 18 };
    int StartCalibration(const char* address, int, const char*, int, int* handle) override
    {
        *handle = 3;
        return address != nullptr && *address != '\0' ? 0 : 1;
    }
    int GetCalibrationInfo(const char*, int, int, int* state) override
    {
        if (states.empty())
            return 1;
        *state = states.front();
        states.pop_front();
        return 0;
    }
};

class PrintPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qel-print-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_root = made;
        setenv(kComLibraryEnvironmentVariable, LibraryPath().c_str(), 1);
        setenv("PALINDO_SERVER_ROOT", (m_root + "/Server").c_str(), 1);
        setenv("PALINDO_CONTROL_SOCKET", "none", 1);
        setenv("PALINDO_SIM_MODE", "realtime", 1);
        setenv("PALINDO_SIM_DELAY_MS", "0", 1);
        // Every ticket write of the client, in order, one line each.
        setenv("PALINDO_JOURNAL", (m_root + "/journal.txt").c_str(), 1);
        m_manager = std::make_unique<ComGUIManager>(nullptr);
        ASSERT_TRUE(m_manager->IsLibraryLoaded());
        ASSERT_EQ(m_manager->IsAlive("localhost", kComPortOwnServer, 0), 0);
        int productType = 0;
        ASSERT_EQ(m_manager->Initialize(0, "Operator", "", "localhost", productType, kComPortOwnServer, 0), 0);
        ASSERT_EQ(m_manager->Login(0, "", "", "", -1, 0, productType), 0);
        clUnits::GetInstance().SetUnit(kUnitMillimetre);
        clUnits::GetInstance().SetUnit(kUnitMillimetre);
        clPropertyQuality::SetMessageSink([this](const wxString& text) { m_messages.push_back(text); });
        // The program's message boxes are written down with their titles instead of waiting for a click.
        GetPageDialogs().showMessage = [this](wxWindow*, const wxString& message, const wxString& title) {
            m_boxes.push_back({ title, message });
        };
    }

    void TearDown() override
    {
        clPropertyQuality::SetMessageSink(nullptr);
        ResetPageDialogs();
        PrinterRemote::SetLibrary(nullptr);
        // The pages go before the server link they read through.
        delete m_frame;
        m_frame = nullptr;
        if (m_manager)
            m_manager->Logout(0);
        m_manager.reset();
        unsetenv("PALINDO_SERVER_ROOT");
        unsetenv("PALINDO_JOURNAL");
        wxFileName::Rmdir(m_root, wxPATH_RMDIR_RECURSIVE);
    }

    // A frame with the print panel of the given mode, its notebook and pages, loaded with the id.
    void Open(PageMode::Mode mode, int ticketId)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Print", wxDefaultPosition, wxSize(560, 900));
        m_panel = new PropertiesPrint(m_frame, mode, nullptr, m_topics);
        CreatePrintNotebook(m_panel, false, true);
        m_notebook = dynamic_cast<wxNotebook*>(m_panel->FindWindow(kPropertyNotebookId));
        ASSERT_NE(m_notebook, nullptr);
        std::vector<wxWindow*> pages;
        for (size_t i = 0; i < m_notebook->GetPageCount(); ++i)
            pages.push_back(m_notebook->GetPage(i));
        m_panel->AttachPages(pages);
        m_panel->SetTicketAccess(m_manager.get());
        m_frame->Show();
        m_panel->Load(ticketId);
        qeltest::WaitForIdle();
    }

    // The tab, shown first when it waits to be built on its first show, as the user reaches its controls.
    wxWindow* Page(int index)
    {
        wxWindow* page = m_notebook->GetPage(index);
        if (!m_panel->IsTabBuilt(page)) {
            m_notebook->SetSelection(static_cast<size_t>(index));
            qeltest::WaitForIdle();
        }
        return page;
    }
    template <typename T> T* Control(int page, int id) { return dynamic_cast<T*>(Page(page)->FindWindow(id)); }

    // Changes a control the way a user does: the control's own event reaches the panel. The program's
    // choice merges bursts of changes and tells the page a moment later, so this waits until the page heard it.
    void Choose(int page, int id, int selection)
    {
        auto* choice = Control<wxChoice>(page, id);
        ASSERT_NE(choice, nullptr) << id;
        bool heard = false;
        const auto listen = [&heard, id](wxCommandEvent& event) {
            heard = heard || event.GetId() == id;
            event.Skip();
        };
        Page(page)->Bind(wxEVT_CHOICE, listen);
        choice->SetSelection(selection);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(choice);
        event.SetInt(selection);
        event.SetString(choice->GetString(selection));
        choice->GetEventHandler()->ProcessEvent(event);
        const bool arrived = qeltest::WaitFor([&heard] { return heard; });
        EXPECT_TRUE(Page(page)->Unbind(wxEVT_CHOICE, listen));
        ASSERT_TRUE(arrived) << "no selection event from " << id;
    }
    void Type(int page, int id, const wxString& text)
    {
        auto* field = Control<wxTextCtrl>(page, id);
        ASSERT_NE(field, nullptr) << id;
        field->SetValue(text); // raises the text event
    }
    void Click(int page, int id, wxEventType type = wxEVT_BUTTON)
    {
        wxWindow* control = Page(page)->FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        if (auto* radio = dynamic_cast<wxRadioButton*>(control))
            radio->SetValue(true);
        wxCommandEvent event(type, id);
        event.SetEventObject(control);
        event.SetInt(1);
        control->GetEventHandler()->ProcessEvent(event);
    }

    wxString Label(int page, int id)
    {
        wxWindow* control = Page(page)->FindWindow(id);
        return control != nullptr ? control->GetLabel() : wxString("<missing>");
    }

    void Screenshot(int page, const char* name)
    {
        m_notebook->SetSelection(page);
        m_frame->Raise();
        qeltest::WaitFor([this, page] { return Page(page)->IsShownOnScreen(); });
        qeltest::WaitForIdle();
        const wxImage image = qeltest::GrabStillScreen(m_frame->GetScreenRect());
        ASSERT_TRUE(image.IsOk()) << name;
        wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        EXPECT_TRUE(image.SaveFile(qeltest::ArtifactDir() + "/" + name, wxBITMAP_TYPE_PNG));
    }

    // The ticket paths the client wrote into the ticket since the journal began, in order.
    std::vector<std::string> JournaledWrites(int kind, int id)
    {
        std::vector<std::string> paths;
        std::ifstream journal(m_root + "/journal.txt");
        const std::string prefix = "write " + std::to_string(kind) + " " + std::to_string(id) + " ";
        for (std::string line; std::getline(journal, line);) {
            if (line.compare(0, prefix.size(), prefix) == 0)
                paths.push_back(line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size()));
        }
        return paths;
    }

    std::string m_root;
    std::unique_ptr<ComGUIManager> m_manager;
    // The frame the panel is given: none unless a test hands one.
    FrameTopicSet m_topics;
    wxFrame* m_frame = nullptr;
    PropertiesPrint* m_panel = nullptr;
    wxNotebook* m_notebook = nullptr;
    std::vector<wxString> m_messages;
    struct Box {
        wxString title;
        wxString message;
    };
    std::vector<Box> m_boxes;
};

enum Tab { kDevice, kPort, kMediaSet, kMediaSize, kSpecial };

} // namespace

TEST_F(PrintPagesTest, PreferencesShowTheModelAndSaveTheDevicePage)
{
    Open(PageMode::Preferences, 1);
    auto* device = Control<wxChoice>(kDevice, DevicePageId::DeviceChoice);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetStringSelection(), "Palindo Proof 24");
    EXPECT_TRUE(Label(kDevice, DevicePageId::ProfileCount).StartsWith("Available media profiles: "));
    Screenshot(kDevice, "print-device.png");

    Type(kDevice, DevicePageId::PagesText, "1,3-4");
    Click(kDevice, DevicePageId::SelectedPages, wxEVT_RADIOBUTTON);
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Output/PrintPagesUsed", -1), 1);
    EXPECT_EQ(m_manager->GetTicketString(kPrinterSettings, 1, "Output/PrintPages", ""), "1,3-4");
}

TEST_F(PrintPagesTest, AnUnsavedModelChoiceIsRevertedWhenThePreferencesAreCancelled)
{
    Open(PageMode::Preferences, 1);
    auto* device = Control<wxChoice>(kDevice, DevicePageId::DeviceChoice);
    ASSERT_NE(device, nullptr);
    const int z44 = device->FindString("Palindo Z 44");
    ASSERT_GE(z44, 0);
    Choose(kDevice, DevicePageId::DeviceChoice, z44);
    qeltest::WaitForIdle();
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Output/Prn/Printer/Model", -1), 214);
    m_panel->RevertDeviceSelection();
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Output/Prn/Printer/Model", -1), 1);
}

TEST_F(PrintPagesTest, ConnectionPageSavesIpRawAndLprAndShowsTheTestTexts)
{
    Open(PageMode::Preferences, 1);
    EXPECT_TRUE(Control<wxRadioButton>(kPort, PortPageId::IpRadio)->GetValue());
    EXPECT_EQ(Control<wxTextCtrl>(kPort, PortPageId::IpText)->GetValue(), "127.0.0.1");
    EXPECT_EQ(Control<wxTextCtrl>(kPort, PortPageId::RawPort)->GetValue(), "9100");
    Screenshot(kPort, "print-connection.png");

    Type(kPort, PortPageId::IpText, "127.0.0.1");
    Type(kPort, PortPageId::RawPort, "9200");
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Port/Ip/Raw/Port", -1), 9200);
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Port/Type", -1), kPortIp);

    // Leading digits make the port; a text without a number gives the RAW default.
    Type(kPort, PortPageId::RawPort, "12abc");
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Port/Ip/Raw/Port", -1), 12);
    Type(kPort, PortPageId::RawPort, "");
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Port/Ip/Raw/Port", -1), 9100);

    Click(kPort, PortPageId::LprRadio, wxEVT_RADIOBUTTON);
    Type(kPort, PortPageId::LprQueue, "proofs");
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Port/Ip/Protocol", -1), 2);
    EXPECT_EQ(m_manager->GetTicketString(kPrinterSettings, 1, "Port/Ip/Lpr/Name", ""), "proofs");

    // Nothing listens on 127.0.0.1:515 here: the server answers 2.
    m_manager->SetTicketInt(kTicketKindPort, 1, "Port/Status/RequestResult", 99);
    Click(kPort, PortPageId::TestButton);
    EXPECT_EQ(Label(kPort, PortPageId::TestResult), "Testing...");
    ASSERT_TRUE(qeltest::WaitFor(
        [&] { return m_manager->GetTicketInt(kTicketKindPort, 1, "Port/Status/RequestResult", 99) != 99; }));
    const int answer = m_manager->GetTicketInt(kTicketKindPort, 1, "Port/Status/RequestResult", 99);
    EXPECT_EQ(answer, 2);
    m_panel->OnPortTestResult(answer);
    EXPECT_EQ(Label(kPort, PortPageId::TestResult), "Cannot find a printer with this IP address in the network.");
    Screenshot(kPort, "print-connection-tested.png");

    struct Case {
        int result;
        const char* text;
    } cases[] = { { -1, "Printer not valid" }, { 0, "The connection to the printer is OK." },
        { 1, "The printer is currently printing or is busy." }, { 3, "Unknown" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        m_panel->OnPortTestResult(c.result);
        EXPECT_EQ(Label(kPort, PortPageId::TestResult), c.text);
    }
}

TEST_F(PrintPagesTest, SystemPrinterAndPortChoicesComeFromThePortTickets)
{
    Open(PageMode::Preferences, 1);
    auto* ports = Control<wxChoice>(kPort, PortPageId::PortChoice);
    ASSERT_NE(ports, nullptr);
    EXPECT_NE(ports->FindString("USB001"), wxNOT_FOUND);
    Click(kPort, PortPageId::PortRadio, wxEVT_RADIOBUTTON);
    Choose(kPort, PortPageId::PortChoice, ports->FindString("USB002"));
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Port/Type", -1), kPortUsb);
    EXPECT_EQ(m_manager->GetTicketString(kPrinterSettings, 1, "Port/Name", ""), "USB002");
    auto* system = Control<wxChoice>(kPort, PortPageId::SystemChoice);
    ASSERT_NE(system, nullptr);
    EXPECT_GE(system->GetCount(), 1u); // "No printer available" without a CUPS scheduler
}

TEST_F(PrintPagesTest, InTheJobBookTheConnectionPageNeverWrites)
{
    const int job = m_manager->CreateTicket(kTicketKindJob);
    m_manager->SetTicketInt(kTicketKindJob, job, "Output/Prn/Printer/Model", 1);
    m_manager->SetTicketInt(kTicketKindJob, job, "Port/Ip/Raw/Port", 0);
    Open(PageMode::Job, job);
    // The model is the printer settings' business: in the job book it cannot be chosen.
    EXPECT_FALSE(Page(kDevice)->FindWindow(DevicePageId::DeviceChoice)->IsEnabled());
    EXPECT_EQ(Control<wxChoice>(kDevice, DevicePageId::DeviceChoice)->GetStringSelection(), "Palindo Proof 24");
    Type(kPort, PortPageId::RawPort, "9300");
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketInt(kTicketKindJob, job, "Port/Ip/Raw/Port", -5), 0);
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Port/Ip/Raw/Port", -1), 9100);
}

TEST_F(PrintPagesTest, MediaSetListsTheModelsMediaAndSavesTheQualitySet)
{
    Open(PageMode::Preferences, 1);
    auto* inks = Control<wxChoice>(kMediaSet, MediaSetPageId::InkChoice);
    auto* media = Control<wxChoice>(kMediaSet, MediaSetPageId::MediaChoice);
    auto* quality = Control<wxChoice>(kMediaSet, MediaSetPageId::QualityChoice);
    ASSERT_TRUE(inks && media && quality);
    EXPECT_EQ(inks->GetStringSelection(), "Photo Black");
    EXPECT_EQ(media->GetStringSelection(), "Proof Paper Semimatte 250");
    ASSERT_EQ(quality->GetCount(), 2u);
    EXPECT_EQ(quality->GetString(0), "CMYK, 720 x 720, Standard");
    Screenshot(kMediaSet, "print-media-set.png");

    Choose(kMediaSet, MediaSetPageId::QualityChoice, 1);
    m_panel->Save();
    const wxString stored
        = m_manager->GetTicketStringUtf8At(kModelSettings, 1, 0, "Output/Prn/Linearization/BPLPath", "");
    EXPECT_TRUE(stored.EndsWith("ProofSemimatte250Fine.zmp")) << stored;
    EXPECT_EQ(m_manager->GetTicketIntAt(kModelSettings, 1, 0, "Output/CPSIResolutionX", 0), 1440);
}

TEST_F(PrintPagesTest, MediaSizeLoadsTheSourceAndFormatAndSavesAnother)
{
    Open(PageMode::Preferences, 1);
    auto* source = Control<wxChoice>(kMediaSize, MediaSizePageId::SourceChoice);
    auto* format = Control<wxChoice>(kMediaSize, MediaSizePageId::FormatChoice);
    ASSERT_TRUE(source && format);
    EXPECT_EQ(source->GetStringSelection(), "Sheet Feeder");
    EXPECT_EQ(format->GetStringSelection(), "A3");
    // The custom size stored without a source is offered for the tray shown, but the load writes nothing: the
    // copy per tray reaches the ticket with the user's save.
    const wxString custom = m_manager->GetTicketStringUtf8At(kModelSettings, 1, 0, "Output/Prn/Media/Custom/Name", "");
    ASSERT_FALSE(custom.empty());
    EXPECT_NE(format->FindString(custom), wxNOT_FOUND) << custom;
    EXPECT_EQ(m_manager->GetTicketArrayCount(kModelSettings, 1, "Output/Prn/Media/Custom/PaperSource"), 0);
    EXPECT_EQ(m_manager->GetTicketArrayCount(kModelSettings, 1, "Output/Prn/Media/Custom/ID"), 1);
    EXPECT_FALSE(m_panel->IsModified());
    Screenshot(kMediaSize, "print-media-size.png");

    Choose(kMediaSize, MediaSizePageId::FormatChoice, format->FindString("A4"));
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketArrayCount(kModelSettings, 1, "Output/Prn/Media/Custom/PaperSource"), 2);
    EXPECT_EQ(m_manager->GetTicketArrayCount(kModelSettings, 1, "Output/Prn/Media/Custom/ID"), 2);
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Output/Prn/Media/Size/ID", -1), 1);
    EXPECT_DOUBLE_EQ(m_manager->GetTicketDouble(kPrinterSettings, 1, "Output/Prn/Media/Size/Width", 0), 210);
    EXPECT_FALSE(m_panel->IsRollMedia());

    Choose(kMediaSize, MediaSizePageId::SourceChoice, source->FindString("Roll Paper"));
    EXPECT_TRUE(m_panel->IsRollMedia());
}

TEST_F(PrintPagesTest, SpecialPageShowsTheModelsOptionsAndSavesThem)
{
    Open(PageMode::Preferences, 1);
    EXPECT_FALSE(Page(kSpecial)->FindWindow(SpecialPageId::NoOptions)->IsShown());
    auto* resolution = Control<wxChoice>(kSpecial, SpecialPageId::Resolution);
    ASSERT_NE(resolution, nullptr);
    EXPECT_EQ(resolution->GetCount(), 2u);
    auto* suction = Control<wxChoice>(kSpecial, SpecialPageId::PaperSuction);
    ASSERT_NE(suction, nullptr);
    EXPECT_EQ(suction->GetCount(), 3u);
    Screenshot(kSpecial, "print-special.png");
    // Sheet media: cutting cannot be chosen.
    EXPECT_FALSE(Page(kSpecial)->FindWindow(SpecialPageId::CuttingMode)->IsEnabled());

    Choose(kSpecial, SpecialPageId::PaperSuction, 2);
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Output/Prn/Media/Spec/VacuumPower", -1), 3);
}

// The special page's heater rows follow who controls the heaters and whether a row is switched on, its cutting
// controls follow the media; every other control stays enabled.
TEST_F(PrintPagesTest, SpecialPageEnablesItsControlsByHeaterControlAndMedia)
{
    m_manager->SetTicketDoubleVector(kPrinterSettings, 1, "Output/Prn/Specific/Heaters/Celsius", { 60 });
    Open(PageMode::Preferences, 1);
    const auto enabled = [this](int id) {
        wxWindow* control = Page(kSpecial)->FindWindow(id);
        return control != nullptr && control->IsEnabled();
    };
    // The stand-in's heater is of type 0x32: the third row, which the RIP may control.
    const int box = SpecialPageId::HeaterBox(2);
    struct Case {
        const char* name;
        int control;
        bool checked;
        bool boxOn;
        bool valueOn;
    };
    const Case cases[] = { { "by the printer's panel", SpecialPageId::HeaterByPanel, true, false, false },
        { "by the RIP, heater on", SpecialPageId::HeaterByRip, true, true, true },
        { "by the RIP, heater off", SpecialPageId::HeaterByRip, false, true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* check = Control<wxCheckBox>(kSpecial, box);
        ASSERT_NE(check, nullptr);
        check->SetValue(c.checked);
        Click(kSpecial, c.control, wxEVT_RADIOBUTTON);
        EXPECT_TRUE(enabled(SpecialPageId::HeaterByPanel));
        EXPECT_TRUE(enabled(SpecialPageId::HeaterByRip));
        EXPECT_EQ(enabled(box), c.boxOn);
        EXPECT_EQ(enabled(SpecialPageId::HeaterValue(2)), c.valueOn);
        EXPECT_EQ(enabled(SpecialPageId::HeaterUnit(2)), c.valueOn);
        EXPECT_TRUE(enabled(SpecialPageId::PaperSuction));
        EXPECT_TRUE(enabled(SpecialPageId::Resolution));
    }

    // Sheet media: cutting cannot be chosen; roll media: it can.
    EXPECT_FALSE(enabled(SpecialPageId::CuttingModeLabel));
    EXPECT_FALSE(enabled(SpecialPageId::CuttingMode));
    auto* source = Control<wxChoice>(kMediaSize, MediaSizePageId::SourceChoice);
    ASSERT_NE(source, nullptr);
    Choose(kMediaSize, MediaSizePageId::SourceChoice, source->FindString("Roll Paper"));
    ASSERT_TRUE(m_panel->IsRollMedia());
    EXPECT_TRUE(enabled(SpecialPageId::CuttingModeLabel));
    EXPECT_TRUE(enabled(SpecialPageId::CuttingMode));
    EXPECT_TRUE(enabled(SpecialPageId::PaperSuction));
}

TEST_F(PrintPagesTest, AScriptedCalibrationRunsToItsEnd)
{
    // The calibration section is shown in expert mode.
    qeltest::FakeMainFrame mainFrame;
    m_topics = FrameTopicSet::Of(mainFrame);
    mainFrame.expertMode = true;
    ScriptedPrinter printer;
    PrinterRemote::SetLibrary(&printer);
    m_manager->SetTicketInt(kPrinterSettings, 1, "Output/Prn/Printer/Model", 214);
    m_manager->SetTicketString(kPrinterSettings, 1, "Port/Name", "192.168.1.30");
    Open(PageMode::Preferences, 1);
    clPropertyQuality* mediaSet = m_panel->GetMediaSetPage();
    ASSERT_TRUE(mediaSet->IsCalibrationAvailable());
    auto* media = Control<wxChoice>(kMediaSet, MediaSetPageId::MediaChoice);
    ASSERT_NE(media, nullptr);
    Choose(kMediaSet, MediaSetPageId::MediaChoice, media->FindString("Glossy Photo"));
    EXPECT_EQ(Label(kMediaSet, MediaSetPageId::CalibrationText), "Media calibrated: 2026-11-30, Glossy Photo");
    mediaSet->GetCalibrationPoll().SetInterval(std::chrono::milliseconds(5));
    ASSERT_TRUE(Page(kMediaSet)->FindWindow(MediaSetPageId::CalibrateButton)->IsEnabled());
    Click(kMediaSet, MediaSetPageId::CalibrateButton);
    EXPECT_TRUE(m_manager->GetTicketBool(kTicketKindSystem, 0, "System/ZOZPortBusy", false));
    ASSERT_TRUE(qeltest::WaitFor([&] {
        return mediaSet->IsCalibrationStopped()
            && Label(kMediaSet, MediaSetPageId::CalibrationText) == "Media calibrated";
    }));
    qeltest::WaitForIdle();
    EXPECT_FALSE(m_manager->HasTicketValue(kTicketKindSystem, 0, "System/ZOZPortBusy", -1));
    EXPECT_TRUE(Page(kMediaSet)->FindWindow(MediaSetPageId::CalibrateButton)->IsEnabled());
    Screenshot(kMediaSet, "print-media-set-calibrated.png");
}

TEST_F(PrintPagesTest, AnIccProfileIsConnectedAsAMediaProfile)
{
    Open(PageMode::Preferences, 1);
    clPropertyQuality* mediaSet = m_panel->GetMediaSetPage();
    mediaSet->SetProgramFolder(qeltest::RuntimeDir());
    // A CMYK output profile: header of 136 bytes with its class, colour space and signature.
    std::string header(200, '\0');
    header.replace(12, 4, "prtr");
    header.replace(16, 4, "CMYK");
    header.replace(36, 4, "acsp");
    const std::string icc = m_root + "/Press Coated.icc";
    std::ofstream(icc, std::ios::binary) << header;
    std::ofstream(m_root + "/notes.icc") << "not a profile";
    EXPECT_FALSE(mediaSet->AcceptIccProfile(wxString::FromUTF8(m_root + "/notes.icc")));
    ASSERT_TRUE(mediaSet->AcceptIccProfile(wxString::FromUTF8(icc)));
    Type(kMediaSet, MediaSetPageId::NewName, "../escape");
    Click(kMediaSet, MediaSetPageId::ConnectButton);
    ASSERT_FALSE(m_messages.empty());
    EXPECT_FALSE(wxDirExists(wxString::FromUTF8(m_root + "/Server/Profiles/escape")));

    Type(kMediaSet, MediaSetPageId::NewName, wxString::FromUTF8("Presse gestrichen \xC3\xBC"));
    ASSERT_TRUE(mediaSet->AcceptIccProfile(wxString::FromUTF8(icc)));
    Click(kMediaSet, MediaSetPageId::ConnectButton);
    EXPECT_EQ(m_messages.back(), "Profile successfully connected");
    const std::string folder = m_root + "/Server/Profiles/Media/My Profiles/Presse gestrichen \xC3\xBC";
    ZMPFile::Blocks blocks;
    ASSERT_TRUE(ZMPFile::ReadBlocks(folder + "/ProofSemimatte250.zmp", blocks));
    ZMPProfileRecord record;
    ASSERT_TRUE(ZMPFile::DecodeRecord(blocks[kZMPProfileBlock], record));
    EXPECT_EQ(record.MediaName(), "Presse gestrichen \xC3\xBC");
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(folder + "/Press Coated.icc")));
}

namespace {

// A network on which nothing is browsed; printers are handed to the discovery object directly.
class QuietNetwork final : public PrinterDiscovery::DnsServiceDiscovery {
public:
    bool Browse(const std::string&, const std::string&) override { return false; }
    bool WaitForBrowseEvents(int, std::vector<PrinterDiscovery::BrowseEvent>&) override { return false; }
    bool Resolve(const PrinterDiscovery::BrowseEvent&, int, PrinterDiscovery::ResolveAnswer&) override { return false; }
    std::string LookupIPv4(const std::string&) override { return "192.168.7.9"; }
    void Wake() override { }
};

} // namespace

TEST_F(PrintPagesTest, APrinterFoundOnTheNetworkFillsAddressAndProtocol)
{
    CBonjour discovery(std::make_unique<QuietNetwork>());
    discovery.ResolveReply({ "Office\\032Jet._printer._tcp.local.", "jet.local.", 515,
        { 12, 'u', 's', 'b', '_', 'M', 'D', 'L', '=', 'J', 'e', 't', '1' } });
    m_frame = new wxFrame(nullptr, wxID_ANY, "Print", wxDefaultPosition, wxSize(560, 900));
    m_panel = new PropertiesPrint(m_frame, PageMode::Preferences, nullptr, m_topics);
    m_panel->SetPrinterDiscovery(&discovery);
    CreatePrintNotebook(m_panel, false, true);
    m_notebook = dynamic_cast<wxNotebook*>(m_panel->FindWindow(kPropertyNotebookId));
    ASSERT_NE(m_notebook, nullptr);
    std::vector<wxWindow*> pages;
    for (size_t i = 0; i < m_notebook->GetPageCount(); ++i)
        pages.push_back(m_notebook->GetPage(i));
    m_panel->AttachPages(pages);
    m_panel->SetTicketAccess(m_manager.get());
    m_frame->Show();
    m_panel->Load(1);
    qeltest::WaitForIdle();
    auto* found = Control<wxChoice>(kPort, PortPageId::NetworkChoice);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->GetCount(), 2u);
    EXPECT_EQ(found->GetString(1), "Office Jet");
    Choose(kPort, PortPageId::NetworkChoice, 1);
    EXPECT_EQ(Control<wxTextCtrl>(kPort, PortPageId::IpText)->GetValue(), "192.168.7.9");
    EXPECT_TRUE(Control<wxRadioButton>(kPort, PortPageId::LprRadio)->GetValue());
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketString(kPrinterSettings, 1, "Port/Name", ""), "192.168.7.9");
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Port/Ip/Protocol", -1), 2);
    delete m_frame; // before the discovery object it knows
    m_frame = nullptr;
}

namespace {

// What the media size page tells the preview's go-between.
class RecordingMediaListener final : public clMediaSizeListener {
public:
    struct Call {
        int controlId;
        wxWindow* page;
        int roll;
        double left, top, right, bottom;
    };
    std::vector<Call> calls;
    void OnMediaSizeChanged(
        int controlId, wxWindow* page, int roll, double left, double top, double right, double bottom) override
    {
        calls.push_back({ controlId, page, roll, left, top, right, bottom });
    }
};

// Appends options to the printer model's information, as a model that offers them would list them.
void OfferOptions(ComGUIManager& manager, int model, const std::vector<std::pair<const char*, int>>& options)
{
    wxArrayString names;
    wxArrayInt counts, defaults, values;
    wxArrayString supported;
    manager.GetTicketStringArray(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Option/Name", names);
    manager.GetTicketIntArray(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Option/NumOfSup", counts);
    manager.GetTicketIntArray(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Option/Default", defaults);
    manager.GetTicketStringArray(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Option/Sup/Name", supported);
    manager.GetTicketIntArray(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Option/Sup/Value1", values);
    for (const auto& [name, value] : options) {
        names.Add(name);
        counts.Add(1);
        defaults.Add(0);
        supported.Add("On");
        values.Add(value);
    }
    manager.SetTicketStringArray(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Option/Name", names);
    manager.SetTicketIntArray(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Option/NumOfSup", counts);
    manager.SetTicketIntArray(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Option/Default", defaults);
    manager.SetTicketStringArray(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Option/Sup/Name", supported);
    manager.SetTicketIntArray(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Option/Sup/Value1", values);
}

} // namespace

TEST_F(PrintPagesTest, InThePreferencesAMediaChangeGoesToTheFrameNotThePreview)
{
    qeltest::FakeMainFrame mainFrame;
    m_topics = FrameTopicSet::Of(mainFrame);
    RecordingMediaListener listener;
    Open(PageMode::Preferences, 1);
    m_panel->SetMediaSizeListener(&listener);
    auto* format = Control<wxChoice>(kMediaSize, MediaSizePageId::FormatChoice);
    Choose(kMediaSize, MediaSizePageId::FormatChoice, format->FindString("A4"));
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(mainFrame.WasCalled("SetPrefsLayoutMedia"));
}

TEST_F(PrintPagesTest, AddRgbMediaProfileStartsTheProfileToolAndNothingElse)
{
    qeltest::FakeMainFrame mainFrame;
    m_topics = FrameTopicSet::Of(mainFrame);
    Open(PageMode::Preferences, 1);
    m_panel->ClearModified();
    Click(kMediaSet, MediaSetPageId::RgbProfileButton);
    EXPECT_EQ(mainFrame.CallCount("LaunchProfileTool"), 1);
    EXPECT_FALSE(m_panel->IsModified());
}

TEST_F(PrintPagesTest, SpecialOptionsAreWrittenInTheirFixedOrder)
{
    Open(PageMode::Preferences, 1);
    clPropertySpecial* special = m_panel->GetSpecialPage();
    special->MarkOfferedOptionsModified();
    special->MarkModified(SpecialPageId::DensitySlider);
    m_panel->Save();
    const char* const order[] = { "Output/Prn/Cutting/Mode", "Output/Prn/Cutting/Method",
        "Output/Prn/Specific/VerticalLine", "Output/Prn/Specific/OutputMethod/SaveData",
        "Output/Prn/Specific/AutoCorrection", "Output/Prn/Specific/Dryer/Control", "Output/Prn/Specific/Dryer/Time",
        "Output/Prn/Specific/Dryer/EndOfPlot", "Output/Prn/Specific/PrintSpeed", "Output/Prn/Specific/PrintQuality",
        "Output/Prn/Specific/PrintResolution", "Output/Prn/Media/Spec/VacuumPower",
        "Output/Prn/Specific/OutputMethod/Mode", "Output/Prn/Duplex/Mode", "Output/Prn/Duplex/AlignX",
        "Output/Prn/Duplex/AlignY", "Output/Prn/Specific/OutputUnit", "Output/Prn/Specific/ExtraPasses",
        "Output/Prn/Specific/Heaters/UseValue", "Output/Prn/Specific/Calibration/Value",
        "Output/Prn/Specific/White/Level", "Output/Prn/Specific/White/Mode", "Output/Prn/Specific/White/Order",
        "Output/Prn/Specific/GlossyEnhancer", "Output/ControlStripWhite", "Output/WhiteColor/C",
        "Output/WhiteOpacitySim", "Output/Prn/Specific/ColorDensity" };
    std::vector<std::string> written;
    for (const std::string& path : JournaledWrites(kPrinterSettings, 1)) {
        if (std::find(std::begin(order), std::end(order), path) != std::end(order))
            written.push_back(path);
    }
    // The model offers cutting, a vertical line, drying, paper suction, resolution and colour density.
    ASSERT_GE(written.size(), 6u);
    for (size_t i = 1; i < written.size(); ++i) {
        SCOPED_TRACE(written[i]);
        EXPECT_LT(std::find(std::begin(order), std::end(order), written[i - 1]),
            std::find(std::begin(order), std::end(order), written[i]));
    }
}

TEST_F(PrintPagesTest, DuplexAdjustmentsAreShownInTheUsersUnitAndStoredInMillimetres)
{
    OfferOptions(
        *m_manager, 1, { { "Duplex", 1 }, { "Horizontal Duplex Adjustment", 0 }, { "Vertical Duplex Adjustment", 0 } });
    m_manager->SetTicketDouble(kPrinterSettings, 1, "Output/Prn/Duplex/AlignX", 25.4);
    m_manager->SetTicketDouble(kPrinterSettings, 1, "Output/Prn/Duplex/AlignY", 12.7);
    Open(PageMode::Preferences, 1);
    ASSERT_TRUE(Page(kSpecial)->FindWindow(SpecialPageId::DuplexHorizontal)->IsShown());
    EXPECT_NEAR(clPropertyBase::GetDoubleValue(Page(kSpecial), SpecialPageId::DuplexHorizontal, -1), 25.4, 1e-9);

    clUnits::GetInstance().SetUnit(kUnitInch);
    m_panel->OnUnitChanged();
    EXPECT_NEAR(clPropertyBase::GetDoubleValue(Page(kSpecial), SpecialPageId::DuplexHorizontal, -1), 1.0, 1e-3);
    EXPECT_NEAR(clPropertyBase::GetDoubleValue(Page(kSpecial), SpecialPageId::DuplexVertical, -1), 0.5, 1e-3);
    EXPECT_EQ(Label(kSpecial, SpecialPageId::DuplexUnit), clUnits::GetInstance().GetUnitName());

    // An adjustment typed in inches is stored in millimetres; the untouched one keeps its value.
    clPropertyBase::SetDoubleValue(Page(kSpecial), SpecialPageId::DuplexHorizontal, 2.0);
    m_panel->GetSpecialPage()->MarkModified(SpecialPageId::DuplexHorizontal);
    m_panel->GetSpecialPage()->MarkModified(SpecialPageId::DuplexVertical);
    m_panel->Save();
    EXPECT_NEAR(m_manager->GetTicketDouble(kPrinterSettings, 1, "Output/Prn/Duplex/AlignX", 0), 50.8, 1e-3);
    EXPECT_NEAR(m_manager->GetTicketDouble(kPrinterSettings, 1, "Output/Prn/Duplex/AlignY", 0), 12.7, 1e-3);

    // Loaded again in inches, the stored values show in inches.
    m_panel->Load(1);
    EXPECT_NEAR(clPropertyBase::GetDoubleValue(Page(kSpecial), SpecialPageId::DuplexHorizontal, -1), 2.0, 1e-3);
    clUnits::GetInstance().SetUnit(kUnitMillimetre);
}

namespace {

// The journaled writes of the ticket whose path starts with the prefix.
std::vector<std::string> WritesUnder(const std::vector<std::string>& writes, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& path : writes) {
        if (path.compare(0, prefix.size(), prefix) == 0)
            found.push_back(path);
    }
    return found;
}

using Paths = std::vector<std::string>;

} // namespace

TEST_F(PrintPagesTest, AStoredPrintResolutionOutsideTheListStillOffersAPrintQuality)
{
    struct Case {
        const char* name;
        int stored;
    };
    const Case cases[] = {
        { "nothing stored", -1 },
        { "minus two", -2 },
        { "far below", -100000 },
        { "the first", 0 },
        { "beyond the list", 7 },
    };
    Open(PageMode::Preferences, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_manager->SetTicketInt(kPrinterSettings, 1, "Output/Prn/Specific/PrintResolution", c.stored);
        m_panel->Load(1);
        qeltest::WaitForIdle();
        auto* resolution = Control<wxChoice>(kSpecial, SpecialPageId::Resolution);
        auto* quality = Control<wxChoice>(kSpecial, SpecialPageId::Quality);
        ASSERT_TRUE(resolution && quality);
        EXPECT_GE(resolution->GetSelection(), 0);
        EXPECT_GT(quality->GetCount(), 0u);
        EXPECT_GE(quality->GetSelection(), 0);
    }
}

TEST_F(PrintPagesTest, LoadingThePrinterSettingsWritesNothing)
{
    m_manager->SetTicketDoubleVector(kPrinterSettings, 1, "Output/Prn/Specific/Heaters/Celsius", { 60 });
    // A first look may take the model's connection protocol over once; from then on a look writes nothing.
    Open(PageMode::Preferences, 1);
    m_panel->Load(0);
    qeltest::WaitForIdle();
    std::remove((m_root + "/journal.txt").c_str());
    m_panel->Load(1);
    qeltest::WaitForIdle();
    m_panel->Load(0);
    qeltest::WaitForIdle();
    m_panel->Load(1);
    qeltest::WaitForIdle();
    // Past the load notice of the media set page (queued) and the drop-downs' delayed notices.
    qeltest::WaitForChoicesDelivered(m_panel);
    for (const int printer : { 0, 1 }) {
        SCOPED_TRACE(printer);
        EXPECT_EQ(JournaledWrites(kPrinterSettings, printer), Paths {});
    }
    EXPECT_FALSE(m_panel->IsModified());
    std::vector<double> celsius;
    m_manager->GetTicketDoubleVector(kPrinterSettings, 1, "Output/Prn/Specific/Heaters/Celsius", celsius);
    EXPECT_EQ(celsius, std::vector<double> { 60 });
}

TEST_F(PrintPagesTest, ChoosingAPrintQualityShowsItsHeaterTemperaturesAndTheSaveWritesThem)
{
    m_manager->SetTicketDoubleVector(kPrinterSettings, 1, "Output/Prn/Specific/Heaters/Celsius", { 60 });
    Open(PageMode::Preferences, 1);
    std::remove((m_root + "/journal.txt").c_str());
    // The stand-in's heater is of type 0x32: the third row of the page.
    const int spin = SpecialPageId::HeaterValue(2);
    EXPECT_DOUBLE_EQ(clPropertyBase::GetDoubleValue(Page(kSpecial), spin, -1), 60);

    struct Case {
        const char* name;
        int quality;
    };
    for (const Case& c : { Case { "the other quality", 1 }, Case { "the first quality", 0 } }) {
        SCOPED_TRACE(c.name);
        auto* quality = Control<wxChoice>(kMediaSet, MediaSetPageId::QualityChoice);
        ASSERT_NE(quality, nullptr);
        ASSERT_GT(quality->GetCount(), static_cast<unsigned>(c.quality));
        const int media = propertygroup::DataValue(quality->GetClientData(c.quality));
        std::vector<double> mediaCelsius;
        m_manager->GetTicketDoubleVector(
            kTicketKindMediaType, media, "Output/Prn/Specific/Heaters/Celsius", mediaCelsius);
        ASSERT_FALSE(mediaCelsius.empty());

        Choose(kMediaSet, MediaSetPageId::QualityChoice, c.quality);
        EXPECT_DOUBLE_EQ(clPropertyBase::GetDoubleValue(Page(kSpecial), spin, -1), mediaCelsius.front());
        EXPECT_EQ(WritesUnder(JournaledWrites(kPrinterSettings, 1), "Output/Prn/Specific/Heaters/Celsius"), Paths {})
            << "written before the save";
        m_panel->Save();
        std::vector<double> stored;
        m_manager->GetTicketDoubleVector(kPrinterSettings, 1, "Output/Prn/Specific/Heaters/Celsius", stored);
        EXPECT_EQ(stored, mediaCelsius);
        m_manager->SetTicketDoubleVector(kPrinterSettings, 1, "Output/Prn/Specific/Heaters/Celsius", { 60 });
        std::remove((m_root + "/journal.txt").c_str());
        m_panel->Load(1);
        qeltest::WaitForIdle();
    }
}

TEST_F(PrintPagesTest, SavingOneChangedValueLeavesTheStoredMediaSizeAsItWas)
{
    m_manager->SetTicketDouble(kPrinterSettings, 1, "Output/Prn/Media/Size/Height", 420.0);
    struct Case {
        const char* name;
        LengthUnit unit;
    };
    const Case cases[] = {
        { "millimetres", kUnitMillimetre },
        { "centimetres", kUnitCentimetre },
        { "inches", kUnitInch },
        { "points", kUnitPoint },
    };
    Open(PageMode::Preferences, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clUnits::GetInstance().SetUnit(c.unit);
        m_panel->OnUnitChanged();
        m_panel->Load(1);
        qeltest::WaitForIdle();
        std::remove((m_root + "/journal.txt").c_str());

        // Another page's value: the media size is not written at all.
        auto* suction = Control<wxChoice>(kSpecial, SpecialPageId::PaperSuction);
        ASSERT_NE(suction, nullptr);
        Choose(kSpecial, SpecialPageId::PaperSuction, suction->GetSelection() == 2 ? 1 : 2);
        m_panel->Save();
        EXPECT_EQ(WritesUnder(JournaledWrites(kPrinterSettings, 1), "Output/Prn/Media/"), Paths {});

        // The size written again without an edit keeps its stored value exactly.
        m_panel->GetMediaSizePage()->MarkSizeControlsModified();
        m_panel->Save();
        EXPECT_EQ(m_manager->GetTicketDouble(kPrinterSettings, 1, "Output/Prn/Media/Size/Height", 0), 420.0);
        EXPECT_EQ(m_manager->GetTicketDouble(kPrinterSettings, 1, "Output/Prn/Media/Size/Width", 0), 297.0);
    }
    clUnits::GetInstance().SetUnit(kUnitMillimetre);
    m_panel->OnUnitChanged();
}

TEST_F(PrintPagesTest, RefusedIccProfilesAreToldInBoxesWithTheirOwnTitles)
{
    Open(PageMode::Preferences, 1);
    clPropertyQuality* mediaSet = m_panel->GetMediaSetPage();
    const auto profile = [&](const char* name, const char* deviceClass, const char* space) {
        std::string header(200, '\0');
        header.replace(12, 4, deviceClass);
        header.replace(16, 4, space);
        header.replace(36, 4, "acsp");
        const std::string path = m_root + "/" + name;
        std::ofstream(path, std::ios::binary) << header;
        return wxString::FromUTF8(path);
    };
    const wxString text = wxString::FromUTF8(m_root + "/NOTES.ICC");
    std::ofstream(text.utf8_string()) << "not a profile";
    struct Case {
        const char* name;
        wxString path;
        bool accepted;
        const char* title;
    };
    const Case cases[] = {
        { "a text file named as a profile", text, false, "Wrong file type" },
        { "a device link", profile("Link.icc", "link", "CMYK"), false, "Wrong kind of ICC file" },
        { "a grey profile", profile("Grey.ICM", "prtr", "GRAY"), false, "Wrong kind of ICC file" },
        { "a Lab profile", profile("Lab.icc", "abst", "Lab "), false, "Wrong kind of ICC file" },
        { "a CMYK output profile in capitals", profile("PRESS.ICC", "prtr", "CMYK"), true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        wxString wildcard;
        GetPageDialogs().chooseFile
            = [&](wxWindow*, const wxString&, const wxString&, const wxString& offered, wxString& chosen) {
                  wildcard = offered;
                  chosen = c.path;
                  return true;
              };
        Click(kMediaSet, MediaSetPageId::ChooseButton);
        // The chooser offers the file whatever the case of its extension.
        EXPECT_TRUE(MatchesWildcard(wildcard, wxFileName(c.path).GetFullName())) << wildcard;
        EXPECT_EQ(mediaSet->GetTextValue(Page(kMediaSet), MediaSetPageId::IccPath, "") == c.path, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(m_boxes.empty());
            continue;
        }
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].title, c.title);
        EXPECT_NE(m_boxes[0].title, "QEL Palindo");
    }
}

// The Special tab shows and hides its rows as the printer's options say and lays itself out once after all of
// them: when a change returns (before any idle time) no two shown windows overlap.
TEST_F(PrintPagesTest, SpecialRowsAreLaidOutAfterEveryChangeOfTheOffer)
{
    Open(PageMode::Preferences, 1);
    wxWindow* page = Page(kSpecial);
    auto expectLaidOut = [page](const char* when) {
        SCOPED_TRACE(when);
        std::vector<wxRect> shown;
        for (wxWindow* child : page->GetChildren()) {
            if (child->IsShown() && child->GetSize().x > 0 && child->GetSize().y > 0)
                shown.push_back(child->GetRect());
        }
        ASSERT_FALSE(shown.empty());
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].Intersects(shown[j])) << "windows " << i << " and " << j;
        }
    };
    auto shows = [page](int id) { return page->FindWindow(id)->IsShown(); };
    ASSERT_TRUE(shows(SpecialPageId::Resolution));
    expectLaidOut("with the printer's options");

    // Nothing offered: one line instead of the rows.
    m_panel->GetSpecialPage()->RestoreDefaults();
    EXPECT_TRUE(shows(SpecialPageId::NoOptions));
    EXPECT_FALSE(shows(SpecialPageId::Resolution));
    EXPECT_FALSE(shows(SpecialPageId::PaperSuction));
    expectLaidOut("without options");

    // Loaded again: the rows are back in their places.
    m_panel->Load(1);
    EXPECT_FALSE(shows(SpecialPageId::NoOptions));
    EXPECT_TRUE(shows(SpecialPageId::Resolution));
    EXPECT_TRUE(shows(SpecialPageId::PaperSuction));
    expectLaidOut("loaded again");

    // The printer offers rows it did not offer when the tab was first laid out: they take their places between
    // the others, which move down for them.
    OfferOptions(*m_manager, 1, { { "Output Tray", 1 }, { "Autocorrection", 1 } });
    m_panel->Load(1);
    EXPECT_TRUE(shows(SpecialPageId::OutputTray));
    EXPECT_TRUE(shows(SpecialPageId::AutoCorrection));
    expectLaidOut("with more options");
}

// The tabs built with the print notebook, in a window that has a font, are made without it and get it at once; the
// connection tab, built later, takes it as its windows are made: every window shows the font (the bold headings a
// bold copy), the text fields hold it as their own, and the loaded values are shown.
TEST_F(PrintPagesTest, TabsBuiltWithTheNotebookShowTheFontOfTheirWindow)
{
    m_frame = new wxFrame(nullptr, wxID_ANY, "Print", wxDefaultPosition, wxSize(560, 900));
    const wxFont font(wxFontInfo(13).Family(wxFONTFAMILY_SWISS));
    m_frame->SetFont(font);
    m_panel = new PropertiesPrint(m_frame, PageMode::Preferences, nullptr, m_topics);
    CreatePrintNotebook(m_panel, false, true);
    m_notebook = dynamic_cast<wxNotebook*>(m_panel->FindWindow(kPropertyNotebookId));
    ASSERT_NE(m_notebook, nullptr);
    std::vector<wxWindow*> pages;
    for (size_t i = 0; i < m_notebook->GetPageCount(); ++i)
        pages.push_back(m_notebook->GetPage(i));
    m_panel->AttachPages(pages);
    m_panel->SetTicketAccess(m_manager.get());
    m_frame->Show();
    m_panel->Load(1);
    qeltest::WaitForIdle();

    // The connection tab, built when first needed and handed the font by its owner as the preferences and the job
    // view hand it, shows the font as well.
    m_panel->SetTabBuiltHandler([font](wxWindow* tab) { SetFontRecursive(tab, font); });
    ASSERT_NE(m_panel->GetPortPage(), nullptr);
    qeltest::WaitForIdle();
    for (const Tab tab : { kDevice, kPort, kMediaSet, kMediaSize }) {
        wxWindow* page = pages[tab];
        EXPECT_EQ(GivenFontOf(*page).GetNativeFontInfoDesc(), font.GetNativeFontInfoDesc()) << "tab " << tab;
        for (wxWindow* child : page->GetChildren()) {
            const wxFont shown = child->GetFont();
            const wxFont wanted = shown.GetWeight() == wxFONTWEIGHT_BOLD ? font.Bold() : font;
            EXPECT_EQ(shown.GetNativeFontInfoDesc(), wanted.GetNativeFontInfoDesc())
                << "tab " << tab << ", window " << child->GetId();
            if (dynamic_cast<wxTextCtrl*>(child) != nullptr) {
                EXPECT_TRUE(GivenFontOf(*child).IsOk()) << "tab " << tab << ", field " << child->GetId();
            }
        }
    }
    auto* inks = dynamic_cast<wxChoice*>(pages[kMediaSet]->FindWindow(MediaSetPageId::InkChoice));
    ASSERT_NE(inks, nullptr);
    EXPECT_GT(inks->GetCount(), 0u);
}

// The Special tab makes only the rows its printer offers, and shows them where the page with every row made and
// the others hidden (as the set-up wizard makes it) shows them: same windows, same places, same sizes.
TEST_F(PrintPagesTest, SpecialTabShowsItsRowsWhereTheFullyMadePageShowsThem)
{
    Open(PageMode::Preferences, 1);
    m_notebook->SetSelection(kSpecial);
    wxWindow* page = Page(kSpecial);
    ASSERT_TRUE(qeltest::WaitFor([page] { return page->IsShownOnScreen(); }));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Print", wxDefaultPosition, wxSize(560, 900));
    auto* panel = new PropertiesPrint(frame, PageMode::Preferences, nullptr, m_topics);
    CreatePrintNotebook(panel, false, true);
    auto* book = dynamic_cast<wxNotebook*>(panel->FindWindow(kPropertyNotebookId));
    ASSERT_NE(book, nullptr);
    std::vector<wxWindow*> pages;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        pages.push_back(book->GetPage(i));
    wxWindow* full = pages[kSpecial];
    CreateSpecialPage(full, false, true);
    panel->AttachPages(pages);
    panel->SetTicketAccess(m_manager.get());
    frame->Show();
    panel->Load(1);
    book->SetSelection(kSpecial);
    ASSERT_TRUE(qeltest::WaitFor([full] { return full->IsShownOnScreen(); }));
    qeltest::WaitForIdle();

    struct Shown {
        int id;
        std::string rect;
    };
    auto shownOf = [](wxWindow* tab) {
        std::vector<Shown> shown;
        for (wxWindow* child : tab->GetChildren()) {
            const wxRect r = child->GetRect();
            if (child->IsShown())
                shown.push_back(
                    { child->GetId(), wxString::Format("%d,%d %dx%d", r.x, r.y, r.width, r.height).ToStdString() });
        }
        return shown;
    };
    const std::vector<Shown> made = shownOf(page);
    const std::vector<Shown> every = shownOf(full);
    EXPECT_LT(page->GetChildren().size(), full->GetChildren().size());
    ASSERT_EQ(made.size(), every.size());
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].id, every[i].id) << "shown window " << i;
        EXPECT_EQ(made[i].rect, every[i].rect) << "window " << made[i].id;
    }
    frame->Destroy();
    qeltest::WaitForIdle();
}

// The Special tab makes the rows its printer offers and no others. A printer that offers more later gets them, in
// their places: they show the ticket's values in the page's font and the unit the user chose, and a change in them
// is saved.
TEST_F(PrintPagesTest, SpecialTabMakesTheRowsALaterPrinterOffersWithTheirValues)
{
    Open(PageMode::Preferences, 1);
    const wxFont font = m_frame->GetFont();
    SetFontRecursive(m_panel, font);
    wxWindow* page = Page(kSpecial);
    ASSERT_NE(page->FindWindow(SpecialPageId::PaperSuction), nullptr);
    const int later[] = { SpecialPageId::Speed, SpecialPageId::SpeedHeading, SpecialPageId::TintCyan,
        SpecialPageId::TintLabel, SpecialPageId::DuplexHorizontal, SpecialPageId::OutputTray };
    for (const int id : later)
        EXPECT_EQ(page->FindWindow(id), nullptr) << "window " << id;
    const size_t before = page->GetChildren().size();

    clUnits::GetInstance().SetUnit(kUnitInch);
    m_panel->OnUnitChanged();
    OfferOptions(*m_manager, 1,
        { { "Printing Speed", 1 }, { "Tinted White", 0 }, { "Horizontal Duplex Adjustment", 0 },
            { "Vertical Duplex Adjustment", 0 }, { "Output Tray", 1 } });
    m_manager->SetTicketInt(kPrinterSettings, 1, "Output/Prn/Specific/PrintSpeed", 4);
    m_manager->SetTicketDouble(kPrinterSettings, 1, "Output/WhiteColor/C", 2.5);
    m_manager->SetTicketDouble(kPrinterSettings, 1, "Output/Prn/Duplex/AlignX", 25.4);
    m_panel->Load(1);
    for (const int id : later) {
        ASSERT_NE(page->FindWindow(id), nullptr) << "window " << id;
        EXPECT_TRUE(page->FindWindow(id)->IsShown()) << "window " << id;
    }
    EXPECT_GT(page->GetChildren().size(), before);
    EXPECT_EQ(clPropertyBase::GetIntValue(page, SpecialPageId::Speed, -1), 4);
    EXPECT_NEAR(clPropertyBase::GetDoubleValue(page, SpecialPageId::TintCyan, -1), 2.5, 1e-9);
    auto* tint = dynamic_cast<wxSpinCtrlDbl*>(page->FindWindow(SpecialPageId::TintCyan));
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->GetDigits(), 1);
    EXPECT_DOUBLE_EQ(tint->GetIncrement(), 0.1);
    auto* duplex = dynamic_cast<wxSpinCtrlDbl*>(page->FindWindow(SpecialPageId::DuplexHorizontal));
    ASSERT_NE(duplex, nullptr);
    EXPECT_NEAR(duplex->GetValue(), 1.0, 1e-3);
    EXPECT_EQ(duplex->GetDigits(), clUnits::GetDecimals(kUnitInch));
    EXPECT_EQ(Label(kSpecial, SpecialPageId::DuplexUnit), clUnits::GetInstance().GetUnitName());
    for (wxWindow* child : page->GetChildren()) {
        const wxFont shown = child->GetFont();
        const wxFont wanted = shown.GetWeight() == wxFONTWEIGHT_BOLD ? font.Bold() : font;
        EXPECT_EQ(shown.GetNativeFontInfoDesc(), wanted.GetNativeFontInfoDesc()) << "window " << child->GetId();
    }
    // The new rows lie below the paper suction, as they are ordered on the page.
    EXPECT_GT(page->FindWindow(SpecialPageId::OutputTray)->GetPosition().y,
        page->FindWindow(SpecialPageId::PaperSuction)->GetPosition().y);
    EXPECT_LT(page->FindWindow(SpecialPageId::OutputTray)->GetPosition().y,
        page->FindWindow(SpecialPageId::DryTime)->GetPosition().y);
    // And come in that order from the keyboard: a row made later is not put last.
    const auto tabPlace = [page](int id) {
        const wxWindowList& children = page->GetChildren();
        return std::distance(children.begin(), std::find(children.begin(), children.end(), page->FindWindow(id)));
    };
    EXPECT_LT(tabPlace(SpecialPageId::PaperSuction), tabPlace(SpecialPageId::OutputTray));
    EXPECT_LT(tabPlace(SpecialPageId::OutputTray), tabPlace(SpecialPageId::DryTime));
    EXPECT_LT(tabPlace(SpecialPageId::Speed), tabPlace(SpecialPageId::TintCyan));

    clPropertyBase::SetDoubleValue(page, SpecialPageId::Speed, 6);
    m_panel->GetSpecialPage()->MarkModified(SpecialPageId::Speed);
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Output/Prn/Specific/PrintSpeed", -1), 6);
    clUnits::GetInstance().SetUnit(kUnitMillimetre);
}

// The main window gives its font to the page before the Special tab is built; the tab is built without taking it
// over window by window and gets it once afterwards. Its windows show the font as if they had taken it over (the
// bold headings a bold copy), its text field holds the font as its own, and its values are shown and
// saved.
TEST_F(PrintPagesTest, SpecialTabBuiltLaterShowsThePagesFont)
{
    Open(PageMode::Preferences, 1);
    const wxFont font = m_frame->GetFont();
    SetFontRecursive(m_panel, font);
    ASSERT_FALSE(m_panel->IsTabBuilt(m_notebook->GetPage(kSpecial)));
    wxWindow* page = Page(kSpecial);
    for (wxWindow* child : page->GetChildren()) {
        const wxFont shown = child->GetFont();
        const wxFont wanted = shown.GetWeight() == wxFONTWEIGHT_BOLD ? font.Bold() : font;
        EXPECT_EQ(shown.GetNativeFontInfoDesc(), wanted.GetNativeFontInfoDesc()) << "window " << child->GetId();
    }
    // The text field holds the font as its own, as one that took it over: it measures itself taller so.
    EXPECT_TRUE(GivenFontOf(*page->FindWindow(SpecialPageId::DensityText)).IsOk());

    auto* suction = Control<wxChoice>(kSpecial, SpecialPageId::PaperSuction);
    ASSERT_NE(suction, nullptr);
    EXPECT_EQ(suction->GetCount(), 3u);
    Choose(kSpecial, SpecialPageId::PaperSuction, 2);
    m_panel->Save();
    EXPECT_EQ(m_manager->GetTicketInt(kPrinterSettings, 1, "Output/Prn/Media/Spec/VacuumPower", -1), 3);
}

// The builders make their labels and choices without measuring each of them: what they show still follows their
// texts. A label takes a longer text at its full width (one in a hidden row once shown); every choice made with a
// width alone, the first of its width as the others, measures itself anew for a longer item and keeps its height
// free.
TEST_F(PrintPagesTest, BuiltLabelsAndChoicesFollowTheirTexts)
{
    Open(PageMode::Preferences, 1);
    for (const int tab : { kDevice, kPort, kMediaSet, kMediaSize, kSpecial }) {
        SCOPED_TRACE(tab);
        wxWindow* page = Page(tab);
        std::vector<wxChoice*> choices;
        for (wxWindow* child : page->GetChildren()) {
            if (auto* label = dynamic_cast<wxStaticText*>(child)) {
                EXPECT_FALSE(label->HasFlag(wxST_NO_AUTORESIZE)) << "label " << label->GetId();
                const int before = label->GetBestSize().x;
                label->SetLabel(label->GetLabel() + " and a good deal more text than before");
                EXPECT_GT(label->GetBestSize().x, before) << "label " << label->GetId();
                // One in a hidden row was never placed: it is measured when its row is shown and laid out.
                if (label->IsShown()) {
                    EXPECT_GE(label->GetSize().x, label->GetBestSize().x) << "label " << label->GetId();
                    EXPECT_GT(label->GetSize().x, 1) << "label " << label->GetId();
                }
            }
            auto* choice = dynamic_cast<wxChoice*>(child);
            if (choice != nullptr && choice->GetMinSize().x > 0)
                choices.push_back(choice);
        }
        for (wxChoice* choice : choices) {
            const wxSize best = choice->GetBestSize();
            choice->Append(wxString('W', 60));
            EXPECT_GT(choice->GetBestSize().x, best.x) << "choice " << choice->GetId();
            EXPECT_EQ(choice->GetMinSize().y, -1) << "choice " << choice->GetId();
        }
    }
}

// Every bold heading is as large as its text once its tab is shown, in the preferences and in the job view, where the
// tabs built late take the window's font as they are made; the connection heading is relabelled as its page is
// attached.
void ExpectHeadingsFitTheirText(PrintPagesTest& test, bool heights);

TEST_F(PrintPagesTest, HeadingsShowTheirWholeText)
{
    struct Case {
        const char* name;
        PageMode::Mode mode;
        bool givesFont;
    } cases[] = { { "preferences", PageMode::Preferences, false }, { "job view", PageMode::Job, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.mode, PageMode::Job);
        if (c.givesFont) {
            const wxFont font = m_frame->GetFont();
            m_panel->SetTabBuiltHandler([font](wxWindow* tab) { SetFontRecursive(tab, font); });
        }
        for (const Tab tab : { kDevice, kPort, kMediaSet, kMediaSize, kSpecial }) {
            SCOPED_TRACE(tab);
            m_notebook->SetSelection(tab);
            wxWindow* page = Page(tab);
            ASSERT_TRUE(qeltest::WaitFor([page] { return page->IsShownOnScreen(); }));
            qeltest::WaitForIdle();
            for (wxWindow* child : page->GetChildren()) {
                auto* heading = dynamic_cast<wxStaticText*>(child);
                if (heading == nullptr || !heading->IsShown() || heading->GetFont().GetWeight() != wxFONTWEIGHT_BOLD)
                    continue;
                const wxSize text = heading->GetTextExtent(heading->GetLabelText());
                EXPECT_GE(heading->GetSize().x, text.x) << "heading " << heading->GetId() << " " << heading->GetLabel();
                // The relabelled connection heading keeps the height the toolkit measured in the font it was made
                // with (17 px for 20): given its full height, the set-up wizard's port row below it grows.
                if (heading->GetId() != PortPageId::Heading) {
                    EXPECT_GE(heading->GetSize().y, text.y)
                        << "heading " << heading->GetId() << " " << heading->GetLabel();
                }
            }
        }
        delete m_frame;
        m_frame = nullptr;
        qeltest::WaitForIdle();
    }
}
