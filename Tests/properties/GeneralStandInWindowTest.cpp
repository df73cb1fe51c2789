// The General tab against the stand-in server of the real communication library: values saved on the pages
// reach the server's workflow, system and printer tickets and the client's settings file, and come back after
// a restart (a new session over the same server root and a settings file read from disk).
#include "FakeMainFrame.h"
#include "TestSupport.h"
#include "Tests/controls/CtlWindowFixture.h"
#include "Tests/preview/StandInSession.h"
#include "core/clSettingsXml.h"
#include "properties/GeneralPages.h"
#include "properties/PageDialogs.h"
#include "properties/PropertiesGeneral.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyBase.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <cstdint>

namespace {

using B = clPropertyBase;

class GeneralStandInWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        ResetPageDialogs();
        m_frame->SetSize(700, 900);
    }

    // A fresh panel on the frame, with a settings object read from the settings folder.
    void OpenPanel(ComGUIManager* manager)
    {
        if (panel)
            panel->Destroy();
        settings = std::make_unique<clSettingsXml>(m_settingsFolder.Path() + "/");
        settings->LoadDefault();
        panel = new PropertiesGeneral(m_panel, 0, nullptr);
        m_sizer->Add(panel, 1, wxEXPAND);
        CreateGeneralNotebook(panel, false, true);
        auto* notebook = dynamic_cast<wxNotebook*>(panel->FindWindow(kPropertyNotebookId));
        ASSERT_NE(nullptr, notebook);
        panel->AttachPages(notebook->GetPage(0), notebook->GetPage(1), notebook->GetPage(2), notebook->GetPage(3),
            notebook->GetPage(4));
        panel->SetTicketAccess(manager);
        panel->SetSettingsFile(settings.get());
        panel->SetApplicationFolder(qeltest::RuntimeDir());
        m_panel->Layout();
    }

    void Check(int id, bool value)
    {
        auto* box = B::FindControl<wxCheckBox>(panel, id);
        ASSERT_NE(nullptr, box) << id;
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(value ? 1 : 0);
        box->ProcessWindowEvent(event);
    }
    void ChooseData(int id, intptr_t data)
    {
        auto* choice = B::FindControl<wxChoice>(panel, id);
        ASSERT_NE(nullptr, choice) << id;
        const int index = B::FindClientData(panel, id, reinterpret_cast<void*>(data), -1);
        ASSERT_GE(index, 0) << id;
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(choice);
        choice->ProcessWindowEvent(event);
    }

    qeltest::TempDir m_settingsFolder;
    qeltest::FakeMainFrame frame;
    std::unique_ptr<clSettingsXml> settings;
    PropertiesGeneral* panel = nullptr;
};

} // namespace

TEST_F(GeneralStandInWindowTest, SavedValuesSurviveARestart)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    ComGUIManager& server = *session.manager;
    OpenPanel(&server);
    ASSERT_EQ(0, panel->Load(1));
    EXPECT_FALSE(panel->IsModified());

    Check(10587, true); // Workflow/CalculateSize
    ChooseData(10605, 64); // JobListColumn/PreviewSize
    ChooseData(10612, 0); // Workflow/DeleteInputFiles: after printing
    Check(10064, true); // bidirectional
    Check(10038, true); // Workflow/Verify/Active
    ChooseData(10010, 1033); // LanguageSelected and Workflow/LocaleID
    ChooseData(10019, 2); // ColorThemeType
    B::FindControl<wxTextCtrl>(panel, 10054)->SetValue("Proofer_7"); // Workflow/VirtualPrinterName
    auto* compression = B::FindControl<wxChoice>(panel, 10466);
    compression->SetSelection(1);
    wxCommandEvent choice(wxEVT_CHOICE, 10466);
    compression->ProcessWindowEvent(choice);
    ASSERT_TRUE(panel->IsModified());
    panel->Save();
    ASSERT_TRUE(settings->Save());

    EXPECT_TRUE(server.GetTicketBool(2, 1, "Workflow/CalculateSize", false));
    EXPECT_TRUE(server.GetTicketBool(2, 2, "Workflow/CalculateSize", false));
    EXPECT_EQ(0, server.GetTicketInt(2, 1, "Workflow/DeleteInputFiles", -7));
    EXPECT_FALSE(server.GetTicketBool(2, 1, "Output/Prn/Specific/PrintDirection", true));
    EXPECT_TRUE(server.GetTicketBool(2, 1, "Workflow/Verify/Active", false));
    EXPECT_EQ(1033, server.GetTicketInt(2, 1, "Workflow/LocaleID", 0));
    EXPECT_EQ(1033, server.GetTicketInt(2, 2, "Workflow/LocaleID", 0));
    EXPECT_EQ("Proofer_7", server.GetTicketString(2, 1, "Workflow/VirtualPrinterName", ""));
    EXPECT_EQ(32773, server.GetTicketInt(7, 2, "Process/OutputCompression", 0));

    // Restart: the server writes its tickets at logout, the client reads its settings file again.
    session.manager->Logout(0);
    session.manager.reset();
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild()));
    OpenPanel(session.manager.get());
    ASSERT_EQ(0, panel->Load(1));
    EXPECT_TRUE(B::GetCheck(panel, 10587, false));
    EXPECT_EQ(64, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, 10605, nullptr)));
    EXPECT_EQ(0, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, 10612, nullptr)));
    EXPECT_TRUE(B::GetCheck(panel, 10064, false));
    EXPECT_TRUE(B::GetCheck(panel, 10038, false));
    EXPECT_EQ(1033, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, 10010, nullptr)));
    EXPECT_EQ(2, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, 10019, nullptr)));
    EXPECT_EQ("Proofer_7", B::GetTextValue(panel, 10054, ""));
    EXPECT_EQ(1, B::GetSelection(panel, 10466, -1));
    // The server's own folders arrive resolved.
    EXPECT_FALSE(B::GetTextValue(panel, 10046, "").Contains("$("));
    EXPECT_FALSE(B::GetTextValue(panel, 10461, "").Contains("$("));

    ShowFrame();
    Screenshot("GeneralPanel-StandIn");
    panel->Destroy();
    panel = nullptr;
}
