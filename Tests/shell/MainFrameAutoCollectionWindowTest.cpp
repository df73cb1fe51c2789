// An automatic collection of two PDF jobs, set on the collection page as a user sets it ("Transform collection
// elements", "Pages per sheet:" 4, the spacing between the elements), is laid out by the server that way: the
// preview shows 4 pages on each sheet, scaled to their cells and spaced as set.
#include "MainFrameFixture.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "Platform/launcher/DesktopLauncher.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "core/ServerCommands.h"
#include "core/Units.h"
#include "joblist/JobList.h"
#include "joblist/JobMenuIds.h"
#include "preview/LayoutScene.h"
#include "preview/QELPreviewWindow.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyBase.h"
#include "properties/layout/CollectionPage.h"

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

using qeltest::WaitFor;
using qeltest::WaitForIdle;

namespace {

constexpr int kLayoutPage = 1;
constexpr double kGapBetweenColumnsMm = 8.0;
constexpr double kGapBetweenRowsMm = 12.0;

// An A4 PDF of `pages` pages, each a coloured page with its number, made with Ghostscript; empty without it.
std::string MakePdf(const wxString& folder, const std::string& name, int pages, const char* colour)
{
    const std::string dir(folder.utf8_str());
    const std::string ps = dir + "/" + name + ".ps", pdf = dir + "/" + name + ".pdf";
    {
        std::ofstream out(ps, std::ios::binary);
        out << "%!PS-Adobe-3.0\n<< /PageSize [595 842] >> setpagedevice\n/Helvetica findfont 200 scalefont setfont\n";
        for (int page = 1; page <= pages; ++page)
            out << colour << " setrgbcolor 30 30 535 782 rectfill 1 1 1 setrgbcolor 200 350 moveto (" << page
                << ") show showpage\n";
    }
    if (Platform::RunAndWait(
            { "gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, ps },
            60000)
        != 0)
        return std::string();
    return pdf;
}

class AutoCollectionTest : public qeltest::MainFrameTest {
protected:
    ComGUIManager& Link() { return *m_frame->GetComGUIManager(); }

    // Sends a file to the server as a new job, as the frame sends one, and waits for its row in the job list.
    int ImportFile(const std::string& path)
    {
        ComGUIManager& link = Link();
        wxArrayInt before;
        link.GetTicketIds(kTicketKindJob, before);
        int32_t handle = 0;
        const wxString file = wxString::FromUTF8(path.c_str());
        EXPECT_EQ(m_frame->GetServerCommands()->RequestSendJobHandle(file, handle), 0);
        SendJobInfo info {};
        info.size = sizeof info;
        info.clientId = static_cast<int32_t>(link.GetClientId());
        info.importTarget = 1;
        info.handleValue = ~handle;
        EXPECT_EQ(link.SendJob(info, file, wxFileName(file).GetFullName()), 0);
        int job = -1;
        WaitFor([&] {
            wxArrayInt ids;
            link.GetTicketIds(kTicketKindJob, ids);
            for (const int id : ids) {
                if (job == -1 && before.Index(id) == wxNOT_FOUND)
                    job = id;
            }
            return job != -1;
        });
        WaitFor([&] {
            wxTreeItemId row;
            return job > 0 && m_frame->GetJobList()->FindJobItem(row, job, -1, -1);
        });
        return job;
    }

    wxWindow* CollectionTab()
    {
        PropertiesLayout* layout = m_frame->GetJobLayoutPanel();
        return layout ? layout->GetPages().at(static_cast<size_t>(kLayoutCollectionTab)) : nullptr;
    }

    // Shows the layout page's collection tab, as clicks on their titles do.
    void ShowCollectionTab()
    {
        m_frame->GetPropertiesBook()->SetSelection(kLayoutPage);
        ASSERT_TRUE(WaitFor([this] { return CollectionTab() != nullptr; }));
        wxWindow* tab = CollectionTab();
        auto* notebook = dynamic_cast<wxNotebook*>(tab->GetParent());
        ASSERT_NE(notebook, nullptr);
        notebook->SetSelection(static_cast<size_t>(notebook->FindPage(tab)));
        WaitForIdle();
    }

    // The control as the user changes it: its new state, then the event it sends.
    template <typename Control> void Switch(int id, wxEventType type)
    {
        auto* control = clPropertyBase::FindControl<Control>(CollectionTab(), id);
        ASSERT_NE(control, nullptr) << id;
        ASSERT_TRUE(control->IsEnabled()) << id;
        control->SetValue(true);
        wxCommandEvent changed(type, id);
        changed.SetEventObject(control);
        changed.SetInt(1);
        control->GetEventHandler()->ProcessEvent(changed);
        WaitForIdle();
    }

    void Type(int id, double value)
    {
        auto* spin = clPropertyBase::FindControl<wxSpinCtrlDbl>(CollectionTab(), id);
        ASSERT_NE(spin, nullptr) << id;
        ASSERT_TRUE(spin->IsEnabled()) << id;
        spin->SetValue(value);
        wxSpinEvent changed(wxEVT_SPINCTRL, id);
        changed.SetEventObject(spin);
        changed.SetInt(static_cast<int>(std::lround(value)));
        spin->GetEventHandler()->ProcessEvent(changed);
        WaitForIdle();
    }

    static double InUserUnit(double millimetres)
    {
        return ConvertLength(millimetres, kUnitMillimetre, clUnits::GetInstance().GetUnit());
    }
};

TEST_F(AutoCollectionTest, FourPagesPerSheetShowFourPagesOnEachSheetScaledAndSpacedAsSet)
{
    if (!Platform::FindProgram("gs"))
        GTEST_SKIP() << "Ghostscript is missing (run scripts/deps.sh)";
    const std::string five = MakePdf(m_root.Path(), "five", 5, "0.15 0.35 0.75");
    const std::string three = MakePdf(m_root.Path(), "three", 3, "0.8 0.35 0.1");
    ASSERT_FALSE(five.empty() || three.empty());

    Build(qeltest::ComLibraryFile());
    ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
    QELPreviewWindow* preview = m_frame->GetPreviewWindow();
    if (!preview || !preview->GetScene())
        GTEST_SKIP() << "no OpenGL context";
    WatchQuestions();
    // The spacing between the elements is set in the expert mode.
    m_frame->SetExpertMode(true, true);

    const int first = ImportFile(five);
    const int second = ImportFile(three);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(WaitForProcessed(first));
    ASSERT_TRUE(WaitForProcessed(second));

    // Both jobs selected, "New collection".
    JobList& list = *m_frame->GetJobList();
    list.SelectJob(first, true, false);
    list.SelectJob(second, false, true);
    ASSERT_TRUE(WaitFor([&] { return list.GetSelectionSummary().count == 2; }));
    m_frame->OnJobCommand(JobCommand::NewCollection);
    int collection = -1;
    ASSERT_TRUE(WaitFor([&] {
        collection = Link().GetTicketInt(kTicketKindJob, first, "General/ParentID", -1);
        return collection > 0;
    }));
    // The user chooses the collection once the server has laid it out for the first time.
    ASSERT_TRUE(WaitFor([&] {
        return Link().GetTicketInt(kTicketKindJob, collection, "Nesting/Process/ReArrange", -1) == 0
            && Link().GetTicketInt(kTicketKindJob, collection, "Job/Display/Status", -1) == JobStatus::Loaded193;
    }));
    WaitForIdle();
    list.SelectJob(collection, true, false);
    ASSERT_TRUE(WaitFor([&] { return m_frame->GetCurrentJobId() == collection; }));
    ShowCollectionTab();
    ASSERT_TRUE(WaitFor([&] {
        return clPropertyBase::FindControl<wxSpinCtrlDbl>(CollectionTab(), CollectionId::HorizontalGap) != nullptr;
    })) << "the spacing rows are made when shown";

    // As the user sets them: every change saves the collection and asks for its new layout.
    Switch<wxCheckBox>(CollectionId::Transform, wxEVT_CHECKBOX);
    Switch<wxRadioButton>(CollectionId::PagesPerSheetRadio, wxEVT_RADIOBUTTON);
    Type(CollectionId::PagesPerSheet, 4);
    Type(CollectionId::HorizontalGap, InUserUnit(kGapBetweenColumnsMm));
    Type(CollectionId::VerticalGap, InUserUnit(kGapBetweenRowsMm));
    EXPECT_EQ(1, Link().GetTicketInt(kTicketKindJob, collection, "Nesting/LayoutSettings", -1));
    EXPECT_EQ(1, Link().GetTicketInt(kTicketKindJob, collection, "Nesting/ContactSheetMode", -1));
    EXPECT_EQ(4, Link().GetTicketInt(kTicketKindJob, collection, "Nesting/PagesPerSheet", -1));
    EXPECT_NEAR(
        kGapBetweenColumnsMm, Link().GetTicketDouble(kTicketKindJob, collection, "Nesting/GapHorizontal", -1), 1e-6);

    // Four pages in a cell each: two columns and two rows in the printable area, the spacing between them.
    CLayoutScene& scene = *preview->GetScene();
    const double pageWidth = Link().GetTicketDouble(kTicketKindJob, first, "Input/InputWidthMM", 0);
    const double pageHeight = Link().GetTicketDouble(kTicketKindJob, first, "Input/InputHeightMM", 0);
    ASSERT_GT(pageWidth, 0);
    const auto expectedScale = [&] {
        const double cellWidth
            = (scene.SheetWidth() - scene.MarginLeft() - scene.MarginRight() - kGapBetweenColumnsMm) / 2;
        const double cellHeight
            = (scene.SheetHeight() - scene.MarginTop() - scene.MarginBottom() - kGapBetweenRowsMm) / 2;
        return std::min(cellWidth / pageWidth, cellHeight / pageHeight);
    };
    const bool laidOut = WaitFor(
        [&] {
            return scene.SheetCount() == 2 && scene.Sheet(0).pageCount == 4 && scene.Sheet(1).pageCount == 4
                && std::fabs(scene.ScaleX(scene.Page(0, 0)) - expectedScale()) < 1e-3;
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(laidOut) << "sheets " << scene.SheetCount() << ", pages on the first "
                         << (scene.SheetCount() > 0 ? scene.Sheet(0).pageCount : 0) << ", scale "
                         << (scene.SheetCount() > 0 && scene.Sheet(0).pageCount > 0 ? scene.ScaleX(scene.Page(0, 0))
                                                                                    : 0);
    WaitForIdle();

    for (int sheet = 0; sheet < 2; ++sheet) {
        SCOPED_TRACE("sheet " + std::to_string(sheet + 1));
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        std::vector<float> xs, ys;
        for (int i = 0; i < 4; ++i) {
            const LayoutPage& page = scene.Page(sheet, i);
            EXPECT_NEAR(expectedScale(), scene.ScaleX(page), 1e-3);
            EXPECT_NEAR(expectedScale(), scene.ScaleY(page), 1e-3);
            left = std::min(left, page.x);
            top = std::min(top, page.y);
            right = std::max(right, page.x + page.width);
            bottom = std::max(bottom, page.y + page.height);
            xs.push_back(page.x);
            ys.push_back(page.y);
        }
        // Inside the printable area.
        EXPECT_GE(left, scene.MarginLeft() - 0.01f);
        EXPECT_GE(top, scene.MarginTop() - 0.01f);
        EXPECT_LE(right, scene.SheetWidth() - scene.MarginRight() + 0.01f);
        EXPECT_LE(bottom, scene.SheetHeight() - scene.MarginBottom() + 0.01f);
        // Two columns and two rows, a cell and the spacing apart.
        std::sort(xs.begin(), xs.end());
        std::sort(ys.begin(), ys.end());
        const double cellWidth
            = (scene.SheetWidth() - scene.MarginLeft() - scene.MarginRight() - kGapBetweenColumnsMm) / 2;
        const double cellHeight
            = (scene.SheetHeight() - scene.MarginTop() - scene.MarginBottom() - kGapBetweenRowsMm) / 2;
        EXPECT_NEAR(xs[0], xs[1], 0.01);
        EXPECT_NEAR(cellWidth + kGapBetweenColumnsMm, xs[2] - xs[0], 0.01);
        EXPECT_NEAR(ys[0], ys[1], 0.01);
        EXPECT_NEAR(cellHeight + kGapBetweenRowsMm, ys[2] - ys[0], 0.01);
    }

    // What the user sees: the first sheet with its four pages.
    preview->Refresh();
    WaitForIdle();
    const wxImage shot = qeltest::GrabStillScreen(m_frame->GetScreenRect());
    EXPECT_TRUE(shot.IsOk());
    EXPECT_TRUE(shot.SaveFile(qeltest::ArtifactDir() + "/AutoCollectionFourPerSheet.png", wxBITMAP_TYPE_PNG));
}

} // namespace
