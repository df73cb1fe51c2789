#include "core/GeoPlaceTree.h"

#include "core/GeoHashIndex.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kKmPerDegree = 111.22631;
constexpr double kDegreesPerRadian = 57.295779513;
// Places a leaf holds: few enough that a leaf measured in vain costs little, enough to keep the tree shallow.
constexpr int32_t kLeafPlaces = 8;
// The bound is lowered by this share before it rules a box out, so that rounding never drops a place at
// exactly the distance to beat (which may still win on its place-list offset).
constexpr double kBoundSlack = 1e-9;

double IntervalGap(double value, double low, double high)
{
    if (value < low)
        return low - value;
    if (value > high)
        return value - high;
    return 0.0;
}

// The smallest cosine of the mean latitude of a position and any latitude from south to north: the cosine falls
// as the mean moves away from the equator.
double CosineBound(double latitude, double south, double north)
{
    const double widest = std::max(std::fabs((latitude + south) * 0.5), std::fabs((latitude + north) * 0.5));
    return widest < 90.0 ? std::cos(widest / kDegreesPerRadian) : 0.0;
}

} // namespace

double GeoPlaceTree::LowerBoundKm(
    double latitude, double longitude, double south, double north, double west, double east)
{
    const double dy = IntervalGap(latitude, south, north);
    const double dx = IntervalGap(longitude, west, east);
    if (dx == 0.0)
        return dy * kKmPerDegree;
    const double scaled = CosineBound(latitude, south, north) * dx;
    return std::sqrt(dy * dy + scaled * scaled) * kKmPerDegree;
}

GeoPlaceTree::GeoPlaceTree(const GeoHashIndex* index, DistanceFunction distance)
    : m_index(index)
    , m_distance(distance)
{
    if (!index)
        return;
    const GeoHashCell* cells = index->Cells();
    for (int32_t at = 0; at < GeoHashIndex::kCellCount; ++at) {
        const GeoHashCell& cell = cells[at];
        // Positions outside the earth never make it into the index; one that did is never the nearest.
        if (cell.offset == 0 || !(std::fabs(cell.latitude) <= 90.0f) || !(std::fabs(cell.longitude) <= 180.0f))
            continue;
        m_places.push_back({ cell.latitude, cell.longitude, cell.offset, at, 0 });
        // The copy across the date line: a position within half a turn of the place finds it there or here.
        if (cell.longitude != 0.0f)
            m_places.push_back({ cell.latitude, cell.longitude, cell.offset, at, cell.longitude < 0.0f ? 1 : -1 });
    }
    if (m_places.empty())
        return;
    m_nodes.reserve(2 * m_places.size() / kLeafPlaces + 2);
    Build(0, static_cast<int32_t>(m_places.size()));
}

int32_t GeoPlaceTree::Build(int32_t first, int32_t end)
{
    Node node {};
    node.first = first;
    node.end = end;
    node.south = 1000.0f;
    node.north = -1000.0f;
    node.west = 1000.0;
    node.east = -1000.0;
    node.smallestOffset = INT32_MAX;
    for (int32_t i = first; i < end; ++i) {
        const Place& place = m_places[static_cast<size_t>(i)];
        node.south = std::min(node.south, place.latitude);
        node.north = std::max(node.north, place.latitude);
        node.west = std::min(node.west, place.TreeLongitude());
        node.east = std::max(node.east, place.TreeLongitude());
        node.smallestOffset = std::min(node.smallestOffset, place.offset);
    }
    const int32_t at = static_cast<int32_t>(m_nodes.size());
    m_nodes.push_back(node);
    if (end - first <= kLeafPlaces)
        return at;
    // Split across the longer side, a degree of longitude counted at the box's middle latitude.
    const double middle = (static_cast<double>(node.south) + node.north) * 0.5;
    const bool byLatitude = node.north - node.south >= (node.east - node.west) * std::cos(middle / kDegreesPerRadian);
    const int32_t half = first + (end - first) / 2;
    std::nth_element(m_places.begin() + first, m_places.begin() + half, m_places.begin() + end,
        [byLatitude](const Place& a, const Place& b) {
            return byLatitude ? a.latitude < b.latitude : a.TreeLongitude() < b.TreeLongitude();
        });
    const int32_t lower = Build(first, half);
    const int32_t upper = Build(half, end);
    m_nodes[static_cast<size_t>(at)].lower = lower;
    m_nodes[static_cast<size_t>(at)].upper = upper;
    return at;
}

struct GeoPlaceTree::Search {
    const GeoPlaceTree& tree;
    double latitude;
    double longitude;
    double distance; // to beat
    int32_t nearest = -1; // index into m_places
    int measured = 0;

    double Bound(const Node& node) const
    {
        return LowerBoundKm(latitude, longitude, node.south, node.north, node.west, node.east) * (1.0 - kBoundSlack);
    }
    // A box whose nearest possible place is farther, or as near but later in the place list, cannot win.
    bool CannotWin(const Node& node, double bound) const
    {
        if (bound > distance)
            return true;
        return nearest >= 0 && bound >= distance
            && node.smallestOffset > tree.m_places[static_cast<size_t>(nearest)].offset;
    }
    void Measure(const Node& node)
    {
        // The leaf's cosine bound rules out most of its places without the trigonometry of a full distance.
        const double cosine = CosineBound(latitude, node.south, node.north);
        const double scale = kKmPerDegree * kKmPerDegree * (1.0 - kBoundSlack) * (1.0 - kBoundSlack);
        for (int32_t i = node.first; i < node.end; ++i) {
            const Place& place = tree.m_places[static_cast<size_t>(i)];
            const double dy = latitude - place.latitude;
            const double dx = (longitude - place.TreeLongitude()) * cosine;
            if ((dy * dy + dx * dx) * scale > distance * distance)
                continue;
            ++measured;
            const double d = tree.m_distance(latitude, longitude, place.latitude, place.longitude);
            if (d < distance
                || (d == distance && nearest >= 0
                    && place.offset < tree.m_places[static_cast<size_t>(nearest)].offset)) {
                distance = d;
                nearest = i;
            }
        }
    }
    void Visit(int32_t at, double bound)
    {
        const Node& node = tree.m_nodes[static_cast<size_t>(at)];
        if (CannotWin(node, bound))
            return;
        if (node.lower < 0) {
            Measure(node);
            return;
        }
        // The nearer child first: what it finds rules out more of the other.
        const double lowerBound = Bound(tree.m_nodes[static_cast<size_t>(node.lower)]);
        const double upperBound = Bound(tree.m_nodes[static_cast<size_t>(node.upper)]);
        if (lowerBound <= upperBound) {
            Visit(node.lower, lowerBound);
            Visit(node.upper, upperBound);
        } else {
            Visit(node.upper, upperBound);
            Visit(node.lower, lowerBound);
        }
    }
};

int GeoPlaceTree::Nearest(double latitude, double longitude, double reachKm, int* measured) const
{
    if (measured)
        *measured = 0;
    if (m_nodes.empty() || !m_distance)
        return -1;
    Search search { *this, latitude, longitude, reachKm };
    search.Visit(0, search.Bound(m_nodes.front()));
    if (measured)
        *measured = search.measured;
    return search.nearest >= 0 ? m_places[static_cast<size_t>(search.nearest)].cell : -1;
}
