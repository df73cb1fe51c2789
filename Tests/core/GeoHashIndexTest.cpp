// The place index: bucket keys, building with collisions and wrap-around, a full table, and loading that
// refuses an index which does not fit the place list.
#include "core/GeoHashIndex.h"
#include "core/clGeoDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <utime.h>

namespace {

// Gives each test an empty folder of its own, used as the data folder that Build, Load and
// EnsureIndex take. The place list and the saved index lie in it under fixed names, so a test
// steers the loader by rewriting one of the two files between calls.
class GeoIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/qel-geoindex-XXXXXX";
        m_folder = mkdtemp(pattern);
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    std::string Path(const char* name) const { return m_folder + "/" + name; }
    // A place list of the given lines (each without its CR) after the two header lines.
    void WritePlaces(const std::vector<std::string>& lines)
    {
        // The stream closes when the function returns, so the whole list is on disk before a test
        // builds from it. With no lines the file still holds both header lines, which is not the
        // same case as an empty file.
        std::ofstream out(Path("GeoID.txt"), std::ios::binary);
        out << "#GeoID.txt\tv1.0\r#lat\tlon\tCountry\r";
        for (const std::string& line : lines)
            out << line << '\r';
    }
    std::string ReadIndexFile() const
    {
        std::ifstream in(Path("GeoID.txt.hash"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteIndexFile(const std::string& data) const
    {
        // The temporary stream ends with the statement, which flushes and closes the file, so a
        // Load right after it sees all the bytes. Opening it drops the earlier content.
        std::ofstream(Path("GeoID.txt.hash"), std::ios::binary) << data;
    }
    // Finds a place by the byte offset of its line in GeoID.txt, which differs for every line even
    // where positions are equal. It looks at all cells in turn instead of probing from the bucket,
    // so the answer does not lean on the hashing under test. The result is -1 if no cell holds the
    // offset.
    int CellOf(const GeoHashIndex& index, int offset) const
    {
        for (int i = 0; i < GeoHashIndex::kCellCount; ++i)
            if (index.Cells()[i].offset == offset)
                return i;
        return -1;
    }

    std::string m_folder;
};

// 33 bytes, 16 for the first header line and 17 for the second, each with its CR. This is the
// offset of the first place line, as cells count from the start of the file.
const int kHeaderBytes = static_cast<int>(std::strlen("#GeoID.txt\tv1.0\r#lat\tlon\tCountry\r"));

} // namespace

// The expected values follow from three squares a degree, rounded down, and from the size of row *
// column * 3239 modulo 583211. Munich: 48.13 * 3 = 144.39 gives row 144, 11.58 * 3 = 34.74 gives
// column 34, and 144 * 34 * 3239 = 15858144 leaves 111447. Sydney's product is negative and so is
// its remainder, -359218; the bucket is that number without its sign.
TEST(GeoBucketTest, KeysFollowTheGridSquare)
{
    struct Case {
        const char* name;
        double latitude;
        double longitude;
        int row;
        int column;
        int bucket;
    } cases[] = {
        { "Munich", 48.13, 11.58, 144, 34, 111447 },
        { "Sydney: the remainder takes the dividend's sign", -33.87, 151.21, -102, 453, 359218 },
        { "a row of 0 lies in bucket 0", 0.1, 77.0, 0, 231, 0 },
        { "a column of 0 lies in bucket 0", 55.0, 0.1, 165, 0, 0 },
        { "south of the equator is row -1", -0.2, -0.2, -1, -1, 3239 },
        { "the last bucket", 62.1, 131.5, 186, 394, 583210 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.row, GeoHashIndex::Row(c.latitude));
        EXPECT_EQ(c.column, GeoHashIndex::Column(c.longitude));
        // Takes the expected row and column, not the computed ones, so an error in Row or Column
        // does not show up as a wrong bucket too.
        EXPECT_EQ(c.bucket, GeoHashIndex::Bucket(c.row, c.column));
    }
    // Squares far outside the valid range hash without overflow.
    EXPECT_GE(GeoHashIndex::Bucket(100000, 100000), 0);
}

TEST_F(GeoIndexTest, BuildPlacesCollisionsInTheNextFreeCellAndWrapsAtTheEnd)
{
    // Lines one and two share square 144/34, lines three and four share square 186/394, whose
    // bucket is the last cell. The order matters: the fourth line must wrap into cell 0 before
    // 0.1/20, also of bucket 0, looks for its place. The remaining lines test the latitude limit,
    // bad numbers, the decimal comma, a missing position and a missing country.
    WritePlaces({ "48.13\t11.58\tDE", "48.2\t11.6\tDE", "62.1\t131.5\tRU", "62.2\t131.4\tRU", "0.1\t20\tCD",
        "90\t0\tXX", "90.5\t0\tXX", "48\t12.3x\tXX", "48,5\t11\tDE", "\t\tXX", "10\t20" });
    std::unique_ptr<GeoHashIndex> index;
    ASSERT_EQ(GeoHashIndex::kOk, GeoHashIndex::Build(m_folder, index));
    ASSERT_TRUE(index);
    EXPECT_EQ(8, index->Stats().places);
    EXPECT_EQ(3, index->Stats().rejected) << "latitude 90.5, the bad number and the line without a position";

    // Works out the offsets from the text alone: 33 for the first line, then 33 + 14 + 1 = 48 for
    // the second, the extra byte being the CR. The lines must stay the same as those written
    // above, in the same order, as the checks below pick them by number.
    int offset = kHeaderBytes;
    std::vector<int> offsets;
    for (const char* line : { "48.13\t11.58\tDE", "48.2\t11.6\tDE", "62.1\t131.5\tRU", "62.2\t131.4\tRU", "0.1\t20\tCD",
             "90\t0\tXX", "90.5\t0\tXX", "48\t12.3x\tXX", "48,5\t11\tDE", "\t\tXX", "10\t20" }) {
        offsets.push_back(offset);
        offset += static_cast<int>(std::string(line).size()) + 1;
    }
    EXPECT_EQ(111447, CellOf(*index, offsets[0]));
    EXPECT_EQ(111448, CellOf(*index, offsets[1])) << "the second place of a bucket takes the next cell";
    EXPECT_EQ(583210, CellOf(*index, offsets[2]));
    EXPECT_EQ(0, CellOf(*index, offsets[3])) << "past the last cell the probe wraps to the first";
    EXPECT_EQ(1, CellOf(*index, offsets[4])) << "bucket 0 is taken by the wrapped place";
    EXPECT_NE(-1, CellOf(*index, offsets[5])) << "latitude 90 is valid";
    EXPECT_EQ(48.5f, index->Cells()[CellOf(*index, offsets[8])].latitude) << "decimal comma";
    EXPECT_NE(-1, CellOf(*index, offsets[10])) << "a line of only a position is a place";
    // The four are 48.2 behind 48.13, 62.2 behind 62.1, 0.1 behind the wrapped 62.2, and 90 behind
    // both of the last two. A place counts once however many cells it passes: latitude 90 passes
    // cells 0 and 1 and settles in 2.
    EXPECT_EQ(4, index->Stats().collisions) << "latitude 90 at longitude 0 also lies in bucket 0";
    EXPECT_EQ(4, index->LongestRun()) << "cells 583210, 0, 1 and 2 form one run";

    // Every place is found again by the lookup, also the wrapped ones.
    clGeoDatabase database;
    ASSERT_EQ(GeoHashIndex::kOk, database.EnsureIndex(m_folder));
    EXPECT_EQ(offsets[3], database.Index()->Cells()[database.FindNearestCell(62.2, 131.4)].offset);
    EXPECT_EQ(offsets[4], database.Index()->Cells()[database.FindNearestCell(0.1, 20)].offset);
}

TEST_F(GeoIndexTest, SavedIndexLoadsAgainAndAStaleOneIsRefused)
{
    WritePlaces({ "48.13\t11.58\tDE", "52.5\t13.4\tDE" });
    std::unique_ptr<GeoHashIndex> built;
    ASSERT_EQ(GeoHashIndex::kOk, GeoHashIndex::Build(m_folder, built));
    const std::string saved = ReadIndexFile();
    ASSERT_EQ(0u, saved.find("#GeoID.txt.Hash\tv1.0\r"));
    // 583211 is the number of cells, 3239 the factor of the bucket key, and the two 3.000000 fit
    // the three squares a degree of the key test above.
    EXPECT_NE(std::string::npos, saved.find("\r583211\t3239\t3.000000\t3.000000\t0\t0\r"));

    std::unique_ptr<GeoHashIndex> loaded;
    ASSERT_EQ(GeoHashIndex::kOk, GeoHashIndex::Load(m_folder, loaded));
    // Compares raw bytes, so the empty cells must come back unchanged as well as the two places.
    EXPECT_EQ(0, std::memcmp(built->Cells(), loaded->Cells(), sizeof(GeoHashCell) * GeoHashIndex::kCellCount));

    // Each case spoils the good file in one way. The first 1000 bytes end inside the header block,
    // 12 bytes less take away just the last cell, and the other version has the same length, so
    // there only the text differs.
    struct Case {
        const char* name;
        std::string data;
        long code;
    } cases[] = {
        { "empty file", "", GeoHashIndex::kLoadEmpty },
        { "shorter than its header block", saved.substr(0, 1000), GeoHashIndex::kLoadShortHeader },
        { "cells cut short", saved.substr(0, saved.size() - 12), GeoHashIndex::kLoadShortCells },
        { "another version", "#GeoID.txt.Hash\tv0.9" + saved.substr(saved.find('\r')), GeoHashIndex::kLoadBadHeader },
        { "trailing bytes", saved + "x", GeoHashIndex::kLoadBadHeader },
    };
    // Before the first case loaded still holds the good index, so the check for null shows that a
    // refused file also clears the caller's pointer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIndexFile(c.data);
        EXPECT_EQ(c.code, GeoHashIndex::Load(m_folder, loaded));
        EXPECT_FALSE(loaded);
    }

    // A cell that points past the end of the place list.
    std::string pointing = saved;
    // The cells are the last part of the file, so what is left over is the length of the header
    // block.
    const size_t header = saved.size() - sizeof(GeoHashCell) * GeoHashIndex::kCellCount;
    const int32_t far = 1 << 20;
    // A cell has 12 bytes with the offset in its last four; this changes cell 5. The new offset is
    // 1048576 while the place list has only 61 bytes. The file keeps its size and header, so only
    // a check of the offsets themselves can refuse it.
    std::memcpy(&pointing[header + 12 * 5 + 8], &far, 4);
    WriteIndexFile(pointing);
    EXPECT_EQ(GeoHashIndex::kLoadBadHeader, GeoHashIndex::Load(m_folder, loaded));

    // An index of an older place list (another size) is refused, and the database builds a new one.
    WriteIndexFile(saved);
    // The third line takes the place list from 61 to 74 bytes, while the index file is still the
    // one built for 61.
    WritePlaces({ "48.13\t11.58\tDE", "52.5\t13.4\tDE", "40.4\t-3.7\tES" });
    EXPECT_EQ(GeoHashIndex::kLoadBadHeader, GeoHashIndex::Load(m_folder, loaded));
    clGeoDatabase database;
    EXPECT_EQ(GeoHashIndex::kOk, database.EnsureIndex(m_folder));
    ASSERT_TRUE(database.Index());
    EXPECT_EQ(3, database.Index()->Stats().places);
    EXPECT_EQ(GeoHashIndex::kOk, GeoHashIndex::Load(m_folder, loaded)) << "the rebuilt index was saved";
}

TEST_F(GeoIndexTest, MissingOrEmptyPlaceListGivesNoIndex)
{
    std::unique_ptr<GeoHashIndex> index;
    EXPECT_EQ(GeoHashIndex::kBuildNoPlaces, GeoHashIndex::Build(m_folder, index));
    // Opening the stream is enough to create a file of no bytes, which has to give another code
    // than a missing one.
    std::ofstream(Path("GeoID.txt"), std::ios::binary).flush();
    EXPECT_EQ(GeoHashIndex::kBuildEmpty, GeoHashIndex::Build(m_folder, index));
    EXPECT_FALSE(index);
    // Header lines alone are a valid list: the result is an index object without places, not a
    // null pointer.
    WritePlaces({});
    EXPECT_EQ(GeoHashIndex::kOk, GeoHashIndex::Build(m_folder, index));
    ASSERT_TRUE(index);
    EXPECT_EQ(0, index->Stats().places);
    clGeoDatabase database;
    database.EnsureIndex(m_folder);
    EXPECT_EQ(-1, database.FindNearestCell(48.0, 11.0));
}

// With 583211 cells there are 583221 lines; 583210 become places and 11 are rejected. The one cell
// left empty is what ends a probe, as all places share a bucket and fill a single run around the
// table.
TEST_F(GeoIndexTest, FullTableKeepsOneEmptyCellAndLookupsEnd)
{
    // More places than cells, all in one square: building and every walk must still end.
    std::ofstream out(Path("GeoID.txt"), std::ios::binary);
    out << "#GeoID.txt\tv1.0\r#lat\tlon\r";
    const int lines = GeoHashIndex::kCellCount + 10;
    for (int i = 0; i < lines; ++i)
        out << "48.1\t11.5\r";
    // Must come before Build, which opens the file by itself and would miss lines still in the
    // stream's buffer.
    out.close();
    std::unique_ptr<GeoHashIndex> index;
    ASSERT_EQ(GeoHashIndex::kOk, GeoHashIndex::Build(m_folder, index));
    EXPECT_EQ(GeoHashIndex::kCellCount - 1, index->Stats().places);
    EXPECT_EQ(11, index->Stats().rejected);
    EXPECT_EQ(GeoHashIndex::kCellCount - 1, index->LongestRun());

    clGeoDatabase database;
    ASSERT_EQ(GeoHashIndex::kOk, database.EnsureIndex(m_folder));
    EXPECT_GE(database.FindNearestCell(48.1, 11.5), 0);
    EXPECT_EQ(-1, database.FindNearestCell(-48.1, -100.0)) << "nothing within reach, and the walk ended";
}

// The slow search over all places serves as the reference. Cell numbers are compared directly, so
// both searches must also agree on -1 where nothing is within reach.
TEST_F(GeoIndexTest, RingSearchAgreesWithLookingAtEveryPlace)
{
    // Places clustered where the key clusters (latitude 0 and longitude 0), near the poles, along the date
    // line and scattered elsewhere.
    std::mt19937 random(20261214);
    // The list and the positions asked draw from one engine with a fixed seed: each run repeats
    // the same sequence, and one more draw anywhere changes all that follow.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::string> lines;
    char line[64];
    auto add = [&](double latitude, double longitude) {
        std::snprintf(line, sizeof line, "%.5f\t%.5f\tXX", latitude, longitude);
        lines.push_back(line);
    };
    // Makes 6000 places in four groups. In the first, latitudes from 0 up to a third of a degree
    // have row 0 and thus all fall into bucket 0; in the second, longitudes do the same through
    // column 0. This gives long runs of occupied cells.
    for (int i = 0; i < 1500; ++i) {
        add(-1 + 2 * unit(random), -180 + 360 * unit(random));
        add(-90 + 180 * unit(random), -1 + 2 * unit(random));
        add(-60 + 120 * unit(random), -180 + 360 * unit(random));
        add(80 + 10 * unit(random), -180 + 360 * unit(random));
    }
    for (int i = 0; i < 200; ++i)
        add(40 + unit(random) * 0.01, 10 + unit(random) * 0.01); // a dense town
    WritePlaces(lines);
    clGeoDatabase database;
    ASSERT_EQ(GeoHashIndex::kOk, database.EnsureIndex(m_folder));

    int found = 0;
    for (int i = 0; i < 1200; ++i) {
        // A third of the positions lies near the equator, a third near longitude 0 and the rest
        // anywhere, so the crowded buckets are asked about often.
        const double latitude = i % 3 == 0 ? -1.5 + 3 * unit(random) : -90 + 180 * unit(random);
        const double longitude = i % 3 == 1 ? -1.5 + 3 * unit(random) : -180 + 360 * unit(random);
        const int expected = clGeoDatabase::BruteForceNearestCell(*database.Index(), latitude, longitude);
        const int actual = database.FindNearestCell(latitude, longitude);
        ASSERT_EQ(expected, actual) << "at " << latitude << ", " << longitude;
        found += actual >= 0;
    }
    EXPECT_GT(found, 400) << "the positions must mostly have places within reach";

    // At and near the poles, where the bands are short in longitude, on the date line and in the dense town.
    struct Case {
        const char* name;
        double latitude, longitude;
    } cases[] = {
        { "north pole", 90.0, 0.0 },
        { "near the north pole", 89.97, 123.4 },
        { "arctic on the date line", 84.5, 179.99 },
        { "arctic, other side", 84.5, -179.99 },
        { "equator, west of the date line", 0.3, 179.95 },
        { "equator, east of the date line", -0.3, -179.95 },
        { "south pole", -90.0, 45.0 },
        { "near the south pole", -89.6, -10.0 },
        { "in the town", 40.005, 10.005 },
        { "open sea", -55.5, -140.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int expected = clGeoDatabase::BruteForceNearestCell(*database.Index(), c.latitude, c.longitude);
        EXPECT_EQ(expected, database.FindNearestCell(c.latitude, c.longitude));
    }
}

TEST_F(GeoIndexTest, EquallyNearPlacesGiveTheFirstOfThePlaceListAsLookingAtEveryPlaceDoes)
{
    // Forty places on one spot (more than one box of the search holds), pairs mirrored around the positions
    // asked below (the same distance to the bit) and a grid of places a whole number of steps apart, listed
    // in an order that differs from the order of their cells.
    std::vector<std::string> lines;
    char line[64];
    auto add = [&](double latitude, double longitude) {
        std::snprintf(line, sizeof line, "%.5f\t%.5f\tXX", latitude, longitude);
        lines.push_back(line);
    };
    for (int i = 0; i < 40; ++i)
        add(45.0, 7.0);
    // Around latitude -20, longitude 29.5 the first round puts places at longitudes 30.0 and 29.0,
    // both 0.5 away. Steps of 0.5 and 0.25 are exact in binary, so the tie is exact, and 30.0 must
    // win as it is listed first.
    for (int i = 0; i < 6; ++i) {
        add(-20.0, 30.0 + 0.5 * i);
        add(-20.0, 29.0 - 0.5 * i);
        add(-20.5 - 0.25 * i, 29.5);
        add(-19.5 + 0.25 * i, 29.5);
    }
    // Rows are listed from north to south, against rising latitude, so a search that simply keeps
    // the first tie it meets going north would differ from the list order.
    for (int row = 9; row >= 0; --row)
        for (int column = 0; column < 10; ++column)
            add(60.0 + row * 0.125, -150.0 + column * 0.125);
    // Across the date line: a pair mirrored around it (the eastern one listed first) and one place on it under
    // both of its names.
    add(-10.0, -179.5);
    add(-10.0, 179.5);
    add(20.0, 180.0);
    add(20.0, -180.0);
    WritePlaces(lines);
    clGeoDatabase database;
    ASSERT_EQ(GeoHashIndex::kOk, database.EnsureIndex(m_folder));
    const GeoHashIndex& index = *database.Index();
    // Turns a cell into its place in the list, where the smaller offset is the earlier line. No
    // cell stays -1 and is never used as a subscript.
    const auto offsetOf = [&](int cell) { return cell >= 0 ? index.Cells()[cell].offset : -1; };

    struct Case {
        const char* name;
        double latitude, longitude;
    } cases[] = {
        { "on the spot of forty places", 45.0, 7.0 },
        { "beside the spot", 45.3, 7.2 },
        { "between a mirrored pair", -20.0, 29.5 },
        { "between mirrored pairs, off their line", -20.1, 29.5 },
        { "in the middle of four grid places", 60.0625, -149.9375 },
        { "on a grid place", 60.5, -149.5 },
        { "outside the grid's corner", 59.0, -151.0 },
        { "on the date line between a mirrored pair", -10.0, 180.0 },
        { "on the date line between a mirrored pair, named the other way", -10.0, -180.0 },
        { "beside the pair, west of the line", -10.2, 179.9 },
        { "on the place named twice", 20.0, -180.0 },
        { "near the place named twice, east of the line", 20.1, -179.8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int expected = clGeoDatabase::BruteForceNearestCell(index, c.latitude, c.longitude);
        // Each position must have a place within reach; otherwise two results of -1 would agree
        // without testing any tie.
        ASSERT_GE(expected, 0);
        EXPECT_EQ(offsetOf(expected), offsetOf(database.FindNearestCell(c.latitude, c.longitude)));
    }
    EXPECT_EQ(kHeaderBytes, offsetOf(database.FindNearestCell(45.0, 7.0))) << "the first of the forty";
    EXPECT_LT(database.LastCellsVisited(), 60) << "boxes of equally near but later places are passed over";
}

TEST_F(GeoIndexTest, LookupAgreesWithLookingAtEveryPlaceAtEveryKindOfPosition)
{
    // Towns with their surroundings, the open sea between continents, the polar caps and both sides of the date
    // line; the positions asked lie on places, near them, far from all and outside every reach.
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::string> lines;
    std::vector<std::pair<double, double>> places;
    char line[64];
    // Keeps the position as read back from the printed text, not the one passed in. Four decimals
    // round it, and "on a place" has to ask for exactly what the list says.
    auto add = [&](double latitude, double longitude) {
        std::snprintf(line, sizeof line, "%.4f\t%.4f\tXX", latitude, longitude);
        lines.push_back(line);
        places.emplace_back(std::atof(line), std::atof(std::strchr(line, '\t') + 1));
    };
    for (int town = 0; town < 60; ++town) {
        const double latitude = -50 + 110 * unit(random);
        const double longitude = -30 + 170 * unit(random);
        for (int i = 0; i < 40; ++i)
            add(latitude + (unit(random) - 0.5) * 0.3, longitude + (unit(random) - 0.5) * 0.3);
    }
    for (int i = 0; i < 300; ++i) {
        add(70 + 20 * unit(random), -180 + 360 * unit(random));
        add(-90 + 25 * unit(random), -180 + 360 * unit(random));
        add(-70 + 140 * unit(random), 178 + 2 * unit(random));
        add(-70 + 140 * unit(random), -180 + 2 * unit(random));
    }
    WritePlaces(lines);
    clGeoDatabase database;
    ASSERT_EQ(GeoHashIndex::kOk, database.EnsureIndex(m_folder));
    const GeoHashIndex& index = *database.Index();

    // The functions hold references to the engine and the places and draw a new position at each
    // call, so the order of the kinds decides which numbers each one gets.
    struct Kind {
        const char* name;
        std::function<std::pair<double, double>()> position;
    } kinds[] = {
        { "on a place", [&] { return places[random() % places.size()]; } },
        { "near a place",
            [&] {
                const auto& place = places[random() % places.size()];
                // The shift is up to half a degree each way; the clamp keeps a place at latitude
                // 89.9 from giving a position beyond the pole.
                return std::make_pair(std::clamp(place.first + (unit(random) - 0.5), -90.0, 90.0),
                    std::clamp(place.second + (unit(random) - 0.5), -180.0, 180.0));
            } },
        { "anywhere (mostly open sea)",
            [&] { return std::make_pair(-90 + 180 * unit(random), -180 + 360 * unit(random)); } },
        { "polar caps",
            [&] {
                const double latitude = 80 + 10 * unit(random);
                return std::make_pair(random() % 2 ? latitude : -latitude, -180 + 360 * unit(random));
            } },
        { "date line",
            [&] {
                return std::make_pair(
                    -80 + 160 * unit(random), random() % 2 ? 180 - unit(random) : -180 + unit(random));
            } },
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        int found = 0;
        for (int i = 0; i < 400; ++i) {
            const auto [latitude, longitude] = kind.position();
            const int expected = clGeoDatabase::BruteForceNearestCell(index, latitude, longitude);
            ASSERT_EQ(expected, database.FindNearestCell(latitude, longitude))
                << "at " << latitude << ", " << longitude;
            found += expected >= 0;
        }
        // One hit is enough here, as most positions of the open sea kind may rightly have no
        // place.
        EXPECT_GT(found, 0) << "some positions of each kind have a place within reach";
    }
}
