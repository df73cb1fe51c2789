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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int type = Palindo::SniffFileType(data, size);
    const Palindo::PhotoMetadata photo = Palindo::ReadExifBlock(data, size);
    if (!photo.present && (photo.hasPosition || !photo.make.empty())) {
        std::fprintf(stderr, "values from a block that was not read\n");
        std::abort();
    }
    if (type == Palindo::kFileTypePostScript || type == Palindo::kFileTypeEps || type == Palindo::kFileTypePdf
        || type == Palindo::kFileTypeUnknown)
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
