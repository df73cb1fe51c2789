#include "core/IccProfile.h"

#include <lcms2.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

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

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};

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
    const int result = ReadIccProfileHeader(path, &header);
    if (result != kIccOk)
        return result;
    *colourSpace = header.colourSpace;
    *deviceClass = header.deviceClass;
    return kIccOk;
}

wxString GetIccProfileDescription(const wxString& path)
{
    const std::unique_ptr<void, ProfileCloser> profile(cmsOpenProfileFromFile(path.fn_str(), "r"));
    if (!profile)
        return wxString();
    const cmsUInt32Number needed
        = cmsGetProfileInfo(profile.get(), cmsInfoDescription, cmsNoLanguage, cmsNoCountry, nullptr, 0);
    if (needed == 0)
        return wxString();
    std::vector<wchar_t> text(needed / sizeof(wchar_t) + 1, L'\0');
    cmsGetProfileInfo(profile.get(), cmsInfoDescription, cmsNoLanguage, cmsNoCountry, text.data(),
        static_cast<cmsUInt32Number>(text.size() * sizeof(wchar_t)));
    return wxString(text.data());
}
