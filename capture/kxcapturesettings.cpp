/*
 * Turns a capture configuration into JSON text and back, and looks up codecs for its video in a
 * small table. Loading lays the JSON over the values the object already holds, so what a missing
 * member ends up as can depend on what was there before. FromJSON and ToJSON mirror each other in
 * key names and in the conversions for codec, frame rate and quality; a change to one needs the
 * same change in the other. The display mode, the display index and the project fields are not
 * written.
 */
#include "capture/kxcapturesettings.h"

#include <wx/intl.h>
#include <wx/log.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/codec_id.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include "core/kxvaluetext.h"
#include "media/kxmediautils.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "platform/json/jsonwriter.h"

namespace {

// The field is written only when the member really is a signed integer; text or an unsigned number
// under the key leaves the present value, which is the default on a fresh object.
void TakeInt(const wxJSONValue& json, const char* key, std::int32_t& field)
{
    const wxJSONValue& v = json.ItemAt(key);
    if (v.IsInt())
        field = v.AsInt();
}

void TakeBool(const wxJSONValue& json, const char* key, bool& field)
{
    const wxJSONValue& v = json.ItemAt(key);
    if (v.IsBool())
        field = v.AsBool();
}

// Hot keys are unsigned: a plain (signed) number is not taken.
void TakeKey(const wxJSONValue& json, const char* key, std::uint32_t& field)
{
    const wxJSONValue& v = json.ItemAt(key);
    if (v.IsUInt())
        field = v.AsUInt();
}

// A rectangle member is taken as an integer whatever its type (one that is no number reads as
// 0); only a missing member leaves the field alone.
void TakeRectPart(const wxJSONValue& json, const char* key, int& field)
{
    if (json.HasMember(key))
        field = json.ItemAt(key).AsInt();
}

// Despite the name only an exact match is kept: with 11025, 22050 and 44100 allowed and 44100 as
// fallback, 24000 gives 44100, not 22050.
int NearestOf(int value, std::initializer_list<int> allowed, int fallback)
{
    for (int a : allowed)
        if (a == value)
            return value;
    return fallback;
}

} // namespace

KXCaptureSettings::KXCaptureSettings()
{
    // The member defaults from the class are already in place here; only the two encoder blocks,
    // which have no such defaults there, are filled. The audio block carries no video codec and
    // the video block no audio codec.
    audioSettings.audioCodec = AV_CODEC_ID_VORBIS;
    audioSettings.videoCodec = AV_CODEC_ID_NONE;
    audioSettings.sampleRate = 44100;
    audioSettings.channels = 2;
    audioSettings.sampleFormat = AV_SAMPLE_FMT_FLT;
    // Parameters are stored as long here and in FromJSON, and ToJSON reads them back through a
    // long; keep the type the same in all three places.
    audioSettings.audioParams["bit_rate"] = 128000L;

    videoSettings.audioCodec = AV_CODEC_ID_NONE;
    videoSettings.videoCodec = AV_CODEC_ID_FLASHSV;
    // The frame size follows the capture rectangle, 800 by 600 at this point. FromJSON copies it
    // again after reading a rectangle; code that changes rect elsewhere has to do the same.
    videoSettings.width = rect.width;
    videoSettings.height = rect.height;
    // A time base of 1/30 second means 30 frames a second, which ToJSON writes as framerate 30.
    videoSettings.timeBaseNum = 1;
    videoSettings.timeBaseDen = 30;
    videoSettings.pixelFormat = AV_PIX_FMT_BGR24;
    videoSettings.videoParams["gop_size"] = 30L;
    // Equal limits pin the quantizer to one value. A lower quantizer means better quality; 4 is
    // stored as quality 32 - 4 = 28.
    videoSettings.videoParams["qmin"] = 4L;
    videoSettings.videoParams["qmax"] = 4L;
}

bool KXCaptureSettings::FromString(const wxString& text)
{
    wxJSONValue json;
    wxJSONReader reader(wxJSONREADER_TOLERANT, 30);
    // Parse returns the number of errors, so a single one rejects the text before any field is
    // touched. Tolerant mode lets looser JSON than the strict standard through.
    if (reader.Parse(text, &json) > 0)
        return false;
    return FromJSON(json);
}

bool KXCaptureSettings::FromJSON(const wxJSONValue& json)
{
    if (!json.IsValid() || json.IsNull())
        return false;
    TakeInt(json, "capmode", capmode);
    TakeInt(json, "capmethod", capmethod);
    TakeInt(json, "autocap", autocap);
    if (json.HasMember("rect")) {
        const wxJSONValue& r = json.ItemAt("rect");
        TakeRectPart(r, "top", rect.y);
        TakeRectPart(r, "left", rect.x);
        TakeRectPart(r, "width", rect.width);
        TakeRectPart(r, "height", rect.height);
    }
    TakeBool(json, "autopan", autopan);
    TakeInt(json, "autopanspeed", autopanspeed);
    TakeBool(json, "autoFMRDnD", autoFMRDnD);
    TakeBool(json, "autoFMRWheel", autoFMRWheel);
    TakeInt(json, "msgcat", msgcat);
    TakeBool(json, "annot.mouse", annotMouse);
    TakeBool(json, "annot.mouse.success", annotMouseSuccess);
    TakeBool(json, "annot.mouse.failure", annotMouseFailure);
    TakeBool(json, "annot.mouse.hint", annotMouseHint);
    TakeBool(json, "annot.key", annotKey);
    TakeBool(json, "annot.key.success", annotKeySuccess);
    TakeBool(json, "annot.key.failure", annotKeyFailure);
    TakeBool(json, "annot.key.hint", annotKeyHint);
    // Unlike the Take helpers, this overwrites the field when the member is missing: the present
    // value is lost and false is stored.
    annotInsideActiveArea = kxJsonGetBool(json, "annot.inside.activearea", false);
    // Older files only had the message categories.
    simMouse = kxJsonGetBool(json, "sim.mouse", capmode == 0 && (msgcat & 1) != 0);
    // Both fallbacks use capmode and msgcat as just read, so those must be loaded first, and
    // msgcat may be widened only afterwards. Example: capmode 0, msgcat 1 and no sim members give
    // simMouse true and simKey false, and then msgcat becomes 3. In another capmode both fall back
    // to false.
    simKey = kxJsonGetBool(json, "sim.key", capmode == 0 && (msgcat & 2) != 0);
    msgcat |= 3;
    enableAutomation = kxJsonGetBool(json, "enable.automation", true);
    TakeInt(json, "cursorcaptype", cursorcaptype);
    TakeBool(json, "rendercursor", rendercursor);
    if (const wxJSONValue& h = json.ItemAt("cursorhilight"); h.IsString())
        cursorHighlight.FromString(h.AsString());
    TakeBool(json, "cursorsimplepath", cursorsimplepath);
    TakeBool(json, "hkusehotkey", hkusehotkey);
    TakeKey(json, "hkpause", hkpause);
    TakeKey(json, "hkstop", hkstop);
    TakeKey(json, "hkcancel", hkcancel);
    TakeKey(json, "hkmanualcapture", hkmanualcapture);
    TakeKey(json, "hkfullmotionstart", hkfullmotionstart);
    TakeKey(json, "hkfullmotionstop", hkfullmotionstop);
    TakeKey(json, "hkcap4nextstep", hkcap4nextstep);
    TakeBool(json, "recordaudio", recordaudio);
    // Falls back to recordaudio, so it has to come after that member is read: a text with
    // recordaudio false and no clicksound turns the click sound off too.
    clicksound = kxJsonGetBool(json, "clicksound", recordaudio);
    TakeInt(json, "audiodevice", audiodevice);
    TakeInt(json, "audioinputsource", audioinputsource);
    if (json.HasMember("audio")) {
        const wxJSONValue& a = json.ItemAt("audio");
        // Channels and sample rate are limited to the listed values, so 6 channels become 2. The
        // bit rate below is taken as it stands.
        if (const wxJSONValue& v = a.ItemAt("channels"); v.IsInt())
            audioSettings.channels = NearestOf(v.AsInt(), {1, 2}, 2);
        if (const wxJSONValue& v = a.ItemAt("samplerate"); v.IsInt())
            audioSettings.sampleRate = NearestOf(v.AsInt(), {11025, 22050, 44100}, 44100);
        if (const wxJSONValue& v = a.ItemAt("bitrate"); v.IsInt())
            audioSettings.audioParams["bit_rate"] = static_cast<long>(v.AsInt());
    }
    if (json.HasMember("video")) {
        const wxJSONValue& v = json.ItemAt("video");
        // AVCodecID numbers belong to the linked library, so the stored number is translated here
        // and translated back in ToJSON.
        if (const wxJSONValue& c = v.ItemAt("codec"); c.IsInt())
            videoSettings.videoCodec = kxCodecIdFromStored(c.AsInt());
        if (const wxJSONValue& f = v.ItemAt("framerate"); f.IsInt()) {
            videoSettings.timeBaseNum = 1;
            videoSettings.timeBaseDen = f.AsInt();
        }
        if (const wxJSONValue& k = v.ItemAt("keyframes"); k.IsInt())
            videoSettings.videoParams["gop_size"] = static_cast<long>(k.AsInt());
        // Quality runs against the quantizer: 0 gives 32, 28 gives 4 and 30 gives 2. A value
        // outside 0 to 30 is ignored and both limits keep what they had.
        if (const wxJSONValue& q = v.ItemAt("quality"); q.IsInt() && q.AsInt() >= 0 && q.AsInt() <= 30) {
            videoSettings.videoParams["qmin"] = static_cast<long>(32 - q.AsInt());
            videoSettings.videoParams["qmax"] = static_cast<long>(32 - q.AsInt());
        }
    }
    // Done last and also without a "rect" member, so that the encoder's frame size matches the
    // rectangle whatever the text contained.
    videoSettings.width = rect.width;
    videoSettings.height = rect.height;
    return true;
}

bool KXCaptureSettings::ToString(wxString& text) const
{
    wxJSONValue json;
    // ToJSON is virtual: a derived class may add members or refuse, and then text is left
    // untouched.
    if (!ToJSON(json))
        return false;
    // The unsigned flag is what marks the hot keys with "+". Without it they would come back as
    // signed numbers and TakeKey would pass them over.
    wxJSONWriter writer(wxJSONWRITER_RECOGNIZE_UNSIGNED | wxJSONWRITER_NO_INDENTATION);
    writer.Write(json, text);
    return true;
}

bool KXCaptureSettings::ToJSON(wxJSONValue& json) const
{
    json["capmode"] = capmode;
    json["capmethod"] = capmethod;
    json["autocap"] = autocap;
    wxJSONValue& r = json["rect"];
    r["top"] = rect.y;
    r["left"] = rect.x;
    r["width"] = rect.width;
    r["height"] = rect.height;
    json["autopan"] = autopan;
    json["autopanspeed"] = autopanspeed;
    json["autoFMRDnD"] = autoFMRDnD;
    json["autoFMRWheel"] = autoFMRWheel;
    json["msgcat"] = msgcat;
    json["annot.mouse"] = annotMouse;
    json["sim.mouse"] = simMouse;
    json["annot.mouse.success"] = annotMouseSuccess;
    json["annot.mouse.failure"] = annotMouseFailure;
    json["annot.mouse.hint"] = annotMouseHint;
    json["annot.key"] = annotKey;
    json["sim.key"] = simKey;
    json["annot.key.success"] = annotKeySuccess;
    json["annot.key.failure"] = annotKeyFailure;
    json["annot.key.hint"] = annotKeyHint;
    json["annot.inside.activearea"] = annotInsideActiveArea;
    json["enable.automation"] = enableAutomation;
    json["cursorcaptype"] = cursorcaptype;
    json["rendercursor"] = rendercursor;
    json["cursorhilight"] = cursorHighlight.ToString();
    json["clicksound"] = clicksound;
    json["cursorsimplepath"] = cursorsimplepath;
    json["hkusehotkey"] = hkusehotkey;
    json["hkmanualcapture"] = hkmanualcapture;
    json["hkpause"] = hkpause;
    json["hkstop"] = hkstop;
    json["hkcancel"] = hkcancel;
    json["hkfullmotionstart"] = hkfullmotionstart;
    json["hkfullmotionstop"] = hkfullmotionstop;
    json["hkcap4nextstep"] = hkcap4nextstep;
    json["recordaudio"] = recordaudio;
    json["audiodevice"] = audiodevice;
    json["audioinputsource"] = audioinputsource;
    wxJSONValue& a = json["audio"];
    a["channels"] = audioSettings.channels;
    a["samplerate"] = audioSettings.sampleRate;
    long param = 0;
    // Written only when the parameter is present. A text without it leaves the reader's own bit
    // rate in place, and the same goes for keyframes and quality below.
    if (KXMediaSettings::GetParam(audioSettings.audioParams, "bit_rate", param))
        a["bitrate"] = static_cast<int>(param);
    wxJSONValue& v = json["video"];
    v["codec"] = kxCodecIdToStored(videoSettings.videoCodec);
    // Integer division drops the fraction: 30/1 gives 30, 30000/1001 gives 29. A zero numerator is
    // written as 0 instead of dividing by it.
    v["framerate"] = videoSettings.timeBaseNum != 0 ? videoSettings.timeBaseDen / videoSettings.timeBaseNum : 0;
    if (KXMediaSettings::GetParam(videoSettings.videoParams, "gop_size", param))
        v["keyframes"] = static_cast<int>(param);
    // Only qmin is stored; loading sets qmin and qmax from the one number, so different limits do
    // not survive a round trip.
    if (KXMediaSettings::GetParam(videoSettings.videoParams, "qmin", param))
        v["quality"] = static_cast<int>(32 - param);
    return true;
}

wxString KXCaptureSettings::GetModeName() const
{
    switch (capmode) {
    case 0:
        return _("Smart Capture");
    case 1:
        return _("Full Motion Recording");
    case 2:
        return _("Webcam Recording");
    default:
        return wxString();
    }
}

wxString KXCaptureSettings::GetCursorTypeName() const
{
    switch (cursorcaptype) {
    case 0:
        return _("No");
    case 1:
        return _("Actual Cursor");
    case 2:
        return _("Custom Cursor");
    default:
        return wxString();
    }
}

// Row order matters: it gives the indexes used by the two lookups below, and kxGetUsableVideoCodec
// tries the rows from the top. New rows go before the one with id 0. The table is static, so the
// pointer stays valid.
const KXVideoCodecEntry* kxGetVideoCodecTable()
{
    static const KXVideoCodecEntry table[] = {
        {AV_CODEC_ID_FLASHSV, "Flash Screen Video", true},
        {AV_CODEC_ID_MPEG1VIDEO, "MPEG-1 Video", false},
        {AV_CODEC_ID_MPEG2VIDEO, "MPEG-2 Video", false},
        {0, nullptr, false},
    };
    return table;
}

// Returns the row, such as 1 for MPEG-1, or -1 for a codec that is not offered. Id 0 also gives
// -1, since the loop stops before comparing the end row.
int kxFindVideoCodec(int id)
{
    const KXVideoCodecEntry* table = kxGetVideoCodecTable();
    for (int i = 0; table[i].id != 0; ++i)
        if (table[i].id == id)
            return i;
    return -1;
}

// Walks the rows rather than indexing directly, so a negative index or one past the end gives 0,
// which is AV_CODEC_ID_NONE.
int kxGetVideoCodecAt(int index)
{
    const KXVideoCodecEntry* table = kxGetVideoCodecTable();
    for (int i = 0; table[i].id != 0; ++i)
        if (i == index)
            return table[i].id;
    return 0;
}

// When neither the wanted codec nor a table row has an encoder, the id comes back unchanged, so
// the result alone does not prove that encoding will work.
int kxGetUsableVideoCodec(int id)
{
    if (avcodec_find_encoder(static_cast<AVCodecID>(id)))
        return id;
    const KXVideoCodecEntry* table = kxGetVideoCodecTable();
    for (int i = 0; table[i].id != 0; ++i)
        if (avcodec_find_encoder(static_cast<AVCodecID>(table[i].id))) {
            // The log shows the stored number, the one found in a saved profile, not the linked
            // library's.
            wxLogMessage("Warning: video codec %d cannot be encoded here; recording with %s instead.",
                         kxCodecIdToStored(id), table[i].name);
            return table[i].id;
        }
    return id;
}
