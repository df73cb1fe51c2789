// The measuring-instrument manager: the device file's lines, the filters, capabilities and defaults, and the
// empty manager that a missing, empty or damaged file gives.
#include "Platform/gauge/GaugeBroker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The fields are split by tabs: id, the filters that list the device, eight capability digits,
// eight default digits and the name. The filter field is a set of digits, so 013 means filters 0,
// 1 and 3. A comment, an empty line and a CR line end are included because the parser must cope
// with them.
const char kFile[] = "# comment\n"
                     "15\t0123\t10100001\t10200000\tQEL DM-4200\n"
                     "\n"
                     "11\t3\t10100001\t10100000\tQEL DM-3100\r\n"
                     "20\t013\t10011111\t01000101\tQEL Scan Table ST-50\n";

// Names and ids are parallel lists, so they must grow by the same number.
std::vector<long> IdsFor(const Platform::GaugeBroker& broker, int filter)
{
    std::vector<std::string> names;
    std::vector<long> ids;
    broker.EnumerateDevices(names, ids, filter);
    EXPECT_EQ(names.size(), ids.size());
    return ids;
}

} // namespace

TEST(GaugeBroker, FiltersListTheirDevicesInFileOrder)
{
    const Platform::GaugeBroker broker = Platform::GaugeBroker::Parse(kFile);
    struct Case {
        const char* name;
        int filter;
        std::vector<long> ids;
    };
    // Only device 15 has the digit 2 in its filter field, while all three have 3. The order 15,
    // 11, 20 is that of the file and not of the ids.
    const Case cases[] = {
        { "filter 0", 0, { 15, 20 } },
        { "filter 1", 1, { 15, 20 } },
        { "filter 2", 2, { 15 } },
        { "filter 3 (attach and chart check)", 3, { 15, 11, 20 } },
        { "unknown filter", 4, {} },
        { "negative filter", -1, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IdsFor(broker, c.filter), c.ids);
    }
    std::vector<std::string> names;
    // The ids start with one entry and the names with none, so three devices give four ids while
    // names[0] is still the first device.
    std::vector<long> ids { 99 };
    broker.EnumerateDevices(names, ids, 3);
    ASSERT_EQ(ids.size(), 4u) << "appends to what the caller holds";
    EXPECT_EQ(names[0], "QEL DM-4200");
    EXPECT_EQ(names[1], "QEL DM-3100") << "a CR line end is not part of the name";
}

TEST(GaugeBroker, CapabilitiesAndDefaultsOfADevice)
{
    const Platform::GaugeBroker broker = Platform::GaugeBroker::Parse(kFile);
    Platform::DeviceCapabilities capabilities {};
    ASSERT_TRUE(broker.GetDeviceCapabilities(20, capabilities));
    // The digits 10011111 from the file, one for each element from left to right.
    EXPECT_EQ(capabilities, (Platform::DeviceCapabilities { 1, 0, 0, 1, 1, 1, 1, 1 }));
    Platform::DeviceDefaults defaults {};
    ASSERT_TRUE(broker.GetDeviceDefaults(15, defaults));
    EXPECT_EQ(defaults[2], 2) << "a default byte may hold a value, not only a flag";
    // The nines are values the file does not hold, so a write for the unknown id 77 would show.
    Platform::DeviceDefaults untouched { 9, 9, 9, 9, 9, 9, 9, 9 };
    EXPECT_FALSE(broker.GetDeviceDefaults(77, untouched));
    EXPECT_EQ(untouched[0], 9);
}

TEST(GaugeBroker, BrokenLinesAreSkippedAndReported)
{
    struct Case {
        const char* name;
        const char* line;
    };
    // Each line breaks one rule and is otherwise valid, so the one problem reported must come from
    // that rule. Filter 4, for example, lies just past the highest filter, 3.
    const Case cases[] = {
        { "too few fields", "15\t0123\t10100001\tQEL\n" },
        { "id not a number", "x5\t0123\t10100001\t10100000\tQEL\n" },
        { "filter out of range", "15\t4\t10100001\t10100000\tQEL\n" },
        { "capabilities too short", "15\t3\t1010\t10100000\tQEL\n" },
        { "defaults not digits", "15\t3\t10100001\t1010000x\tQEL\n" },
        { "empty name", "15\t3\t10100001\t10100000\t\n" },
        { "id too long", "1234567890\t3\t10100001\t10100000\tQEL\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        // The broken line stands before the good one, which shows that parsing goes on after a bad
        // line.
        const Platform::GaugeBroker broker
            = Platform::GaugeBroker::Parse(std::string(c.line) + "11\t3\t10100001\t10100000\tQEL DM-3100\n", &problems);
        EXPECT_EQ(IdsFor(broker, 3), std::vector<long> { 11 }) << "the good line after it is kept";
        EXPECT_EQ(problems.size(), 1u);
    }
}

TEST(GaugeBroker, MissingEmptyOrDamagedFileGivesAnEmptyManager)
{
    char folder[] = "/tmp/qel-gauge-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/MeasuringDevices.txt";
    Platform::SetGaugeDeviceFile(path);
    std::string problem;
    Platform::GaugeBrokerPtr broker = Platform::GetGaugeBroker(&problem);
    // Even without a file the caller gets an object, an empty one, and learns the reason from the
    // problem text.
    ASSERT_NE(broker, nullptr);
    EXPECT_TRUE(broker->IsEmpty());
    EXPECT_NE(problem.find("missing"), std::string::npos) << problem;

    std::ofstream(path) << "";
    broker = Platform::GetGaugeBroker(&problem);
    ASSERT_NE(broker, nullptr);
    EXPECT_TRUE(broker->IsEmpty());
    EXPECT_NE(problem.find("no device"), std::string::npos) << problem;

    std::ofstream(path) << kFile;
    broker = Platform::GetGaugeBroker(&problem);
    EXPECT_EQ(IdsFor(*broker, 3).size(), 3u) << "a changed file is read again";
    // The text of the failure before must be cleared by a successful read.
    EXPECT_TRUE(problem.empty()) << problem;
    // Comparing the pointers shows that the same object is handed out again.
    EXPECT_EQ(Platform::GetGaugeBroker(), broker) << "an unchanged file is not read again";

    // The path is held outside this test, so it is set again before the file and its folder go.
    Platform::SetGaugeDeviceFile(std::string());
    std::remove(path.c_str());
    rmdir(folder);
}

TEST(GaugeBroker, DefaultFileLiesInTheServerRoot)
{
    // The variable must be read at the time of the call for the next line to see this value.
    setenv("PALINDO_SERVER_ROOT", "/srv/palindo", 1);
    EXPECT_EQ(Platform::DefaultGaugeDeviceFile(), "/srv/palindo/Devices/MeasuringDevices.txt");
    unsetenv("PALINDO_SERVER_ROOT");
}
