// What the stand-in server holds for the print pages: the printer models' information (inks, trays,
// media, options, resolutions, print qualities, heaters, calibration data), their media types, quality
// sets and custom sizes, the port plug-in tickets, sample media profile files, and the answer to a
// printer connection test.
#pragma once

#include "Platform/Palindo/FactoryTickets.h"

#include <string>
#include <vector>

namespace Palindo {

class TicketStore;

// Addresses of the print tickets the stand-in adds to the factory ones.
std::vector<TicketKey> PrinterFactoryTicketKeys();
// Adds the print values to a factory ticket (also to tickets the factory table already built).
void AddPrinterFactoryValues(const TicketKey& key, const WorkFolders& folders, Ticket& ticket);

// At every start: sample media profile files that are missing are written, and the system printer port
// lists the printers of this machine's print system.
void RefreshPrinterResources(TicketStore& store, const WorkFolders& folders);

// The answer to "remote.prn.request" for a printer settings ticket: 0 reachable, 1 busy, 2 nothing
// answers at the IP address, -1 not a valid printer.
int32_t TestPrinterConnection(const TicketStore& store, int printer);

} // namespace Palindo
