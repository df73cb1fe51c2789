// Main of the console tests: the toolkit's base library is initialised, no windows.
#include <gtest/gtest.h>
#include <wx/init.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Tests never write into the user's real data folder.
    setenv("PALINDO_DATA_ROOT", "/nonexistent/palindo-test-root-unset", 0);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return EXIT_FAILURE;
    return RUN_ALL_TESTS();
}
