#include "media/kxmedia.h"

#include <cstdio>
#include <exception>

#include <portaudio.h>
#include <wx/log.h>

#include "media/kxdevicemanager.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/log.h>
}

// Defined in this order so the types are numbered as the other programs expect.
wxDEFINE_EVENT(kxEVT_COMMAND_REQUEST, wxCommandEvent);
wxDEFINE_EVENT(kxEVT_THREAD_PROGRESS, CKXThreadEvent);
wxDEFINE_EVENT(kxEVT_THREAD_EXIT, CKXThreadEvent);
wxDEFINE_EVENT(kxEVT_THREAD_COMPLETED, CKXThreadEvent);
wxDEFINE_EVENT(kxEVT_THREAD_ERROR, CKXThreadEvent);

wxIMPLEMENT_DYNAMIC_CLASS(CKXThreadEvent, wxThreadEvent);

CKXThreadEvent::CKXThreadEvent() : wxThreadEvent(kxEVT_THREAD_PROGRESS, wxID_ANY) {}

CKXThreadEvent::CKXThreadEvent(wxEventType eventType, int id) : wxThreadEvent(eventType, id) {}

void KXMedia_Log(void* /*context*/, int level, const char* format, va_list args)
{
    if (level > AV_LOG_WARNING || !format)
        return;
    char buffer[1024];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n < 0)
        return;
    wxString text = wxString::FromUTF8(buffer);
    if (text.empty() && buffer[0])
        text = wxString::From8BitData(buffer); // cut inside a UTF-8 sequence, or not UTF-8
    // FFmpeg ends its lines with a newline; the log adds its own line breaks.
    while (!text.empty() && (text.Last() == '\n' || text.Last() == '\r'))
        text.RemoveLast();
    // Passed as an argument, never as the format, so a '%' in the text stays as it is.
    if (level >= AV_LOG_ERROR)
        wxLogMessage("%s", "KXMedia: " + text);
    else
        wxLogWarning("%s", "KXMedia: " + text);
}

bool KXMedia_Initialize()
{
    bool result = true;
    try {
        av_log_set_callback(&KXMedia_Log);
        avdevice_register_all();
        const PaError err = Pa_Initialize();
        if (err != paNoError) {
            wxLogMessage("PortAudio Initialize: Failed!");
            result = false;
        }
        kxCreateAudioMixers();
    } catch (const std::exception&) {
        result = false;
    } catch (...) {
        result = false;
    }
    if (!result)
        wxLogMessage("KXMedia_Initialize: Failed!");
    return result;
}

void KXMedia_UnInitialize()
{
    try {
        kxDestroyAudioMixers();
        Pa_Terminate();
        av_log_set_callback(&av_log_default_callback);
    } catch (...) {
        wxLogMessage("KXMedia_UnInitialize: Error!");
    }
}
