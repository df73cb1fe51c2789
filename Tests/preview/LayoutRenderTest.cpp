// Drawing a frame and the mouse tools of the layout scene, on the recording OpenGL double.
#include "SceneFixture.h"
#include "SceneTestAccess.h"
#include "preview/LayoutGeometry.h"

#include <cmath>
#include <functional>

using Shape = RecordingSceneGL::Shape;

namespace {

// Registers `count` plain white 8 x 8 glyphs, so that text has a texture for every slot.
void AddGlyphs(CLayoutScene& scene, int count)
{
    // 8 x 8 pixels of 4 bytes make 256 bytes of 255, an opaque white image.
    std::vector<std::uint8_t> white(8 * 8 * 4, 255);
    // Slots are numbered in the order of registration, so a count of 84 fills slots 0 to 83. The
    // pictures are identical, and a test can tell two slots apart only by their texture names.
    for (int i = 0; i < count; ++i)
        scene.AddGlyphImage(white.data(), 8, 8, 4);
}

} // namespace

TEST_F(SceneTest, AFrameDrawsTheSheetThePagesAndTheirPlaceholders)
{
    // The index that AddPage returns is what P() takes to find the page again; the second page is
    // added without keeping its index because it is checked only through what was drawn.
    const int withPicture = AddPage(0, 20, 20, 100, 80, 1, 1, 0, 16);
    AddPage(0, 150, 20, 100, 80, 2);
    scene->Render();
    const auto quads = gl->Find(Shape::Quad);
    // Two pages but one textured quad: the page without a picture must not reach the quad path.
    // ASSERT rather than EXPECT, since quads[0] is read next.
    ASSERT_EQ(1u, quads.size());
    EXPECT_EQ(P(0, withPicture).image.TextureName(), quads[0].texture);
    // The uncropped, unmirrored picture spans its whole texture, so its first edge is at 0 and its
    // last at 1.
    EXPECT_FLOAT_EQ(0, quads[0].s0);
    EXPECT_FLOAT_EQ(1, quads[0].t1);
    // The page without a picture is a light grey rectangle of its picture's size.
    const auto grey = gl->Find(Shape::Fill, 0.85f, 0.85f, 0.85f);
    ASSERT_EQ(1u, grey.size());
    EXPECT_NEAR(100 * scene->PixelsPerMm(), grey[0].x1 - grey[0].x0, 0.01);
    // The sheet is a white rectangle with a black outline.
    const SceneRect sheet = scene->SheetPixelRect();
    // Other things may be filled in white too, so the sheet's rectangle is searched for by its
    // corner and right edge instead of being taken from a fixed place in the list.
    bool white = false;
    for (const auto& p : gl->Find(Shape::Fill, 1, 1, 1))
        white = white || (p.x0 == sheet.x && p.y0 == sheet.y && p.x1 == sheet.x + sheet.w);
    EXPECT_TRUE(white);
    EXPECT_FALSE(gl->Find(Shape::Loop, 0, 0, 0).empty());
}

TEST_F(SceneTest, CropsMirrorsAndSelectionShowInTheQuadAndFrame)
{
    const int i = AddPage(0, 20, 20, 100, 80, 1, 1, 0, 16);
    LayoutPage& p = P(0, i);
    // A left crop is held in two fields that must agree: 10 mm go to cropLeft and the same 10 come
    // off the visible image width, leaving 90 of 100. The fields are written directly here, so
    // UpdatePageFrame has to follow before the page is drawn.
    p.cropLeft = 10;
    p.image.width -= 10;
    p.mirrorH = 1;
    p.selected = 1;
    scene->UpdatePageFrame(p);
    scene->Render();
    const auto quads = gl->Find(Shape::Quad);
    ASSERT_FALSE(quads.empty());
    // Mirrored: the left edge shows the right end of the visible part.
    EXPECT_NEAR(1.0, quads[0].s0, 1e-5);
    // The crop hides the first 10 of 100 mm, so the visible part runs from 0.1 to 1.0 of the
    // texture; mirroring swaps the two ends.
    EXPECT_NEAR(0.1, quads[0].s1, 1e-5);
    // Selected: a blue frame and white handles.
    EXPECT_FALSE(gl->Find(Shape::Loop, 0, 0.22f, 0.58f).empty());
    // The sheet is itself a white fill, so five of them leave at least four for the handles.
    EXPECT_GE(gl->Find(Shape::Fill, 1, 1, 1).size(), 5u);
}

TEST_F(SceneTest, GuidesGridAndRulersAreDrawnInTheirColours)
{
    AddPage(0, 20, 20, 100, 80);
    AddGlyphs(*scene, 84);
    // The first number of a guide is its horizontal flag and the second its position in sheet
    // millimetres: a horizontal guide at 50 and a vertical one at 70. They are drawn in this
    // order, which lets guides[0] be checked against y = 50.
    SceneTestAccess::PlaceGuides(*scene, { { 1, 50.0f }, { 0, 70.0f } });
    scene->SetGridShown(true);
    scene->SetRulers(1, 1);
    scene->Render();
    const auto guides = gl->Find(Shape::Line, 0.94f, 0.1f, 0.45f);
    ASSERT_EQ(2u, guides.size());
    // 0x3333 is the bit pattern 0011 repeated, so the guide is dashed with two units on and two
    // off.
    EXPECT_EQ(0x3333, guides[0].stipple);
    EXPECT_NEAR(scene->SheetToWindowY(50), guides[0].y0, 1e-3);
    EXPECT_FALSE(gl->Find(Shape::Line, 0.8f, 0.8f, 0.8f).empty());
    // The ruler bands in the ruler colour, black ticks, and their labels as glyph quads.
    EXPECT_FALSE(gl->Find(Shape::Fill, 1, 1, 1).empty());
    // Grid, outline and ruler lines share one list, so a tick of the top ruler is recognised by
    // its shape: black, vertical and ending at y = 14.
    int ticks = 0;
    for (const auto& line : gl->Find(Shape::Line, 0, 0, 0))
        ticks += (line.y1 == 14 && line.x0 == line.x1) ? 1 : 0;
    EXPECT_GT(ticks, 10);
    EXPECT_GT(gl->Find(Shape::Quad).size(), 3u);
}

TEST_F(SceneTest, AnEmptySceneShowsOnlyTheHint)
{
    AddGlyphs(*scene, 84);
    scene->Render();
    const auto quads = gl->Find(Shape::Quad);
    ASSERT_EQ(1u, quads.size());
    // With no page there is no picture quad, so the single quad must be the hint, which lives in
    // glyph slot 82. That is why at least 83 glyphs have to be registered first.
    EXPECT_EQ(SceneTestAccess::GlyphImages(*scene)[82].TextureName(), quads[0].texture);
}

// DrawText reports the size of what it drew through its w and h arguments, so the advances can be
// read without looking at the quads.
TEST_F(SceneTest, TheFontAdvancesByItsTable)
{
    AddGlyphs(*scene, 84);
    struct Case {
        const char* text;
        float width;
    } cases[] = { { "W", 10 }, { "i", 2 }, { "l", 2 }, { "Wil", 14 }, { "a b", 6 + 5 + 6 }, { "\x01", 9 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float w = 0, h = 0;
        scene->DrawText(0, 0, 1, false, 0, w, h, c.text);
        EXPECT_FLOAT_EQ(c.width, w);
        EXPECT_FLOAT_EQ(8, h);
    }
    float w = 0, h = 0;
    scene->DrawText(0, 0, 1, false, 0, w, h, "ab\ncd");
    // One line is 8 high and two are 18, so the second line starts 10 below the first.
    EXPECT_FLOAT_EQ(18, h);
    // A space advances 5 pixels at every scale.
    float w2 = 0;
    scene->DrawText(0, 0, 2, false, 0, w, h, "a");
    scene->DrawText(0, 0, 2, false, 0, w2, h, "a a");
    // The expected width is built from the measured width of "a" at the same scale, so this pins
    // the space alone: were it scaled as well, the sum would be 5 too large.
    EXPECT_FLOAT_EQ(w + 5 + w, w2);
}

TEST_F(SceneTest, LabelBoxesAreMultiplesOfFivePixels)
{
    AddGlyphs(*scene, 84);
    for (const char* text : { "1", "12", "x:12.50 mm", "W" }) {
        SCOPED_TRACE(text);
        // The recorder keeps adding to its list, so without this boxes[0] would still be the box
        // of the first label on every later pass.
        gl->primitives.clear();
        scene->DrawLabel(100, 100, 1, 200, text, 0, 0, false, true);
        const auto boxes = gl->Find(Shape::Fill, 1, 1, 1);
        ASSERT_FALSE(boxes.empty());
        const float width = boxes[0].x1 - boxes[0].x0;
        // The remainder is compared with 0, so the width must be an exact multiple: a box just
        // short of 15 would leave nearly 5 and fail.
        EXPECT_FLOAT_EQ(0, std::fmod(width, 5.0f));
    }
}

TEST_F(SceneTest, GridAndRulerStepsFollowTheZoom)
{
    float minor = 0, major = 0;
    // The scale and the unit are set directly, past any view update, so they must be in place
    // before GridSpacing or ChooseRulerScale is called, which work from the current values.
    SceneTestAccess::PixelsPerMm(*scene) = 0.2f;
    SceneTestAccess::GridSpacingCode(*scene) = 0;
    scene->GridSpacing(minor, major);
    // 10 mm are 2 pixels here, and doubling goes 2, 4, 8.
    EXPECT_FLOAT_EQ(8, major); // 10 mm * 0.2 doubled until at least 5 pixels
    EXPECT_LT(minor, 5); // too dense: no minor lines
    SceneTestAccess::PixelsPerMm(*scene) = 1;
    SceneTestAccess::DisplayUnit(*scene) = 0;
    const CLayoutScene::RulerScale mm = scene->ChooseRulerScale();
    // At one pixel per millimetre a labelled step is 50 pixels, and its 10 ticks fall 5 mm apart.
    EXPECT_DOUBLE_EQ(50, mm.stepMm);
    EXPECT_EQ(10, mm.ticks);
    SceneTestAccess::DisplayUnit(*scene) = 2;
    SceneTestAccess::PixelsPerMm(*scene) = 72 / 25.4f; // 72 pixels an inch
    const CLayoutScene::RulerScale inch = scene->ChooseRulerScale();
    // At 72 pixels an inch each inch gets a label, and 8 ticks put the marks an eighth of an inch,
    // or 9 pixels, apart.
    EXPECT_DOUBLE_EQ(1, inch.stepUnits);
    EXPECT_EQ(8, inch.ticks);
    EXPECT_EQ("1/2", scene->RulerLabel(0.5, true));
    EXPECT_EQ("3", scene->RulerLabel(3, true));
}

// The left ruler stacks its label's characters: a fraction keeps its slash and a decimal its point there, so that
// a stacked half does not read as twelve, nor 2.5 cm as twenty-five.
TEST_F(SceneTest, RulerLabelsReadTheSameOnBothRulers)
{
    // The unit codes in the table are 1 for centimetres, 2 for inches, 3 for metres and 4 for
    // feet. The value is in that unit, not in millimetres.
    struct Case {
        const char* name;
        int unit;
        double value;
        const char* top;
        const char* left;
    };
    // Fractions of an inch or foot drop the whole part on both rulers, so 2.25 reads "1/4".
    // Decimals differ: the top ruler drops the whole part and the left one keeps it, so 2.5 cm is
    // ".5" above and "2.5" at the side. Metres are written with three decimals, so 1.05 ends in
    // ".050".
    const Case cases[] = {
        { "whole inch", 2, 3, "3", "3" },
        { "half inch", 2, 0.5, "1/2", "1/2" },
        { "quarter past two inches", 2, 2.25, "1/4", "1/4" },
        { "three eighths", 2, 0.375, "3/8", "3/8" },
        { "half foot", 4, 0.5, "1/2", "1/2" },
        { "whole centimetre", 1, 4, "4", "4" },
        { "two and a half centimetres", 1, 2.5, ".5", "2.5" },
        { "metres keep their leading zero", 3, 1.05, ".050", "1.050" },
        { "a quarter metre", 3, 0.25, ".250", "0.250" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTestAccess::DisplayUnit(*scene) = c.unit;
        // The flag chooses the ruler: true gives the top one's label, false the left one's.
        EXPECT_EQ(c.top, scene->RulerLabel(c.value, true));
        EXPECT_EQ(c.left, scene->RulerLabel(c.value, false));
    }
}

// Mouse tests share one page that covers 40 to 140 mm across and 40 to 120 mm down; the
// coordinates in the tests below are chosen from these edges. Its picture is uncropped and the
// page starts unselected.
class SceneMouseTest : public SceneTest {
protected:
    SceneMouseTest()
    {
        // The scene is used in a constructor, so the base fixture has to create it in its own
        // constructor: GoogleTest calls SetUp only after construction, which would be too late.
        index = AddPage(0, 40, 40, 100, 80, 1, 1, 0, 16);
        // Snapping and margins could pull a dragged edge away from where the pointer left it, and
        // the tests expect the pointer's exact distance.
        scene->SetSnapToGuides(false);
        scene->SetMargins(0, 0, 0, 0);
    }
    // The result depends on the view at the moment of the call, so a point taken before a zoom,
    // scroll or ruler change no longer marks the same millimetre afterwards.
    ScenePoint Px(float mmX, float mmY) const { return scene->SheetToWindow(ScenePoint { mmX, mmY }); }
    // Plays a whole gesture in window pixels: a single press, a move to the halfway point, a move
    // to the end and the release there. The last move and the release share a position, so the
    // release adds no distance.
    void Drag(ScenePoint from, ScenePoint to)
    {
        scene->OnMouseDown(from.x, from.y, 1);
        scene->OnMouseDrag((from.x + to.x) / 2, (from.y + to.y) / 2);
        scene->OnMouseDrag(to.x, to.y);
        scene->OnMouseUp(to.x, to.y);
    }
    int index = 0;
};

TEST_F(SceneMouseTest, ADragMovesTheSelectedPage)
{
    // The page is not selected beforehand, so the press has to select it and the same gesture then
    // moves it: 30 mm to the right takes x from 40 to 70.
    Drag(Px(90, 80), Px(120, 80));
    const LayoutPage& p = P(0, index);
    EXPECT_TRUE(p.selected);
    EXPECT_NEAR(70, p.x, 0.01);
    EXPECT_NEAR(40, p.y, 0.01);
    // Masked, because the press also selects the page and may raise further flags; the three bits
    // must all be set.
    EXPECT_EQ((SceneChangePageSettings | SceneChangeExtent | SceneChangePosition),
        scene->ChangeFlags() & (SceneChangePageSettings | SceneChangeExtent | SceneChangePosition));
    EXPECT_EQ(DragMode::None, scene->ActiveDragMode());
}

TEST_F(SceneMouseTest, TheCornerHandleResizesInProportion)
{
    P(0, index).selected = 1;
    const float width = P(0, index).width;
    // The pointer takes the bottom right corner and moves sideways only. Width grows from 100 to
    // 120, and the height follows in proportion to 80 * 120 / 100 = 96 although the pointer never
    // moved down.
    Drag(Px(140, 120), Px(160, 120));
    const LayoutPage& p = P(0, index);
    EXPECT_NEAR(width + 20, p.width, 0.5);
    EXPECT_NEAR(80 * (width + 20) / width, p.height, 0.5);
    EXPECT_EQ(ScaleModeAbsolute, p.scaleMode);
}

TEST_F(SceneMouseTest, TheCropToolCropsAtAnEdgeHandle)
{
    P(0, index).selected = 1;
    scene->SetTool(LayoutToolCrop);
    // (90, 120) is the middle of the bottom edge. Moving it up 20 mm hides 20 mm of picture, so
    // cropBottom becomes 20 and the visible height 80 - 20 = 60.
    Drag(Px(90, 120), Px(90, 100));
    const LayoutPage& p = P(0, index);
    EXPECT_NEAR(20, p.cropBottom, 0.5);
    EXPECT_NEAR(60, p.image.height, 0.5);
}

TEST_F(SceneMouseTest, RulersMakeGuidesAndTakeThemBack)
{
    scene->SetRulers(1, 1);
    // The view is brought up to date with the rulers on before Px is called, so that the target is
    // computed with the mapping the drag will meet.
    scene->UpdateView();
    // Window pixels, not millimetres: y = 5 lies within the top ruler's band.
    const ScenePoint onTop { 200, 5 };
    const ScenePoint target = Px(60, 70);
    Drag(onTop, target);
    ASSERT_EQ(1, scene->GuideCount());
    // A guide from the top ruler is horizontal, so it takes the y of the drop point, 70, and the x
    // of 60 plays no part.
    EXPECT_EQ(1, scene->GuideAt(0).horizontal);
    EXPECT_NEAR(70, scene->GuideAt(0).position, 0.5);
    // Dragged back onto the ruler, the guide goes.
    const float y = scene->SheetToWindowY(scene->GuideAt(0).position);
    Drag(ScenePoint { 300, y }, ScenePoint { 300, 5 });
    EXPECT_EQ(0, scene->GuideCount());
}

TEST_F(SceneMouseTest, CursorsFollowWhatIsUnderThePointer)
{
    P(0, index).selected = 1;
    const ScenePoint corner = Px(140, 120);
    scene->OnMouseHover(corner.x, corner.y);
    // The numbers are cursor codes. The same corner gives 10 for resizing and 14 for cropping, so
    // the tool counts as well as the place under the pointer.
    EXPECT_EQ(10, scene->WantedCursor());
    scene->SetTool(LayoutToolCrop);
    scene->OnMouseHover(corner.x, corner.y);
    EXPECT_EQ(14, scene->WantedCursor());
    scene->SetTool(LayoutToolZoom);
    const ScenePoint inside = Px(90, 80);
    scene->OnMouseHover(inside.x, inside.y);
    EXPECT_EQ(1, scene->WantedCursor());
    scene->SetTool(LayoutToolMove);
    scene->OnMouseHover(inside.x, inside.y);
    // 4 is the hand at rest; while it pans, the cursor becomes 5, as the sequence test below
    // checks.
    EXPECT_EQ(4, scene->WantedCursor());
}

TEST_F(SceneMouseTest, ARotationSnapsToQuartersAndAnimates)
{
    P(0, index).selected = 1;
    // 4.5 pixels expressed in millimetres, so that the distance from the corner stays the same on
    // screen whatever the zoom. Twice that puts the press 9 pixels left of the top right corner,
    // on the top edge.
    const float t = 4.5f / scene->PixelsPerMm();
    const ScenePoint zone = Px(140 - 2 * t, 40);
    scene->OnMouseDown(zone.x, zone.y, 1);
    // The rest makes sense only if the press started a rotation, so the test stops here otherwise.
    ASSERT_EQ(DragMode::Rotate, scene->ActiveDragMode());
    // A quarter turn clockwise about the page centre.
    const float cx = SceneTestAccess::RotateCentreX(*scene), cy = SceneTestAccess::RotateCentreY(*scene);
    // The arm from the centre to the press. Window y grows downwards, so turning (gx, gy) into
    // (-gy, gx) is clockwise on screen: an arm pointing right, (1, 0), becomes (0, 1), pointing
    // down.
    const float gx = zone.x - cx, gy = zone.y - cy;
    scene->OnMouseDrag(cx - gy, cy + gx);
    scene->OnMouseUp(cx - gy, cy + gx);
    EXPECT_FLOAT_EQ(90, P(0, index).rotation);
    EXPECT_EQ(6, P(0, index).animKind);
    scene->Render();
    EXPECT_EQ(1, scene->IsAnimating());
    // Moves the test's clock on, so the next frame finds the animation's time used up. Three
    // frames are needed to see it all: one during the animation, one that ends it and one after
    // it.
    tick += 10;
    scene->Render(); // the frame that ends the animation still counts as animated
    EXPECT_EQ(-1, P(0, index).animKind);
    scene->Render();
    EXPECT_EQ(0, scene->IsAnimating());
}

// Press, drag and release sequences of every mouse tool, each with the state it leaves.
class SceneMouseSequenceTest : public SceneMouseTest {
protected:
    // A pointer step: where is in sheet millimetres unless `pixels` says window pixels.
    struct Step {
        // Down and DoubleClick both become a press, with click counts 1 and 2. DoubleClick sends
        // no release of its own.
        enum Kind { Down, DoubleClick, Move, Up } kind;
        float x, y;
        bool pixels = false;
    };
    // One gesture with its preparation and its checks. setUp may be null when the fresh scene will
    // do. Both functions run after Reset has replaced the scene, so they must look the page up
    // through Pg() and not hold a reference to an earlier one.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<Step> steps;
        std::function<void()> check;
    };

    void Play(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            // Converted step by step through the view as it is then, so millimetre points stay on
            // target if an earlier step moved the view. Panning gestures use pixels for the same
            // reason: the view slides under the pointer, and a millimetre point would slide along
            // with it.
            const ScenePoint at = step.pixels ? ScenePoint { step.x, step.y } : Px(step.x, step.y);
            switch (step.kind) {
            case Step::Down:
                scene->OnMouseDown(at.x, at.y, 1);
                break;
            case Step::DoubleClick:
                scene->OnMouseDown(at.x, at.y, 2);
                break;
            case Step::Move:
                scene->OnMouseDrag(at.x, at.y);
                break;
            case Step::Up:
                scene->OnMouseUp(at.x, at.y);
                break;
            }
        }
    }

    // A fresh scene with the one page, its picture unselected, at the fixture's view.
    void Reset()
    {
        // Replacing the scene clears the tool, held keys, rulers, guides and change flags of the
        // case before, so the order of the cases does not matter.
        MakeScene(810, 610);
        index = AddPage(0, 40, 40, 100, 80, 1, 1, 0, 16);
        scene->SetSnapToGuides(false);
        scene->SetMargins(0, 0, 0, 0);
    }

    LayoutPage& Pg() { return P(0, index); }
    // Hides the Drag of the base class: this one only builds the list of steps, and nothing
    // reaches the scene until Play runs it.
    static std::vector<Step> Drag(float x0, float y0, float x1, float y1, bool pixels = false)
    {
        return { { Step::Down, x0, y0, pixels }, { Step::Move, (x0 + x1) / 2, (y0 + y1) / 2, pixels },
            { Step::Move, x1, y1, pixels }, { Step::Up, x1, y1, pixels } };
    }
    static std::vector<Step> Click(float x, float y) { return { { Step::Down, x, y }, { Step::Up, x, y } }; }
    void SelectPage() { Pg().selected = 1; }
    // A vertical cut line at 100 mm across the whole sheet, splitting one region in two.
    void AddCutLineAt100()
    {
        // A region must exist before a line can cut it. The one here covers the 297 x 420 mm
        // sheet; the cut leaves items[0] from 0 to 100 and items[1] from 100 to 297, which the
        // objects tool cases rely on.
        RectObject whole { 0, 0, 297, 420, 1, 0, 0 };
        AddRectObject(&SceneTestAccess::RectObjects(*scene), whole);
        LineObject line;
        line.position = 100;
        line.start = 0;
        line.end = 420;
        // A failed ASSERT leaves only this helper, not the test, so the case would still go on to
        // its steps and checks.
        ASSERT_EQ(0, scene->AddCutLine(&SceneTestAccess::RectObjects(*scene), &SceneTestAccess::LineObjects(*scene), line));
    }
    // Carry a starting value from a case's setUp to its check. Reset does not clear them, so a
    // case that reads one must set it first.
    float zoomBefore = 0, scrollXBefore = 0;
    int redraws = 0;
};

TEST_F(SceneMouseSequenceTest, EachToolLeavesTheStateItsGestureMeans)
{
    const auto noDrag = [this] { EXPECT_EQ(DragMode::None, scene->ActiveDragMode()); };
    // The lambdas capture noDrag by reference, which holds because the table and noDrag both live
    // until the end of this test body.
    const Case cases[] = {
        { "a click on the empty sheet drops the selection", [this] { SelectPage(); }, Click(200, 300),
            [&] {
                EXPECT_FALSE(Pg().selected);
                // Compared without a mask, so the case also fails if the click raises any other
                // flag.
                EXPECT_EQ(SceneChangeSelection | SceneChangePageSettings, scene->ChangeFlags());
                noDrag();
            } },
        { "a click on a page selects it and keeps it in place", nullptr, Click(90, 80),
            [&] {
                EXPECT_TRUE(Pg().selected);
                EXPECT_FLOAT_EQ(40, Pg().x);
                noDrag();
            } },
        { "a shift click takes a selected page out of the selection",
            [this] {
                SelectPage();
                SceneTestAccess::ShiftDown(*scene) = true;
            },
            Click(90, 80), [&] { EXPECT_FALSE(Pg().selected); } },
        { "a band from the empty sheet selects the pages it touches", nullptr, Drag(20, 20, 60, 60),
            [&] {
                // The band ends at 60, 60 and covers just the page's top left corner, so touching
                // is enough and the page need not lie inside.
                EXPECT_TRUE(Pg().selected);
                EXPECT_FLOAT_EQ(40, Pg().x);
                EXPECT_EQ(SceneChangeSelection | SceneChangePageSettings, scene->ChangeFlags());
                // A negative end shows that the band has been put away with the release.
                EXPECT_LT(SceneTestAccess::DragEndX(*scene), 0);
                noDrag();
            } },
        { "a band that misses every page selects none", [this] { SelectPage(); }, Drag(200, 200, 220, 220),
            [&] { EXPECT_FALSE(Pg().selected); } },
        { "a drag back to its start leaves the page and the sheet as they were",
            [this] {
                SelectPage();
                // Flags raised while preparing the scene are taken away first, so that the check
                // sees what the gesture itself leaves.
                scene->TakeChangeFlags();
            },
            { { Step::Down, 90, 80 }, { Step::Move, 110, 90 }, { Step::Move, 90, 80 }, { Step::Up, 90, 80 } },
            [&] {
                EXPECT_FLOAT_EQ(40, Pg().x);
                EXPECT_FLOAT_EQ(40, Pg().y);
                EXPECT_EQ(0, scene->ChangeFlags() & SceneChangePageSettings);
                noDrag();
            } },
        { "the hand tool pans the view and keeps the pages",
            [this] {
                scene->SetTool(LayoutToolMove);
                scrollXBefore = scene->ScrollX();
            },
            Drag(400, 300, 450, 330, true),
            [&] {
                // 50 pixels of pointer travel become 50 / PixelsPerMm() millimetres of scroll, so
                // the sheet keeps pace with the pointer at any zoom.
                EXPECT_NEAR(scrollXBefore + 50 / scene->PixelsPerMm(), scene->ScrollX(), 1e-3);
                EXPECT_FLOAT_EQ(40, Pg().x);
                EXPECT_EQ(SceneChangeView, scene->ChangeFlags());
                EXPECT_EQ(4, scene->WantedCursor());
                noDrag();
            } },
        { "space held pans with any tool",
            [this] {
                scene->HoldPanKey();
                scrollXBefore = scene->ScrollX();
            },
            { { Step::Down, 400, 300, true }, { Step::Move, 420, 300, true } },
            [&] {
                // The steps end without a release, so the pan is still under way, with the cursor
                // for a hand that is holding the sheet.
                EXPECT_EQ(DragMode::Pan, scene->ActiveDragMode());
                EXPECT_EQ(5, scene->WantedCursor());
                EXPECT_NEAR(scrollXBefore + 20 / scene->PixelsPerMm(), scene->ScrollX(), 1e-3);
            } },
        { "a band with Ctrl zooms to it",
            [this] {
                SceneTestAccess::CtrlDown(*scene) = true;
                zoomBefore = scene->Zoom();
            },
            Drag(40, 40, 140, 120),
            [&] {
                // 110 is the command recorded for zooming in and 111 for zooming out; the zoom
                // cases below check the same two codes.
                EXPECT_EQ(110, scene->LastCommand());
                EXPECT_GT(scene->Zoom(), zoomBefore);
                EXPECT_LT(SceneTestAccess::DragEndX(*scene), 0);
                noDrag();
            } },
        { "a click of the zoom tool zooms in",
            [this] {
                scene->SetTool(LayoutToolZoom);
                zoomBefore = scene->Zoom();
            },
            Click(90, 80),
            [&] {
                EXPECT_EQ(110, scene->LastCommand());
                EXPECT_GT(scene->Zoom(), zoomBefore);
            } },
        { "a tiny band of the zoom tool zooms in at the point",
            [this] {
                scene->SetTool(LayoutToolZoom);
                zoomBefore = scene->Zoom();
            },
            Drag(400, 300, 402, 302, true),
            [&] {
                // A band of 2 x 2 pixels is treated like a click; fitting the window to so small
                // an area would magnify it enormously.
                EXPECT_EQ(110, scene->LastCommand());
                EXPECT_GT(scene->Zoom(), zoomBefore);
            } },
        { "the zoom tool with Alt zooms out",
            [this] {
                scene->SetTool(LayoutToolZoom);
                SceneTestAccess::AltDown(*scene) = true;
                zoomBefore = scene->Zoom();
            },
            Click(90, 80),
            [&] {
                EXPECT_EQ(111, scene->LastCommand());
                EXPECT_LT(scene->Zoom(), zoomBefore);
            } },
        { "space and Ctrl zoom in",
            [this] {
                scene->HoldPanKey();
                SceneTestAccess::CtrlDown(*scene) = true;
            },
            Click(90, 80), [&] { EXPECT_EQ(110, scene->LastCommand()); } },
        { "space and Alt zoom out",
            [this] {
                scene->HoldPanKey();
                SceneTestAccess::AltDown(*scene) = true;
            },
            Click(90, 80), [&] { EXPECT_EQ(111, scene->LastCommand()); } },
        { "no tool does nothing", [this] { scene->SetTool(LayoutToolNone); }, Drag(90, 80, 120, 80),
            [&] {
                EXPECT_FALSE(Pg().selected);
                EXPECT_FLOAT_EQ(40, Pg().x);
            } },
        { "the rulers' corner sets the origin",
            [this] {
                scene->SetRulers(1, 1);
                scene->UpdateView();
            },
            { { Step::Down, 2, 2, true }, { Step::Move, 50, 60 }, { Step::Up, 50, 60 } },
            [&] {
                EXPECT_NEAR(50, SceneTestAccess::RulerOriginX(*scene), 0.5);
                EXPECT_NEAR(60, SceneTestAccess::RulerOriginY(*scene), 0.5);
                EXPECT_TRUE(SceneTestAccess::TooltipText(*scene).empty());
                // The press at (2, 2) lies where both rulers meet, and must set the origin without
                // also pulling out a guide.
                EXPECT_EQ(0, scene->GuideCount());
                noDrag();
            } },
        { "a double click on the rulers' corner puts the origin back",
            [this] {
                scene->SetRulers(1, 1);
                scene->UpdateView();
                // Moved away from zero by hand, so that the double click has something to undo.
                SceneTestAccess::RulerOriginX(*scene) = 50;
                SceneTestAccess::RulerOriginY(*scene) = 60;
            },
            { { Step::DoubleClick, 2, 2, true } },
            [&] {
                EXPECT_FLOAT_EQ(0, SceneTestAccess::RulerOriginX(*scene));
                EXPECT_FLOAT_EQ(0, SceneTestAccess::RulerOriginY(*scene));
            } },
        { "a guide out of the left ruler is vertical and can be moved",
            [this] {
                scene->SetRulers(1, 1);
                scene->UpdateView();
            },
            { { Step::Down, 5, 300, true }, { Step::Move, 70, 200 }, { Step::Up, 70, 200 }, { Step::Down, 70, 200 },
                { Step::Move, 100, 200 }, { Step::Up, 100, 200 } },
            [&] {
                // Still one guide after two presses: the second press, at 70 mm, picked up the
                // existing guide and carried it to 100. Both drop points lie below the page, which
                // ends at 120 mm.
                ASSERT_EQ(1, scene->GuideCount());
                EXPECT_EQ(0, scene->GuideAt(0).horizontal);
                EXPECT_NEAR(100, scene->GuideAt(0).position, 0.5);
                EXPECT_TRUE(scene->IsLayoutModified());
                noDrag();
            } },
        { "the crop tool's rectangle starts cropping to it", [this] { scene->SetTool(LayoutToolCrop); },
            Drag(60, 60, 100, 90),
            [&] {
                EXPECT_TRUE(Pg().selected);
                EXPECT_TRUE(scene->IsCropMode());
                // The crop is only pending: the rectangle from (60, 60) to (100, 90) is stored as
                // 40 x 30, while the page itself keeps its width of 100 until the crop is applied.
                EXPECT_NEAR(60, Pg().pendingX, 0.5);
                EXPECT_NEAR(60, Pg().pendingY, 0.5);
                EXPECT_NEAR(40, Pg().pendingWidth, 0.5);
                EXPECT_NEAR(30, Pg().pendingHeight, 0.5);
                EXPECT_FLOAT_EQ(100, Pg().width);
                EXPECT_EQ(SceneChangeCrop, scene->ChangeFlags() & SceneChangeCrop);
                noDrag();
            } },
        { "a double click applies the crop", [this] { scene->SetTool(LayoutToolCrop); },
            { { Step::Down, 60, 60 }, { Step::Move, 80, 75 }, { Step::Move, 100, 90 }, { Step::Up, 100, 90 },
                { Step::DoubleClick, 80, 75 } },
            [&] {
                EXPECT_FALSE(scene->IsCropMode());
                // Now the pending 40 x 30 rectangle has become the size of the page.
                EXPECT_NEAR(40, Pg().width, 0.5);
                EXPECT_NEAR(30, Pg().height, 0.5);
            } },
        { "while cropping, a drag inside moves the picture under the crop", [this] { scene->SetTool(LayoutToolCrop); },
            { { Step::Down, 60, 60 }, { Step::Move, 80, 75 }, { Step::Move, 100, 90 }, { Step::Up, 100, 90 },
                { Step::Down, 80, 75 }, { Step::Move, 85, 75 }, { Step::Move, 90, 75 } },
            [&] {
                // No release follows, so the drag mode can still be seen. The crop rectangle keeps
                // its width, since the drag shifts the picture and not the edges.
                EXPECT_EQ(DragMode::MoveImageInCrop, scene->ActiveDragMode());
                EXPECT_NEAR(40, Pg().pendingWidth, 0.5);
                EXPECT_NEAR(30, Pg().pendingCropLeft, 0.5);
            } },
        { "while cropping, a crop handle moves the pending edge", [this] { scene->SetTool(LayoutToolCrop); },
            { { Step::Down, 60, 60 }, { Step::Move, 80, 75 }, { Step::Move, 100, 90 }, { Step::Up, 100, 90 },
                { Step::Down, 100, 90 }, { Step::Move, 110, 95 }, { Step::Move, 120, 100 }, { Step::Up, 120, 100 } },
            [&] {
                EXPECT_TRUE(scene->IsCropMode());
                // The corner goes from (100, 90) to (120, 100), so 40 x 30 becomes 60 x 40. The
                // two sides change independently here, unlike a page resized by its corner.
                EXPECT_NEAR(60, Pg().pendingWidth, 0.5);
                EXPECT_NEAR(40, Pg().pendingHeight, 0.5);
                noDrag();
            } },
        { "Alt with the crop tool resizes by an edge handle",
            [this] {
                SelectPage();
                scene->SetTool(LayoutToolCrop);
                SceneTestAccess::AltDown(*scene) = true;
            },
            Drag(90, 120, 90, 140),
            [&] {
                // The bottom edge moves down 20 mm, so the height goes from 80 to 100. An edge
                // handle leaves the other side alone, and cropBottom stays 0 because Alt turned
                // the crop into a resize.
                EXPECT_NEAR(100, Pg().height, 0.5);
                EXPECT_NEAR(100, Pg().width, 0.5);
                EXPECT_EQ(0, Pg().cropBottom);
                EXPECT_EQ(PageAlignTopLeft, Pg().alignment);
                noDrag();
            } },
        { "the objects tool picks up a cut line and moves it",
            [this] {
                AddCutLineAt100();
                scene->SetTool(LayoutToolObjects);
            },
            { { Step::Down, 100, 200 }, { Step::Move, 110, 200 }, { Step::Move, 120, 200 } },
            [&] {
                EXPECT_EQ(DragMode::MoveLineObject, scene->ActiveDragMode());
                EXPECT_TRUE(scene->LineObjects().items[0].selected);
                EXPECT_NEAR(120, scene->LineObjects().items[0].position, 0.5);
                // The region on the left of the line must follow it, or a gap or overlap would
                // open between line and region.
                EXPECT_NEAR(120, scene->RectObjects().items[0].right, 0.5);
            } },
        { "the objects tool's click on a region selects it",
            [this] {
                AddCutLineAt100();
                scene->SetTool(LayoutToolObjects);
            },
            Click(200, 200),
            [&] {
                EXPECT_FALSE(scene->LineObjects().items[0].selected);
                // x = 200 lies right of the cut at 100, in the second region and well away from
                // the line itself.
                EXPECT_TRUE(scene->RectObjects().items[1].selected);
                EXPECT_FALSE(scene->RectObjects().items[0].selected);
                noDrag();
            } },
        { "a click beside the sheet slides to the next one",
            [this] {
                SelectPage();
                SceneTestAccess::ShowInfoMargin(*scene) = true;
                SceneTestAccess::Animate(*scene) = true;
                scene->SetRedrawHandler([this] { ++redraws; });
            },
            { { Step::Down, 300, 200 } },
            [&] {
                // The single press at 300 mm, beyond the 297 mm sheet, is the one step played, so
                // the whole slide runs inside OnMouseDown and asks for its 20 frames through the
                // redraw handler before returning.
                EXPECT_EQ(20, redraws);
                noDrag();
            } },
        { "a page dropped beside the sheet is sent to the next sheet",
            [this] {
                SelectPage();
                SceneTestAccess::ShowInfoMargin(*scene) = true;
            },
            Drag(90, 80, 305, 80),
            [&] {
                // The drop at 305 mm is past the sheet's edge. The exact comparison rules out the
                // flags an ordinary move raises, such as SceneChangePageSettings.
                EXPECT_EQ(SceneChangeSelection, scene->ChangeFlags());
                noDrag();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset comes before setUp, which changes the scene that Reset makes, and the redraw count
        // starts again from 0 for the case that installs a handler.
        Reset();
        redraws = 0;
        if (c.setUp)
            c.setUp();
        Play(c.steps);
        c.check();
    }
}
