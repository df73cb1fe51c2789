// The main frame in German under a German locale: no translated label is cut, every button text is translated,
// and numbers take the locale's decimal comma. The locale cannot be taken back, so these tests run in a program
// of their own.
#include "CutLabels.h"
#include "GermanLocale.h"
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "controls/DialogIds.h"
#include "controls/clListBook.h"
#include "core/clLanguageSettings.h"
#include "joblist/JobList.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertyNotebooks.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>

#include "TestSupport.h"
#include "properties/clPropertyInfo.h"
#include "properties/color/clPropertyColorAdjustment.h"
#include "shell/MenuIds.h"
#include <functional>
#include <string>
#include <vector>

namespace {

using qeltest::MainFrameTest;

using qeltest::WaitFor;
using qeltest::WaitForIdle;

void SaveShot(wxWindow* window, const wxString& name)
{
    wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    qeltest::GrabScreen(window->GetScreenRect())
        .SaveFile(qeltest::ArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

class GermanFrameTest : public MainFrameTest {
protected:
    static void SetUpTestSuite()
    {
        s_localeFailure = qeltest::UseGeneratedGermanLocale();
        if (s_localeFailure.empty())
            UseUserLocale();
    }

    void SetUp() override
    {
        MainFrameTest::SetUp();
        if (!s_localeFailure.empty())
            GTEST_SKIP() << "de_DE.UTF-8 is not available: " << s_localeFailure;
        m_germanSettings = true;
        Build(qeltest::ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady());
    }

    static wxString s_localeFailure;
};

wxString GermanFrameTest::s_localeFailure;

} // namespace

// The preferences' buttons ("Abbrechen" the widest) show their whole German labels.
TEST_F(GermanFrameTest, PreferencesShowWholeLabels)
{
    std::vector<std::string> cut;
    wxString cancel;
    bool seen = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (!dialog || !dialog->IsModal() || !dialog->IsShownOnScreen() || seen)
                continue;
            seen = true;
            WaitForIdle();
            cut = qeltest::CutLabels(dialog);
            if (wxWindow* button = dialog->FindWindow(DialogAnswer::Cancel))
                cancel = button->GetLabel();
            SaveShot(dialog, "Preferences-de");
            dialog->EndModal(DialogAnswer::Cancel);
        }
    });
    timer.Start(100);
    bool closed = false;
    m_frame->CallAfter([&] {
        m_frame->ShowPreferencesDialog(nullptr);
        closed = true;
    });
    ASSERT_TRUE(WaitFor([&] { return closed; }, std::chrono::seconds(30)));
    timer.Stop();
    ASSERT_TRUE(seen);
    EXPECT_EQ(cancel, "Abbrechen");
    EXPECT_TRUE(cut.empty()) << qeltest::JoinedLines(cut);
}

// The colour adjustment page's reset button speaks German and shows its whole label.
TEST_F(GermanFrameTest, AdjustmentResetIsTranslated)
{
    clListBook* book = m_frame->GetPropertiesBook();
    ASSERT_NE(book, nullptr);
    book->SetSelection(2); // the colour pages are built when first shown
    ASSERT_TRUE(WaitFor([&] { return m_frame->IsJobPageBuilt(2); }));
    // So is each tab after the first: the reset button is on the adjustment tab.
    auto* tabs = dynamic_cast<wxNotebook*>(m_frame->GetJobColorPanel()->FindWindow(kPropertyNotebookId));
    ASSERT_NE(tabs, nullptr);
    tabs->SetSelection(kColorAdjustmentTab);
    wxWindow* reset = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] { return (reset = wxWindow::FindWindowById(ColorAdjustmentId::ResetButton, m_frame)) != nullptr; }));
    WaitFor([&] { return reset->IsShownOnScreen(); });
    WaitForIdle();
    SaveShot(m_frame, "Colour-adjustment-de");
    EXPECT_EQ(reset->GetLabel(), wxString::FromUTF8("Zurücksetzen"));
    EXPECT_GE(reset->GetSize().x, reset->GetBestSize().x);
}

// The job information's resolution takes the locale's comma, like every other number on screen.
TEST_F(GermanFrameTest, ResolutionTakesTheDecimalComma)
{
    const int job = ImportJob("photo.jpg");
    ASSERT_GT(job, 0);
    // The server reads the picture's resolution when it examines the file, the job's first step.
    ComGUIManager& link = *m_frame->GetComGUIManager();
    ASSERT_TRUE(WaitFor([&] { return link.GetTicketDouble(kTicketKindJob, job, "Input/InputResolutionX", 0) > 0; }));
    JobList* list = m_frame->GetJobList();
    ASSERT_TRUE(WaitFor([&] {
        wxTreeItemId item;
        return list->FindJobItem(item, job, -1, 0);
    }));
    wxArrayInt ids;
    ids.Add(job);
    list->SelectJobs(ids, false);
    wxWindow* resolution = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        resolution = wxWindow::FindWindowById(kInfoResolution, m_frame);
        return resolution && !resolution->GetLabel().empty();
    }));
    const wxString text = resolution->GetLabel();
    EXPECT_TRUE(text.Contains(",")) << text;
    EXPECT_FALSE(text.Contains(".")) << text;
}

// The Online Update dialog shows its German texts whole.
TEST_F(GermanFrameTest, OnlineUpdateShowsWholeLabels)
{
    std::vector<std::string> cut;
    bool seen = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (!dialog || !dialog->IsModal() || !dialog->IsShownOnScreen() || seen)
                continue;
            seen = true;
            WaitForIdle();
            cut = qeltest::CutLabels(dialog);
            SaveShot(dialog, "Online-update-de");
            dialog->EndModal(DialogAnswer::Cancel);
        }
    });
    timer.Start(100);
    bool closed = false;
    m_frame->CallAfter([&] {
        wxCommandEvent open(wxEVT_MENU, HelpMenu::OnlineUpdate);
        open.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(open);
        closed = true;
    });
    ASSERT_TRUE(WaitFor([&] { return closed; }, std::chrono::seconds(30)));
    timer.Stop();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(cut.empty()) << qeltest::JoinedLines(cut);
}
