#include "Platform/systemprinters/SystemPrinters.h"

#include <cups/cups.h>

#include <cstdlib>

namespace SystemPrinters {

namespace {

PrinterState StateOf(const cups_dest_t& dest)
{
    const char* state = cupsGetOption("printer-state", dest.num_options, dest.options);
    if (state == nullptr)
        return PrinterState::Unknown;
    switch (std::atoi(state)) {
    case 3:
        return PrinterState::Idle;
    case 4:
        return PrinterState::Printing;
    case 5:
        return PrinterState::Stopped;
    default:
        return PrinterState::Unknown;
    }
}

} // namespace

std::vector<SystemPrinter> ListPrinters()
{
    cups_dest_t* dests = nullptr;
    // Only the local scheduler's queues; a missing scheduler gives none.
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<SystemPrinter> printers;
    for (int i = 0; i < count; ++i) {
        if (dests[i].name == nullptr || dests[i].instance != nullptr)
            continue;
        printers.push_back({ dests[i].name, StateOf(dests[i]) });
    }
    cupsFreeDests(count, dests);
    return printers;
}

} // namespace SystemPrinters
