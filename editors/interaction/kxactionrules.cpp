/*
 * Holds the editor's checks as free functions without state: the result comes only from the
 * arguments and, for the object lists, from the controls the slide has at the time of the call.
 */
#include "editors/interaction/kxactionrules.h"

#include "canvas/editing/kxeditorhtml.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"

bool kxIsAllowedWebAddress(const wxString& address)
{
    const wxString value = address.Strip(wxString::both);
    if (value.empty() || value.IsSameAs("http://", false) || value.IsSameAs("https://", false))
        return true;
    return kxIsSafeLinkAddress(address);
}

void kxCollectActionObjects(const CKXSlide* slide, KXControlList& display, KXControlList& questions)
{
    // Cleared ahead of the null test, so that a null slide leaves no entries from an earlier call.
    display.clear();
    questions.clear();
    if (!slide)
        return;
    for (CKXControl* object : slide->GetAllControls()) {
        switch (object->GetKind()) {
        case kxCONTROL_NOTE: {
            const int type = static_cast<const CKXNote*>(object)->GetNoteType();
            if (type != kxNOTE_QUESTION_TITLE && type != kxNOTE_ANSWER_LABEL)
                display.push_back(object);
            break;
        }
        case kxCONTROL_IMAGE:
            display.push_back(object);
            break;
        default:
            // Notes and images never get here, so no object lands in both lists. One without an
            // event manager lands in neither.
            if (const CKXEventManager* events = object->GetEventManager();
                !object->GetParent() && events && events->GetSubmit() != kxSUBMIT_AUTO)
                questions.push_back(object);
            break;
        }
    }
}
