/*
 * Turns JPEG files or buffers into RGB pixels, or reads just their pixel size from the header.
 * File entry points read the bytes through one bounded reader, then hand them to libjpeg; colour
 * spaces that libjpeg does not convert to RGB go on to the wxWidgets decoder with the same bytes.
 * Libjpeg errors jump back into the function that started the decode, which frees the decoder and
 * reports failure. A picture counts as decoded once its width, height and channels are set, so
 * failing paths leave or put these at 0.
 */
#include "preview/PreviewImageDecode.h"

#include "core/FolderHelpers.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <jpeglib.h>
}

namespace {

// Reads up to `limit` bytes of the file (all of it for 0); false for anything but a regular file of at least
// the usable size.
bool ReadFileStart(const char* path, ByteBuffer& bytes, size_t limit)
{
    // O_NONBLOCK keeps the open from waiting when the path names a pipe without a writer; the
    // regular-file test below then turns such a path down.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info { };
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && info.st_size >= static_cast<off_t>(kUsableFileMinimumSize);
    if (ok) {
        const size_t size = static_cast<size_t>(info.st_size);
        bytes.resize(limit > 0 ? std::min(size, limit) : size);
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            // A signal can interrupt the read before any byte arrives; that is no failure, so the
            // same range is asked for again.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        // A file the server is still writing may be shorter than it was a moment ago.
        bytes.resize(done);
        ok = done >= kUsableFileMinimumSize;
    }
    ::close(fd);
    return ok;
}

bool ReadWholeFile(const char* path, ByteBuffer& bytes)
{
    return ReadFileStart(path, bytes, 0);
}

// libjpeg hands back only a pointer to its own error record. LeaveDecoding casts it to this type,
// which works only while `base` stays the first member.
struct JpegErrorManager {
    jpeg_error_mgr base {};
    std::jmp_buf escape {};
};

// Takes the place of libjpeg's default error exit, which would end the program. It must not
// return, because libjpeg does not expect to continue after an error.
[[noreturn]] void LeaveDecoding(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->escape, 1);
}

void IgnoreMessage(j_common_ptr)
{
}

// Pictures the library does not turn into RGB itself (CMYK and YCCK) take the toolkit's decoder, which
// converts them; the same bytes, no second read.
bool DecodeThroughToolkit(const std::uint8_t* data, std::size_t size, PreviewPicture& picture)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    wxLogNull quiet;
    wxMemoryInputStream stream(data, size);
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_JPEG) || !image.IsOk() || !image.GetData())
        return false;
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    picture.channels = 3;
    const unsigned char* rgb = image.GetData();
    picture.pixels.assign(rgb, rgb + static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
    return true;
}

// The header's picture size; 1 read, 0 no JPEG header in the bytes (or one cut short).
int ReadJpegSize(const std::uint8_t* data, std::size_t size, int& width, int& height)
{
    jpeg_decompress_struct info {};
    JpegErrorManager error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = LeaveDecoding;
    error.base.output_message = IgnoreMessage;
    // Reached a second time, with a value other than 0, when a libjpeg call below fails. It has to
    // be set before the first such call, or the jump would have no target.
    if (setjmp(error.escape)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    const bool found = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && info.image_width > 0 && info.image_height > 0;
    if (found) {
        width = static_cast<int>(info.image_width);
        height = static_cast<int>(info.image_height);
    }
    jpeg_destroy_decompress(&info);
    return found ? 1 : 0;
}

// 1 decoded, 0 not a picture this path decodes, -1 needs the toolkit's colour conversion.
int DecodeRgbJpeg(const std::uint8_t* data, std::size_t size, PreviewPicture& picture, int scale)
{
    jpeg_decompress_struct info {};
    JpegErrorManager error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = LeaveDecoding;
    error.base.output_message = IgnoreMessage;
    if (setjmp(error.escape)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return -1;
    }
    // Set after the header is read, because reading it fills in default output settings, and
    // before decompression starts, which fixes the output size.
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(scale);
    jpeg_start_decompress(&info);
    const size_t width = info.output_width, height = info.output_height;
    // The buffer and the row pointers below count on exactly three bytes per pixel.
    if (info.output_components != 3 || width == 0 || height == 0) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    picture.pixels.resize(width * height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.pixels.data() + static_cast<size_t>(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // The size is set only after the last row. An error midway jumps out with the size still 0, so
    // the partly filled pixels do not pass as a picture.
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.channels = 3;
    return 1;
}

} // namespace

int PreviewDecodeScale(int width, int height, float drawnWidth, float drawnHeight)
{
    int chosen = 1;
    // The scales rise and the last fitting one wins. An 800 x 600 picture drawn at 150 x 100 fits
    // at 2 (400 x 300) and at 4 (200 x 150) but not at 8 (100 x 75), so the result is 4. If none
    // fits, 1 remains.
    for (const int scale : kPreviewDecodeScales)
        if (ScaledPreviewSide(width, scale) >= drawnWidth && ScaledPreviewSide(height, scale) >= drawnHeight)
            chosen = scale;
    return chosen;
}

bool DecodePreviewJpeg(const std::uint8_t* data, std::size_t size, PreviewPicture& picture, int scale)
{
    picture.width = picture.height = picture.channels = 0;
    if (!data || size < kUsableFileMinimumSize)
        return false;
    // libjpeg is given only the listed denominators; another value, such as 3, decodes at full
    // size.
    if (std::find(std::begin(kPreviewDecodeScales), std::end(kPreviewDecodeScales), scale)
        == std::end(kPreviewDecodeScales))
        scale = 1;
    // Pictures in CMYK take the toolkit's decoder at their own size: larger than asked, never smaller.
    const int result = DecodeRgbJpeg(data, size, picture, scale);
    const bool ok = result > 0 || (result < 0 && DecodeThroughToolkit(data, size, picture));
    if (!ok || !picture.IsOk()) {
        picture.width = picture.height = picture.channels = 0;
        return false;
    }
    return true;
}

bool DecodePreviewPicture(const char* path, PreviewPicture& picture, int scale)
{
    picture.width = picture.height = picture.channels = 0;
    if (!path || !*path || !ReadWholeFile(path, picture.fileBytes))
        return false;
    return DecodePreviewJpeg(picture.fileBytes.data(), picture.fileBytes.size(), picture, scale);
}

bool DecodePreviewPicture(const wxString& path, PreviewPicture& picture, int scale)
{
    if (path.empty())
        return false;
    return DecodePreviewPicture(static_cast<const char*>(path.fn_str()), picture, scale);
}

bool ReadPreviewPictureSize(const wxString& path, int& width, int& height)
{
    width = height = 0;
    if (path.empty())
        return false;
    // The header sits at the start; a picture with large embedded data before its frame header needs more.
    ByteBuffer bytes;
    for (const size_t limit : { size_t { 16384 }, size_t { 0 } }) {
        if (!ReadFileStart(path.fn_str(), bytes, limit))
            return false;
        if (ReadJpegSize(bytes.data(), bytes.size(), width, height) == 1)
            return true;
        // Fewer bytes than asked for means the whole file has been seen already, so a second read
        // could not find more. A file of 16384 bytes or more gets its second pass with everything
        // in memory.
        if (limit != 0 && bytes.size() < limit)
            return false;
    }
    width = height = 0;
    return false;
}
