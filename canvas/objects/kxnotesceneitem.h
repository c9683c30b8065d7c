// The canvas item of a note (shapes, captions, highlights, callouts, messages): the control
// item plus the shape's adjust handles, Alt-dragging of callouts, the note's context menu, the
// text formatting and style commands, in-place text editing and the format dialog. The text
// box, button/area and feedback items derive from it. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/objects/kxcontrolsceneitem.h"

class CKXNote;
class CKXPropertiesDialog;
class CKXTextStyle;
class KXCommand;

enum : int
{
    kxTOOLBAR_MODE_NOTE = 16,
};

// Command ids the note item serves.
enum : int
{
    kxID_STYLE = 16013,
    kxID_EDIT_TEXT = 16014,
    kxID_FORMAT_DIALOG = 16015,
    kxID_FIT_TO_TEXT = 16020,
    kxID_SHOW_TO_END = 16022,
    kxID_SHAPE_FIRST = 17212,
    kxID_SHAPE_LAST = 17223,
    kxID_SHAPE_IGNORED_LAST = 18211,
    kxID_FORMAT_FIRST = 18221,
    kxID_FORMAT_BOLD = 18221,
    kxID_FORMAT_ITALIC = 18222,
    kxID_FORMAT_UNDERLINE = 18223,
    kxID_FORMAT_STRIKETHROUGH = 18224,
    kxID_FORMAT_ALIGN_LEFT = 18225,
    kxID_FORMAT_ALIGN_RIGHT = 18226,
    kxID_FORMAT_ALIGN_CENTER = 18227,
    kxID_FORMAT_JUSTIFY = 18228,
    kxID_FORMAT_VALIGN_TOP = 18229,
    kxID_FORMAT_VALIGN_MIDDLE = 18230,
    kxID_FORMAT_VALIGN_BOTTOM = 18231,
    kxID_FORMAT_FONT_NAME = 18236,
    kxID_FORMAT_FONT_SIZE = 18237,
    kxID_FORMAT_SUBSCRIPT = 18232,
    kxID_FORMAT_SUPERSCRIPT = 18233,
    kxID_FORMAT_OUTDENT = 18234,
    kxID_FORMAT_INDENT = 18235,
    kxID_FORMAT_TEXT_COLOR = 18238,
    kxID_FORMAT_HIGHLIGHT_COLOR = 18239,
    kxID_FORMAT_HYPERLINK = 18240,
    kxID_FORMAT_REMOVE_HYPERLINK = 18241,
    kxID_FORMAT_HORIZONTAL_LINE = 18242,
    kxID_FORMAT_SYMBOL = 18243,
    kxID_FORMAT_REMOVE_FORMAT = 18245,
    kxID_FORMAT_NUMBERED_LIST = 18246,
    kxID_FORMAT_BULLETED_LIST = 18247,
    kxID_FORMAT_PASTE_PLAIN = 18248,
    kxID_FORMAT_GROW_FONT = 18249,
    kxID_FORMAT_SHRINK_FONT = 18250,
    kxID_FORMAT_FLOATING_TOOLBAR = 18251,
    kxID_FORMAT_LAST = 18251,
    kxID_NEW_BASE_STYLE = 19250,
    kxID_UPDATE_BASE_STYLE = 19251,
    kxID_AUTOFIT_TEXT = 19253,
    kxID_AUDIO = 19361,
    kxID_FILL_EDIT = 19370,
    kxID_TEXT_TO_ATTACHED_AUDIO = 19416,
    kxID_TEXT_TO_AUDIO_OBJECT = 19417,
};

// Window id of the canvas's in-place editor.
inline constexpr int kxID_INLINE_HTML_EDITOR = 19576;
// Window ids of the reused note format dialog, without and with its Audio page.
inline constexpr int kxID_NOTE_DIALOG = 19577;
inline constexpr int kxID_NOTE_DIALOG_AUDIO = 19578;

// The colour of the last text-colour choice (0xRRGGBB, -1 none), shared by the program.
long kxGetLastTextColour();
void kxSetLastTextColour(long colour);

class CKXNoteSceneItem : public CKXControlSceneItem
{
public:
    CKXNoteSceneItem(CKXControl* object, CKXProject* project);
    ~CKXNoteSceneItem() override;

    wxRect GetUpdateRect() const override;
    void DrawHandles(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXControlSceneItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    wxStockCursor GetCursor(int hit) const override;
    void OnCommand(wxCommandEvent& event) override;
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    void BeginDrag() override;
    void DragBy(KXSnapMap* xs, KXSnapMap* ys) override;
    void ApplyTransform(const CKXGraphicsMatrix& matrix) override;
    void EndDrag() override;
    void BuildContextMenu(wxMenu* menu) override;
    int GetToolbarMode() const override { return kxTOOLBAR_MODE_NOTE; }
    void ShowProperties(const wxString& page) override;

    // In-place editing of the object's rich text (kxinplacetextedit.cpp).
    bool IsTextEditorShown() const override;
    void BeginTextEdit() override;
    void EndTextEdit(bool commit) override;

    // The format dialog's results as one command: only the parts that differ from the
    // object's own ones, labelled after the single change or "Change Properties". Null when
    // nothing changed. The dialog's results are taken.
    std::unique_ptr<KXCommand> BuildFormatCommand(CKXPropertiesDialog& dialog);
    // The text-formatting change of a format-toolbar id on a copy of the text style; false
    // for ids that change nothing outside the in-place editor.
    static bool ApplyTextFormat(CKXTextStyle& style, const wxCommandEvent& event);

    CKXNote* GetNote() const;
    // Whether the object's sound is a click sound (buttons and mouse-click areas).
    virtual bool HasClickSound() const { return false; }

protected:
    // The note's shape is one of the callouts, whose handle 0 is the tail's tip.
    bool IsCallout() const;
    // The audio page belongs to top-level objects with a start time, and to buttons.
    bool HasAudioPage() const;
    // The shared part of the format-toolbar ids 18221-18250.
    void FormatText(wxCommandEvent& event);
    void ChangeShape(int shape);
    void ToggleAutoFit();
    void FitToTextCommand();
    void CreateBaseStyle();
    void UpdateBaseStyle();
    // The rectangle before an already made change, recorded as undoable.
    void AddRectAction(const wxRect& saved);
    void AddAdjustAction(const std::vector<int>& saved);
    void RestoreAdjustValues();
    bool AdjustValuesChanged() const;
    // The note item's context-menu tail (after the control item's entries).
    void AppendNoteEntries(wxMenu* menu, bool withShapes);
    // The entries shared by all note-based items: base styles, Style.
    void AppendStyleEntries(wxMenu* menu);
    // The note item's own command handling (the base of the derived items' handlers).
    void HandleNoteCommand(wxCommandEvent& event);

private:
    int AdjustHandleHit(const wxPoint& point) const;

    wxPoint m_handleStart;
    std::vector<int> m_savedAdjusts;
    bool m_altCalloutDrag = false;
    int m_dragHandle = -1;
    // The renderer's flags and the object's rectangle when in-place editing began.
    std::uint32_t m_editSavedFlags = 0;
    wxRect m_editSavedRect;
};
