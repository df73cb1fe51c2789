/*
 * Loads the list of measuring devices from a tab-separated text file and answers look-ups by
 * filter and by id. GetGaugeBroker picks the path, compares its time and size with the cached ones
 * and loads again only when something differs; Parse then turns the text into devices line by
 * line. A missing, unreadable or oversized file gives an empty broker and a problem text, so there
 * is an object to ask in these cases too. One mutex guards both the path override and the cache.
 */
#include "Platform/gauge/GaugeBroker.h"

#include "Platform/system/SystemInfo.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace Platform {

namespace {

// A device file is a handful of lines; anything far larger is not ours.
constexpr std::streamoff kMaxDeviceFileBytes = 1 << 20;

// Empty fields are kept, so "a", tab, tab, "b" gives three fields, the middle one empty. The field
// count that Parse checks relies on this.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// Needs exactly eight digits and stores their values, not their characters: "01200000" gives 0, 1,
// 2 and five zeros. On failure out may be partly filled.
bool ParseBytes(const std::string& text, std::array<unsigned char, 8>& out)
{
    if (text.size() != out.size())
        return false;
    for (size_t i = 0; i < out.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        out[i] = static_cast<unsigned char>(text[i] - '0');
    }
    return true;
}

// Builds a mask with one bit for each filter: "013" gives 1 + 2 + 8 = 11. A repeated digit changes
// nothing, and an empty text gives 0, a device that no filter lists.
bool ParseFilters(const std::string& text, unsigned& out)
{
    out = 0;
    for (const char c : text) {
        if (c < '0' || c > '3')
            return false;
        out |= 1u << (c - '0');
    }
    return true;
}

bool ParseId(const std::string& text, long& out)
{
    // Nine characters fit even a 32-bit long, so strtol cannot overflow here.
    if (text.empty() || text.size() > 9)
        return false;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return *end == '\0';
}

struct CachedFile {
    std::string path;
    long long mtime = -1;
    long long size = -1;
    GaugeBrokerPtr broker;
    std::string problem;
};

std::mutex g_mutex;
std::string g_fileOverride;
CachedFile g_cache;

GaugeBrokerPtr ReadDeviceFile(const std::string& path, std::string& problem)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "measuring device file cannot be read: " + path;
        return std::make_shared<GaugeBroker>();
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    auto broker = std::make_shared<GaugeBroker>(GaugeBroker::Parse(text.str(), &problems));
    // Only the first problem is passed on, but the broker still holds the devices of the lines
    // that did parse.
    if (!problems.empty())
        problem = path + ": " + problems.front();
    else if (broker->IsEmpty())
        problem = "measuring device file lists no device: " + path;
    return broker;
}

} // namespace

GaugeBroker::GaugeBroker(std::vector<GaugeDevice> devices)
    : m_devices(std::move(devices))
{
}

GaugeBroker GaugeBroker::Parse(const std::string& text, std::vector<std::string>* problems)
{
    std::vector<GaugeDevice> devices;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    const auto report = [&](const char* why) {
        if (problems)
            problems->push_back("line " + std::to_string(number) + ": " + why);
    };
    while (std::getline(lines, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF line, which would otherwise end up in the
        // device name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = SplitTabs(line);
        GaugeDevice device;
        if (f.size() != 5) {
            report("expected five tab-separated fields");
            continue;
        }
        if (!ParseId(f[0], device.id) || !ParseFilters(f[1], device.filters) || !ParseBytes(f[2], device.capabilities)
            || !ParseBytes(f[3], device.defaults) || f[4].empty()) {
            report("malformed device");
            continue;
        }
        device.name = f[4];
        devices.push_back(std::move(device));
    }
    return GaugeBroker(std::move(devices));
}

// Appends to names and ids in step without clearing them, so they match by index only if they
// start at equal lengths. For a device with mask 11, filter 2 tests the bit of value 4 and skips
// it.
int GaugeBroker::EnumerateDevices(std::vector<std::string>& names, std::vector<long>& ids, int filter) const
{
    if (filter < 0 || filter > 3)
        return 0;
    int count = 0;
    for (const GaugeDevice& device : m_devices) {
        if ((device.filters & (1u << filter)) == 0)
            continue;
        names.push_back(device.name);
        ids.push_back(device.id);
        ++count;
    }
    return count;
}

// The first device wins when an id occurs twice. The pointer leads into m_devices, so it must not
// outlive this broker.
const GaugeDevice* GaugeBroker::Find(long id) const
{
    for (const GaugeDevice& device : m_devices) {
        if (device.id == id)
            return &device;
    }
    return nullptr;
}

bool GaugeBroker::GetDeviceCapabilities(long id, DeviceCapabilities& out) const
{
    const GaugeDevice* device = Find(id);
    if (!device)
        return false;
    out = device->capabilities;
    return true;
}

bool GaugeBroker::GetDeviceDefaults(long id, DeviceDefaults& out) const
{
    const GaugeDevice* device = Find(id);
    if (!device)
        return false;
    out = device->defaults;
    return true;
}

std::string DefaultGaugeDeviceFile()
{
    std::string root;
    if (const char* server = std::getenv("PALINDO_SERVER_ROOT"); server != nullptr && *server != '\0')
        root = server;
    else
        root = std::string(GetCommonAppDataFolder().utf8_str()) + "/QEL/QEL Palindo/Server";
    return root + "/Devices/MeasuringDevices.txt";
}

// Takes effect at the next GetGaugeBroker, which compares the path with the cached one; an empty
// path brings the default back.
void SetGaugeDeviceFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fileOverride = path;
}

GaugeBrokerPtr GetGaugeBroker(std::string* problem)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::string path = g_fileOverride.empty() ? DefaultGaugeDeviceFile() : g_fileOverride;
    struct stat info { };
    const bool present = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    const long long mtime
        = present ? static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec : -1;
    const long long size = present ? static_cast<long long>(info.st_size) : -1;
    // An absent file has -1 for both time and size, so its empty broker is cached too, and the
    // file is read once it appears. A reload replaces the pointer, not the object, so brokers
    // handed out earlier stay intact for their holders.
    if (!g_cache.broker || g_cache.path != path || g_cache.mtime != mtime || g_cache.size != size) {
        g_cache.path = path;
        g_cache.mtime = mtime;
        g_cache.size = size;
        g_cache.problem.clear();
        if (!present) {
            g_cache.broker = std::make_shared<GaugeBroker>();
            g_cache.problem = "measuring device file missing: " + path;
        } else if (size > kMaxDeviceFileBytes) {
            g_cache.broker = std::make_shared<GaugeBroker>();
            g_cache.problem = "measuring device file too large: " + path;
        } else {
            g_cache.broker = ReadDeviceFile(path, g_cache.problem);
        }
    }
    // Given on cached answers too, and emptied when the load had no problem.
    if (problem)
        *problem = g_cache.problem;
    return g_cache.broker;
}

} // namespace Platform
