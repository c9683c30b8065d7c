// The wrappers of Excel's object model: one operation per member the exports send, each
// named after its member (Get/Set for a property, the member's own name for a method).
// Object members return a raw pointer carrying one reference; the caller builds the named
// wrapper from it and tests IsOk. Reads that fail give the member's fixed value.
#pragma once

#include <vector>

#include "export/office/automation/kxofficeobject.h"

#include "export/office/automation/kxmembersdecl.h"
#include "export/office/automation/kxexcelmembers.inc"
#include "export/office/automation/kxmembersundef.h"
