// Member-table pass that defines the operations the table declares (see kxmembersdecl.h).
// Include before the table, then kxmembersundef.h.
#define KX_CLASS(cls)
// Leaves no code in this pass: the definitions need no class body around them, since the macros
// below qualify each name with cls.
#define KX_END(cls)
#define KX_DECL(cls, decl)
// The member name doubles as the property name sent, as a wide literal. A null result is caught
// before conv runs: a row with member Count, type long, conv GetLong and nullValue 0 gives a
// GetCount() that returns 0 on null.
#define KX_GET(cls, member, type, conv, nullValue)                                                                      \
    type cls::Get##member() const                                                                                      \
    {                                                                                                                  \
        const wxVariant r = GetProperty(L## #member);                                                                  \
        return r.IsNull() ? type(nullValue) : type(r.conv());                                                          \
    }
// Passes the variant on as it came, null included, so the caller has to test IsNull() before
// converting it.
#define KX_GET_RAW(cls, member)                                                                                         \
    wxVariant cls::Get##member() const { return GetProperty(L## #member); }
// make is an expression over the parameter, which is named value, such as wxVariant(value).
#define KX_PUT(cls, member, ptype, make)                                                                                \
    bool cls::Set##member(ptype value) { return PutProperty(L## #member, make); }
/* The argument's reference is taken only for a write that is sent; the call ends it. */
#define KX_PUT_OBJ(cls, member, ptype)                                                                                  \
    bool cls::Set##member(const ptype& value)                                                                          \
    {                                                                                                                  \
        return IsOk() && PutProperty(L## #member, kxDispatchVariant(value.GetDispatch()));                             \
    }
// The index goes ahead of the new value; make builds just the value, though index is in scope for
// it too.
#define KX_PUT_INDEXED(cls, member, itype, vtype, make)                                                                 \
    bool cls::Set##member(itype index, vtype value) { return PutProperty(L## #member, wxVariant(index), make); }
// Hands out a raw pointer whose reference belongs to the caller, who has to put it in a wrapper or
// release it.
#define KX_OBJ(cls, member)                                                                                             \
    KXDispatch* cls::Get##member() const { return GetDispatchProperty(L## #member); }
// params is the whole parenthesised list and may end in const. A row needs at least one argument,
// since an empty array does not compile, and std::size needs <iterator> included ahead of the
// table.
#define KX_OBJ_ARGS(cls, member, params, ...)                                                                           \
    KXDispatch* cls::Get##member params                                                                                \
    {                                                                                                                  \
        const wxVariant args[] = {__VA_ARGS__};                                                                        \
        return GetDispatchProperty(L## #member, int(std::size(args)), args);                                           \
    }
// __VA_OPT__ drops the comma when a row has no arguments. Six arguments are the limit, that of
// CallMethod's variant form, and the result is discarded.
#define KX_CALL(cls, member, params, ...)                                                                               \
    void cls::member params { CallMethod(L## #member __VA_OPT__(, ) __VA_ARGS__); }
// ObjectOf makes a null result a null pointer; otherwise the caller owns the reference returned.
#define KX_CALL_OBJ(cls, member, params, ...)                                                                           \
    KXDispatch* cls::member params { return ObjectOf(CallMethod(L## #member __VA_OPT__(, ) __VA_ARGS__)); }
// Serves methods with more than six arguments: the count comes from the array, so seven entries
// are sent as seven.
#define KX_CALL_COUNTED(cls, member, params, ...)                                                                       \
    KXDispatch* cls::member params                                                                                     \
    {                                                                                                                  \
        const wxVariant args[] = {__VA_ARGS__};                                                                        \
        return ObjectOf(CallMethod(L## #member, int(std::size(args)), args));                                          \
    }
// r starts empty and GetObject fills it only when an object came back; the reference moves into r,
// so nothing is released here.
#define KX_NAV(cls, member, result)                                                                                     \
    result cls::Get##member() const                                                                                    \
    {                                                                                                                  \
        result r;                                                                                                      \
        GetObject(r, L## #member);                                                                                     \
        return r;                                                                                                      \
    }
// Reads through a variant instead of GetDispatchProperty; ObjectOf takes the pointer out and the
// wrapper's constructor adopts its reference.
#define KX_READ_OBJ(cls, member, result)                                                                                \
    result cls::Get##member() const { return result(ObjectOf(GetProperty(L## #member))); }
// Wraps the pointer at once, so the reference has an owner even when the caller ignores the
// result.
#define KX_CALL_TO(cls, member, result, params, ...)                                                                    \
    result cls::member params { return result(ObjectOf(CallMethod(L## #member __VA_OPT__(, ) __VA_ARGS__))); }
// The array form of KX_CALL_TO, for argument lists longer than six.
#define KX_COUNTED_TO(cls, member, result, params, ...)                                                                 \
    result cls::member params                                                                                          \
    {                                                                                                                  \
        const wxVariant args[] = {__VA_ARGS__};                                                                        \
        return result(ObjectOf(CallMethod(L## #member, int(std::size(args)), args)));                                  \
    }
// nullValue also stands for a call that was not made, so a caller cannot tell that from a method
// which returned the same value.
#define KX_CALL_VALUE(cls, member, type, conv, nullValue, params, ...)                                                  \
    type cls::member params                                                                                            \
    {                                                                                                                  \
        const wxVariant r = CallMethod(L## #member __VA_OPT__(, ) __VA_ARGS__);                                        \
        return r.IsNull() ? type(nullValue) : type(r.conv());                                                          \
    }
