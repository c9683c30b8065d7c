/*
 * Gives the Word wrappers their bodies. The table pass generates the regular operations, while
 * those that need a fallback, muted logging or a long argument list are written by hand after it.
 * They all end in KXOfficeObject's forwarders, so an empty wrapper sends nothing and yields a
 * computed size or false.
 */
#include "export/office/automation/kxword.h"

#include <iterator>

#include <wx/log.h>

#include "platform/office/kxdispatch.h"

namespace {

const wxString WordProgId = "Word.Application";

// One list value with an integer item per index, in order; empty is still one argument.
wxVariant kxIndexList(const std::vector<int>& indices)
{
    // NullList makes the variant a list, which Append requires; indices {2, 5} become a list of
    // two long items, 2 and 5.
    wxVariant list;
    list.NullList();
    for (int i : indices)
        list.Append(wxVariant(long(i)));
    return list;
}

} // namespace

#include "export/office/automation/kxmembersdef.h"
#include "export/office/automation/kxwordmembers.inc"
#include "export/office/automation/kxmembersundef.h"

bool KXWordApplication::CreateInstance()
{
    return KXOfficeObject::CreateInstance(WordProgId);
}

bool KXWordApplication::GetInstance()
{
    return KXOfficeObject::GetInstance(WordProgId);
}

double KXWordApplication::PixelsToPoints(double pixels, bool vertical)
{
    const wxVariant r = CallMethod(L"PixelsToPoints", wxVariant(pixels), wxVariant(vertical));
    // Without a usable answer 96 pixels per inch are assumed: 96 pixels give 72 points.
    if (r.IsNull() || r.GetDouble() <= 0.0)
        return pixels * 72.0 / 96.0;
    return r.GetDouble();
}

double KXWordApplication::PointsToPixels(double points, bool vertical)
{
    // 72.06, not 72: deliberately not the exact inverse of PixelsToPoints.
    const wxVariant r = CallMethod(L"PointsToPixels", wxVariant(points), wxVariant(vertical));
    // The fallback turns 72 points into about 95.92 pixels, so 96 pixels sent through both
    // fallbacks do not come back as 96.
    if (r.IsNull() || r.GetDouble() <= 0.0)
        return points * 96.0 / 72.06;
    return r.GetDouble();
}

bool KXWordFont::SetNameFarEast(const wxString& value)
{
    // Word refuses the east-Asian name on fonts that have none; that is no fault worth a log.
    const bool wasOn = wxLog::IsEnabled();
    // The switch is restored to its earlier state, not simply turned on, because a caller may have
    // logging off already.
    wxLog::EnableLogging(false);
    const bool ok = PutProperty(L"NameFarEast", wxVariant(value));
    wxLog::EnableLogging(wasOn);
    return ok;
}

bool KXWordFind::Execute(const wxString& findText, bool matchCase, bool matchWholeWord, bool matchWildcards,
                         bool matchSoundsLike, bool matchAllWordForms, bool forward, long wrap, bool format,
                         const wxString& replaceWith, long replace)
{
    // The eleven arguments go by position, so their order is fixed; the array form is used because
    // the other takes six at most.
    const wxVariant args[] = {wxVariant(findText),        wxVariant(matchCase),         wxVariant(matchWholeWord),
                              wxVariant(matchWildcards),  wxVariant(matchSoundsLike),   wxVariant(matchAllWordForms),
                              wxVariant(forward),         wxVariant(wrap),              wxVariant(format),
                              wxVariant(replaceWith),     wxVariant(replace)};
    const wxVariant r = CallMethod(L"Execute", int(std::size(args)), args);
    // False means either that nothing was found or that the call gave no result.
    return !r.IsNull() && r.GetBool();
}
