// Reading the header of an ICC profile file: its device class and colour space for the media profile
// and monitor profile pages. Numbers are in the machine's byte order after reading.
#pragma once

#include <wx/string.h>

#include <cstdint>

// The profile's 128-byte header, its tag count and the first 4 bytes of its tag table.
struct IccProfileHeader {
    std::uint32_t size = 0; // bytes 0-3
    std::uint32_t preferredCmm = 0; // 4
    std::uint32_t version = 0; // 8
    std::uint32_t deviceClass = 0; // 12, e.g. 'mntr'
    std::uint32_t colourSpace = 0; // 16, e.g. 'RGB '
    std::uint32_t connectionSpace = 0; // 20
    std::uint16_t dateTime[6] = {}; // 24-35: year, month, day, hour, minute, second
    std::uint32_t fileSignature = 0; // 36, 'acsp'
    std::uint32_t primaryPlatform = 0; // 40
    std::uint32_t flags = 0; // 44
    std::uint32_t manufacturer = 0; // 48
    std::uint32_t model = 0; // 52
    std::uint8_t attributes[8] = {}; // 56-63, as stored
    std::uint32_t renderingIntent = 0; // 64
    std::uint8_t illuminant[12] = {}; // 68-79, as stored
    std::uint32_t creator = 0; // 80
    std::uint8_t reserved[44] = {}; // 84-127, as stored
    std::uint32_t tagCount = 0; // 128
    std::uint8_t firstTag[4] = {}; // 132-135, as stored
};

constexpr std::size_t kIccHeaderBytes = 136;

// A four-character signature as a number: IccSignature("acsp") == 0x61637370.
constexpr std::uint32_t IccSignature(const char (&text)[5])
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24)
        | (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16)
        | (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8)
        | static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

constexpr int kIccOk = 0;
constexpr int kIccNullArgument = -1;
constexpr int kIccCannotOpen = -2;
constexpr int kIccTooShort = -3;
constexpr int kIccBadSignature = -4;

// Decodes the first 136 bytes of a profile (big-endian numbers into machine order).
IccProfileHeader DecodeIccProfileHeader(const std::uint8_t (&bytes)[kIccHeaderBytes]);

// 0 when the header was read and its file signature is 'acsp'; -1 a null argument, -2 the file cannot
// be opened, -3 fewer than 136 bytes, -4 not 'acsp'. The header is filled whenever 136 bytes were read.
int ReadIccProfileHeader(const char* path, IccProfileHeader* header);

// The header's colour space and device class signatures; the codes of ReadIccProfileHeader.
int GetIccProfileInfo(const char* path, std::uint32_t* colourSpace, std::uint32_t* deviceClass);

// The profile's description text (the name a user knows it by); empty when the profile cannot be
// parsed as a whole or has none.
wxString GetIccProfileDescription(const wxString& path);
