/*
 * Runs a recorded script step by step on its own thread. Entry paces the steps with HoldFor and
 * hands them to ReplayStep, which looks up the element, publishes the step's image id, sends a
 * marked Print Screen and then performs the recorded action. Pauses and presses go through
 * Interrupted, whose verdict is sticky, so one detection makes the following calls fail and
 * unwinds the step back to Entry. Other threads share only small pieces of state: m_stop and
 * m_imageId under m_lock, and the atomic m_forgetInput. The input, desktop and bus objects live
 * for the duration of Entry and are used on that thread.
 */
#include "capture/kxcaptureplayback.h"

#include <chrono>
#include <thread>
#include <utility>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>

#include "capture/kxcapturemanager.h"
#include "common/kxhookprotocol.h"
#include "core/kxuuid.h"
#include "kxuiawrapper/uiawrapper.h"
#include "platform/atspi/kxatspi.h"
#include "platform/json/jsonreader.h"
#include "platform/x11/kxx11input.h"
#include "platform/x11/kxx11windows.h"

namespace {

using namespace std::chrono_literals;

// Goes out with the first step's Print Screen and rises by one per step: 1234, 1235 and so on. The
// replayed keys themselves carry 0.
constexpr std::uint32_t kFirstReplayMarker = 1234;
constexpr int kPrintScreenKey = 321; // WXK_SNAPSHOT
constexpr int kInputGapMs = 50;
constexpr int kSettleMs = 200;
constexpr int kSliceMs = 20;
// Modifier bits of a key value and the keys that make them.
constexpr int kModAlt = 1, kModCtrl = 2, kModShift = 4;
constexpr std::uint32_t kKeysymControl = 0xFFE3, kKeysymShift = 0xFFE1, kKeysymAlt = 0xFFE9;
// How long one step may wait for applications on the accessibility bus.
constexpr auto kStepBusBudget = 10s;

// An integer member, signed or written unsigned; fallback when it is neither.
std::int32_t PlaybackInt(const wxJSONValue& value, std::int32_t fallback)
{
    // Wider values keep their low 32 bits, so a negative number written unsigned survives:
    // 4294967291 becomes -5.
    if (value.IsInt64())
        return static_cast<std::int32_t>(value.AsInt64());
    if (value.IsUInt64())
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.AsUInt64()));
    return fallback;
}

std::string PlaybackText(const wxJSONValue& value)
{
    return value.IsString() ? value.AsString().utf8_string() : std::string();
}

} // namespace

// The result of the parse is not examined. A script without a "steps" array still gives a valid
// object; Entry then ends after its first pause.
KXCapturePlayback::KXCapturePlayback(const wxString& script) : wxThread(wxTHREAD_JOINABLE)
{
    wxJSONReader reader(wxJSONREADER_TOLERANT, 30);
    reader.Parse(script, &m_script);
    m_imageId = kxNilUuid();
}

KXCapturePlayback::~KXCapturePlayback() = default;

bool KXCapturePlayback::ConfirmReplay(wxWindow* parent)
{
    const wxString text =
        _("The capture script will now be replayed: the program moves the mouse and uses the keyboard by itself "
          "until the script ends.\n\nTouching the mouse or the keyboard, or switching to another program, stops "
          "the replay.\n\nStart the replay?");
    return wxMessageBox(text, _("Capture playback"), wxYES_NO | wxICON_QUESTION | wxCENTRE, parent) == wxYES;
}

bool KXCapturePlayback::Start()
{
    if (Create() != wxTHREAD_NO_ERROR)
        return false;
    m_started = Run() == wxTHREAD_NO_ERROR;
    return m_started;
}

// Raises the flag and returns at once, without waiting for the thread. Pauses inside a step do not
// look at the flag, so a step under way is finished first.
bool KXCapturePlayback::RequestStop()
{
    wxCriticalSectionLocker lock(m_lock);
    m_stop = true;
    return true;
}

boost::uuids::uuid KXCapturePlayback::GetCurrentImageId()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_imageId;
}

void KXCapturePlayback::PublishImage(const boost::uuids::uuid& image)
{
    wxCriticalSectionLocker lock(m_lock);
    m_imageId = image;
}

// All endings leave the loop through break, so the release of held input and the final stop
// command below run for each of them.
wxThread::ExitCode KXCapturePlayback::Entry()
{
    std::uint32_t marker = kFirstReplayMarker;
    m_topmost.reset();
    m_uia = std::make_unique<KXUIA>();
    m_steps = 0;
    m_interrupted = false;
    m_targetPid = 0;
    m_focusOnTarget = false;
    // These live on the thread's stack; the member pointers lend them to the helper methods and
    // are cleared before the objects go out of scope.
    KXX11Input input;
    KXX11Desktop desktop;
    m_input = &input;
    m_desktop = &desktop;
    m_forgetInput = false;
    if (!input.IsOk())
        wxLogMessage("Capture playback: no simulated input on this display");

    while (!TestDestroy()) {
        if (!HoldFor(m_steps == 0 ? 2000 : 1000, true))
            break;
        {
            // The inner scope drops the lock before the step replays; otherwise RequestStop and
            // GetCurrentImageId would block other threads for a whole step.
            wxCriticalSectionLocker lock(m_lock);
            if (m_stop)
                break;
        }
        const wxJSONValue& steps = std::as_const(m_script)["steps"];
        // Running past the last step is the normal end and logs no error.
        if (!m_uia->HasClient() || !input.IsOk() || !steps.IsArray() || m_steps >= steps.Size())
            break;
        const wxJSONValue& step = steps[m_steps];
        // Counted before the replay, so steps[0] is step 1 in the messages.
        ++m_steps;
        if (!ReplayStep(step, m_steps, marker)) {
            if (!m_interrupted)
                wxLogError(_("Failed at step %d."), m_steps);
            break;
        }
    }
    // Nothing stays held down for the user, whatever ended the replay.
    input.ReleaseAll();
    m_input = nullptr;
    m_desktop = nullptr;
    m_topmost.reset();
    m_uia.reset();
    KXCaptureManager::Get()->PostCaptureCommand(kxCAPCMD_STOP);
    return nullptr;
}

// Measures against a fixed end time instead of adding up sleeps, so time spent in the checks does
// not lengthen the pause. A 50 ms pause sleeps about 20, 20 and 10 ms. The checks come before the
// clock, so even a pause of 0 ms looks for an interruption once.
bool KXCapturePlayback::HoldFor(int ms, bool betweenSteps)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (TestDestroy())
            return false;
        // After a resume the seen-input state is read once and the answer dropped, before
        // Interrupted asks again.
        if (m_forgetInput.exchange(false))
            m_input->UserInputSeen();
        if (Interrupted())
            return false;
        if (betweenSteps) {
            wxCriticalSectionLocker lock(m_lock);
            // Cuts the pause short but still reports true; Entry reads m_stop itself right
            // afterwards and leaves its loop.
            if (m_stop)
                return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(kSliceMs)));
    }
}

bool KXCapturePlayback::Interrupted()
{
    // Later calls answer from here, so the warning is logged once per replay.
    if (m_interrupted)
        return true;
    if (m_input->UserInputSeen()) {
        wxLogWarning(_("The capture playback stopped: the mouse or the keyboard was used."));
        m_interrupted = true;
        return true;
    }
    if (m_targetPid == 0 || !m_desktop->IsOk())
        return false;
    // The focus may first have to come to the replayed program (the replay was started from
    // this one); once it has been there, its leaving ends the replay.
    const std::uint32_t focused = m_desktop->ProcessId(m_desktop->ForegroundWindow());
    // Without a process id for the focused window nobody can tell who has the focus, so this does
    // not count as leaving.
    if (focused == 0)
        return false;
    if (focused == m_targetPid) {
        m_focusOnTarget = true;
        return false;
    }
    // Started from process 10 with target 20: focus on 10 is tolerated at first, focus on 20 sets
    // the flag, and 10 after that ends the replay.
    if (!m_focusOnTarget)
        return false;
    wxLogWarning(_("The capture playback stopped: another program took the focus."));
    m_interrupted = true;
    return true;
}

// A "topmost" of 0 or more is an index into the script's "topmosts" and makes that window the
// current one; negative values select a case of the switch. Null means not found and fails the
// step.
std::unique_ptr<KXUIAElement> KXCapturePlayback::FindStepElement(const wxJSONValue& element, int number)
{
    if (!element.HasMember("topmost"))
        return nullptr;
    const std::int32_t topmost = PlaybackInt(element["topmost"], -5);
    if (topmost >= 0) {
        // Dropped before the lookup, so a failed one cannot leave an earlier window in place for
        // elements that refer to the same top level.
        m_topmost.reset();
        const wxJSONValue& topmosts = std::as_const(m_script)["topmosts"];
        if (!topmosts.IsArray() || topmost >= topmosts.Size())
            return nullptr;
        const wxJSONValue& entry = topmosts[topmost];
        std::unique_ptr<KXUIAElement> top =
            m_uia->GetTopmostElement(PlaybackText(entry["id"]), PlaybackInt(entry["type"], -1),
                                     PlaybackText(entry["class"]), PlaybackText(entry["name"]));
        if (!top || !top->Node())
            return nullptr;
        // A window of the same name in another program is not the recorded one: clicking
        // and typing into it could do anything there.
        const std::string app = PlaybackText(entry["app"]);
        if (!app.empty()) {
            const std::string exe = KXX11Desktop::ExecutablePath(top->Node().ProcessId());
            if (exe != app) {
                wxLogWarning(_("Step %d: the window belongs to \"%s\", not to the recorded program \"%s\"."), number,
                             wxString::FromUTF8(exe), wxString::FromUTF8(app));
                return nullptr;
            }
        }
        m_topmost = std::move(top);
        return SearchNonTopmostElem(*m_topmost, element);
    }
    switch (topmost) {
    case kKXPathDesktopRoot:
        return m_uia->GetRootElement();
    // This window is returned but not kept in m_topmost, so kKXPathSameTopLevel still means the
    // last window found by index.
    case kKXPathTopLevel:
        return m_uia->GetTopmostElement(PlaybackText(element["id"]), PlaybackInt(element["type"], -1),
                                        PlaybackText(element["class"]), PlaybackText(element["name"]));
    case kKXPathSameTopLevel:
        return m_topmost ? SearchNonTopmostElem(*m_topmost, element) : nullptr;
    default:
        return nullptr;
    }
}

// Follows the recorded path first. If that leads nowhere, or to an element whose id, type or class
// differs, it searches below top by properties. The name, which may change with the language,
// plays no part in checking the path's result.
std::unique_ptr<KXUIAElement> KXCapturePlayback::SearchNonTopmostElem(KXUIAElement& top, const wxJSONValue& element)
{
    const std::string id = PlaybackText(element["id"]);
    const std::string cls = PlaybackText(element["class"]);
    const std::string name = PlaybackText(element["name"]);
    const int type = PlaybackInt(element["type"], -1);
    wxLogMessage("-- SearchNonTopmostElem: Id %s, Type %d, Class %s, Name %s", wxString::FromUTF8(id), type,
                 wxString::FromUTF8(cls), wxString::FromUTF8(name));
    std::vector<int> path;
    const wxString pathText = element["path"].IsString() ? element["path"].AsString() : wxString();
    if (!pathText.empty()) {
        wxStringTokenizer tokens(pathText, ",", wxTOKEN_STRTOK);
        while (tokens.HasMoreTokens()) {
            wxString token = tokens.GetNextToken();
            token.Trim(true).Trim(false);
            if (token.empty())
                continue;
            long value = 0;
            // One unreadable or out-of-range token discards the whole path, because the part
            // before it would lead to a different element.
            if (!token.ToCLong(&value) || value < INT32_MIN || value > INT32_MAX) {
                path.clear();
                break;
            }
            path.push_back(static_cast<int>(value));
        }
        if (std::unique_ptr<KXUIAElement> found = m_uia->FindElement(&top, path)) {
            if (found->Node() && m_uia->MatchElement(*found, id, type, cls))
                return found;
            wxLogMessage("SearchNonTopmostElem: Verify unlocalized properties FAILED");
        }
    }
    wxLogMessage("SearchNonTopmostElem: Use properties");
    // The length of the path goes along: 3 for "0, 2,1", and 0 when the path was missing or
    // discarded.
    return m_uia->FindElement(&top, static_cast<int>(path.size()), id, type, cls, name);
}

bool KXCapturePlayback::ReplayStep(const wxJSONValue& step, int number, std::uint32_t& marker)
{
    KXAtspiBudget budget(kStepBusBudget);
    boost::uuids::uuid image = kxNilUuid();
    if (step["image"].IsString() && !kxStringToUuid(step["image"].AsString(), image))
        image = kxNilUuid();
    std::unique_ptr<KXUIAElement> element = FindStepElement(step["element"], number);
    if (!element || !element->Node())
        return false;
    // A new target process restarts the focus watch: the focus must reach that program before
    // leaving it can end the replay. An unknown id, 0, keeps the previous target.
    if (const std::uint32_t pid = element->Node().ProcessId(); pid != 0 && pid != m_targetPid) {
        m_targetPid = pid;
        m_focusOnTarget = false;
    }
    const wxJSONValue& action = step["action"];
    const wxString type = action["type"].IsString() ? action["type"].AsString() : wxString();
    if (type == "mouse") {
        int x = 0, y = 0, w = 0, h = 0;
        if (!m_uia->GetBoundingRect(*element, x, y, w, h))
            return false;
        // The point is relative to the element's top left corner, its centre by default. For an
        // element of 80 x 30 at (100, 200) that is (140, 215); a recorded point of (95, 10) is
        // pulled back inside to 79 and clicks at (179, 210).
        int cx = w / 2, cy = h / 2;
        if (action["point"].IsObject()) {
            cx = PlaybackInt(action["point"]["l"], 0);
            cy = PlaybackInt(action["point"]["t"], 0);
        }
        if (cx >= w)
            cx = w - 1;
        if (cy >= h)
            cy = h - 1;
        bool ok = MoveMouseTo(x + cx, y + cy) && HoldFor(kSettleMs);
        if (ok) {
            // Published before the Print Screen, so that the handling of the resulting record
            // already finds this step's image id.
            PublishImage(image);
            ok = KeyStroke(kPrintScreenKey, marker);
            wxLogMessage("Send Mouse Click: %u, %u", marker, kxHookClockMs());
            ++marker;
            // The pause keeps the click's effect on the screen apart from the screenshot requested
            // just before it.
            ok = ok && HoldFor(kSettleMs) && Click(PlaybackInt(action["value"], 0));
        }
        if (!ok && !m_interrupted)
            wxLogMessage("Simulate Mouse Click FAILED");
        return ok;
    }
    if (type == "key" || type == "text") {
        PublishImage(image);
        bool ok = KeyStroke(kPrintScreenKey, marker);
        // The marker is used up even when the stroke failed; the old value is kept for the log
        // lines below.
        const std::uint32_t used = marker++;
        ok = ok && HoldFor(kSettleMs);
        if (type == "key") {
            wxLogMessage("Send Key Press: %u, %u", used, kxHookClockMs());
            ok = ok && KeyStroke(PlaybackInt(action["value"], 0), 0);
            if (!ok && !m_interrupted)
                wxLogMessage("Simulate Key Press FAILED");
        } else {
            wxLogMessage("Send Text: %u, %u", used, kxHookClockMs());
            const wxString text = action["value"].IsString() ? action["value"].AsString() : wxString();
            ok = ok && TypeText(text, PlaybackInt(action["submit"], 0));
            if (!ok && !m_interrupted)
                wxLogMessage("Simulate Text Typing FAILED");
        }
        return ok;
    }
    return false;
}

bool KXCapturePlayback::MoveMouseTo(int x, int y)
{
    return !Interrupted() && m_input->MoveTo(x, y);
}

bool KXCapturePlayback::SendKey(std::uint32_t keysym, bool down, std::uint32_t extra)
{
    // The user's input wins: once seen, not one more event goes out.
    return !Interrupted() && m_input->Key(keysym, down, extra);
}

// Uses the order Ctrl, Shift, Alt for pressing and releasing alike, with a gap between two events
// but none before the first. With no bits set it sends nothing and succeeds.
bool KXCapturePlayback::SendModifiers(int bits, bool down, std::uint32_t extra)
{
    bool ok = true;
    bool sent = false;
    for (const auto& [bit, keysym] : {std::pair{kModCtrl, kKeysymControl}, std::pair{kModShift, kKeysymShift},
                                      std::pair{kModAlt, kKeysymAlt}}) {
        if (!(bits & bit))
            continue;
        if (sent && !HoldFor(kInputGapMs))
            return false;
        ok = SendKey(keysym, down, extra) && ok;
        sent = true;
    }
    return ok;
}

// The low 24 bits choose the button and the bits above them the modifiers: 0x02000001 is Ctrl with
// X button 1, 0x04000004 is Shift with a double click of button 1. Unknown buttons fail before
// anything is pressed.
bool KXCapturePlayback::Click(std::int32_t code)
{
    const int button = code & 0xFFFFFF;
    const int modifiers = (static_cast<std::uint32_t>(code) >> 24) & (kModAlt | kModCtrl | kModShift);
    int xButton = 0, count = 1;
    switch (button) {
    case 1: xButton = 1; break;
    case 2: xButton = 2; break;
    case 3: xButton = 3; break;
    case 4: xButton = 1; count = 2; break;
    default: return false;
    }
    bool ok = SendModifiers(modifiers, true, 0) && HoldFor(kInputGapMs);
    for (int i = 0; ok && i < count; ++i) {
        if (i > 0)
            ok = HoldFor(kInputGapMs);
        // A release follows every press, even when the pause between them was cut short.
        ok = ok && !Interrupted() && m_input->Button(xButton, true);
        const bool paused = ok && HoldFor(kInputGapMs);
        if (ok)
            ok = m_input->Button(xButton, false) && paused;
    }
    ok = ok && HoldFor(kInputGapMs);
    // Attempted even after a failure. Once the user has interrupted, SendKey refuses these
    // releases as well, and ReleaseAll at the end of Entry lets the modifiers go.
    return SendModifiers(modifiers, false, 0) && ok;
}

// Codes are laid out as in Click: 0x02000043 is Ctrl with key 67, the letter C. Key 0 sends the
// modifiers alone; a key without a key symbol fails before anything is pressed.
bool KXCapturePlayback::KeyStroke(std::int32_t code, std::uint32_t extra)
{
    const int key = code & 0xFFFFFF;
    const int modifiers = (static_cast<std::uint32_t>(code) >> 24) & (kModAlt | kModCtrl | kModShift);
    const std::uint32_t keysym = key != 0 ? WxKeyToKeysym(key) : 0;
    if (key != 0 && keysym == 0)
        return false;
    bool ok = true;
    if (modifiers)
        ok = SendModifiers(modifiers, true, extra) && HoldFor(kInputGapMs);
    if (ok && keysym) {
        ok = SendKey(keysym, true, extra);
        const bool paused = ok && HoldFor(kInputGapMs);
        // Calls m_input directly, past the check in SendKey, so a key that went down comes up
        // again even if the user cut in during the pause.
        if (ok)
            ok = m_input->Key(keysym, false) && paused;
    }
    if (modifiers) {
        ok = ok && HoldFor(kInputGapMs);
        if (!SendModifiers(modifiers, false, extra))
            ok = false;
    }
    return ok;
}

// Characters go out 50 ms apart: "abc" has two gaps, and a third precedes the submit key. submit
// is a code as KeyStroke takes it, with 0 for none.
bool KXCapturePlayback::TypeText(const wxString& text, std::int32_t submit)
{
    bool first = true;
    for (const wxUniChar c : text) {
        if (!first && !HoldFor(kInputGapMs))
            return false;
        first = false;
        if (Interrupted() || !m_input->TypeCharacter(static_cast<char32_t>(c.GetValue())))
            return false;
    }
    if (submit == 0)
        return true;
    return HoldFor(kInputGapMs) && KeyStroke(submit, 0);
}
