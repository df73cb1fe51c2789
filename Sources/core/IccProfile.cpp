/*
 * Reads ICC colour profiles along two separate paths. For the header, ReadIccProfileHeader takes
 * the first 136 bytes and DecodeIccProfileHeader picks the fields out at fixed offsets, without
 * the colour library; GetIccProfileInfo hands on two of them. For the description, the whole file
 * is loaded, its tag table is checked, and only then do the same bytes in memory go to Little CMS,
 * so what was checked is what gets parsed. No state is kept between calls.
 */
#include "core/IccProfile.h"

#include <lcms2.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Each byte is widened to unsigned 32 bits before its shift: left as a byte it would become a
// signed int, and a first byte of 0x80 or more would reach the sign bit. The caller provides four
// readable bytes.
std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16)
        | (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

std::uint16_t BigEndian16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A profile handle is a void pointer, which std::unique_ptr cannot delete by itself. The deleter
// does not run for a null handle.
struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};

// The largest profile whose description is read: printer profiles with large tables take a few megabytes.
constexpr std::size_t kMaxProfileBytes = 64u * 1024 * 1024;

// Does no bounds check: four bytes must exist from offset on, which IsDescriptionSound establishes
// before each call.
std::uint32_t Big32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return (static_cast<std::uint32_t>(bytes[offset]) << 24) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 16)
        | (static_cast<std::uint32_t>(bytes[offset + 2]) << 8) | static_cast<std::uint32_t>(bytes[offset + 3]);
}

// On success bytes holds the complete file, at least 136 bytes of it, so the tag count at 128 can
// be read without a further check.
bool ReadProfileBytes(const wxString& path, std::vector<std::uint8_t>& bytes)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.fn_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file.get());
    // A failed ftell gives -1; the signed comparison turns it away together with files too short
    // for a header.
    if (size < static_cast<long>(kIccHeaderBytes) || static_cast<unsigned long>(size) > kMaxProfileBytes
        || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

// The description tag lies inside the file and, as a multi-localised text, holds no more records than its
// own size has room for: the colour library takes the record count as it stands and sets up that many
// records before it looks further, so a few bytes claiming millions of records cost seconds and hundreds of
// megabytes. Such a profile has no description worth showing.
bool IsDescriptionSound(const std::vector<std::uint8_t>& bytes)
{
    const std::uint32_t count = Big32At(bytes, 128);
    // Keeps every entry read below inside the file: 1000 bytes have room for (1000 - 132) / 12 =
    // 72 entries, the last ending at byte 996. Dividing avoids a product that a huge count could
    // overflow.
    if (count > (bytes.size() - 132) / 12)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 132 + 12 * static_cast<std::size_t>(i);
        if (Big32At(bytes, entry) != IccSignature("desc"))
            continue;
        const std::uint64_t offset = Big32At(bytes, entry + 4);
        const std::uint64_t size = Big32At(bytes, entry + 8);
        // In 64 bits the sum of two 32-bit numbers cannot wrap. The minimum of 8 bytes puts the
        // type signature read next inside the file.
        if (offset + size > bytes.size() || size < 8)
            return false;
        // A description of another type has no record count to check here; the scan goes on, as
        // the table may name a further 'desc' entry.
        if (Big32At(bytes, static_cast<std::size_t>(offset)) != IccSignature("mluc"))
            continue;
        if (size < 16)
            return false;
        const std::uint64_t records = Big32At(bytes, static_cast<std::size_t>(offset) + 8);
        const std::uint64_t recordSize = Big32At(bytes, static_cast<std::size_t>(offset) + 12);
        // The records start after 16 bytes: a tag of 100 bytes with 12-byte records may claim (100
        // - 16) / 12 = 7. The record size is tested first, which also rules out a division by
        // zero.
        if (recordSize < 12 || records > (size - 16) / recordSize)
            return false;
    }
    return true;
}

} // namespace

IccProfileHeader DecodeIccProfileHeader(const std::uint8_t (&bytes)[kIccHeaderBytes])
{
    IccProfileHeader header;
    header.size = BigEndian32(bytes + 0);
    header.preferredCmm = BigEndian32(bytes + 4);
    header.version = BigEndian32(bytes + 8);
    header.deviceClass = BigEndian32(bytes + 12);
    header.colourSpace = BigEndian32(bytes + 16);
    header.connectionSpace = BigEndian32(bytes + 20);
    for (int i = 0; i < 6; ++i)
        header.dateTime[i] = BigEndian16(bytes + 24 + 2 * i);
    header.fileSignature = BigEndian32(bytes + 36);
    header.primaryPlatform = BigEndian32(bytes + 40);
    header.flags = BigEndian32(bytes + 44);
    header.manufacturer = BigEndian32(bytes + 48);
    header.model = BigEndian32(bytes + 52);
    std::memcpy(header.attributes, bytes + 56, sizeof header.attributes);
    header.renderingIntent = BigEndian32(bytes + 64);
    std::memcpy(header.illuminant, bytes + 68, sizeof header.illuminant);
    header.creator = BigEndian32(bytes + 80);
    std::memcpy(header.reserved, bytes + 84, sizeof header.reserved);
    header.tagCount = BigEndian32(bytes + 128);
    std::memcpy(header.firstTag, bytes + 132, sizeof header.firstTag);
    return header;
}

int ReadIccProfileHeader(const char* path, IccProfileHeader* header)
{
    if (!path || !header)
        return kIccNullArgument;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file)
        return kIccCannotOpen;
    std::uint8_t bytes[kIccHeaderBytes] = {};
    // Up to here the caller's header is untouched; a wrong signature is reported only after it has
    // been filled.
    if (std::fread(bytes, 1, kIccHeaderBytes, file.get()) != kIccHeaderBytes)
        return kIccTooShort;
    *header = DecodeIccProfileHeader(bytes);
    return header->fileSignature == IccSignature("acsp") ? kIccOk : kIccBadSignature;
}

int GetIccProfileInfo(const char* path, std::uint32_t* colourSpace, std::uint32_t* deviceClass)
{
    if (!colourSpace || !deviceClass)
        return kIccNullArgument;
    IccProfileHeader header;
    // A null path is caught in this call. On any failure both outputs keep their former values.
    const int result = ReadIccProfileHeader(path, &header);
    if (result != kIccOk)
        return result;
    *colourSpace = header.colourSpace;
    *deviceClass = header.deviceClass;
    return kIccOk;
}

wxString GetIccProfileDescription(const wxString& path)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadProfileBytes(path, bytes) || !IsDescriptionSound(bytes))
        return wxString();
    const std::unique_ptr<void, ProfileCloser> profile(
        cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
    if (!profile)
        return wxString();
    const cmsUInt32Number needed
        = cmsGetProfileInfo(profile.get(), cmsInfoDescription, cmsNoLanguage, cmsNoCountry, nullptr, 0);
    if (needed == 0)
        return wxString();
    // The library counts in bytes, the vector in characters. The extra zero element leaves room
    // for a terminator.
    std::vector<wchar_t> text(needed / sizeof(wchar_t) + 1, L'\0');
    cmsGetProfileInfo(profile.get(), cmsInfoDescription, cmsNoLanguage, cmsNoCountry, text.data(),
        static_cast<cmsUInt32Number>(text.size() * sizeof(wchar_t)));
    return wxString(text.data());
}
