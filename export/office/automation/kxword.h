// The wrappers of Word's object model: one operation per member the exports send, each named
// after its member (Get/Set for a property, the member's own name for a method). Navigation
// and creation members return the named wrapper, empty when Word gave nothing back, so a
// chain of members may be tested only at its end. Reads that fail give the member's fixed
// value.
#pragma once

#include <vector>

#include "export/office/automation/kxofficeobject.h"

#include "export/office/automation/kxmembersfwd.h"
#include "export/office/automation/kxwordmembers.inc"
#include "export/office/automation/kxmembersundef.h"

#include "export/office/automation/kxmembersdecl.h"
#include "export/office/automation/kxwordmembers.inc"
#include "export/office/automation/kxmembersundef.h"

