#include "capture/kxhookadapter.h"

#include <chrono>
#include <new>
#include <system_error>

#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "capture/kxareamanager.h"
#include "capture/kxcapturedslidedata.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcapturesettings.h"
#include "capture/kxdataprocessor.h"
#include "core/kxkeynames.h"
#include "core/kxuserpaths.h"
#include "model/objects/kxcontrolkinds.h"

namespace {

using namespace std::chrono_literals;

wxString TextOf(const KXHookShared& shared, const KXShmPtr<char16_t>& field)
{
    const std::optional<std::u16string_view> text = shared.TextOf(field);
    wxString out;
    if (!text)
        return out;
    const std::u16string_view t = *text;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char32_t c = t[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        out += wxUniChar(static_cast<unsigned>(c));
    }
    return out;
}

wxRect RectOf(const std::int32_t r[4])
{
    return wxRect(r[0], r[1], r[2], r[3]);
}

void FillElement(KXCapturedSlideData& d, const KXElementBlock& e, const KXHookShared& shared, bool topmost)
{
    wxString& id = topmost ? d.topmostId : d.elementId;
    wxString& name = topmost ? d.topmostName : d.elementName;
    wxString& cls = topmost ? d.topmostClass : d.elementClass;
    id = TextOf(shared, e.automationId);
    name = TextOf(shared, e.name);
    cls = TextOf(shared, e.className);
    (topmost ? d.topmostType : d.elementType) = e.controlType;
    (topmost ? d.topmostRect : d.elementRect) = wxRect(e.x, e.y, e.width, e.height);
}

} // namespace

// ---- listener

KXHookAdapter::KXHookMsgListener::~KXHookMsgListener()
{
    Stop();
}

bool KXHookAdapter::KXHookMsgListener::Start()
{
    if (!m_adapter || !m_adapter->GetCaptureManager())
        return false;
    KXCaptureManager* manager = m_adapter->GetCaptureManager();
    // The manager holds its lock while its parts start: its settings give the rectangle.
    const wxRect rect = manager->GetSettings().rect;
    const std::uint64_t size = kxHookSegmentSize(rect.width, rect.height);
    manager->SetSegmentSize(size);
    KXHookSettings initial;
    initial.startTime = manager->GetStartTime();
    initial.captureX = rect.x;
    initial.captureY = rect.y;
    initial.captureWidth = rect.width;
    initial.captureHeight = rect.height;
    initial.captureMode = manager->GetSettings().capmode;
    initial.automationMode = manager->GetSettings().autocap;
    std::optional<KXHookShared::SegmentError> failure;
    m_shared = KXHookShared::Create(size, initial, &failure);
    if (failure) {
        wxLogMessage("Interprocess exception (boost: %d, native: %d): %s", failure->libraryCode, failure->nativeCode,
                     wxString::FromUTF8(failure->text));
        return false;
    }
    if (!m_shared || !m_shared->Settings()) {
        m_shared.reset();
        wxLogMessage("Could not construct shared memory");
        return false;
    }
    m_stop = false;
    try {
        m_thread = std::thread([this] { Entry(); });
    } catch (const std::system_error&) {
        m_shared.reset();
        return false;
    }
    return true;
}

void KXHookAdapter::KXHookMsgListener::Entry()
{
    if (!m_shared || !m_adapter)
        return;
    // Nothing counts before the capture clock starts; the wait still ends at a stop.
    const std::uint32_t start = m_adapter->GetStartTime();
    while (!m_stop && static_cast<std::int32_t>(start - kxHookClockMs()) > 0)
        std::this_thread::sleep_for(5ms);
    while (!m_stop) {
        KXMessageData* msg = m_shared->PopFront();
        if (!msg) {
            std::this_thread::sleep_for(1ms);
            continue;
        }
        try {
            m_adapter->ProcessMessage(*msg, *m_shared);
        } catch (...) {
            // One record that could not be read is lost, not the listener.
        }
        m_shared->DestroyMessage(msg);
    }
}

bool KXHookAdapter::KXHookMsgListener::Stop()
{
    if (m_shared)
        m_shared->WithSettings([](KXHookSettings& s) { s.publishMode = 3; });
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (!m_shared)
        return true;
    std::this_thread::sleep_for(5ms);
    m_shared.reset();
    return true;
}

bool KXHookAdapter::KXHookMsgListener::SetPaused(bool pause)
{
    if (!m_shared)
        return true;
    const std::uint32_t now = kxHookClockMs();
    m_shared->WithSettings([&](KXHookSettings& s) {
        if (s.publishMode == 1 && pause) {
            s.pauseStart = now;
            s.publishMode = 2;
        } else if (s.publishMode == 2 && !pause) {
            s.pausedTotal += static_cast<std::int32_t>(now - s.pauseStart);
            s.publishMode = 1;
        }
    });
    return true;
}

// ---- adapter

KXHookAdapter::KXHookAdapter() = default;

KXHookAdapter::~KXHookAdapter()
{
    DetachMessageListener();
    if (m_library.IsLoaded())
        m_library.Unload();
}

bool KXHookAdapter::Start()
{
    try {
        m_processId = static_cast<std::uint32_t>(::getpid());
        m_captureManager = KXCaptureManager::Get();
        m_startTime = m_captureManager->GetStartTime();
        m_settings = &m_captureManager->GetSettings();
        m_dataProcessor = m_captureManager->GetDataProcessor();
        m_areaManager = m_captureManager->GetAreaManager();
        m_listener.reset(new (std::nothrow) KXHookMsgListener(this));
        if (!m_listener) {
            DetachMessageListener();
            wxLogMessage("Can not create Hook Message Listener");
            return false;
        }
        if (!m_listener->Start()) {
            DetachMessageListener();
            wxLogMessage("Can not start Hook Message Listener");
            return false;
        }
        if (!AttachMessageListener()) {
            DetachMessageListener();
            wxLogMessage("Can not attach Hook Message Listener");
            return false;
        }
        return true;
    } catch (...) {
        DetachMessageListener();
        wxLogMessage("Unknow error when starting Hook Adapter");
        return false;
    }
}

bool KXHookAdapter::AttachMessageListener()
{
    const wxString name = "kxhook" + wxDynamicLibrary::GetDllExt(wxDL_MODULE);
    const wxString path = wxFileName(kxGetProgramDir(), name).GetFullPath();
    {
        wxLogNull quiet;
        if (!m_library.Load(path, wxDL_NOW))
            return false;
    }
    void* symbol = m_library.GetSymbol("Exec");
    if (!symbol)
        return false;
    m_exec = reinterpret_cast<ExecFunc>(symbol);
    if (m_exec("HOOK", true) == 0)
        return true;
    wxLogMessage("Can not set the HOOK");
    return false;
}

void KXHookAdapter::DetachMessageListener()
{
    if (m_exec)
        m_exec("HOOK", false);
    m_exec = nullptr;
    // The listener goes first: its records were made by the library's code.
    m_listener.reset();
    if (m_library.IsLoaded())
        m_library.Unload();
    m_captureManager = nullptr;
    m_areaManager = nullptr;
    m_settings = nullptr;
    m_dataProcessor = nullptr;
}

bool KXHookAdapter::Stop()
{
    if (m_exec) {
        const int result = m_exec("HOOK", false);
        m_exec = nullptr;
        if (result != 0)
            return false;
    }
    m_listener.reset();
    return true;
}

bool KXHookAdapter::SetPaused(bool pause)
{
    return m_listener ? m_listener->SetPaused(pause) : true;
}

void KXHookAdapter::SetCaptureRect(const wxRect& rect)
{
    if (KXHookShared* shared = m_listener ? m_listener->GetShared() : nullptr)
        shared->WithSettings([&](KXHookSettings& s) {
            s.captureX = rect.x;
            s.captureY = rect.y;
            s.captureWidth = rect.width;
            s.captureHeight = rect.height;
        });
}

void KXHookAdapter::SetCaptureMode(int mode)
{
    if (KXHookShared* shared = m_listener ? m_listener->GetShared() : nullptr)
        shared->WithSettings([&](KXHookSettings& s) { s.captureMode = mode; });
}

bool KXHookAdapter::ProcessMessage(const KXMessageData& m, const KXHookShared& shared)
{
    if (!m_settings || !m_captureManager)
        return true;
    const int slideKind = m.kind == kKXKindKey ? 2 : (m.kind == kKXKindPress ? 1 : 4);
    std::uint32_t code = kxMapHookMessage(m.message);
    if (code == kxCAP_IGNORED)
        return true;
    const std::uint32_t modifiers = kxConvertModifiers(m.modifiers);
    const int key = m.virtualKey ? kxVirtualKeyToKeyCode(static_cast<int>(m.virtualKey)) : 0;
    if (slideKind == 2 && m_settings->autocap != 2) {
        switch (m_captureManager->HandleHotKey(kxMakeKeyValue(static_cast<int>(modifiers), key))) {
        case 1:
            return true;
        case 2:
            code = kxCAP_MANUAL;
            break;
        case 3:
            code = kxCAP_NEXTSTEP;
            break;
        default:
            if (key == 0 || m.processId == m_processId)
                return true;
            break;
        }
    }
    if (m_captureManager->GetState() != 2)
        return true;
    if (m.gestureMark != 0 && m_dataProcessor && (m_settings->autoFMRDnD || m_settings->autoFMRWheel)) {
        if ((m_settings->autoFMRDnD && m.gestureMark == 1) || (m_settings->autoFMRWheel && m.gestureMark == 2))
            m_dataProcessor->BeginFullMotion(true);
        else if (m.gestureMark == 3)
            m_dataProcessor->EndFullMotion(true);
    }
    const wxPoint point(std::max(m.cursorX, 0), std::max(m.cursorY, 0));
    if (m_areaManager && m_settings->autopan && m_settings->autocap == 0)
        m_areaManager->AutoPan(point.x, point.y, m_settings->autopanspeed);
    const int actionClass = kxGetActionClass(code);
    if (m_dataProcessor)
        m_dataProcessor->GetCursorRecorder().AddSample(m.time, m.cursorHandle, point.x, point.y, m.cursorVisible != 0,
                                                       slideKind != 4, actionClass);
    if (slideKind == 4)
        return true;

    auto record = std::unique_ptr<KXCapturedSlideData>(new (std::nothrow) KXCapturedSlideData);
    if (!record) {
        wxLogMessage("Could not allocate memory for KXCapturedSlideData!");
        return false;
    }
    KXCapturedSlideData& d = *record;
    d.time = m.time;
    d.type = code;
    d.kind = slideKind;
    d.actionClass = actionClass;
    d.captureRect = RectOf(m.captureRect);
    d.point = point;
    d.char1 = static_cast<std::int32_t>(m.char1);
    d.char2 = static_cast<std::int32_t>(m.char2);
    d.accRole = m.accessibleRole;
    d.accState = m.accessibleState;
    d.modifiers = modifiers;
    d.keyCode = static_cast<std::uint32_t>(key);
    d.processId = m.processId;
    if (kxIsRejectedRecord(d))
        return true;

    d.activeWindowRect = wxRect(m.activeWindow.x, m.activeWindow.y, m.activeWindow.width, m.activeWindow.height);
    d.mainWindowRect = wxRect(m.mainWindow.x, m.mainWindow.y, m.mainWindow.width, m.mainWindow.height);
    d.caretRect = RectOf(m.caretRect);
    d.accRect = RectOf(m.accessibleRect);
    d.accName = kxLabelOfAccessibleName(TextOf(shared, m.accessibleName), d.accRole);
    d.activeWindowTitle = TextOf(shared, m.activeWindow.title);
    d.mainWindowTitle = TextOf(shared, m.mainWindow.title);
    if (const auto shot = shared.ScreenshotOf(m); shot && shot->first && shot->second > 0) {
        wxLogNull quiet;
        wxMemoryInputStream stream(shot->first, shot->second);
        d.screenshot.LoadFile(stream, wxBITMAP_TYPE_ANY);
    }
    if (m_settings->autocap == 1) {
        const std::int32_t* p = m.path.Get();
        while (p && shared.Contains(p, sizeof(std::int32_t)) && *p != 0) {
            d.path.push_back(*p == -1 ? 0 : *p);
            ++p;
        }
        FillElement(d, m.element, shared, false);
        d.pathStatus = m.pathStatus;
        if (m.pathStatus == -4) {
            FillElement(d, m.topLevelElement, shared, true);
            d.moduleFileName = TextOf(shared, m.moduleFileName);
        }
    }
    if (m_dataProcessor)
        m_dataProcessor->AddCapturedData(std::move(record));
    return true;
}
