/*
 * Checks the ICC header reader and its two companions, for colour space and class and for the
 * description, against files written to a temporary folder. Hand-built bytes with fields at known
 * offsets drive the result codes and the decoding of the header. The sRGB profile that Little CMS
 * generates then stands for a real file, and one count inside it is patched to see that an
 * impossible description is turned down quickly.
 */
#include "core/IccProfile.h"

#include "TestSupport.h"

#include <lcms2.h>

#include <chrono>

namespace {

// Most significant byte first, the order in which ICC files store numbers: 0x04300000 becomes the
// bytes 04 30 00 00.
std::string Big32(std::uint32_t value)
{
    return { static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
        static_cast<char>(value) };
}

// A header whose every field holds a distinct value, followed by padding up to size bytes.
std::string SyntheticProfile(size_t size, std::uint32_t signature)
{
    std::string bytes;
    bytes += Big32(static_cast<std::uint32_t>(size));
    bytes += "lcms";
    bytes += Big32(0x04300000);
    bytes += "prtr";
    bytes += "CMYK";
    bytes += "Lab ";
    // Each date part takes two bytes, high byte first: 2024 is 0x07E8 and is stored as 07 E8.
    for (const int value : { 2024, 2, 29, 23, 59, 58 })
        bytes += std::string { static_cast<char>(value >> 8), static_cast<char>(value & 0xFF) };
    bytes += Big32(signature);
    bytes += "APPL";
    bytes += Big32(3);
    bytes += "QEL ";
    bytes += Big32(0x01020304);
    bytes += std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    bytes += Big32(1);
    // The explicit length is needed: the text starts with a zero byte, and without it the string
    // would end up empty.
    bytes += std::string("\x00\x00\xF6\xD6\x00\x01\x00\x00\x00\x00\xD3\x2D", 12);
    bytes += "QELc";
    // Fills offsets 84 to 127, so that the tag count starts at 128, right behind the fixed header.
    bytes += std::string(44, '\x5A');
    bytes += Big32(17);
    bytes += "desc";
    // The fields above come to 136 bytes. A larger size is padded with zeros, while 135 cuts the
    // last byte of the first tag's name.
    bytes.resize(size, '\0');
    return bytes;
}

class IccProfileTest : public ::testing::Test {
protected:
    std::string Write(const char* name, const std::string& bytes)
    {
        const wxString path = m_dir.File(name);
        qeltest::WriteFileBytes(path, bytes);
        return std::string(path.fn_str());
    }

    qeltest::TempDir m_dir;
};

TEST_F(IccProfileTest, BadFilesGetTheirCodes)
{
    struct Case {
        const char* name;
        std::string bytes;
        int expected;
    };
    // The sizes 135 and 136 sit on either side of the smallest accepted file. "psca" is the right
    // signature with its bytes reversed, which a reader comparing in the wrong byte order would
    // let through.
    const Case cases[] = {
        { "empty.icc", "", kIccTooShort },
        { "short.icc", std::string(100, 'x'), kIccTooShort },
        { "almost.icc", SyntheticProfile(135, IccSignature("acsp")), kIccTooShort },
        { "exact.icc", SyntheticProfile(136, IccSignature("acsp")), kIccOk },
        { "signature.icc", std::string(200, 'x'), kIccBadSignature },
        { "swapped.icc", SyntheticProfile(200, IccSignature("psca")), kIccBadSignature },
    };
    for (const Case& c : cases) {
        IccProfileHeader header;
        EXPECT_EQ(ReadIccProfileHeader(Write(c.name, c.bytes).c_str(), &header), c.expected) << c.name;
    }
    IccProfileHeader header;
    EXPECT_EQ(ReadIccProfileHeader(m_dir.File("missing.icc").fn_str(), &header), kIccCannotOpen);
    EXPECT_EQ(ReadIccProfileHeader(nullptr, &header), kIccNullArgument);
    EXPECT_EQ(ReadIccProfileHeader(Write("ok.icc", SyntheticProfile(300, IccSignature("acsp"))).c_str(), nullptr),
        kIccNullArgument);
    std::uint32_t space = 0, deviceClass = 0;
    EXPECT_EQ(GetIccProfileInfo(m_dir.File("short.icc").fn_str(), &space, &deviceClass), kIccTooShort);
    // Relies on ok.icc from the null-header check above: the file was written there as an
    // argument, although that call itself was refused.
    EXPECT_EQ(GetIccProfileInfo(m_dir.File("ok.icc").fn_str(), nullptr, &deviceClass), kIccNullArgument);
    EXPECT_EQ(space, 0u);
}

TEST_F(IccProfileTest, HeaderNumbersAreInMachineOrderAndTheRestAsStored)
{
    IccProfileHeader header;
    ASSERT_EQ(
        ReadIccProfileHeader(Write("p.icc", SyntheticProfile(400, IccSignature("acsp"))).c_str(), &header), kIccOk);
    EXPECT_EQ(header.size, 400u);
    EXPECT_EQ(header.preferredCmm, IccSignature("lcms"));
    EXPECT_EQ(header.version, 0x04300000u);
    // The letters "prtr" as a plain number. Not using IccSignature here keeps a mistake in that
    // helper from cancelling itself out.
    EXPECT_EQ(header.deviceClass, 0x70727472u);
    EXPECT_EQ(header.colourSpace, IccSignature("CMYK"));
    EXPECT_EQ(header.connectionSpace, IccSignature("Lab "));
    const std::uint16_t dateTime[6] = { 2024, 2, 29, 23, 59, 58 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(header.dateTime[i], dateTime[i]);
    EXPECT_EQ(header.fileSignature, 0x61637370u);
    EXPECT_EQ(header.primaryPlatform, IccSignature("APPL"));
    EXPECT_EQ(header.flags, 3u);
    EXPECT_EQ(header.manufacturer, IccSignature("QEL "));
    EXPECT_EQ(header.model, 0x01020304u);
    EXPECT_EQ(header.attributes[0], 1);
    EXPECT_EQ(header.attributes[7], 8);
    EXPECT_EQ(header.renderingIntent, 1u);
    EXPECT_EQ(header.illuminant[2], 0xF6);
    EXPECT_EQ(header.illuminant[11], 0x2D);
    EXPECT_EQ(header.creator, IccSignature("QELc"));
    // The last reserved byte and the tag count after it would both be off if any earlier field had
    // the wrong width or the structure had padding.
    EXPECT_EQ(header.reserved[43], 0x5A);
    EXPECT_EQ(header.tagCount, 17u);
    // The four characters have no terminator, so the length must be given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.firstTag), 4), "desc");
}

TEST_F(IccProfileTest, RealDisplayProfileMadeByLittleCms)
{
    const std::string path = std::string(m_dir.File("sRGB.icc").fn_str());
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsCloseProfile(profile);

    IccProfileHeader header;
    ASSERT_EQ(ReadIccProfileHeader(path.c_str(), &header), kIccOk);
    EXPECT_EQ(header.size, qeltest::ReadFileBytes(m_dir.File("sRGB.icc")).size());
    std::uint32_t space = 0, deviceClass = 0;
    ASSERT_EQ(GetIccProfileInfo(path.c_str(), &space, &deviceClass), kIccOk);
    EXPECT_EQ(space, 0x52474220u); // 'RGB '
    EXPECT_EQ(deviceClass, 0x6D6E7472u); // 'mntr'
    EXPECT_FALSE(GetIccProfileDescription(m_dir.File("sRGB.icc")).empty());
    EXPECT_TRUE(GetIccProfileDescription(m_dir.File("missing.icc")).empty());
}

TEST_F(IccProfileTest, ADescriptionClaimingMoreRecordsThanItHoldsIsNoDescription)
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    ASSERT_NE(profile, nullptr);
    cmsUInt32Number size = 0;
    // With a null buffer the call only reports the size needed; the second call fills a buffer of
    // that size.
    ASSERT_TRUE(cmsSaveProfileToMem(profile, nullptr, &size));
    std::string bytes(size, '\0');
    ASSERT_TRUE(cmsSaveProfileToMem(profile, bytes.data(), &size));
    cmsCloseProfile(profile);
    // The description tag's record count, as the tag table places it.
    size_t descOffset = 0;
    // Each char goes through uint8_t first. Where char is signed, a byte such as 0xF6 would
    // otherwise widen to 0xFFFFFFF6 and overwrite the higher bytes in the OR.
    const auto big32 = [&bytes](size_t at) {
        return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16)
            | (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
    };
    // The tag count is at 128 and the entries of 12 bytes start at 132: name, offset, size. Entry
    // 2 thus begins at 156 and its offset is read at 160.
    for (std::uint32_t i = 0; i < big32(128); ++i) {
        if (bytes.compare(132 + 12 * i, 4, "desc") == 0)
            descOffset = big32(132 + 12 * i + 4);
    }
    // Zero can mean "not found", since offset 0 lies in the header and no tag can start there.
    ASSERT_NE(descOffset, 0u);
    ASSERT_EQ(bytes.compare(descOffset, 4, "mluc"), 0);
    struct Case {
        const char* name;
        std::uint32_t records;
        bool described;
    };
    const Case cases[] = {
        { "as written", big32(descOffset + 8), true },
        { "millions of records in a few bytes", 0x00FFFFFF, false },
        { "one record more than the tag holds", big32(descOffset + 8) + 1000, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string changed = bytes;
        // Only the four count bytes change, so the tag's size in the table still tells the truth
        // and contradicts the inflated counts.
        changed.replace(descOffset + 8, 4, Big32(c.records));
        Write("desc.icc", changed);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(!GetIccProfileDescription(m_dir.File("desc.icc")).empty(), c.described);
        // Rejecting must not cost time in proportion to the claimed count, here up to 16777215
        // records.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}

} // namespace
