// The nearest place of a GPS position: names in the user's language with region and country words taken
// out, distance and direction, and the job location update against the stand-in server.
#include "TestSupport.h"
#include "Tests/preview/StandInSession.h"
#include "core/GeoPlaceFiles.h"
#include "core/clGeoDatabase.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

namespace {

std::string FixtureFolder()
{
    return std::string(qeltest::SourceDir()) + "/Tests/core/gps";
}

// Puts fresh copies of the source list and the region file into the folder, making it and its
// parents if needed. Tests can then rename or change the files without touching the source tree.
void CopyFixture(const std::string& folder)
{
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    for (const char* name : { GeoFiles::kSourceFileName, GeoFiles::kRegionFileName }) {
        std::remove((folder + "/" + name).c_str()); // never write through a link of the installed data
        wxCopyFile(FixtureFolder() + "/" + name, folder + "/" + name);
    }
}

// Gives each test its own prepared folder and a new database object, so a test that damages the
// place list cannot disturb the next one.
class GeoLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/qel-geolookup-XXXXXX";
        m_folder = mkdtemp(pattern);
        CopyFixture(m_folder);
        // A fatal failure here keeps the test body from running on files that were not prepared.
        ASSERT_EQ(0, clGeoDatabase::PrepareFiles(m_folder));
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    // The start values differ from real results: a distance of 0.0 in a test shows that the lookup
    // wrote it, since an untouched one stays -1.
    struct Place {
        long code = -99;
        std::string name, region, country, direction;
        double distance = -1;
    };
    Place Find(double latitude, double longitude, int language = 1033)
    {
        Place place;
        place.code = m_database.FindNearestPlace(latitude, longitude, m_folder, language, &place.name, &place.region,
            &place.country, &place.distance, &place.direction);
        return place;
    }

    std::string m_folder;
    clGeoDatabase m_database;
};

// Length of one degree along a meridian; times 57.29578 degrees per radian it gives an earth
// radius of about 6372.8 km.
constexpr double kKmPerDegree = 111.22631;

} // namespace

TEST(GeoGeometryTest, DistanceAndDirection)
{
    // A degree of longitude shrinks with the cosine of the latitude: at 48 degrees it is about
    // 74.42 km, so 10 km east is about 0.1344 degrees. The division by 57.295779513 turns degrees
    // into radians for std::cos.
    const double east = 10.0 / (kKmPerDegree * std::cos(48.0 / 57.295779513));
    // The diagonal cases are not exact diagonals on the ground: 0.05 degrees is about 5.6 km north
    // but only 3.7 km west, and must still read as NW.
    struct Case {
        const char* name;
        double placeLatitude, placeLongitude;
        const char* direction;
    } cases[] = {
        { "place 10 km east", 48.0, 11.0 + east, "E" },
        { "place 10 km south", 48.0 - 10.0 / kKmPerDegree, 11.0, "S" },
        { "place north-west", 48.05, 10.95, "NW" },
        { "place south-east", 47.95, 11.05, "SE" },
        { "place at the photo's position", 48.0, 11.0, "N" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The place comes first and the photo second; the direction is the one seen from the
        // photo, so swapped pairs would turn it round.
        EXPECT_EQ(c.direction, clGeoDatabase::DirectionText(c.placeLatitude, c.placeLongitude, 48.0, 11.0));
    }
    EXPECT_NEAR(10.0, clGeoDatabase::DistanceKm(48.0, 11.0 + east, 48.0, 11.0), 0.01);
    // Either side of the date line: the short way round, and the direction across it.
    EXPECT_NEAR(0.2 * kKmPerDegree, clGeoDatabase::DistanceKm(0.0, 179.9, 0.0, -179.9), 0.01);
    // Counted on eastwards, -179.9 is 180.1, so the place at 179.9 lies 0.2 degrees to the west.
    // Plain subtraction would give 359.8 degrees and the wrong side.
    EXPECT_EQ("W", clGeoDatabase::DirectionText(0.0, 179.9, 0.0, -179.9));
    EXPECT_EQ("E", clGeoDatabase::DirectionText(0.0, -179.9, 0.0, 179.9));
    // A coordinate of -1000 marks a position that could not be read; it yields distance 0 here and
    // an empty direction below, not an error code.
    EXPECT_EQ(0.0, clGeoDatabase::DistanceKm(-1000, 11.0, 48.0, 11.0)) << "an unreadable position";
    EXPECT_EQ("", clGeoDatabase::DirectionText(48.0, -1000, 48.0, 11.0));
}

TEST_F(GeoLookupTest, NearestPlaceWithRegionCountryDistanceAndDirection)
{
    const Place munich = Find(48.2, 11.6);
    EXPECT_EQ(0, munich.code);
    EXPECT_EQ("Munich", munich.name) << "the English title replaces the default one";
    EXPECT_EQ("Bavaria", munich.region);
    EXPECT_EQ("Germany", munich.country);
    // The float literals shift the town by far less than a metre, well inside the tolerance of
    // 0.01 km.
    EXPECT_NEAR(clGeoDatabase::DistanceKm(48.13743f, 11.57549f, 48.2, 11.6), munich.distance, 0.01);
    // Munich is about 7.0 km south and 1.8 km west of the photo, near enough to straight south for
    // a plain S.
    EXPECT_EQ("S", munich.direction) << "the town lies south of the photo";

    const Place german = Find(48.2, 11.6, 1031);
    EXPECT_EQ("M\xc3\xbcnchen", german.name);
    EXPECT_EQ("Deutschland", german.country);
    // 3079 and 1031 share the primary language (both leave 7 in the low ten bits), so the title
    // must be chosen by the full language id.
    EXPECT_EQ("Munich", Find(48.2, 11.6, 3079).name) << "German as used in Austria keeps the English title";
    EXPECT_EQ("Augsburg", Find(48.37154, 10.89851, 1031).name) << "no German title: the English one";

    const Place exact = Find(48.37154, 10.89851);
    // On the very spot there is no real direction; the result is N, as in the geometry test.
    EXPECT_EQ(0.0, exact.distance);
    EXPECT_EQ("N", exact.direction);
}

TEST_F(GeoLookupTest, RegionAndCountryWordsLeaveThePlaceName)
{
    EXPECT_EQ("Chicago", Find(41.85, -87.65).name) << "\", Illinois\" goes";
    // The name can end up empty although a place was found, so callers still have the region to
    // show.
    const Place illinois = Find(40.0, -89.0);
    EXPECT_EQ("", illinois.name) << "a name that is only its region";
    EXPECT_EQ("Illinois", illinois.region);
    EXPECT_EQ("Springfield", Find(39.8, -89.64).name);
    EXPECT_EQ("North Holland", Find(52.37, 4.89).region);
    EXPECT_EQ("Amsterdam", Find(52.37, 4.89).name);
    EXPECT_EQ("The Netherlands", Find(52.37, 4.89).country);
}

// Region and country words go only where they stand as a whole part of the name; words inside the place's own
// name stay ("New York City" in the region New York, "Mexico City" in Mexico).
TEST(GeoPlaceNameTest, OnlyWholeRegionAndCountryComponentsGo)
{
    // Each case gives the full title, the region with its code, the country, and what must be left
    // of the title after both strips.
    struct Case {
        const char* name;
        const char* place;
        const char* region;
        const char* regionCode;
        const char* country;
        const char* expected;
    } cases[] = {
        { "trailing region", "Springfield, Illinois", "Illinois", "IL", "", "Springfield" },
        { "the region alone", "Illinois", "Illinois", "IL", "", "" },
        { "region inside the name", "New York City", "New York", "NY", "", "New York City" },
        { "region leading a longer component", "Brooklyn, New York City", "New York", "NY", "",
            "Brooklyn, New York City" },
        { "leading region component", "New York, Manhattan", "New York", "NY", "", "Manhattan" },
        { "bracketed region", "Springfield (Illinois)", "Illinois", "IL", "", "Springfield" },
        { "bracketed code", "Springfield (IL)", "Illinois", "IL", "", "Springfield" },
        { "city in region", "Paris (city in Île-de-France)", "Île-de-France", "A8", "", "Paris" },
        { "hyphenated region stays", "Baden-Baden", "Baden", "01", "", "Baden-Baden" },
        { "middle region component", "Aurora, Illinois, United States", "Illinois", "IL", "United States", "Aurora" },
        { "trailing country", "Vienna, Austria", "", "", "Austria", "Vienna" },
        { "country inside the name", "Mexico City", "Distrito Federal", "09", "Mexico", "Mexico City" },
        { "bracketed country", "Georgetown (Guyana)", "", "", "Guyana", "Georgetown" },
        { "the country alone", "Luxembourg", "", "", "Luxembourg", "" },
        { "a side of the region keeps the country", "North Korea", "", "", "Korea", "North Korea" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.place;
        // Both calls change the name in place, so the country strip works on what the region strip
        // left. "Aurora, Illinois, United States" needs both: the first takes out the region, the
        // second the country, and "Aurora" remains.
        clGeoDatabase::StripRegionWords(name, c.region, c.regionCode);
        clGeoDatabase::StripCountryWords(name, c.country, c.region);
        EXPECT_EQ(c.expected, name);
    }
}

TEST_F(GeoLookupTest, OutOfRangeNoOutputAndNothingWithinReach)
{
    // Both values lie just past the limits of 90 degrees latitude and 180 degrees longitude.
    EXPECT_EQ(clGeoDatabase::kBadPosition, Find(90.5, 0).code);
    EXPECT_EQ(clGeoDatabase::kBadPosition, Find(0, -180.01).code);
    // With every output pointer null there is nothing to deliver, which is reported with a code of
    // its own.
    EXPECT_EQ(clGeoDatabase::kNoOutput,
        m_database.FindNearestPlace(48, 11, m_folder, 1033, nullptr, nullptr, nullptr, nullptr, nullptr));
    // Finding no place is a success: the code is 0, and the outputs are overwritten with empty
    // values.
    const Place ocean = Find(-40.0, -30.0);
    EXPECT_EQ(0, ocean.code);
    EXPECT_EQ("", ocean.name);
    EXPECT_EQ(0.0, ocean.distance);
    // Near the pole the search spans every longitude and still ends.
    EXPECT_EQ(0, Find(89.9, 10.0).code);
}

TEST_F(GeoLookupTest, IndexOfAnotherPlaceListIsNotTrusted)
{
    // Shows that the untouched files give a result, so the failure further down comes from the
    // changed list.
    ASSERT_EQ(0, Find(48.2, 11.6).code);
    // The place list changes behind an index that still claims to fit it: a place offset then no longer
    // starts a line, the index is dropped and rebuilt at the next lookup.
    std::string places;
    ASSERT_TRUE(GeoFiles::ReadWholeFile(m_folder + "/GeoID.txt", places, 1 << 20));
    // A separate object takes in its index before the list changes and keeps it across the change.
    clGeoDatabase stale;
    ASSERT_EQ(0, stale.EnsureIndex(m_folder));
    // Three bytes put in at offset 40 move everything behind them: a line that began at 1000 now
    // begins at 1003, and its stored offset points into the line before.
    places.insert(40, "xyz");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next lookup reads it.
    std::ofstream(m_folder + "/GeoID.txt", std::ios::binary) << places;
    std::string name;
    // The lookup that meets the mismatch fails once; only the following one works with a rebuilt
    // index.
    EXPECT_EQ(clGeoDatabase::kNoIndex,
        stale.FindNearestPlace(48.2, 11.6, m_folder, 1033, &name, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, stale.FindNearestPlace(48.2, 11.6, m_folder, 1033, &name, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ("Munich", name);
}

TEST(GeoFileLookupTest, RegionAndCountryKeys)
{
    const std::string regions = FixtureFolder() + "/Region.txt";
    EXPECT_EQ("Bavaria", clGeoDatabase::LookupRegionName(regions, "DE", "02"));
    EXPECT_EQ("Bavaria", clGeoDatabase::LookupRegionName(regions, "DE", "02X")) << "two characters of the code";
    // A short code is not padded with a zero, and a country code that is too long, as in the next
    // line, is not cut to fit.
    EXPECT_EQ("", clGeoDatabase::LookupRegionName(regions, "DE", "2"));
    EXPECT_EQ("", clGeoDatabase::LookupRegionName(regions, "DEU", "02"));
    EXPECT_EQ("", clGeoDatabase::LookupRegionName("/no/such/Region.txt", "DE", "02"));
    EXPECT_EQ("", clGeoDatabase::LookupCountryName("/no/such/Country.txt", "DE", 1033));
}

// The job location update against the stand-in server; its install folder holds the GPS data.
class GeoJobLocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stand-in installs no GPS data here: each test puts the fixture in place itself.
        setenv("PALINDO_GPS_DATA", "none", 1);
        if (!m_session.Start(std::string((qeltest::RuntimeDir() + "/" + kComLibraryFileName).utf8_str())))
            GTEST_SKIP() << "stand-in server not available";
        m_install = std::string(
            m_session.manager->GetTicketString(kTicketKindSystem, 0, "System/InstallFolder", "").utf8_str());
        m_job = m_session.CreateJob();
    }
    // The environment belongs to the whole process; left set, the variable would reach later tests
    // too.
    void TearDown() override { unsetenv("PALINDO_GPS_DATA"); }
    ComGUIManager& Manager() { return *m_session.manager; }
    // Each coordinate is given as degrees, minutes and seconds, with the hemisphere letter in a
    // field of its own.
    void SetPosition(
        const char* latitudeRef, std::vector<double> latitude, const char* longitudeRef, std::vector<double> longitude)
    {
        Manager().SetTicketString(kTicketKindJob, m_job, "Input/Exif/GPS/LatitudeRef", latitudeRef);
        Manager().SetTicketString(kTicketKindJob, m_job, "Input/Exif/GPS/LongitudeRef", longitudeRef);
        m_session.SetDoubles(m_job, "Input/Exif/GPS/Latitude", latitude);
        m_session.SetDoubles(m_job, "Input/Exif/GPS/Longitude", longitude);
    }
    std::string Text(const char* path)
    {
        return std::string(Manager().GetTicketString(kTicketKindJob, m_job, path, "<none>").utf8_str());
    }

    StandInSession m_session;
    std::string m_install;
    int m_job = -1;
};

TEST_F(GeoJobLocationTest, WritesThePlaceOfTheJobsPosition)
{
    clGeoDatabase database;
    EXPECT_EQ(clGeoDatabase::kNoFolder, database.UpdateJobLocation(&Manager(), kTicketKindJob, m_job))
        << "no GPS folder in the install folder";
    CopyFixture(m_install + "/GPS");

    // 48 deg 7' 30'' N = 48.125, east of Munich's centre.
    SetPosition("N", { 48, 7, 30 }, "E", { 11, 40, 0 });
    ASSERT_EQ(0, database.UpdateJobLocation(&Manager(), kTicketKindJob, m_job));
    EXPECT_EQ("Munich", Text("Input/Exif/GPS/Location/Name"));
    EXPECT_EQ("Bavaria", Text("Input/Exif/GPS/Location/Region"));
    EXPECT_EQ("Germany", Text("Input/Exif/GPS/Location/Country"));
    // Munich lies about 6.8 km west and 1.4 km north of this position, so the direction is W.
    EXPECT_EQ("W", Text("Input/Exif/GPS/Location/Distance/Direction"));
    EXPECT_NEAR(clGeoDatabase::DistanceKm(48.13743, 11.57549, 48.125, 11.0 + 40.0 / 60),
        Manager().GetTicketDouble(kTicketKindJob, m_job, "Input/Exif/GPS/Location/Distance/Km", -1), 1e-6);
    EXPECT_TRUE(wxFileExists(m_install + "/GPS/GeoID.txt.hash")) << "the index was saved";

    // A lower-case "s" counts as north, "W" makes the longitude negative.
    SetPosition("s", { 41, 51, 0 }, "W", { 87, 39, 0 });
    // 41 + 51/60 is 41.85 and 87 + 39/60 is 87.65, so the position is 41.85, -87.65. Read as
    // south, the small letter would give -41.85 and miss Chicago.
    ASSERT_EQ(0, database.UpdateJobLocation(&Manager(), kTicketKindJob, m_job));
    EXPECT_EQ("Chicago", Text("Input/Exif/GPS/Location/Name"));

    // Out of range: nothing is written.
    SetPosition("N", { 90, 30, 0 }, "E", { 0, 0, 0 });
    EXPECT_EQ(clGeoDatabase::kBadPosition, database.UpdateJobLocation(&Manager(), kTicketKindJob, m_job));
    // 90 + 30/60 is 90.5, past the pole; the job keeps the place of the update before.
    EXPECT_EQ("Chicago", Text("Input/Exif/GPS/Location/Name"));

    // Nothing within reach: empty texts and distance 0.
    SetPosition("S", { 40, 0, 0 }, "W", { 30, 0, 0 });
    ASSERT_EQ(0, database.UpdateJobLocation(&Manager(), kTicketKindJob, m_job));
    // The empty name must replace "Chicago", or the job would show a place that does not belong to
    // its new position.
    EXPECT_EQ("", Text("Input/Exif/GPS/Location/Name"));
    EXPECT_EQ(0.0, Manager().GetTicketDouble(kTicketKindJob, m_job, "Input/Exif/GPS/Location/Distance/Km", -1));
}

TEST_F(GeoJobLocationTest, SamePositionToAThousandthUsesTheLastResult)
{
    CopyFixture(m_install + "/GPS");
    clGeoDatabase database;
    SetPosition("N", { 48.12345, 0, 0 }, "E", { 11.6, 0, 0 });
    ASSERT_EQ(0, database.UpdateJobLocation(&Manager(), kTicketKindJob, m_job));
    // Without its place list a lookup fails; the cached result needs none.
    ASSERT_EQ(0, std::rename((m_install + "/GPS/GeoID.txt").c_str(), (m_install + "/GPS/moved.txt").c_str()));
    std::remove((m_install + "/GPS/geo_id_utf8.txt").c_str());
    // Both 48.12345 and 48.12399 cut to 48.123, so the result is reused. Rounding would make the
    // second 48.124 and force a new lookup.
    SetPosition("N", { 48.12399, 0, 0 }, "E", { 11.6, 0, 0 });
    EXPECT_EQ(0, database.UpdateJobLocation(&Manager(), kTicketKindJob, m_job));
    // Cut to 48.124, this position differs from the cached one, so the database must look it up
    // and finds the place list gone.
    SetPosition("N", { 48.12401, 0, 0 }, "E", { 11.6, 0, 0 });
    EXPECT_EQ(clGeoDatabase::kNoPlaceFile, database.UpdateJobLocation(&Manager(), kTicketKindJob, m_job));
}

TEST_F(GeoJobLocationTest, PreparationRunsOnAWorkerAndUpdatesTheWaitingJobs)
{
    CopyFixture(m_install + "/GPS");
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::function<void()>> queue;
    // Declared after the mutex, the condition and the queue, so it is destroyed before them; the
    // poster below holds references to all three.
    clGeoDatabase database;
    // The poster only stores the work, and the test decides when it runs. The lock is needed
    // because the call comes from the worker while the test thread reads the queue.
    database.SetBackgroundPoster([&](std::function<void()> work) {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(work));
        posted.notify_one();
    });
    SetPosition("N", { 50, 44, 0 }, "E", { 7, 6, 0 });
    EXPECT_EQ(clGeoDatabase::kPending, database.UpdateJobLocation(&Manager(), kTicketKindJob, m_job));
    // Asking again for the same job while the preparation is under way must answer pending too.
    EXPECT_EQ(clGeoDatabase::kPending, database.UpdateJobLocation(&Manager(), kTicketKindJob, m_job));
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The check of the queue covers a post made before the wait began as well as a false
        // wake-up, and the time limit keeps a lost post from hanging the run.
        ASSERT_TRUE(posted.wait_for(lock, std::chrono::seconds(20), [&] { return !queue.empty(); }));
    }
    EXPECT_EQ("<none>", Text("Input/Exif/GPS/Location/Name")) << "nothing is written off the GUI thread";
    // The test thread plays the GUI thread here. The block above has already released the mutex,
    // so work that posted again would not lock itself out.
    queue.front()();
    EXPECT_FALSE(database.IsPreparing());
    // 50 + 44/60 is about 50.733 and 7 + 6/60 is 7.1; the waiting job got its place without
    // another update call.
    EXPECT_EQ("Bonn", Text("Input/Exif/GPS/Location/Name"));
    EXPECT_TRUE(wxFileExists(m_install + "/GPS/Country.txt"));
    // From now on lookups run at once.
    EXPECT_EQ(0, database.UpdateJobLocation(&Manager(), kTicketKindJob, m_job));
}
