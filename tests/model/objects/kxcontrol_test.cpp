/*
 * Checks the common behaviour of slide objects: saving and loading JSON, converting older formats,
 * resource references, timing, geometry, accessibility texts, ids and HTML. The fixture installs
 * hooks for slide data, resource items and base styles that answer from a fake slide and two maps,
 * and takes them out after each test. Objects are made by the factory, by kind or from JSON text,
 * where the version numbers passed along choose the conversions and -1 stands for the current
 * format. Reference counts move only for an object on a slide that has a project, so those tests
 * set up the slide first.
 */
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxnote.h"
#include "model/resources/kxresourceitem.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <map>

namespace {

// Stands in for a slide: the object only asks for its id, project and duration.
struct FakeSlide
{
    int id = 4;
    int duration = 10000;
    // Tests that count references set a project themselves; with the default null the slide
    // belongs to none.
    CKXProject* project = nullptr;
};

// Undoes AsSlide. The fake is not a CKXSlide, so its pointer has to be cast back before it is
// read, which the accessors installed in SetUp do.
const FakeSlide* Fake(const CKXSlide* slide)
{
    return reinterpret_cast<const FakeSlide*>(slide);
}

CKXSlide* AsSlide(FakeSlide& slide)
{
    return reinterpret_cast<CKXSlide*>(&slide);
}

// Any non-null pointer does: nothing dereferences the project here.
CKXProject* const kProject = reinterpret_cast<CKXProject*>(0x1000);

// At file level because the lookup lambdas capture nothing. The pointers lead to members of the
// running fixture, so they must not outlive it.
std::map<int, CKXResourceItemInfo*> g_items;
std::map<int, CKXBaseStyle*> g_styles;

// Google Test builds a new fixture for each test, so a reference count or picture border changed
// in one test does not reach the next.
class ControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hooks are shared by the whole program and have to be in place before an object asks
        // for its slide's data or reads a stored id.
        KXSlideAccess access;
        access.getId = [](const CKXSlide* s) { return Fake(s)->id; };
        access.getProject = [](const CKXSlide* s) { return Fake(s)->project; };
        access.getDuration = [](const CKXSlide* s) { return Fake(s)->duration; };
        kxSetSlideAccess(access);
        kxSetResourceItemLookup([](int id, CKXProject*) -> CKXResourceItemInfo* {
            const auto it = g_items.find(id);
            return it == g_items.end() ? nullptr : it->second;
        });
        kxSetBaseStyleLookup([](int id, CKXProject*) -> CKXBaseStyle* {
            const auto it = g_styles.find(id);
            return it == g_styles.end() ? nullptr : it->second;
        });
        // Two items have ids above 2000 and one below: old files take 2000 and up as the project's
        // pictures and lower ids as library pictures.
        m_image.SetId(10001);
        m_image.SetSize(100, 50);
        m_video.SetId(10002);
        m_video.SetDuration(7500);
        m_picture.SetId(1500);
        m_picture.SetSize(40, 40);
        m_baseStyle.SetId(12);
        g_items = {{10001, &m_image}, {10002, &m_video}, {1500, &m_picture}};
        g_styles = {{12, &m_baseStyle}};
    }
    void TearDown() override
    {
        // Removing the hooks and clearing the maps leaves no pointer to this fixture's items
        // behind once it is destroyed.
        kxSetSlideAccess(KXSlideAccess());
        kxSetResourceItemLookup(nullptr);
        kxSetBaseStyleLookup(nullptr);
        g_items.clear();
        g_styles.clear();
    }

    // Gives an object with the factory's defaults, which differ from those of a stored object
    // without keys: a note's flags start as 0x2200000 here, but as kxCTRL_VISIBLE alone when read
    // in the current format.
    static std::unique_ptr<CKXControl> Make(int kind)
    {
        auto control = KXSingleton<KXControlFactory>::Get()->CreateControl(kind);
        EXPECT_NE(control, nullptr);
        return control;
    }

    // The unsigned option writes unsigned numbers with a plus sign. Reading depends on it, as
    // flags and irole are taken only from numbers marked that way.
    static std::string Compact(const wxJSONValue& json)
    {
        std::string text;
        wxJSONWriter(wxJSONWRITER_NONE | wxJSONWRITER_RECOGNIZE_UNSIGNED).Write(json, text);
        return text;
    }

    static std::string Saved(const CKXControl& control)
    {
        wxJSONValue json(wxJSONTYPE_OBJECT);
        EXPECT_EQ(control.Save(json), 0);
        return Compact(json);
    }

    // The reader returns its number of errors, so 0 means well-formed text. A failure is reported,
    // but the test goes on with the value as it is.
    static wxJSONValue Parse(const std::string& text)
    {
        wxJSONValue json;
        EXPECT_EQ(wxJSONReader().Parse(text, &json), 0) << text;
        return json;
    }

    // Reads a stored object as the slide reader would.
    static std::unique_ptr<CKXControl> Read(const std::string& text, int major = -1,
                                            int minor = -1, int build = -1)
    {
        // EXPECT_EQ does not stop the test, so after an error the caller gets whatever the factory
        // left here. The project passed is null, and conversions that need one find none.
        std::unique_ptr<CKXControl> control;
        EXPECT_EQ(KXSingleton<KXControlFactory>::Get()->CreateControlFromJSON(
                      control, Parse(text), nullptr, major, minor, build),
                  0)
            << text;
        return control;
    }

    CKXResourceItemInfo m_image{4, 0};
    CKXResourceItemInfo m_video{16, 0};
    CKXResourceItemInfo m_picture{4, 0};
    CKXBaseStyle m_baseStyle{0};
};

} // namespace

TEST_F(ControlTest, ADefaultObjectSavesTheCommonKeysInOrder)
{
    const auto control = Make(kxCONTROL_NOTE);
    // 35651584 is 0x2200000. Its 0x200000 bit asks for automatic accessibility texts, so accname
    // and accdesc are missing from this text.
    EXPECT_EQ(Saved(*control),
              R"({"id":0,"name":"","kind":0,"style":{"own":null},)"
              R"("rect":{"t":100,"l":100,"w":200,"h":150},"margin":{"t":5,"l":5,"r":5,"b":5},)"
              R"("htmltext":"","starttime":0,"duration":-1,"flags":+35651584,"showmode":15,)"
              R"("irole":+0,"itext":"","reportid":"","shapetype":3,"type":0,"adjusts":[-950,2000]})");

    // Without automatic texts both are written, even empty.
    control->SetFlags(kxCTRL_VISIBLE);
    EXPECT_NE(Saved(*control).find(R"("reportid":"","accname":"","accdesc":"")"),
              std::string::npos);
}

TEST_F(ControlTest, EveryKindRoundTripsByteForByte)
{
    // The bound is the number of kinds, so a kind added later is covered without a change here.
    for (int kind = 0; kind < kxCONTROL_KIND_COUNT; ++kind) {
        if (kind == kxCONTROL_ACTION)
            continue; // converted on load, never saved
        SCOPED_TRACE(kind);
        const auto control = Make(kind);
        ASSERT_EQ(control->GetKind(), kind);
        control->SetId(31);
        // A non-ASCII letter and quotes have to pass through the JSON escapes and come back
        // unchanged.
        control->SetName(wxString::FromUTF8("Pfeil \xC3\xA4 \"1\""));
        control->SetRect(wxRect(-5, 7, 640, 1));
        control->SetHtmlText("<p style=\"color:#FF0000\">Hello<br />world</p>");
        control->SetMargins(1, 2, 3, 4);
        control->SetStartTime(-2);
        control->SetDuration(kxDURATION_MEDIA);
        // Bit 0x200000 is clear, so the accessibility texts set below are stored. The top bit
        // makes the value too large for a signed 32-bit number, as does the item role.
        control->SetFlags(0xA3000005u); // unnamed high bit, loop, locked, visible, text bits
        control->SetShowMode(kxSHOW_PRACTICE | kxSHOW_TEST);
        control->SetItemRole(0xFFFFFFF0u);
        control->SetItemText("OK");
        control->SetReportId("q-1");
        control->SetResource(&m_video);
        control->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0x80FF0000u));
        control->GetStyle().SetBaseStyle(&m_baseStyle);
        control->SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_FLY, 700, 3));
        control->SetExitEffect(std::make_unique<CKXEffect>(kxEFFECT_WIPE, 0, 8));
        control->SetAccName("Next");
        control->SetAccDescription("Goes on");

        // Comparing the two texts cannot reveal a field that Save leaves out, since both would
        // lack it; kind, resource and base style are therefore checked on the object as well.
        const std::string first = Saved(*control);
        const auto read = Read(first);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetKind(), kind);
        // The text holds just the item's id; the pointer comes back through the lookup.
        EXPECT_EQ(read->GetResource(), &m_video);
        EXPECT_EQ(read->GetStyle().GetBaseStyle(), kind == kxCONTROL_AUDIO ? nullptr : &m_baseStyle)
            << "an audio object stores no style";
        EXPECT_EQ(Saved(*read), first);
    }
}

TEST_F(ControlTest, ReadingTakesOnlyKeysOfTheRightType)
{
    // A plain flags number is signed, not the unsigned word: the default applies.
    auto control = Read(R"({"kind":0,"id":"9","flags":35651584,"irole":7,"rect":{"w":50},)"
                        R"("margin":{"l":0},"showmode":"3","accname":"x","resourceid":555})");
    // A value of the wrong type counts as absent: the text "9" leaves the id at 0, and the text
    // "3" leaves the show mode at 15.
    EXPECT_EQ(control->GetId(), 0);
    EXPECT_EQ(control->GetFlags(), kxCTRL_VISIBLE);
    EXPECT_EQ(control->GetItemRole(), 0u);
    EXPECT_EQ(control->GetRect(), wxRect(0, 0, 50, 0)) << "missing members become 0";
    EXPECT_EQ(control->GetMargins().left, 0);
    // Unlike the rectangle, the margins keep their default of 5 for members that are not stored.
    EXPECT_EQ(control->GetMargins().top, 5);
    EXPECT_EQ(control->GetShowMode(), 15);
    EXPECT_EQ(control->GetAccName(), "x") << "flag 0x200000 clear: the stored name";
    // The lookup does not know 555; an unknown id leaves the object without a resource and does
    // not fail the load.
    EXPECT_EQ(control->GetResource(), nullptr);

    // Automatic texts ignore stored ones.
    control = Read(R"({"kind":0,"flags":+2097152,"accname":"x","accdesc":"y"})");
    EXPECT_EQ(control->GetFlags(), kxCTRL_AUTO_ACCTEXT);
    control->SetFlags(kxCTRL_VISIBLE);
    // With the flag off the name is empty, not x: the stored texts were dropped on reading, not
    // just hidden.
    EXPECT_EQ(control->GetAccName(), "");
}

TEST_F(ControlTest, OlderFormatsAreConverted)
{
    // The version parts are compared in order: 3.7.255 is still older than 3.8.1 despite its
    // higher build. In the rows up to 3.8.0 loading sets the automatic texts and clears bit
    // 4194304; from 3.8.1 that bit is kept as kxCTRL_PLAYER_HINT. The loose visible and locked
    // keys count in 3.1.9, but in 3.5.0 a visible of false is ignored.
    const struct
    {
        const char* json;
        int major, minor, build;
        std::uint32_t flags;
    } flagCases[] = {
        {R"({"kind":0})", 3, 1, 0, kxCTRL_VISIBLE | kxCTRL_AUTO_ACCTEXT},
        {R"({"kind":0,"visible":false,"locked":true,"flags":+8})", 3, 1, 9,
         kxCTRL_LOCKED | kxCTRL_AUTO_ACCTEXT | 8},
        {R"({"kind":0,"visible":true,"flags":7})", 2, 5, 0, kxCTRL_VISIBLE | kxCTRL_AUTO_ACCTEXT},
        {R"({"kind":0,"visible":false})", 3, 5, 0, kxCTRL_VISIBLE | kxCTRL_AUTO_ACCTEXT},
        {R"({"kind":0,"flags":+4194304})", 3, 8, 0, kxCTRL_AUTO_ACCTEXT},
        {R"({"kind":0,"flags":+4194304})", 3, 7, 255, kxCTRL_AUTO_ACCTEXT},
        {R"({"kind":0,"flags":+4194304})", 3, 8, 1, kxCTRL_PLAYER_HINT},
        {R"({"kind":0,"flags":+4194304})", -1, -1, -1, kxCTRL_PLAYER_HINT},
    };
    for (const auto& c : flagCases) {
        SCOPED_TRACE(testing::Message() << c.json << " " << c.major << "." << c.minor << "."
                                        << c.build);
        EXPECT_EQ(Read(c.json, c.major, c.minor, c.build)->GetFlags(), c.flags);
    }

    // Style as loose keys; the border was outside the stored rectangle.
    auto control = Read(R"({"kind":0,"bgcolor":"#FF0000","opacity":128,"bgtransparent":false,)"
                        R"("borderwidth":3,"bordercolor":"#0000FF","resourceid":10001,)"
                        R"("rect":{"t":10,"l":10,"w":100,"h":50},"style":{"own":null}})",
                        2, 5, 0);
    // Half the border width, 3 / 2 = 1, is taken off each side: 10 + 1 = 11, 100 - 2 = 98 and 50 -
    // 2 = 48.
    EXPECT_EQ(control->GetRect(), wxRect(11, 11, 98, 48));
    EXPECT_EQ(control->GetResource(), nullptr) << "the id named a picture in old files";
    const CKXFillStyle* fill = control->GetStyle().GetFill();
    ASSERT_NE(fill, nullptr);
    ASSERT_EQ(fill->GetType(), kxFILL_IMAGE) << "an id of 2000 and above is the project's";
    const auto* image = static_cast<const CKXFillImageStyle*>(fill);
    // The lookup installed here knows 10001, yet the image stays null: an id in the project's
    // range needs a project.
    EXPECT_EQ(image->GetImage(), nullptr) << "no project: a fill without a picture";
    // Opacity 128 is 0x80 and becomes the alpha byte of the background and the border colour
    // alike.
    EXPECT_EQ(image->GetBackColour(), 0x80FF0000u);
    const auto* line = static_cast<const CKXLineSolidStyle*>(control->GetStyle().GetLine());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetWidth(), 3);
    EXPECT_EQ(line->GetColour(), 0x800000FFu);

    control = Read(R"({"kind":0,"bgcolor":"#FF0000","opacity":128,"bgtransparent":false,)"
                   R"("rect":{"t":10,"l":10,"w":100,"h":50}})",
                   2, 0, 0);
    fill = control->GetStyle().GetFill();
    ASSERT_NE(fill, nullptr);
    ASSERT_EQ(fill->GetType(), kxFILL_SOLID);
    EXPECT_EQ(static_cast<const CKXFillSolidStyle*>(fill)->GetColour(), 0x80FF0000u);
    line = static_cast<const CKXLineSolidStyle*>(control->GetStyle().GetLine());
    ASSERT_NE(line, nullptr);
    // Without border keys the object still gets a line, of width 0 and colour 0, and the rectangle
    // stays as stored because there is nothing to inset.
    EXPECT_EQ(line->GetWidth(), 0);
    EXPECT_EQ(line->GetColour(), 0u);
    EXPECT_EQ(control->GetRect(), wxRect(10, 10, 100, 50));

    // Transparent unless told otherwise; a library picture below 2000 with hue and alpha.
    control = Read(R"({"kind":0,"bgcolor":"#FF0000","opacity":300,"resourceid":1500,"hue":40})",
                   1, 9, 0);
    // The missing bgtransparent key means transparent, but the picture fill is made all the same,
    // and the library id 1500 is found without a project.
    fill = control->GetStyle().GetFill();
    ASSERT_NE(fill, nullptr);
    ASSERT_EQ(fill->GetType(), kxFILL_IMAGE);
    image = static_cast<const CKXFillImageStyle*>(fill);
    EXPECT_EQ(image->GetImage(), &m_picture);
    EXPECT_EQ(image->GetMode(), 1);
    EXPECT_EQ(image->GetHue(), 40);
    EXPECT_EQ(image->GetAlpha(), 255) << "opacity beyond 255 is clamped";
    // With no picture and no bgtransparent set to false, the colour is dropped and no fill
    // remains.
    EXPECT_EQ(Read(R"({"kind":0,"bgcolor":"#FF0000"})", 2, 9, 0)->GetStyle().GetFill(), nullptr);
}

TEST_F(ControlTest, OldRichTextGoesThroughTheInstalledConverter)
{
    const char* json = R"({"kind":0,"htmltext":"<richtext>hi</richtext>  \n"})";
    EXPECT_EQ(Read(json, 2, 1, 0)->GetHtmlText(), "<richtext>hi</richtext>  \n")
        << "kept as stored without a converter";
    kxSetRichTextConverter([](const wxString& xml, wxString& xhtml) {
        xhtml = "<p>" + xml + "</p>";
        return true;
    });
    // Text of 2.1.0 goes to the converter, text of 2.2.0 and of the current format does not. The
    // trailing blanks and line break are cut before the converter sees the text, or they would
    // show up inside the paragraph.
    EXPECT_EQ(Read(json, 2, 1, 0)->GetHtmlText(), "<p><richtext>hi</richtext></p>");
    EXPECT_EQ(Read(json, 2, 2, 0)->GetHtmlText(), "<richtext>hi</richtext>  \n");
    EXPECT_EQ(Read(json)->GetHtmlText(), "<richtext>hi</richtext>  \n");
    // A converter that reports failure leaves the stored text as it was, trailing blanks included.
    kxSetRichTextConverter([](const wxString&, wxString&) { return false; });
    EXPECT_EQ(Read(json, 1, 0, 0)->GetHtmlText(), "<richtext>hi</richtext>  \n");
    // TearDown does not reset the converter, so it is taken out here before later tests read old
    // text.
    kxSetRichTextConverter(nullptr);
}

TEST_F(ControlTest, EffectsAndEventManagerFollowTheJSON)
{
    auto control = Make(kxCONTROL_BUTTON);
    control->SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_FLY, 900, 4));
    control->SetEventManager(std::make_unique<CKXEventManager>(1, -1));
    // Load works on an object that already has parts. Effects are made or removed to match the
    // JSON, while the event manager keeps the values the JSON does not name, such as mode 1.
    ASSERT_EQ(control->Load(Parse(R"({"outeff":{},"evtman":{"pause":2500,"listeners":[{"etype":25}]}})"),
                            nullptr, -1, -1, -1),
              0);
    EXPECT_EQ(control->GetEntranceEffect(), nullptr) << "absent: removed";
    ASSERT_NE(control->GetExitEffect(), nullptr) << "present: made with the fade defaults";
    EXPECT_EQ(control->GetExitEffect()->GetType(), kxEFFECT_FADE);
    EXPECT_EQ(control->GetExitEffect()->GetDuration(), 500);
    EXPECT_EQ(control->GetEventManager()->GetPause(), 2500);
    const std::string saved = Saved(*control);
    // The listener was given only its etype; evalue and points are written with their defaults,
    // empty and 1.
    EXPECT_NE(saved.find(R"("evtman":{"pause":2500,"timeout":-1,"attempts":-1,"mode":1,)"
                         R"("points":1,"submit":-1,"flags":0,"listeners":[{"etype":25,"evalue":"","points":1}]})"),
              std::string::npos)
        << saved;

    // An object without a manager does not grow one from the JSON.
    EXPECT_EQ(Read(R"({"kind":0,"evtman":{"pause":1}})")->GetEventManager(), nullptr);
}

TEST_F(ControlTest, AFactoryRefusesMissingAndUnknownKinds)
{
    KXControlFactory* factory = KXSingleton<KXControlFactory>::Get();
    for (const char* json : {R"({"kind":13})", R"({"kind":-1})", R"({})", R"({"id":3})"}) {
        // The output starts out filled, so the null check below proves that a refusal also clears
        // what the caller passed in.
        std::unique_ptr<CKXControl> out = Make(kxCONTROL_NOTE);
        EXPECT_EQ(factory->CreateControlFromJSON(out, Parse(json), nullptr, -1, -1, -1),
                  kxERR_BAD_KIND)
            << json;
        EXPECT_EQ(out, nullptr);
    }
    std::unique_ptr<CKXControl> out;
    // Kind 1 itself is valid and CreateControl can make it, but this stored type cannot be
    // converted, which gives an error code of its own and no object.
    EXPECT_EQ(factory->CreateControlFromJSON(out, Parse(R"({"kind":1,"id":2,"type":7})"), nullptr,
                                             3, 0, 0),
              kxERR_NOT_CONVERTED);
    EXPECT_EQ(out, nullptr);
    // Valid kinds run from 0 to 12, so these are the first values past either end.
    EXPECT_EQ(factory->CreateControl(13), nullptr);
    EXPECT_EQ(factory->CreateControl(-1), nullptr);
}

TEST_F(ControlTest, KindsAnswerTheirQueriesAndGetTheirRenderers)
{
    // The renderer class is separate from the kind: shape, button and mouse click share one class,
    // and so do answer and question.
    const struct
    {
        int kind;
        const char* name;
        bool fill, line, text, resizable;
        int renderer;
    } cases[] = {
        {0, "Shape", true, true, true, true, kxRENDERER_NOTE},
        {1, "Object", true, true, true, true, kxRENDERER_BASE},
        {2, "Image", true, true, false, true, kxRENDERER_IMAGE},
        {3, "Audio", false, false, false, false, kxRENDERER_AUDIO},
        {4, "Video", false, false, false, true, kxRENDERER_VIDEO},
        {5, "Answer", false, false, false, true, kxRENDERER_COMPOSITE},
        {6, "Radio Button", false, false, false, false, kxRENDERER_TOGGLE},
        {7, "Question", false, false, false, true, kxRENDERER_COMPOSITE},
        {8, "Text Box", true, true, true, true, kxRENDERER_TEXTINPUT},
        {9, "Dropdown Box", false, false, true, true, kxRENDERER_COMBOBOX},
        {10, "Button", true, true, true, true, kxRENDERER_NOTE},
        {11, "Mouse Click", true, true, true, true, kxRENDERER_NOTE},
        {12, "Feedback", true, true, true, true, kxRENDERER_FEEDBACK},
    };
    // Static so that the maker below can reach it without a capture. It therefore outlives the
    // test and has to be emptied for a repeated run.
    static std::vector<std::pair<int, CKXControl*>> made;
    made.clear();
    KXControlFactory::SetRendererMaker(
        [](int rendererClass, CKXControl* control, CKXProject*) -> CKXControlRenderer* {
            made.emplace_back(rendererClass, control);
            return nullptr;
        });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto control = Make(c.kind);
        EXPECT_EQ(control->GetKindName(), c.name);
        EXPECT_EQ(control->HasFillFormat(), c.fill);
        EXPECT_EQ(control->HasLineFormat(), c.line);
        EXPECT_EQ(control->HasTextFormat(), c.text);
        EXPECT_EQ(control->IsResizable(), c.resizable);
        KXSingleton<KXControlFactory>::Get()->CreateRenderer(control.get(), nullptr);
        ASSERT_FALSE(made.empty());
        // Only the newest entry is compared, while its object is alive; the pointers of earlier
        // rows lead to destroyed objects.
        EXPECT_EQ(made.back(), std::make_pair(c.renderer, control.get()));
    }
    // An unknown kind falls back to the base class, and a null object is answered with null.
    EXPECT_EQ(KXControlFactory::GetRendererClass(13), kxRENDERER_BASE);
    EXPECT_EQ(KXSingleton<KXControlFactory>::Get()->CreateRenderer(nullptr, nullptr), nullptr);
    // TearDown leaves the maker alone too, so it is reset here.
    KXControlFactory::SetRendererMaker(nullptr);

    // Layout limits by edit mode: single-line kinds measure freely up to 2000.
    int width = 300, height = 9, limit = 0;
    Make(kxCONTROL_BUTTON)->GetTextLayout(width, height, limit);
    EXPECT_EQ(std::make_tuple(width, height, limit), std::make_tuple(0, 0, 2000));
    auto note = Make(kxCONTROL_NOTE);
    // Width is read as well as written. The button call left it at 0, so it is set again; a note
    // returns the incoming 300 as both width and limit.
    width = 300;
    note->GetTextLayout(width, height, limit);
    EXPECT_EQ(std::make_tuple(width, height, limit), std::make_tuple(300, 0, 300));
    note->SetFlags(note->GetFlags() | kxCTRL_AUTOFIT);
    // With the autofit flag the limit is still the incoming 300, but the width becomes 0, so the
    // text may measure narrower than the object.
    note->GetTextLayout(width, height, limit);
    EXPECT_EQ(std::make_tuple(width, height, limit), std::make_tuple(0, 0, 300));
}

TEST_F(ControlTest, ACloneIsIndependentAndHoldsNoReferences)
{
    FakeSlide slide;
    slide.project = kProject;
    auto original = Make(kxCONTROL_VIDEO);
    original->SetSlide(AsSlide(slide));
    // Nothing is counted yet, as there is no resource; SetResource on the live object then takes
    // the one reference.
    original->AddResourceRefs();
    original->SetResource(&m_video);
    EXPECT_EQ(m_video.GetRefCount(), 1);
    // Automatic texts are turned off, so the empty texts found on the copy show that Clone does
    // not carry them over.
    original->SetFlags(kxCTRL_VISIBLE);
    original->SetAccName("Clip");
    original->SetAccDescription("About it");
    original->SetSelected(true);
    original->SetModified(true);
    original->SetEventManager(std::make_unique<CKXEventManager>(0, 13));
    original->SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 300, 2));
    original->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFF00FF00u));

    const std::unique_ptr<CKXControl> copy = original->Clone();
    EXPECT_EQ(m_video.GetRefCount(), 1) << "a copy takes its references when it joins a slide";
    EXPECT_EQ(copy->GetResource(), &m_video);
    EXPECT_FALSE(copy->IsModified());
    EXPECT_FALSE(copy->IsSelected());
    EXPECT_EQ(copy->GetSlide(), nullptr);
    EXPECT_EQ(copy->GetAccName(), "");
    EXPECT_EQ(copy->GetAccDescription(), "");

    // Changing the copy's parts shows that manager, effect and fill are its own and not shared
    // with the original. The original's pause was never set, so kxPAUSE_AT_END is what a new
    // manager starts with.
    copy->GetEventManager()->SetPause(100);
    copy->GetEntranceEffect()->SetDuration(999);
    static_cast<CKXFillSolidStyle*>(copy->GetStyle().GetFill())->SetColour(0);
    EXPECT_EQ(original->GetEventManager()->GetPause(), kxPAUSE_AT_END);
    EXPECT_EQ(original->GetEntranceEffect()->GetDuration(), 300);
    EXPECT_EQ(static_cast<CKXFillSolidStyle*>(original->GetStyle().GetFill())->GetColour(),
              0xFF00FF00u);

    // Leaving the slide gives the reference back.
    original->ReleaseResourceRefs();
    // The references are given back before the slide is taken away, since counts move only for an
    // object on a project's slide.
    original->SetSlide(nullptr);
    EXPECT_EQ(m_video.GetRefCount(), 0);
}

TEST_F(ControlTest, ResourceReferencesMoveOnlyWhileLive)
{
    auto control = Make(kxCONTROL_IMAGE);
    control->SetResource(&m_image);
    EXPECT_EQ(m_image.GetRefCount(), 0) << "off a slide nothing is counted";

    FakeSlide offProject; // a slide of no project
    control->SetSlide(AsSlide(offProject));
    // The object takes the new resource here, but without a project it is not counted.
    control->SetResource(&m_video);
    EXPECT_EQ(m_video.GetRefCount(), 0);

    FakeSlide slide;
    slide.project = kProject;
    control->SetSlide(AsSlide(slide));
    // Joining takes two steps: SetSlide first, then AddResourceRefs, which counts the resource
    // that was set earlier.
    control->AddResourceRefs();
    EXPECT_EQ(m_video.GetRefCount(), 1);
    // On a live object SetResource moves the reference: the old item loses one and the new item
    // gains one.
    control->SetResource(&m_image);
    EXPECT_EQ(m_video.GetRefCount(), 0);
    EXPECT_EQ(m_image.GetRefCount(), 1);
    EXPECT_TRUE(control->UsesResource(&m_image, false));
    EXPECT_FALSE(control->UsesResource(&m_video, false));

    // The map is used in two passes: GetUsedResources enters the items in use as keys, the caller
    // fills in the replacements, and RemapResources swaps them and moves the references along.
    KXResStyleMap map;
    control->GetUsedResources(map);
    EXPECT_EQ(map.count(&m_image), 1u);
    map[&m_image] = &m_video;
    control->RemapResources(map);
    EXPECT_EQ(control->GetResource(), &m_video);
    EXPECT_EQ(m_image.GetRefCount(), 0);
    EXPECT_EQ(m_video.GetRefCount(), 1);

    control->ReleaseResourceRefs();
    EXPECT_EQ(m_video.GetRefCount(), 0);
}

TEST_F(ControlTest, BaseStylesAreReportedAndRemapped)
{
    auto control = Make(kxCONTROL_NOTE);
    KXResStyleMap map;
    control->GetUsedStyles(map);
    // Code that walks the map has to expect this null key.
    EXPECT_EQ(map.count(nullptr), 1u) << "no base style enters an empty key";

    control->GetStyle().SetBaseStyle(&m_baseStyle);
    CKXBaseStyle other(0);
    // Styles use the same map type as resources, with the old style as key and its replacement as
    // value.
    map = {{&m_baseStyle, &other}};
    control->RemapStyles(map);
    EXPECT_TRUE(control->UsesBaseStyle(&other, false));
    EXPECT_FALSE(control->UsesBaseStyle(&m_baseStyle, false));
}

TEST_F(ControlTest, DurationsResolveAgainstMediaLoopsAndTheSlide)
{
    auto control = Make(kxCONTROL_VIDEO);
    const struct
    {
        int set, stored;
    } setCases[] = {{-3, -1}, {-4, -4}, {-1, -1}, {-2, -1}, {0, 0}, {250, 250}};
    // Of the negative values only -4, the media length, is kept apart; -2 and -3 are stored as -1,
    // the open end.
    for (const auto& c : setCases) {
        control->SetDuration(c.set);
        EXPECT_EQ(control->GetDuration(kxDURATION_STORED), c.stored) << c.set;
    }

    FakeSlide slide; // 10000 ms
    control->SetDuration(-1);
    control->SetStartTime(2000);
    EXPECT_EQ(control->GetDuration(8), -1) << "off a slide";
    control->SetSlide(AsSlide(slide));
    // Bit 8 resolves an open end against the slide: 10000 - 2000 = 8000. Without that bit the
    // result stays -1, as the next two checks show.
    EXPECT_EQ(control->GetDuration(8), 8000);
    EXPECT_EQ(control->GetDuration(1), -1);
    EXPECT_EQ(control->GetDuration(2 | 4), -1);
    control->SetStartTime(-1);
    // A start of -1 is not subtracted: the result is 3000, not 10001.
    EXPECT_EQ(control->GetDuration(8), 3000);

    control->SetStartTime(1000);
    control->SetDuration(4000);
    control->SetFlags(control->GetFlags() | kxCTRL_LOOP);
    EXPECT_EQ(control->GetDuration(8), 4000);
    // Bit 4 brings in the loop: 10000 - 1000 = 9000 replaces the stored 4000.
    EXPECT_EQ(control->GetDuration(4 | 8), 9000) << "a loop lasts until the slide ends";

    control->SetFlags(kxCTRL_DEFAULT_FLAGS);
    control->SetDuration(kxDURATION_MEDIA);
    EXPECT_EQ(control->GetDuration(kxDURATION_RESOLVED), 0) << "no resource: no length";
    control->SetResource(&m_video);
    EXPECT_EQ(control->GetDuration(kxDURATION_RESOLVED), 7500);
    // Bit 8 alone does not resolve the media length, so -4 comes back as stored.
    EXPECT_EQ(control->GetDuration(8), -4);

    // Both ends count as active: with start 1000 and duration 500 the object is on at 1000 and
    // 1500 and off at 1501. A start of -1 is not active even at 0, and an open end goes on past
    // the slide's 10000. A loop of 500 is still on at 9999, and the media length ends after 7500.
    const struct
    {
        int start, duration;
        bool loop;
        wxInt64 time;
        bool active;
    } activeCases[] = {
        {1000, 500, false, 999, false},  {1000, 500, false, 1000, true},
        {1000, 500, false, 1500, true},  {1000, 500, false, 1501, false},
        {-1, -1, false, 0, false},       {0, -1, false, 1 << 30, true},
        {0, 500, true, 9999, true},      {0, -4, false, 7500, true},
        {0, -4, false, 7501, false},
    };
    for (const auto& c : activeCases) {
        control->SetStartTime(c.start);
        control->SetDuration(c.duration);
        control->SetFlags(c.loop ? std::uint32_t(kxCTRL_LOOP) : 0u);
        EXPECT_EQ(control->IsActiveAt(c.time), c.active)
            << c.start << " " << c.duration << " " << c.time;
    }
}

TEST_F(ControlTest, PauseTimeAndEffectDurations)
{
    auto control = Make(kxCONTROL_NOTE);
    EXPECT_EQ(control->GetPauseTime(), -1) << "no event manager";
    control->SetEventManager(std::make_unique<CKXEventManager>(1, -1));
    control->SetDuration(6000);
    control->SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 500, 2));
    control->SetExitEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 1000, 2));
    // Pausing at the end means where the exit effect begins: 6000 - 1000 = 5000. An earlier pause
    // is kept, and a later one such as 8000 is pulled back to 5000.
    const struct
    {
        int pause, expected;
    } cases[] = {{kxPAUSE_AT_END, 5000}, {2000, 2000}, {8000, 5000}, {kxPAUSE_NONE, -1}};
    for (const auto& c : cases) {
        control->GetEventManager()->SetPause(c.pause);
        EXPECT_EQ(control->GetPauseTime(), c.expected) << c.pause;
    }
    control->SetDuration(0);
    // An object with a duration of 0 has no moment to pause at.
    EXPECT_EQ(control->GetPauseTime(), -1);

    // The exit never eats more than the entrance leaves.
    control->SetDuration(800);
    control->GetEventManager()->SetPause(kxPAUSE_AT_END);
    // The entrance takes 500 of the 800, which leaves 300 for the exit instead of its 1000, so the
    // pause falls at 800 - 300 = 500.
    EXPECT_EQ(control->GetPauseTime(), 500);

    int entrance = 0, exit = 0;
    control->SetDuration(300);
    control->GetEntranceEffect()->SetDuration(500);
    control->GetExitEffect()->SetDuration(500);
    // The entrance is served first: it gets 300 of its 500 and nothing is left for the exit.
    // Missing effects give -1 further down, which keeps them apart from an effect cut to 0.
    control->GetEffectDurations(entrance, exit);
    EXPECT_EQ(std::make_pair(entrance, exit), std::make_pair(300, 0));
    control->SetEntranceEffect(nullptr);
    control->SetExitEffect(nullptr);
    control->GetEffectDurations(entrance, exit);
    EXPECT_EQ(std::make_pair(entrance, exit), std::make_pair(-1, -1));
}

TEST_F(ControlTest, GeometryFitsAndInsetsAStretchedImageFill)
{
    auto control = Make(kxCONTROL_NOTE);
    // A rectangle note lays its text out as the object base does.
    static_cast<CKXNote&>(*control).SetShapeType(kxSHAPE_RECTANGLE);
    // The smaller scale factor wins: 400 x 200 into 100 x 100 shrinks by 4 to 100 x 50. A scaled
    // rectangle also moves to 0, 0, while one that fits keeps its position. In the fourth row 300
    // * 100 / 101 is about 297.03, stored as 297. A height of 0 leaves the rectangle untouched,
    // though 300 is wider than allowed.
    const struct
    {
        wxRect rect;
        int maxWidth, maxHeight;
        wxRect expected;
    } fitCases[] = {
        {{50, 60, 400, 200}, 100, 100, {0, 0, 100, 50}},
        {{50, 60, 200, 400}, 100, 100, {0, 0, 50, 100}},
        {{50, 60, 90, 90}, 100, 100, {50, 60, 90, 90}},
        {{5, 5, 300, 101}, 400, 100, {0, 0, 297, 100}},
        {{5, 5, 300, 0}, 100, 100, {5, 5, 300, 0}},
    };
    for (const auto& c : fitCases) {
        control->SetRect(c.rect);
        control->FitInto(c.maxWidth, c.maxHeight);
        EXPECT_EQ(control->GetRect(), c.expected);
    }

    control->SetRect(wxRect(0, 0, 200, 100));
    control->SetMargins(2, 3, 4, 5);
    // The margins are top 2, left 3, right 4 and bottom 5: 200 - 3 - 4 = 193 and 100 - 2 - 5 = 93.
    EXPECT_EQ(control->GetContentRect(true), wxRect(3, 2, 193, 93));

    // A 100 x 50 picture with borders 10 (top), 5 (left), 15 (right), 5 (bottom), drawn twice
    // its size: the borders double too.
    m_image.SetMargin(10, 5, 15, 5);
    auto fill = std::make_unique<CKXFillImageStyle>();
    fill->SetImage(&m_image);
    fill->SetMode(1);
    control->GetStyle().GetOwn().SetFill(std::move(fill));
    // The doubled borders give x = 10, y = 20, 200 - 10 - 30 = 160 and 100 - 20 - 10 = 70. Passing
    // true takes off the object's margins as well: 160 - 7 = 153 and 70 - 7 = 63.
    EXPECT_EQ(control->GetContentRect(false), wxRect(10, 20, 160, 70));
    EXPECT_EQ(control->GetContentRect(true), wxRect(13, 22, 153, 63));
    // With the same margin argument, OuterRectFromContent undoes GetContentRect.
    EXPECT_EQ(control->OuterRectFromContent(control->GetContentRect(true), true),
              control->GetRect());

    // Borders that fill the picture leave nothing to scale back from.
    m_image.SetMargin(25, 50, 50, 25);
    // Here 50 + 50 uses up the width of 100 and 25 + 25 the height of 50, so the rectangle comes
    // back unchanged.
    EXPECT_EQ(control->OuterRectFromContent(wxRect(1, 2, 3, 4), false), wxRect(1, 2, 3, 4));
}

TEST_F(ControlTest, AccessibilityTextsAndGlobalIds)
{
    auto note = Make(kxCONTROL_NOTE);
    note->SetId(7);
    EXPECT_EQ(note->MakeAccName(), "Shape_7");
    EXPECT_EQ(note->GetGlobalId(), "7");
    FakeSlide slide;
    note->SetSlide(AsSlide(slide));
    // On a slide its id, 4 for the fake, comes first, which keeps equal object ids on different
    // slides apart.
    EXPECT_EQ(note->GetGlobalId(), "4_7");

    EXPECT_EQ(note->GetAccText(), "Shape_7") << "no text: the made-up name";
    note->SetPlainText("Save <now> & \"go\"");
    // Plain text is escaped on its way into the HTML, and the automatic texts turn it back, so the
    // markup characters come out as typed.
    EXPECT_EQ(note->GetHtmlText(), "Save &lt;now&gt; &amp; &quot;go&quot;");
    EXPECT_EQ(note->GetAccText(), "Save <now> & \"go\"");
    EXPECT_EQ(note->GetAccDescription(), "Save <now> & \"go\"");

    auto video = Make(kxCONTROL_VIDEO);
    video->SetId(3);
    video->SetResource(&m_video);
    // An unnamed object with a resource is called after the item; once it has a name, that name is
    // used.
    EXPECT_EQ(video->MakeAccName(), m_video.MakeDefaultName());
    video->SetName("Intro");
    EXPECT_EQ(video->GetAccName(), "Intro");

    // Automatic texts are now off, so only the stored name and description count, joined by a
    // space when both are set. With both empty the result is empty, although the note still has
    // text.
    note->SetFlags(kxCTRL_VISIBLE);
    const struct
    {
        const char* name;
        const char* description;
        const char* text;
    } cases[] = {{"", "", ""}, {"N", "", "N"}, {"", "D", "D"}, {"N", "D", "N D"}};
    for (const auto& c : cases) {
        note->SetAccName(c.name);
        note->SetAccDescription(c.description);
        EXPECT_EQ(note->GetAccText(), c.text);
    }
}

TEST_F(ControlTest, IdsAreRegisteredAndRenumbered)
{
    auto control = Make(kxCONTROL_NOTE);
    KXIdMap map;
    control->RegisterIds(map);
    EXPECT_TRUE(map.empty()) << "an unnumbered object takes no part";
    control->SetId(5);
    control->RegisterIds(map);
    // The -1 stands for an id without a new number; the caller fills that in before RemapIds.
    EXPECT_EQ(map, (KXIdMap{{5, -1}}));
    map[5] = 42;
    control->RemapIds(map);
    EXPECT_EQ(control->GetId(), 42);
    // 42 is a value in the map and not a key, so applying the same map twice loses the id.
    control->RemapIds(map);
    EXPECT_EQ(control->GetId(), 0) << "an id missing from the map becomes 0";
}

TEST_F(ControlTest, RichTextRunsBecomeSpans)
{
    // HTML would fold two spaces into one, so the first is written as a non-breaking space. An
    // empty attribute set gives a span without a style.
    EXPECT_EQ(CKXControl::HtmlFromRichTextAttr("a  b\nc", wxTextAttr()),
              "<span>a&nbsp; b<br />c</span>");

    // Each setter also marks its attribute as present, so the style lists just what is set here.
    // In the CSS font shorthand the size has to come before the family, and the Swiss family
    // becomes the sans-serif fallback.
    wxTextAttr attr;
    attr.SetFontSize(12);
    attr.SetFontWeight(wxFONTWEIGHT_BOLD);
    attr.SetFontStyle(wxFONTSTYLE_ITALIC);
    attr.SetFontFaceName("Arial");
    attr.SetFontFamily(wxFONTFAMILY_SWISS);
    attr.SetFontUnderlined(true);
    attr.SetTextColour(wxColour(255, 0, 0));
    attr.SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
    EXPECT_EQ(CKXControl::HtmlFromRichTextAttr("x", attr),
              "<span style=\"font: italic bold 12pt 'Arial', sans-serif;"
              "text-decoration: underline;color:#FF0000;text-align:center;\">x</span>");

    // A face name cannot end the attribute.
    attr.SetFontFaceName("A\"><script>");
    const wxString html = CKXControl::HtmlFromRichTextAttr("x", attr);
    // Only the absence of the raw closing sequence is checked; how the name is rewritten is left
    // open.
    EXPECT_EQ(html.Find("\"><script>"), wxNOT_FOUND) << html;
}
