// What the rich-text editors share: the in-place editor, its floating toolbar and the editor
// panel of the HTML editor dialog. Their key table, their context menu with spelling and
// "Languages", the colour drop-downs and the font size box's rules. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/accel.h>
#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxAuiToolBar;
class wxTextEntry;
class wxHTMLEditor;
class wxKeyProfile;
class wxMenu;
class wxWindow;

inline constexpr int kxID_FONT_FACE_BOX = 18236;
inline constexpr int kxID_FONT_SIZE_BOX = 18237;
inline constexpr int kxID_FLOATING_TEXT_TOOLBAR = 18251;
inline constexpr int kxID_ADD_TO_DICTIONARY = 19382;
inline constexpr int kxID_CHECK_SPELLING = 19383;
inline constexpr int kxID_DICTIONARY_FIRST = 19385;
inline constexpr int kxID_DICTIONARY_LAST = 19415;

// The program above the canvas installs what the editors cannot reach themselves.
struct KXRichTextHooks
{
    // The key profile whose first shortcuts the key tables take and the context menus show.
    std::function<wxKeyProfile*()> keyProfile;
    // Posted to every window of the key profile once the user changed the shortcuts; null
    // where nothing above the canvas sends it.
    wxEventType shortcutsChanged = wxEVT_NULL;
};
KXRichTextHooks& kxGetRichTextHooks();

// The last highlight colour chosen on a floating toolbar (0xRRGGBB, -1 none), for the process.
long kxGetLastHighlightColour();
void kxSetLastHighlightColour(long colour);

// Where the floating toolbar goes for an editor rectangle on screen: above it, else to its
// right, to its left, below it, else the corner of the area around it clipped to the display.
wxPoint kxComputeToolbarPosition(const wxRect& editor, const wxSize& display, const wxSize& toolbar);

// The size box's list, translated: 8 to 48 pixels.
wxArrayString kxFontSizeBoxItems();
// A size typed into a size box: the whole text a decimal integer, signed or not. Whether the
// editor can take that many pixels is the editor's to say.
bool kxParseFontSizeBox(const wxString& text, long& pixels);
// The number a size box shows for the size the editor reports at the caret ("13px") under
// the editor's text zoom; 0 when it reports none.
int kxFontSizeForBox(const wxString& currentSize, double zoom);

// A 16-pixel tool icon of the program folder; a blank one when there is none, so the tool
// still has its place.
wxBitmap kxRichTextIcon(const wxString& name);
// The font boxes following the caret: the first family of the editor's face list, unquoted, in
// the system language; the caret's size as a whole number. Set only when the box differs.
void kxShowCaretFace(wxTextEntry* box, const wxString& currentFace);
// How a size box's text is read against the caret's size: the whole text as a number, or
// the number it begins with ("14pt" is 14); 0 when there is none.
enum class KXSizeBoxReading { WholeText, LeadingNumber };
void kxShowCaretSize(wxTextEntry* box, const wxString& currentSize, double zoom, KXSizeBoxReading reading);
// The number a size box holds, read one of those two ways.
long kxSizeBoxNumber(const wxString& text, KXSizeBoxReading reading);
// Whether the window or one inside it has the keyboard focus.
bool kxHasFocusWithin(const wxWindow* window);

// "#rrggbb" of a drop-down colour; empty for a negative one (none, automatic).
wxString kxColourToHtml(long colour);
// The tool's icon with its bottom four rows painted in the colour (left as is when negative).
void kxPaintColourTool(wxAuiToolBar* bar, int toolId, const wxString& icon, long colour);
// A colour drop-down under the tool; its choice comes back as a choice event of the tool id.
void kxPopupColourPanel(wxAuiToolBar* bar, int toolId, const wxString& title, long colour, wxWindow* focus);

// The editors' key table: the key profile's first shortcuts of the edit and format commands,
// Ctrl with the plus key subscript and Ctrl+Shift with it superscript (also the keypad's plus,
// and "=" where the plus key reports its unshifted "=").
std::vector<wxAcceleratorEntry> kxRichTextAccelerators(wxKeyProfile* profile);

// The editors' context menu: on a link "&Edit Link" and "&Remove Link", else the spelling
// suggestions; then "Add to Dictionary" for a misspelled word, the edit commands, "Check
// Spelling" and, while spelling is on, "Languages" (at most 31 dictionaries).
std::unique_ptr<wxMenu> kxMakeRichTextContextMenu(wxHTMLEditor* editor, const wxString& href);
// The handlers of "Check Spelling", "Add to Dictionary" and the dictionaries on a window the
// context menu's events reach; they act on the editor and store "spellcheck.enable" and
// "spellcheck.language".
class KXSpellingCommands : public wxEvtHandler
{
public:
    explicit KXSpellingCommands(wxHTMLEditor* editor = nullptr) : m_editor(editor) {}
    void SetEditor(wxHTMLEditor* editor) { m_editor = editor; }
    void Connect(wxEvtHandler* sink);
    void Disconnect(wxEvtHandler* sink);

private:
    void OnCheckSpelling(wxCommandEvent& event);
    void OnUpdateCheckSpelling(wxUpdateUIEvent& event);
    void OnAddToDictionary(wxCommandEvent& event);
    void OnUpdateAddToDictionary(wxUpdateUIEvent& event);
    void OnDictionary(wxCommandEvent& event);
    void OnUpdateDictionary(wxUpdateUIEvent& event);

    wxHTMLEditor* m_editor;
};

// The edited text as it is stored, read once the page has taken every key typed: empty when the
// body holds no text and no picture, rule or table, else the body's inner HTML. False, html
// untouched, when the page does not answer: the text is unknown then, which is no empty text.
bool kxReadEditedBody(wxHTMLEditor* editor, wxString& html);
// As kxReadEditedBody, empty when the page does not answer.
wxString kxEditedBodyHtml(wxHTMLEditor* editor);
