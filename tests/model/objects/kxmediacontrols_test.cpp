// The image, audio and video objects: their JSON across format versions, their references on
// pictures and sounds, and the conversion of old freeze frames into a composed video.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/project/kxproject.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

// Stands in for a slide of a project: the objects ask only for its project.
struct FakeMediaSlide
{
    // An address with no object behind it. It may be passed on or compared with null but never
    // dereferenced; the lookup installed by the fixture ignores it.
    CKXProject* project = reinterpret_cast<CKXProject*>(0x1000);
};

// At namespace scope because the lookup lambda captures nothing and so cannot reach the fixture's
// members.
std::map<int, CKXResourceItemInfo*> g_mediaItems;

// Runs the objects without a project or a real slide: two global hooks answer for them, one giving
// the project of a slide, the other the resource for an id. Both are taken out again in TearDown,
// because they would outlive the items they lead to.
class MediaControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KXSlideAccess access;
        // The cast holds only for slides that a test made from a FakeMediaSlide; a real slide must
        // not reach this hook.
        access.getProject = [](const CKXSlide* s) {
            return reinterpret_cast<const FakeMediaSlide*>(s)->project;
        };
        kxSetSlideAccess(access);
        kxSetResourceItemLookup([](int id, CKXProject*) -> CKXResourceItemInfo* {
            const auto it = g_mediaItems.find(id);
            // An unknown id, such as the 0 in one of the image cases, gives null.
            return it == g_mediaItems.end() ? nullptr : it->second;
        });
        // The numbers matter: the tests on format versions depend on how 1500, 5000 and 10001 are
        // resolved.
        m_library.SetId(1500);
        m_picture.SetId(10001);
        m_sound.SetId(5000);
        g_mediaItems = {{1500, &m_library}, {10001, &m_picture}, {5000, &m_sound}};
    }
    void TearDown() override
    {
        kxSetSlideAccess(KXSlideAccess());
        kxSetResourceItemLookup(nullptr);
        // The map points at members of the fixture, which are destroyed right after this.
        g_mediaItems.clear();
    }

    static wxJSONValue Parse(const std::string& text)
    {
        wxJSONValue json;
        EXPECT_EQ(wxJSONReader().Parse(text, &json), 0) << text;
        return json;
    }
    static std::string Saved(const CKXControl& control)
    {
        wxJSONValue json(wxJSONTYPE_OBJECT);
        EXPECT_EQ(control.Save(json), 0);
        std::string text;
        // With this flag unsigned numbers are written with a leading plus, so the expected texts
        // check the type of "flags" as well as its value.
        wxJSONWriter(wxJSONWRITER_NONE | wxJSONWRITER_RECOGNIZE_UNSIGNED).Write(json, text);
        return text;
    }
    // With the version left at -1 the data is read as the current format, which is what a freshly
    // saved text needs.
    template <class Control>
    static std::unique_ptr<Control> Read(const std::string& text, int major = -1, int minor = -1,
                                         int build = -1)
    {
        auto control = std::make_unique<Control>();
        EXPECT_EQ(control->Load(Parse(text), nullptr, major, minor, build), 0);
        return control;
    }

    FakeMediaSlide m_slide;
    // Objects only point at these items. They are new for each test, so every reference count
    // starts at 0.
    CKXResourceItemInfo m_library{kxRESOURCE_IMAGE, 0};
    CKXResourceItemInfo m_picture{kxRESOURCE_IMAGE, 0};
    CKXResourceItemInfo m_sound{kxRESOURCE_AUDIO, 0};
};

} // namespace

TEST_F(MediaControls, AnImageSavesItsPictureApartFromTheCommonKeys)
{
    CKXControlImage image;
    EXPECT_EQ(image.GetFlags(), kxCTRL_DEFAULT_FLAGS | kxCTRL_KEEP_ASPECT);
    image.SetImage(&m_picture);
    image.SetAlpha(128);
    image.SetHue(180);
    image.SetHtmlText("never stored");
    // The picture is stored as "imageid", and there is no "resourceid" because no resource was
    // set. The HTML text leaves no trace.
    EXPECT_EQ(Saved(image),
              R"({"imageid":10001,"img_alpha":128,"img_hue":180,"id":0,"name":"","kind":2,)"
              R"("style":{"own":null},"rect":{"t":10,"l":10,"w":300,"h":200},"starttime":0,)"
              R"("duration":-1,"flags":+169869312,"showmode":15})");
    const auto read = Read<CKXControlImage>(Saved(image));
    EXPECT_EQ(read->GetImage(), &m_picture);
    EXPECT_EQ(read->GetResource(), nullptr);
    // Comparing the saved texts also covers the fields that are not checked one by one.
    EXPECT_EQ(Saved(*read), Saved(image));
}

TEST_F(MediaControls, AnImageFindsItsPictureByFormatVersion)
{
    struct Case
    {
        const char* json;
        int major, minor;
        CKXResourceItemInfo* picture;
        int alpha;
        std::uint32_t flags;
    };
    // What an image without a "flags" key gets in the older formats; the last row, read as 3.9,
    // lacks the automatic text flag.
    const std::uint32_t legacyFlags = kxCTRL_KEEP_ASPECT | kxCTRL_VISIBLE | kxCTRL_AUTO_ACCTEXT;
    // Up to 3.1 the picture is found under "resourceid"; at 3.2 only "imageid" counts, so the 0
    // there means no picture although 1500 would resolve. Format 2.0 takes the alpha from
    // "opacity", keeps 300 as it is and ignores "img_alpha". Stored flags are taken alone, with no
    // defaults added.
    const Case cases[] = {
        {R"({"resourceid":1500})", 2, 0, &m_library, 255, legacyFlags},
        {R"({"resourceid":1500,"opacity":300,"img_alpha":7})", 2, 0, &m_library, 300, legacyFlags},
        // Out of range, read as the setter keeps it; the file keeps what it holds.
        {R"({"resourceid":10001,"img_alpha":300})", 3, 1, &m_picture, 255, legacyFlags},
        {R"({"resourceid":1500,"imageid":0})", 3, 2, nullptr, 255, legacyFlags},
        {R"({"imageid":10001,"flags":+1})", 3, 9, &m_picture, 255, 1},
        {R"({"imageid":10001})", 3, 9, &m_picture, 255, kxCTRL_KEEP_ASPECT | kxCTRL_VISIBLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto image = Read<CKXControlImage>(c.json, c.major, c.minor, 0);
        EXPECT_EQ(image->GetImage(), c.picture);
        EXPECT_EQ(image->GetAlpha(), c.alpha);
        EXPECT_EQ(image->GetFlags(), c.flags);
    }
    // At 3.2 the two keys are independent, and "resourceid" names a resource beside the picture.
    EXPECT_EQ(Read<CKXControlImage>(R"({"resourceid":1500,"imageid":10001})", 3, 2, 0)->GetResource(),
              &m_library);
    // At 3.1 the same key meant the picture, so it must not turn up as the resource too.
    EXPECT_EQ(Read<CKXControlImage>(R"({"resourceid":10001})", 3, 1, 0)->GetResource(), nullptr);

    // The old border keys become a solid line style. The opacity 128 is 0x80 and goes into the top
    // byte above the colour 00FF00, which gives 0x8000FF00.
    const auto legacy =
        Read<CKXControlImage>(R"({"borderwidth":4,"bordercolor":"#00FF00","opacity":128})", 2, 0, 0);
    const auto* line = dynamic_cast<const CKXLineSolidStyle*>(legacy->GetStyle().GetLine());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetWidth(), 4);
    EXPECT_EQ(line->GetColour(), 0x8000FF00u);
}

TEST_F(MediaControls, ImageOpacityIsClampedAndThePictureReferenceFollowsTheSlide)
{
    CKXControlImage image;
    image.SetAlpha(300);
    EXPECT_EQ(image.GetAlpha(), 255);
    image.SetAlpha(-5);
    EXPECT_EQ(image.GetAlpha(), 0);

    image.SetImage(&m_picture);
    EXPECT_EQ(m_picture.GetRefCount(), 0) << "on no slide nothing is counted";
    // The object passes this pointer to the getProject hook, which casts it back.
    image.SetSlide(reinterpret_cast<CKXSlide*>(&m_slide));
    // Counting starts with this call. From here on SetImage moves the count itself: the old
    // picture drops to 0 and the new one rises to 1.
    image.AddResourceRefs();
    EXPECT_EQ(m_picture.GetRefCount(), 1);
    image.SetImage(&m_library);
    EXPECT_EQ(m_picture.GetRefCount(), 0);
    EXPECT_EQ(m_library.GetRefCount(), 1);
    EXPECT_TRUE(image.UsesResource(&m_library, false));

    // Maps each old item to its replacement; the reference moves along with the picture.
    KXResStyleMap map{{&m_library, &m_picture}};
    image.RemapResources(map);
    EXPECT_EQ(image.GetImage(), &m_picture);
    EXPECT_EQ(m_picture.GetRefCount(), 1);
    const std::unique_ptr<CKXControl> clone = image.Clone();
    EXPECT_EQ(static_cast<CKXControlImage&>(*clone).GetImage(), &m_picture);
    EXPECT_EQ(m_picture.GetRefCount(), 1) << "a copy holds no reference";
    // References are given up while the object still has its slide, the reverse of the order in
    // which they were taken.
    image.ReleaseResourceRefs();
    EXPECT_EQ(m_picture.GetRefCount(), 0);
    image.SetSlide(nullptr);
}

TEST_F(MediaControls, AnAudioObjectAlwaysLastsAsLongAsItsSound)
{
    CKXControlAudio audio;
    EXPECT_EQ(audio.GetRect(), wxRect(50, 40, 48, 48));
    EXPECT_FALSE(audio.IsResizable());
    audio.SetResource(&m_sound);
    // The effect is accepted here, yet the text below has no key for it, and the duration is
    // written as -4 although none was set.
    audio.SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 500, 2));
    EXPECT_EQ(Saved(audio),
              R"({"id":0,"name":"","kind":3,"resourceid":5000,"rect":{"t":40,"l":50,"w":48,"h":48},)"
              R"("starttime":0,"duration":-4,"flags":+35651584,"showmode":15})");

    // Deliberately holds a duration and effects that an audio object cannot have; loading replaces
    // the first and drops the others.
    const auto read = Read<CKXControlAudio>(
        R"({"resourceid":5000,"duration":5000,"ineff":{"type":1},"outeff":{"type":1}})");
    EXPECT_EQ(read->GetDuration(kxDURATION_STORED), kxDURATION_MEDIA);
    EXPECT_EQ(read->GetEntranceEffect(), nullptr);
    EXPECT_EQ(read->GetExitEffect(), nullptr);
    EXPECT_EQ(read->GetResource(), &m_sound) << "5000 is the library's from format 3 on";
    EXPECT_EQ(read->GetFlags(), kxCTRL_VISIBLE);
    // Format 3.1 without "flags" adds the automatic text flag, while the current format above does
    // not.
    EXPECT_EQ(Read<CKXControlAudio>("{}", 3, 1, 0)->GetFlags(), kxCTRL_VISIBLE | kxCTRL_AUTO_ACCTEXT);
    EXPECT_EQ(Read<CKXControlAudio>(R"({"resourceid":1500})", 2, 0, 0)->GetResource(), &m_library);
}

TEST_F(MediaControls, AudioOptionsKeepTheirSoundSettings)
{
    // Declared first and so removed last, after the configuration has been destroyed at the end of
    // the test.
    kxtest::TempHome home;
    ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
    CKXConfigsTableMan* table = KXSingleton<KXConfig>::Get()->GetConfigTable();
    // Must be stored before LoadDefaults, which takes it from there; the channels and the bit rate
    // are not stored and come out as 2 and 128000.
    table->SetLong("core.audio.samplerate", 22050);
    CKXAudioOptions options;
    options.LoadDefaults();
    EXPECT_EQ(options.GetSampleRate(), 22050);
    EXPECT_EQ(options.GetChannels(), 2);
    EXPECT_EQ(options.GetBitRate(), 128000);
    EXPECT_EQ(options.GetFormatKey(), 13);
    EXPECT_EQ(options.GetCodec(), AV_CODEC_ID_VORBIS);
    options.SetChannels(1);
    // Writes the single keys and also the combined "core.audio.defaults" object.
    options.WriteToConfig(table);
    EXPECT_EQ(table->GetLong("core.audio.channels", 0), 1);
    EXPECT_TRUE(table->GetJSONValue("core.audio.defaults").IsObject());
    // This fixture does not create the configuration, so the test that did has to drop it.
    KXSingleton<KXConfig>::DestroyInstance();
}

// Old projects stored freeze frames on the object; a project file holds the video.
class VideoFreezes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        // Resolves ids through the real resource table. Without a project it gives null, which the
        // orphan at the end of the test relies on.
        m_old = kxSetResourceItemLookup([](int id, CKXProject* project) -> CKXResourceItemInfo* {
            return project ? project->GetResourcesTable()->GetItemById(id) : nullptr;
        });
        const fs::path clip = m_dir / "clip.mp4";
        // Four seconds of generated picture, in step with the 4000 set on the item below.
        ASSERT_TRUE(mediatest::MakeMedia(
            {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=4", "-c:v", "mpeg4"}, clip));
        ASSERT_EQ(m_project.Create(wxString::FromUTF8((m_dir / "p.lwproj").string()), false, "P",
                                   wxString()),
                  0);
        // Handed to the project's resource table by AddItem; the fixture keeps a plain pointer and
        // does not delete it.
        m_video = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
        m_video->SetName("clip");
        m_video->SetFormat("mp4");
        m_video->SetDuration(4000);
        ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(m_video, wxString::FromUTF8(clip.string()), false));
    }
    void TearDown() override
    {
        // The project is closed while the configuration and the lookup are still in place.
        m_project.Close(false);
        kxSetResourceItemLookup(m_old);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    kxtest::TempHome m_home;
    // Declared before the project, so the directory is removed only after the project is
    // destroyed.
    kxtest::TempDir m_dir;
    KXResourceItemLookup m_old = nullptr;
    CKXProject m_project;
    CKXResourceItemInfo* m_video = nullptr;
};

TEST_F(VideoFreezes, BecomeOneComposedResourceMadeOnce)
{
    // The freezes are out of order on purpose, and the third has no duration.
    const std::string json = wxString::Format(
        R"({"kind":4,"resourceid":%d,"duration":7000,"freezes":[{"start":2000,"dur":1000},)"
        R"({"start":500,"dur":300},{"start":900}]})", m_video->GetId()).utf8_string();
    wxJSONValue value;
    ASSERT_EQ(wxJSONReader().Parse(json, &value), 0);

    CKXControlVideo video;
    ASSERT_EQ(video.Load(value, &m_project, -1, -1, -1), 0);
    // The stored 7000 gives way to the length of the media.
    EXPECT_EQ(video.GetDuration(kxDURATION_STORED), kxDURATION_MEDIA);
    CKXResourceItemInfo* composed = video.GetResource();
    ASSERT_NE(composed, m_video);
    ASSERT_NE(composed->GetLogicalMediaData(), nullptr);
    EXPECT_EQ(composed->GetName(), "clip");
    EXPECT_EQ(composed->GetType(), kxRESOURCE_VIDEO);
    // The clip plus the two freezes that have a duration, 5300 in all; the third adds nothing.
    EXPECT_EQ(composed->GetDuration(), 4000 + 1000 + 300);
    // Freezes come out sorted by start and keep their positions in the original clip: the second
    // stays at 2000 and is not shifted to 2300 by the first.
    std::vector<std::pair<int, int>> freezes;
    for (const KXMediaSegment& s : composed->GetLogicalMediaData()->GetSegments())
        if (s.freeze)
            freezes.emplace_back(s.start, s.duration);
    EXPECT_EQ(freezes, (std::vector<std::pair<int, int>>{{500, 300}, {2000, 1000}}));

    wxJSONValue saved(wxJSONTYPE_OBJECT);
    video.Save(saved);
    // With the freezes gone and the composed id stored, reading the saved object again has nothing
    // left to convert.
    EXPECT_FALSE(saved.HasMember("freezes"));
    EXPECT_EQ(saved.ItemAt("resourceid").AsInt(), composed->GetId());

    // The same stored object read again (undo, paste) makes no further resource.
    const std::size_t items = m_project.GetResourcesTable()->GetItems().size();
    // The value still names the original clip and its freezes, so the existing composed resource
    // has to be recognised.
    CKXControlVideo again;
    again.Load(value, &m_project, -1, -1, -1);
    EXPECT_EQ(again.GetResource(), composed);
    EXPECT_EQ(m_project.GetResourcesTable()->GetItems().size(), items);

    CKXControlVideo orphan;
    orphan.Load(value, nullptr, -1, -1, -1);
    EXPECT_EQ(orphan.GetResource(), nullptr) << "without a project the id names nothing";
}
