// The canvas item of a question: a composite item whose first click selects the question
// and later clicks reach its parts, with a strip of tool buttons beside the selected
// question, a context menu to insert answers, messages and buttons, the label indent of all
// its answers at once, and the question's own audio during narration recording.
// GUI thread only.
#pragma once

#include <functional>

#include "canvas/objects/kxcompositesceneitem.h"
#include "canvas/scene/kxpreviewplayback.h"

class CKXBaseStyle;
class CKXQuestionControl;
class CKXToggleControl;
class wxMenu;
class wxWindow;

// Tool buttons of the strip, top to bottom.
enum : int
{
    kxQTOOL_MOVE = 101,
    kxQTOOL_EVENTS = 102,
    kxQTOOL_INSERT_ANSWER = 103,
    kxQTOOL_INSERT_MESSAGE = 104,
    kxQTOOL_INSERT_BUTTON = 105,
    kxQTOOL_CHANGE_STYLE = 106,
};

// The two questions a custom label indent asks: a text entry (false on Cancel) and the
// notice of an invalid entry. Empty members use the toolkit's dialogs.
struct KXIndentPrompts
{
    std::function<bool(wxWindow* parent, const wxString& message, const wxString& caption, wxString& value)> askText;
    std::function<void(wxWindow* parent, const wxString& message, const wxString& caption)> showError;
};

class CKXQuestionSceneItem : public CKXCompositeSceneItem
{
public:
    CKXQuestionSceneItem(CKXControl* object, CKXProject* project);
    ~CKXQuestionSceneItem() override;

    wxRect GetUpdateRect() const override;
    void DrawHandles(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXCompositeSceneItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    wxStockCursor GetCursor(int hit) const override;
    void OnMouseMove(wxMouseEvent& event, int mode) override;
    void OnLeftDown(wxMouseEvent& event, int mode) override;
    void OnLeftUp(wxMouseEvent& event, int mode) override;
    void OnRightDown(wxMouseEvent& event, int mode) override;
    void OnRightUp(wxMouseEvent& event, int mode) override;
    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void OnCommand(wxCommandEvent& event) override;
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    // A question is moved, never resized.
    int GetEditFlags() const override { return 13; }
    void Invalidate(int what) override;
    void BuildContextMenu(wxMenu* menu) override;
    void SelectInRect(const wxRect& rect, bool deselectOutside) override;
    int GetToolbarMode() const override { return 512; }
    void OnPreviewState(int state) override;

    // Shown while the question is the only selected item of its container.
    bool IsToolStripShown() const;
    // 6 for the choice types (with "Change Style"), else 5.
    int GetToolButtonCount() const;
    // The k-th shown button (k from 0).
    wxRect GetToolButtonRect(int k) const;
    // The "Indent Label" submenu of the choice types with the current indent checked; null
    // for the other types. The caller owns it.
    wxMenu* CreateIndentMenu() const;
    CKXPreviewPlayback& GetPreviewPlayback() { return m_playback; }

    // Gives every answer's toggle that fits it (check boxes type 1, radio buttons type 2) the
    // base style, imported into the project first, as one pending undoable step.
    void ChangeAnswersStyle(CKXBaseStyle* style);
    // The style types the answers take: 4 radio buttons, 2 check boxes, 0 none.
    int AnswerStyleMask() const;
    // The base style of the first answer's toggle, or null.
    CKXBaseStyle* CurrentAnswerStyle() const;

    static void SetIndentPrompts(KXIndentPrompts prompts);
    // Asks until a whole number 0-1000 or Cancel (false).
    static bool AskCustomIndent(wxWindow* parent, int current, int& indent);

private:
    using BaseCall = std::function<void(int mode)>;
    using ChildCall = std::function<void(CKXSceneItem* child, int mode)>;
    // Offers a click to the parts first once the question is selected.
    void RouteDrillDown(wxMouseEvent& event, bool wasSelected, bool baseDone, const BaseCall& base,
                        const ChildCall& child, bool press);
    int ToolButtonAt(const wxPoint& point) const;
    // The hit test, with the empty spots inside the question's box as its body.
    int DoubleClickHit(const wxPoint& point, int mode);
    // Event settings whose mode lets the event editor open.
    bool HasEventSettings() const;
    void DoToolButton(int id);
    // The question or one of its selected parts is the graph's active item.
    bool IsActiveHere() const;
    int CurrentIndent() const;
    void SetLabelIndent(int id);
    void InsertAnswer();
    void InsertButton(int type, const wxString& label);
    void AppendMessageEntries(wxMenu* menu) const;
    void AppendButtonEntries(wxMenu* menu) const;
    wxWindow* GetCanvasWindow() const;
    static CKXToggleControl* AnswerToggle(CKXControl* child);

    CKXQuestionControl* m_question;
    CKXPreviewPlayback m_playback;
    int m_hoveredButton = -1;
};
