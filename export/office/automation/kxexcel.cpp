#include "export/office/automation/kxexcel.h"

#include <iterator>

#include "platform/office/kxdispatch.h"

#define KX_CLASS(cls)
#define KX_END(cls)
#define KX_DECL(cls, decl)
#define KX_GET(cls, member, type, conv, nullValue)                                                                      \
    type cls::Get##member() const                                                                                      \
    {                                                                                                                  \
        const wxVariant r = GetProperty(L## #member);                                                                  \
        return r.IsNull() ? type(nullValue) : type(r.conv());                                                          \
    }
#define KX_GET_RAW(cls, member)                                                                                         \
    wxVariant cls::Get##member() const { return GetProperty(L## #member); }
#define KX_PUT(cls, member, ptype, make)                                                                                \
    bool cls::Set##member(ptype value) { return PutProperty(L## #member, make); }
#define KX_PUT_INDEXED(cls, member, itype, vtype, make)                                                                 \
    bool cls::Set##member(itype index, vtype value) { return PutProperty(L## #member, wxVariant(index), make); }
#define KX_OBJ(cls, member)                                                                                             \
    KXDispatch* cls::Get##member() const { return GetDispatchProperty(L## #member); }
#define KX_OBJ_ARGS(cls, member, params, ...)                                                                           \
    KXDispatch* cls::Get##member params                                                                                \
    {                                                                                                                  \
        const wxVariant args[] = {__VA_ARGS__};                                                                        \
        return GetDispatchProperty(L## #member, int(std::size(args)), args);                                           \
    }
#define KX_CALL(cls, member, params, ...)                                                                               \
    void cls::member params { CallMethod(L## #member __VA_OPT__(, ) __VA_ARGS__); }
#define KX_CALL_OBJ(cls, member, params, ...)                                                                           \
    KXDispatch* cls::member params { return ObjectOf(CallMethod(L## #member __VA_OPT__(, ) __VA_ARGS__)); }
#define KX_CALL_COUNTED(cls, member, params, ...)                                                                       \
    KXDispatch* cls::member params                                                                                     \
    {                                                                                                                  \
        const wxVariant args[] = {__VA_ARGS__};                                                                        \
        return ObjectOf(CallMethod(L## #member, int(std::size(args)), args));                                          \
    }
#include "export/office/automation/kxexcelmembers.inc"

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
    const wxVariant r = CallMethod(L"Quit");
    if (r.IsNull() || r.GetType() != "bool" || !r.GetBool())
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
