/*
 * Formats diagnostic messages as single text lines and appends them to a log file. Create sets
 * names, paths and threshold and enables the logger; before that, Write returns at once. Write
 * filters by level, then formats, numbers and appends the line under one mutex, which also guards
 * the retry count and the replaceable clock and thread id source. A line that keeps failing
 * switches the logger off until Create is called again.
 */
#include "core/Logger.h"

#include "Platform/system/SystemInfo.h"
#include "core/FolderHelpers.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>

#include <wx/filename.h>

namespace {

constexpr std::chrono::milliseconds kPauseBeforeLine { 1 };
constexpr std::chrono::milliseconds kPauseAfterFailure { 20 };
constexpr size_t kComputerNameLimit = 31;
const char* const kDebugFileName = "QelPalindoDbg.log";

wxString SystemComputerName()
{
    return Platform::GetComputerName().Left(kComputerNameLimit);
}

// One line per message: breaks inside become blanks, trailing ones go.
wxString SingleLine(const wxString& message)
{
    wxString text = message;
    while (!text.empty() && (text.Last() == '\n' || text.Last() == '\r'))
        text.RemoveLast();
    text.Replace("\r\n", " ");
    text.Replace("\r", " ");
    text.Replace("\n", " ");
    return text;
}

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

} // namespace

wxString FormatLogTime(const LogTime& time)
{
    return wxString::Format("%02d/%02d/%04d %02d:%02d:%02d.%03d", time.day, time.month, time.year, time.hour,
        time.minute, time.second, time.millisecond);
}

std::string FormatLogLine(const LogTime& time, int lineNumber, long level, unsigned long threadId,
    const wxString& applicationName, const wxString& computerName, const wxString& message)
{
    std::string line = Utf8(FormatLogTime(time));
    line += ',' + std::to_string(lineNumber) + ',' + std::to_string(level) + ',' + std::to_string(threadId) + ',';
    // The message comes last because its commas are not escaped: as long as the two names hold
    // none, everything after the sixth comma is message.
    line += Utf8(applicationName) + ',' + Utf8(computerName) + ',' + Utf8(SingleLine(message));
    line += "\r\n";
    return line;
}

LogTime CurrentLogTime()
{
    // Seconds and milliseconds come from this one reading; with two, a second could pass in
    // between and the stamp would be off by almost a second.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto sinceEpoch = now.time_since_epoch();
    const long long milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    std::tm local {};
    localtime_r(&seconds, &local);
    LogTime time;
    // std::tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    time.millisecond = static_cast<int>(milliseconds < 0 ? milliseconds + 1000 : milliseconds);
    return time;
}

unsigned long CurrentLogThreadId()
{
    return static_cast<unsigned long>(::syscall(SYS_gettid));
}

CLogger::CLogger()
    : m_computerName(SystemComputerName())
    , m_clock(CurrentLogTime)
    , m_threadIdSource(CurrentLogThreadId)
{
}

CLogger::~CLogger() = default;

wxString LogFilePath(const wxString& logName)
{
    // No separator is added, so the folder text has to end in one already.
    return GetLogFolder() + logName + ".log";
}

bool CLogger::Create(
    unsigned long threshold, const wxString& applicationName, const wxString& logName, const wxString& machine)
{
    const wxString logFolder = GetLogFolder();
    // Nothing else makes the log folders on a fresh machine, and a log that can never be written would
    // lose every line. The work root is made private to the user.
    MakePrivateFolderChain(logFolder + "Temp");
    // The result does not stop the set-up: the logger is enabled either way, and Write makes the
    // folder again when an append fails.
    const bool folderReady = EnsureFolderWritable(logFolder);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_threshold = threshold;
        m_applicationName = applicationName;
        m_logName = logName;
        m_computerName = (machine.empty() || machine == ".") ? SystemComputerName() : machine.Left(kComputerNameLimit);
        m_logFile = LogFilePath(logName);
        m_debugFile = logFolder + "Temp" + wxFileName::GetPathSeparator() + kDebugFileName;
        m_logAppender.SetPath(m_logFile);
        m_debugAppender.SetPath(m_debugFile);
        m_attemptsLeft = kAppendAttempts;
        m_enabled = true;
        // Comes after the assignments, as the note uses the log name and the debug path set above.
        WriteDebugNote();
    }
    std::this_thread::sleep_for(kPauseAfterFailure);
    return folderReady;
}

// The division drops the remainder: threshold 1 lets levels 0 to 1999 through and holds back
// kLevelInfo, 2000.
bool CLogger::IsLevelEnabled(long level) const
{
    // Levels are compared in thousands, unsigned: a negative level is never written.
    return m_enabled.load() && m_threshold >= static_cast<unsigned long>(level) / 1000;
}

void CLogger::Write(long level, const wxString& message)
{
    if (!IsLevelEnabled(level))
        return;
    try {
        // The pause is taken before the lock, so it does not hold up other threads.
        std::this_thread::sleep_for(kPauseBeforeLine);
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked again under the lock: another thread may have used up its attempts and disabled
        // the logger since the first check.
        if (!m_enabled.load())
            return;
        const std::string line = FormatLogLine(
            m_clock(), m_lineNumber, level, m_threadIdSource(), m_applicationName, m_computerName, message);
        // Counted before the append, so a line that is lost still uses up its number.
        ++m_lineNumber;
        AppendWithRetries(line);
    } catch (...) {
        // Logging must never take the caller down.
    }
}

// The caller holds m_mutex. Ten failures with a pause of 20 ms after each take at least 200 ms,
// during which other writers wait; then the logger is disabled.
void CLogger::AppendWithRetries(const std::string& line)
{
    m_attemptsLeft = kAppendAttempts;
    for (;;) {
        if (m_attemptsLeft == 0) {
            m_enabled = false;
            return;
        }
        if (m_logAppender.Append(line)) {
            m_attemptsLeft = kAppendAttempts;
            return;
        }
        ++m_failedAppends;
        --m_attemptsLeft;
        // Someone may have cleaned up the log folder while we run.
        wxFileName::Mkdir(wxFileName(m_logFile).GetPath(), 0700, wxPATH_MKDIR_FULL);
        WriteDebugNote();
        std::this_thread::sleep_for(kPauseAfterFailure);
    }
}

// The result of the append is ignored: a failing debug file has no effect on the log itself.
void CLogger::WriteDebugNote() const
{
    m_debugAppender.Append("createlog," + Utf8(m_logName) + "\r\n");
}

int CLogger::GetLineNumber() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lineNumber;
}

void CLogger::SetClock(Clock clock)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty function brings back the real clock, so m_clock can always be called.
    m_clock = clock ? std::move(clock) : Clock(CurrentLogTime);
}

void CLogger::SetThreadIdSource(ThreadIdSource source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threadIdSource = source ? std::move(source) : ThreadIdSource(CurrentLogThreadId);
}
