// The wrappers of Excel's object model: one operation per member the exports send, each
// named after its member (Get/Set for a property, the member's own name for a method).
// Object members return a raw pointer carrying one reference; the caller builds the named
// wrapper from it and tests IsOk. Reads that fail give the member's fixed value.
#pragma once

#include <vector>

#include "export/office/automation/kxofficeobject.h"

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
#define KX_PUT_INDEXED(cls, member, itype, vtype, make) bool Set##member(itype index, vtype value);
#define KX_OBJ(cls, member) KXDispatch* Get##member() const;
#define KX_OBJ_ARGS(cls, member, params, ...) KXDispatch* Get##member params;
#define KX_CALL(cls, member, params, ...) void member params;
#define KX_CALL_OBJ(cls, member, params, ...) KXDispatch* member params;
#define KX_CALL_COUNTED(cls, member, params, ...) KXDispatch* member params;
#include "export/office/automation/kxexcelmembers.inc"
#undef KX_CLASS
#undef KX_END
#undef KX_DECL
#undef KX_GET
#undef KX_GET_RAW
#undef KX_PUT
#undef KX_PUT_INDEXED
#undef KX_OBJ
#undef KX_OBJ_ARGS
#undef KX_CALL
#undef KX_CALL_OBJ
#undef KX_CALL_COUNTED
