#include "preview/OpenGLDriverLoad.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// The vendor library the OpenGL dispatch library takes for a Mesa display, and one of its entry points.
constexpr const char* kVendorLibrary = "libGLX_mesa.so.0";
constexpr const char* kVendorEntry = "__glx_Main";
// Where Mesa packs its drivers into one library, the hardware drivers are links to this same file, so that one
// load serves them too.
constexpr const char* kSoftwareDriver = "swrast_dri.so";

bool RendersIndirectly()
{
    const char* indirect = std::getenv("LIBGL_ALWAYS_INDIRECT");
    return indirect != nullptr && *indirect != '\0' && std::strcmp(indirect, "0") != 0;
}

// The folder of a loaded library, from the address of one of its symbols.
std::string FolderOf(const void* symbol)
{
    Dl_info info {};
    if (symbol == nullptr || dladdr(symbol, &info) == 0 || info.dli_fname == nullptr)
        return {};
    const std::string path(info.dli_fname);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The handle stays open: the library stays loaded for the life of the program, as the OpenGL library keeps it.
void* OpenVendorLibrary()
{
    return dlopen(kVendorLibrary, RTLD_LAZY | RTLD_LOCAL);
}

std::string DriverPathBeside(void* vendor)
{
    if (const char* named = std::getenv("LIBGL_DRIVERS_PATH"); named != nullptr && *named != '\0') {
        const std::string folders(named);
        return folders.substr(0, folders.find(':')) + "/" + kSoftwareDriver;
    }
    const std::string folder = FolderOf(dlsym(vendor, kVendorEntry));
    return folder.empty() ? folder : folder + "/dri/" + kSoftwareDriver;
}

void LoadDriverLibraries()
{
    void* vendor = OpenVendorLibrary();
    if (vendor == nullptr)
        return;
    const std::string driver = DriverPathBeside(vendor);
    // Mesa loads its driver with these flags: the same keep its own load from relocating the library again.
    if (!driver.empty())
        dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL);
}

} // namespace

bool LeaveOutToolkitOpenGLProbe()
{
    if (std::getenv(kToolkitOpenGLVariable) != nullptr)
        return false;
    return setenv(kToolkitOpenGLVariable, "disable", 0) == 0;
}

void RestoreToolkitOpenGLSwitch()
{
    setenv(kToolkitOpenGLVariable, "", 1);
}

std::string OpenGLDriverPath()
{
    if (RendersIndirectly())
        return {};
    void* vendor = OpenVendorLibrary();
    return vendor == nullptr ? std::string() : DriverPathBeside(vendor);
}

void StartOpenGLDriverLoad()
{
    if (RendersIndirectly())
        return;
    std::thread(LoadDriverLibraries).detach();
}
