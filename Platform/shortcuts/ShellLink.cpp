/*
 * Extracts the local target path from the bytes of a Windows shortcut. ResolveShortcutFile loads
 * the data and passes it to ParseShellLink, which checks the header, skips the optional ID list
 * and reads the link info that follows, preferring its Unicode path to the 8-bit one. The target
 * is cleared at the start and is non-empty only when the status is Resolved. Reader's number reads
 * do not check bounds themselves, so Has must come before them.
 */
#include "ShellLink.h"

#include "Platform/system/CodePage.h"

#include <cstdint>
#include <fstream>

namespace Platform {

namespace {

constexpr std::uint32_t kHeaderSize = 0x4C;
constexpr unsigned char kLinkClsid[16]
    = { 0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 };
constexpr std::uint32_t kHasLinkTargetIdList = 0x1;
constexpr std::uint32_t kHasLinkInfo = 0x2;
constexpr std::uint32_t kForceNoLinkInfo = 0x100;
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x1;
// The plain link info header has 28 bytes; two more 32-bit offsets, at 28 and 32, make 36.
constexpr std::uint32_t kLinkInfoHeaderWithUnicode = 0x24;
// At most 1 MiB is read; anything beyond that is cut off before parsing.
constexpr size_t kMaximumLinkSize = 1 << 20;

// Little-endian reads that refuse to run past the end of the data.
class Reader {
public:
    explicit Reader(const std::string& bytes)
        : m_bytes(bytes)
    {
    }

    // Subtracting from the size instead of adding offset and count keeps large values from
    // wrapping round.
    bool Has(size_t offset, size_t count) const { return offset <= m_bytes.size() && count <= m_bytes.size() - offset; }

    std::uint32_t U32(size_t offset) const
    {
        std::uint32_t value = 0;
        // Starts at the highest byte, so 4C 00 00 00 gives 0x4C. The cast to unsigned char keeps
        // bytes from 0x80 up from being sign-extended.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(m_bytes[offset + static_cast<size_t>(i)]);
        return value;
    }

    std::uint16_t U16(size_t offset) const
    {
        return static_cast<std::uint16_t>(
            static_cast<unsigned char>(m_bytes[offset]) | (static_cast<unsigned char>(m_bytes[offset + 1]) << 8));
    }

    // A NUL-terminated 8-bit string starting at offset and ending before limit.
    bool AnsiString(size_t offset, size_t limit, std::string& out) const
    {
        out.clear();
        for (size_t i = offset; i < limit && i < m_bytes.size(); ++i) {
            if (m_bytes[i] == '\0')
                return true;
            out += m_bytes[i];
        }
        // No NUL before the limit; out then holds the partial text and must not be used.
        return false;
    }

    // A NUL-terminated UTF-16LE string starting at offset and ending before limit.
    bool UnicodeString(size_t offset, size_t limit, wxString& out) const
    {
        std::u16string units;
        // Both bytes of a unit must lie before the limit, so an odd last byte is never read as
        // half a character.
        for (size_t i = offset; i + 1 < limit && i + 1 < m_bytes.size(); i += 2) {
            const char16_t unit = U16(i);
            if (unit == 0) {
                out = wxString(reinterpret_cast<const char*>(units.data()), wxMBConvUTF16LE(), units.size() * 2);
                return true;
            }
            units += unit;
        }
        return false;
    }

    const std::string& Bytes() const { return m_bytes; }

private:
    // Only a reference, so the string must outlive the reader.
    const std::string& m_bytes;
};

// Paths in the header part are in the code page of the Windows system that wrote the shortcut.
wxString DecodeAnsiPath(const std::string& bytes)
{
    wxString text;
    // CP1252 leaves a few byte values undefined; ISO-8859-1 assigns a character to each, so it
    // serves as the fallback.
    if (DecodeText(bytes, "CP1252", text))
        return text;
    DecodeText(bytes, "ISO-8859-1", text);
    return text;
}

} // namespace

ShortcutStatus ParseShellLink(const std::string& bytes, wxString& target)
{
    target.clear();
    const Reader reader(bytes);
    if (!reader.Has(0, kHeaderSize) || reader.U32(0) != kHeaderSize
        || bytes.compare(4, sizeof kLinkClsid, reinterpret_cast<const char*>(kLinkClsid), sizeof kLinkClsid) != 0)
        return ShortcutStatus::NotAShortcut;

    const std::uint32_t flags = reader.U32(20);
    size_t offset = kHeaderSize;
    if (flags & kHasLinkTargetIdList) {
        if (!reader.Has(offset, 2))
            return ShortcutStatus::Damaged;
        // The stored length does not include its own two bytes: a list of 100 bytes moves the
        // offset from 76 to 178. Whether that is still inside the data is checked before the link
        // info is read.
        offset += 2 + reader.U16(offset);
    }
    if (!(flags & kHasLinkInfo) || (flags & kForceNoLinkInfo))
        return ShortcutStatus::NoLocalTarget;
    if (!reader.Has(offset, 28))
        return ShortcutStatus::Damaged;

    const size_t infoStart = offset;
    const std::uint32_t infoSize = reader.U32(infoStart);
    const std::uint32_t infoHeaderSize = reader.U32(infoStart + 4);
    const std::uint32_t infoFlags = reader.U32(infoStart + 8);
    // Once this holds, the declared end lies inside the data and can limit the string reads below.
    if (infoSize < 28 || infoHeaderSize < 28 || infoHeaderSize > infoSize || !reader.Has(infoStart, infoSize))
        return ShortcutStatus::Damaged;
    if (!(infoFlags & kVolumeIdAndLocalBasePath))
        return ShortcutStatus::NoLocalTarget;

    // Offsets in the link info count from its own start, not from the start of the file.
    const size_t infoEnd = infoStart + infoSize;
    const std::uint32_t basePathOffset = reader.U32(infoStart + 16);
    const std::uint32_t suffixOffset = reader.U32(infoStart + 24);

    if (infoHeaderSize >= kLinkInfoHeaderWithUnicode && reader.Has(infoStart, kLinkInfoHeaderWithUnicode)) {
        const std::uint32_t basePathUnicode = reader.U32(infoStart + 28);
        const std::uint32_t suffixUnicode = reader.U32(infoStart + 32);
        wxString base;
        wxString suffix;
        // A suffix offset of 0 means there is no suffix, so the base path stands alone. If either
        // string lacks its terminator, the 8-bit strings are tried instead of giving up.
        if (basePathUnicode != 0 && reader.UnicodeString(infoStart + basePathUnicode, infoEnd, base)
            && (suffixUnicode == 0 || reader.UnicodeString(infoStart + suffixUnicode, infoEnd, suffix))) {
            target = base + suffix;
            return target.empty() ? ShortcutStatus::NoLocalTarget : ShortcutStatus::Resolved;
        }
    }

    std::string base;
    std::string suffix;
    // The flag checked above promised a base path, so a missing or unterminated one is damage, not
    // an absent target.
    if (basePathOffset == 0 || !reader.AnsiString(infoStart + basePathOffset, infoEnd, base))
        return ShortcutStatus::Damaged;
    if (suffixOffset != 0 && !reader.AnsiString(infoStart + suffixOffset, infoEnd, suffix))
        return ShortcutStatus::Damaged;
    // The two parts are joined before decoding, so one code page applies to the whole path.
    target = DecodeAnsiPath(base + suffix);
    return target.empty() ? ShortcutStatus::NoLocalTarget : ShortcutStatus::Resolved;
}

ShortcutStatus ResolveShortcutFile(const wxString& path, wxString& target)
{
    target.clear();
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in)
        return ShortcutStatus::Unreadable;
    std::string bytes(kMaximumLinkSize, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the end and fail flags, which is normal here; only bad
    // reports a real read error.
    if (in.bad())
        return ShortcutStatus::Unreadable;
    // Cuts the buffer to what was read, so the padding zeros do not pass as shortcut data.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return ParseShellLink(bytes, target);
}

} // namespace Platform
