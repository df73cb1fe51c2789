// Decoding the server's JPEG pictures (page previews, control strips, logos) into the pixels the scene takes.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

class wxImage;

// False for a missing, short (under 11 bytes) or unreadable file; no log lines, since a missing picture is
// normal while the server is still rendering.
bool DecodePreviewPicture(const wxString& path, wxImage& image);

// The picture's pixels as the scene takes them: RGB, or RGBA with the mask colour transparent.
std::vector<std::uint8_t> PreviewPixelsOf(const wxImage& image, int& channels);
