// How an interactive object is evaluated (time limit, pause, attempts, score, how the answer
// is submitted) and the events it listens for, under the object's "evtman" key.
//
// A listener binds one event of the object (a type and a value: a key stroke, an answer
// text, an attempt number) to points and to the scripted action run when it happens; several
// actions are one type-24 action holding a list (kxsaction.h).
//
// Ownership: an object owns its event manager, the manager its listeners, a listener its
// action. The event editor edits a copy (copy constructor) and hands it back through the
// object's SetEventManager. No lock: used on the thread that owns the project.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "model/objects/kxsaction.h"

class CKXControl;
class CKXProject;
class CKXSlide;
class wxArrayString;
class wxJSONValue;

enum
{
    kxPAUSE_NONE = -1,
    kxPAUSE_AT_END = -2,
};

// How an object is evaluated ("mode"); other values stay as loaded.
enum
{
    kxEVALUATE_GRADED = 0,     // ends correct (23) or incorrect (24); 26 and 27 further
    kxEVALUATE_COMPLETION = 1, // ends complete (25); for a button, the click
    kxEVALUATE_PART = 2,       // a question's text box or drop-down box, judged by the question
    kxEVALUATE_CHOICE = 3,     // a check box or radio button, judged by its group
    kxEVALUATE_NONE = 4,       // mouse-hover areas: no wait, no time limit
};

// How an answer is submitted ("submit"), besides a key value (kxMakeKeyValue; 13 is Enter).
enum
{
    kxSUBMIT_AUTO = -1,
    kxSUBMIT_BY_ACTION = -2, // a Submit action, such as a question's Submit button
};

// Bits of "flags"; other bits stay as loaded.
enum
{
    kxEVTMAN_SCORE_BY_ANSWER = 1,  // the matching answer listener's points count
    kxEVTMAN_ACTION_BY_ANSWER = 2, // each answer listener carries actions of its own
};

// Event types ("etype") and the form of their values.
enum
{
    kxEVENT_NONE = 0,              // any value
    kxEVENT_MOUSE_CLICK = 3,       // mouse action, modifiers in the top byte, unsigned decimal
    kxEVENT_ROLLOVER = 6,
    kxEVENT_ROLLOUT = 7,
    kxEVENT_KEY_STROKE = 10,       // kxMakeKeyValue, unsigned decimal
    kxEVENT_TEXT = 12,             // answer text, compared exactly
    kxEVENT_TEXT_SINGLELINE = 13,  // also the chosen entry of a drop-down box
    kxEVENT_TEXT_MULTILINE = 14,
    kxEVENT_CHOICE = 15,           // a choice as the event editor lists it
    kxEVENT_SELECTED = 21,         // a check box or radio button is selected
    kxEVENT_CORRECT = 23,
    kxEVENT_INCORRECT = 24,        // attempt, signed decimal (see the kxATTEMPT_ values)
    kxEVENT_COMPLETE = 25,
    kxEVENT_INCOMPLETE = 26,
    kxEVENT_TIMEOUT = 27,
};

// Named attempts of the incorrect event; values from 1 up are that attempt.
enum
{
    kxATTEMPT_LAST = -1,
    kxATTEMPT_ALL = -2,
    kxATTEMPT_ALL_BUT_LAST = -3,
    kxATTEMPT_REMAINING = -4,
};

// In the listener and the manager, selections (moves, removals) are ascending positions, and
// an insert position that is negative or not below the count means the end.
class CKXEventListener final
{
public:
    explicit CKXEventListener(int type = kxEVENT_NONE, const wxString& value = wxString(),
                              int points = 1);
    // The value as "%u".
    CKXEventListener(int type, unsigned int value, int points);
    CKXEventListener(const CKXEventListener& other);
    CKXEventListener& operator=(const CKXEventListener&) = delete;
    ~CKXEventListener();

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    // Empty means no particular value.
    const wxString& GetValue() const { return m_value; }
    void SetValue(const wxString& value) { m_value = value; }
    void SetSignedValue(int value);
    void SetUnsignedValue(unsigned int value);
    int GetPoints() const { return m_points; }
    void SetPoints(int points) { m_points = points; }

    // Whether an event of that type and value is this listener's: numbers compare as
    // numbers (an empty key or mouse value reads as 0), texts exactly; types without a
    // value always match their own type; unknown types never match.
    bool Matches(int type, const wxString& value) const;
    bool Matches(const CKXEventListener& other) const;
    // The value as the editor shows it: key and mouse names joined by "+", attempt labels.
    // Empty when the value does not read as its type's number.
    wxString GetValueText() const;

    // Replaces the action and hands back the old one; null and no change when it is the
    // action already held.
    std::unique_ptr<CKXSAction> SetAction(std::unique_ptr<CKXSAction> action);
    // 0 without action, the list's count for a list, else 1.
    int GetActionCount() const;
    // The list element, or the single action at 0; null otherwise.
    CKXSAction* GetAction(int position) const;
    // Takes the action; a second action turns the listener's action into a list. An action
    // that holds a list gives its elements up. The position used, or -1 for null.
    int AddAction(std::unique_ptr<CKXSAction> action, int position = -1);
    // Unlinks the action (not deleted) and hands it to the caller; a list left empty goes.
    // Its position, or -1 when the listener does not hold it.
    int RemoveAction(const CKXSAction* action, std::unique_ptr<CKXSAction>& removed);
    // Moves work on a list only; removing a single action needs the selection {0}.
    void MoveActionsUp(const std::vector<int>& positions);
    void MoveActionsDown(const std::vector<int>& positions);
    void RemoveActionsAt(const std::vector<int>& positions);

    void RemapIds(const KXIdMap& idMap);
    void UpdateShowTargets(CKXSlide* slide, bool adding);

    // "etype", "evalue", "points", then "actions" when there is an action.
    void Save(wxJSONValue& json) const;
    int Load(const wxJSONValue& json, const KXLoadContext& context);

private:
    int m_type;
    wxString m_value;
    int m_points;
    std::unique_ptr<CKXSAction> m_action;
};

class CKXEventManager final
{
public:
    // Pause at the end, no time limit, unlimited attempts, 1 point, no flags, no listeners.
    CKXEventManager(int mode, int submit);
    CKXEventManager(const CKXEventManager& other);
    CKXEventManager& operator=(const CKXEventManager&) = delete;
    ~CKXEventManager();

    int Save(wxJSONValue& json) const;
    // Takes each setting present as a signed integer; the listeners are replaced by those of
    // "listeners" (none when it is missing).
    int Load(const wxJSONValue& json, CKXProject* project, int major = -1, int minor = -1,
             int build = -1);

    // Renumbers the object ids the actions refer to.
    void RemapIds(const KXIdMap& idMap);
    // Keeps the start times of the objects that show actions target counted when the owner
    // joins (adding) or leaves the slide.
    void UpdateShowTargets(CKXSlide* slide, bool adding);

    // Seconds; -1 no limit.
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

    int GetListenerCount() const { return static_cast<int>(m_listeners.size()); }
    // The n-th listener (from 0) of the type, or of any type for kxEVENT_NONE.
    CKXEventListener* GetListener(int n, int type = kxEVENT_NONE) const;
    // The first of the type; for kxEVENT_NONE the first that is no result event (23 to 27).
    CKXEventListener* FindListenerByType(int type) const;
    // The first listener that matches, else a new one (1 point, no action) at the end.
    CKXEventListener* FindOrAddListener(int type, const wxString& value);
    // A listener that matches an existing one merges into it: its actions go to the end of
    // that listener's, its points replace that listener's, and the existing position is
    // returned. Otherwise it is inserted at the position and that position is returned.
    // -1 for null.
    int AddListener(std::unique_ptr<CKXEventListener> listener, int position = -1);
    // Positions count over all listeners and must hold listeners of the type; each moves
    // past the nearest one of its type and its entry is set to its new position.
    void MoveListenersUp(std::vector<int>& positions, int type);
    void MoveListenersDown(std::vector<int>& positions, int type);
    // Deletes from the highest position down; stops at the first one out of range.
    void RemoveListenersAt(const std::vector<int>& positions);
    void ClearListeners();

    // Adds to the correct, last incorrect, complete and timeout events one Go Forward by one
    // slide (goForward) or one Continue action.
    void SetDefaultActions(bool goForward);
    // Makes the event show or hide the object before its other actions; a shown object
    // starts hidden.
    void AddShowHideAction(CKXControl* object, int type, const wxString& value, bool show);

private:
    // The first listener of the type from a position on, walking by step; -1 for none.
    int FindOfType(int from, int step, int type) const;
    // step -1 moves toward the front, +1 toward the back.
    void MoveListeners(std::vector<int>& positions, int type, int step);

    int m_timeout = -1;
    int m_pause = kxPAUSE_AT_END;
    int m_attempts = -1;
    int m_mode;
    int m_points = 1;
    int m_submit;
    int m_flags = 0;
    std::vector<std::unique_ptr<CKXEventListener>> m_listeners;
};

// The translated attempt labels in table order: All, All But Last, First, Second, Third,
// Last, Remaining.
wxArrayString kxListAttemptLabels();
// A label (exact) or a decimal number from 1 up.
bool kxParseAttempt(const wxString& text, int& value);
// The label of a named attempt, or the number of one from 1 up.
bool kxFormatAttempt(int value, wxString& text);
