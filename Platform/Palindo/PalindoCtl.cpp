// palindo-ctl: steers a running stand-in server through its control socket (tests and development).
#include "Platform/Palindo/ControlClient.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void PrintUsage()
{
    std::fputs("usage: palindo-ctl [--socket PATH] COMMAND [ARGS...]\n"
               "  set KIND ID PATH int|double|string VALUE [INDEX]   write a value (clients are notified)\n"
               "  get KIND ID PATH [INDEX]                            read a value\n"
               "  remove KIND ID PATH [INDEX]                         remove a value\n"
               "  step [N]        run N simulator steps (step mode)\n"
               "  mode step|realtime\n"
               "  pause | resume  hold or release the simulator (real-time mode)\n"
               "  wait [MS]       wait until the simulator has nothing left to do\n"
               "  down | up       take the server down (System/ServerUp 0, not alive) or up again\n"
               "  status          server and simulator state\n"
               "  flush           write changed tickets to their files\n",
        stderr);
}

} // namespace

// Gathers the command words, sends them over the control socket and turns the outcome into an exit
// code: 0 for a reply that begins with "ok" or for help, 1 for a failed exchange or another reply,
// 2 when no command was given.
int main(int argc, char** argv)
{
    std::string socketPath = Palindo::DefaultControlSocketPath();
    std::vector<std::string> fields;
    for (int i = 1; i < argc; ++i) {
        // The option may stand anywhere among the words, and the last one given wins. As the final
        // word it has no path to take, so it is passed on as a command word.
        if (std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc) {
            socketPath = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage();
            return 0;
        }
        fields.emplace_back(argv[i]);
    }
    if (fields.empty()) {
        PrintUsage();
        return 2;
    }
    std::string reply, error;
    if (!Palindo::SendControlCommand(socketPath, fields, reply, error)) {
        std::fprintf(stderr, "palindo-ctl: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", reply.c_str());
    // Searching backwards from position 0 can match only at the start: "ok 3" gives 0, "not ok"
    // gives 1.
    return reply.rfind("ok", 0) == 0 ? 0 : 1;
}
