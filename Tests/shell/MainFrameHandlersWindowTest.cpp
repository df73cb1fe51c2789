// The main frame's small handlers as a user meets them: Help > About opens the about box, the job list's
// thumbnail size survives a restart, a printer connection test answers on every port page, the preferences'
// product type picks its colour preset, the job commands stay off without a selection, dialogs open over the
// main window, and the job selected at start is the one the preview shows.
#include "CutLabels.h"
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "controls/DialogIds.h"
#include "controls/LocalizedMessageBox.h"
#include "core/ClientEvents.h"
#include "dialogs/PreferencesDialog.h"
#include "joblist/JobList.h"
#include "preview/QELPreviewWindow.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyApplication.h"
#include "properties/color/clPropertyColorManagement.h"
#include "properties/print/clPropertyPort.h"
#include "shell/MenuHelpers.h"
#include "shell/MenuIds.h"

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "TestSupport.h"
#include <functional>
#include <string>
#include <vector>

namespace {

using qeltest::MainFrameTest;

using qeltest::WaitFor;
using qeltest::WaitForIdle;
using namespace std::chrono_literals;

wxDialog* OpenModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal() && dialog->IsShownOnScreen())
            return dialog;
    }
    return nullptr;
}

void SaveShot(const wxRect& rect, const wxString& name)
{
    wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    qeltest::GrabScreen(rect).SaveFile(qeltest::ArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

class FrameHandlersTest : public MainFrameTest {
protected:
    void SetUp() override { MainFrameTest::SetUp(); }

    void BuildFrame()
    {
        Build(qeltest::ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady());
    }

    // Runs `open` (which shows a modal dialog and returns when it closed) and, once the dialog is on screen,
    // `inside` with it from within its modal loop; `inside` returns true when it has closed the dialog. Without
    // a dialog within the deadline, or when `inside` does not close it, the dialog is ended with Cancel.
    bool WithModalDialog(const std::function<void()>& open, const std::function<bool(wxDialog*)>& inside)
    {
        bool seen = false;
        bool finished = false;
        wxStopWatch watch;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxDialog* dialog = OpenModalDialog();
            if (dialog && !seen) {
                seen = true;
                qeltest::PumpPending();
                if (!inside(dialog) && dialog->IsModal())
                    dialog->EndModal(DialogAnswer::Cancel);
                return;
            }
            if (dialog && watch.Time() > 20000)
                dialog->EndModal(DialogAnswer::Cancel);
        });
        timer.Start(100);
        m_frame->CallAfter([&] {
            open();
            finished = true;
        });
        const bool done = WaitFor([&] { return finished; }, 30s);
        timer.Stop();
        return seen && done;
    }

    static bool IsToolEnabled(wxToolBar* bar, int id) { return bar->FindById(id) && bar->GetToolEnabled(id); }
};

} // namespace

// Help > About shows the about box over everything and a click on it closes it.
TEST_F(FrameHandlersTest, HelpAboutOpensTheAboutBox)
{
    BuildFrame();
    wxString name;
    wxString title;
    bool closedByClick = false;
    const bool shown = WithModalDialog(
        [this] {
            wxCommandEvent about(wxEVT_MENU, HelpMenu::About);
            about.SetEventObject(m_frame);
            m_frame->ProcessWindowEvent(about);
        },
        [&](wxDialog* dialog) {
            name = dialog->GetName();
            title = dialog->GetTitle();
            WaitForIdle();
            SaveShot(dialog->GetScreenRect(), "About-box");
            wxUIActionSimulator click;
            click.MouseMove(dialog->GetScreenRect().GetPosition() + wxPoint(40, 40));
            click.MouseClick();
            closedByClick = WaitFor([dialog] { return !dialog->IsModal(); });
            return closedByClick;
        });
    EXPECT_TRUE(shown) << "no about box";
    EXPECT_EQ(name, "aboutDialog");
    EXPECT_EQ(title, "QEL Palindo");
    EXPECT_TRUE(closedByClick);
}

// "Large" from the job list's menu is written to the settings at once and is the size of the next start.
TEST_F(FrameHandlersTest, ThumbnailSizeIsSavedAndRestored)
{
    BuildFrame();
    struct Step {
        const char* name;
        int command;
        long pixels;
    };
    const Step steps[] = {
        { "large", JobListMenu::PreviewSizeLarge, 128 },
        { "medium", JobListMenu::PreviewSizeMedium, 64 },
        { "large again", JobListMenu::PreviewSizeLarge, 128 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        wxCommandEvent choose(wxEVT_MENU, step.command);
        choose.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(choose);
        EXPECT_EQ(m_frame->GetJobList()->GetPreviewSize(), step.pixels);
        clSettingsXml saved;
        saved.LoadDefault();
        long stored = 0;
        saved.GetLong("JobListColumn/PreviewSize", &stored, 0);
        EXPECT_EQ(stored, step.pixels) << "the settings file";
    }
    m_frame->Destroy();
    EXPECT_TRUE(qeltest::WaitForWindowGone(m_frame));
    m_frame = nullptr;
    BuildFrame();
    EXPECT_EQ(m_frame->GetJobList()->GetPreviewSize(), 128);
}

// The answer of a printer connection test reaches the port page of the job and the one of the preferences.
TEST_F(FrameHandlersTest, PortTestAnswerReachesEveryPortPage)
{
    BuildFrame();
    // Built once, the preferences are kept (hidden) for the next time.
    ASSERT_TRUE(WithModalDialog([this] { m_frame->ShowPreferencesDialog(nullptr); }, [](wxDialog*) { return false; }));
    wxWindow* preferences = m_frame->GetPreferencesDialog();
    ASSERT_NE(preferences, nullptr);
    // The preferences' port page is there once their Printer page was built.
    ASSERT_NE(dynamic_cast<PreferencesDialog*>(preferences)->BuildPage(PreferencesDialog::kPagePrinter), nullptr);
    // Each connection tab shown, as the user does before testing the connection.
    qeltest::ShowConnectionTab(dynamic_cast<PreferencesDialog*>(preferences)->GetPrintPanel());
    qeltest::ShowConnectionTab(m_frame->GetJobPrintPanel());
    wxCommandEvent answer(clPortStatusResultEvent, 0);
    m_frame->GetEventHandler()->AddPendingEvent(answer);
    WaitFor([&] {
        for (wxWindow* owner : { static_cast<wxWindow*>(m_frame), preferences }) {
            wxWindow* text = wxWindow::FindWindowById(PortPageId::TestResult, owner);
            if (text == nullptr || text->GetLabel() != "The connection to the printer is OK.")
                return false;
        }
        return true;
    });
    const std::pair<const char*, wxWindow*> owners[] = { { "job", m_frame }, { "preferences", preferences } };
    for (const auto& [name, owner] : owners) {
        SCOPED_TRACE(name);
        wxWindow* text = wxWindow::FindWindowById(PortPageId::TestResult, owner);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetLabel(), "The connection to the printer is OK.");
    }
}

// Choosing a product type in the preferences shows that product's colour preset on the preferences' colour page.
TEST_F(FrameHandlersTest, ProductTypeChoosesTheColourPresetOfThatProduct)
{
    BuildFrame();
    struct Choice {
        const char* name;
        int productType;
        const char* preset;
    };
    const Choice choices[] = {
        { "photo", 100, "Photo" },
        { "proofing", 101, "Proofing" },
        { "photo again", 100, "Photo" },
    };
    std::vector<wxString> shown;
    ASSERT_TRUE(WithModalDialog([this] { m_frame->ShowPreferencesDialog(nullptr); },
        [&](wxDialog* dialog) {
            // The colour page is built when first shown: the user looks at it.
            dynamic_cast<PreferencesDialog&>(*dialog).BuildPage(PreferencesDialog::kPageColor);
            auto* product = dynamic_cast<wxChoice*>(wxWindow::FindWindowById(ApplicationId::ProductTypeChoice, dialog));
            auto* preset = dynamic_cast<wxChoice*>(wxWindow::FindWindowById(ColorManagementId::PresetChoice, dialog));
            if (!product || !preset)
                return false;
            for (const Choice& choice : choices) {
                for (unsigned i = 0; i < product->GetCount(); ++i) {
                    if (reinterpret_cast<intptr_t>(product->GetClientData(i)) == choice.productType)
                        product->SetSelection(static_cast<int>(i));
                }
                wxCommandEvent changed(wxEVT_CHOICE, ApplicationId::ProductTypeChoice);
                changed.SetEventObject(product);
                changed.SetInt(product->GetSelection());
                product->GetEventHandler()->ProcessEvent(changed);
                shown.push_back(preset->GetStringSelection());
            }
            dialog->EndModal(DialogAnswer::Cancel);
            return true;
        }));
    ASSERT_EQ(shown.size(), std::size(choices));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(choices[i].name);
        EXPECT_EQ(shown[i], choices[i].preset);
    }
}

// With nothing selected, closing a menu (which counts the jobs) leaves the job commands off, Save included; with
// a job selected they are on.
TEST_F(FrameHandlersTest, JobCommandsFollowTheSelectionWhenAMenuCloses)
{
    BuildFrame();
    const int job = ImportJob("one.jpg");
    ASSERT_GT(job, 0);
    JobList* list = m_frame->GetJobList();
    ASSERT_TRUE(WaitFor([&] {
        wxTreeItemId item;
        return list->FindJobItem(item, job, -1, 0);
    }));
    struct Case {
        const char* name;
        bool select;
    };
    const Case cases[] = { { "nothing selected", false }, { "one job selected", true }, { "none again", false } };
    const int tools[] = { JobCommand::DeleteJob, JobCommand::Print, JobCommand::CalculatePreview,
        JobCommand::ExportToTiff, JobCommand::SaveChanges };
    const int fileItems[] = { JobCommand::Print, JobCommand::ExportToTiff, JobCommand::SaveChanges };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.select) {
            wxArrayInt ids;
            ids.Add(job);
            list->SelectJobs(ids, false);
        } else {
            list->UnselectAll();
        }
        WaitForIdle();
        wxMenuEvent closed(wxEVT_MENU_CLOSE, 0, m_frame->GetFileMenu());
        m_frame->ProcessWindowEvent(closed);
        wxToolBar* bar = m_frame->GetMainToolBar();
        // The toolbar follows at its next update (every 500 ms).
        WaitFor([&] {
            for (const int id : tools) {
                if (!(id == JobCommand::SaveChanges && c.select) && IsToolEnabled(bar, id) != c.select)
                    return false;
            }
            return true;
        });
        for (const int id : tools) {
            SCOPED_TRACE(id);
            if (id == JobCommand::SaveChanges && c.select)
                continue; // Save follows unsaved changes, which a bare selection has none of
            EXPECT_EQ(IsToolEnabled(bar, id), c.select);
        }
        for (const int id : fileItems) {
            SCOPED_TRACE(id);
            if (id == JobCommand::SaveChanges && c.select)
                continue;
            wxMenuItem* item = m_frame->GetFileMenu()->FindItem(id);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->IsEnabled(), c.select);
        }
    }
    SaveShot(m_frame->GetScreenRect(), "Frame-no-selection-commands");
}

// A message box opens over the middle of the main window, wherever that window is on the screen.
TEST_F(FrameHandlersTest, DialogsOpenOverTheMainWindow)
{
    BuildFrame();
    m_frame->SetSize(60, 40, 900, 700);
    WaitFor([this] { return m_frame->GetSize() == wxSize(900, 700); });
    WaitForIdle();
    const wxRect frame = m_frame->GetScreenRect();
    wxRect box;
    ASSERT_TRUE(WithModalDialog(
        [this] {
            LocalizedMessageBox question(m_frame, wxID_ANY, "Is this box over the main window?", "QEL Palindo", 1, 350);
            question.ShowCentred();
        },
        [&](wxDialog* dialog) {
            WaitForIdle();
            box = dialog->GetScreenRect();
            SaveShot(wxRect(0, 0, 1600, 1200).Intersect(frame.Union(box)), "Dialog-over-main-window");
            return false;
        }));
    const wxPoint centre(frame.x + frame.width / 2, frame.y + frame.height / 2);
    const wxPoint boxCentre(box.x + box.width / 2, box.y + box.height / 2);
    EXPECT_NEAR(boxCentre.x, centre.x, 40) << "box at " << box.x << "," << box.y;
    EXPECT_NEAR(boxCentre.y, centre.y, 40) << "box at " << box.x << "," << box.y;
}

// After a restart the job selected at start is shown in the preview.
TEST_F(FrameHandlersTest, SelectionAtStartIsShownInThePreview)
{
    BuildFrame();
    const int job = ImportJob("shown.jpg");
    ASSERT_GT(job, 0);
    m_frame->Destroy();
    EXPECT_TRUE(qeltest::WaitForWindowGone(m_frame));
    m_frame = nullptr;
    BuildFrame();
    wxArrayInt selected;
    m_frame->GetJobList()->GetSelectedJobIds(selected);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], job);
    EXPECT_TRUE(WaitFor([&] { return m_frame->GetPreviewWindow()->GetJobId() == job; }))
        << "the preview shows job " << m_frame->GetPreviewWindow()->GetJobId();
}

// The Online Update dialog shows its texts whole.
TEST_F(FrameHandlersTest, OnlineUpdateShowsWholeLabels)
{
    BuildFrame();
    std::vector<std::string> cut;
    ASSERT_TRUE(WithModalDialog(
        [this] {
            wxCommandEvent open(wxEVT_MENU, HelpMenu::OnlineUpdate);
            open.SetEventObject(m_frame);
            m_frame->ProcessWindowEvent(open);
        },
        [&](wxDialog* dialog) {
            WaitForIdle();
            cut = qeltest::CutLabels(dialog);
            SaveShot(dialog->GetScreenRect(), "Online-update-en");
            return false;
        }));
    EXPECT_TRUE(cut.empty()) << qeltest::JoinedLines(cut);
}

// A product type chosen before the colour page was ever shown: the page shows that product's preset when it comes.
TEST_F(FrameHandlersTest, ColourPageShownLaterHasThePresetOfTheChosenProduct)
{
    BuildFrame();
    wxString shown;
    ASSERT_TRUE(WithModalDialog([this] { m_frame->ShowPreferencesDialog(nullptr); },
        [&](wxDialog* dialog) {
            auto* product = dynamic_cast<wxChoice*>(wxWindow::FindWindowById(ApplicationId::ProductTypeChoice, dialog));
            if (!product)
                return false;
            for (unsigned i = 0; i < product->GetCount(); ++i) {
                if (reinterpret_cast<intptr_t>(product->GetClientData(i)) == 101)
                    product->SetSelection(static_cast<int>(i));
            }
            wxCommandEvent changed(wxEVT_CHOICE, ApplicationId::ProductTypeChoice);
            changed.SetEventObject(product);
            changed.SetInt(product->GetSelection());
            product->GetEventHandler()->ProcessEvent(changed);
            dynamic_cast<PreferencesDialog&>(*dialog).GetListBook()->SetSelection(PreferencesDialog::kPageColor);
            auto* preset = dynamic_cast<wxChoice*>(wxWindow::FindWindowById(ColorManagementId::PresetChoice, dialog));
            if (preset)
                shown = preset->GetStringSelection();
            dialog->EndModal(DialogAnswer::Cancel);
            return true;
        }));
    EXPECT_EQ(shown, "Proofing");
}
