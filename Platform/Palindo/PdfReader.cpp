// The PDF reader: reads one PDF document for the stand-in in a process of its own, so that a hostile
// document that makes poppler loop or take gigabytes costs this process, which the stand-in stops at its
// limits, and never the client that holds the stand-in.
//
//   palindo-pdf examine FILE ANSWER                        ANSWER: "ok PAGES WIDTH HEIGHT" (pixels at 72 dpi)
//   palindo-pdf render FILE ANSWER PAGE EDGE TARGET ...    each page as a JPEG file at TARGET (longest side
//                                                          EDGE); ANSWER: one line per page, in order: "ok"
//
// Poppler reads the document and cairo draws its pages; nothing else is linked in, so that a run (one per
// job) starts at once. A step that fails answers "error" and the reason; the exit code is then 1 (2 for a
// wrong command line). Each answer line is written as soon as it is known, so that the pages done before a
// page that had to be stopped keep theirs.
#include "Platform/Palindo/PdfPages.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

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

bool Say(std::ofstream& answer, const std::string& line)
{
    answer << line << std::endl;
    return static_cast<bool>(answer);
}

int Examine(const Palindo::PdfPages& document, std::ofstream& answer)
{
    int width = 0, height = 0;
    if (!document.PixelSize(1, width, height)) {
        Say(answer, "error the first page has no size");
        return 1;
    }
    return Say(answer,
               "ok " + std::to_string(document.pageCount()) + " " + std::to_string(width) + " "
                   + std::to_string(height))
        ? 0
        : 1;
}

int Render(const Palindo::PdfPages& document, int count, char** triples, std::ofstream& answer)
{
    bool all = true;
    for (int i = 0; i + 2 < count; i += 3) {
        int page = 0, edge = 0;
        std::string error = "bad page or size";
        const bool done = ParsePositive(triples[i], page) && ParsePositive(triples[i + 1], edge)
            && document.Render(page, edge, triples[i + 2], error);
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
    const bool examine = command == "examine" && argc == 4;
    const bool render = command == "render" && argc >= 7 && (argc - 4) % 3 == 0;
    if (!examine && !render) {
        std::fprintf(stderr, "usage: palindo-pdf examine FILE ANSWER | render FILE ANSWER PAGE EDGE TARGET ...\n");
        return 2;
    }
    std::ofstream answer(argv[3], std::ios::trunc);
    if (!answer)
        return 2;
    // Only ever a PDF: anything else is not this program's to read (PostScript was converted before).
    if (!Palindo::LooksLikePdf(argv[2])) {
        Say(answer, "error the file is not a PDF document");
        return 1;
    }
    const Palindo::PdfPages document(argv[2]);
    if (!document.ok()) {
        Say(answer, "error " + document.error());
        return 1;
    }
    return examine ? Examine(document, answer) : Render(document, argc - 4, argv + 4, answer);
}
