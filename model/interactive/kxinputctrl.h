// The button (kind 10) and the click, key-stroke and hover area (kind 11): notes with
// interaction settings. An area's note type is its input kind (kxINPUT_*); a capture turns
// recorded clicks and keys into areas whose captions name the item and the input.
#pragma once

#include "model/interactive/kxinputoptions.h"
#include "model/objects/kxnote.h"

class CKXAction;

class CKXButton : public CKXNote
{
public:
    // Rounded rectangle, completion only, submitted on its own.
    CKXButton();
    // A new button with the author's defaults and click sound; the project may be null.
    explicit CKXButton(CKXProject* project);
    CKXButton(const CKXButton& other) = default;

    int GetKind() const override { return kxCONTROL_BUTTON; }
    wxString GetKindName() const override;
    std::unique_ptr<CKXControl> Clone() const override;
    int GetTextEditMode() const override { return kxTEXTEDIT_SINGLELINE; }
    // Rectangle and rounded rectangle only; other shapes are ignored.
    void SetShapeType(int shapeType) override;
};

class CKXInputCtrl : public CKXNote
{
public:
    // Rectangle, graded, submitted on its own; a hover area neither grades nor pauses.
    explicit CKXInputCtrl(int inputKind);
    // A new area with the author's defaults and its default listener; the project may be null.
    CKXInputCtrl(int inputKind, CKXProject* project);
    // A legacy click (type 0) or key-stroke (type 2) object with its answers as listeners.
    explicit CKXInputCtrl(const CKXAction& legacy);
    CKXInputCtrl(const CKXInputCtrl& other) = default;

    int GetKind() const override { return kxCONTROL_INPUT; }
    wxString GetKindName() const override;
    std::unique_ptr<CKXControl> Clone() const override;
    // "Click on [OK] button" and the like, from the caption templates.
    wxString MakeCaptionText() const override;
    // Left click or the space key, for an area without listeners; hover areas get none.
    void CreateDefaultListeners() override;
    void SetShapeType(int shapeType) override;

    int GetInputKind() const { return GetNoteType(); }
};
