// libpalindo-image.so: reading and rendering pictures with libvips, loaded by the stand-in when first needed.
#include "Platform/Palindo/ImageLibrary.h"

#include "Platform/Palindo/Examine.h"

#include <vips/vips.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

namespace Palindo {

namespace {

// A dots-per-inch value below this is no real resolution (a file that names none).
constexpr double kMinDpi = 10.0;
constexpr double kDefaultDpi = 72.0;

// Owns a libvips image reference.
struct ImageUnref {
    void operator()(VipsImage* image) const
    {
        if (image != nullptr)
            g_object_unref(image);
    }
};
using ImagePtr = std::unique_ptr<VipsImage, ImageUnref>;

// libvips keeps its error text per process; take it and clear it, so that one job's text never shows on
// another's.
std::string TakeVipsError(const std::string& fallback)
{
    std::string text = vips_error_buffer();
    vips_error_clear();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    const size_t newline = text.find('\n');
    if (newline != std::string::npos)
        text = text.substr(0, newline);
    return text.empty() ? fallback : text;
}

// Loads the header (and, lazily, the pixels) of page `page` (0-based) with the loader of the file's
// type, never with one libvips picks by itself: what the first bytes said is what is read. `shrink` lets the
// JPEG loader decode small at once. PDF documents are never read here: the PDF reader reads them.
ImagePtr LoadPage(int loaderType, const std::string& path, int page, int shrink = 1)
{
    VipsImage* image = nullptr;
    int result = -1;
    switch (loaderType) {
    case kFileTypeJpeg:
        result = vips_jpegload(path.c_str(), &image, "shrink", shrink, "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
        break;
    case kFileTypeTiff:
        result = vips_tiffload(path.c_str(), &image, "page", page, nullptr);
        break;
    case kFileTypeBitmap:
    case kFileTypePhotoshop:
        // PNG has a loader of its own; BMP and Photoshop files go through libvips' ImageMagick fallback.
        if (vips_foreign_is_a("pngload", path.c_str()))
            result = vips_pngload(path.c_str(), &image, "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
        else
            result = vips_magickload(path.c_str(), &image, nullptr);
        break;
    default:
        break;
    }
    if (result != 0) {
        if (image != nullptr)
            g_object_unref(image);
        return nullptr;
    }
    return ImagePtr(image);
}

int PhotometricOf(const VipsImage* image)
{
    switch (image->Type) {
    case VIPS_INTERPRETATION_CMYK:
        return kPhotometricCmyk;
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return kPhotometricGray;
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
        return kPhotometricLab;
    default:
        break;
    }
    return image->Bands <= 2 ? kPhotometricGray : kPhotometricRgb;
}

double DpiOf(double pixelsPerMM)
{
    const double dpi = pixelsPerMM * 25.4;
    return std::isfinite(dpi) && dpi >= kMinDpi ? dpi : kDefaultDpi;
}

// The rendered page as 8-bit sRGB (or grey) without alpha, the form every JPEG reader takes.
ImagePtr ToDisplayable(ImagePtr image)
{
    VipsImage* out = nullptr;
    if (image->Type != VIPS_INTERPRETATION_sRGB && image->Type != VIPS_INTERPRETATION_B_W) {
        if (vips_colourspace(image.get(), &out, VIPS_INTERPRETATION_sRGB, nullptr) != 0)
            return nullptr;
        image.reset(out);
    }
    if (vips_image_hasalpha(image.get())) {
        VipsArrayDouble* white = vips_array_double_newv(1, 255.0);
        const int result = vips_flatten(image.get(), &out, "background", white, nullptr);
        vips_area_unref(VIPS_AREA(white));
        if (result != 0)
            return nullptr;
        image.reset(out);
    }
    if (image->BandFmt != VIPS_FORMAT_UCHAR) {
        if (vips_cast_uchar(image.get(), &out, nullptr) != 0)
            return nullptr;
        image.reset(out);
    }
    return image;
}

bool SaveJpeg(VipsImage* image, const std::string& target)
{
    const std::string temporary = target + ".tmp";
    if (vips_jpegsave(image, temporary.c_str(), "Q", 85, "strip", TRUE, nullptr) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    // Previews show the user's documents: they are the user's alone, whatever the umask.
    if (::chmod(temporary.c_str(), 0600) != 0 || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool Start()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        started = VIPS_INIT("palindo") == 0;
        if (!started)
            return;
        // No operation cache: a job's file may be replaced under the same name, and cached operations
        // would keep deleted files open.
        vips_cache_set_max(0);
        // One worker thread per picture. When one of several workers fails on a damaged file's tile, libvips
        // now and then finishes the picture as if it had been read, and aborts the whole process when another
        // worker is taking its next tile just then (both found by the examining's fuzz target). With one worker,
        // a damaged file is a read error every time.
        vips_concurrency_set(1);
    });
    return started;
}

bool Examine(int loaderType, const std::string& path, ImageFacts& facts, std::string& error)
{
    const ImagePtr image = LoadPage(loaderType, path, 0);
    if (!image) {
        error = TakeVipsError("the file could not be read");
        return false;
    }
    facts.widthPixel = vips_image_get_width(image.get());
    facts.heightPixel = vips_image_get_height(image.get());
    facts.pages = vips_image_get_n_pages(image.get());
    facts.photometric = PhotometricOf(image.get());
    facts.resolutionX = DpiOf(image->Xres);
    facts.resolutionY = DpiOf(image->Yres);
    facts.exif.clear();
    if (vips_image_get_typeof(image.get(), VIPS_META_EXIF_NAME) != 0) {
        const void* blob = nullptr;
        size_t length = 0;
        if (vips_image_get_blob(image.get(), VIPS_META_EXIF_NAME, &blob, &length) == 0 && blob != nullptr)
            facts.exif.assign(static_cast<const char*>(blob), length);
    }
    vips_error_clear();
    return true;
}

bool Render(int loaderType, const std::string& path, int page, int maxEdge, const std::string& target,
    std::string& error)
{
    auto fail = [&error](const std::string& why) {
        error = why;
        return false;
    };
    ImagePtr image;
    if (loaderType == kFileTypeJpeg) {
        // JPEG decodes at 1/2, 1/4 or 1/8 of its size for the price of that size.
        const ImagePtr header = LoadPage(kFileTypeJpeg, path, 0);
        if (!header)
            return fail(TakeVipsError("the picture could not be read"));
        const int width = vips_image_get_width(header.get());
        const int height = vips_image_get_height(header.get());
        const int longest = std::max(width, height);
        const int shortest = std::min(width, height);
        // The short side must keep at least one row: libvips aborts the whole process on an image it
        // shrank to nothing (a banner a few pixels high).
        int shrink = 1;
        while (shrink < 8 && longest / (shrink * 2) >= maxEdge && shortest / (shrink * 2) >= 1)
            shrink *= 2;
        image = LoadPage(kFileTypeJpeg, path, 0, shrink);
    } else {
        image = LoadPage(loaderType, path, page - 1);
    }
    if (!image)
        return fail(TakeVipsError("the page could not be read"));
    VipsImage* scaled = nullptr;
    // Only ever made smaller; the thumbnail step also brings CMYK and tagged pictures into sRGB.
    if (vips_thumbnail_image(image.get(), &scaled, maxEdge, "height", maxEdge, "size", VIPS_SIZE_DOWN, nullptr) != 0)
        return fail(TakeVipsError("the page could not be scaled"));
    ImagePtr displayable = ToDisplayable(ImagePtr(scaled));
    if (!displayable)
        return fail(TakeVipsError("the page could not be converted"));
    if (!SaveJpeg(displayable.get(), target))
        return fail(TakeVipsError("the preview could not be written"));
    vips_error_clear();
    return true;
}

constexpr ImageLibraryEntries kEntries { kImageLibraryVersion, &Start, &Examine, &Render };

} // namespace

} // namespace Palindo

extern "C" __attribute__((visibility("default"))) const Palindo::ImageLibraryEntries* PalindoImageLibrary()
{
    return &Palindo::kEntries;
}
