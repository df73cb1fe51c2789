// The stand-in's examining and rendering of real files: documents and pictures made by the tools a user
// has (Ghostscript, ImageMagick, exiftool) and files shipped by installed packages.
#include "Platform/Palindo/Examine.h"
#include "Platform/Palindo/InputTicket.h"
#include "Platform/Palindo/PreviewWriter.h"
#include "Platform/launcher/DesktopLauncher.h"
#include "TestSupport.h"

#include <vips/vips.h>
#include <wx/dir.h>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <fstream>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace {

using namespace Palindo;

// The most memory this process has held so far ("VmHWM"), in bytes.
long long PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The status line reads like "VmHWM:    2048 kB". Cutting the six characters of the label
    // leaves blanks, a number and the unit; stoll skips the blanks and stops at the unit. Times
    // 1024 turns kilobytes into bytes, so 2048 kB gives 2097152.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

// One minute, in milliseconds, for each outside program these tests start, the sample makers as
// well as the two readers.
constexpr int kToolTimeoutMs = 60000;

// The buffer utf8_str() gives may be a temporary, so its bytes are copied into a string of its own
// before the statement ends.
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// True only for exit code 0. The suite setup ignores the answer, so there a failed conversion
// shows later, in the test that needs the sample.
bool RunTool(const Platform::CommandLine& argv)
{
    return Platform::RunAndWait(argv, kToolTimeoutMs) == 0;
}

// Binary mode lets NUL bytes and line ends through unchanged, which the cut copies of PDF and JPEG
// files need. An existing file is replaced, and the stream is closed on return, so a tool or
// reader can open the file at once.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A PostScript document of `pages` US Letter pages, each with its number in large type.
std::string PostScriptPages(int pages)
{
    // 612 x 792 points at 72 to the inch is 8.5 x 11 inches, the 215.9 x 279.4 mm the tests
    // expect. The font is chosen once because it outlives showpage; the colour is set again for
    // every page because showpage puts it back to black.
    std::string ps = "%!PS-Adobe-3.0\n%%Pages: " + std::to_string(pages) + "\n<< /PageSize [612 792] >> setpagedevice\n"
        + "/Helvetica findfont 72 scalefont setfont\n";
    for (int page = 1; page <= pages; ++page)
        ps += "0.2 0.3 0.8 setrgbcolor 72 600 moveto (Page " + std::to_string(page) + ") show showpage\n";
    return ps;
}

// Sample files are made once for the whole suite and shared by its tests through one folder. Tests
// also write there, under names of their own, so a test that changes a sample must work on a copy.
class ExamineRealFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The library must run before a test opens a picture. When the start fails, the assertion
        // leaves this function with s_tools still false, so SetUp skips each test before it can
        // use the null s_dir.
        ASSERT_TRUE(StartImageLibrary());
        s_dir = new qeltest::TempDir;
        const std::string dir = Utf8(s_dir->Path());
        // Written before the tools are looked for: it is the input of the Ghostscript run below
        // and a sample in its own right.
        WriteText(dir + "/pages.ps", PostScriptPages(36));
        // Both tools are needed, since the samples come from the two together. With one missing
        // nothing more is made and the tests are skipped, not failed.
        s_tools = Platform::FindProgram("gs") && Platform::FindProgram("convert");
        if (!s_tools)
            return;
        RunTool({ "gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=pdfwrite",
            "-sOutputFile=" + dir + "/36.pdf", dir + "/pages.ps" });
        // The sample with four ink channels: it must be reported as CMYK, yet its preview must
        // come out without them.
        RunTool({ "convert", "-size", "600x400", "gradient:red-blue", "-colorspace", "CMYK", dir + "/cmyk.jpg" });
        RunTool({ "convert", "-size", "640x480", "plasma:fractal", "-quality", "90", dir + "/photo.jpg" });
        RunTool({ "convert", "-size", "300x150", "gradient:white-black", "-colorspace", "Gray", dir + "/gray.png" });
        // 600 x 300 pixels at 300 to the inch is 2 x 1 inches, or 50.8 x 25.4 mm. It is the sample
        // made with a density, so it shows that the file's own resolution is used and not the 72
        // of the others.
        RunTool({ "convert", "-size", "600x300", "xc:orange", "-units", "PixelsPerInch", "-density", "300",
            dir + "/dense.tif" });
        RunTool({ "convert", "-size", "200x100", "xc:purple", dir + "/layers.psd" });
        RunTool({ "convert", "-size", "50x40", "xc:teal", dir + "/tiny.bmp" });
        // A banner: shrinking it on load as far as its long side allows would leave no rows at all.
        RunTool({ "convert", "-size", "2000x6", "gradient:red-blue", dir + "/banner.jpg" });
        // A page 2000 points wide and 2 high. At a long side of 16 its height would be 2 * 16 /
        // 2000 = 0.016 pixels, so the renderer has to keep one row by itself.
        WriteText(dir + "/sliver.ps", "%!PS\n<< /PageSize [2000 2] >> setpagedevice\n0 0 2000 2 rectfill showpage\n");
        RunTool({ "gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=pdfwrite",
            "-sOutputFile=" + dir + "/sliver.pdf", dir + "/sliver.ps" });
    }
    // Deleting a null pointer does nothing, so this also holds when the setup stopped early. The
    // pointer is cleared because a repeated run of the suite in the same process sets it anew.
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // Runs before each test; a skip here keeps the test body from running at all.
    void SetUp() override
    {
        if (!s_tools)
            GTEST_SKIP() << "Ghostscript or ImageMagick is missing (run scripts/deps.sh)";
    }
    static std::string File(const char* name) { return Utf8(s_dir->File(name)); }
    // The folder of the samples, also handed to the code under test as the place for its converted
    // copies and answer files. That is why the leftover checks search this folder.
    static std::string Temp() { return Utf8(s_dir->Path()); }

    // Owned by the suite: made in SetUpTestSuite, deleted in TearDownTestSuite.
    static qeltest::TempDir* s_dir;
    // Stays false until both tools are found, so an early end of the setup counts as missing
    // tools.
    static bool s_tools;
};

qeltest::TempDir* ExamineRealFiles::s_dir = nullptr;
bool ExamineRealFiles::s_tools = false;

TEST(ExamineSniff, TheFirstBytesTellTheType)
{
    // Signatures that hold a NUL byte are given with their length, because a string built from a
    // bare literal ends at the first NUL: "MM\0*" would shrink to "MM". The expected types also
    // fix the limits: a mark may follow 100 blanks or a job-control line, but EPSF counts only on
    // the first line.
    const struct {
        const char* name;
        std::string bytes;
        int type;
    } cases[] = {
        { "JPEG", std::string("\xFF\xD8\xFF\xE0", 4), kFileTypeJpeg },
        { "PNG", std::string("\x89PNG\r\n\x1A\n", 8), kFileTypeBitmap },
        { "TIFF little-endian", std::string("II*\0", 4), kFileTypeTiff },
        { "TIFF big-endian", std::string("MM\0*", 4), kFileTypeTiff },
        { "BigTIFF", std::string("II+\0", 4), kFileTypeTiff },
        { "Photoshop", "8BPS\x00\x01", kFileTypePhotoshop },
        { "BMP", "BM" + std::string(20, '\0'), kFileTypeBitmap },
        { "BM too short to be a bitmap", "BM", kFileTypeUnknown },
        { "PDF", "%PDF-1.5\n", kFileTypePdf },
        { "PDF after junk", std::string(100, ' ') + "%PDF-1.4", kFileTypePdf },
        { "PostScript", "%!PS-Adobe-3.0\n", kFileTypePostScript },
        { "EPS", "%!PS-Adobe-3.0 EPSF-3.0\n", kFileTypeEps },
        { "EPSF on a later line is PostScript", "%!PS-Adobe-3.0\n%EPSF\n", kFileTypePostScript },
        { "DOS EPS", std::string("\xC5\xD0\xD3\xC6", 4), kFileTypeEps },
        { "job-control PostScript", "\x1B%-12345X@PJL\n%!PS-Adobe-3.0\n", kFileTypePostScript },
        { "job-control PDF", "\x1B%-12345X@PJL\n%PDF-1.7\n", kFileTypePdf },
        { "job-control nothing", "\x1B%-12345X@PJL\n", kFileTypeUnknown },
        { "text", "hello", kFileTypeUnknown },
        { "empty", "", kFileTypeUnknown },
        { "one byte", "%", kFileTypeUnknown },
    };
    for (const auto& c : cases) {
        // Names the case in the message of a failed check, which would otherwise show only two
        // numbers.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SniffFileType(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()), c.type);
    }
    // A null pointer must be answered as unknown without being read, even when the length claims
    // ten bytes.
    EXPECT_EQ(SniffFileType(nullptr, 10), kFileTypeUnknown);
}

TEST_F(ExamineRealFiles, DocumentsAndPicturesReportTheirTrueValues)
{
    // A picture made without a density counts as 72 pixels to the inch, so 600 pixels are 600 / 72
    // * 25.4 = 211.7 mm. The documents report 72 as well, with their page size taken from the 612
    // x 792 points.
    const struct {
        const char* name;
        int type;
        int pages;
        double widthMM, heightMM;
        double dpi;
        int photometric;
    } cases[] = {
        { "36.pdf", kFileTypePdf, 36, 215.9, 279.4, 72, kPhotometricRgb },
        { "pages.ps", kFileTypePostScript, 36, 215.9, 279.4, 72, kPhotometricRgb },
        { "cmyk.jpg", kFileTypeJpeg, 1, 600 / 72.0 * 25.4, 400 / 72.0 * 25.4, 72, kPhotometricCmyk },
        { "photo.jpg", kFileTypeJpeg, 1, 640 / 72.0 * 25.4, 480 / 72.0 * 25.4, 72, kPhotometricRgb },
        { "gray.png", kFileTypeBitmap, 1, 300 / 72.0 * 25.4, 150 / 72.0 * 25.4, 72, kPhotometricGray },
        { "dense.tif", kFileTypeTiff, 1, 50.8, 25.4, 300, kPhotometricRgb },
        { "layers.psd", kFileTypePhotoshop, 1, 200 / 72.0 * 25.4, 100 / 72.0 * 25.4, 72, kPhotometricRgb },
        { "tiny.bmp", kFileTypeBitmap, 1, 50 / 72.0 * 25.4, 40 / 72.0 * 25.4, 72, kPhotometricRgb },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ExamineResult result = ExamineFile(File(c.name), Temp());
        // An assertion, so that the values below are not compared when the examining failed; the
        // reason is printed instead.
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.info.fileType, c.type);
        EXPECT_EQ(result.info.pageCount, c.pages);
        // Half a millimetre of play covers page sizes and resolutions that were rounded on their
        // way through the file.
        EXPECT_NEAR(result.info.widthMM, c.widthMM, 0.5);
        EXPECT_NEAR(result.info.heightMM, c.heightMM, 0.5);
        EXPECT_NEAR(result.info.resolutionX, c.dpi, 0.5);
        EXPECT_EQ(result.info.photometric, c.photometric);
    }
}

TEST_F(ExamineRealFiles, PdfFilesOfInstalledPackagesShowTheirPages)
{
    // Files nobody here wrote; each is looked at only when its package is installed.
    const struct {
        const char* path;
        int pages;
        double widthMM;
    } cases[] = {
        { "/usr/share/cups/data/default-testpage.pdf", 1, 210.0 },
        { "/usr/share/doc/libtasn1-doc/libtasn1.pdf", 36, 215.9 },
        { "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf", 17, 215.1 },
    };
    // Counts the files that were really examined, so that a machine with none of them reports a
    // skip and not an empty success.
    int seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A file that is absent or unreadable is passed over and leaves the count as it is.
        if (::access(c.path, R_OK) != 0)
            continue;
        ++seen;
        const ExamineResult result = ExamineFile(c.path, Temp());
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.info.pageCount, c.pages);
        EXPECT_NEAR(result.info.widthMM, c.widthMM, 0.5);
    }
    if (seen == 0)
        GTEST_SKIP() << "none of the packaged PDF files is installed";
}

TEST_F(ExamineRealFiles, PagesRenderAsSrgbJpegFilesOfTheAskedSize)
{
    // The long side becomes the asked edge and the short side follows. A Letter page at 1024 is
    // 612 * 1024 / 792 = 791 wide, at 128 it is 99; 600 x 400 at 128 gives 128 x 85. The banner's
    // 6 rows would come to 0.05 at an edge of 16, so 1 is the floor.
    const struct {
        const char* name;
        int page;
        int edge;
        int width, height;
    } cases[] = {
        { "36.pdf", 1, 1024, 791, 1024 },
        { "36.pdf", 36, 128, 99, 128 },
        { "pages.ps", 2, 128, 99, 128 },
        { "cmyk.jpg", 1, 128, 128, 85 },
        { "photo.jpg", 1, 1024, 640, 480 }, // never enlarged
        { "banner.jpg", 1, 16, 16, 1 },
        { "banner.jpg", 1, 128, 128, 1 },
        { "sliver.pdf", 1, 16, 16, 1 },
        { "gray.png", 1, 128, 128, 64 },
        { "dense.tif", 1, 128, 128, 64 },
        { "layers.psd", 1, 128, 128, 64 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " page " + std::to_string(c.page));
        const RenderSource source(File(c.name), Temp());
        ASSERT_TRUE(source.ok()) << source.error();
        // The same target serves all cases, so from the second one on each rendering has to
        // replace an existing file.
        const std::string target = Temp() + "/render.jpg";
        std::string error;
        ASSERT_TRUE(RenderPage(source, c.page, c.edge, target, &error)) << error;
        EXPECT_EQ(::access((target + ".tmp").c_str(), F_OK), -1) << "the temporary file is gone";
        VipsImage* image = vips_image_new_from_file(target.c_str(), nullptr);
        ASSERT_NE(image, nullptr);
        // One pixel of play, because the short side is seldom a whole number before rounding.
        EXPECT_NEAR(image->Xsize, c.width, 1);
        EXPECT_NEAR(image->Ysize, c.height, 1);
        EXPECT_TRUE(image->Bands == 3 || image->Bands == 1) << "no CMYK or alpha reaches the client";
        // The opened image is a reference held by the caller and has to be given back in each
        // round.
        g_object_unref(image);
    }
    std::string error;
    // The document has 36 pages, so 37 is the first number that must fail. The failure has to
    // bring a reason and leave no target file.
    const RenderSource pdf(File("36.pdf"), Temp());
    EXPECT_FALSE(RenderPage(pdf, 37, 128, Temp() + "/none.jpg", &error)) << "a page after the last";
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(::access((Temp() + "/none.jpg").c_str(), F_OK), -1);
}

TEST_F(ExamineRealFiles, PostScriptIsConvertedInTheTempFolderAndTheCopyRemoved)
{
    // A folder of its own, so that whatever lies in it afterwards can only come from this one
    // source.
    qeltest::TempDir temp;
    {
        const RenderSource source(File("pages.ps"), Utf8(temp.Path()));
        ASSERT_TRUE(source.ok()) << source.error();
        // The two types differ on purpose: fileType stays what the user's file is, while
        // loaderType names the format of the converted copy that is opened for the pages.
        EXPECT_EQ(source.fileType(), kFileTypePostScript);
        EXPECT_EQ(source.loaderType(), kFileTypePdf);
        // rfind with start 0 finds the text only at the very beginning, so 0 means the path lies
        // under the given folder.
        EXPECT_EQ(source.path().rfind(Utf8(temp.Path()), 0), 0u);
    }
    // Checked first, so that "no files" below means an empty folder and not one that could not be
    // opened. The inner block has ended by now and the source's destructor has run.
    EXPECT_TRUE(wxDir(temp.Path()).IsOpened());
    EXPECT_FALSE(wxDir(temp.Path()).HasFiles()) << "the converted copy is removed";
}

TEST_F(ExamineRealFiles, FilesOfNoUseGetAFailureStatusAndAReason)
{
    const std::string dir = Temp();
    const std::string pdf = qeltest::ReadFileBytes(s_dir->File("36.pdf"));
    const std::string jpeg = qeltest::ReadFileBytes(s_dir->File("photo.jpg"));
    // The first 300 bytes keep the PDF mark but lose the end of the file with its page index, so
    // the type is recognised and the reading then fails.
    WriteText(dir + "/truncated.pdf", pdf.substr(0, 300));
    WriteText(dir + "/notes.txt", "plain text");
    WriteText(dir + "/fake.jpg", "not a picture");
    WriteText(dir + "/empty.pdf", "");
    // Four bytes are enough to be taken for a JPEG, but there is no picture behind them.
    WriteText(dir + "/header-only.jpg", jpeg.substr(0, 4));
    // -dSAFER: a document that reads another file is stopped.
    WriteText(dir + "/spy.ps", "%!PS\n(/etc/passwd) (r) file 100 string readstring pop == showpage\n");
    // Looking up a name that was never defined raises a PostScript error, so the conversion itself
    // fails.
    WriteText(dir + "/broken.ps", "%!PS\n/undefinedthing load exec\n");
    // NotSupported is for contents whose first bytes match no known type, whatever the file's name
    // says: fake.jpg holds plain text. Error is for a known type that cannot be read, and for
    // missing.pdf, which is never written.
    const struct {
        const char* name;
        int status;
    } cases[] = {
        { "truncated.pdf", JobStatus::Error },
        { "notes.txt", JobStatus::NotSupported },
        { "fake.jpg", JobStatus::NotSupported },
        { "empty.pdf", JobStatus::NotSupported },
        { "header-only.jpg", JobStatus::Error },
        { "spy.ps", JobStatus::Error },
        { "broken.ps", JobStatus::Error },
        { "missing.pdf", JobStatus::Error },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ExamineResult result = ExamineFile(dir + "/" + c.name, dir);
        EXPECT_EQ(result.status, c.status);
        EXPECT_FALSE(result.error.empty());
    }
    const std::string folder = Utf8(s_dir->Path());
    wxArrayString leftovers;
    // The default flags take in hidden files and subfolders, which matters because the names
    // looked for begin with a dot.
    wxDir::GetAllFiles(s_dir->Path(), &leftovers, ".examine_*");
    EXPECT_TRUE(leftovers.empty()) << "no converted copy stays behind";
}

// A photo whose picture data is damaged (found by the fuzz target): rendered again and again, each time a read
// error with its reason. With several workers on one picture, the image library now and then wrote the preview
// as if the damaged tile had been read, and could abort the whole process when one worker failed on it while
// another was taking its next tile.
TEST_F(ExamineRealFiles, ADamagedPhotoIsAReadErrorEveryTime)
{
    // One source serves all rounds, so an earlier failure must not change what a later rendering
    // of the same source reports.
    const RenderSource source(qeltest::SourceDir() + "/Tests/Platform/data/damaged-tile.jpg", Temp());
    // A single round proves little, since the wrong outcome came only now and then; each of the 40
    // has to fail with a reason.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::string error;
        EXPECT_FALSE(RenderPage(source, 1, 1024, Temp() + "/damaged-preview.jpg", &error));
        EXPECT_FALSE(error.empty());
    }
}

// A PDF whose damaged page tree made the image library's PDF loader allocate without end (found by the fuzz
// target, 1.5 KB making a reader take gigabytes): the reader reads it as the one page it has, in a process
// of its own that stays small. A reader that passes its limits all the same is stopped, the file refused
// with the reason, and no half-written preview stays.
TEST_F(ExamineRealFiles, ARunawayDocumentIsReadApartAndAReaderOverItsLimitsIsStopped)
{
    // Without the separate reader program the memory check below would say nothing about where the
    // document was read.
    ASSERT_FALSE(PdfReaderPath().empty()) << "palindo-pdf is built beside the library";
    const std::string runaway = qeltest::SourceDir() + "/Tests/Platform/data/runaway-page-tree.pdf";
    const ExamineResult examined = ExamineFile(runaway, Temp());
    EXPECT_TRUE(examined.ok()) << examined.error;
    EXPECT_EQ(examined.info.pageCount, 1);
    std::string error;
    EXPECT_TRUE(RenderPage(RenderSource(runaway, Temp()), 1, 64, Temp() + "/runaway.jpg", &error)) << error;
    // The peak only rises and is never reset, so one look after both calls covers the examining
    // and the rendering. 1 << 30 is one gigabyte.
    EXPECT_LT(PeakResidentBytes(), 1LL << 30) << "the document was read in another process";

    // The reader itself holds more than a megabyte: with that limit every run of it is stopped.
    const ReaderLimits standard = GetReaderLimits();
    // Only the memory limit changes, to 1 << 20 bytes or one megabyte; the time limit is kept, so
    // a stop can be put down to memory.
    SetReaderLimits({ standard.timeoutMs, 1LL << 20 });
    const ExamineResult stopped = ExamineFile(File("36.pdf"), Temp());
    const bool rendered = RenderPage(RenderSource(File("36.pdf"), Temp()), 1, 64, Temp() + "/stopped.jpg", &error);
    // Put back before the first check: the limits hold for later readers too, so they must not
    // stay low for the rest of this test or the next ones.
    SetReaderLimits(standard);
    EXPECT_EQ(stopped.status, JobStatus::Error);
    EXPECT_NE(stopped.error.find("too much memory"), std::string::npos) << stopped.error;
    EXPECT_FALSE(rendered);
    EXPECT_NE(error.find("too much memory"), std::string::npos) << error;
    // Neither the preview nor its temporary name may exist, since a stopped reader can be cut off
    // in the middle of writing.
    EXPECT_FALSE(wxFileExists(Temp() + "/stopped.jpg"));
    EXPECT_FALSE(wxFileExists(Temp() + "/stopped.jpg.tmp"));

    // The reader's answers, as the stand-in gets them for a good document.
    const RenderSource good(File("36.pdf"), Temp());
    // Takes the source that is already open, where ExamineFile starts from a path; the rendering
    // below goes on with the same source.
    const ExamineResult fine = ExamineSource(good);
    ASSERT_TRUE(fine.ok()) << fine.error;
    EXPECT_EQ(fine.info.pageCount, 36);
    // Several pages in one run of the reader: each answered in order, a page after a failed one still done.
    std::vector<PageToRender> pages { { 36, 64, Temp() + "/last.jpg" }, { 37, 64, Temp() + "/none.jpg" },
        { 2, 32, Temp() + "/second.jpg" } };
    // False because one page of the three failed. The fields of each page tell which: 36 and 2 are
    // done, 37 carries its own reason.
    EXPECT_FALSE(RenderPages(good, pages));
    EXPECT_TRUE(pages[0].done) << pages[0].error;
    EXPECT_FALSE(pages[1].done);
    EXPECT_FALSE(pages[1].error.empty());
    EXPECT_TRUE(pages[2].done) << pages[2].error;
    EXPECT_TRUE(wxFileExists(Temp() + "/last.jpg"));
    EXPECT_FALSE(wxFileExists(Temp() + "/none.jpg"));
    VipsImage* second = vips_image_new_from_file((Temp() + "/second.jpg").c_str(), nullptr);
    ASSERT_NE(second, nullptr);
    // The long side is exact and needs no play: the 792 points of the page's height become the
    // asked 32 pixels.
    EXPECT_EQ(std::max(second->Xsize, second->Ysize), 32);
    g_object_unref(second);
    wxArrayString leftovers;
    wxDir::GetAllFiles(s_dir->Path(), &leftovers, ".examine_*");
    EXPECT_TRUE(leftovers.empty()) << "no answer file stays behind";
}

namespace {

// Counts the folders made directly in a folder while it lives: each run of a reader gets one of its own.
class FolderMakings {
public:
    // Only events after the watch is set are reported, so the object has to be made before the run
    // it counts. The non-blocking descriptor lets Count return at once when nothing is waiting.
    explicit FolderMakings(const std::string& folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // IN_ONLYDIR refuses a path that is not a folder. Without a descriptor or a watch no event
        // arrives and the count stays 0, which fails a check for 1.
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_ONLYDIR);
    }
    ~FolderMakings()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    FolderMakings(const FolderMakings&) = delete;
    FolderMakings& operator=(const FolderMakings&) = delete;

    // Takes the waiting events and adds them to m_count, so a later call gives the total since the
    // object was made and not just the new ones.
    int Count()
    {
        // The buffer is read as inotify_event records, so it needs their alignment; a plain char
        // array does not promise it.
        alignas(inotify_event) char buffer[4096];
        // One read can bring several records. On an empty queue the non-blocking read gives -1,
        // which ends the loop.
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Previews and answer files raise the same creation event; the flag leaves only
                // folders in the count.
                if ((event->mask & IN_ISDIR) != 0)
                    ++m_count;
                // Records differ in size: a fixed head of 16 bytes, then len bytes for the padded
                // name. With a len of 16 the next record starts 32 bytes on.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_count;
    }

private:
    int m_fd;
    int m_count = 0;
};

} // namespace

// An import reads its file once: one run of the reader examines it and renders the pages asked, the same facts
// and pages as the two steps apart; pages past the last are left out, no failure.
TEST_F(ExamineRealFiles, OneReaderRunExaminesAndRendersTogether)
{
    const struct {
        const char* name;
        int pages;
    } cases[] = {
        { "36.pdf", 36 },
        { "pages.ps", 36 },
        { "photo.jpg", 1 },
        { "dense.tif", 1 },
        { "layers.psd", 1 },
        { "gray.png", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an empty folder, so the previews of one file cannot pass for those of the
        // next.
        qeltest::TempDir work;
        const std::string temp = Utf8(work.Path());
        // The separate examining works in the shared folder and not in this case's own, so its
        // reader run stays out of the count.
        const ExamineResult apart = ExamineFile(File(c.name), Temp());
        ASSERT_TRUE(apart.ok()) << apart.error;
        // Made before the watch starts, so nothing that opening the source does in the folder is
        // counted, such as converting pages.ps.
        const RenderSource source(File(c.name), temp);
        ASSERT_TRUE(source.ok()) << source.error();
        std::vector<PageToRender> pages;
        // Three pages are asked of every file. For photo.jpg, with one page, 2 and 3 lie past the
        // end; for 36.pdf all three exist.
        for (int page = 1; page <= 3; ++page)
            pages.push_back({ page, 96, temp + "/page" + std::to_string(page) + ".jpg" });
        // The first page a second time and smaller: one run has to deliver the same page at two
        // sizes.
        pages.push_back({ 1, 32, temp + "/thumb.jpg" });
        FolderMakings runs(temp);
        const ExamineResult together = ExamineAndRender(source, pages);
        EXPECT_EQ(runs.Count(), 1) << "one run of the reader, in a folder of its own";
        ASSERT_TRUE(together.ok()) << together.error;
        EXPECT_EQ(together.info.pageCount, c.pages);
        EXPECT_EQ(together.info.widthPixel, apart.info.widthPixel);
        EXPECT_EQ(together.info.heightPixel, apart.info.heightPixel);
        EXPECT_DOUBLE_EQ(together.info.resolutionX, apart.info.resolutionX);
        EXPECT_EQ(together.info.photometric, apart.info.photometric);
        EXPECT_EQ(together.info.photo.present, apart.info.photo.present);
        for (const PageToRender& one : pages) {
            SCOPED_TRACE(one.target);
            // Decides all three checks below: a page that exists is done and has its file, one
            // past the last is marked beyondLastPage and has none.
            const bool exists = one.page <= c.pages;
            EXPECT_EQ(one.done, exists) << one.error;
            EXPECT_EQ(one.beyondLastPage, !exists);
            EXPECT_EQ(wxFileExists(one.target), exists);
            if (!exists)
                continue;
            VipsImage* image = vips_image_new_from_file(one.target.c_str(), nullptr);
            ASSERT_NE(image, nullptr);
            // At most, not exactly: a picture smaller than the asked edge keeps its size.
            EXPECT_LE(std::max(image->Xsize, image->Ysize), one.maxEdge);
            g_object_unref(image);
        }
    }
}

// A file the reader cannot examine renders nothing, and every page asked carries the reason.
TEST_F(ExamineRealFiles, OneReaderRunOfAFileOfNoUseRendersNothing)
{
    qeltest::TempDir work;
    const std::string temp = Utf8(work.Path());
    const std::string cut = temp + "/cut.pdf";
    const std::string whole = qeltest::ReadFileBytes(File("36.pdf"));
    // 400 bytes keep the mark at the start, so the file goes to the PDF reader and fails there,
    // not at the type check.
    WriteText(cut, whole.substr(0, 400));
    const RenderSource source(cut, temp);
    std::vector<PageToRender> pages { { 1, 64, temp + "/page1.jpg" }, { 1, 16, temp + "/thumb.jpg" } };
    const ExamineResult result = ExamineAndRender(source, pages);
    EXPECT_EQ(result.status, JobStatus::Error);
    EXPECT_FALSE(result.error.empty());
    for (const PageToRender& one : pages) {
        EXPECT_FALSE(one.done);
        // The pages carry the very text of the examining, so a caller may show either one.
        EXPECT_EQ(one.error, result.error);
        EXPECT_FALSE(wxFileExists(one.target));
    }
}

// Both readers take the same command lines and answer alike.
TEST_F(ExamineRealFiles, BothReadersCheckTheirArgumentsAlike)
{
    qeltest::TempDir work;
    const std::string temp = Utf8(work.Path());
    const std::string answer = temp + "/answer";
    const struct {
        const char* reader;
        std::vector<std::string> before; // the type argument of the picture reader
        std::string file;
    } readers[] = {
        { "pdf", {}, File("36.pdf") },
        { "image", { std::to_string(kFileTypeJpeg) }, File("photo.jpg") },
    };
    // Exit code 2 refuses the command line, 1 means a page failed, 0 that all went well; a page
    // past the last is no failure. The answer has one line for the facts and one for each page, so
    // "read" with two pages gives 1 + 2 = 3.
    const struct {
        const char* name;
        std::vector<std::string> command; // FILE and ANSWER follow the first word
        int exitCode;
        size_t lines; // of the answer, when the run came that far
    } cases[] = {
        { "no command", {}, 2, 0 },
        { "an unknown command", { "show" }, 2, 0 },
        { "examine with pages", { "examine", "1", "64", "x.jpg" }, 2, 0 },
        { "render without pages", { "render" }, 2, 0 },
        { "render with a page cut off", { "render", "1", "64" }, 2, 0 },
        { "read with a page cut off", { "read", "1" }, 2, 0 },
        { "examine", { "examine" }, 0, 1 },
        { "render a bad page", { "render", "0", "64", "p.jpg" }, 1, 1 },
        { "read a page and one past the last", { "read", "1", "64", "p.jpg", "999", "64", "q.jpg" }, 0, 3 },
    };
    for (const auto& r : readers) {
        const std::string program = std::string(r.reader) == "pdf" ? PdfReaderPath() : ImageReaderPath();
        ASSERT_FALSE(program.empty());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(r.reader) + ": " + c.name);
            ::unlink(answer.c_str());
            // The order is program, command word, type for the picture reader, input, answer file,
            // then page, edge and target in threes. Words with ".jpg" are targets and get the work
            // folder in front; the numbers pass unchanged.
            Platform::CommandLine argv { program };
            if (!c.command.empty()) {
                argv.push_back(c.command.front());
                argv.insert(argv.end(), r.before.begin(), r.before.end());
                argv.push_back(r.file);
                argv.push_back(answer);
                for (size_t i = 1; i < c.command.size(); ++i)
                    argv.push_back(c.command[i].find(".jpg") != std::string::npos ? temp + "/" + c.command[i]
                                                                                 : c.command[i]);
            }
            EXPECT_EQ(Platform::RunAndWait(argv, kToolTimeoutMs), c.exitCode);
            // A refused command line is judged by its exit code alone. This also keeps the empty
            // command away from front() below.
            if (c.exitCode == 2)
                continue;
            std::vector<std::string> lines;
            std::ifstream in(answer);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            // An assertion, because the checks below index the first three lines.
            ASSERT_EQ(lines.size(), c.lines);
            if (c.command.front() == "read") {
                EXPECT_EQ(lines[0].rfind("ok ", 0), 0u) << lines[0];
                EXPECT_EQ(lines[1], "ok");
                EXPECT_EQ(lines[2], "beyond");
                EXPECT_TRUE(wxFileExists(temp + "/p.jpg"));
                EXPECT_FALSE(wxFileExists(temp + "/q.jpg"));
            }
        }
    }
}

namespace {

// The parameter is an unsigned char because tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

// The image library's error text is one per process: pictures read at once in this process (as tests, benchmarks
// and fuzzing do) each still get the reason of their own failure, never another's nor none.
TEST_F(ExamineRealFiles, PicturesReadAtOnceInOneProcessKeepTheirOwnReasons)
{
    const std::string noise = Temp() + "/noise.png";
    ASSERT_TRUE(RunTool({ "convert", "-size", "400x300", "plasma:fractal", "+noise", "Random", noise }));
    const std::string jpeg = qeltest::ReadFileBytes(File("photo.jpg"));
    const std::string png = qeltest::ReadFileBytes(noise);
    // Six tenths of the file keep the signature and header, so the type is known and the failure
    // comes from the missing picture data, in the words of that format's decoder.
    WriteText(Temp() + "/cut-in-process.jpg", jpeg.substr(0, jpeg.size() * 6 / 10));
    WriteText(Temp() + "/cut-in-process.png", png.substr(0, png.size() * 6 / 10));
    const struct {
        std::string file;
        const char* own;
        const char* other;
    } pictures[] = {
        { Temp() + "/cut-in-process.jpg", "jpeg", "png" },
        { Temp() + "/cut-in-process.png", "png", "jpeg" },
    };
    // Raised by several threads at once, hence atomic; the text of the first wrong result needs
    // the mutex instead.
    std::atomic<int> wrong { 0 };
    std::mutex firstWrongMutex;
    std::string firstWrong;
    std::vector<std::thread> readers;
    for (int thread = 0; thread < 4; ++thread) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined before the function
        // ends.
        readers.emplace_back([&, thread] {
            // Threads 0 and 2 read the JPEG, 1 and 3 the PNG, so failures of both kinds meet: 4 *
            // 15 = 60 readings.
            const auto& picture = pictures[thread % 2];
            for (int round = 0; round < 15; ++round) {
                const RenderSource source(picture.file, Temp());
                // Reads without the separate reader program, as only then do the threads share the
                // library's one error text.
                const ExamineResult result = ExamineInThisProcess(source);
                const std::string reason = Lower(result.error);
                // Three outcomes are wrong: the cut picture was read, the reason lacks its own
                // format, or it names the other one. An empty reason falls under the second.
                if (result.ok() || reason.find(picture.own) == std::string::npos
                    || reason.find(picture.other) != std::string::npos) {
                    ++wrong;
                    std::lock_guard<std::mutex> lock(firstWrongMutex);
                    if (firstWrong.empty())
                        firstWrong = picture.file + ": " + result.error;
                }
            }
        });
    }
    // All threads have to end first; after that the count and the text can be read without the
    // lock.
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0) << firstWrong;
}

// An export whose preview is missing takes the first page from the file's reader, preview-sized, never the
// input decoded in this process; a file that cannot be read gives nothing, and no temporary file stays.
TEST_F(ExamineRealFiles, AnExportsFirstPageComesFromTheReader)
{
    // wxImage decodes only formats whose handlers are registered, so this comes before the first
    // page is loaded.
    EnsureImageHandlers();
    qeltest::TempDir temp;
    const std::string folder = Utf8(temp.Path());
    // The PDF page comes at the preview's long side of 1024; the photo is smaller than that and
    // keeps its 640 x 480.
    const struct {
        const char* name;
        bool loaded;
        int width, height;
    } cases[] = {
        { "photo.jpg", true, 640, 480 },
        { "36.pdf", true, 791, 1024 },
        { "notes.txt", false, 0, 0 },
    };
    // Written here again, so that this test does not depend on another one having run before it.
    WriteText(Temp() + "/notes.txt", "plain text");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxImage image;
        EXPECT_EQ(LoadFirstPageQuietly(File(c.name), folder, image), c.loaded);
        if (c.loaded) {
            EXPECT_NEAR(image.GetWidth(), c.width, 1);
            EXPECT_NEAR(image.GetHeight(), c.height, 1);
        }
        // Subfolders and hidden files count too. The samples lie in another folder, so this one
        // has to be empty after every case, also after the failed one.
        wxArrayString leftovers;
        wxDir::GetAllFiles(temp.Path(), &leftovers, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
        EXPECT_TRUE(leftovers.empty()) << leftovers.size();
    }
}

TEST_F(ExamineRealFiles, PhotoMetadataComesFromTheExifBlock)
{
    if (!Platform::FindProgram("exiftool"))
        GTEST_SKIP() << "exiftool is missing (run scripts/deps.sh)";
    const std::string photo = Temp() + "/gps.jpg";
    // exiftool changes the file in place, so it gets a copy; the shared photo.jpg stays as the
    // other tests expect it.
    WriteText(photo, qeltest::ReadFileBytes(s_dir->File("photo.jpg")));
    ASSERT_TRUE(RunTool({ "exiftool", "-q", "-overwrite_original", "-Make=Vandel", "-Model=VX 100",
        "-LensModel=Zoom 24-70", "-ExposureTime=1/250", "-FNumber=8", "-ISO=200", "-FocalLength=35",
        "-DateTimeOriginal=2024:05:17 10:11:12", "-GPSLatitude=48.8584", "-GPSLatitudeRef=N", "-GPSLongitude=2.2945",
        "-GPSLongitudeRef=E", "-GPSAltitude=35.5", "-GPSAltitudeRef=0", "-GPSDateStamp=2024:05:17", photo }));
    const ExamineResult result = ExamineFile(photo, Temp());
    ASSERT_TRUE(result.ok()) << result.error;
    const PhotoMetadata& p = result.info.photo;
    ASSERT_TRUE(p.present);
    EXPECT_EQ(p.make, "Vandel");
    EXPECT_EQ(p.model, "VX 100");
    EXPECT_EQ(p.lens, "Zoom 24-70");
    EXPECT_NEAR(p.exposureTime, 1 / 250.0, 1e-9);
    EXPECT_NEAR(p.aperture, 8, 1e-9);
    EXPECT_EQ(p.iso, 200);
    EXPECT_NEAR(p.focalLength, 35, 1e-9);
    EXPECT_EQ(p.dateTime, "2024:05:17 10:11:12");
    ASSERT_TRUE(p.hasPosition);
    // The position is kept as degrees, minutes and seconds. 48.8584 is 48 degrees, 51 minutes and
    // 30.24 seconds: 48 + 51 / 60 + 30.24 / 3600. The hemisphere is not in the numbers but in the
    // reference letters.
    EXPECT_NEAR(p.latitude[0] + p.latitude[1] / 60 + p.latitude[2] / 3600, 48.8584, 1e-4);
    EXPECT_NEAR(p.longitude[0] + p.longitude[1] / 60 + p.longitude[2] / 3600, 2.2945, 1e-4);
    EXPECT_EQ(p.latitudeRef, "N");
    EXPECT_EQ(p.longitudeRef, "E");
    EXPECT_TRUE(p.hasAltitude);
    EXPECT_NEAR(p.altitude, 35.5, 1e-9);
    EXPECT_EQ(p.gpsDate, "2024:05:17");
    EXPECT_EQ(p.width, 640);

    // The ticket values: the position before the date stamp that makes the client look up the place.
    const std::vector<ValueWrite> writes = InputTicketWrites(result.info);
    // -1 means not found; the assertions after the loop refuse it, since a missing latitude would
    // otherwise pass as coming before the stamp.
    int latitude = -1, dateStamp = -1;
    for (size_t i = 0; i < writes.size(); ++i) {
        // Index 2 is the last of the three latitude values, so finding it before the stamp puts
        // the seconds ahead as well.
        if (writes[i].path == "Input/Exif/GPS/Latitude" && writes[i].index == 2)
            latitude = static_cast<int>(i);
        if (writes[i].path == "Input/Exif/GPS/DateStamp")
            dateStamp = static_cast<int>(i);
    }
    ASSERT_GE(latitude, 0);
    ASSERT_GE(dateStamp, 0);
    EXPECT_LT(latitude, dateStamp);
    // Stricter than the comparison above: the stamp is the last of all writes, so nothing of the
    // ticket is still missing when it arrives.
    EXPECT_EQ(writes.back().path, "Input/Exif/GPS/DateStamp");
}

TEST(ExamineExif, DamagedBlocksGiveNoValues)
{
    // Lengths are given because the blocks hold NUL bytes. In the entry count case the offset 8 is
    // measured from "II", so it points at byte 14 of the block, where FF FF claims 65535 entries
    // and the data ends.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "empty", "" },
        { "header only", std::string("Exif\0\0", 6) },
        { "bad byte order", std::string("Exif\0\0XX*\0\x08\0\0\0", 14) },
        { "entry count past the end", std::string("Exif\0\0II*\0\x08\0\0\0\xFF\xFF", 16) },
        { "text", "just some text, not an EXIF block at all" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PhotoMetadata photo
            = ReadExifBlock(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        // Damage shows as fields left empty, not as an error, so a caller can use the result
        // without a check of its own.
        EXPECT_FALSE(photo.hasPosition);
        EXPECT_TRUE(photo.make.empty());
    }
}

TEST(ServerTime, StampsAreFourteenDigitsAndAZ)
{
    // tm counts years from 1900 and months from 0, so 11 is December. With tm_isdst at -1, mktime
    // finds out by itself whether summer time applies.
    struct tm local { };
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 15;
    local.tm_hour = 4;
    local.tm_min = 5;
    local.tm_sec = 6;
    local.tm_isdst = -1;
    // mktime takes the fields as local time and the stamp shows local time again, so the digits
    // are the same in any time zone. Single digits are padded: 4:05:06 becomes 040506.
    EXPECT_EQ(FormatServerTime(std::mktime(&local)), "20261215040506z");
}

} // namespace
