// The speech of one caption track, shared by the caption editor's "Generate Audio" and the
// batch conversion: each node with text is spoken into a WAV of its own and takes the length
// of its speech (a node without text lasts 0), every node but the first is preceded by its
// gap as silence, and the pieces are joined into one file of the project's audio format. The
// callers keep their own progress, questions and messages. Temporary files go with the
// object unless the joined one is taken. GUI thread only.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

#include "document/kxspeech.h"
#include "media/kxcomplexmediareader.h"

class CKXCaptionNode;
class CKXClosedCaption;
class CKXMediaConverter;

enum
{
    // The spoken file could not be read back or holds no sound.
    kxSPEECH_UNREADABLE = 3,
};

class KXCaptionSpeech
{
public:
    KXCaptionSpeech() = default;
    KXCaptionSpeech(const KXCaptionSpeech&) = delete;
    KXCaptionSpeech& operator=(const KXCaptionSpeech&) = delete;
    ~KXCaptionSpeech();

    // Adds node, the index-th of its track, to the segments: its gap as silence (not for the
    // first), then its speech with working (speed, volume and voice of the node, else of
    // defaults). The node's duration becomes the speech's length. kxSPEECH_DONE, _FAILED (the
    // engine could not speak), _UNREADABLE (error holds the reader's text) or _CANCELLED.
    int AddNode(CKXCaptionNode& node, size_t index, KXTTSSettings& working, const KXTTSSettings& defaults,
                const std::function<bool()>& keepGoing, wxString& error);
    // Whether any node was spoken.
    bool HasSpeech() const { return !m_wavs.empty(); }
    const std::vector<KXMediaInput>& GetSegments() const { return m_segments; }

    // Starts joining the segments into a new temporary file of output's format (silences
    // read from the first spoken file); false with the converter's error.
    bool StartJoin(CKXMediaConverter& converter, const KXSpeechOutput& output);
    const wxString& GetTarget() const { return m_target; }
    // The joined file becomes the caller's: it is no longer deleted with this object.
    wxString TakeTarget();

private:
    std::vector<wxString> m_wavs;
    std::vector<KXMediaInput> m_segments;
    wxString m_target;
};

// The words of a caption's HTML on one line, tags left out, for naming its narration.
wxString kxCaptionSpeechWords(const wxString& html);
