/*
 * Holds what the rich text editors share: placing the toolbar, filling the font and size boxes,
 * colour tools, shortcuts, the context menu with its spelling commands, and reading the edited
 * HTML back. The box helpers turn the font values found at the caret into what a user expects to
 * see and write to a box only when that differs from its content. Colours travel as a long with
 * red in the high byte, and a negative value means none. The context menu only carries command
 * ids; KXSpellingCommands answers the spelling ones after Connect has tied it to an event handler.
 * The hooks and the last highlight colour are kept between calls and shared by all callers.
 */
#include "canvas/editing/kxrichtextui.h"

#include <algorithm>
#include <cmath>

#include <wx/aui/auibar.h>
#include <wx/textentry.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/regex.h>

#include "canvas/editing/kxhtmleditor.h"
#include "canvas/editing/kxstylepages.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfontnames.h"
#include "core/kxtextutils.h"
#include "platform/keybinder/keybinder.h"
#include "widgets/kxdropdownpanels.h"

namespace {

// Stays -1 until a highlight colour has been set.
long g_richTextLastHighlight = -1;

CKXConfigsTableMan* RichTextSettings()
{
    KXConfig* config = KXConfig::Get();
    return config ? config->GetConfigTable() : nullptr;
}

// Half away from zero, as every size of the editors is rounded.
int RichTextRound(double value)
{
    // The cast cuts toward zero, so the half has to follow the sign: 13.5 becomes 14 and -13.5
    // becomes -14, where adding 0.5 to both would give -13 for the second.
    return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

} // namespace

// Made on the first call and returned by reference, so what a caller fills in here is what
// kxMakeRichTextContextMenu finds later.
KXRichTextHooks& kxGetRichTextHooks()
{
    static KXRichTextHooks hooks;
    return hooks;
}

long kxGetLastHighlightColour()
{
    return g_richTextLastHighlight;
}

void kxSetLastHighlightColour(long colour)
{
    // Any negative value is stored as -1, and of the others just the low 24 bits are kept:
    // 0x1FF8000 becomes 0xFF8000.
    g_richTextLastHighlight = colour < 0 ? -1 : (colour & 0xffffff);
}

// Tries above, right, left and below the editor, in that order, inside an area that leaves room
// for the toolbar plus a gap of 20, cut to the display. For an editor at (300, 200) sized 400 x
// 100 and a toolbar of 350 x 30 the area starts at y 150; the 50 free above are enough, so the
// answer is (300, 150). With the editor at y 10 only 10 are free above, and the toolbar goes to
// the right at (719, 10).
wxPoint kxComputeToolbarPosition(const wxRect& editor, const wxSize& display, const wxSize& toolbar)
{
    wxRect area = editor;
    area.Inflate(20, 20);
    area.Inflate(toolbar.x, toolbar.y);
    area.Intersect(wxRect(0, 0, display.x, display.y));
    if (editor.GetTop() - area.GetTop() >= toolbar.y)
        return {std::min(editor.GetLeft(), area.GetRight() - toolbar.x), area.GetTop()};
    if (area.GetRight() - editor.GetRight() >= toolbar.x)
        return {area.GetRight() - toolbar.x, std::max(area.GetTop(), editor.GetTop())};
    if (editor.GetLeft() - area.GetLeft() >= toolbar.x)
        return {area.GetLeft(), std::max(area.GetTop(), editor.GetTop())};
    if (area.GetBottom() - editor.GetBottom() > toolbar.y)
        return {std::min(editor.GetLeft(), area.GetRight() - toolbar.x), area.GetBottom() - toolbar.y};
    // No side has room, so the toolbar may cover part of the editor.
    return area.GetTopLeft();
}

wxArrayString kxFontSizeBoxItems()
{
    wxArrayString items;
    for (const char* size : {"8", "9", "10", "11", "12", "13", "14", "16", "18", "20", "24", "28", "36", "48"})
        items.Add(wxGetTranslation(size));
    return items;
}

namespace {

// The length of the decimal integer text begins with: an optional sign and at least one digit.
size_t LeadingIntegerLength(const wxString& text)
{
    size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const size_t start = digits;
    while (digits < text.length() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    // A lone sign does not count as a number: "+" gives 0, while "-5" and "12px" both give 2.
    return digits > start ? digits : 0;
}

} // namespace

// Stricter than ToLong alone, which would also take leading spaces. On failure, a number too large
// for a long included, pixels keeps its old value. Zero and negative numbers pass, so the range is
// for the caller to check.
bool kxParseFontSizeBox(const wxString& text, long& pixels)
{
    long value = 0;
    if (text.empty() || LeadingIntegerLength(text) != text.length() || !text.ToLong(&value, 10))
        return false;
    pixels = value;
    return true;
}

// "12px" reads as 0 under WholeText and as 12 otherwise. Text without a number and a number too
// large for a long also give 0, so 0 stands for "no size".
long kxSizeBoxNumber(const wxString& text, KXSizeBoxReading reading)
{
    const size_t length = LeadingIntegerLength(text);
    if (length == 0 || (reading == KXSizeBoxReading::WholeText && length != text.length()))
        return 0;
    long value = 0;
    return text.Left(length).ToLong(&value, 10) ? value : 0;
}

// Takes the zoom out of the size at the caret: "18px" at zoom 1.5 gives 12, and "13.5px" at zoom 1
// gives 14. A zoom of zero or less leaves the size as it is, and text that does not begin with a
// valid number gives 0.
int kxFontSizeForBox(const wxString& currentSize, double zoom)
{
    double size = 0;
    // The number the text begins with ("13px", "13.5px").
    wxString number;
    for (wxUniChar c : currentSize) {
        if ((c >= '0' && c <= '9') || c == '.')
            number += c;
        else
            break;
    }
    if (number.empty() || !number.ToCDouble(&size))
        return 0;
    return RichTextRound(zoom > 0 ? size / zoom : size);
}

wxBitmap kxRichTextIcon(const wxString& name)
{
    const wxBitmap icon = kxFormatIcon(name);
    if (icon.IsOk())
        return icon;
    wxImage blank(16, 16);
    blank.InitAlpha();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            blank.SetAlpha(x, y, 0);
    return wxBitmap(blank);
}

void kxShowCaretFace(wxTextEntry* box, const wxString& currentFace)
{
    // The value can be a list with quoted names: from 'Open Sans', sans-serif the first entry is
    // taken and its quotes are removed, which leaves Open Sans. The length test keeps a single
    // quote character from counting as both the opening and the closing one.
    wxString face = currentFace.BeforeFirst(',').Strip(wxString::both);
    for (const char* quote : {"'", "\""})
        if (face.length() >= 2 && face.StartsWith(quote) && face.EndsWith(quote))
            face = face.Mid(1, face.length() - 2);
    // A face this system lacks is shown as the one the text is drawn with.
    face = kxGetLocalFontFaceName(kxDrawnFontFaceName(face));
    // Setting even an equal text would move the insertion point and send a text event, which
    // disturbs a user working in the box.
    if (box->GetValue() != face)
        box->SetValue(face);
}

void kxShowCaretSize(wxTextEntry* box, const wxString& currentSize, double zoom, KXSizeBoxReading reading)
{
    const int size = kxFontSizeForBox(currentSize, zoom);
    // Compares numbers and not texts, so a box that shows the same size in another spelling is
    // left alone. An empty box reads as 0 and so stays empty while the size at the caret is
    // unknown.
    if (kxSizeBoxNumber(box->GetValue(), reading) != size)
        box->SetValue(wxString::Format("%d", size));
}

// The window itself counts as well as its children. The answer is false for a null window or when
// no window has the focus.
bool kxHasFocusWithin(const wxWindow* window)
{
    const wxWindow* focus = wxWindow::FindFocus();
    return window && focus && (focus == window || window->IsDescendant(const_cast<wxWindow*>(focus)));
}

// 0xFF8000 gives "#ff8000", and a negative colour gives an empty string. The byte order is the
// reverse of wxColour::GetRGB, so a value from there must not be passed in directly.
wxString kxColourToHtml(long colour)
{
    if (colour < 0)
        return wxString();
    return wxString::Format("#%02x%02x%02x", int((colour >> 16) & 0xff), int((colour >> 8) & 0xff),
                            int(colour & 0xff));
}

// A null bar or one without the tool is accepted and left alone. The strip is put on a newly
// fetched icon each time, so an earlier colour does not show through.
void kxPaintColourTool(wxAuiToolBar* bar, int toolId, const wxString& icon, long colour)
{
    if (!bar || !bar->FindTool(toolId))
        return;
    const wxBitmap bitmap = kxRichTextIcon(icon);
    bar->SetToolBitmap(toolId, colour < 0 ? bitmap
                                          : wxBitmap(kxColourStripIcon(bitmap, wxColour((colour >> 16) & 0xff,
                                                                                   (colour >> 8) & 0xff, colour & 0xff))));
    // SetToolBitmap only stores the picture; the bar shows it after a repaint.
    bar->Refresh(false);
}

void kxPopupColourPanel(wxAuiToolBar* bar, int toolId, const wxString& title, long colour, wxWindow* focus)
{
    if (!bar || !bar->FindTool(toolId))
        return;
    auto* panel = new CKXColourPanel(bar, title);
    // The panel is told its tool and the current colour before it pops up, so it opens with the
    // right colour marked.
    panel->SetOwnerTool(toolId, bar);
    panel->SetSelectedColour(int(colour));
    const wxRect rect = bar->GetToolRect(toolId);
    // Position wants screen coordinates, while GetToolRect answers in those of the bar. With the
    // tool's size given too, the panel opens next to the button and not over it.
    panel->Position(bar->ClientToScreen(rect.GetTopLeft()), rect.GetSize());
    panel->Popup(focus);
}

std::vector<wxAcceleratorEntry> kxRichTextAccelerators(wxKeyProfile* profile)
{
    // Answers the command's first shortcut, or an entry with key code 0 when the profile, the
    // command or the shortcut is missing. Those are dropped at the end, so a null profile leaves
    // just the fixed plus-key entries.
    auto first = [profile](int id) {
        const wxCmd* cmd = profile ? profile->GetCmdById(id) : nullptr;
        const wxKeyBind* key = cmd ? cmd->GetShortcut(0) : nullptr;
        return key ? wxAcceleratorEntry(key->GetModifiers(), key->GetKeyCode(), id) : wxAcceleratorEntry();
    };
    std::vector<wxAcceleratorEntry> entries;
    for (int id : {16009, 16008, 16010, 16016, 16011, 16006, 16007, 18221, 18222, 18223, 18227, 18225, 18226,
                   18228, 18224})
        entries.push_back(first(id));
    // The plus-key entries are fixed and do not follow the profile; with Shift they send a
    // different command than without.
    entries.emplace_back(wxACCEL_CTRL | wxACCEL_SHIFT, '+', 18233);
    entries.emplace_back(wxACCEL_CTRL, '+', 18232);
    entries.push_back(first(18250));
    entries.push_back(first(18249));
    // The toolkit reports a key by its unshifted symbol: where "+" is Shift with "=" the plus
    // key arrives as "=". The keypad's plus is a plus key too.
    for (const int key : {int('='), int(WXK_NUMPAD_ADD)}) {
        entries.emplace_back(wxACCEL_CTRL | wxACCEL_SHIFT, key, 18233);
        entries.emplace_back(wxACCEL_CTRL, key, 18232);
    }
    // Empty entries keep their places in the table but take no key.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const wxAcceleratorEntry& entry) { return entry.GetKeyCode() == 0; }),
                  entries.end());
    return entries;
}

// The caller owns the menu. Without an editor it comes back empty but not null.
std::unique_ptr<wxMenu> kxMakeRichTextContextMenu(wxHTMLEditor* editor, const wxString& href)
{
    auto menu = std::make_unique<wxMenu>();
    if (!editor)
        return menu;
    // A link gets its own commands in place of the spelling suggestions.
    if (href.empty()) {
        editor->SP_AppendSpellCheckMenu(menu.get());
    } else {
        menu->Append(18240, _("&Edit Link"), wxString());
        menu->Append(18241, _("&Remove Link"), wxString());
        menu->AppendSeparator();
    }
    if (!editor->SP_GetCurrentMisspelledWord().empty()) {
        menu->Append(kxID_ADD_TO_DICTIONARY, _("Add to Dictionary"), wxString());
        menu->AppendSeparator();
    }
    menu->Append(16009, _("Cut"), wxString());
    menu->Append(16008, _("Copy"), wxString());
    menu->Append(16010, _("Paste"), wxString());
    menu->Append(18248, _("Paste Without Formatting"), wxString());
    menu->Append(16011, _("Delete"), wxString());
    menu->AppendSeparator();
    menu->Append(16016, _("Select All"), wxString());
    menu->AppendSeparator();
    menu->AppendCheckItem(kxID_CHECK_SPELLING, _("Check Spelling"), wxString());
    // While spell checking is off no names are asked for, so the Languages submenu is left out as
    // well.
    const wxArrayString names = editor->SP_GetEnabled() ? editor->SP_GetDictionaryNames() : wxArrayString();
    // With no dictionary there is nothing to choose: no submenu.
    if (!names.empty()) {
        const wxArrayString labels = editor->SP_GetDictionaryDisplayNames();
        const wxString current = editor->SP_GetCurrentDictionary();
        auto* languages = new wxMenu;
        // Connect binds only the ids from kxID_DICTIONARY_FIRST to kxID_DICTIONARY_LAST, so more
        // dictionaries than that range holds are cut off; an id past it would not be answered by
        // these commands.
        const size_t count = std::min<size_t>(names.size(), kxID_DICTIONARY_LAST - kxID_DICTIONARY_FIRST + 1);
        for (size_t i = 0; i < count; ++i) {
            // The id carries the position in the list of names, which OnDictionary turns back into
            // a name. The display names are a separate list, and where it is shorter the plain
            // name is shown.
            wxMenuItem* item = languages->AppendRadioItem(kxID_DICTIONARY_FIRST + int(i),
                                                          i < labels.size() ? labels[i] : names[i], wxString());
            if (names[i].IsSameAs(current, false))
                item->Check(true);
        }
        menu->AppendSubMenu(languages, _("Languages"));
    }
    if (wxKeyProfile* profile = kxGetRichTextHooks().keyProfile ? kxGetRichTextHooks().keyProfile() : nullptr) {
        // The labels show the shortcuts the profile holds now.
        auto bar = std::make_unique<wxMenuBar>();
        // UpdateAllCmd works on a menu bar, so the menu is lent to a temporary one. Release hands
        // it over and Remove gives it back; left inside, it would be deleted along with the bar.
        bar->Append(menu.release(), _("Editor"));
        profile->UpdateAllCmd(bar.get());
        menu.reset(bar->Remove(0));
    }
    return menu;
}

// The sink keeps a plain pointer to this object, so Disconnect has to be called with the same sink
// while the object still exists.
void KXSpellingCommands::Connect(wxEvtHandler* sink)
{
    sink->Bind(wxEVT_MENU, &KXSpellingCommands::OnCheckSpelling, this, kxID_CHECK_SPELLING);
    sink->Bind(wxEVT_UPDATE_UI, &KXSpellingCommands::OnUpdateCheckSpelling, this, kxID_CHECK_SPELLING);
    sink->Bind(wxEVT_MENU, &KXSpellingCommands::OnAddToDictionary, this, kxID_ADD_TO_DICTIONARY);
    sink->Bind(wxEVT_UPDATE_UI, &KXSpellingCommands::OnUpdateAddToDictionary, this, kxID_ADD_TO_DICTIONARY);
    sink->Bind(wxEVT_MENU, &KXSpellingCommands::OnDictionary, this, kxID_DICTIONARY_FIRST, kxID_DICTIONARY_LAST);
    sink->Bind(wxEVT_UPDATE_UI, &KXSpellingCommands::OnUpdateDictionary, this, kxID_DICTIONARY_FIRST,
               kxID_DICTIONARY_LAST);
}

// Unbind finds a handler only by the same event, method and ids, so each line has to match its
// partner in Connect.
void KXSpellingCommands::Disconnect(wxEvtHandler* sink)
{
    sink->Unbind(wxEVT_MENU, &KXSpellingCommands::OnCheckSpelling, this, kxID_CHECK_SPELLING);
    sink->Unbind(wxEVT_UPDATE_UI, &KXSpellingCommands::OnUpdateCheckSpelling, this, kxID_CHECK_SPELLING);
    sink->Unbind(wxEVT_MENU, &KXSpellingCommands::OnAddToDictionary, this, kxID_ADD_TO_DICTIONARY);
    sink->Unbind(wxEVT_UPDATE_UI, &KXSpellingCommands::OnUpdateAddToDictionary, this, kxID_ADD_TO_DICTIONARY);
    sink->Unbind(wxEVT_MENU, &KXSpellingCommands::OnDictionary, this, kxID_DICTIONARY_FIRST, kxID_DICTIONARY_LAST);
    sink->Unbind(wxEVT_UPDATE_UI, &KXSpellingCommands::OnUpdateDictionary, this, kxID_DICTIONARY_FIRST,
                 kxID_DICTIONARY_LAST);
}

void KXSpellingCommands::OnCheckSpelling(wxCommandEvent& event)
{
    m_editor->SP_SetEnabled(event.IsChecked());
    // Stores the state read back from the editor rather than the one asked for, so the setting
    // agrees with what is in force.
    if (CKXConfigsTableMan* settings = RichTextSettings())
        settings->SetBool("spellcheck.enable", m_editor->SP_GetEnabled());
}

void KXSpellingCommands::OnUpdateCheckSpelling(wxUpdateUIEvent& event)
{
    event.Check(m_editor->SP_GetEnabled());
}

void KXSpellingCommands::OnAddToDictionary(wxCommandEvent&)
{
    // The word is looked up when the command runs; OnUpdateAddToDictionary disables the command
    // while there is none.
    m_editor->SP_AddWordToDictionary(m_editor->SP_GetCurrentMisspelledWord());
}

void KXSpellingCommands::OnUpdateAddToDictionary(wxUpdateUIEvent& event)
{
    event.Enable(!m_editor->SP_GetCurrentMisspelledWord().empty());
}

void KXSpellingCommands::OnDictionary(wxCommandEvent& event)
{
    // An id below the range would wrap to a very large index, so the single comparison below
    // catches both ends.
    const size_t index = size_t(event.GetId() - kxID_DICTIONARY_FIRST);
    const wxArrayString names = m_editor->SP_GetDictionaryNames();
    // Choosing the dictionary already in use, compared without regard to case, neither switches
    // the editor nor writes the setting.
    if (index >= names.size() || names[index].IsSameAs(m_editor->SP_GetCurrentDictionary(), false))
        return;
    m_editor->SP_SetCurrentDictionary(names[index]);
    if (CKXConfigsTableMan* settings = RichTextSettings())
        settings->SetString("spellcheck.language", names[index]);
}

// Empty but still needed: a bound handler that does not skip ends the event here, so no handler
// further up changes the items, and their marks stay as the menu was built.
void KXSpellingCommands::OnUpdateDictionary(wxUpdateUIEvent&)
{
}

// On false html is left untouched; on true an empty html means that the text has no content. The
// two waits can together hold the caller for up to 50 seconds.
bool kxReadEditedBody(wxHTMLEditor* editor, wxString& html)
{
    // A busy machine can leave the page many seconds of typing behind: waited for while it
    // keeps taking them.
    constexpr int kTypedKeysMs = 20000;
    constexpr int kReadMs = 30000;
    // Comes before the read, because otherwise the last letters typed could be missing from the
    // body. If the time runs out, the read goes ahead all the same.
    editor->WaitForTypedKeys(kTypedKeysMs);
    // Read as it is, nothing selected first: keys still arriving would replace a selection.
    wxString body;
    if (!editor->ReadBodyHTML(body, kReadMs))
        return false;
    wxString plain = kxHtmlToPlainText(body);
    // Editors often keep an empty paragraph open with a no-break space. Turned into a normal space
    // it is stripped below, so such a paragraph counts as empty.
    plain.Replace(wxString(wxUniChar(0xA0)), " ");
    // A picture, a rule or a table is content even without a letter of text.
    static const wxRegEx kContent("<(img|hr|table)[\\s/>]", wxRE_ICASE | wxRE_ADVANCED);
    // With content the body is returned as it was read; the plain text serves only for this test.
    html = !plain.Strip(wxString::both).empty() || kContent.Matches(body) ? body : wxString();
    return true;
}

// A failed read and an empty text both come back as an empty string. A caller that must not take a
// failure for deleted text has to use kxReadEditedBody and look at its answer.
wxString kxEditedBodyHtml(wxHTMLEditor* editor)
{
    wxString html;
    kxReadEditedBody(editor, html);
    return html;
}
