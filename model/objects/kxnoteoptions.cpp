/*
 * Supplies the starting settings of a new note, chosen by its note type, and carries them to and
 * from a settings table. Built-in values are laid down first, common ones and then those of the
 * type; each table read afterwards replaces what it holds. CKXNote's constructor relies on this
 * layering and then copies the result into the note. The common object settings are left to the
 * base class, which runs first in resetting, reading and writing.
 */
#include "model/objects/kxnoteoptions.h"

#include <wx/intl.h>

#include "core/kxconfigstable.h"
#include "model/objects/kxnote.h"

CKXNoteOptions::CKXNoteOptions(int noteType)
    : CKXControlOptions(kxCONTROL_NOTE), m_noteType(noteType)
{
    // The base constructor has already run, so only the note's part is needed here; ResetToBuiltIn
    // does both.
    ResetNote();
}

void CKXNoteOptions::ResetToBuiltIn()
{
    // The base goes first, since ResetNote overwrites some of the common settings with note
    // values.
    CKXControlOptions::ResetToBuiltIn();
    ResetNote();
}

void CKXNoteOptions::ResetNote()
{
    // Values for all types, also the final ones for an unknown type. The table below changes only
    // what differs, so these must be set before it is applied.
    SetRect(wxRect(50, 20, 150, 80));
    SetDuration(-1);
    SetAutofit(false);
    SetShowMode(kxSHOW_TUTORIAL | kxSHOW_PRACTICE | kxSHOW_TEST);
    SetStyle(0);
    SetEntranceEffect(1, 500, 2);
    SetExitEffect(1, 500, 2);
    m_shape = kxSHAPE_ROUNDED_RECTANGLE;
    m_snapToAction = false;
    m_generateText = false;

    // Per type: base style, shape (-1 keeps it), show mode (0 keeps it), rectangle (an empty
    // one keeps it), text (null keeps it), and a duration of 2000 for the messages. The answer
    // messages are 10 px wider than the common box: in the library's face "Congratulations,"
    // is 140 px at 18 px, 2 px more than the common box's text area holds.
    struct Defaults
    {
        // A hint, for example, has -1, 0 and an empty rectangle, so it keeps the rounded
        // rectangle, the common show mode and the box (50, 20, 150, 80), and takes only its style,
        // text and message duration from its row.
        int style, shape, showMode;
        wxRect rect;
        const char* text;
        bool message;
    };
    static const wxRect kMessageBox(50, 20, 160, 80);
    // Indexed by note type, so the rows must follow the kxNOTE constants from 0 to 12; a new type
    // needs a row here and a new upper limit in the test below.
    static const Defaults kTypes[] = {
        {9, kxSHAPE_ROUNDED_CALLOUT, kxSHOW_DEMO | kxSHOW_TUTORIAL, {50, 40, 250, 100},
         wxTRANSLATE("Type your comment here"), false},
        {17, -1, 0, {}, wxTRANSLATE("Type your hint here"), true},
        {10, kxSHAPE_RECTANGLE, kxSHOW_ALL, {50, 60, 250, 100}, wxTRANSLATE("Type your text here"),
         false},
        {18, kxSHAPE_RECTANGLE, kxSHOW_ALL, {50, 80, 250, 150}, "", false},
        {19, kxSHAPE_RECTANGLE, kxSHOW_ALL, {50, 100, 400, 50},
         wxTRANSLATE("Type the question here"), false},
        {20, kxSHAPE_RECTANGLE, kxSHOW_ALL, {50, 120, 300, 30}, wxTRANSLATE("Type the answer here"),
         false},
        {11, -1, 0, kMessageBox, wxTRANSLATE("Congratulations, your answer is correct"), true},
        {12, -1, 0, kMessageBox, wxTRANSLATE("Sorry, your answer is not correct"), true},
        {15, -1, 0, {10, 10, 170, 80},
         wxTRANSLATE("Sorry, your answer is not correct. Please try again"), true},
        {13, -1, 0, kMessageBox, wxTRANSLATE("Sorry, you must answer before continuing"), true},
        {16, -1, 0, kMessageBox, wxTRANSLATE("Sorry, the time to answer has expired"), true},
        {14, -1, 0, kMessageBox, wxTRANSLATE("Thank you for your answer"), true},
        {28, kxSHAPE_OVAL, kxSHOW_ALL, {50, 80, 250, 150}, "", false},
    };
    // Keeps the index inside the table; an unknown type stays with the common values.
    if (m_noteType < 0 || m_noteType > kxNOTE_SPOTLIGHT)
        return;
    const Defaults& d = kTypes[m_noteType];
    SetStyle(d.style);
    if (d.shape >= 0)
        m_shape = d.shape;
    if (d.showMode)
        SetShowMode(d.showMode);
    if (!d.rect.IsEmpty())
        SetRect(d.rect);
    // wxTRANSLATE only marks the strings for extraction. The table is built once, but the lookup
    // happens here at each reset, so the text follows the language active at that time.
    if (d.text)
        SetText(*d.text ? wxGetTranslation(d.text) : wxString());
    if (d.message)
        SetDuration(2000);
    // Only the plain shape starts with these two switches on.
    if (m_noteType == kxNOTE_SHAPE)
        m_snapToAction = m_generateText = true;
    if (m_noteType == kxNOTE_QUESTION_TITLE || m_noteType == kxNOTE_ANSWER_LABEL) {
        SetAutofit(true);
        // Only the first argument changes, from 1 to 0; the duration 500 and the direction 2 set
        // above are handed back unchanged. CKXNote's constructor also skips ApplyEffects for these
        // two types.
        SetEntranceEffect(0, GetEntranceEffectDuration(), GetEntranceEffectDirection());
        SetExitEffect(0, GetExitEffectDuration(), GetExitEffectDirection());
    }
}

wxString CKXNoteOptions::GetConfigPrefix() const
{
    // Reading and writing both build their keys from this prefix, so stored values are found only
    // while the string stays the same. All unknown types share one prefix.
    switch (m_noteType) {
    case kxNOTE_SHAPE:
        return "core.note.shape.";
    case kxNOTE_HINT:
        return "core.note.hint.";
    case kxNOTE_TEXT_CAPTION:
        return "core.note.hilight.";
    case kxNOTE_HIGHLIGHT:
        return "core.note.textcap.";
    case kxNOTE_QUESTION_TITLE:
        return "core.note.question.";
    case kxNOTE_ANSWER_LABEL:
        return "core.note.answer.";
    case kxNOTE_CORRECT:
        return "core.note.correct.";
    case kxNOTE_INCORRECT:
        return "core.note.incorrect.";
    case kxNOTE_RETRY:
        return "core.note.retry.";
    case kxNOTE_INCOMPLETE:
        return "core.note.incomplete.";
    case kxNOTE_TIMEOUT:
        return "core.note.timeout.";
    case kxNOTE_COMPLETE:
        return "core.note.complete.";
    case kxNOTE_SPOTLIGHT:
        return "core.note.spotlight.";
    default:
        return "core.note.unknown.";
    }
}

void CKXNoteOptions::ReadFromConfig(CKXConfigsTableMan* table)
{
    if (!table)
        return;
    CKXControlOptions::ReadFromConfig(table);
    const wxString prefix = GetConfigPrefix();
    // The current value is passed as the fallback, so a missing key leaves the earlier layer in
    // force. That lets several tables be read in turn, the last one winning.
    m_shape = table->GetInt(prefix + "shape", m_shape);
    m_snapToAction = table->GetBool(prefix + "snap_to_action", m_snapToAction);
    m_generateText = table->GetBool(prefix + "generate_text_from_action", m_generateText);
}

void CKXNoteOptions::WriteToConfig(CKXConfigsTableMan* table)
{
    if (!table)
        return;
    // The keys written here must match those in ReadFromConfig, suffix for suffix, or a saved
    // setting would not be read back. A null table writes nothing.
    CKXControlOptions::WriteToConfig(table);
    const wxString prefix = GetConfigPrefix();
    table->SetLong(prefix + "shape", m_shape);
    table->SetBool(prefix + "snap_to_action", m_snapToAction);
    table->SetBool(prefix + "generate_text_from_action", m_generateText);
}
