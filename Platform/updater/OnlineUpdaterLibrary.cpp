// Our online update library. It asks the update service named by QEL_UPDATE_SERVICE ("host:port"; a built-in
// address otherwise) over TCP. This build speaks no update protocol of its own yet: when the service cannot be
// reached - always, on a machine without network - it says so by leaving the answer untouched, which the
// client shows as "could not connect"; it never claims that no update exists.
#include "OnlineUpdaterApi.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kDefaultService = "updates.qel-palindo.invalid:443";

bool CanReachService()
{
    const char* configured = std::getenv("QEL_UPDATE_SERVICE");
    const std::string service = configured && *configured ? configured : kDefaultService;
    const size_t colon = service.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string host = service.substr(0, colon);
    const std::string port = service.substr(colon + 1);
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return false;
    bool reached = false;
    for (addrinfo* address = found; address && !reached; address = address->ai_next) {
        const int fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0)
            continue;
        reached = connect(fd, address->ai_addr, address->ai_addrlen) == 0;
        close(fd);
    }
    freeaddrinfo(found);
    return reached;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int Initialize()
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int GetNewSoftware(
    SoftwareRequest request, SoftwareRecord** records, int* count)
{
    (void)request;
    (void)records;
    (void)count;
    // Reached or not, there is no answer this build could read: the caller sees no answer.
    CanReachService();
    return -1;
}
