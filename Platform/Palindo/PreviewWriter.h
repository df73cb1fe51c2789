// What the stand-in learns of an input file (type, page size, pages) and the preview pictures it writes
// for it: scaled page images and a thumbnail for image files, a plain page picture for other types.
#pragma once

#include <wx/image.h>

#include <string>

namespace Palindo {

// Input file facts as the job ticket carries them.
struct InputInfo {
    int fileType = 0; // 2 PDF, 1 PostScript, 3 EPS, 4 TIFF, 5 bitmap (BMP, PNG), 6 JPEG, 14 Photoshop; 0 other
    bool isImage = false;
    int widthPixel = 0, heightPixel = 0;
    double widthMM = 210.0, heightMM = 297.0;
    double resolutionX = 72.0, resolutionY = 72.0;
    int pageCount = 1;
    int photometric = 2; // RGB
};

// Image file reading and writing that never logs (safe on worker threads); writing goes through a
// temporary file and a rename.
bool LoadImageQuietly(const std::string& path, wxImage& image);
bool SaveImageQuietly(wxImage& image, const std::string& target, wxBitmapType type);

// Registers the image handlers the stand-in needs (JPEG, PNG, TIFF); call once on the main thread.
void EnsureImageHandlers();

// Examines the file. Image files are decoded for their pixel size; PDF and PostScript files are scanned
// for their page box and page count. Never fails: unknown files get an A4 page.
InputInfo ExamineInput(const std::string& path, const std::string& name);

// Writes the preview page `page` (1-based) to `target` as JPEG: the scaled image (longest side at most
// `maxEdge`) for image inputs, else a plain page picture of the page's proportions. Through a temporary
// file and a rename, so that readers never see a half-written picture.
bool WritePreviewPage(
    const std::string& input, const InputInfo& info, int page, const std::string& target, int maxEdge = 1024);

// Writes a thumbnail (longest side 128) as JPEG.
bool WriteThumbnail(const std::string& input, const InputInfo& info, const std::string& target);

} // namespace Palindo
