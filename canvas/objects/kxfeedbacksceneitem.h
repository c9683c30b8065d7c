// The canvas item of a feedback message: a note whose box keeps the width its key-cap strip
// needs for its height, with its own format dialog and no shapes, fitting or text editing.
#pragma once

#include "canvas/objects/kxnotesceneitem.h"

class CKXControlFeebackSceneItem : public CKXNoteSceneItem
{
public:
    using CKXNoteSceneItem::CKXNoteSceneItem;

    using CKXNoteSceneItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    void OnCommand(wxCommandEvent& event) override;
    void DragBy(KXSnapMap* xs, KXSnapMap* ys) override;
    void ApplyTransform(const CKXGraphicsMatrix& matrix) override;
    void BuildContextMenu(wxMenu* menu) override;
    void ShowProperties(const wxString& page) override;

    // The box a drag of (dx, dy) on the hit code makes of the saved box, width and height
    // tied by the strip's proportion and never below 1 x 1.
    static wxRect DragRect(const wxRect& saved, int hit, int dx, int dy);
};
