// The virtual printer's watcher against the stand-in spooler: copy names, copies into the hot folder and the
// cancelling of copied jobs; and the CUPS layer where no scheduler answers.
#include "StandInSpooler.h"
#include "TestSupport.h"
#include "shell/clSpoolerWatch.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using PrintSpooler::SpoolJobState;

constexpr const char* kQueue = "QEL_Palindo";

// A copy's name is the cleaned title, or "Doc" when cleaning leaves nothing, then an underscore,
// the tick as exactly eight digits and ".PS".
TEST(SpoolCopyNameTest, TitlesAndTicks)
{
    struct Case {
        const char* name;
        wxString title;
        long long tick;
        wxString expected;
    };
    // The tick is cut to its last eight digits: 123456789012 gives 56789012, and -1 wraps round to
    // 99999999. The literals with letters beyond ASCII are split before the "e" because it is a
    // hex digit and would otherwise be read as part of the \x9f escape.
    const Case cases[] = {
        { "brackets and dots removed", "Report (final).pdf", 1234, "Reportfinalpdf_00001234.PS" },
        { "only removed characters", " %\"/'()[]{}.,|<>*?:;@\\#", 5, "Doc_00000005.PS" },
        { "empty title", "", 0, "Doc_00000000.PS" },
        { "no folder from the title", "../../etc/passwd", 7, "etcpasswd_00000007.PS" },
        { "control characters removed", "a\nb\tc\x7f", 1, "abc_00000001.PS" },
        { "letters beyond ASCII kept",
            wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f"
                               "e"),
            2,
            wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f"
                               "e_00000002.PS") },
        { "tick beyond eight digits", "x", 123456789012LL, "x_56789012.PS" },
        { "negative tick", "x", -1, "x_99999999.PS" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpoolCopyName(c.title, c.tick), c.expected);
    }
    // A title longer than a folder entry can hold is cut, never split inside a character.
    const wxString longTitle(wxUniChar(0xfc), 400);
    // The limit counts UTF-8 bytes, not characters: this letter takes two bytes, so 400 of them
    // are 800 bytes, and 200 bytes leave room for 100 whole letters.
    const wxString cut = CleanSpoolDocumentName(longTitle);
    EXPECT_LE(cut.utf8_str().length(), 200u);
    EXPECT_EQ(cut, wxString(wxUniChar(0xfc), 100));
}

// Hidden files are listed too, so that a leftover temporary file counts even if its name starts
// with a dot. A folder that cannot be opened gives an empty list, just as an empty one does.
std::vector<wxString> FilesIn(const wxString& folder)
{
    std::vector<wxString> names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.push_back(name);
    // A folder is read in no fixed order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

class SpoolerWatchTest : public ::testing::Test {
protected:
    // Uses the path of m_spoolFolder, which therefore has to be declared before m_spooler.
    SpoolerWatchTest()
        : m_spooler(m_spoolFolder.Path(), kQueue)
    {
    }

    // Called after the first jobs are in place, so that the first pass can already find them. The
    // short timing lets many passes fit into a test.
    void StartWatch(const wxString& hotFolder)
    {
        m_watch = std::make_unique<clSpoolerWatch>(m_spooler.Share(), nullptr, clSpoolerWatch::Timing { 5ms, 2ms });
        m_watch->Start(kQueue, hotFolder);
    }
    // Waits until the watcher has ended the pass it may be in and made one whole pass after it, which has seen
    // every change made before the wait.
    void WaitTwoPasses() { ASSERT_TRUE(m_watch->WaitForPasses(m_watch->PassCount() + 2, 10s)); }

    qeltest::TempDir m_spoolFolder;
    qeltest::TempDir m_hotFolder;
    qeltest::StandInSpooler m_spooler;
    // Declared last and so destroyed first: a watcher left running by a failed assertion goes
    // before the spooler and the folders it works on.
    std::unique_ptr<clSpoolerWatch> m_watch;
};

TEST_F(SpoolerWatchTest, CompleteJobLandsInHotFolderWithSameBytesAndIsCancelled)
{
    static const char kHead[] = "%!PS-Adobe-3.0\n\0\xff binary";
    // The length is given because the head holds a zero byte, at which a plain C string would end;
    // the minus one drops only the closing terminator.
    const std::string bytes = std::string(kHead, sizeof kHead - 1) + std::string(70000, 'x');
    m_spooler.AddJob(12, "Report (final).pdf", SpoolJobState::Complete, bytes);
    StartWatch(m_hotFolder.Path());
    WaitTwoPasses();
    m_watch->Stop();

    const std::vector<wxString> files = FilesIn(m_hotFolder.Path());
    ASSERT_EQ(files.size(), 1u);
    // The tick comes from the running watcher and is not known here, so only its eight digits are
    // checked.
    EXPECT_TRUE(wxRegEx("^Reportfinalpdf_[0-9]{8}\\.PS$").Matches(files[0])) << files[0];
    EXPECT_EQ(qeltest::ReadFileBytes(m_hotFolder.File(files[0])), bytes);
    // The whole list is compared: a second cancel of job 12 in a later pass would fail here.
    EXPECT_EQ(m_spooler.Cancelled(), std::vector<int> { 12 });
    EXPECT_FALSE(m_spooler.HasJob(12));
    EXPECT_FALSE(wxFileName::FileExists(m_spooler.SpoolFilePath(12)));
}

TEST_F(SpoolerWatchTest, JobStillSpoolingWaitsUntilComplete)
{
    m_spooler.AddJob(13, "slides.odp", SpoolJobState::Incoming, "part");
    // A job in any other state is left alone like an incoming one; this one stays listed to the
    // end.
    m_spooler.AddJob(14, "busy", SpoolJobState::Other, "other");
    StartWatch(m_hotFolder.Path());
    WaitTwoPasses();
    EXPECT_TRUE(FilesIn(m_hotFolder.Path()).empty());
    EXPECT_TRUE(m_spooler.HasJob(13));

    m_spooler.SetState(13, SpoolJobState::Complete);
    WaitTwoPasses();
    m_watch->Stop();
    const std::vector<wxString> files = FilesIn(m_hotFolder.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].StartsWith("slidesodp_"));
    EXPECT_EQ(m_spooler.Cancelled(), std::vector<int> { 13 });
    EXPECT_TRUE(m_spooler.HasJob(14));
}

TEST_F(SpoolerWatchTest, MissingOrReadOnlyHotFolderKeepsJobUntilItCanBeWritten)
{
    // Only named here, not made: the watcher starts on a folder that does not exist.
    const wxString hotFolder = m_hotFolder.File("Hot");
    m_spooler.AddJob(20, "letter", SpoolJobState::Complete, "letter bytes");
    StartWatch(hotFolder);
    WaitTwoPasses();
    EXPECT_TRUE(m_spooler.HasJob(20));
    EXPECT_TRUE(m_spooler.Cancelled().empty());

    // Mode 0500 lets the folder be entered and listed but not written. Root is not held back by it
    // and may have the job copied already at this point; the checks at the end hold either way.
    ASSERT_TRUE(wxFileName::Mkdir(hotFolder, 0500));
    WaitTwoPasses();
    if (::access(hotFolder.utf8_str(), W_OK) != 0) { // not when the tests run as root
        EXPECT_TRUE(m_spooler.HasJob(20));
        EXPECT_TRUE(FilesIn(hotFolder).empty()) << "no half-written file is left behind";
    }

    ASSERT_TRUE(wxFileName(hotFolder, "").SetPermissions(0700));
    WaitTwoPasses();
    m_watch->Stop();
    ASSERT_EQ(FilesIn(hotFolder).size(), 1u);
    EXPECT_EQ(qeltest::ReadFileBytes(hotFolder + "/" + FilesIn(hotFolder)[0]), "letter bytes");
    EXPECT_FALSE(m_spooler.HasJob(20));
}

TEST_F(SpoolerWatchTest, VanishedSpoolFileLeavesJobAndWritesNothing)
{
    m_spooler.AddJob(21, "gone", SpoolJobState::Complete, "bytes");
    // The job stays listed as complete while its file is gone, so a copy that fails must not lead
    // to a cancel.
    ASSERT_EQ(std::remove(m_spooler.SpoolFilePath(21).utf8_str()), 0);
    StartWatch(m_hotFolder.Path());
    WaitTwoPasses();
    m_watch->Stop();
    EXPECT_TRUE(FilesIn(m_hotFolder.Path()).empty());
    EXPECT_TRUE(m_spooler.HasJob(21));
}

TEST_F(SpoolerWatchTest, JobThatCannotBeCancelledIsCopiedOnce)
{
    m_spooler.SetCancelFails(true);
    m_spooler.AddJob(22, "twice?", SpoolJobState::Complete, "once");
    StartWatch(m_hotFolder.Path());
    // A job copied again would get a new tick and show up as a second file, so the count of one
    // proves that the watcher remembers what it has copied. Once cancelling works again, only the
    // cancel is made up for.
    WaitTwoPasses();
    WaitTwoPasses();
    EXPECT_EQ(FilesIn(m_hotFolder.Path()).size(), 1u);

    m_spooler.SetCancelFails(false);
    WaitTwoPasses();
    m_watch->Stop();
    EXPECT_EQ(FilesIn(m_hotFolder.Path()).size(), 1u);
    EXPECT_FALSE(m_spooler.HasJob(22));
}

TEST_F(SpoolerWatchTest, StopReturnsSoonWhileSearchingForTheSpooler)
{
    m_spooler.SetRunning(false);
    // A watcher of its own with the default timing, not the fixture's short one, under which even
    // a stop that sat out a full wait could pass.
    clSpoolerWatch watch(m_spooler.Share());
    watch.Start(kQueue, m_hotFolder.Path());
    EXPECT_TRUE(watch.IsRunning());
    const auto before = std::chrono::steady_clock::now();
    watch.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1500ms);
    EXPECT_FALSE(watch.IsRunning());
}

TEST(SpoolCopyTest, SameNameTakesTheNextTickAndReplacesNothing)
{
    qeltest::TempDir spool;
    qeltest::TempDir hot;
    qeltest::WriteFileBytes(spool.File("a"), "first");
    qeltest::WriteFileBytes(hot.File("doc_00000042.PS"), "already there");
    const int source = ::open(spool.File("a").utf8_str(), O_RDONLY);
    ASSERT_GE(source, 0);
    // Tick 42 is taken by the file already there, so the copy moves on to 43. The source
    // descriptor is still closed by the caller.
    const wxString path = CopySpoolFileToFolder(source, hot.Path(), "doc", 42);
    ::close(source);
    EXPECT_EQ(path, hot.File("doc_00000043.PS"));
    EXPECT_EQ(qeltest::ReadFileBytes(hot.File("doc_00000042.PS")), "already there");
    EXPECT_EQ(qeltest::ReadFileBytes(path), "first");
    // The two are the old file and the copy; a leftover temporary file would be a third.
    EXPECT_EQ(FilesIn(hot.Path()).size(), 2u) << "the temporary file is gone";
}

TEST(CupsSpoolerTest, NoSchedulerIsToldApartFromAMissingQueue)
{
    // A scheduler socket that does not exist: the layer reports no spooler, and reading or cancelling fails.
    setenv("CUPS_SERVER", "/nonexistent/qel-test/cups.sock", 1);
    // Made only after CUPS_SERVER is set, so that it looks for the scheduler at the missing
    // socket.
    std::unique_ptr<PrintSpooler::Spooler> spooler = PrintSpooler::CreateCupsSpooler();
    const PrintSpooler::QueueJobs queue = spooler->ListJobs(kQueue);
    EXPECT_EQ(queue.state, PrintSpooler::QueueState::NoSpooler);
    EXPECT_TRUE(queue.jobs.empty());
    EXPECT_FALSE(spooler->OpenSpoolFile(kQueue, 12).IsOpen());
    EXPECT_FALSE(spooler->CancelJob(kQueue, 12));
    // The environment belongs to the whole process; left set, it would reach the tests that run
    // after this one.
    unsetenv("CUPS_SERVER");
}

} // namespace
