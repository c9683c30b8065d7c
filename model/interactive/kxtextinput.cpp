/*
 * Sets up the text box control and works out the text it expects from the viewer. That text is the
 * value of a listener in the event manager, which is searched by event type. The multi-line flag
 * picks the type, so GetAnswer, and through it GetTypedLength, follow the current mode.
 * MakeCaptionText and GetAnswer give an empty string when there is no manager or no matching
 * listener.
 */
#include "model/interactive/kxtextinput.h"

#include <algorithm>

#include <wx/intl.h>

#include "model/interactive/kxaction.h"
#include "model/interactive/kxinputoptions.h"
#include "model/objects/kxformatstringman.h"

CKXTextInput::CKXTextInput(bool multiLine)
{
    SetFlags(GetFlags() | kxCTRL_TEXT_RETAIN | kxCTRL_TEXT_CASESENSITIVE);
    SetMultiLine(multiLine);
    SetShapeType(kxSHAPE_ROUNDED_RECTANGLE);
    SetMargins(3, 3, 3, 3);
    SetEventManager(std::make_unique<CKXEventManager>(kxEVALUATE_GRADED, 13));
}

CKXTextInput::CKXTextInput(bool multiLine, CKXProject* project) : CKXTextInput(multiLine)
{
    CKXInputOptions options(kxCONTROL_TEXTINPUT, 0, multiLine);
    kxLoadOptions(options, project);
    kxApplyInputDefaults(*this, options, project, true, !multiLine);
    // CreateDefaultListeners makes a manager where there is none, so the pointer fetched next can
    // be used without a test.
    CreateDefaultListeners();
    CKXEventManager* manager = GetEventManager();
    manager->SetDefaultActions(options.IsGoToNextSlide());
    manager->SetAttempts(options.GetMaxAttempts());
    manager->SetPoints(options.GetPoints());
}

CKXTextInput::CKXTextInput(const CKXAction& legacy) : CKXNote(static_cast<const CKXControl&>(legacy))
{
    SetMultiLine(false);
    SetRetainText(true);
    SetCaseSensitive(true);
    SetEventManager(legacy.MakeEventManager(legacy.GetLegacyType() == kxLEGACY_TEXT_ENTRY
                                                ? kxEVENT_TEXT_SINGLELINE
                                                : kxEVENT_NONE));
}

wxString CKXTextInput::GetKindName() const
{
    return _("Text Box");
}

std::unique_ptr<CKXControl> CKXTextInput::Clone() const
{
    return std::make_unique<CKXTextInput>(*this);
}

int CKXTextInput::GetTextEditMode() const
{
    return IsMultiLine() ? kxTEXTEDIT_RICH : kxTEXTEDIT_SINGLELINE;
}

void CKXTextInput::SetShapeType(int shapeType)
{
    if (shapeType == kxSHAPE_RECTANGLE || shapeType == kxSHAPE_ROUNDED_RECTANGLE)
        CKXNote::SetShapeType(shapeType);
}

bool CKXTextInput::IsPassword() const
{
    // SetMultiLine leaves the password bit alone, so a password box switched to multi-line and
    // back is a password box again.
    return (GetFlags() & kxCTRL_TEXT_PASSWORD) && !IsMultiLine();
}

bool CKXTextInput::SetPassword(bool on)
{
    if (on && IsMultiLine())
        return false;
    SetBit(kxCTRL_TEXT_PASSWORD, on);
    return true;
}

void CKXTextInput::CreateDefaultListeners()
{
    if (!GetEventManager())
        SetEventManager(std::make_unique<CKXEventManager>(kxEVALUATE_GRADED, 13));
    CKXEventManager* manager = GetEventManager();
    // One listener of whatever type is enough to stop here, so a second call adds nothing and
    // existing answers stay.
    if (manager->GetListenerCount() > 0)
        return;
    manager->AddListener(std::make_unique<CKXEventListener>(
        IsMultiLine() ? kxEVENT_TEXT_MULTILINE : kxEVENT_TEXT_SINGLELINE, wxString(), 1));
}

wxString CKXTextInput::MakeCaptionText() const
{
    const CKXEventManager* manager = GetEventManager();
    if (!manager)
        return wxString();
    const CKXEventListener* listener = nullptr;
    // The first type found wins, in this order and whatever the multi-line flag says, unlike in
    // GetAnswer.
    for (int type : {kxEVENT_TEXT_SINGLELINE, kxEVENT_TEXT_MULTILINE, kxEVENT_CHOICE})
        if (!listener)
            listener = manager->FindListenerByType(type);
    if (!listener)
        return wxString();
    wxString caption = KXFormatStringMan::Get()->FormatString(kxFMT_TYPE, wxString(), wxString(),
                                                              listener->GetValue());
    caption.Trim(true);
    return caption;
}

wxString CKXTextInput::GetAnswer() const
{
    const CKXEventManager* manager = GetEventManager();
    if (!manager)
        return wxString();
    const CKXEventListener* listener = manager->FindListenerByType(
        IsMultiLine() ? kxEVENT_TEXT_MULTILINE : kxEVENT_TEXT_SINGLELINE);
    return listener ? listener->GetValue() : wxString();
}

int CKXTextInput::GetTypedLength(wxInt64 time) const
{
    const wxInt64 length = static_cast<wxInt64>(GetAnswer().length());
    wxInt64 start = GetStartTime();
    wxInt64 duration = GetDuration(kxDURATION_RESOLVED);
    if (const CKXEffect* entrance = GetEntranceEffect(); entrance && entrance->GetDuration() > 0) {
        const wxInt64 e = std::min<wxInt64>(entrance->GetDuration(), duration);
        start += e;
        duration -= e;
    }
    if (time < start)
        return 0;
    // With start 1000, duration 5000 and both effects 500, start is now 1500 and duration 4500, so
    // typing takes 4500 - 500 - 500 = 3500 ms. At time 3250 a ten-character answer shows 1750 * 10
    // / 3500 = 5 characters.
    wxInt64 typing = duration - 500;
    if (const CKXEffect* exit = GetExitEffect(); exit && exit->GetDuration() > 0)
        typing -= std::min<wxInt64>(duration, exit->GetDuration());
    // Tested before the division: a slot too short for typing shows the whole answer instead of
    // dividing by zero.
    if (typing <= 0 || time >= start + typing)
        return -1;
    return static_cast<int>(std::min(length, (time - start) * length / typing));
}
