/*
 * Turns the place file into an open-addressed hash table of positions, saves it beside that file
 * and loads it again. Build reads the text record by record, hashes each valid position's grid row
 * and column to a bucket and stores the position with the record's byte offset in the first free
 * cell from there. The saved file is a short text header followed by the raw cells. Load accepts
 * it only while the header still matches the place file's current size and modification time, so
 * callers need Build again after a change. An offset of 0 marks an empty cell throughout.
 */
#include "core/GeoHashIndex.h"
#include "core/GeoPlaceFiles.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

constexpr size_t kHeaderReadBytes = 1024;
constexpr size_t kCellBytes = sizeof(GeoHashCell) * GeoHashIndex::kCellCount;
// Lies outside both coordinate ranges, so a field that fails to parse is turned down by
// IsValidPosition without a flag of its own.
constexpr double kBadNumber = -1000.0;

bool IsValidPosition(double latitude, double longitude)
{
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90.0 && latitude <= 90.0
        && longitude >= -180.0 && longitude <= 180.0;
}

struct FileFacts {
    // Stays -1 for a path that is missing or no regular file, which keeps that case apart from an
    // empty file with size 0.
    long long size = -1;
    long long modified = 0;
};

FileFacts StatFile(const std::string& path)
{
    FileFacts facts;
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        facts.size = info.st_size;
        facts.modified = info.st_mtime;
    }
    return facts;
}

// Three lines, each ended by CR: name and version, the place file's facts, then the table's
// parameters and counts. HeaderFits rebuilds the first two and the start of the third, so a change
// of format must be made in both.
std::string HeaderText(const FileFacts& place, const GeoHashIndex::BuildStats& stats)
{
    char header[512];
    std::snprintf(header, sizeof header, "#GeoID.txt.Hash\t%s\r%lld\t%lld\r%d\t%d\t%f\t%f\t%d\t%d\r",
        GeoFiles::kVersion, place.size, place.modified, GeoHashIndex::kCellCount, GeoHashIndex::kMultiplier,
        GeoHashIndex::kScale, GeoHashIndex::kScale, stats.rejected, stats.collisions);
    return header;
}

// Splits off the text up to the next CR or LF of [cursor, end); false when there is none.
bool NextHeaderLine(const char*& cursor, const char* end, std::string& line)
{
    const char* start = cursor;
    while (cursor < end && *cursor != '\r' && *cursor != '\n')
        ++cursor;
    if (cursor == end)
        return false;
    line.assign(start, cursor);
    // Skips a single terminator. The cells begin right after the third CR, and a first cell byte
    // that happens to equal LF must stay with them.
    ++cursor;
    return true;
}

bool HeaderFits(const std::string& first, const std::string& second, const std::string& third, const FileFacts& place)
{
    if (first != std::string("#GeoID.txt.Hash\t") + GeoFiles::kVersion)
        return false;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%lld\t%lld", place.size, place.modified);
    if (second != expected)
        return false;
    // Only cell count and multiplier are compared. The counts behind them vary with the data, and
    // a different kScale is not noticed here, so changing it calls for a new kVersion.
    std::snprintf(expected, sizeof expected, "%d\t%d\t", GeoHashIndex::kCellCount, GeoHashIndex::kMultiplier);
    return third.compare(0, std::strlen(expected), expected) == 0;
}

// The first empty cell at or after a bucket, wrapping at the end, as linear probing finds it; a taken cell
// links to the one after it and the links are shortened as they are followed, so that places which all
// share one bucket are placed in linear rather than quadratic time. Needs one empty cell at least.
class FreeCells {
public:
    FreeCells()
        : m_next(GeoHashIndex::kCellCount)
    {
        for (int i = 0; i < GeoHashIndex::kCellCount; ++i)
            m_next[i] = i;
    }
    int Find(int cell)
    {
        int root = cell;
        while (m_next[root] != root)
            root = m_next[root];
        // Second pass: every cell walked is linked straight to the free one. With 5 and 6 taken,
        // Find(5) follows 5, 6, 7, returns 7 and leaves 5 linked to 7.
        while (m_next[cell] != root) {
            const int next = m_next[cell];
            m_next[cell] = root;
            cell = next;
        }
        return root;
    }
    void Take(int cell) { m_next[cell] = cell + 1 == GeoHashIndex::kCellCount ? 0 : cell + 1; }

private:
    std::vector<int> m_next;
};

} // namespace

int GeoHashIndex::Row(double latitude)
{
    // Floor rather than truncation keeps the grid even across zero: -0.3 gives -1 and 0.3 gives 0,
    // where a cast alone would put both in 0.
    return static_cast<int>(std::floor(latitude * kScale));
}

int GeoHashIndex::Column(double longitude)
{
    return static_cast<int>(std::floor(longitude * kScale));
}

int GeoHashIndex::Bucket(int row, int column)
{
    // Widened before multiplying, so the product is not formed in int. The remainder takes the
    // product's sign, hence the absolute value, which gives 0 to kCellCount - 1. Positions
    // mirrored in sign share a bucket, and row 0 or column 0 always gives bucket 0.
    const long long product = static_cast<long long>(row) * column * kMultiplier;
    return static_cast<int>(std::llabs(product % kCellCount));
}

long GeoHashIndex::Build(const std::string& folder, std::unique_ptr<GeoHashIndex>& index)
{
    index.reset();
    const std::string placePath = folder + "/" + GeoFiles::kPlaceFileName;
    // Taken before the text is read: if the file changes in between, the header holds the older
    // facts and Load turns the index down.
    const FileFacts place = StatFile(placePath);
    if (place.size < 0)
        return kBuildNoPlaces;
    if (place.size == 0)
        return kBuildEmpty;
    std::string text;
    if (!GeoFiles::ReadWholeFile(placePath, text, GeoFiles::kMaxSourceBytes))
        return kBuildReadFailed;
    std::unique_ptr<GeoHashIndex> built(new (std::nothrow) GeoHashIndex);
    if (!built)
        return kBuildNoCellMemory;
    try {
        built->m_cells.assign(kCellCount, GeoHashCell { 0.0f, 0.0f, 0 });
    } catch (const std::bad_alloc&) {
        return kBuildNoCellMemory;
    }

    BuildStats& stats = built->m_stats;
    FreeCells freeCells;
    int occupied = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* line = begin; line < end;) {
        const char* cursor = line;
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\r', end - line));
        const char* next = lineEnd ? lineEnd + 1 : end;
        if (*line == '#') {
            line = next;
            continue;
        }
        double latitude = 0.0;
        double longitude = 0.0;
        // Noted before parsing, so that an empty field is rejected whatever number the parser
        // makes of it.
        const bool latitudeGiven = cursor < end && *cursor != '\t' && *cursor != '\r' && *cursor != '\n';
        if (!GeoFiles::ParseNumberField(cursor, end, latitude))
            latitude = kBadNumber;
        const bool longitudeGiven = cursor < end && *cursor != '\t' && *cursor != '\r' && *cursor != '\n';
        if (!GeoFiles::ParseNumberField(cursor, end, longitude))
            longitude = kBadNumber;
        const long long offset = line - begin;
        // The table always keeps one empty cell, so that every walk through a run of cells ends.
        if (!latitudeGiven || !longitudeGiven || !IsValidPosition(latitude, longitude) || offset > INT32_MAX
            || occupied >= kCellCount - 1) {
            ++stats.rejected;
            line = next;
            continue;
        }
        const GeoHashCell cell { static_cast<float>(latitude), static_cast<float>(longitude),
            static_cast<int32_t>(offset) };
        // Hashes the stored floats, not the parsed doubles, so the bucket can be worked out again
        // from the cell alone.
        const int bucket = Bucket(Row(cell.latitude), Column(cell.longitude));
        if (built->m_cells[bucket].offset != 0)
            ++stats.collisions;
        const int at = freeCells.Find(bucket);
        // Distance from the home bucket, allowing for the wrap: bucket kCellCount - 2 and cell 1
        // give 3.
        const int probe = at >= bucket ? at - bucket : at + kCellCount - bucket;
        built->m_cells[at] = cell;
        freeCells.Take(at);
        stats.longestProbe = std::max(stats.longestProbe, probe);
        ++stats.places;
        ++occupied;
        line = next;
    }

    // Handed over before saving, so with kBuildNotSaved the caller still holds a complete index;
    // the earlier failures leave it null.
    index = std::move(built);
    std::string file = HeaderText(place, index->m_stats);
    const size_t headerSize = file.size();
    file.resize(headerSize + kCellBytes);
    std::memcpy(&file[headerSize], index->m_cells.data(), kCellBytes);
    if (!GeoFiles::WriteFileReplacing(folder + "/" + GeoFiles::kIndexFileName, file))
        return kBuildNotSaved;
    return kOk;
}

long GeoHashIndex::Load(const std::string& folder, std::unique_ptr<GeoHashIndex>& index)
{
    index.reset();
    const std::string indexPath = folder + "/" + GeoFiles::kIndexFileName;
    const FileFacts facts = StatFile(indexPath);
    if (facts.size < 0)
        return kLoadCannotOpen;
    if (facts.size == 0)
        return kLoadEmpty;
    if (facts.size < static_cast<long long>(kHeaderReadBytes))
        return kLoadShortHeader;
    std::string data;
    // The limit leaves slack over the largest possible header plus cells; a file beyond that
    // cannot be valid and counts as a bad header, not as unreadable.
    if (!GeoFiles::ReadWholeFile(indexPath, data, kHeaderReadBytes + kCellBytes + 64))
        return facts.size > static_cast<long long>(kHeaderReadBytes + kCellBytes) ? kLoadBadHeader : kLoadCannotOpen;

    const char* cursor = data.data();
    const char* const headerEnd = cursor + kHeaderReadBytes;
    std::string lines[3];
    for (std::string& line : lines)
        if (!NextHeaderLine(cursor, headerEnd, line))
            return kLoadShortHeader;
    const FileFacts place = StatFile(folder + "/" + GeoFiles::kPlaceFileName);
    if (place.size <= 0 || !HeaderFits(lines[0], lines[1], lines[2], place))
        return kLoadBadHeader;
    const size_t headerSize = cursor - data.data();
    if (data.size() - headerSize < kCellBytes)
        return kLoadShortCells;
    if (data.size() - headerSize != kCellBytes)
        return kLoadBadHeader;

    std::unique_ptr<GeoHashIndex> loaded(new (std::nothrow) GeoHashIndex);
    if (!loaded)
        return kLoadNoMemory;
    try {
        loaded->m_cells.resize(kCellCount);
    } catch (const std::bad_alloc&) {
        return kLoadNoMemory;
    }
    std::memcpy(loaded->m_cells.data(), data.data() + headerSize, kCellBytes);
    int empty = 0;
    // Every taken cell must point inside the place file and hold a valid position. Only the places
    // count is restored; the other statistics are not read back from the header.
    for (const GeoHashCell& cell : loaded->m_cells) {
        if (cell.offset == 0) {
            ++empty;
            continue;
        }
        if (cell.offset < 0 || cell.offset >= place.size || !IsValidPosition(cell.latitude, cell.longitude))
            return kLoadBadHeader;
        ++loaded->m_stats.places;
    }
    // Probing stops at an empty cell, so a full table is refused; Build never fills the last one.
    if (empty == 0)
        return kLoadBadHeader;
    index = std::move(loaded);
    return kOk;
}

int GeoHashIndex::LongestRun() const
{
    // Start counting after an empty cell, so a run that wraps past the last cell is counted whole.
    int start = 0;
    while (start < kCellCount && m_cells[start].offset != 0)
        ++start;
    int longest = 0;
    int run = 0;
    // Goes once round and ends on the start cell. With the last two and first three cells taken,
    // start is 3 and the run counts 5, not 3 and 2.
    for (int step = 1; step <= kCellCount; ++step) {
        const int at = (start + step) % kCellCount;
        run = m_cells[at].offset != 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}
