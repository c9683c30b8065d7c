#include "model/base/kxbase.h"

// Out of line so the vtable has one home.
CKXBase::~CKXBase() = default;
