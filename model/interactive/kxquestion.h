// A quiz question (kind 7): a composite of a title note, the answer parts of its question
// type, navigation buttons and feedback messages. A new question builds and lays all of these
// out from the author's question defaults and wires its buttons and messages to its own
// scoring events; the ids it gives itself (1) and its messages (2 to 5) are local to it and
// follow any renumbering of the tree.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "model/interactive/kxcontrolcomposite.h"
#include "model/interactive/kxinputoptions.h"
#include "model/objects/kxanswerlist.h"

class CKXToggleControl;

// Question types.
enum
{
    kxQUESTION_MULTIPLE_CHOICE = 1,
    kxQUESTION_MULTIPLE_RESPONSE = 2,
    kxQUESTION_TRUE_FALSE = 3,
    kxQUESTION_FILL_IN_BLANK = 4,
    kxQUESTION_FILL_IN_BLANKS = 5,
    kxQUESTION_ESSAY = 6,
    kxQUESTION_EMPTY = 7,
    kxQUESTION_DROPDOWN = 8,
    kxQUESTION_DROPDOWNS = 9,
    kxQUESTION_SEQUENCE = 10,
    kxQUESTION_MATCHING = 11,
};

// Button types of CKXQuestionControl::AddButton.
enum
{
    kxQBUTTON_CLEAR = 1,
    kxQBUTTON_BACK = 2,
    kxQBUTTON_SKIP = 3,
    kxQBUTTON_SUBMIT = 4,
};

// The question defaults under "core.quiz.": those of interactive objects plus which buttons
// a new question gets and the gap between a choice's toggle and its label.
class CKXQuestionOptions : public CKXInputOptions
{
public:
    CKXQuestionOptions();

    void ReadFromConfig(CKXConfigsTableMan* table) override;
    void WriteToConfig(CKXConfigsTableMan* table) override;
    void ResetToBuiltIn() override;

    bool HasBack() const { return m_hasBack; }
    void SetHasBack(bool on) { m_hasBack = on; }
    bool HasClear() const { return m_hasClear; }
    void SetHasClear(bool on) { m_hasClear = on; }
    bool HasSkip() const { return m_hasSkip; }
    void SetHasSkip(bool on) { m_hasSkip = on; }
    bool HasSubmit() const { return m_hasSubmit; }
    void SetHasSubmit(bool on) { m_hasSubmit = on; }
    int GetAnswerIndentation() const { return m_indentation; }
    void SetAnswerIndentation(int gap) { m_indentation = gap; }

private:
    void ResetQuestion();

    bool m_hasBack = false;
    bool m_hasClear = false;
    bool m_hasSkip = false;
    bool m_hasSubmit = true;
    int m_indentation = 10;
};

class CKXQuestionControl : public CKXCompositeControl
{
public:
    // An empty question of type 0, graded by a Submit action; what the factory reads into.
    CKXQuestionControl();
    // A complete new question; completionOnly grades it without right or wrong. The project
    // (may be null) gives the slide size, its own defaults and the base styles.
    CKXQuestionControl(int type, bool completionOnly, CKXProject* project);
    // The answer list of the copy starts empty.
    CKXQuestionControl(const CKXQuestionControl& other);

    int GetKind() const override { return kxCONTROL_QUESTION; }
    wxString GetKindName() const override;
    std::unique_ptr<CKXControl> Clone() const override;
    // kxERR_STYLE_JSON without "type".
    int Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
             int build) override;
    int Save(wxJSONValue& json) const override;
    // As the composite's, keeping the answer list in step.
    int AddChildControl(CKXControl* control, int index) override;
    int DetachChildControl(CKXControl* control) override;
    // Mode 2 (delete): a selected title, text box or drop-down box stands for the whole
    // question, and at least two answers are always left.
    int CollectSelected(KXControlList& list, int mode) override;
    // The letter of an answer part ("A) "), which its renderer draws before its text.
    wxString NumberingLabelOf(const CKXControl* part) const override;

    // A new answer like the existing ones, below them, not added; null on no slide or for a
    // type without added answers.
    std::unique_ptr<CKXControl> AddAnswer();
    // A new Clear, Back, Skip or Submit button, not added; null on no slide.
    std::unique_ptr<CKXControl> AddButton(int buttonType);
    bool CanAddAnswer() const;
    // Whether the author may add an object of the kind to the question.
    bool AcceptsChildKind(int kind) const;
    // False where the single text box or drop-down box keeps its own scoring.
    bool IsScoredByQuestion() const;
    // The single text box or drop-down box of types 4, 6 and 8; null otherwise.
    CKXControl* FindInput() const;
    // The toggles of the choice answers of types 1 to 3, in child order; list is emptied first.
    int CollectToggles(std::vector<CKXToggleControl*>& list) const;
    // Moves every answer that overlaps one above it down to 10 below that one, as answers
    // are laid out one under the other, then the feedback messages off the answers; true when
    // any moved.
    bool KeepAnswersApart();
    // Moves each feedback message that lies over an answer, a button or a message above it down
    // to 10 below that one, where the question's parts still reach so far; true when any moved.
    bool KeepMessagesOffAnswers();

    int GetQuestionType() const { return m_type; }
    int GetNextAnswerReportId() const { return m_nextReportId; }
    const CKXAnswerList& GetAnswerList() const { return m_answers; }
    CKXAnswerList& GetAnswerList() { return m_answers; }

private:
    // A button of the type with its action, text and position relative to the question.
    std::unique_ptr<CKXControl> MakeButton(int buttonType, CKXProject* project) const;
    // Gives the part the next report id.
    void TakeReportId(CKXControl& part);
    // The group's part that the answer list shows for this question type, or null.
    CKXControl* NumberedPart(CKXControl* child) const;

    int m_type = 0;
    int m_nextReportId = 0;
    // While loading, answers keep the geometry they were stored with.
    bool m_loading = false;
    CKXAnswerList m_answers;
};

// The object itself when it is a question, else its nearest question ancestor, else null.
CKXQuestionControl* kxFindParentQuestion(CKXControl* control);

// Where every part of the question's answers stands (an answer group's parts, any other child
// whole), taken before a change to record what the change moved.
std::vector<std::pair<CKXControl*, wxRect>> kxAnswerPartRects(const CKXQuestionControl& question);

// Where the parts a refit of an answer's label may move stand: every answer part of its
// question, outside a question the parts of its answer, and the label alone when it has no
// parent.
std::vector<std::pair<CKXControl*, wxRect>> kxLabelPartRects(CKXControl& label);

// After the label of an answer changed size: the label beside its button again and, in a
// question, the answers below it moved clear of it. False when the object labels no answer and
// nothing moved.
bool kxLayOutAroundLabel(CKXControl* label);
