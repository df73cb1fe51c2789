/*
 * Works out which measuring device a control strip's chart is made for, and where that chart file
 * lies. The text is screened for constructs the parser must not meet, parsed by lcms2, and
 * searched for a kind: first the explicit number, then the instrument text. ReadChartFile adds the
 * checks on the file itself, and ChartReader puts a cache in front of it. The reader's device kind
 * belongs to its latest read, so it must be fetched before another path is read.
 */
#include "Platform/charts/ChartFile.h"

#include <lcms2.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace Platform {

namespace {

void QuietErrors(cmsContext, cmsUInt32Number, const char*)
{
    // Parse errors become the reader's own result; lcms2 has nothing to say on stderr.
}

struct ContextDeleter {
    void operator()(void* context) const { cmsDeleteContext(static_cast<cmsContext>(context)); }
};
struct HandleDeleter {
    void operator()(void* handle) const { cmsIT8Free(static_cast<cmsHANDLE>(handle)); }
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool HasIncludeDirective(const std::string& bytes)
{
    // The directive is sought in any letter case and anywhere in the text, so a comment or quoted
    // value that contains it refuses the chart too.
    return Lower(bytes).find(".include") != std::string::npos;
}

// The image library's parser sizes a table's rows by the field and set counts it has read when the data format
// or the data begins; a count given again within the same table changes them under the rows already sized, and
// the parser then reads past them (a damaged file could end the program). A chart gives each count once a table.
bool HasRepeatedTableCount(const std::string& bytes)
{
    std::istringstream lines(bytes);
    std::string line;
    // Both counts start over at END_DATA: two tables that each give NUMBER_OF_SETS once pass,
    // while two such lines before one END_DATA do not.
    int fields = 0, sets = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "END_DATA")
            fields = sets = 0;
        else if ((keyword == "NUMBER_OF_FIELDS" && ++fields > 1) || (keyword == "NUMBER_OF_SETS" && ++sets > 1))
            return true;
    }
    return false;
}

// A whole decimal number within the range device ids take.
bool ParseKind(const char* text, int& kind)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // White space after the digits is allowed, so "15 " gives 15 while "15x" fails. A number too
    // long for strtol comes back as the largest or smallest long, which the range check refuses.
    while (end && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (!end || *end != '\0' || value < 0 || value > 999999)
        return false;
    kind = static_cast<int>(value);
    return true;
}

} // namespace

const char* DescribeChartStatus(ChartStatus status)
{
    switch (status) {
    case ChartStatus::Ok:
        return "read";
    case ChartStatus::Missing:
        return "chart file missing or unreachable";
    case ChartStatus::Empty:
        return "chart file empty";
    case ChartStatus::TooLarge:
        return "chart file too large";
    case ChartStatus::Malformed:
        return "chart file malformed";
    case ChartStatus::NoDeviceKind:
        return "chart file names no known measuring device";
    }
    return "unknown";
}

// The text is lowered once and searched for each marker, so markers must be written in lower case.
// "DM-3100 rev 2" gives 11; an empty text contains none and gives -1.
int DeviceKindOfInstrument(const std::string& instrument)
{
    static const struct {
        const char* marker;
        int kind;
    } known[] = { { "dm-4200", 15 }, { "dm-3100", 11 }, { "dm-3300", 13 }, { "st-50", 20 }, { "is-7", 30 } };
    const std::string lower = Lower(instrument);
    for (const auto& entry : known) {
        if (lower.find(entry.marker) != std::string::npos)
            return entry.kind;
    }
    return -1;
}

ChartStatus ParseChartText(const std::string& bytes, ChartInfo& info)
{
    info = ChartInfo();
    if (bytes.empty())
        return ChartStatus::Empty;
    if (static_cast<long long>(bytes.size()) > kMaxChartFileBytes)
        return ChartStatus::TooLarge;
    if (HasIncludeDirective(bytes) || HasRepeatedTableCount(bytes))
        return ChartStatus::Malformed;
    // Declared before the IT8 handle so that it is destroyed after it: the handle lives in this
    // context.
    std::unique_ptr<void, ContextDeleter> context(cmsCreateContext(nullptr, nullptr));
    if (!context)
        return ChartStatus::Malformed;
    cmsSetLogErrorHandlerTHR(static_cast<cmsContext>(context.get()), QuietErrors);
    std::unique_ptr<void, HandleDeleter> it8(cmsIT8LoadFromMem(
        static_cast<cmsContext>(context.get()), bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
    if (!it8)
        return ChartStatus::Malformed;
    const auto handle = static_cast<cmsHANDLE>(it8.get());
    if (cmsIT8TableCount(handle) < 1)
        return ChartStatus::Malformed;
    const double sets = cmsIT8GetPropertyDbl(handle, "NUMBER_OF_SETS");
    // The negated comparison refuses NaN as well, and the upper bound keeps the conversion to int
    // in range. A missing count reads as 0 and is refused.
    if (!(sets >= 1.0) || sets > 1e7)
        return ChartStatus::Malformed;
    info.setCount = static_cast<int>(sets);
    if (const char* instrument = cmsIT8GetProperty(handle, "INSTRUMENTATION"))
        info.instrument = instrument;
    int kind = -1;
    if (ParseKind(cmsIT8GetProperty(handle, "MEASURING_DEVICE_KIND"), kind)) {
        info.deviceKind = kind;
        return ChartStatus::Ok;
    }
    // Reached when the number is absent or unusable. On NoDeviceKind, info still carries the set
    // count and the instrument text.
    info.deviceKind = DeviceKindOfInstrument(info.instrument);
    return info.deviceKind >= 0 ? ChartStatus::Ok : ChartStatus::NoDeviceKind;
}

ChartStatus ReadChartFile(const std::string& path, ChartInfo& info)
{
    info = ChartInfo();
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return ChartStatus::Missing;
    if (st.st_size > kMaxChartFileBytes)
        return ChartStatus::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ChartStatus::Missing;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return ParseChartText(bytes.str(), info);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // An empty search text is found at every position, so the loop below would not end.
    if (from.empty())
        return text;
    // The search resumes after the inserted text, so a replacement containing the search text is
    // not replaced again: "a" to "aa" turns "a" into "aa".
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string ChartFolderOf(const std::string& controlStripFolder)
{
    return ReplaceAll(controlStripFolder, "ControlStrip", "ControlCharts");
}

std::string ChartPathForStripList(const std::string& controlStripFolder, const std::string& stripName)
{
    const std::string path = ChartFolderOf(controlStripFolder) + "/" + stripName;
    if (path.find(".tif") != std::string::npos)
        return ReplaceAll(path, ".tif", ".it8");
    return ReplaceAll(path, ".eps", ".it8");
}

// Unlike ChartPathForStripList this replaces both endings: "a.tif.eps" becomes "a.it8.it8" here
// and "a.it8.eps" there.
std::string ChartPathForJobCheck(const std::string& controlStripFolder, const std::string& stripName)
{
    return ReplaceAll(ReplaceAll(ChartFolderOf(controlStripFolder) + "/" + stripName, ".tif", ".it8"), ".eps", ".it8");
}

int ChartReader::ReadChartFile(const std::string& path)
{
    struct stat st { };
    const bool present = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // The stamp is taken before the file is read, so a change during the read shows as a different
    // stamp at the next call.
    const long long mtime
        = present ? static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec : -1;
    const long long size = present ? static_cast<long long>(st.st_size) : -1;
    auto found = m_cache.find(path);
    if (found == m_cache.end() || found->second.mtime != mtime || found->second.size != size) {
        Entry entry;
        entry.mtime = mtime;
        entry.size = size;
        // A present file that fails to parse is cached with its status too, and is not parsed
        // again until its time or size changes. The Platform qualifier is needed because the
        // member of the same name hides the free function.
        entry.status = present ? Platform::ReadChartFile(path, entry.info) : ChartStatus::Missing;
        // A missing file is asked again next time: the share may be back.
        if (present)
            found = m_cache.insert_or_assign(path, entry).first;
        else {
            m_cache.erase(path);
            m_lastStatus = entry.status;
            m_last = ChartInfo();
            return 1;
        }
    }
    // Copied on a cache hit as well, since another path may have been read in between.
    m_lastStatus = found->second.status;
    m_last = found->second.info;
    return m_lastStatus == ChartStatus::Ok ? 0 : 1;
}

ChartReader& GetChartReader()
{
    static ChartReader reader;
    return reader;
}

} // namespace Platform
