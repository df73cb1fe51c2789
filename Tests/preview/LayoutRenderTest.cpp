// Drawing a frame and the mouse tools of the layout scene, on the recording OpenGL double.
#include "SceneFixture.h"
#include "SceneTestAccess.h"

#include <cmath>

using Shape = RecordingSceneGL::Shape;

namespace {

// Registers `count` plain white 8 x 8 glyphs, so that text has a texture for every slot.
void AddGlyphs(CLayoutScene& scene, int count)
{
    std::vector<std::uint8_t> white(8 * 8 * 4, 255);
    for (int i = 0; i < count; ++i)
        scene.AddGlyphImage(white.data(), 8, 8, 4);
}

} // namespace

TEST_F(SceneTest, AFrameDrawsTheSheetThePagesAndTheirPlaceholders)
{
    const int withPicture = AddPage(0, 20, 20, 100, 80, 1, 1, 0, 16);
    AddPage(0, 150, 20, 100, 80, 2);
    scene->Render();
    const auto quads = gl->Find(Shape::Quad);
    ASSERT_EQ(1u, quads.size());
    EXPECT_EQ(P(0, withPicture).image.TextureName(), quads[0].texture);
    EXPECT_FLOAT_EQ(0, quads[0].s0);
    EXPECT_FLOAT_EQ(1, quads[0].t1);
    // The page without a picture is a light grey rectangle of its picture's size.
    const auto grey = gl->Find(Shape::Fill, 0.85f, 0.85f, 0.85f);
    ASSERT_EQ(1u, grey.size());
    EXPECT_NEAR(100 * scene->PixelsPerMm(), grey[0].x1 - grey[0].x0, 0.01);
    // The sheet is a white rectangle with a black outline.
    const SceneRect sheet = scene->SheetPixelRect();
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
    EXPECT_NEAR(0.1, quads[0].s1, 1e-5);
    // Selected: a blue frame and white handles.
    EXPECT_FALSE(gl->Find(Shape::Loop, 0, 0.22f, 0.58f).empty());
    EXPECT_GE(gl->Find(Shape::Fill, 1, 1, 1).size(), 5u);
}

TEST_F(SceneTest, GuidesGridAndRulersAreDrawnInTheirColours)
{
    AddPage(0, 20, 20, 100, 80);
    AddGlyphs(*scene, 84);
    SceneTestAccess::PlaceGuides(*scene, { { 1, 50.0f }, { 0, 70.0f } });
    scene->SetGridShown(true);
    scene->SetRulers(1, 1);
    scene->Render();
    const auto guides = gl->Find(Shape::Line, 0.94f, 0.1f, 0.45f);
    ASSERT_EQ(2u, guides.size());
    EXPECT_EQ(0x3333, guides[0].stipple);
    EXPECT_NEAR(scene->SheetToWindowY(50), guides[0].y0, 1e-3);
    EXPECT_FALSE(gl->Find(Shape::Line, 0.8f, 0.8f, 0.8f).empty());
    // The ruler bands in the ruler colour, black ticks, and their labels as glyph quads.
    EXPECT_FALSE(gl->Find(Shape::Fill, 1, 1, 1).empty());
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
    EXPECT_EQ(SceneTestAccess::GlyphImages(*scene)[82].TextureName(), quads[0].texture);
}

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
    EXPECT_FLOAT_EQ(18, h);
    // A space advances 5 pixels at every scale.
    float w2 = 0;
    scene->DrawText(0, 0, 2, false, 0, w, h, "a");
    scene->DrawText(0, 0, 2, false, 0, w2, h, "a a");
    EXPECT_FLOAT_EQ(w + 5 + w, w2);
}

TEST_F(SceneTest, LabelBoxesAreMultiplesOfFivePixels)
{
    AddGlyphs(*scene, 84);
    for (const char* text : { "1", "12", "x:12.50 mm", "W" }) {
        SCOPED_TRACE(text);
        gl->primitives.clear();
        scene->DrawLabel(100, 100, 1, 200, text, 0, 0, false, true);
        const auto boxes = gl->Find(Shape::Fill, 1, 1, 1);
        ASSERT_FALSE(boxes.empty());
        const float width = boxes[0].x1 - boxes[0].x0;
        EXPECT_FLOAT_EQ(0, std::fmod(width, 5.0f));
    }
}

TEST_F(SceneTest, GridAndRulerStepsFollowTheZoom)
{
    float minor = 0, major = 0;
    SceneTestAccess::PixelsPerMm(*scene) = 0.2f;
    SceneTestAccess::GridSpacingCode(*scene) = 0;
    scene->GridSpacing(minor, major);
    EXPECT_FLOAT_EQ(8, major); // 10 mm * 0.2 doubled until at least 5 pixels
    EXPECT_LT(minor, 5); // too dense: no minor lines
    SceneTestAccess::PixelsPerMm(*scene) = 1;
    SceneTestAccess::DisplayUnit(*scene) = 0;
    const CLayoutScene::RulerScale mm = scene->ChooseRulerScale();
    EXPECT_DOUBLE_EQ(50, mm.stepMm);
    EXPECT_EQ(10, mm.ticks);
    SceneTestAccess::DisplayUnit(*scene) = 2;
    SceneTestAccess::PixelsPerMm(*scene) = 72 / 25.4f; // 72 pixels an inch
    const CLayoutScene::RulerScale inch = scene->ChooseRulerScale();
    EXPECT_DOUBLE_EQ(1, inch.stepUnits);
    EXPECT_EQ(8, inch.ticks);
    EXPECT_EQ("1/2", scene->RulerLabel(0.5, true));
    EXPECT_EQ("3", scene->RulerLabel(3, true));
}

// The left ruler stacks its label's characters: a fraction keeps its slash and a decimal its point there, so that
// a stacked half does not read as twelve, nor 2.5 cm as twenty-five.
TEST_F(SceneTest, RulerLabelsReadTheSameOnBothRulers)
{
    struct Case {
        const char* name;
        int unit;
        double value;
        const char* top;
        const char* left;
    };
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
        EXPECT_EQ(c.top, scene->RulerLabel(c.value, true));
        EXPECT_EQ(c.left, scene->RulerLabel(c.value, false));
    }
}

class SceneMouseTest : public SceneTest {
protected:
    SceneMouseTest()
    {
        index = AddPage(0, 40, 40, 100, 80, 1, 1, 0, 16);
        scene->SetSnapToGuides(false);
        scene->SetMargins(0, 0, 0, 0);
    }
    ScenePoint Px(float mmX, float mmY) const { return scene->SheetToWindow(ScenePoint { mmX, mmY }); }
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
    Drag(Px(90, 80), Px(120, 80));
    const LayoutPage& p = P(0, index);
    EXPECT_TRUE(p.selected);
    EXPECT_NEAR(70, p.x, 0.01);
    EXPECT_NEAR(40, p.y, 0.01);
    EXPECT_EQ((SceneChangePageSettings | SceneChangeExtent | SceneChangePosition),
        scene->ChangeFlags() & (SceneChangePageSettings | SceneChangeExtent | SceneChangePosition));
    EXPECT_EQ(DragMode::None, scene->ActiveDragMode());
}

TEST_F(SceneMouseTest, TheCornerHandleResizesInProportion)
{
    P(0, index).selected = 1;
    const float width = P(0, index).width;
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
    Drag(Px(90, 120), Px(90, 100));
    const LayoutPage& p = P(0, index);
    EXPECT_NEAR(20, p.cropBottom, 0.5);
    EXPECT_NEAR(60, p.image.height, 0.5);
}

TEST_F(SceneMouseTest, RulersMakeGuidesAndTakeThemBack)
{
    scene->SetRulers(1, 1);
    scene->UpdateView();
    const ScenePoint onTop { 200, 5 };
    const ScenePoint target = Px(60, 70);
    Drag(onTop, target);
    ASSERT_EQ(1, scene->GuideCount());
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
    EXPECT_EQ(4, scene->WantedCursor());
}

TEST_F(SceneMouseTest, ARotationSnapsToQuartersAndAnimates)
{
    P(0, index).selected = 1;
    const float t = 4.5f / scene->PixelsPerMm();
    const ScenePoint zone = Px(140 - 2 * t, 40);
    scene->OnMouseDown(zone.x, zone.y, 1);
    ASSERT_EQ(DragMode::Rotate, scene->ActiveDragMode());
    // A quarter turn clockwise about the page centre.
    const float cx = SceneTestAccess::RotateCentreX(*scene), cy = SceneTestAccess::RotateCentreY(*scene);
    const float gx = zone.x - cx, gy = zone.y - cy;
    scene->OnMouseDrag(cx - gy, cy + gx);
    scene->OnMouseUp(cx - gy, cy + gx);
    EXPECT_FLOAT_EQ(90, P(0, index).rotation);
    EXPECT_EQ(6, P(0, index).animKind);
    scene->Render();
    EXPECT_EQ(1, scene->IsAnimating());
    tick += 10;
    scene->Render(); // the frame that ends the animation still counts as animated
    EXPECT_EQ(-1, P(0, index).animKind);
    scene->Render();
    EXPECT_EQ(0, scene->IsAnimating());
}
