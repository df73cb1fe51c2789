// The printers of this machine's print system (CUPS where one runs). None running is a normal state:
// the list is then empty.
#pragma once

#include <string>
#include <vector>

namespace SystemPrinters {

enum class PrinterState { Idle, Printing, Stopped, Unknown };

struct SystemPrinter {
    std::string name;
    PrinterState state = PrinterState::Unknown;
};

std::vector<SystemPrinter> ListPrinters();

} // namespace SystemPrinters
