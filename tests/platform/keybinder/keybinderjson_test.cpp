// Key profiles as JSON: what is written, what is read back, what is skipped.
#include <gtest/gtest.h>

#include <wx/accel.h>

#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "platform/json/jsonwriter.h"
#include "platform/keybinder/keybinder.h"

namespace {

// A parse error marks the test as failed but does not stop it, so the caller goes on with the
// value as the reader left it.
wxJSONValue Parse(const char* text)
{
    wxJSONValue value;
    wxJSONReader reader;
    EXPECT_EQ(reader.Parse(text, &value), 0) << text;
    return value;
}

// The writer runs without indentation or line breaks, which lets the tests compare its output with
// one literal string.
std::string Write(const wxJSONValue& value)
{
    std::string text;
    wxJSONWriter(wxJSONWRITER_NONE).Write(value, text);
    return text;
}

// Without a key the command has no shortcut at all, not an empty one. The caller owns the result
// and moves it into a profile through AddCmd.
std::unique_ptr<wxCmd> MenuCmd(int id, std::optional<wxKeyBind> key = std::nullopt)
{
    auto cmd = std::make_unique<wxMenuCmd>(id);
    if (key)
        cmd->AddShortcut(*key);
    return cmd;
}

class KeyProfileJSON : public testing::Test
{
protected:
    // The factory gives no command for a type number it does not know, so the menu type has to be
    // registered before a profile is read. Doing it again for the next test is harmless, as the
    // factory test below shows.
    void SetUp() override { wxMenuCmd::Register(); }
};

TEST_F(KeyProfileJSON, CommandWithoutShortcutIsWrittenWithIdAndTypeOnlyAndReadsBack)
{
    wxKeyProfile profile("MenuBar");
    profile.AddCmd(MenuCmd(16004, wxKeyBind(wxACCEL_CTRL, 'O')));
    profile.AddCmd(MenuCmd(16000));
    profile.AddCmd(MenuCmd(17098, wxKeyBind(wxACCEL_CTRL | wxACCEL_SHIFT, WXK_PAGEUP)));

    wxJSONValue value;
    ASSERT_TRUE(profile.SaveToJSON(value));
    EXPECT_EQ(Write(value), "[{\"id\":16004,\"cmdtype\":4660,\"shortcuts\":[\"Ctrl+O\"]},"
                            "{\"id\":16000,\"cmdtype\":4660},"
                            "{\"id\":17098,\"cmdtype\":4660,\"shortcuts\":[\"Ctrl+Shift+PageUp\"]}]");

    wxKeyProfile loaded;
    // The value goes through text and back, so the writer's and the reader's handling of the
    // format are both part of the check.
    ASSERT_TRUE(loaded.LoadFromJSON(Parse(Write(value).c_str())));
    // Fatal on purpose of the loop below, which indexes three commands and must not run past a
    // shorter profile.
    ASSERT_EQ(loaded.GetCmdCount(), 3);
    // The order of the commands survives the round trip. The one without a shortcut stands between
    // two that have one, so a key leaking over from a neighbour would show in the count for index
    // 1.
    const int ids[] = {16004, 16000, 17098};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.GetCmd(i)->GetId(), ids[i]);
        EXPECT_EQ(loaded.GetCmd(i)->GetType(), wxMenuCmd::kType);
    }
    EXPECT_EQ(*loaded.GetCmd(0)->GetShortcut(0), wxKeyBind(wxACCEL_CTRL, 'O'));
    EXPECT_EQ(loaded.GetCmd(1)->GetShortcutCount(), 0);
    EXPECT_EQ(*loaded.GetCmd(2)->GetShortcut(0), wxKeyBind(wxACCEL_CTRL | wxACCEL_SHIFT, WXK_PAGEUP));
}

TEST_F(KeyProfileJSON, OnlyTheFirstShortcutOfACommandIsRead)
{
    wxKeyProfile profile;
    // The first entry decides alone. Command 5 gets Ctrl+A and ignores Ctrl+B; command 6 gets
    // nothing, because the number 7 in first place is not passed over in favour of Ctrl+B; command
    // 7 gets nothing, because a bare string is not an array. The commands themselves load in each
    // case.
    profile.LoadFromJSON(Parse(R"([{"id": 5, "cmdtype": 4660, "shortcuts": ["Ctrl+A", "Ctrl+B"]},
                                    {"id": 6, "cmdtype": 4660, "shortcuts": [7, "Ctrl+B"]},
                                    {"id": 7, "cmdtype": 4660, "shortcuts": "Ctrl+C"}])"));
    ASSERT_EQ(profile.GetCmdCount(), 3);
    EXPECT_EQ(profile.GetCmd(0)->GetShortcutCount(), 1);
    EXPECT_EQ(*profile.GetCmd(0)->GetShortcut(0), wxKeyBind(wxACCEL_CTRL, 'A'));
    EXPECT_EQ(profile.GetCmd(1)->GetShortcutCount(), 0);
    EXPECT_EQ(profile.GetCmd(2)->GetShortcutCount(), 0);
}

TEST_F(KeyProfileJSON, ElementsOfUnknownKindAreSkippedAndTheRestLoad)
{
    wxKeyProfile profile;
    // Id 1 has a type that makes no command and id 3 has no type, so both drop out. The rest close
    // up: id 2 lands at index 0 and id 4 at index 1.
    profile.LoadFromJSON(Parse(R"([{"id": 1, "cmdtype": 0, "shortcuts": ["F1"]},
                                    {"id": 2, "cmdtype": 4660, "shortcuts": ["F2"]},
                                    {"id": 3},
                                    {"id": 4, "cmdtype": 4660}])"));
    ASSERT_EQ(profile.GetCmdCount(), 2);
    EXPECT_EQ(profile.GetCmd(0)->GetId(), 2);
    EXPECT_EQ(profile.GetCmd(1)->GetId(), 4);
}

TEST_F(KeyProfileJSON, AValueThatIsNoArrayEmptiesTheProfile)
{
    for (const char* text : {R"({"id": 1, "cmdtype": 4660})", "42", "null"}) {
        wxKeyProfile profile;
        // The profile starts with a command, so a count of 0 proves that loading cleared it. The
        // first text has the fields of a valid command, yet an object is not taken as a list of
        // one.
        profile.AddCmd(MenuCmd(99, wxKeyBind(0, WXK_F5)));
        profile.LoadFromJSON(Parse(text));
        EXPECT_EQ(profile.GetCmdCount(), 0) << text;
    }
}

TEST_F(KeyProfileJSON, AnEmptyProfileLeavesAFreshValueUntouched)
{
    wxKeyProfile profile;
    wxJSONValue value;
    profile.SaveToJSON(value);
    // Nothing to save leaves the value without a type instead of making it an empty array, so code
    // that saves a profile has to expect an invalid value.
    EXPECT_FALSE(value.IsValid());
}

TEST_F(KeyProfileJSON, KeypadShortcutIsWrittenWithSuffixAndNeverReadAsKeypadKey)
{
    wxKeyProfile profile;
    profile.AddCmd(MenuCmd(8, wxKeyBind(wxACCEL_CTRL, WXK_NUMPAD7)));
    wxJSONValue value;
    profile.SaveToJSON(value);
    EXPECT_EQ(Write(value), "[{\"id\":8,\"cmdtype\":4660,\"shortcuts\":[\"Ctrl+7 (numpad)\"]}]");

    wxKeyProfile loaded;
    loaded.LoadFromJSON(value);
    ASSERT_EQ(loaded.GetCmdCount(), 1);
    // Saving and loading is not an exact round trip for keypad keys: WXK_NUMPAD7 goes out as "7
    // (numpad)" and comes back as the plain character 7, with the Ctrl modifier kept.
    EXPECT_EQ(*loaded.GetCmd(0)->GetShortcut(0), wxKeyBind(wxACCEL_CTRL, '7'));
}

TEST_F(KeyProfileJSON, ACommandHoldsOneShortcutOnly)
{
    wxMenuCmd cmd(1);
    EXPECT_TRUE(cmd.AddShortcut(wxKeyBind(0, WXK_F2)));
    // The second key is refused, not swapped in: F2 stays.
    EXPECT_FALSE(cmd.AddShortcut(wxKeyBind(0, WXK_F3)));
    EXPECT_EQ(*cmd.GetShortcut(0), wxKeyBind(0, WXK_F2));
    // Loading without "shortcuts" keeps it; an empty array clears it.
    cmd.LoadFromJSON(Parse(R"({"id": 9})"));
    EXPECT_EQ(cmd.GetId(), 9);
    EXPECT_EQ(cmd.GetShortcutCount(), 1);
    // An id given as a string is not converted, so 9 stays, while the empty array in the same
    // object still takes effect.
    cmd.LoadFromJSON(Parse(R"({"id": "10", "shortcuts": []})"));
    EXPECT_EQ(cmd.GetId(), 9);
    EXPECT_EQ(cmd.GetShortcutCount(), 0);
}

TEST(KeyCommandFactory, UnknownTypeGivesNothingAndRegistrationKeepsTheFirst)
{
    EXPECT_EQ(wxCmd::CreateNew(0x4242, 1), nullptr);
    wxMenuCmd::Register();
    wxMenuCmd::Register();
    const std::unique_ptr<wxCmd> cmd = wxCmd::CreateNew(wxMenuCmd::kType, 77);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->GetId(), 77);
    // The number is spelled out because it is what stored profiles contain: changing kType would
    // leave their commands unreadable, and this line would fail.
    EXPECT_EQ(cmd->GetType(), 4660);
}

} // namespace
