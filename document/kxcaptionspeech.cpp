/*
 * Turns a track's caption nodes into spoken WAV files and joins them into one sound file. AddNode
 * is called for the nodes in track order and builds two lists: the WAV files made and the
 * segments, silences included, that make up the track. StartJoin hands a copy of the segments to
 * the converter, and TakeTarget passes the result on. The destructor deletes whatever temporary
 * file is still listed.
 */
#include "document/kxcaptionspeech.h"

#include <algorithm>

#include <wx/filefn.h>
#include <wx/intl.h>

#include "core/kxfileutils.h"
#include "media/kxmediaconverter.h"
#include "media/kxmediareader.h"
#include "model/tracks/kxclosedcaption.h"
#include "platform/tts/kxttshtml.h"

namespace {

void RemoveIfThere(const wxString& path)
{
    if (!path.empty() && wxFileExists(path))
        wxRemoveFile(path);
}

} // namespace

KXCaptionSpeech::~KXCaptionSpeech()
{
    for (const wxString& wav : m_wavs)
        RemoveIfThere(wav);
    RemoveIfThere(m_target);
}

int KXCaptionSpeech::AddNode(CKXCaptionNode& node, size_t index, KXTTSSettings& working,
                             const KXTTSSettings& defaults, const std::function<bool()>& keepGoing, wxString& error)
{
    // The gap is added before the text is looked at, so an empty node still counts. Three nodes of
    // which the middle one is empty give speech, silence, silence, speech: four segments from two
    // WAV files.
    if (index > 0) {
        KXMediaInput silence;
        silence.end = node.gap;
        silence.freeze = true;
        m_segments.push_back(std::move(silence));
    }
    if (node.text.empty()) {
        node.duration = 0;
        return kxSPEECH_DONE;
    }
    const wxString wav = kxCreateTempFileName("wav");
    // Listed before the engine runs, so the destructor removes the file even when speaking fails
    // or is cancelled.
    m_wavs.push_back(wav);
    working.speed = node.speed < 0 ? defaults.speed : node.speed;
    working.volume = node.volume < 0 ? defaults.volume : node.volume;
    working.voiceName = node.voice.empty() ? defaults.voiceName : node.voice;
    working.ApplySettings();
    wxTextToSpeech& engine = working.target ? *working.target : KXTextToSpeech::Instance();
    const auto lacksVoice = [&engine, &working] {
        const wxTTSHandler* handler = engine.GetCurrentHandler();
        return !working.voiceName.empty() && handler && handler->GetVoice() != working.voiceName;
    };
    if (lacksVoice()) {
        // A caption names a voice this machine lacks: the default voice speaks it.
        working.voiceName = working.voiceName == defaults.voiceName ? wxString() : defaults.voiceName;
        working.ApplySettings();
        // The fallback goes from the node's voice to the default voice and then to no name at all;
        // a missing default goes straight to no name.
        if (lacksVoice()) {
            working.voiceName.clear();
            working.ApplySettings();
        }
    }
    const int spoken = kxSpeakToWav(working, kxHTMLToSpeechText(node.text), wav, keepGoing);
    if (spoken != kxSPEECH_DONE)
        return spoken;
    CKXMediaReader reader;
    if (!reader.Open(wav) || !reader.HasAudio()) {
        error = reader.GetLastError();
        return kxSPEECH_UNREADABLE;
    }
    node.duration = static_cast<int>(reader.GetDuration());
    KXMediaInput part;
    part.path = wav;
    part.end = node.duration;
    m_segments.push_back(std::move(part));
    return kxSPEECH_DONE;
}

bool KXCaptionSpeech::StartJoin(CKXMediaConverter& converter, const KXSpeechOutput& output)
{
    if (m_wavs.empty())
        return false;
    std::vector<KXMediaInput> segments;
    segments.reserve(m_segments.size());
    for (const KXMediaInput& segment : m_segments) {
        KXMediaInput copy;
        // Silences get their path only now, because a gap can be added before the first WAV
        // exists.
        copy.path = segment.freeze ? m_wavs.front() : segment.path;
        copy.start = segment.start;
        copy.end = segment.end;
        copy.freeze = segment.freeze;
        segments.push_back(std::move(copy));
    }
    converter.Reset();
    converter.SetOutputSettings(output.settings);
    RemoveIfThere(m_target);
    m_target = kxCreateTempFileName(output.extension);
    return converter.ConvertSource(std::move(segments), m_target, false);
}

wxString KXCaptionSpeech::TakeTarget()
{
    // The swap leaves the member empty, so the destructor finds nothing to delete.
    wxString target;
    std::swap(target, m_target);
    return target;
}

wxString kxCaptionSpeechWords(const wxString& html)
{
    wxString words = kxHTMLToSpeechText(html);
    words.Replace("\n", " ");
    return words.Trim(true).Trim(false);
}
