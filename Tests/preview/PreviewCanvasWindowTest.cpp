// The preview canvas on screen under Mesa: a collection from the stand-in drawn and read back at probe
// points, the key and wheel bindings, the animation timer and a screenshot of a two-sheet collection.
#include "EventLoopWait.h"
#include "FakeMainFrame.h"
#include "SceneTestAccess.h"
#include "FakeTopics.h"
#include "ScreenGrab.h"
#include "StandInSession.h"
#include "TestSupport.h"
#include "preview/LayoutScene.h"
#include "preview/LayoutSceneBuilder.h"
#include "preview/PreviewMenuIds.h"
#include "preview/QELPreviewWindow.h"
#include "preview/SceneCommandCodes.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

using qeltest::WaitFor;
using qeltest::WaitForIdle;

class PreviewCanvasWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "preview", wxPoint(0, 0), wxSize(900, 700));
        FrameTopicSet topics;
        topics.menus = &m_menus; // the canvas draws as it does without a frame, and its menu requests are kept
        m_canvas = new QELPreviewWindow(m_frame, wxID_ANY, wxDefaultPosition, wxSize(860, 660), 0, topics);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_canvas->CreateScrollBarSizer(), 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
        WaitFor([this] { return m_canvas->IsShownOnScreen(); });
        WaitForIdle();
        if (!session.Start((qeltest::RuntimeDir() + "/" + kComLibraryFileName).utf8_string()))
            GTEST_SKIP() << "communication library not built";
        // The canvas reads its pictures from the preview folder the system ticket names.
        T().SetTicketString(kTicketKindSystem, 0, "System/Folders/Preview", session.PreviewFolder());
        m_canvas->SetTicketAccess(session.manager.get());
        if (!m_canvas->GetScene())
            GTEST_SKIP() << "no OpenGL context on this display";
    }
    void TearDown() override { m_frame->Destroy(); }

    ComGUIManager& T() { return *session.manager; }
    CLayoutScene& S() { return *m_canvas->GetScene(); }

    // A collection of child A (page 1 on sheet 1, page 2 on sheet 2) and child B (page 1 on sheet 1).
    void BuildCollection()
    {
        container = session.CreateJob();
        childA = session.CreateJob();
        childB = session.CreateJob();
        session.SetInts(container, "General/ChildIDs", { childA, childB });
        for (int child : { childA, childB }) {
            T().SetTicketDouble(kTicketKindJob, child, "Input/InputWidthMM", 120.0);
            T().SetTicketDouble(kTicketKindJob, child, "Input/InputHeightMM", 80.0);
            T().SetTicketInt(kTicketKindJob, child, "Output/Preview/PageCount", 2);
        }
        T().SetTicketString(kTicketKindJob, childA, "Output/Preview/Filename", "CA_%d.jpg");
        T().SetTicketString(kTicketKindJob, childB, "Output/Preview/Filename", "CB_%d.jpg");
        session.WritePreview("CA_1.jpg", 120, 80);
        session.WritePreview("CA_2.jpg", 120, 80);
        session.WritePreview("CB_1.jpg", 120, 80);
        session.SetInts(childA, "Input/Nesting/NestedPages", { 1, 2 });
        session.SetInts(childA, "Input/Nesting/CopyCounter", { 0, 0 });
        session.SetInts(childA, "Input/Nesting/Page", { 1, 2 });
        session.SetInts(childA, "Input/Nesting/ZOrder", { 0, 2 });
        session.SetDoubles(childA, "Input/Nesting/PositionsMM", { 20, 30, 40, 60 });
        session.SetDoubles(childA, "Input/Nesting/Scaling", { 1, 1, 1, 1 });
        session.SetInts(childB, "Input/Nesting/NestedPages", { 1 });
        session.SetInts(childB, "Input/Nesting/CopyCounter", { 0 });
        session.SetInts(childB, "Input/Nesting/Page", { 1 });
        session.SetInts(childB, "Input/Nesting/ZOrder", { 1 });
        session.SetDoubles(childB, "Input/Nesting/PositionsMM", { 160, 200 });
        session.SetDoubles(childB, "Input/Nesting/Scaling", { 1, 1 });
    }

    void Draw()
    {
        m_canvas->Refresh(false);
        m_canvas->Update();
        WaitForIdle();
        m_canvas->DrawNow();
        WaitForIdle();
    }

    wxColour At(float x, float y)
    {
        return qeltest::ShownColourAt(m_canvas, wxPoint(static_cast<int>(x), static_cast<int>(y)));
    }
    wxColour AtSheet(float mmX, float mmY) { return At(S().SheetToWindowX(mmX), S().SheetToWindowY(mmY)); }

    void Key(int code, bool ctrl, bool alt = false, bool shift = false)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetControlDown(ctrl);
        event.SetAltDown(alt);
        event.SetShiftDown(shift);
        event.SetEventObject(m_canvas);
        m_canvas->GetEventHandler()->ProcessEvent(event);
    }

    qeltest::FakeMenuStates m_menus;
    wxFrame* m_frame = nullptr;
    QELPreviewWindow* m_canvas = nullptr;
    StandInSession session;
    int container = -1, childA = -1, childB = -1;
};

} // namespace

TEST_F(PreviewCanvasWindowTest, ACollectionIsDrawnAsItsLayoutSays)
{
    BuildCollection();
    ASSERT_EQ(0, m_canvas->ShowJob(container, true, false));
    ASSERT_EQ(2, S().SheetCount());
    m_canvas->SetBackgroundColour(0.5f, 0.5f, 0.5f, true);
    m_canvas->SetVisualAids(true, true, false, false, true, false, true);
    SceneTestAccess::PlaceGuides(S(), { { 1, 300.0f } });
    wxArrayInt jobs;
    jobs.Add(childB);
    m_canvas->SelectPagesOfJobs(jobs);
    Draw();

    // The sheet is white where no page lies, the background grey around it.
    const wxColour sheet = AtSheet(100, 380);
    EXPECT_EQ(255, sheet.Red());
    EXPECT_EQ(255, sheet.Blue());
    const SceneRect r = S().SheetPixelRect();
    const wxColour background = At(r.x + r.w + 10, r.y + 40);
    EXPECT_NEAR(128, background.Red(), 3);

    // A page shows its picture (200, 120, 40).
    const wxColour picture = AtSheet(35, 100);
    EXPECT_NEAR(200, picture.Red(), 12);
    EXPECT_NEAR(40, picture.Blue(), 12);

    // The selected page's frame is blue over its picture.
    int pageIndex = -1, sheetIndex = -1;
    S().FindPage(childB, 1, 0, sheetIndex, pageIndex);
    ASSERT_GE(pageIndex, 0);
    const LayoutPage& b = S().Page(sheetIndex, pageIndex);
    const wxColour frame = At(S().SheetToWindowX(b.x + b.width / 2), std::floor(S().SheetToWindowY(b.y)));
    EXPECT_GT(frame.Blue(), frame.Red() + 60) << frame.GetAsString().ToStdString();

    // The guide is drawn dashed in its pink.
    int pink = 0;
    const float guideY = std::floor(S().SheetToWindowY(300) + 0.375f);
    for (int x = 0; x < 12; ++x) {
        const wxColour c = At(S().SheetToWindowX(100) + x, guideY);
        pink += (c.Red() > 200 && c.Green() < 80 && c.Blue() > 80 && c.Blue() < 150) ? 1 : 0;
    }
    EXPECT_GE(pink, 3);

    // A black tick of the top ruler at the sheet origin, in the ruler band.
    const float tickX = std::floor(S().SheetToWindowX(0) + 0.5f);
    EXPECT_LT(At(tickX, 12).Red(), 40);
    EXPECT_LT(At(tickX, 3).Red(), 40);
    EXPECT_GT(At(5, 100).Red(), 200); // the left ruler band in its (white) colour

    // The two sheets with grid and rulers, kept for a look.
    m_canvas->SetVisualAids(true, true, true, true, true, true, true);
    Draw();
    const wxImage shot = qeltest::GrabScreen(wxRect(m_canvas->GetScreenPosition(), m_canvas->GetClientSize()));
    shot.SaveFile(qeltest::ArtifactDir() + "/preview-collection-sheet1.png", wxBITMAP_TYPE_PNG);
    m_canvas->GoToNextSheet();
    Draw();
    EXPECT_EQ(1, S().CurrentSheet());
    const wxImage second = qeltest::GrabScreen(wxRect(m_canvas->GetScreenPosition(), m_canvas->GetClientSize()));
    second.SaveFile(qeltest::ArtifactDir() + "/preview-collection-sheet2.png", wxBITMAP_TYPE_PNG);

    // Zoomed in under inches, the left ruler labels the half and quarter inches: kept for a look at how the
    // stacked fractions read.
    SceneTestAccess::DisplayUnit(S()) = 2;
    m_canvas->SetZoomPercent("800");
    Draw();
    const wxImage inches
        = qeltest::GrabScreen(wxRect(m_canvas->GetScreenPosition(), wxSize(40, m_canvas->GetClientSize().y)));
    inches.SaveFile(qeltest::ArtifactDir() + "/preview-left-ruler-inches.png", wxBITMAP_TYPE_PNG);
}

// A background of one of the five preset greys checks its item in the View menu of the frame the canvas was given;
// another grey checks none, and a frame that serves windows nobody else serves is never asked.
TEST_F(PreviewCanvasWindowTest, ABackgroundPresetIsCheckedInTheMenusOfTheGivenFrame)
{
    qeltest::FakeMainFrame published;
    const struct {
        const char* name;
        float level;
        int item;
    } cases[] = {
        { "white", 1.0f, 0 },
        { "mid grey", 128.0f / 255.0f, 2 },
        { "black", 0.0f, 4 },
        { "a grey of no preset", 0.3f, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_menus.previewBackgroundItem = published.previewBackgroundItem = -1;
        m_canvas->SetBackgroundColour(c.level, c.level, c.level, false);
        EXPECT_EQ(c.item, m_menus.previewBackgroundItem);
        EXPECT_EQ(-1, published.previewBackgroundItem);
    }
}

TEST_F(PreviewCanvasWindowTest, AMissingPictureDrawsThePlaceholder)
{
    const int job = session.CreateJob();
    T().SetTicketInt(kTicketKindJob, job, "Output/Preview/PageCount", 1);
    T().SetTicketString(kTicketKindJob, job, "Output/Preview/Filename", "Missing_%d.jpg");
    ASSERT_EQ(0, m_canvas->ShowJob(job, false, false));
    ASSERT_EQ(1, S().SheetCount());
    Draw();
    const LayoutPage& page = S().Page(0, 0);
    const wxColour c = AtSheet(
        page.x + page.image.offsetX + page.image.width / 2, page.y + page.image.offsetY + page.image.height / 2);
    EXPECT_NEAR(217, c.Red(), 3);
    EXPECT_NEAR(217, c.Blue(), 3);
}

TEST_F(PreviewCanvasWindowTest, KeysRunTheirCommands)
{
    BuildCollection();
    ASSERT_EQ(0, m_canvas->ShowJob(container, true, false));
    struct Case {
        const char* name;
        int key;
        bool ctrl, alt, shift;
        int command;
    } cases[] = {
        { "Ctrl+R rulers", 'R', true, false, false, SceneCmdToggleRulers },
        { "Ctrl+= zoom in", '=', true, false, false, SceneCmdZoomIn },
        { "Ctrl+- zoom out", '-', true, false, false, SceneCmdZoomOut },
        { "Ctrl+0 fit", '0', true, false, false, SceneCmdFitToWindow },
        { "Ctrl+Alt+0 actual size", '0', true, true, false, SceneCmdActualSize },
        { "Ctrl+, guides", ',', true, false, false, SceneCmdToggleGuides },
        { "Ctrl+Alt+; lock guides", ';', true, true, false, SceneCmdLockGuides },
        { "Ctrl+A select all", 'A', true, false, false, SceneCmdSelectAll },
        { "Ctrl+C copy", 'C', true, false, false, SceneCmdCopy },
        { "Ctrl+Shift+R reset page", 'R', true, false, true, SceneCmdResetPage },
        { "Home", WXK_HOME, false, false, false, SceneCmdScrollHome },
        { "Page Down", WXK_PAGEDOWN, false, false, false, SceneCmdScrollPageDown },
        { "Left nudges", WXK_LEFT, false, false, false, SceneCmdNudgeLeft },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S().SetLastCommand(-1);
        Key(c.key, c.ctrl, c.alt, c.shift);
        EXPECT_EQ(c.command, S().LastCommand());
    }
    // Arrow keys do nothing in crop mode, and Ctrl+F nothing without a selection.
    SceneTestAccess::CropMode(S()) = 1;
    S().SetLastCommand(-1);
    Key(WXK_RIGHT, false);
    EXPECT_EQ(-1, S().LastCommand());
    SceneTestAccess::CropMode(S()) = 0;
    S().DeselectAll();
    Key('F', true);
    EXPECT_EQ(-1, S().LastCommand());
}

// The frame routes only the ids of the "Use Page" range back to the canvas: a sheet with more pages than the range
// holds lists the first pages, each under an id of the range, and the last entry exchanges its own page.
TEST_F(PreviewCanvasWindowTest, UsePageListsNoMorePagesThanItsIdRangeHolds)
{
    const int pageCount = UsePageIds::EntryCount + 50;
    ASSERT_EQ(0, BuildGridScene(S(), 1, pageCount, true, 20.0f, 15.0f));
    S().SetCurrentSheet(0);
    S().Page(0, 0).selected = 1;
    wxMenu* menu = m_canvas->GetPageContextMenu();
    ASSERT_NE(nullptr, menu);
    m_canvas->UpdateUsePageMenu(menu);
    wxMenuItem* item = menu->FindItem(LayoutItem::UsePageSubmenu);
    ASSERT_NE(nullptr, item);
    wxMenu* submenu = item->GetSubMenu();
    ASSERT_NE(nullptr, submenu);
    ASSERT_EQ(static_cast<size_t>(UsePageIds::EntryCount), submenu->GetMenuItemCount());
    for (size_t i = 0; i < submenu->GetMenuItemCount(); ++i) {
        const int id = submenu->FindItemByPosition(i)->GetId();
        SCOPED_TRACE(id);
        EXPECT_GE(id, UsePageIds::First);
        EXPECT_LE(id, UsePageIds::Last);
    }
    const wxMenuItem* last = submenu->FindItemByPosition(submenu->GetMenuItemCount() - 1);
    EXPECT_EQ(UsePageIds::Last, last->GetId());
    EXPECT_EQ(wxString::Format("Job %d-%d", 1000, UsePageIds::EntryCount), last->GetItemLabelText());
    EXPECT_FALSE(submenu->FindItemByPosition(0)->IsEnabled()) << "the selected page's own entry";

    // Choosing the last entry: the selected page shows that page, and that page the selected one.
    m_canvas->UsePage(last->GetId());
    EXPECT_EQ(UsePageIds::EntryCount, S().Page(0, 0).pageNumber);
    EXPECT_EQ(1, S().Page(0, UsePageIds::EntryCount - 1).pageNumber);
    EXPECT_EQ(1, S().IsLayoutModified());

    // An id past the range (another command's) exchanges nothing, even though the sheet has that page.
    S().TakeLayoutModified();
    m_canvas->UsePage(UsePageIds::Last + 1);
    EXPECT_EQ(UsePageIds::EntryCount, S().Page(0, 0).pageNumber);
    EXPECT_EQ(UsePageIds::EntryCount + 2, S().Page(0, UsePageIds::EntryCount + 1).pageNumber);
    EXPECT_EQ(0, S().IsLayoutModified());
}

TEST_F(PreviewCanvasWindowTest, TheWheelScrollsOrWithAltZooms)
{
    BuildCollection();
    ASSERT_EQ(0, m_canvas->ShowJob(container, true, false));
    m_canvas->RunCommand(SceneCmdZoomIn);
    m_canvas->RunCommand(SceneCmdZoomIn);
    const auto wheel = [this](int rotation, bool alt) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.m_x = 300;
        motion.m_y = 300;
        motion.SetAltDown(alt);
        motion.SetEventObject(m_canvas);
        m_canvas->GetEventHandler()->ProcessEvent(motion);
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.SetEventObject(m_canvas);
        m_canvas->GetEventHandler()->ProcessEvent(event);
    };
    const float zoom = S().Zoom();
    S().SetLastCommand(-1);
    wheel(120, true);
    EXPECT_EQ(SceneCmdZoomOutStep, S().LastCommand());
    EXPECT_NEAR(zoom * 0.75f, S().Zoom(), zoom * 0.01f);
    wheel(-120, true);
    EXPECT_EQ(SceneCmdZoomInStep, S().LastCommand());
    const float scroll = S().ScrollY();
    S().SetLastCommand(-1);
    wheel(-120, false);
    EXPECT_EQ(-1, S().LastCommand());
    EXPECT_NE(scroll, S().ScrollY());
}

TEST_F(PreviewCanvasWindowTest, TheAnimationTimerRunsOnlyWhileAnAnimationRuns)
{
    BuildCollection();
    ASSERT_EQ(0, m_canvas->ShowJob(container, true, false));
    Draw();
    EXPECT_FALSE(m_canvas->IsAnimationTimerRunning());
    LayoutPage& page = S().Page(0, 0);
    // About a second of turning: the first frame starts the timer, the last one that finds no animation stops it.
    S().BeginPageAnimation(0, 0, 6, 60);
    page.rotation = 90;
    m_canvas->DrawNow();
    EXPECT_TRUE(m_canvas->IsAnimationTimerRunning());
    const long framesBefore = m_canvas->GetFrameCount();
    WaitFor([this] { return !m_canvas->IsAnimationTimerRunning(); });
    EXPECT_FALSE(m_canvas->IsAnimationTimerRunning());
    EXPECT_EQ(-1, page.animKind);
    EXPECT_GT(m_canvas->GetFrameCount(), framesBefore); // the timer drew frames of its own
}

// Previews of the stand-in's size (1,024 x 768 px) with a patch of fine vertical stripes (2 px dark, 2 px
// light) in the middle: drawn small on the fitted sheet, then zoomed in until a picture pixel covers several
// screen pixels, where the stripes must still show as stripes (a picture kept at the size of its first frame
// would show them as a grey blur).
TEST_F(PreviewCanvasWindowTest, PhotoPreviewsStaySharpWhenZoomedIn)
{
    BuildCollection();
    constexpr int kWidth = 1024, kHeight = 768;
    for (const char* name : { "CA_1.jpg", "CA_2.jpg", "CB_1.jpg" }) {
        wxImage picture(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool stripes = x >= 384 && x < 640 && y >= 256 && y < 512;
                const unsigned char stripe = (x / 2) % 2 ? 235 : 20;
                if (stripes)
                    picture.SetRGB(x, y, stripe, stripe, stripe);
                else
                    picture.SetRGB(x, y, static_cast<unsigned char>(60 + x / 6), static_cast<unsigned char>(40 + y / 4),
                        static_cast<unsigned char>(200 - y / 5));
            }
        picture.SetOption(wxIMAGE_OPTION_QUALITY, 90);
        ASSERT_TRUE(picture.SaveFile(wxString(session.PreviewFolder()) + name, wxBITMAP_TYPE_JPEG));
    }
    ASSERT_EQ(0, m_canvas->ShowJob(container, true, false));
    Draw();
    const wxImage fitted = qeltest::GrabScreen(wxRect(m_canvas->GetScreenPosition(), m_canvas->GetClientSize()));
    fitted.SaveFile(qeltest::ArtifactDir() + "/preview-photo-collection.png", wxBITMAP_TYPE_PNG);

    int sheet = -1, index = -1;
    S().FindPage(childA, 1, 0, sheet, index);
    ASSERT_EQ(0, sheet);
    ASSERT_GE(index, 0);
    const LayoutPage& page = S().Page(sheet, index);
    // The middle of the stripes, and a zoom at which a picture pixel is 4 screen pixels wide.
    const float centreX = page.x + page.image.offsetX + page.image.width / 2;
    const float centreY = page.y + page.image.offsetY + page.image.height / 2;
    const float wanted = 4.0f * kWidth / page.image.width;
    S().ZoomInAt(S().SheetToWindow(ScenePoint { centreX, centreY }), wanted / S().PixelsPerMm());
    Draw();
    ASSERT_NEAR(wanted, S().PixelsPerMm(), wanted * 0.05f);
    const wxImage zoomed = qeltest::GrabScreen(wxRect(m_canvas->GetScreenPosition(), m_canvas->GetClientSize()));
    zoomed.SaveFile(qeltest::ArtifactDir() + "/preview-photo-zoomed.png", wxBITMAP_TYPE_PNG);

    // Across 64 screen pixels (16 picture pixels, four stripe pairs) the row turns from dark to light and back.
    const float rowY = S().SheetToWindowY(centreY);
    const float startX = S().SheetToWindowX(centreX) - 32;
    int turns = 0, lowest = 255, highest = 0;
    bool light = At(startX, rowY).Red() > 128;
    for (int dx = 0; dx < 64; ++dx) {
        const int red = At(startX + static_cast<float>(dx), rowY).Red();
        lowest = std::min(lowest, red);
        highest = std::max(highest, red);
        if ((red > 160 && !light) || (red < 90 && light)) {
            light = !light;
            ++turns;
        }
    }
    EXPECT_LT(lowest, 70);
    EXPECT_GT(highest, 190);
    EXPECT_GE(turns, 6) << "the stripes are drawn as stripes, not blurred";
}
