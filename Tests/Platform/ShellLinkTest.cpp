/*
 * Builds shell-link files byte by byte in memory and checks what the parser makes of them. A
 * LinkSpec says which blocks, flags and paths a link gets, and BuildLink turns it into bytes,
 * working out the offsets from the sizes of the pieces. The tests for damaged input overwrite or
 * cut bytes of a well-formed link at fixed positions, so they depend on the layout BuildLink
 * writes. The last two tests go through files on disk and also cover the core helper with its
 * length limit.
 */
#include "Platform/shortcuts/ShellLink.h"
#include "core/ShortcutFiles.h"

#include "TestSupport.h"

#include <cstdint>

namespace {

// Lowest byte first, whatever the machine's own order: 0x4C becomes 4C 00 00 00.
void Put32(std::string& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Put16(std::string& bytes, std::uint16_t value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
}

// UTF-16 with the low byte first and a two-byte zero at the end: the euro sign, 0x20AC, gives AC
// 20 00 00.
std::string Utf16z(const std::u16string& text)
{
    std::string bytes;
    for (const char16_t unit : text)
        Put16(bytes, static_cast<std::uint16_t>(unit));
    Put16(bytes, 0);
    return bytes;
}

// A shell-link file as the format documents it: the 76-byte header, an optional item id list and a
// LinkInfo block with a volume id, the local base path and the common path suffix.
struct LinkSpec {
    std::uint32_t flags = 0x1 | 0x2; // HasLinkTargetIDList | HasLinkInfo
    std::uint32_t infoFlags = 0x1; // VolumeIDAndLocalBasePath
    std::string basePath = "C:\\Jobs\\";
    std::string suffix = "proof.pdf";
    // Adds the two Unicode offsets to the LinkInfo header and the two Unicode strings to its end.
    bool unicode = false;
    std::u16string unicodeBase;
    std::u16string unicodeSuffix;
    // Only the number written into the first field; the header itself stays 76 bytes long whatever
    // is set here.
    std::uint32_t headerSize = 0x4C;
};

std::string BuildLink(const LinkSpec& spec)
{
    std::string bytes;
    Put32(bytes, spec.headerSize);
    const unsigned char clsid[16]
        = { 0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 };
    bytes.append(reinterpret_cast<const char*>(clsid), 16);
    Put32(bytes, spec.flags);
    Put32(bytes, 0x20); // FileAttributes: archive
    bytes += std::string(24, '\0'); // creation, access and write times
    Put32(bytes, 1234); // FileSize
    Put32(bytes, 0); // IconIndex
    Put32(bytes, 1); // ShowCommand: SW_SHOWNORMAL
    Put16(bytes, 0); // HotKey
    bytes += std::string(10, '\0'); // reserved
    // 4 + 16 + 4 + 4 + 24 + 4 + 4 + 4 + 2 + 10 = 76; the fixed positions used by the tests count
    // from this.
    EXPECT_EQ(bytes.size(), 0x4Cu);

    if (spec.flags & 0x1) {
        // One item of 20 bytes (0x14, its own size field included) and the two-byte end mark, 22
        // in all. The explicit length of 4 is needed because the literal holds a zero byte.
        const std::string idList = std::string("\x14\x00\x1F\x50", 4) + std::string(16, '\x11') + std::string(2, '\0');
        Put16(bytes, static_cast<std::uint16_t>(idList.size()));
        bytes += idList;
    }
    if (spec.flags & 0x2) {
        // Seven fields of four bytes make 28 (0x1C); the two Unicode offsets make it 36 (0x24).
        const std::uint32_t headerSize = spec.unicode ? 0x24 : 0x1C;
        std::string volume;
        Put32(volume, 0x11); // VolumeIDSize
        Put32(volume, 3); // DRIVE_FIXED
        Put32(volume, 0xCAFEF00D); // serial number
        Put32(volume, 0x10); // VolumeLabelOffset
        volume += '\0'; // empty label
        // Offsets count from the start of the LinkInfo block. With the default spec the volume id
        // is at 28, the base path at 28 + 17 = 45 and the suffix at 45 + 9 = 54.
        const std::uint32_t volumeOffset = headerSize;
        const std::uint32_t baseOffset = volumeOffset + static_cast<std::uint32_t>(volume.size());
        const std::uint32_t suffixOffset = baseOffset + static_cast<std::uint32_t>(spec.basePath.size() + 1);
        std::string tail = volume + spec.basePath + '\0' + spec.suffix + '\0';
        std::uint32_t unicodeBaseOffset = 0;
        std::uint32_t unicodeSuffixOffset = 0;
        if (spec.unicode) {
            // Read before the string is appended, since the present end of the tail is where the
            // string will begin.
            unicodeBaseOffset = headerSize + static_cast<std::uint32_t>(tail.size());
            tail += Utf16z(spec.unicodeBase);
            unicodeSuffixOffset = headerSize + static_cast<std::uint32_t>(tail.size());
            tail += Utf16z(spec.unicodeSuffix);
        }
        std::string info;
        Put32(info, headerSize + static_cast<std::uint32_t>(tail.size())); // LinkInfoSize
        Put32(info, headerSize);
        Put32(info, spec.infoFlags);
        Put32(info, volumeOffset);
        // Without the local path flag the offset is 0, though the path's bytes are still in the
        // tail: a parser must go by the flag and not by what lies there.
        Put32(info, spec.infoFlags & 0x1 ? baseOffset : 0);
        Put32(info, 0); // CommonNetworkRelativeLinkOffset
        Put32(info, suffixOffset);
        if (spec.unicode) {
            Put32(info, unicodeBaseOffset);
            Put32(info, unicodeSuffixOffset);
        }
        bytes += info + tail;
    }
    Put32(bytes, 0); // TerminalBlock
    return bytes;
}

TEST(ShellLink, ResolvesTheLocalBasePathAndSuffix)
{
    wxString target;
    EXPECT_EQ(Platform::ParseShellLink(BuildLink({}), target), Platform::ShortcutStatus::Resolved);
    EXPECT_EQ(target, "C:\\Jobs\\proof.pdf");

    LinkSpec withoutIdList;
    withoutIdList.flags = 0x2;
    withoutIdList.basePath = "D:\\Hot Folder\\M\xFCller.tif"; // Windows-1252 u-umlaut
    withoutIdList.suffix = "";
    EXPECT_EQ(Platform::ParseShellLink(BuildLink(withoutIdList), target), Platform::ShortcutStatus::Resolved);
    EXPECT_EQ(target, wxString::FromUTF8("D:\\Hot Folder\\M\xC3\xBCller.tif"));

    // The byte strings hold question marks and the default suffix, so the expected target can only
    // come from the Unicode ones.
    LinkSpec unicode;
    unicode.unicode = true;
    unicode.basePath = "C:\\???\\";
    unicode.unicodeBase = u"C:\\\u65e5\u672c\\";
    unicode.unicodeSuffix = u"\u20ac.pdf";
    EXPECT_EQ(Platform::ParseShellLink(BuildLink(unicode), target), Platform::ShortcutStatus::Resolved);
    EXPECT_EQ(target, wxString::FromUTF8("C:\\\xE6\x97\xA5\xE6\x9C\xAC\\\xE2\x82\xAC.pdf"));
}

TEST(ShellLink, ReportsWhatIsNotAUsableShortcut)
{
    LinkSpec network;
    network.infoFlags = 0x2; // CommonNetworkRelativeLinkAndPathSuffix only
    LinkSpec noInfo;
    noInfo.flags = 0x1;
    LinkSpec forcedNoInfo;
    // Bit 0x100 says that the LinkInfo block is to be ignored. The block is present and complete
    // here, so only that bit can lead to the refusal.
    forcedNoInfo.flags = 0x1 | 0x2 | 0x100;
    LinkSpec badHeader;
    badHeader.headerSize = 0x50;
    std::string badClsid = BuildLink({});
    badClsid[10] = '\x7F';
    std::string pathRunsOff = BuildLink({});
    pathRunsOff.resize(pathRunsOff.size() - 20); // cuts into the suffix and the LinkInfo size no longer fits
    std::string hugeIdList = BuildLink({});
    // Sets the id list's length to 65535, far more than the file has left.
    hugeIdList[0x4C] = '\xFF';
    hugeIdList[0x4D] = '\xFF';
    std::string offsetOutside = BuildLink({});
    // Past the header, the list's length field and its 22 bytes, the base path offset is 16 bytes
    // into LinkInfo. Its low byte changes from 45 to 127, while the block is 64 bytes long.
    offsetOutside[0x4C + 2 + 22 + 16] = '\x7F'; // LocalBasePathOffset far beyond LinkInfoSize

    struct Case {
        const char* name;
        std::string bytes;
        Platform::ShortcutStatus status;
    };
    const Case cases[] = {
        { "empty", "", Platform::ShortcutStatus::NotAShortcut },
        { "text", "%PDF-1.4 not a link at all, but long enough to hold a header........................",
            Platform::ShortcutStatus::NotAShortcut },
        { "header size", BuildLink(badHeader), Platform::ShortcutStatus::NotAShortcut },
        { "class id", badClsid, Platform::ShortcutStatus::NotAShortcut },
        { "header only", BuildLink({}).substr(0, 0x4C), Platform::ShortcutStatus::Damaged },
        { "network", BuildLink(network), Platform::ShortcutStatus::NoLocalTarget },
        { "no link info", BuildLink(noInfo), Platform::ShortcutStatus::NoLocalTarget },
        { "forced no link info", BuildLink(forcedNoInfo), Platform::ShortcutStatus::NoLocalTarget },
        { "truncated", pathRunsOff, Platform::ShortcutStatus::Damaged },
        { "id list too long", hugeIdList, Platform::ShortcutStatus::Damaged },
        { "offset outside", offsetOutside, Platform::ShortcutStatus::Damaged },
    };
    for (const Case& c : cases) {
        // Filled beforehand, so that the check below shows the parser clearing it on failure.
        wxString target = "stale";
        EXPECT_EQ(Platform::ParseShellLink(c.bytes, target), c.status) << c.name;
        EXPECT_TRUE(target.empty()) << c.name;
    }
}

TEST(ShellLink, EveryTruncationIsRefusedWithoutReadingPastTheEnd)
{
    const std::string link = BuildLink({});
    // Stops short of the final four-byte block: a link that lacks only this block is left out, as
    // its paths are complete.
    for (size_t size = 0; size + 4 < link.size(); ++size) {
        wxString target;
        EXPECT_NE(Platform::ParseShellLink(link.substr(0, size), target), Platform::ShortcutStatus::Resolved) << size;
    }
}

TEST(ShellLink, FilesOnDiskThroughTheCoreHelper)
{
    qeltest::TempDir dir;
    qeltest::WriteFileBytes(dir.File("proof.lnk"), BuildLink({}));
    wxString target;
    EXPECT_EQ(Platform::ResolveShortcutFile(dir.File("proof.lnk"), target), Platform::ShortcutStatus::Resolved);
    EXPECT_TRUE(ResolveShortcut(dir.File("proof.lnk"), target));
    EXPECT_EQ(target, "C:\\Jobs\\proof.pdf");
    // The path has 17 characters. A limit of 10 refuses it and empties the target, while the 18
    // used below leaves room for a terminator as well.
    EXPECT_FALSE(ResolveShortcut(dir.File("proof.lnk"), target, 10)) << "longer than the caller's buffer";
    EXPECT_TRUE(target.empty());
    EXPECT_TRUE(ResolveShortcut(dir.File("proof.lnk"), target, 18));
    EXPECT_EQ(Platform::ResolveShortcutFile(dir.File("missing.lnk"), target), Platform::ShortcutStatus::Unreadable);
    // A directory counts as unreadable, just as a missing file does.
    EXPECT_EQ(Platform::ResolveShortcutFile(dir.Path(), target), Platform::ShortcutStatus::Unreadable);
}

TEST(ShellLink, TheCoreHelperRefusesOtherFiles)
{
    qeltest::TempDir dir;
    qeltest::WriteFileBytes(dir.File("job 1.prn"), "data");
    // A leftover text, so that the refusal can be seen to empty the target.
    wxString target = "stale";
    EXPECT_FALSE(ResolveShortcut(dir.File("job 1.prn"), target));
    EXPECT_TRUE(target.empty());
    EXPECT_FALSE(ResolveShortcut(dir.File("missing.lnk"), target));
}

} // namespace
