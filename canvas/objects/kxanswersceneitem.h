// The canvas item of an answer. A choice answer with a fixed label indent (box mode) is
// dragged and resized as one box that keeps its toggle at its left edge and its label
// beside it; its context menu marks it correct or edits its text, and the text-format
// commands act on its label. Other answers behave as a plain group of their parts.
// GUI thread only.
#pragma once

#include "canvas/objects/kxcompositesceneitem.h"

class CKXAnswerControl;
class CKXTextStyle;

// Sizes a typed font size command is held to.
inline constexpr int kxMIN_TYPED_FONT_SIZE = 1;
inline constexpr int kxMAX_TYPED_FONT_SIZE = 1000;

class CKXSlideSceneGraph;

// After the text style of a question's answer label changed: the label fitted to its text again
// when it fits its text, its answer laid out anew and the answers below it moved clear, each
// change a pending action of the graph, in the step that holds the style's.
void kxRefitAnswerLabel(CKXSlideSceneGraph& graph, CKXControl& label);

class CKXAnswerSceneItem : public CKXCompositeSceneItem
{
public:
    CKXAnswerSceneItem(CKXControl* object, CKXProject* project);
    ~CKXAnswerSceneItem() override;

    using CKXCompositeSceneItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    void CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys, bool skipSelected) override;
    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void OnCommand(wxCommandEvent& event) override;
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    void BeginDrag() override;
    void DragBy(KXSnapMap* xs, KXSnapMap* ys) override;
    void ApplyTransform(const CKXGraphicsMatrix& matrix) override;
    void EndDrag() override;
    void BuildContextMenu(wxMenu* menu) override;
    wxSize GetMinSize() const override;
    // 16 inside a question, else 2.
    int GetToolbarMode() const override;

    // A choice answer with a label indent of 0 or more.
    bool IsBoxMode() const;
    CKXAnswerControl* GetAnswer() const { return m_answer; }

    // The text part after one text-format command (18221-18238); false when the command
    // changes nothing.
    static bool ApplyTextFormatCommand(CKXTextStyle& text, const wxCommandEvent& event);

private:
    // The items of the toggle and the label, looked up anew each time: undo and redo may
    // have replaced them since the last gesture.
    bool FindPartItems(CKXSceneItem*& toggle, CKXSceneItem*& label) const;
    // Moves the toggle and maps the label from the saved box to the current one.
    void LayoutPartsForBox();
    void FormatLabel(wxCommandEvent& event);

    CKXAnswerControl* m_answer;
};
