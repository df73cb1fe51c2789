/*
 * Turns media profile blocks and records into little-endian bytes and back. The Put functions
 * append to a byte vector; a Reader walks the same layout with one position and an ok flag that,
 * once false, stays false. ReadBlocks and WriteBlocks handle the outer container, while
 * EncodeRecord and DecodeRecord handle the content of one block and know nothing of the container.
 * Both decoders fill a local result first and hand it over only on success, so the caller's object
 * is unchanged after a failure.
 */
#include "Platform/mediaprofile/ZMPFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include <unistd.h>

namespace ZMPFile {

namespace {

const char kMagic[4] = { 'Z', 'M', 'P', '1' };
constexpr uint32_t kMaxBlock = 16u << 20;

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    // Lowest byte first, whatever the host's order: 4632 (0x1218) becomes 18 12 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    PutU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Holds a reference, so the byte vector must outlive the reader. The position moves only after a
// bounds check and so never passes the end, which keeps the subtractions from it from wrapping.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t pos = 0;
    bool ok = true;

    uint32_t U32()
    {
        if (pos + 4 > bytes.size()) {
            ok = false;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(bytes[pos + i]) << (8 * i);
        pos += 4;
        return value;
    }
    std::string Text()
    {
        const uint32_t size = U32();
        // A length is compared with the bytes left, not added to the position, so a huge value
        // cannot overflow the check.
        if (!ok || size > bytes.size() - pos) {
            ok = false;
            return {};
        }
        std::string text(bytes.begin() + pos, bytes.begin() + pos + size);
        pos += size;
        return text;
    }
    uint32_t Count()
    {
        const uint32_t count = U32();
        // Each counted element takes at least four bytes, so a count above the total byte number
        // cannot be genuine. Returning 0 then spares the callers a huge allocation: a 400-byte
        // record claiming a million texts yields an empty list and ok false.
        if (count > bytes.size())
            ok = false;
        return ok ? count : 0;
    }
};

void PutNumbers(std::vector<uint8_t>& out, const std::vector<int32_t>& numbers)
{
    PutU32(out, static_cast<uint32_t>(numbers.size()));
    for (int32_t n : numbers)
        PutU32(out, static_cast<uint32_t>(n));
}

void PutTexts(std::vector<uint8_t>& out, const std::vector<std::string>& texts)
{
    PutU32(out, static_cast<uint32_t>(texts.size()));
    for (const std::string& t : texts)
        PutText(out, t);
}

std::vector<int32_t> GetNumbers(Reader& in)
{
    std::vector<int32_t> numbers(in.Count());
    for (int32_t& n : numbers)
        n = static_cast<int32_t>(in.U32());
    return numbers;
}

std::vector<std::string> GetTexts(Reader& in)
{
    std::vector<std::string> texts(in.Count());
    for (std::string& t : texts)
        t = in.Text();
    return texts;
}

} // namespace

bool ReadBlocks(const std::string& path, Blocks& blocks)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    Reader in { bytes, sizeof kMagic };
    Blocks read;
    // With the mark alone the loop does not run and the result is an empty map. One block of 3
    // bytes moves the position 4, 8, 12, 15; one to seven stray bytes at the end make U32 fail.
    while (in.pos < bytes.size()) {
        const int32_t type = static_cast<int32_t>(in.U32());
        const uint32_t size = in.U32();
        if (!in.ok || size > kMaxBlock || size > bytes.size() - in.pos)
            return false;
        // If a type occurs twice, the later block replaces the earlier one.
        read[type].assign(bytes.begin() + in.pos, bytes.begin() + in.pos + size);
        in.pos += size;
    }
    blocks = std::move(read);
    return true;
}

bool WriteBlocks(const std::string& path, const Blocks& blocks)
{
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    for (const auto& [type, data] : blocks) {
        PutU32(out, static_cast<uint32_t>(type));
        PutU32(out, static_cast<uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    const std::string temporary = path + ".tmp";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()))
            || !file.flush()) {
            ::unlink(temporary.c_str());
            return false;
        }
    }
    // Media profiles live under the work root, whose files are the user's alone.
    if (::chmod(temporary.c_str(), 0600) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::vector<uint8_t> EncodeRecord(const ZMPProfileRecord& record)
{
    std::vector<uint8_t> out;
    // The order here must match DecodeRecord, as no field carries a name. The four vectors are
    // preceded by their counts, the fixed arrays are not, so changing an array's size changes the
    // format. A record with empty vectors and texts takes 344 bytes.
    PutU32(out, record.tag);
    PutNumbers(out, record.numbers1);
    PutTexts(out, record.texts1);
    PutNumbers(out, record.numbers2);
    PutTexts(out, record.texts2);
    for (const std::string& t : record.texts)
        PutText(out, t);
    for (int32_t v : record.values)
        PutU32(out, static_cast<uint32_t>(v));
    for (double r : record.reals) {
        uint64_t bits = 0;
        std::memcpy(&bits, &r, sizeof bits);
        PutU32(out, static_cast<uint32_t>(bits));
        PutU32(out, static_cast<uint32_t>(bits >> 32));
    }
    // Going through uint16_t keeps the sign from spreading into the upper half: -32768 is stored
    // as 00 80 00 00.
    for (int16_t m : record.marks)
        PutU32(out, static_cast<uint32_t>(static_cast<uint16_t>(m)));
    return out;
}

bool DecodeRecord(const std::vector<uint8_t>& bytes, ZMPProfileRecord& record)
{
    Reader in { bytes };
    ZMPProfileRecord decoded;
    decoded.tag = in.U32();
    decoded.numbers1 = GetNumbers(in);
    decoded.texts1 = GetTexts(in);
    decoded.numbers2 = GetNumbers(in);
    decoded.texts2 = GetTexts(in);
    for (std::string& t : decoded.texts)
        t = in.Text();
    for (int32_t& v : decoded.values)
        v = static_cast<int32_t>(in.U32());
    for (double& r : decoded.reals) {
        // The low half is read in its own statement because the operands of | have no fixed
        // evaluation order, and the two reads must happen in sequence.
        const uint64_t low = in.U32();
        const uint64_t bits = low | (uint64_t(in.U32()) << 32);
        std::memcpy(&r, &bits, sizeof r);
    }
    for (int16_t& m : decoded.marks)
        m = static_cast<int16_t>(static_cast<uint16_t>(in.U32()));
    // One check at the end is enough, since failed reads return zeros or empty values and leave ok
    // false. Leftover bytes also count as a failure.
    if (!in.ok || in.pos != bytes.size())
        return false;
    record = std::move(decoded);
    return true;
}

} // namespace ZMPFile
