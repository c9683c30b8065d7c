// One captured user action, from the hook listener to the data processor: what the hook
// library described of a mouse press or key press that is worth a slide. An ordinary
// in-process value; the listener creates it and hands it over, the processor owns it then.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

class CKXControl;

// The accessible state bit of a password field.
constexpr std::uint32_t kxACC_STATE_PROTECTED = 0x20000000;

class KXCapturedSlideData
{
public:
    std::uint32_t type = 0;      // internal event code: 257-283, 275/276 the two capture hot keys
    std::uint32_t keyCode = 0;   // the toolkit's key code
    std::int32_t actionClass = 0; // 1 click, 3 right click, 4 double click, 7 wheel, 0 none
    std::int32_t char1 = 0;
    std::int32_t char2 = 0;
    std::uint32_t modifiers = 0; // 1 Alt, 2 Ctrl, 4 Shift, 8 Windows
    std::int32_t kind = 0;       // 1 mouse action, 2 keyboard action
    std::int32_t accRole = 0;
    std::uint32_t accState = 0;
    std::uint32_t processId = 0;
    std::int32_t time = 0; // ms since the capture start, pauses excluded
    wxPoint point;         // never negative
    wxRect accRect;
    wxRect caretRect;
    wxRect mainWindowRect;
    wxRect activeWindowRect;
    wxString activeWindowTitle;
    wxString mainWindowTitle;
    wxString accName;
    wxRect captureRect;
    // Decoded on the listener thread; an image, not a bitmap, so no thread needs the display.
    wxImage screenshot;
    wxString typedText;
    std::uint32_t submitKey = 0;
    std::vector<std::int32_t> path;
    std::int32_t pathStatus = 0;
    wxString elementId;
    wxString topmostId;
    wxString elementName;
    wxString topmostName;
    wxString elementClass;
    wxString topmostClass;
    std::int32_t elementType = 0;
    std::int32_t topmostType = 0;
    wxRect elementRect;
    wxRect topmostRect;
    wxString moduleFileName;

    void CopyFrom(const KXCapturedSlideData& other) { *this = other; }
    // True when next (the following record) joined this pending one: a double click, or a
    // key typed into the running text. The caller frees next then.
    bool Merge(const KXCapturedSlideData& next);

    // The object that asks the learner to repeat the action, in slide coordinates: a click
    // area, a key-stroke area or a text box; null for the hot keys and other kinds.
    // defaultSize stands in for an object that covers much of the capture area (empty: the
    // object's own size). A key typed alone into an edit field becomes its text.
    std::unique_ptr<CKXControl> CreateControl(const wxSize& minSize, const wxSize& defaultSize = wxSize());
    // The action in words from the caption templates, as HTML text; empty when no template
    // applies.
    wxString GetCaptionText() const;
    // Typed into a password field: its text is never kept anywhere.
    bool IsSecret() const { return kind == 2 && (accState & kxACC_STATE_PROTECTED) != 0; }
    // The text the objects, captions and script carry for the typed text: a placeholder for
    // the author to fill in when it is secret.
    wxString GetAnswerText() const;
};

// What a password field's answer reads until the author fills in the real one.
wxString kxGetPasswordPlaceholder();

// The label an element's accessible name gives, for captions and slide names: white space at
// either end goes, and a menu item's name ends before what toolkits put after the label (a
// tab, or the run of spaces that pads the label out to its shortcut text).
wxString kxLabelOfAccessibleName(const wxString& name, int role);

// Event codes of the records.
enum : std::uint32_t
{
    kxCAP_IGNORED = 256,
    kxCAP_LBUTTONDOWN = 257,
    kxCAP_LBUTTONUP = 258,
    kxCAP_LDBLCLICK = 259,
    kxCAP_MBUTTONDOWN = 260,
    kxCAP_MBUTTONUP = 261,
    kxCAP_MDBLCLICK = 262,
    kxCAP_RBUTTONDOWN = 263,
    kxCAP_RBUTTONUP = 264,
    kxCAP_NCLBUTTONDOWN = 266,
    kxCAP_NCLBUTTONUP = 267,
    kxCAP_NCLDBLCLICK = 268,
    kxCAP_NCRBUTTONDOWN = 272,
    kxCAP_NCRBUTTONUP = 273,
    kxCAP_MANUAL = 275,
    kxCAP_NEXTSTEP = 276,
    kxCAP_MOUSEMOVE = 277,
    kxCAP_NCMOUSEMOVE = 278,
    kxCAP_WHEEL = 279,
    kxCAP_KEYDOWN = 280,
    kxCAP_SYSKEYDOWN = 283,
};

// The internal code of a hook message; 256 for the ones that are ignored.
std::uint32_t kxMapHookMessage(std::uint32_t message);
// 1 click, 3 right click, 4 double click, 7 wheel, 0 none.
int kxGetActionClass(std::uint32_t code);
// Whether the record makes no slide: button-ups, modifier keys alone, the system's own key
// combinations (Alt+Tab, Ctrl+Esc, Windows-key combinations, Ctrl+Alt+Del), and mouse
// actions outside their capture rectangle.
bool kxIsRejectedRecord(const KXCapturedSlideData& record);
