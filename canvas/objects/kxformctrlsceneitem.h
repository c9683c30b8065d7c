// The canvas items of the interactive objects: text box, button and click/hover/key-stroke
// area (note-based), drop-down box and check box or radio button (control-based). An object
// with interaction settings opens the event editor on a double click instead of editing its
// text. Also the insertion of feedback messages for an interactive object.
#pragma once

#include <functional>

#include "canvas/objects/kxnotesceneitem.h"

class CKXToggleControl;
class KXCommandDocument;

enum : int
{
    kxTOOLBAR_MODE_INPUT = 256,
};

enum : int
{
    kxID_INSERT_CORRECT_MESSAGE = 17156,
    kxID_INSERT_INCORRECT_MESSAGE = 17157,
    kxID_INSERT_COMPLETE_MESSAGE = 17158,
    kxID_INSERT_INCOMPLETE_MESSAGE = 17159,
    kxID_INSERT_TIMEOUT_MESSAGE = 17161,
    kxID_INSERT_HINT_MESSAGE = 17162,
    kxID_SET_AS_CORRECT = 17164,
    kxID_INSERT_MESSAGE = 19355,
};

// The item of a note, feedback message or form control; null for other kinds.
CKXControlSceneItem* kxCreateNoteKindItem(CKXControl* object, CKXProject* project);

// Inserts the message note a menu id 17156-17162 names for the interactive object, with the
// listener actions that show it, as one undoable command. False when nothing was inserted.
bool kxInsertFeedbackMessage(KXCommandDocument* document, CKXControl* object, int menuId);

// The event editor of an interactive object; the application shell connects it.
using KXEventEditorOpener = std::function<void(KXCommandDocument*, CKXControl*)>;
void kxSetEventEditorOpener(KXEventEditorOpener opener);
void kxOpenEventEditor(KXCommandDocument* document, CKXControl* object);

// Whether the object has interaction settings (an event manager of a mode other than 3).
bool kxIsInteractiveObject(const CKXControl* object);

class CKXTextInputSceneItem : public CKXNoteSceneItem
{
public:
    using CKXNoteSceneItem::CKXNoteSceneItem;

    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void OnCommand(wxCommandEvent& event) override;
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    void BuildContextMenu(wxMenu* menu) override;
    wxString GetToolTip() const override;
    int GetToolbarMode() const override { return kxTOOLBAR_MODE_INPUT; }
};

class CKXInputCtrlSceneItem : public CKXNoteSceneItem
{
public:
    using CKXNoteSceneItem::CKXNoteSceneItem;

    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void OnCommand(wxCommandEvent& event) override;
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    void BuildContextMenu(wxMenu* menu) override;
    wxString GetToolTip() const override;
    int GetToolbarMode() const override { return kxTOOLBAR_MODE_INPUT; }
    // A button or a mouse-click area: its sound is a click sound.
    bool HasClickSound() const override;
};

class CKXComboBoxCtrlSceneItem : public CKXControlSceneItem
{
public:
    using CKXControlSceneItem::CKXControlSceneItem;

    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void OnCommand(wxCommandEvent& event) override;
    void BuildContextMenu(wxMenu* menu) override;
};

class CKXToggleCtrlSceneItem : public CKXControlSceneItem
{
public:
    CKXToggleCtrlSceneItem(CKXControl* object, CKXProject* project);

    wxRect GetBox() const override;
    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void OnCommand(wxCommandEvent& event) override;

    // Checks or unchecks the toggle; a radio button checked here unchecks the others of its
    // question in the same undoable command.
    void ToggleCheckState();

private:
    CKXToggleControl* m_toggle;
};
