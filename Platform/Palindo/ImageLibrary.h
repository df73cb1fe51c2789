// The libvips half of examining and rendering pictures. The stand-in never runs it in the client's process:
// the picture reader (palindo-image, ImageReader.cpp) holds it and is run once per step, bounded in time and
// memory, since a picture of a few bytes can claim billions of pixels and libvips brings about a hundred
// libraries (codecs, ImageMagick, SVG, HDF5...) to read it with. The same code is built as a module,
// libpalindo-image.so, for the tests and benchmarks that read pictures in their own process, and linked into
// the fuzz targets.
#pragma once

#include <string>

namespace Palindo {

// The largest picture read: its declared size is checked before any of its pixels are decoded, so that a
// few bytes claiming a picture of billions of pixels are refused at once rather than costing minutes and
// gigabytes. 30,000 pixels a side is 2.5 m at 300 dpi; 500 megapixels is a 20,000 x 25,000 scan.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr int kMaxPictureSide = 30000;
constexpr long long kMaxPicturePixels = 500000000LL;
#else
// The fuzz targets render every picture they are given: small limits keep each input cheap and reachable.
constexpr int kMaxPictureSide = 2000;
constexpr long long kMaxPicturePixels = 1000000LL;
#endif

// What the module reads of a picture's first page; the stand-in turns it into the ticket's input facts.
struct ImageFacts {
    int widthPixel = 0;
    int heightPixel = 0;
    int pages = 1; // as the loader counts them (TIFF pages, Photoshop layers)
    int photometric = 0;
    double resolutionX = 0; // dots per inch, a usable value
    double resolutionY = 0;
    std::string exif; // the picture's EXIF block, empty when it has none
};

// The module's entries. Every call takes the loader the file's first bytes chose, never PDF.
struct ImageLibraryEntries {
    int version;
    // Starts libvips once per process (thread-safe; later calls do nothing). False when it cannot start.
    bool (*start)();
    // False with `error` set when the file cannot be read: it is larger than the limits above, or its first
    // page's pixel data is cut off or damaged (all of it is decoded once).
    bool (*examine)(int loaderType, const std::string& path, ImageFacts& facts, std::string& error);
    // Page `page` (1-based) scaled to a longest side of `maxEdge`, in sRGB, as a JPEG file at `target`
    // (written to a temporary file and renamed).
    bool (*render)(
        int loaderType, const std::string& path, int page, int maxEdge, const std::string& target, std::string& error);
};

constexpr int kImageLibraryVersion = 1;
constexpr const char* kImageLibraryFile = "libpalindo-image.so";
constexpr const char* kImageLibraryEntry = "PalindoImageLibrary";
using ImageLibraryEntry = const ImageLibraryEntries* (*)();

} // namespace Palindo
