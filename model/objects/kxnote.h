// The note: the most used slide object (captions, shapes, highlights, spotlights, question
// titles, answer labels, feedback messages). A slide object with a note type (what it is for
// and which defaults it gets), one of twelve outlines, and the adjust values that shape the
// outline (corner radius, callout tip, arrow proportions), in thousandths.
//
// The outline itself is drawn by CKXNoteRenderer (model/render); the geometry the canvas and
// the capture engine need without drawing (text rectangles, handles, anchor, snapping) is
// here. The text box, button, click and key areas and the feedback object derive from it.
#pragma once

#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "model/objects/kxcontrol.h"

class CKXProject;

// What a note is for. Other values are kept and read as a plain shape.
enum
{
    kxNOTE_SHAPE = 0,
    kxNOTE_HINT = 1,
    kxNOTE_TEXT_CAPTION = 2,
    kxNOTE_HIGHLIGHT = 3,
    kxNOTE_QUESTION_TITLE = 4,
    kxNOTE_ANSWER_LABEL = 5,
    kxNOTE_CORRECT = 6,
    kxNOTE_INCORRECT = 7,
    kxNOTE_RETRY = 8,
    kxNOTE_INCOMPLETE = 9,
    kxNOTE_TIMEOUT = 10,
    kxNOTE_COMPLETE = 11,
    kxNOTE_SPOTLIGHT = 12,
};

// Outlines. Other values are kept but have no outline, handles or text area.
enum
{
    kxSHAPE_RECTANGLE = 0,
    kxSHAPE_ROUNDED_RECTANGLE = 1,
    kxSHAPE_RECTANGLE_CALLOUT = 2,
    kxSHAPE_ROUNDED_CALLOUT = 3,
    kxSHAPE_RIGHT_ARROW = 4,
    kxSHAPE_LEFT_ARROW = 5,
    kxSHAPE_UP_ARROW = 6,
    kxSHAPE_DOWN_ARROW = 7,
    kxSHAPE_OVAL_CALLOUT = 8,
    kxSHAPE_CROSS = 9,
    kxSHAPE_OVAL = 10,
    kxSHAPE_DIAMOND = 11,
    kxSHAPE_COUNT = 12,
};

// Quarters of an area, as the hot-spot flags image resources carry in their hint.
enum
{
    kxQUADRANT_TOP_LEFT = 0x81,
    kxQUADRANT_TOP_RIGHT = 0x404,
    kxQUADRANT_BOTTOM_LEFT = 0x110,
    kxQUADRANT_BOTTOM_RIGHT = 0x820,
};

// Which quarter of rect the point lies in (integer halves; with an odd size the last column
// or row lies in none), 0 for none.
int kxGetPointQuadrant(const wxPoint& point, const wxRect& rect);

// The translated name of an outline; "Unknown" outside 0 to 11.
wxString kxGetShapeName(int shapeType);

class CKXNote : public CKXControl
{
public:
    // A Rounded Rectangle Callout of note type 0 at (100, 100, 200, 150).
    CKXNote();
    // A note of the type with its defaults: built-in, then the settings store, then the
    // project's own settings (the project may be null).
    CKXNote(int noteType, CKXProject* project);
    CKXNote(const CKXNote& other);
    // Any object's common part as a rectangle note without adjust values.
    explicit CKXNote(const CKXControl& other);

    int GetKind() const override { return kxCONTROL_NOTE; }
    wxString GetKindName() const override;
    std::unique_ptr<CKXControl> Clone() const override;
    // The part of the outline the text is laid out in.
    wxRect GetContentRect(bool withMargins) const override;
    wxRect OuterRectFromContent(const wxRect& rect, bool withMargins) const override;
    int Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
             int build) override;
    int Save(wxJSONValue& json) const override;
    // Keeps the anchor point (a callout's tip) where it was.
    void FitToText() override;
    int GetTextEditMode() const override;

    virtual int GetShapeType() const { return m_shapeType; }
    // Resets the adjust values to the shape's defaults.
    virtual void SetShapeType(int shapeType);
    virtual int GetNoteType() const { return m_noteType; }
    virtual void SetNoteType(int noteType) { m_noteType = noteType; }
    virtual wxRect GetShapeRect() const { return GetRect(); }
    virtual void SetShapeRect(const wxRect& rect) { SetRect(rect); }
    // Value i as a fraction; 0 for an index the shape does not have.
    virtual double GetAdjust(int i) const;
    // Rounded to thousandths and clamped to the shape's range.
    virtual void SetAdjust(int i, double value);
    // (0, 0) for a handle the shape does not have.
    virtual wxPoint GetHandlePoint(int handle) const;
    // Moves a handle; nothing for a handle the shape does not have.
    virtual void SetHandlePoint(int handle, const wxPoint& point);
    virtual int GetAdjustCount() const { return static_cast<int>(m_adjusts.size()); }
    virtual int GetHandleCount() const;
    virtual void ResetAdjusts();
    virtual int GetShapeAdjustCount() const;
    virtual bool HasValidShape() const;
    // The point that belongs to the action the note explains.
    virtual wxPoint GetAnchorPoint() const;
    // Places the note at a captured action's point inside the captured area; an image
    // callout may swap its picture for one of its group that points the right way. False
    // when the note cannot follow the point. The project may be null.
    virtual bool SnapToPoint(const wxPoint& point, const wxRect& area, CKXProject* project);
    // Thousandths; clamped to the shape's range, ignored for an index it does not have.
    virtual void SetAdjustValue(int i, int value);

    const std::vector<int>& GetAdjustValues() const { return m_adjusts; }

private:
    int m_shapeType = kxSHAPE_ROUNDED_CALLOUT;
    int m_noteType = kxNOTE_SHAPE;
    std::vector<int> m_adjusts;
};
