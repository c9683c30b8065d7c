// Elements of a real GTK window over a private accessibility bus: the paths the recording
// side builds and the playback side follows back to the same element.
#include <gtest/gtest.h>

#include "kxuiawrapper/uiawrapper.h"
#include "platform/atspi/kxatspi.h"
#include "platform/x11/kxx11windows.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;

// The form window's widgets in screen coordinates (no window manager: the window sits
// exactly where it asked to).
constexpr int kWindowX = 100, kWindowY = 100;
struct Widget
{
    const char* what;
    int x, y;
    int controlType;
    std::vector<int> path;
};
const Widget kEntry{"entry", kWindowX + 110, kWindowY + 25, 50004, {1, 1}};
const Widget kSecret{"password entry", kWindowX + 110, kWindowY + 65, 50004, {1, 2}};
const Widget kOK{"OK button", kWindowX + 50, kWindowY + 115, 50000, {1, 3}};
// The info bar counts as a custom control: first among its siblings, it takes position 0
// and moves the others down by one. The point lies on an element inside it.
const Widget kBar{"info bar", kWindowX + 270, kWindowY + 25, 50025, {1, 0}};

std::string NameOf(KXUIAElement& element)
{
    std::string name;
    element.GetName(name);
    return name;
}

class KXUIAWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        s_bridge.emplace("NO_AT_BRIDGE", std::nullopt);
        s_a11y.emplace("GTK_A11Y", std::nullopt);
        s_app = std::make_unique<kxtest::ChildProcess>(std::vector<std::string>{
            KXTEST_WINDOW_PATH, "Form", std::to_string(kWindowX), std::to_string(kWindowY), "300", "150", "form"});
        ASSERT_TRUE(s_app->Started());
        // The bridge registers the application a moment after its window shows.
        KXUIA uia;
        ASSERT_TRUE(uia.HasClient());
        ASSERT_TRUE(kxtest::WaitUntil(
            [&] {
                auto ok = uia.ElementFromPoint(kOK.x, kOK.y);
                return ok->Node() && NameOf(*ok) == "OK";
            },
            30s));
    }
    static void TearDownTestSuite()
    {
        s_app.reset();
        s_a11y.reset();
        s_bridge.reset();
    }

    static inline std::optional<kxtest::ScopedEnv> s_bridge;
    static inline std::optional<kxtest::ScopedEnv> s_a11y;
    static inline std::unique_ptr<kxtest::ChildProcess> s_app;
};

// What BuildPath gives back.
struct Built
{
    bool ok = false;
    std::vector<int> path;
    const KXUIAElement* topmost = nullptr;
    std::int32_t status = 0;
};

Built Build(KXUIA& uia, KXUIAElement* element, std::uint32_t rootOwner = 0)
{
    Built b;
    b.ok = uia.BuildPath(element, rootOwner, b.path, b.topmost, b.status);
    return b;
}

TEST_F(KXUIAWindow, PathOfAnElementLeadsBackToIt)
{
    for (const Widget& w : {kEntry, kSecret, kOK}) {
        SCOPED_TRACE(w.what);
        KXUIA uia;
        auto element = uia.ElementFromPoint(w.x, w.y);
        ASSERT_TRUE(element->Node());
        int type = 0;
        EXPECT_TRUE(element->GetControlType(type));
        EXPECT_EQ(type, w.controlType);

        const Built b = Build(uia, element.get());
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(b.status, kKXPathNewTopLevel);
        EXPECT_EQ(b.path, w.path);
        ASSERT_NE(b.topmost, nullptr);
        KXUIAElement top(b.topmost->Node());
        EXPECT_EQ(NameOf(top), "Form");
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_TRUE(uia.GetBoundingRect(top, x, y, width, height));
        EXPECT_EQ(x, kWindowX);
        EXPECT_EQ(width, 300);

        auto found = uia.FindElement(&top, b.path);
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->Node().SameAs(element->Node()));
        EXPECT_EQ(NameOf(*found), NameOf(*element));
    }

    KXUIA uia;
    auto inBar = uia.ElementFromPoint(kBar.x, kBar.y);
    const Built b = Build(uia, inBar.get());
    ASSERT_TRUE(b.ok);
    ASSERT_GT(b.path.size(), kBar.path.size());
    EXPECT_TRUE(std::equal(kBar.path.begin(), kBar.path.end(), b.path.begin()));
    KXUIAElement top(b.topmost->Node());
    auto bar = uia.FindElement(&top, kBar.path);
    ASSERT_TRUE(bar);
    int type = 0;
    EXPECT_TRUE(bar->GetControlType(type));
    EXPECT_EQ(type, kBar.controlType);
    auto found = uia.FindElement(&top, b.path);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->Node().SameAs(inBar->Node()));
}

TEST_F(KXUIAWindow, SecondElementOfTheSameWindowReusesItsTopLevel)
{
    KXUIA uia;
    auto entry = uia.ElementFromPoint(kEntry.x, kEntry.y);
    auto ok = uia.ElementFromPoint(kOK.x, kOK.y);
    const Built first = Build(uia, entry.get());
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.status, kKXPathNewTopLevel);
    ASSERT_NE(first.topmost, nullptr);

    // Through the X window the event went to: the search runs down from its element.
    KXX11Desktop desktop;
    const std::uint32_t window = desktop.WindowAt(kOK.x, kOK.y);
    ASSERT_NE(window, 0u);
    for (const std::uint32_t owner : {0u, window}) {
        SCOPED_TRACE(owner);
        const Built b = Build(uia, ok.get(), owner);
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(b.status, kKXPathSameTopLevel);
        EXPECT_EQ(b.path, kOK.path);
        ASSERT_NE(b.topmost, nullptr);
    }
}

TEST_F(KXUIAWindow, TopLevelAndRootHaveEmptyPaths)
{
    KXUIA uia;
    auto ok = uia.ElementFromPoint(kOK.x, kOK.y);
    const Built first = Build(uia, ok.get());
    ASSERT_NE(first.topmost, nullptr);
    KXUIAElement window(first.topmost->Node());

    Built b = Build(uia, &window);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.status, kKXPathTopLevel);
    EXPECT_TRUE(b.path.empty());
    EXPECT_EQ(b.topmost, nullptr);

    auto root = uia.GetRootElement();
    ASSERT_TRUE(root);
    b = Build(uia, root.get());
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.status, kKXPathDesktopRoot);
    EXPECT_TRUE(b.path.empty());

    b = Build(uia, nullptr);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.status, kKXPathFailed);
}

TEST_F(KXUIAWindow, PathsThatLeadNowhereFindNothing)
{
    KXUIA uia;
    auto ok = uia.ElementFromPoint(kOK.x, kOK.y);
    const Built b = Build(uia, ok.get());
    ASSERT_NE(b.topmost, nullptr);
    KXUIAElement top(b.topmost->Node());
    for (const std::vector<int>& bad : {std::vector<int>{}, std::vector<int>{1, 9}, std::vector<int>{1, 3, 1},
                                        std::vector<int>{5}}) {
        SCOPED_TRACE(::testing::PrintToString(bad));
        EXPECT_FALSE(uia.FindElement(&top, bad));
    }
    EXPECT_FALSE(uia.FindElement(nullptr, kOK.path));
}

TEST_F(KXUIAWindow, MatchingIgnoresValuesNotGiven)
{
    KXUIA uia;
    auto ok = uia.ElementFromPoint(kOK.x, kOK.y);
    std::string className;
    ASSERT_TRUE(ok->GetClassName(className));
    struct Case
    {
        std::string id;
        int type;
        std::string className;
        bool match;
    };
    for (const Case& c : {Case{"", -1, "", true}, Case{"", 50000, className, true}, Case{"", 50004, "", false},
                          Case{"", -1, "text", false}}) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.className);
        EXPECT_EQ(uia.MatchElement(*ok, c.id, c.type, c.className), c.match);
    }
}

TEST_F(KXUIAWindow, SearchByPropertiesFindsOnlyAnUnambiguousElement)
{
    KXUIA uia;
    auto top = uia.GetTopmostElement("", 50032, "", "Form");
    ASSERT_TRUE(top);
    EXPECT_EQ(NameOf(*top), "Form");
    EXPECT_FALSE(uia.GetTopmostElement("", -1, "", ""));

    struct Case
    {
        int depth;
        int type;
        const char* name;
        const char* found; // null: nothing found
    };
    // Names are localised: the only element of its kind is found whatever name it has now;
    // a name decides only between several.
    for (const Case& c : {Case{2, 50000, "", "OK"}, Case{2, -1, "OK", "OK"}, Case{2, 50000, "Cancel", "OK"},
                          Case{2, 50004, "", nullptr}, Case{2, -1, "Cancel", nullptr}, Case{1, 50000, "", nullptr},
                          Case{0, 50000, "", nullptr}}) {
        SCOPED_TRACE(::testing::Message() << c.depth << " " << c.type << " " << c.name);
        auto found = uia.FindElement(top.get(), c.depth, "", c.type, "", c.name);
        if (c.found) {
            ASSERT_TRUE(found);
            EXPECT_EQ(NameOf(*found), c.found);
        } else {
            EXPECT_FALSE(found);
        }
    }
}

// A window of two rows, each a label before an entry and a button in a box; the first box also
// holds the hidden combo box that keeps the list, as a toolkit that draws its drop-downs of its
// own parts reports one.
class KXUIADrawnDropDowns : public ::testing::Test
{
protected:
    static constexpr int kX = 450, kY = 100;
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        s_bridge.emplace("NO_AT_BRIDGE", std::nullopt);
        s_a11y.emplace("GTK_A11Y", std::nullopt);
        s_app = std::make_unique<kxtest::ChildProcess>(std::vector<std::string>{
            KXTEST_WINDOW_PATH, "Drop-downs", std::to_string(kX), std::to_string(kY), "300", "120", "dropdowns"});
        ASSERT_TRUE(s_app->Started());
        KXUIA uia;
        ASSERT_TRUE(kxtest::WaitUntil(
            [&] {
                auto label = uia.ElementFromPoint(kX + 40, kY + 27);
                return label->Node() && NameOf(*label) == "Size:";
            },
            30s));
    }
    static void TearDownTestSuite()
    {
        s_app.reset();
        s_a11y.reset();
        s_bridge.reset();
    }

    static inline std::optional<kxtest::ScopedEnv> s_bridge;
    static inline std::optional<kxtest::ScopedEnv> s_a11y;
    static inline std::unique_ptr<kxtest::ChildProcess> s_app;
};

// A press on either part of the drop-down is one on the whole combo box, which goes by the
// label before it; the box without the hidden list is no drop-down, and its parts stay
// themselves.
TEST_F(KXUIADrawnDropDowns, APartOfABoxHoldingAHiddenComboBoxIsTheComboBox)
{
    struct Case
    {
        const char* what;
        int x, y;
        int type;
        const char* name;      // null: not asked
        int left, top, width; // the element's bounds in the window, 34 high
    };
    for (const Case& c : {Case{"its button", 267, 27, 50003, "Size:", 70, 10, 216},
                          Case{"its entry", 130, 27, 50003, "Size:", 70, 10, 216},
                          Case{"a button beside an entry", 267, 77, 50000, nullptr, 250, 60, 36},
                          Case{"an entry beside a button", 130, 77, 50004, nullptr, 70, 60, 180}}) {
        SCOPED_TRACE(c.what);
        KXUIA uia;
        auto element = uia.ElementFromPoint(kX + c.x, kY + c.y);
        ASSERT_TRUE(element->Node());
        int type = 0;
        EXPECT_TRUE(element->GetControlType(type));
        EXPECT_EQ(type, c.type);
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_TRUE(element->GetBoundingRect(x, y, width, height));
        EXPECT_EQ(x, kX + c.left);
        EXPECT_EQ(y, kY + c.top);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, 34);
        if (c.name) {
            const KXAtspiNode node = element->Node();
            EXPECT_EQ(kxAtspiUserName(node, node.Role(), node.Name()).value_or(""), c.name);
        }
    }
}

} // namespace
