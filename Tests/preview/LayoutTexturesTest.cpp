// Page textures: power-of-two sizes, copies, the colour curves, saturation, invert and sharpening, and
// rebuilding a texture in place.
#include "SceneFixture.h"
#include "SceneTestAccess.h"

// Checks how pixel data becomes OpenGL textures. Many tests add a page with a small picture,
// change its settings or stored pixels, and compare the pixels the image keeps with those the
// recording OpenGL object received. The kept pixels are the source of each rebuild, so an
// adjustment shows in the texture and not in the store. The recording object also lets a test
// choose the OpenGL version or make rescaling and texture creation fail, and such a setting stays
// in force until it is reset.
TEST(PageTextures, TextureSizesArePowersOfTwoAndNeverScaledUp)
{
    struct Case {
        int width, height, maxTexture;
        int texWidth, texHeight;
    };
    // Each side is cut on its own to the largest power of two that exceeds neither the side nor
    // the limit: 3000 gives 2048 under 4096 but 1024 under 1024, and 17 gives 16.
    const Case cases[] = {
        { 3000, 1000, 4096, 2048, 512 },
        { 3000, 1000, 1024, 1024, 512 },
        { 600, 300, 4096, 512, 256 },
        { 10, 10, 4096, 8, 8 },
        { 5000, 17, 256, 256, 16 },
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        CLayoutScene::TextureSizeFor(c.width, c.height, c.maxTexture, w, h);
        EXPECT_EQ(w, c.texWidth) << c.width;
        EXPECT_EQ(h, c.texHeight) << c.height;
    }
}

// The return codes are -1 for no pixels, -2 for a side or channel count that is not taken, -4 when
// rescaling fails, and otherwise the OpenGL error itself. Each bad argument is tried with the
// others good, so that one check is met at a time.
TEST_F(SceneTest, CreatingTexturesChecksTheirArguments)
{
    std::vector<std::uint8_t> pixels(600 * 300 * 3, 9);
    SceneImage image;
    EXPECT_EQ(scene->CreateTexture(nullptr, 600, 300, 3, true, false, image), -1);
    EXPECT_EQ(scene->CreateTexture(pixels.data(), 3, 300, 3, true, false, image), -2);
    EXPECT_EQ(scene->CreateTexture(pixels.data(), 600, 4, 3, true, false, image), -2);
    EXPECT_EQ(scene->CreateTexture(pixels.data(), 600, 300, 5, true, false, image), -2);
    gl->scaleResult = 1;
    EXPECT_EQ(scene->CreateTexture(pixels.data(), 600, 300, 3, true, false, image), -4);
    EXPECT_FALSE(image.HasPixels());
    gl->scaleResult = 0;
    ASSERT_EQ(scene->CreateTexture(pixels.data(), 600, 300, 3, true, false, image), 0);
    EXPECT_EQ(image.texWidth, 512);
    EXPECT_EQ(image.texHeight, 256);
    EXPECT_EQ(image.store->pixels.size(), 512u * 256u * 3u);
    gl->createError = 0x505; // an OpenGL error keeps the pixels
    SceneImage failed;
    EXPECT_EQ(scene->CreateTexture(pixels.data(), 600, 300, 3, true, false, failed), 0x505);
    EXPECT_TRUE(failed.HasPixels());
}

// A failure at any of these stages must leave the page count and the live textures as they were.
// The OpenGL case matters because CreateTexture keeps the pixels on such an error, and still no
// page may be added.
TEST_F(SceneTest, APictureThatFailsAddsNoPage)
{
    AddPage(0, 0, 0, 50, 50, 1, 1, 0, 16);
    const size_t liveTextures = gl->textures.size();
    std::vector<std::uint8_t> pixels(60 * 60 * 3, 7);
    struct Case {
        const char* name;
        int size;
        int scaleResult;
        int createError;
    };
    const Case cases[] = {
        { "too small a picture", 3, 0, 0 },
        { "rescaling fails", 60, 1, 0 },
        { "OpenGL refuses the texture", 60, 0, 0x505 },
    };
    // A context that takes only powers of two, so that the 60 pixel picture is rescaled.
    SceneTestAccess::GLCaps(*scene).anySizeTextures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gl->scaleResult = c.scaleResult;
        gl->createError = c.createError;
        int index = -1;
        EXPECT_NE(0, scene->AddImagePage(0, index, 0, 0, 0, 20, 20, pixels.data(), c.size, c.size, 3, 2, 1, 1, 0, 0));
        EXPECT_EQ(1, Count(0));
        EXPECT_EQ(liveTextures, gl->textures.size());
    }
    gl->scaleResult = 0;
    gl->createError = 0;
    int index = -1;
    ASSERT_EQ(0, scene->AddImagePage(0, index, 0, 0, 0, 20, 20, pixels.data(), 60, 60, 3, 2, 1, 1, 0, 0));
    EXPECT_EQ(2, Count(0));
    EXPECT_EQ(1, index);
    EXPECT_TRUE(P(0, 1).image.HasPixels());
    EXPECT_EQ(2, P(0, 1).jobId);
}

// A page picture keeps its size if the version is high enough or the extension is listed. Size
// still counts: 3000 x 1000 falls back to 2048 x 512 even with version 2.1.
TEST_F(SceneTest, PagePicturesKeepTheirSizeWhereTheContextTakesAnySize)
{
    struct Case {
        const char* name;
        const char* version;
        bool extension;
        int width, height;
        int texWidth, texHeight;
    };
    const Case cases[] = {
        { "OpenGL 2.1", "2.1 Mesa", false, 600, 300, 600, 300 },
        { "OpenGL 4.5", "4.5 (Compatibility Profile) Mesa", false, 128, 96, 128, 96 },
        { "OpenGL 1.4 with the extension", "1.4", true, 600, 300, 600, 300 },
        { "OpenGL 1.4 without it", "1.4", false, 600, 300, 512, 256 },
        { "larger than 2048", "2.1 Mesa", false, 3000, 1000, 2048, 512 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gl->version = c.version;
        gl->extensions.clear();
        if (c.extension)
            gl->extensions.push_back("GL_ARB_texture_non_power_of_two");
        // The version and the extension list changed after the scene was made, so the capabilities
        // have to be read again for this case.
        scene->QueryGLCapabilities(SceneTestAccess::GLCaps(*scene));
        std::vector<std::uint8_t> pixels(static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 3);
        for (size_t k = 0; k < pixels.size(); ++k)
            pixels[k] = static_cast<std::uint8_t>(k * 7);
        // Emptied just before the page is added and counted before the glyph is made, so that the
        // rescaling of an earlier case or of the glyph does not count.
        gl->calls.clear();
        int index = -1;
        ASSERT_EQ(
            0, scene->AddImagePage(0, index, 0, 0, 0, 20, 20, pixels.data(), c.width, c.height, 3, 2, 1, 1, 0, 0));
        const SceneImage& image = P(0, index).image;
        EXPECT_EQ(c.texWidth, image.texWidth);
        EXPECT_EQ(c.texHeight, image.texHeight);
        // Both sides have to match. For 128 x 96 the width is a power of two already, but the
        // power-of-two rule would cut the height to 64.
        const bool kept = c.texWidth == c.width && c.texHeight == c.height;
        EXPECT_EQ(kept, std::count(gl->calls.begin(), gl->calls.end(), "ScaleImage") == 0);
        if (kept) {
            EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), image.store->pixels.begin()));
            EXPECT_EQ(pixels, gl->textures.at(image.TextureName()).pixels);
        }
        // Glyphs and strip pictures keep the power-of-two rule whatever the context.
        SceneImage glyph;
        ASSERT_EQ(0, scene->CreateTexture(pixels.data(), c.width, c.height, 3, false, false, glyph));
        int powerWidth = 0, powerHeight = 0;
        CLayoutScene::TextureSizeFor(c.width, c.height, scene->GLCaps().maxTextureSize, powerWidth, powerHeight);
        EXPECT_EQ(powerWidth, glyph.texWidth);
        EXPECT_EQ(powerHeight, glyph.texHeight);
    }
}

// Creating the texture is upload 1. Inverting makes it 2 and going back 3, while settings that
// leave the shown pixels as they are must not raise the counter.
TEST_F(SceneTest, ATextureIsUploadedAgainOnlyWhenWhatItShowsChanges)
{
    AddPage(0, 0, 0, 50, 50, 1, 1, 0, 16);
    LayoutPage& p = P(0, 0);
    const unsigned texture = p.image.TextureName();
    const std::vector<std::uint8_t> kept = p.image.store->pixels;
    ColorAdjustmentSettings off;
    scene->SetPageColorAdjustment(p, off);
    EXPECT_EQ(1, gl->textures.at(texture).uploads) << "the new texture already shows the kept pixels";

    p.invert = 1;
    // The last argument asks for the inversion. The page's flag is set as well, so that page and
    // texture agree before the flag is cleared again.
    scene->BuildAdjustedTexture(p.image, p, true);
    EXPECT_EQ(2, gl->textures.at(texture).uploads);
    EXPECT_NE(kept, gl->textures.at(texture).pixels);
    p.invert = 0;
    scene->SetPageColorAdjustment(p, off);
    EXPECT_EQ(3, gl->textures.at(texture).uploads) << "back to the kept pixels";
    EXPECT_EQ(kept, gl->textures.at(texture).pixels);
    scene->SetPageColorAdjustment(p, off);
    EXPECT_EQ(3, gl->textures.at(texture).uploads);
}

// A copy needs its own store and texture name with equal content. The refusals are -1 for no
// source, -2 for a source without pixels, and -3 for a target of another size when the last
// argument is false.
TEST_F(SceneTest, CopiesGetTheirOwnPixelsAndTexture)
{
    AddPage(0, 0, 0, 50, 50, 1, 1, 0, 16);
    SceneImage copy = P(0, 0).image;
    // Drops the store that the plain assignment brought along, so that the one compared below
    // comes from CopyTexture.
    copy.store.reset();
    ASSERT_EQ(scene->CopyTexture(&P(0, 0).image, &copy, true), 0);
    EXPECT_NE(copy.store, P(0, 0).image.store);
    EXPECT_NE(copy.TextureName(), P(0, 0).image.TextureName());
    EXPECT_EQ(copy.store->pixels, P(0, 0).image.store->pixels);
    SceneImage empty;
    EXPECT_EQ(scene->CopyTexture(&empty, &copy, true), -2);
    EXPECT_EQ(scene->CopyTexture(nullptr, &copy, true), -1);
    SceneImage other = copy;
    other.texWidth = 32;
    EXPECT_EQ(scene->CopyTexture(&P(0, 0).image, &other, false), -3);
}

// The steps rely on BuildCurves working the tables out afresh from the settings: each puts the
// previous value back to 0 before setting the next. Row 0 serves red in mode 2 and cyan in mode 5.
TEST_F(SceneTest, CurvesFollowTheFormulas)
{
    AddPage(0, 0, 0, 50, 50);
    LayoutPage& p = P(0, 0);
    p.colorAdjust.enabled = 1;
    p.colorAdjust.mode = 2;
    scene->BuildCurves(p);
    for (int k = 0; k < 256; k += 51)
        EXPECT_EQ(p.curves[0][k], k);
    EXPECT_EQ(p.tableLength, 256);

    p.colorAdjust.red = -100;
    scene->BuildCurves(p);
    EXPECT_EQ(p.curves[0][255], 0);
    // The curve bends down and does not merely shift: 128 still gives 63 while 255 drops to 0.
    EXPECT_EQ(p.curves[0][128], 63);

    p.colorAdjust.red = 0;
    p.colorAdjust.brightness = 50;
    scene->BuildCurves(p);
    // Brightness 50 adds 51, a fifth of 255: 203 becomes 254, and 204 just reaches the top of the
    // range.
    EXPECT_EQ(p.curves[1][0], 51);
    EXPECT_EQ(p.curves[1][203], 254);
    EXPECT_EQ(p.curves[1][204], 255);
    EXPECT_EQ(p.curves[3][10], 10); // black untouched on RGB pictures

    p.colorAdjust.brightness = 0;
    p.colorAdjust.contrast = 100; // no division by zero
    scene->BuildCurves(p);
    EXPECT_EQ(p.curves[0][0], 0);
    EXPECT_EQ(p.curves[0][255], 255);

    p.colorAdjust.contrast = 0;
    p.colorAdjust.mode = 5;
    p.colorAdjust.cyan = 50;
    scene->BuildCurves(p);
    EXPECT_EQ(p.curves[0][19], 19); // inks keep their first 20 entries
    EXPECT_GT(p.curves[0][100], 100);

    p.colorAdjust.mode = -1; // an unknown colour space shows the picture unadjusted
    // cyan is still 50 here, so the straight line comes from the mode and not from the values.
    scene->BuildCurves(p);
    EXPECT_EQ(p.curves[0][100], 100);
}

// Positive values spread the highest and lowest channel: at 50, both 200 and 50 move by 25. At
// 100, 250 has just 5 left below 255, and 10 goes down by the same 5; pure blue already touches
// both ends and stays. The -50 row agrees with a quarter of the way to the mean of 116.67: 200 -
// 83.33 / 4 = 179.17, cut to 179.
TEST_F(SceneTest, SaturationMovesChannelsAwayFromTheirMiddle)
{
    struct Case {
        int saturation;
        std::uint8_t in[3], out[3];
    };
    const Case cases[] = {
        { 50, { 200, 100, 50 }, { 225, 100, 25 } },
        { -50, { 200, 100, 50 }, { 179, 104, 66 } },
        { 100, { 0, 0, 255 }, { 0, 0, 255 } },
        { 100, { 250, 240, 10 }, { 255, 244, 5 } },
    };
    for (const Case& c : cases) {
        MakeScene(810, 610);
        AddPage(0, 0, 0, 50, 50, 1, 1, 0, 16);
        LayoutPage& p = P(0, 0);
        for (size_t i = 0; i < p.image.store->pixels.size(); i += 3)
            std::copy(c.in, c.in + 3, p.image.store->pixels.begin() + static_cast<long>(i));
        ColorAdjustmentSettings settings;
        settings.enabled = 1;
        settings.mode = 2;
        settings.saturation = c.saturation;
        scene->SetPageColorAdjustment(p, settings);
        const auto& shown = gl->textures.at(p.image.TextureName()).pixels;
        EXPECT_EQ(shown[0], c.out[0]) << c.saturation;
        EXPECT_EQ(shown[1], c.out[1]) << c.saturation;
        EXPECT_EQ(shown[2], c.out[2]) << c.saturation;
        EXPECT_EQ(p.image.store->pixels[0], c.in[0]); // the kept pixels stay untouched
    }
}

// An enabled adjustment with its values at zero is uploaded once, in place, without altering a
// pixel. The inversion is then reached in two ways, by the argument of BuildAdjustedTexture and by
// the command.
TEST_F(SceneTest, InvertAndIdentityAdjustment)
{
    AddPage(0, 0, 0, 50, 50, 1, 1, 0, 16);
    LayoutPage& p = P(0, 0);
    const auto kept = p.image.store->pixels;
    ColorAdjustmentSettings settings;
    settings.enabled = 1;
    settings.mode = 2;
    scene->SetPageColorAdjustment(p, settings);
    EXPECT_EQ(gl->textures.at(p.image.TextureName()).pixels, kept);
    EXPECT_EQ(gl->replaced, 1); // replaced in place on OpenGL 1.1 and later

    p.colorAdjust.enabled = 0;
    // p.invert is still 0, so the inversion comes from the last argument alone, and the toggle
    // below turns the flag on.
    scene->BuildAdjustedTexture(p.image, p, true);
    const auto& inverted = gl->textures.at(p.image.TextureName()).pixels;
    EXPECT_EQ(inverted[0], 255 - kept[0]);

    Select(0, { 0 });
    Run(SceneCmdToggleInvert);
    EXPECT_EQ(p.invert, 1);
    EXPECT_EQ(gl->textures.at(p.image.TextureName()).pixels[1], 255 - kept[1]);
}

// OpenGL 1.0 cannot replace a texture in place, so a rebuild makes a new one and has to delete the
// old name, or each adjustment would leave a texture behind. The version is set before the scene
// is made, as the capabilities checked next depend on it.
TEST_F(SceneTest, OldOpenGLGetsANewTextureOnEveryAdjustment)
{
    auto old = std::make_shared<RecordingSceneGL>();
    old->version = "1.0";
    CLayoutScene legacy(400, 300, old);
    ASSERT_EQ(legacy.GLCaps().atLeast11, 0);
    ScenePageSpec spec;
    spec.picturePixels = 16;
    AddScenePages(legacy, { spec });
    LayoutPage& p = legacy.Page(0, 0);
    const unsigned first = p.image.TextureName();
    legacy.BuildAdjustedTexture(p.image, p, true);
    EXPECT_NE(p.image.TextureName(), first);
    EXPECT_FALSE(old->IsLive(first));
    EXPECT_EQ(old->replaced, 0);
}

TEST_F(SceneTest, ChangingOneAdjustmentValueKeepsTheOthers)
{
    AddPage(0, 0, 0, 50, 50, 1, 1, 0, 16);
    AddPage(0, 0, 0, 50, 50, 1, 2, 0, 16);
    P(0, 0).colorAdjust.mode = P(0, 1).colorAdjust.mode = 2;
    P(0, 0).colorAdjust.red = 10;
    P(0, 1).colorAdjust.red = 20;
    Select(0, { 0, 1 });
    ColorAdjustmentSettings change;
    // A field with this marker is left alone on each page. Zero could not serve, since it is a
    // real setting.
    const int unchanged = -12345;
    change.enabled = 1;
    change.cyan = change.magenta = change.yellow = change.black = change.red = change.green = change.blue = unchanged;
    change.brightness = 30;
    change.contrast = change.saturation = change.sharpen = unchanged;
    scene->ChangeSelectionColorAdjustment(change, unchanged);
    EXPECT_EQ(P(0, 0).colorAdjust.red, 10);
    EXPECT_EQ(P(0, 1).colorAdjust.red, 20);
    EXPECT_EQ(P(0, 1).colorAdjust.brightness, 30);
    EXPECT_EQ(P(0, 1).colorAdjust.enabled, 1);
}

// A sample moves away from the mean of its eight neighbours. Beside the bright sample they add up
// to 7 x 100 + 200 = 900, a mean of 112.5, so that sample gets darker: 100 - 12.5 + 0.5 = 88.
TEST_F(SceneTest, SharpeningLeavesTheBorderAndFlatAreasAlone)
{
    AddPage(0, 0, 0, 50, 50, 1, 1, 0, 16);
    LayoutPage& p = P(0, 0);
    std::fill(p.image.store->pixels.begin(), p.image.store->pixels.end(), 100);
    p.image.store->pixels[(5 * 16 + 5) * 3] = 200; // one bright red sample
    ColorAdjustmentSettings settings;
    settings.enabled = 1;
    settings.mode = 2;
    settings.sharpen = 100;
    scene->SetPageColorAdjustment(p, settings);
    const auto& shown = gl->textures.at(p.image.TextureName()).pixels;
    EXPECT_EQ(shown[(5 * 16 + 5) * 3], 255); // 200 + (200 - 100) clamped
    EXPECT_EQ(shown[(5 * 16 + 6) * 3], 88); // 100 + (100 - 900 / 8) + 0.5
    EXPECT_EQ(shown[(8 * 16 + 8) * 3], 100);
    EXPECT_EQ(shown[0], 100);
}

TEST_F(SceneTest, GlyphsAreKeptUntilTheTableIsFull)
{
    std::vector<std::uint8_t> pixels(8 * 8 * 2, 255);
    for (int i = 0; i < 89; ++i)
        ASSERT_EQ(scene->AddGlyphImage(pixels.data(), 8, 8, 2), 0);
    EXPECT_EQ(scene->AddGlyphImage(pixels.data(), 8, 8, 2), -10);
    // One pixel counts as one point, so 8 pixels are 8 / 72 inch, about 2.82 mm.
    EXPECT_NEAR(SceneTestAccess::GlyphImages(*scene)[0].width, 8.0f / 72.0f * 25.4f, 1e-5);
}

TEST_F(SceneTest, ColourAdjustmentReachesWorkingPagesOrEveryStepAndRepeatPage)
{
    ColorAdjustmentSettings settings;
    settings.enabled = 1;
    settings.brightness = 25;
    for (bool stepRepeat : { false, true }) {
        MakeScene(810, 610);
        scene->SetLayoutKind(false, stepRepeat, false);
        AddPage(0, 0, 0, 20, 20, 1, 1);
        AddPage(0, 30, 0, 20, 20, 1, 2);
        AddPage(1, 0, 0, 20, 20, 1, 3);
        AddPage(1, 30, 0, 20, 20, 1, 4);
        Select(0, { 0, 1 });
        Select(1, { 0 });
        // Set after the selection, so this page is selected and locked at once. Step and repeat
        // reaches it and a single job does not; the page that cannot be selected stays out of
        // both.
        P(0, 1).locked = 1;
        P(1, 1).selectable = 0;
        scene->SetSelectionColorAdjustment(settings);
        const bool expected[2][2] = { { true, stepRepeat }, { true, false } };
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(P(s, i).colorAdjust == settings, expected[s][i])
                    << (stepRepeat ? "step and repeat" : "single job") << ", page " << i << " of sheet " << s;
    }
}
