/*
 * Holds what an object does in answer to events: a manager owns an ordered list of listeners, each
 * joining an event type and a value text with points and at most one action, which may itself be a
 * list. FindOrAddListener and AddListener look for a matching listener before they add one, and
 * the type decides how values are compared. Actions refer to other objects by id, so RemapIds and
 * UpdateShowTargets are handed down from manager to listener to action. The functions at the end
 * turn attempt numbers into labels and back.
 */
#include "model/objects/kxeventmanager.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <wx/arrstr.h>
#include <wx/intl.h>

#include "core/kxkeynames.h"
#include "model/base/kxjsonfields.h"
#include "model/objects/kxcontrol.h"
#include "platform/json/jsonvalue.h"

namespace {

struct AttemptRow
{
    int value;
    wxString label;
};

// Built on the first call, so the labels are in the language active at that moment. The row order
// is the order in which kxListAttemptLabels offers them.
const std::vector<AttemptRow>& AttemptTable()
{
    static const std::vector<AttemptRow> table = {
        {kxATTEMPT_ALL, _("All")},       {kxATTEMPT_ALL_BUT_LAST, _("All But Last")},
        {1, _("First")},                 {2, _("Second")},
        {3, _("Third")},                 {kxATTEMPT_LAST, _("Last")},
        {kxATTEMPT_REMAINING, _("Remaining")},
    };
    return table;
}

// Decimal digits only, with a '-' for signed numbers; nothing before or after.
template <class Number>
bool ParseDecimal(const wxString& text, Number& value)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const char* end = utf8.data() + utf8.length();
    // Empty text and numbers too large for the type fail as well. For "12x" the value is already
    // 12 when false comes back, so callers must test the result before using it.
    const auto [ptr, ec] = std::from_chars(utf8.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Key and mouse values: an empty text is no key, 0.
bool ReadUnsignedValue(const wxString& text, unsigned int& value)
{
    value = 0;
    return text.empty() || ParseDecimal(text, value);
}

bool IsResultEvent(int type)
{
    // A range test: it relies on the numbering of the event types, and any type numbered between
    // these two counts as a result.
    return type >= kxEVENT_CORRECT && type <= kxEVENT_TIMEOUT;
}

} // namespace

// ---- listener

CKXEventListener::CKXEventListener(int type, const wxString& value, int points)
    : m_type(type), m_value(value), m_points(points)
{
}

CKXEventListener::CKXEventListener(int type, unsigned int value, int points)
    : m_type(type), m_points(points)
{
    SetUnsignedValue(value);
}

// The action is cloned, so the copy can be edited or destroyed without touching the original's.
CKXEventListener::CKXEventListener(const CKXEventListener& other)
    : m_type(other.m_type),
      m_value(other.m_value),
      m_points(other.m_points),
      m_action(other.m_action ? other.m_action->Clone() : nullptr)
{
}

CKXEventListener::~CKXEventListener() = default;

void CKXEventListener::SetSignedValue(int value)
{
    m_value = wxString::Format("%d", value);
}

void CKXEventListener::SetUnsignedValue(unsigned int value)
{
    m_value = wxString::Format("%u", value);
}

bool CKXEventListener::Matches(int type, const wxString& value) const
{
    if (type != m_type)
        return false;
    switch (type) {
    case kxEVENT_MOUSE_CLICK:
    case kxEVENT_KEY_STROKE: {
        // Compared as numbers, not as text: "" equals "0" and "007" equals "7". A value that is
        // not a number matches nothing, not even itself.
        unsigned int mine = 0, theirs = 0;
        return ReadUnsignedValue(m_value, mine) && ReadUnsignedValue(value, theirs) &&
               mine == theirs;
    }
    case kxEVENT_TEXT:
    case kxEVENT_TEXT_SINGLELINE:
    case kxEVENT_TEXT_MULTILINE:
    case kxEVENT_CHOICE:
        return m_value == value;
    case kxEVENT_INCORRECT: {
        // Unlike keys and clicks, an empty attempt does not count as 0, so two listeners with
        // empty attempts do not match each other.
        int mine = 0, theirs = 0;
        return ParseDecimal(m_value, mine) && ParseDecimal(value, theirs) && mine == theirs;
    }
    // For these types the value plays no part; the same type is enough.
    case kxEVENT_NONE:
    case kxEVENT_ROLLOVER:
    case kxEVENT_ROLLOUT:
    case kxEVENT_SELECTED:
    case kxEVENT_CORRECT:
    case kxEVENT_COMPLETE:
    case kxEVENT_INCOMPLETE:
    case kxEVENT_TIMEOUT:
        return true;
    default:
        return false;
    }
}

bool CKXEventListener::Matches(const CKXEventListener& other) const
{
    // Points and actions are not compared, so two listeners that match may still do different
    // things.
    return Matches(other.m_type, other.m_value);
}

wxString CKXEventListener::GetValueText() const
{
    switch (m_type) {
    case kxEVENT_MOUSE_CLICK:
    case kxEVENT_KEY_STROKE: {
        unsigned int value = 0;
        // A value that cannot be read is shown as empty text instead of its raw form.
        if (!ReadUnsignedValue(m_value, value))
            return wxString();
        return m_type == kxEVENT_MOUSE_CLICK ? kxFormatMouseAction(value, "+")
                                             : kxFormatKeyStroke(value, "+");
    }
    case kxEVENT_INCORRECT: {
        int value = 0;
        wxString text;
        return ParseDecimal(m_value, value) && kxFormatAttempt(value, text) ? text : wxString();
    }
    default:
        return m_value;
    }
}

// Puts the new action in place and hands the previous one to the caller. Passing null therefore
// detaches the action, which AddListener uses to move it elsewhere.
std::unique_ptr<CKXSAction> CKXEventListener::SetAction(std::unique_ptr<CKXSAction> action)
{
    if (action && action.get() == m_action.get()) {
        // Two owners of one action: the caller's handle must not delete what stays here.
        (void)action.release();
        return nullptr;
    }
    std::swap(m_action, action);
    return action;
}

int CKXEventListener::GetActionCount() const
{
    if (!m_action)
        return 0;
    const CKXSActionDataActionsList* list = m_action->GetList();
    // An action without a list counts as one, so callers can treat both forms as a sequence;
    // GetAction follows the same rule with position 0.
    return list ? list->GetCount() : 1;
}

CKXSAction* CKXEventListener::GetAction(int position) const
{
    if (!m_action)
        return nullptr;
    if (const CKXSActionDataActionsList* list = m_action->GetList())
        return list->GetAt(position);
    return position == 0 ? m_action.get() : nullptr;
}

// Keeps the simplest form that fits: the first action is held directly, and the second turns it
// into a list action holding both. Returns the position of the new action, or -1 for null. For the
// first action the position argument is ignored.
int CKXEventListener::AddAction(std::unique_ptr<CKXSAction> action, int position)
{
    if (!action)
        return -1;
    if (!m_action) {
        m_action = std::move(action);
        return 0;
    }
    if (CKXSActionDataActionsList* list = m_action->GetList())
        return list->Insert(std::move(action), position);
    auto list = std::make_unique<CKXSActionDataActionsList>();
    // The old action goes in first, so the given position is applied to a list that already
    // contains it.
    list->Insert(std::move(m_action));
    const int result = list->Insert(std::move(action), position);
    m_action = std::make_unique<CKXSAction>();
    // SetData takes the pointer as a named variable of the base type, so the list is moved into
    // one.
    std::unique_ptr<CKXSActionData> data = std::move(list);
    m_action->SetData(data, kxSACTION_LIST);
    return result;
}

// Finds the action by address and passes its ownership to the caller through removed. Returns the
// position it had, or -1 if it is not held here.
int CKXEventListener::RemoveAction(const CKXSAction* action, std::unique_ptr<CKXSAction>& removed)
{
    if (!m_action || !action)
        return -1;
    if (CKXSActionDataActionsList* list = m_action->GetList()) {
        const int position = list->Detach(action, removed);
        // An emptied list is dropped, so that "no actions" has one form, a null m_action. The list
        // belongs to m_action and must not be used after this. A list left with one entry stays a
        // list.
        if (position >= 0 && list->GetCount() == 0)
            m_action.reset();
        return position;
    }
    if (action != m_action.get())
        return -1;
    removed = std::move(m_action);
    return 0;
}

void CKXEventListener::MoveActionsUp(const std::vector<int>& positions)
{
    // A single action has no order to change, so nothing happens without a list.
    if (CKXSActionDataActionsList* list = m_action ? m_action->GetList() : nullptr)
        list->MoveUp(positions);
}

void CKXEventListener::MoveActionsDown(const std::vector<int>& positions)
{
    if (CKXSActionDataActionsList* list = m_action ? m_action->GetList() : nullptr)
        list->MoveDown(positions);
}

void CKXEventListener::RemoveActionsAt(const std::vector<int>& positions)
{
    if (!m_action)
        return;
    if (CKXSActionDataActionsList* list = m_action->GetList()) {
        list->RemoveAt(positions);
        if (list->GetCount() == 0)
            m_action.reset();
    } else if (positions == std::vector<int>{0}) {
        // A lone action goes only when the selection is exactly {0}; an empty selection or {0, 1}
        // leaves it.
        m_action.reset();
    }
}

void CKXEventListener::RemapIds(const KXIdMap& idMap)
{
    if (m_action)
        m_action->RemapIds(idMap);
}

void CKXEventListener::UpdateShowTargets(CKXSlide* slide, bool adding)
{
    if (m_action)
        m_action->UpdateShowTarget(slide, adding);
}

void CKXEventListener::Save(wxJSONValue& json) const
{
    json["etype"] = m_type;
    json["evalue"] = m_value;
    json["points"] = m_points;
    // The member is left out when there is no action. Despite the plural name it holds one action
    // object, not an array.
    if (m_action) {
        wxJSONValue& action = json["actions"];
        action = wxJSONValue(wxJSONTYPE_OBJECT);
        m_action->Save(action);
    }
}

int CKXEventListener::Load(const wxJSONValue& json, const KXLoadContext& context)
{
    // Members that are missing leave the type, points and value as they were, whereas the action
    // is dropped even if the JSON has none.
    kxReadJSONInt(json, "etype", m_type);
    kxReadJSONInt(json, "points", m_points);
    const wxJSONValue& value = json.ItemAt("evalue");
    // A number is kept as its text, so 5 and "5" load alike.
    if (value.IsString() || value.IsNumber())
        m_value = value.AsString();
    m_action.reset();
    const wxJSONValue& action = json.ItemAt("actions");
    if (action.IsObject()) {
        m_action = std::make_unique<CKXSAction>();
        m_action->Load(action, context);
    }
    return 0;
}

// ---- manager

CKXEventManager::CKXEventManager(int mode, int submit) : m_mode(mode), m_submit(submit) {}

// Written by hand because the listeners are uniquely owned and need a deep copy. A new field of
// the manager has to be added here too, or copies will lose it.
CKXEventManager::CKXEventManager(const CKXEventManager& other)
    : m_timeout(other.m_timeout),
      m_pause(other.m_pause),
      m_attempts(other.m_attempts),
      m_mode(other.m_mode),
      m_points(other.m_points),
      m_submit(other.m_submit),
      m_flags(other.m_flags)
{
    m_listeners.reserve(other.m_listeners.size());
    for (const auto& listener : other.m_listeners)
        m_listeners.push_back(std::make_unique<CKXEventListener>(*listener));
}

CKXEventManager::~CKXEventManager() = default;

int CKXEventManager::Save(wxJSONValue& json) const
{
    json["pause"] = m_pause;
    json["timeout"] = m_timeout;
    json["attempts"] = m_attempts;
    json["mode"] = m_mode;
    json["points"] = m_points;
    json["submit"] = m_submit;
    json["flags"] = m_flags;
    wxJSONValue& listeners = json["listeners"];
    listeners = wxJSONValue(wxJSONTYPE_ARRAY);
    for (const auto& listener : m_listeners) {
        wxJSONValue element(wxJSONTYPE_OBJECT);
        listener->Save(element);
        listeners.Append(std::move(element));
    }
    return 0;
}

int CKXEventManager::Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
                          int build)
{
    kxReadJSONInt(json, "pause", m_pause);
    kxReadJSONInt(json, "timeout", m_timeout);
    // The value goes through the setter a second time, so a stored number is treated like one set
    // by a caller.
    if (kxReadJSONInt(json, "attempts", m_attempts))
        SetAttempts(m_attempts);
    kxReadJSONInt(json, "mode", m_mode);
    kxReadJSONInt(json, "points", m_points);
    kxReadJSONInt(json, "submit", m_submit);
    const wxJSONValue& flags = json.ItemAt("flags");
    if (flags.IsInt())
        m_flags = flags.AsInt();
    else if (flags.IsUInt())
        m_flags = static_cast<int>(flags.AsUInt());

    // Cleared first, so a second Load replaces the listeners instead of adding to them. Those read
    // are appended in stored order without a match test, so duplicates in the JSON stay separate.
    m_listeners.clear();
    const KXLoadContext context{project, major, minor, build};
    for (const wxJSONValue& element : json.ItemAt("listeners").AsArray()) {
        auto listener = std::make_unique<CKXEventListener>();
        listener->Load(element, context);
        m_listeners.push_back(std::move(listener));
    }
    return 0;
}

void CKXEventManager::RemapIds(const KXIdMap& idMap)
{
    for (const auto& listener : m_listeners)
        listener->RemapIds(idMap);
}

void CKXEventManager::UpdateShowTargets(CKXSlide* slide, bool adding)
{
    for (const auto& listener : m_listeners)
        listener->UpdateShowTargets(slide, adding);
}

// Counts only listeners of the given type, or all of them for kxEVENT_NONE. With the types
// correct, text, text, asking for n = 1 of the text type gives the listener at index 2, so n is
// not an index into the whole list.
CKXEventListener* CKXEventManager::GetListener(int n, int type) const
{
    if (n < 0 || n >= GetListenerCount())
        return nullptr;
    for (const auto& listener : m_listeners) {
        if (type != kxEVENT_NONE && listener->GetType() != type)
            continue;
        // Tested before the decrement, so n = 0 returns the first match. If too few match, the
        // loop runs out and the result is null.
        if (n-- == 0)
            return listener.get();
    }
    return nullptr;
}

// Here kxEVENT_NONE asks for the first listener that is not a result event, unlike in GetListener,
// where it accepts every type.
CKXEventListener* CKXEventManager::FindListenerByType(int type) const
{
    for (const auto& listener : m_listeners) {
        const bool found = type == kxEVENT_NONE ? !IsResultEvent(listener->GetType())
                                                : listener->GetType() == type;
        if (found)
            return listener.get();
    }
    return nullptr;
}

CKXEventListener* CKXEventManager::FindOrAddListener(int type, const wxString& value)
{
    for (const auto& listener : m_listeners)
        if (listener->Matches(type, value))
            return listener.get();
    // A new listener goes to the end with 1 point. It is owned through a pointer, so the returned
    // address stays valid when the vector grows later, until the listener is removed.
    m_listeners.push_back(std::make_unique<CKXEventListener>(type, value, 1));
    return m_listeners.back().get();
}

// Merges into the first matching listener if there is one; otherwise inserts at the position.
// Returns the index where the listener's content ended up, which after a merge has nothing to do
// with the requested position.
int CKXEventManager::AddListener(std::unique_ptr<CKXEventListener> listener, int position)
{
    if (!listener)
        return -1;
    for (std::size_t i = 0; i < m_listeners.size(); ++i) {
        CKXEventListener& existing = *m_listeners[i];
        if (!existing.Matches(*listener))
            continue;
        std::unique_ptr<CKXSAction> action = listener->SetAction(nullptr);
        if (action && existing.AddAction(std::move(action)) < 0)
            return -1;
        // The newcomer's points replace the existing ones; they are not added up.
        existing.SetPoints(listener->GetPoints());
        return static_cast<int>(i);
    }
    // A position out of range means the end.
    if (position < 0 || position > GetListenerCount())
        position = GetListenerCount();
    m_listeners.insert(m_listeners.begin() + position, std::move(listener));
    return position;
}

// Searches from an index in the direction of step, which must not be 0 or the loop would not end.
// A start outside the list gives -1, so callers may pass p + step without checking it.
int CKXEventManager::FindOfType(int from, int step, int type) const
{
    for (int i = from; i >= 0 && i < GetListenerCount(); i += step)
        if (m_listeners[i]->GetType() == type)
            return i;
    return -1;
}

// A selected listener at the barrier cannot move; the barrier then passes to the next one of
// the type, so a selected run at the front stays whole.
void CKXEventManager::MoveListeners(std::vector<int>& positions, int type, int step)
{
    // The barrier is the first listener of the type when moving up and the last when moving down.
    // Take T0, X, T1, T2 with T1 and T2 selected at {2, 3}: moving up swaps 2 with 0, then 3 with
    // 2, giving T1, X, T2, T0 and the positions {0, 2}. X, of another type, stays where it is.
    int barrier = step < 0 ? FindOfType(0, 1, type) : FindOfType(GetListenerCount() - 1, -1, type);
    auto move = [&](int& p) {
        if (p < 0 || p >= GetListenerCount() || m_listeners[p]->GetType() != type)
            return false;
        if (p == barrier) {
            // Looks away from the edge for the next of the type. Moving {0, 2} up in the example
            // above passes the barrier from 0 to 2 and then to 3, and nothing is swapped.
            barrier = FindOfType(p - step, -step, type);
            return true;
        }
        const int other = FindOfType(p + step, step, type);
        if (other < 0) // only a selection out of order gets here
            return false;
        std::swap(m_listeners[other], m_listeners[p]);
        // The caller's vector gets the new index, so the selection follows the moved listeners.
        p = other;
        return true;
    };
    // Positions must be in ascending order. Going up starts at the front and going down at the
    // back, so each listener has made way before its neighbour moves. A bad position ends the
    // loop, but the moves already made stay.
    if (step < 0) {
        for (int& p : positions)
            if (!move(p))
                return;
    } else {
        for (auto it = positions.rbegin(); it != positions.rend(); ++it)
            if (!move(*it))
                return;
    }
}

void CKXEventManager::MoveListenersUp(std::vector<int>& positions, int type)
{
    MoveListeners(positions, type, -1);
}

void CKXEventManager::MoveListenersDown(std::vector<int>& positions, int type)
{
    MoveListeners(positions, type, 1);
}

void CKXEventManager::RemoveListenersAt(const std::vector<int>& positions)
{
    // Goes from the back, so that erasing does not shift the positions still to come: for {1, 3},
    // 3 goes first and 1 is still right. This needs ascending order too. An index out of range
    // ends the removal with the lower ones untouched.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        if (*it < 0 || *it >= GetListenerCount())
            return;
        m_listeners.erase(m_listeners.begin() + *it);
    }
}

void CKXEventManager::ClearListeners()
{
    m_listeners.clear();
}

void CKXEventManager::SetDefaultActions(bool goForward)
{
    // Without goForward the model stays a default action, and copies of it are still added to the
    // four listeners.
    CKXSAction model;
    if (goForward) {
        std::unique_ptr<CKXSActionData> data = std::make_unique<CKXSActionDataInt>(1);
        model.SetData(data, kxSACTION_GO_FORWARD);
    }
    const std::pair<int, const char*> events[] = {
        {kxEVENT_CORRECT, ""},
        {kxEVENT_INCORRECT, "-1"}, // the last attempt
        {kxEVENT_COMPLETE, ""},
        {kxEVENT_TIMEOUT, ""},
    };
    // Each listener owns its action, so each gets its own clone. The clone joins the actions
    // already there, so a second call adds a second set.
    for (const auto& [type, value] : events)
        FindOrAddListener(type, value)->AddAction(model.Clone());
}

void CKXEventManager::AddShowHideAction(CKXControl* object, int type, const wxString& value,
                                        bool show)
{
    if (!object)
        return;
    CKXEventListener* listener = FindOrAddListener(type, value);
    if (show)
        object->SetStartTime(-1);
    auto action = std::make_unique<CKXSAction>();
    // The action keeps the object's id and not its address, so the id must be final by now or be
    // carried over later through RemapIds.
    std::unique_ptr<CKXSActionData> data = std::make_unique<CKXSActionDataInt>(object->GetId());
    action->SetData(data, show ? kxSACTION_SHOW : kxSACTION_HIDE);
    // Position 0 asks for a place ahead of the actions the listener already has.
    listener->AddAction(std::move(action), 0);
}

// ---- attempts

wxArrayString kxListAttemptLabels()
{
    wxArrayString labels;
    for (const AttemptRow& row : AttemptTable())
        labels.Add(row.label);
    return labels;
}

// Labels are tried first, then plain numbers from 1 up: "First" gives 1 and "4" gives 4. "0" and
// "-1" are refused, so the last attempt can be chosen only by its label. On failure value is left
// unchanged.
bool kxParseAttempt(const wxString& text, int& value)
{
    for (const AttemptRow& row : AttemptTable()) {
        if (row.label == text) {
            value = row.value;
            return true;
        }
    }
    int number = 0;
    if (!ParseDecimal(text, number) || number < 1)
        return false;
    value = number;
    return true;
}

// The reverse of kxParseAttempt: 2 gives the label for "Second", while 4, which has no row, gives
// "4". A value below 1 without a row fails and leaves text as it was.
bool kxFormatAttempt(int value, wxString& text)
{
    for (const AttemptRow& row : AttemptTable()) {
        if (row.value == value) {
            text = row.label;
            return true;
        }
    }
    if (value < 1)
        return false;
    text = wxString::Format("%d", value);
    return true;
}
