// Reading and rendering pictures with libvips: the picture reader's code (also built as libpalindo-image.so).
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

// libvips keeps its error text per process: a call's failure and the text taken for it belong together only
// while no other call runs. The picture reader reads one picture per process; a process that reads pictures
// itself (tests, benchmarks, fuzzing) may call from several threads, so calls here take turns.
std::mutex g_calls;

// Takes the error text and clears it, so that one picture's text never shows on another's.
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
// JPEG loader decode small at once. Pixels are read in order, once, and pixel data that is cut off is an
// error rather than a grey part. PDF documents are never read here: the PDF reader reads them.
ImagePtr LoadPage(int loaderType, const std::string& path, int page, int shrink = 1)
{
    VipsImage* image = nullptr;
    int result = -1;
    const char* file = path.c_str();
    switch (loaderType) {
    case kFileTypeJpeg:
        result = vips_jpegload(file, &image, "shrink", shrink, "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
            VIPS_FAIL_ON_TRUNCATED, nullptr);
        break;
    case kFileTypeTiff:
        result = vips_tiffload(
            file, &image, "page", page, "access", VIPS_ACCESS_SEQUENTIAL, "fail_on", VIPS_FAIL_ON_TRUNCATED, nullptr);
        break;
    case kFileTypeBitmap:
    case kFileTypePhotoshop:
        // PNG has a loader of its own; BMP and Photoshop files go through libvips' ImageMagick fallback.
        if (vips_foreign_is_a("pngload", file))
            result = vips_pngload(
                file, &image, "access", VIPS_ACCESS_SEQUENTIAL, "fail_on", VIPS_FAIL_ON_TRUNCATED, nullptr);
        else
            result = vips_magickload(file, &image, "fail_on", VIPS_FAIL_ON_TRUNCATED, nullptr);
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

// Whether the picture's declared size is within the limits; `error` says why not. Only the header has been
// read at this point.
bool IsOfReadableSize(const VipsImage* image, std::string& error)
{
    const int width = image->Xsize;
    const int height = image->Ysize;
    if (width <= kMaxPictureSide && height <= kMaxPictureSide
        && static_cast<long long>(width) * height <= kMaxPicturePixels)
        return true;
    error = "the picture is too large: " + std::to_string(width) + " x " + std::to_string(height) + " pixels (at most "
        + std::to_string(kMaxPictureSide) + " pixels a side and " + std::to_string(kMaxPicturePixels / 1000000)
        + " megapixels)";
    return false;
}

// The JPEG shrink-on-load factor (1, 2, 4 or 8) that still leaves `maxEdge` pixels on the long side. The short
// side must keep at least one row: libvips aborts the whole process on an image it shrank to nothing (a
// banner a few pixels high).
int JpegShrinkFor(const VipsImage* header, int maxEdge)
{
    const int longest = std::max(header->Xsize, header->Ysize);
    const int shortest = std::min(header->Xsize, header->Ysize);
    int shrink = 1;
    while (shrink < 8 && longest / (shrink * 2) >= maxEdge && shortest / (shrink * 2) >= 1)
        shrink *= 2;
    return shrink;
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

// Whether a PNG file holds a physical pixel size in pixels per metre (a "pHYs" chunk of unit 1) before its
// pixel data; without one its loader makes up a resolution. Only the chunks' headers are read, a bounded
// number of them.
bool PngNamesResolution(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    unsigned char head[9];
    if (!file || std::fseek(file.get(), 8, SEEK_SET) != 0)
        return false;
    for (int chunk = 0; chunk < 1000 && std::fread(head, 1, 8, file.get()) == 8; ++chunk) {
        const unsigned long length
            = (static_cast<unsigned long>(head[0]) << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
        const std::string type(reinterpret_cast<const char*>(head + 4), 4);
        if (type == "IDAT" || type == "IEND")
            return false;
        if (type == "pHYs")
            return length == 9 && std::fread(head, 1, 9, file.get()) == 9 && head[8] == 1;
        if (std::fseek(file.get(), static_cast<long>(length) + 4, SEEK_CUR) != 0)
            return false;
    }
    return false;
}

// A file that names no resolution is taken as 72 dpi, whatever its format. The JPEG loader gives 72 dpi
// itself; the PNG loader gives 71.98 (2.834 pixels per millimetre), and the TIFF loader one pixel per
// millimetre (25.4 dpi), which passes for a real resolution. So a TIFF file's resolution counts only when it
// names its unit (inch or centimetre: without one its two numbers are only the pixels' aspect ratio), and a
// PNG file's only when it has a physical pixel size in metres.
bool NamesResolution(int loaderType, VipsImage* image, const std::string& path)
{
    if (loaderType == kFileTypeTiff)
        return vips_image_get_typeof(image, VIPS_META_RESOLUTION_UNIT) != 0;
    if (loaderType == kFileTypeBitmap && vips_foreign_is_a("pngload", path.c_str()))
        return PngNamesResolution(path);
    return true;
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

// Decodes all of the first page's pixel data once (a JPEG file at the smallest size that still reads all of
// it), so that a file cut off or damaged in its picture data is refused when it comes in rather than listed as
// read with a grey part.
bool ReadsWhole(int loaderType, const std::string& path, const VipsImage* header, std::string& error)
{
    const int shrink = loaderType == kFileTypeJpeg ? JpegShrinkFor(header, 1) : 1;
    const ImagePtr image = LoadPage(loaderType, path, 0, shrink);
    double average = 0;
    if (image && vips_avg(image.get(), &average, nullptr) == 0)
        return true;
    error = TakeVipsError("the picture data could not be read");
    return false;
}

bool Examine(int loaderType, const std::string& path, ImageFacts& facts, std::string& error)
{
    const std::lock_guard<std::mutex> turn(g_calls);
    const ImagePtr image = LoadPage(loaderType, path, 0);
    if (!image) {
        error = TakeVipsError("the file could not be read");
        return false;
    }
    if (!IsOfReadableSize(image.get(), error) || !ReadsWhole(loaderType, path, image.get(), error))
        return false;
    facts.widthPixel = vips_image_get_width(image.get());
    facts.heightPixel = vips_image_get_height(image.get());
    facts.pages = vips_image_get_n_pages(image.get());
    facts.photometric = PhotometricOf(image.get());
    const bool named = NamesResolution(loaderType, image.get(), path);
    facts.resolutionX = named ? DpiOf(image->Xres) : kDefaultDpi;
    facts.resolutionY = named ? DpiOf(image->Yres) : kDefaultDpi;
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

bool Render(
    int loaderType, const std::string& path, int page, int maxEdge, const std::string& target, std::string& error)
{
    const std::lock_guard<std::mutex> turn(g_calls);
    auto fail = [&error](const std::string& why) {
        error = why;
        return false;
    };
    // The header first: a picture over the size limits is refused before any of its pixels are decoded.
    ImagePtr image = LoadPage(loaderType, path, page - 1);
    if (!image)
        return fail(TakeVipsError("the page could not be read"));
    if (!IsOfReadableSize(image.get(), error))
        return false;
    // JPEG decodes at 1/2, 1/4 or 1/8 of its size for the price of that size.
    if (loaderType == kFileTypeJpeg)
        image = LoadPage(kFileTypeJpeg, path, 0, JpegShrinkFor(image.get(), maxEdge));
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
