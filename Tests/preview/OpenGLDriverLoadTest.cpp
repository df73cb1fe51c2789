// The OpenGL driver loaded ahead of the canvas: GTK's switch left as the user set it, and the driver library the
// load takes.
#include "EventLoopWait.h"
#include "preview/OpenGLDriverLoad.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using qeltest::ScopedEnv;

// Tells an unset variable from an empty one, which the cases below treat differently.
std::string Switch()
{
    const char* value = std::getenv(kToolkitOpenGLVariable);
    return value == nullptr ? "<unset>" : value;
}

// The length is checked first; otherwise the subtraction would wrap around for a text shorter than
// the ending.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST(OpenGLDriverLoadTest, TheProbeIsLeftOutOnlyWhereTheUserSetNothing)
{
    struct Case {
        const char* userValue; // null: unset
        bool leftOut;
        std::string duringStart;
        std::string afterStart;
    };
    // In the first row the switch ends up present but empty, not unset. An empty value set by the
    // user counts as a choice, so the third row leaves it alone.
    const Case cases[] = {
        { nullptr, true, "disable", "" },
        { "always", false, "always", "always" },
        { "", false, "", "" },
        { "disable", false, "disable", "disable" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userValue ? c.userValue : "unset");
        ScopedEnv env(kToolkitOpenGLVariable, c.userValue);
        const bool leftOut = LeaveOutToolkitOpenGLProbe();
        EXPECT_EQ(c.leftOut, leftOut);
        EXPECT_EQ(c.duringStart, Switch());
        if (leftOut)
            RestoreToolkitOpenGLSwitch();
        EXPECT_EQ(c.afterStart, Switch());
    }
}

TEST(OpenGLDriverLoadTest, TheDriverIsTheSoftwareDriverBesideTheVendorLibraryOrInTheNamedFolder)
{
    {
        ScopedEnv folders("LIBGL_DRIVERS_PATH", nullptr);
        ScopedEnv indirect("LIBGL_ALWAYS_INDIRECT", nullptr);
        const std::string beside = OpenGLDriverPath();
        // A skip ends the whole test, so the blocks below run only where the library was found.
        if (beside.empty())
            GTEST_SKIP() << "Mesa's OpenGL vendor library is not installed";
        EXPECT_TRUE(EndsWith(beside, "/dri/swrast_dri.so")) << beside;
        EXPECT_TRUE(wxFileName::FileExists(beside)) << beside;
    }
    {
        // Of several folders separated by colons, the first one gives the path.
        ScopedEnv folders("LIBGL_DRIVERS_PATH", "/opt/mesa/dri:/usr/lib/dri");
        EXPECT_EQ("/opt/mesa/dri/swrast_dri.so", OpenGLDriverPath());
    }
    for (const char* value : { "1", "true" }) {
        ScopedEnv indirect("LIBGL_ALWAYS_INDIRECT", value);
        EXPECT_EQ("", OpenGLDriverPath()) << value;
    }
    {
        // The value counts, not just its presence: "0" still yields a driver, while "1" and "true"
        // yield an empty path.
        ScopedEnv indirect("LIBGL_ALWAYS_INDIRECT", "0");
        EXPECT_FALSE(OpenGLDriverPath().empty());
    }
}
