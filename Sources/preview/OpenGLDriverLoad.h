// The OpenGL driver loaded ahead of the preview canvas. Its libraries are large (the software renderer brings a
// compiler along), and loading them is most of what the first OpenGL call of the program costs: GTK's probe as it
// opens the display, or the canvas's choice of its visual when that probe is left out.
#pragma once

#include <string>

// GTK's switch for its own OpenGL use; "disable" leaves its probe out.
constexpr const char* kToolkitOpenGLVariable = "GDK_GL";

// Leaves GTK's OpenGL probe out of the toolkit's start, unless the user set GTK's switch; whether it was left out.
// It must run before any other thread does: it adds to the environment.
bool LeaveOutToolkitOpenGLProbe();
// Once the toolkit has started: empties the switch again, so that programs started from here decide as GTK does.
// The value is replaced rather than removed: other threads may read the environment by then.
void RestoreToolkitOpenGLSwitch();

// The driver library the load takes: the software driver (the one a display without direct rendering gets) in the
// first folder LIBGL_DRIVERS_PATH names, else in "dri" beside the vendor library. Empty when the vendor library is
// not found (another OpenGL library than Mesa's), or when the program renders indirectly.
std::string OpenGLDriverPath();

// Loads the vendor and driver libraries on a thread of its own, with the flags the OpenGL libraries use, so that
// their own loads later find them in place. No display call is made there: only libraries are loaded. Nothing is
// loaded where OpenGLDriverPath is empty; the OpenGL library then loads what it needs itself.
void StartOpenGLDriverLoad();
