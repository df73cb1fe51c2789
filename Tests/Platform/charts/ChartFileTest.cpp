// The chart file reader: which device kind a chart names, what a damaged, empty, huge or missing file gives, the
// reader's cache, and the path rules that find a control strip's chart file.
#include "Platform/charts/ChartFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Builds a small CGATS text. The header goes in right after the first line and must bring its own
// line ends. The stated number of sets matches the rows written, so a case is malformed only
// through what it changes.
std::string Chart(const std::string& header, int sets = 2)
{
    std::string text = "CGATS.17\n" + header
        + "NUMBER_OF_FIELDS\t2\nBEGIN_DATA_FORMAT\nSAMPLE_ID\tLAB_L\n"
          "END_DATA_FORMAT\nNUMBER_OF_SETS\t"
        + std::to_string(sets) + "\nBEGIN_DATA\n";
    for (int i = 0; i < sets; ++i)
        text += std::to_string(i + 1) + "\t50.0\n";
    return text + "END_DATA\n";
}

} // namespace

TEST(ChartFile, ParsesTheDeviceKindOrSaysWhyNot)
{
    struct Case {
        const char* name;
        std::string bytes;
        Platform::ChartStatus status;
        int kind;
    };
    // The second case shows that letter case and text after the model do not matter: "qel dm-3300
    // rev b" still gives 13. The truncated case stops at 120 characters; the lines before
    // NUMBER_OF_SETS take 108, so the cut falls inside that keyword and no data follows. The huge
    // case is one byte over the limit, the smallest size that must be refused.
    const Case cases[] = {
        { "instrument we know", Chart("INSTRUMENTATION\t\"QEL DM-4200\"\n"), Platform::ChartStatus::Ok, 15 },
        { "instrument in other letter case", Chart("INSTRUMENTATION\t\"qel dm-3300 rev b\"\n"),
            Platform::ChartStatus::Ok, 13 },
        { "kind keyword wins over the instrument",
            Chart("INSTRUMENTATION\t\"QEL DM-4200\"\nMEASURING_DEVICE_KIND\t\"20\"\n"), Platform::ChartStatus::Ok, 20 },
        { "unknown instrument", Chart("INSTRUMENTATION\t\"Other Meter\"\n"), Platform::ChartStatus::NoDeviceKind, -1 },
        { "kind keyword not a number", Chart("MEASURING_DEVICE_KIND\t\"x\"\n"), Platform::ChartStatus::NoDeviceKind,
            -1 },
        { "empty", "", Platform::ChartStatus::Empty, -1 },
        { "not CGATS", "hello world\n", Platform::ChartStatus::Malformed, -1 },
        { "header only", "CGATS.17\nINSTRUMENTATION\t\"QEL DM-4200\"\n", Platform::ChartStatus::Malformed, -1 },
        { "truncated data", Chart("INSTRUMENTATION\t\"QEL DM-4200\"\n").substr(0, 120),
            Platform::ChartStatus::Malformed, -1 },
        { "include directive", ".INCLUDE \"/etc/passwd\"\n" + Chart("INSTRUMENTATION\t\"QEL DM-4200\"\n"),
            Platform::ChartStatus::Malformed, -1 },
        // Found by the fuzz target: a count given again within a table made the image library's parser read past
        // the rows it had sized, and the program ended.
        { "field count given again in a table",
            "CGATS.17\nINSTRUMENTATION\t\"QEL DM-42008\"\nMEASURING_DEVICE_KIND\t\"20\"\nNUMBER_OF_FIELDS\t2\n"
            "BEGIN_DATA_FORMAT\nSAMPLE_ID\tRGB_R\nEND_DATA_FORMAT\nNUMBER_OF_SETS\t1\nNUMBER_OF_FIELDS\t4\n"
            "BEGA_FORMAT\nNUMBER_OF_SETS\t2\nBEGIN_DATA\n1\t0.0\t-2C,0\n2\t5CEgQT\xff\xff\xff\xffN\xa3" "0",
            Platform::ChartStatus::Malformed, -1 },
        { "huge", std::string(static_cast<size_t>(Platform::kMaxChartFileBytes) + 1, ' '),
            Platform::ChartStatus::TooLarge, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so a device kind cannot carry over from the case before.
        // Every failure must leave -1.
        Platform::ChartInfo info;
        EXPECT_EQ(Platform::ParseChartText(c.bytes, info), c.status);
        EXPECT_EQ(info.deviceKind, c.kind);
    }
}

TEST(ChartFile, PathRules)
{
    struct Case {
        const char* name;
        std::string folder, strip;
        std::string list, check;
    };
    // The two functions differ only for a name with both endings: a.eps.tif becomes a.eps.it8 for
    // the list, while the job check replaces both and gives a.it8.it8. The name is always joined
    // with a forward slash, even after a Windows folder or an empty one.
    const Case cases[] = {
        { "tif in a ControlStrip folder", "C:\\Data\\ControlStrip", "x.tif", "C:\\Data\\ControlCharts/x.it8",
            "C:\\Data\\ControlCharts/x.it8" },
        { "eps", "/srv/ControlStrip", "x.eps", "/srv/ControlCharts/x.it8", "/srv/ControlCharts/x.it8" },
        { "both endings: the list only replaces .tif", "/srv/ControlStrip", "a.eps.tif", "/srv/ControlCharts/a.eps.it8",
            "/srv/ControlCharts/a.it8.it8" },
        { "every ControlStrip replaced", "/ControlStrip/x/ControlStrip", "y.tif",
            "/ControlCharts/x/ControlCharts/y.it8", "/ControlCharts/x/ControlCharts/y.it8" },
        { "no folder", "", "y.tif", "/y.it8", "/y.it8" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Platform::ChartPathForStripList(c.folder, c.strip), c.list);
        EXPECT_EQ(Platform::ChartPathForJobCheck(c.folder, c.strip), c.check);
    }
}

TEST(ChartFile, ReaderKeepsWhatItReadUntilTheFileChanges)
{
    // mkdtemp writes the final name over the X characters, so this has to be an array that can be
    // changed and not a pointer to a literal.
    char folder[] = "/tmp/qel-charts-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/a.it8";
    Platform::ChartReader reader;
    // The failed read comes first on purpose: the next one must find the file, so a miss may not
    // be remembered.
    EXPECT_NE(reader.ReadChartFile(path), 0);
    EXPECT_EQ(reader.GetLastStatus(), Platform::ChartStatus::Missing);

    // The temporary stream is destroyed at the end of the statement, which writes and closes the
    // file before the reader opens it.
    std::ofstream(path) << Chart("INSTRUMENTATION\t\"QEL DM-4200\"\n");
    ASSERT_EQ(reader.ReadChartFile(path), 0) << "a file that was missing is looked for again";
    EXPECT_EQ(reader.GetDeviceKind(), 15);

    // The third row makes the text 5 bytes longer than before, 7 for the row less 2 for the
    // shorter model name. The file thus differs in size even if both writes get the same time
    // stamp.
    std::ofstream(path) << Chart("INSTRUMENTATION\t\"QEL ST-50\"\n", 3);
    ASSERT_EQ(reader.ReadChartFile(path), 0);
    EXPECT_EQ(reader.GetDeviceKind(), 20) << "a changed file is read again";

    std::ofstream(path) << "garbage";
    EXPECT_NE(reader.ReadChartFile(path), 0);
    EXPECT_EQ(reader.GetLastStatus(), Platform::ChartStatus::Malformed);
    std::remove(path.c_str());
    // Deleting the file changes nothing by itself. The status belongs to the last read and becomes
    // Missing only with the next one.
    EXPECT_EQ(reader.GetLastStatus(), Platform::ChartStatus::Malformed);
    EXPECT_NE(reader.ReadChartFile(path), 0);
    EXPECT_EQ(reader.GetLastStatus(), Platform::ChartStatus::Missing);
    rmdir(folder);
}
