// The defaults of new interactive objects (text boxes, buttons, click, key-stroke and hover
// areas; questions and toggles through their own classes): the note defaults plus scoring,
// the default action, which feedback messages to make and the click sound. Each kind keeps
// them under its own prefix ("core.input.text.", "core.button.", ...).
#pragma once

#include "model/objects/kxnoteoptions.h"

class CKXNote;
class CKXProject;

// Input kinds of click and key-stroke areas (the note type of CKXInputCtrl).
enum
{
    kxINPUT_MOUSE_CLICK = 1,
    kxINPUT_KEY_STROKE = 2,
    kxINPUT_MOUSE_HOVER = 3,
};

class CKXInputOptions : public CKXNoteOptions
{
public:
    // objectKind: kxCONTROL_TEXTINPUT, kxCONTROL_BUTTON, kxCONTROL_INPUT (with the input
    // kind) or kxCONTROL_QUESTION; multiLine only for text boxes.
    CKXInputOptions(int objectKind, int inputKind, bool multiLine);

    // The note keys, then the scoring, action, message and sound keys under the prefix.
    void ReadFromConfig(CKXConfigsTableMan* table) override;
    void WriteToConfig(CKXConfigsTableMan* table) override;
    void ResetToBuiltIn() override;
    wxString GetConfigPrefix() const override;

    int GetInputKind() const { return m_inputKind; }
    bool IsMultiLine() const { return m_multiLine; }
    int GetMaxAttempts() const { return m_maxAttempts; }
    void SetMaxAttempts(int attempts) { m_maxAttempts = attempts; }
    int GetPoints() const { return m_points; }
    void SetPoints(int points) { m_points = points; }
    bool IsGoToNextSlide() const { return m_goToNext; }
    void SetGoToNextSlide(bool go) { m_goToNext = go; }
    bool HasIncorrect() const { return m_hasIncorrect; }
    void SetHasIncorrect(bool on) { m_hasIncorrect = on; }
    bool HasCorrect() const { return m_hasCorrect; }
    void SetHasCorrect(bool on) { m_hasCorrect = on; }
    bool HasHint() const { return m_hasHint; }
    void SetHasHint(bool on) { m_hasHint = on; }
    bool HasIncomplete() const { return m_hasIncomplete; }
    void SetHasIncomplete(bool on) { m_hasIncomplete = on; }
    bool HasTimeout() const { return m_hasTimeout; }
    void SetHasTimeout(bool on) { m_hasTimeout = on; }
    int GetClickSound() const { return m_clickSound; }
    void SetClickSound(int resourceId) { m_clickSound = resourceId; }

private:
    // This class's own reset, safe to call while constructing.
    void ResetInput();

    int m_objectKind;
    int m_inputKind;
    bool m_multiLine;
    int m_maxAttempts = 3;
    int m_points = 1;
    bool m_goToNext = false;
    bool m_hasIncorrect = true;
    bool m_hasCorrect = true;
    bool m_hasHint = false;
    bool m_hasIncomplete = false;
    bool m_hasTimeout = false;
    int m_clickSound = 131;
};

// Applies the defaults every new interactive note takes from its options: rectangle,
// duration, effects (only when allowed and of a type other than 0), rich text, shape (0 or 1
// only), show mode, base style and autofit (fitting the text when asked).
void kxApplyInputDefaults(CKXNote& note, const CKXInputOptions& options, CKXProject* project,
                          bool withEffects, bool fitToText);
// Options of the kind reset and read from the settings store, then from the project.
void kxLoadOptions(CKXControlOptions& options, CKXProject* project);
