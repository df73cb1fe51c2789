// The printer vendor's remote library as the media set page calls it: start a media calibration on the
// printer and ask for its state. Our built-in stand-in simulates a printer in the stand-in's simulation mode
// only; tests install a scripted one.
#pragma once

namespace PrinterRemote {

class Library {
public:
    virtual ~Library() = default;
    // 0 when the calibration started (the handle is filled), else a result code of the printer.
    virtual int StartCalibration(const char* address, int usbFlag, const char* mediaTypeId, int reserved, int* handle)
        = 0;
    // 0 when the state (0 to 22) was read.
    virtual int GetCalibrationInfo(const char* address, int usbFlag, int handle, int* state) = 0;
};

// The stand-in's simulation mode, named by this variable ("step" or "realtime"; "off", "0" or unset: off).
constexpr const char* kSimulationVariable = "PALINDO_SIM_MODE";
// Whether a value of the variable turns the simulation on. Only then does the built-in stand-in answer
// as a printer; otherwise every call answers 1 (no connection to the printer).
bool SimulationModeOn(const char* value);

// Installs another library (tests); null puts the built-in stand-in back. Not to be called while a
// calibration poll runs.
void SetLibrary(Library* library);

} // namespace PrinterRemote

// The two entries of the library, with the library's own names.
int startCalibration(const char* address, int usbFlag, const char* mediaTypeId, int reserved, int* handle);
int getCalibrationInfo(const char* address, int usbFlag, int handle, int* state);
