// The canvas's in-place rich-text editor: the rich-text editing control laid over the object
// being edited, taking the format toolbar's commands while an edit runs. GUI thread only.
#pragma once

#include <functional>
#include <vector>

#include <wx/docview.h>
#include <wx/weakref.h>

#include "canvas/editing/kxhtmleditor.h"
#include "canvas/editing/kxrichtextui.h"
#include "canvas/editing/kxtexttoolframe.h"

class CKXControlSceneItem;
class wxKeyEvent;
class wxWebView;

// Keys typed while the editor opens (the browser engine may take seconds the first time):
// taken from the window that has the focus meanwhile, so they neither act there (Ctrl+A
// selecting every object) nor get lost, and handed to the editor once it takes the focus.
class KXEditorKeyHold
{
public:
    explicit KXEditorKeyHold(wxWindow* source);
    ~KXEditorKeyHold();
    KXEditorKeyHold(const KXEditorKeyHold&) = delete;
    KXEditorKeyHold& operator=(const KXEditorKeyHold&) = delete;

    // Stops holding and sends what was held to the view, in the order it was typed.
    void Release(wxWebView* view);

private:
    struct HeldKey
    {
        bool press;
        unsigned keyval;
        unsigned keycode;
        unsigned state;
    };
    void OnKey(wxKeyEvent& event);
    void Stop();

    wxWindow* m_source;
    std::vector<HeldKey> m_keys;
};

// While an edit runs the editor sits on the object's text box, grows with its text (and an
// autofit object with it), follows the canvas zoom, shows the floating format toolbar beside
// itself and takes the edit and format commands of the menus, toolbars, its key table and
// its context menu.
class CKXInlineHTMLEditor : public wxHTMLEditor
{
public:
    CKXInlineHTMLEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~CKXInlineHTMLEditor() override;

    // The item being edited; null when idle. A non-null item's text box and preferred text
    // rectangle are taken now.
    void SetOwnerItem(CKXControlSceneItem* item);
    CKXControlSceneItem* GetOwnerItem() const { return m_owner; }

    // Lays itself over the owner's text box, shows itself and the floating toolbar, takes the
    // focus and sets toolbar mode 8.
    void BeginEdit();
    // Hides itself and the floating toolbar and sets toolbar mode 2.
    void EndEdit();
    // An edit's end waits until the page has taken the keys typed before it, and the user's
    // input goes on meanwhile. Marked while it runs (ends may nest): what must follow the edit's
    // text, a save, waits for the last one to finish. The view has its commands back from the
    // start of an end.
    void MarkEnding(bool ending);
    bool IsEnding() const { return m_endings > 0; }
    // Runs then once no end of an edit is under way: at once, or after the last one finished.
    void RunAfterEnding(std::function<void()> then);
    // Sizes the editor to its text and, for an autofit object, the object to the editor.
    void UpdateSize();
    // For an autofit object whose edit is taken: sizes it to the text kept as the renderer lays
    // it out at full size, within the width the edit allowed. The editor's own size is measured
    // at the canvas zoom, where the lines may break elsewhere.
    void FitOwnerToText(const wxString& text);
    // The editor's shortcuts while an edit is open, none while idle.
    void UpdateAccelerators();
    // Gives the text back the keyboard after a format command taken from a toolbar.
    void ReturnKeysToText();

    // Replaces the text of the page that is open: the body's style and the rich text.
    void ReplaceContent(const wxString& richText, const wxString& bodyCss);

    // A format-toolbar command (menu, box, colour drop-down or choice) applied to the selection.
    void ApplyFormatCommand(wxCommandEvent& event);
    // The format toolbar's state while editing, from the caret's state; false for ids it
    // does not answer.
    bool UpdateFormatUI(wxUpdateUIEvent& event);
    // The edit menu's commands (undo, redo, cut, copy, paste, delete, select all) on the text
    // while an edit runs, so their keys act in the text and not on the slide's objects.
    bool ApplyEditCommand(int id);
    bool UpdateEditUI(wxUpdateUIEvent& event) const;

    CKXTextEditToolFrame* GetToolFrame() const { return m_toolFrame; }
    // The floating format toolbar, a window of its own with the format controls: made once,
    // apart from the editor so that neither holds the window long, and at the latest by the
    // first edit.
    void MakeToolFrame();

protected:
    void OnDOMContentLoaded() override;

private:
    // The width the text may take, in slide pixels: the text box's, wider while the object may
    // grow, and a single line's whole run.
    int TextWidthLimit(int mode, bool autofit) const;
    // Gives the editor the part of its natural rectangle (view pixels) the canvas shows, its
    // page scrolled to match.
    void ShowPart(const wxRect& natural, int viewHeight);
    // Gives the owner's object the rectangle outer and marks it changed for the canvas.
    void SetOwnerRect(const wxRect& outer);
    void PositionToolbar(wxUpdateUIEvent& event);
    // Where the parent's client area starts on the screen.
    wxPoint ParentScreenOrigin();
    void OnContentResized(wxCommandEvent& event);
    void OnLocationChange(wxCommandEvent& event);
    void OnContextMenu(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnColourDropDown(wxCommandEvent& event, bool highlight);
    void ToggleQuickToolbar();
    // While an edit runs the editor takes the project view's command table over: the view's
    // own bindings go and the editor's handlers for the edit and format ids take their place.
    void TakeViewCommands();
    void ReturnViewCommands(bool reconnect);
    void BindOnView(wxEvtHandler* view, bool bind);
    void OnViewEditCommand(wxCommandEvent& event);
    void OnViewEditUpdate(wxUpdateUIEvent& event);
    void OnViewFormatCommand(wxCommandEvent& event);
    void OnViewFormatUpdate(wxUpdateUIEvent& event);

    CKXControlSceneItem* m_owner = nullptr;
    wxWeakRef<wxView> m_takenView;
    // Owned by the main frame as its child, which may go first.
    wxWeakRef<CKXTextEditToolFrame> m_toolFrame;
    // Once made, a frame gone with the main frame is not made again.
    bool m_toolFrameMade = false;
    KXSpellingCommands m_spelling;
    wxRect m_textBox;
    wxRect m_preferredText;
    bool m_growWider = false;
    bool m_showQuickToolbar = true;
    // How far the page is scrolled to keep the text's lines on the note while the editor keeps
    // below the canvas's top, in view pixels; the text box and view height it was placed for.
    int m_hiddenAbove = 0;
    wxRect m_placedBox;
    int m_placedHeight = 0;
    bool m_resizePending = false;
    int m_endings = 0;
    std::vector<std::function<void()>> m_afterEnding;
    // The parent's screen origin and the rectangles of the windows up to its top-level window
    // it was found for.
    wxWindow* m_originParent = nullptr;
    std::vector<wxRect> m_originPlacement;
    wxPoint m_parentOrigin;
};
