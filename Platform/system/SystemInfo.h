// Who and where the program runs: user, machine and the common data folder.
#pragma once

#include <wx/string.h>

namespace Platform {

// Environment variable that overrides the common data folder (tests, side-by-side installs).
constexpr const char* kDataRootVariable = "PALINDO_DATA_ROOT";

// The folder that stands for the common application data of the system: $PALINDO_DATA_ROOT when set,
// else the user's XDG data folder ($XDG_DATA_HOME, or ~/.local/share). No trailing separator.
wxString GetCommonAppDataFolder();

// Login name of the user running the program; "user" when none can be found.
wxString GetUserName();

// Host name of this machine, without its domain; "localhost" when none can be found.
wxString GetComputerName();

} // namespace Platform
