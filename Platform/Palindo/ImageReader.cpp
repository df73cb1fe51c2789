// The picture reader: reads one picture (JPEG, PNG, TIFF, BMP, Photoshop) for the stand-in in a process of its
// own, so that a hostile or damaged picture that makes the image library take minutes or gigabytes costs this
// process, which the stand-in stops at its limits, and never the client that holds the stand-in.
//
//   palindo-image examine TYPE FILE ANSWER                      ANSWER: "ok WIDTH HEIGHT PAGES PHOTOMETRIC
//                                                               XDPI YDPI" (dots per inch in thousandths); the
//                                                               picture's EXIF block, when it has one, in
//                                                               ANSWER.exif
//   palindo-image render TYPE FILE ANSWER PAGE EDGE TARGET ...  each page as a JPEG file at TARGET (longest side
//                                                               EDGE); ANSWER: one line per page, in order: "ok"
//
// TYPE is the file type its first bytes told the stand-in (the "Input/FileType" code). A step that fails
// answers "error" and the reason; the exit code is then 1 (2 for a wrong command line). Each answer line is
// written as soon as it is known.
#include "Platform/Palindo/Examine.h"
#include "Platform/Palindo/ImageLibrary.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" const Palindo::ImageLibraryEntries* PalindoImageLibrary();

namespace {

// An EXIF block larger than this is not passed on: a camera's is a few kilobytes.
constexpr size_t kMaxExifBytes = 1u << 20;

bool ParsePositive(const char* text, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || errno != 0 || number < 1 || number > 1000000)
        return false;
    value = static_cast<int>(number);
    return true;
}

bool IsPictureType(int type)
{
    return type == kFileTypeJpeg || type == kFileTypeTiff || type == kFileTypeBitmap || type == kFileTypePhotoshop;
}

bool Say(std::ofstream& answer, const std::string& line)
{
    answer << line << std::endl;
    return static_cast<bool>(answer);
}

std::string Thousandths(double value)
{
    return std::to_string(std::llround(value * 1000));
}

int Examine(const Palindo::ImageLibraryEntries& library, int type, const char* file, const std::string& answerPath,
    std::ofstream& answer)
{
    Palindo::ImageFacts facts;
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

int Render(const Palindo::ImageLibraryEntries& library, int type, const char* file, int count, char** triples,
    std::ofstream& answer)
{
    bool all = true;
    for (int i = 0; i + 2 < count; i += 3) {
        int page = 0, edge = 0;
        std::string error = "bad page or size";
        const bool done = ParsePositive(triples[i], page) && ParsePositive(triples[i + 1], edge)
            && library.render(type, file, page, edge, triples[i + 2], error);
        if (!Say(answer, done ? std::string("ok") : "error " + error))
            return 1;
        all = all && done;
    }
    return all ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    const bool examine = command == "examine" && argc == 5;
    const bool render = command == "render" && argc >= 8 && (argc - 5) % 3 == 0;
    if (!examine && !render) {
        std::fprintf(
            stderr, "usage: palindo-image examine TYPE FILE ANSWER | render TYPE FILE ANSWER PAGE EDGE TARGET ...\n");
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
    return examine ? Examine(*library, type, argv[3], argv[4], answer)
                   : Render(*library, type, argv[3], argc - 5, argv + 5, answer);
}
