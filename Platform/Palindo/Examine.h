// What the stand-in learns of an input file and how it renders its pages: the file's kind is told by its
// first bytes (never by its name); pictures are read with libvips (colour conversion through lcms2) by the
// picture reader and PDF documents with poppler by the PDF reader, each a program of its own that this code
// runs bounded in time and memory; PostScript and EPS are first turned into a PDF by Ghostscript, started
// with an argument list, -dSAFER, a clean environment and a private temporary folder, and bounded the same
// way. Photo metadata comes from the file's EXIF block through libexif.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"

namespace Palindo {

// "Input/Photometric": the TIFF photometric interpretation of the input's pixels.
enum Photometric : int {
    kPhotometricGray = 1,
    kPhotometricRgb = 2,
    kPhotometricCmyk = 5,
    kPhotometricLab = 8,
};

// The file type told by the first bytes of a file; kFileTypeUnknown when none of ours. `bytes` may be
// any length (the first 4 KiB are enough).
int SniffFileType(const unsigned char* bytes, size_t size);
// The same for a file on disk (reads its head); kFileTypeUnknown when it cannot be read.
int SniffFile(const std::string& path);

// Camera, exposure and GPS values of a photo, as the job ticket's "Input/Exif/..." values carry them.
struct PhotoMetadata {
    bool present = false; // an EXIF block was read
    std::string make, model, software, copyright, dateTime, lens, comments;
    double exposureTime = -1, aperture = -1, focalLength = -1, exposureBias = -100, shutterSpeed = -1;
    int iso = -1, flash = -1, whiteBalance = -1, exposureProgram = -1;
    int width = 0, height = 0;
    bool hasPosition = false;
    double latitude[3] = { 0, 0, 0 }, longitude[3] = { 0, 0, 0 }; // degrees, minutes, seconds
    std::string latitudeRef, longitudeRef, gpsDate;
    bool hasAltitude = false;
    double altitude = 0; // metres, negative below sea level
};

// Reads an EXIF block (with or without its "Exif\0\0" header); `present` false when it is none.
PhotoMetadata ReadExifBlock(const unsigned char* data, size_t size);

// Input file facts as the job ticket carries them.
struct InputInfo {
    int fileType = kFileTypeUnknown;
    bool isImage = false;
    int widthPixel = 0, heightPixel = 0;
    double widthMM = 0, heightMM = 0; // of the first page
    double resolutionX = 72.0, resolutionY = 72.0;
    int pageCount = 1;
    int photometric = kPhotometricRgb;
    PhotoMetadata photo;
};

struct ExamineResult {
    int status = 0; // 0, JobStatus::NotSupported or JobStatus::Error
    std::string error; // why, for the log and the job's error message
    InputInfo info;
    bool ok() const { return status == 0; }
};

// A file ready for libvips: PostScript and EPS are converted into a PDF in `tempFolder` (removed again
// when this goes), other files are read where they are.
class RenderSource {
public:
    RenderSource(const std::string& path, const std::string& tempFolder);
    ~RenderSource();
    RenderSource(const RenderSource&) = delete;
    RenderSource& operator=(const RenderSource&) = delete;

    bool ok() const { return m_error.empty(); }
    bool readable() const { return m_readable; } // a regular file we may read
    const std::string& error() const { return m_error; }
    int fileType() const { return m_fileType; } // of the original file
    const std::string& path() const { return m_path; } // what libvips reads
    int loaderType() const { return m_loaderType; } // the type libvips reads it as (PDF for PostScript)
    const std::string& tempFolder() const { return m_tempFolder; }

private:
    bool m_readable = false;
    int m_fileType = kFileTypeUnknown;
    int m_loaderType = kFileTypeUnknown;
    std::string m_path;
    std::string m_tempFolder;
    std::string m_converted;
    std::string m_error;
};

// Loads the image module (libvips, see ImageLibrary.h) and starts libvips, once per process (thread-safe;
// later calls do nothing). False when it cannot be. Examining or rendering a picture does this itself.
bool StartImageLibrary();
// `loaded` runs once, right after the image module was loaded and started (on the thread that needed it):
// the stand-in registers its exit handler again there, so that it runs before the exit handlers of the
// libraries the module brought in.
void SetImageLibraryLoadedHook(void (*loaded)());

// Page count, first page size, resolution, colour space and photo metadata. A PDF (and what Ghostscript
// made of PostScript) is read by the PDF reader, a picture by the picture reader, each a program of its own
// beside this library, bounded in time and memory: a hostile document can make poppler take gigabytes, a
// picture of a few bytes can claim billions of pixels, and that must not happen in the client.
ExamineResult ExamineSource(const RenderSource& source);
// The same for a path (PostScript converted in `tempFolder`).
ExamineResult ExamineFile(const std::string& path, const std::string& tempFolder);

// Renders page `page` (1-based) scaled to a longest side of `maxEdge` pixels, in sRGB, as a JPEG file at
// `target` (written to a temporary file and renamed). False (with `error` set when given) on failure.
// Pages are rendered by the file's reader, as ExamineSource reads them.
bool RenderPage(const RenderSource& source, int page, int maxEdge, const std::string& target, std::string* error);

// One page to render: which, at what longest side, into which file; then whether it was, or why not.
struct PageToRender {
    PageToRender(int page_, int maxEdge_, std::string target_)
        : page(page_)
        , maxEdge(maxEdge_)
        , target(std::move(target_))
    {
    }
    int page;
    int maxEdge;
    std::string target;
    bool done = false;
    bool beyondLastPage = false; // asked of ExamineAndRender past the file's last page: not rendered, no failure
    std::string error;
};
// Renders every page asked as RenderPage does, in one run of the file's reader. True when all were.
bool RenderPages(const RenderSource& source, std::vector<PageToRender>& pages);
// Examines the source as ExamineSource does and renders the pages asked as RenderPages does, in one run of the
// file's reader: an import reads its file once. Pages past the file's last are not rendered (`beyondLastPage`),
// so the caller may ask for as many as it would show. When the examining fails, no page is rendered.
ExamineResult ExamineAndRender(const RenderSource& source, std::vector<PageToRender>& pages);

// The same two steps in this process, for every kind of file but PDF, which only the PDF reader reads: a
// PDF source gets an error here. For the picture reader, the fuzz targets and the benchmarks: the stand-in
// itself never reads a picture in its own process.
ExamineResult ExamineInThisProcess(const RenderSource& source);
bool RenderPageInThisProcess(
    const RenderSource& source, int page, int maxEdge, const std::string& target, std::string* error);

// The readers' programs: `palindo-pdf` (documents) and `palindo-image` (pictures) beside the module holding
// this code, or in the `bin` folder beside that module's folder (the build tree's tests and benchmarks). Empty
// when there is none.
const std::string& PdfReaderPath();
const std::string& ImageReaderPath();
// The limits of every outside reader run (the PDF reader, the picture reader, Ghostscript): a file that keeps
// one busy longer or makes it hold more is refused. Until set, the defaults hold, or $PALINDO_READER_SECONDS
// and $PALINDO_READER_MB when given (tests set short ones).
struct ReaderLimits {
    int timeoutMs = 120000;
    long long maxBytes = 1536LL << 20;
};
ReaderLimits GetReaderLimits();
void SetReaderLimits(const ReaderLimits& limits);

} // namespace Palindo
