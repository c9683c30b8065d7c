// The keyboard and mouse feedback object: a note drawn as a strip of key caps ("Ctrl",
// "Shift", "Alt", "A") and a mouse, standing for the input of a tutorial step. Its JSON is the
// note's with kind 12. The strip's width follows from its height (the size rule below), which
// the properties panel and the canvas keep coupled.
#pragma once

#include "model/objects/kxnote.h"
#include "model/objects/kxnoteoptions.h"

// Width of the strip for a key height: the four keys, five gaps of height / 6 and the mouse.
int kxFeedbackStripWidth(int height);
// The largest key height whose strip fits in the width; at least 1.
int kxFitCountForSize(int width);

class CKXControlFeedback : public CKXNote
{
public:
    // 254 x 36, rectangle shape.
    CKXControlFeedback();
    // With the feedback defaults (duration, show mode, base style) of the settings store and
    // of the project (which may be null); position, text, effects and shape are not taken.
    explicit CKXControlFeedback(CKXProject* project);
    CKXControlFeedback(const CKXControlFeedback& other) = default;

    int GetKind() const override { return kxCONTROL_FEEDBACK; }
    wxString GetKindName() const override;
    std::unique_ptr<CKXControl> Clone() const override;
};

// Under "core.feedback.": style 29, shape 1, until the slide ends, tutorial, practice and
// test; both capture switches off.
class CKXControlFeedbackOptions : public CKXNoteOptions
{
public:
    CKXControlFeedbackOptions();

    void ResetToBuiltIn() override;
    wxString GetConfigPrefix() const override { return "core.feedback."; }

private:
    void ResetFeedback();
};
