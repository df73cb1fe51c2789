/*
 * Fills a scene with pages described by plain specs, each with an optional generated picture.
 * BuildGridScene sets the layout kind, turns the sheet and page counts into specs row by row, and
 * hands them to AddScenePages. That adds them one at a time and stops at the first error, leaving
 * the pages added so far in the scene.
 */
#include "preview/LayoutSceneBuilder.h"

#include <algorithm>
#include <cstdint>

namespace {

std::vector<std::uint8_t> TestPicture(int size, int seed)
{
    std::vector<std::uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 3u);
    // The mask keeps the low byte: with seed 1001, byte 0 is 13013 & 0xff = 213.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>((i * 7u + static_cast<size_t>(seed) * 13u) & 0xffu);
    return pixels;
}

} // namespace

int AddScenePages(CLayoutScene& scene, const std::vector<ScenePageSpec>& pages)
{
    for (const ScenePageSpec& spec : pages) {
        std::vector<std::uint8_t> pixels;
        if (spec.picturePixels > 0)
            pixels = TestPicture(spec.picturePixels, spec.jobId + spec.pageNumber);
        int index = -1;
        const int result = scene.AddImagePage(spec.sheet, index, spec.x, spec.y, spec.alignment, spec.width,
            spec.height, pixels.empty() ? nullptr : pixels.data(), spec.picturePixels, spec.picturePixels, 3,
            spec.jobId, spec.pageNumber, spec.jobPageCount, spec.copyNumber, spec.identityTag);
        if (result != 0)
            return result;
    }
    return 0;
}

int BuildGridScene(CLayoutScene& scene, int sheets, int pagesPerSheet, bool nesting, float pageWidth, float pageHeight,
    int picturePixels)
{
    scene.SetLayoutKind(nesting, false, false);
    std::vector<ScenePageSpec> pages;
    pages.reserve(static_cast<size_t>(sheets) * static_cast<size_t>(pagesPerSheet));
    // A sheet 200 wide with pages 40 wide gives 190 / 45 = 4.2, so 4 per row at x 5, 50, 95 and
    // 140. The minimum of 1 keeps the % and / below from dividing by zero.
    const int perRow = std::max(1, static_cast<int>((scene.SheetWidth() - 10.0f) / (pageWidth + 5.0f)));
    for (int s = 0; s < sheets; ++s) {
        for (int i = 0; i < pagesPerSheet; ++i) {
            ScenePageSpec spec;
            spec.sheet = s;
            spec.x = 5.0f + static_cast<float>(i % perRow) * (pageWidth + 5.0f);
            spec.y = 5.0f + static_cast<float>(i / perRow) * (pageHeight + 5.0f);
            spec.width = pageWidth;
            spec.height = pageHeight;
            spec.jobId = 1000 + s;
            spec.pageNumber = i + 1;
            spec.jobPageCount = pagesPerSheet;
            spec.picturePixels = picturePixels;
            pages.push_back(spec);
        }
    }
    return AddScenePages(scene, pages);
}
