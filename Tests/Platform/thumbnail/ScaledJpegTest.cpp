// JPEG pictures decoded at a reduced size: the scale reached covers the size asked for, the picture stays
// the same picture, and anything that is no readable JPEG is refused without touching the image.
#include "Platform/thumbnail/ScaledJpeg.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <string>

namespace {

class ScaledJpegTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
            wxImage::AddHandler(new wxJPEGHandler);
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
    }

    // A picture with a left half in one colour and a right half in another, saved as JPEG.
    std::string WritePicture(const wxString& name, int width, int height)
    {
        wxImage picture(width, height, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (x < width / 2)
                    picture.SetRGB(x, y, 200, 40, 40);
                else
                    picture.SetRGB(x, y, 40, 60, 210);
            }
        const wxString path = folder.File(name);
        EXPECT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_JPEG));
        return std::string(path.utf8_str());
    }

    qeltest::TempDir folder;
};

TEST_F(ScaledJpegTest, DecodesAtTheSmallestScaleThatCoversTheSizeAskedFor)
{
    const std::string path = WritePicture("page.jpg", 1024, 768);
    struct Case {
        const char* name;
        int minWidth;
        int minHeight;
        int width;
        int height;
    };
    const Case cases[] = {
        { "a small thumbnail: an eighth", 32, 24, 128, 96 },
        { "exactly an eighth", 128, 96, 128, 96 },
        { "one pixel over an eighth: a quarter", 129, 10, 256, 192 },
        { "the height decides", 10, 200, 512, 384 },
        { "half", 400, 300, 512, 384 },
        { "more than half: the full size", 600, 10, 1024, 768 },
        { "more than the picture: the full size", 2000, 2000, 1024, 768 },
        { "nothing asked: an eighth", 0, 0, 128, 96 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxImage image;
        ASSERT_TRUE(qel::platform::LoadJpegAtLeast(path, c.minWidth, c.minHeight, image));
        EXPECT_EQ(c.width, image.GetWidth());
        EXPECT_EQ(c.height, image.GetHeight());
        // Still the same picture: red on the left, blue on the right.
        EXPECT_NEAR(200, image.GetRed(image.GetWidth() / 4, image.GetHeight() / 2), 20);
        EXPECT_NEAR(210, image.GetBlue(image.GetWidth() * 3 / 4, image.GetHeight() / 2), 20);
    }
}

TEST_F(ScaledJpegTest, PictureOfOddSizeRoundsItsScaledEdgesUp)
{
    const std::string path = WritePicture("odd.jpg", 1001, 333);
    wxImage image;
    ASSERT_TRUE(qel::platform::LoadJpegAtLeast(path, 100, 10, image));
    EXPECT_EQ(126, image.GetWidth());
    EXPECT_EQ(42, image.GetHeight());
}

TEST_F(ScaledJpegTest, RefusesWhatIsNoReadableJpegAndKeepsTheImage)
{
    const std::string good = WritePicture("good.jpg", 64, 64);
    std::string bytes = qeltest::ReadFileBytes(wxString::FromUTF8(good.c_str()));
    const wxString truncated = folder.File("truncated.jpg");
    qeltest::WriteFileBytes(truncated, bytes.substr(0, 200));
    const wxString text = folder.File("text.jpg");
    qeltest::WriteFileBytes(text, std::string(4000, 'x'));
    const wxString empty = folder.File("empty.jpg");
    qeltest::WriteFileBytes(empty, std::string());
    wxImage png(8, 8);
    const wxString pngPath = folder.File("picture.png");
    ASSERT_TRUE(png.SaveFile(pngPath, wxBITMAP_TYPE_PNG));
    const struct {
        const char* name;
        wxString path;
    } cases[] = {
        { "missing", folder.File("missing.jpg") },
        { "a folder", folder.Path() },
        { "empty", empty },
        { "text", text },
        { "a PNG", pngPath },
        { "cut short", truncated },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxImage image(3, 2);
        const bool loaded = qel::platform::LoadJpegAtLeast(std::string(c.path.utf8_str()), 16, 16, image);
        if (std::string(c.name) == "cut short") {
            // The decoder fills a cut-short picture's missing rows and says so only as a warning: a picture
            // of the right size is fine, a failure is too; never a crash.
            if (loaded) {
                EXPECT_EQ(16, image.GetWidth());
            }
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(3, image.GetWidth());
        EXPECT_EQ(2, image.GetHeight());
    }
}

} // namespace
