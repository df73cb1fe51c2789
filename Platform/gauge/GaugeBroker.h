// The measuring-instrument manager: which measuring devices the workstation offers, and each device's
// capabilities and default settings. A device's id is also its kind, the number that chart files name.
//
// The devices come from a small text file that the stand-in server installs beside its tickets
// (<server root>/Devices/MeasuringDevices.txt), one device a line:
//     id <TAB> filters <TAB> capabilities <TAB> defaults <TAB> name
// filters: the digits of the enumeration filters (0 to 3) that list the device; capabilities and defaults: eight
// digits each, one byte a digit. Blank lines and lines starting with '#' are ignored; a line that breaks these
// rules is skipped and reported.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

using DeviceCapabilities = std::array<unsigned char, 8>;
using DeviceDefaults = std::array<unsigned char, 8>;

struct GaugeDevice {
    long id = -1;
    std::string name;
    unsigned filters = 0; // bit n: listed by filter n
    DeviceCapabilities capabilities {};
    DeviceDefaults defaults {};
};

class GaugeBroker {
public:
    GaugeBroker() = default;
    explicit GaugeBroker(std::vector<GaugeDevice> devices);

    // The devices of the file's text; every skipped line is described in problems (when given).
    static GaugeBroker Parse(const std::string& text, std::vector<std::string>* problems = nullptr);

    // Appends the name and id of every device that the filter lists, in the file's order; the count appended.
    int EnumerateDevices(std::vector<std::string>& names, std::vector<long>& ids, int filter) const;
    // False (out untouched) for an unknown device.
    bool GetDeviceCapabilities(long id, DeviceCapabilities& out) const;
    bool GetDeviceDefaults(long id, DeviceDefaults& out) const;
    bool IsEmpty() const { return m_devices.empty(); }
    const std::vector<GaugeDevice>& Devices() const { return m_devices; }

private:
    const GaugeDevice* Find(long id) const;
    std::vector<GaugeDevice> m_devices;
};

using GaugeBrokerPtr = std::shared_ptr<const GaugeBroker>;

// <$PALINDO_SERVER_ROOT, else the common data folder's QEL/QEL Palindo/Server>/Devices/MeasuringDevices.txt
std::string DefaultGaugeDeviceFile();

// The manager of the device file (the default one unless SetGaugeDeviceFile named another). Never null: a missing
// or unreadable file gives an empty manager, and the reason is in problem (when given). The file is read again
// only when it changed.
GaugeBrokerPtr GetGaugeBroker(std::string* problem = nullptr);
// Names the device file that GetGaugeBroker reads; empty goes back to the default.
void SetGaugeDeviceFile(const std::string& path);

} // namespace Platform
