/*
 * Runs the logger in a data folder belonging to the test and compares what lands on disk, both in
 * the log and in its debug file. The fixture puts in a fixed clock and thread id so that whole
 * lines can be compared byte for byte; the test with several threads goes back to the real ones.
 * The line number and the failed append count show what the file cannot: whether a message was
 * numbered, and how often writing it failed. The appender and the line format are also tested
 * directly, without a logger.
 */
#include "core/Logger.h"

#include "TestSupport.h"

#include <wx/filename.h>

#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Only CR LF ends a line, so a lone LF stays visible inside its line. "a\r\nb\r\n" gives two
// lines, and no empty one after the last break.
std::vector<std::string> SplitCrLfLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", start)) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    // Keeping the tail makes an incomplete last line show up in the line count.
    if (start < bytes.size())
        lines.push_back(bytes.substr(start)); // a torn, unterminated tail
    return lines;
}

// Single-digit parts and a two-digit millisecond make missing zero padding visible: 05/03/2012
// 14:07:09.042.
LogTime FixedTime()
{
    LogTime time;
    time.year = 2012;
    time.month = 3;
    time.day = 5;
    time.hour = 14;
    time.minute = 7;
    time.second = 9;
    time.millisecond = 42;
    return time;
}

class LoggerTest : public qeltest::DataRootTest {
protected:
    wxString LogPath() const { return m_root.File("QEL/QEL Palindo/Log/QEL Palindo.log"); }

    void CreateLogger(unsigned long threshold)
    {
        ASSERT_TRUE(m_logger.Create(threshold, "QEL Palindo", "QEL Palindo", "PC1"));
        m_logger.SetClock(FixedTime);
        m_logger.SetThreadIdSource([] { return 4711ul; });
    }

    CLogger m_logger;
};

TEST_F(LoggerTest, WritesTheDocumentedLineWithTheInjectedClockAndCountsLines)
{
    CreateLogger(1);
    EXPECT_EQ(m_logger.GetLogFilePath(), LogPath());

    m_logger.LogInfo("Login successful"); // below the threshold: neither written nor numbered
    EXPECT_EQ(m_logger.GetLineNumber(), 0);
    m_logger.LogError("x");
    // The percent signs must come out unchanged: a message is plain text, not a format string.
    m_logger.LogError("100% done, 50%s left %d");

    // The fields are time, line number, level, thread id, application, computer and message. Of
    // the numbers after the time, only the first grows from line to line; the 0 after it is the
    // error level.
    EXPECT_EQ(qeltest::ReadFileBytes(LogPath()),
        "05/03/2012 14:07:09.042,0,0,4711,QEL Palindo,PC1,x\r\n"
        "05/03/2012 14:07:09.042,1,0,4711,QEL Palindo,PC1,100% done, 50%s left %d\r\n");
    EXPECT_EQ(m_logger.GetLineNumber(), 2);
    EXPECT_EQ(m_logger.GetFailedAppendCount(), 0);
}

TEST_F(LoggerTest, CreationLeavesANoteInTheDebugFile)
{
    CreateLogger(1);
    EXPECT_EQ(m_logger.GetDebugFilePath(), m_root.File("QEL/QEL Palindo/Log/Temp/QelPalindoDbg.log"));
    EXPECT_EQ(qeltest::ReadFileBytes(m_logger.GetDebugFilePath()), "createlog,QEL Palindo\r\n");
}

TEST_F(LoggerTest, ALineBreakInAMessageCannotStartAnotherLine)
{
    CreateLogger(1);
    m_logger.LogError("ComGUIManager::Login(): returned error -2015\n");
    m_logger.LogError("first\r\n05/03/2012 14:07:09.042,9,0,1,forged,PC1,line");
    const auto lines = SplitCrLfLines(qeltest::ReadFileBytes(LogPath()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(
        lines[0], "05/03/2012 14:07:09.042,0,0,4711,QEL Palindo,PC1,ComGUIManager::Login(): returned error -2015");
    EXPECT_EQ(lines[1],
        "05/03/2012 14:07:09.042,1,0,4711,QEL Palindo,PC1,first 05/03/2012 14:07:09.042,9,0,1,forged,PC1,line");
}

TEST_F(LoggerTest, ThresholdIsComparedInThousands)
{
    struct Case {
        unsigned long threshold;
        long level;
        bool written;
    };
    // A level passes when its thousands, rounded down, are at most the threshold: 1999 gives 1 and
    // passes threshold 1, while trace at 3000 gives 3 and fails threshold 2.
    const Case cases[] = {
        { 0, CLogger::kLevelError, true }, { 0, CLogger::kLevelInfo, false }, { 1, 999, true }, { 1, 1999, true },
        { 1, CLogger::kLevelInfo, false }, { 2, CLogger::kLevelInfo, true }, { 2, CLogger::kLevelTrace, false },
        { 3, CLogger::kLevelTrace, true }, { 1000, -1, false }, // negative levels compare as huge unsigned numbers
    };
    for (const Case& c : cases) {
        // A new logger per case starts numbering at 0, so the line number alone tells whether the
        // probe was written.
        CLogger logger;
        ASSERT_TRUE(logger.Create(c.threshold, "QEL Palindo", "Threshold", "."));
        logger.Write(c.level, "probe");
        EXPECT_EQ(logger.GetLineNumber(), c.written ? 1 : 0) << c.threshold << " / " << c.level;
        EXPECT_EQ(logger.IsLevelEnabled(c.level), c.written);
        wxRemoveFile(logger.GetLogFilePath());
    }
}

TEST_F(LoggerTest, ComputerNameComesFromTheSystemWhenTheMachineTextIsADot)
{
    CLogger logger;
    ASSERT_TRUE(logger.Create(1, "QEL Palindo", "QEL Palindo", "."));
    EXPECT_FALSE(logger.GetComputerName().empty());
    EXPECT_LE(logger.GetComputerName().length(), 31u);
}

TEST_F(LoggerTest, NothingIsWrittenBeforeCreate)
{
    CLogger logger;
    logger.LogError("lost");
    EXPECT_FALSE(logger.IsEnabled());
    EXPECT_EQ(logger.GetLineNumber(), 0);
    EXPECT_FALSE(wxFileName::FileExists(LogPath()));
}

TEST_F(LoggerTest, SeveralThreadsNeverTearOrShareALine)
{
    // Threshold 3 lets trace through, since the threads alternate between error and trace.
    CreateLogger(3);
    m_logger.SetClock(nullptr); // the real clock, so that the time stamp is exercised too
    m_logger.SetThreadIdSource(nullptr);
    constexpr int kThreads = 6;
    constexpr int kLinesPerThread = 60;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            // Each thread fills its messages with a letter of its own, 200 times: thread 2 writes
            // "c". Text mixed in from another thread would break the run.
            for (int i = 0; i < kLinesPerThread; ++i)
                m_logger.Write(i % 2 ? CLogger::kLevelTrace : CLogger::kLevelError,
                    wxString::Format("thread %d message %d %s", t, i, std::string(200, 'a' + t)));
        });
    // The file is complete only after all threads have ended.
    for (std::thread& thread : threads)
        thread.join();

    const auto lines = SplitCrLfLines(qeltest::ReadFileBytes(LogPath()));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesPerThread));
    const std::regex pattern(
        R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3},(\d+),(0|3000),(\d+),QEL Palindo,PC1,thread (\d) message (\d+) ([a-z]+))");
    std::set<std::string> messages;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, pattern)) << lines[i];
        // Holds only if taking a number and appending the line happen as one step; otherwise two
        // threads could write in the opposite order of their numbers.
        EXPECT_EQ(std::stoul(match[1]), i) << "line numbers follow the file order";
        const int thread = std::stoi(match[4]);
        EXPECT_EQ(match[6].str(), std::string(200, 'a' + thread));
        messages.insert(match[4].str() + "/" + match[5].str());
    }
    // 6 threads with 60 messages make 360 different pairs, so with 360 lines none is missing or
    // doubled.
    EXPECT_EQ(messages.size(), lines.size());
    EXPECT_EQ(m_logger.GetFailedAppendCount(), 0);
}

TEST_F(LoggerTest, AFailedAppendIsCountedRetriedAndFinallyDisablesTheLogger)
{
    CreateLogger(1);
    // A folder where the log file should be: every open for append fails.
    ASSERT_TRUE(wxFileName::Mkdir(LogPath(), wxS_DIR_DEFAULT));

    m_logger.LogError("lost line");

    // One message uses up all the attempts, and only then does the logger switch itself off.
    EXPECT_EQ(m_logger.GetFailedAppendCount(), CLogger::kAppendAttempts);
    EXPECT_FALSE(m_logger.IsEnabled());
    // The lost line has still used up its number.
    EXPECT_EQ(m_logger.GetLineNumber(), 1);
    // One note at creation and one per failed attempt.
    const auto notes = SplitCrLfLines(qeltest::ReadFileBytes(m_logger.GetDebugFilePath()));
    EXPECT_EQ(notes.size(), static_cast<size_t>(1 + CLogger::kAppendAttempts));

    // With the folder gone an append could succeed again, so the missing file shows that the
    // logger stays off and is not just failing once more.
    ASSERT_TRUE(wxFileName::Rmdir(LogPath()));
    m_logger.LogError("after giving up");
    EXPECT_FALSE(wxFileName::FileExists(LogPath()));
}

TEST_F(LoggerTest, ALogFolderRemovedWhileRunningIsMadeAgain)
{
    CreateLogger(1);
    ASSERT_TRUE(wxFileName::Rmdir(m_root.File("QEL/QEL Palindo/Log"), wxPATH_RMDIR_RECURSIVE));

    m_logger.LogError("after clean-up");

    // The first attempt fails on the missing folder and a later one succeeds. The line is written
    // once, with number 0, and the logger stays on.
    EXPECT_EQ(m_logger.GetFailedAppendCount(), 1);
    EXPECT_TRUE(m_logger.IsEnabled());
    EXPECT_EQ(qeltest::ReadFileBytes(LogPath()), "05/03/2012 14:07:09.042,0,0,4711,QEL Palindo,PC1,after clean-up\r\n");
}

TEST_F(LoggerTest, TheAppenderReportsEveryFailure)
{
    CClientPipeInstance appender;
    EXPECT_FALSE(appender.Append("x")) << "no path yet";
    appender.SetPath(m_root.File("a.log"));
    // An empty path is ignored and the previous one stays in force.
    appender.SetPath("");
    EXPECT_EQ(appender.GetPath(), m_root.File("a.log"));
    EXPECT_FALSE(appender.Append(""));
    EXPECT_TRUE(appender.Append("one"));
    EXPECT_TRUE(appender.Append("two"));
    // The appender adds no line break; the CR LF in the log comes from the line format.
    EXPECT_EQ(qeltest::ReadFileBytes(m_root.File("a.log")), "onetwo");
    // The appender does not create folders; it only reports the failure.
    appender.SetPath(m_root.File("missing-folder/a.log"));
    EXPECT_FALSE(appender.Append("three"));
}

TEST(LogLineFormat, FieldsAreInTheDocumentedOrder)
{
    LogTime time = FixedTime();
    time.day = 31;
    time.month = 12;
    // A year below 1000 shows the padding to four digits, as 7 does the padding of milliseconds to
    // three.
    time.year = 999;
    time.millisecond = 7;
    EXPECT_EQ(FormatLogTime(time), "31/12/0999 14:07:09.007");
    EXPECT_EQ(FormatLogLine(FixedTime(), 12, 3000, 99, "App", wxString::FromUTF8("Rechner-\xC3\xA4"), "m"),
        "05/03/2012 14:07:09.042,12,3000,99,App,Rechner-\xC3\xA4,m\r\n");
}

} // namespace
