// The GPS data files: field readers and writers, and the conversion of the installed source list into the
// place and country lists (on the committed hand-made source in Tests/core/gps).
#include "core/GeoPlaceFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {

// A file that cannot be opened reads as an empty string, so a missing list shows up as a failed
// comparison.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Splits at CR only. An LF would stay in the text and break the comparison, and text after the
// last CR fails the check below instead of being returned as a line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
        } else
            line += c;
    }
    EXPECT_TRUE(line.empty()) << "every line ends with CR";
    return lines;
}

std::string FixtureSource()
{
    return std::string(qeltest::SourceDir()) + "/Tests/core/gps/geo_id_utf8.txt";
}

// Sends both lists into a temporary folder, so the committed source is only read and each test
// starts without lists.
class GeoConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qel-geo-XXXXXX";
        m_folder = mkdtemp(pattern);
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }
    std::string Path(const char* name) const { return m_folder + "/" + name; }
    long Convert(const std::string& source)
    {
        return GeoFiles::ConvertSourceFile(source, Path("Country.txt"), Path("GeoID.txt"));
    }

    std::string m_folder;
};

// Two header lines open each list. The second one fixes the column order that the expected lines
// below rely on when they skip empty titles with tabs.
const char* const kCountryHeader[] = { "#Country.txt\tv1.0",
    "#Country\tTitel_en\tTitel_de\tTitel_es\tTitel_fr\tTitel_it\tTitel_ja\tTitel_zh\tTitel_nl\tTitel_pt\tTitel_cs"
    "\tTitel_pl\tTitel_tr\tTitel_ru" };
const char* const kPlaceHeader[] = { "#GeoID.txt\tv1.0",
    "#lat\tlon\tCountry\tSubregion\tTitel\tTitel_en\tTitel_de\tTitel_es\tTitel_fr\tTitel_it\tTitel_ja\tTitel_zh"
    "\tTitel_nl\tTitel_pt\tTitel_cs\tTitel_pl\tTitel_tr\tTitel_ru" };

} // namespace

// All fields of a case are read through one cursor, so each result also depends on where the read
// before it stopped. A tab is passed over, but a line end is not: in "a\tb\rc\td" the cursor stays
// at the CR and further reads give empty fields.
TEST(GeoFieldTest, ReadTextFieldStopsAtTabAndLineEnd)
{
    const std::string longField(300, 'a');
    // 254 + 2 = 256 bytes is one over the limit. A cut at 255 would split the letter, so the field
    // ends at 254. In both long cases the rest is skipped up to the tab, and "next" is read whole.
    const std::string longUtf8 = std::string(254, 'a') + "\xc3\xa4"; // the two-byte letter would end at 256
    struct Case {
        const char* name;
        std::string data;
        std::vector<std::string> fields;
    } cases[] = {
        { "plain fields", "ab\tcd\tef", { "ab", "cd", "ef" } },
        { "NULL reads as empty", "NULL\tx\tNULLx", { "", "x", "NULLx" } },
        { "line end stops every further field", "a\tb\rc\td", { "a", "b", "", "" } },
        { "LF stops too", "a\nb", { "a", "" } },
        { "empty fields", "\t\tz", { "", "", "z" } },
        { "long field cut to 255 bytes", longField + "\tnext", { std::string(255, 'a'), "next" } },
        { "cut keeps whole characters", longUtf8 + "\tnext", { std::string(254, 'a'), "next" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* cursor = c.data.data();
        const char* end = cursor + c.data.size();
        for (const std::string& expected : c.fields)
            EXPECT_EQ(expected, GeoFiles::ReadTextField(cursor, end));
        EXPECT_LE(cursor, end);
    }
}

// A bad character does not stop the cursor: "12.3x\ty" fails with value 0 but leaves it on 'y', so
// the next field can still be read. An empty field counts as 0 and succeeds. In "1.2.3" the second
// point is passed over and the digits go on as decimals, giving 1.23. The 23 digits of the last
// case exceed a 64-bit integer.
TEST(GeoFieldTest, ParseNumberFieldReadsDecimalsAndRejectsOtherCharacters)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
        char next; // the byte the cursor stands on afterwards, 0 for the end
    } cases[] = {
        { "48.125\tx", true, 48.125, 'x' },
        { "48,5\tx", true, 48.5, 'x' },
        { "-33.87\r", true, -33.87, '\r' },
        { "\tx", true, 0.0, 'x' },
        { "12.3x\ty", false, 0.0, 'y' },
        { "+5\t", false, 0.0, 0 },
        { "1-2", false, 0.0, 0 },
        { "1.2.3", true, 1.23, 0 },
        { "7", true, 7.0, 0 },
        { "12345678901234567890123", true, 12345678901234567890123.0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string data = c.text;
        const char* cursor = data.data();
        const char* end = cursor + data.size();
        // Starts at -1 so that the 0 expected after a failure must have been written by the call.
        double value = -1;
        EXPECT_EQ(c.ok, GeoFiles::ParseNumberField(cursor, end, value));
        // The tolerance is relative, so an expected 0 has to match exactly.
        EXPECT_NEAR(c.value, value, std::abs(c.value) * 1e-12);
        EXPECT_EQ(c.next, cursor < end ? *cursor : 0);
    }
}

// Tabs are removed only directly before the line end, so an empty field between two filled ones
// would keep its column. CR LF becomes a single CR, the line end of both lists.
TEST(GeoFieldTest, EndLineDropsEmptyTrailingFields)
{
    std::string line = "a\tb\t\t\t\r";
    GeoFiles::EndLine(line);
    EXPECT_EQ("a\tb\r", line);
    std::string crlf = "x\t\r\n";
    GeoFiles::EndLine(crlf);
    EXPECT_EQ("x\r", crlf);
    std::string open = "x\t";
    GeoFiles::EndLine(open);
    EXPECT_EQ("x\t", open) << "without a line end nothing changes";
}

// Compares whole lists, so the order of lines counts as well as their content. Empty titles inside
// a line keep their tabs: the seven tabs after "The Netherlands" lead past six empty columns to
// Titel_nl. Empty columns at the end are missing altogether.
TEST_F(GeoConversionTest, FixtureKeepsTownsCountriesAndLandmarksByTheRules)
{
    ASSERT_EQ(GeoFiles::kConvertOk, Convert(FixtureSource()));
    const std::vector<std::string> expectedCountries = { kCountryHeader[0], kCountryHeader[1],
        "DE\tGermany\tDeutschland\tAlemania\tAllemagne\t\t\t\t\t\t\t\t\t\xd0\x93\xd0\xb5\xd1\x80\xd0\xbc\xd0\xb0\xd0"
        "\xbd\xd0\xb8\xd1\x8f",
        "US\tUnited States\tVereinigte Staaten", "NL\tThe Netherlands\t\t\t\t\t\t\tNederland", "FR\tFrance\tFrankreich",
        "GH\tGhana" };
    EXPECT_EQ(expectedCountries, Lines(ReadFile(Path("Country.txt"))));

    const std::vector<std::string> expectedPlaces = { kPlaceHeader[0], kPlaceHeader[1],
        "48.13743\t11.57549\tDE\t02\tM\xc3\xbcnchen\tMunich\tM\xc3\xbcnchen\t\t\tMonaco di Baviera",
        "48.37154\t10.89851\tDE\t02\tAugsburg\tAugsburg", "50.73438\t7.09549\tDE\t07\tBonn\tBonn",
        "39.80172\t-89.64371\tUS\tIL\tSpringfield\tSpringfield\tSpringfield",
        "41.85003\t-87.65005\tUS\tIL\tChicago, Illinois\tChicago, Illinois", "40.0\t-89.0\tUS\tIL\tIllinois\tIllinois",
        "18.4\t-77.2\tJM\t08\tSt. Ann parish, Jamaica\tSt. Ann parish, Jamaica",
        "48.85826\t2.2945\tFR\tA8\tTour Eiffel\tEiffel Tower\tEiffelturm", "5.55602\t-0.1969\tGH\t01\tAccra\tAccra",
        "5.6698\t-0.01657\tGH\t02\tTema\tTema",
        "52.37403\t4.88969\tNL\t07\tAmsterdam\tAmsterdam\t\t\t\t\t\t\tAmsterdam" };
    EXPECT_EQ(expectedPlaces, Lines(ReadFile(Path("GeoID.txt"))));
}

// The source has a single header line, ended here by CR LF, and that line must not be taken for a
// record.
TEST_F(GeoConversionTest, HeaderOnlySourceGivesHeaderOnlyLists)
{
    WriteFile(Path("source.txt"), "header line\r\n");
    ASSERT_EQ(GeoFiles::kConvertOk, Convert(Path("source.txt")));
    EXPECT_EQ(
        (std::vector<std::string> { kCountryHeader[0], kCountryHeader[1] }), Lines(ReadFile(Path("Country.txt"))));
    EXPECT_EQ((std::vector<std::string> { kPlaceHeader[0], kPlaceHeader[1] }), Lines(ReadFile(Path("GeoID.txt"))));
}

TEST_F(GeoConversionTest, OverlongPlaceLineIsLeftOut)
{
    std::string record(39, '\t');
    std::string fields[39];
    fields[2] = "Longtown";
    // The columns count from 1 here, hence the subtraction. Five titles of 255 bytes make 1275
    // bytes before any other field.
    for (int column : { 4, 5, 6, 7, 8 }) // five titles of 255 bytes make a line of more than 1024 bytes
        fields[column - 1] = std::string(255, 'x');
    fields[24] = "10.5";
    fields[25] = "20.5";
    fields[26] = "city";
    fields[29] = "DE";
    std::string line;
    for (const std::string& field : fields)
        line += field + "\t";
    // The second record puts 21 tabs after field 3, so "1" lands in field 24, the same latitude
    // field as above. It ends at field 29, and the fields it lacks read as empty, here the region.
    // It proves that leaving out the long line does not end the conversion.
    WriteFile(Path("source.txt"),
        "header\n" + line + "\nx\tx\tShort\tShort" + std::string(21, '\t') + "1\t2\tcity\t\t\tDE\n");
    ASSERT_EQ(GeoFiles::kConvertOk, Convert(Path("source.txt")));
    const std::vector<std::string> places = Lines(ReadFile(Path("GeoID.txt")));
    ASSERT_EQ(3u, places.size());
    EXPECT_EQ("1\t2\tDE\t\tShort\tShort", places[2]);
}

// The old texts serve as markers: after four failed calls both files must still hold them. Neither
// list may therefore be replaced before both new ones have been written, or a failure of one would
// leave a mixed pair.
TEST_F(GeoConversionTest, FailuresReportACodeAndLeaveTheOldListsInPlace)
{
    WriteFile(Path("Country.txt"), "old countries");
    WriteFile(Path("GeoID.txt"), "old places");
    WriteFile(Path("empty.txt"), "");

    EXPECT_EQ(GeoFiles::kConvertNoSource, Convert(Path("missing.txt")));
    EXPECT_EQ(GeoFiles::kConvertEmptySource, Convert(Path("empty.txt")));
    // A place list that cannot be written leaves the country list as it was too.
    EXPECT_EQ(GeoFiles::kConvertPlaceWriteFailed,
        GeoFiles::ConvertSourceFile(FixtureSource(), Path("Country.txt"), Path("no-such-folder/GeoID.txt")));
    EXPECT_EQ(GeoFiles::kConvertCountryWriteFailed,
        GeoFiles::ConvertSourceFile(FixtureSource(), Path("no-such-folder/Country.txt"), Path("GeoID.txt")));
    EXPECT_EQ("old countries", ReadFile(Path("Country.txt")));
    EXPECT_EQ("old places", ReadFile(Path("GeoID.txt")));
    // No temporary file is left behind.
    EXPECT_EQ(0, std::system(("test $(ls '" + m_folder + "' | wc -l) -eq 3").c_str()));
}
