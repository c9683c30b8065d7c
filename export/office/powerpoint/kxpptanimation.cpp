#include "export/office/powerpoint/kxpptanimation.h"

#include <algorithm>

#include "common/kxlog.h"
#include "export/office/powerpoint/kxpptautomation.h"
#include "export/office/powerpoint/kxpptgenerator.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxslide.h"
#include "model/styles/kxeffect.h"

namespace {

constexpr long kAnimMediaPlay = 83;
constexpr long kAnimMediaStop = 85;
constexpr long kAnimLevelNone = 0;
constexpr long kTriggerWithPrevious = 2;
constexpr long kMediaShape = 16;
constexpr long kAdvanceOnTime = 2;
// A sound or film on the project slide plays on across every slide after it.
constexpr long kStopAfterAllSlides = 999;

} // namespace

long kxGetAnimEffect(const CKXEffect* effect)
{
    if (!effect)
        return 1;
    switch (effect->GetType()) {
    case kxEFFECT_NONE: return 1;   // msoAnimEffectAppear
    case kxEFFECT_FADE: return 10;  // msoAnimEffectFade
    case kxEFFECT_FLY: return 2;    // msoAnimEffectFly
    case kxEFFECT_PEEK: return 12;  // msoAnimEffectPeek
    case kxEFFECT_WIPE: return 22;  // msoAnimEffectWipe
    default: return 0;              // msoAnimEffectCustom
    }
}

long kxGetAnimDirection(int direction, bool reversed)
{
    // Bottom 11, top 10, left 4, right 2, bottom left 15, bottom right 14, top left 12, top right 13.
    switch (direction) {
    case 1: return reversed ? 10 : 11;
    case 3: return reversed ? 4 : 2;
    case 4: return reversed ? 11 : 10;
    case 5: return reversed ? 13 : 15;
    case 6: return reversed ? 12 : 14;
    case 7: return reversed ? 14 : 12;
    case 8: return reversed ? 15 : 13;
    default: return reversed ? 2 : 4;
    }
}

bool kxSetEffectTiming(const CKXEffect* effect, KXPptEffect& pptEffect, double delay, double duration, bool exit)
{
    if (!pptEffect.SetExit(exit ? kxMSO_TRUE : kxMSO_FALSE))
        return false;
    KXPptTiming timing = pptEffect.GetTiming();
    if (!timing.IsOk() || !timing.SetTriggerDelayTime(delay))
        return false;
    if (!effect)
        return true;
    KXPptEffectParameters parameters = pptEffect.GetEffectParameters();
    if (!parameters.IsOk())
        return false;
    {
        // Not every effect has a direction; a refusal is expected and not worth a log line.
        KXLoggingOff quiet;
        parameters.SetDirection(kxGetAnimDirection(effect->GetDirection(), exit && effect->GetType() == kxEFFECT_WIPE));
    }
    if (!timing.SetDuration(std::max(duration, 0.01)))
        return false;
    timing.SetSmoothStart(kxMSO_TRUE);
    timing.SetSmoothEnd(kxMSO_TRUE);
    return true;
}

bool CKXPptGenerator::AddObjectAnimation(KXPptShape& shape, KXPptSlide& pptSlide, CKXControl* control, CKXSlide* slide)
{
    if (!control || !slide || control->GetParent() || control->GetStartTime() < 0)
        return true;
    int start = control->GetStartTime();
    int duration = control->GetDuration(kxDURATION_RESOLVE_MEDIA | kxDURATION_LOOP_TO_END);
    const int kind = control->GetKind();
    const bool media = kind == kxCONTROL_AUDIO || kind == kxCONTROL_VIDEO || shape.GetType() == kMediaShape;
    const bool loops = (control->GetFlags() & kxCTRL_LOOP) != 0;
    const bool onProjectSlide = control->GetSlide() && control->GetSlide()->IsProjectSlide();
    const int slideDuration = slide->GetDuration();
    bool exits = true;
    if (onProjectSlide) {
        start -= slide->GetStartTime();
        if (!media) {
            if (duration < 0) {
                exits = false;
            } else if (start + duration > slideDuration) {
                duration = -1;
                exits = false;
            } else if (start < 0) {
                duration += start;
            }
        }
    }

    KXPptTimeLine timeline = pptSlide.GetTimeLine();
    if (!timeline.IsOk()) {
        KXPptAnimationSettings settings = shape.GetAnimationSettings();
        if (!settings.IsOk())
            return false;
        settings.SetAnimate(kxMSO_TRUE);
        settings.SetAdvanceMode(kAdvanceOnTime);
        settings.SetAdvanceTime(start / 1000.0);
        if (!media)
            return true;
        KXPptPlaySettings play = settings.GetPlaySettings();
        return play.IsOk() && play.SetPauseAnimation(kxMSO_FALSE) && play.SetPlayOnEntry(kxMSO_TRUE) &&
               (!loops || play.SetLoopUntilStopped(kxMSO_TRUE)) &&
               (!onProjectSlide || play.SetStopAfterSlides(kStopAfterAllSlides));
    }
    KXPptMainSequence sequence = timeline.GetMainSequence();
    if (!sequence.IsOk())
        return false;
    if (media && start >= 0) {
        KXPptEffect play = sequence.AddEffect(shape, kAnimMediaPlay, kAnimLevelNone, kTriggerWithPrevious);
        KXPptTiming timing = play.GetTiming();
        if (!timing.IsOk() || !timing.SetTriggerDelayTime(start / 1000.0))
            return false;
        KXPptEffectInformation information = play.GetEffectInformation();
        KXPptPlaySettings settings = information.GetPlaySettings();
        if (!settings.IsOk() || (loops && !settings.SetLoopUntilStopped(kxMSO_TRUE)))
            return false;
        if (onProjectSlide && (!settings.SetPlayOnEntry(kxMSO_TRUE) || !settings.SetPauseAnimation(kxMSO_FALSE) ||
                               !settings.SetStopAfterSlides(kStopAfterAllSlides)))
            return false;
    }
    int entranceDuration = -1;
    int exitDuration = -1;
    control->GetEffectDurations(entranceDuration, exitDuration);
    const CKXEffect* entrance = control->GetEntranceEffect();
    if (start > 0 || (start == 0 && entrance)) {
        KXPptEffect effect = sequence.AddEffect(shape, kxGetAnimEffect(entrance), kAnimLevelNone, kTriggerWithPrevious);
        if (!effect.IsOk())
            return false;
        kxSetEffectTiming(entrance, effect, start / 1000.0, entranceDuration / 1000.0, false);
    }
    if (!exits || (media && onProjectSlide))
        return true;
    int end = duration >= 0 ? std::max(start, 0) + duration : slideDuration;
    if (media) {
        KXPptEffect stop = sequence.AddEffect(shape, kAnimMediaStop, kAnimLevelNone, kTriggerWithPrevious);
        KXPptTiming timing = stop.GetTiming();
        if (!timing.IsOk() || !timing.SetTriggerDelayTime(end / 1000.0))
            return false;
    }
    const CKXEffect* exitEffect = control->GetExitEffect();
    KXPptEffect effect = sequence.AddEffect(shape, kxGetAnimEffect(exitEffect), kAnimLevelNone, kTriggerWithPrevious);
    if (!effect.IsOk())
        return false;
    if (exitEffect)
        end = std::max(0, end - exitDuration);
    kxSetEffectTiming(exitEffect, effect, end / 1000.0, exitDuration / 1000.0, true);
    return true;
}
