#include "export/office/automation/kxppt.h"

#include <iterator>

#include <wx/log.h>

#include "platform/office/kxdispatch.h"
#include "platform/office/presentation/kxpresentationmodel.h"

#include "export/office/automation/kxmembersdef.h"
#include "export/office/automation/kxpptmembers.inc"
#include "export/office/automation/kxmembersundef.h"

namespace {

const wxString PptProgId = "Powerpoint.Application";

// Starting the program by name works for every caller once a PowerPoint wrapper is linked in.
const bool ProgramRegistered = (kxRegisterPresentationProgram(), true);

} // namespace

bool KXPptApplication::CreateInstance()
{
    kxRegisterPresentationProgram();
    return KXOfficeObject::CreateInstance(PptProgId);
}

bool KXPptApplication::GetInstance()
{
    kxRegisterPresentationProgram();
    return KXOfficeObject::GetInstance(PptProgId);
}

double KXPptSlideShowTransition::GetDuration() const
{
    // Older versions have no "Duration"; its failure is expected and not worth a log.
    const bool wasOn = wxLog::EnableLogging(false);
    const wxVariant r = GetProperty(L"Duration");
    wxLog::EnableLogging(wasOn);
    if (!r.IsNull())
        return r.GetDouble();
    const long speed = GetSpeed();
    return speed == 1 ? 3.0 : speed == 2 ? 2.0 : 1.0;
}

KXPptShapeRange KXPptShapes::Range(const wxArrayInt& indices)
{
    wxVariant list;
    list.NullList();
    for (int i : indices)
        list.Append(wxVariant(long(i)));
    return KXPptShapeRange(ObjectOf(CallMethod(L"Range", list)));
}

KXPptSoundFormat KXPptShapeRange::GetSoundFormat() const
{
    // The member's name as the object model spells it.
    KXPptSoundFormat r;
    GetObject(r, L"SOundFormat");
    return r;
}

double KXPptAdjustments::GetItem(long index) const
{
    const wxVariant r = GetProperty(L"Item", wxVariant(index));
    return r.IsNull() ? 0.0 : r.GetDouble();
}

bool KXPptShadowFormat::SetBlur(double value)
{
    // PowerPoint draws no softer shadow than 25 points.
    return PutProperty(L"Blur", wxVariant(value > 25.0 ? 25.0 : value));
}

KXPptEffect KXPptMainSequence::AddEffect(const KXPptShape& shape, long effectId, long level, long trigger)
{
    // The shape goes in with a reference of its own, a null object when it is empty; the
    // reference is taken only for a call that is sent.
    if (!IsOk())
        return KXPptEffect();
    return KXPptEffect(ObjectOf(CallMethod(L"AddEffect", kxDispatchVariant(shape.GetDispatch()), wxVariant(effectId),
                                           wxVariant(level), wxVariant(trigger))));
}
