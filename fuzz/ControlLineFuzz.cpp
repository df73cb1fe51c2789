// Fuzz target of the stand-in server as a peer drives it: control-socket lines and remote command blocks
// against one server whose state lasts from input to input, with a few simulator steps after each input.
//
// An input is a list of records separated by NUL bytes. A record starting with 'R' is a remote command:
// 'R', the command's number in kCommands, a flags byte, then the words target, target kind, second value and
// value (4 bytes each, little-endian) and the trailing ids (4 bytes each). Flags: 1 sends the bytes after
// the flags byte as the block itself; 2 puts the id count into the value word; 4 puts the trailing bytes
// into the path field instead of ids. Any other record is a control-socket line.
#include "Platform/Palindo/ControlSocket.h"
#include "Platform/Palindo/StandInServer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Palindo;

namespace {

const char* const kCommands[] = { kCmdGetSendJobHandle, kCmdJobDelete, kCmdSetJobStatus, kCmdJobAbort, kCmdJobCopy,
    kCmdNestingDelete, kCmdNestingJobAdd, kCmdNestingJobDelete, kCmdNestingJobMoveBack, kCmdNestingCreate,
    kCmdFontDownloadStart, kCmdFontDownloadStop, kCmdCleanOutput, kCmdCleanPreview, kCmdCleanTemporary,
    kCmdCleanJobTickets, kCmdCleanLogs, kCmdScanSystemFolders, kCmdCreateVirtualPrinter,
    kCmdSystemBackup, kCmdSystemRestore, kCmdPrinterRequest, "remote.no.such.command" };

struct Session {
    std::string folder;
    std::unique_ptr<StandInServer> server;
    std::unique_ptr<ControlSocket> control;
    int32_t handle = 0;

    ~Session()
    {
        control.reset();
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// A server lives for this many inputs, then a fresh one takes over: state carries from input to input, but the
// tickets that inputs keep growing (arrays up to element 9999) would otherwise take all memory in a long run.
constexpr int kInputsPerSession = 1000;

std::unique_ptr<Session> NewSession()
{
    auto s = std::make_unique<Session>();
    char folder[] = "/tmp/palindo-fuzz-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        std::abort();
    s->folder = folder;
    ServerOptions options;
    options.root = s->folder + "/root";
    options.stepMode = true;
    s->server = std::make_unique<StandInServer>(options);
    s->control = std::make_unique<ControlSocket>(*s->server, "");
    ComGUILoginRecord record {};
    record.size = sizeof record;
    std::strcpy(record.userName, "fuzz");
    std::strcpy(record.serverName, "localhost");
    record.clientId = kComLoginMarker;
    s->server->Login(&record);
    s->handle = record.connectionHandle;
    return s;
}

Session& TheSession()
{
    static std::unique_ptr<Session>* session = new std::unique_ptr<Session>;
    static int inputs = 0;
    if (!*session || ++inputs % kInputsPerSession == 0) {
        session->reset();
        *session = NewSession();
    }
    return **session;
}

int32_t Word(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(value);
}

void RemoteCommand(Session& session, const std::string& record)
{
    if (record.size() < 3)
        return;
    const char* name = kCommands[static_cast<unsigned char>(record[1]) % (sizeof kCommands / sizeof kCommands[0])];
    const unsigned flags = static_cast<unsigned char>(record[2]);
    const std::string rest = record.substr(3);
    std::vector<unsigned char> block;
    if (flags & 1) {
        block.assign(rest.begin(), rest.end());
    } else {
        const std::string tail = rest.size() > 16 ? rest.substr(16) : std::string();
        const bool asPath = (flags & 4) != 0;
        const size_t ids = asPath ? 0 : tail.size() / 4;
        block.assign(kRemoteCommandBlockSize + 4 * ids, 0);
        auto* words = reinterpret_cast<RemoteCommandBlock*>(block.data());
        words->magic = kRemoteCommandMagic;
        words->size = static_cast<int32_t>(block.size());
        words->target = Word(rest, 0);
        words->targetKind = Word(rest, 4);
        words->secondValue = Word(rest, 8);
        words->value = (flags & 2) ? static_cast<int32_t>(ids) : Word(rest, 12);
        if (asPath)
            std::memcpy(words->path, tail.data(), std::min(tail.size(), sizeof words->path - 1));
        for (size_t i = 0; i < ids; ++i)
            RemoteCommandIds(words)[i] = Word(tail, 4 * i);
    }
    session.server->SendCommand(
        session.handle, name, static_cast<int32_t>(block.size()), block.empty() ? nullptr : block.data());
}

void ControlLine(Session& session, const std::string& line)
{
    // The simulator is stepped here, and it must stay in step mode: waiting and pausing are left out. Flushing is
    // left to the server's own flusher: on demand it would write every changed ticket (arrays up to element 9999)
    // for every input, and the fuzzer would spend its time in the ticket files, which their own target covers.
    const std::string command = line.substr(0, line.find('\t'));
    if (command == "mode" || command == "wait" || command == "pause" || command == "step" || command == "flush")
        return;
    session.control->Handle(line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Session& session = TheSession();
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size()) {
        const size_t end = std::min(input.find('\0', start), input.size());
        const std::string record = input.substr(start, end - start);
        if (!record.empty() && record[0] == 'R')
            RemoteCommand(session, record);
        else if (!record.empty())
            ControlLine(session, record);
        start = end + 1;
    }
    session.server->Simulator().Step(3);
    return 0;
}
