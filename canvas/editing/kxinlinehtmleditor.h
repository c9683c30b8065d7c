// The canvas's in-place rich-text editor: the rich-text editing control laid over the object
// being edited, taking the format toolbar's commands while an edit runs. GUI thread only.
#pragma once

#include <vector>

#include "canvas/editing/kxhtmleditor.h"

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

class CKXInlineHTMLEditor : public wxHTMLEditor
{
public:
    CKXInlineHTMLEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // The item being edited; null when idle.
    void SetOwnerItem(CKXControlSceneItem* item) { m_owner = item; }
    CKXControlSceneItem* GetOwnerItem() const { return m_owner; }

    // Lays itself over the owner's object, shows itself, takes the focus and sets toolbar mode 8.
    void ShowForEditing();
    // Hides itself and sets toolbar mode 2.
    void HideEditor();

    // Replaces the text of the page that is open: the body's style and the rich text.
    void ReplaceContent(const wxString& richText, const wxString& bodyCss);

    // A format-toolbar command applied to the selection.
    void ApplyFormatCommand(wxCommandEvent& event);
    // The format toolbar's state while editing, from the caret's state; false for ids it
    // does not answer.
    bool UpdateFormatUI(wxUpdateUIEvent& event) const;
    // The edit menu's commands (undo, redo, cut, copy, paste, delete, select all) on the text
    // while an edit runs, so their keys act in the text and not on the slide's objects.
    bool ApplyEditCommand(int id);
    bool UpdateEditUI(wxUpdateUIEvent& event) const;

private:
    CKXControlSceneItem* m_owner = nullptr;
};
