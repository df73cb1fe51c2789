// Page pictures read from preview files: decoded only when their page is drawn in the window, at the
// smallest scaled size not below the size drawn, again larger when the zoom grows past it, and no pixels kept
// beside the texture.
#include "SceneFixture.h"
#include "TestSupport.h"
#include "preview/PreviewImageDecode.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/image.h>

#include <string>

namespace {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 768;

class PagePictureFileTest : public SceneTest {
protected:
    PagePictureFileTest()
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxImage::AddHandler(new wxJPEGHandler);
        path = WritePicture("page.jpg");
    }

    // A 1,024 x 768 px JPEG of a colour gradient (the stand-in's preview size).
    std::string WritePicture(const wxString& name)
    {
        wxImage image(kPictureWidth, kPictureHeight);
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x)
                image.SetRGB(x, y, static_cast<unsigned char>(x / 4), static_cast<unsigned char>(y / 3), 90);
        EXPECT_TRUE(image.SaveFile(folder.File(name), wxBITMAP_TYPE_JPEG));
        return std::string(folder.File(name).fn_str());
    }

    // A 100 x 75 mm page showing the picture file at (x, y) mm on `sheet`; its index.
    int AddFilePage(int sheet, float x, float y)
    {
        int index = -1;
        EXPECT_EQ(0,
            scene->AddImagePage(sheet, index, x, y, 0, 100.0f, 75.0f, nullptr, kPictureWidth, kPictureHeight, 3, 1,
                scene->SheetCount(), 1, 0, 0));
        scene->SetPictureFile(P(sheet, index).image, path, kPictureWidth, kPictureHeight);
        return index;
    }

    void Fit()
    {
        Run(SceneCmdFitToWindow);
        scene->Render();
    }

    // Zooms by `factor` about the page's centre and draws the frame.
    void ZoomOnto(const LayoutPage& page, float factor)
    {
        const ScenePoint centre
            = scene->SheetToWindow(ScenePoint { page.x + page.width / 2, page.y + page.height / 2 });
        scene->ZoomInAt(centre, factor);
        scene->Render();
    }

    // The texture is at least as large as the page's picture on screen, and the next smaller decode is not.
    void ExpectDecodedAtDrawnSize(const LayoutPage& page)
    {
        float drawnWidth = 0, drawnHeight = 0;
        scene->PictureSizeOnScreen(page, drawnWidth, drawnHeight);
        const int scale = page.image.DecodedScale();
        ASSERT_GT(scale, 0);
        const auto& texture = gl->textures.at(page.image.TextureName());
        EXPECT_EQ(ScaledPreviewSide(kPictureWidth, scale), texture.width);
        EXPECT_EQ(ScaledPreviewSide(kPictureHeight, scale), texture.height);
        EXPECT_GE(texture.width, drawnWidth);
        EXPECT_GE(texture.height, drawnHeight);
        if (scale < 8) {
            EXPECT_TRUE(ScaledPreviewSide(kPictureWidth, scale * 2) < drawnWidth
                || ScaledPreviewSide(kPictureHeight, scale * 2) < drawnHeight)
                << "a decode of 1/" << scale * 2 << " would have covered the page too";
        }
        EXPECT_TRUE(page.image.store->pixels.empty()) << "no pixels are kept beside the texture";
    }

    qeltest::TempDir folder;
    std::string path;
};

} // namespace

TEST_F(PagePictureFileTest, PagesNotInTheWindowAreNotDecoded)
{
    const int shown = AddFilePage(0, 20, 20);
    const int farOff = AddFilePage(0, 190, 330);
    const int otherSheet = AddFilePage(1, 20, 20);
    ASSERT_EQ(2, scene->SheetCount());
    for (const LayoutPage* page : { &P(0, shown), &P(0, farOff), &P(1, otherSheet) }) {
        EXPECT_TRUE(page->image.HasPicture());
        EXPECT_EQ(0, page->image.DecodedScale()) << "nothing is decoded before a frame is drawn";
    }

    // Zoomed onto the first page before the first frame, the page at the sheet's other end lies outside the
    // window.
    Run(SceneCmdFitToWindow);
    ZoomOnto(P(0, shown), 3.0f);
    ASSERT_FALSE(scene->IsPageInWindow(P(0, farOff)));
    EXPECT_NE(0u, P(0, shown).image.TextureName());
    ExpectDecodedAtDrawnSize(P(0, shown));
    EXPECT_EQ(0, P(0, farOff).image.DecodedScale());
    EXPECT_EQ(0u, P(0, farOff).image.TextureName());
    EXPECT_EQ(0, P(1, otherSheet).image.DecodedScale()) << "the second sheet is not drawn";
    EXPECT_EQ(1, gl->created);

    // Scrolled there, it is decoded for the frame that shows it.
    scene->CenterViewOn(ScenePoint { P(0, farOff).x + 50, P(0, farOff).y + 37 });
    scene->Render();
    ASSERT_TRUE(scene->IsPageInWindow(P(0, farOff)));
    ExpectDecodedAtDrawnSize(P(0, farOff));

    scene->SetCurrentSheet(1);
    Fit();
    ExpectDecodedAtDrawnSize(P(1, otherSheet));
}

TEST_F(PagePictureFileTest, ZoomingInDecodesAgainLargerAndZoomingOutDoesNot)
{
    const int index = AddFilePage(0, 20, 20);
    const LayoutPage& page = P(0, index);
    Fit();
    const int fitted = page.image.DecodedScale();
    ASSERT_GT(fitted, 1) << "a page of 100 mm on a fitted A3 sheet needs less than the whole picture";
    ExpectDecodedAtDrawnSize(page);

    // Small steps stay within what was decoded until the page is drawn larger than the texture.
    int decodes = 1, lastScale = fitted;
    for (int step = 0; step < 12 && page.image.DecodedScale() > 1; ++step) {
        SCOPED_TRACE("zoom step " + std::to_string(step));
        ZoomOnto(page, 1.25f);
        ExpectDecodedAtDrawnSize(page);
        EXPECT_LE(page.image.DecodedScale(), lastScale);
        if (page.image.DecodedScale() < lastScale)
            ++decodes;
        lastScale = page.image.DecodedScale();
        EXPECT_EQ(decodes, gl->created) << "one texture per decode, none for a zoom within the decoded size";
    }
    ASSERT_EQ(1, page.image.DecodedScale()) << "zoomed far in, the whole picture is decoded";
    EXPECT_EQ(kPictureWidth, gl->textures.at(page.image.TextureName()).width);
    EXPECT_EQ(1, static_cast<int>(gl->textures.size())) << "the smaller textures are deleted";

    const int created = gl->created;
    Fit();
    EXPECT_EQ(1, page.image.DecodedScale()) << "zooming out keeps the larger texture";
    EXPECT_EQ(created, gl->created);
}

TEST_F(PagePictureFileTest, ColourChangesDecodeTheFileAgainAtTheSameSize)
{
    const int index = AddFilePage(0, 20, 20);
    LayoutPage& page = P(0, index);
    Fit();
    const int scale = page.image.DecodedScale();
    const std::vector<std::uint8_t> plain = gl->textures.at(page.image.TextureName()).pixels;

    page.invert = 1;
    scene->BuildAdjustedTexture(page.image, page, true);
    scene->Render();
    EXPECT_EQ(scale, page.image.DecodedScale());
    const std::vector<std::uint8_t>& inverted = gl->textures.at(page.image.TextureName()).pixels;
    ASSERT_EQ(plain.size(), inverted.size());
    for (size_t k = 0; k < plain.size(); ++k)
        ASSERT_EQ(255 - plain[k], inverted[k]) << "byte " << k;
    EXPECT_TRUE(page.image.store->pixels.empty());

    page.invert = 0;
    scene->BuildAdjustedTexture(page.image, page, false);
    scene->Render();
    EXPECT_EQ(plain, gl->textures.at(page.image.TextureName()).pixels);
}

TEST_F(PagePictureFileTest, CopiesOfAPageDecodeTheFileWhenDrawn)
{
    const int index = AddFilePage(0, 20, 20);
    Fit();
    P(0, index).selected = 1;
    Run(SceneCmdCopy);
    ASSERT_EQ(1, scene->ClipboardCount());
    EXPECT_TRUE(scene->ClipboardPage(0).image.HasPicture());
    EXPECT_TRUE(scene->ClipboardPage(0).image.store->pixels.empty()) << "the clipboard keeps the file, not pixels";
    EXPECT_NE(scene->ClipboardPage(0).image.store, P(0, index).image.store);

    Run(SceneCmdPaste);
    ASSERT_EQ(2, Count(0));
    const LayoutPage& pasted = P(0, 1);
    ASSERT_TRUE(pasted.image.HasPicture());
    EXPECT_NE(pasted.image.store, P(0, index).image.store) << "the copy has a picture of its own";
    scene->Render();
    EXPECT_NE(0u, pasted.image.TextureName());
    ExpectDecodedAtDrawnSize(pasted);
}

TEST_F(PagePictureFileTest, AFileThatNoLongerDecodesLeavesThePageWithoutAPicture)
{
    struct Case {
        const char* name;
        std::string bytes; // what the file holds when the page is first drawn; empty: the file is removed
    };
    const Case cases[] = {
        { "removed", "" },
        { "not a picture", std::string(8192, 'x') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScene(810, 610);
        path = WritePicture("page.jpg");
        const int index = AddFilePage(0, 20, 20);
        wxRemoveFile(folder.File("page.jpg"));
        if (!c.bytes.empty())
            qeltest::WriteFileBytes(folder.File("page.jpg"), c.bytes);
        Fit();
        const LayoutPage& page = P(0, index);
        EXPECT_FALSE(page.image.HasPicture());
        EXPECT_EQ(0u, page.image.TextureName());
        const int created = gl->created;
        scene->Render();
        EXPECT_EQ(created, gl->created) << "a failed file is not read again at every frame";
    }
}
