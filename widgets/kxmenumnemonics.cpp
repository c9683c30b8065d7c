#include "widgets/kxmenumnemonics.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include <wx/menu.h>

namespace {

wxUniChar Lower(wxUniChar c)
{
    return wxString(c).Lower()[0];
}

bool IsTaken(const std::vector<wxUniChar>& taken, wxUniChar c)
{
    return std::find(taken.begin(), taken.end(), Lower(c)) != taken.end();
}

// The position of the label's mnemonic letter, if it has one ("&&" is a plain ampersand).
std::optional<size_t> MnemonicAt(const wxString& text)
{
    for (size_t i = 0; i + 1 < text.length(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return i + 1;
        ++i;
    }
    return std::nullopt;
}

// Records the letter the label chose itself; false when it has none.
bool TakeOwnLetter(const wxString& label, std::vector<wxUniChar>& taken)
{
    const wxString text = label.BeforeFirst('\t');
    const std::optional<size_t> at = MnemonicAt(text);
    if (at && !IsTaken(taken, text[*at]))
        taken.push_back(Lower(text[*at]));
    return at.has_value();
}

// The label underlining its first free letter that starts a word (or, unless wordStarts, any
// free letter), the letter taken; nothing when there is none.
std::optional<wxString> MarkFreeLetter(const wxString& label, std::vector<wxUniChar>& taken, bool wordStarts)
{
    const wxString text = label.BeforeFirst('\t');
    bool afterLetter = false;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == '&') {
            ++i; // "&&", shown as one ampersand
            afterLetter = false;
            continue;
        }
        const bool letter = wxIsalnum(c);
        const bool wordStart = letter && !afterLetter;
        afterLetter = letter;
        if (!letter || (wordStarts && !wordStart) || IsTaken(taken, c))
            continue;
        taken.push_back(Lower(c));
        return label.Left(i) + "&" + label.Mid(i);
    }
    return std::nullopt;
}

// Entries first take the letters they chose, then the first letters of their words still
// free, in order; those left take any free letter, so an inner letter of one label does not
// keep the first letter of a later one from it.
void ShareLetters(size_t count, const std::function<wxString(size_t)>& label,
                  const std::function<void(size_t, const wxString&)>& relabel)
{
    std::vector<wxUniChar> taken;
    std::vector<bool> done(count);
    for (size_t i = 0; i < count; ++i)
        done[i] = TakeOwnLetter(label(i), taken);
    for (const bool wordStarts : {true, false}) {
        for (size_t i = 0; i < count; ++i) {
            if (done[i])
                continue;
            if (const std::optional<wxString> marked = MarkFreeLetter(label(i), taken, wordStarts)) {
                relabel(i, *marked);
                done[i] = true;
            }
        }
    }
}

} // namespace

void kxAssignMenuMnemonics(wxMenu* menu)
{
    if (!menu)
        return;
    std::vector<wxMenuItem*> items;
    for (wxMenuItem* item : menu->GetMenuItems())
        if (!item->IsSeparator())
            items.push_back(item);
    ShareLetters(
        items.size(), [&](size_t i) { return items[i]->GetItemLabel(); },
        [&](size_t i, const wxString& marked) { items[i]->SetItemLabel(marked); });
    for (wxMenuItem* item : items)
        kxAssignMenuMnemonics(item->GetSubMenu());
}

void kxAssignMenuMnemonics(wxMenuBar* bar)
{
    if (!bar)
        return;
    ShareLetters(
        bar->GetMenuCount(), [&](size_t i) { return bar->GetMenuLabel(i); },
        [&](size_t i, const wxString& marked) { bar->SetMenuLabel(i, marked); });
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        kxAssignMenuMnemonics(bar->GetMenu(i));
}
