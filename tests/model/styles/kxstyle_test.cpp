// Style data, object styles and base styles: stored text, which part wins, and the use and
// reference counts that keep base styles and pictures alive while live objects name them.
#include <gtest/gtest.h>

#include "core/kxuuid.h"
#include "model/styles/kxstyle.h"
#include "stylestestutil.h"

using kxtest::ParseJSON;
using kxtest::WriteJSON;

namespace {

// Base styles behind the style lookup: library ids for anyone, project ids for the project.
class FakeBaseStyles
{
public:
    // The lookup is a plain function without a context argument, so the static pointer tells it
    // which fake to search. The lookup that was installed before is kept for the destructor.
    FakeBaseStyles()
    {
        s_current = this;
        m_previous = kxSetBaseStyleLookup(&Lookup);
    }
    // Puts the earlier lookup back before the pointer is cleared, so later tests do not search a
    // fake that is gone. The pointer goes to null, not to an outer fake, so use one fake at a
    // time.
    ~FakeBaseStyles()
    {
        kxSetBaseStyleLookup(m_previous);
        s_current = nullptr;
    }
    // The fake owns the style, and the returned pointer is valid until the fake is destroyed or
    // the same id is added again. The style starts out deleted, with no uses.
    CKXBaseStyle* Add(int id)
    {
        auto style = std::make_unique<CKXBaseStyle>(kxBASESTYLE_GENERAL);
        style->SetId(id);
        CKXBaseStyle* raw = style.get();
        m_styles[id] = std::move(style);
        return raw;
    }

private:
    static CKXBaseStyle* Lookup(int id, CKXProject* project)
    {
        // A built-in id is looked up for any caller, null project included. Any other id needs the
        // one fake project, as with pictures.
        if (!s_current || (!kxIsBuiltInId(static_cast<unsigned>(id)) &&
                           project != kxtest::FakeResources::Project()))
            return nullptr;
        auto it = s_current->m_styles.find(id);
        return it == s_current->m_styles.end() ? nullptr : it->second.get();
    }
    inline static FakeBaseStyles* s_current = nullptr;
    KXBaseStyleLookup m_previous = nullptr;
    std::map<int, std::unique_ptr<CKXBaseStyle>> m_styles;
};

std::string SaveStyle(const CKXStyle& style)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    style.Save(json);
    return WriteJSON(json);
}

// The project is passed on to the lookups of pictures and base styles; with null only the built-in
// ids can be found.
void LoadStyle(CKXStyle& style, const std::string& text, CKXProject* project = nullptr)
{
    style.Load(ParseJSON(text), project);
}

} // namespace

TEST(StyleData, TextFormRoundTrips)
{
    // Written exactly as the writer would put it, with the same key order and plus signs on the
    // colours, so the saved text can be compared whole.
    const wxString text =
        R"({"line":{"type":1,"style":321,"argb":+4278190080,"width":2},)"
        R"("fill":{"type":2,"stops":[{"pos":0,"argb":+4294967295},{"pos":1000,"argb":+4278190335}],)"
        R"("rot":90,"style":0},"text":{"id":0,"name":"","family":77,"face":"Arial","valign":2},)"
        R"("shadow":{"radius":5,"angle":225,"distance":5,"argb":+2147483648,"type":1}})";
    CKXStyleData data;
    EXPECT_EQ(data.FromString(text, nullptr), 0);
    ASSERT_TRUE(data.GetLine() && data.GetFill() && data.GetText() && data.GetShadow());
    EXPECT_EQ(data.GetFill()->GetType(), kxFILL_GRADIENT);
    EXPECT_EQ(data.GetShadow()->GetAngle(), 225);
    wxString back;
    EXPECT_EQ(data.ToString(back), 0);
    EXPECT_EQ(back, text);

    // Text that does not parse leaves every part in place.
    for (const char* broken : {"", "not json", "{\"line\":{\"type\":1}} trailing", "{\"a\":@}"})
    {
        // A failed parse returns the error before any part is touched. Valid JSON with text after
        // it counts as failed too.
        EXPECT_EQ(data.FromString(broken, nullptr), kxERR_STYLE_JSON) << broken;
        EXPECT_TRUE(data.GetLine() && data.GetFill() && data.GetText() && data.GetShadow());
    }
    // The reader is tolerant of what older writers left.
    EXPECT_EQ(data.FromString("{/* old */ \"line\":{\"type\":0} \"shadow\":{}}", nullptr), 0);
    EXPECT_EQ(data.GetLine()->GetType(), kxLINE_NONE);
    EXPECT_TRUE(data.GetShadow());
}

TEST(StyleData, LoadingReplacesEveryPart)
{
    // Lines and fills need a "type" that is a number in their table, otherwise the part is left
    // empty. Text and shadow have no type, so the mere presence of the key makes the part,
    // whatever its value.
    struct Case
    {
        const char* json;
        bool line, fill, text, shadow;
    } cases[] = {
        {"{}", false, false, false, false},
        {R"({"line":{"style":321},"fill":{"argb":+1}})", false, false, false, false},
        {R"({"line":{"type":2},"fill":{"type":4}})", false, false, false, false},
        {R"({"line":{"type":"1"},"fill":{"type":1}})", false, true, false, false},
        {R"({"text":7,"shadow":"x"})", false, false, true, true}, // wrong kinds: defaults
        {R"({"line":{"type":0},"fill":{"type":0}})", true, true, false, false},
    };
    for (const Case& c : cases)
    {
        CKXStyleData data;
        // All four parts are filled first, so a null part afterwards shows that Load removed it
        // rather than that it was never there.
        ASSERT_EQ(data.FromString(R"({"line":{"type":1},"fill":{"type":1},"text":{},"shadow":{}})",
                                  nullptr),
                  0);
        data.Load(ParseJSON(c.json), nullptr);
        EXPECT_EQ(data.GetLine() != nullptr, c.line) << c.json;
        EXPECT_EQ(data.GetFill() != nullptr, c.fill) << c.json;
        EXPECT_EQ(data.GetText() != nullptr, c.text) << c.json;
        EXPECT_EQ(data.GetShadow() != nullptr, c.shadow) << c.json;
        if (c.text)
        {
            EXPECT_TRUE(kxIsSameText(data.GetText(), CKXTextStyle().Clone().get()));
        }
    }
}

TEST(Style, EmptyStyleAndEffectiveParts)
{
    // Declared before the styles so that it outlives them; they point to base styles it owns.
    FakeBaseStyles bases;
    CKXStyle empty;
    EXPECT_EQ(SaveStyle(empty), R"({"own":null})");
    CKXStyle loaded;
    // Gives the style a line of its own, so that the null "own" has something to clear.
    loaded.GetOwn().SetLine(kxCreateLineStyle(kxLINE_SOLID));
    LoadStyle(loaded, R"({"own":null})");
    EXPECT_TRUE(loaded.GetOwn().IsEmpty());
    EXPECT_EQ(loaded.GetBaseStyle(), nullptr);

    CKXBaseStyle* base = bases.Add(7);
    base->GetData().SetFill(std::make_unique<CKXFillSolidStyle>(0xFF00FF00));
    base->GetData().SetLine(kxCreateLineStyle(kxLINE_SOLID));
    base->GetData().SetText(std::make_unique<CKXTextStyle>());

    CKXStyle style;
    // The own text and the base both have a text part, and the own one wins as a whole. Fill and
    // line are missing from the own data and come from the base. Neither has a shadow, so that
    // stays null.
    LoadStyle(style, R"({"own":{"text":{"id":9}},"baseid":7})");
    ASSERT_EQ(style.GetBaseStyle(), base);
    EXPECT_EQ(style.GetText()->GetId(), 9);
    EXPECT_EQ(style.GetText(), style.GetOwn().GetText());
    // Pointers are compared on purpose: the getter returns the base style's own part, not a copy,
    // so a change to the base shows in every style that uses it.
    EXPECT_EQ(style.GetFill(), base->GetData().GetFill());
    EXPECT_EQ(style.GetLine(), base->GetData().GetLine());
    EXPECT_EQ(style.GetShadow(), nullptr);
    // Only the own parts and the id of the base are stored. Fill and line taken from the base stay
    // out, or the object would stop following its base after a reload.
    EXPECT_EQ(SaveStyle(style),
              R"({"own":{"text":{"id":9,"name":"","family":77,"valign":0}},"baseid":7})");

    // Where the base style is looked for.
    bases.Add(10007);
    struct Case
    {
        const char* json;
        CKXProject* project;
        int found; // id of the base style, 0 for none
    } cases[] = {
        {R"({"baseid":7})", kxtest::FakeResources::Project(), 7},
        {R"({"baseid":10007})", nullptr, 0},
        {R"({"baseid":10007})", kxtest::FakeResources::Project(), 10007},
        {R"({"baseid":0})", nullptr, 0},
        {R"({"baseid":"7"})", nullptr, 0},
        {R"({"own":null})", nullptr, 0},
    };
    for (const Case& c : cases)
    {
        CKXStyle s;
        LoadStyle(s, c.json, c.project);
        EXPECT_EQ(s.GetBaseStyle() ? s.GetBaseStyle()->GetId() : 0, c.found) << c.json;
    }
}

TEST(Style, LiveStylesCountUsesOfTheirBaseStyles)
{
    FakeBaseStyles bases;
    CKXBaseStyle* a = bases.Add(10001);
    CKXBaseStyle* b = bases.Add(10002);

    CKXStyle released;
    released.SetBaseStyle(a);
    // Returns the base style that was set before. As this style is released, neither base gains or
    // loses a use.
    EXPECT_EQ(released.SetBaseStyle(b), a);
    EXPECT_EQ(a->GetUseCount(), 0);
    EXPECT_EQ(b->GetUseCount(), 0);

    CKXStyle live;
    live.SetBaseStyle(a);
    // Going live takes one use of the base style that is already set. Later changes of the base
    // move that use.
    live.AddResourceRefs();
    EXPECT_EQ(a->GetUseCount(), 1);
    EXPECT_FALSE(a->IsDeleted()); // revived by its first use
    EXPECT_TRUE(a->IsModified());
    EXPECT_TRUE(a->NeedsBackup());
    live.SetBaseStyle(b);
    EXPECT_EQ(a->GetUseCount(), 0);
    EXPECT_EQ(b->GetUseCount(), 1);

    // Loading and assigning on a live style move the use as well.
    LoadStyle(live, R"({"own":null,"baseid":10001})", kxtest::FakeResources::Project());
    EXPECT_EQ(a->GetUseCount(), 1);
    EXPECT_EQ(b->GetUseCount(), 0);
    // The source is released but the target stays live: Assign copies the choice of base style,
    // not the flag, so the use moves from a to b.
    live.Assign(released);
    EXPECT_EQ(live.GetBaseStyle(), b);
    EXPECT_EQ(a->GetUseCount(), 0);
    EXPECT_EQ(b->GetUseCount(), 1);

    // A copy starts released.
    CKXStyle copy(live);
    EXPECT_TRUE(copy.IsReleased());
    EXPECT_EQ(copy.GetBaseStyle(), b);
    EXPECT_EQ(b->GetUseCount(), 1);

    live.ReleaseResourceRefs();
    EXPECT_EQ(b->GetUseCount(), 0);
    EXPECT_FALSE(b->IsDeleted()); // a release never deletes
}

TEST(BaseStyle, UsedStyleRefusesDeletion)
{
    // Comes before the base styles and the object, so the pictures outlive every fill that points
    // to them.
    kxtest::FakeResources resources;
    CKXResourceItemInfo* picture = resources.Add(10010);
    FakeBaseStyles bases;
    CKXBaseStyle* base = bases.Add(10003);
    auto fill = std::make_unique<CKXFillImageStyle>();
    fill->SetImage(picture);
    base->SetFill(std::move(fill));
    EXPECT_EQ(picture->GetRefCount(), 0); // a deleted style's fill holds nothing

    CKXStyle object;
    object.SetBaseStyle(base);
    // The counts cascade: the object's first use revives the base, and the live base makes its
    // fill take the picture, 0 to 1.
    object.AddResourceRefs();
    EXPECT_EQ(picture->GetRefCount(), 1);

    struct Step
    {
        const char* what;
        bool deleted, result, deletedAfter;
        int pictureRefs;
    };
    // Deleting a style in use is refused with false and changes nothing. Asking for the state it
    // already has returns true and must not take a second reference.
    const Step whileUsed[] = {
        {"delete while used", true, false, false, 1},
        {"undelete while alive", false, true, false, 1},
    };
    for (const Step& s : whileUsed)
    {
        EXPECT_EQ(base->SetDeleted(s.deleted), s.result) << s.what;
        EXPECT_EQ(base->IsDeleted(), s.deletedAfter) << s.what;
        EXPECT_EQ(picture->GetRefCount(), s.pictureRefs) << s.what;
    }

    // Drops the only use, so the same delete request that was refused above now succeeds. The
    // steps run in order, each starting from the state the last one left.
    object.ReleaseResourceRefs();
    const Step afterRelease[] = {
        {"delete when unused", true, true, true, 0},
        {"delete again", true, true, true, 0},
        {"undelete", false, true, false, 1},
    };
    for (const Step& s : afterRelease)
    {
        EXPECT_EQ(base->SetDeleted(s.deleted), s.result) << s.what;
        EXPECT_EQ(base->IsDeleted(), s.deletedAfter) << s.what;
        EXPECT_EQ(picture->GetRefCount(), s.pictureRefs) << s.what;
    }
    // Deletes the style again so that its fill lets go of the picture before the test ends.
    EXPECT_TRUE(base->SetDeleted(true));
}

TEST(BaseStyle, RowReadAsNotDeletedHoldsItsPicture)
{
    kxtest::FakeResources resources;
    CKXResourceItemInfo* picture = resources.Add(10020);

    // As the styles table builds a style from a row whose deleted column is 0.
    CKXBaseStyle row(kxBASESTYLE_GENERAL);
    EXPECT_TRUE(row.IsDeleted());
    EXPECT_EQ(row.GetUuid(), boost::uuids::uuid{});
    // Done before the data is read: the data is then live, and the fill takes its picture as it is
    // loaded.
    row.SetDeleted(false);
    EXPECT_EQ(row.GetData().FromString(R"({"fill":{"type":3,"img_id":10020}})",
                                       kxtest::FakeResources::Project()),
              0);
    EXPECT_EQ(picture->GetRefCount(), 1);
    EXPECT_TRUE(row.GetData().UsesImage(picture));
    EXPECT_FALSE(row.GetData().UsesImage(nullptr));

    // A copy shares the identity but neither the use nor the reference.
    row.SetUuid(kxNewUuid());
    row.SetName("Callout");
    row.AddUse();
    // The row is live with one use here. The copy starts deleted with no uses, so the picture
    // still counts one holder although two fills point to it.
    CKXBaseStyle copy(row);
    EXPECT_EQ(copy.GetUuid(), row.GetUuid());
    EXPECT_EQ(copy.GetName(), "Callout");
    EXPECT_EQ(copy.GetUseCount(), 0);
    EXPECT_TRUE(copy.IsDeleted());
    EXPECT_TRUE(kxIsSameFill(copy.GetData().GetFill(), row.GetData().GetFill()));
    EXPECT_EQ(picture->GetRefCount(), 1);

    // Changing a part makes it another style.
    const boost::uuids::uuid before = row.GetUuid();
    // SetShadow on the style gives it a new uuid, so styles with different looks do not share one
    // identity.
    row.SetShadow(std::make_unique<CKXDropShadow>(2));
    EXPECT_NE(row.GetUuid(), before);

    // Taking the fill out hands it over released; replacing it with nothing releases too.
    auto taken = row.GetData().DetachFill();
    EXPECT_TRUE(taken->IsReleased());
    EXPECT_EQ(picture->GetRefCount(), 0);
    row.GetData().SetFill(std::move(taken));
    EXPECT_EQ(picture->GetRefCount(), 1);
    // Gives back the use taken by AddUse; with it still held, the deletion below would be refused.
    row.ReleaseUse();
    EXPECT_TRUE(row.SetDeleted(true));
    EXPECT_EQ(picture->GetRefCount(), 0);

    row.SetId(10020);
    EXPECT_FALSE(row.IsBuiltIn() || row.IsDefaultStyle());
    row.SetId(1999);
    EXPECT_TRUE(row.IsBuiltIn() && row.IsDefaultStyle());
    // As an unsigned number -1 is 4294967295, above both ranges. A signed comparison would place
    // it below their upper limits.
    row.SetId(-1); // taken as unsigned: neither
    EXPECT_FALSE(row.IsBuiltIn() || row.IsDefaultStyle());
}

TEST(Style, ResourcesAreFoundAndRemappedThroughTheBaseAndTheOwnData)
{
    kxtest::FakeResources resources;
    CKXResourceItemInfo* p1 = resources.Add(10031);
    CKXResourceItemInfo* p2 = resources.Add(10032);
    CKXResourceItemInfo* copy1 = resources.Add(20031);
    FakeBaseStyles bases;
    CKXBaseStyle* base = bases.Add(10004);
    auto baseFill = std::make_unique<CKXFillImageStyle>();
    baseFill->SetImage(p1);
    base->SetFill(std::move(baseFill));

    CKXStyle style;
    auto ownFill = std::make_unique<CKXFillImageStyle>();
    ownFill->SetImage(p2);
    style.GetOwn().SetFill(std::move(ownFill));
    style.SetBaseStyle(base);
    // The own fill takes p2 directly, while p1 is taken through the base style's first use.
    style.AddResourceRefs();
    EXPECT_EQ(p1->GetRefCount(), 1);
    EXPECT_EQ(p2->GetRefCount(), 1);

    KXResStyleMap map;
    style.GetUsedResources(map);
    EXPECT_EQ(map.size(), 2u);
    // Only p1 gets a replacement. p2 keeps the entry that maps it to itself, so the own fill must
    // end with the same picture and a count of 1.
    map[p1] = copy1;
    // This changes the shared base style itself, not a copy, so any other style built on it would
    // show the new picture as well.
    style.RemapResources(map);
    EXPECT_TRUE(base->GetData().UsesImage(copy1));
    EXPECT_EQ(copy1->GetRefCount(), 1);
    EXPECT_EQ(p1->GetRefCount(), 0);
    EXPECT_EQ(p2->GetRefCount(), 1);

    // Assigning another style's data to a live style: the new fill takes, the old one drops.
    CKXStyle other;
    other.GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>());
    // The own data is live through its style, so replacing the fill drops p2. The base and its
    // picture are untouched.
    style.GetOwn().Assign(other.GetOwn());
    EXPECT_EQ(p2->GetRefCount(), 0);
    style.GetOwn().Assign(CKXStyleData());
    EXPECT_TRUE(style.GetOwn().IsEmpty());

    style.ReleaseResourceRefs();
    EXPECT_EQ(base->GetUseCount(), 0);
    // Possible only because the release above took the use count to 0. Deleting then frees copy1.
    EXPECT_TRUE(base->SetDeleted(true));
    EXPECT_EQ(copy1->GetRefCount(), 0);
}
