// The picture reader: reads one picture (JPEG, PNG, TIFF, BMP, Photoshop) for the stand-in in a process of its
// own, so that a hostile or damaged picture that makes the image library take minutes or gigabytes costs this
// process, which the stand-in stops at its limits, and never the client that holds the stand-in.
//
//   palindo-image examine TYPE FILE ANSWER              ANSWER: "ok WIDTH HEIGHT PAGES PHOTOMETRIC XDPI YDPI"
//                                                       (dots per inch in thousandths); the picture's EXIF
//                                                       block, when it has one, in ANSWER.exif
//   palindo-image render|read TYPE FILE ANSWER PAGE EDGE TARGET ...
//
// (ReaderProtocol.h). TYPE is the file type its first bytes told the stand-in (the "Input/FileType" code). Only
// a TIFF file has pages past the first (the further "pages" of a Photoshop file are its layers).
#include "Platform/Palindo/Examine.h"
#include "Platform/Palindo/ImageLibrary.h"
#include "Platform/Palindo/ReaderProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

extern "C" const Palindo::ImageLibraryEntries* PalindoImageLibrary();

namespace {

using namespace Palindo::ReaderProtocol;

// An EXIF block larger than this is not passed on: a camera's is a few kilobytes.
constexpr size_t kMaxExifBytes = 1u << 20;

bool IsPictureType(int type)
{
    return type == kFileTypeJpeg || type == kFileTypeTiff || type == kFileTypeBitmap || type == kFileTypePhotoshop;
}

std::string Thousandths(double value)
{
    return std::to_string(std::llround(value * 1000));
}

int Examine(const Palindo::ImageLibraryEntries& library, int type, const char* file, const std::string& answerPath,
    std::ofstream& answer, Palindo::ImageFacts& facts)
{
    std::string error;
    if (!library.examine(type, file, facts, error)) {
        Say(answer, "error " + error);
        return 1;
    }
    if (!facts.exif.empty() && facts.exif.size() <= kMaxExifBytes) {
        std::ofstream exif(answerPath + ".exif", std::ios::binary | std::ios::trunc);
        exif.write(facts.exif.data(), static_cast<std::streamsize>(facts.exif.size()));
    }
    return Say(answer,
               "ok " + std::to_string(facts.widthPixel) + " " + std::to_string(facts.heightPixel) + " "
                   + std::to_string(facts.pages) + " " + std::to_string(facts.photometric) + " "
                   + Thousandths(facts.resolutionX) + " " + Thousandths(facts.resolutionY))
        ? 0
        : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const Command command = ParseCommand(argc, argv, 5);
    if (command == Command::Wrong) {
        std::fprintf(stderr,
            "usage: palindo-image examine TYPE FILE ANSWER | render TYPE FILE ANSWER PAGE EDGE TARGET ... | read "
            "TYPE FILE ANSWER PAGE EDGE TARGET ...\n");
        return 2;
    }
    std::ofstream answer(argv[4], std::ios::trunc);
    if (!answer)
        return 2;
    int type = 0;
    if (!ParsePositive(argv[2], type) || !IsPictureType(type)) {
        Say(answer, "error the file is not a picture");
        return 1;
    }
    const Palindo::ImageLibraryEntries* library = PalindoImageLibrary();
    if (library == nullptr || library->version != Palindo::kImageLibraryVersion || !library->start()) {
        Say(answer, "error the image library could not be started");
        return 1;
    }
    int lastPage = 0;
    if (command != Command::Render) {
        Palindo::ImageFacts facts;
        const int examined = Examine(*library, type, argv[3], argv[4], answer, facts);
        if (command == Command::Examine || examined != 0)
            return examined;
        lastPage = type == kFileTypeTiff ? std::max(1, facts.pages) : 1;
    }
    return RenderTriples(argc - 5, argv + 5, lastPage, answer,
        [library, type, file = argv[3]](int page, int edge, const char* target, std::string& error) {
            return library->render(type, file, page, edge, target, error);
        });
}
