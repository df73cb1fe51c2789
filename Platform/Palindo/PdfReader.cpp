// The PDF reader: reads one PDF document for the stand-in in a process of its own, so that a hostile
// document that makes poppler loop or take gigabytes costs this process, which the stand-in stops at its
// limits, and never the client that holds the stand-in.
//
//   palindo-pdf examine FILE ANSWER                  ANSWER: "ok PAGES WIDTH HEIGHT" (pixels at 72 dpi)
//   palindo-pdf render|read FILE ANSWER PAGE EDGE TARGET ...
//
// (ReaderProtocol.h). Poppler reads the document and cairo draws its pages; nothing else is linked in, so that a
// run (one per job: "read" examines and renders the previews at once) starts at once.
#include "Platform/Palindo/PdfPages.h"

#include "Platform/Palindo/ReaderProtocol.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace Palindo::ReaderProtocol;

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

} // namespace

int main(int argc, char** argv)
{
    const Command command = ParseCommand(argc, argv, 4);
    if (command == Command::Wrong) {
        std::fprintf(stderr,
            "usage: palindo-pdf examine FILE ANSWER | render FILE ANSWER PAGE EDGE TARGET ... | read FILE ANSWER "
            "PAGE EDGE TARGET ...\n");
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
    if (command != Command::Render) {
        const int examined = Examine(document, answer);
        if (command == Command::Examine || examined != 0)
            return examined;
    }
    const int lastPage = command == Command::Read ? document.pageCount() : 0;
    return RenderTriples(argc - 4, argv + 4, lastPage, answer,
        [&document](int page, int edge, const char* target, std::string& error) {
            return document.Render(page, edge, target, error);
        });
}
