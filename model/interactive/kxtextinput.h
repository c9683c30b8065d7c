// The text box (kind 8): a note into which the viewer types an answer. Its accepted answers
// are listeners of its event manager (single-line 13 or multi-line 14, value = the text).
// The low flag bits say how it behaves: password, multi-line, retain text, case sensitive.
#pragma once

#include "model/objects/kxnote.h"

class CKXAction;

class CKXTextInput : public CKXNote
{
public:
    // Retain text and case sensitive on, rounded rectangle, margins 3, graded and submitted
    // by Enter; what the factory reads into.
    explicit CKXTextInput(bool multiLine);
    // A new box with the author's defaults; the project may be null.
    CKXTextInput(bool multiLine, CKXProject* project);
    // The text-entry legacy object with its answers as single-line listeners.
    explicit CKXTextInput(const CKXAction& legacy);
    CKXTextInput(const CKXTextInput& other) = default;

    int GetKind() const override { return kxCONTROL_TEXTINPUT; }
    wxString GetKindName() const override;
    std::unique_ptr<CKXControl> Clone() const override;
    wxString MakeCaptionText() const override;
    void CreateDefaultListeners() override;
    int GetTextEditMode() const override;
    // Rectangle and rounded rectangle only; other shapes are ignored.
    void SetShapeType(int shapeType) override;

    // Only while multi-line is off.
    bool IsPassword() const;
    // False, and no change, when asked to turn on for a multi-line box.
    bool SetPassword(bool on);
    bool IsMultiLine() const { return (GetFlags() & kxCTRL_TEXT_MULTILINE) != 0; }
    void SetMultiLine(bool on) { SetBit(kxCTRL_TEXT_MULTILINE, on); }
    bool IsRetainText() const { return (GetFlags() & kxCTRL_TEXT_RETAIN) != 0; }
    void SetRetainText(bool on) { SetBit(kxCTRL_TEXT_RETAIN, on); }
    bool IsCaseSensitive() const { return (GetFlags() & kxCTRL_TEXT_CASESENSITIVE) != 0; }
    void SetCaseSensitive(bool on) { SetBit(kxCTRL_TEXT_CASESENSITIVE, on); }

    // The expected answer: the first multi-line or single-line listener's value.
    wxString GetAnswer() const;
    // How much of the answer shows at a time of the slide when it is typed evenly from the
    // end of the entrance effect to 500 ms before the exit effect (or the end); -1 for all.
    // Counts characters (code points).
    int GetTypedLength(wxInt64 time) const;

private:
    void SetBit(std::uint32_t bit, bool on)
    {
        SetFlags(on ? GetFlags() | bit : GetFlags() & ~bit);
    }
};
