// Control-strip chart files: the CGATS / IT8 text (".it8") that describes a printed chart's patches and names the
// measuring instrument it is made for. The reader tells that instrument's device kind, the number the
// measuring-instrument manager gives the device (Platform/gauge).
//
// The kind comes from the header keyword MEASURING_DEVICE_KIND (a number) or, without it, from the standard
// keyword INSTRUMENTATION, whose text is matched against the instruments we know. A chart must hold at least one
// data set. ".INCLUDE" directives are refused: a chart file names no other file.
#pragma once

#include <map>
#include <string>

namespace Platform {

enum class ChartStatus {
    Ok,
    Missing, // no such file, or not a regular file (a missing folder or an offline share reads the same)
    Empty,
    TooLarge,
    Malformed, // not CGATS / IT8 text, or no data set
    NoDeviceKind, // well-formed, but names no instrument we know
};

// Text for the log.
const char* DescribeChartStatus(ChartStatus status);

constexpr long long kMaxChartFileBytes = 8LL << 20;

struct ChartInfo {
    int deviceKind = -1;
    int setCount = 0;
    std::string instrument;
};

// Parses a chart file's bytes.
ChartStatus ParseChartText(const std::string& bytes, ChartInfo& info);
ChartStatus ReadChartFile(const std::string& path, ChartInfo& info);

// The device kind an INSTRUMENTATION text names; -1 when none we know.
int DeviceKindOfInstrument(const std::string& instrument);

// The folder of the chart files beside a control-strip folder: every "ControlStrip" in its path becomes
// "ControlCharts".
std::string ChartFolderOf(const std::string& controlStripFolder);
// The chart file of a listed control strip: folder + "/" + name, with every ".tif" made ".it8", or, when the path
// holds no ".tif", every ".eps".
std::string ChartPathForStripList(const std::string& controlStripFolder, const std::string& stripName);
// The chart file that the check of a job's strips reads: every ".tif" and every ".eps" made ".it8".
std::string ChartPathForJobCheck(const std::string& controlStripFolder, const std::string& stripName);
// Every occurrence of from in text replaced by to.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

// Reads chart files and keeps what it read, keyed by path and checked against the file's size and time, so that a
// check that runs for every job reads each chart once.
class ChartReader {
public:
    // 0 when the file was read; any other value when not.
    int ReadChartFile(const std::string& path);
    // The device kind of the chart last read successfully; call only after a successful read.
    int GetDeviceKind() const { return m_last.deviceKind; }
    ChartStatus GetLastStatus() const { return m_lastStatus; }
    void Clear() { m_cache.clear(); }

private:
    struct Entry {
        long long mtime = -1;
        long long size = -1;
        ChartStatus status = ChartStatus::Missing;
        ChartInfo info;
    };
    std::map<std::string, Entry> m_cache;
    ChartInfo m_last;
    ChartStatus m_lastStatus = ChartStatus::Missing;
};

// The process-wide reader the verification pages and the chart check share (GUI thread only).
ChartReader& GetChartReader();

} // namespace Platform
