// The ICC profile that the desktop assigns to the screen. Having none is a normal state (no colour manager,
// no profile set for the display, a display without X).
#pragma once

#include <functional>
#include <string>

namespace Platform {

// The profile file of the primary display: the colour manager's default profile of its first display device
// when colord answers; else the X display's _ICC_PROFILE root window property, kept as a file in the user's
// cache folder; else empty.
std::string GetMonitorProfilePath();

// Replaces the query (tests); an empty function puts the desktop query back.
using MonitorProfileQuery = std::function<std::string()>;
void SetMonitorProfileQuery(MonitorProfileQuery query);

// The query parts on their own.
std::string GetColordDisplayProfile();
// Writes the property's bytes to the cache file and returns its path; empty when there is no valid profile.
std::string GetXDisplayProfile();
// The file the X display's profile is kept in.
std::string GetXDisplayProfileCachePath();
// Whether the bytes start with an ICC header ("acsp" at offset 36, a size field that fits).
bool LooksLikeIccProfile(const unsigned char* bytes, size_t size);

} // namespace Platform
