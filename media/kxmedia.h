// Entry and exit of the media engine, FFmpeg's log routed into the program log, and the
// event worker threads queue to windows.
#pragma once

#include <cstdarg>

#include <wx/event.h>

// Once at start-up, before any media object exists. True only when PortAudio started;
// FFmpeg is set up either way, so decoding and writing work without a sound device.
bool KXMedia_Initialize();
// Once at exit, after every media object is gone.
void KXMedia_UnInitialize();
// FFmpeg's log callback; called from any thread.
void KXMedia_Log(void* context, int level, const char* format, va_list args);

// Queued by worker threads (QueueEvent with a heap event; the handler owns it). Clone
// copies the string deeply, so an event can cross threads.
class CKXThreadEvent : public wxThreadEvent
{
public:
    // What the class information's factory makes: a progress event with id wxID_ANY.
    CKXThreadEvent();
    CKXThreadEvent(wxEventType eventType, int id);
    CKXThreadEvent(const CKXThreadEvent& other) = default;

    wxEvent* Clone() const override { return new CKXThreadEvent(*this); }

private:
    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(CKXThreadEvent);
};

// A plain command event: int = command code, string = argument (a file path, say).
wxDECLARE_EVENT(kxEVT_COMMAND_REQUEST, wxCommandEvent);
// int = percentage 0..100, string = optional status text, id = the worker's id.
wxDECLARE_EVENT(kxEVT_THREAD_PROGRESS, CKXThreadEvent);
wxDECLARE_EVENT(kxEVT_THREAD_EXIT, CKXThreadEvent);
// string = error text, empty on success.
wxDECLARE_EVENT(kxEVT_THREAD_COMPLETED, CKXThreadEvent);
// string = error text; the worker waits for the window's answer.
wxDECLARE_EVENT(kxEVT_THREAD_ERROR, CKXThreadEvent);
