// A stand-in server of a test's own, started in step mode on a work root and logged in as the operator, as the
// stand-in's console tests drive it without the library.
#pragma once

#include "Platform/Palindo/StandInServer.h"

#include <cstring>
#include <memory>
#include <string>

namespace qeltest {

// Starts the server on `root` and logs the operator in; the connection handle, or 0 when the login failed.
inline int32_t StartLoggedInStandIn(const std::string& root, std::unique_ptr<Palindo::StandInServer>& server)
{
    Palindo::ServerOptions options;
    options.root = root;
    options.stepMode = true;
    server = std::make_unique<Palindo::StandInServer>(options);
    ComGUILoginRecord record;
    std::memset(&record, 0, sizeof record);
    record.size = sizeof record;
    std::strcpy(record.userName, "operator");
    std::strcpy(record.serverName, "localhost");
    record.clientId = kComLoginMarker;
    return server->Login(&record) == kComOk ? record.connectionHandle : 0;
}

} // namespace qeltest
