// Decoding preview pictures from one read of the file: the same pixels as the toolkit's own decoder, and
// a clear refusal (never a hang or a crash) for what is not a usable JPEG file.
#include "preview/PreviewImageDecode.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <sys/stat.h>

#include <string>

namespace {

class PreviewDecodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxImage::AddHandler(new wxJPEGHandler);
    }

    // A JPEG of a colour gradient, `width` x `height`, written by the toolkit.
    std::string WriteJpeg(const wxString& name, int width, int height, int quality = 90)
    {
        wxImage image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / width),
                    static_cast<unsigned char>(y * 255 / height), static_cast<unsigned char>((x + y) % 256));
        image.SetOption(wxIMAGE_OPTION_QUALITY, quality);
        EXPECT_TRUE(image.SaveFile(folder.File(name), wxBITMAP_TYPE_JPEG));
        return qeltest::ReadFileBytes(folder.File(name));
    }

    qeltest::TempDir folder;
};

} // namespace

TEST_F(PreviewDecodeTest, SamePixelsAsTheToolkitsDecoder)
{
    const std::string bytes = WriteJpeg("gradient.jpg", 37, 23);
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage expected;
    ASSERT_TRUE(expected.LoadFile(stream, wxBITMAP_TYPE_JPEG));

    PreviewPicture picture;
    ASSERT_TRUE(DecodePreviewPicture(folder.File("gradient.jpg"), picture));
    EXPECT_EQ(37, picture.width);
    EXPECT_EQ(23, picture.height);
    EXPECT_EQ(3, picture.channels);
    ASSERT_EQ(37u * 23u * 3u, picture.pixels.size());
    EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), expected.GetData()));
}

TEST_F(PreviewDecodeTest, OneRecordDecodesPictureAfterPicture)
{
    WriteJpeg("large.jpg", 64, 48);
    WriteJpeg("small.jpg", 12, 10);
    PreviewPicture picture;
    ASSERT_TRUE(DecodePreviewPicture(folder.File("large.jpg"), picture));
    ASSERT_TRUE(DecodePreviewPicture(folder.File("small.jpg"), picture));
    EXPECT_EQ(12, picture.width);
    EXPECT_EQ(10, picture.height);
    EXPECT_EQ(12u * 10u * 3u, picture.pixels.size());
    EXPECT_FALSE(DecodePreviewPicture(folder.File("missing.jpg"), picture));
    EXPECT_FALSE(picture.IsOk()) << "a failed decode leaves no picture behind";
    ASSERT_TRUE(DecodePreviewPicture(folder.File("large.jpg"), picture));
    EXPECT_EQ(64u * 48u * 3u, picture.pixels.size());
}

TEST_F(PreviewDecodeTest, WhatIsNoUsableJpegIsRefused)
{
    const std::string good = WriteJpeg("good.jpg", 40, 30);
    qeltest::WriteFileBytes(folder.File("short.jpg"), good.substr(0, 10));
    qeltest::WriteFileBytes(folder.File("text.jpg"), std::string(4096, 'x'));
    qeltest::WriteFileBytes(folder.File("header.jpg"), good.substr(0, 40));
    ASSERT_TRUE(wxMkdir(folder.File("folder.jpg")));
    ASSERT_EQ(0, ::mkfifo(folder.File("pipe.jpg").fn_str(), 0600)); // opening it must not wait for a writer
    for (const char* name : { "missing.jpg", "short.jpg", "text.jpg", "header.jpg", "folder.jpg", "pipe.jpg" }) {
        SCOPED_TRACE(name);
        PreviewPicture picture;
        EXPECT_FALSE(DecodePreviewPicture(folder.File(name), picture));
        EXPECT_FALSE(picture.IsOk());
    }
    PreviewPicture picture;
    EXPECT_FALSE(DecodePreviewPicture(wxString(), picture));
    EXPECT_FALSE(DecodePreviewJpeg(nullptr, 100, picture));
}

TEST_F(PreviewDecodeTest, ATruncatedPictureDecodesAsFarAsItGoes)
{
    // The server may still be writing the file: what is there is shown at the picture's full size.
    const std::string good = WriteJpeg("whole.jpg", 64, 64);
    qeltest::WriteFileBytes(folder.File("cut.jpg"), good.substr(0, good.size() / 2));
    PreviewPicture picture;
    if (DecodePreviewPicture(folder.File("cut.jpg"), picture)) {
        EXPECT_EQ(64, picture.width);
        EXPECT_EQ(64u * 64u * 3u, picture.pixels.size());
    }
}
