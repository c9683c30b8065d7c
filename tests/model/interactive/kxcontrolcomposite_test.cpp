// The composite: its child list, selection, geometry, JSON form and its bookkeeping with the
// slide it is on.
#include "model/interactive/kxcontrolcomposite.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "tests/model/objects/interactiontestutil.h"
#include "tests/support/wxtestenv.h"

#include <gtest/gtest.h>

namespace {

// A concrete composite for these tests. It supplies only a kind and a Clone, so the child list,
// geometry, selection and JSON they exercise are those of the base class.
class TestComposite : public CKXCompositeControl
{
public:
    TestComposite() = default;
    int GetKind() const override { return kxCONTROL_ANSWER; }
    std::unique_ptr<CKXControl> Clone() const override
    {
        // The copy constructor is private, so new is written out: std::make_unique could not reach
        // it.
        return std::unique_ptr<CKXControl>(new TestComposite(*this));
    }

private:
    TestComposite(const TestComposite& other) = default;
};

// A child that cannot be written.
class UnsavableNote : public CKXNote
{
public:
    // A nonzero result means failure. The JSON test uses it to show that the composite leaves such
    // a child out and still returns 0 itself.
    int Save(wxJSONValue&) const override { return 1; }
};

// The composite owns the note from here on, so the returned pointer is good only as long as the
// note lives there. The position -1 appends.
CKXNote* AddNote(CKXCompositeControl& composite, const wxRect& rect, const wxString& name)
{
    auto* note = new CKXNote();
    note->SetRect(rect);
    note->SetName(name);
    EXPECT_GE(composite.AddChildControl(note, -1), 0);
    return note;
}

// Joins the names in list order, so that a whole child order can be compared as one string such as
// "DABC".
wxString Names(const CKXCompositeControl& composite)
{
    wxString names;
    for (const CKXControl* child : composite.GetChildList())
        names += child->GetName();
    return names;
}

} // namespace

TEST(Composite, MoveChildReordersAndRefusesOutOfRange)
{
    const struct
    {
        // The target is a gap counted before the move: 0 to 2 takes A to the gap in front of C and
        // gives "BACD". That is why 4, the number of children, is still valid as the end, while 5
        // is not.
        int from, to;
        bool ok;
        const char* order;
    } cases[] = {
        {0, 2, true, "BACD"}, {0, 4, true, "BCDA"}, {3, 0, true, "DABC"},
        {1, 1, true, "ABCD"}, {0, 5, false, "ABCD"}, {-1, 0, false, "ABCD"}, {4, 0, false, "ABCD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to);
        TestComposite composite;
        for (const char* name : {"A", "B", "C", "D"})
            AddNote(composite, wxRect(0, 0, 10, 10), name);
        EXPECT_EQ(composite.MoveChild(c.from, c.to), c.ok);
        EXPECT_EQ(Names(composite), c.order);
    }
}

TEST(Composite, AddsAtPositionsAndRefusesWithALoggedError)
{
    TestComposite composite;
    AddNote(composite, wxRect(0, 0, 10, 10), "A");
    AddNote(composite, wxRect(0, 0, 10, 10), "B");
    auto* appended = new CKXNote();
    appended->SetName("C");
    // Position 5 lies beyond the two children, so the note is appended and the result is its real
    // index, 2.
    EXPECT_EQ(composite.AddChildControl(appended, 5), 2);
    auto* first = new CKXNote();
    first->SetName("D");
    EXPECT_EQ(composite.AddChildControl(first, 0), 0);
    EXPECT_EQ(Names(composite), "DABC");
    EXPECT_EQ(first->GetParent(), &composite);

    // Capturing starts after the valid additions, so the records checked below come from the
    // refusals.
    kxtest::ScopedCapture capture;
    EXPECT_EQ(composite.AddChildControl(first, -1), -1);
    EXPECT_EQ(composite.AddChildControl(nullptr, -1), -1);
    EXPECT_EQ(composite.AddChildControl(&composite, -1), -1);
    TestComposite other;
    EXPECT_EQ(other.DetachChildControl(first), -1);
    EXPECT_EQ(other.DetachChildControl(nullptr), -1);
    EXPECT_TRUE(capture.log.Contains("Control already has parent!"));
    EXPECT_TRUE(capture.log.Contains("Add Null Control!"));
    EXPECT_TRUE(capture.log.Contains("Add Control to itself!"));
    EXPECT_TRUE(capture.log.Contains("Detach control from the one other than its parent!"));
    EXPECT_TRUE(capture.log.Contains("Detach Null Control!"));
    ASSERT_FALSE(capture.log.records.empty());
    EXPECT_EQ(capture.log.records.front().level, wxLOG_Error);
    EXPECT_EQ(Names(composite), "DABC");

    // Detaching gives ownership back.
    EXPECT_EQ(composite.DetachChildControl(first), 0);
    EXPECT_EQ(first->GetParent(), nullptr);
    delete first;
}

TEST(Composite, SelectionAndCollectingSelectedObjects)
{
    TestComposite composite;
    CKXNote* a = AddNote(composite, wxRect(0, 0, 10, 10), "A");
    CKXNote* b = AddNote(composite, wxRect(0, 0, 10, 10), "B");

    KXControlList list;
    EXPECT_EQ(composite.CollectSelected(list, 1), 0);
    composite.SetSelected(true);
    // Selecting the composite does not spread to its children, whereas deselecting it further down
    // clears theirs too.
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(composite.CollectSelected(list, 1), 1);
    EXPECT_EQ(list, KXControlList{&composite});

    a->SetSelected(true);
    b->SetSelected(true);
    list.clear();
    // With 1, selected children take the place of the composite, which was itself collected while
    // none of them was selected.
    EXPECT_EQ(composite.CollectSelected(list, 1), 2);
    EXPECT_EQ(list, (KXControlList{a, b}));
    list.clear();
    // With 4, the composite is listed as well, after its children.
    EXPECT_EQ(composite.CollectSelected(list, 4), 3);
    EXPECT_EQ(list, (KXControlList{a, b, &composite}));
    list.clear();
    EXPECT_EQ(composite.CollectSelected(list, 0), 1);

    composite.SetSelected(false);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
}

TEST(Composite, GeometryIsTheUnionOfTheChildren)
{
    TestComposite composite;
    EXPECT_TRUE(composite.GetRect().IsEmpty());
    // Without children there is no geometry to move, so the new position leaves the rectangle
    // empty.
    composite.MoveTo(wxPoint(50, 50));
    EXPECT_TRUE(composite.GetRect().IsEmpty());

    CKXNote* a = AddNote(composite, wxRect(20, 30, 10, 10), "A");
    CKXNote* b = AddNote(composite, wxRect(40, 10, 10, 50), "B");
    // The children span x from 20 to 50 and y from 10 to 60, hence a width of 30 and a height of
    // 50.
    EXPECT_EQ(composite.GetRect(), wxRect(20, 10, 30, 50));
    // The move is a shift by (-20, -10) applied to each child, so their distances stay: (20, 30)
    // becomes (0, 20) and (40, 10) becomes (20, 0).
    composite.MoveTo(wxPoint(0, 0));
    EXPECT_EQ(a->GetRect().GetTopLeft(), wxPoint(0, 20));
    EXPECT_EQ(b->GetRect().GetTopLeft(), wxPoint(20, 0));
}

TEST(Composite, JsonKeepsTheChildrenInOrder)
{
    TestComposite composite;
    AddNote(composite, wxRect(1, 2, 3, 4), "A");
    AddNote(composite, wxRect(5, 6, 7, 8), "B");
    auto* unsaved = new UnsavableNote();
    ASSERT_EQ(composite.AddChildControl(unsaved, -1), 2);
    wxJSONValue json;
    EXPECT_EQ(composite.Save(json), 0);
    // Three children, two entries: the one that failed to save leaves no gap or placeholder.
    ASSERT_EQ(json.ItemAt("subcontrols").Size(), 2);

    // Reading replaces the children, however often it runs.
    TestComposite read;
    EXPECT_EQ(read.Load(json, nullptr, -1, -1, -1), 0);
    EXPECT_EQ(read.Load(json, nullptr, -1, -1, -1), 0);
    // Had the second reading appended, this would be "ABAB".
    EXPECT_EQ(Names(read), "AB");
    EXPECT_EQ(read.GetChildList()[1]->GetRect(), wxRect(5, 6, 7, 8));
    EXPECT_EQ(read.GetChildList()[1]->GetParent(), &read);

    const std::unique_ptr<CKXControl> copy = read.Clone();
    EXPECT_EQ(Names(static_cast<TestComposite&>(*copy)), "AB");
    // The copy has notes of its own, so changing or deleting the children of one composite leaves
    // the other's alone.
    EXPECT_NE(copy->GetChildren()->front(), read.GetChildList().front());

    TestComposite noChildren;
    // An object where the array is expected counts as no children, not as an error.
    EXPECT_EQ(noChildren.Load(kxtest::Parse(R"({"subcontrols":{"a":1}})"), nullptr, -1, -1, -1), 0);
    EXPECT_TRUE(noChildren.GetChildList().empty());
    wxJSONValue empty;
    noChildren.Save(empty);
    EXPECT_FALSE(empty.ItemAt("subcontrols").IsValid());

    // An unreadable child stops the reading with the factory's code.
    EXPECT_EQ(read.Load(kxtest::Parse(R"({"subcontrols":[{"kind":0},{"kind":99}]})"), nullptr,
                        -1, -1, -1),
              kxERR_BAD_KIND);
    // A failed reading is not rolled back: A and B are gone, and the child read before the bad one
    // stays.
    EXPECT_EQ(read.GetChildList().size(), 1u);
}

TEST(Composite, ChildrenJoinAndLeaveTheSlideOfTheComposite)
{
    CKXSlide slide;
    auto* composite = new TestComposite();
    AddNote(*composite, wxRect(0, 0, 10, 10), "A");
    ASSERT_GE(slide.AddTopLevelControl(composite), 0);
    // The slide lists nested controls too: the composite and its child A.
    EXPECT_EQ(slide.GetAllControls().size(), 2u);

    CKXNote* b = AddNote(*composite, wxRect(0, 0, 10, 10), "B");
    EXPECT_EQ(b->GetSlide(), &slide);
    // Joining through a composite already on the slide also gives the note an id.
    EXPECT_GT(b->GetId(), 0);
    EXPECT_EQ(slide.GetAllControls().size(), 3u);

    EXPECT_EQ(composite->DetachChildControl(b), 1);
    EXPECT_EQ(b->GetSlide(), nullptr);
    EXPECT_EQ(slide.GetAllControls().size(), 2u);

    // An object of another slide is refused and stays its caller's.
    CKXSlide other;
    b->SetSlide(&other);
    EXPECT_EQ(composite->AddChildControl(b, -1), -1);
    EXPECT_EQ(b->GetParent(), nullptr);
    b->SetSlide(nullptr);
    delete b;

    // Deleting children takes them off the slide first: no dangling entries remain.
    composite->DeleteChildren();
    // The composite itself keeps its entry; only that of child A goes.
    EXPECT_EQ(slide.GetAllControls(), KXControlList{composite});
}

// The initialiser runs before main, so the environment is registered before the tests start.
// googletest takes ownership of it, so nothing here deletes it.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
