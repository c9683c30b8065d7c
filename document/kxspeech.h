// Speech to audio files for the document: the engine writes a WAV on a worker thread and the
// media converter turns it into the project's audio format, both polled from the GUI thread
// with a short sleep between looks.
#pragma once

#include <chrono>
#include <functional>

#include <wx/string.h>

#include "media/kxmediasettings.h"
#include "platform/tts/kxtts.h"

class CKXControl;
class CKXMediaConverter;
class CKXProject;
class KXCommand;
class wxWindow;

enum
{
    kxSPEECH_DONE = 0,
    kxSPEECH_FAILED = 1,
    kxSPEECH_CANCELLED = 2,
};

// The project's audio format for generated sound: converter settings and file extension.
struct KXSpeechOutput
{
    KXMediaSettings settings;
    wxString extension;
};
KXSpeechOutput kxGetSpeechOutput(CKXProject* project);

// Speaks text into a WAV at path with the record's engine (the engine's single instance
// without one); keepGoing is asked between looks and stops the speech on false.
int kxSpeakToWav(const KXTTSSettings& settings, const wxString& text, const wxString& path,
                 const std::function<bool()>& keepGoing);
// Waits for a started conversion, looking every poll; keepGoing gets the progress 0-100 and
// stops it on false.
int kxRunConversion(CKXMediaConverter& converter, const std::function<bool(int)>& keepGoing,
                    std::chrono::milliseconds poll = std::chrono::milliseconds(30));
// The name of speech made from an object's text: up to 32 characters, else 29 and "...".
wxString kxSpeechResourceName(const wxString& text);
// "Do you want to extend the object duration to match the new audio?" with check as the text
// of the box that keeps the answer, or the kept answer without asking: wxID_YES or wxID_NO.
int kxAskExtendToAudio(const wxString& check, wxWindow* parent);
// When audio (ms) runs longer than the object's length: asks whether the object is extended
// to it, with check as the text of the box that keeps the answer (or takes the kept answer),
// and adds the change to command on Yes.
void kxAddExtendToAudio(KXCommand& command, CKXControl* object, wxInt64 length, wxInt64 audio, const wxString& check,
                        wxWindow* parent);
