// One complete capture configuration: the kind of capture, where it runs, the annotations and
// simulations captured slides get, the cursor, the hot keys and the narration and video
// encoder settings. A plain value: copied, read from JSON and written to JSON.
//
// JSON texts mark unsigned numbers with a leading "+": the hot keys are taken only as such,
// so a plain number written by hand (a signed one) leaves the default.
#pragma once

#include <cstdint>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "media/kxmediasettings.h"
#include "model/tracks/kxcursorpath.h"

class CKXProject;
class wxJSONValue;

// A screen mode to switch to while capturing; all 0 means no change.
struct KXDisplayMode
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::int32_t refreshRate = 0;
};

class KXCaptureSettings
{
public:
    KXCaptureSettings();
    virtual ~KXCaptureSettings() = default;
    KXCaptureSettings(const KXCaptureSettings&) = default;
    KXCaptureSettings& operator=(const KXCaptureSettings&) = default;

    // False, the settings unchanged, when the text does not parse without error.
    virtual bool FromString(const wxString& text);
    // False, nothing changed, for an invalid or null value.
    virtual bool FromJSON(const wxJSONValue& value);
    virtual bool ToString(wxString& text) const;
    virtual bool ToJSON(wxJSONValue& value) const;

    // Translated; empty for an unknown value.
    wxString GetModeName() const;
    wxString GetCursorTypeName() const;

    // Not owned: the project that receives the slides, and the open project they go into.
    CKXProject* project = nullptr;
    CKXProject* insertProject = nullptr;
    // The project file the capture makes and its name; never stored. An empty path means a
    // new temporary file, an empty name the file's name.
    wxString projectPath;
    wxString projectName;

    std::int32_t capmode = 0;
    std::int32_t capmethod = 0;
    std::int32_t autocap = 0;
    wxRect rect{0, 0, 800, 600};
    bool autopan = true;
    std::int32_t autopanspeed = 30;
    bool autoFMRDnD = true;
    bool autoFMRWheel = true;
    std::int32_t msgcat = 3;
    bool annotMouse = true;
    bool simMouse = true;
    bool annotMouseSuccess = false;
    bool annotMouseFailure = true;
    bool annotMouseHint = false;
    bool annotKey = true;
    bool simKey = true;
    bool annotKeySuccess = false;
    bool annotKeyFailure = true;
    bool annotKeyHint = false;
    bool enableAutomation = true;
    bool annotInsideActiveArea = false;
    std::int32_t cursorcaptype = 1;
    bool rendercursor = true;
    CKXCursorHighlight cursorHighlight;
    bool clicksound = true;
    bool cursorsimplepath = false;
    KXDisplayMode displayMode;
    std::uint32_t displayIndex = 0;
    bool hkusehotkey = true;
    std::uint32_t hkpause = 310;
    std::uint32_t hkstop = 33554744;
    std::uint32_t hkcancel = 50331715;
    std::uint32_t hkmanualcapture = 321;
    std::uint32_t hkfullmotionstart = 348;
    std::uint32_t hkfullmotionstop = 349;
    std::uint32_t hkcap4nextstep = 347;
    bool recordaudio = true;
    std::int32_t audiodevice = -1;
    std::int32_t audioinputsource = -1;
    // Codec numbers are the linked FFmpeg's; the JSON form holds the stored numbers.
    KXMediaSettings audioSettings;
    KXMediaSettings videoSettings;
};

struct KXVideoCodecEntry
{
    int id;
    const char* name;
    bool lossless;
};

// The codecs offered for full-motion recording; a row with id 0 ends the table.
const KXVideoCodecEntry* kxGetVideoCodecTable();
int kxFindVideoCodec(int id);
int kxGetVideoCodecAt(int index);
// The codec when the linked FFmpeg can encode it; otherwise, with a logged warning, the first
// of the table it can. A stored profile keeps its own number either way.
int kxGetUsableVideoCodec(int id);
