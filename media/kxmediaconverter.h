// Converts a media file or a composed track into a file, on a thread of its own, through
// filter graphs that adapt rates, formats, layouts and sizes to the writer's encoders.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "media/kxcomplexmediareader.h"
#include "media/kxmediawriter.h"

struct AVFilterGraph;
struct AVFilterContext;
class CKXMediaConverter;

// Joinable, so the converter can stop and join it without racing its end.
class CKXMediaConvertThread : public wxThread
{
public:
    explicit CKXMediaConvertThread(CKXMediaConverter* converter);

protected:
    ExitCode Entry() override;

private:
    CKXMediaConverter* m_converter;
};

// Calls come from one owner thread; the lock makes state, progress and error safe to poll
// while the conversion thread runs. A run that fails still ends with progress 100: callers
// tell success by an empty GetLastError.
class CKXMediaConverter
{
public:
    enum State
    {
        kIdle = 0,
        kStarting = 1,
        kConverting = 2,
    };

    CKXMediaConverter();
    ~CKXMediaConverter();
    CKXMediaConverter(const CKXMediaConverter&) = delete;
    CKXMediaConverter& operator=(const CKXMediaConverter&) = delete;

    // Fields left -1 (time base 0/0) are taken from the source at OpenOutput.
    void SetOutputSettings(const KXMediaSettings& settings);
    // Milliseconds of silence the writer appends to MP3 output (nothing to other codecs);
    // kept across Reset, applies at the next conversion.
    void SetTrailingSilence(int ms) { m_trailingSilence = ms; }
    // Receives kxEVT_THREAD_PROGRESS events with id; handler not owned.
    void SetEventHandler(wxEvtHandler* handler, int id);

    // A conversion still running is stopped first: its source and writer are replaced.
    bool ConvertFile(const wxString& in, const wxString& out, bool wait);
    bool ConvertSource(std::vector<KXMediaInput> segments, const wxString& out, bool wait);

    int GetState();
    int GetProgress();
    wxString GetLastError();

    // Stops a running conversion and waits for its thread; the state is idle after.
    void StopThread();
    // Stops, clears the error and closes source and writer (kept for reuse).
    void Reset();

    // wxPRIORITY_MIN (0) to wxPRIORITY_MAX (100); applies at the next start.
    unsigned int m_threadPriority = wxPRIORITY_DEFAULT;

private:
    friend class CKXMediaConvertThread;

    bool OpenSource(const wxString& path);
    bool OpenSource(std::vector<KXMediaInput> segments);
    bool OpenOutput(const wxString& path);
    bool Start(bool wait);
    void SetProgress(int progress);
    void SetError(const wxString& text);
    bool BuildVideoGraph(int inWidth, int inHeight, int inFormat, int tbNum, int tbDen, int sarNum, int sarDen,
                         int outWidth, int outHeight, int outFormat);
    bool BuildAudioGraph(int inRate, int inFormat, uint64_t inLayout, int outRate, int outFormat, uint64_t outLayout);
    // The work of the thread; 0 done, -1 failed.
    int Run(CKXMediaConvertThread& thread);
    bool StopRequested(CKXMediaConvertThread& thread) const;

    struct GraphDeleter
    {
        void operator()(AVFilterGraph* graph) const;
    };
    using GraphPtr = std::unique_ptr<AVFilterGraph, GraphDeleter>;

    std::unique_ptr<CKXMediaSource> m_source;
    std::unique_ptr<CKXMediaWriter> m_writer;
    GraphPtr m_audioGraph;
    GraphPtr m_videoGraph;
    wxCriticalSection m_lock; // progress, error, thread, state, handler, id
    int m_progress = 0;
    std::unique_ptr<CKXMediaConvertThread> m_thread;
    std::atomic<bool> m_stop{false};
    wxString m_lastError;
    int m_state = kIdle;
    wxEvtHandler* m_handler = nullptr;
    int m_eventId = -1;
    KXMediaSettings m_settings;
    int m_trailingSilence = 0;
};
