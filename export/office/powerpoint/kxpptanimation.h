// Object timing on a PowerPoint slide: every shape enters at its object's start and leaves at
// its end through effects of the slide's main sequence, all started with the slide and placed
// by their delays, so the exported slide runs by itself as the project slide does.
// GUI thread, inside an export run.
#pragma once

#include "export/office/automation/kxppt.h"

class CKXEffect;

// Office's animation effect (MsoAnimEffect) for an entrance or exit; Appear without one.
long kxGetAnimEffect(const CKXEffect* effect);
// Office's animation direction (MsoAnimDirection) for an effect direction; reversed for the
// exit of a wipe, which leaves the way it came.
long kxGetAnimDirection(int direction, bool reversed);
// Exit flag, delay and, with an effect, its direction, duration (at least 0.01 s) and smooth
// start and end. False when the flag, the timing or the delay cannot be set.
bool kxSetEffectTiming(const CKXEffect* effect, KXPptEffect& pptEffect, double delay, double duration, bool exit);
