// The derivation of the GPS source files (scripts/gps-data.js, run by scripts/gps-data.sh) on a small hand-made
// set of towns, regions and countries: every region of a country gets a two-character code of its own, and its
// towns the same code, so that the place lookup names each town's own region.
#include "TestSupport.h"
#include "core/GeoPlaceFiles.h"
#include "core/clGeoDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

TEST(GpsDataScriptTest, EveryRegionOfACountryHasItsOwnCode)
{
    if (std::system("command -v node >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "node is not installed";
    qeltest::TempDir dir;
    const std::string root = dir.Path().utf8_string();
    for (const char* folder : { "/cities", "/countries", "/out" })
        wxFileName::Mkdir(root + folder);
    // Regions whose codes share their first two characters ("11", "110", "111"), a one-character code and
    // regions of another country with the same codes.
    qeltest::WriteFileBytes(root + "/cities/admin1.json",
        R"([{"code":"AI.11","name":"Blowing Point"},{"code":"AI.110","name":"Sandy Ground"},)"
        R"({"code":"AI.111","name":"The Valley"},{"code":"AI.1","name":"East End"},)"
        R"({"code":"AI.10","name":"North Hill"},{"code":"CK.11","name":"Aitutaki"},{"code":"CK.12","name":"Atiu"}])");
    qeltest::WriteFileBytes(root + "/cities/cities.json",
        R"([{"name":"Point Town","lat":"18.2","lng":"-63.1","country":"AI","admin1":"11"},)"
        R"({"name":"Ground Town","lat":"18.21","lng":"-63.09","country":"AI","admin1":"110"},)"
        R"({"name":"Valley Town","lat":"18.22","lng":"-63.05","country":"AI","admin1":"111"},)"
        R"({"name":"East Town","lat":"18.25","lng":"-62.98","country":"AI","admin1":"1"},)"
        R"({"name":"Hill Town","lat":"18.26","lng":"-63.0","country":"AI","admin1":"10"},)"
        R"({"name":"Arutanga","lat":"-18.86","lng":"-159.78","country":"CK","admin1":"11"},)"
        R"({"name":"Nowhere","lat":"-18.0","lng":"-159.0","country":"CK","admin1":"99"}])");
    qeltest::WriteFileBytes(root + "/countries/countries.min.json",
        R"({"AI":{"name":"Anguilla","native":"Anguilla","languages":["en"]},)"
        R"("CK":{"name":"Cook Islands","native":"Cook Islands","languages":["en"]}})");
    const std::string command = "node '" + std::string(qeltest::SourceDir()) + "/scripts/gps-data.js' '" + root + "/cities' '"
        + root + "/countries' '" + root + "/out' >/dev/null";
    ASSERT_EQ(0, std::system(command.c_str()));

    const std::string regionFile = root + "/out/Region.txt.tmp";
    std::set<std::string> keys;
    std::ifstream regions(regionFile);
    for (std::string line; std::getline(regions, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string key = Fields(line).at(0);
        EXPECT_EQ(4u, key.size()) << line;
        EXPECT_TRUE(keys.insert(key).second) << "two regions share " << key;
    }
    EXPECT_EQ(7u, keys.size()) << "every region keeps its name";

    // Each town's country and region code lead the lookup to its own region.
    const std::map<std::string, std::string> expected = { { "Point Town", "Blowing Point" },
        { "Ground Town", "Sandy Ground" }, { "Valley Town", "The Valley" }, { "East Town", "East End" },
        { "Hill Town", "North Hill" }, { "Arutanga", "Aitutaki" }, { "Nowhere", "" } };
    std::map<std::string, std::string> found;
    std::ifstream places(root + "/out/geo_id_utf8.txt.tmp");
    for (std::string line; std::getline(places, line);) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 31 || f[26] != "city")
            continue;
        found[f[2]] = clGeoDatabase::LookupRegionName(regionFile, f[29], f[30] == "NULL" ? "" : f[30]);
    }
    EXPECT_EQ(expected, found);
}

} // namespace
