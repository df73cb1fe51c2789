// The place index: an open-addressing hash table of every place of "GeoID.txt", keyed by the grid square
// of one third of a degree it lies in, kept in memory and saved as "GeoID.txt.hash".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One cell, the same 12 bytes in memory and in the index file (little-endian).
struct GeoHashCell {
    float latitude;
    float longitude;
    int32_t offset; // of the place's line in "GeoID.txt"; 0 = empty cell
};
static_assert(sizeof(GeoHashCell) == 12, "the index file stores 12-byte cells");

class GeoHashIndex {
public:
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Fuzzing builds use a small table, so that each input is cheap and a full table is reached.
    static constexpr int kCellCount = 4099;
#else
    static constexpr int kCellCount = 583211;
#endif
    static constexpr int kMultiplier = 3239;
    static constexpr double kScale = 3.0;

    // Result codes of Load and Build.
    enum : long {
        kOk = 0,
        kLoadCannotOpen = -40,
        kLoadEmpty = -41,
        kLoadNoMemory = -32,
        kLoadBadHeader = -42, // header or cells do not fit "GeoID.txt": the index must be rebuilt
        kLoadShortHeader = -43,
        kLoadShortCells = -44,
        kBuildNoPlaces = -50,
        kBuildEmpty = -51,
        kBuildNoMemory = -52,
        kBuildReadFailed = -53,
        kBuildNoCellMemory = -54,
        kBuildNotSaved = -55,
    };

    struct BuildStats {
        int places = 0;
        int rejected = 0; // lines without a valid position, and places that found no free cell
        int collisions = 0;
        int longestProbe = 0; // most cells a place had to move past its bucket
    };

    // The grid square of a position and its bucket; rows and columns outside the valid range hash like
    // any other (no overflow: the product is formed in 64 bits).
    static int Row(double latitude);
    static int Column(double longitude);
    static int Bucket(int row, int column);

    // Builds the index from "GeoID.txt" in folder and saves it; kBuildNotSaved keeps the built index.
    static long Build(const std::string& folder, std::unique_ptr<GeoHashIndex>& index);
    // Loads "GeoID.txt.hash" from folder; refuses (kLoadBadHeader) an index whose header does not name the
    // current "GeoID.txt" (size and time) and the table's shape, or whose cells point outside that file.
    static long Load(const std::string& folder, std::unique_ptr<GeoHashIndex>& index);

    const GeoHashCell* Cells() const { return m_cells.data(); }
    const BuildStats& Stats() const { return m_stats; }
    // Longest run of occupied cells in the table (what one walk from a bucket can cost at most).
    int LongestRun() const;

private:
    std::vector<GeoHashCell> m_cells;
    BuildStats m_stats;
};
