// The General tab against the stand-in server of the real communication library: values saved on the pages
// reach the server's workflow, system and printer tickets and the client's settings file, and come back after
// a restart (a new session over the same server root and a settings file read from disk).
#include "FakeMainFrame.h"
#include "Platform/Palindo/ComInterface.h"
#include "TestSupport.h"
#include "Tests/controls/CtlWindowFixture.h"
#include "Tests/preview/StandInSession.h"
#include "core/clSettingsXml.h"
#include "properties/GeneralPages.h"
#include "properties/PageDialogs.h"
#include "properties/PropertiesGeneral.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertiesSpeed.h"
#include "properties/clPropertiesTiffExport.h"
#include "properties/clPropertyApplication.h"
#include "properties/clPropertyBase.h"
#include "properties/clPropertyJobDetection.h"
#include "properties/clPropertyWorkflow.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <cstdint>

namespace {

using B = clPropertyBase;

// Drives the General notebook with synthetic control events, then checks each edit twice: in the
// server's tickets right after saving, and on a newly built panel after a restart. OpenPanel wires
// the panel to a server manager and a settings object, both passed as raw pointers, so each must
// outlive the panel's use of it. Check and ChooseData stand in for the user, and B supplies the
// static lookups that find controls by id.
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
        // On a second call the old panel goes first, because it still holds the raw pointer to the
        // settings object that the next statement frees.
        if (panel)
            panel->Destroy();
        // The folder lives as long as the fixture, so a second call reads back what the test saved
        // there in between.
        settings = std::make_unique<clSettingsXml>(m_settingsFolder.Path() + "/");
        settings->LoadDefault();
        panel = new PropertiesGeneral(m_panel, PageMode::Preferences, nullptr, FrameTopicSet::Of(frame));
        m_sizer->Add(panel, 1, wxEXPAND);
        CreateGeneralNotebook(panel, false, true);
        auto* notebook = dynamic_cast<wxNotebook*>(panel->FindWindow(kPropertyNotebookId));
        // A failed ASSERT leaves only this helper, not the calling test. The member panel is
        // already set by then, but has no pages attached.
        ASSERT_NE(nullptr, notebook);
        panel->AttachPages(notebook->GetPage(0), notebook->GetPage(1), notebook->GetPage(2), notebook->GetPage(3),
            notebook->GetPage(4));
        // The groups are driven here without showing their tabs: every tab is filled at once.
        panel->BuildAllTabs();
        panel->SetTicketAccess(manager);
        panel->SetSettingsFile(settings.get());
        panel->SetApplicationFolder(qeltest::RuntimeDir());
        m_panel->Layout();
    }

    void Check(int id, bool value)
    {
        auto* box = B::FindControl<wxCheckBox>(panel, id);
        ASSERT_NE(nullptr, box) << id;
        // SetValue changes the box without emitting an event, so the click is sent by hand;
        // otherwise the page's handlers would not hear of the change.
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
        // Entries are found by the number stored as their client data, not by row: 1033 is cast to
        // a pointer and compared with each entry's data. The -1 fallback means no match and stops
        // the helper at the next check.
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
    // Owned by its wx parent, so this is a plain pointer that has to be cleared or replaced after
    // Destroy.
    PropertiesGeneral* panel = nullptr;
};

} // namespace

TEST_F(GeneralStandInWindowTest, SavedValuesSurviveARestart)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    // This reference is valid only until the manager is reset for the restart; after that the code
    // goes through session.manager again.
    ComGUIManager& server = *session.manager;
    OpenPanel(&server);
    ASSERT_EQ(0, panel->Load(1));
    // Filling the controls from the tickets must not count as an edit.
    EXPECT_FALSE(panel->IsModified());

    Check(WorkflowId::CalculateSizeCheck, true); // Workflow/CalculateSize
    ChooseData(WorkflowId::JobListSizeChoice, 64); // JobListColumn/PreviewSize
    ChooseData(WorkflowId::InputDeletionChoice, 0); // Workflow/DeleteInputFiles: after printing
    Check(SpeedId::BidirectionalCheck, true); // bidirectional
    Check(ApplicationId::VerifyCheck, true); // Workflow/Verify/Active
    ChooseData(ApplicationId::LanguageChoice, 1033); // LanguageSelected and Workflow/LocaleID
    ChooseData(ApplicationId::ThemeChoice, 2); // ColorThemeType
    // Unlike the check boxes and choices, a text control's SetValue emits its own text event, so
    // none is sent by hand.
    B::FindControl<wxTextCtrl>(panel, JobDetectionId::VirtualPrinterField)
        ->SetValue("Proofer_7"); // Workflow/VirtualPrinterName
    auto* compression = B::FindControl<wxChoice>(panel, TiffExportId::CompressionChoice);
    // Picked by row here, not by client data: row 1 is expected to reach the printer ticket as
    // 32773 and to come back as row 1 after the restart.
    compression->SetSelection(1);
    wxCommandEvent choice(wxEVT_CHOICE, TiffExportId::CompressionChoice);
    compression->ProcessWindowEvent(choice);
    ASSERT_TRUE(panel->IsModified());
    panel->Save();
    // Has to follow the panel's Save, so that the file includes what the pages have just handed
    // over.
    ASSERT_TRUE(settings->Save());

    // The last argument is the fallback for a missing value and differs from the expected result
    // throughout this block, so an entry that was never written fails the check.
    EXPECT_TRUE(server.GetTicketBool(kTicketKindWorkflow, 1, "Workflow/CalculateSize", false));
    EXPECT_TRUE(server.GetTicketBool(kTicketKindWorkflow, 2, "Workflow/CalculateSize", false));
    EXPECT_EQ(0, server.GetTicketInt(kTicketKindWorkflow, 1, "Workflow/DeleteInputFiles", -7));
    // The stored value is the inverse of the check box: bidirectional on is saved as
    // PrintDirection false.
    EXPECT_FALSE(server.GetTicketBool(kTicketKindWorkflow, 1, "Output/Prn/Specific/PrintDirection", true));
    EXPECT_TRUE(server.GetTicketBool(kTicketKindWorkflow, 1, "Workflow/Verify/Active", false));
    EXPECT_EQ(1033, server.GetTicketInt(kTicketKindWorkflow, 1, "Workflow/LocaleID", 0));
    EXPECT_EQ(1033, server.GetTicketInt(kTicketKindWorkflow, 2, "Workflow/LocaleID", 0));
    EXPECT_EQ("Proofer_7", server.GetTicketString(kTicketKindWorkflow, 1, "Workflow/VirtualPrinterName", ""));
    EXPECT_EQ(32773, server.GetTicketInt(kTicketKindPrinter, 2, "Process/OutputCompression", 0));

    // Restart: the server writes its tickets at logout, the client reads its settings file again.
    session.manager->Logout(0);
    // The old manager is released after its logout and before the next Start, so the second
    // session can only know what was stored.
    session.manager.reset();
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild()));
    OpenPanel(session.manager.get());
    ASSERT_EQ(0, panel->Load(1));
    EXPECT_TRUE(B::GetCheck(panel, WorkflowId::CalculateSizeCheck, false));
    EXPECT_EQ(64, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, WorkflowId::JobListSizeChoice, nullptr)));
    EXPECT_EQ(0, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, WorkflowId::InputDeletionChoice, nullptr)));
    EXPECT_TRUE(B::GetCheck(panel, SpeedId::BidirectionalCheck, false));
    EXPECT_TRUE(B::GetCheck(panel, ApplicationId::VerifyCheck, false));
    EXPECT_EQ(
        1033, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, ApplicationId::LanguageChoice, nullptr)));
    EXPECT_EQ(2, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, ApplicationId::ThemeChoice, nullptr)));
    EXPECT_EQ("Proofer_7", B::GetTextValue(panel, JobDetectionId::VirtualPrinterField, ""));
    EXPECT_EQ(1, B::GetSelection(panel, TiffExportId::CompressionChoice, -1));
    // The server's own folders arrive resolved.
    EXPECT_FALSE(B::GetTextValue(panel, JobDetectionId::HotFolderField, "").Contains("$("));
    EXPECT_FALSE(B::GetTextValue(panel, TiffExportId::ExportPathField, "").Contains("$("));

    ShowFrame();
    Screenshot("GeneralPanel-StandIn");
    // The panel is destroyed while the session, a local of this test, still exists, since the
    // panel holds a raw pointer to its manager.
    panel->Destroy();
    panel = nullptr;
}
