// The canvas and the preview mediator together: mouse drags on the canvas move, resize and crop a page,
// and the change reaches the page layout group; Save Changes writes the layout back so that a reload shows
// it again; page controls reach the canvas.
#include "../preview/SceneTestAccess.h"
#include "../preview/StandInSession.h"
#include "EventLoopWait.h"
#include "Platform/Palindo/ComInterface.h"
#include "TestSupport.h"
#include "core/Units.h"
#include "preview/LayoutScene.h"
#include "preview/PreviewMediatorLink.h"
#include "preview/PreviewMenuIds.h"
#include "preview/QELPreviewWindow.h"
#include "properties/clPropertyApplication.h"
#include "properties/color/clPropertyColorAdjustment.h"
#include "properties/layout/CollectionPage.h"
#include "properties/layout/FooterPage.h"
#include "properties/layout/clPropertyMarksExt.h"
#include "properties/layout/clPropertyPageLayout.h"
#include "properties/verify/VerifyIds.h"
#include "shell/clPreviewMediator.h"

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <thread>

namespace {

using qeltest::WaitFor;
using qeltest::WaitForIdle;

// Moves the pointer and waits until the canvas has answered the move.
void MovePointer(wxUIActionSimulator& sim, const wxPoint& to)
{
    // The simulator only injects the event, and the window system delivers it later. The wait ends
    // once the pointer is reported at the target, and the idle wait then lets the canvas work
    // through its queued move handlers.
    sim.MouseMove(to);
    WaitFor([to] { return wxGetMousePosition() == to; });
    WaitForIdle();
}

// The page layout group as the mediator sees it: the last value written per control kind.
class RecordingLayoutTarget : public clPreviewLayoutTarget {
public:
    // A choice arrives in index and a measure in value. Both calls store the two together, so a
    // check must read the field that fits its control.
    struct Entry {
        int index = 0;
        double value = 0;
    };
    // A missing key means that nothing was written. Reading with operator[] inserts a zero entry,
    // so the tests ask count() first; otherwise an absent value would look like a written 0.
    std::map<int, Entry> values;
    // Nothing in this class sets the counters back, so a test that runs several cases clears the
    // one it checks before each case.
    int manualSwitches = 0, rearranged = 0;

    // Control ids and preview codes lie far apart, so one map holds what either call set.
    void SetPageLayoutControl(int controlId, int index, double value) override { values[controlId] = { index, value }; }
    void SetPageLayoutPreviewValue(int code, int index, double value) override { values[code] = { index, value }; }
    void SwitchCollectionToManualLayout() override { ++manualSwitches; }
    void RearrangeCollection() override { ++rearranged; }
    // The media size is dropped on purpose of the checks: a call here leaves the map empty, so
    // cases that expect no written value are not disturbed by it.
    void SetMediaSize(double, double, double, double, double, double, bool) override { }
};

// Colour page whose values are whatever the test last put into settings. It answers true, which
// tells the mediator that there are values to take.
class FixedColorSource : public clPreviewColorSource {
public:
    ColorAdjustmentSettings settings;
    bool GetAdjustmentValues(ColorAdjustmentSettings& out) override
    {
        // The whole set is copied out, including fields the user did not edit. Picking the edited
        // one is left to the caller, which is what the brightness check relies on.
        out = settings;
        return true;
    }
};

// Builds a real frame, canvas, session and mediator for each test. The order in SetUp matters:
// window on screen, session, ticket access, scene, mediator, then the job. A skip or a failed
// assertion in SetUp keeps the test body from running, but TearDown still runs.
class PreviewMediatorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The unit is a process-wide setting, so it is fixed here before any value is exchanged.
        // The numbers in the tests are millimetres, and 12.5 sent by a control is expected as 12.5
        // on the page.
        clUnits::GetInstance().SetUnit(kUnitMillimetre);
        m_frame = new wxFrame(nullptr, wxID_ANY, "preview", wxPoint(0, 0), wxSize(900, 700));
        m_canvas = new QELPreviewWindow(m_frame, wxID_ANY, wxDefaultPosition, wxSize(860, 660), 0, FrameTopicSet {});
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_canvas->CreateScrollBarSizer(), 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
        // The window must be on screen before the scene is asked for, because an OpenGL canvas
        // needs a shown window, and before screen positions are worked out for the mouse.
        WaitFor([this] { return m_canvas->IsShownOnScreen(); });
        WaitForIdle();
        // TearDown uses the frame and the canvas even after a skip, so both have to exist before
        // this first possible exit.
        if (!session.Start((qeltest::RuntimeDir() + "/" + kComLibraryFileName).utf8_string()))
            GTEST_SKIP() << "communication library not built";
        // The canvas reads its pictures from the preview folder the system ticket names.
        T().SetTicketString(kTicketKindSystem, 0, "System/Folders/Preview", session.PreviewFolder());
        m_canvas->SetTicketAccess(session.manager.get());
        // S() dereferences the scene without a check. This test for null is what allows the rest
        // of the fixture and the test bodies to use it.
        if (!m_canvas->GetScene())
            GTEST_SKIP() << "no OpenGL context on this display";
        // The recording layout target and the fixed colour source take the place of the property
        // pages. The null arguments are collaborators these tests do without, which is why the
        // zoom case can expect no tool bar.
        m_mediator = std::make_unique<clPreviewMediator>(
            FrameTopicSet {}, nullptr, nullptr, m_canvas, &layout, &colour, nullptr, nullptr, nullptr);
        // The mediator already knows the canvas; this is the way back, without which a drag would
        // have nobody to report to. The canvas gets a plain pointer, while the fixture keeps
        // ownership.
        m_canvas->SetPreviewMediator(m_mediator.get());
        BuildCollection();
        ASSERT_EQ(0, m_canvas->ShowJob(container, true, false));
        // With snapping on, a dragged edge could jump to a guide, and the page would no longer
        // move by exactly the pointer's distance.
        S().SetSnapToGuides(false);
        // Refresh only marks the window as dirty, while Update paints it at once, so the tests
        // start from a canvas that has been drawn with the loaded job.
        m_canvas->Refresh();
        m_canvas->Update();
        WaitForIdle();
    }
    void TearDown() override
    {
        // The canvas outlives this call for a while, since the frame is deleted later. Detaching
        // first keeps late canvas events from reaching the mediator during that time.
        m_canvas->SetPreviewMediator(nullptr);
        // Destroy only queues a top-level window for deletion in idle time. Waiting until it has
        // left the window list keeps it from covering the next test's frame or taking its mouse
        // events. The canvas goes with its parent.
        m_frame->Destroy();
        WaitFor([this] { return wxTopLevelWindows.Find(m_frame) == nullptr; });
    }

    ComGUIManager& T() { return *session.manager; }
    CLayoutScene& S() { return *m_canvas->GetScene(); }

    // Writes the smallest collection the canvas can show: a container job with one child, which
    // has a single 120 x 80 mm page placed once at scale 1. ShowJob is given the container and
    // finds the child through its list of child ids.
    void BuildCollection()
    {
        container = session.CreateJob();
        child = session.CreateJob();
        session.SetInts(container, "General/ChildIDs", { child });
        T().SetTicketDouble(kTicketKindJob, child, "Input/InputWidthMM", 120.0);
        T().SetTicketDouble(kTicketKindJob, child, "Input/InputHeightMM", 80.0);
        T().SetTicketInt(kTicketKindJob, child, "Output/Preview/PageCount", 1);
        // The page number replaces %d, so page 1 is looked up as M_1.jpg, the name written on the
        // next line. The two names must stay in step.
        T().SetTicketString(kTicketKindJob, child, "Output/Preview/Filename", "M_%d.jpg");
        session.WritePreview("M_1.jpg", 120, 80);
        // The nesting lists run in parallel, one entry per placed copy. There is one copy here, so
        // these lists hold one number, while positions and scaling hold a pair. Adding a copy
        // means extending them together.
        session.SetInts(child, "Input/Nesting/NestedPages", { 1 });
        session.SetInts(child, "Input/Nesting/CopyCounter", { 0 });
        session.SetInts(child, "Input/Nesting/Page", { 1 });
        session.SetInts(child, "Input/Nesting/ZOrder", { 0 });
        session.SetDoubles(child, "Input/Nesting/PositionsMM", { 60, 80 });
        session.SetDoubles(child, "Input/Nesting/Scaling", { 1, 1 });
    }

    // The page is looked up anew on each call, so the tests get the current one after ShowJob has
    // loaded the job again.
    LayoutPage& Page() { return S().Page(0, 0); }

    // Screen position of a sheet point.
    wxPoint Screen(float mmX, float mmY)
    {
        // Rounding to whole pixels shifts a point by up to half a pixel, one reason why drag
        // results are compared with a tolerance of one and a half or two pixels. The result holds
        // only for the scene's current view, so it is worked out right before a drag.
        const wxPoint client(static_cast<int>(std::lround(S().SheetToWindowX(mmX))),
            static_cast<int>(std::lround(S().SheetToWindowY(mmY))));
        return m_canvas->ClientToScreen(client);
    }

    // Performs a complete left-button drag between two screen points. The stop at the midpoint
    // gives the canvas a move with the button held before the final one.
    void Drag(wxPoint from, wxPoint to)
    {
        wxUIActionSimulator sim;
        // MouseDown acts wherever the pointer is, so the pointer has to have arrived at the start
        // point first, or the press would pick something else.
        MovePointer(sim, from);
        sim.MouseDown();
        WaitForIdle();
        MovePointer(sim, (from + to) / 2);
        MovePointer(sim, to);
        // The release does not move the page: wait until the canvas has dragged to the end point, which a
        // loaded machine delivers late.
        const wxPoint end = m_canvas->ScreenToClient(to);
        // The scene keeps its positions in client pixels, hence the converted end point. Either
        // the last mouse position or the end of the drag may match, as both show that the final
        // move was handled.
        WaitFor([this, end] {
            CLayoutScene& scene = S();
            const auto at = [end](float x, float y) { return std::lround(x) == end.x && std::lround(y) == end.y; };
            return at(scene.MouseX(), scene.MouseY())
                || at(SceneTestAccess::DragEndX(scene), SceneTestAccess::DragEndY(scene));
        });
        sim.MouseUp();
        WaitForIdle();
    }

    // Frame and canvas belong to wxWidgets and are removed through Destroy, so these pointers must
    // not be deleted here.
    wxFrame* m_frame = nullptr;
    QELPreviewWindow* m_canvas = nullptr;
    std::unique_ptr<clPreviewMediator> m_mediator;
    RecordingLayoutTarget layout;
    FixedColorSource colour;
    StandInSession session;
    // The value -1 stands until BuildCollection has created the jobs.
    int container = -1, child = -1;
};

} // namespace

// The press lands 40 mm and 30 mm inside a 120 x 80 mm page, well away from its edges, so the drag
// moves the page and does not resize it.
TEST_F(PreviewMediatorWindowTest, DraggingAPageMovesItAndTellsTheLayoutGroup)
{
    const float ppm = S().PixelsPerMm();
    const float x0 = Page().x, y0 = Page().y;
    Drag(Screen(x0 + 40, y0 + 30), Screen(x0 + 40, y0 + 30) + wxPoint(60, 40));
    EXPECT_TRUE(Page().selected);
    // The pointer travels in pixels and the page in millimetres. At 2 pixels per millimetre, for
    // example, 60 pixels would be 30 mm, with 0.75 mm of tolerance.
    EXPECT_NEAR(x0 + 60 / ppm, Page().x, 1.5 / ppm);
    EXPECT_NEAR(y0 + 40 / ppm, Page().y, 1.5 / ppm);
    ASSERT_TRUE(layout.values.count(PageLayoutId::OffsetHorizontal));
    EXPECT_NEAR(Page().x, layout.values[PageLayoutId::OffsetHorizontal].value, 0.01);
    EXPECT_NEAR(Page().y, layout.values[PageLayoutId::OffsetVertical].value, 0.01);
    EXPECT_TRUE(m_canvas->IsLayoutModified());

    // Save Changes writes the layout back, and a reload shows the page where it was left.
    const float x = Page().x, y = Page().y;
    ASSERT_EQ(0, m_canvas->SaveNestingLayout());
    EXPECT_FALSE(m_canvas->IsLayoutModified());
    // Showing the same container again reads the placement from the tickets, so the comparison
    // below fails if saving cleared the modified flag without storing the position.
    ASSERT_EQ(0, m_canvas->ShowJob(container, true, false));
    EXPECT_NEAR(x, Page().x, 0.01);
    EXPECT_NEAR(y, Page().y, 0.01);
}

TEST_F(PreviewMediatorWindowTest, TheCornerHandleResizesAndTheLayoutGroupGetsTheSize)
{
    wxArrayInt jobs;
    jobs.Add(child);
    m_canvas->SelectPagesOfJobs(jobs);
    const float width = Page().width;
    const float ppm = S().PixelsPerMm();
    // The drag starts exactly on the corner and goes 50 pixels to the right only. Width is
    // therefore the measure to check; the height is left out.
    Drag(Screen(Page().x + Page().width, Page().y + Page().height),
        Screen(Page().x + Page().width, Page().y + Page().height) + wxPoint(50, 0));
    EXPECT_NEAR(width + 50 / ppm, Page().width, 2 / ppm);
    // Entry 6 carries the scale mode in index and entry 3 the width in value. Absolute mode goes
    // with a width in millimetres, taken from the page's image.
    ASSERT_TRUE(layout.values.count(6));
    EXPECT_EQ(ScaleModeAbsolute, layout.values[6].index);
    ASSERT_TRUE(layout.values.count(3));
    EXPECT_NEAR(Page().image.width, layout.values[3].value, 0.01);
}

TEST_F(PreviewMediatorWindowTest, TheCropToolCropsAndTheLayoutGroupGetsTheCrop)
{
    wxArrayInt jobs;
    jobs.Add(child);
    m_canvas->SelectPagesOfJobs(jobs);
    m_canvas->SetTool(LayoutToolCrop);
    const float ppm = S().PixelsPerMm();
    const float bottom = Page().y + Page().height;
    const float middle = Page().x + Page().width / 2;
    // Grabbing the middle of the bottom edge and going up 40 pixels touches one side only, so the
    // crop must grow by 40 / ppm there and nowhere else.
    Drag(Screen(middle, bottom), Screen(middle, bottom) + wxPoint(0, -40));
    EXPECT_NEAR(40 / ppm, Page().cropBottom, 2 / ppm);
    // The bottom crop is the page's bottom field (it once landed in the right one, and so in the ticket's right crop).
    ASSERT_TRUE(layout.values.count(PageLayoutId::CropBottom));
    EXPECT_NEAR(Page().cropBottom, layout.values[PageLayoutId::CropBottom].value, 0.01);
    // The other sides may be left unwritten or be written as zero; both are correct. The count
    // check also avoids creating entries by reading them.
    for (const int other : { PageLayoutId::CropLeft, PageLayoutId::CropRight, PageLayoutId::CropTop }) {
        if (layout.values.count(other)) {
            EXPECT_NEAR(0, layout.values[other].value, 0.01) << other;
        }
    }
}

TEST_F(PreviewMediatorWindowTest, PageControlsReachTheCanvas)
{
    wxArrayInt jobs;
    jobs.Add(child);
    m_canvas->SelectPagesOfJobs(jobs);
    // One edited colour value goes to the selected pages, the others stay as each page has them.
    Page().colorAdjust.red = 30;
    // The source offers a red of -70 next to the brightness of 40, but only the brightness control
    // is announced. Red must stay at the page's own 30, which shows that the rest of the set was
    // not copied over.
    colour.settings.enabled = 1;
    colour.settings.mode = 2;
    colour.settings.brightness = 40;
    colour.settings.red = -70;
    m_mediator->OnPageControlChanged(ColorAdjustmentId::BrightnessField, nullptr, 40, 40, wxString(), 0);
    EXPECT_EQ(40, Page().colorAdjust.brightness);
    EXPECT_EQ(30, Page().colorAdjust.red);
    EXPECT_TRUE(m_canvas->IsLayoutModified());
    // A crop typed into the page reaches the same side on the canvas.
    struct CropCase {
        int control;
        // The member pointer ties each control to the one field it may change, so a mix-up of two
        // sides shows at the first side affected.
        float LayoutPage::*side;
    };
    const CropCase crops[] = { { PageLayoutId::CropTop, &LayoutPage::cropTop },
        { PageLayoutId::CropLeft, &LayoutPage::cropLeft }, { PageLayoutId::CropRight, &LayoutPage::cropRight },
        { PageLayoutId::CropBottom, &LayoutPage::cropBottom } };
    for (const CropCase& crop : crops) {
        SCOPED_TRACE(crop.control);
        m_mediator->OnPageControlChanged(crop.control, nullptr, 0, 12.5, wxString(), 0);
        EXPECT_NEAR(12.5, Page().*crop.side, 0.01);
    }
    // The nesting gaps.
    m_mediator->OnPageControlChanged(CollectionId::HorizontalGap, nullptr, 0, 7.0, wxString(), 0);
    float gx = 0, gy = 0;
    m_canvas->GetNestingGaps(gx, gy);
    EXPECT_FLOAT_EQ(7.0f, gx);
    // After Clear nothing reaches the canvas any more.
    m_mediator->Clear();
    // The new gap of 9 differs from the 7 set before, so a value that still got through would be
    // noticed.
    m_mediator->OnPageControlChanged(CollectionId::HorizontalGap, nullptr, 0, 9.0, wxString(), 0);
    m_canvas->GetNestingGaps(gx, gy);
    EXPECT_FLOAT_EQ(7.0f, gx);
}

// What each canvas notice writes into the page layout group, read from the selected page.
TEST_F(PreviewMediatorWindowTest, NoticesOfTheCanvasReachTheLayoutGroup)
{
    wxArrayInt jobs;
    jobs.Add(child);
    m_canvas->SelectPagesOfJobs(jobs);
    // The notice is sent straight to the mediator without a canvas event, so setUp puts the page
    // into the state the canvas would have left. It may be null when the starting page will do.
    struct Case {
        const char* name;
        int code;
        std::function<void()> setUp;
        std::function<void()> check;
    };
    // A missing entry is reported before the lookup, which would otherwise create it with index 0
    // and satisfy a check for 0.
    const auto index = [this](int kind) {
        EXPECT_TRUE(layout.values.count(kind)) << kind;
        return layout.values[kind].index;
    };
    const auto value = [this](int kind) {
        EXPECT_TRUE(layout.values.count(kind)) << kind;
        return layout.values[kind].value;
    };
    // An uncropped page must still have its four crops written as zero. Going through value()
    // tells a written zero from a missing one.
    const auto cropsWritten = [&] {
        for (const int side :
            { PageLayoutId::CropLeft, PageLayoutId::CropRight, PageLayoutId::CropTop, PageLayoutId::CropBottom })
            EXPECT_NEAR(0, value(side), 1e-6) << side;
    };
    const Case cases[] = {
        { "a zoom without a tool bar writes nothing", SceneCmdZoomIn, nullptr,
            [this] { EXPECT_TRUE(layout.values.empty()); } },
        { "a changed collection switches it to a manual layout", PreviewNotice::NestingChanged, nullptr,
            [this] { EXPECT_EQ(1, layout.manualSwitches); } },
        { "a placement writes alignment and offsets", PreviewNotice::PlacementChanged, nullptr,
            [&] {
                EXPECT_EQ(0, index(PageLayoutId::AlignHorizontal));
                EXPECT_EQ(0, index(PageLayoutId::AlignVertical));
                EXPECT_NEAR(Page().x, value(PageLayoutId::OffsetHorizontal), 0.01);
                EXPECT_NEAR(Page().y, value(PageLayoutId::OffsetVertical), 0.01);
            } },
        { "a placement at the bottom right", PreviewNotice::PlacementChanged,
            [this] { Page().alignment = PageAlignBottomRight; },
            [&] {
                EXPECT_EQ(Alignment::End, index(PageLayoutId::AlignHorizontal));
                EXPECT_EQ(Alignment::End, index(PageLayoutId::AlignVertical));
            } },
        { "a size change in factors writes the percentages", PreviewNotice::SizeChanged,
            [this] { Page().scaleMode = ScaleModeFactors; },
            [&] {
                // The page is placed at scale 1, so factor mode gives 100 percent for both
                // directions, where absolute mode would give millimetres.
                EXPECT_EQ(ScaleModeFactors, index(PageLayoutValue::PreviewScaleMode));
                EXPECT_NEAR(100, value(PageLayoutValue::PreviewWidth), 0.01);
                EXPECT_NEAR(100, value(PageLayoutValue::PreviewHeight), 0.01);
            } },
        { "a size change in millimetres writes the size", PreviewNotice::SizeChanged,
            [this] { Page().scaleMode = ScaleModeAbsolute; },
            [&] {
                EXPECT_EQ(ScaleModeAbsolute, index(PageLayoutValue::PreviewScaleMode));
                EXPECT_NEAR(Page().image.width, value(PageLayoutValue::PreviewWidth), 0.01);
                EXPECT_NEAR(Page().image.height, value(PageLayoutValue::PreviewHeight), 0.01);
            } },
        { "the first page in millimetres writes its size", PreviewNotice::FirstPageLoaded,
            [this] { Page().scaleMode = ScaleModeAbsolute; },
            [&] { EXPECT_NEAR(Page().image.width, value(PageLayoutValue::PreviewWidth), 0.01); } },
        { "the first page in factors writes nothing", PreviewNotice::FirstPageLoaded,
            [this] { Page().scaleMode = ScaleModeFactors; }, [this] { EXPECT_TRUE(layout.values.empty()); } },
        { "a scale or crop change writes the crop", PreviewNotice::ScaleOrCropChanged, nullptr, cropsWritten },
        { "no scaling", LayoutItem::NoScaling, nullptr,
            [&] {
                EXPECT_EQ(0, index(PageLayoutId::ScaleModeChoice));
                cropsWritten();
            } },
        { "fit to the media width", LayoutItem::FitToMediaWidth, nullptr,
            [&] {
                EXPECT_EQ(2, index(PageLayoutId::ScaleModeChoice));
                cropsWritten();
            } },
        { "proportional", LayoutItem::Proportional, [this] { Page().keepProportion = 1; },
            [&] { EXPECT_EQ(1, index(PageLayoutId::ProportionToggle)); } },
        { "a quarter turn", LayoutItem::Rotate90, [this] { Page().rotation = 90; },
            [&] {
                EXPECT_EQ(RotationMode::Quarter, index(PageLayoutId::RotationChoice));
                cropsWritten();
            } },
        { "a half turn", LayoutItem::Rotate180, [this] { Page().rotation = 180; },
            [&] { EXPECT_EQ(RotationMode::Half, index(PageLayoutId::RotationChoice)); } },
        { "the least media unturned", LayoutItem::MinimalMediaConsumption, [this] { Page().minimizeMedia = 1; },
            [&] { EXPECT_EQ(RotationMode::MinimalMedia, index(PageLayoutId::RotationChoice)); } },
        { "the least media turned three quarters", LayoutItem::MinimalMediaConsumption,
            [this] {
                // Both fields are set, and the turn wins: the choice shows three quarters. With
                // the flag alone, as in the case before, it shows the least media.
                Page().minimizeMedia = 1;
                Page().rotation = 270;
            },
            [&] { EXPECT_EQ(RotationMode::ThreeQuarters, index(PageLayoutId::RotationChoice)); } },
        { "a mirror across", LayoutItem::MirrorHorizontally, [this] { Page().mirrorH = 1; },
            [&] {
                EXPECT_EQ(1, index(PageLayoutId::MirrorHorizontal));
                EXPECT_EQ(0u, layout.values.count(PageLayoutId::MirrorVertical));
            } },
        { "a mirror down", LayoutItem::MirrorVertically, nullptr,
            [&] { EXPECT_EQ(0, index(PageLayoutId::MirrorVertical)); } },
        { "aligned right", LayoutItem::AlignRight, nullptr,
            [&] {
                float left = 0, top = 0, right = 0, bottom = 0;
                m_canvas->GetMediaMargins(left, top, right, bottom);
                // The page's own alignment is not changed for this case, so the choice follows
                // from the command itself. The offset written with it is the right media margin.
                EXPECT_EQ(Alignment::End, index(PageLayoutId::AlignHorizontal));
                EXPECT_NEAR(right, value(PageLayoutId::OffsetHorizontal), 0.01);
            } },
        { "centred down", LayoutItem::AlignCenterVertically, nullptr,
            [&] {
                float left = 0, top = 0, right = 0, bottom = 0;
                m_canvas->GetMediaMargins(left, top, right, bottom);
                EXPECT_EQ(Alignment::Center, index(PageLayoutId::AlignVertical));
                EXPECT_NEAR(top, value(PageLayoutId::OffsetVertical), 0.01);
            } },
        { "inverted", LayoutItem::Invert, [this] { Page().invert = 1; },
            [&] { EXPECT_EQ(1, index(PageLayoutId::Invert)); } },
        { "a reset page", LayoutItem::ResetPage, nullptr,
            [&] {
                EXPECT_NEAR(100, value(PageLayoutId::Width), 1e-6);
                EXPECT_NEAR(100, value(PageLayoutId::Height), 1e-6);
                EXPECT_EQ(1, index(PageLayoutId::KeepProportionCheck));
                EXPECT_EQ(0, index(PageLayoutId::RotationChoice));
                EXPECT_EQ(0, index(PageLayoutId::Invert));
                cropsWritten();
            } },
    };
    // The copy is taken after the selection, so restoring it also restores the selected state the
    // mediator depends on.
    const LayoutPage start = Page();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page() = start;
        layout.values.clear();
        layout.manualSwitches = 0;
        if (c.setUp)
            c.setUp();
        m_mediator->OnPreviewCommand(c.code);
        c.check();
    }
}

// What each page control does to the selected page of the canvas.
TEST_F(PreviewMediatorWindowTest, PageControlsChangeTheSelectedPage)
{
    wxArrayInt jobs;
    jobs.Add(child);
    m_canvas->SelectPagesOfJobs(jobs);
    // A control reports a whole number and a real one, and which counts depends on the control. A
    // sheetLevel of 0 addresses the page and 1 the sheet.
    struct Case {
        const char* name;
        int control;
        int intValue;
        double realValue;
        int sheetLevel;
        std::function<void()> check;
    };
    const auto rearranged = [this] { EXPECT_EQ(1, layout.rearranged); };
    const Case cases[] = {
        { "the product type without preferences open", ApplicationId::ProductTypeChoice, 1, 0, 0,
            [this] { EXPECT_TRUE(layout.values.empty()); } },
        { "a mirror across", PageLayoutId::MirrorHorizontal, 1, 0, 0,
            [this] {
                EXPECT_EQ(1, Page().mirrorH);
                // Mirroring also writes crop values back to the layout group, so the entry must
                // exist although no crop control was touched.
                EXPECT_EQ(1u, layout.values.count(PageLayoutId::CropLeft));
            } },
        { "a mirror down", PageLayoutId::MirrorVertical, 1, 0, 0, [this] { EXPECT_EQ(1, Page().mirrorV); } },
        { "a horizontal offset", PageLayoutId::OffsetHorizontal, 0, 30, 0,
            [this] { EXPECT_NEAR(30, Page().x, 0.01); } },
        { "a vertical offset", PageLayoutId::OffsetVertical, 0, 25, 0, [this] { EXPECT_NEAR(25, Page().y, 0.01); } },
        { "a rotation writes the scale and the crop back", PageLayoutId::RotationChoice, RotationMode::Quarter, 0, 0,
            [this] { EXPECT_EQ(1u, layout.values.count(PageLayoutId::CropBottom)); } },
        { "a right alignment", PageLayoutId::AlignHorizontal, Alignment::End, 0, 0,
            [this] { EXPECT_EQ(Alignment::End, layout.values[PageLayoutId::AlignHorizontal].index); } },
        { "an alignment out of range", PageLayoutId::AlignVertical, 7, 0, 0,
            [this] { EXPECT_TRUE(layout.values.empty()); } },
        { "a width in factors scales the page", PageLayoutId::Width, 0, 50, 0,
            [this] { EXPECT_NEAR(60, Page().image.width, 0.5); } },
        { "crop marks on the page", CropMarksId::TypeChoice, 1, 0, 0,
            [&] {
                EXPECT_EQ(1, Page().cropMarks.type);
                rearranged();
            } },
        { "crop marks on the sheet", CropMarksId::TypeChoice, 1, 0, 1,
            [&] {
                EXPECT_EQ(1, S().SheetCropMarks().type);
                // The same control with sheetLevel 1 must leave the page's own marks at 0 and
                // change only those of the sheet.
                EXPECT_EQ(0, Page().cropMarks.type);
                rearranged();
            } },
        { "a footer gap on the page", FooterId::Distance, 0, 4.5, 0,
            [&] {
                EXPECT_NEAR(4.5, Page().footer.jobToFooterGap, 1e-4);
                rearranged();
            } },
        { "a footer text", FooterId::CustomText, 0, 0, 0, rearranged },
        { "a footer logo", FooterId::ImageCheck, 0, 0, 0, rearranged },
        { "a hidden control strip", ControlStripId::ChartChoice, -1, 0, 0,
            [&] {
                EXPECT_FALSE(Page().strip1.shown);
                rearranged();
            } },
        { "a manual layout", CollectionId::ManualLayout, 1, 0, 0, [this] { EXPECT_TRUE(S().IsManualLayout()); } },
        { "a vertical gap", CollectionId::VerticalGap, 0, 5, 0,
            [this] {
                float gx = 0, gy = 0;
                m_canvas->GetNestingGaps(gx, gy);
                EXPECT_FLOAT_EQ(5.0f, gy);
            } },
        { "a control nobody handles", FooterId::Spacer, 1, 1, 0,
            [this] {
                // An unknown control must have no side effect: neither a written value nor a new
                // arrangement of the collection.
                EXPECT_TRUE(layout.values.empty());
                EXPECT_EQ(0, layout.rearranged);
            } },
    };
    // Only the page is put back between cases. Sheet marks, gaps and the manual layout keep what
    // an earlier case set, so a new case must not count on their defaults.
    const LayoutPage start = Page();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page() = start;
        // The mode decides how a width is read. In factors, 50 means 50 percent, so the 120 mm
        // image becomes 60 mm wide, the number the width case expects.
        Page().scaleMode = ScaleModeFactors;
        layout.values.clear();
        layout.rearranged = 0;
        m_mediator->OnPageControlChanged(c.control, m_frame, c.intValue, c.realValue, wxString(), c.sheetLevel);
        c.check();
    }
}
