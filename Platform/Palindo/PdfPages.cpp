/*
 * Opens a PDF with poppler, reports its page count and page sizes, and draws single pages with
 * cairo into JPEG files. The constructor either leaves an open document with at least one page or
 * an error text, and every later call first checks for that document, so a failed open ends in
 * plain refusals. Render goes from page to surface to SaveJpeg, which has WriteJpeg encode row by
 * row into a temporary file and then renames it. Poppler, cairo and stdio handles are held by
 * small deleters, so early returns release them.
 */
#include "Platform/Palindo/PdfPages.h"

#include <cairo.h>
#include <jpeglib.h>
#include <poppler.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Palindo {

namespace {

constexpr int kJpegQuality = 85;

struct GObjectUnref {
    void operator()(void* object) const
    {
        if (object != nullptr)
            g_object_unref(object);
    }
};
using PagePtr = std::unique_ptr<PopplerPage, GObjectUnref>;

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// A unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches
// fclose.
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libjpeg reports a fatal error by calling error_exit, which must not return: it throws out of the
// compressor, which then is destroyed by its owner.
struct JpegFailure {};
void ThrowJpegFailure(j_common_ptr)
{
    throw JpegFailure {};
}

// Cairo's ARGB32 rows (alpha is opaque: the page is drawn on white) as packed RGB for the JPEG encoder.
void ToRgb(const unsigned char* row, int width, std::vector<JSAMPLE>& rgb)
{
    // The caller passes the same vector for every row, so only the first row allocates.
    rgb.resize(static_cast<size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        uint32_t pixel = 0;
        // Cairo keeps each pixel as one 32-bit word in the machine's byte order, so the shifts
        // below find the channels on any machine: 0xff336699 gives 0x33, 0x66, 0x99. The copy
        // avoids reading the bytes through a pointer of another type.
        std::memcpy(&pixel, row + x * 4, 4);
        rgb[x * 3] = static_cast<JSAMPLE>((pixel >> 16) & 0xff);
        rgb[x * 3 + 1] = static_cast<JSAMPLE>((pixel >> 8) & 0xff);
        rgb[x * 3 + 2] = static_cast<JSAMPLE>(pixel & 0xff);
    }
}

bool WriteJpeg(cairo_surface_t* surface, std::FILE* file)
{
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    // Both structs start zeroed, so that destroying the compressor in the handler also works when
    // creating it was what failed. The error manager must live as long as the compressor, which
    // keeps a pointer to it.
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = ThrowJpegFailure;
    std::vector<JSAMPLE> rgb;
    try {
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, file);
        info.image_width = static_cast<JDIMENSION>(width);
        info.image_height = static_cast<JDIMENSION>(height);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on the input colour space, so that is set first; the quality comes
        // afterwards because the defaults set quantisation tables of their own.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, kJpegQuality, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // The encoder advances next_scanline itself as it takes rows, which is what ends the
            // loop. Rows are found by stride rather than by width * 4, as cairo may pad them.
            ToRgb(pixels + static_cast<size_t>(info.next_scanline) * stride, width, rgb);
            JSAMPROW row = rgb.data();
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
    } catch (const JpegFailure&) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_destroy_compress(&info);
    return true;
}

// Writes the picture beside `target` and renames it into place: a reader never sees half a preview.
bool SaveJpeg(cairo_surface_t* surface, const std::string& target)
{
    const std::string temporary = target + ".tmp";
    bool written = false;
    {
        // The file is closed at the end of this block, before its mode is set and it gets its
        // final name.
        std::unique_ptr<std::FILE, FileClose> file(std::fopen(temporary.c_str(), "wb"));
        written = file && WriteJpeg(surface, file.get()) && std::fflush(file.get()) == 0;
    }
    // Previews show the user's documents: they are the user's alone, whatever the umask.
    if (!written || ::chmod(temporary.c_str(), 0600) != 0 || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

// Owns one reference to the poppler document and keeps poppler's types out of the header.
struct PdfPages::Document {
    PopplerDocument* document = nullptr;
    ~Document()
    {
        if (document != nullptr)
            g_object_unref(document);
    }
};

PdfPages::PdfPages(const std::string& path)
{
    GError* failure = nullptr;
    // Poppler opens URIs, not paths. If this conversion fails, the document is not tried, so
    // `failure` is set by one call at most, as GLib requires.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &failure);
    PopplerDocument* document = uri != nullptr ? poppler_document_new_from_file(uri, nullptr, &failure) : nullptr;
    g_free(uri);
    if (document == nullptr) {
        m_error = failure != nullptr && failure->message != nullptr ? failure->message : "the document could not be read";
        if (failure != nullptr)
            g_error_free(failure);
        return;
    }
    m_document = std::make_unique<Document>();
    m_document->document = document;
    // The count is read through m_document, which therefore has to be set first. Dropping an empty
    // document makes ok() false, so an open one always has a page 1.
    if (pageCount() < 1) {
        m_document.reset();
        m_error = "the document has no pages";
    }
}

PdfPages::~PdfPages() = default;

// Without a document the count is 0, which no 1-based page number can pass.
int PdfPages::pageCount() const
{
    return m_document ? poppler_document_get_n_pages(m_document->document) : 0;
}

bool PdfPages::PixelSize(int page, int& width, int& height) const
{
    if (!m_document || page < 1 || page > pageCount())
        return false;
    // Poppler counts pages from 0.
    const PagePtr one(poppler_document_get_page(m_document->document, page - 1));
    if (!one)
        return false;
    double points[2] = { 0.0, 0.0 };
    poppler_page_get_size(one.get(), &points[0], &points[1]);
    // One point is one pixel at 72 dpi: an A4 page of 595.28 x 841.89 points gives 595 x 842. A
    // side that rounds to 0 makes the call fail, though both outputs have been written by then.
    width = static_cast<int>(std::rint(points[0]));
    height = static_cast<int>(std::rint(points[1]));
    return width > 0 && height > 0;
}

bool PdfPages::Render(int page, int maxEdge, const std::string& target, std::string& error) const
{
    if (!m_document || page < 1 || page > pageCount() || maxEdge < 1) {
        error = "bad page or size";
        return false;
    }
    const PagePtr one(poppler_document_get_page(m_document->document, page - 1));
    double points[2] = { 0.0, 0.0 };
    if (one)
        poppler_page_get_size(one.get(), &points[0], &points[1]);
    // Written as negated comparisons so that a size that is not a number is refused too; it would
    // pass a test for <= 0.
    if (!one || !(points[0] > 0.0) || !(points[1] > 0.0)) {
        error = "the page could not be read";
        return false;
    }
    // The longest side fits the edge; a sliver of a page keeps at least one pixel across.
    const double scale = maxEdge / std::max(points[0], points[1]);
    // A page of 595 x 842 points with maxEdge 1024 has a scale of about 1.216 and becomes 724 x
    // 1024. One of 2 x 5000 would round to 0 across and is raised to 1.
    const int width = std::clamp(static_cast<int>(std::rint(points[0] * scale)), 1, maxEdge);
    const int height = std::clamp(static_cast<int>(std::rint(points[1] * scale)), 1, maxEdge);
    const std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports a failed creation through the status of the surface it returns, not through a
    // null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = "the page could not be drawn";
        return false;
    }
    {
        const std::unique_ptr<cairo_t, ContextDestroy> context(cairo_create(surface.get()));
        cairo_set_source_rgb(context.get(), 1.0, 1.0, 1.0);
        cairo_paint(context.get());
        // Each axis is scaled by the rounded size, 724 / 595 and 1024 / 842 in the example, so the
        // page reaches the last pixel on both sides.
        cairo_scale(context.get(), width / points[0], height / points[1]);
        poppler_page_render(one.get(), context.get());
        if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
            error = "the page could not be drawn";
            return false;
        }
    }
    // Cairo requires a flush before the pixels are read directly, as WriteJpeg does.
    cairo_surface_flush(surface.get());
    if (!SaveJpeg(surface.get(), target)) {
        error = "the preview could not be written";
        return false;
    }
    return true;
}

bool LooksLikePdf(const std::string& path)
{
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    unsigned char head[1024];
    // A file shorter than the buffer is fine: only the bytes really read are searched.
    return HasPdfHeader(head, std::fread(head, 1, sizeof head, file.get()));
}

} // namespace Palindo
