// The defaults of new notes of one note type: the per-kind defaults plus the shape and the two
// switches for notes made from captured actions. Kept under the note type's own prefix.
#pragma once

#include "model/objects/kxcontroloptions.h"

class CKXNoteOptions : public CKXControlOptions
{
public:
    // Starts with the type's built-in values.
    explicit CKXNoteOptions(int noteType);

    // The base record, then "<prefix>shape", "<prefix>snap_to_action" and
    // "<prefix>generate_text_from_action"; a missing key keeps the current value.
    void ReadFromConfig(CKXConfigsTableMan* table) override;
    void WriteToConfig(CKXConfigsTableMan* table) override;
    void ResetToBuiltIn() override;
    // The Text Caption (2) lives under "core.note.hilight." and the Highlight (3) under
    // "core.note.textcap.": stored settings use these keys.
    wxString GetConfigPrefix() const override;

    int GetNoteType() const { return m_noteType; }
    bool IsSnapToAction() const { return m_snapToAction; }
    void SetSnapToAction(bool snap) { m_snapToAction = snap; }
    bool IsGenerateTextFromAction() const { return m_generateText; }
    void SetGenerateTextFromAction(bool generate) { m_generateText = generate; }
    int GetShape() const { return m_shape; }
    void SetShape(int shapeType) { m_shape = shapeType; }

private:
    // This class's own built-in values, safe to call while constructing.
    void ResetNote();

    bool m_snapToAction = false;
    bool m_generateText = false;
    int m_shape = 1;
    int m_noteType;
};
