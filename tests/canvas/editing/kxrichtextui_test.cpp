// The rules of the rich-text editors that need no window: where the floating toolbar goes,
// what a size box takes and shows, the colours sent to the editor and the key table.
#include <gtest/gtest.h>

#include <memory>

#include "canvas/editing/kxrichtextui.h"
#include "platform/keybinder/keybinder.h"
#include "platform/keybinder/keycmd.h"

namespace {

TEST(FloatingToolbarPosition, AboveThenRightLeftBelowAndTheCorner)
{
    const wxSize toolbar(270, 50);
    struct Case
    {
        const char* where;
        wxRect editor;
        wxSize display;
        wxPoint expected;
    };
    const Case cases[] = {
        {"above", {100, 100, 200, 50}, {1920, 1080}, {100, 30}},
        {"above, exactly enough room", {100, 50, 200, 50}, {1920, 1080}, {100, 0}},
        {"above, pulled left at the display's edge", {1800, 100, 100, 50}, {1920, 1080}, {1649, 30}},
        {"right of it near the top", {100, 10, 200, 50}, {1920, 1080}, {319, 10}},
        {"left of it near the top right corner", {1600, 10, 200, 50}, {1920, 1080}, {1310, 10}},
        {"below a wide editor", {10, 10, 1900, 50}, {1920, 111}, {10, 60}},
        {"below needs strictly more room: the corner", {10, 10, 1900, 50}, {1920, 110}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kxComputeToolbarPosition(c.editor, c.display, toolbar), c.expected) << c.where;
}

TEST(FontSizeBox, TakesAnyWholeDecimalNumberAndNothingElse)
{
    struct Case
    {
        const char* typed;
        bool taken;
        long pixels;
    };
    const Case cases[] = {{"14", true, 14},   {"+14", true, 14},  {"-5", true, -5},     {"0", true, 0},
                          {"5000", true, 5000}, {"14pt", false, 0}, {"14px", false, 0}, {"abc", false, 0},
                          {" 14", false, 0},  {"", false, 0},     {"1.5", false, 0},    {"+", false, 0},
                          {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        long pixels = -1;
        EXPECT_EQ(kxParseFontSizeBox(c.typed, pixels), c.taken) << c.typed;
        EXPECT_EQ(pixels, c.taken ? c.pixels : -1) << c.typed;
    }
}

// The floating toolbar reads its box as a whole number, the dialog's panel by the number the
// box begins with; text that is no number counts as 0 either way.
TEST(FontSizeBox, ReadsTheBoxWholeOrByItsLeadingNumber)
{
    struct Case
    {
        const char* box;
        long whole;
        long leading;
    };
    const Case cases[] = {{"14", 14, 14}, {"14pt", 0, 14}, {"abc", 0, 0}, {"", 0, 0}, {"-3x", 0, -3}};
    for (const Case& c : cases) {
        EXPECT_EQ(kxSizeBoxNumber(c.box, KXSizeBoxReading::WholeText), c.whole) << c.box;
        EXPECT_EQ(kxSizeBoxNumber(c.box, KXSizeBoxReading::LeadingNumber), c.leading) << c.box;
    }
}

TEST(FontSizeBox, ShowsTheCaretSizeUnderTheTextZoom)
{
    EXPECT_EQ(kxFontSizeForBox("48px", 2.0), 24);
    EXPECT_EQ(kxFontSizeForBox("13px", 1.0), 13);
    EXPECT_EQ(kxFontSizeForBox("13.5px", 1.0), 14);
    EXPECT_EQ(kxFontSizeForBox("", 1.0), 0);
    EXPECT_EQ(kxFontSizeForBox("large", 1.0), 0);
}

TEST(ColourDropDown, NegativeMeansNoneAndBlackIsAColour)
{
    EXPECT_EQ(kxColourToHtml(-1), "");
    EXPECT_EQ(kxColourToHtml(0), "#000000");
    EXPECT_EQ(kxColourToHtml(0x12ab34), "#12ab34");
}

TEST(RichTextKeys, ProfileShortcutsAndFixedPlusKeys)
{
    wxKeyProfile profile;
    auto cut = std::make_unique<wxMenuCmd>(16009);
    cut->AddShortcut(wxKeyBind(wxACCEL_CTRL, 'X'));
    profile.AddCmd(std::move(cut));
    auto commandOf = [](const std::vector<wxAcceleratorEntry>& entries, int flags, int key) {
        for (const wxAcceleratorEntry& entry : entries)
            if (entry.GetFlags() == flags && entry.GetKeyCode() == key)
                return entry.GetCommand();
        return -1;
    };
    const std::vector<wxAcceleratorEntry> entries = kxRichTextAccelerators(&profile);
    EXPECT_EQ(commandOf(entries, wxACCEL_CTRL, 'X'), 16009);
    EXPECT_EQ(commandOf(entries, wxACCEL_CTRL, '+'), 18232);
    EXPECT_EQ(commandOf(entries, wxACCEL_CTRL | wxACCEL_SHIFT, '+'), 18233);
    EXPECT_EQ(commandOf(entries, wxACCEL_CTRL, WXK_NUMPAD_ADD), 18232);
    EXPECT_EQ(commandOf(entries, wxACCEL_CTRL, '='), 18232);
    EXPECT_EQ(commandOf(entries, wxACCEL_CTRL | wxACCEL_SHIFT, '='), 18233);
    // Commands the profile binds no key to take none.
    EXPECT_EQ(commandOf(entries, wxACCEL_CTRL, 'B'), -1);
    EXPECT_EQ(kxRichTextAccelerators(nullptr).size(), 6u);
}

} // namespace
