// The text-to-speech object and its speech engines. One process-wide object
// (KXTextToSpeech::Instance) holds every engine; one engine is current and speaks with the
// voice, speed, volume and pitch last set on it. Speaking runs on a thread of the engine;
// every call here may come from any thread.
//
// Settings run from 0 to 100 (speed 45, volume 90 and pitch 50 are the program's defaults);
// an empty voice name is the engine's own default voice.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// Capability codes: which settings an engine honours.
enum : int
{
    kxTTS_CAP_VOICE = 5,
    kxTTS_CAP_PITCH = 7,
    kxTTS_CAP_SPEED = 8,
    kxTTS_CAP_VOLUME = 9,
};

// Flags of Speak.
enum : int
{
    // Return at once and speak on the engine's thread.
    kxTTS_SPEAK_ASYNC = 1,
};

class wxTTSHandler
{
public:
    virtual ~wxTTSHandler() = default;

    // Stored in the settings: stable across runs.
    virtual wxString GetId() const = 0;
    // The engine's voice names, in a stable order; false when the engine cannot start.
    virtual bool GetVoices(wxArrayString& voices) = 0;
    virtual bool HasCapability(int code) const = 0;

    // False for a voice the engine does not offer (the voice stays as it was).
    virtual bool SetVoice(const wxString& name) = 0;
    virtual wxString GetVoice() const = 0;
    // Values outside 0-100 are clamped.
    virtual void SetSpeed(int speed) = 0;
    virtual void SetVolume(int volume) = 0;
    virtual void SetPitch(int pitch) = 0;
    virtual int GetSpeed() const = 0;
    virtual int GetVolume() const = 0;
    virtual int GetPitch() const = 0;
    // "Simplify punctuation" (bool: punctuation is not read out) and "Input format" ("Text"
    // or "SSML").
    virtual void SetProperty(const wxString& name, bool value) = 0;
    virtual void SetProperty(const wxString& name, const wxString& value) = 0;

    // Stops what is being spoken, then speaks text on the sound card's default output.
    // False, with nothing spoken, when there is no engine or no output device.
    virtual bool Speak(const wxString& text, int flags, const wxString& options) = 0;
    virtual bool IsSpeaking() const = 0;
    // Returns once the speech has ended; true also when nothing was being spoken.
    virtual bool Stop() = 0;
    // Synthesises text into a 16-bit mono PCM WAV file, written under a temporary name and
    // renamed into place. Blocks until done.
    virtual bool SpeakToFile(const wxString& text, const wxString& path) = 0;
    // Why the last Speak or SpeakToFile failed; empty after success.
    virtual wxString GetLastError() const = 0;
};

class wxTextToSpeech
{
public:
    wxTextToSpeech();
    virtual ~wxTextToSpeech();
    wxTextToSpeech(const wxTextToSpeech&) = delete;
    wxTextToSpeech& operator=(const wxTextToSpeech&) = delete;

    // Takes ownership. The first engine added becomes the current one.
    void AddHandler(std::unique_ptr<wxTTSHandler> handler);
    size_t GetHandlerCount() const { return m_handlers.size(); }
    // Null for an index out of range.
    wxTTSHandler* GetHandler(size_t index) const;
    wxTTSHandler* FindHandler(const wxString& id) const;
    wxTTSHandler* GetCurrentHandler() const;
    // An unknown id keeps the current engine and answers false.
    bool SetEngine(const wxString& id);

    // Every voice of every engine, engine by engine.
    wxArrayString GetAvailableVoices() const;

    // These act on the current engine.
    virtual bool HasCapability(int code) const;
    bool SetVoice(const wxString& name);
    void SetSpeed(int speed);
    void SetVolume(int volume);
    void SetPitch(int pitch);
    void SetProperty(const wxString& name, bool value);
    void SetProperty(const wxString& name, const wxString& value);
    virtual bool Speak(const wxString& text, int flags, const wxString& options);
    virtual bool IsSpeaking() const;
    virtual bool Stop();
    bool SpeakToFile(const wxString& text, const wxString& path);

private:
    std::vector<std::unique_ptr<wxTTSHandler>> m_handlers;
    size_t m_current = 0;
};

class KXTextToSpeech
{
public:
    // Made on first use with the espeak-ng engine.
    static wxTextToSpeech& Instance();
    // Stops speech and releases the engines; the next Instance makes them again.
    static void Shutdown();
};

// The speech settings as the program stores them, and the object they are for.
struct KXTTSSettings
{
    int speed = 45;
    int volume = 90;
    int pitch = 50;
    wxString engineId;
    wxString voiceName;
    wxTextToSpeech* target = nullptr;

    // Selects the engine (the current one stays for an unknown id) and sets voice, speed,
    // volume and pitch on it. False without a target.
    bool ApplySettings() const;
};

// Makes the espeak-ng engine ("espeak-ng").
std::unique_ptr<wxTTSHandler> kxCreateEspeakHandler();
