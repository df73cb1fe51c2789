/*
 * Reads and writes spot colour libraries. Open loads the whole file and chooses between the binary
 * layout and a text form, which it turns at once into a list of items. In binary mode headers are
 * read in sequence and data by offset; in text mode headers and data share one cursor through the
 * items, so a caller reads the headers first and the data afterwards in the same order. Writing
 * goes the other way: records are filtered and laid out, patches become ramps, and the finished
 * bytes replace the target through a temporary file.
 */
#include "editors/SpotColorFile.h"

#include "core/TicketText.h"
#include "editors/SpotColorEntry.h"
#include "editors/SpotTintRamps.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kTextLineLimit = 254;
constexpr std::size_t kTextNameLimit = 64;
constexpr long kMaxCount = 65535;
// Beyond what 65,535 entries can address (offsets and sizes are 32-bit).
constexpr long long kMaxFileSize = 0x7FFFFFFFLL;

// Builds the number from single bytes, so the host's own byte order does not matter. Bytes 01 02
// give 258 when big is set and 513 otherwise.
std::uint16_t Get16(const std::uint8_t* p, bool big)
{
    return big ? static_cast<std::uint16_t>(p[0] << 8 | p[1]) : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}

std::uint32_t Get32(const std::uint8_t* p, bool big)
{
    if (big)
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    // The casts come before the shifts because a byte of 128 or more shifted by 24 would not fit a
    // signed int.
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// Writes the low byte first on any host, in agreement with the little-endian mark that
// InitLibraryHeader sets.
void Put16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Copies a fixed-length name field and terminates it, whatever the file held.
void CopyName(char (&to)[kSpotNameSize], const std::uint8_t* from)
{
    std::memcpy(to, from, kSpotNameSize);
    to[kSpotNameSize - 1] = '\0';
}

void ConvertName(char (&name)[kSpotNameSize])
{
    if (!HasNonAsciiByte(name))
        return;
    // The converted text is a string of its own, so the field can be cleared before it is filled
    // again. The copy is cut to leave a closing zero.
    const std::string converted = Utf8ToAnsi(name);
    std::memset(name, 0, sizeof name);
    std::memcpy(name, converted.data(), std::min(converted.size(), sizeof name - 1));
}

// Scales a percentage to a byte with rounding: 20 gives 51 and 100 gives 255. Inputs above 100 go
// past 255, so the curve code limits the result.
int ByteScaled(double value)
{
    return static_cast<int>(std::trunc(value * 2.55 + 0.5));
}

std::uint8_t ToByte(double value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also ends as 0.
    if (!(value > -1e9 && value < 1e9))
        return 0;
    // Keeps the low eight bits, so -5 becomes 251 and 256 becomes 0. The step through long long
    // gives negative values a defined result.
    return static_cast<std::uint8_t>(static_cast<long long>(value) & 0xFF);
}

void SkipSpaces(const std::string& line, std::size_t& pos)
{
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
}

// Reads a quoted name (opening quote at pos) of at most 64 characters; pos ends after the closing quote.
// The name is a view into the line.
std::string_view ReadQuoted(const std::string& line, std::size_t& pos)
{
    const std::size_t start = ++pos;
    const std::size_t limit = std::min(line.size(), start + kTextNameLimit);
    while (pos < limit && line[pos] != '"' && line[pos] != '\r' && line[pos] != '\n')
        ++pos;
    const std::string_view name(line.data() + start, pos - start);
    // Passes the character that ended the name. At the 64-character limit this is the next
    // character, whether or not it is a quote.
    if (pos < line.size())
        ++pos;
    return name;
}

double ReadReal(const std::string& line, std::size_t& pos)
{
    const char* start = line.c_str() + pos;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // With no number left, pos stays put and the value is 0, so a line with two numbers yields 0
    // for its third and fourth.
    if (end == start)
        return 0.0;
    pos += static_cast<std::size_t>(end - start);
    return std::isfinite(value) ? value : 0.0;
}

// Step s of an ink's ramp in a text library with the given full-tone value: percent and L* steps run
// s * value / 100, a* and b* steps s * (value + 128) / 255.
std::uint8_t TextRampStep(int s, double value, bool labAxis)
{
    // At step 255 a percentage of 50 gives 127.5, cut to 127. An a* or b* of 0 gives 128 there and
    // -128 gives 0, so these axes are stored shifted by 128.
    return labAxis ? ToByte(std::trunc(s * (value + 128) / 255)) : ToByte(std::trunc(s * value / 100));
}

// The steps of each column one after the other: column 0's first step, column 1's first step, ...
template <int Columns> void Interleave(const std::uint8_t* const* columns, std::uint8_t* ramp)
{
    for (int s = 0; s < 256; ++s) {
        for (int c = 0; c < Columns; ++c)
            ramp[Columns * s + c] = columns[c][s];
    }
}

bool StartsWith(const std::string& line, std::size_t pos, const char* word)
{
    // pos may equal the line length, which just fails to match, but must not exceed it:
    // std::string::compare would throw.
    return line.compare(pos, std::strlen(word), word) == 0;
}

// Counts 256 steps per channel: three for Lab, four for CMYK, six for CMYKOG, seven for CMYKRGB.
// Combined types add up, so Lab with CMYK takes 768 + 1024 = 1792 bytes.
int RampBytes(std::int32_t type)
{
    int bytes = 0;
    if (type & kSpotLab)
        bytes += 768;
    if (type & kSpotCmyk)
        bytes += 1024;
    if (type & kSpotCmykog)
        bytes += 1536;
    if (type & kSpotCmykrgb)
        bytes += 1792;
    return bytes;
}

bool HasPatches(const SpotWriteRecord& record)
{
    // The same test decides the size in the header and whether the patch block is written; the two
    // must not drift apart.
    return record.patches.count >= 1 && record.patches.count <= 100;
}

// The bytes the writer puts into a laid-out record's data block; its header counts exactly these.
int WrittenDataSize(const SpotWriteRecord& record)
{
    if (record.type & kSpotAlias)
        return 0;
    // Templates have no ramps and therefore no patch block. The curve block is counted for them
    // and for colours alike, even when it has no points.
    const int ramps = (record.type & kSpotTemplate) ? 0 : RampBytes(record.type);
    int size = ((record.type & kSpotTintCurve) ? 256 : 0) + ramps + kSpotTintCurveSize;
    if (ramps > 0 && HasPatches(record))
        size += kSpotPatchSetSize;
    return size;
}

void AppendName(std::string& out, const char* name, std::size_t field)
{
    // At most field - 1 characters are taken, so the padding leaves at least one closing zero and
    // the field keeps its fixed width.
    std::string text(name, strnlen(name, field - 1));
    text.resize(field, '\0');
    out += text;
}

// The numbers take 4 + 4 + 2 + 2 + 2 = 14 bytes, which puts the first name at offset 14. Order and
// widths must stay in step with the offsets in ReadEntryHeader.
std::string EntryHeaderBytes(const SpotEntryHeader& header)
{
    std::string out;
    Put32(out, static_cast<std::uint32_t>(header.dataOffset));
    Put32(out, static_cast<std::uint32_t>(header.dataSize));
    Put16(out, static_cast<std::uint16_t>(header.type));
    Put16(out, static_cast<std::uint16_t>(header.level));
    Put16(out, static_cast<std::uint16_t>(header.curveParameter));
    AppendName(out, header.name, kSpotNameSize);
    AppendName(out, header.secondName, kSpotNameSize);
    AppendName(out, header.thirdName, kSpotNameSize);
    out.append(3, '\0');
    return out;
}

// Clearing the whole field first and copying at most size - 1 bytes guarantees the closing zero.
// size must be at least 1.
void CopyText(char* to, std::size_t size, const char* from)
{
    std::memset(to, 0, size);
    std::memcpy(to, from, strnlen(from, size - 1));
}

// A view has no closing zero to search for, so its own length limits the copy.
void CopyText(char* to, std::size_t size, std::string_view from)
{
    std::memset(to, 0, size);
    std::memcpy(to, from.data(), std::min(from.size(), size - 1));
}

// A template, or a record of no known type, is written only with a curve of its own.
bool Writable(const SpotWriteRecord& record)
{
    // FindSpotType drops the tint bit, so a template that carries a curve is still seen as a
    // template. A code outside the seven named types, such as kSpotWeight, gives -1.
    const std::int32_t t = FindSpotType(record.type, wxString());
    if (t != kSpotTemplate && t != -1)
        return true;
    return record.curve.count > 2 || (record.curve.count == 2 && record.curveFlag == 1);
}

} // namespace

void InitLibraryHeader(SpotLibraryHeader& header, std::uint32_t entryCount)
{
    std::memcpy(header.magic, "QUON", 4);
    header.byteOrder = kSpotByteOrderLittle;
    // With version 3 or higher ReadEntryHeader converts names from UTF-8, so files written here
    // have their names converted on reading.
    header.version = 5;
    header.entryCount = entryCount;
    header.headerSize = kSpotEntryHeaderSize;
}

// The steps of one ink's ramp in a text library, by the ink's full-tone value: libraries repeat their values
// often, and each step costs a division.
struct SpotColorFileReader::RampColumns {
    using Column = std::array<std::uint8_t, 256>;

    const std::uint8_t* Get(double value, bool labAxis)
    {
        // The key is the exact bit pattern of the value. The axis kinds have separate maps because
        // the same number gives different steps for each.
        std::uint64_t key = 0;
        std::memcpy(&key, &value, sizeof key);
        auto& columns = m_columns[labAxis ? 1 : 0];
        const auto found = columns.find(key);
        if (found != columns.end())
            return found->second.data();
        if (columns.size() >= kMaxColumns)
            columns.clear();
        Column& column = columns[key];
        for (int s = 0; s < 256; ++s)
            column[s] = TextRampStep(s, value, labAxis);
        return column.data();
    }

private:
    static constexpr std::size_t kMaxColumns = 4096;
    std::unordered_map<std::uint64_t, Column> m_columns[2];
};

// What ClassifyTextLine found in one line; which fields count depends on the kind it returned.
// name and target point into the line's own buffer, so they must be copied before the next line is
// read.
struct SpotColorFileReader::TextLine {
    std::string_view name;
    std::string_view target;
    bool targetQuoted = false;
    std::size_t valuesAt = 0;
    std::int32_t section = 0;
};

// One section marker, entry or alias line of a text library. An entry keeps all four numbers of its line:
// which of them count depends on the section in force when its data is read. An item fills a cache line, which
// also keeps the step through the list a power of two.
struct alignas(64) SpotColorFileReader::TextItem {
    LineKind kind = LineKind::Values;
    std::int32_t section = 0;
    // Places in m_names are kept as offsets, since pointers would break when that string grows.
    std::uint32_t nameAt = 0;
    std::uint32_t nameLength = 0;
    std::uint32_t targetAt = 0;
    std::uint32_t targetLength = 0;
    double values[4] = {};
};

SpotColorFileReader::SpotColorFileReader() = default;

SpotColorFileReader::~SpotColorFileReader()
{
    Close();
}

void SpotColorFileReader::Close()
{
    m_open = false;
    m_text = false;
    // The view is dropped before the buffer it points into is freed.
    m_bytes = std::string_view();
    m_data.reset();
    m_pos = 0;
    m_fileSize = 0;
    m_items.clear();
    m_names.clear();
    m_item = 0;
}

// Close keeps m_path; this forgets it as well.
void SpotColorFileReader::Reset()
{
    Close();
    m_path.clear();
}

// The whole file is read at once and parsed from memory: one read instead of a seek and a read per record.
bool SpotColorFileReader::ReadWholeFile(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
    // Only a regular file has a size to trust (a folder's end can lie far beyond anything readable).
    struct stat info = {};
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileSize)
        return false;
    const auto size = static_cast<std::size_t>(info.st_size);
    // An empty file still gets a one-byte buffer, so m_data is not a zero-length array.
    m_data.reset(new char[std::max<std::size_t>(size, 1)]);
    // After a short read m_bytes stays empty and the size becomes 0, which Open then reports as a
    // bad read rather than as a file it cannot open.
    if (std::fread(m_data.get(), 1, size, file) == size)
        m_bytes = std::string_view(m_data.get(), size);
    m_fileSize = static_cast<long>(m_bytes.size());
    return true;
}

// A reader holds one library at a time, so Close must come before another Open. The failures after
// loading call Close themselves, so another Open can follow them directly. On failure the header
// may already be partly filled.
long SpotColorFileReader::Open(const char* path, SpotLibraryHeader* header)
{
    if (!path || !header)
        return kSpotFileMissingArgument;
    if (m_open)
        return kSpotFileAlreadyOpen;
    if (!ReadWholeFile(path))
        return kSpotFileCannotOpen;
    if (m_fileSize < kSpotFileHeaderSize) {
        Close();
        return kSpotFileBadRead;
    }
    const auto* raw = reinterpret_cast<const std::uint8_t*>(m_bytes.data());
    // These copies take the bytes in host order. A binary library gets its numbers decoded again
    // below; for a text library they are just its first characters, and only entryCount is
    // replaced.
    std::memcpy(header->magic, raw, 4);
    std::memcpy(&header->byteOrder, raw + 4, 2);
    std::memcpy(&header->version, raw + 6, 2);
    std::memcpy(&header->entryCount, raw + 8, 4);
    std::memcpy(&header->headerSize, raw + 12, 4);
    const bool little = raw[4] == 'I' && raw[5] == 'I';
    const bool big = raw[4] == 'M' && raw[5] == 'M';
    // Anything without the binary marks is tried as text. Other content is refused if it yields no
    // entries.
    if ((!little && !big) || std::memcmp(raw, "QUON", 4) != 0) {
        m_text = true;
        m_section = kNoSection;
        // One table per Open replaces a toupper call for each character. The loop stays within
        // 0..255, the byte values toupper accepts.
        for (int c = 0; c < 256; ++c)
            m_upper[static_cast<std::size_t>(c)] = static_cast<char>(std::toupper(c));
        const std::uint32_t count = ReadTextItems();
        m_item = 0;
        if (count == 0 || count > kMaxCount) {
            Close();
            // Too many entries is refused as a binary header with too high a count is.
            return count == 0 ? kSpotFileNoTextEntries : kSpotFileBadRead;
        }
        header->entryCount = count;
        m_version = header->version;
        m_open = true;
        m_path = path;
        return kSpotFileOk;
    }
    m_bigEndian = big;
    header->version = Get16(raw + 6, big);
    header->entryCount = Get32(raw + 8, big);
    header->headerSize = Get32(raw + 12, big);
    if (header->entryCount > kMaxCount || header->headerSize > kMaxCount) {
        Close();
        return kSpotFileBadRead;
    }
    // Every entry header must lie inside the file.
    const long long headersEnd
        = kSpotFileHeaderSize + static_cast<long long>(header->entryCount) * kSpotEntryHeaderSize;
    // The sum is formed in 64 bits, so a large entry count cannot wrap it round to a small value.
    if (headersEnd > m_fileSize) {
        Close();
        return kSpotFileBadRead;
    }
    m_pos = kSpotFileHeaderSize;
    m_version = header->version;
    m_path = path;
    m_open = true;
    return kSpotFileOk;
}

long SpotColorFileReader::ReadEntryHeader(SpotEntryHeader* entry, const SpotLibraryHeader* header)
{
    if (!entry || !header)
        return kSpotFileMissingArgument;
    if (!m_open)
        return kSpotFileBadRead;
    if (m_text)
        return ParseTextEntry(entry, nullptr, true);
    // Open checked the headers, but ReadEntryData can move m_pos, so the room is tested again. The
    // first comparison keeps the subtraction from wrapping below zero.
    if (m_pos > m_bytes.size() || m_bytes.size() - m_pos < kSpotEntryHeaderSize)
        return kSpotFileBadRead;
    const auto* raw = reinterpret_cast<const std::uint8_t*>(m_bytes.data()) + m_pos;
    m_pos += kSpotEntryHeaderSize;
    // Offsets and sizes of 2^31 or more turn negative here, and DataBlockFits then refuses them.
    entry->dataOffset = static_cast<std::int32_t>(Get32(raw, m_bigEndian));
    entry->dataSize = static_cast<std::int32_t>(Get32(raw + 4, m_bigEndian));
    entry->type = static_cast<std::int16_t>(Get16(raw + 8, m_bigEndian));
    entry->level = static_cast<std::int16_t>(Get16(raw + 10, m_bigEndian));
    entry->curveParameter = static_cast<std::int16_t>(Get16(raw + 12, m_bigEndian));
    CopyName(entry->name, raw + 14);
    CopyName(entry->secondName, raw + 95);
    CopyName(entry->thirdName, raw + 176);
    // In libraries older than version 3 the names stay as read. thirdName is not converted in any
    // version.
    if (m_version >= 3) {
        ConvertName(entry->secondName);
        ConvertName(entry->name);
    }
    return kSpotFileOk;
}

// buffer must hold entry->dataSize bytes. In binary mode entry says where the data lies, and m_pos
// moves to the end of that block unless keepPosition is set; a caller that still has headers to
// read needs it set. In text mode the shared cursor picks the entry, and the passed header
// supplies only the buffer size.
long SpotColorFileReader::ReadEntryData(const SpotEntryHeader* entry, std::uint8_t* buffer, bool keepPosition)
{
    if (!entry || !buffer)
        return kSpotFileMissingArgument;
    if (!m_open)
        return kSpotFileBadRead;
    // The cast is sound because without header mode ParseTextEntry only reads entry->dataSize.
    if (m_text)
        return ParseTextEntry(const_cast<SpotEntryHeader*>(entry), buffer, false);
    const std::uint8_t* data = EntryData(*entry);
    if (!data)
        return kSpotFileBadRead;
    std::memcpy(buffer, data, static_cast<std::size_t>(entry->dataSize));
    if (!keepPosition)
        m_pos = static_cast<std::size_t>(entry->dataOffset) + static_cast<std::size_t>(entry->dataSize);
    return kSpotFileOk;
}

// Gives direct access without a copy. The pointer refers to the loaded file and ends with Close.
// Text libraries give null, since their ramps are computed rather than stored.
const std::uint8_t* SpotColorFileReader::EntryData(const SpotEntryHeader& entry) const
{
    if (!m_open || m_text || !DataBlockFits(entry))
        return nullptr;
    return reinterpret_cast<const std::uint8_t*>(m_bytes.data()) + entry.dataOffset;
}

bool SpotColorFileReader::DataBlockFits(const SpotEntryHeader& entry) const
{
    // A text entry has no place in the file; 1024 bytes is its largest ramp, four inks of 256
    // steps.
    if (m_text)
        return entry.dataSize >= 0 && entry.dataSize <= 1024;
    // The addition is done in 64 bits, as offset and size may each be close to 2^31.
    return entry.dataOffset >= 0 && entry.dataSize >= 0
        && static_cast<long long>(entry.dataOffset) + entry.dataSize <= m_fileSize;
}

bool SpotColorFileReader::NextTextLine(std::string& line)
{
    if (m_pos >= m_bytes.size())
        return false;
    std::size_t end = m_pos;
    // The line keeps its newline. One longer than 254 characters is returned in pieces, the rest
    // coming as the next line.
    while (end < m_bytes.size() && end - m_pos < kTextLineLimit) {
        if (m_bytes[end++] == '\n')
            break;
    }
    line.assign(m_bytes, m_pos, end - m_pos);
    m_pos = end;
    return true;
}

SpotColorFileReader::LineKind SpotColorFileReader::ClassifyTextLine(std::string& line, TextLine& parsed)
{
    // Text names are kept only up to the first NUL, as a C string would.
    line.resize(strnlen(line.c_str(), line.size()));
    if (line.empty() || line[0] == '\r' || line[0] == '\n')
        return LineKind::Skip;
    // Makes section marks and keywords match in either case. Names and alias targets are read from
    // the same line, so they come out in upper case too.
    for (char& c : line)
        c = m_upper[static_cast<unsigned char>(c)];
    // A section mark counts only in the first column; with spaces before it the line is a plain
    // comment.
    if (line[0] == ';') {
        if (StartsWith(line, 0, ";PERCENT")) {
            parsed.section = kPercent;
            return LineKind::Section;
        }
        if (StartsWith(line, 0, ";PERBYTE")) {
            parsed.section = kPerByte;
            return LineKind::Section;
        }
        if (StartsWith(line, 0, ";LAB")) {
            parsed.section = kLab;
            return LineKind::Section;
        }
    }
    std::size_t pos = 0;
    SkipSpaces(line, pos);
    if (pos < line.size() && line[pos] == ';')
        return LineKind::Comment;
    // The first line that is neither empty, a comment nor quoted ends the library. A line holding
    // nothing but spaces does so as well.
    if (pos >= line.size() || line[pos] != '"')
        return LineKind::End;
    parsed.name = ReadQuoted(line, pos);
    SkipSpaces(line, pos);
    if (StartsWith(line, pos, "TEMPLATE"))
        return LineKind::Template;
    if (StartsWith(line, pos, "ALIAS")) {
        pos += 5;
        SkipSpaces(line, pos);
        parsed.targetQuoted = pos < line.size() && line[pos] == '"';
        if (parsed.targetQuoted)
            parsed.target = ReadQuoted(line, pos);
        return LineKind::Alias;
    }
    parsed.valuesAt = pos;
    return LineKind::Values;
}

// Goes through the text once and lists what the later reads need. The returned count leaves out
// section marks, so it can be smaller than the number of items.
std::uint32_t SpotColorFileReader::ReadTextItems()
{
    m_items.clear();
    m_names.clear();
    m_pos = 0;
    std::uint32_t count = 0;
    bool inSection = false;
    std::string line;
    TextLine parsed;
    while (NextTextLine(line)) {
        const LineKind kind = ClassifyTextLine(line, parsed);
        if (kind == LineKind::End)
            break;
        if (kind == LineKind::Skip || kind == LineKind::Comment || kind == LineKind::Template)
            continue;
        if (kind == LineKind::Section) {
            inSection = true;
            // Of markers in a row only the last counts.
            if (m_items.empty() || m_items.back().kind != LineKind::Section)
                m_items.emplace_back();
            m_items.back().kind = LineKind::Section;
            m_items.back().section = parsed.section;
            continue;
        }
        // What is left is a value line or an alias. A value line before any section has no colour kind, and
        // an alias without a quoted target stands for nothing: neither is an entry, and the lines after them
        // keep their own numbers.
        if (kind == LineKind::Values ? !inSection : !parsed.targetQuoted)
            continue;
        // No more entries than a binary library can hold: a longer text library is refused as a whole
        // rather than loaded in part.
        if (++count > kMaxCount) {
            // count stays at 65536 after the break, and this is how Open tells a library that is
            // too long from an empty one.
            m_items.clear();
            m_names.clear();
            break;
        }
        TextItem& item = m_items.emplace_back();
        item.kind = kind;
        // The name is copied into m_names because the next line overwrites the text that
        // parsed.name points into.
        item.nameAt = static_cast<std::uint32_t>(m_names.size());
        item.nameLength = static_cast<std::uint32_t>(parsed.name.size());
        m_names += parsed.name;
        if (kind == LineKind::Alias) {
            item.targetAt = static_cast<std::uint32_t>(m_names.size());
            item.targetLength = static_cast<std::uint32_t>(parsed.target.size());
            m_names += parsed.target;
            continue;
        }
        std::size_t pos = parsed.valuesAt;
        for (double& value : item.values)
            value = ReadReal(line, pos);
    }
    m_pos = 0;
    return count;
}

// Returns the next entry from the cursor on, as a header or as a ramp. In a library of three
// colours, three header calls leave the cursor at the end; the first data call wraps to the top
// and gives the first colour's ramp. Aliases are passed over when data is wanted, so data calls
// are meant for the other entries only.
long SpotColorFileReader::ParseTextEntry(SpotEntryHeader* entry, std::uint8_t* buffer, bool headerMode)
{
    int restarts = 0;
    for (;;) {
        // The restart limit also ends a data call on a library that holds only aliases, which
        // would otherwise go round for good.
        if (m_item >= m_items.size()) {
            // The library ends here: start again at the top once, then give up.
            if (++restarts > 1)
                return kSpotFileNoTextEntries;
            m_item = 0;
            continue;
        }
        const TextItem& item = m_items[m_item++];
        const std::string_view name(m_names.data() + item.nameAt, item.nameLength);
        if (item.kind == LineKind::Section) {
            // The section outlives the call, so entries read by later calls still fall under it.
            m_section = item.section;
            continue;
        }
        if (item.kind == LineKind::Alias) {
            if (!headerMode)
                continue;
            *entry = SpotEntryHeader();
            entry->type = kSpotAlias;
            entry->level = 255;
            CopyText(entry->name, sizeof entry->name, name);
            CopyText(entry->secondName, sizeof entry->secondName,
                std::string_view(m_names.data() + item.targetAt, item.targetLength));
            return kSpotFileOk;
        }
        if (m_section == kNoSection)
            return kSpotFileNoTextEntries;
        if (headerMode) {
            const bool lab = m_section == kLab;
            *entry = SpotEntryHeader();
            entry->type = static_cast<std::int16_t>(lab ? kSpotLab : kSpotCmyk);
            // The sizes are 3 × 256 and 4 × 256 bytes.
            entry->dataSize = lab ? 768 : 1024;
            entry->level = 255;
            CopyText(entry->name, sizeof entry->name, name);
            return kSpotFileOk;
        }
        TextRamp(item, entry->dataSize, buffer);
        return kSpotFileOk;
    }
}

// The ramp of an entry line in the section in force, into a buffer of the header's size: after a restart
// the entry read here may be of another section than the header that sized the buffer.
void SpotColorFileReader::TextRamp(const TextItem& item, std::int32_t dataSize, std::uint8_t* buffer)
{
    const bool lab = m_section == kLab;
    const int count = lab ? 3 : 4;
    double values[4] = {};
    for (int i = 0; i < count; ++i)
        values[i] = m_section == kPerByte ? ToByte(std::trunc(item.values[i])) : item.values[i];
    const std::size_t produced = lab ? 768 : 1024;
    // A negative size is taken as 0, since it would become huge as an unsigned number.
    const std::size_t size = std::min<std::size_t>(produced, static_cast<std::size_t>(std::max(dataSize, 0)));
    if (m_fullTonesOnly && size == produced) {
        // Writes only the last step: bytes 765 to 767 for Lab, 1020 to 1023 for CMYK. The rest of
        // the buffer is left as it was, and the full-size test above keeps this within bounds.
        std::uint8_t* fullTone = buffer + count * 255;
        for (int c = 0; c < count; ++c)
            fullTone[c] = TextRampStep(255, values[c], lab && c > 0);
        return;
    }
    if (!m_columns)
        m_columns = std::make_unique<RampColumns>();
    const std::uint8_t* columns[4] = {};
    // Of the Lab columns only a* and b* use the shifted scale; L* runs like a percentage.
    for (int c = 0; c < count; ++c)
        columns[c] = m_columns->Get(values[c], lab && c > 0);
    // The full ramp is built locally, so a buffer smaller than the ramp receives just its first
    // bytes.
    std::uint8_t ramp[1024] = {};
    if (lab)
        Interleave<3>(columns, ramp);
    else
        Interleave<4>(columns, ramp);
    std::memcpy(buffer, ramp, size);
}

// Drops the records that are not to be written and returns the others in file form, with
// byte-scaled values, offsets and sizes. The caller's list is cut to the same records, so list[k]
// and the result's element k belong together. The offsets leave out the weight entry, which
// WriteSpotLibraryFile adds.
std::vector<SpotWriteRecord> BuildSpotWriteList(std::vector<SpotWriteRecord>& list)
{
    std::vector<SpotWriteRecord> kept;
    for (const SpotWriteRecord& record : list) {
        if (Writable(record))
            kept.push_back(record);
    }
    list = kept;
    const std::size_t n = kept.size();
    std::vector<SpotWriteRecord> laid(n);
    std::int64_t offset = kSpotFileHeaderSize + static_cast<std::int64_t>(kSpotEntryHeaderSize) * n;
    for (std::size_t k = 0; k < n; ++k) {
        const SpotWriteRecord& in = kept[k];
        SpotWriteRecord& out = laid[k];
        // The tint bit of the input is dropped here; the new type gets it back only if a curve is
        // stored.
        const std::int32_t t = FindSpotType(in.type, wxString());
        const bool patches = HasPatches(in);
        std::int32_t type = 0;
        if (patches) {
            out.patches.count = in.patches.count;
            for (int p = 0; p < in.patches.count; ++p)
                out.patches.values[kPatchTint][p]
                    = static_cast<std::uint8_t>(ByteScaled(in.patches.values[kPatchTint][p]));
        }
        // Percent rows are scaled to bytes, while a* and b* go through keepRows unscaled.
        auto scaleRows = [&](std::initializer_list<int> rows) {
            if (!patches)
                return;
            for (int row : rows)
                for (int p = 0; p < in.patches.count; ++p)
                    out.patches.values[row][p] = static_cast<std::uint8_t>(ByteScaled(in.patches.values[row][p]));
        };
        auto keepRows = [&](std::initializer_list<int> rows) {
            if (!patches)
                return;
            for (int row : rows)
                for (int p = 0; p < in.patches.count; ++p)
                    out.patches.values[row][p] = in.patches.values[row][p];
        };
        if (t == kSpotAlias)
            type = kSpotAlias;
        if (t == kSpotLab || t == kSpotLabCmyk) {
            type = kSpotLab;
            scaleRows({ kPatchL });
            keepRows({ kPatchA, kPatchB });
        }
        if (t == kSpotCmyk || t == kSpotLabCmyk) {
            // Added rather than assigned, so the combined type becomes 2 + 4 = 6 and both sets of
            // rows are filled.
            type += kSpotCmyk;
            scaleRows({ kPatchCyan, kPatchMagenta, kPatchYellow, kPatchBlack });
        }
        if (t == kSpotCmykog) {
            type = kSpotCmykog;
            scaleRows({ kPatchCyan, kPatchMagenta, kPatchYellow, kPatchBlack, kPatchOrange, kPatchGreen });
        }
        if (t == kSpotCmykrgb) {
            type = kSpotCmykrgb;
            scaleRows({ kPatchCyan, kPatchMagenta, kPatchYellow, kPatchBlack, kPatchRed, kPatchGreen, kPatchBlue });
        }
        if (t == kSpotTemplate || t == -1)
            type = kSpotTemplate;
        const bool isTemplate = type == kSpotTemplate;
        // A template needs more than two points here, while a colour needs just one. An alias
        // stores no curve.
        const bool curve = isTemplate ? in.curve.count > 2 : (in.curve.count > 0 && type != kSpotAlias);
        if (curve) {
            type += kSpotTintCurve;
            // The file has room for 16 points, so later ones are dropped. Coordinates are
            // percentages, held to 255 when above 100.
            out.curve.count = std::min<std::uint16_t>(in.curve.count, 16);
            for (int i = 0; i < out.curve.count; ++i) {
                out.curve.x[i] = static_cast<std::uint8_t>(std::min(255, ByteScaled(in.curve.x[i])));
                out.curve.y[i] = static_cast<std::uint8_t>(std::min(255, ByteScaled(in.curve.y[i])));
            }
        } else if (isTemplate && in.curve.count == 2 && in.curveFlag == 1) {
            type += kSpotTintCurve;
            for (int i = 0; i < 256; ++i)
                out.rampRows[0][i] = static_cast<std::uint8_t>(i);
        }
        out.type = static_cast<std::int16_t>(type);
        std::memcpy(out.name, in.name, sizeof out.name);
        // The copied field may lack a closing zero, so one is forced for each of the three names.
        out.name[sizeof out.name - 1] = '\0';
        std::memcpy(out.mappedName, in.mappedName, sizeof out.mappedName);
        out.mappedName[sizeof out.mappedName - 1] = '\0';
        std::memcpy(out.thirdName, in.thirdName, sizeof out.thirdName);
        out.thirdName[sizeof out.thirdName - 1] = '\0';
        out.level = in.level;
        out.curveParameter = in.curveParameter;
        out.curveFlag = in.curveFlag;
        out.dataOffset = static_cast<std::int32_t>(offset);
        // Must come after type and patches are set, because the size is worked out from them. An
        // alias adds nothing, so the next record gets the same offset.
        out.dataSize = WrittenDataSize(out);
        offset += out.dataSize;
    }
    return laid;
}

bool RampsFromPatchSet(const SpotPatchSet& set, std::int32_t type, TintPatch out[256])
{
    const int count = std::min<int>(set.count, kSpotMaxPatches);
    if (count == 0) {
        // Without patches the steps are reset to default values, and this still counts as success.
        for (int i = 0; i < 256; ++i)
            out[i] = TintPatch();
        return true;
    }
    std::vector<TintPatch> patches(count);
    for (int p = 0; p < count; ++p) {
        TintPatch& patch = patches[p];
        patch.tint = set.values[kPatchTint][p];
        patch.L = set.values[kPatchL][p];
        // The first patch's a and b are taken as they stand; later ones lose 128, so a stored 138
        // becomes 10.
        patch.a = p == 0 ? set.values[kPatchA][p] : set.values[kPatchA][p] - 128.0f;
        patch.b = p == 0 ? set.values[kPatchB][p] : set.values[kPatchB][p] - 128.0f;
        for (int ink = 0; ink < 8; ++ink)
            patch.inks[ink] = set.values[kPatchCyan + ink][p];
    }
    ComputeTintRamps(patches.data(), count, type, out);
    return true;
}

// Fills the row numbers that the writer picks from: 1 to 6 for the first six inks, 7 to 9 for L, a
// and b, 10 for red and 11 for blue. Row 0 is not touched. With no patches the rows keep what the
// caller put there.
void BuildRampsFromPatches(const SpotWriteRecord& record, std::uint8_t rows[12][256], std::int32_t type)
{
    if (record.patches.count == 0)
        return;
    TintPatch steps[256];
    if (!RampsFromPatchSet(record.patches, type, steps))
        return;
    for (int s = 0; s < 256; ++s) {
        const TintPatch& step = steps[s];
        rows[7][s] = ToByte(std::trunc(step.L));
        rows[8][s] = ToByte(std::trunc(step.a));
        rows[9][s] = ToByte(std::trunc(step.b));
        for (int ink = 0; ink < 6; ++ink)
            rows[1 + ink][s] = ToByte(std::trunc(step.inks[ink]));
        rows[10][s] = ToByte(std::trunc(step.inks[kInkRed]));
        rows[11][s] = ToByte(std::trunc(step.inks[kInkBlue]));
    }
}

// Returns 0 when the file is in place, -3 for too many records, -4 when none can be written, -5
// for a missing path or a file error, and -6 when a record's size disagrees with its header. list
// is taken by value because laying it out shortens it.
long WriteSpotLibraryFile(const char* path, std::vector<SpotWriteRecord> list, int strength, int exponent)
{
    if (!path || !*path)
        return -5;
    // With the weight entry, no more headers than a reader takes back: a longer list is not written (and
    // not laid out first).
    const auto writable = static_cast<std::size_t>(std::count_if(list.begin(), list.end(), Writable));
    // At most 65,534 records fit, as the weight entry takes the last of the 65,535 places.
    if (writable + 1 > static_cast<std::size_t>(kMaxCount))
        return -3;
    const std::vector<SpotWriteRecord> laid = BuildSpotWriteList(list);
    const std::size_t n = laid.size();
    if (n == 0)
        return -4;
    SpotLibraryHeader header;
    InitLibraryHeader(header, static_cast<std::uint32_t>(n + 1));
    std::string out;
    out.append(header.magic, 4);
    Put16(out, header.byteOrder);
    Put16(out, header.version);
    Put32(out, header.entryCount);
    Put32(out, header.headerSize);

    SpotEntryHeader weight;
    // The weight curve is the first data block, right after the n + 1 headers.
    weight.dataOffset = static_cast<std::int32_t>(kSpotFileHeaderSize + kSpotEntryHeaderSize * (n + 1));
    weight.dataSize = 256;
    weight.type = kSpotWeight;
    // The weight entry reuses the ordinary fields: level carries the exponent and curveParameter
    // the strength.
    weight.level = static_cast<std::int16_t>(exponent);
    weight.curveParameter = static_cast<std::int16_t>(strength);
    CopyText(weight.name, sizeof weight.name, "weight");
    out += EntryHeaderBytes(weight);
    for (const SpotWriteRecord& record : laid) {
        SpotEntryHeader entry;
        // The layout did not count the weight entry, so each block moves back by one header and
        // its 256 bytes of data.
        entry.dataOffset = record.dataOffset + kSpotEntryHeaderSize + 256;
        entry.dataSize = record.dataSize;
        entry.type = record.type;
        entry.level = record.level;
        entry.curveParameter = record.curveParameter;
        CopyText(entry.name, sizeof entry.name, record.name);
        CopyText(entry.secondName, sizeof entry.secondName, record.mappedName);
        CopyText(entry.thirdName, sizeof entry.thirdName, record.thirdName);
        out += EntryHeaderBytes(entry);
    }
    std::uint8_t weightCurve[256];
    MakeWeightCurve(weightCurve, strength, exponent);
    out.append(reinterpret_cast<const char*>(weightCurve), 256);

    std::uint8_t rows[12][256];
    // Blocks must follow in header order without gaps, since each offset is the sum of the sizes
    // before it.
    for (std::size_t k = 0; k < n; ++k) {
        const SpotWriteRecord& record = laid[k];
        const std::size_t start = out.size();
        if (record.type & kSpotAlias)
            continue;
        // Clearing the rows for each record keeps the previous colour out of one without patches,
        // which gets ramps of zeros.
        std::memset(rows, 0, sizeof rows);
        // Takes the patches from list[k], where they are not yet scaled to bytes as they are in
        // laid[k].
        if (!(record.type & kSpotTemplate))
            BuildRampsFromPatches(list[k], rows, record.type);
        if (record.type & kSpotTintCurve) {
            for (int i = 0; i < 256; ++i)
                out += static_cast<char>(i);
        }
        // Writes step by step, not row by row: for Lab that is L, a, b of step 0, then of step 1,
        // and so on.
        auto putRows = [&](std::initializer_list<int> which) {
            for (int s = 0; s < 256; ++s)
                for (int row : which)
                    out += static_cast<char>(rows[row][s]);
        };
        const bool ramps = !(record.type & kSpotTemplate) && RampBytes(record.type) > 0;
        if (ramps) {
            // For the combined type the Lab ramp comes before the CMYK ramp.
            if (record.type & kSpotLab)
                putRows({ 7, 8, 9 });
            if (record.type & kSpotCmyk)
                putRows({ 1, 2, 3, 4 });
            if (record.type & kSpotCmykog)
                putRows({ 1, 2, 3, 4, 5, 6 });
            if (record.type & kSpotCmykrgb)
                putRows({ 1, 2, 3, 4, 10, 6, 11 });
        }
        // The curve block is 2 + 16 + 16 = 34 bytes, whatever the number of points in use.
        Put16(out, record.curve.count);
        out.append(reinterpret_cast<const char*>(record.curve.x), 16);
        out.append(reinterpret_cast<const char*>(record.curve.y), 16);
        if (ramps && HasPatches(record)) {
            Put16(out, record.patches.count);
            // Rows go out at full width, used or not, which gives the patch block its fixed size.
            for (const auto& row : record.patches.values)
                out.append(reinterpret_cast<const char*>(row), kSpotMaxPatches);
        }
        // A wrong size would shift the blocks after it away from their offsets, so the save stops
        // before a file is created.
        if (out.size() - start != static_cast<std::size_t>(record.dataSize))
            return -6;
    }

    // The temporary file sits beside the target, so rename stays on one file system and replaces
    // the old library in one step. The process id keeps two running programs apart.
    const std::string temp = std::string(path) + ".tmp" + std::to_string(::getpid());
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
        return -5;
    ::fchmod(::fileno(file), 0600); // the files under the work root are the user's alone
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // The file is closed even after a failed write. The result counts too, because buffered bytes
    // may fail to reach the disk only at this point.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path) != 0) {
        // On failure the temporary file is removed and an existing library at path stays as it
        // was.
        std::remove(temp.c_str());
        return -5;
    }
    return 0;
}
