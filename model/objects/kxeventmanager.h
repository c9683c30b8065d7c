// How an interactive object is evaluated (time limit, pause, attempts, score, submit key)
// and the events it listens for, under the object's "evtman" key.
//
// The listeners and their scripted actions are kept as the JSON they were read from until
// the listener classes exist, so nothing a file holds is lost on a round trip.
#pragma once

#include <map>

#include "platform/json/jsonvalue.h"

class CKXProject;
class CKXSlide;

// Old object id to new object id while pasted or imported objects are renumbered.
using KXIdMap = std::map<int, int>;

enum
{
    kxPAUSE_NONE = -1,
    kxPAUSE_AT_END = -2,
};

class CKXEventManager
{
public:
    CKXEventManager(int mode, int submit);
    CKXEventManager(const CKXEventManager&) = default;
    CKXEventManager& operator=(const CKXEventManager&) = default;

    int Save(wxJSONValue& json) const;
    // Takes each scalar present as a signed integer; "listeners" replaces the list.
    int Load(const wxJSONValue& json, CKXProject* project, int major = -1, int minor = -1,
             int build = -1);

    // Renumbers the object ids the actions refer to.
    void RemapIds(KXIdMap& idMap);
    // Tells the objects that show actions target that the owner joins or leaves the slide.
    void UpdateShowTargets(CKXSlide* slide, bool joining);

    int GetTimeout() const { return m_timeout; }
    void SetTimeout(int seconds) { m_timeout = seconds; }
    // kxPAUSE_NONE, kxPAUSE_AT_END, or milliseconds after the object shows.
    int GetPause() const { return m_pause; }
    void SetPause(int pause) { m_pause = pause; }
    int GetAttempts() const { return m_attempts; }
    // Any negative count means unlimited.
    void SetAttempts(int attempts) { m_attempts = attempts < 0 ? -1 : attempts; }
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    int GetPoints() const { return m_points; }
    void SetPoints(int points) { m_points = points; }
    int GetSubmit() const { return m_submit; }
    void SetSubmit(int submit) { m_submit = submit; }
    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }

private:
    int m_timeout = -1;
    int m_pause = kxPAUSE_AT_END;
    int m_attempts = -1;
    int m_mode;
    int m_points = 1;
    int m_submit;
    int m_flags = 0;
    wxJSONValue m_listeners{wxJSONTYPE_ARRAY};
};
