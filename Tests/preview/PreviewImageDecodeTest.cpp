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

// Tests the preview JPEG decoder and its size helpers on files the tests write themselves. SetUp
// makes wxWidgets able to write and read JPEG, then WriteJpeg saves a gradient in the fixture's
// folder and returns the file's bytes, from which tests cut or rebuild damaged variants. Decodes
// are checked for pixels, dimensions and buffer length, refusals for leaving an empty picture or
// zero sizes. The scale tests tie the predicted side lengths to what the decoder really yields.
class PreviewDecodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before every test while the handler list is global to the process, so the
        // handler is added only if it is missing. wxImage takes ownership of it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxImage::AddHandler(new wxJPEGHandler);
    }

    // A JPEG of a colour gradient, `width` x `height`, written by the toolkit.
    std::string WriteJpeg(const wxString& name, int width, int height, int quality = 90)
    {
        wxImage image(width, height);
        // Red and green stay below 255 at any size, for example 36 * 255 / 37 = 248 in the last
        // column of a 37 px picture, while blue wraps at 256.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / width),
                    static_cast<unsigned char>(y * 255 / height), static_cast<unsigned char>((x + y) % 256));
        image.SetOption(wxIMAGE_OPTION_QUALITY, quality);
        // EXPECT rather than ASSERT, because gtest's fatal assertions can't be used in a function
        // that returns a value.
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
    // The reference is decoded from the very bytes the file holds, so JPEG loss is the same on
    // both sides and the pixels can be compared exactly.
    ASSERT_TRUE(expected.LoadFile(stream, wxBITMAP_TYPE_JPEG));

    PreviewPicture picture;
    ASSERT_TRUE(DecodePreviewPicture(folder.File("gradient.jpg"), picture));
    EXPECT_EQ(37, picture.width);
    EXPECT_EQ(23, picture.height);
    EXPECT_EQ(3, picture.channels);
    // Must stay fatal: std::equal below reads as many bytes from the reference as the picture
    // holds, and the reference has only 37 * 23 * 3 = 2,553.
    ASSERT_EQ(37u * 23u * 3u, picture.pixels.size());
    EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), expected.GetData()));
}

TEST_F(PreviewDecodeTest, OneRecordDecodesPictureAfterPicture)
{
    WriteJpeg("large.jpg", 64, 48);
    WriteJpeg("small.jpg", 12, 10);
    PreviewPicture picture;
    ASSERT_TRUE(DecodePreviewPicture(folder.File("large.jpg"), picture));
    // The same record goes from 64 x 48 to 12 x 10, so its buffer has to shrink from 9,216 to 360
    // bytes; leftovers of the larger picture would show in the size.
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
    // The first 40 bytes begin like a real JPEG but end before the frame header that gives the
    // size.
    qeltest::WriteFileBytes(folder.File("header.jpg"), good.substr(0, 40));
    ASSERT_TRUE(wxMkdir(folder.File("folder.jpg")));
    ASSERT_EQ(0, ::mkfifo(folder.File("pipe.jpg").fn_str(), 0600)); // opening it must not wait for a writer
    for (const char* name : { "missing.jpg", "short.jpg", "text.jpg", "header.jpg", "folder.jpg", "pipe.jpg" }) {
        SCOPED_TRACE(name);
        // A new record for each name, so an empty picture can't be carried over from the name
        // before.
        PreviewPicture picture;
        EXPECT_FALSE(DecodePreviewPicture(folder.File(name), picture));
        EXPECT_FALSE(picture.IsOk());
    }
    PreviewPicture picture;
    EXPECT_FALSE(DecodePreviewPicture(wxString(), picture));
    // The length is not zero, so the null pointer itself has to be the reason for the refusal.
    EXPECT_FALSE(DecodePreviewJpeg(nullptr, 100, picture));
}

TEST_F(PreviewDecodeTest, ATruncatedPictureDecodesAsFarAsItGoes)
{
    // The server may still be writing the file: what is there is shown at the picture's full size.
    const std::string good = WriteJpeg("whole.jpg", 64, 64);
    qeltest::WriteFileBytes(folder.File("cut.jpg"), good.substr(0, good.size() / 2));
    PreviewPicture picture;
    // Refusing the cut file passes too; only a decode that reports success is held to the full 64
    // x 64 size.
    if (DecodePreviewPicture(folder.File("cut.jpg"), picture)) {
        EXPECT_EQ(64, picture.width);
        EXPECT_EQ(64u * 64u * 3u, picture.pixels.size());
    }
}

TEST_F(PreviewDecodeTest, ScaledDecodesHaveTheSizeOfTheirScale)
{
    const std::string bytes = WriteJpeg("odd.jpg", 1023, 765);
    struct Case {
        int scale, width, height;
    };
    // libjpeg rounds each side up.
    const Case cases[] = { { 1, 1023, 765 }, { 2, 512, 383 }, { 4, 256, 192 }, { 8, 128, 96 } };
    PreviewPicture picture;
    for (const Case& c : cases) {
        SCOPED_TRACE("1/" + std::to_string(c.scale));
        // Rounding up shows at 1/8: 1023 / 8 = 127.9 gives 128 and 765 / 8 = 95.6 gives 96, where
        // rounding down would give 127 and 95.
        ASSERT_TRUE(DecodePreviewPicture(folder.File("odd.jpg"), picture, c.scale));
        EXPECT_EQ(c.width, picture.width);
        EXPECT_EQ(c.height, picture.height);
        EXPECT_EQ(static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 3u, picture.pixels.size());
        EXPECT_EQ(c.width, ScaledPreviewSide(1023, c.scale));
        EXPECT_EQ(c.height, ScaledPreviewSide(765, c.scale));
    }
    // A scale libjpeg is not asked for here decodes the whole picture.
    ASSERT_TRUE(DecodePreviewJpeg(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), picture, 3));
    EXPECT_EQ(1023, picture.width);
}

TEST_F(PreviewDecodeTest, TheScaleIsTheSmallestDecodeNotBelowTheDrawnSize)
{
    struct Case {
        const char* name;
        float drawnWidth, drawnHeight;
        int scale;
    };
    // For 1,024 x 768 the decodes are 128 x 96 at 8, 256 x 192 at 4 and 512 x 384 at 2. Both sides
    // must cover the drawn size: 100 x 97 fits 128 in width but exceeds 96 in height, so it needs
    // 4. The drawn size is not truncated either, as 512.5 already rules out 512.
    const Case cases[] = {
        { "a thumbnail of 60 px", 60, 45, 8 },
        { "exactly an eighth", 128, 96, 8 },
        { "one pixel over an eighth", 129, 96, 4 },
        { "taller than an eighth only", 100, 97, 4 },
        { "half", 512, 384, 2 },
        { "just over half", 512.5f, 10, 1 },
        { "the whole picture", 1024, 768, 1 },
        { "zoomed beyond the picture", 5000, 3750, 1 },
        { "nothing drawn", 0, 0, 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.scale, PreviewDecodeScale(1024, 768, c.drawnWidth, c.drawnHeight));
    }
}

TEST_F(PreviewDecodeTest, TheSizeComesFromTheHeaderAlone)
{
    const std::string good = WriteJpeg("good.jpg", 321, 123);
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPreviewPictureSize(folder.File("good.jpg"), width, height));
    EXPECT_EQ(321, width);
    EXPECT_EQ(123, height);

    // The header needs the start of the file only: a file cut after it still names its size.
    qeltest::WriteFileBytes(folder.File("cut.jpg"), good.substr(0, good.size() / 2));
    // Unlike the pixel decode of a cut file, this has to succeed.
    ASSERT_TRUE(ReadPreviewPictureSize(folder.File("cut.jpg"), width, height));
    EXPECT_EQ(321, width);

    // A comment of 40,000 bytes before the frame header: more than the first read holds.
    std::string comment = "\xFF\xFE";
    // A JPEG segment's length is stored high byte first and counts its own two bytes, hence 40,000
    // + 2 = 40,002, written as 0x9C 0x42.
    comment += static_cast<char>(40002 >> 8);
    comment += static_cast<char>(40002 & 0xFF);
    comment += std::string(40000, 'c');
    // The comment goes in after the first two bytes, the start-of-image marker, which has to stay
    // at the front of the file.
    qeltest::WriteFileBytes(folder.File("comment.jpg"), good.substr(0, 2) + comment + good.substr(2));
    ASSERT_TRUE(ReadPreviewPictureSize(folder.File("comment.jpg"), width, height));
    EXPECT_EQ(321, width);
    EXPECT_EQ(123, height);

    qeltest::WriteFileBytes(folder.File("short.jpg"), good.substr(0, 10));
    qeltest::WriteFileBytes(folder.File("text.jpg"), std::string(20000, 'x'));
    qeltest::WriteFileBytes(folder.File("header.jpg"), good.substr(0, 40));
    ASSERT_TRUE(wxMkdir(folder.File("folder.jpg")));
    ASSERT_EQ(0, ::mkfifo(folder.File("pipe.jpg").fn_str(), 0600));
    for (const char* name : { "missing.jpg", "short.jpg", "text.jpg", "header.jpg", "folder.jpg", "pipe.jpg" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadPreviewPictureSize(folder.File(name), width, height));
        // Both variables still hold 321 and 123 when the loop starts, so the first refusal has to
        // reset them itself.
        EXPECT_EQ(0, width);
        EXPECT_EQ(0, height);
    }
    EXPECT_FALSE(ReadPreviewPictureSize(wxString(), width, height));
}
