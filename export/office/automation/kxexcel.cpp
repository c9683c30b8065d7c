#include "export/office/automation/kxexcel.h"

#include <iterator>

#include "platform/office/kxdispatch.h"

#include "export/office/automation/kxmembersdef.h"
#include "export/office/automation/kxexcelmembers.inc"
#include "export/office/automation/kxmembersundef.h"

namespace {

const wxString ExcelProgId = "Excel.Application";

} // namespace

bool KXExcelApplication::CreateInstance()
{
    return KXOfficeObject::CreateInstance(ExcelProgId);
}

bool KXExcelApplication::GetInstance()
{
    return KXOfficeObject::GetInstance(ExcelProgId);
}

bool KXExcelApplication::Quit()
{
    SetDisplayAlerts(false);
    // Any answer that reads as true counts (an automation true may come as the integer -1);
    // one that reads as nothing boolean is no success.
    const wxVariant r = CallMethod(L"Quit");
    bool quit = false;
    if (r.IsNull() || !r.Convert(&quit) || !quit)
        return false;
    SetDispatch(nullptr);
    return true;
}

double KXExcelApplication::CentimetersToPoints(double centimeters)
{
    const wxVariant r = CallMethod(L"CentimetersToPoints", wxVariant(centimeters));
    return r.IsNull() ? centimeters * 72.0 / 2.54 : r.GetDouble();
}

double KXExcelApplication::InchesToPoints(double inches)
{
    const wxVariant r = CallMethod(L"InchesToPoints", wxVariant(inches));
    return r.IsNull() ? inches * 72.0 : r.GetDouble();
}

KXDispatch* KXExcelWorkbooks::Add(const wxString& templateName)
{
    // A blank workbook is "Add" without an argument, never with an empty name.
    if (templateName.empty())
        return ObjectOf(CallMethod(L"Add"));
    return ObjectOf(CallMethod(L"Add", wxVariant(templateName)));
}

void KXExcelRange::Copy(const KXOfficeObject& destination)
{
    // The argument's own reference; the call ends it.
    CallMethod(L"Copy", kxDispatchVariant(destination.GetDispatch()));
}

KXDispatch* KXExcelTextFrame::Characters(long start, long length)
{
    if (start < 0)
        return ObjectOf(CallMethod(L"Characters"));
    if (length < 0)
        return ObjectOf(CallMethod(L"Characters", wxVariant(start)));
    return ObjectOf(CallMethod(L"Characters", wxVariant(start), wxVariant(length)));
}

KXDispatch* KXExcelShapes::GetRange(const std::vector<long>& indices) const
{
    wxVariant list;
    list.NullList();
    for (long i : indices)
        list.Append(wxVariant(i));
    const wxVariant args[] = {list};
    return GetDispatchProperty(L"Range", 1, args);
}
