// Fuzz target of the stand-in's ticket cache: any file is read a piece at a time and every entry decoded before
// the checksum at the end says whether the file may be used, so no input may fault the reader. A ticket decoded
// from a file that passes is written in the compact form again and read back the same.
#include "Platform/Palindo/TicketCache.h"
#include "Platform/Palindo/TicketPaths.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The reader takes a file: each input is written to one of this process's own.
// Kept to the end of the process (never destroyed), when it is removed.
const std::string& InputPath()
{
    static const std::string* const path = [] {
        const auto* made = new std::string("/tmp/ticket-cache-fuzz-" + std::to_string(::getpid()) + ".bin");
        std::atexit([] { ::unlink(InputPath().c_str()); });
        return made;
    }();
    return *path;
}

bool WriteInput(const uint8_t* data, size_t size)
{
    const int fd = ::open(InputPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, data, size) == static_cast<ssize_t>(size);
    return ::close(fd) == 0 && whole;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteInput(data, size))
        return 0;
    Palindo::TicketCacheReader reader;
    std::string error;
    if (!reader.Open(InputPath(), error))
        return 0;
    std::vector<Palindo::Ticket> tickets;
    Palindo::TicketCacheReader::Piece piece;
    Palindo::Ticket::SharedLayout layout;
    while (reader.NextPiece(piece)) {
        for (const Palindo::TicketCacheReader::Entry& entry : piece.entries) {
            Palindo::Ticket ticket;
            if (!reader.Decode(entry.ticket, ticket, layout)) {
                if (!ticket.Empty()) {
                    std::fprintf(stderr, "a ticket that did not decode is not empty\n");
                    std::abort();
                }
                continue;
            }
            tickets.push_back(std::move(ticket));
        }
    }
    if (!reader.Finish(error))
        return 0;
    // The compact form numbered with this process's own path numbers; ranks follow the paths' bytewise order, as
    // a cache's path table does.
    std::vector<uint32_t> same(Palindo::TicketPathCount());
    for (uint32_t number = 0; number < same.size(); ++number)
        same[number] = number;
    std::vector<uint32_t> byName = same;
    std::sort(byName.begin(), byName.end(),
        [](uint32_t a, uint32_t b) { return Palindo::TicketPathName(a) < Palindo::TicketPathName(b); });
    std::vector<uint32_t> rank(same.size());
    for (uint32_t place = 0; place < byName.size(); ++place)
        rank[byName[place]] = place;
    for (const Palindo::Ticket& ticket : tickets) {
        std::string bytes;
        if (!ticket.AppendCompact(bytes, same))
            continue;
        Palindo::Ticket again;
        std::string_view rest(bytes);
        Palindo::Ticket::SharedLayout none;
        if (!again.ReadCompact(rest, same, rank, none) || !rest.empty() || !(again == ticket)) {
            std::fprintf(stderr, "a decoded ticket does not read back the same from its compact form\n");
            std::abort();
        }
    }
    return 0;
}
