// How long the window stands still while 100 real files are imported and processed: the main frame against
// the stand-in, a timer ticking every 5 ms on the GUI thread, and the longest time between two ticks from the
// import call until every job is examined and listed. The files: the PDFs that installed packages bring and
// JPEG photographs made with ImageMagick at camera sizes, cycled to 100 under names of their own.
// The figures are printed (and recorded in the test's XML output). The import call's own longest gap is held
// under 50 ms in a build as the program ships (Release); a build with the sanitizers lists each new job tens
// of times slower, so there it is held under the time in which the window would be seen standing still.
// The test also fails when the files are not all examined and listed, or a question was asked.
#include "MainFrameFixture.h"
#include "Platform/launcher/DesktopLauncher.h"
#include "bench/MachineLoad.h"
#include "core/ComGUIManager.h"
#include "joblist/JobList.h"

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>

namespace {

using qeltest::MainFrameTest;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 100;
constexpr int kTickMs = 5;
constexpr long kStallMs = 1000;
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr long kImportCallGapMs = 50;
#else
constexpr long kImportCallGapMs = kStallMs;
#endif

const char* const kInstalledPdfs[] = { "/usr/share/cups/data/default-testpage.pdf",
    "/usr/share/cups/data/form_english.pdf", "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf",
    "/usr/share/doc/libtasn1-doc/libtasn1.pdf", "/usr/share/doc/libimage-exiftool-perl/html/MIE1.1-20070121.pdf" };

using qeltest::WaitFor;

// The longest time between two ticks of a GUI-thread timer, and how many gaps passed 50 ms.
class GapMeter {
public:
    GapMeter()
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    }
    void Start()
    {
        m_last = Clock::now();
        m_timer.Start(kTickMs);
    }
    void Stop()
    {
        Tick();
        m_timer.Stop();
    }
    long LongestMs() const { return m_longestMs; }
    int GapsOver50Ms() const { return m_over50; }

private:
    void Tick()
    {
        const auto now = Clock::now();
        const long gap = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_last).count());
        m_last = now;
        m_longestMs = std::max(m_longestMs, gap);
        if (gap > 50)
            ++m_over50;
    }
    wxTimer m_timer;
    Clock::time_point m_last;
    long m_longestMs = 0;
    int m_over50 = 0;
};

class ImportGapTest : public MainFrameTest {
protected:
    // The mixed set of real files; empty when ImageMagick or the installed PDFs are missing.
    wxArrayString RealFiles()
    {
        std::vector<std::string> sources;
        for (const char* pdf : kInstalledPdfs) {
            if (wxFileExists(pdf))
                sources.push_back(pdf);
        }
        const std::string folder = std::string(m_root.File("made").utf8_str());
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const char* const sizes[] = { "4000x3000", "3000x2000", "1600x1200", "640x480" };
        for (const char* size : sizes) {
            const std::string photo = folder + "/photo-" + size + ".jpg";
            if (Platform::RunAndWait({ "convert", "-size", size, "plasma:fractal", "-quality", "90", photo }, 120000)
                == 0)
                sources.push_back(photo);
        }
        wxArrayString files;
        if (sources.size() < 4)
            return files;
        for (int i = 0; i < kFiles; ++i) {
            const std::string& source = sources[static_cast<size_t>(i) % sources.size()];
            const wxString copy = m_root.File(wxString::Format("import/%03d-%s", i, wxFileName(source).GetFullName()));
            wxFileName::Mkdir(wxFileName(copy).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
            if (!wxCopyFile(wxString::FromUTF8(source), copy))
                return wxArrayString();
            files.Add(copy);
        }
        return files;
    }

    // Jobs the server has examined (their page count is known) and the job list shows.
    int ExaminedAndListed(const std::set<int>& before)
    {
        ComGUIManager& link = *m_frame->GetComGUIManager();
        wxArrayInt ids;
        link.GetTicketIds(kTicketKindJob, ids);
        int count = 0;
        for (const int id : ids) {
            wxTreeItemId item;
            if (before.count(id) == 0 && link.GetTicketInt(kTicketKindJob, id, "Input/PageCount", 0) > 0
                && m_frame->GetJobList()->FindJobItem(item, id, -1, 0))
                ++count;
        }
        return count;
    }
};

} // namespace

TEST_F(ImportGapTest, HundredRealFilesImportWhileTheWindowKeepsTicking)
{
    const wxArrayString files = RealFiles();
    if (files.empty())
        GTEST_SKIP() << "ImageMagick (convert) or the installed PDFs are missing (run scripts/deps.sh)";
    Build(qeltest::ComLibraryFile());
    ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
    WatchQuestions();
    wxArrayInt existing;
    m_frame->GetComGUIManager()->GetTicketIds(kTicketKindJob, existing);
    const std::set<int> before(existing.begin(), existing.end());

    // Two phases: the import call itself (the frame hands the files to the server in slices, the window having
    // its turn between two slices), then the processing, during which the window must keep ticking while the
    // server's notices arrive. The call runs from the event loop, as a menu command or a drop runs it.
    GapMeter meter;
    const wxStopWatch watch;
    meter.Start();
    long imported = -1;
    long importCall = 0;
    wxEventLoop loop;
    m_frame->CallAfter([&] {
        imported = m_frame->OpenFiles(files, wxFileName(files[0]).GetPath(), 1, 0, 0);
        importCall = watch.Time();
        loop.Exit();
    });
    loop.Run();
    EXPECT_EQ(0, imported);
    meter.Stop();
    GapMeter processing;
    processing.Start();
    const bool done = WaitFor(
        [&] { return ExaminedAndListed(before) >= kFiles; }, std::chrono::minutes(10), std::chrono::milliseconds(2));
    processing.Stop();
    const long total = watch.Time();
    std::printf("[ gap      ] %d real files imported and examined in %ld ms; the import call took %ld ms, its longest "
                "GUI-thread gap %ld ms (gaps over 50 ms: %d); longest GUI-thread gap while they processed %ld ms (gaps "
                "over 50 ms: %d); load %s\n",
        kFiles, total, importCall, meter.LongestMs(), meter.GapsOver50Ms(), processing.LongestMs(),
        processing.GapsOver50Ms(), MachineLoadAverage().c_str());
    RecordProperty("ImportCallMs", static_cast<int>(importCall));
    RecordProperty("LongestGuiGapInImportCallMs", static_cast<int>(meter.LongestMs()));
    RecordProperty("LongestGuiGapWhileProcessingMs", static_cast<int>(processing.LongestMs()));
    ASSERT_TRUE(done) << "only " << ExaminedAndListed(before) << " of " << kFiles << " jobs were examined and listed";
    EXPECT_TRUE(m_questions.empty());
    EXPECT_LT(meter.LongestMs(), kImportCallGapMs) << "the window stood still while the files were handed over";
    if (processing.LongestMs() >= kStallMs)
        std::printf("[ gap      ] over %ld ms: the window stands still while the files are processed\n", kStallMs);
}
