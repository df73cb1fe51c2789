// Fuzz target of the picture reader (palindo-image) with its limits on: the image library's examining and
// rendering of whatever the first bytes call a picture, as the reader runs them. A picture is accepted only
// within the declared-size limits (small ones under fuzzing, so that every accepted picture is rendered),
// with a usable resolution and its pixel data read whole; a refused one says why; a rendered page leaves its
// preview and no temporary file.
#include "Platform/Palindo/Examine.h"
#include "Platform/Palindo/ImageLibrary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" const Palindo::ImageLibraryEntries* PalindoImageLibrary();

namespace {

const std::string& Scratch()
{
    static const std::string folder = [] {
        std::string pattern
            = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/picture-reader-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    return folder;
}

void Fail(const char* why)
{
    std::fprintf(stderr, "%s\n", why);
    std::abort();
}

bool Exists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0;
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

const Palindo::ImageLibraryEntries& Library()
{
    static const Palindo::ImageLibraryEntries* const library = [] {
        const Palindo::ImageLibraryEntries* entries = PalindoImageLibrary();
        if (entries == nullptr || entries->version != Palindo::kImageLibraryVersion || !entries->start())
            Fail("the image library could not be started");
        return entries;
    }();
    return *library;
}

// An 8x8 grey BMP read once: the first picture read through the ImageMagick fallback starts ImageMagick, which
// takes seconds on a busy machine and belongs to no input.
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
    if (!WriteInput(path, bmp.data(), bmp.size()))
        return;
    Palindo::ImageFacts facts;
    std::string error;
    Library().examine(kFileTypeBitmap, path, facts, error);
}

bool IsPicture(int type)
{
    return type == kFileTypeJpeg || type == kFileTypeTiff || type == kFileTypeBitmap || type == kFileTypePhotoshop;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartLoaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader reads what the stand-in's look at the first bytes called a picture, and nothing else.
    const int type = Palindo::SniffFileType(data, size);
    if (!IsPicture(type))
        return 0;
    const std::string path = Scratch() + "/input";
    if (!WriteInput(path, data, size))
        return 0;
    const Palindo::ImageLibraryEntries& library = Library();
    Palindo::ImageFacts facts;
    std::string error;
    if (!library.examine(type, path, facts, error)) {
        if (error.empty())
            Fail("a picture refused without a reason");
        return 0;
    }
    if (facts.widthPixel < 1 || facts.heightPixel < 1 || facts.widthPixel > Palindo::kMaxPictureSide
        || facts.heightPixel > Palindo::kMaxPictureSide
        || static_cast<long long>(facts.widthPixel) * facts.heightPixel > Palindo::kMaxPicturePixels)
        Fail("a picture accepted beyond the size limits");
    if (!std::isfinite(facts.resolutionX) || !std::isfinite(facts.resolutionY) || facts.resolutionX < 10
        || facts.resolutionY < 10)
        Fail("a picture accepted without a usable resolution");
    if (facts.pages < 1)
        Fail("a picture accepted without pages");
    const std::string target = Scratch() + "/page.jpg";
    std::remove(target.c_str());
    const bool rendered = library.render(type, path, 1, 16, target, error);
    if (rendered != Exists(target))
        Fail("a rendering that says otherwise than it did");
    if (!rendered && error.empty())
        Fail("a page not rendered without a reason");
    if (Exists(target + ".tmp"))
        Fail("a temporary preview left behind");
    return 0;
}
