// The sizes of a job's preview pictures: every page rendered (longest side 1024) into the preview folder
// and a thumbnail of the first page (longest side 128), JPEG files the client reads unchanged (rendered by
// RenderPages). Also the quiet image reading and writing of the toolkit's image classes that the export
// step uses.
#pragma once

#include "Platform/Palindo/Examine.h"

#include <wx/image.h>

#include <string>

namespace Palindo {

constexpr int kPreviewEdge = 1024;
constexpr int kThumbnailEdge = 128;

// Image file reading and writing that never logs (safe on worker threads); writing goes through a
// temporary file and a rename.
bool LoadImageQuietly(const std::string& path, wxImage& image);
bool SaveImageQuietly(wxImage& image, const std::string& target, wxBitmapType type);
// The first page of an input file, as a preview-sized picture rendered by the file's reader (a temporary file in
// `tempFolder`, removed again): never the file itself decoded here, which could be a picture of hundreds of
// megapixels or no picture at all.
bool LoadFirstPageQuietly(const std::string& input, const std::string& tempFolder, wxImage& image);

// Registers the image handlers the stand-in needs (JPEG, PNG, TIFF); call once on the main thread.
void EnsureImageHandlers();

} // namespace Palindo
