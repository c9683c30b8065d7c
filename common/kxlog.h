// The program's log targets behind the toolkit's log framework: KXFileLogger appends every
// record as one UTF-8 line to the log file, CMWLog routes each record to the file and, up
// to its UI level, on to the target that was active before it (the on-screen log).
// The framework calls the active target on the GUI thread only (records from worker
// threads are queued until it flushes), so neither target locks.
#pragma once

#include <wx/log.h>

#include "common/kxbomfile.h"

class KXFileLogger : public wxLog
{
public:
    // Opens path for appending; a new or empty file starts with the UTF-8 mark. When the
    // file cannot be opened the failure is logged and every text is dropped.
    explicit KXFileLogger(const wxString& path);
    ~KXFileLogger() override;

    bool IsOpened() const { return m_file.IsOpened(); }

protected:
    void DoLogText(const wxString& msg) override;

private:
    CKXFFile m_file;
    // A failing write logs through the framework, and that record comes straight back
    // here; it is dropped instead of written, so the failure cannot feed itself.
    bool m_writing = false;
};

class CMWLog : public wxLogChain
{
public:
    // Becomes the active target; the one active before is the on-screen log. Owns
    // fileLogger (which may be null).
    CMWLog(wxLog* fileLogger, unsigned long uiLevel);

    void SetUILevel(unsigned long level) { m_uiLevel = level; }
    unsigned long GetUILevel() const { return m_uiLevel; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    unsigned long m_uiLevel;
    wxLog* m_fileLogger;
};

// Sets the toolkit's logging on or off for the object's life and puts back the state it
// found, on every way out of the scope.
class KXLoggingSwitch
{
public:
    explicit KXLoggingSwitch(bool enabled) : m_was(wxLog::EnableLogging(enabled)) {}
    ~KXLoggingSwitch() { wxLog::EnableLogging(m_was); }
    KXLoggingSwitch(const KXLoggingSwitch&) = delete;
    KXLoggingSwitch& operator=(const KXLoggingSwitch&) = delete;

private:
    bool m_was;
};

// Office automation runs keep their failing calls out of the log and off the screen this way.
class KXLoggingOff : public KXLoggingSwitch
{
public:
    KXLoggingOff() : KXLoggingSwitch(false) {}
};

// Above this size the log file is dropped at start-up instead of appended to.
inline constexpr long long kxLOG_FILE_MAX_SIZE = 2048000;

// The file log at start-up, after the on-screen log was made active: drops an oversized
// file, puts the file logger and the chain in front of the active target, applies the
// levels, then writes the separator and the banner (disk figures for diskFolder's volume).
// Returns the chain, which the caller deletes at shut-down after a closing line.
CMWLog* kxStartFileLog(const wxString& logFile, unsigned long uiLevel, long level, bool verbose,
                       const wxString& diskFolder);

// The start-up banner: product, system, processors, memory and disk space.
wxString kxGetStartupBanner(const wxString& diskFolder);

// The log line of a failed boost assertion, from the narrow strings boost passes: "Boost
// Assert: Exp: <expression>. Function: ... File: ... Line: ...", the message after the
// expression when there is one.
wxString kxBoostAssertText(const char* expr, const char* msg, const char* function, const char* file, long line);
