#include "capture/kxdataprocessor.h"

#include <chrono>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>

#include "capture/kxcapturemanager.h"
#include "capture/kxcapturesettings.h"
#include "common/kxhookprotocol.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxtextutils.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

namespace {

using namespace std::chrono_literals;

constexpr int kSlideBackgroundSubtype = 1;
constexpr int kBackgroundPngLevel = 3;

void SetSlideDuration(CKXSlide* slide, std::int64_t duration)
{
    slide->SetStoredDuration(static_cast<int>(std::max<std::int64_t>(duration, 0)));
    slide->SetCachedDuration(-1);
}

} // namespace

KXDataProcessor::KXDataProcessor(const KXCaptureSettings& settings, CKXProject& project,
                                 CKXResourcesTableMan& resources)
    : m_settings(settings), m_project(project), m_resources(resources)
{
    const int num = settings.videoSettings.timeBaseNum;
    const int den = settings.videoSettings.timeBaseDen;
    // The video time base is 1/fps: the interval is 1000 ms over the frame rate.
    if (num > 0 && den > 0)
        m_frameInterval = static_cast<std::uint32_t>((1000LL * num + den / 2) / den);
    if (KXConfig* config = KXConfig::Get(); config && config->GetConfigTable())
        m_minActionSize = config->GetConfigTable()->GetSize("capture.action.minsize", wxSize(20, 18));
    kxGetSlideDefaults(m_slideDefaults);
    const wxFileName file(project.GetFilePath());
    if (file.IsOk() && !file.GetName().empty())
        m_tempFolder = wxFileName(file.GetPath(), file.GetName() + "_tempdir").GetFullPath();
}

KXDataProcessor::~KXDataProcessor()
{
    Stop(true);
    ReleaseCaptureData();
}

std::uint32_t KXDataProcessor::CaptureClock() const
{
    const auto t = static_cast<std::int32_t>(kxHookClockMs() - m_startTime - m_totalPaused);
    return t > 0 ? static_cast<std::uint32_t>(t) : 0;
}

bool KXDataProcessor::Start()
{
    std::lock_guard lock(m_stateLock);
    KXCaptureManager* manager = KXCaptureManager::Get();
    m_startTime = manager->GetStartTime();
    // Running from here on, so a stop that comes before the thread's first step still waits.
    m_state = 2;
    try {
        m_thread = std::thread([this] { Entry(); });
    } catch (const std::system_error&) {
        m_state = 1;
        wxLogMessage("Can not start Data Processor");
        return false;
    }
    return true;
}

bool KXDataProcessor::Stop(bool discard)
{
    {
        std::lock_guard lock(m_stateLock);
        if (m_state != 1 && m_state != 4) {
            m_discard = discard;
            m_state = 4;
        }
    }
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_stateLock);
    m_state = 1;
    return true;
}

bool KXDataProcessor::Pause(bool)
{
    std::lock_guard lock(m_stateLock);
    if (m_state == 2) {
        m_state = 3;
        m_pauseStart = kxHookClockMs();
    }
    return true;
}

bool KXDataProcessor::Resume(bool)
{
    std::lock_guard lock(m_stateLock);
    if (m_state == 3) {
        m_state = 2;
        m_totalPaused += kxHookClockMs() - m_pauseStart;
    }
    return true;
}

int KXDataProcessor::GetState() const
{
    std::lock_guard lock(m_stateLock);
    return m_state;
}

int KXDataProcessor::GetCaptureMode() const
{
    std::lock_guard lock(m_stateLock);
    return m_mode;
}

std::size_t KXDataProcessor::GetPendingInputCount() const
{
    std::lock_guard lock(m_inputLock);
    return m_input.size();
}

void KXDataProcessor::AddCapturedData(std::unique_ptr<KXCapturedSlideData> record)
{
    if (!record)
        return;
    std::lock_guard lock(m_inputLock);
    m_input.push_back(std::move(record));
}

bool KXDataProcessor::BeginFullMotion(bool automatic)
{
    std::lock_guard lock(m_stateLock);
    if (m_mode != kxCAPMODE_FULLMOTION) {
        std::lock_guard queue(m_commandLock);
        m_commands.push_back({kxCAPMODE_FULLMOTION, 1});
        m_automatic = automatic;
    }
    return true;
}

bool KXDataProcessor::EndFullMotion(bool automatic)
{
    std::lock_guard lock(m_stateLock);
    if (m_mode == kxCAPMODE_FULLMOTION && (!automatic || m_automatic)) {
        std::lock_guard queue(m_commandLock);
        m_commands.push_back({m_settings.capmode, 1});
        return true;
    }
    return false;
}

wxString KXDataProcessor::MakeTempFile(const wxString& prefix, const wxString& ext)
{
    std::lock_guard lock(m_tempFilesLock);
    if (m_tempFolder.empty())
        return wxString();
    if (!wxFileName::DirExists(m_tempFolder)) {
        if (!wxFileName::Mkdir(m_tempFolder, 0700))
            return wxString();
        m_madeTempFolder = true;
    }
    // Created exclusively: a file that is there already belongs to someone else.
    for (unsigned n = 0; n < 1000; ++n) {
        const wxString path =
            wxFileName(m_tempFolder, wxString::Format("%s%u_%u.%s", prefix, kxHookClockMs(), n, ext)).GetFullPath();
        const int fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        ::close(fd);
        m_tempFiles.push_back(path);
        return path;
    }
    return wxString();
}

void KXDataProcessor::ForgetTempFile(const wxString& path)
{
    std::lock_guard lock(m_tempFilesLock);
    std::erase(m_tempFiles, path);
}

bool KXDataProcessor::CreateSlide(int startTime)
{
    auto slide = std::make_unique<CKXSlide>(&m_project);
    slide->ApplyDefaults(m_slideDefaults);
    slide->SetStartTime(startTime);
    slide->SetName(kxFormatSlideName(m_project.GetSlideCount()));
    if (m_project.AddSlide(slide.get()) != 0)
        return false;
    slide.release();
    return true;
}

void KXDataProcessor::Entry()
{
    {
        std::lock_guard lock(m_stateLock);
        if (m_state != 2)
            return;
        m_mode = m_settings.capmode;
        if (m_mode == kxCAPMODE_FULLMOTION) {
            // Full-motion video needs the video recorder, which this build does not have.
            wxLogMessage("Could not start video recording");
            return;
        }
        if (m_settings.autocap != 2 && !CreateSlide(0)) {
            m_state = 1;
            return;
        }
    }
    while (GetState() != 4 && static_cast<std::int32_t>(m_startTime - 1 - kxHookClockMs()) > 0)
        std::this_thread::sleep_for(1ms);

    std::unique_ptr<KXCapturedSlideData> current;
    for (;;) {
        const int state = GetState();
        if (state == 4)
            break;
        if (state == 3) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        {
            std::lock_guard lock(m_inputLock);
            current.reset();
            if (!m_input.empty()) {
                current = std::move(m_input.front());
                m_input.pop_front();
            }
        }
        std::optional<KXDataProcessorCommand> command;
        {
            std::lock_guard queue(m_commandLock);
            if (!m_commands.empty()) {
                command = m_commands.front();
                m_commands.pop_front();
            }
        }
        if (command && m_settings.autocap == 0 && command->code == 1) {
            bool processed = false;
            if (GetCaptureMode() == kxCAPMODE_SMART && current) {
                // The action that began the drag or the wheel keeps its slide.
                m_currentTime = static_cast<std::uint32_t>(std::max(current->time, 0));
                ProcessSlide(std::move(current));
                processed = true;
            }
            SwitchMode(command->value);
            if (processed)
                continue;
        }
        const int mode = GetCaptureMode();
        if (mode != kxCAPMODE_SMART && mode != kxCAPMODE_FULLMOTION)
            break;
        if (mode == kxCAPMODE_SMART) {
            const std::uint32_t t = CaptureClock();
            if (t > m_currentTime + 500) {
                m_currentTime = t;
                KXCaptureManager::Get()->SetElapsed(static_cast<int>(t));
            }
            if (current) {
                m_currentTime = static_cast<std::uint32_t>(std::max(current->time, 0));
                ProcessSlide(std::move(current));
            } else {
                std::this_thread::sleep_for(1ms);
            }
        } else {
            // No frames without the video recorder; records of a full-motion stretch are dropped.
            std::this_thread::sleep_for(1ms);
        }
    }
    current.reset();
    bool discard = false;
    {
        std::lock_guard lock(m_stateLock);
        discard = m_discard;
    }
    FinishCapture(discard);
}

void KXDataProcessor::FinishCapture(bool discard)
{
    if (discard || m_settings.autocap == 2) {
        m_pending.reset();
        return;
    }
    if (CKXSlide* last = m_project.GetLastSlide()) {
        if (m_pending) {
            FinishAction(last, *m_pending);
            m_pending.reset();
        }
        if (!last->GetBgImage() && !last->FindControlByKind(kxCONTROL_VIDEO)) {
            m_project.DetachSlide(last);
            delete last;
        }
    }
    EnforceMinimumDuration(2000);
    m_project.SetTimingDirty(true);
    m_project.RemoveUnusedResources();
}

bool KXDataProcessor::ProcessSlide(std::unique_ptr<KXCapturedSlideData> record)
{
    try {
        CKXSlide* slide = m_project.GetLastSlide();
        if (!slide || !record)
            return false;
        if (m_pending) {
            if (m_pending->Merge(*record)) {
                m_lastCaret = record->caretRect;
                if (m_pending->typedText.length() <= 2)
                    m_firstCaret = record->caretRect;
                SetSlideDuration(slide, std::int64_t{m_currentTime} - slide->GetStartTime());
                return true;
            }
            FinishAction(slide, *m_pending);
            m_pending = std::move(record);
            m_firstCaret = m_lastCaret = wxRect();
            const int start = slide->GetStartTime() + slide->GetStoredDuration();
            if (!CreateSlide(start)) {
                wxLogMessage("Could not create new slide");
                return false;
            }
            slide = m_project.GetLastSlide();
        } else {
            m_pending = std::move(record);
            m_firstCaret = m_lastCaret = wxRect();
        }
        const KXCapturedSlideData& action = *m_pending;
        SetSlideDuration(slide, std::int64_t{m_currentTime} - slide->GetStartTime());
        slide->SetCaptureRect(action.captureRect);
        const wxString& title = !action.activeWindowTitle.empty() ? action.activeWindowTitle : action.mainWindowTitle;
        if (!title.empty()) {
            const wxString escaped = kxEscapeHTML(title, kxESCAPE_HTML_TEXT);
            slide->SetName(escaped);
            slide->SetGroupTitle(escaped);
        }
        if (GetCaptureMode() == kxCAPMODE_FULLMOTION)
            return true;
        if (action.screenshot.IsOk()) {
            const wxImage& image = action.screenshot;
            auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_IMAGE, kSlideBackgroundSubtype);
            if (!action.activeWindowRect.IsEmpty()) {
                wxRect area = action.activeWindowRect.Intersect(action.captureRect);
                area.Offset(-action.captureRect.GetTopLeft());
                slide->SetActiveWindowRect(area);
            }
            if (m_resources.AddImageItem(item.get(), image, wxBITMAP_TYPE_PNG, kBackgroundPngLevel)) {
                CKXResourceItemInfo* added = item.release();
                slide->SetBgImageAndRect(added, wxRect(0, 0, image.GetWidth(), image.GetHeight()));
            }
        }
        return true;
    } catch (...) {
        wxLogMessage("Unknown error while adding controls to slide");
        return false;
    }
}

void KXDataProcessor::FinishAction(CKXSlide*, KXCapturedSlideData&)
{
    // The generated objects of an action (interaction, caption and feedback notes) are not
    // made by this build: the slide keeps its background, name and timing.
}

void KXDataProcessor::SwitchMode(int mode)
{
    {
        std::lock_guard lock(m_stateLock);
        if (mode == m_mode)
            return;
        if (m_mode == kxCAPMODE_SMART && mode == kxCAPMODE_FULLMOTION) {
            // Only a running video recorder makes the switch; this build has none.
            wxLogMessage("Could not start video recording");
            return;
        }
        m_mode = mode;
    }
    // Outside the state lock: the capture manager's pause holds its own lock while it takes
    // ours.
    KXCaptureManager::Get()->SetHookCaptureMode(mode);
}

void KXDataProcessor::EnforceMinimumDuration(int ms)
{
    for (CKXSlide* slide : m_project.GetSlideList()) {
        const int duration = slide->GetStoredDuration();
        if (duration >= ms || slide->FindControlByKind(kxCONTROL_VIDEO))
            continue;
        SetSlideDuration(slide, ms);
    }
}

void KXDataProcessor::ReleaseCaptureData()
{
    {
        std::lock_guard lock(m_inputLock);
        m_input.clear();
    }
    {
        std::lock_guard queue(m_commandLock);
        m_commands.clear();
    }
    m_pending.reset();
    // Only what this capture made goes: the folder may hold files of someone else's, and
    // files the project took over were moved out and forgotten.
    std::vector<wxString> files;
    {
        std::lock_guard lock(m_tempFilesLock);
        files.swap(m_tempFiles);
    }
    wxLogNull quiet;
    for (const wxString& file : files)
        if (wxFileName::FileExists(file))
            wxRemoveFile(file);
    if (m_madeTempFolder && wxFileName::DirExists(m_tempFolder))
        wxFileName::Rmdir(m_tempFolder);
}
