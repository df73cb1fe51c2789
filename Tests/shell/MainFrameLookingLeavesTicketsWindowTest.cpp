// Looking at jobs changes nothing the server keeps: choosing jobs, showing every tab of the job book and
// opening the preferences (left with Cancel, or with OK and nothing changed) leave every ticket file of the
// stand-in byte for byte as it was. A heater temperature saved on a job stays when the user chooses another
// job and comes back; only the user's choice of a print quality takes the media type's temperatures over.
#include "MainFrameFixture.h"
#include "Platform/Palindo/ComInterface.h"
#include "ScreenGrab.h"
#include "TicketFiles.h"
#include "core/ComGUIManager.h"
#include "core/ServerCommands.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/PreferencesDialog.h"
#include "joblist/JobList.h"
#include "properties/PropertiesPrint.h"
#include "properties/clPropertyBase.h"
#include "properties/print/clPropertyQuality.h"
#include "properties/print/clPropertySpecial.h"
#include "shell/MainFrame.h"

#include <wx/choice.h>
#include <wx/notebook.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "TestSupport.h"

namespace {

using qeltest::PumpFor;
using qeltest::WaitFor;
using qeltest::WaitForChoicesDelivered;
using qeltest::WaitForIdle;
using qeltest::WaitForWindowGone;
using namespace std::chrono_literals;
constexpr int kPrintPage = 3;
const char kHeaterPath[] = "Output/Prn/Specific/Heaters/Celsius";

// The first line where two texts differ, with its neighbourhood, for a readable failure.
std::string FirstDifference(const std::string& before, const std::string& after)
{
    size_t at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at])
        ++at;
    const size_t from = at > 120 ? at - 120 : 0;
    return "before: ..." + before.substr(from, 240) + "\nafter:  ..." + after.substr(from, 240);
}

// Walks every notebook under the window through all its pages, as a user clicking each tab does.
void ShowEveryTab(wxWindow* window)
{
    if (auto* notebook = dynamic_cast<wxNotebook*>(window)) {
        for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
            notebook->SetSelection(page);
            WaitForIdle();
        }
        notebook->SetSelection(0);
    }
    for (wxWindow* child : window->GetChildren())
        ShowEveryTab(child);
}

class LookingLeavesTicketsTest : public qeltest::MainFrameTest {
protected:
    void BuildFrame()
    {
        Build(qeltest::ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
        WatchQuestions();
    }

    ComGUIManager& Link() { return *m_frame->GetComGUIManager(); }

    void Restart()
    {
        m_watch.reset();
        m_frame->Destroy();
        ASSERT_TRUE(WaitForWindowGone(m_frame));
        m_frame = nullptr;
        BuildFrame();
        ASSERT_TRUE(WaitFor([this] { return m_frame->GetJobList()->GetSelectionSummary().count == 1; }));
        WaitForIdle();
    }

    // The server's ticket files once everything it holds is written.
    std::map<std::string, std::string> FlushedTickets()
    {
        WaitForChoicesDelivered(m_frame);
        // A write caused by looking would come late, from a control's delayed notification: what is flushed must
        // include it, so a bounded wait past the step.
        PumpFor(300ms);
        EXPECT_EQ(m_frame->GetServerCommands()->FlushTickets(), 0);
        return qeltest::TicketFilesUnder(m_root.File("QEL/QEL Palindo/Server/Tickets").utf8_string());
    }

    // Chooses the job and waits until the print page shows it.
    void Choose(int job)
    {
        m_frame->GetJobList()->SelectJob(job, true, false);
        PropertiesPrint* print = m_frame->GetJobPrintPanel();
        EXPECT_TRUE(WaitFor([&] {
            return print != nullptr && print->GetSpecialPage() != nullptr
                && print->GetSpecialPage()->GetTicketId() == job;
        })) << "job "
            << job << " not shown";
        WaitForChoicesDelivered(m_frame);
    }

    // Opens the preferences and leaves them with the answer, changing nothing.
    void OpenPreferences(int answer)
    {
        bool shown = false;
        // The question watcher would answer the preferences themselves: it waits until they are closed.
        m_watch->Stop();
        m_frame->CallAfter([&] {
            auto* dialog = dynamic_cast<PreferencesDialog*>(m_frame->GetPreferencesDialog());
            if (dialog == nullptr)
                return;
            shown = true;
            ShowEveryTab(dialog);
            WaitForChoicesDelivered(dialog);
            dialog->EndModal(answer);
        });
        m_frame->ShowPreferencesDialog(nullptr);
        m_watch->Start(50);
        WaitForChoicesDelivered(m_frame);
        EXPECT_TRUE(shown);
    }

    std::vector<double> HeaterOf(int job)
    {
        std::vector<double> celsius;
        Link().GetTicketDoubleVector(kTicketKindJob, job, kHeaterPath, celsius);
        return celsius;
    }
};

TEST_F(LookingLeavesTicketsTest, ChoosingJobsTabsAndPreferencesWritesNoTicket)
{
    BuildFrame();
    // The stand-in's printer has a heater, so that the heater temperatures are really in play.
    ASSERT_GE(Link().GetTicketArrayCount(kTicketKindPrinterModelInfo, 1, "Output/Prn/Info/Heater/Type"), 1);
    const int a = ImportJob("a.jpg");
    const int b = ImportJob("b.jpg");
    const int c = ImportJob("c.jpg");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_GT(c, 0);
    // A job saved with a temperature of its own, another with none at all.
    ASSERT_TRUE(Link().SetTicketDoubleVector(kTicketKindJob, a, kHeaterPath, { 60 }));
    Link().RemoveTicketValue(kTicketKindJob, b, kHeaterPath, -1);
    Restart();
    for (const int job : { a, b, c })
        ASSERT_TRUE(WaitForProcessed(job)) << "job " << job;
    const std::map<std::string, std::string> before = FlushedTickets();
    ASSERT_FALSE(before.empty());

    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const Step steps[] = {
        // Its first load shows the factory's custom media sizes, stored without their media source, once per
        // source: it writes none of that.
        { "print page first shown",
            [&] {
                m_frame->GetPropertiesBook()->SetSelection(kPrintPage);
                EXPECT_TRUE(WaitFor([this] { return m_frame->IsJobPageBuilt(kPrintPage); }));
                WaitForChoicesDelivered(m_frame);
            } },
        { "choose job b", [&] { Choose(b); } },
        { "choose job a", [&] { Choose(a); } },
        { "choose job c", [&] { Choose(c); } },
        { "every tab of job c",
            [&] {
                clListBook* book = m_frame->GetPropertiesBook();
                for (int page = 0; page < book->GetPageCount(); ++page) {
                    book->SetSelection(page);
                    WaitForIdle();
                    ShowEveryTab(book);
                }
                qeltest::GrabScreen(m_frame->GetScreenRect())
                    .SaveFile(qeltest::ArtifactDir() + "/looking-every-tab.png", wxBITMAP_TYPE_PNG);
            } },
        { "back to job a", [&] { Choose(a); } },
        { "preferences left with Cancel", [&] { OpenPreferences(DialogAnswer::Cancel); } },
        { "preferences left with OK", [&] { OpenPreferences(DialogAnswer::Ok); } },
        { "job b again", [&] { Choose(b); } },
        { "job a again", [&] { Choose(a); } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        const std::map<std::string, std::string> after = FlushedTickets();
        for (const auto& [name, bytes] : before) {
            const auto found = after.find(name);
            if (found == after.end()) {
                ADD_FAILURE() << name << " is gone";
                continue;
            }
            EXPECT_TRUE(found->second == bytes) << name << " changed\n" << FirstDifference(bytes, found->second);
        }
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(before.count(name) == 1) << name << " appeared";
    }
    EXPECT_EQ(HeaterOf(a), std::vector<double> { 60 });
    EXPECT_TRUE(HeaterOf(b).empty());
    // Nothing was changed, so closing asks nothing.
    m_questions.clear();
    m_frame->Close(false);
    EXPECT_TRUE(WaitForWindowGone(m_frame));
    m_frame = nullptr;
    EXPECT_TRUE(m_questions.empty());
}

TEST_F(LookingLeavesTicketsTest, ChoosingAPrintQualityTakesTheMediaTypesTemperaturesWithTheSave)
{
    BuildFrame();
    const int a = ImportJob("a.jpg");
    const int b = ImportJob("b.jpg");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_TRUE(Link().SetTicketDoubleVector(kTicketKindJob, a, kHeaterPath, { 60 }));
    Restart();
    m_frame->GetPropertiesBook()->SetSelection(kPrintPage);
    WaitFor([this] { return m_frame->IsJobPageBuilt(kPrintPage); });
    WaitForIdle();
    Choose(b);
    Choose(a);
    PropertiesPrint* print = m_frame->GetJobPrintPanel();
    ASSERT_NE(print, nullptr);
    // The page shows the job's own temperature.
    // The stand-in's heater is of type 0x32: the third row of the page.
    const int spin = SpecialPageId::PreHeaterMediaBox + 3 * 2 + 1;
    const auto shown = [&] { return clPropertyBase::GetDoubleValue(print, spin, -1); };
    ASSERT_NE(print->FindWindow(spin), nullptr);
    EXPECT_DOUBLE_EQ(shown(), 60);
    EXPECT_EQ(HeaterOf(a), std::vector<double> { 60 });

    // The user picks the print quality again: the media type's temperature is shown, and written once saved.
    auto* quality = dynamic_cast<wxChoice*>(print->FindWindow(MediaSetPageId::QualityChoice));
    ASSERT_NE(quality, nullptr);
    ASSERT_GE(quality->GetSelection(), 0);
    const int media = static_cast<int>(reinterpret_cast<intptr_t>(quality->GetClientData(quality->GetSelection())));
    std::vector<double> mediaCelsius;
    Link().GetTicketDoubleVector(kTicketKindMediaType, media, kHeaterPath, mediaCelsius);
    ASSERT_FALSE(mediaCelsius.empty());
    ASSERT_NE(mediaCelsius.front(), 60);
    wxCommandEvent picked(wxEVT_CHOICE, MediaSetPageId::QualityChoice);
    picked.SetEventObject(quality);
    picked.SetInt(quality->GetSelection());
    quality->GetEventHandler()->ProcessEvent(picked);
    EXPECT_TRUE(WaitFor([&] { return shown() == mediaCelsius.front(); })) << shown();
    EXPECT_EQ(HeaterOf(a), std::vector<double> { 60 }) << "written before the save";
    EXPECT_TRUE(print->IsModified());
    print->Save();
    WaitFor([&] { return HeaterOf(a) == mediaCelsius; });
    EXPECT_EQ(HeaterOf(a), mediaCelsius);
}

} // namespace
