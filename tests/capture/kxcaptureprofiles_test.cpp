// Capture profiles and preset sizes on a real settings file: what a stored value turns into,
// what reaches the store at shut-down, the start-up upgrade and the profile summaries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

#include "capture/kxcapturepresetsizes.h"
#include "capture/kxcaptureprofiles.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "platform/json/jsonvalue.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

using namespace kxtest;

namespace {

// Each test puts raw text into a real store, lets the singletons load it, and compares either the
// lists in memory or what their destruction writes back. The singletons load on first use, so a
// test can set the stored value before its first call to Get.
class CaptureStore : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(KXConfig::Get()->InitConfigurations()); }
    void TearDown() override
    {
        // Both lists write to the store when they are destroyed, so KXConfig, which owns the
        // store, goes last. Tests that have already shut the lists down come through here again,
        // so DestroyInstance must also work when there is no instance.
        KXCapturePresetSizes::DestroyInstance();
        KXCaptureProfiles::DestroyInstance();
        KXConfig::DestroyInstance();
    }

    static CKXConfigsTableMan* Store() { return KXConfig::Get()->GetConfigTable(); }
    // What a shut-down leaves in the store.
    static wxJSONValue StoredAfterShutDown(const wxString& key)
    {
        // Pointers obtained from either singleton are invalid after this. A later Get builds a new
        // instance from the store, which several tests use to check a round trip.
        KXCapturePresetSizes::DestroyInstance();
        KXCaptureProfiles::DestroyInstance();
        return Store()->GetJSONValue(key);
    }
    static std::vector<std::string> ProfileNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < KXCaptureProfiles::Get()->GetCount(); ++i)
            names.push_back(KXCaptureProfiles::Get()->GetAt(i)->name.ToStdString());
        return names;
    }
    static std::vector<std::string> PresetTexts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < KXCapturePresetSizes::Get()->GetCount(); ++i) {
            const KXCapturePresetSize* p = KXCapturePresetSizes::Get()->GetAt(i);
            // Name and size are folded into one text, such as "Small 400x300", so that a failing
            // comparison prints readable entries.
            texts.push_back(wxString::Format("%s %dx%d", p->name, p->width, p->height).ToStdString());
        }
        return texts;
    }

    // Being a member, it outlives TearDown, so the settings file still has its directory when the
    // configuration is closed.
    TempHome m_home;
};

// The order counts: the tests use the position here as the index i of the stored profile.
const std::vector<std::string> kBuiltInProfiles{"Normal Capture", "Full Motion", "Record Movie/Streaming Video"};

TEST_F(CaptureStore, AnEmptyStoreGivesTheThreeBuiltInProfilesAndShutDownStoresThem)
{
    // Besides checking the names, this call opens the list. Without it there would be no instance
    // whose shut-down could store anything.
    ASSERT_EQ(ProfileNames(), kBuiltInProfiles);
    const wxJSONValue stored = StoredAfterShutDown("capture.profiles");
    ASSERT_TRUE(stored.IsArray());
    ASSERT_EQ(stored.Size(), 3);
    // key, then the value of each built-in in list order.
    const struct
    {
        // A null group means that the key sits directly in the profile. Names such as
        // "annot.mouse" and "sim.key" are single keys containing a dot, not paths into a nested
        // object.
        const char* group;
        const char* key;
        // The second argument is the profile's index, so a row can expect different values:
        // framerate holds for 15 at index 0 and for 30 at 1 and 2.
        std::function<bool(const wxJSONValue&, int)> holds;
    } rows[] = {
        {nullptr, "capmode", [](const wxJSONValue& v, int i) { return v.AsInt() == (i == 0 ? 0 : 1); }},
        {nullptr, "cursorsimplepath", [](const wxJSONValue& v, int i) { return v.AsBool() == (i == 0); }},
        {nullptr, "recordaudio", [](const wxJSONValue& v, int i) { return v.AsBool() == (i != 0); }},
        {nullptr, "annot.mouse", [](const wxJSONValue& v, int i) { return v.AsBool() == (i == 0); }},
        {nullptr, "sim.key", [](const wxJSONValue& v, int i) { return v.AsBool() == (i == 0); }},
        {nullptr, "autopan", [](const wxJSONValue& v, int) { return !v.AsBool(); }},
        {nullptr, "autoFMRDnD", [](const wxJSONValue& v, int) { return !v.AsBool(); }},
        {nullptr, "clicksound", [](const wxJSONValue& v, int) { return !v.AsBool(); }},
        {nullptr, "cursorcaptype", [](const wxJSONValue& v, int) { return v.AsInt() == 1; }},
        {nullptr, "hkusehotkey", [](const wxJSONValue& v, int) { return v.AsBool(); }},
        {"video", "framerate", [](const wxJSONValue& v, int i) { return v.AsInt() == (i == 0 ? 15 : 30); }},
        // The stored codec numbers are the format's: 88 Flash Screen Video, 2 MPEG-2.
        {"video", "codec", [](const wxJSONValue& v, int i) { return v.AsInt() == (i == 2 ? 2 : 88); }},
    };
    for (int i = 0; i < 3; ++i) {
        const wxJSONValue& profile = stored.ItemAt(i);
        EXPECT_EQ(profile.ItemAt("name").AsString(), kBuiltInProfiles[std::size_t(i)]);
        for (const auto& row : rows) {
            const wxJSONValue& v = row.group ? profile.ItemAt(row.group).ItemAt(row.key) : profile.ItemAt(row.key);
            EXPECT_TRUE(row.holds(v, i)) << kBuiltInProfiles[std::size_t(i)] << " " << row.key;
        }
    }
    // The screenshot profile is stored on the same shut-down although the test never asked for it.
    // Unlike the three in the list, which have 1 here, it captures no cursor.
    const wxJSONValue shot = Store()->GetJSONValue("capture.profile.replacescreenshot");
    EXPECT_EQ(shot.ItemAt("cursorcaptype").AsInt(), 0);
}

TEST_F(CaptureStore, StoredProfilesLoadAsTheyAreAndUnusableValuesGiveTheBuiltIns)
{
    // The built-ins replace a value that is an empty array or not an array at all. An array that
    // has elements is taken at its word, so two nulls give an empty list and no built-ins.
    const struct
    {
        const char* stored;
        std::vector<std::string> names;
    } cases[] = {
        {"[]", kBuiltInProfiles},
        {R"({"name":"A"})", kBuiltInProfiles},
        {"not json", kBuiltInProfiles},
        // Null elements are dropped; anything else becomes a profile, unnamed when not an object.
        {R"([null,{"name":"A","description":"d","capmode":1},5])", {"A", ""}},
        {R"([null,null])", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Store()->SetValue(CKXConfigsTableMan::Locked, "capture.profiles", c.stored);
        // Load is called explicitly because the instance survives from one case to the next and
        // would otherwise keep the previous case's profiles.
        KXCaptureProfiles::Get()->Load();
        EXPECT_EQ(ProfileNames(), c.names);
        // Loading writes nothing: a value the program cannot read stays for the user.
        EXPECT_EQ(Store()->GetValue("capture.profiles"), c.stored);
    }
    Store()->SetValue(CKXConfigsTableMan::Locked, "capture.profiles", R"([{"name":"A","capmode":1}])");
    KXCaptureProfiles::Get()->Load();
    EXPECT_EQ(KXCaptureProfiles::Get()->GetAt(0)->capmode, 1);
    EXPECT_EQ(KXCaptureProfiles::Get()->GetAt(0)->autopanspeed, 30) << "a missing key keeps its default";

    // An emptied list is stored as null and comes back as the built-ins.
    KXCaptureProfiles::Get()->RemoveAt(0);
    // The shut-down also drops the instance, so ProfileNames on the next line reopens the list
    // from the stored null.
    EXPECT_TRUE(StoredAfterShutDown("capture.profiles").IsNull());
    EXPECT_EQ(ProfileNames(), kBuiltInProfiles);
}

TEST_F(CaptureStore, TheScreenshotProfileKeepsWhatIsStoredButNeverRunsOnOrShowsTheCursor)
{
    // The hot keys carry a leading plus sign. Standard JSON does not allow it, but this reader
    // accepts it, as hkstop coming out as 77 shows.
    Store()->SetValue(CKXConfigsTableMan::Locked, "capture.profile.replacescreenshot",
                      R"({"name":"Shot","capmode":1,"autocap":2,"cursorcaptype":2,"hkfullmotionstart":+350,)"
                      R"("recordaudio":true,"sim.key":true,"autopanspeed":12,"hkstop":+77})");
    const KXCaptureProfile* shot = KXCaptureProfiles::Get()->GetReplaceScreenshotProfile();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->name, "Shot");
    EXPECT_EQ(shot->autopanspeed, 12);
    EXPECT_EQ(shot->hkstop, 77u);
    // From here on the stored values are overridden: mode 1, autocap 2, cursor 2 and start key 350
    // become 0, and the two flags become false. Name, pan speed and stop key above come through
    // unchanged.
    EXPECT_EQ(shot->capmode, 0);
    EXPECT_EQ(shot->autocap, 0);
    EXPECT_EQ(shot->cursorcaptype, 0);
    EXPECT_EQ(shot->hkfullmotionstart, 0u);
    EXPECT_FALSE(shot->recordaudio);
    EXPECT_FALSE(shot->simKey);
    // The overridden values are written back too, so the 350 in the store is replaced by 0. The
    // shot pointer must not be used after this call.
    const wxJSONValue stored = StoredAfterShutDown("capture.profile.replacescreenshot");
    EXPECT_EQ(stored.ItemAt("name").AsString(), "Shot");
    EXPECT_EQ(stored.ItemAt("hkfullmotionstart").AsUInt(), 0u);
}

TEST_F(CaptureStore, MovingRemovingAndInsertingOutsideTheListChangeNothingOrAppend)
{
    KXCaptureProfiles* list = KXCaptureProfiles::Get();
    // With three profiles the valid positions are 0 to 2. Moving a row onto itself, to position 3
    // or from -1 leaves the order as it was.
    list->Move(0, 0);
    list->Move(0, 3);
    list->Move(-1, 1);
    list->RemoveAt(3);
    list->RemoveAt(-1);
    EXPECT_EQ(ProfileNames(), kBuiltInProfiles);
    // A move takes the row out and puts it back in, so the rows between shift up by one. A swap
    // would have left Full Motion in the middle.
    list->Move(0, 2);
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"Full Motion", "Record Movie/Streaming Video", "Normal Capture"}));
    list->Move(2, 0);
    // Index 2 is the last row, so "Last" is appended. The -1 appends "End" as well, and 0 places
    // "Second" in row 1, which makes six. Ownership passes to the list with each call.
    list->InsertAfter(std::make_unique<KXCaptureProfile>("Last"), 2);
    list->InsertAfter(std::make_unique<KXCaptureProfile>("End"), -1);
    list->InsertAfter(std::make_unique<KXCaptureProfile>("Second"), 0);
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"Normal Capture", "Second", "Full Motion",
                                                       "Record Movie/Streaming Video", "Last", "End"}));
    // This destroys the object behind list, so the remaining checks use the stored JSON.
    const wxJSONValue stored = StoredAfterShutDown("capture.profiles");
    ASSERT_EQ(stored.Size(), 6);
    EXPECT_EQ(stored.ItemAt(5).ItemAt("name").AsString(), "End");
}

TEST_F(CaptureStore, TheUpgradeAddsTheMovieProfileOnlyToProfilesStoredBefore360)
{
    const char* const twoProfiles = R"([{"name":"A"},{"name":"B"}])";
    const struct
    {
        // The version that the settings claim to come from. The cases sit on both sides of the
        // limit: 3.5.99 is still upgraded, 3.6.0 no longer is.
        KXVersion previous;
        const char* stored;
        std::vector<std::string> names;
    } cases[] = {
        {KXVersion(3, 5, 2), twoProfiles, {"A", "B", "Record Movie/Streaming Video"}},
        {KXVersion(3, 5, 99), twoProfiles, {"A", "B", "Record Movie/Streaming Video"}},
        {KXVersion(3, 6, 0), twoProfiles, {"A", "B"}},
        {KXVersion(3, 7, 0), twoProfiles, {"A", "B"}},
        {KXVersion(3, 5, 2), nullptr, kBuiltInProfiles},
        {KXVersion(3, 5, 2), "[]", kBuiltInProfiles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.previous.ToString() + (c.stored ? c.stored : " nothing"));
        // Closing the list before setting the value keeps its shut-down from overwriting the text
        // of this case, and makes the next Get read the new one.
        KXCaptureProfiles::DestroyInstance();
        Store()->SetValue(CKXConfigsTableMan::Locked, "capture.profiles", c.stored ? c.stored : "");
        // UpgradeProfiles decides by this version, so it has to be set before the call.
        ASSERT_TRUE(KXConfig::Get()->SetConfigVersion(c.previous));
        // A list already open takes the upgraded profiles up.
        KXCaptureProfiles::Get();
        KXCaptureProfiles::UpgradeProfiles();
        EXPECT_EQ(ProfileNames(), c.names);
        // The codec is checked just for the cases where a third profile joined A and B. It is the
        // movie profile's MPEG-2, number 2.
        if (c.names.size() == 3 && c.names[0] == "A") {
            EXPECT_EQ(Store()->GetJSONValue("capture.profiles").ItemAt(2).ItemAt("video").ItemAt("codec").AsInt(), 2);
        }
    }

    // At start-up no list is open yet: the upgrade opens it, and the shut-down stores it whole.
    KXCaptureProfiles::DestroyInstance();
    Store()->SetValue(CKXConfigsTableMan::Locked, "capture.profiles", twoProfiles);
    ASSERT_TRUE(KXConfig::Get()->SetConfigVersion(KXVersion(3, 5, 2)));
    KXCaptureProfiles::UpgradeProfiles();
    const wxJSONValue stored = StoredAfterShutDown("capture.profiles");
    ASSERT_EQ(stored.Size(), 3);
    EXPECT_EQ(stored.ItemAt(0).ItemAt("name").AsString(), "A");
    // The stored text gave A nothing but a name. Finding capmode there shows that the list was
    // written back with its defaults filled in, not just extended by one entry.
    EXPECT_TRUE(stored.ItemAt(0).HasMember("capmode"));
}

TEST_F(CaptureStore, SummariesListOnlyTheEntriesTheModeAndCursorUse)
{
    auto profile = kxMakeBuiltInProfile(kxPROFILE_NORMAL_CAPTURE);
    // Comparing the complete text fixes the order of the entries, their link targets and the blank
    // after each full stop, so a new entry in the summary has to be added here.
    EXPECT_EQ(profile->GetSummaryHtml(),
              "<font face='Tahoma, Verdana'><font color='black'><b>Normal Capture</b></font><br/>"
              "Capture Mode: <a href='capmode'>Smart Capture</a>. "
              "Auto FMR: <a href='autoFMR'>No</a>. "
              "Auto Annotation: <a href='autoannot'>Mouse clicks, Key strokes</a>. "
              "Auto Panning: <a href='autopan'>No</a>. "
              "Record Audio: <a href='recordaudio'>No</a>. "
              "Mouse Cursor: <a href='mousecursor'>Actual Cursor</a>. "
              "Highlight Cursor: <a href='hilightcursor'>Yes</a>. "
              "Click Sound: <a href='clicksound'>No</a>. "
              "Use Simple Cursor Path: <a href='simplecursorpath'>Yes</a>. "
              "Hotkeys: <a href='hotkeys'>Yes</a>. </font>");

    // Each case changes a fresh Normal Capture profile and lists fragments that must or must not
    // occur in its summary. Entries that make no sense for the mode are left out entirely, not
    // shown as "No".
    const struct
    {
        const char* what;
        std::function<void(KXCaptureProfile&)> change;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {"full motion", [](KXCaptureProfile& p) { p.capmode = 1; },
         {"Full Motion Recording", "Highlight Cursor"},
         {"Auto FMR", "Auto Annotation", "Click Sound", "Use Simple Cursor Path"}},
        {"no cursor", [](KXCaptureProfile& p) { p.cursorcaptype = 0; },
         {"Mouse Cursor: <a href='mousecursor'>No</a>", "Auto FMR"},
         {"Highlight Cursor", "Click Sound", "Use Simple Cursor Path"}},
        {"both automatic recordings",
         [](KXCaptureProfile& p) {
             // One case covers three entries: both automatic triggers are joined by a comma,
             // switching off the key strokes leaves the mouse clicks alone, and highlight type -1
             // reads as "No".
             p.autoFMRDnD = p.autoFMRWheel = true;
             p.annotKey = false;
             p.cursorHighlight.type = -1;
         },
         {"Drag & Drop, Mouse Wheel", "<a href='autoannot'>Mouse clicks</a>", "<a href='hilightcursor'>No</a>"},
         {}},
        {"an input device that is not there",
         [](KXCaptureProfile& p) {
             p.recordaudio = true;
             // No device has this index, so the summary names the missing input although recording
             // is switched on.
             p.audiodevice = 99;
         },
         {"<a href='recordaudio'>No Input Device</a>"}, {}},
        {"markup in the name", [](KXCaptureProfile& p) { p.name = "<b>"; }, {"<b>&lt;b&gt;</b>"}, {"<b><b>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Building the profile inside the loop keeps one case's change from leaking into the next.
        auto p = kxMakeBuiltInProfile(kxPROFILE_NORMAL_CAPTURE);
        c.change(*p);
        const wxString html = p->GetSummaryHtml();
        for (const char* text : c.present)
            EXPECT_TRUE(html.Contains(text)) << text << "\n" << html;
        for (const char* text : c.absent)
            EXPECT_FALSE(html.Contains(text)) << text << "\n" << html;
    }
}

TEST_F(CaptureStore, ACodecTheLinkedLibraryLacksKeepsItsStoredNumberAndFallsBackForRecording)
{
    KXCaptureProfile profile;
    // 9999 is a number that libavcodec does not know. It must survive loading and saving, and the
    // substitute is worked out separately when a usable codec is asked for.
    ASSERT_TRUE(profile.FromString(R"({"name":"Old","video":{"codec":9999}})"));
    wxJSONValue json;
    ASSERT_TRUE(profile.ToJSON(json));
    EXPECT_EQ(json["video"]["codec"].AsInt(), 9999);
    EXPECT_EQ(kxGetUsableVideoCodec(profile.videoSettings.videoCodec), AV_CODEC_ID_FLASHSV);
    // A codec that the library does have is returned as it is, so the fallback to Flash Screen
    // Video applies only to unusable ones.
    EXPECT_EQ(kxGetUsableVideoCodec(AV_CODEC_ID_MPEG2VIDEO), AV_CODEC_ID_MPEG2VIDEO);
}

TEST_F(CaptureStore, PresetsLoadOnlyWellFormedEntriesAndAnEmptyStoreGivesTheSevenBuiltIns)
{
    const std::vector<std::string> builtIn{"Small 400x300",    "Medium 640x480",   "Medium Wide 720x480",
                                           "Large 800x600",    "Larger 1024x768",  "720p HD 1280x720",
                                           "1080p Full HD 1920x1080"};
    // A malformed entry is dropped without affecting its neighbours: B goes because its width is
    // text, and A stays. In the long case 1.5 and 1e3 are not integers, 3000000000 exceeds
    // 2147483647, and the last two lack a proper name, which leaves Z. If no entry of a filled
    // array is usable, the list is empty and not the built-ins.
    const struct
    {
        const char* stored;
        std::vector<std::string> presets;
    } cases[] = {
        {"", builtIn},
        {"[]", builtIn},
        {R"({"name":"A","w":640,"h":480})", builtIn},
        {R"([{"name":"A","w":640,"h":480},{"name":"B","w":"x","h":1}])", {"A 640x480"}},
        // Sizes are not range-checked, but they must be 32-bit integers.
        {R"([{"name":"Z","w":0,"h":-3},{"name":"F","w":1.5,"h":2},{"name":"E","w":1e3,"h":2},)"
         R"({"name":"G","w":3000000000,"h":2},{"w":1,"h":2},{"name":7,"w":1,"h":2}])",
         {"Z 0x-3"}},
        {R"([{"w":1,"h":2}])", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Store()->SetValue(CKXConfigsTableMan::Locked, "capture.presets", c.stored);
        KXCapturePresetSizes::Get()->Load();
        EXPECT_EQ(PresetTexts(), c.presets);
        // Loading must not write, even when entries were dropped, so the stored text is still the
        // one set above.
        EXPECT_EQ(Store()->GetValue("capture.presets"), c.stored);
    }

    Store()->SetValue(CKXConfigsTableMan::Locked, "capture.presets", "");
    // The last case left the list empty. Loading the built-ins again gives the shut-down seven
    // entries to store.
    KXCapturePresetSizes::Get()->Load();
    const wxJSONValue stored = StoredAfterShutDown("capture.presets");
    ASSERT_EQ(stored.Size(), 7);
    EXPECT_EQ(stored.ItemAt(6).ItemAt("name").AsString(), "1080p Full HD");
    EXPECT_EQ(stored.ItemAt(6).ItemAt("w").AsInt(), 1920);
    EXPECT_EQ(stored.ItemAt(6).ItemAt("h").AsInt(), 1080);
}

TEST_F(CaptureStore, PresetEditsThroughTheListMarkItChangedAndIndicesOutsideItDoNothing)
{
    KXCapturePresetSizes* presets = KXCapturePresetSizes::Get();
    presets->RemoveAt(-1);
    // Seven presets occupy 0 to 6, so 7 is the first index past the end. Reads there give null and
    // SetAt returns false.
    presets->RemoveAt(7);
    EXPECT_FALSE(presets->SetAt(7, {"X", 1, 1}));
    EXPECT_EQ(presets->GetAt(7), nullptr);
    EXPECT_EQ(presets->GetAt(-1), nullptr);
    EXPECT_EQ(presets->GetCount(), 7);
    // Checked before the first real edit, so the calls with bad indices are shown not to have set
    // the flag.
    EXPECT_FALSE(presets->IsChanged());

    EXPECT_TRUE(presets->SetAt(0, {"Tiny", 200, 100}));
    EXPECT_TRUE(presets->IsChanged());
    // Removing Medium moves Medium Wide to index 1, and the added entry takes the free last place:
    // 7 - 1 + 1 = 7, with Odd at index 6.
    presets->RemoveAt(1);
    presets->Add({"Odd", 333, 222});
    const wxJSONValue stored = StoredAfterShutDown("capture.presets");
    ASSERT_EQ(stored.Size(), 7);
    EXPECT_EQ(stored.ItemAt(0).ItemAt("name").AsString(), "Tiny");
    EXPECT_EQ(stored.ItemAt(1).ItemAt("name").AsString(), "Medium Wide");
    EXPECT_EQ(stored.ItemAt(6).ItemAt("w").AsInt(), 333);
}

TEST(CKXCursorHighlight, TheColourPickerSeesItOpaqueAndAPickedColourKeepsTheOpacity)
{
    CKXCursorHighlight highlight;
    highlight.colour = wxColour(0, 255, 0, 100);
    // The picked colour arrives with alpha 255. Its red, green and blue are taken over, while the
    // highlight's own alpha of 100 stays.
    highlight.SetColourKeepAlpha(wxColour(255, 0, 0, 255));
    EXPECT_EQ(highlight.GetColour(), wxColour(255, 0, 0, 100));
    EXPECT_EQ(highlight.GetOpaqueColour(), wxColour(255, 0, 0, 255));
    // The alpha values are compared separately as well, so the check on opacity does not hang on
    // how wxColour defines equality.
    EXPECT_EQ(highlight.GetColour().Alpha(), 100);
    EXPECT_EQ(highlight.GetOpaqueColour().Alpha(), 255);
}

} // namespace

// Registration happens during static initialisation and the set-up when the tests are run, so it
// makes no difference that this stands below the tests. GoogleTest owns the environment from here
// on.
static const auto* const g_captureStoreEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
