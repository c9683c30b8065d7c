// Narration recording: an audio input stream encoded into a media file through the writer,
// paced against the wall clock so the file lasts as long as the recording ran, pauses
// left out. Calling order: Open, optionally SetStartTime and SetInputMeter, Record, any
// Pause/Resume pairs, Stop or Close. Open begins with a Close.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "media/kxmediasettings.h"

class CKXAudioInputMeter;
class CKXAudioRecorderPrivate;

class CKXAudioRecorder
{
public:
    // States GetState answers.
    enum
    {
        kClosed = 0,
        kOpened = 1,
        kRecording = 2,
        kPaused = 3,
        kStopping = 4,
    };

    explicit CKXAudioRecorder(uint64_t startTime = 0);
    ~CKXAudioRecorder();
    CKXAudioRecorder(const CKXAudioRecorder&) = delete;
    CKXAudioRecorder& operator=(const CKXAudioRecorder&) = delete;

    // device < 0 or past the last device: the default input device.
    bool Open(const wxString& path, const KXMediaSettings& settings, int device, int inputSource);
    bool Record();
    bool Pause();
    bool Resume();
    bool Stop();
    void Close();
    int GetState();
    // Millisecond clock (kxGetTimeMs) at which the stream should start; before Record.
    void SetStartTime(uint64_t ms);
    // Once recording: the clock reading taken just before the stream started.
    uint64_t GetStartTime();
    void SetInputMeter(CKXAudioInputMeter* meter);
    wxString GetFileName();

private:
    std::unique_ptr<CKXAudioRecorderPrivate> m_private;
};
