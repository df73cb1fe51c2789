// The client's diagnostic log: one line per message, appended to
// <common data>/QEL/QEL Palindo/Log/<log name>.log with time, line number, level, thread, application
// and computer. Safe to call from any thread; a line is never interleaved with another.
#pragma once

#include "core/ClientPipeInstance.h"

#include <wx/string.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

// Local date and time of a log line, with milliseconds.
struct LogTime {
    int year = 1970;
    int month = 1; // 1-12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// "DD/MM/YYYY hh:mm:ss.mmm"
wxString FormatLogTime(const LogTime& time);

// One complete line, UTF-8, ending in CR LF: time,line,level,thread,application,computer,message.
// Line breaks inside the message are replaced by blanks (and trailing ones dropped) so that one
// message is always one line and a message cannot forge further lines.
std::string FormatLogLine(const LogTime& time, int lineNumber, long level, unsigned long threadId,
    const wxString& applicationName, const wxString& computerName, const wxString& message);

// The current local time with milliseconds.
LogTime CurrentLogTime();

// Id of the calling thread as the kernel numbers it (what `ps -L` shows).
unsigned long CurrentLogThreadId();

// The file the logger of that log name writes: <log folder>/<log name>.log (nothing is created).
wxString LogFilePath(const wxString& logName);

class CLogger {
public:
    static constexpr long kLevelError = 0;
    static constexpr long kLevelInfo = 2000;
    static constexpr long kLevelTrace = 3000;
    // Appends of one line tried before the logger gives up for good.
    static constexpr int kAppendAttempts = 10;

    using Clock = std::function<LogTime()>;
    using ThreadIdSource = std::function<unsigned long()>;

    CLogger();
    virtual ~CLogger();
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // Enables the logger. Levels up to threshold x 1000 are written (the program uses 1: errors only).
    // A machine text of "." or empty stands for this computer's name. Creates the log folder when it
    // is missing; false when the log folder does not exist afterwards (lines then count as failed).
    bool Create(
        unsigned long threshold, const wxString& applicationName, const wxString& logName, const wxString& machine);

    void LogError(const wxString& message) { Write(kLevelError, message); }
    void LogInfo(const wxString& message) { Write(kLevelInfo, message); }
    void LogTrace(const wxString& message) { Write(kLevelTrace, message); }

    // The common writer. The message is written literally (a "%" in it stays one "%").
    virtual void Write(long level, const wxString& message);

    // Whether a line of this level would be written at all; lets callers skip building costly texts.
    bool IsLevelEnabled(long level) const;

    bool IsEnabled() const { return m_enabled.load(); }
    const wxString& GetLogFilePath() const { return m_logFile; }
    const wxString& GetDebugFilePath() const { return m_debugFile; }
    const wxString& GetComputerName() const { return m_computerName; }
    // Lines written so far (the next line's number).
    int GetLineNumber() const;
    // Appends that failed since creation, each retry counted.
    long GetFailedAppendCount() const { return m_failedAppends.load(); }

    // Test seams: the source of the time stamp and of the thread id written into each line.
    void SetClock(Clock clock);
    void SetThreadIdSource(ThreadIdSource source);

private:
    void AppendWithRetries(const std::string& line);
    void WriteDebugNote() const;

    mutable std::mutex m_mutex;
    std::atomic<bool> m_enabled { false };
    std::atomic<unsigned long> m_threshold { 0 };
    int m_lineNumber = 0;
    int m_attemptsLeft = kAppendAttempts;
    std::atomic<long> m_failedAppends { 0 };
    wxString m_applicationName;
    wxString m_computerName;
    wxString m_logName;
    wxString m_logFile;
    wxString m_debugFile;
    CClientPipeInstance m_logAppender;
    CClientPipeInstance m_debugAppender;
    Clock m_clock;
    ThreadIdSource m_threadIdSource;
};
