// Entry of the client. Until the main window exists this is a small console check of the set-up:
// it prints the folders the program uses.
#include "Platform/system/SystemInfo.h"

#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "cannot initialise the toolkit\n");
        return 1;
    }
    std::printf("user:             %s\n", static_cast<const char*>(Platform::GetUserName().utf8_str()));
    std::printf("computer:         %s\n", static_cast<const char*>(Platform::GetComputerName().utf8_str()));
    std::printf("common data root: %s\n", static_cast<const char*>(Platform::GetCommonAppDataFolder().utf8_str()));
    return 0;
}
