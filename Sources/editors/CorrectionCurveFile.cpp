/*
 * Converts curves to the lines of a correction file and back. Each curve is a block of a point
 * count, the points as fractions of 255, and a 256-entry table, enclosed by BEGIN and END. The
 * writer adds fixed trailer lines and the date, while the parser stops after the last curve block
 * and ignores what follows. Parsing gathers everything in a local array and hands it over only
 * when all blocks are good, so a caller gets either complete curves or emptied ones with a status
 * telling why.
 */
#include "editors/CorrectionCurveFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kTableLines = 256;
constexpr int kMaxPointsPerCurve = 256;

// Fixed lines after the curve blocks, as every consumer of the format expects them.
const char* const kTrailerHead[]
    = { "GENERIC_V3", "10000", "10000", "10000", "10000", "0", "0", "0", "", "", "1", "206", "600x600", "0" };
const char* const kTrailerTail[] = { "1", "1", "100", "120", "END" };

// Gives five decimals with a point: 128 / 255 scales to 50196 and becomes "0.50196". The value
// must not be negative, as the remainder would carry a sign of its own.
std::string FixedFraction(double value)
{
    char buffer[32];
    // The digits are formatted by hand so that no locale can put a decimal comma in.
    const long scaled = std::lround(value * 100000.0);
    std::snprintf(buffer, sizeof buffer, "%ld.%05ld", scaled / 100000, scaled % 100000);
    return buffer;
}

// An unreadable part counts as 0. notFinite (when given) is set for "nan", "inf" and numbers beyond a double.
double ReadNumber(const std::string& text, bool* notFinite = nullptr)
{
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0.0;
    std::string copy = text.substr(start);
    // A decimal comma is accepted on reading, and a leading plus is dropped because from_chars
    // does not take one. Text after the number is ignored.
    for (char& c : copy) {
        if (c == ',')
            c = '.';
    }
    if (!copy.empty() && copy[0] == '+')
        copy.erase(0, 1);
    double value = 0.0;
    const auto result = std::from_chars(copy.data(), copy.data() + copy.size(), value);
    // Only ever set, never cleared, so one flag can collect the result of several calls.
    if (notFinite && (result.ec == std::errc::result_out_of_range || !std::isfinite(value)))
        *notFinite = true;
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

// Splits text into lines ended by LF or CRLF. A last line without an ending is still returned, and
// a final line break adds no empty line. Keeps a reference, so the text must outlive the reader.
class LineReader {
public:
    explicit LineReader(const std::string& text)
        : m_text(text)
    {
    }
    bool Next(std::string& line)
    {
        if (m_pos >= m_text.size())
            return false;
        std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string::npos)
            end = m_text.size();
        line.assign(m_text, m_pos, end - m_pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        m_pos = end + 1;
        return true;
    }

private:
    const std::string& m_text;
    std::size_t m_pos = 0;
};

bool StartsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

int ToValue(double fraction)
{
    // Truncation toward zero after adding 0.5, as the writer's five decimals round-trip with it.
    const double value = 255.0 * fraction + 0.5;
    // Written as a negated range so that a NaN fails it too; converting such a value, or one too
    // large for an int, would be undefined.
    if (!(value > -1e6 && value < 1e6))
        return 0;
    return static_cast<int>(value);
}

} // namespace

// The output comes first on the line: x 128 and y 64 give "0.25098 0.50196". Both parsers swap the
// two back.
std::string FormatCorrectionPointLine(int x, int y)
{
    return FixedFraction(y / 255.0) + " " + FixedFraction(x / 255.0);
}

std::pair<int, int> ParseCorrectionPointLine(const std::string& line)
{
    const std::size_t space = line.find(' ');
    const std::string first = space == std::string::npos ? line : line.substr(0, space);
    const std::string second = space == std::string::npos ? std::string() : line.substr(space + 1);
    return { ToValue(ReadNumber(second)), ToValue(ReadNumber(first)) };
}

// Leaves point untouched when it returns false. A line with only "0.5" is accepted as x 0 and y
// 128, since the absent input counts as 0.
bool ParseCorrectionPointLineInRange(const std::string& line, std::pair<int, int>& point)
{
    const std::size_t space = line.find(' ');
    const std::string first = space == std::string::npos ? line : line.substr(0, space);
    const std::string second = space == std::string::npos ? std::string() : line.substr(space + 1);
    bool notFinite = false;
    const double output = ReadNumber(first, &notFinite);
    const double input = ReadNumber(second, &notFinite);
    // An unreadable part counts as 0 (a short line stays readable); a number beyond 0..1 does not.
    const auto inRange = [](double value) { return value >= 0.0 && value <= 1.0; };
    if (notFinite || !inRange(output) || !inRange(input))
        return false;
    point = { ToValue(input), ToValue(output) };
    return true;
}

std::string FormatCorrectionCurveFile(
    const std::array<CorrectionCurveData, kCorrectionCurveCount>& curves, const std::string& date)
{
    std::string out;
    auto line = [&out](const std::string& text) {
        out += text;
        out += "\r\n";
    };
    line("CC06");
    for (const CorrectionCurveData& curve : curves) {
        line("BEGIN");
        line(std::to_string(curve.points.size()));
        for (const auto& point : curve.points)
            line(FormatCorrectionPointLine(point.first, point.second));
        for (int i = 0; i < kTableLines; ++i)
            line(std::to_string(i) + " " + std::to_string(curve.table[i]));
        line("END");
    }
    for (const char* text : kTrailerHead)
        line(text);
    line(date);
    for (const char* text : kTrailerTail)
        line(text);
    // These closing blocks are the same for any curves; nothing in them depends on the data passed
    // in.
    for (int block = 0; block < kCorrectionCurveCount; ++block) {
        for (const char* text : { "BEGIN", "1", "0", "255", "0" })
            line(text);
        for (int i = 0; i < 33; ++i)
            line("0");
        line("END");
    }
    line("0");
    return out;
}

CorrectionFileStatus ParseCorrectionCurveFile(
    const std::string& text, std::array<CorrectionCurveData, kCorrectionCurveCount>& curves)
{
    curves = {};
    LineReader reader(text);
    std::string line;
    if (!reader.Next(line) || !StartsWith(line, "CC06"))
        return CorrectionFileStatus::BadMagic;
    // Filled in place of curves, so a file that breaks off halfway never leaves a partial result
    // with the caller.
    std::array<CorrectionCurveData, kCorrectionCurveCount> read;
    auto fail = [&curves](CorrectionFileStatus status) {
        curves = {};
        return status;
    };
    for (CorrectionCurveData& curve : read) {
        if (!reader.Next(line))
            return fail(CorrectionFileStatus::Truncated);
        if (!StartsWith(line, "BEGIN"))
            return fail(CorrectionFileStatus::BadBlock);
        if (!reader.Next(line))
            return fail(CorrectionFileStatus::Truncated);
        // A line that is not a number gives 0 and is refused by the lower limit, as a curve needs
        // its two ends.
        const long count = std::strtol(line.c_str(), nullptr, 10);
        if (count < 2 || count > kMaxPointsPerCurve)
            return fail(CorrectionFileStatus::BadBlock);
        for (long k = 0; k < count; ++k) {
            if (!reader.Next(line))
                return fail(CorrectionFileStatus::Truncated);
            std::pair<int, int> point;
            if (!ParseCorrectionPointLineInRange(line, point))
                return fail(CorrectionFileStatus::OutOfRange);
            curve.points.push_back(point);
        }
        for (int i = 0; i < kTableLines; ++i) {
            if (!reader.Next(line))
                return fail(CorrectionFileStatus::Truncated);
            // One blank line is tolerated between the points and the table; the next line is then
            // taken as entry 0.
            if (i == 0 && line.empty() && !reader.Next(line))
                return fail(CorrectionFileStatus::Truncated);
            // The entry is placed by its position in the file; the index written before the space
            // is not checked. A line without a space is passed over and sets nothing.
            const std::size_t space = line.find(' ');
            if (space != std::string::npos)
                curve.table[i] = static_cast<std::uint8_t>(std::strtol(line.c_str() + space + 1, nullptr, 10));
        }
        if (!reader.Next(line))
            return fail(CorrectionFileStatus::Truncated);
        if (!StartsWith(line, "END"))
            return fail(CorrectionFileStatus::BadBlock);
    }
    curves = std::move(read);
    return CorrectionFileStatus::Ok;
}
