#include "Platform/thumbnail/ScaledJpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace qel::platform {

namespace {

struct ErrorExit {
    jpeg_error_mgr manager {};
    std::jmp_buf jump {};
};

void OnJpegError(j_common_ptr info)
{
    auto* error = reinterpret_cast<ErrorExit*>(info->err);
    std::longjmp(error->jump, 1);
}

void IgnoreJpegMessage(j_common_ptr, int)
{
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The largest denominator (of 1, 2, 4, 8) that keeps both edges at least as large as asked.
unsigned ScaleDenominator(unsigned width, unsigned height, int minWidth, int minHeight)
{
    unsigned denominator = 8;
    while (denominator > 1) {
        const unsigned w = (width + denominator - 1) / denominator;
        const unsigned h = (height + denominator - 1) / denominator;
        if (static_cast<int>(w) >= minWidth && static_cast<int>(h) >= minHeight)
            break;
        denominator /= 2;
    }
    return denominator;
}

// Everything that touches the decoder's state lives here, so that the jump back from an error skips no
// destructor of an object made after setjmp.
bool Decode(std::FILE* file, int minWidth, int minHeight, std::vector<unsigned char>& pixels, int& width, int& height)
{
    jpeg_decompress_struct info {};
    ErrorExit error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    error.manager.emit_message = IgnoreJpegMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = ScaleDenominator(info.image_width, info.image_height, minWidth, minHeight);
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    // A header that claims a giant picture is refused before its pixels are allocated.
    constexpr long long kMostPixels = 64LL * 1024 * 1024;
    if (width <= 0 || height <= 0 || info.output_components != 3
        || static_cast<long long>(width) * height > kMostPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool LoadJpegAtLeast(const std::string& path, int minWidth, int minHeight, wxImage& image)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    if (!Decode(file.get(), minWidth, minHeight, pixels, width, height))
        return false;
    // The image takes its own copy of the pixels (its allocator frees them).
    wxImage decoded(width, height, false);
    if (!decoded.IsOk())
        return false;
    std::copy(pixels.begin(), pixels.end(), decoded.GetData());
    image = decoded;
    return true;
}

} // namespace qel::platform
