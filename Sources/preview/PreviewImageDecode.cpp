#include "preview/PreviewImageDecode.h"

#include "core/FolderHelpers.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <jpeglib.h>
}

namespace {

// The whole file in one read; false for anything but a regular file of at least the usable size.
bool ReadWholeFile(const wxString& path, ByteBuffer& bytes)
{
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info { };
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && info.st_size >= static_cast<off_t>(kUsableFileMinimumSize);
    if (ok) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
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

struct JpegErrorManager {
    jpeg_error_mgr base {};
    std::jmp_buf escape {};
};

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

// 1 decoded, 0 not a picture this path decodes, -1 needs the toolkit's colour conversion.
int DecodeRgbJpeg(const std::uint8_t* data, std::size_t size, PreviewPicture& picture)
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
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t width = info.output_width, height = info.output_height;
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
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.channels = 3;
    return 1;
}

} // namespace

bool DecodePreviewJpeg(const std::uint8_t* data, std::size_t size, PreviewPicture& picture)
{
    picture.width = picture.height = picture.channels = 0;
    if (!data || size < kUsableFileMinimumSize)
        return false;
    const int result = DecodeRgbJpeg(data, size, picture);
    const bool ok = result > 0 || (result < 0 && DecodeThroughToolkit(data, size, picture));
    if (!ok || !picture.IsOk()) {
        picture.width = picture.height = picture.channels = 0;
        return false;
    }
    return true;
}

bool DecodePreviewPicture(const wxString& path, PreviewPicture& picture)
{
    picture.width = picture.height = picture.channels = 0;
    if (path.empty() || !ReadWholeFile(path, picture.fileBytes))
        return false;
    return DecodePreviewJpeg(picture.fileBytes.data(), picture.fileBytes.size(), picture);
}
