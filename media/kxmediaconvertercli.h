// Runs the converter script of the program folder (ffmpeg/bin/converter.bat, given the source
// and the destination) as a child process to convert one media file, and follows its console
// output ("Duration:" and "time=") to report progress while a waiter thread watches it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <thread>
#include <vector>

#include <wx/string.h>
#include <wx/thread.h>

// Convert and Stop are called from one owner thread; state and progress may be polled from
// any thread. The child runs in a process group of its own, which Stop ends.
class KXMediaConverterCLI
{
public:
    enum State
    {
        kIdle = 1,
        kBusy = 2,
        kStopping = 4,
    };

    KXMediaConverterCLI();
    ~KXMediaConverterCLI();
    KXMediaConverterCLI(const KXMediaConverterCLI&) = delete;
    KXMediaConverterCLI& operator=(const KXMediaConverterCLI&) = delete;

    // Starts converting source into destination (container from its extension); true when
    // the process and its waiter run. The end is the return to kIdle: progress 100 and an
    // empty GetLastError when the program exited with 0 and wrote a non-empty destination.
    bool Convert(const wxString& source, const wxString& destination);
    // Ends a running conversion: the waiter stops watching and the child's process group is
    // ended. Nothing happens unless busy.
    void Stop();

    int GetState();
    int GetProgress();
    wxString GetLastError();

    // "[[h:]m:]s[.frac]" to whole seconds; a part without leading digits counts 0.
    static int ParseTimeText(const wxString& text);
    // Seconds of the "Duration: ..., start:" line; 0 without one.
    static int ParseDuration(const wxString& text);
    // Seconds of the last "time=... bitrate" in the text; 0 without one.
    static int ParseLastTime(const wxString& text);

    // How long the waiter sleeps between looks when the child says nothing (ms).
    uint32_t m_pollInterval = 1000;
    // The converter; empty means the program folder's script (ScriptPath). Searched on PATH
    // when it holds no '/'. It gets the source and the destination as its two arguments.
    wxString m_program;
    // The program folder's ffmpeg/bin/converter.bat.
    static wxString ScriptPath();

private:
    // Starts program with the argument vector, never through a shell; output is the file
    // the run must leave non-empty to succeed.
    bool StartProcess(const wxString& program, const std::vector<wxString>& args, const wxString& output);
    void WaitForProcess();
    void JoinWaiter();
    // Ends the child's group (TERM, then KILL after a grace time) and reaps the child.
    void EndProcessGroup();
    void CloseHandles();

    wxString m_lastError;
    int m_state = kIdle;
    wxCriticalSection m_lock; // state, progress, last error
    int m_progress = 0;
    int m_outputFd = -1;      // read end of the child's stdout and stderr
    pid_t m_pid = 0;          // the child, until reaped
    std::thread m_waiter;
    int m_stopFds[2] = {-1, -1}; // written to wake the waiter for a stop
    wxString m_output;
};
