// Client side of the stand-in's control socket: sends one command, returns the reply line.
#pragma once

#include <string>
#include <vector>

namespace Palindo {

// The socket the stand-in listens on by default: $PALINDO_CONTROL_SOCKET, else
// <work root>/Control/palindo.sock with the work root $PALINDO_SERVER_ROOT, else
// <$PALINDO_DATA_ROOT or $XDG_DATA_HOME or ~/.local/share>/QEL/QEL Palindo/Server.
std::string DefaultControlSocketPath();

// Sends the fields joined by tabs and reads the reply (without its line end). False on a socket error.
bool SendControlCommand(
    const std::string& socketPath, const std::vector<std::string>& fields, std::string& reply, std::string& error);

} // namespace Palindo
