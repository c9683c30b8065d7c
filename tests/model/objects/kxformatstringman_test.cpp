// Caption templates: filling, modifier names, the stored set in a real settings file, and
// captions built on two threads while the templates are replaced.
#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <wx/intl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxlanguage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxformatstringman.h"
#include "tests/model/objects/interactiontestutil.h"
#include "tests/support/testsupport.h"

using namespace kxtest;

namespace {

// Each test starts from its own home directory, configuration and template manager. The manager
// and the configuration are process-wide singletons, so texts edited in one test would otherwise
// be seen by the next.
class CaptionTemplates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        // Dropped so that the first Man() of a test builds a manager that reads this test's
        // configuration.
        KXSingleton<KXFormatStringMan>::DestroyInstance();
    }
    void TearDown() override
    {
        KXSingleton<KXFormatStringMan>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // Fetched anew on each call, so no pointer is kept past the DestroyInstance calls.
    static CKXConfigsTableMan* Store() { return KXSingleton<KXConfig>::Get()->GetConfigTable(); }
    static KXFormatStringMan* Man() { return KXSingleton<KXFormatStringMan>::Get(); }
    // No interface language is loaded here: the key ends with the dot.
    static wxString Key()
    {
        return "note.formatstrings." + KXSingleton<KXLanguage>::Get()->GetCurrentCanonicalName();
    }

    // As a member it is built before SetUp and removed after TearDown, so the directory exists for
    // as long as the configuration is open.
    TempHome m_home;
};

} // namespace

TEST_F(CaptionTemplates, FillingEscapesEveryTextAndScansOnlyTheTemplate)
{
    // In a run of spaces all but the last become &nbsp;, so "Tab" with three spaces ends in two of
    // them and a plain space. An empty type leaves no trailing space behind "[File]". Placeholders
    // inside a name stay as typed, because inserted text is not scanned again. Id 20 has no
    // template and gives an empty caption whatever texts come with it.
    const struct
    {
        int id;
        const char* name;
        const char* type;
        const char* value;
        const char* caption;
    } cases[] = {
        {kxFMT_CLICK_NAME_TYPE, "OK", "button", "", "Click on [OK] button"},
        {kxFMT_CLICK_NAME_TYPE, "File", "", "", "Click on [File]"},
        {kxFMT_SELECT_NAME_TYPE, "Save As...", "menu item", "", "Select [Save As...] menu item"},
        {kxFMT_PRESS, "", "", "Ctrl+<", "Press [Ctrl+&lt;]"},
        {kxFMT_TYPE, "", "", "a  \"b\" & 'c'\n", "Type [a&nbsp; &quot;b&quot; &amp; &#39;c&#39;<br />]"},
        {kxFMT_RCLICK, "ignored", "", "", "Right click here"},
        {kxFMT_CLICK_NAME_TYPE, "<img src=x onerror=alert(1)>", "<b>tab</b>", "",
         "Click on [&lt;img src=x onerror=alert(1)&gt;] &lt;b&gt;tab&lt;/b&gt;"},
        {kxFMT_CLICK_NAME_TYPE, "{$type}{$value}", "{$name}", "<", "Click on [{$type}{$value}] {$name}"},
        {kxFMT_CLICK_NAME, "Tab   ", "", "", "Click on [Tab&nbsp;&nbsp; ]"},
        {kxFMT_CTRL, "", "", "", "Ctrl"},
        {20, "x", "y", "z", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Man()->FormatString(c.id, c.name, c.type, c.value), c.caption) << c.caption;
}

TEST_F(CaptionTemplates, ModifierNamesReadAltShiftCtrl)
{
    // The order of the names is fixed and does not follow the flags. The Win key has no name and
    // adds nothing, and an empty text stays empty instead of turning into "Ctrl+".
    const struct
    {
        int modifiers;
        const char* text;
        const char* result;
    } cases[] = {
        {kxKEYMOD_CTRL | kxKEYMOD_SHIFT, "Left click here", "Shift+Ctrl+Left click here"},
        {kxKEYMOD_CTRL | kxKEYMOD_SHIFT | kxKEYMOD_ALT, "Click here", "Alt+Shift+Ctrl+Click here"},
        {kxKEYMOD_ALT | kxKEYMOD_WIN, "Right click here", "Alt+Right click here"},
        {kxKEYMOD_WIN, "Click here", "Click here"},
        {0, "Click here", "Click here"},
        {kxKEYMOD_CTRL, "", ""},
    };
    for (const auto& c : cases) {
        wxString text = c.text;
        Man()->AddModifierPrefixes(text, c.modifiers);
        EXPECT_EQ(text, c.result);
    }

    // SetFormatStrings replaces the whole set, so the edit starts from the current one; otherwise
    // the name "Shift" expected below would be missing.
    KXFormatStrings edited = Man()->GetFormatStrings();
    edited[kxFMT_CTRL] = "Strg";
    // The separator follows every name, also the last one before the text.
    edited[kxFMT_SEPARATOR] = " + ";
    Man()->SetFormatStrings(edited);
    wxString text = "Click";
    Man()->AddModifierPrefixes(text, kxKEYMOD_CTRL | kxKEYMOD_SHIFT);
    EXPECT_EQ(text, "Shift + Strg + Click");

    Man()->SetPrefixModifiers(false);
    text = "Click";
    Man()->AddModifierPrefixes(text, kxKEYMOD_CTRL);
    EXPECT_EQ(text, "Click");
}

TEST_F(CaptionTemplates, StoredSetsOfTheCurrentLanguage)
{
    EXPECT_TRUE(Key().EndsWith("."));
    // The row that stores nothing has to stay first, since the store is not emptied between rows.
    // In a stored array the position is the template's id: an id past its end, or one holding
    // null, gets an empty text and not the default. Only a set with no templates at all falls back
    // to the defaults.
    const struct
    {
        const char* stored; // nullptr: nothing stored
        const char* first;  // template 0
        const char* second; // template 1
    } cases[] = {
        {nullptr, "Select [{$name}] {$type}", "Click on [{$name}] {$type}"},
        {"not json", "Select [{$name}] {$type}", "Click on [{$name}] {$type}"},
        {"null", "Select [{$name}] {$type}", "Click on [{$name}] {$type}"},
        {R"(["Pick [{$name}]"])", "Pick [{$name}]", ""},
        {R"([null,"Hit [{$name}]",7])", "", "Hit [{$name}]"},
        {"[]", "Select [{$name}] {$type}", "Click on [{$name}] {$type}"},
        {R"({"prefixmods":false,"templates":["Pick"]})", "Pick", ""},
        {R"({"prefixmods":false})", "Select [{$name}] {$type}", "Click on [{$name}] {$type}"},
    };
    for (const auto& c : cases) {
        // A stored set is picked up by a new manager, so the old one goes before each row.
        KXSingleton<KXFormatStringMan>::DestroyInstance();
        if (c.stored)
            Store()->SetValue(Key(), c.stored);
        // Switched off before a text is read, so that the check after the loop can show the
        // fallback to the defaults switching it on again.
        Man()->SetPrefixModifiers(false);
        EXPECT_EQ(Man()->GetFormatString(0), c.first) << (c.stored ? c.stored : "none");
        EXPECT_EQ(Man()->GetFormatString(1), c.second) << (c.stored ? c.stored : "none");
    }
    EXPECT_TRUE(Man()->GetPrefixModifiers()) << "an emptied set comes back with the switch on";

    // What the options page saves is what the next start reads.
    KXSingleton<KXFormatStringMan>::DestroyInstance();
    // Overwrites what the last row left, so the edit below starts from the default texts.
    Store()->SetValue(Key(), "null");
    KXFormatStrings edited = Man()->GetFormatStrings();
    edited[kxFMT_CLICK] = "Klick hier";
    // The removed id is saved as null at index 11, which keeps the ids after it in their places.
    edited.erase(kxFMT_TYPE);
    Man()->SetFormatStrings(edited);
    // Asking for an id without a template must not lengthen the saved array, which ends with the
    // separator at index 15.
    EXPECT_EQ(Man()->GetFormatString(20), "");
    ASSERT_TRUE(Man()->SaveToConfig(Store()));
    // The second save must replace the first one, which was made with the switch on.
    Man()->SetPrefixModifiers(false);
    ASSERT_TRUE(Man()->SaveToConfig(Store()));
    const wxJSONValue stored = Store()->GetJSONValue(Key());
    EXPECT_TRUE(stored.ItemAt("prefixmods").IsBool());
    EXPECT_FALSE(stored.ItemAt("prefixmods").AsBool());
    EXPECT_EQ(Compact(stored.ItemAt("templates")),
              R"(["Select [{$name}] {$type}","Click on [{$name}] {$type}","Click on [{$name}]",)"
              R"("Klick hier","Double click on [{$name}] {$type}","Double click on [{$name}]",)"
              R"("Double click here","Right click on [{$name}] {$type}","Right click on [{$name}]",)"
              R"("Right click here","Press [{$value}]",null,"Ctrl","Shift","Alt","+"])");
    KXSingleton<KXFormatStringMan>::DestroyInstance();
    EXPECT_EQ(Man()->FormatString(kxFMT_CLICK, "", "", ""), "Klick hier");
    EXPECT_FALSE(Man()->GetPrefixModifiers()) << "the switch is read back with the texts";
    EXPECT_EQ(Man()->GetDefaultFormatStrings().at(kxFMT_CLICK), "Left click here");

    EXPECT_FALSE(Man()->LoadFromConfig(nullptr));
    EXPECT_FALSE(Man()->SaveToConfig(nullptr));
}

TEST_F(CaptionTemplates, CaptionsAreBuiltWhileTheOptionsPageReplacesTheTemplates)
{
    // The two sets differ in one template, so each caption must match one of exactly two texts,
    // never a mixture.
    const KXFormatStrings english = Man()->GetFormatStrings();
    KXFormatStrings german = english;
    german[kxFMT_CLICK_NAME_TYPE] = "Klicken Sie auf [{$name}] {$type}";
    // Written by one thread and polled by the other, hence atomic.
    std::atomic<bool> done{false};
    std::thread capture([&] {
        for (int i = 0; i < 2000; ++i) {
            const wxString caption = Man()->FormatString(kxFMT_CLICK_NAME_TYPE, "OK", "button", "");
            wxString prefixed = caption;
            // Not checked, because the other thread flips the switch and the prefix may or may not
            // be there.
            Man()->AddModifierPrefixes(prefixed, kxKEYMOD_SHIFT);
            // An ASSERT would return from the lambda before done is set, and the loop below would
            // never end.
            EXPECT_TRUE(caption == "Click on [OK] button" || caption == "Klicken Sie auf [OK] button")
                << caption;
            // Ids 100 to 149 in turn, so even a lookup changes the set while the other thread
            // swaps it.
            Man()->GetFormatString(100 + i % 50); // enters new ids
        }
        done = true;
    });
    while (!done) {
        Man()->SetFormatStrings(german);
        Man()->SetPrefixModifiers(false);
        Man()->SetFormatStrings(english);
        Man()->SetPrefixModifiers(true);
    }
    // The thread uses locals by reference and must end before they do.
    capture.join();
}
