#include "Platform/Palindo/Examine.h"

#include "Platform/Palindo/ImageLibrary.h"
#include "Platform/Palindo/PdfPages.h"
#include "Platform/Palindo/ReaderProtocol.h"
#include "Platform/launcher/DesktopLauncher.h"

#include <libexif/exif-data.h>

#include <dlfcn.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

// The image module's entry, when its code is linked into this program rather than loaded.
extern "C" __attribute__((weak, visibility("hidden"))) const Palindo::ImageLibraryEntries* PalindoImageLibrary();

namespace Palindo {

namespace {

// Bounds of the outside readers unless set (SetReaderLimits) or given in the environment for a test.
constexpr int kReaderSeconds = 120;
constexpr int kReaderMegabytes = 1536;
// An EXIF block the picture reader passes on is at most this long (it writes none longer).
constexpr std::streamsize kMaxExifBytes = 1 << 20;
// Pages of a document the stand-in counts at most (a hostile file may claim millions).
constexpr int kMaxPages = 9999;
// A page description rendered at 72 dpi: one pixel is one point.
constexpr double kDocumentDpi = 72.0;

bool StartsWith(const unsigned char* bytes, size_t size, const char* magic, size_t length)
{
    return size >= length && std::memcmp(bytes, magic, length) == 0;
}

// Whether "EPSF" follows the PostScript header on its first line.
bool IsEpsHeader(const unsigned char* bytes, size_t size)
{
    const size_t end = std::min<size_t>(size, 80);
    const std::string line(reinterpret_cast<const char*>(bytes), end);
    const size_t newline = line.find_first_of("\r\n");
    return line.substr(0, newline).find("EPSF") != std::string::npos;
}

struct ExifFree {
    void operator()(ExifData* data) const
    {
        if (data != nullptr)
            exif_data_unref(data);
    }
};

std::string AsciiOf(const ExifEntry* entry)
{
    if (entry == nullptr || entry->data == nullptr || entry->size == 0)
        return "";
    const char* text = reinterpret_cast<const char*>(entry->data);
    std::string value(text, strnlen(text, entry->size));
    // The ticket stores texts; trailing blanks pad fixed-width camera fields.
    while (!value.empty() && (value.back() == ' ' || value.back() == '\0'))
        value.pop_back();
    return value;
}

ExifEntry* EntryOf(ExifData* data, ExifIfd ifd, ExifTag tag)
{
    return data->ifd[ifd] != nullptr ? exif_content_get_entry(data->ifd[ifd], tag) : nullptr;
}

// The n-th rational of an entry as a double; false when the entry is shorter or the denominator is 0.
bool RationalAt(ExifData* data, const ExifEntry* entry, unsigned n, double& value)
{
    if (entry == nullptr || entry->data == nullptr || n >= entry->components || entry->size < 8 * (n + 1))
        return false;
    const ExifByteOrder order = exif_data_get_byte_order(data);
    if (entry->format == EXIF_FORMAT_RATIONAL) {
        const ExifRational r = exif_get_rational(entry->data + 8 * n, order);
        if (r.denominator == 0)
            return false;
        value = static_cast<double>(r.numerator) / r.denominator;
        return true;
    }
    if (entry->format == EXIF_FORMAT_SRATIONAL) {
        const ExifSRational r = exif_get_srational(entry->data + 8 * n, order);
        if (r.denominator == 0)
            return false;
        value = static_cast<double>(r.numerator) / r.denominator;
        return true;
    }
    return false;
}

bool IntegerOf(ExifData* data, const ExifEntry* entry, int& value)
{
    if (entry == nullptr || entry->data == nullptr || entry->components < 1)
        return false;
    const ExifByteOrder order = exif_data_get_byte_order(data);
    switch (entry->format) {
    case EXIF_FORMAT_SHORT:
        if (entry->size < 2)
            return false;
        value = exif_get_short(entry->data, order);
        return true;
    case EXIF_FORMAT_LONG:
        if (entry->size < 4)
            return false;
        value = static_cast<int>(std::min<ExifLong>(exif_get_long(entry->data, order), INT32_MAX));
        return true;
    case EXIF_FORMAT_BYTE:
        value = entry->data[0];
        return true;
    default:
        return false;
    }
}

// A user comment starts with eight bytes naming its character set; only ASCII ones are taken.
std::string CommentOf(const ExifEntry* entry)
{
    if (entry == nullptr || entry->data == nullptr || entry->size <= 8)
        return "";
    if (std::memcmp(entry->data, "ASCII\0\0\0", 8) != 0)
        return "";
    const char* text = reinterpret_cast<const char*>(entry->data + 8);
    std::string value(text, strnlen(text, entry->size - 8));
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    return value;
}

bool ReadPosition(ExifData* data, ExifTag tag, double out[3])
{
    const ExifEntry* entry = EntryOf(data, EXIF_IFD_GPS, tag);
    double values[3] = { 0, 0, 0 };
    for (unsigned i = 0; i < 3; ++i) {
        if (!RationalAt(data, entry, i, values[i]) || !std::isfinite(values[i]))
            return false;
    }
    std::copy(values, values + 3, out);
    return true;
}

void ReadGps(ExifData* data, PhotoMetadata& photo)
{
    photo.latitudeRef = AsciiOf(EntryOf(data, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF)));
    photo.longitudeRef = AsciiOf(EntryOf(data, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF)));
    photo.hasPosition = ReadPosition(data, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE), photo.latitude)
        && ReadPosition(data, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE), photo.longitude);
    if (!photo.hasPosition) {
        std::fill(photo.latitude, photo.latitude + 3, 0.0);
        std::fill(photo.longitude, photo.longitude + 3, 0.0);
    }
    photo.gpsDate = AsciiOf(EntryOf(data, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_DATE_STAMP)));
    double altitude = 0;
    if (RationalAt(data, EntryOf(data, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_ALTITUDE)), 0, altitude)
        && std::isfinite(altitude)) {
        int below = 0;
        IntegerOf(data, EntryOf(data, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_ALTITUDE_REF)), below);
        photo.hasAltitude = true;
        photo.altitude = below == 1 ? -altitude : altitude;
    }
}

// The rational of a tag looked up in the EXIF and then the first IFD; `value` unchanged when none.
void TakeRational(ExifData* data, ExifTag tag, double& value)
{
    double read = 0;
    for (const ExifIfd ifd : { EXIF_IFD_EXIF, EXIF_IFD_0 }) {
        if (RationalAt(data, EntryOf(data, ifd, tag), 0, read) && std::isfinite(read)) {
            value = read;
            return;
        }
    }
}

void TakeInteger(ExifData* data, ExifTag tag, int& value)
{
    for (const ExifIfd ifd : { EXIF_IFD_EXIF, EXIF_IFD_0 }) {
        if (IntegerOf(data, EntryOf(data, ifd, tag), value))
            return;
    }
}

std::string TemporaryName(const std::string& folder, const char* suffix)
{
    static std::atomic<unsigned> counter { 0 };
    return folder + "/.examine_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + suffix;
}

std::mutex g_limitsLock;
bool g_limitsSet = false; // by SetReaderLimits; until then the defaults and the environment hold
ReaderLimits g_limits;

// A whole number from the environment within [low, high]; `fallback` when unset or out of range.
long long EnvironmentNumber(const char* name, long long low, long long high, long long fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    return *end == '\0' && errno == 0 && value >= low && value <= high ? value : fallback;
}

// Removes a folder with everything in it, never following a link out of it.
void RemoveTree(const std::string& folder)
{
    ::nftw(
        folder.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path), 0; }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// A fresh, empty folder of this process's own (mode 0700) under `parent` for one run of an outside reader:
// the run's temporary files go there and nowhere else, and the folder goes, with whatever the run left in
// it, when this does.
class RunFolder {
public:
    explicit RunFolder(const std::string& parent)
    {
        std::string pattern = parent + "/.run-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~RunFolder()
    {
        if (!m_path.empty())
            RemoveTree(m_path);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    bool ok() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The temporary-folder variables, all pointing at `folder`.
std::vector<std::string> TemporaryFolderVariables(const std::string& folder)
{
    return { "TMPDIR=" + folder, "TEMP=" + folder, "TMP=" + folder };
}

// Ghostscript's whole environment: where programs are, its temporary folder and the C locale. None of ours:
// GS_OPTIONS, GS_LIB and the like would change what it does, and nothing else of ours is its business.
std::vector<std::string> GhostscriptEnvironment(const std::string& temporary)
{
    const char* path = std::getenv("PATH");
    std::vector<std::string> environment = TemporaryFolderVariables(temporary);
    environment.push_back(std::string("PATH=") + (path != nullptr && *path != '\0' ? path : "/usr/bin:/bin"));
    environment.push_back("LANG=C");
    return environment;
}

// Our own readers' environment: ours (the sanitizers' options of a test build among it), with their temporary
// files (the image library's, ImageMagick's) in `temporary`.
std::vector<std::string> ReaderEnvironment(const std::string& temporary)
{
    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        if (name != "TMPDIR" && name != "TEMP" && name != "TMP" && name != "MAGICK_TEMPORARY_PATH")
            environment.push_back(variable);
    }
    for (std::string& variable : TemporaryFolderVariables(temporary))
        environment.push_back(std::move(variable));
    return environment;
}

// The first line of the program's output that starts with `marker`, cut to a sensible length and to
// printable characters: it goes into the job's error message, and the document chose part of it.
std::string LineStartingWith(const std::string& output, const std::string& marker)
{
    size_t at = 0;
    if (output.compare(0, marker.size(), marker) != 0) {
        at = output.find("\n" + marker);
        if (at == std::string::npos)
            return std::string();
        ++at;
    }
    const size_t end = std::min(output.find('\n', at), output.size());
    std::string line = output.substr(at, std::min<size_t>(end - at, 120));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            c = '?';
    return line;
}

std::string ReadHead(const std::string& path, std::streamsize most)
{
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<size_t>(most), '\0');
    in.read(text.data(), most);
    text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text;
}

std::string Seconds(int milliseconds)
{
    return std::to_string((milliseconds + 999) / 1000) + " s";
}

std::string Megabytes(long long bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

// Why a reader run ended without an answer, for the job's error message.
std::string StoppedReason(const char* what, const Platform::ChildEnd& end, const ReaderLimits& limits)
{
    if (end.tooLong)
        return std::string(what) + " took too long to be read (more than " + Seconds(limits.timeoutMs) + ")";
    if (end.tooBig)
        return std::string(what) + " needed too much memory to be read (more than " + Megabytes(limits.maxBytes) + ")";
    return std::string();
}

// Turns PostScript or EPS into a PDF at `output` with Ghostscript, started from an argument list, never a
// shell. -dSAFER lets a document reach no file but its input, its output and Ghostscript's temporary folder;
// that folder is a fresh, empty one of this run's own, so that a document can read, write or delete nothing
// of anybody's (the shared /tmp of the machine above all). The run is bounded in time and in memory (its
// address space, and what it holds, as the readers' are); "%" in the output name would be a page-number
// pattern, so the output is named by us inside the run's folder and moved out when done.
bool ConvertWithGhostscript(
    const std::string& input, bool eps, const std::string& tempFolder, const std::string& output, std::string& error)
{
    const RunFolder run(tempFolder);
    if (!run.ok()) {
        error = "no temporary folder could be made for Ghostscript";
        return false;
    }
    const std::string converted = run.path() + "/converted.pdf";
    Platform::CommandLine argv { "gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=pdfwrite" };
    if (eps)
        argv.push_back("-dEPSCrop");
    argv.push_back("-sOutputFile=" + converted);
    argv.push_back("-f");
    argv.push_back(input);
    const ReaderLimits limits = GetReaderLimits();
    Platform::ChildBounds bounds;
    bounds.timeoutMs = limits.timeoutMs;
    bounds.maxResidentBytes = limits.maxBytes;
    bounds.maxAddressBytes = limits.maxBytes;
    bounds.replaceEnvironment = true;
    bounds.environment = GhostscriptEnvironment(run.path());
    // Its messages go beside the run's folder, where the document cannot reach them.
    bounds.outputFile = TemporaryName(tempFolder, ".gs");
    const Platform::ChildEnd end = Platform::RunBounded(argv, bounds);
    const std::string said = ReadHead(bounds.outputFile, 64 * 1024);
    std::remove(bounds.outputFile.c_str());
    struct stat info { };
    if (end.exitCode == 0 && ::lstat(converted.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0
        && std::rename(converted.c_str(), output.c_str()) == 0)
        return true;
    error = StoppedReason("the document", end, limits);
    if (!error.empty())
        return false;
    if (said.find("/VMerror") != std::string::npos) {
        error = "the document needed too much memory to be read (more than " + Megabytes(limits.maxBytes) + ")";
        return false;
    }
    if (end.exitCode == -1) {
        error = "Ghostscript could not be run";
        return false;
    }
    const std::string why = LineStartingWith(said, "Error: ");
    error = why.empty() ? "Ghostscript could not read the file" : "Ghostscript could not read the file (" + why + ")";
    return false;
}

// A document's facts that do not come from its pages' pixels: rendered at 72 dpi, one pixel is one point;
// the colour space of a page description is that of its rendering.
void SetDocumentFacts(InputInfo& info)
{
    info.isImage = false;
    info.resolutionX = info.resolutionY = kDocumentDpi;
    info.photometric = kPhotometricRgb;
    info.widthMM = info.widthPixel / info.resolutionX * 25.4;
    info.heightMM = info.heightPixel / info.resolutionY * 25.4;
}

bool ParseCount(const std::string& text, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || number < 1 || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

// What a reader run gave: the lines of its answer and, from a picture's examining, its EXIF block.
struct ReaderAnswer {
    std::vector<std::string> lines;
    std::string exif;
};

// Runs one of our readers: `READER COMMAND [TYPE] FILE ANSWER ARGUMENTS...`, in a fresh folder of its own
// (its answer file and its temporary files), bounded in time and memory. True when the reader ended by
// itself, with the lines of its answer (what it wrote before it failed); false with the reason in `error`
// when it could not run or was stopped at its limits.
bool RunReader(const std::string& reader, const char* command, const std::vector<std::string>& before,
    const RenderSource& source, const std::vector<std::string>& arguments, ReaderAnswer& answer, std::string& error)
{
    if (reader.empty()) {
        error = "a reader program is missing";
        return false;
    }
    const RunFolder run(source.tempFolder());
    if (!run.ok()) {
        error = "no temporary folder could be made for the reader";
        return false;
    }
    const std::string answerFile = run.path() + "/answer";
    Platform::CommandLine argv { reader, command };
    argv.insert(argv.end(), before.begin(), before.end());
    argv.push_back(source.path());
    argv.push_back(answerFile);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ReaderLimits limits = GetReaderLimits();
    Platform::ChildBounds bounds;
    bounds.timeoutMs = limits.timeoutMs;
    bounds.maxResidentBytes = limits.maxBytes;
    bounds.replaceEnvironment = true;
    bounds.environment = ReaderEnvironment(run.path());
    const Platform::ChildEnd end = Platform::RunBounded(argv, bounds);
    std::ifstream in(answerFile);
    for (std::string line; std::getline(in, line);)
        answer.lines.push_back(line);
    answer.exif = ReadHead(answerFile + ".exif", kMaxExifBytes);
    if (end.exitCode == 0 || end.exitCode == 1)
        return true;
    error = StoppedReason(source.loaderType() == kFileTypePdf ? "the document" : "the picture", end, limits);
    if (error.empty())
        error = "the reader could not read the file";
    return false;
}

// The reader of a source: the PDF reader for a document (and what Ghostscript made of PostScript), the
// picture reader for the rest.
const std::string& ReaderOf(const RenderSource& source)
{
    return source.loaderType() == kFileTypePdf ? PdfReaderPath() : ImageReaderPath();
}

// What a reader is told of the file besides its name: the picture reader takes the type the first bytes
// told, the PDF reader reads nothing else.
std::vector<std::string> TypeArgument(const RenderSource& source)
{
    if (source.loaderType() == kFileTypePdf)
        return {};
    return { std::to_string(source.loaderType()) };
}

// False, with the status and reason in `result`, when the source is no file of ours to read.
bool SourceIsUsable(const RenderSource& source, ExamineResult& result)
{
    result.info.fileType = source.fileType();
    if (source.ok())
        return true;
    result.status
        = source.readable() && source.fileType() == kFileTypeUnknown ? JobStatus::NotSupported : JobStatus::Error;
    result.error = source.error();
    return false;
}

// A picture's ticket facts from what the image library read of it.
void SetPictureFacts(int loaderType, const ImageFacts& facts, InputInfo& info)
{
    info.isImage = true;
    info.widthPixel = facts.widthPixel;
    info.heightPixel = facts.heightPixel;
    // Multi-page TIFF files have pages; the further "pages" of a Photoshop file are its layers, which print
    // as the one composite picture.
    const bool paged = loaderType == kFileTypeTiff;
    info.pageCount = paged ? std::clamp(facts.pages, 1, kMaxPages) : 1;
    info.photometric = facts.photometric;
    info.resolutionX = facts.resolutionX;
    info.resolutionY = facts.resolutionY;
    info.widthMM = info.widthPixel / info.resolutionX * 25.4;
    info.heightMM = info.heightPixel / info.resolutionY * 25.4;
    if (!facts.exif.empty())
        info.photo = ReadExifBlock(reinterpret_cast<const unsigned char*>(facts.exif.data()), facts.exif.size());
    if (info.photo.present && info.photo.width <= 0) {
        info.photo.width = info.widthPixel;
        info.photo.height = info.heightPixel;
    }
}

// "ok ..." is an answer; "error WHY" gives WHY in `error`.
bool IsOkLine(const std::string& line, std::string& error)
{
    if (line == "ok" || line.rfind("ok ", 0) == 0)
        return true;
    error = line.rfind("error ", 0) == 0 && line.size() > 6 ? line.substr(6) : "the PDF reader gave no answer";
    return false;
}

// A file named `name` beside the module holding this code, or in the `bin` folder beside that module's
// folder (the build tree's tests and benchmarks); empty when there is none.
std::string FindBesideThisModule(const std::string& name, int mode)
{
    Dl_info module {};
    if (::dladdr(reinterpret_cast<void*>(&FindBesideThisModule), &module) == 0 || module.dli_fname == nullptr)
        return std::string();
    std::string folder = module.dli_fname;
    const size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    for (const std::string& candidate : { folder + "/" + name, folder + "/../bin/" + name })
        if (::access(candidate.c_str(), mode) == 0)
            return candidate;
    return std::string();
}

std::atomic<void (*)()> g_imageLibraryLoaded { nullptr };

const ImageLibraryEntries* StartLinkedIn(const ImageLibraryEntries* entries)
{
    return entries->version == kImageLibraryVersion && entries->start() ? entries : nullptr;
}

const ImageLibraryEntries* LoadImageLibrary()
{
    // A program built with the module's code inside (the fuzz targets) uses it as it is.
    if (PalindoImageLibrary != nullptr)
        return StartLinkedIn(PalindoImageLibrary());
    const std::string path = FindBesideThisModule(kImageLibraryFile, R_OK);
    if (path.empty()) {
        std::fprintf(stderr, "Palindo: %s not found beside the stand-in\n", kImageLibraryFile);
        return nullptr;
    }
    // Kept loaded for the life of the process: libvips cannot be started twice.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "Palindo: %s\n", ::dlerror());
        return nullptr;
    }
    const auto entry = reinterpret_cast<ImageLibraryEntry>(::dlsym(module, kImageLibraryEntry));
    const ImageLibraryEntries* entries = entry != nullptr ? entry() : nullptr;
    if (entries == nullptr || entries->version != kImageLibraryVersion || !entries->start()) {
        std::fprintf(stderr, "Palindo: %s cannot be used\n", path.c_str());
        return nullptr;
    }
    if (void (*loaded)() = g_imageLibraryLoaded.load())
        loaded();
    return entries;
}

// The image module, loaded and started on first use; null when it cannot be.
const ImageLibraryEntries* ImageLibrary()
{
    static const ImageLibraryEntries* const entries = LoadImageLibrary();
    return entries;
}

} // namespace

int SniffFileType(const unsigned char* bytes, size_t size)
{
    if (bytes == nullptr || size == 0)
        return kFileTypeUnknown;
    if (StartsWith(bytes, size, "\xFF\xD8\xFF", 3))
        return kFileTypeJpeg;
    if (StartsWith(bytes, size, "\x89PNG\r\n\x1A\n", 8))
        return kFileTypeBitmap;
    if (StartsWith(bytes, size, "II*\0", 4) || StartsWith(bytes, size, "MM\0*", 4)
        || StartsWith(bytes, size, "II+\0", 4) || StartsWith(bytes, size, "MM\0+", 4))
        return kFileTypeTiff;
    if (StartsWith(bytes, size, "8BPS", 4))
        return kFileTypePhotoshop;
    if (StartsWith(bytes, size, "BM", 2) && size >= 14)
        return kFileTypeBitmap;
    // A DOS EPS binary header, with the PostScript part inside.
    if (StartsWith(bytes, size, "\xC5\xD0\xD3\xC6", 4))
        return kFileTypeEps;
    if (StartsWith(bytes, size, "%!", 2))
        return IsEpsHeader(bytes, size) ? kFileTypeEps : kFileTypePostScript;
    // A PostScript file from a Windows driver often starts with a job-control escape.
    if (StartsWith(bytes, size, "\x1B%-12345X", 9)) {
        const std::string head(reinterpret_cast<const char*>(bytes), std::min<size_t>(size, 4096));
        if (head.find("%!PS") != std::string::npos)
            return kFileTypePostScript;
        if (head.find("%PDF-") != std::string::npos)
            return kFileTypePdf;
        return kFileTypeUnknown;
    }
    if (HasPdfHeader(bytes, size))
        return kFileTypePdf;
    return kFileTypeUnknown;
}

int SniffFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return kFileTypeUnknown;
    std::vector<unsigned char> head(4096);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    return SniffFileType(head.data(), static_cast<size_t>(in.gcount()));
}

PhotoMetadata ReadExifBlock(const unsigned char* bytes, size_t size)
{
    PhotoMetadata photo;
    if (bytes == nullptr || size < 8 || size > (64u << 20))
        return photo;
    std::unique_ptr<ExifData, ExifFree> owner(exif_data_new());
    ExifData* data = owner.get();
    if (data == nullptr)
        return photo;
    // Keep the block as the camera wrote it: no tags are added or "fixed".
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, bytes, static_cast<unsigned int>(size));
    bool any = false;
    for (const ExifIfd ifd : { EXIF_IFD_0, EXIF_IFD_EXIF, EXIF_IFD_GPS })
        any = any || (data->ifd[ifd] != nullptr && data->ifd[ifd]->count > 0);
    if (!any)
        return photo;
    photo.present = true;
    photo.make = AsciiOf(EntryOf(data, EXIF_IFD_0, EXIF_TAG_MAKE));
    photo.model = AsciiOf(EntryOf(data, EXIF_IFD_0, EXIF_TAG_MODEL));
    photo.software = AsciiOf(EntryOf(data, EXIF_IFD_0, EXIF_TAG_SOFTWARE));
    photo.copyright = AsciiOf(EntryOf(data, EXIF_IFD_0, EXIF_TAG_COPYRIGHT));
    photo.dateTime = AsciiOf(EntryOf(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL));
    if (photo.dateTime.empty())
        photo.dateTime = AsciiOf(EntryOf(data, EXIF_IFD_0, EXIF_TAG_DATE_TIME));
    photo.lens = AsciiOf(EntryOf(data, EXIF_IFD_EXIF, EXIF_TAG_LENS_MODEL));
    photo.comments = CommentOf(EntryOf(data, EXIF_IFD_EXIF, EXIF_TAG_USER_COMMENT));
    TakeRational(data, EXIF_TAG_EXPOSURE_TIME, photo.exposureTime);
    TakeRational(data, EXIF_TAG_FNUMBER, photo.aperture);
    TakeRational(data, EXIF_TAG_FOCAL_LENGTH, photo.focalLength);
    TakeRational(data, EXIF_TAG_EXPOSURE_BIAS_VALUE, photo.exposureBias);
    TakeRational(data, EXIF_TAG_SHUTTER_SPEED_VALUE, photo.shutterSpeed);
    TakeInteger(data, EXIF_TAG_ISO_SPEED_RATINGS, photo.iso);
    TakeInteger(data, EXIF_TAG_FLASH, photo.flash);
    TakeInteger(data, EXIF_TAG_WHITE_BALANCE, photo.whiteBalance);
    TakeInteger(data, EXIF_TAG_EXPOSURE_PROGRAM, photo.exposureProgram);
    TakeInteger(data, EXIF_TAG_PIXEL_X_DIMENSION, photo.width);
    TakeInteger(data, EXIF_TAG_PIXEL_Y_DIMENSION, photo.height);
    ReadGps(data, photo);
    return photo;
}

bool StartImageLibrary()
{
    return ImageLibrary() != nullptr;
}

void SetImageLibraryLoadedHook(void (*loaded)())
{
    g_imageLibraryLoaded.store(loaded);
}

RenderSource::RenderSource(const std::string& path, const std::string& tempFolder)
    : m_path(path)
    , m_tempFolder(tempFolder)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(path.c_str(), R_OK) != 0) {
        m_error = "the file cannot be read";
        return;
    }
    m_readable = true;
    m_fileType = m_loaderType = SniffFile(path);
    if (m_fileType == kFileTypeUnknown) {
        m_error = "the file is of no supported type";
        return;
    }
    if (m_fileType != kFileTypePostScript && m_fileType != kFileTypeEps)
        return;
    m_converted = TemporaryName(tempFolder, ".pdf");
    if (!ConvertWithGhostscript(path, m_fileType == kFileTypeEps, tempFolder, m_converted, m_error)) {
        m_converted.clear();
        return;
    }
    m_path = m_converted;
    m_loaderType = kFileTypePdf;
}

RenderSource::~RenderSource()
{
    if (!m_converted.empty())
        std::remove(m_converted.c_str());
}

ExamineResult ExamineInThisProcess(const RenderSource& source)
{
    ExamineResult result;
    if (!SourceIsUsable(source, result))
        return result;
    if (source.loaderType() == kFileTypePdf) {
        result.status = JobStatus::Error;
        result.error = "PDF documents are read by the PDF reader";
        return result;
    }
    const ImageLibraryEntries* library = ImageLibrary();
    if (library == nullptr) {
        result.status = JobStatus::Error;
        result.error = "the image library could not be started";
        return result;
    }
    ImageFacts facts;
    if (!library->examine(source.loaderType(), source.path(), facts, result.error)) {
        result.status = JobStatus::Error;
        return result;
    }
    SetPictureFacts(source.loaderType(), facts, result.info);
    return result;
}

namespace {

// The facts of the examining's answer line into `result` (its status left at the error when the line is none).
void TakeExamineAnswer(const RenderSource& source, const std::string& line, std::string exif, ExamineResult& result)
{
    const bool document = source.loaderType() == kFileTypePdf;
    result.status = JobStatus::Error;
    if (!IsOkLine(line, result.error))
        return;
    InputInfo& info = result.info;
    std::istringstream words(line.substr(2));
    std::vector<std::string> fields;
    for (std::string field; words >> field;)
        fields.push_back(field);
    std::vector<int> numbers(fields.size());
    bool usable = fields.size() == (document ? 3u : 6u);
    for (size_t i = 0; usable && i < fields.size(); ++i)
        usable = ParseCount(fields[i], numbers[i]);
    if (!usable) {
        result.error = "the reader gave no usable answer";
        return;
    }
    result.status = 0;
    result.error.clear();
    if (document) {
        info.pageCount = std::clamp(numbers[0], 1, kMaxPages);
        info.widthPixel = numbers[1];
        info.heightPixel = numbers[2];
        SetDocumentFacts(info);
        return;
    }
    ImageFacts facts;
    facts.widthPixel = numbers[0];
    facts.heightPixel = numbers[1];
    facts.pages = numbers[2];
    facts.photometric = numbers[3];
    facts.resolutionX = numbers[4] / 1000.0;
    facts.resolutionY = numbers[5] / 1000.0;
    facts.exif = std::move(exif);
    SetPictureFacts(source.loaderType(), facts, info);
}

// The reader's arguments for `pages`: PAGE EDGE TARGET each.
std::vector<std::string> PageArguments(const std::vector<PageToRender>& pages)
{
    std::vector<std::string> arguments;
    for (const PageToRender& one : pages) {
        arguments.push_back(std::to_string(one.page));
        arguments.push_back(std::to_string(one.maxEdge));
        arguments.push_back(one.target);
    }
    return arguments;
}

// Each page's outcome from the answer lines from `first` on; a run that was stopped gives its reason to the pages
// it did not answer.
bool TakePageAnswers(const ReaderAnswer& answer, size_t first, bool ended, const std::string& stopped,
    std::vector<PageToRender>& pages)
{
    bool all = true;
    for (size_t i = 0; i < pages.size(); ++i) {
        PageToRender& one = pages[i];
        const size_t line = first + i;
        if (line < answer.lines.size() && answer.lines[line] == ReaderProtocol::kBeyondLastPage) {
            one.beyondLastPage = true;
            one.error = "the file has no page " + std::to_string(one.page);
            continue;
        }
        if (line < answer.lines.size())
            one.done = IsOkLine(answer.lines[line], one.error);
        else
            one.error = ended ? "the reader gave no answer" : stopped;
        all = all && one.done;
    }
    return all;
}

} // namespace

ExamineResult ExamineSource(const RenderSource& source)
{
    ExamineResult result;
    if (!SourceIsUsable(source, result))
        return result;
    result.status = JobStatus::Error;
    ReaderAnswer answer;
    if (!RunReader(ReaderOf(source), "examine", TypeArgument(source), source, {}, answer, result.error))
        return result;
    TakeExamineAnswer(source, answer.lines.empty() ? std::string() : answer.lines[0], std::move(answer.exif), result);
    return result;
}

ExamineResult ExamineAndRender(const RenderSource& source, std::vector<PageToRender>& pages)
{
    ExamineResult result;
    if (!SourceIsUsable(source, result)) {
        for (PageToRender& one : pages)
            one.error = result.error;
        return result;
    }
    result.status = JobStatus::Error;
    ReaderAnswer answer;
    std::string stopped;
    const bool ended
        = RunReader(ReaderOf(source), "read", TypeArgument(source), source, PageArguments(pages), answer, stopped);
    if (answer.lines.empty()) {
        result.error = ended ? "the reader gave no answer" : stopped;
        for (PageToRender& one : pages)
            one.error = result.error;
        return result;
    }
    TakeExamineAnswer(source, answer.lines[0], std::move(answer.exif), result);
    if (!result.ok()) {
        for (PageToRender& one : pages)
            one.error = result.error;
        return result;
    }
    TakePageAnswers(answer, 1, ended, stopped, pages);
    return result;
}

ExamineResult ExamineFile(const std::string& path, const std::string& tempFolder)
{
    const RenderSource source(path, tempFolder);
    return ExamineSource(source);
}

bool RenderPage(const RenderSource& source, int page, int maxEdge, const std::string& target, std::string* error)
{
    std::vector<PageToRender> pages { { page, maxEdge, target } };
    if (RenderPages(source, pages))
        return true;
    if (error != nullptr)
        *error = pages.front().error;
    return false;
}

bool RenderPages(const RenderSource& source, std::vector<PageToRender>& pages)
{
    if (!source.ok()) {
        for (PageToRender& one : pages)
            one.error = source.error();
        return false;
    }
    // One run of the reader for every page: it answers one line per page, in order.
    ReaderAnswer answer;
    std::string stopped;
    const bool ended
        = RunReader(ReaderOf(source), "render", TypeArgument(source), source, PageArguments(pages), answer, stopped);
    return TakePageAnswers(answer, 0, ended, stopped, pages);
}

ReaderLimits GetReaderLimits()
{
    const std::lock_guard<std::mutex> lock(g_limitsLock);
    if (g_limitsSet)
        return g_limits;
    ReaderLimits limits;
    limits.timeoutMs = static_cast<int>(EnvironmentNumber("PALINDO_READER_SECONDS", 1, 3600, kReaderSeconds) * 1000);
    limits.maxBytes = EnvironmentNumber("PALINDO_READER_MB", 64, 1 << 20, kReaderMegabytes) << 20;
    return limits;
}

void SetReaderLimits(const ReaderLimits& limits)
{
    const std::lock_guard<std::mutex> lock(g_limitsLock);
    g_limits = limits;
    g_limitsSet = true;
}

const std::string& ImageReaderPath()
{
    static const std::string path = FindBesideThisModule("palindo-image", X_OK);
    return path;
}

const std::string& PdfReaderPath()
{
    static const std::string path = FindBesideThisModule("palindo-pdf", X_OK);
    return path;
}

bool RenderPageInThisProcess(
    const RenderSource& source, int page, int maxEdge, const std::string& target, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (!source.ok())
        return fail(source.error());
    if (maxEdge < 1 || page < 1)
        return fail("bad page or size");
    if (source.loaderType() == kFileTypePdf)
        return fail("PDF documents are read by the PDF reader");
    const ImageLibraryEntries* library = ImageLibrary();
    if (library == nullptr)
        return fail("the image library could not be started");
    std::string why;
    if (!library->render(source.loaderType(), source.path(), page, maxEdge, target, why))
        return fail(why);
    return true;
}

} // namespace Palindo
