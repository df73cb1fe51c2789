// The system printers: without a CUPS scheduler the list is simply empty; with one, every queue has a name.
#include "Platform/systemprinters/SystemPrinters.h"

#include <gtest/gtest.h>

TEST(SystemPrinters, ListingNeverFailsAndNamesEveryQueue)
{
    const auto printers = SystemPrinters::ListPrinters();
    for (const auto& printer : printers)
        EXPECT_FALSE(printer.name.empty());
}
