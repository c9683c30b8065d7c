// The wrappers of PowerPoint's object model: one operation per member the export and import
// send, each named after its member (Get/Set for a property, the member's own name for a
// method). Navigation and creation members return the named wrapper, empty when nothing came
// back, so a chain of members may be tested only at its end. Reads that fail give the
// member's fixed value; flags travel as -1 and 0.
#pragma once

#include <wx/dynarray.h>

#include "export/office/automation/kxofficeobject.h"

#include "export/office/automation/kxmembersfwd.h"
#include "export/office/automation/kxpptmembers.inc"
#include "export/office/automation/kxmembersundef.h"

#include "export/office/automation/kxmembersdecl.h"
#include "export/office/automation/kxpptmembers.inc"
#include "export/office/automation/kxmembersundef.h"

// The names some callers know these classes by.
using KXPptSequence = KXPptMainSequence;
using KXPptRulerLevels = KXPptLevels;
using KXPptGroupShapes = KXPptGroupItems;
