/*
 * Checks that the data root follows the environment and that the user and computer names are
 * usable. Two of the tests change process-wide environment variables and read the folder back
 * after each change.
 */
#include "Platform/system/SystemInfo.h"
#include "TestSupport.h"

#include <cstdlib>

namespace {

class SystemInfoTest : public qeltest::DataRootTest {};

TEST_F(SystemInfoTest, DataRootComesFromTheEnvironmentWithoutTrailingSeparator)
{
    setenv(Platform::kDataRootVariable, (m_root.Path() + "//").utf8_str(), 1);
    EXPECT_EQ(Platform::GetCommonAppDataFolder(), m_root.Path());
}

TEST_F(SystemInfoTest, DataRootFallsBackToTheXdgDataFolder)
{
    unsetenv(Platform::kDataRootVariable);
    const char* previous = std::getenv("XDG_DATA_HOME");
    // The text is copied because a later setenv may invalidate the pointer; after that, previous
    // only tells whether the variable was set.
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(Platform::GetCommonAppDataFolder(), "/tmp/xdg-data");
    // A relative path is not accepted, so the folder under the home directory is used.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_TRUE(Platform::GetCommonAppDataFolder().EndsWith("/.local/share"));
    if (previous)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(SystemInfo, NamesAreNeverEmpty)
{
    EXPECT_FALSE(Platform::GetUserName().empty());
    EXPECT_FALSE(Platform::GetComputerName().empty());
    EXPECT_FALSE(Platform::GetComputerName().Contains("."));
}

} // namespace
