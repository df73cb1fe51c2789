#include "shell/OpenGLDriverLoad.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kGdkGlSetting = "GDK_GL";

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The toolkit starts on X11: a display is named, and no other window system is asked for or found first.
bool ToolkitUsesX11()
{
    if (!IsSet("DISPLAY"))
        return false;
    const char* backend = std::getenv("GDK_BACKEND");
    if (backend != nullptr && *backend != '\0')
        return std::strncmp(backend, "x11", 3) == 0;
    return !IsSet("WAYLAND_DISPLAY");
}

// A connection of its own: the toolkit's is used by the GUI thread only. Asking for the configurations makes
// the GLX library load the display's driver; nothing is drawn.
void LoadDriver()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    int errorBase = 0;
    int eventBase = 0;
    if (glXQueryExtension(display, &errorBase, &eventBase)) {
        int count = 0;
        GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
        if (configs != nullptr)
            XFree(configs);
    }
    XCloseDisplay(display);
}

} // namespace

void OpenGLDriverLoad::Start()
{
    if (m_thread.joinable() || std::getenv(kGdkGlSetting) != nullptr || !ToolkitUsesX11())
        return;
    // Two threads open connections at once (the toolkit's and the thread's): Xlib must guard its own state.
    // Called before any other Xlib call of the program, as it has to be.
    if (XInitThreads() == 0)
        return;
    // Set before the thread runs: the environment is not changed while another thread may read it.
    if (setenv(kGdkGlSetting, "disable", 1) != 0)
        return;
    m_gdkSettingSet = true;
    try {
        m_thread = std::thread(LoadDriver);
    } catch (const std::system_error&) {
        // No thread: GDK loads the driver itself, as it would without this.
        unsetenv(kGdkGlSetting);
        m_gdkSettingSet = false;
    }
}

void OpenGLDriverLoad::Finish()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_gdkSettingSet) {
        unsetenv(kGdkGlSetting);
        m_gdkSettingSet = false;
    }
}
