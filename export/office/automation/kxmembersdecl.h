// Member-table pass that declares the wrapper classes: one operation per line of the table.
// Include before the table, then kxmembersundef.h.
//
// KX_GET(class, member, type, conversion, value for a null result)     type GetMember() const
// KX_GET_RAW(class, member)                                           the variant as it came back
// KX_PUT(class, member, parameter type, variant built from `value`)   bool SetMember(value)
// KX_PUT_OBJ(class, member, wrapper type)                             bool SetMember(wrapper): an object write
// KX_PUT_INDEXED(class, member, index type, value type, variant of `value`)
// KX_OBJ(class, member)                                               KXDispatch* GetMember() const
// KX_OBJ_ARGS(class, member, (parameters), argument variants...)
// KX_CALL(class, member, (parameters), argument variants...)          six-value method, no result
// KX_CALL_OBJ(class, member, (parameters), argument variants...)      six-value method, object result
// KX_CALL_COUNTED(class, member, (parameters), argument variants...)  counted method, object result
// KX_NAV(class, member, result class)                                 result GetMember() const, read
// KX_READ_OBJ(class, member, result class)                            the same through a plain property read
// KX_CALL_TO(class, member, result class, (parameters), variants...)  six-value method, wrapper result
// KX_COUNTED_TO(class, member, result class, (parameters), variants...) counted method, wrapper result
// KX_CALL_VALUE(class, member, type, conversion, null value, (parameters), variants...) method, value result
#define KX_CLASS(cls)                                                                                                   \
    class cls : public KXOfficeObject                                                                                  \
    {                                                                                                                  \
    public:                                                                                                            \
        using KXOfficeObject::KXOfficeObject;
#define KX_END(cls) };
#define KX_DECL(cls, decl) decl;
#define KX_GET(cls, member, type, conv, nullValue) type Get##member() const;
#define KX_GET_RAW(cls, member) wxVariant Get##member() const;
#define KX_PUT(cls, member, ptype, make) bool Set##member(ptype value);
#define KX_PUT_OBJ(cls, member, ptype) bool Set##member(const ptype& value);
#define KX_PUT_INDEXED(cls, member, itype, vtype, make) bool Set##member(itype index, vtype value);
#define KX_OBJ(cls, member) KXDispatch* Get##member() const;
#define KX_OBJ_ARGS(cls, member, params, ...) KXDispatch* Get##member params;
#define KX_CALL(cls, member, params, ...) void member params;
#define KX_CALL_OBJ(cls, member, params, ...) KXDispatch* member params;
#define KX_CALL_COUNTED(cls, member, params, ...) KXDispatch* member params;
#define KX_NAV(cls, member, result) result Get##member() const;
#define KX_READ_OBJ(cls, member, result) result Get##member() const;
#define KX_CALL_TO(cls, member, result, params, ...) result member params;
#define KX_COUNTED_TO(cls, member, result, params, ...) result member params;
#define KX_CALL_VALUE(cls, member, type, conv, nullValue, params, ...) type member params;
