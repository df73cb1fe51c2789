// The Verify tab of the job view in the real main window against the stand-in server: the product type decides
// whether the tab is there; a setting changed on it is saved into the job with the frame's Save command; the
// server's notices of a changed control strip or logo list refill the pages' lists; and a chart chosen on a strip
// shows that strip in the footer of the preview's pages.
#include "MainFrameFixture.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/charts/ChartFile.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "controls/clListBook.h"
#include "core/ComGUIManager.h"
#include "joblist/JobList.h"
#include "preview/LayoutScene.h"
#include "preview/QELPreviewWindow.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesVerify.h"
#include "properties/layout/FooterPage.h"
#include "properties/verify/VerifyIds.h"
#include "properties/verify/clPropertyControlStrip.h"
#include "shell/MenuIds.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace S1 = ControlStripId;
namespace S2 = ControlStrip2Id;

constexpr int kVerifyTab = 4; // Info, Layout, Color, Print, Verify
// A chart of the stand-in's factory control strips made for the measuring device 15.
const char kChart[] = "Ugra Fogra-MediaWedge V3.0a.tif";
const char kChartPicture[] = "Ugra Fogra-MediaWedge V3.0a";

// The job's panel of class T under the root (the preferences have copies of their own).
template <typename T> T* FindJobPanel(wxWindow* root)
{
    if (auto* found = dynamic_cast<T*>(root); found && found->GetMode() == PageMode::Job)
        return found;
    for (wxWindow* child : root->GetChildren()) {
        if (T* found = FindJobPanel<T>(child))
            return found;
    }
    return nullptr;
}

using qeltest::WaitFor;

std::vector<wxString> Items(wxChoice* choice)
{
    std::vector<wxString> items;
    if (choice) {
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            items.push_back(choice->GetString(i));
    }
    return items;
}

bool Offers(wxChoice* choice, const wxString& text)
{
    return choice && choice->FindString(text, true) != wxNOT_FOUND;
}

class VerifyTabTest : public qeltest::MainFrameTest {
protected:
    // The stand-in answers the login with this product type.
    void BuildFrame(const char* productType)
    {
        m_product = std::make_unique<qeltest::ScopedEnv>("PALINDO_PRODUCT_TYPE", productType);
        Build(qeltest::ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
        WatchQuestions();
    }

    void TearDown() override
    {
        MainFrameTest::TearDown();
        m_product.reset();
    }

    ComGUIManager& Link() { return *m_frame->GetComGUIManager(); }
    PropertiesVerify* Verify() { return FindJobPanel<PropertiesVerify>(m_frame); }

    // A strip's control; the strip's tab is shown first when it waits to be built on its first show, as the user
    // reaches its controls.
    template <typename T> T* Control(int id)
    {
        PropertiesVerify* verify = Verify();
        if (!verify)
            return nullptr;
        const int strip = id >= S2::First && id <= S2::Last ? 2 : (id >= S1::First && id <= S1::Last ? 1 : 0);
        wxWindow* tab = strip > 0 ? verify->GetPage(strip) : nullptr;
        if (tab && !verify->IsTabBuilt(tab)) {
            auto* notebook = dynamic_cast<wxNotebook*>(tab->GetParent());
            if (notebook)
                notebook->SetSelection(static_cast<size_t>(notebook->FindPage(tab)));
            qeltest::WaitForIdle();
        }
        return dynamic_cast<T*>(verify->FindWindow(id));
    }

    // A job measured by the device the chart above is made for, selected in the job list.
    int SelectNewJob(const wxString& name)
    {
        const int job = ImportJob(name);
        EXPECT_GT(job, 0);
        EXPECT_TRUE(Link().SetTicketInt(kTicketKindJob, job, "Workflow/Verify/MeasurementData/DeviceId", 15));
        m_frame->GetJobList()->SelectJob(job, true, false);
        EXPECT_TRUE(WaitFor([this, job] { return m_frame->GetCurrentJobId() == job; })) << job;
        qeltest::WaitForIdle();
        return job;
    }

    // Clicks the page's icon on the strip of the job view, as the user does.
    void ClickPageIcon(int index)
    {
        clListBook* book = m_frame->GetPropertiesBook();
        ASSERT_NE(book, nullptr);
        clListView* strip = book->GetListView();
        const wxRect area = strip->GetPageArea(index);
        ASSERT_FALSE(area.IsEmpty()) << index;
        const wxPoint centre = strip->ClientToScreen(area.GetPosition() + area.GetSize() / 2);
        wxUIActionSimulator sim;
        sim.MouseMove(centre);
        qeltest::WaitForIdle();
        sim.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return book->GetSelection() == index; }, std::chrono::seconds(5)));
        qeltest::WaitForIdle();
    }

    // Picks an entry of a choice as its drop-down reports a picked row.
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
        qeltest::WaitForIdle();
    }

    void SaveWithTheMenu()
    {
        wxCommandEvent save(wxEVT_MENU, JobCommand::SaveChanges);
        save.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(save);
        qeltest::WaitForIdle();
    }

    // A control strip the server lists from now on, with a chart file for the device 15.
    void AddControlStrip(const std::string& fileName)
    {
        const std::string folder
            = Link().GetTicketString(kTicketKindSystem, 0, "System/Folders/ControlStrip", "").utf8_string();
        ASSERT_FALSE(folder.empty());
        std::filesystem::create_directories(Platform::ChartFolderOf(folder));
        std::ofstream(Platform::ChartPathForStripList(folder, fileName))
            << "CGATS.17\nINSTRUMENTATION\t\"QEL DM-4200\"\nNUMBER_OF_FIELDS\t2\nBEGIN_DATA_FORMAT\nSAMPLE_ID\tLAB_L\n"
               "END_DATA_FORMAT\nNUMBER_OF_SETS\t1\nBEGIN_DATA\n1\t50\nEND_DATA\n";
        const int id = Link().CreateTicket(kTicketKindJob);
        ASSERT_GE(id, 0);
        Link().SetTicketString(kTicketKindJob, id, "Input/Filename", wxString::FromUTF8("$(CONTROLSTRIP)/" + fileName));
        Link().SetTicketInt(kTicketKindJob, id, "Job/Identification/UserID", 16777215);
        wxArrayInt ids;
        Link().GetTicketIntArray(kTicketKindSystem, 1, "System/Controlstrip/TicketID", ids);
        ids.Add(id);
        ASSERT_TRUE(Link().SetTicketIntArray(kTicketKindSystem, 1, "System/Controlstrip/TicketID", ids));
    }

    // The picture the preview shows for a strip: "<preview folder>/Controlstrips/<chart name>.jpg".
    void WriteStripPicture(const wxString& name)
    {
        const wxString folder = Link().GetTicketString(kTicketKindSystem, 0, "System/Folders/Preview", "");
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(wxFileName::Mkdir(folder + "/Controlstrips", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        wxImage picture(200, 12);
        picture.SetRGB(wxRect(0, 0, 200, 12), 200, 40, 90);
        ASSERT_TRUE(picture.SaveFile(folder + "/Controlstrips/" + name + ".jpg", wxBITMAP_TYPE_JPEG));
    }

    void Screenshot(const char* name)
    {
        qeltest::WaitForIdle();
        wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        qeltest::GrabScreen(m_frame->GetScreenRect()).SaveFile(qeltest::ArtifactDir() + "/" + name, wxBITMAP_TYPE_PNG);
    }

    std::unique_ptr<qeltest::ScopedEnv> m_product;
};

// ---- the product type decides whether the job view has the tab --------------------------------------------------

struct ProductCase {
    const char* productType;
    bool showsVerify;
};

class ProductTypeTest : public VerifyTabTest, public ::testing::WithParamInterface<ProductCase> { };

TEST_P(ProductTypeTest, DecidesWhetherTheJobViewHasTheVerifyTab)
{
    const ProductCase& c = GetParam();
    BuildFrame(c.productType);
    ASSERT_EQ(m_frame->GetProductType(), std::atoi(c.productType));
    ASSERT_GT(SelectNewJob("a.jpg"), 0);
    clListBook* book = m_frame->GetPropertiesBook();
    ASSERT_NE(book, nullptr);
    std::vector<wxString> labels;
    for (int i = 0; i < book->GetPageCount(); ++i)
        labels.push_back(book->GetListView()->GetLabel(i));
    const bool listed = std::find(labels.begin(), labels.end(), wxString("Verify")) != labels.end();
    EXPECT_EQ(listed, c.showsVerify);
    EXPECT_EQ(book->GetPageCount(), c.showsVerify ? 5 : 4);
    EXPECT_EQ(m_frame->GetVerifyNotebook() != nullptr, c.showsVerify);
    EXPECT_EQ(Verify() != nullptr, c.showsVerify);
    if (c.showsVerify) {
        EXPECT_EQ(labels[kVerifyTab], "Verify");
        ClickPageIcon(kVerifyTab);
        EXPECT_TRUE(Verify()->IsShownOnScreen());
    }
}

INSTANTIATE_TEST_SUITE_P(Products, ProductTypeTest,
    ::testing::Values(ProductCase { "100", false }, ProductCase { "101", true }, ProductCase { "102", true }),
    [](const ::testing::TestParamInfo<ProductCase>& info) { return std::string("Product") + info.param.productType; });

// ---- a setting changed on the tab, saved and read back -----------------------------------------------------------

// The chart is chosen on the job's own tab, saved with the menu, and is there again after choosing another job.
TEST_F(VerifyTabTest, AChartChosenOnTheTabIsSavedIntoTheJob)
{
    BuildFrame("101");
    const int other = ImportJob("b.jpg");
    ASSERT_GT(other, 0);
    const int job = SelectNewJob("a.jpg");
    ASSERT_GT(job, 0);
    ClickPageIcon(kVerifyTab);
    PropertiesVerify* verify = Verify();
    ASSERT_NE(verify, nullptr);
    ASSERT_TRUE(WaitFor([&] { return verify->GetCurrentJobId() == job; })) << verify->GetCurrentJobId();
    ASSERT_TRUE(Offers(Control<wxChoice>(S1::ChartChoice), kChart))
        << ::testing::PrintToString(Items(Control<wxChoice>(S1::ChartChoice)));
    EXPECT_FALSE(verify->IsModified());

    Choose(S1::ChartChoice, kChart);
    EXPECT_TRUE(verify->IsModified());
    Screenshot("MainFrame-verify-tab-chart-en.png");
    SaveWithTheMenu();
    EXPECT_FALSE(verify->IsModified());
    EXPECT_EQ(Link().GetTicketString(kTicketKindJob, job, "Footer/ControlstripFile", ""),
        wxString("$(CONTROLSTRIP)/") + kChart);
    EXPECT_TRUE(Link().GetTicketBool(kTicketKindJob, job, "Footer/ControlstripMode", false));
    // The other job keeps its own strip.
    EXPECT_EQ(Link().GetTicketString(kTicketKindJob, other, "Footer/ControlstripFile", ""), "");

    // Choosing the other job and this one again shows the saved chart: nothing was asked on the way.
    m_frame->GetJobList()->SelectJob(other, true, false);
    ASSERT_TRUE(WaitFor([&] { return verify->GetCurrentJobId() == other; }));
    EXPECT_EQ(Control<wxChoice>(S1::ChartChoice)->GetStringSelection(), "None");
    m_frame->GetJobList()->SelectJob(job, true, false);
    ASSERT_TRUE(WaitFor([&] { return verify->GetCurrentJobId() == job; }));
    EXPECT_EQ(Control<wxChoice>(S1::ChartChoice)->GetStringSelection(), kChart);
    EXPECT_TRUE(m_questions.empty());
}

// ---- the server's notices of changed lists ------------------------------------------------------------------------

TEST_F(VerifyTabTest, AChangedControlStripListRefillsBothStripsAndKeepsTheChoice)
{
    BuildFrame("101");
    const int job = SelectNewJob("a.jpg");
    ASSERT_GT(job, 0);
    ClickPageIcon(kVerifyTab);
    ASSERT_NE(Verify(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Verify()->GetCurrentJobId() == job; })) << Verify()->GetCurrentJobId();
    Choose(S1::ChartChoice, kChart);
    SaveWithTheMenu();
    ASSERT_FALSE(Offers(Control<wxChoice>(S1::ChartChoice), "Fresh Strip.tif"));

    AddControlStrip("Fresh Strip.tif");
    // The notice comes from the server's notification thread through the frame.
    ASSERT_TRUE(WaitFor([&] {
        return Offers(Control<wxChoice>(S1::ChartChoice), "Fresh Strip.tif")
            && Offers(Control<wxChoice>(S2::ChartChoice), "Fresh Strip.tif");
    })) << ::testing::PrintToString(Items(Control<wxChoice>(S1::ChartChoice)));
    EXPECT_EQ(Control<wxChoice>(S1::ChartChoice)->GetStringSelection(), kChart);
    EXPECT_EQ(Link().GetTicketString(kTicketKindJob, job, "Footer/ControlstripFile", ""),
        wxString("$(CONTROLSTRIP)/") + kChart);
    EXPECT_FALSE(Verify()->IsModified());
}

TEST_F(VerifyTabTest, AChangedLogoListRefillsTheFooterImages)
{
    BuildFrame("101");
    ASSERT_GT(SelectNewJob("a.jpg"), 0);
    PropertiesLayout* layout = FindJobPanel<PropertiesLayout>(m_frame);
    ASSERT_NE(layout, nullptr);
    // The footer tab is built when first shown.
    wxWindow* footer = layout->GetPages().at(PropertiesLayout::kFooterTab);
    auto* tabs = footer ? dynamic_cast<wxNotebook*>(footer->GetParent()) : nullptr;
    ASSERT_NE(tabs, nullptr);
    tabs->SetSelection(static_cast<size_t>(tabs->FindPage(footer)));
    qeltest::WaitForIdle();
    auto* images = dynamic_cast<wxChoice*>(layout->FindWindow(FooterId::ImageChoice));
    ASSERT_NE(images, nullptr);
    ASSERT_FALSE(Offers(images, "fresh-logo.jpg"));

    const wxString logos = Link().GetTicketString(kTicketKindSystem, 0, "System/Folders/Logo", "");
    ASSERT_FALSE(logos.empty());
    // A picture put into the logo folder: the server makes its logo ticket and lists it, and the page follows.
    wxImage logo(32, 32);
    ASSERT_TRUE(logo.SaveFile(logos + "/fresh-logo.jpg", wxBITMAP_TYPE_JPEG));
    EXPECT_TRUE(WaitFor([&] { return Offers(images, "fresh-logo.jpg"); })) << ::testing::PrintToString(Items(images));
    EXPECT_FALSE(layout->IsModified());
}

// ---- the preview's footer follows the strips ----------------------------------------------------------------------

TEST_F(VerifyTabTest, AChartChosenOnAStripShowsInThePreviewFooter)
{
    BuildFrame("101");
    QELPreviewWindow* canvas = m_frame->GetPreviewWindow();
    ASSERT_NE(canvas, nullptr);
    if (!canvas->GetScene())
        GTEST_SKIP() << "no OpenGL context";
    WriteStripPicture(kChartPicture);
    const int job = SelectNewJob("a.jpg");
    ASSERT_GT(job, 0);
    // Processed first: the server's notices of the job's end load it into the preview again, from what is stored.
    ASSERT_TRUE(WaitForProcessed(job));
    qeltest::WaitForIdle();
    ASSERT_TRUE(WaitFor([&] { return canvas->GetJobId() == job && canvas->GetScene()->SheetCount() > 0; }))
        << "the preview shows no page of the job";
    ClickPageIcon(kVerifyTab);
    const LayoutPage& page = canvas->GetScene()->Page(0, 0);
    ASSERT_EQ(page.strip1.shown, 0);
    ASSERT_EQ(page.strip2.shown, 0);

    struct Step {
        const char* name;
        int chartChoice;
        const char* chart;
        int strip1Shown, strip2Shown;
    };
    const Step steps[] = {
        { "strip 1 gets the chart", S1::ChartChoice, kChart, 1, 0 },
        { "strip 2 gets the chart", S2::ChartChoice, kChart, 1, 1 },
        { "strip 1 is emptied", S1::ChartChoice, "None", 0, 1 },
        { "strip 2 is emptied", S2::ChartChoice, "None", 0, 0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Choose(step.chartChoice, step.chart);
        // The canvas takes the strips when the pages' change reaches it, later on a loaded machine.
        WaitFor([&] {
            const LayoutPage& now = canvas->GetScene()->Page(0, 0);
            return now.strip1.shown == step.strip1Shown && now.strip2.shown == step.strip2Shown;
        });
        const LayoutPage& shown = canvas->GetScene()->Page(0, 0);
        EXPECT_EQ(shown.strip1.shown, step.strip1Shown);
        EXPECT_EQ(shown.strip2.shown, step.strip2Shown);
        if (step.strip1Shown) {
            EXPECT_EQ(shown.strip1.name, std::wstring(L"Ugra Fogra-MediaWedge V3.0a"));
        }
        if (step.strip2Shown) {
            EXPECT_EQ(shown.strip2.name, std::wstring(L"Ugra Fogra-MediaWedge V3.0a"));
        }
        if (std::string(step.name) == "strip 2 gets the chart")
            Screenshot("MainFrame-verify-preview-strips-en.png");
    }
}

} // namespace
