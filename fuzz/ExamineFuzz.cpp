// Fuzz target of the stand-in's examining step: the file-kind sniffing and the EXIF reader on any bytes,
// then the bytes as a file through the examining (libvips loaders chosen by the sniffing) and a small
// rendering. PostScript, EPS and PDF are sniffed only: their reading is Ghostscript's and poppler's, each in
// a process of its own that the stand-in bounds in time and memory (the PDF reader's limits have a test).
#include "Platform/Palindo/Examine.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string& Scratch()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/examine-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

// An 8x8 grey BMP: the first picture read through the ImageMagick fallback starts ImageMagick, which takes
// seconds on a busy machine.
void StartLoaders()
{
    std::vector<uint8_t> bmp(14 + 40 + 4 * 256 + 8 * 8, 0);
    auto put32 = [&bmp](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<uint32_t>(bmp.size()));
    put32(10, 14 + 40 + 4 * 256);
    put32(14, 40);
    put32(18, 8);
    put32(22, 8);
    bmp[26] = 1;
    bmp[28] = 8;
    for (uint32_t i = 0; i < 256; ++i)
        put32(54 + 4 * i, i * 0x010101u);
    const std::string path = Scratch() + "/start.bmp";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(bmp.data(), 1, bmp.size(), file);
    std::fclose(file);
    const Palindo::RenderSource source(path, Scratch());
    Palindo::ExamineInThisProcess(source);
    std::string error;
    Palindo::RenderPageInThisProcess(source, 1, 16, Scratch() + "/start.jpg", &error);
}

} // namespace

// The loaders' one-time start belongs to no input: libFuzzer's time limit per input must not count it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartLoaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int type = Palindo::SniffFileType(data, size);
    const Palindo::PhotoMetadata photo = Palindo::ReadExifBlock(data, size);
    if (!photo.present && (photo.hasPosition || !photo.make.empty())) {
        std::fprintf(stderr, "values from a block that was not read\n");
        std::abort();
    }
    if (type == kFileTypePostScript || type == kFileTypeEps || type == kFileTypePdf || type == kFileTypeUnknown)
        return 0;
    const std::string path = Scratch() + "/input";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const Palindo::RenderSource source(path, Scratch());
    const Palindo::ExamineResult result = Palindo::ExamineInThisProcess(source);
    if (result.ok() && (result.info.pageCount < 1 || result.info.widthPixel <= 0)) {
        std::fprintf(stderr, "a file examined without pages or size\n");
        std::abort();
    }
    // Rendering is bounded: a tiny picture of at most a million pixels' worth of input.
    if (result.ok() && static_cast<long long>(result.info.widthPixel) * result.info.heightPixel <= 1000000) {
        std::string error;
        Palindo::RenderPageInThisProcess(source, 1, 16, Scratch() + "/page.jpg", &error);
    }
    return 0;
}
