/*
 * Turns requests into single text lines and appends them to a file: the entry methods build a line
 * from escaped text and hex bytes, and all of them write through Line, which holds the mutex.
 */
#include "Platform/Palindo/Journal.h"

namespace Palindo {

std::string HexBytes(const void* data, size_t size)
{
    // A null pointer gives an empty string whatever the size. The high half of a byte comes first:
    // 0x3f becomes "3f".
    static const char* digits = "0123456789abcdef";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size && bytes != nullptr; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string EscapeForLine(const std::string& text)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // The backslash is doubled so that an escape can be told from the same characters in the
        // text.
        if (b == '\\') {
            // The limit 0x21 takes in the space, so a value never splits a space-separated entry:
            // "a b" becomes "a\x20b".
            out += "\\\\";
        } else if (b < 0x21 || b > 0x7E) {
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

Journal::Journal(const std::string& path)
{
    // Append mode keeps the entries of earlier runs; if opening fails, m_file stays null and the
    // journal is closed.
    if (!path.empty())
        m_file = std::fopen(path.c_str(), "a");
}

Journal::~Journal()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

void Journal::Line(const std::string& line)
{
    if (m_file == nullptr)
        return;
    // Held over text, newline and flush, so entries of several threads don't mix and each is
    // handed to the system before the next.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fputs(line.c_str(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

void Journal::Command(const std::string& name, const void* data, size_t size)
{
    if (m_file == nullptr)
        return;
    Line("command " + EscapeForLine(name) + " size=" + std::to_string(size) + " bytes=" + HexBytes(data, size));
}

void Journal::SendJob(const std::string& path, const std::string& name, const void* info, size_t size)
{
    if (m_file == nullptr)
        return;
    Line("sendjob path=" + EscapeForLine(path) + " name=" + EscapeForLine(name) + " info=" + HexBytes(info, size));
}

void Journal::Write(int kind, int id, const std::string& path, int index, int type, const std::string& value)
{
    if (m_file == nullptr)
        return;
    Line("write " + std::to_string(kind) + " " + std::to_string(id) + " " + EscapeForLine(path) + " "
        + std::to_string(index) + " " + std::to_string(type) + " " + EscapeForLine(value));
}

} // namespace Palindo
