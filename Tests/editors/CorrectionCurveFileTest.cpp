// The correction curve file: layout as written, point lines in any locale, and files cut short or broken.
#include "editors/CorrectionCurveFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>

namespace {

// Identity curves: the two corner points and a table that maps each input to itself, for example
// 100 to 100. Points and table are filled separately because the writer puts out both.
std::array<CorrectionCurveData, kCorrectionCurveCount> StraightCurves()
{
    std::array<CorrectionCurveData, kCorrectionCurveCount> curves;
    for (auto& curve : curves) {
        curve.points = { { 0, 0 }, { 255, 255 } };
        for (int i = 0; i < 256; ++i)
            curve.table[i] = static_cast<std::uint8_t>(i);
    }
    return curves;
}

// Splits at CR LF and leaves the line ends out. An empty line is kept as an empty string, so
// indexes count real file lines. The text is expected to end in CR LF, as the writer's does, and
// then no extra element follows the last line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(CorrectionCurveFile, DefaultCurvesGiveTheDocumentedLayout)
{
    const std::string text = FormatCorrectionCurveFile(StraightCurves(), "12-14-26");
    const auto lines = Lines(text);
    // One magic line, then seven blocks of 261 lines. A block is BEGIN, the count, two points, 256
    // table lines and END, which is 1 + 1 + 2 + 256 + 1. With the rest, 1 + 1827 + 20 + 273 + 1
    // gives 2122 lines.
    ASSERT_EQ(1u + 7 * (2 + 259) + 20 + 273 + 1, lines.size());
    EXPECT_EQ("CC06", lines[0]);
    EXPECT_EQ("BEGIN", lines[1]);
    EXPECT_EQ("2", lines[2]);
    EXPECT_EQ("0.00000 0.00000", lines[3]);
    EXPECT_EQ("1.00000 1.00000", lines[4]);
    EXPECT_EQ("0 0", lines[5]);
    EXPECT_EQ("255 255", lines[260]);
    EXPECT_EQ("END", lines[261]);
    // The first line after the END of the seventh block: 1 + 7 * 261 = 1828. The indexes below
    // count from there, and the END at 19 closes this part of 20 lines.
    const std::size_t trailer = 1 + 7 * 261;
    EXPECT_EQ("GENERIC_V3", lines[trailer]);
    EXPECT_EQ("", lines[trailer + 8]);
    EXPECT_EQ("600x600", lines[trailer + 12]);
    // The date is written exactly as the caller passed it in.
    EXPECT_EQ("12-14-26", lines[trailer + 14]);
    EXPECT_EQ("END", lines[trailer + 19]);
    EXPECT_EQ("0", lines.back());
    // The last line end sits at the very end of the text, so the final "0" is a complete line too.
    EXPECT_EQ(text.size() - 2, text.rfind("\r\n"));
}

TEST(CorrectionCurveFile, PointLinesRoundTripEveryValueAndIgnoreTheLocale)
{
    // The output stands first in the line and the input second, the reverse of the pair. 0.25098 *
    // 255 is 63.9999 and 0.50196 * 255 is 127.9998, so the values must be rounded: cutting them
    // off would give 63 and 127.
    EXPECT_EQ(std::make_pair(64, 128), ParseCorrectionPointLine("0.50196 0.25098"));
    for (int v = 0; v < 256; ++v) {
        // v and 255 - v differ for each v, so a swap of input and output cannot go unnoticed.
        const auto back = ParseCorrectionPointLine(FormatCorrectionPointLine(v, 255 - v));
        ASSERT_EQ(v, back.first);
        ASSERT_EQ(255 - v, back.second);
    }
    // With a null pointer setlocale only asks. The answer is copied because a later setlocale call
    // may overwrite the string it points to.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // Skipped where the German locale is not installed. Under it printf and strtod would use a
    // decimal comma, yet the writer must still put a point and the reader must take both.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_EQ("0.50196 0.50196", FormatCorrectionPointLine(128, 128));
        EXPECT_EQ(std::make_pair(128, 128), ParseCorrectionPointLine("0.50196 0.50196"));
        EXPECT_EQ(std::make_pair(128, 128), ParseCorrectionPointLine("0,50196 0,50196"));
    }
    // The locale belongs to the whole process, so leaving it changed would affect the tests that
    // follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CorrectionCurveFile, ParsesWhatItWrites)
{
    auto curves = StraightCurves();
    // Only the points change and the table stays straight, so the comparison below holds just if
    // the reader takes the points from their own lines and does not work them out from the table.
    curves[3].points = { { 0, 0 }, { 64, 128 }, { 200, 180 }, { 255, 255 } };
    std::array<CorrectionCurveData, kCorrectionCurveCount> read;
    ASSERT_EQ(CorrectionFileStatus::Ok, ParseCorrectionCurveFile(FormatCorrectionCurveFile(curves, "01-02-03"), read));
    for (int c = 0; c < kCorrectionCurveCount; ++c)
        EXPECT_EQ(curves[c].points, read[c].points) << c;
    // Bare line feeds are read too.
    std::string lf = FormatCorrectionCurveFile(curves, "01-02-03");
    // Each pass removes one CR, so the search from the start ends when no pair is left.
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);
    ASSERT_EQ(CorrectionFileStatus::Ok, ParseCorrectionCurveFile(lf, read));
    EXPECT_EQ(curves[3].points, read[3].points);
}

// Changes the first match only, which for a corner point lies in the first block. The text must
// contain it, since replace throws for a position of npos.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Each point line lies on the curve: a value beyond 0..1 is refused, never dropped (a curve left without its
// points would be written back as a file that no reader takes).
TEST(CorrectionCurveFile, PointValuesOutsideZeroToOneAreRefused)
{
    struct Case {
        const char* name;
        const char* line;
        bool accepted;
    };
    // The check applies to the number as read, not to the rounded value: 1.00001 * 255 is
    // 255.00255 and would round to a valid 255, yet the line is refused.
    const Case cases[] = {
        { "corners", "0.00000 1.00000", true },
        { "middle", "0.50196 0.25098", true },
        { "unreadable counts as zero", "x 1.00000", true },
        { "one input only", "0.50000", true },
        { "just above one", "1.00001 0.50000", false },
        { "negative input", "0.50000 -0.00400", false },
        { "large", "255 255", false },
        { "infinite", "inf 0.5", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1, outside the value range, so an accepted line that left the point unset
        // would show below.
        std::pair<int, int> point { -1, -1 };
        EXPECT_EQ(c.accepted, ParseCorrectionPointLineInRange(c.line, point));
        if (c.accepted) {
            EXPECT_EQ(ParseCorrectionPointLine(c.line), point);
        }
    }
}

// The writer puts the table right after the points; a file with an empty line between them reads the same.
TEST(CorrectionCurveFile, AnEmptyLineAfterThePointsIsReadToo)
{
    auto curves = StraightCurves();
    curves[2].points = { { 0, 0 }, { 100, 60 }, { 255, 255 } };
    const std::string written = FormatCorrectionCurveFile(curves, "01-02-03");
    EXPECT_EQ(std::string::npos, written.find("\r\n\r\n0 0\r\n")) << "no gap after the points";
    std::string gapped = written;
    // After the insert, at stands on the new line end. Moving on by 4 passes that and the old one,
    // so the search goes on at "0 0" and does not find the same place again.
    for (std::size_t at = 0; (at = gapped.find("\r\n0 0\r\n", at)) != std::string::npos; at += 4)
        gapped.insert(at, "\r\n");
    // Without this check the test would pass even if no gap had been inserted.
    ASSERT_NE(gapped, written);
    // The list needs one element type. written is const and gapped is not, hence the cast.
    for (const std::string* text : { &written, static_cast<const std::string*>(&gapped) }) {
        std::array<CorrectionCurveData, kCorrectionCurveCount> read;
        ASSERT_EQ(CorrectionFileStatus::Ok, ParseCorrectionCurveFile(*text, read));
        for (int c = 0; c < kCorrectionCurveCount; ++c)
            EXPECT_EQ(curves[c].points, read[c].points) << c;
        // The last entry shows that the table was read to its end and was not one line short
        // because of the gap.
        EXPECT_EQ(255, read[2].table[255]);
    }
}

TEST(CorrectionCurveFile, BrokenFilesFailAndGiveNoCurves)
{
    const std::string good = FormatCorrectionCurveFile(StraightCurves(), "01-02-03");
    // The first BEGIN is at offset 6, right after the magic line, so a search from 10 finds that
    // of the second block.
    const std::size_t secondBlock = good.find("BEGIN", 10);
    std::string extraPoint = good;
    // The point line has 15 characters and its line end 2, so 17 is the start of the next line.
    // The count above still says two points.
    extraPoint.insert(good.find("1.00000 1.00000") + 17, "0.50000 0.50000\r\n");
    // The huge count is refused as BadBlock although the text also ends there, so the count is
    // judged before any points are read. For nan both "below 0" and "above 1" are false, so the
    // range test must ask whether the value lies inside.
    const struct {
        const char* name;
        std::string text;
        CorrectionFileStatus expected;
    } cases[] = {
        { "empty", "", CorrectionFileStatus::BadMagic },
        { "wrong magic", "CC05\r\n" + good.substr(6), CorrectionFileStatus::BadMagic },
        { "magic only", "CC06\r\n", CorrectionFileStatus::Truncated },
        { "cut before a count", good.substr(0, secondBlock + 7), CorrectionFileStatus::Truncated },
        { "cut inside the table", good.substr(0, good.find("100 100")), CorrectionFileStatus::Truncated },
        { "cut before the last END", good.substr(0, good.find("GENERIC") - 5), CorrectionFileStatus::Truncated },
        { "no BEGIN", "CC06\r\nBEGON\r\n", CorrectionFileStatus::BadBlock },
        { "huge count", "CC06\r\nBEGIN\r\n99999999\r\n", CorrectionFileStatus::BadBlock },
        { "negative count", "CC06\r\nBEGIN\r\n-3\r\n", CorrectionFileStatus::BadBlock },
        { "more point lines than counted", extraPoint, CorrectionFileStatus::BadBlock },
        { "output above one", Replaced(good, "1.00000 1.00000", "1.50000 1.00000"), CorrectionFileStatus::OutOfRange },
        { "input above one", Replaced(good, "1.00000 1.00000", "1.00000 2.00000"), CorrectionFileStatus::OutOfRange },
        { "negative value", Replaced(good, "0.00000 0.00000", "-0.25000 0.00000"), CorrectionFileStatus::OutOfRange },
        { "not a number", Replaced(good, "0.00000 0.00000", "nan 0.00000"), CorrectionFileStatus::OutOfRange },
        { "beyond a double", Replaced(good, "1.00000 1.00000", "1.00000 1e999"), CorrectionFileStatus::OutOfRange },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<CorrectionCurveData, kCorrectionCurveCount> read;
        EXPECT_EQ(c.expected, ParseCorrectionCurveFile(c.text, read));
        // Several cases break after a good start: in "cut before a count" the first block is
        // complete, but its curve must not be handed out either.
        for (const auto& curve : read)
            EXPECT_TRUE(curve.points.empty());
    }
}

} // namespace
