// Spot colour library files: the binary form ("QUON" header, 260-byte entry headers, data blocks) that
// the program reads and writes, and the read-only text form. SpotColorFileReader hands out entry headers
// and data of either form; the writer lays out write records and writes a binary file.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Error codes of the reader and the writer.
enum SpotFileError : long {
    kSpotFileOk = 0,
    kSpotFileMissingArgument = -1398,
    kSpotFileCannotOpen = -1397,
    kSpotFileAlreadyOpen = -1395,
    kSpotFileBadRead = -1394,
    kSpotFileNoTextEntries = -1493,
};

constexpr std::uint16_t kSpotByteOrderLittle = 0x4949;
constexpr std::uint16_t kSpotByteOrderBig = 0x4D4D;
constexpr int kSpotFileHeaderSize = 16;
constexpr int kSpotEntryHeaderSize = 260;
constexpr int kSpotNameSize = 81;
constexpr int kSpotTintCurveSize = 34;
constexpr int kSpotPatchSetSize = 1214;
constexpr int kSpotMaxPatches = 101;

struct SpotLibraryHeader {
    char magic[4] = {};
    std::uint16_t byteOrder = 0;
    std::uint16_t version = 0;
    std::uint32_t entryCount = 0;
    std::uint32_t headerSize = 0;
};

struct SpotEntryHeader {
    std::int32_t dataOffset = 0;
    std::int32_t dataSize = 0;
    std::int16_t type = 0;
    std::int16_t level = 0;
    std::int16_t curveParameter = 0;
    char name[kSpotNameSize] = {};
    char secondName[kSpotNameSize] = {};
    char thirdName[kSpotNameSize] = {};
};

struct SpotTintCurve {
    std::uint16_t count = 0;
    std::uint8_t x[16] = {};
    std::uint8_t y[16] = {};
};

enum SpotPatchRow {
    kPatchTint,
    kPatchL,
    kPatchA,
    kPatchB,
    kPatchCyan,
    kPatchMagenta,
    kPatchYellow,
    kPatchBlack,
    kPatchOrange,
    kPatchGreen,
    kPatchRed,
    kPatchBlue,
    kPatchRowCount
};

struct SpotPatchSet {
    std::uint16_t count = 0;
    std::uint8_t values[kPatchRowCount][kSpotMaxPatches] = {};
};

struct SpotWriteRecord {
    char name[82] = {};
    std::int16_t type = 0;
    char mappedName[kSpotNameSize] = {};
    char thirdName[kSpotNameSize] = {};
    std::int32_t dataOffset = 0;
    std::int32_t dataSize = 0;
    std::int16_t curveFlag = 0;
    std::int16_t curveParameter = 0;
    std::int16_t level = 0;
    std::uint8_t rampRows[12][256] = {};
    SpotTintCurve curve;
    SpotPatchSet patches;
};

void InitLibraryHeader(SpotLibraryHeader& header, std::uint32_t entryCount);

// Opens a library file of either form and reads it entry by entry. Every size, count and offset is checked
// against the file, and every name comes out NUL-terminated.
class SpotColorFileReader {
public:
    SpotColorFileReader();
    ~SpotColorFileReader();
    SpotColorFileReader(const SpotColorFileReader&) = delete;
    SpotColorFileReader& operator=(const SpotColorFileReader&) = delete;

    long Open(const char* path, SpotLibraryHeader* header);
    long ReadEntryHeader(SpotEntryHeader* entry, const SpotLibraryHeader* header);
    // Reads the entry's data into buffer, which holds at least the header's data size.
    long ReadEntryData(const SpotEntryHeader* entry, std::uint8_t* buffer, bool keepPosition);
    void Close();
    void Reset();

    // True when the entry's data block lies inside the file (always for a text library's computed data).
    bool DataBlockFits(const SpotEntryHeader& entry) const;
    // A binary entry's data block in place (valid until Close), or null when it does not fit the file.
    const std::uint8_t* EntryData(const SpotEntryHeader& entry) const;

    bool IsOpen() const { return m_open; }

    // For a reader that needs only each colour's full tone: a text entry's data then gets only the last
    // step of its ramp, the other steps of the buffer stay as they are.
    void SetFullTonesOnly(bool fullTonesOnly) { m_fullTonesOnly = fullTonesOnly; }

private:
    enum Section : std::int32_t { kNoSection = 65535, kPercent = 1, kPerByte = 2, kLab = 3 };
    enum class LineKind { Skip, Comment, End, Section, Template, Alias, Values };
    struct TextLine;
    struct TextItem;
    struct RampColumns;

    bool ReadWholeFile(const char* path);
    // Reads the section, entry and alias lines into m_items and returns the number of entries and aliases;
    // past the most a library may count, it stops with nothing kept and a count one above that limit.
    std::uint32_t ReadTextItems();
    bool NextTextLine(std::string& line);
    LineKind ClassifyTextLine(std::string& line, TextLine& parsed);
    long ParseTextEntry(SpotEntryHeader* entry, std::uint8_t* buffer, bool headerMode);
    void TextRamp(const TextItem& item, std::int32_t dataSize, std::uint8_t* buffer);

    bool m_open = false;
    bool m_text = false;
    std::int32_t m_section = kNoSection;
    std::string m_path;
    long m_fileSize = 0;
    bool m_bigEndian = false;
    std::uint16_t m_version = 0;
    // The file is read from memory: its bytes and the position of the next entry header or text line.
    std::unique_ptr<char[]> m_data;
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    std::unique_ptr<RampColumns> m_columns;
    // A text library is read line by line once, when it opens: its sections, entries and aliases up to its
    // end, in file order, with their names one after the other in m_names. Entry headers and data are then
    // taken from these items, m_item being the next one.
    std::vector<TextItem> m_items;
    std::string m_names;
    std::size_t m_item = 0;
    bool m_fullTonesOnly = false;
    // Upper case of every byte in the locale of the load, looked up rather than asked per character.
    std::array<char, 256> m_upper = {};
};

// Keeps the records that can be written and lays them out: data offsets and sizes, byte-scaled patches and
// tint curves. Empty when nothing can be written.
std::vector<SpotWriteRecord> BuildSpotWriteList(std::vector<SpotWriteRecord>& list);
// Writes a binary library (through a temporary file renamed into place): 0, or -1 .. -6; -3 also for more
// records than a library may count beside its weight entry.
long WriteSpotLibraryFile(const char* path, std::vector<SpotWriteRecord> list, int strength, int exponent);

struct TintPatch;
// Patch set (bytes) to 256 ramp steps of the type; false when memory runs out.
bool RampsFromPatchSet(const SpotPatchSet& patches, std::int32_t type, TintPatch out[256]);
void BuildRampsFromPatches(const SpotWriteRecord& record, std::uint8_t rows[12][256], std::int32_t type);
