// The main frame built in the test process against the stand-in server of the communication library.
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "controls/clListBook.h"
#include "controls/clSplitterWindow.h"
#include "core/ComGUIManager.h"
#include "core/Logger.h"
#include "core/clSettingsXml.h"
#include "shell/MainFrame.h"

#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include "TestSupport.h"

namespace {

using qeltest::MainFrameTest;

TEST_F(MainFrameTest, FirstStartOpensLoggedInWithPanesAndPages)
{
    Build(qeltest::ComLibraryFile());
    ASSERT_TRUE(m_frame->IsServerLinkReady());
    // Every window under the frame, the job list's own control as deep as any, is served the frame's parts.
    const wxWindow* deep = m_frame->GetJobList()->GetTreeCtrl();
    EXPECT_EQ(FindFrameTopic<FrameJobListLink>(deep), static_cast<FrameJobListLink*>(m_frame));
    EXPECT_EQ(FindFrameTopic<FrameTheme>(deep), static_cast<FrameTheme*>(m_frame));
    EXPECT_EQ(FindFrameTopic<FrameMenuStates>(deep), static_cast<FrameMenuStates*>(m_frame));
    EXPECT_EQ(m_frame->GetSize(), wxSize(900, 720));
    EXPECT_EQ(m_frame->GetMinSize(), wxSize(490, 400));

    // Properties on the right, 390 wide; preview above the job list on the left.
    ASSERT_NE(m_frame->GetPropertiesSplitter(), nullptr);
    EXPECT_TRUE(m_frame->GetPropertiesSplitter()->IsSplit());
    EXPECT_EQ(m_frame->GetPropertiesSplitter()->GetSplitMode(), wxSPLIT_VERTICAL);
    EXPECT_EQ(m_frame->GetPropertiesPane()->GetSize().x, 390);
    ASSERT_NE(m_frame->GetPreviewSplitter(), nullptr);
    EXPECT_EQ(m_frame->GetPreviewSplitter()->GetSplitMode(), wxSPLIT_HORIZONTAL);
    EXPECT_GE(m_frame->GetJobListPane()->GetSize().y, 75);
    EXPECT_NE(m_frame->GetPreviewWindow(), nullptr);

    // Four pages for the photo product, five otherwise.
    const int product = m_frame->GetProductType();
    EXPECT_TRUE(product == 100 || product == 101 || product == 102) << product;
    ASSERT_NE(m_frame->GetPropertiesBook(), nullptr);
    EXPECT_EQ(m_frame->GetPropertiesBook()->GetPageCount(), product == 100 ? 4 : 5);
    const clListView* strip = m_frame->GetPropertiesBook()->GetListView();
    EXPECT_EQ(strip->GetLabel(0), "Info");
    EXPECT_GE(strip->GetSize().y, 32) << strip->GetSize().x;
    // The strip spans the pane, less the one-pixel line at its left edge while a theme is active.
    EXPECT_GE(strip->GetSize().x, 389);
    ASSERT_NE(m_frame->GetLayoutNotebook(), nullptr);
    const wxNotebook* layout = m_frame->GetLayoutNotebook();
    ASSERT_EQ(layout->GetPageCount(), 4u);
    const char* tabs[] = { "Page Layout", "Collection", "Marks", "Footer" };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(layout->GetPageText(i), tabs[i]);
    if (product != 100) {
        ASSERT_NE(m_frame->GetVerifyNotebook(), nullptr);
        ASSERT_EQ(m_frame->GetVerifyNotebook()->GetPageCount(), 2u);
        EXPECT_EQ(m_frame->GetVerifyNotebook()->GetPageText(0), "Control strip 1");
    }

    // The session id is written at start.
    ComGUIManager* link = m_frame->GetComGUIManager();
    ASSERT_NE(link, nullptr);
    EXPECT_NE(link->GetTicketInt(kTicketKindSystem, 0, "System/SessionId", 0), 0);
    EXPECT_TRUE(m_frame->GetStatusBar()->GetStatusText(0).StartsWith("Total jobs: "));

    // Screenshot of the whole window for the record.
    const wxImage shot = qeltest::GrabScreen(m_frame->GetScreenRect());
    EXPECT_TRUE(shot.SaveFile(qeltest::ArtifactDir() + "/MainWindow.png", wxBITMAP_TYPE_PNG));
}

TEST_F(MainFrameTest, InterfaceAccessorsAndBusyCounter)
{
    Build(qeltest::ComLibraryFile());
    clMainFrameInterface& frame = *m_frame;
    EXPECT_FALSE(frame.IsBusy());
    frame.EndBusy();
    EXPECT_FALSE(frame.IsBusy());
    frame.BeginBusy();
    frame.BeginBusy();
    frame.EndBusy();
    EXPECT_TRUE(frame.IsBusy());
    frame.EndBusy();
    EXPECT_FALSE(frame.IsBusy());
    EXPECT_EQ(frame.GetFrameWindow(), m_frame);
    EXPECT_EQ(frame.GetPreferencesDialog(), nullptr);
    EXPECT_FALSE(frame.GetPrintPageState(false));
    EXPECT_EQ(frame.GetJobList(), m_frame->GetJobList());
    EXPECT_GE(frame.GetColorThemeType(), 1);

    // Expert mode follows the check box both ways.
    frame.SetExpertMode(true, true);
    bool expert = false;
    frame.GetExpertMode(expert);
    EXPECT_TRUE(expert);
    auto* box = dynamic_cast<wxCheckBox*>(m_frame->FindWindow(MainFrame::kExpertCheckBoxId));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->GetValue());
    frame.SetExpertMode(false, true);
    EXPECT_FALSE(box->GetValue());

    // A page number below one never reads before the names.
    EXPECT_EQ(m_frame->GetSeparationName(0), "");
}

TEST_F(MainFrameTest, WithoutTheLibraryTheWindowOpensNotLoggedIn)
{
    Build(m_root.File("missing/libPalindo.so"));
    EXPECT_FALSE(m_frame->IsServerLinkReady());
    EXPECT_TRUE(m_frame->IsShown());
    EXPECT_EQ(m_frame->GetJobList()->GetJobCount(), 0u);
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(0), "Total jobs: 0");
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(4), "") << "no product title before the server told it";
    EXPECT_TRUE(LogText().Contains("Failed to Login to server"));
    EXPECT_NE(m_frame->GetPropertiesBook(), nullptr);
}

TEST_F(MainFrameTest, ServerThatDoesNotAnswerIsLogged)
{
    m_settings = nullptr;
    qeltest::WriteFileBytes(m_root.File("QEL/QEL Palindo/Preferences/") + wxGetUserId() + "/QEL Palindo.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ticket><ServerAddressOrName type=\"string\">"
        "no-such-host.invalid</ServerAddressOrName><MainFormWidth type=\"int\">20000</MainFormWidth>"
        "</ticket>\n");
    Build(qeltest::ComLibraryFile());
    EXPECT_FALSE(m_frame->IsServerLinkReady());
    const wxString log = LogText();
    EXPECT_TRUE(log.Contains("m_pComGUIManager->IsAlive() returned error")) << log;
    EXPECT_TRUE(log.Contains("Failed to Login to server")) << log;
    // The saved width is out of range: the default size.
    EXPECT_EQ(m_frame->GetSize(), wxSize(900, 720));
}

} // namespace
