/*
 * Holds the defaults a new interactive object starts from and copies them onto a note. Values
 * arrive in layers: ResetInput gives the built-in ones for the kind, then kxLoadOptions lets the
 * stored settings and last the project's table override them. kxApplyInputDefaults writes the
 * result to the object. Reading and writing share one key prefix, which depends on the object kind
 * and, for areas, the input kind.
 */
#include "model/interactive/kxinputoptions.h"

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/styles/kxstyle.h"

CKXInputOptions::CKXInputOptions(int objectKind, int inputKind, bool multiLine)
    : CKXNoteOptions(-1), m_objectKind(objectKind), m_inputKind(inputKind), m_multiLine(multiLine)
{
    // ResetToBuiltIn is virtual, so the constructor uses this non-virtual part, which needs the
    // kind members already set by the initializer list.
    ResetInput();
}

void CKXInputOptions::ResetToBuiltIn()
{
    CKXNoteOptions::ResetToBuiltIn();
    ResetInput();
}

void CKXInputOptions::ResetInput()
{
    // Common values come first and the kinds below change what differs, so a kind without a
    // branch, such as a question, keeps these.
    SetRect(wxRect(10, 10, 120, 40));
    SetText(wxString());
    SetAutofit(false);
    SetStyle(0);
    SetShape(kxSHAPE_ROUNDED_RECTANGLE);
    SetDuration(1000);
    SetShowMode(kxSHOW_ALL);
    m_maxAttempts = 3;
    m_points = 1;
    m_goToNext = false;
    m_hasIncorrect = true;
    m_hasCorrect = true;
    m_hasHint = false;
    m_hasIncomplete = false;
    m_hasTimeout = false;
    m_clickSound = 131;

    // Has to run after the common values, which it overrides. It leaves the hint flag alone; the
    // hover case sets that itself.
    const auto noFeedback = [this] {
        SetDuration(-1);
        m_maxAttempts = -1;
        m_points = 0;
        m_hasIncorrect = false;
        m_hasCorrect = false;
    };
    if (m_objectKind == kxCONTROL_TEXTINPUT) {
        SetStyle(4);
        SetRect(m_multiLine ? wxRect(70, 10, 250, 150) : wxRect(90, 10, 200, 23));
    } else if (m_objectKind == kxCONTROL_BUTTON) {
        SetStyle(8);
        SetRect(wxRect(110, 10, 80, 25));
        noFeedback();
    } else if (m_objectKind == kxCONTROL_INPUT) {
        switch (m_inputKind) {
        case kxINPUT_MOUSE_CLICK:
            SetStyle(6);
            SetShowMode(kxSHOW_DEMO | kxSHOW_TUTORIAL);
            break;
        case kxINPUT_KEY_STROKE:
            SetStyle(5);
            SetRect(wxRect(30, 10, 120, 40));
            SetShowMode(0);
            break;
        case kxINPUT_MOUSE_HOVER:
            SetStyle(7);
            SetShape(kxSHAPE_RECTANGLE);
            SetRect(wxRect(50, 10, 120, 120));
            noFeedback();
            m_hasHint = true;
            break;
        default:
            break;
        }
    }
    SetEntranceEffect(0, 500, 2);
    SetExitEffect(0, 500, 2);
    SetSnapToAction(false);
    SetGenerateTextFromAction(false);
}

wxString CKXInputOptions::GetConfigPrefix() const
{
    // The prefix goes in front of each key, so a button's points are stored as
    // "core.button.scoring.points". Changing a prefix loses touch with settings already stored
    // under it.
    switch (m_objectKind) {
    case kxCONTROL_TEXTINPUT:
        return m_multiLine ? "core.input.textarea." : "core.input.text.";
    case kxCONTROL_BUTTON:
        return "core.button.";
    case kxCONTROL_QUESTION:
        return "core.quiz.";
    case kxCONTROL_INPUT:
        switch (m_inputKind) {
        case kxINPUT_MOUSE_CLICK:
            return "core.input.mouse.";
        case kxINPUT_KEY_STROKE:
            return "core.input.key.";
        case kxINPUT_MOUSE_HOVER:
            return "core.input.hover.";
        default:
            break;
        }
        break;
    default:
        break;
    }
    return "core.input.unknown.";
}

void CKXInputOptions::ReadFromConfig(CKXConfigsTableMan* table)
{
    if (!table)
        return;
    CKXNoteOptions::ReadFromConfig(table);
    const wxString prefix = GetConfigPrefix();
    // Each current value is also the fallback, so a table that holds just some of the keys changes
    // just those.
    m_maxAttempts = table->GetLong(prefix + "scoring.max_attempts", m_maxAttempts);
    m_points = table->GetLong(prefix + "scoring.points", m_points);
    m_goToNext = table->GetBool(prefix + "default_action.go_to_next_slide", m_goToNext);
    m_hasIncorrect = table->GetBool(prefix + "has.incorrect", m_hasIncorrect);
    m_hasCorrect = table->GetBool(prefix + "has.correct", m_hasCorrect);
    m_hasHint = table->GetBool(prefix + "has.hint", m_hasHint);
    m_hasIncomplete = table->GetBool(prefix + "has.incomplete", m_hasIncomplete);
    m_hasTimeout = table->GetBool(prefix + "has.timeout", m_hasTimeout);
    m_clickSound = table->GetLong(prefix + "clicksound", m_clickSound);
}

void CKXInputOptions::WriteToConfig(CKXConfigsTableMan* table)
{
    if (!table)
        return;
    CKXNoteOptions::WriteToConfig(table);
    const wxString prefix = GetConfigPrefix();
    // The keys have to match those of ReadFromConfig, or a written value is not found again.
    table->SetLong(prefix + "scoring.max_attempts", m_maxAttempts);
    table->SetLong(prefix + "scoring.points", m_points);
    table->SetBool(prefix + "default_action.go_to_next_slide", m_goToNext);
    table->SetBool(prefix + "has.incorrect", m_hasIncorrect);
    table->SetBool(prefix + "has.correct", m_hasCorrect);
    table->SetBool(prefix + "has.hint", m_hasHint);
    table->SetBool(prefix + "has.incomplete", m_hasIncomplete);
    table->SetBool(prefix + "has.timeout", m_hasTimeout);
    table->SetLong(prefix + "clicksound", m_clickSound);
}

void kxLoadOptions(CKXControlOptions& options, CKXProject* project)
{
    // The order decides who wins: the project's table is read last and overrides the author's
    // settings.
    options.LoadDefaults();
    if (project)
        options.ReadFromConfig(project->GetConfigsTable());
}

void kxApplyInputDefaults(CKXNote& note, const CKXInputOptions& options, CKXProject* project,
                          bool withEffects, bool fitToText)
{
    note.SetRect(options.GetRect());
    note.SetDuration(options.GetDuration());
    if (withEffects)
        options.ApplyEffects(note);
    note.SetHtmlText(options.GetText());
    // Options can hold a shape of -1, as the built-in ones of a question do; the note then keeps
    // its own shape.
    if (options.GetShape() == kxSHAPE_RECTANGLE || options.GetShape() == kxSHAPE_ROUNDED_RECTANGLE)
        note.SetShapeType(options.GetShape());
    note.SetShowMode(options.GetShowMode());
    note.GetStyle().SetBaseStyle(kxGetBaseStyle(options.GetStyle(), project));
    const bool autofit = options.IsAutofit();
    // Only the autofit bit changes; the other flags keep their state.
    note.SetFlags(autofit ? note.GetFlags() | kxCTRL_AUTOFIT : note.GetFlags() & ~kxCTRL_AUTOFIT);
    // Fitting is last because it depends on the text, shape and style set above.
    if (autofit && fitToText)
        note.FitToText();
}
