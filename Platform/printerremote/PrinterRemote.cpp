#include "Platform/printerremote/PrinterRemote.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace PrinterRemote {

namespace {

constexpr int kNoConnection = 1;

// A printer that measures its media: each status request moves the calibration one step on. It answers
// only in the stand-in's simulation mode; otherwise there is no printer, and the page says it cannot be
// reached rather than reporting a calibration that never happened.
class SimulatedPrinter final : public Library {
public:
    int StartCalibration(const char* address, int, const char* mediaTypeId, int, int* handle) override
    {
        if (!SimulationModeOn(std::getenv(kSimulationVariable)))
            return kNoConnection;
        if (address == nullptr || *address == '\0' || handle == nullptr)
            return kNoConnection;
        if (mediaTypeId == nullptr || *mediaTypeId == '\0')
            return 5; // undefined medium
        std::lock_guard<std::mutex> lock(m_mutex);
        *handle = ++m_lastHandle;
        m_steps[*handle] = 0;
        return 0;
    }

    int GetCalibrationInfo(const char*, int, int handle, int* state) override
    {
        if (!SimulationModeOn(std::getenv(kSimulationVariable)))
            return kNoConnection;
        static const int kStates[] = { 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 18 };
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_steps.find(handle);
        if (it == m_steps.end() || state == nullptr)
            return 3; // element not found
        const size_t last = sizeof kStates / sizeof kStates[0] - 1;
        *state = kStates[it->second < last ? it->second : last];
        ++it->second;
        return 0;
    }

private:
    std::mutex m_mutex;
    int m_lastHandle = 0;
    std::map<int, size_t> m_steps;
};

SimulatedPrinter& BuiltIn()
{
    static SimulatedPrinter printer;
    return printer;
}

std::atomic<Library*> g_library { nullptr };

Library& Current()
{
    Library* library = g_library.load();
    return library != nullptr ? *library : BuiltIn();
}

} // namespace

bool SimulationModeOn(const char* value)
{
    return value != nullptr && *value != '\0' && std::strcmp(value, "off") != 0 && std::strcmp(value, "0") != 0;
}

void SetLibrary(Library* library)
{
    g_library.store(library);
}

} // namespace PrinterRemote

int startCalibration(const char* address, int usbFlag, const char* mediaTypeId, int reserved, int* handle)
{
    return PrinterRemote::Current().StartCalibration(address, usbFlag, mediaTypeId, reserved, handle);
}

int getCalibrationInfo(const char* address, int usbFlag, int handle, int* state)
{
    return PrinterRemote::Current().GetCalibrationInfo(address, usbFlag, handle, state);
}
