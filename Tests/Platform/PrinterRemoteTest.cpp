// The built-in media calibration stand-in answers as a printer only in the simulation mode; otherwise the
// printer cannot be reached, whatever the address.
#include "Platform/printerremote/PrinterRemote.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets the variable for the length of a scope, or removes it when given null, and puts the former
// state back at the end. The environment belongs to the whole process, so a leftover value would
// reach later tests.
class SimulationVariable {
public:
    explicit SimulationVariable(const char* value)
    {
        // The value is copied, since the pointer from getenv may no longer hold after setenv.
        if (const char* old = std::getenv(PrinterRemote::kSimulationVariable)) {
            m_had = true;
            m_old = old;
        }
        if (value != nullptr)
            setenv(PrinterRemote::kSimulationVariable, value, 1);
        else
            unsetenv(PrinterRemote::kSimulationVariable);
    }
    ~SimulationVariable()
    {
        if (m_had)
            setenv(PrinterRemote::kSimulationVariable, m_old.c_str(), 1);
        else
            unsetenv(PrinterRemote::kSimulationVariable);
    }

private:
    // Tells a variable that was unset from one that was set but empty.
    bool m_had = false;
    std::string m_old;
};

TEST(PrinterRemote, TheSimulatedPrinterAnswersOnlyInSimulationMode)
{
    const struct {
        const char* name;
        const char* value;
        bool simulated;
    } cases[] = {
        { "unset", nullptr, false },
        { "empty", "", false },
        { "off", "off", false },
        { "zero", "0", false },
        { "step", "step", true },
        { "realtime", "realtime", true },
    };
    PrinterRemote::SetLibrary(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to stay alive through the calls below, and is undone before the next case begins.
        const SimulationVariable variable(c.value);
        EXPECT_EQ(PrinterRemote::SimulationModeOn(c.value), c.simulated);
        int handle = 0;
        const int started = startCalibration("192.0.2.10", 0, "Glossy", -1, &handle);
        // Starts at a value the simulated printer does not give, so that a failed query can be
        // seen to leave it untouched.
        int state = -1;
        const int info = getCalibrationInfo("192.0.2.10", 0, handle, &state);
        if (c.simulated) {
            EXPECT_EQ(started, 0);
            EXPECT_EQ(info, 0);
            EXPECT_EQ(state, 1);
        } else {
            EXPECT_EQ(started, 1) << "no connection to the printer";
            EXPECT_EQ(info, 1);
            EXPECT_EQ(state, -1);
        }
    }
}

} // namespace
