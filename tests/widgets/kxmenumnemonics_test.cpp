// Mnemonic letters handed out to menu labels: which letter a label takes, and that a menu's
// entries, its submenus' and a bar's titles each end up with letters of their own.
#include "widgets/kxmenumnemonics.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <wx/menu.h>

namespace {

TEST(MenuMnemonics, ALabelTakesTheFirstFreeLetterPreferringWordStarts)
{
    // The letters taken stand for entries above the label that underline them already.
    struct Case
    {
        const char* label;
        const char* taken;
        const char* expected;
    };
    const Case cases[] = {
        {"Blank Project...\tCtrl+K", "", "&Blank Project...\tCtrl+K"},
        // The second word before the rest of the first.
        {"Text Caption", "t", "Text &Caption"},
        {"Zoom-n-Pan", "z", "Zoom-&n-Pan"},
        // Every word start taken: the first free letter inside a word.
        {"Save As...", "sa", "Sa&ve As..."},
        // Taken letters are compared as lower case, whatever the label's case.
        {"Audio", "a", "A&udio"},
        {"25 %", "", "&25 %"},
        // "&&" shows an ampersand: neither a mnemonic nor a letter to take.
        {"Fish && Chips", "f", "Fish && &Chips"},
        // A label's own letter is kept, even where another entry has it.
        {"E&xit\tCtrl+Q", "x", "E&xit\tCtrl+Q"},
        {"&Open", "", "&Open"},
        // Nothing free, nothing to underline: the label stays as it is.
        {"Blank", "blank", "Blank"},
        {"...", "", "..."},
        // The shortcut after the tab is no part of the label's letters.
        {"Undo\tCtrl+Z", "u", "U&ndo\tCtrl+Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        wxMenu menu;
        int id = 1;
        for (const char* letter = c.taken; *letter; ++letter)
            menu.Append(id++, wxString("&") + wxString(*letter).Upper());
        menu.Append(id, c.label);
        kxAssignMenuMnemonics(&menu);
        EXPECT_EQ(menu.FindItem(id)->GetItemLabel(), c.expected);
    }
}

// The letters a menu's entries underline, one per entry that has one.
std::vector<wxUniChar> MnemonicsOf(const wxMenu& menu)
{
    std::vector<wxUniChar> letters;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        const wxString label = item->GetItemLabel().BeforeFirst('\t');
        for (size_t i = 0; i + 1 < label.length(); ++i) {
            if (label[i] == '&' && label[i + 1] != '&') {
                letters.push_back(wxString(label[i + 1]).Lower()[0]);
                break;
            }
        }
    }
    return letters;
}

TEST(MenuMnemonics, EveryEntryOfAMenuAndItsSubmenusGetsALetterOfItsOwn)
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(1, "Create Project...");
    menu->Append(2, "Close");
    menu->Append(3, "&New Capture...\tCtrl+N");
    menu->AppendSeparator();
    // Its letter is the first free one after the labels' own: C goes to the first "C" entry.
    menu->Append(4, "&Copy");
    auto* sub = new wxMenu;
    sub->Append(5, "Copy");
    sub->Append(6, "Cut");
    menu->AppendSubMenu(sub, "Clipboard");

    kxAssignMenuMnemonics(menu.get());

    EXPECT_EQ(menu->FindItem(1)->GetItemLabel(), "Create &Project...");
    EXPECT_EQ(menu->FindItem(2)->GetItemLabel(), "C&lose");
    EXPECT_EQ(menu->FindItem(3)->GetItemLabel(), "&New Capture...\tCtrl+N");
    EXPECT_EQ(menu->FindItem(4)->GetItemLabel(), "&Copy");
    // A submenu's letters are its own: "Copy" there takes C again.
    EXPECT_EQ(sub->FindItem(5)->GetItemLabel(), "&Copy");
    EXPECT_EQ(sub->FindItem(6)->GetItemLabel(), "C&ut");
    for (const wxMenu* each : {static_cast<const wxMenu*>(menu.get()), static_cast<const wxMenu*>(sub)}) {
        const std::vector<wxUniChar> letters = MnemonicsOf(*each);
        EXPECT_EQ(letters.size(), each->GetMenuItemCount() - (each == menu.get() ? 1 : 0)) << "an entry without";
        EXPECT_EQ(std::set<wxUniChar>(letters.begin(), letters.end()).size(), letters.size()) << "a letter twice";
    }
}

TEST(MenuMnemonics, FirstLettersOfWordsGoRoundBeforeInnerLetters)
{
    wxMenu menu;
    menu.Append(1, "Status Bar");
    menu.Append(2, "Slides");
    menu.Append(3, "Language");
    kxAssignMenuMnemonics(&menu);
    // "Slides" would take its l before "Language" came to it.
    EXPECT_EQ(menu.FindItem(1)->GetItemLabel(), "&Status Bar");
    EXPECT_EQ(menu.FindItem(2)->GetItemLabel(), "Sl&ides");
    EXPECT_EQ(menu.FindItem(3)->GetItemLabel(), "&Language");
}

TEST(MenuMnemonics, TheTitlesOfABarShareItsLetters)
{
    auto bar = std::make_unique<wxMenuBar>();
    bar->Append(new wxMenu, "Format");
    bar->Append(new wxMenu, "&File");
    bar->Append(new wxMenu, "Help");
    auto* last = new wxMenu;
    last->Append(1, "Help Contents");
    bar->Append(last, "Fields");

    kxAssignMenuMnemonics(bar.get());

    EXPECT_EQ(bar->GetMenuLabel(0), "F&ormat");
    EXPECT_EQ(bar->GetMenuLabel(1), "&File");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Help");
    EXPECT_EQ(bar->GetMenuLabel(3), "F&ields");
    // The menus' entries are given theirs too, apart from the titles'.
    EXPECT_EQ(last->FindItem(1)->GetItemLabel(), "&Help Contents");
}

} // namespace
