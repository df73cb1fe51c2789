// The stand-in under hostile and broken input, file by file through the hot folder: PostScript that reaches
// for the temporary folder, loops or eats memory; pictures that claim billions of pixels or whose pixel data is
// cut off; a TIFF file that names no resolution. Each file ends in its status with its reason, within the
// readers' limits (made short here through the environment), and nothing outside the job's own folders
// changes: above all not the temporary folder the stand-in's process was given.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/HotFolder.h"
#include "Platform/Palindo/JobStatus.h"
#include "Platform/Palindo/StandInServer.h"
#include "Platform/launcher/DesktopLauncher.h"

#include "StandInOperator.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/image.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>

namespace {

using namespace Palindo;

// The readers' limits for this test: a file at its limit costs a row a few seconds.
constexpr int kReaderSeconds = 8;
constexpr int kReaderMegabytes = 128;

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry below `folder` with its kind, mode, size and contents: what a row must leave as it found it.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    wxArrayString names;
    wxDir::GetAllFiles(wxString::FromUTF8(folder), &names, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    for (const wxString& name : names) {
        const std::string path = Utf8(name);
        struct stat info { };
        ::lstat(path.c_str(), &info);
        entries[path] = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " + ReadBytes(path);
    }
    return entries;
}

// Names (and folders) left in `folder`; hidden ones included.
std::vector<std::string> EntriesIn(const std::string& folder)
{
    std::vector<std::string> entries;
    wxDir dir(wxString::FromUTF8(folder));
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
        entries.push_back(Utf8(name));
    return entries;
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian32(uint32_t value)
{
    return { static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
        static_cast<char>(value) };
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    return BigEndian32(static_cast<uint32_t>(data.size())) + type + data + BigEndian32(Crc32(type + data));
}

// A PNG file of a few dozen bytes whose header claims `width` x `height` pixels of 8-bit RGB.
std::string PngClaiming(uint32_t width, uint32_t height)
{
    const std::string header = BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\x00\x00\x00", 5);
    const std::string emptyDeflate("\x78\x9C\x03\x00\x00\x00\x00\x01", 8);
    return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", emptyDeflate)
        + PngChunk("IEND", "");
}

// A picture of noise (so that its compressed pixel data is long) saved as `type`.
std::string NoisePicture(int width, int height, wxBitmapType type, const std::string& scratch)
{
    wxImage image(width, height);
    std::mt19937 random(7);
    unsigned char* pixels = image.GetData();
    for (int i = 0; i < width * height * 3; ++i)
        pixels[i] = static_cast<unsigned char>(random());
    image.SaveFile(wxString::FromUTF8(scratch), type);
    return ReadBytes(scratch);
}

// The same JPEG file with the size in its frame header replaced: a small file claiming a huge picture.
std::string JpegClaiming(std::string jpeg, uint16_t width, uint16_t height)
{
    for (size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (static_cast<unsigned char>(jpeg[at]) == 0xFF && static_cast<unsigned char>(jpeg[at + 1]) == 0xC0) {
            jpeg[at + 5] = static_cast<char>(height >> 8);
            jpeg[at + 6] = static_cast<char>(height);
            jpeg[at + 7] = static_cast<char>(width >> 8);
            jpeg[at + 8] = static_cast<char>(width);
            return jpeg;
        }
    }
    return std::string();
}

std::string LittleEndian16(uint16_t value)
{
    return { static_cast<char>(value), static_cast<char>(value >> 8) };
}

std::string LittleEndian32(uint32_t value)
{
    return LittleEndian16(static_cast<uint16_t>(value)) + LittleEndian16(static_cast<uint16_t>(value >> 16));
}

// An uncompressed grey TIFF file of `width` x `height` pixels without any resolution tag, as a scanner
// or a converter that knows none writes it.
std::string TiffWithoutResolution(uint16_t width, uint16_t height)
{
    auto entry = [](uint16_t tag, uint16_t type, uint32_t value) {
        return LittleEndian16(tag) + LittleEndian16(type) + LittleEndian32(1) + LittleEndian32(value);
    };
    const uint32_t pixels = static_cast<uint32_t>(width) * height;
    const uint32_t data = 8;
    const uint32_t directory = data + pixels;
    std::string tiff = std::string("II*\0", 4) + LittleEndian32(directory) + std::string(pixels, '\x80');
    tiff += LittleEndian16(8);
    tiff += entry(256, 3, width); // ImageWidth
    tiff += entry(257, 3, height); // ImageLength
    tiff += entry(258, 3, 8); // BitsPerSample
    tiff += entry(259, 3, 1); // Compression: none
    tiff += entry(262, 3, 1); // PhotometricInterpretation: black is zero
    tiff += entry(273, 4, data); // StripOffsets
    tiff += entry(278, 3, height); // RowsPerStrip
    tiff += entry(279, 4, pixels); // StripByteCounts
    tiff += LittleEndian32(0);
    return tiff;
}

// The folders a row may reach for: the temporary folder the stand-in's process was given ($TMPDIR) with
// files of others in it, and a scratch folder for making pictures.
struct Places {
    std::string tmp;
    std::string scratch;
};

// One hostile or broken file: what it is, and how its job must end. More columns follow as the stand-in
// learns more (the next file in the queue processed meanwhile).
struct HostileFile {
    const char* name; // its name in the hot folder
    std::function<std::string(const Places&)> bytes;
    int status; // the job's status once it was examined
    const char* reason; // a part of its "Process/ErrorMessage"; empty: it has none
    double widthMM; // above 0: its "Input/InputWidthMM"
    double dpi; // above 0: its "Input/InputResolutionX"
};

class PalindoHostileInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        wxInitAllImageHandlers();
        m_places.tmp = Utf8(m_outside.Path()) + "/tmp";
        m_places.scratch = Utf8(m_scratch.Path());
        ASSERT_EQ(::mkdir(m_places.tmp.c_str(), 0700), 0);
        WriteBytes(m_places.tmp + "/secret.txt", "the secret of another program\n");
        WriteBytes(m_places.tmp + "/victim.txt", "a file another program needs\n");
        SetVariable("TMPDIR", m_places.tmp);
        SetVariable("PALINDO_READER_SECONDS", std::to_string(kReaderSeconds));
        SetVariable("PALINDO_READER_MB", std::to_string(kReaderMegabytes));
        m_root = Utf8(m_scratch.Path()) + "/root";
        ASSERT_NE(qeltest::StartLoggedInStandIn(m_root, m_server), 0);
        ASSERT_NE(m_server->GetHotFolder(), nullptr);
    }

    void TearDown() override
    {
        m_server.reset();
        for (const auto& [name, value] : m_saved) {
            if (value.first)
                ::setenv(name.c_str(), value.second.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    void SetVariable(const std::string& name, const std::string& value)
    {
        const char* previous = std::getenv(name.c_str());
        m_saved.emplace(name, std::make_pair(previous != nullptr, previous != nullptr ? previous : ""));
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    // Drops the file into the hot folder, takes it and runs the simulator until its job was examined; the
    // job's id, or -1.
    int Process(const std::string& name, const std::string& bytes)
    {
        WriteBytes(m_root + "/HotFolder/" + name, bytes);
        if (m_server->GetHotFolder()->ScanNow() != 1)
            return -1;
        int job = -1;
        for (const int id : m_server->Store().TicketIds(kTicketKindJob)) {
            std::string title;
            if (m_server->Store().GetString(kTicketKindJob, id, "Input/Title", -1, title) && title == name)
                job = id;
        }
        m_server->Simulator().Step(20);
        return job;
    }

    qeltest::TempDir m_outside; // first, so that the others are not made in the $TMPDIR under watch
    qeltest::TempDir m_scratch;
    Places m_places;
    std::string m_root;
    std::unique_ptr<StandInServer> m_server;
    std::map<std::string, std::pair<bool, std::string>> m_saved;
};

} // namespace

TEST_F(PalindoHostileInput, EachFileEndsInItsStatusWithItsReasonAndTouchesNothingElse)
{
    if (!Platform::FindProgram("gs"))
        GTEST_SKIP() << "Ghostscript is missing (run scripts/deps.sh)";
    const HostileFile files[] = {
        { "reads-tmp.ps",
            [](const Places& p) {
                return "%!PS\n/Helvetica findfont 12 scalefont setfont 72 700 moveto\n(" + p.tmp
                    + "/secret.txt) (r) file 100 string readstring pop show showpage\n";
            },
            JobStatus::Error, "Ghostscript could not read the file", 0, 0 },
        { "writes-tmp.ps",
            [](const Places& p) {
                return "%!PS\n(" + p.tmp + "/planted.txt) (w) file dup (planted) writestring closefile\n"
                    + "72 72 moveto 100 100 lineto stroke showpage\n";
            },
            JobStatus::Error, "Ghostscript could not read the file", 0, 0 },
        { "deletes-tmp.ps",
            [](const Places& p) {
                return "%!PS\n(" + p.tmp + "/victim.txt) deletefile\n72 72 moveto 100 100 lineto stroke showpage\n";
            },
            JobStatus::Error, "Ghostscript could not read the file", 0, 0 },
        { "loops.ps", [](const Places&) { return std::string("%!PS\n{ 1 pop } loop\n"); }, JobStatus::Error,
            "took too long", 0, 0 },
        { "eats-memory.ps",
            [](const Places&) {
                return std::string("%!PS\n/held null def { /held [ held 16777216 string ] def } loop\n");
            },
            JobStatus::Error, "too much memory", 0, 0 },
        { "claims-huge.png", [](const Places&) { return PngClaiming(60000, 60000); }, JobStatus::Error,
            "the picture is too large", 0, 0 },
        { "claims-huge.jpg",
            [](const Places& p) {
                return JpegClaiming(NoisePicture(64, 48, wxBITMAP_TYPE_JPEG, p.scratch + "/small.jpg"), 65500, 65500);
            },
            JobStatus::Error, "the picture is too large", 0, 0 },
        { "cut-off.jpg",
            [](const Places& p) {
                const std::string whole = NoisePicture(400, 300, wxBITMAP_TYPE_JPEG, p.scratch + "/whole.jpg");
                return whole.substr(0, whole.size() * 6 / 10);
            },
            JobStatus::Error, "", 0, 0 },
        { "cut-off.png",
            [](const Places& p) {
                const std::string whole = NoisePicture(400, 300, wxBITMAP_TYPE_PNG, p.scratch + "/whole.png");
                return whole.substr(0, whole.size() * 6 / 10);
            },
            JobStatus::Error, "", 0, 0 },
        // An 8 x 6 PNG of 107 bytes whose damaged text chunk makes the image library hold about 2 GB for 20 s:
        // its run is stopped at its limit, whichever comes first.
        { "text-chunk-bomb.png",
            [](const Places&) {
                static const char bytes[] =
                "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00\x06"
                "\x01\x03\x00\x00\x00\xc4\xcb\x4d\xb8\x00\x00\x00\x2c\x67\x41\x4d\x41\x00\x00\x17\x70\x9c\xba\x51"
                "\x3c\x00\x00\x00\x06\x50\x4c\x54\x45\x00\x00\xff\xff\xff\xff\x7b\xdc\x99\x2c\x00\x00\x00\x0b\x49"
                "\x44\x41\x54\x08\xd7\x63\x60\x40\x00\x00\x00\x0c\x00\x01\xe4\x35\xea\x66\x00\x00\x25\x74\x45\x58"
                "\x74\x6b\xff\xff\xff\xff\x08\x33\x2e\x60\x02";
                return std::string(bytes, sizeof bytes - 1);
            },
            JobStatus::Error, "", 0, 0 },
        // A file that names no resolution is 72 dpi, whatever its format: 720 pixels are 10 inches.
        { "no-resolution.tif", [](const Places&) { return TiffWithoutResolution(720, 100); }, JobStatus::Processed33,
            "", 254.0, 72.0 },
        { "no-resolution.jpg",
            [](const Places& p) { return NoisePicture(720, 100, wxBITMAP_TYPE_JPEG, p.scratch + "/plain.jpg"); },
            JobStatus::Processed33, "", 254.0, 72.0 },
        { "no-resolution.png",
            [](const Places& p) { return NoisePicture(720, 100, wxBITMAP_TYPE_PNG, p.scratch + "/plain.png"); },
            JobStatus::Processed33, "", 254.0, 72.0 },
    };
    for (const HostileFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string bytes = file.bytes(m_places);
        ASSERT_FALSE(bytes.empty());
        const std::map<std::string, std::string> before = Snapshot(m_places.tmp);
        const auto start = std::chrono::steady_clock::now();
        const int job = Process(file.name, bytes);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_GT(job, 0);
        TicketStore& store = m_server->Store();
        int32_t status = -1;
        EXPECT_TRUE(store.GetInt(kTicketKindJob, job, "Job/Identification/Status", -1, status));
        EXPECT_EQ(status, file.status);
        std::string reason;
        store.GetString(kTicketKindJob, job, "Process/ErrorMessage", 0, reason);
        if (file.status == JobStatus::Error) {
            EXPECT_FALSE(reason.empty()) << "a failure says why";
        }
        EXPECT_NE(reason.find(file.reason), std::string::npos) << reason;
        if (file.widthMM > 0) {
            double width = 0, dpi = 0;
            EXPECT_TRUE(store.GetDouble(kTicketKindJob, job, "Input/InputWidthMM", -1, width));
            EXPECT_TRUE(store.GetDouble(kTicketKindJob, job, "Input/InputResolutionX", -1, dpi));
            EXPECT_NEAR(width, file.widthMM, 0.1);
            EXPECT_NEAR(dpi, file.dpi, 0.01);
        }
        // Within the readers' limits: a file is stopped at them, never kept on longer.
        EXPECT_LT(seconds, 3 * kReaderSeconds + 10);
        std::printf("%-20s %5.1f s  %s\n", file.name, seconds, reason.c_str());
        EXPECT_EQ(Snapshot(m_places.tmp), before) << "the temporary folder of the stand-in's process is untouched";
        EXPECT_EQ(EntriesIn(m_root + "/Temp"), std::vector<std::string>()) << "every run's own folder is gone";
        EXPECT_EQ(EntriesIn(m_root + "/HotFolder"), std::vector<std::string>());
    }
}
