// The main frame hands what the server command sender raises to the pages that show it: a job's new messages
// to the job information tab, the answer to a printer connection test to the connection page. It also starts
// the network printer search at start-up unless the settings turned it off.
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "core/ClientEvents.h"
#include "core/ComGUIManager.h"
#include "core/clSettingsXml.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/PreferencesDialog.h"
#include "properties/PropertiesInfo.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyInfo.h"
#include "properties/print/CBonjour.h"
#include "properties/print/clPropertyPort.h"
#include "shell/MainFrame.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include "TestSupport.h"
#include <algorithm>

namespace {

using qeltest::MainFrameTest;

wxString LabelOf(wxWindow* root, int id)
{
    wxWindow* window = root->FindWindow(id);
    return window ? window->GetLabel() : wxString("<missing>");
}

TEST_F(MainFrameTest, JobMessagesChangedRefreshTheShownJobsInformation)
{
    Build(qeltest::ComLibraryFile());
    ASSERT_TRUE(m_frame->IsServerLinkReady());
    ComGUIManager* link = m_frame->GetComGUIManager();
    wxWindow* messages = m_frame->FindWindow(kInfoMessages);
    ASSERT_NE(messages, nullptr);
    auto* info = dynamic_cast<PropertiesInfo*>(messages->GetParent());
    ASSERT_NE(info, nullptr);

    const int job = link->CreateTicket(kTicketKindJob);
    link->SetTicketInt(kTicketKindJob, job, "Job/Identification/WorkflowID", 1);
    link->SetTicketStringArray(kTicketKindJob, job, "Process/InfoMessage", wxArrayString(1, "Spooled"));
    ASSERT_EQ(info->Load(job), 0);
    EXPECT_EQ(LabelOf(info, kInfoMessages), "Spooled");

    link->SetTicketStringArray(kTicketKindJob, job, "Process/InfoMessage", wxSplit("Spooled|Printed", '|'));
    link->SetTicketStringArray(kTicketKindJob, job, "Process/ErrorMessage", wxArrayString(1, "Paper jam"));
    // Another job's event changes nothing.
    m_frame->GetEventHandler()->AddPendingEvent(wxCommandEvent(clJobDisplayStatusEvent, job + 1000));
    qeltest::WaitForIdle();
    EXPECT_EQ(LabelOf(info, kInfoMessages), "Spooled");
    EXPECT_EQ(LabelOf(info, kInfoErrors), "");

    m_frame->GetEventHandler()->AddPendingEvent(wxCommandEvent(clJobDisplayStatusEvent, job));
    qeltest::WaitForIdle();
    EXPECT_EQ(LabelOf(info, kInfoMessages), "Printed. Spooled");
    EXPECT_EQ(LabelOf(info, kInfoErrors), "Paper jam.");
}

TEST_F(MainFrameTest, ConnectionTestAnswerReachesTheConnectionPage)
{
    Build(qeltest::ComLibraryFile());
    ASSERT_TRUE(m_frame->IsServerLinkReady());
    // The print page and its connection tab, built as the user first shows them.
    ASSERT_NE(m_frame->GetJobPrintPanel(), nullptr);
    qeltest::ShowConnectionTab(m_frame->GetJobPrintPanel());
    auto* button = dynamic_cast<wxButton*>(m_frame->FindWindow(PortPageId::TestButton));
    ASSERT_NE(button, nullptr);
    wxWindow* page = button->GetParent();

    // The server's answer travels as a notification through the server command sender to the frame.
    wxCommandEvent click(wxEVT_BUTTON, PortPageId::TestButton);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    const wxString answers[] = { "Printer not valid", "The connection to the printer is OK.",
        "The printer is currently printing or is busy.", "Cannot find a printer with this IP address in the network.",
        "Unknown" };
    const auto answered = [&] {
        const wxString shown = LabelOf(page, PortPageId::TestResult);
        return std::find(std::begin(answers), std::end(answers), shown) != std::end(answers);
    };
    qeltest::WaitFor(answered);
    EXPECT_TRUE(answered()) << LabelOf(page, PortPageId::TestResult);

    // Each answer code shows its own text.
    const struct {
        int result;
        const char* text;
    } cases[] = { { 0, "The connection to the printer is OK." }, { 1, "The printer is currently printing or is busy." },
        { 2, "Cannot find a printer with this IP address in the network." }, { -1, "Printer not valid" },
        { 7, "Unknown" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        m_frame->GetEventHandler()->AddPendingEvent(wxCommandEvent(clPortStatusResultEvent, c.result));
        qeltest::WaitForIdle();
        EXPECT_EQ(LabelOf(page, PortPageId::TestResult), c.text);
    }
}

class PrinterDiscoveryAtStartTest : public MainFrameTest {
protected:
    // As the application builds the frame, with the search setting given.
    void BuildWithSearch(bool search)
    {
        m_library = std::make_unique<qeltest::ScopedEnv>("PALINDO_COM_LIBRARY", qeltest::ComLibraryFile());
        m_logger.Create(1, "QEL Palindo", "QEL Palindo", ".");
        m_settings = std::make_unique<clSettingsXml>();
        m_settings->SetLogger(&m_logger);
        m_settings->LoadDefault();
        m_settings->SetBool("ShowBonjourDevices", search);
        m_frame = new MainFrame("QEL Palindo", m_settings.get(), -1, -1);
        m_frame->Show(true);
        qeltest::WaitFor([this] { return m_frame->IsShownOnScreen(); });
        qeltest::WaitForIdle();
    }
};

TEST_F(PrinterDiscoveryAtStartTest, SearchRunsFromStartToCloseWhenTheSettingIsOn)
{
    BuildWithSearch(true);
    ASSERT_NE(m_frame->GetPrinterDiscovery(), nullptr);
    // Closing ends the search (its worker is joined) before the window goes.
    m_frame->Close(true);
    EXPECT_EQ(m_frame->GetPrinterDiscovery(), nullptr);
    EXPECT_TRUE(qeltest::WaitForWindowGone(m_frame));
    m_frame = nullptr;
}

TEST_F(PrinterDiscoveryAtStartTest, APrinterFoundOnTheNetworkShowsOnThePreferencesConnectionPage)
{
    BuildWithSearch(true);
    CBonjour* discovery = m_frame->GetPrinterDiscovery();
    ASSERT_NE(discovery, nullptr);
    discovery->ResolveReply({ "Office\\032Jet._printer._tcp.local.", "192.168.7.9", 9100,
        { 12, 'u', 's', 'b', '_', 'M', 'D', 'L', '=', 'J', 'e', 't', '1' } });

    // Read while the dialog is up, then leave it with Cancel.
    wxArrayString shown;
    bool inspected = false;
    m_frame->CallAfter([&] {
        auto* dialog = dynamic_cast<PreferencesDialog*>(m_frame->GetPreferencesDialog());
        if (dialog == nullptr)
            return;
        inspected = true;
        dialog->BuildPage(PreferencesDialog::kPagePrinter);
        if (PropertiesPrint* print = dialog->GetPrintPanel()) {
            qeltest::ShowConnectionTab(print);
            if (auto* found = dynamic_cast<wxChoice*>(print->FindWindow(PortPageId::NetworkChoice)))
                shown = found->GetStrings();
        }
        dialog->EndModal(DialogAnswer::Cancel);
    });
    m_frame->ShowPreferencesDialog(nullptr);
    ASSERT_TRUE(inspected);
    ASSERT_EQ(shown.GetCount(), 2u);
    EXPECT_EQ(shown[1], "Office Jet");
}

TEST_F(PrinterDiscoveryAtStartTest, NoSearchWhenTheSettingIsOff)
{
    BuildWithSearch(false);
    EXPECT_EQ(m_frame->GetPrinterDiscovery(), nullptr);
}

} // namespace
