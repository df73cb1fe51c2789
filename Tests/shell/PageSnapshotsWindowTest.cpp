// Every property page and tab of a job, of a collection and of the preferences (with "More options" on), in
// English and in German, grabbed as pictures, and the stand-in's ticket files taken after the load, the save and
// the reset cycles driven through those pages. With PALINDO_SNAPSHOT_DIR set, the pictures and ticket files are
// written there (scripts/page-snapshots.sh runs this program and compares two such folders): a change to the way
// the pages load, show and save their values that should change nothing is proven by folders alike pixel for pixel
// and byte for byte. Without it the cycles still run here and must not fail.
#include "GermanLocale.h"
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "TicketFiles.h"
#include "controls/DialogIds.h"
#include "controls/clListBook.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "core/ServerCommands.h"
#include "core/clLanguageSettings.h"
#include "dialogs/PreferencesDialog.h"
#include "joblist/JobList.h"
#include "joblist/JobMenuIds.h"
#include "properties/PropertiesPanel.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using qeltest::WaitFor;
using qeltest::WaitForIdle;

constexpr int kProductWithVerify = 101;

// Every window under the root, the root first, children in their order.
std::vector<wxWindow*> WindowsUnder(wxWindow* root)
{
    std::vector<wxWindow*> windows { root };
    for (size_t next = 0; next < windows.size(); ++next) {
        for (wxWindow* child : windows[next]->GetChildren())
            windows.push_back(child);
    }
    return windows;
}

std::vector<wxNotebook*> NotebooksUnder(wxWindow* root)
{
    std::vector<wxNotebook*> notebooks;
    for (wxWindow* window : WindowsUnder(root)) {
        if (auto* notebook = dynamic_cast<wxNotebook*>(window))
            notebooks.push_back(notebook);
    }
    return notebooks;
}

bool InsideSpinControl(wxWindow* window)
{
    return window->GetParent() && dynamic_cast<wxSpinCtrlDbl*>(window->GetParent());
}

// Tells the page that the user set every value control it shows to what it shows already, as a click or a key
// that changes nothing visible does: the page counts each as changed and its save writes each back. Buttons are
// left alone (they open dialogs or act at once).
void TouchEveryValue(wxWindow* root)
{
    for (wxWindow* window : WindowsUnder(root)) {
        if (window->GetId() < 0 || !window->IsShown() || !window->IsEnabled())
            continue;
        if (auto* spin = dynamic_cast<wxSpinCtrlDbl*>(window)) {
            spin->SendSpinEvent();
            continue;
        }
        if (auto* box = dynamic_cast<wxCheckBox*>(window)) {
            wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
            event.SetEventObject(box);
            event.SetInt(box->GetValue() ? 1 : 0);
            box->GetEventHandler()->ProcessEvent(event);
            continue;
        }
        if (auto* radio = dynamic_cast<wxRadioButton*>(window)) {
            if (!radio->GetValue())
                continue;
            wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
            event.SetEventObject(radio);
            event.SetInt(1);
            radio->GetEventHandler()->ProcessEvent(event);
            continue;
        }
        if (auto* slider = dynamic_cast<wxSlider*>(window)) {
            wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
            event.SetEventObject(slider);
            event.SetInt(slider->GetValue());
            slider->GetEventHandler()->ProcessEvent(event);
            continue;
        }
        if (auto* choice = dynamic_cast<wxChoice*>(window)) {
            if (choice->GetSelection() < 0)
                continue;
            wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
            event.SetEventObject(choice);
            event.SetInt(choice->GetSelection());
            event.SetString(choice->GetStringSelection());
            choice->GetEventHandler()->ProcessEvent(event);
            continue;
        }
        if (auto* text = dynamic_cast<wxTextCtrl*>(window)) {
            if (InsideSpinControl(text) || !text->IsEditable())
                continue;
            wxCommandEvent event(wxEVT_TEXT, text->GetId());
            event.SetEventObject(text);
            event.SetString(text->GetValue());
            text->GetEventHandler()->ProcessEvent(event);
        }
    }
}

// The folder PALINDO_SNAPSHOT_DIR names, or empty.
std::string NamedSnapshotFolder()
{
    const char* named = std::getenv("PALINDO_SNAPSHOT_DIR");
    return named ? std::string(named) : std::string();
}

// For a take, the data root and the pictures imported live at one fixed place, so that the paths the pages show
// and the tickets keep are the same in every take (two takes are made one after the other).
const char kFixedTakeFolder[] = "/tmp/qel-page-snapshots";

// Where the takes go: the folder PALINDO_SNAPSHOT_DIR names, else a temporary folder the test removes.
class SnapshotFolder {
public:
    SnapshotFolder()
    {
        const std::string named = NamedSnapshotFolder();
        m_root = !named.empty() ? std::filesystem::path(named) : std::filesystem::path(m_temp.Path().utf8_string());
    }

    std::filesystem::path Folder(const std::string& name) const
    {
        const std::filesystem::path folder = m_root / name;
        std::filesystem::create_directories(folder);
        return folder;
    }

    // The window as the screen shows it once its fades ended.
    void Picture(const std::string& folder, const std::string& name, wxWindow* window) const
    {
        ASSERT_TRUE(WaitFor([window] { return window->IsShownOnScreen(); })) << name;
        WaitForIdle();
        const wxImage still = qeltest::GrabStillScreen(window->GetScreenRect());
        ASSERT_TRUE(still.IsOk()) << name;
        const std::filesystem::path file = Folder(folder) / (name + ".png");
        EXPECT_TRUE(still.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG)) << file;
    }

    // Every ticket file the server holds once it wrote them all, copied under the named folder.
    void Tickets(const std::string& name, ServerCommands& commands) const
    {
        const std::map<std::string, std::string> files = qeltest::FlushedTicketFiles(commands);
        EXPECT_FALSE(files.empty()) << name;
        const std::filesystem::path folder = Folder(name);
        for (const auto& [file, bytes] : files) {
            const std::filesystem::path target = folder / file;
            std::filesystem::create_directories(target.parent_path());
            std::ofstream(target, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }

private:
    qeltest::TempDir m_temp;
    std::filesystem::path m_root;
};

class PageSnapshotsTest : public qeltest::MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        m_sources = m_root.Path().utf8_string();
        if (NamedSnapshotFolder().empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(kFixedTakeFolder, ignored);
        const std::filesystem::path fixed(kFixedTakeFolder);
        std::filesystem::create_directories(fixed / "root");
        std::filesystem::create_directories(fixed / "pictures");
        setenv("PALINDO_DATA_ROOT", (fixed / "root").c_str(), 1);
        m_sources = (fixed / "pictures").string();
    }

    // As the fixture's ImportJob, with the picture made in the take's folder of sources.
    int Import(const std::string& name)
    {
        ComGUIManager& link = Link();
        const wxString path = wxString::FromUTF8((std::filesystem::path(m_sources) / name).string());
        wxImage image(64, 48);
        image.SetRGB(wxRect(0, 0, 64, 48), 30, 120, 200);
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_JPEG));
        wxArrayInt before;
        link.GetTicketIds(kTicketKindJob, before);
        int32_t handle = 0;
        EXPECT_EQ(m_frame->GetServerCommands()->RequestSendJobHandle(path, handle), 0);
        SendJobInfo info {};
        info.size = sizeof info;
        info.clientId = static_cast<int32_t>(link.GetClientId());
        info.importTarget = 1;
        info.handleValue = ~handle;
        EXPECT_EQ(link.SendJob(info, path, wxString::FromUTF8(name)), 0);
        int job = -1;
        const bool arrived = WaitFor([&] {
            wxArrayInt ids;
            link.GetTicketIds(kTicketKindJob, ids);
            for (const int id : ids) {
                if (job == -1 && before.Index(id) == wxNOT_FOUND)
                    job = id;
            }
            return job != -1;
        });
        if (!arrived) {
            ADD_FAILURE() << "no job for " << name;
            return job;
        }
        if (!WaitFor([&] {
                wxTreeItemId row;
                return m_frame->GetJobList()->FindJobItem(row, job, -1, -1);
            }))
            ADD_FAILURE() << "job " << job << " (" << name << ") is not listed";
        return job;
    }

    void BuildFrame()
    {
        m_product = std::make_unique<qeltest::ScopedEnv>("PALINDO_PRODUCT_TYPE", "101");
        Build(qeltest::ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
        AnswerQuestionsBesides(nullptr);
    }

    void TearDown() override
    {
        m_answerer.reset();
        MainFrameTest::TearDown();
        m_product.reset();
    }

    ComGUIManager& Link() { return *m_frame->GetComGUIManager(); }
    ServerCommands& Commands() { return *m_frame->GetServerCommands(); }

    // Every question but the given dialog is answered "No" (a touched control may ask one): none holds the test.
    void AnswerQuestionsBesides(wxDialog* keep)
    {
        m_answerer = std::make_unique<wxTimer>();
        m_answerer->Bind(wxEVT_TIMER, [this, keep](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxDialog*>(window);
                if (dialog && dialog != keep && dialog->IsModal()) {
                    m_questions.push_back(dialog->GetTitle());
                    dialog->EndModal(wxID_NO);
                    return;
                }
            }
        });
        m_answerer->Start(50);
    }

    // A job and a collection of two more, processed and laid out; the job's id and the collection's.
    void MakeJobAndCollection(int& job, int& collection)
    {
        job = Import("single.jpg");
        const int first = Import("first.jpg");
        const int second = Import("second.jpg");
        ASSERT_GT(job, 0);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        for (const int id : { job, first, second })
            ASSERT_TRUE(WaitForProcessed(id)) << id;
        ASSERT_EQ(m_frame->GetJobList()->LoadAllJobs(), 0);
        WaitForIdle();
        wxArrayInt members;
        members.Add(first);
        members.Add(second);
        m_frame->GetJobList()->SelectJobs(members, false);
        m_frame->OnJobCommand(JobCommand::NewCollection);
        collection = Link().GetTicketInt(kTicketKindJob, first, "General/ParentID", -1);
        ASSERT_GE(collection, 0);
        ASSERT_TRUE(WaitFor([&] {
            return Link().GetTicketArrayCount(kTicketKindJob, second, "Input/Nesting/PositionsMM") >= 1;
        })) << "the server did not lay the collection out";
        ASSERT_TRUE(WaitFor([&] {
            wxTreeItemId row;
            return m_frame->GetJobList()->FindJobItem(row, collection, -1, -1);
        }));
        WaitForIdle();
    }

    void ChooseJob(int job)
    {
        m_frame->GetJobList()->SelectJob(job, true, false);
        ASSERT_TRUE(WaitFor([this, job] { return m_frame->GetCurrentJobId() == job; })) << job;
        WaitForIdle();
    }

    // Each page of the job view shown, and each tab of each of its notebooks in turn, grabbed.
    void PictureJobPages(const std::string& folder)
    {
        clListBook* book = m_frame->GetPropertiesBook();
        for (int page = 0; page < static_cast<int>(book->GetPageCount()); ++page) {
            SCOPED_TRACE(page);
            book->SetSelection(static_cast<size_t>(page));
            EXPECT_TRUE(qeltest::WaitForChoicesDelivered(m_frame));
            WaitForIdle();
            PictureEveryTab(folder, "page" + std::to_string(page), book->GetPage(static_cast<size_t>(page)),
                m_frame->GetPropertiesPane(), m_frame);
        }
        book->SetSelection(0);
        WaitForIdle();
    }

    // Every tab of every notebook under the root shown in turn and the window grabbed; tabs are built when first
    // shown, so notebooks found on a tab just built are walked as well.
    void PictureEveryTab(
        const std::string& folder, const std::string& name, wxWindow* root, wxWindow* grab, wxWindow* waitOn)
    {
        m_snapshots.Picture(folder, name, grab);
        std::vector<wxNotebook*> walked;
        for (bool found = true; found;) {
            found = false;
            for (wxNotebook* notebook : NotebooksUnder(root)) {
                if (std::find(walked.begin(), walked.end(), notebook) != walked.end())
                    continue;
                walked.push_back(notebook);
                found = true;
                const std::string notebookName = name + "-nb" + std::to_string(walked.size());
                for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab) {
                    notebook->SetSelection(tab);
                    EXPECT_TRUE(qeltest::WaitForChoicesDelivered(waitOn));
                    m_snapshots.Picture(folder, notebookName + "-tab" + std::to_string(tab), grab);
                }
                notebook->SetSelection(0);
                EXPECT_TRUE(qeltest::WaitForChoicesDelivered(waitOn));
                break;
            }
        }
    }

    // The job view's pages of the job: grabbed, every value touched and saved.
    void JobCycles(const std::string& language, const std::string& what, int job)
    {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(ChooseJob(job));
        m_snapshots.Tickets(language + "/" + what + "-load", Commands());
        PictureJobPages(language + "/" + what);
        clListBook* book = m_frame->GetPropertiesBook();
        for (int page = 0; page < static_cast<int>(book->GetPageCount()); ++page) {
            book->SetSelection(static_cast<size_t>(page));
            EXPECT_TRUE(qeltest::WaitForChoicesDelivered(m_frame));
            TouchEveryValue(book->GetPage(static_cast<size_t>(page)));
            EXPECT_TRUE(qeltest::WaitForChoicesDelivered(m_frame));
        }
        m_frame->OnJobCommand(JobCommand::SaveChanges);
        WaitForIdle();
        m_snapshots.Tickets(language + "/" + what + "-save", Commands());
        book->SetSelection(0);
        WaitForIdle();
    }

    // The preferences with more options on: every page and tab grabbed, then loaded, every value touched and saved
    // with OK, then the factory values restored.
    void PreferencesCycles(const std::string& language)
    {
        PreferencesDialog* dialog
            = new PreferencesDialog(m_frame, FrameTopicSet::Of(*m_frame), nullptr, kProductWithVerify);
        PreferencesServices services;
        services.ticketAccess = &Link();
        services.serverCommands = &Commands();
        services.settings = m_settings.get();
        services.productType = kProductWithVerify;
        dialog->SetServices(services);
        dialog->LoadPanels();
        dialog->ShowExpertOptions(true);
        AnswerQuestionsBesides(dialog);
        const std::string folder = language + "/preferences";
        wxTimer start;
        start.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            EXPECT_TRUE(WaitFor([dialog] { return dialog->IsShownOnScreen(); }));
            m_snapshots.Tickets(folder + "-load", Commands());
            clListBook* book = dialog->GetListBook();
            for (int page = 0; page < static_cast<int>(book->GetPageCount()); ++page) {
                SCOPED_TRACE(page);
                book->SetSelection(static_cast<size_t>(page));
                EXPECT_TRUE(qeltest::WaitForChoicesDelivered(dialog));
                PictureEveryTab(
                    folder, "page" + std::to_string(page), book->GetPage(static_cast<size_t>(page)), dialog, dialog);
                TouchEveryValue(book->GetPage(static_cast<size_t>(page)));
                EXPECT_TRUE(qeltest::WaitForChoicesDelivered(dialog));
            }
            dialog->EndModal(DialogAnswer::Ok);
        });
        start.StartOnce(100);
        EXPECT_EQ(dialog->ShowModal(), DialogAnswer::Ok);
        dialog->SaveChangedPanels();
        WaitForIdle();
        m_snapshots.Tickets(folder + "-save", Commands());
        dialog->RestoreFactoryDefaults();
        WaitForIdle();
        m_snapshots.Tickets(folder + "-reset", Commands());
        dialog->Destroy();
        AnswerQuestionsBesides(nullptr);
        WaitForIdle();
    }

    void AllCycles(const std::string& language)
    {
        ASSERT_NO_FATAL_FAILURE(BuildFrame());
        int job = -1;
        int collection = -1;
        ASSERT_NO_FATAL_FAILURE(MakeJobAndCollection(job, collection));
        ASSERT_NO_FATAL_FAILURE(JobCycles(language, "job", job));
        ASSERT_NO_FATAL_FAILURE(JobCycles(language, "collection", collection));
        ASSERT_NO_FATAL_FAILURE(PreferencesCycles(language));
    }

    SnapshotFolder m_snapshots;
    std::string m_sources;
    std::unique_ptr<qeltest::ScopedEnv> m_product;
    std::unique_ptr<wxTimer> m_answerer;
};

TEST_F(PageSnapshotsTest, English)
{
    AllCycles("en");
}

// Last: the German locale, once made the process's, stays so.
class GermanPageSnapshotsTest : public PageSnapshotsTest {
protected:
    static void SetUpTestSuite()
    {
        s_localeFailure = qeltest::UseGeneratedGermanLocale();
        if (s_localeFailure.empty())
            UseUserLocale();
    }

    void SetUp() override
    {
        PageSnapshotsTest::SetUp();
        if (!s_localeFailure.empty())
            GTEST_SKIP() << "de_DE.UTF-8 is not available: " << s_localeFailure;
        m_germanSettings = true;
    }

    static wxString s_localeFailure;
};

wxString GermanPageSnapshotsTest::s_localeFailure;

TEST_F(GermanPageSnapshotsTest, German)
{
    AllCycles("de");
}

} // namespace
