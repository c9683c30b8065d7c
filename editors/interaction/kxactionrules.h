// The rules of the action editor that need no window: which web addresses an "Open Webpage"
// action may take, and which objects of a slide an object action may name.
#pragma once

#include <wx/string.h>

#include "model/objects/kxcontrol.h"

class CKXSlide;

// An "Open Webpage" address the editor accepts: http, https and mailto addresses and relative
// ones, as links take them. The empty text and the bare "http://" or "https://" an untouched
// editor shows also pass: the player opens neither. Scripts, data and every other scheme are
// refused, so a package never runs an address.
bool kxIsAllowedWebAddress(const wxString& address);

// The objects of the slide that "Show Object" and "Hide Object" (display) and "Clear User
// Input" and "Submit" (questions) may name, in stored order: notes but question titles and
// answer labels, images, and top-level objects whose answers are not submitted automatically.
// Hidden objects count. A null slide gives empty lists.
void kxCollectActionObjects(const CKXSlide* slide, KXControlList& display, KXControlList& questions);
