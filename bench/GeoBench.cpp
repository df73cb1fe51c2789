// Speed of the GPS place lookup on the real place data (scripts/gps-data.sh): conversion of the full source
// list, index build and load, and nearest-place lookups (p50, p99) for land positions, positions within one
// degree of latitude 0 or longitude 0 (where the index key clusters), open ocean, the polar caps and both sides
// of the date line. In the same run every lookup is compared with a scan of all places (the floor for
// correctness, the ceiling for time) and timed against a k-d tree over the same places (nanoflann), the
// structure a reverse geocoder would use, and against the program's previous lookup (latitude bands sorted by
// longitude).
#include "core/GeoHashIndex.h"
#include "core/GeoPlaceFiles.h"
#include "core/clGeoDatabase.h"

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the fraction of a millisecond, as TimeLookups scales the result of a single lookup up to
// microseconds.
double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The first variable that is set decides: QEL_GPS_CACHE is the folder itself, while the cache
// folder and the home folder get a subfolder added. Prepare looks for the source list here and
// PrintSummary names the folder.
std::string DataFolder()
{
    if (const char* folder = std::getenv("QEL_GPS_CACHE"))
        return folder;
    // An empty XDG_CACHE_HOME counts as unset, so the path falls back to the home folder.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return std::string(cache) + "/qel-palindo/gps";
    return std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.cache/qel-palindo/gps";
}

// The places of the index as points on the unit sphere, for the k-d tree.
struct SpherePoints {
    // points[i] and cells[i] describe the same place. The tree answers with an i, and KdNearest
    // turns it into a cell number through cells.
    std::vector<std::array<double, 3>> points;
    std::vector<int> cells;
    size_t kdtree_get_point_count() const { return points.size(); }
    double kdtree_get_pt(size_t i, size_t dim) const { return points[i][dim]; }
    // Returning false makes nanoflann work out the bounding box from the points itself.
    template <class Box> bool kdtree_get_bbox(Box&) const { return false; }
};

// The straight line between two points of the sphere grows with the arc between them, so the
// nearest by straight line is also the nearest on the sphere. The date line needs no special case:
// longitudes 180 and -180 give the same point up to rounding. Latitude 0, longitude 90 gives about
// (0, 1, 0).
std::array<double, 3> OnSphere(double latitude, double longitude)
{
    // 57.295779513 is the number of degrees in a radian.
    const double phi = latitude / 57.295779513;
    const double lambda = longitude / 57.295779513;
    return { std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi) };
}

using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, SpherePoints>, SpherePoints, 3>;

struct Position {
    double latitude;
    double longitude;
};

// The lookup as it was before the program's own k-d tree: the places by latitude band of the grid, each band
// sorted by longitude, walked outwards from the position's band.
namespace previous {

// Turns a gap in degrees into the least distance a place beyond it can have. Those bounds end the
// walks below, so too large a value here would end them before the nearest place is reached.
constexpr double kKmPerDegree = 111.22631;
// Rows run from -270 to 270 and are stored shifted by 270, as bands 0 to 540.
constexpr int kMaxRow = 270;
// About 1.1 m of latitude, taken off every gap before it is compared, so that rounding of the
// float coordinates cannot shut out a place lying right at a bound.
constexpr double kMarginDegrees = 1e-5;

struct BandPlace {
    float longitude;
    float latitude;
    int32_t cell;
};

// All places lie in one array, grouped by band and sorted by longitude within it, with m_starts
// marking where each band begins. The object keeps a reference to the index, which must outlive
// it.
class Bands {
public:
    explicit Bands(const GeoHashIndex& index)
        : m_index(index)
    {
        // 542 entries: a start for each of the 541 bands and one more for the end of the last.
        m_starts.assign(2 * kMaxRow + 2, 0);
        const GeoHashCell* cells = index.Cells();
        std::vector<BandPlace> places;
        std::vector<int> bands;
        for (int at = 0; at < GeoHashIndex::kCellCount; ++at) {
            const GeoHashCell& cell = cells[at];
            // Offset 0 marks a cell without a place. The comparisons are written negated so that a
            // NaN coordinate is skipped too; it would otherwise upset the sort.
            if (cell.offset == 0 || !(std::fabs(cell.latitude) <= 90.0f) || !(std::fabs(cell.longitude) <= 180.0f))
                continue;
            places.push_back({ cell.longitude, cell.latitude, at });
            bands.push_back(std::clamp(GeoHashIndex::Row(cell.latitude), -kMaxRow, kMaxRow) + kMaxRow);
        }
        // Positions in the list are sorted instead of the places, because places and bands are
        // parallel vectors and have to stay matched.
        std::vector<int> order(places.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            if (bands[a] != bands[b])
                return bands[a] < bands[b];
            return places[a].longitude < places[b].longitude;
        });
        for (int i : order) {
            m_places.push_back(places[i]);
            // Counted one entry further on, so that the running sum below turns counts into
            // starts. Bands of 2, 0 and 3 places give 0, 2, 0, 3 and then 0, 2, 2, 5: the middle
            // band starts and ends at 2, so it is empty.
            ++m_starts[bands[i] + 1];
        }
        for (size_t b = 1; b < m_starts.size(); ++b)
            m_starts[b] += m_starts[b - 1];
    }

    // Returns the cell of the nearest place, or -1 if none is closer than kMaxReachKm. The
    // position's own band goes first, since a close find there shrinks the distance and lets both
    // directions stop early.
    int Nearest(double latitude, double longitude) const
    {
        int nearest = -1;
        double distance = clGeoDatabase::kMaxReachKm;
        const int home = std::clamp(GeoHashIndex::Row(latitude), -kMaxRow, kMaxRow) + kMaxRow;
        const int bandCount = 2 * kMaxRow + 1;
        ScanBand(home, latitude, longitude, nearest, distance);
        bool northOpen = true, southOpen = true;
        // A side once closed stays closed: its further bands lie further away, and the best
        // distance only shrinks.
        for (int step = 1; northOpen || southOpen; ++step) {
            const int northBand = home + step;
            // The edge of a northern band nearest to the position is its southern one. Equality
            // still counts as open, so that a place at the same distance can take part in the tie
            // rule of ScanBand.
            northOpen = northOpen && northBand < bandCount
                && ((northBand - kMaxRow) / GeoHashIndex::kScale - latitude - kMarginDegrees) * kKmPerDegree
                    <= distance;
            if (northOpen)
                ScanBand(northBand, latitude, longitude, nearest, distance);
            const int southBand = home - step;
            // Here the nearest edge is the band's northern one, hence the + 1.
            southOpen = southOpen && southBand >= 0
                && (latitude - (southBand - kMaxRow + 1) / GeoHashIndex::kScale - kMarginDegrees) * kKmPerDegree
                    <= distance;
            if (southOpen)
                ScanBand(southBand, latitude, longitude, nearest, distance);
        }
        return nearest;
    }

private:
    // Walks east and then west from the position's longitude. nearest and distance carry the best
    // so far from band to band, so each scan starts with the bound the earlier ones reached.
    void ScanBand(int band, double latitude, double longitude, int& nearest, double& distance) const
    {
        const GeoHashCell* cells = m_index.Cells();
        const BandPlace* first = m_places.data() + m_starts[band];
        const BandPlace* last = m_places.data() + m_starts[band + 1];
        if (first == last)
            return;
        const double south = (band - kMaxRow) / GeoHashIndex::kScale - kMarginDegrees;
        const double north = (band - kMaxRow + 1) / GeoHashIndex::kScale + kMarginDegrees;
        // A degree of longitude is shortest at the highest latitude, so the larger mean of the
        // position and a band edge gives a width that does not overstate the distance. For a
        // position at 50 and edges at 51 and 52 the means are 50.5 and 51; 51 is taken, about 70
        // km per degree.
        const double widest
            = std::min(90.0, std::max(std::fabs((latitude + south) / 2), std::fabs((latitude + north) / 2)));
        // Rounding can bring the cosine of 90 degrees just below zero, so it is held at 0. No gap
        // in longitude then ends the walk, and the whole band is measured.
        const double perDegree = std::max(0.0, std::cos(widest / 57.295779513)) * kKmPerDegree;
        const auto measure = [&](const BandPlace& place) {
            const double d = clGeoDatabase::DistanceKm(latitude, longitude, place.latitude, place.longitude);
            // Of two places equally far, the one with the lower offset wins, whatever the order of
            // the scan. The test for nearest >= 0 keeps cells from being read at -1 while distance
            // is still the starting reach.
            if (d < distance || (d == distance && nearest >= 0 && cells[place.cell].offset < cells[nearest].offset)) {
                distance = d;
                nearest = place.cell;
            }
        };
        // The first place at or east of the longitude; it equals last when there is none, and then
        // only the western walk measures anything.
        const BandPlace* middle = std::lower_bound(
            first, last, longitude, [](const BandPlace& place, double value) { return place.longitude < value; });
        for (const BandPlace* place = middle; place != last; ++place) {
            // Longitudes rise along the band, so every later place has a larger gap still.
            if ((place->longitude - longitude - kMarginDegrees) * perDegree > distance)
                break;
            measure(*place);
        }
        for (const BandPlace* place = middle; place != first;) {
            // Stepping back before reading leaves out middle, which the eastern walk has dealt
            // with or which is the end of the band.
            --place;
            if ((longitude - place->longitude - kMarginDegrees) * perDegree > distance)
                break;
            measure(*place);
        }
    }

    const GeoHashIndex& m_index;
    std::vector<BandPlace> m_places;
    // The places of band b are those from m_starts[b] up to, but not including, m_starts[b + 1].
    std::vector<int> m_starts;
};

} // namespace previous

// The order of the members matters: tree refers to sphere and bands to the index held by database,
// and members are destroyed in reverse, so what is referred to goes last.
struct Fixture {
    std::string work;
    std::unique_ptr<clGeoDatabase> database;
    SpherePoints sphere;
    std::unique_ptr<KdTree> tree;
    std::unique_ptr<previous::Bands> bands;
    std::vector<Position> land, zeroBands, ocean, poles, dateLine;
    double convertMs = 0, buildMs = 0, loadMs = 0, kdBuildMs = 0;
    long convertCode = 0;
    GeoHashIndex::BuildStats buildStats;
};

// Benchmark functions receive only their State, so they reach the prepared data through this
// pointer to main's local.
Fixture* g_fixture = nullptr;

// Unlike the other lookups this one has no greatest reach: it names a place however far away it
// is, and gives -1 only if the tree finds nothing.
int KdNearest(const Fixture& f, const Position& p)
{
    const std::array<double, 3> query = OnSphere(p.latitude, p.longitude);
    unsigned index = 0;
    double distance = 0;
    if (f.tree->knnSearch(query.data(), 1, &index, &distance) == 0)
        return -1;
    return f.sphere.cells[index];
}

// The fixed seed makes the positions repeat from run to run over the same data. A rejected
// position is drawn again until count are found. Kind 0 needs at least one occupied cell to choose
// from.
std::vector<Position> MakePositions(const GeoHashIndex& index, int count, unsigned seed, int kind)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<int> occupied;
    for (int i = 0; i < GeoHashIndex::kCellCount; ++i)
        if (index.Cells()[i].offset)
            occupied.push_back(i);
    std::vector<Position> positions;
    while (static_cast<int>(positions.size()) < count) {
        Position p {};
        if (kind == 0) { // near a random place: somewhere on land
            const GeoHashCell& cell = index.Cells()[occupied[random() % occupied.size()]];
            // Moves up to 0.2 degrees from the place each way. The clamp matters at the edges:
            // 89.9 + 0.15 would be 90.05 and becomes 90.
            p = { std::clamp(cell.latitude + (unit(random) - 0.5) * 0.4, -90.0, 90.0),
                std::clamp(cell.longitude + (unit(random) - 0.5) * 0.4, -180.0, 180.0) };
        } else if (kind == 1) { // within one degree of latitude 0 or of longitude 0
            p = random() % 2 ? Position { -1 + 2 * unit(random), -180 + 360 * unit(random) }
                             : Position { -90 + 180 * unit(random), -1 + 2 * unit(random) };
        } else if (kind == 3) { // the polar caps, where a degree of longitude is short
            const double latitude = 80 + 10 * unit(random);
            p = { random() % 2 ? latitude : -latitude, -180 + 360 * unit(random) };
        } else if (kind == 4) { // within one degree of the date line, on either side
            p = { -70 + 140 * unit(random), random() % 2 ? 180 - unit(random) : -180 + unit(random) };
        } else { // open ocean: no place within 200 km
            p = { -60 + 120 * unit(random), -180 + 360 * unit(random) };
            // The full scan decides what is ocean, so the choice does not depend on the lookups
            // being compared. A result of -1 means no place within reach, and the position is
            // kept.
            const int nearest = clGeoDatabase::BruteForceNearestCell(index, p.latitude, p.longitude);
            if (nearest >= 0) {
                const GeoHashCell& cell = index.Cells()[nearest];
                if (clGeoDatabase::DistanceKm(p.latitude, p.longitude, cell.latitude, cell.longitude) < 200)
                    continue;
            }
        }
        positions.push_back(p);
    }
    return positions;
}

bool Prepare(Fixture& f)
{
    const std::string source = DataFolder() + "/" + GeoFiles::kSourceFileName;
    if (!GeoFiles::FileExists(source)) {
        std::fprintf(stderr, "GeoBench: no GPS source list at %s (run scripts/gps-data.sh)\n", source.c_str());
        return false;
    }
    // mkdtemp writes the folder's name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/qel-geobench-XXXXXX";
    f.work = mkdtemp(pattern);

    auto start = Clock::now();
    f.convertCode = GeoFiles::ConvertSourceFile(source, f.work + "/Country.txt", f.work + "/GeoID.txt");
    f.convertMs = Milliseconds(Clock::now() - start);

    std::unique_ptr<GeoHashIndex> index;
    start = Clock::now();
    GeoHashIndex::Build(f.work, index);
    f.buildMs = Milliseconds(Clock::now() - start);
    // Copied now, because the same pointer is handed to Load next.
    if (index)
        f.buildStats = index->Stats();
    start = Clock::now();
    GeoHashIndex::Load(f.work, index);
    f.loadMs = Milliseconds(Clock::now() - start);

    // The database gets an index of its own, outside the timed steps; the positions, the tree and
    // the bands are all made from this one.
    f.database = std::make_unique<clGeoDatabase>();
    if (f.database->EnsureIndex(f.work) != 0 || !f.database->Index())
        return false;
    const GeoHashIndex& built = *f.database->Index();
    start = Clock::now();
    for (int i = 0; i < GeoHashIndex::kCellCount; ++i)
        if (built.Cells()[i].offset) {
            f.sphere.points.push_back(OnSphere(built.Cells()[i].latitude, built.Cells()[i].longitude));
            f.sphere.cells.push_back(i);
        }
    // At most 10 points to a leaf. The points have to be complete by now, as the tree reads them
    // from sphere rather than keeping a copy.
    f.tree = std::make_unique<KdTree>(3, f.sphere, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    f.tree->buildIndex();
    f.kdBuildMs = Milliseconds(Clock::now() - start);

    f.land = MakePositions(built, 2000, 1, 0);
    f.zeroBands = MakePositions(built, 2000, 2, 1);
    f.ocean = MakePositions(built, 500, 3, 2);
    f.poles = MakePositions(built, 2000, 4, 3);
    f.dateLine = MakePositions(built, 2000, 5, 4);
    f.bands = std::make_unique<previous::Bands>(built);
    return true;
}

struct Percentiles {
    double p50 = 0, p99 = 0, max = 0;
};

// Needs at least one value. The copy is sorted and read by position: of 2000 values, p50 is number
// 1000 and p99 number 1980, counted from 0.
Percentiles Summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    Percentiles p;
    p.p50 = values[values.size() / 2];
    p.p99 = values[std::min(values.size() - 1, values.size() * 99 / 100)];
    p.max = values.back();
    return p;
}

// Each position is looked up five times (the rounds go over all positions in turn) and its time is the median
// of its five: a lookup that an interrupt or a busy machine delayed once does not make the percentile, one
// that is slow every time does.
template <class Lookup> Percentiles TimeLookups(const std::vector<Position>& positions, Lookup lookup)
{
    constexpr int kRepetitions = 5;
    std::vector<std::array<double, kRepetitions>> times(positions.size());
    for (int run = 0; run < kRepetitions; ++run) {
        for (size_t i = 0; i < positions.size(); ++i) {
            const auto start = Clock::now();
            // Keeps the compiler from dropping a lookup whose result nobody uses.
            benchmark::DoNotOptimize(lookup(positions[i]));
            times[i][static_cast<size_t>(run)] = Milliseconds(Clock::now() - start) * 1000.0;
        }
    }
    std::vector<double> medians;
    medians.reserve(positions.size());
    for (auto& position : times) {
        std::sort(position.begin(), position.end());
        medians.push_back(position[kRepetitions / 2]);
    }
    return Summarise(medians);
}

// Compares the answers first, untimed, then times the four lookups one after another over the same
// positions. Only the program's own mismatches and its p99 decide the result; those of the other
// lookups are just printed.
bool ReportSet(Fixture& f, const char* name, const std::vector<Position>& positions)
{
    clGeoDatabase& db = *f.database;
    const GeoHashIndex& index = *db.Index();
    int mismatches = 0;
    int beforeMismatches = 0;
    int kdDiffers = 0;
    int mostCells = 0;
    for (const Position& p : positions) {
        const int expected = clGeoDatabase::BruteForceNearestCell(index, p.latitude, p.longitude);
        mismatches += db.FindNearestCell(p.latitude, p.longitude) != expected;
        // Belongs to the latest lookup, so it is read before another is made.
        mostCells = std::max(mostCells, db.LastCellsVisited());
        beforeMismatches += f.bands->Nearest(p.latitude, p.longitude) != expected;
        const int kd = KdNearest(f, p);
        // Counted only where the scan found a place, since the k-d tree also answers beyond the
        // greatest reach.
        kdDiffers += expected >= 0 && kd != expected;
    }
    const Percentiles ours
        = TimeLookups(positions, [&](const Position& p) { return db.FindNearestCell(p.latitude, p.longitude); });
    const Percentiles before
        = TimeLookups(positions, [&](const Position& p) { return f.bands->Nearest(p.latitude, p.longitude); });
    const Percentiles brute = TimeLookups(positions,
        [&](const Position& p) { return clGeoDatabase::BruteForceNearestCell(index, p.latitude, p.longitude); });
    const Percentiles kd = TimeLookups(positions, [&](const Position& p) { return KdNearest(f, p); });
    const bool met = mismatches == 0 && ours.p99 <= 3.0 * kd.p99;
    std::printf("  %-11s %5zu lookups: program p50 %6.1f us p99 %6.1f us max %6.1f | k-d tree p50 %5.1f p99 %5.1f | "
                "program/k-d p50 %.1fx p99 %.1fx   [p99 within 3x of the k-d tree, same place as brute force] %s\n"
                "              brute force p50 %7.1f p99 %7.1f | before (latitude bands) p50 %6.1f p99 %6.1f max "
                "%7.1f, before/k-d p99 %.1fx | most places measured %d | differs from brute force: program %d, "
                "before %d, k-d tree's other place %d\n",
        name, positions.size(), ours.p50, ours.p99, ours.max, kd.p50, kd.p99, ours.p50 / kd.p50, ours.p99 / kd.p99,
        met ? "met" : "NOT MET", brute.p50, brute.p99, before.p50, before.p99, before.max, before.p99 / kd.p99,
        mostCells, mismatches, beforeMismatches, kdDiffers);
    return met;
}

void BM_LandLookupIndex(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    size_t i = 0;
    for (auto _ : state) {
        // Goes round the positions again when the benchmark runs more iterations than there are
        // positions.
        const Position& p = f.land[i++ % f.land.size()];
        benchmark::DoNotOptimize(f.database->FindNearestCell(p.latitude, p.longitude));
    }
}
BENCHMARK(BM_LandLookupIndex)->Unit(benchmark::kMicrosecond);

void BM_LandLookupKdTree(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(KdNearest(f, f.land[i++ % f.land.size()]));
}
BENCHMARK(BM_LandLookupKdTree)->Unit(benchmark::kMicrosecond);

void BM_LandLookupBruteForce(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    size_t i = 0;
    for (auto _ : state) {
        const Position& p = f.land[i++ % f.land.size()];
        benchmark::DoNotOptimize(clGeoDatabase::BruteForceNearestCell(*f.database->Index(), p.latitude, p.longitude));
    }
}
BENCHMARK(BM_LandLookupBruteForce)->Unit(benchmark::kMicrosecond);

void BM_ZeroBandLookupIndex(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    size_t i = 0;
    for (auto _ : state) {
        const Position& p = f.zeroBands[i++ % f.zeroBands.size()];
        benchmark::DoNotOptimize(f.database->FindNearestCell(p.latitude, p.longitude));
    }
}
BENCHMARK(BM_ZeroBandLookupIndex)->Unit(benchmark::kMicrosecond);

void PrintSummary(Fixture& f)
{
    double load[3] = { 0, 0, 0 };
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        // -1 shows a file that could not be parsed; a file that could not be opened leaves the
        // zeros.
        if (std::fscanf(file, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
            load[0] = -1;
        std::fclose(file);
    }
    const GeoHashIndex& index = *f.database->Index();
    std::printf("\nGPS place lookup (%d places of %s; machine load %.2f %.2f %.2f)\n", index.Stats().places,
        DataFolder().c_str(), load[0], load[1], load[2]);
    std::printf("  conversion of the source list: %.0f ms (code %ld)\n", f.convertMs, f.convertCode);
    std::printf(
        "  index build: %.0f ms, index load: %.1f ms, k-d tree build: %.0f ms\n", f.buildMs, f.loadMs, f.kdBuildMs);
    std::printf("  index: %d collisions, longest probe %d cells, longest run %d cells, %d rejected lines\n",
        f.buildStats.collisions, f.buildStats.longestProbe, index.LongestRun(), f.buildStats.rejected);
    bool met = ReportSet(f, "land", f.land);
    // ReportSet stands before met, so the set is measured and printed even after an earlier one
    // missed the target.
    met = ReportSet(f, "lat/lon 0", f.zeroBands) && met;
    met = ReportSet(f, "open ocean", f.ocean) && met;
    met = ReportSet(f, "polar caps", f.poles) && met;
    met = ReportSet(f, "date line", f.dateLine) && met;
    std::printf("  (times in microseconds; each position's time is the median of its 5 lookups)\n");
    std::printf("  every kind of position: %s\n", met ? "met" : "NOT MET");
}

} // namespace

// The fixture lives here until the end, as the benchmarks and the summary both use it; Prepare
// must succeed before either runs.
int main(int argc, char** argv)
{
    Fixture fixture;
    g_fixture = &fixture;
    if (!Prepare(fixture))
        return EXIT_FAILURE;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary(fixture);
    benchmark::Shutdown();
    std::system(("rm -rf '" + fixture.work + "'").c_str());
    return EXIT_SUCCESS;
}
