// An optional record of everything the client asked of the stand-in (commands with their block bytes,
// sent files, ticket writes), one line per entry, for tests to read back. Never holds a password.
#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

namespace Palindo {

class Journal {
public:
    // An empty path keeps the journal closed; every call is then a no-op.
    explicit Journal(const std::string& path);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    // "command <name> size=<n> bytes=<hex>"
    void Command(const std::string& name, const void* data, size_t size);
    // "sendjob path=<escaped> name=<escaped> info=<hex>"
    void SendJob(const std::string& path, const std::string& name, const void* info, size_t size);
    // "write <kind> <id> <path> <index> <type> <value>"
    void Write(int kind, int id, const std::string& path, int index, int type, const std::string& value);
    // Any other line ("login user=... password=<set|empty>").
    void Line(const std::string& line);

private:
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
};

// Lowercase hexadecimal of bytes.
std::string HexBytes(const void* data, size_t size);
// A text made safe for one journal line: bytes outside printable ASCII become \xNN, "\" becomes "\\".
std::string EscapeForLine(const std::string& text);

} // namespace Palindo
