// The system's OpenGL driver, loaded on a thread of its own while the program starts. The driver (with the
// compiler a software renderer brings, a large library to map and relocate) is loaded once per program: GDK
// would load it at the toolkit's start, on the GUI thread, only to pick the visuals of its own OpenGL areas,
// which the program does not use (the preview's canvas chooses its visual itself). GDK is told to leave it,
// and the thread loads the driver beside the toolkit's start and the frame's building, before the preview's
// canvas needs it.
#pragma once

#include <thread>

class OpenGLDriverLoad {
public:
    OpenGLDriverLoad() = default;
    OpenGLDriverLoad(const OpenGLDriverLoad&) = delete;
    OpenGLDriverLoad& operator=(const OpenGLDriverLoad&) = delete;
    ~OpenGLDriverLoad() { Finish(); }

    // Before the toolkit starts. Does nothing off X11 or where the user set GDK_GL.
    void Start();
    // Waits for the load; programs started from here on get the environment the program was given.
    void Finish();

private:
    std::thread m_thread;
    bool m_gdkSettingSet = false;
};
