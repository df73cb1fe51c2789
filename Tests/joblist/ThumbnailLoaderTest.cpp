// Thumbnails decoded off the GUI thread: the pictures come out at the size asked for, damaged files give no
// picture (and no message), every request is answered once, a cancelled one never, and a loader stopped with
// work queued returns at once.
#include "../support/TestSupport.h"
#include "joblist/ThumbnailLoader.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

using namespace qel;

namespace {

class ThumbnailLoaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxImage::AddHandler(new wxJPEGHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }

    wxString Picture(const wxString& name, wxBitmapType type, int width, int height)
    {
        wxImage picture(width, height, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetRGB(x, y, 30, 200, 60);
        const wxString path = folder.File(name);
        EXPECT_TRUE(picture.SaveFile(path, type));
        return path;
    }

    // Waits (without an event loop: the loader needs none) until the results hold count answers.
    std::vector<ThumbnailLoader::Result> Collect(ThumbnailLoader& loader, size_t count)
    {
        std::vector<ThumbnailLoader::Result> all;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (all.size() < count && std::chrono::steady_clock::now() < deadline) {
            for (auto& result : loader.TakeResults())
                all.push_back(std::move(result));
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the poll's interval; the deadline bounds it
        }
        return all;
    }

    qeltest::TempDir folder;
};

TEST_F(ThumbnailLoaderTest, DecodesToTheSizeAskedForOrRefuses)
{
    const std::string jpeg = Picture("page.jpg", wxBITMAP_TYPE_JPEG, 1024, 768).utf8_str().data();
    const std::string png = Picture("page.png", wxBITMAP_TYPE_PNG, 128, 96).utf8_str().data();
    const std::string text = folder.File("text.jpg").utf8_str().data();
    qeltest::WriteFileBytes(text, std::string(2000, 'x'));
    const std::string pngStart = folder.File("cut.png").utf8_str().data();
    qeltest::WriteFileBytes(pngStart, qeltest::ReadFileBytes(png).substr(0, 40));
    const struct {
        const char* name;
        std::string path;
        int width;
        int height;
        bool decoded;
    } cases[] = {
        { "a large JPEG at a thumbnail size", jpeg, 32, 24, true },
        { "a large JPEG at the full thumbnail size", jpeg, 128, 96, true },
        { "a PNG", png, 64, 48, true },
        { "text named like a picture", text, 32, 24, false },
        { "a PNG cut short", pngStart, 32, 24, false },
        { "a missing file", folder.File("missing.jpg").utf8_str().data(), 32, 24, false },
        { "no size", jpeg, 0, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThumbnailPixels pixels;
        ASSERT_EQ(c.decoded, DecodeThumbnail(c.path, c.width, c.height, pixels));
        if (!c.decoded)
            continue;
        EXPECT_EQ(c.width, pixels.width);
        EXPECT_EQ(c.height, pixels.height);
        ASSERT_EQ(static_cast<size_t>(c.width) * c.height * 3, pixels.rgb.size());
        // The middle pixel in the picture's colour.
        const size_t middle = (static_cast<size_t>(c.height / 2) * c.width + c.width / 2) * 3;
        EXPECT_NEAR(30, pixels.rgb[middle], 20);
        EXPECT_NEAR(200, pixels.rgb[middle + 1], 20);
        EXPECT_NEAR(60, pixels.rgb[middle + 2], 20);
    }
}

TEST_F(ThumbnailLoaderTest, AnswersEveryRequestOnceAndNoCancelledOne)
{
    const std::string jpeg = Picture("page.jpg", wxBITMAP_TYPE_JPEG, 1024, 768).utf8_str().data();
    std::atomic<int> readyCalls { 0 };
    ThumbnailLoader loader([&readyCalls] { ++readyCalls; }, 2);
    std::set<uint64_t> cancelled;
    for (uint64_t serial = 1; serial <= 60; ++serial) {
        loader.Add({ serial, serial % 10 == 0 ? std::string("/nonexistent.jpg") : jpeg, 32, 24 }, serial % 2 == 0);
        // Some cancelled at once, likely still queued; one that already started would still be answered.
        if (serial % 7 == 0) {
            loader.Cancel(serial);
            cancelled.insert(serial);
        }
    }
    const auto results = Collect(loader, 60 - cancelled.size());
    std::set<uint64_t> answered;
    for (const auto& result : results) {
        EXPECT_TRUE(answered.insert(result.serial).second) << "answered twice: " << result.serial;
        EXPECT_EQ(result.serial % 10 != 0, result.decoded) << result.serial;
    }
    for (uint64_t serial = 1; serial <= 60; ++serial) {
        if (cancelled.count(serial) == 0) {
            EXPECT_TRUE(answered.count(serial)) << "never answered: " << serial;
        }
    }
    EXPECT_GE(readyCalls.load(), 1);
    EXPECT_LE(static_cast<size_t>(readyCalls.load()), results.size());
}

TEST_F(ThumbnailLoaderTest, StoppingWithWorkQueuedReturnsAtOnce)
{
    const std::string jpeg = Picture("page.jpg", wxBITMAP_TYPE_JPEG, 2048, 1536).utf8_str().data();
    std::atomic<int> readyCalls { 0 };
    const auto start = std::chrono::steady_clock::now();
    {
        ThumbnailLoader loader([&readyCalls] { ++readyCalls; }, 2);
        for (uint64_t serial = 1; serial <= 2000; ++serial)
            loader.Add({ serial, jpeg, 128, 96 }, false);
    }
    const auto stopped = std::chrono::steady_clock::now() - start;
    // The decodes under way are finished (two at most); the rest of the queue is dropped, not worked off.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(stopped).count(), 5);
    // Results wait to be taken: the news of them was given once.
    EXPECT_LE(readyCalls.load(), 1);
}

} // namespace
