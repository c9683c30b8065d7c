/*
 * Relates the height of a feedback strip to its width in both directions, and sets up the feedback
 * object and its default options.
 */
#include "model/objects/kxcontrolfeedback.h"

#include <wx/intl.h>

#include "model/project/kxproject.h"

int kxFeedbackStripWidth(int height)
{
    const int h = height;
    // Each part is truncated on its own, so the sum is at most 7.1 times the height: 36 gives 36 +
    // 46 + 30 + 64 + 24 + 54 = 254.
    return h + static_cast<int>(1.3 * h) + 5 * (h / 6) + static_cast<int>(1.8 * h) +
           static_cast<int>(0.6666666666666666 * h) + static_cast<int>(1.5 * h);
}

int kxFitCountForSize(int width)
{
    // This first guess already fits, so the loop only climbs: 254 starts at 35, 36 fits exactly,
    // and 37 would need 260.
    int i = static_cast<int>(width / 7.1);
    while (kxFeedbackStripWidth(i + 1) <= width)
        ++i;
    // Widths too small for any strip still give 1.
    return i < 1 ? 1 : i;
}

CKXControlFeedback::CKXControlFeedback()
{
    SetSize(wxSize(254, 36));
    SetShapeType(kxSHAPE_RECTANGLE);
}

CKXControlFeedback::CKXControlFeedback(CKXProject* project) : CKXControlFeedback()
{
    CKXControlFeedbackOptions options;
    options.LoadDefaults();
    if (project)
        options.ReadFromConfig(project->GetConfigsTable());
    SetDuration(options.GetDuration());
    SetShapeType(kxSHAPE_RECTANGLE);
    SetShowMode(options.GetShowMode());
    GetStyle().SetBaseStyle(kxGetBaseStyle(options.GetStyle(), project));
}

wxString CKXControlFeedback::GetKindName() const
{
    return _("Feedback");
}

std::unique_ptr<CKXControl> CKXControlFeedback::Clone() const
{
    return std::unique_ptr<CKXControl>(new CKXControlFeedback(*this));
}

CKXControlFeedbackOptions::CKXControlFeedbackOptions() : CKXNoteOptions(kxNOTE_SHAPE)
{
    ResetFeedback();
}

void CKXControlFeedbackOptions::ResetToBuiltIn()
{
    ResetFeedback();
}

void CKXControlFeedbackOptions::ResetFeedback()
{
    // The plain per-kind values, not a note type's.
    CKXControlOptions::ResetToBuiltIn();
    // These follow the base reset so that it cannot overwrite them.
    SetStyle(29);
    SetShape(kxSHAPE_ROUNDED_RECTANGLE);
    SetDuration(-1);
    SetShowMode(kxSHOW_TUTORIAL | kxSHOW_PRACTICE | kxSHOW_TEST);
    SetSnapToAction(false);
    SetGenerateTextFromAction(false);
}
