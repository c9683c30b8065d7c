// Capture settings in their JSON form: what older and hand-written texts turn into, and
// that a written text reads back whole.
#include <gtest/gtest.h>

#include <functional>

extern "C" {
#include <libavcodec/codec_id.h>
}

#include "capture/kxcapturesettings.h"
#include "model/objects/kxcontrolkinds.h"
#include "platform/json/jsonvalue.h"

namespace {

// Looks up one numeric codec parameter. A missing key is recorded as a failure under its name
// without stopping the test; the ASSERT macros can't be used here, since they return without a
// value and this function returns one.
long Param(const KXMediaParams& params, const char* key)
{
    // Starts at a number that no caller expects, so a lookup that leaves it alone can't satisfy
    // the comparison either.
    long value = -1;
    EXPECT_TRUE(KXMediaSettings::GetParam(params, key, value)) << key;
    return value;
}

TEST(KXCaptureSettings, ReadingNormalisesWhatTheTextHolds)
{
    // Each case pairs a JSON text with the checks on what it is read into. The checks run on a
    // newly built object, so a key whose value is refused shows up as the default: 349 without a
    // plus sign leaves hkpause at 310.
    const struct
    {
        const char* text;
        std::function<void(const KXCaptureSettings&)> check;
    } cases[] = {
        // A plain number is signed: hot keys are taken only as unsigned ones.
        {R"({"hkpause":349})", [](const KXCaptureSettings& s) { EXPECT_EQ(s.hkpause, 310u); }},
        {R"({"hkpause":+349})", [](const KXCaptureSettings& s) { EXPECT_EQ(s.hkpause, 349u); }},
        {R"({"hkstop":-1,"hkcancel":"+1"})",
         [](const KXCaptureSettings& s) {
             // Neither a negative number nor a quoted "+1" counts as an unsigned number, so
             // neither value reaches its hot key.
             EXPECT_EQ(s.hkstop, 33554744u);
             EXPECT_EQ(s.hkcancel, 50331715u);
         }},
        {R"({"audio":{"samplerate":48000,"channels":6}})",
         [](const KXCaptureSettings& s) {
             // 48000 Hz and six channels are not accepted and become 44100 and 2, while 22050 Hz
             // and one channel in the next case are kept as given.
             EXPECT_EQ(s.audioSettings.sampleRate, 44100);
             EXPECT_EQ(s.audioSettings.channels, 2);
         }},
        {R"({"audio":{"samplerate":22050,"channels":1,"bitrate":64000}})",
         [](const KXCaptureSettings& s) {
             EXPECT_EQ(s.audioSettings.sampleRate, 22050);
             EXPECT_EQ(s.audioSettings.channels, 1);
             // The JSON member is called bitrate, but its value lands in the parameter map under
             // the key bit_rate.
             EXPECT_EQ(Param(s.audioSettings.audioParams, "bit_rate"), 64000);
         }},
        // An older file: the message categories stand for the simulations.
        {R"({"msgcat":1,"capmode":0})",
         [](const KXCaptureSettings& s) {
             // With the same msgcat of 1, capmode decides the outcome: 0 turns the mouse
             // simulation on, 1 leaves both simulations off. In either case msgcat itself ends up
             // as 3.
             EXPECT_TRUE(s.simMouse);
             EXPECT_FALSE(s.simKey);
             EXPECT_EQ(s.msgcat, 3);
         }},
        {R"({"msgcat":1,"capmode":1})",
         [](const KXCaptureSettings& s) {
             EXPECT_FALSE(s.simMouse);
             EXPECT_FALSE(s.simKey);
             EXPECT_EQ(s.msgcat, 3);
         }},
        {R"({"msgcat":0,"sim.mouse":false,"sim.key":true})",
         [](const KXCaptureSettings& s) {
             // Explicit sim.* members give the simulations directly, and msgcat still becomes 3.
             EXPECT_FALSE(s.simMouse);
             EXPECT_TRUE(s.simKey);
             EXPECT_EQ(s.msgcat, 3);
         }},
        {R"({"video":{"quality":0}})",
         [](const KXCaptureSettings& s) {
             // Quality runs against the quantiser, and one number sets both of its limits: 0 gives
             // 32 for qmin and qmax, whereas 31 gives 4. A quality of -1 also ends at 4.
             EXPECT_EQ(Param(s.videoSettings.videoParams, "qmin"), 32);
             EXPECT_EQ(Param(s.videoSettings.videoParams, "qmax"), 32);
         }},
        {R"({"video":{"quality":31}})",
         [](const KXCaptureSettings& s) { EXPECT_EQ(Param(s.videoSettings.videoParams, "qmin"), 4); }},
        {R"({"video":{"quality":-1,"framerate":15,"keyframes":60,"codec":1}})",
         [](const KXCaptureSettings& s) {
             EXPECT_EQ(Param(s.videoSettings.videoParams, "qmax"), 4);
             // The frame rate is held as a time base, the length of one frame: 15 frames a second
             // become 1/15.
             EXPECT_EQ(s.videoSettings.timeBaseNum, 1);
             EXPECT_EQ(s.videoSettings.timeBaseDen, 15);
             EXPECT_EQ(Param(s.videoSettings.videoParams, "gop_size"), 60);
             EXPECT_EQ(s.videoSettings.videoCodec, AV_CODEC_ID_MPEG1VIDEO);
         }},
        // The video picture follows the capture rectangle.
        {R"({"rect":{"left":10,"top":20,"width":640,"height":480}})",
         [](const KXCaptureSettings& s) {
             EXPECT_EQ(s.rect, wxRect(10, 20, 640, 480));
             EXPECT_EQ(s.videoSettings.width, 640);
             EXPECT_EQ(s.videoSettings.height, 480);
         }},
        {R"({"rect":{"width":300}})",
         [](const KXCaptureSettings& s) { EXPECT_EQ(s.rect, wxRect(0, 0, 300, 600)); }},
        // A member that is there is taken as an integer whatever it holds.
        {R"({"rect":{"left":12.9,"top":"20","width":"640","height":null}})",
         [](const KXCaptureSettings& s) {
             // 12.9 is cut to 12, and strings and null count as 0, even "640". So a null height
             // gives 0, while the absent height in the case before came out as 600.
             EXPECT_EQ(s.rect, wxRect(12, 0, 0, 0));
             EXPECT_EQ(s.videoSettings.width, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new object for each text, so that nothing read by one case can show in the next.
        KXCaptureSettings settings;
        ASSERT_TRUE(settings.FromString(c.text));
        c.check(settings);
    }
}

TEST(KXCaptureSettings, AnEmptyObjectResetsOnlyTheKeysWithReadDefaults)
{
    KXCaptureSettings settings;
    // The fields start away from the values expected below, so that a reset can be told from a
    // field left alone.
    settings.annotInsideActiveArea = true;
    settings.enableAutomation = false;
    settings.clicksound = false;
    settings.recordaudio = true;
    settings.autopanspeed = 7;
    settings.hkpause = 1;
    settings.rect = wxRect(5, 5, 320, 240);
    ASSERT_TRUE(settings.FromString("{}"));
    EXPECT_FALSE(settings.annotInsideActiveArea);
    EXPECT_TRUE(settings.enableAutomation);
    EXPECT_TRUE(settings.clicksound) << "follows recordaudio when absent";
    EXPECT_EQ(settings.autopanspeed, 7);
    EXPECT_EQ(settings.hkpause, 1u);
    // The text has no rect, yet the video size is still taken from the rectangle the object
    // already held.
    EXPECT_EQ(settings.videoSettings.width, 320);
    EXPECT_EQ(settings.videoSettings.height, 240);
}

TEST(KXCaptureSettings, MalformedTextOrNoValueChangesNothing)
{
    KXCaptureSettings settings;
    settings.capmode = 1;
    // The broken word comes after a valid capmode, so applying members while parsing would leave
    // capmode at 0 instead of 1.
    EXPECT_FALSE(settings.FromString(R"({"capmode":0,"autopan":fals})"));
    EXPECT_FALSE(settings.FromString(""));
    EXPECT_FALSE(settings.FromJSON(wxJSONValue()));
    EXPECT_FALSE(settings.FromJSON(wxJSONValue(nullptr)));
    EXPECT_EQ(settings.capmode, 1);
    EXPECT_TRUE(settings.autopan);
}

TEST(KXCaptureSettings, WrittenTextReadsBackWhole)
{
    KXCaptureSettings changed;
    changed.capmode = 1;
    changed.capmethod = 2;
    changed.autocap = 1;
    changed.rect = wxRect(-10, 40, 1024, 768);
    changed.autopan = false;
    changed.autopanspeed = 12;
    changed.autoFMRDnD = false;
    changed.annotMouse = false;
    changed.simKey = false;
    changed.annotKeyHint = true;
    changed.annotInsideActiveArea = true;
    changed.enableAutomation = false;
    changed.cursorcaptype = 2;
    changed.cursorHighlight.type = 1;
    changed.cursorHighlight.size = 30;
    changed.clicksound = false;
    changed.cursorsimplepath = true;
    changed.hkusehotkey = false;
    changed.hkpause = kxMakeKeyValue(kxKEYMOD_WIN, 'P');
    // The largest 32-bit value, which a signed 32-bit number could not hold on the way through the
    // text.
    changed.hkcap4nextstep = 0xFFFFFFFFu;
    changed.recordaudio = false;
    changed.audiodevice = 3;
    changed.audioSettings.sampleRate = 11025;
    changed.audioSettings.channels = 1;
    changed.videoSettings.videoCodec = AV_CODEC_ID_MPEG2VIDEO;
    changed.videoSettings.timeBaseDen = 25;
    // qmax is not stored: it comes back as qmin.
    changed.videoSettings.videoParams["qmax"] = 10L;

    // Runs once with the defaults and once with nearly everything changed. Comparing the first
    // text with one written from the object read back covers each stored member; the direct
    // comparisons after it tie the result to the original object.
    for (const KXCaptureSettings& original : {KXCaptureSettings(), changed}) {
        wxString text;
        ASSERT_TRUE(original.ToString(text));
        // The plus sign marks the number as unsigned, without which reading would not take the hot
        // key.
        EXPECT_TRUE(text.Contains("\"hkstop\":+")) << text;
        KXCaptureSettings read;
        ASSERT_TRUE(read.FromString(text)) << text;
        wxString again;
        ASSERT_TRUE(read.ToString(again));
        EXPECT_EQ(text, again);
        EXPECT_EQ(read.hkpause, original.hkpause);
        EXPECT_EQ(read.hkcap4nextstep, original.hkcap4nextstep);
        EXPECT_EQ(read.rect, original.rect);
        EXPECT_EQ(read.cursorHighlight.size, original.cursorHighlight.size);
        EXPECT_EQ(read.videoSettings.videoCodec, original.videoSettings.videoCodec);
        EXPECT_EQ(Param(read.videoSettings.videoParams, "qmin"), 4);
        // In the changed settings qmax was 10, but only one quality is stored, so both limits
        // return as the untouched qmin of 4.
        EXPECT_EQ(Param(read.videoSettings.videoParams, "qmax"), 4);
    }
    wxString text;
    ASSERT_TRUE(KXCaptureSettings().ToString(text));
    EXPECT_TRUE(text.Contains("\"framerate\":30")) << text;
    // The stored codec number is the one of the format, whatever the linked FFmpeg says.
    EXPECT_TRUE(text.Contains("\"codec\":88")) << text;
}

TEST(KXCaptureSettings, ParametersThatAreMissingAreNotWritten)
{
    KXCaptureSettings settings;
    // Writing still succeeds without these parameters; it leaves out the members made from them:
    // bitrate from bit_rate, keyframes from gop_size and quality from qmin.
    settings.audioSettings.audioParams.clear();
    settings.videoSettings.videoParams.erase("gop_size");
    settings.videoSettings.videoParams.erase("qmin");
    wxJSONValue json;
    ASSERT_TRUE(settings.ToJSON(json));
    EXPECT_FALSE(json["audio"].HasMember("bitrate"));
    EXPECT_FALSE(json["video"].HasMember("keyframes"));
    EXPECT_FALSE(json["video"].HasMember("quality"));
    // The frame rate comes from the time base and not from the parameter map, so it is written
    // regardless.
    EXPECT_TRUE(json["video"].HasMember("framerate"));
}

TEST(KXCaptureSettings, VideoCodecTableLookups)
{
    EXPECT_EQ(kxGetVideoCodecAt(0), AV_CODEC_ID_FLASHSV);
    EXPECT_EQ(kxGetVideoCodecAt(2), AV_CODEC_ID_MPEG2VIDEO);
    // Positions outside the table, on either side, give 0, which is FFmpeg's AV_CODEC_ID_NONE.
    EXPECT_EQ(kxGetVideoCodecAt(3), 0);
    EXPECT_EQ(kxGetVideoCodecAt(-1), 0);
    EXPECT_EQ(kxFindVideoCodec(AV_CODEC_ID_MPEG1VIDEO), 1);
    // The search goes the other way, from codec to position, and answers -1 for a codec the table
    // lacks, since 0 is a valid position.
    EXPECT_EQ(kxFindVideoCodec(5), -1);
    EXPECT_TRUE(kxGetVideoCodecTable()[0].lossless);
    EXPECT_FALSE(kxGetVideoCodecTable()[1].lossless);
}

} // namespace
