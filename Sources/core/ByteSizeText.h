// File and download sizes as the user reads them.
#pragma once

#include <wx/string.h>

#include <cstdint>

// "512 Byte", "1.50 KB", "2.00 MB", "1.00 GB" (units translated); empty for 0 or less.
wxString FormatByteSize(std::int32_t bytes);
