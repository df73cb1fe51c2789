// JPEG pictures decoded straight at a reduced size. The decoder's own scaling (down to 1/8 of each edge) skips
// most of a full decode's work: a list that shows a 1024-pixel preview page as a 32-pixel thumbnail decodes
// an eighth of it instead of all of it and throws the rest away.
#pragma once

#include <wx/image.h>

#include <string>

namespace qel::platform {

// Decodes the JPEG file at path at the smallest of the decoder's scales whose edges still reach
// minWidth x minHeight (the full size when none does). False, with image untouched, for a file that is
// missing or no readable JPEG; it never logs (a damaged file must not reach the user's screen).
bool LoadJpegAtLeast(const std::string& path, int minWidth, int minHeight, wxImage& image);

} // namespace qel::platform
