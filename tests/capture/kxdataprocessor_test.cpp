// The data processor turning captured actions into slides and their objects, fed the records
// a hook listener would hand it, on a real project file: merging into one slide, timing,
// names from the caption templates, the generated objects, the capture script, and that a
// password typed during a capture is nowhere in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <wx/image.h>

#include "capture/kxcapturedslidedata.h"
#include "capture/kxcapturesettings.h"
#include "capture/kxdataprocessor.h"
#include "capture/kxcursorrecorder.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/interactive/kxinputctrl.h"
#include "model/library/kxtemplatemanager.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "model/objects/kxnoteoptions.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorshape.h"
#include "platform/json/jsonreader.h"
#include "tests/model/render/fakehtmlclient.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

class ImageEnvironment : public kxtest::WxEnvironment
{
public:
    void SetUp() override
    {
        kxtest::WxEnvironment::SetUp();
        wxInitAllImageHandlers();
    }
};

const auto* const kEnv = testing::AddGlobalTestEnvironment(new ImageEnvironment);

constexpr int kRoleText = 42;
constexpr int kRolePushButton = 43;
const wxRect kCapture(100, 50, 640, 480);

wxString P(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

std::unique_ptr<KXCapturedSlideData> Shot(std::unique_ptr<KXCapturedSlideData> r)
{
    r->captureRect = kCapture;
    r->screenshot = wxImage(kCapture.width, kCapture.height);
    r->screenshot.SetRGB(wxRect(0, 0, kCapture.width, kCapture.height), 20, 120, 200);
    return r;
}

std::unique_ptr<KXCapturedSlideData> Click(int x, int y, int time)
{
    auto r = std::make_unique<KXCapturedSlideData>();
    r->type = kxCAP_LBUTTONDOWN;
    r->kind = 1;
    r->actionClass = 1;
    r->point = wxPoint(x, y);
    r->time = time;
    return Shot(std::move(r));
}

// A key typed into an edit field whose caret stands at x.
std::unique_ptr<KXCapturedSlideData> Key(std::uint32_t keyCode, std::int32_t c, int time, int caretX = 300,
                                         std::uint32_t state = 0)
{
    auto r = std::make_unique<KXCapturedSlideData>();
    r->type = kxCAP_KEYDOWN;
    r->kind = 2;
    r->keyCode = keyCode;
    r->char1 = c;
    r->accRole = kRoleText;
    r->accState = state;
    r->accRect = wxRect(290, 200, 200, 30);
    r->caretRect = wxRect(caretX, 205, 1, 20);
    r->point = wxPoint(400, 215);
    r->time = time;
    return Shot(std::move(r));
}

class DataProcessor : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(P(m_path), true, "Capture", wxString()), 0);
        m_project.SetSize(kCapture.width, kCapture.height);
        m_settings.project = &m_project;
        m_settings.rect = kCapture;
        m_settings.recordaudio = false;
    }
    void TearDown() override
    {
        m_processor.reset();
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    KXDataProcessor& Processor()
    {
        if (!m_processor) {
            m_processor = std::make_unique<KXDataProcessor>(m_settings, m_project, *m_project.GetResourcesTable());
            EXPECT_TRUE(m_processor->CreateSlide(0));
        }
        return *m_processor;
    }
    void Feed(std::unique_ptr<KXCapturedSlideData> record) { EXPECT_TRUE(Processor().ProcessSlide(std::move(record))); }
    void Finish() { Processor().FinishCapture(false); }

    std::vector<CKXSlide*> Slides()
    {
        const auto& list = m_project.GetSlideList();
        return {list.begin(), list.end()};
    }
    template <class T>
    static T* Find(const CKXSlide* slide, int kind)
    {
        return dynamic_cast<T*>(slide->FindControlByKind(kind));
    }
    static std::vector<CKXNote*> Notes(const CKXSlide* slide, int noteType)
    {
        std::vector<CKXNote*> notes;
        for (CKXControl* c : slide->GetControls())
            if (auto* n = dynamic_cast<CKXNote*>(c); n && c->GetKind() == kxCONTROL_NOTE && n->GetNoteType() == noteType)
                notes.push_back(n);
        return notes;
    }

    kxtest::TempHome m_home;
    kxtest::FakeHTMLClient m_html;
    fs::path m_path = m_home.Path() / "capture.lwproj";
    CKXProject m_project;
    KXCaptureSettings m_settings;
    std::unique_ptr<KXDataProcessor> m_processor;
};

TEST_F(DataProcessor, CloseQuickClicksMakeOneDoubleClickSlideAndFartherOnesTwo)
{
    // 3 px apart in each direction within 300 ms: one slide, a double click.
    Feed(Click(200, 200, 3000));
    Feed(Click(203, 203, 3300));
    // 4 px apart (squared distance 32): a slide of its own.
    Feed(Click(400, 300, 8000));
    Feed(Click(404, 304, 8300));
    Finish();
    const auto slides = Slides();
    ASSERT_EQ(slides.size(), 3u);
    const auto* first = Find<CKXInputCtrl>(slides[0], kxCONTROL_INPUT);
    ASSERT_NE(first, nullptr);
    const CKXEventListener* listener = first->GetEventManager()->FindListenerByType(kxEVENT_MOUSE_CLICK);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->GetValue(), wxString::Format("%u", kxMakeKeyValue(0, 4))) << "a double click";
    EXPECT_EQ(slides[0]->GetName(), "Double click here");
    EXPECT_EQ(slides[1]->GetName(), "Left click here");
    EXPECT_EQ(slides[2]->GetName(), "Left click here");
    // Each slide spans from the previous action to its own.
    EXPECT_EQ(slides[0]->GetStartTime(), 0);
    EXPECT_EQ(slides[0]->GetStoredDuration(), 3300);
    EXPECT_EQ(slides[1]->GetStartTime(), 3300);
    EXPECT_EQ(slides[1]->GetStoredDuration(), 4700);
    EXPECT_EQ(slides[2]->GetStoredDuration(), 2000) << "300 ms raised to the minimum";
    for (CKXSlide* slide : slides) {
        ASSERT_NE(slide->GetBgImage(), nullptr);
        const wxImage image = m_project.GetResourcesTable()->LoadItemImage(slide->GetBgImage());
        EXPECT_EQ(image.GetSize(), kCapture.GetSize());
    }
}

std::string Describe(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

TEST_F(DataProcessor, AClickBecomesAClickAreaWithItsCaptionAndMessagesInsideTheSlide)
{
    m_settings.annotMouseSuccess = true;
    m_settings.annotMouseHint = true;
    // The OK button of another program; then a button near the capture's bottom-right
    // corner, with a name that is markup.
    auto click = Click(400, 250, 800);
    click->accRole = kRolePushButton;
    click->accName = "OK";
    click->accRect = wxRect(380, 240, 60, 24);
    click->activeWindowTitle = "Settings <draft> & more";
    Feed(std::move(click));
    auto corner = Click(720, 515, 3000);
    corner->accRole = kRolePushButton;
    corner->accName = "<b>Apply</b>";
    corner->accRect = wxRect(700, 505, 60, 24);
    Feed(std::move(corner));
    Finish();
    ASSERT_EQ(Slides().size(), 2u);
    CKXSlide* slide = Slides()[0];
    EXPECT_EQ(slide->GetName(), "Click on [OK] button");
    EXPECT_EQ(slide->GetGroupTitle(), "Settings &lt;draft&gt; &amp; more");
    EXPECT_EQ(slide->GetStoredDuration(), 2000) << "700 ms raised to the minimum";

    auto* area = Find<CKXInputCtrl>(slide, kxCONTROL_INPUT);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetInputKind(), kxINPUT_MOUSE_CLICK);
    // The button's rectangle in slide coordinates.
    EXPECT_EQ(area->GetRect(), wxRect(280, 190, 60, 24));
    EXPECT_EQ(area->GetItemText(), "OK");
    const CKXEventManager* manager = area->GetEventManager();
    EXPECT_EQ(manager->GetSubmit(), kxSUBMIT_AUTO);
    ASSERT_NE(manager->FindListenerByType(kxEVENT_MOUSE_CLICK), nullptr);
    EXPECT_EQ(manager->FindListenerByType(kxEVENT_MOUSE_CLICK)->GetValue(), "1");

    const auto captions = Notes(slide, kxNOTE_SHAPE);
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0]->GetHtmlText(), "Click on [OK] button");
    const wxRect whole(0, 0, kCapture.width, kCapture.height);
    // Correct, incorrect (on by default) and hint messages stacked 10 px apart beside the
    // area, pushed back inside the slide and clear of the caption, each shown by its event.
    std::vector<CKXNote*> messages;
    for (int type : {kxNOTE_CORRECT, kxNOTE_INCORRECT, kxNOTE_HINT}) {
        const auto notes = Notes(slide, type);
        ASSERT_EQ(notes.size(), 1u) << type;
        messages.push_back(notes[0]);
        EXPECT_TRUE(whole.Contains(notes[0]->GetRect())) << type << " " << notes[0]->GetRect().x;
        EXPECT_EQ(notes[0]->GetStartTime(), -1) << "hidden until its event";
    }
    for (const CKXNote* message : messages) {
        EXPECT_FALSE(message->GetRect().Intersects(area->GetRect())) << Describe(message->GetRect());
        EXPECT_FALSE(message->GetRect().Intersects(captions[0]->GetRect()))
            << Describe(message->GetRect()) << " over the caption " << Describe(captions[0]->GetRect());
    }
    // The button's other side: the caption lies on this one from the click.
    EXPECT_EQ(messages[0]->GetRect().GetPosition(), wxPoint(280 - 11 - messages[0]->GetRect().width, 190 + 10));
    EXPECT_EQ(messages[1]->GetRect().y, messages[0]->GetRect().GetBottom() + 1 + 10);
    EXPECT_EQ(messages[1]->GetRect().x, messages[0]->GetRect().x);
    EXPECT_EQ(messages[2]->GetHtmlText(), "Click on [OK] button");
    const auto shows = [&](int event, int type, const CKXNote* note) {
        const CKXEventListener* l = manager->FindListenerByType(event);
        const CKXSAction* action = l && l->GetActionCount() > 0 ? l->GetAction(0) : nullptr;
        const auto* data = action ? dynamic_cast<const CKXSActionDataInt*>(action->GetData()) : nullptr;
        return action && action->GetType() == type && data && data->GetValue() == note->GetId();
    };
    EXPECT_TRUE(shows(kxEVENT_CORRECT, kxSACTION_SHOW, messages[0]));
    EXPECT_TRUE(shows(kxEVENT_ROLLOVER, kxSACTION_SHOW, messages[2]));
    EXPECT_TRUE(shows(kxEVENT_ROLLOUT, kxSACTION_HIDE, messages[2]));
    // Every object on the slide has its own id.
    std::vector<int> ids;
    for (CKXControl* c : slide->GetControls())
        ids.push_back(c->GetId());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());

    // In the corner the caption and the messages are pushed back inside the slide, the
    // messages to the button's left rather than over it or the caption, and the other program's markup
    // reaches the notes as text.
    CKXSlide* second = Slides()[1];
    EXPECT_EQ(second->GetName(), "Click on [&lt;b&gt;Apply&lt;/b&gt;] button");
    const wxRect button = Find<CKXInputCtrl>(second, kxCONTROL_INPUT)->GetRect();
    for (int type : {kxNOTE_SHAPE, kxNOTE_CORRECT, kxNOTE_INCORRECT, kxNOTE_HINT}) {
        const auto notes = Notes(second, type);
        ASSERT_EQ(notes.size(), 1u) << type;
        EXPECT_TRUE(whole.Contains(notes[0]->GetRect())) << type;
        EXPECT_EQ(notes[0]->GetHtmlText().find("<b>"), wxString::npos) << type;
        if (type != kxNOTE_SHAPE) {
            EXPECT_FALSE(notes[0]->GetRect().Intersects(button)) << type;
            EXPECT_FALSE(notes[0]->GetRect().Intersects(Notes(second, kxNOTE_SHAPE)[0]->GetRect()))
                << type << " " << Describe(notes[0]->GetRect()) << " over the caption "
                << Describe(Notes(second, kxNOTE_SHAPE)[0]->GetRect());
        }
    }
    EXPECT_LE(Notes(second, kxNOTE_CORRECT)[0]->GetRect().GetRight(), button.x - 11 - 1) << "to the button's left";
}

// The options project's caption stretches a picture of a group over a rectangle: each click's
// caption takes the group's picture that points from the click's quarter of the caption area,
// with that corner on the click; a click outside the area takes the group's picture that points
// nowhere, its top-left corner on the click.
// An action without a caption (a turn of the wheel) still names its slide: the name the window
// gave it while the action was pending does not stay.
TEST_F(DataProcessor, AnActionWithoutACaptionLeavesItsSlideUnnamedAndTheWindowAsGroupTitle)
{
    auto wheel = Click(300, 200, 800);
    wheel->actionClass = 7;
    wheel->activeWindowTitle = "Report";
    Feed(std::move(wheel));
    auto click = Click(400, 250, 3000);
    click->activeWindowTitle = "Report";
    Feed(std::move(click));
    Finish();
    const auto slides = Slides();
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(slides[0]->GetName(), "");
    EXPECT_EQ(slides[0]->GetGroupTitle(), "Report");
    EXPECT_EQ(slides[1]->GetName(), "Left click here");
}

// A new capture whose click areas sound a sound the author added to the library: the project
// holds its own copy, as it holds every picture and sound of its slides but the library's
// shipped ones.
TEST_F(DataProcessor, AClickSoundFromTheLibrarysOwnItemsIsCopiedIntoANewCapture)
{
    const fs::path library = m_home.Path() / "library.lwlib";
    fs::copy_file(kxtest::ProgramDir() / "Pellora.lwlib", library);
    const KXResourceItemLookup previousResources = kxSetResourceItemLookup(nullptr);
    const KXBaseStyleLookup previousStyles = kxSetBaseStyleLookup(nullptr);
    ASSERT_TRUE(kxOpenResourceLibrary(P(library)));
    struct Restore
    {
        KXResourceItemLookup resources;
        KXBaseStyleLookup styles;
        ~Restore()
        {
            KXTemplateManager::Get()->Close();
            kxSetResourceItemLookup(resources);
            kxSetBaseStyleLookup(styles);
        }
    } restore{previousResources, previousStyles};

    const fs::path wav = m_home.Path() / "ding.wav";
    {
        std::FILE* file = std::fopen(wav.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("RIFF", file);
        std::fclose(file);
    }
    auto ding = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_AUDIO, kxRESOURCE_UNSET);
    ding->SetFormat("wav");
    ASSERT_TRUE(KXTemplateManager::Get()->GetResourcesTable()->AddItem(ding.get(), P(wav), false));
    CKXResourceItemInfo* inLibrary = ding.release();
    ASSERT_GE(inLibrary->GetId(), kxFIRST_USER_LIBRARY_ID);
    ASSERT_LT(inLibrary->GetId(), 10000);
    KXConfig::Get()->GetConfigTable()->SetLong("core.input.mouse.clicksound", inLibrary->GetId());

    Feed(Click(400, 250, 800));
    Finish();
    ASSERT_EQ(Slides().size(), 1u);
    const auto* area = Find<CKXInputCtrl>(Slides()[0], kxCONTROL_INPUT);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->GetResource(), nullptr);
    EXPECT_NE(area->GetResource(), inLibrary);
    EXPECT_EQ(area->GetResource(), m_project.GetResourcesTable()->GetItemByUuid(inLibrary->GetUuid()));
}

TEST_F(DataProcessor, AnImageCaptionTakesThePictureOfItsGroupThatPointsFromTheQuarterOfItsClick)
{
    CKXProject options;
    ASSERT_EQ(options.Create(P(m_home.Path() / "options.lwproj"), true, "Options", wxString()), 0);
    const auto picture = [&](int group, int hotspot) {
        auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, 16);
        item->SetGroupId(group);
        item->SetHasHotspot(hotspot);
        EXPECT_TRUE(options.GetResourcesTable()->AddImageItem(item.get(), wxImage(40, 30), wxBITMAP_TYPE_PNG, 3));
        return item.release();
    };
    const CKXResourceItemInfo* topLeft = picture(7, kxQUADRANT_TOP_LEFT);
    picture(8, kxQUADRANT_TOP_RIGHT);
    picture(7, kxQUADRANT_TOP_RIGHT);
    // A later picture of a quarter wins.
    const CKXResourceItemInfo* topRight = picture(7, kxQUADRANT_TOP_RIGHT);
    const CKXResourceItemInfo* bottomLeft = picture(7, kxQUADRANT_BOTTOM_LEFT);
    const CKXResourceItemInfo* bottomRight = picture(7, kxQUADRANT_BOTTOM_RIGHT);
    const CKXResourceItemInfo* nowhere = picture(7, 0);
    auto* style = new CKXBaseStyle(0);
    auto fill = std::make_unique<CKXFillImageStyle>();
    fill->SetMode(1);
    fill->SetImage(const_cast<CKXResourceItemInfo*>(topLeft));
    style->SetFill(std::move(fill));
    ASSERT_TRUE(options.GetStylesTable()->AddBaseStyle(style));
    CKXNoteOptions caption(kxNOTE_SHAPE);
    caption.LoadDefaults();
    caption.SetShape(kxSHAPE_RECTANGLE);
    caption.SetStyle(style->GetId());
    caption.WriteToConfig(options.GetConfigsTable());
    m_settings.insertProject = &options;
    m_settings.annotInsideActiveArea = true;

    // Slide points in the four quarters, then one outside the last click's window.
    const std::vector<std::pair<wxPoint, const CKXResourceItemInfo*>> clicks = {
        {{100, 100}, topLeft}, {{500, 100}, topRight}, {{100, 400}, bottomLeft},
        {{500, 400}, bottomRight}, {{500, 400}, nowhere}};
    for (size_t i = 0; i < clicks.size(); ++i) {
        auto click = Click(kCapture.x + clicks[i].first.x, kCapture.y + clicks[i].first.y, 3000 * static_cast<int>(i + 1));
        click->activeWindowRect = i + 1 < clicks.size() ? kCapture : wxRect(kCapture.GetTopLeft(), wxSize(300, 200));
        Feed(std::move(click));
    }
    Finish();
    ASSERT_EQ(Slides().size(), clicks.size());
    for (size_t i = 0; i < clicks.size(); ++i) {
        SCOPED_TRACE(i);
        const auto captions = Notes(Slides()[i], kxNOTE_SHAPE);
        ASSERT_EQ(captions.size(), 1u);
        CKXBaseStyle* base = captions[0]->GetStyle().GetBaseStyle();
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(m_project.GetStylesTable()->GetBaseStyleByUuid(base->GetUuid()), base) << "not the capture's own";
        const auto* image = dynamic_cast<const CKXFillImageStyle*>(base->GetData().GetFill());
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->GetImage(), nullptr);
        EXPECT_EQ(image->GetImage()->GetUuid(), clicks[i].second->GetUuid());
        EXPECT_EQ(m_project.GetResourcesTable()->GetItemByUuid(clicks[i].second->GetUuid()), image->GetImage());
        EXPECT_EQ(captions[0]->GetAnchorPoint(), clicks[i].first);
    }
    options.Close(false);
}

// On a slide narrower than two captions, clicks at the corners and in the middle of each side:
// every caption lies wholly on the slide and, as a callout, still points at its click.
TEST_F(DataProcessor, CaptionsOfClicksAtTheSlidesEdgesLieWhollyOnTheSlide)
{
    m_project.SetSize(300, 200);
    const wxPoint clicks[] = {{30, 15},  {150, 15},  {270, 15},  {30, 100},
                              {270, 100}, {30, 185}, {150, 185}, {270, 185}};
    int time = 0;
    for (const wxPoint& c : clicks) {
        Feed(Click(kCapture.x + c.x, kCapture.y + c.y, time));
        time += 3000;
    }
    Finish();
    ASSERT_EQ(Slides().size(), std::size(clicks));
    const wxRect slide(0, 0, 300, 200);
    for (std::size_t i = 0; i < std::size(clicks); ++i) {
        SCOPED_TRACE(testing::Message() << "click at " << clicks[i].x << "," << clicks[i].y);
        const auto captions = Notes(Slides()[i], kxNOTE_SHAPE);
        ASSERT_EQ(captions.size(), 1u);
        const wxRect r = captions[0]->GetRect();
        EXPECT_GT(r.width, 150) << "wider than half the slide";
        EXPECT_TRUE(slide.Contains(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        if (captions[0]->GetShapeType() == kxSHAPE_ROUNDED_CALLOUT) {
            EXPECT_EQ(captions[0]->GetHandlePoint(0), clicks[i]);
        }
        // What is drawn, outline and pointer included, is what the player shows of it.
        const auto drawn = [&](CKXNote* note) {
            const std::unique_ptr<CKXControlRenderer> renderer(KXControlFactory::Get()->CreateRenderer(note, &m_project));
            return renderer ? renderer->GetBounds() : wxRect();
        };
        const wxRect d = drawn(captions[0]);
        EXPECT_TRUE(slide.Contains(d)) << "drawn " << d.x << "," << d.y << " " << d.width << "x" << d.height;
        const wxRect area = Find<CKXInputCtrl>(Slides()[i], kxCONTROL_INPUT)->GetRect();
        for (int type : {kxNOTE_CORRECT, kxNOTE_INCORRECT}) {
            for (CKXNote* message : Notes(Slides()[i], type)) {
                EXPECT_TRUE(slide.Contains(message->GetRect())) << type;
                EXPECT_TRUE(slide.Contains(drawn(message))) << type;
                EXPECT_FALSE(message->GetRect().Intersects(area)) << type << ": over the spot to click";
            }
        }
    }
}

TEST_F(DataProcessor, TypedKeysBecomeOneTextBoxAndKeyStrokesAKeyArea)
{
    // "ab", Backspace, "c" in an edit field.
    Feed(Key('A', 'a', 1000, 300));
    Feed(Key('B', 'b', 1100, 308));
    Feed(Key(8, 8, 1200, 316));
    Feed(Key('C', 'c', 1300, 308));
    Feed(Key(9, 9, 1400, 316));
    // "hello" + Enter.
    int t = 4000, x = 300;
    for (char c : std::string("hello"))
        Feed(Key(static_cast<std::uint32_t>(std::toupper(c)), c, t += 100, x += 8));
    Feed(Key(13, 13, t += 100, x));
    // Ctrl+S: a key stroke of its own.
    Feed(Key('S', 's', 7000, x));
    auto last = Key('S', 's', 8000);
    last->modifiers = 2;
    Feed(std::move(last));
    Finish();

    const auto slides = Slides();
    ASSERT_EQ(slides.size(), 4u);
    const auto* ac = Find<CKXTextInput>(slides[0], kxCONTROL_TEXTINPUT);
    ASSERT_NE(ac, nullptr);
    EXPECT_EQ(ac->GetAnswer(), "ac");
    EXPECT_EQ(slides[0]->GetName(), "Type [ac]");
    EXPECT_EQ(ac->GetEventManager()->GetSubmit(), static_cast<int>(kxMakeKeyValue(0, 9))) << "Tab";

    const auto* hello = Find<CKXTextInput>(slides[1], kxCONTROL_TEXTINPUT);
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->GetKind(), 8);
    EXPECT_EQ(hello->GetAnswer(), "hello");
    EXPECT_FALSE(hello->IsMultiLine());
    EXPECT_EQ(hello->GetEventManager()->GetSubmit(), static_cast<int>(kxMakeKeyValue(0, 13))) << "submit on Enter";
    EXPECT_GE(hello->GetRect().width, 50);
    EXPECT_EQ(hello->GetRect().height, 30) << "hugs the caret line";

    // A lone "s" in the field is typed text too; Ctrl+S is a key-stroke area.
    const auto* keys = Find<CKXInputCtrl>(slides[3], kxCONTROL_INPUT);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->GetInputKind(), kxINPUT_KEY_STROKE);
    EXPECT_EQ(keys->GetEventManager()->FindListenerByType(kxEVENT_KEY_STROKE)->GetValue(),
              wxString::Format("%u", kxMakeKeyValue(2, 'S')));
    EXPECT_EQ(slides[3]->GetName(), "Press [Ctrl+S]");
}

TEST_F(DataProcessor, ASlideShorterThanTheMinimumGrowsAndItsCursorWaitsForIt)
{
    Feed(Click(200, 200, 700));
    Feed(Click(300, 300, 5000));
    Finish();
    const auto slides = Slides();
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(slides[0]->GetStoredDuration(), 2000);
    EXPECT_EQ(slides[1]->GetStoredDuration(), 4300);

    // A cursor path's first stop starts later by what the slide gained; a video slide keeps
    // its length.
    auto path = std::make_unique<CKXCursorPath>();
    path->InsertNewCursor(wxPoint(10, 10), -1);
    slides[1]->SetStoredDuration(700);
    slides[1]->SetCursorPath(std::move(path));
    Processor().EnforceMinimumDuration(2000);
    EXPECT_EQ(slides[1]->GetStoredDuration(), 2000);
    EXPECT_EQ(slides[1]->GetCursorPath()->GetFirstCursor()->GetStartTime(), 1300);
}

TEST_F(DataProcessor, AnAutomaticCaptureRecordsItsScript)
{
    m_settings.autocap = 1;
    auto click = Click(200, 220, 500);
    click->elementType = 50000;
    click->elementName = "OK";
    click->elementRect = wxRect(180, 200, 80, 30);
    click->activeWindowRect = wxRect(100, 100, 400, 300);
    click->pathStatus = -4;
    click->path = {0, 2, 1};
    click->topmostType = 50032;
    click->topmostName = "Form";
    click->moduleFileName = "form";
    Feed(std::move(click));
    auto typed = Key('X', 'x', 1500);
    typed->pathStatus = -3;
    Feed(std::move(typed));
    Feed(Key(9, 9, 1600));
    Finish();
    ASSERT_TRUE(m_project.Save() == 0);

    const wxString text = m_project.GetCaptureScript();
    wxJSONValue script;
    ASSERT_EQ(wxJSONReader().Parse(text, &script), 0) << text;
    EXPECT_EQ(script["area"]["l"].AsInt(), kCapture.x);
    EXPECT_EQ(script["area"]["w"].AsInt(), kCapture.width);
    ASSERT_EQ(script["steps"].Size(), 2);
    ASSERT_EQ(script["topmosts"].Size(), 1);
    EXPECT_EQ(script["topmosts"][0]["name"].AsString(), "Form");
    EXPECT_EQ(script["topmosts"][0]["app"].AsString(), "form");
    const wxJSONValue& mouse = script["steps"][0];
    EXPECT_EQ(mouse["action"]["type"].AsString(), "mouse");
    EXPECT_EQ(mouse["action"]["value"].AsUInt(), kxMakeKeyValue(0, 1));
    EXPECT_EQ(mouse["action"]["point"]["l"].AsInt(), 20);
    EXPECT_EQ(mouse["action"]["rpoint"]["t"].AsInt(), 120);
    EXPECT_EQ(mouse["element"]["topmost"].AsInt(), 0);
    EXPECT_EQ(mouse["element"]["path"].AsString(), "0, 2, 1");
    EXPECT_FALSE(mouse["element"].HasMember("id")) << "empty texts stay out";
    EXPECT_EQ(mouse["image"].AsString().length(), 36u);
    const wxJSONValue& text1 = script["steps"][1];
    EXPECT_EQ(text1["action"]["type"].AsString(), "text");
    EXPECT_EQ(text1["action"]["value"].AsString(), "x");
    EXPECT_EQ(text1["action"]["submit"].AsUInt(), kxMakeKeyValue(0, 9));
    EXPECT_EQ(text1["element"]["topmost"].AsInt(), -3);
    m_project.Close(false);

    // The table holds it for other programs too.
    EXPECT_EQ(kxtest::ReadBytes(m_path).find("\"steps\"") != std::string::npos, true);
}

TEST_F(DataProcessor, APasswordTypedDuringACaptureIsNowhereInTheProjectFile)
{
    m_settings.autocap = 1;
    m_settings.annotKeyHint = true;
    constexpr std::uint32_t kProtected = kxACC_STATE_PROTECTED;
    const std::string secret = "Qz7wPv";
    int t = 1000, x = 300;
    for (char c : secret)
        Feed(Key(static_cast<std::uint32_t>(std::toupper(c)), c, t += 100, x += 8, kProtected));
    Feed(Key(13, 13, t += 100, x, kProtected));
    // A single secret key followed by a click is a slide of its own too.
    Feed(Key('K', 'k', 3000, 300, kProtected));
    Feed(Click(200, 200, 4000));
    Finish();
    ASSERT_EQ(Slides().size(), 3u);
    for (int i : {0, 1}) {
        const auto* box = Find<CKXTextInput>(Slides()[static_cast<std::size_t>(i)], kxCONTROL_TEXTINPUT);
        ASSERT_NE(box, nullptr) << i;
        EXPECT_TRUE(box->IsPassword());
        EXPECT_EQ(box->GetAnswer(), kxGetPasswordPlaceholder()) << "for the author to fill in";
        EXPECT_EQ(Slides()[static_cast<std::size_t>(i)]->GetName(), "Type [" + kxGetPasswordPlaceholder() + "]");
    }
    ASSERT_EQ(m_project.Save(), 0);
    m_project.Close(true);
    const std::string bytes = kxtest::ReadBytes(m_path);
    ASSERT_NE(bytes.find("\"steps\""), std::string::npos) << "the script is there";
    EXPECT_EQ(bytes.find(secret), std::string::npos);
    EXPECT_EQ(bytes.find("Qz7"), std::string::npos);
    EXPECT_EQ(bytes.find("[k]"), std::string::npos);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(m_home.Path())) {
        if (e.is_regular_file()) {
            EXPECT_EQ(kxtest::ReadBytes(e.path()).find(secret), std::string::npos) << e.path();
        }
    }
}

// A standard cursor met in two captures, each into a project of its own: the second project's
// path shows the cursor from its own library, not by the number it had in the first.
TEST_F(DataProcessor, AStandardCursorOfASecondCaptureIsInThatProjectsLibrary)
{
    KXCursorImage arrow;
    arrow.width = arrow.height = 4;
    arrow.hotX = 1;
    arrow.hotY = 2;
    arrow.pixels.assign(16, 0xff102030u);
    {
        // A recorder's first start wires in the desktop's own cursors, once: the desktop here
        // is this arrow, put in after that.
        KXCursorRecorder wiring;
        ASSERT_TRUE(wiring.StartRecording(2, nullptr, false));
        ASSERT_TRUE(wiring.StopRecording());
    }
    KXStandardCursors::DestroyInstance();
    const KXStandardCursorLoader previous = kxSetStandardCursorLoader([&arrow](int kind, KXCursorImage& image) {
        if (kind != 0)
            return false;
        image = arrow;
        return true;
    });
    // One capture into project: the picture the first stop of its first slide's path shows.
    const auto capture = [&](CKXProject& project, KXCaptureSettings& settings) -> CKXResourceItemInfo* {
        settings.cursorcaptype = 1;
        KXDataProcessor processor(settings, project, *project.GetResourcesTable());
        EXPECT_TRUE(processor.CreateSlide(0));
        KXCursorRecorder& recorder = processor.GetCursorRecorder();
        recorder.SetShapeReader([&arrow](std::uint64_t, KXCursorImage& image) {
            image = arrow;
            return true;
        });
        EXPECT_TRUE(recorder.StartRecording(1, nullptr, false));
        recorder.AddSample(100, 1, 200, 200, true, false, 0);
        recorder.AddSample(2000, 1, 400, 300, true, false, 0);
        EXPECT_TRUE(processor.ProcessSlide(Click(400, 300, 3000)));
        processor.FinishCapture(false);
        const auto& slides = project.GetSlideList();
        if (slides.empty() || !slides.front()->GetCursorPath() || !slides.front()->GetCursorPath()->GetFirstCursor())
            return nullptr;
        return slides.front()->GetCursorPath()->GetFirstCursor()->GetImage();
    };

    CKXResourceItemInfo* first = capture(m_project, m_settings);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_project.GetResourcesTable()->GetItemById(first->GetId()), first);

    CKXProject second;
    ASSERT_EQ(second.Create(P(m_home.Path() / "second.lwproj"), true, "Capture", wxString()), 0);
    second.SetSize(kCapture.width, kCapture.height);
    KXCaptureSettings settings;
    settings.project = &second;
    settings.rect = kCapture;
    settings.recordaudio = false;
    CKXResourceItemInfo* again = capture(second, settings);
    ASSERT_NE(again, nullptr) << "the second path shows no cursor";
    EXPECT_EQ(second.GetResourcesTable()->GetItemById(again->GetId()), again);
    EXPECT_EQ(second.GetResourcesTable()->LoadItemImage(again).GetSize(), wxSize(4, 4));
    // The picture says where the cursor points and which standard cursor it is.
    int hotX = -1, hotY = -1, kind = -1;
    again->GetHotspot(hotX, hotY);
    EXPECT_EQ(wxPoint(hotX, hotY), wxPoint(1, 2));
    EXPECT_TRUE(again->GetHint().ItemAt("cursortype").AsInt(kind));
    EXPECT_EQ(kind, 0);
    second.Close(false);

    kxSetStandardCursorLoader(previous);
    KXStandardCursors::DestroyInstance();
}

} // namespace
