/*
 * Keeps a list of speech engines and hands each request on, doing no synthesis itself. Voice,
 * speed, volume, pitch and speaking go to the current engine, while stopping, the speaking state
 * and properties concern the whole list. With no engine the requests do nothing or answer false.
 * The shared object is created on first use behind a lock, and stored settings are applied to
 * whichever object they point at, engine first.
 */
#include "platform/tts/kxtts.h"

#include <mutex>

wxTextToSpeech::wxTextToSpeech() = default;

wxTextToSpeech::~wxTextToSpeech()
{
    // All engines are told to stop before the list starts destroying them.
    for (const auto& handler : m_handlers)
        handler->Stop();
}

void wxTextToSpeech::AddHandler(std::unique_ptr<wxTTSHandler> handler)
{
    // A null engine is dropped, so the loops over the list can use its entries without a test.
    if (handler)
        m_handlers.push_back(std::move(handler));
}

wxTTSHandler* wxTextToSpeech::GetHandler(size_t index) const
{
    return index < m_handlers.size() ? m_handlers[index].get() : nullptr;
}

wxTTSHandler* wxTextToSpeech::FindHandler(const wxString& id) const
{
    for (const auto& handler : m_handlers) {
        if (handler->GetId() == id)
            return handler.get();
    }
    return nullptr;
}

wxTTSHandler* wxTextToSpeech::GetCurrentHandler() const
{
    return GetHandler(m_current);
}

bool wxTextToSpeech::SetEngine(const wxString& id)
{
    for (size_t i = 0; i < m_handlers.size(); ++i) {
        if (m_handlers[i]->GetId() == id) {
            // Only a real change silences the old engine; choosing the current one again leaves
            // its speech running. The index is valid here, as the list has at least one entry.
            if (i != m_current && m_handlers[m_current])
                m_handlers[m_current]->Stop();
            m_current = i;
            return true;
        }
    }
    return false;
}

wxArrayString wxTextToSpeech::GetAvailableVoices() const
{
    wxArrayString all;
    for (const auto& handler : m_handlers) {
        // A fresh array for each engine, so names from one that fails partway are not passed on.
        wxArrayString voices;
        if (handler->GetVoices(voices)) {
            for (const wxString& voice : voices)
                all.push_back(voice);
        }
    }
    return all;
}

bool wxTextToSpeech::HasCapability(int code) const
{
    const wxTTSHandler* handler = GetCurrentHandler();
    return handler && handler->HasCapability(code);
}

bool wxTextToSpeech::SetVoice(const wxString& name)
{
    wxTTSHandler* handler = GetCurrentHandler();
    return handler && handler->SetVoice(name);
}

void wxTextToSpeech::SetSpeed(int speed)
{
    if (wxTTSHandler* handler = GetCurrentHandler())
        handler->SetSpeed(speed);
}

void wxTextToSpeech::SetVolume(int volume)
{
    if (wxTTSHandler* handler = GetCurrentHandler())
        handler->SetVolume(volume);
}

void wxTextToSpeech::SetPitch(int pitch)
{
    if (wxTTSHandler* handler = GetCurrentHandler())
        handler->SetPitch(pitch);
}

void wxTextToSpeech::SetProperty(const wxString& name, bool value)
{
    // Goes to every engine, unlike speed or pitch, so a property still holds after SetEngine
    // switches.
    for (const auto& handler : m_handlers)
        handler->SetProperty(name, value);
}

void wxTextToSpeech::SetProperty(const wxString& name, const wxString& value)
{
    for (const auto& handler : m_handlers)
        handler->SetProperty(name, value);
}

bool wxTextToSpeech::Speak(const wxString& text, int flags, const wxString& options)
{
    wxTTSHandler* handler = GetCurrentHandler();
    return handler && handler->Speak(text, flags, options);
}

bool wxTextToSpeech::IsSpeaking() const
{
    for (const auto& handler : m_handlers) {
        if (handler->IsSpeaking())
            return true;
    }
    return false;
}

bool wxTextToSpeech::Stop()
{
    bool stopped = true;
    // The call stands left of the && so that it is made for each engine, even after one has
    // answered false.
    for (const auto& handler : m_handlers)
        stopped = handler->Stop() && stopped;
    return stopped;
}

bool wxTextToSpeech::SpeakToFile(const wxString& text, const wxString& path)
{
    wxTTSHandler* handler = GetCurrentHandler();
    return handler && handler->SpeakToFile(text, path);
}

namespace {

std::mutex g_ttsInstanceLock;
std::unique_ptr<wxTextToSpeech> g_ttsInstance;

} // namespace

// The reference is valid until Shutdown; fetch it again afterwards instead of keeping it.
wxTextToSpeech& KXTextToSpeech::Instance()
{
    std::lock_guard lock(g_ttsInstanceLock);
    if (!g_ttsInstance) {
        g_ttsInstance = std::make_unique<wxTextToSpeech>();
        g_ttsInstance->AddHandler(kxCreateEspeakHandler());
    }
    return *g_ttsInstance;
}

void KXTextToSpeech::Shutdown()
{
    // Moved out under the lock but destroyed after it is released, because destruction waits for
    // speech to end and would otherwise hold up callers of Instance. The move leaves the global
    // null, which makes the next Instance build a new object.
    std::unique_ptr<wxTextToSpeech> instance;
    {
        std::lock_guard lock(g_ttsInstanceLock);
        instance = std::move(g_ttsInstance);
    }
}

bool KXTTSSettings::ApplySettings() const
{
    if (!target)
        return false;
    // Comes first because the setters below act on the engine that is current at that moment.
    if (!engineId.empty())
        target->SetEngine(engineId);
    // An empty name selects the default voice. The answer is not passed on: with an unknown voice
    // the old one stays, the rest is still applied and the result is true.
    target->SetVoice(voiceName);
    target->SetSpeed(speed);
    target->SetVolume(volume);
    target->SetPitch(pitch);
    return true;
}
