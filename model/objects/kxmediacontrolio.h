// The JSON form the picture, sound and video objects share: the common keys without the
// text keys, and the flag defaults of each format version. Each kind's reader adds its own
// keys between these steps.
#pragma once

#include <cstdint>

class CKXControl;
class CKXProject;
class wxJSONValue;

// "id" and "name".
void kxLoadMediaControlIdentity(CKXControl& control, const wxJSONValue& json);
// "rect", "starttime", "duration", the flags ("flags", before 3.2 also "visible" and
// "locked") and "showmode". A missing "flags" gives legacyFlags before 3.2, currentFlags
// from 3.2 on.
void kxLoadMediaControlLayout(CKXControl& control, const wxJSONValue& json, int major,
                              int minor, int build, std::uint32_t legacyFlags,
                              std::uint32_t currentFlags);
// "ineff" and "outeff": a missing key removes that effect.
void kxLoadMediaControlEffects(CKXControl& control, const wxJSONValue& json, CKXProject* project,
                               int major, int minor, int build);
// "evtman" (into the object's event manager, when it has one), then the accessibility
// texts unless they are automatic.
void kxLoadMediaControlTail(CKXControl& control, const wxJSONValue& json, CKXProject* project,
                            int major, int minor, int build);
// Every key of the shared form; style and effects only when styled.
void kxSaveMediaControl(const CKXControl& control, wxJSONValue& json, bool styled);
