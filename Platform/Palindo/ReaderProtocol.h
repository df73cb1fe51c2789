// What the stand-in and its reader programs (palindo-pdf, palindo-image) say to each other: the command line
// each reader takes and the answer file it writes. Both readers check their arguments and run their pages through
// this one loop, so that they answer alike.
//
//   READER examine [TYPE] FILE ANSWER                       ANSWER: "ok FACTS..." (the reader's own facts)
//   READER render  [TYPE] FILE ANSWER PAGE EDGE TARGET ...  each page as a JPEG file at TARGET (longest side
//                                                           EDGE); ANSWER: one line per page, in order: "ok"
//   READER read    [TYPE] FILE ANSWER PAGE EDGE TARGET ...  both in one run: the examining's line, then one line
//                                                           per page; a page past the file's last is "beyond"
//
// A step that fails answers "error" and the reason (an examining that fails ends the run); the exit code is then
// 1, and 2 for a wrong command line. Each line is written as soon as it is known, so that the pages done before a
// page that had to be stopped keep theirs.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace Palindo::ReaderProtocol {

enum class Command { Wrong, Examine, Render, Read };

// The answer to a page past the file's last in a "read" run: not rendered, and no failure.
constexpr const char* kBeyondLastPage = "beyond";

// A page number or edge: a plain decimal from 1 to a million.
inline bool ParsePositive(const char* text, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || errno != 0 || number < 1 || number > 1000000)
        return false;
    value = static_cast<int>(number);
    return true;
}

// The command of a reader's command line, `fixed` being how many arguments come up to and with ANSWER (the
// program's name included); Wrong unless the rest is whole PAGE EDGE TARGET triples (at least one to render).
inline Command ParseCommand(int argc, char** argv, int fixed)
{
    if (argc < fixed)
        return Command::Wrong;
    const std::string command = argv[1];
    if (command == "examine")
        return argc == fixed ? Command::Examine : Command::Wrong;
    const bool triples = argc >= fixed + 3 && (argc - fixed) % 3 == 0;
    if (command == "render" && triples)
        return Command::Render;
    if (command == "read" && triples)
        return Command::Read;
    return Command::Wrong;
}

// Writes one answer line at once; false when it could not be written.
inline bool Say(std::ofstream& answer, const std::string& line)
{
    answer << line << std::endl;
    return static_cast<bool>(answer);
}

// Renders each PAGE EDGE TARGET triple with `render(page, edge, target, error)`, one answer line each. A page
// past `lastPage` (0: not known, every page is tried) is answered "beyond". Returns the exit code.
template <class RenderPage>
int RenderTriples(int count, char** triples, int lastPage, std::ofstream& answer, const RenderPage& render)
{
    bool all = true;
    for (int i = 0; i + 2 < count; i += 3) {
        int page = 0, edge = 0;
        std::string error = "bad page or size";
        const bool valid = ParsePositive(triples[i], page) && ParsePositive(triples[i + 1], edge);
        if (valid && lastPage > 0 && page > lastPage) {
            if (!Say(answer, kBeyondLastPage))
                return 1;
            continue;
        }
        const bool done = valid && render(page, edge, triples[i + 2], error);
        if (!Say(answer, done ? std::string("ok") : "error " + error))
            return 1;
        all = all && done;
    }
    return all ? 0 : 1;
}

} // namespace Palindo::ReaderProtocol
