// The OpenGL driver's load beside the program's start: GDK is told to leave the driver only where the load
// runs (an X11 display, no setting of the user's), and programs started after it get the environment the
// program was given.
#include "shell/OpenGLDriverLoad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Keeps a variable that is not set (nullopt) apart from one set to an empty text. The value is
// copied, since a later setenv or unsetenv may invalidate what getenv returned.
std::optional<std::string> Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The counterpart of Variable(): nullopt removes the variable, and an empty text sets it to empty.
void SetVariable(const char* name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// The variables a case sets, given back at its end.
class EnvironmentScope {
public:
    // Has to be built before the first change, as it records what it finds. Values are stored in
    // the order of kNames, and the destructor pairs them again by index.
    EnvironmentScope()
    {
        for (const char* name : kNames)
            m_before.push_back(Variable(name));
    }
    ~EnvironmentScope()
    {
        for (size_t i = 0; i < m_before.size(); ++i)
            SetVariable(kNames[i], m_before[i]);
    }
    // A copy would restore the variables a second time, at the end of its own life.
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

    // A variable that a test changes is given back only if it is named here.
    static constexpr const char* kNames[] = { "GDK_GL", "DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND" };

private:
    std::vector<std::optional<std::string>> m_before;
};

TEST(OpenGLDriverLoad, GdkLeavesTheDriverOnlyWhileTheLoadRunsOnX11)
{
    // Read before any case changes it; the rows with a display reuse the real value.
    const std::optional<std::string> display = Variable("DISPLAY");
    ASSERT_TRUE(display) << "window tests run on a display";
    struct Case {
        const char* name;
        std::optional<std::string> gdkGl;
        std::optional<std::string> display;
        std::optional<std::string> wayland;
        std::optional<std::string> backend;
        std::optional<std::string> whileLoading; // GDK_GL between Start and Finish
    };
    const std::optional<std::string> none;
    // A Wayland display alone keeps GDK_GL untouched, but asking for x11 outranks it. An empty
    // GDK_GL counts as the user's setting and stays empty.
    const Case cases[] = {
        { "X11", none, display, none, none, std::string("disable") },
        { "X11 asked for", none, display, std::string("wayland-0"), std::string("x11"), std::string("disable") },
        { "the user's own setting", std::string("always"), display, none, none, std::string("always") },
        { "an empty setting of the user's", std::string(""), display, none, none, std::string("") },
        { "no display", none, none, none, none, none },
        { "Wayland first", none, display, std::string("wayland-0"), none, none },
        { "Wayland asked for", none, display, none, std::string("wayland"), none },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the load, so it is destroyed after it and has the last word on the
        // variables. Each row thus starts from the environment the test program had.
        const EnvironmentScope scope;
        SetVariable("GDK_GL", c.gdkGl);
        SetVariable("DISPLAY", c.display);
        SetVariable("WAYLAND_DISPLAY", c.wayland);
        SetVariable("GDK_BACKEND", c.backend);
        OpenGLDriverLoad load;
        load.Start();
        EXPECT_EQ(Variable("GDK_GL"), c.whileLoading);
        load.Finish();
        EXPECT_EQ(Variable("GDK_GL"), c.gdkGl) << "programs started later get the program's own environment";
        // Finishing twice must not touch the variable again.
        load.Finish();
        EXPECT_EQ(Variable("GDK_GL"), c.gdkGl);
    }
}

TEST(OpenGLDriverLoad, AnUnfinishedLoadEndsWithItsOwner)
{
    const EnvironmentScope scope;
    unsetenv("GDK_GL");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("GDK_BACKEND");
    {
        OpenGLDriverLoad load;
        load.Start();
        load.Start(); // a second start changes nothing
        EXPECT_EQ(Variable("GDK_GL"), std::optional<std::string>("disable"));
    }
    // Checked while the scope still lives, so it is the load's destructor that removed the
    // variable, not the scope.
    EXPECT_EQ(Variable("GDK_GL"), std::nullopt);
}

} // namespace
