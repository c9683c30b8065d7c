/*
 * Assembles a question from a title, answers, buttons and feedback messages, and keeps that tree
 * consistent as parts come and go. The constructor works down the slide area, with buttons along
 * the bottom and messages down the right edge. Parts that carry a letter enter m_answers in
 * AddChildControl and leave it in DetachChildControl; the letter takes up room, so joining can
 * also refit the part and push lower answers and messages away. AddAnswer and AddButton make a
 * part without adding it. Loading turns the refitting off so that stored rectangles stand.
 */
#include "model/interactive/kxquestion.h"

#include <algorithm>

#include <wx/intl.h>

#include "core/kxconfigstable.h"
#include "graphics/render/kxhtmlrenderclient.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/styles/kxtextstyle.h"
#include "platform/json/jsonvalue.h"

namespace {

bool IsNoteOfType(const CKXControl* control, int noteType)
{
    const auto* note = dynamic_cast<const CKXNote*>(control);
    // The kind is checked as well as the class because buttons and input areas are notes too, and
    // an area's note type holds its input kind, which could be mistaken for a note type here. Null
    // gives false.
    return note && control->GetKind() == kxCONTROL_NOTE && note->GetNoteType() == noteType;
}

// The answer type of the groups a question type adds; 0 for answer label notes, -1 for none.
int AddedAnswerType(int questionType)
{
    // Types that answer -1 get nothing from AddAnswer. The result doubles as the sort by which
    // IsAnswerOfSort finds an existing answer to copy the look from.
    switch (questionType) {
    case kxQUESTION_MULTIPLE_CHOICE:
        return kxANSWER_RADIO;
    case kxQUESTION_MULTIPLE_RESPONSE:
        return kxANSWER_CHECKBOX;
    case kxQUESTION_FILL_IN_BLANKS:
        return kxANSWER_TEXT;
    case kxQUESTION_DROPDOWNS:
    case kxQUESTION_MATCHING:
    case 13:
        return kxANSWER_DROPDOWN;
    case kxQUESTION_SEQUENCE:
        return 0;
    default:
        return -1;
    }
}

// Whether a child is one of the answers of the given sort (answer type, 0 for label notes).
bool IsAnswerOfSort(const CKXControl* child, int sort)
{
    if (sort == 0)
        return IsNoteOfType(child, kxNOTE_ANSWER_LABEL);
    const auto* group = dynamic_cast<const CKXAnswerControl*>(child);
    return group && group->GetAnswerType() == sort;
}

bool IsAnswer(const CKXControl* child)
{
    return child->GetKind() == kxCONTROL_ANSWER || IsNoteOfType(child, kxNOTE_ANSWER_LABEL);
}

// Takes the pattern's look: text margins and style, refitted when autofit, and for labels
// the shape too. An input keeps its own shape, as a new one of its kind has it.
void CopyLook(CKXControl& target, const CKXControl& pattern, bool withShape)
{
    auto* note = dynamic_cast<CKXNote*>(&target);
    const auto* patternNote = dynamic_cast<const CKXNote*>(&pattern);
    if (withShape && note && patternNote)
        note->SetShapeType(patternNote->GetShapeType());
    const KXMargins& m = pattern.GetMargins();
    target.SetMargins(m.top, m.left, m.right, m.bottom);
    target.GetStyle().Assign(pattern.GetStyle());
    // Style and margins change the room the text has, so the fit comes after them.
    if (target.GetFlags() & kxCTRL_AUTOFIT)
        target.FitToText();
}

// Makes room for the letter the part gained, so that refitting it keeps the width its own text
// wraps at rather than wrapping the text once more.
void WidenForLetter(CKXControl& part)
{
    const wxString label = part.GetNumberingLabel();
    if (label.empty())
        return;
    // The letter's trailing space counts: collapsed at the end of a line it would not, and the
    // text would lack that much room beside the letter and wrap its last word.
    const wxString page = kxMakeHtmlDocument("<span style=\"visibility:visible;white-space:pre;\">" + label + "</span>",
                                             part.GetStyle().GetText());
    int width = 0, height = 0;
    if (!kxGetHTMLRenderClient().Measure(page, width, height, 2000, false) || width <= 0)
        return;
    // A letter measured 18 wide turns a part of 200 into one of 218, so the text keeps the width
    // it had when the part is then fitted.
    const wxRect r = part.GetRect();
    part.SetSize(wxSize(r.width + width, r.height));
}

} // namespace

// ---- options

CKXQuestionOptions::CKXQuestionOptions() : CKXInputOptions(kxCONTROL_QUESTION, 0, false)
{
    ResetQuestion();
}

void CKXQuestionOptions::ResetToBuiltIn()
{
    // The base reset is not called: ResetQuestion sets each value that ResetInput sets, so a new
    // field there needs its line in ResetQuestion too.
    ResetQuestion();
}

void CKXQuestionOptions::ResetQuestion()
{
    SetRect(wxRect(0, 0, 600, 400));
    SetText(wxString());
    SetDuration(-1);
    SetStyle(-1);
    SetShape(-1);
    SetShowMode(kxSHOW_ALL);
    SetAutofit(false);
    SetMaxAttempts(3);
    SetPoints(1);
    SetGoToNextSlide(false);
    SetHasIncorrect(true);
    SetHasCorrect(true);
    SetHasHint(false);
    SetHasIncomplete(true);
    SetHasTimeout(false);
    SetSnapToAction(false);
    SetGenerateTextFromAction(false);
    SetClickSound(131);
    m_hasBack = m_hasClear = m_hasSkip = false;
    m_hasSubmit = true;
    m_indentation = 10;
    SetEntranceEffect(0, 500, 2);
    SetExitEffect(0, 500, 2);
}

void CKXQuestionOptions::ReadFromConfig(CKXConfigsTableMan* table)
{
    if (!table)
        return;
    CKXInputOptions::ReadFromConfig(table);
    const wxString prefix = GetConfigPrefix();
    // The shared keys were read by the base under the same prefix: "core.quiz.has.correct" is read
    // there, "core.quiz.has.submit" here.
    m_hasBack = table->GetBool(prefix + "has.back", m_hasBack);
    m_hasClear = table->GetBool(prefix + "has.clear", m_hasClear);
    m_hasSkip = table->GetBool(prefix + "has.skip", m_hasSkip);
    m_hasSubmit = table->GetBool(prefix + "has.submit", m_hasSubmit);
    m_indentation = table->GetLong(prefix + "answer_label_indentation", m_indentation);
}

void CKXQuestionOptions::WriteToConfig(CKXConfigsTableMan* table)
{
    if (!table)
        return;
    CKXInputOptions::WriteToConfig(table);
    const wxString prefix = GetConfigPrefix();
    table->SetBool(prefix + "has.back", m_hasBack);
    table->SetBool(prefix + "has.clear", m_hasClear);
    table->SetBool(prefix + "has.skip", m_hasSkip);
    table->SetBool(prefix + "has.submit", m_hasSubmit);
    table->SetLong(prefix + "answer_label_indentation", m_indentation);
}

// ---- construction

CKXQuestionControl::CKXQuestionControl()
{
    SetEventManager(std::make_unique<CKXEventManager>(kxEVALUATE_GRADED, kxSUBMIT_BY_ACTION));
}

CKXQuestionControl::CKXQuestionControl(const CKXQuestionControl& other)
    : CKXCompositeControl(other), m_type(other.m_type), m_nextReportId(other.m_nextReportId)
{
}

CKXQuestionControl::CKXQuestionControl(int type, bool completionOnly, CKXProject* project)
    : m_type(type)
{
    CKXQuestionOptions options;
    kxLoadOptions(options, project);

    SetDuration(options.GetDuration());
    options.ApplyEffects(*this);
    SetShowMode(options.GetShowMode());

    auto manager = std::make_unique<CKXEventManager>(
        completionOnly ? kxEVALUATE_COMPLETION : kxEVALUATE_GRADED, kxSUBMIT_BY_ACTION);
    manager->SetDefaultActions(options.IsGoToNextSlide());
    manager->SetAttempts(options.GetMaxAttempts());
    manager->SetPoints(options.GetPoints());
    // Has to be in place before the messages are made: they ask the manager for its mode and hang
    // their actions on it.
    SetEventManager(std::move(manager));

    wxRect area(0, 0, 640, 480);
    if (project)
        area = wxRect(0, 0, project->GetWidth(), project->GetHeight());
    // On a 640 by 480 project this gives (10,10) sized 620 by 460. A title 40 high then leaves
    // (10,60) sized 620 by 410, and the first answer starts at y 70.
    area.Deflate(10);

    auto title = std::make_unique<CKXNote>(kxNOTE_QUESTION_TITLE, project);
    title->MoveTo(area.GetTopLeft());
    const int titleHeight = title->GetRect().height;
    if (AddChildControl(title.get(), -1) >= 0)
        title.release();
    area.y += titleHeight + 10;
    area.height -= titleHeight + 10;

    // Comes before the buttons, since MakeButton writes this id into the Submit and Clear actions.
    // The messages take 2 to 5.
    SetId(1);

    wxPoint at = area.GetTopLeft() + wxPoint(0, 10);
    // Hands a part over only when the tree accepts it. The raw pointer stays good either way, as a
    // refused part lives until the lambda ends.
    const auto place = [this, &at](std::unique_ptr<CKXControl> part) {
        part->MoveTo(at);
        // Its height once numbered: an answer is fitted again to its text with its letter.
        CKXControl* placed = part.get();
        if (AddChildControl(placed, -1) >= 0)
            part.release();
        at.y += placed->GetRect().height + 10;
    };
    const auto choice = [&](int answerType, const wxString& label) {
        auto group = std::make_unique<CKXAnswerControl>(answerType, project, label);
        group->SetSpacing(options.GetAnswerIndentation());
        group->LayoutParts();
        return group;
    };
    const auto scoredPart = [&](std::unique_ptr<CKXControl> part) {
        // The types that use this are scored through their single input, so points and the part
        // mode go onto the input's own manager, which must exist.
        part->GetEventManager()->SetPoints(options.GetPoints());
        part->GetEventManager()->SetMode(kxEVALUATE_PART);
        place(std::move(part));
    };

    switch (type) {
    case kxQUESTION_MULTIPLE_CHOICE:
    case kxQUESTION_MULTIPLE_RESPONSE:
        for (int i = 0; i < 4; ++i) {
            auto group = choice(type == kxQUESTION_MULTIPLE_CHOICE ? kxANSWER_RADIO
                                                                   : kxANSWER_CHECKBOX,
                                wxString());
            // A fresh question gives its answers the report ids "1" to "4", and the first starts
            // as the correct one.
            TakeReportId(*group);
            if (i == 0)
                group->SetCorrect(true);
            place(std::move(group));
        }
        break;
    case kxQUESTION_TRUE_FALSE: {
        auto yes = choice(kxANSWER_RADIO, _("True"));
        // Fixed ids, 1 for true and 0 for false, leave the running counter untouched.
        yes->SetReportId("1");
        yes->SetCorrect(true);
        place(std::move(yes));
        auto no = choice(kxANSWER_RADIO, _("False"));
        no->SetReportId("0");
        place(std::move(no));
        break;
    }
    case kxQUESTION_FILL_IN_BLANK:
    case kxQUESTION_ESSAY:
        scoredPart(std::make_unique<CKXTextInput>(type == kxQUESTION_ESSAY, project));
        break;
    case kxQUESTION_FILL_IN_BLANKS:
        for (int i = 0; i < 4; ++i) {
            auto group = std::make_unique<CKXAnswerControl>(kxANSWER_TEXT, project, wxString());
            TakeReportId(*group);
            place(std::move(group));
        }
        break;
    case kxQUESTION_DROPDOWN:
        scoredPart(std::make_unique<CKXComboBoxCtrl>(project));
        break;
    case kxQUESTION_DROPDOWNS:
    case kxQUESTION_MATCHING:
        // Drop-down groups take no report id, here as in AddAnswer.
        for (int i = 0; i < 4; ++i)
            place(std::make_unique<CKXAnswerControl>(kxANSWER_DROPDOWN, project, wxString()));
        break;
    case kxQUESTION_SEQUENCE:
        for (int i = 0; i < 4; ++i) {
            auto label = std::make_unique<CKXNote>(kxNOTE_ANSWER_LABEL, project);
            TakeReportId(*label);
            place(std::move(label));
        }
        break;
    default:
        break;
    }

    // Buttons from the bottom-right corner leftwards.
    wxPoint corner = area.GetBottomRight();
    const struct
    {
        int type;
        bool on;
    } buttons[] = {{kxQBUTTON_SUBMIT, options.HasSubmit()},
                   {kxQBUTTON_SKIP, options.HasSkip()},
                   {kxQBUTTON_BACK, options.HasBack()},
                   {kxQBUTTON_CLEAR, options.HasClear()}};
    for (const auto& b : buttons) {
        if (!b.on)
            continue;
        std::unique_ptr<CKXControl> button = MakeButton(b.type, project);
        const wxRect r = button->GetRect();
        // The corners of a wxRect are inclusive, hence the + 1. With the corner at (629,469) a
        // button 80 by 25 goes to (550,445); the next one then ends at 519, which leaves a gap of
        // 30.
        button->MoveTo(wxPoint(corner.x - r.width + 1, corner.y - r.height + 1));
        corner.x -= r.width + 30;
        if (AddChildControl(button.get(), -1) >= 0)
            button.release();
    }

    // Feedback messages down the right edge, each shown by its scoring event.
    const bool graded = GetEventManager()->GetMode() != kxEVALUATE_COMPLETION;
    // A completion-only question has no right or wrong, so the correct and incorrect messages drop
    // out whatever the options say.
    const struct
    {
        bool on;
        int noteType, id, event;
        const char* value;
    } messages[] = {
        {graded && options.HasCorrect(), kxNOTE_CORRECT, 2, kxEVENT_CORRECT, ""},
        {graded && options.HasIncorrect(), kxNOTE_INCORRECT, 3, kxEVENT_INCORRECT, "-2"},
        {type != kxQUESTION_SEQUENCE && options.HasIncomplete(), kxNOTE_INCOMPLETE, 4,
         kxEVENT_INCOMPLETE, ""},
        {options.HasTimeout(), kxNOTE_TIMEOUT, 5, kxEVENT_TIMEOUT, ""},
    };
    wxPoint right = area.GetTopRight();
    for (const auto& m : messages) {
        if (!m.on)
            continue;
        auto note = std::make_unique<CKXNote>(m.noteType, project);
        note->SetId(m.id);
        const wxRect r = note->GetRect();
        note->MoveTo(wxPoint(right.x - r.width + 1, right.y));
        right.y += r.height + 10;
        CKXNote* shown = note.get();
        // A refused message is destroyed at the end of this pass, so no action may be made that
        // points at it.
        if (AddChildControl(note.get(), -1) < 0)
            continue;
        note.release();
        GetEventManager()->AddShowHideAction(shown, m.event, m.value, true);
    }
}

wxString CKXQuestionControl::GetKindName() const
{
    return _("Question");
}

std::unique_ptr<CKXControl> CKXQuestionControl::Clone() const
{
    return std::make_unique<CKXQuestionControl>(*this);
}

void CKXQuestionControl::TakeReportId(CKXControl& part)
{
    // Counts before use, so the field holds the last number given and a new question starts at
    // "1". Removing an answer does not lower the counter, so its id is not handed out again.
    ++m_nextReportId;
    part.SetReportId(wxString::Format("%d", m_nextReportId));
}

// ---- parts made on request

std::unique_ptr<CKXControl> CKXQuestionControl::MakeButton(int buttonType,
                                                           CKXProject* project) const
{
    auto button = std::make_unique<CKXButton>(project);
    if (!button->GetEventManager())
        button->SetEventManager(
            std::make_unique<CKXEventManager>(kxEVALUATE_COMPLETION, kxSUBMIT_AUTO));
    // Per type: the click's action and its Int, the place from the right, the caption.
    const struct
    {
        int actionType, value, k;
        const char* text;
    } rows[] = {
        {kxSACTION_CLEAR_INPUT, GetId(), 4, wxTRANSLATE("Clear")},
        {kxSACTION_GO_BACKWARD, 1, 3, wxTRANSLATE("Back")},
        {kxSACTION_GO_FORWARD, 1, 2, wxTRANSLATE("Skip")},
        {kxSACTION_SUBMIT, GetId(), 1, wxTRANSLATE("Submit")},
    };
    // The rows are indexed by type - 1, so the button type constants have to run from 1 in the
    // order of the table.
    const bool known = buttonType >= kxQBUTTON_CLEAR && buttonType <= kxQBUTTON_SUBMIT;
    const int actionType = known ? rows[buttonType - 1].actionType : 0;
    const int value = known ? rows[buttonType - 1].value : 0;
    const int k = known ? rows[buttonType - 1].k : 0;
    // wxTRANSLATE in the table just marks the text for translation; the lookup happens here, in
    // the language current when the button is made.
    const wxString text = known ? wxGetTranslation(rows[buttonType - 1].text) : wxString();
    if (actionType) {
        auto action = std::make_unique<CKXSAction>();
        std::unique_ptr<CKXSActionData> data = std::make_unique<CKXSActionDataInt>(value);
        action->SetData(data, actionType);
        button->GetEventManager()->FindOrAddListener(kxEVENT_COMPLETE, wxString())->AddAction(
            std::move(action));
        button->SetPlainText(text);
    }
    wxRect r = button->GetRect();
    r.width = std::max(r.width, 70);
    const wxPoint origin = GetRect().GetTopLeft();
    r.x = origin.x - k * (r.width + 30) + 31;
    r.y = origin.y + 1 - r.height;
    button->SetRect(r);
    return button;
}

std::unique_ptr<CKXControl> CKXQuestionControl::AddButton(int buttonType)
{
    if (!GetSlide())
        return nullptr;
    return MakeButton(buttonType, GetSlide()->GetProject());
}

std::unique_ptr<CKXControl> CKXQuestionControl::AddAnswer()
{
    const int sort = AddedAnswerType(m_type);
    if (!GetSlide() || sort < 0)
        return nullptr;
    CKXProject* project = GetSlide()->GetProject();
    const CKXControl* pattern = nullptr;
    // The first answer of the same sort becomes the pattern; without one the new part keeps the
    // defaults.
    for (const CKXControl* child : GetChildList())
        if (!pattern && IsAnswerOfSort(child, sort))
            pattern = child;

    std::unique_ptr<CKXControl> part;
    if (sort == 0) {
        part = std::make_unique<CKXNote>(kxNOTE_ANSWER_LABEL, project);
        if (pattern)
            CopyLook(*part, *pattern, true);
    } else {
        auto group = std::make_unique<CKXAnswerControl>(sort, project, wxString());
        if (sort == kxANSWER_RADIO || sort == kxANSWER_CHECKBOX) {
            CKXQuestionOptions options;
            kxLoadOptions(options, project);
            group->SetSpacing(options.GetAnswerIndentation());
            group->LayoutParts();
        }
        if (const auto* like = dynamic_cast<const CKXAnswerControl*>(pattern)) {
            if (group->GetLabel() && like->GetLabel())
                CopyLook(*group->GetLabel(), *like->GetLabel(), true);
            if (group->GetInput() && like->GetInput()) {
                CopyLook(*group->GetInput(), *like->GetInput(), false);
                // A toggle takes its size from its (new) style's image again.
                if (group->GetInput()->GetKind() == kxCONTROL_TOGGLE) {
                    group->GetInput()->SetSize(wxSize(0, 0));
                    // The result is not needed; the call settles the size before LayoutParts
                    // places the parts.
                    group->GetInput()->GetRect();
                }
            }
            group->SetSpacing(like->GetSpacing());
            group->LayoutParts();
        }
        part = std::move(group);
    }

    // The start value serves a question without answers: the part then goes to (10,10). With an
    // answer at (10,180) that is 20 high, the lowest bottom is 199 and the new part goes to y 209.
    wxPoint lowest(10, 0);
    for (const CKXControl* child : GetChildList()) {
        if (!IsAnswer(child))
            continue;
        const wxPoint corner = child->GetRect().GetBottomLeft();
        if (corner.y > lowest.y)
            lowest = corner;
    }
    part->MoveTo(wxPoint(lowest.x, lowest.y + 10));
    if (sort != kxANSWER_DROPDOWN)
        TakeReportId(*part);
    return part;
}

// ---- queries

bool CKXQuestionControl::CanAddAnswer() const
{
    switch (m_type) {
    case kxQUESTION_TRUE_FALSE:
    case kxQUESTION_FILL_IN_BLANK:
    case kxQUESTION_ESSAY:
    case kxQUESTION_DROPDOWN:
    case 14:
        return false;
    default:
        return m_type >= 1 && m_type <= 16;
    }
}

bool CKXQuestionControl::AcceptsChildKind(int kind) const
{
    const CKXEventManager* manager = GetEventManager();
    const bool completionOnly = manager && manager->GetMode() == kxEVALUATE_COMPLETION;
    switch (kind) {
    case kxCONTROL_BUTTON:
        return true;
    case kxCONTROL_COMBOBOX:
        return m_type != kxQUESTION_SEQUENCE;
    case kxCONTROL_TOGGLE:
    case kxCONTROL_QUESTION:
        return !completionOnly;
    case kxCONTROL_TEXTINPUT: {
        // Without a manager the count is taken as -1, which passes. A graded question with 3
        // attempts takes a text input; with 1 attempt it does not.
        const int attempts = manager ? manager->GetAttempts() : -1;
        return !completionOnly && attempts != 0 && attempts != 1;
    }
    default:
        return false;
    }
}

bool CKXQuestionControl::IsScoredByQuestion() const
{
    // The three types left out have one input with points of its own, set by scoredPart in the
    // constructor; FindInput looks for that input.
    return m_type != kxQUESTION_FILL_IN_BLANK && m_type != kxQUESTION_ESSAY &&
           m_type != kxQUESTION_DROPDOWN;
}

CKXControl* CKXQuestionControl::FindInput() const
{
    int kind = -1;
    if (m_type == kxQUESTION_FILL_IN_BLANK || m_type == kxQUESTION_ESSAY)
        kind = kxCONTROL_TEXTINPUT;
    else if (m_type == kxQUESTION_DROPDOWN)
        kind = kxCONTROL_COMBOBOX;
    for (CKXControl* child : GetChildList())
        if (child->GetKind() == kind)
            return child;
    return nullptr;
}

int CKXQuestionControl::CollectToggles(std::vector<CKXToggleControl*>& list) const
{
    // Emptied before the type check, so the caller does not keep toggles from an earlier call. The
    // range test relies on multiple choice having the lowest and true/false the highest constant
    // of the three toggle types.
    list.clear();
    if (m_type < kxQUESTION_MULTIPLE_CHOICE || m_type > kxQUESTION_TRUE_FALSE)
        return 0;
    for (CKXControl* child : GetChildList()) {
        const auto* group = dynamic_cast<const CKXAnswerControl*>(child);
        if (!group || (group->GetAnswerType() != kxANSWER_RADIO &&
                       group->GetAnswerType() != kxANSWER_CHECKBOX))
            continue;
        if (auto* toggle = dynamic_cast<CKXToggleControl*>(group->GetInput()))
            list.push_back(toggle);
    }
    return static_cast<int>(list.size());
}

// ---- tree

CKXControl* CKXQuestionControl::NumberedPart(CKXControl* child) const
{
    // Picks the part of an answer that carries the letter: the label of a choice, the input of a
    // matching row. AddChildControl and DetachChildControl both ask here, so the result for an
    // answer must not change in between, or the list would keep a pointer to a part that left.
    const auto* group = dynamic_cast<const CKXAnswerControl*>(child);
    if (!group)
        return nullptr;
    if (m_type == kxQUESTION_MULTIPLE_CHOICE || m_type == kxQUESTION_MULTIPLE_RESPONSE)
        return group->GetLabel();
    if (m_type == kxQUESTION_MATCHING)
        return group->GetInput();
    return nullptr;
}

int CKXQuestionControl::AddChildControl(CKXControl* control, int index)
{
    const int at = CKXCompositeControl::AddChildControl(control, index);
    if (at < 0)
        return at;
    CKXControl* part = NumberedPart(control);
    if (!part)
        return at;
    // The part must be in the list before the refit, because WidenForLetter asks it for its label.
    m_answers.Add(part);
    // It was fitted before it had its letter, which then wraps its text or clips it.
    if (m_loading || !(part->GetFlags() & kxCTRL_AUTOFIT))
        return at;
    // Widen, fit, lay out, then push apart: each step works on the size the one before it left.
    WidenForLetter(*part);
    part->FitToText();
    if (auto* group = dynamic_cast<CKXAnswerControl*>(control))
        group->LayoutParts();
    KeepAnswersApart();
    return at;
}

wxString CKXQuestionControl::NumberingLabelOf(const CKXControl* part) const
{
    return m_answers.GetLabel(part);
}

bool CKXQuestionControl::KeepAnswersApart()
{
    // The rectangles are copies: the original tops decide which answer is above which, even after
    // some have been pushed.
    std::vector<std::pair<CKXControl*, wxRect>> answers;
    for (CKXControl* child : GetChildList())
        if (IsAnswer(child))
            answers.emplace_back(child, child->GetRect());
    std::stable_sort(answers.begin(), answers.end(), [](const auto& a, const auto& b) {
        return a.second.y != b.second.y ? a.second.y < b.second.y : a.second.x < b.second.x;
    });
    bool moved = false;
    // The topmost answer stays and the others move down at most. Say three, each 30 high, start at
    // y 100, 140 and 180, and the first grows to 50: it ends at 149, the second goes to 160 and
    // ends at 189, and the third goes to 200.
    for (std::size_t i = 1; i < answers.size(); ++i) {
        const wxRect was = answers[i].second;
        int top = was.y;
        // Pushing it below one answer can put it onto another further down.
        for (bool again = true; again;) {
            // Each round that repeats has moved the top further down, so the loop ends.
            again = false;
            for (std::size_t j = 0; j < i; ++j) {
                const wxRect above = answers[j].first->GetRect();
                const bool sideBySide = above.GetRight() < was.x || was.GetRight() < above.x;
                // Not in the way: an answer that did not start higher, one in another column, or
                // one whose bottom is already above the top being tried.
                if (answers[j].second.y >= was.y || sideBySide || top > above.GetBottom())
                    continue;
                top = above.GetBottom() + 1 + 10;
                again = true;
            }
        }
        if (top != was.y) {
            answers[i].first->MoveBy(0, top - was.y);
            moved = true;
        }
    }
    // The messages are checked first, so that a moved answer does not short-circuit the call.
    return KeepMessagesOffAnswers() || moved;
}

bool CKXQuestionControl::KeepMessagesOffAnswers()
{
    std::vector<wxRect> taken;
    std::vector<CKXControl*> messages;
    int lowest = 0;
    for (CKXControl* child : GetChildList()) {
        lowest = std::max(lowest, child->GetRect().GetBottom());
        const auto* note = dynamic_cast<const CKXNote*>(child);
        const int type = note ? note->GetNoteType() : -1;
        if (type == kxNOTE_CORRECT || type == kxNOTE_INCORRECT || type == kxNOTE_INCOMPLETE || type == kxNOTE_TIMEOUT)
            messages.push_back(child);
        else if (IsAnswer(child) || child->GetKind() == kxCONTROL_BUTTON)
            taken.push_back(child->GetRect());
    }
    std::stable_sort(messages.begin(), messages.end(),
                     [](const CKXControl* a, const CKXControl* b) { return a->GetRect().y < b->GetRect().y; });
    bool moved = false;
    for (CKXControl* message : messages) {
        // A message 40 high at y 100 that meets an answer ending at 149 is tried at 160, where it
        // ends at 199. If the question's lowest part ends at 180, the message stays at 100.
        wxRect r = message->GetRect();
        for (bool again = true; again;) {
            // A hit puts the rectangle past the bottom of what it met, so it moves down each time
            // and the search ends.
            again = false;
            for (const wxRect& t : taken)
                if (r.Intersects(t)) {
                    r.y = t.GetBottom() + 1 + 10;
                    again = true;
                }
        }
        // Only within the question's own reach: below its last part it would leave the slide.
        if (r.y != message->GetRect().y && r.GetBottom() <= lowest) {
            message->MoveBy(0, r.y - message->GetRect().y);
            moved = true;
        }
        // Added whether moved or not, so the next message tries to keep clear of it.
        taken.push_back(message->GetRect());
    }
    return moved;
}

int CKXQuestionControl::DetachChildControl(CKXControl* control)
{
    // The control still exists after leaving the list, since the caller owns it now, so its
    // numbered part can be looked up.
    const int at = CKXCompositeControl::DetachChildControl(control);
    if (at >= 0)
        if (CKXControl* part = NumberedPart(control))
            m_answers.Remove(part);
    return at;
}

int CKXQuestionControl::CollectSelected(KXControlList& list, int mode)
{
    if (mode != 2)
        return CKXCompositeControl::CollectSelected(list, mode);
    if (!IsSelected())
        return 0;
    KXControlList others, answers;
    int answerCount = 0;
    for (CKXControl* child : GetChildList()) {
        const int kind = child->GetKind();
        if (child->IsSelected() && (IsNoteOfType(child, kxNOTE_QUESTION_TITLE) ||
                                    kind == kxCONTROL_TEXTINPUT || kind == kxCONTROL_COMBOBOX)) {
            // A selected title or input stands for the whole question, so anything gathered so far
            // is dropped.
            list.push_back(this);
            return 1;
        }
        if (IsAnswer(child)) {
            ++answerCount;
            if (child->IsSelected())
                answers.push_back(child);
        } else {
            child->CollectSelected(others, 2);
        }
    }
    // A question keeps at least two answers.
    while (!answers.empty() && answerCount - static_cast<int>(answers.size()) < 2)
        answers.pop_back();
    // With four answers and three selected, the last selected one is dropped and two are listed.
    // With two answers and one selected, none is left, and the question lists itself unless other
    // children were gathered.
    others.insert(others.end(), answers.begin(), answers.end());
    if (others.empty()) {
        list.push_back(this);
        return 1;
    }
    list.insert(list.end(), others.begin(), others.end());
    return static_cast<int>(others.size());
}

// ---- JSON

int CKXQuestionControl::Save(wxJSONValue& json) const
{
    json["type"] = m_type;
    json["next_answer_reportid"] = m_nextReportId;
    CKXCompositeControl::Save(json);
    return 0;
}

int CKXQuestionControl::Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
                             int build)
{
    // Checked before anything changes, so data without a type leaves the question as it was.
    if (!json.ItemAt("type").IsValid())
        return kxERR_STYLE_JSON;
    m_type = json.ItemAt("type").AsInt();
    // The children go, and with them the parts the list pointed at.
    const std::vector<CKXControl*> numbered = m_answers.GetMembers();
    // Walks a copy because each Remove alters the list itself. The base deletes the children
    // without going through DetachChildControl, so their pointers have to be taken out here.
    for (CKXControl* part : numbered)
        m_answers.Remove(part);
    m_nextReportId = 0;
    json.ItemAt("next_answer_reportid").AsInt(m_nextReportId);
    // While this is set, AddChildControl numbers the parts but leaves sizes and places as stored.
    m_loading = true;
    const int result = CKXCompositeControl::Load(json, project, major, minor, build);
    m_loading = false;
    return result;
}

CKXQuestionControl* kxFindParentQuestion(CKXControl* control)
{
    // Starts with the control itself, so a question returns itself, and null gives null.
    for (; control; control = control->GetParent())
        if (control->GetKind() == kxCONTROL_QUESTION)
            return static_cast<CKXQuestionControl*>(control);
    return nullptr;
}

std::vector<std::pair<CKXControl*, wxRect>> kxAnswerPartRects(const CKXQuestionControl& question)
{
    std::vector<std::pair<CKXControl*, wxRect>> parts;
    for (CKXControl* child : question.GetChildList()) {
        // An answer group is replaced by its parts, one level deep; a child without a list of its
        // own stands for itself. The rectangles are copies and do not follow later moves.
        if (KXControlList* inner = child->GetChildren())
            for (CKXControl* part : *inner)
                parts.emplace_back(part, part->GetRect());
        else
            parts.emplace_back(child, child->GetRect());
    }
    return parts;
}

std::vector<std::pair<CKXControl*, wxRect>> kxLabelPartRects(CKXControl& label)
{
    // The search starts at the parent. Outside a question the label and its siblings are taken,
    // and a label without a parent comes alone.
    if (const CKXQuestionControl* question = kxFindParentQuestion(label.GetParent()))
        return kxAnswerPartRects(*question);
    std::vector<std::pair<CKXControl*, wxRect>> parts;
    if (KXControlList* siblings = label.GetParent() ? label.GetParent()->GetChildren() : nullptr)
        for (CKXControl* part : *siblings)
            parts.emplace_back(part, part->GetRect());
    else
        parts.emplace_back(&label, label.GetRect());
    return parts;
}

bool kxLayOutAroundLabel(CKXControl* label)
{
    auto* group = label ? dynamic_cast<CKXAnswerControl*>(label->GetParent()) : nullptr;
    // Just the label of an answer group counts; its input, a loose note or null gives false.
    if (!group || group->GetLabel() != label)
        return false;
    // The parts are centred on each other: a label grown by lines would reach above where its
    // answer began, onto the answer above, which then sorts below it. The answer keeps its top
    // and grows downward, where the answers below make room.
    const int top = group->GetRect().y;
    group->LayoutParts();
    // For an input 20 high at y 100, a label grown from 20 to 60 starts at 80 once centred; rose
    // is then 20 and the group goes back to 100.
    if (const int rose = top - group->GetRect().y; rose != 0)
        group->MoveBy(0, rose);
    // Runs after the group is back at its top, because the pushing apart orders the answers by
    // their tops.
    if (CKXQuestionControl* question = kxFindParentQuestion(group))
        question->KeepAnswersApart();
    return true;
}
