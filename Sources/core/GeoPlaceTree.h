// A k-d tree over the places of the place index, for the nearest-place lookup: it answers what a look at
// every place answers (the lookup's own distance, equal distances to the place found first in the place
// list) while measuring only the places of the boxes that can still hold a nearer one, so that a position
// far out at sea or near a pole costs about as little as one in a town. Every place off the prime meridian is
// held twice, once as it is and once a turn of the earth east or west, so that the places across the date line
// lie in the same branches as a position beside it: the search measures plain longitude differences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GeoHashIndex;

// The difference `from - to` of two longitudes the short way round, in -180..180: positions either side of the
// date line are a few kilometres apart, not the width of the earth.
inline double LongitudeDifference(double from, double to)
{
    double difference = from - to;
    if (difference > 180.0)
        difference -= 360.0;
    else if (difference < -180.0)
        difference += 360.0;
    return difference;
}

class GeoPlaceTree {
public:
    using DistanceFunction = double (*)(double latitude1, double longitude1, double latitude2, double longitude2);

    GeoPlaceTree() = default;
    // The places of the index that lie on the earth; `distance` is the lookup's distance in km, for which
    // LowerBoundKm must hold.
    GeoPlaceTree(const GeoHashIndex* index, DistanceFunction distance);

    // The cell of the nearest place to a position on the earth (longitude in -180..180) nearer than reachKm, the
    // one with the smallest place-list offset among equally near ones; -1 when none is. `measured` (may be null)
    // receives the number of places measured.
    int Nearest(double latitude, double longitude, double reachKm, int* measured = nullptr) const;

    bool IsFor(const GeoHashIndex* index) const { return m_index == index; }

    // A distance in km that no place inside the box can be nearer than (the lookup's distance: latitude and
    // longitude differences, the latter scaled by the cosine of the mean latitude). The box's longitudes may
    // reach a turn beyond either side of -180..180; they are compared with `longitude` as they stand.
    static double LowerBoundKm(double latitude, double longitude, double south, double north, double west, double east);

private:
    struct Place {
        float latitude;
        float longitude; // where the place is, for the lookup's own distance
        int32_t offset;
        int32_t cell;
        int32_t turn; // -1, 0 or 1: this copy lies turn * 360 degrees east of the place

        double TreeLongitude() const { return static_cast<double>(longitude) + 360.0 * turn; }
    };
    struct Node {
        float south, north;
        double west, east; // tree longitudes, exact
        int32_t smallestOffset;
        int32_t first, end; // places of the node
        int32_t lower = -1, upper = -1; // children; -1 for a leaf
    };
    struct Search;

    int32_t Build(int32_t first, int32_t end);

    const GeoHashIndex* m_index = nullptr;
    DistanceFunction m_distance = nullptr;
    std::vector<Place> m_places;
    std::vector<Node> m_nodes;
};
