#include "capture/kxdataprocessor.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "capture/kxareamanager.h"
#include "capture/kxcapturecmdsframe.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcaptureplayback.h"
#include "capture/kxcapturesettings.h"
#include "capture/kxfullmotion.h"
#include "media/kxaudiorecorder.h"
#include "common/kxhookprotocol.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxtextutils.h"
#include "core/kxuuid.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxeventmanager.h"
#include "model/project/kxproject.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "model/tracks/kxcursorpath.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {

using namespace std::chrono_literals;

constexpr int kSlideBackgroundSubtype = 1;
constexpr int kBackgroundPngLevel = 3;
// The library's styles for generated objects whose options name none that resolves.
constexpr int kCaptionStyleId = 9;
constexpr int kHintStyleId = 17;
constexpr int kCorrectStyleId = 11;
constexpr int kIncorrectStyleId = 12;
constexpr int kClickStyleId = 6;
constexpr int kKeyStyleId = 5;
constexpr int kTextStyleId = 4;
// The quarters a caption picture can point from, in the order their styles are looked for;
// the caption styles' last entry serves a point in no quarter.
constexpr std::array<int, 4> kCaptionDirections = {kxQUADRANT_TOP_LEFT, kxQUADRANT_TOP_RIGHT, kxQUADRANT_BOTTOM_LEFT,
                                                   kxQUADRANT_BOTTOM_RIGHT};
constexpr size_t kNoDirection = kCaptionDirections.size();
// Where feedback messages start beside their object, and the gap between two of them.
constexpr int kMessageOffsetX = 11;
constexpr int kMessageOffsetY = 10;

void SetSlideDuration(CKXSlide* slide, std::int64_t duration)
{
    slide->SetStoredDuration(static_cast<int>(std::max<std::int64_t>(duration, 0)));
    slide->SetCachedDuration(-1);
}

wxJSONValue JsonRect(const wxRect& r)
{
    wxJSONValue v(wxJSONTYPE_OBJECT);
    v["l"] = r.x;
    v["t"] = r.y;
    v["w"] = r.width;
    v["h"] = r.height;
    return v;
}

// The parts of an element description the script carries; empty texts and rectangles stay
// out.
void DescribeElement(wxJSONValue& v, int type, const wxString& id, const wxString& name, const wxString& className,
                     const wxRect& bound)
{
    v["type"] = type;
    if (!id.empty())
        v["id"] = id;
    if (!name.empty())
        v["name"] = name;
    if (!className.empty())
        v["class"] = className;
    if (!bound.IsEmpty())
        v["bound"] = JsonRect(bound);
}

// The picture a style stretches over its note; null for any other fill.
CKXFillImageStyle* StretchedImageFill(CKXBaseStyle* style)
{
    CKXFillStyle* fill = style ? style->GetData().GetFill() : nullptr;
    if (!fill || fill->GetType() != kxFILL_IMAGE)
        return nullptr;
    auto* image = static_cast<CKXFillImageStyle*>(fill);
    return image->GetMode() == 1 && image->GetImage() ? image : nullptr;
}

size_t CaptionDirectionIndex(int quadrant)
{
    const auto* found = std::find(kCaptionDirections.begin(), kCaptionDirections.end(), quadrant);
    return static_cast<size_t>(found - kCaptionDirections.begin());
}

// The caption's corner that faces the quarter lies on the action; for no quarter its top-left.
wxPoint CaptionCornerAt(int quadrant, const wxPoint& anchor, const wxSize& size)
{
    switch (quadrant) {
    case kxQUADRANT_TOP_RIGHT:
        return wxPoint(anchor.x - size.x + 1, anchor.y);
    case kxQUADRANT_BOTTOM_LEFT:
        return wxPoint(anchor.x, anchor.y - size.y + 1);
    case kxQUADRANT_BOTTOM_RIGHT:
        return wxPoint(anchor.x - size.x + 1, anchor.y - size.y + 1);
    default:
        return anchor;
    }
}

// Up by what reaches below the area's bottom, left by what reaches its right edge, and never
// past its top or left edge: a message wider or taller than the area keeps its top-left corner
// on the area.
wxRect KeepInside(wxRect r, const wxRect& area)
{
    if (r.GetBottom() > area.GetBottom())
        r.y -= r.GetBottom() - area.GetBottom();
    if (r.GetRight() >= area.GetRight())
        r.x -= r.GetRight() - area.GetRight();
    r.x = std::max(r.x, area.x);
    r.y = std::max(r.y, area.y);
    return r;
}

// A message kept inside the area by sliding it back over its object would cover the spot the
// learner is to click, or the caption that tells what to do there: it goes beside, below or
// above what it covers, to the first place inside the area clear of them all, else to one on
// the slide outside the area. Where none is, it keeps clear of as many as it can, in their order
// (the object first), else stays where it was.
wxRect KeepClearOf(const wxRect& r, const std::vector<wxRect>& covered, const wxRect& area, const wxRect& slide,
                   int gapX, int gapY)
{
    std::vector<wxRect> places{r};
    for (const wxRect& c : covered) {
        places.emplace_back(c.x - gapX - r.width, r.y, r.width, r.height);
        places.emplace_back(r.x, c.GetBottom() + 1 + gapY, r.width, r.height);
        places.emplace_back(r.x, c.y - gapY - r.height, r.width, r.height);
        places.emplace_back(c.GetRight() + 1 + gapX, r.y, r.width, r.height);
    }
    for (std::size_t kept = covered.size(); kept > 0; --kept)
        for (const wxRect& bounds : {area, slide})
            for (const wxRect& place : places) {
                const bool clear = std::none_of(covered.begin(), covered.begin() + static_cast<std::ptrdiff_t>(kept),
                                                [&](const wxRect& c) { return place.Intersects(c); });
                if (clear && (place == r || bounds.Contains(place)))
                    return place;
            }
    return r;
}

// How far a rectangle reaches out of the area, summed over its four sides.
int Overhang(const wxRect& r, const wxRect& area)
{
    return std::max(0, area.x - r.x) + std::max(0, area.y - r.y) + std::max(0, r.GetRight() - area.GetRight()) +
           std::max(0, r.GetBottom() - area.GetBottom());
}

bool IsCalloutShape(int shape)
{
    return shape == kxSHAPE_RECTANGLE_CALLOUT || shape == kxSHAPE_ROUNDED_CALLOUT || shape == kxSHAPE_OVAL_CALLOUT;
}

// A caption its quarter placed partly off the area goes to the other side of the action: across
// it sideways, up or down, or both, whichever first lies wholly inside; when none does, the one
// that reaches out least is slid along the edges into the area. A callout keeps pointing at the
// action.
void KeepCaptionInside(CKXNote& note, const wxPoint& anchor, const wxRect& area)
{
    const wxRect placed = note.GetShapeRect();
    if (area.Contains(placed) || area.IsEmpty())
        return;
    const wxRect across(2 * anchor.x - placed.x - placed.width, placed.y, placed.width, placed.height);
    const wxRect over(placed.x, 2 * anchor.y - placed.y - placed.height, placed.width, placed.height);
    const wxRect both(across.x, over.y, placed.width, placed.height);
    wxRect best = placed;
    for (const wxRect& r : {across, over, both})
        if (Overhang(r, area) < Overhang(best, area))
            best = r;
    if (Overhang(best, area) > 0)
        best = KeepInside(best, area);
    const bool callout = IsCalloutShape(note.GetShapeType());
    note.SetShapeRect(best);
    if (callout)
        note.SetHandlePoint(0, anchor);
}

// Where the note's drawing reaches, a callout's pointer with it; the note's own rectangle when
// it draws nothing.
wxRect DrawnRect(CKXControlRenderer* renderer, const CKXNote& note)
{
    const wxRect drawn = renderer ? renderer->GetBounds() : wxRect();
    return drawn.IsEmpty() ? note.GetRect() : drawn;
}

wxRect DrawnRect(CKXNote& note, CKXProject& project)
{
    const std::unique_ptr<CKXControlRenderer> renderer(KXControlFactory::Get()->CreateRenderer(&note, &project));
    return DrawnRect(renderer.get(), note);
}

// What a note draws reaches past its shape (half its outline, a curve's antialiased rim), and
// the player clips the note's picture at the slide's edge: a note placed flush against the edge
// is moved in by what its drawing reaches out. When the drawing is wider than the area, its
// left and top sides win. A callout given its anchor keeps pointing at it. Returns where the
// drawing reaches once placed, as DrawnRect gives it.
wxRect KeepDrawingInside(CKXNote& note, const wxPoint* anchor, const wxRect& area, CKXProject& project)
{
    const std::unique_ptr<CKXControlRenderer> renderer(KXControlFactory::Get()->CreateRenderer(&note, &project));
    if (!renderer || area.IsEmpty())
        return DrawnRect(renderer.get(), note);
    const wxRect drawn = renderer->GetBounds();
    int dx = -std::max(0, drawn.GetRight() - area.GetRight());
    int dy = -std::max(0, drawn.GetBottom() - area.GetBottom());
    if (drawn.x + dx < area.x)
        dx = area.x - drawn.x;
    if (drawn.y + dy < area.y)
        dy = area.y - drawn.y;
    if (dx == 0 && dy == 0)
        return DrawnRect(renderer.get(), note);
    const bool callout = IsCalloutShape(note.GetShapeType());
    wxRect shape = note.GetShapeRect();
    shape.Offset(dx, dy);
    note.SetShapeRect(shape);
    if (callout && anchor)
        note.SetHandlePoint(0, *anchor);
    renderer->Invalidate(kxCHANGE_GEOMETRY);
    return DrawnRect(renderer.get(), note);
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
    if (settings.autocap != 2)
        LoadCaptureOptions();
    if (settings.autocap == 1) {
        m_script = wxJSONValue(wxJSONTYPE_OBJECT);
        wxJSONValue area(wxJSONTYPE_OBJECT);
        area["t"] = settings.rect.y;
        area["l"] = settings.rect.x;
        area["w"] = settings.rect.width;
        area["h"] = settings.rect.height;
        m_script["area"] = area;
        m_script["steps"] = wxJSONValue(wxJSONTYPE_ARRAY);
        m_script["topmosts"] = wxJSONValue(wxJSONTYPE_ARRAY);
    }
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
    // Taken here, on the GUI thread that owns the panel, while the manager holds its parts.
    if (KXAreaManager* areas = manager->GetAreaManager())
        m_inputMeter = areas->GetPanel();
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
        // The narration stands still with the capture clock.
        if (m_narration)
            m_narration->Pause();
        m_pauseStart = kxHookClockMs();
    }
    return true;
}

bool KXDataProcessor::Resume(bool)
{
    std::lock_guard lock(m_stateLock);
    if (m_state == 3) {
        m_state = 2;
        if (m_narration)
            m_narration->Resume();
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
        if (m_settings.autocap != 2 && !CreateSlide(0)) {
            m_state = 1;
            return;
        }
    }
    if (GetCaptureMode() == kxCAPMODE_FULLMOTION && !StartVideoStretch()) {
        wxLogMessage("Could not start video recording");
        // The capture ends before it began: the empty slide goes too.
        if (CKXSlide* slide = m_project.GetLastSlide(); slide && m_project.GetSlideCount() == 1) {
            m_project.DetachSlide(slide);
            delete slide;
        }
        return;
    }
    if (m_settings.recordaudio)
        StartNarration();
    m_cursorRecorder.StartRecording(m_settings.cursorcaptype, nullptr, GetCaptureMode() == kxCAPMODE_FULLMOTION);
    while (GetState() != 4 && static_cast<std::int32_t>(m_startTime - 1 - kxHookClockMs()) > 0)
        std::this_thread::sleep_for(1ms);
    // Recording starts: the banner goes, on the GUI thread, which owns the area.
    if (wxTheApp)
        wxTheApp->CallAfter([] {
            if (KXAreaManager* areas = KXCaptureManager::Get()->GetAreaManager())
                areas->ShowBusy(false);
        });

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
            // The actions of a full-motion stretch are in its video.
            const bool waiting = current != nullptr;
            current.reset();
            if (m_videoRecorder.IsOpen())
                FullMotionFrame(waiting);
            else
                std::this_thread::sleep_for(1ms);
        }
    }
    current.reset();
    m_cursorRecorder.StopRecording();
    std::shared_ptr<CKXAudioRecorder> narration;
    {
        std::lock_guard lock(m_stateLock);
        narration = m_narration;
    }
    if (narration)
        narration->Stop();
    const wxString video = CloseVideoStretch();
    bool discard = false;
    {
        std::lock_guard lock(m_stateLock);
        discard = m_discard;
    }
    if (!video.empty() && (discard || GetCaptureMode() != kxCAPMODE_FULLMOTION ||
                           !AddVideo2Slide(video, m_project.GetLastSlide()))) {
        wxLogNull quiet;
        wxRemoveFile(video);
    }
    FinishCapture(discard);
}

void KXDataProcessor::FinishCapture(bool discard)
{
    if (discard || m_settings.autocap == 2) {
        m_pending.reset();
        if (!discard && m_settings.autocap == 2)
            UpdateReplayedScript();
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
    std::shared_ptr<CKXAudioRecorder> narration;
    {
        std::lock_guard lock(m_stateLock);
        narration = std::move(m_narration);
    }
    if (narration)
        ProcessRecordedAudio(*narration);
    if (m_settings.cursorcaptype != 0 && m_settings.capmode == kxCAPMODE_SMART) {
        AddRecordedMouseShapes();
        ProcessMouseMovement();
    }
    EnforceMinimumDuration(2000);
    m_project.SetTimingDirty(true);
    m_project.RemoveUnusedResources();
    if (m_script.IsObject()) {
        wxString text;
        wxJSONWriter(wxJSONWRITER_STYLED | wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3).Write(m_script, text);
        if (m_project.WriteCaptureScript(text) != 0)
            wxLogMessage("Could not store the capture script");
    }
}

bool KXDataProcessor::ProcessSlide(std::unique_ptr<KXCapturedSlideData> record)
{
    try {
        CKXSlide* slide = m_project.GetLastSlide();
        if (!slide || !record)
            return false;
        if (m_settings.autocap == 2) {
            ReplaceReplayedImage(*record);
            return true;
        }
        m_currentTime = static_cast<std::uint32_t>(std::max(record->time, 0));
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

void KXDataProcessor::ReplaceReplayedImage(const KXCapturedSlideData& record)
{
    if (!record.screenshot.IsOk())
        return;
    const std::shared_ptr<KXCapturePlayback> playback = KXCaptureManager::Get()->GetCapturePlayback();
    if (!playback)
        return;
    const boost::uuids::uuid id = playback->GetCurrentImageId();
    const wxString named = kxUuidToString(id);
    // A picture shot twice in one replay has its second uuid by then.
    boost::uuids::uuid current = id;
    if (const auto replaced = m_replacedImages.find(named); replaced != m_replacedImages.end())
        kxStringToUuid(replaced->second, current);
    CKXResourceItemInfo* item = id.is_nil() ? nullptr : m_resources.GetItemByUuid(current);
    // The script names its pictures by uuid, and a script is outside input: only a slide
    // background of this project is the replay's to overwrite, never a library picture or
    // another kind of resource.
    bool background = false;
    if (item && item->GetType() == kxRESOURCE_IMAGE && !item->IsTemplateResource())
        for (CKXSlide* slide : m_project.GetSlideList())
            background = background || slide->GetBgImage() == item;
    if (!background
        || !m_resources.UpdateImageItem(item, record.screenshot, wxBITMAP_TYPE_PNG, kBackgroundPngLevel)) {
        wxLogMessage("Capture Playback: Update image %s FAILED", named);
        return;
    }
    m_replacedImages[named] = kxUuidToString(item->GetUuid());
}

void KXDataProcessor::UpdateReplayedScript()
{
    if (m_replacedImages.empty())
        return;
    wxJSONValue script;
    wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(m_project.GetCaptureScript(), &script);
    wxJSONValue& steps = script["steps"];
    if (!steps.IsArray())
        return;
    for (int i = 0; i < steps.Size(); ++i) {
        if (!steps[i].IsObject() || !steps[i].HasMember("image"))
            continue;
        wxJSONValue& image = steps[i]["image"];
        if (!image.IsString())
            continue;
        if (const auto replaced = m_replacedImages.find(image.AsString()); replaced != m_replacedImages.end())
            image = replaced->second;
    }
    wxString text;
    wxJSONWriter(wxJSONWRITER_STYLED | wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3).Write(script, text);
    if (m_project.WriteCaptureScript(text) != 0)
        wxLogMessage("Could not store the capture script");
}

void KXDataProcessor::LoadCaptureOptions()
{
    // A capture into an open project takes that project's defaults over the author's.
    CKXProject* source = m_settings.insertProject;
    CKXProject* lookup = source ? source : &m_project;
    const auto resolve = [&](CKXControlOptions& options, int builtIn) {
        kxLoadOptions(options, source);
        CKXBaseStyle* style = kxGetBaseStyle(options.GetStyle(), lookup);
        AdoptStyle(style, source);
        return style ? style : kxGetBaseStyle(builtIn, &m_project);
    };
    ObjectOptions& o = m_options;
    o.correctStyle = resolve(o.correct, kCorrectStyleId);
    o.incorrectStyle = resolve(o.incorrect, kIncorrectStyleId);
    o.hintStyle = resolve(o.hint, kHintStyleId);
    o.captionStyle = resolve(o.caption, kCaptionStyleId);
    o.clickStyle = resolve(o.click, kClickStyleId);
    o.keyStyle = resolve(o.key, kKeyStyleId);
    o.textStyle = resolve(o.text, kTextStyleId);
    o.clickSound = kxGetResourceItem(o.click.GetClickSound(), lookup);
    AdoptResource(o.clickSound, source);

    o.cursor.LoadDefaults();
    if (source)
        o.cursor.ReadFromConfig(source->GetConfigsTable());
    if (m_settings.cursorcaptype != 0 && m_settings.clicksound) {
        // A sound that is gone falls back to the shipped one of its click type.
        const CKXCursorPathOptions builtIn;
        const auto sound = [&](int clickType) {
            CKXResourceItemInfo* item = kxGetResourceItem(o.cursor.GetClick(clickType).soundId, lookup);
            return item ? item : kxGetResourceItem(builtIn.GetClick(clickType).soundId, lookup);
        };
        o.leftClickSound = sound(1);
        o.doubleClickSound = sound(4);
        o.rightClickSound = sound(3);
        for (CKXResourceItemInfo** item : {&o.leftClickSound, &o.doubleClickSound, &o.rightClickSound})
            AdoptResource(*item, source);
    }
    LoadDirectionalCaptions();
}

void KXDataProcessor::AdoptStyle(CKXBaseStyle*& style, CKXProject* source)
{
    if (!style || style->IsDefaultStyle())
        return;
    CKXStylesTableMan* styles = m_project.GetStylesTable();
    if (!styles) {
        style = nullptr;
        return;
    }
    if (CKXBaseStyle* own = styles->GetBaseStyleByUuid(style->GetUuid())) {
        style = own;
        return;
    }
    auto copy = std::make_unique<CKXBaseStyle>(*style);
    m_project.ImportSlideResources(copy.get(), source, nullptr, nullptr);
    if (!styles->AddBaseStyle(copy.get())) {
        wxLogMessage("Could not add the base style %d to the capture project", style->GetId());
        style = nullptr;
        return;
    }
    copy->SetModified(true);
    style = copy.release();
}

namespace {

// One resource reference, taken through the import that slide objects go through.
class KXAdoptedResource : public CKXResourceStyleClient
{
public:
    explicit KXAdoptedResource(CKXResourceItemInfo*& reference) : m_reference(reference) {}
    void GetUsedResources(KXResStyleMap& map) override
    {
        if (m_reference)
            map.emplace(m_reference, m_reference);
    }
    void RemapResources(KXResStyleMap& map) override
    {
        if (const auto it = map.find(m_reference); m_reference && it != map.end())
            m_reference = static_cast<CKXResourceItemInfo*>(it->second);
    }
    void GetUsedStyles(KXResStyleMap&) override {}
    void RemapStyles(KXResStyleMap&) override {}

private:
    CKXResourceItemInfo*& m_reference;
};

} // namespace

void KXDataProcessor::AdoptResource(CKXResourceItemInfo*& resource, CKXProject* source)
{
    if (!resource)
        return;
    KXAdoptedResource reference(resource);
    m_project.ImportSlideResources(&reference, source, nullptr, nullptr);
}

void KXDataProcessor::LoadDirectionalCaptions()
{
    ObjectOptions& o = m_options;
    o.captionStyles.fill(o.captionStyle);
    o.directionalCaptions = false;
    const CKXFillImageStyle* fill = StretchedImageFill(o.captionStyle);
    if (o.caption.GetShape() != kxSHAPE_RECTANGLE || !fill)
        return;
    o.directionalCaptions = true;
    const CKXResourceItemInfo& image = *fill->GetImage();
    const int served = image.HasHotspot();

    // The picture's group in the library, then in the options project: for each quarter the
    // last picture that points from it where the caption's own picture does not.
    std::array<CKXResourceItemInfo*, kNoDirection + 1> chosen{};
    // A picture in no group (0) has no siblings: every other ungrouped picture, the slide
    // backgrounds among them, would otherwise pass for one.
    const auto look = [&](CKXResourcesTableMan* table) {
        if (!table || image.GetGroupId() == 0)
            return;
        wxCriticalSection* section = table->GetSection();
        if (section)
            section->Enter();
        for (const auto& [id, item] : table->GetItems()) {
            if (!item || item->IsDeleted() || item->GetType() != image.GetType()
                || item->GetGroupId() != image.GetGroupId())
                continue;
            const int points = item->HasHotspot();
            const auto* direction = std::find_if(kCaptionDirections.begin(), kCaptionDirections.end(),
                                                 [&](int d) { return (points & d) != 0 && (served & d) == 0; });
            if (direction != kCaptionDirections.end())
                chosen[CaptionDirectionIndex(*direction)] = item.get();
            else if (served != 0 && points == 0)
                chosen[kNoDirection] = item.get();
        }
        if (section)
            section->Leave();
    };
    KXTemplateManager* library = KXTemplateManager::Get();
    look(library && library->IsOpen() ? library->GetResourcesTable() : nullptr);
    CKXProject* source = m_settings.insertProject;
    if (source && source != &m_project)
        look(source->GetResourcesTable());

    CKXStylesTableMan* styles = m_project.GetStylesTable();
    for (size_t i = 0; i < chosen.size() && styles; ++i) {
        if (!chosen[i])
            continue;
        auto copy = std::make_unique<CKXBaseStyle>(*o.captionStyle);
        std::unique_ptr<CKXFillStyle> picture = fill->Clone();
        static_cast<CKXFillImageStyle*>(picture.get())->SetImage(chosen[i]);
        // A new uuid: the copy is a style of its own.
        copy->SetFill(std::move(picture));
        m_project.ImportSlideResources(copy.get(), source, nullptr, nullptr);
        if (!styles->AddBaseStyle(copy.get())) {
            wxLogMessage("Could not add the caption style of a direction");
            continue;
        }
        o.captionStyles[i] = copy.release();
    }
}

void KXDataProcessor::AdoptInto(CKXControl& control)
{
    CKXProject* source = m_settings.insertProject;
    if (source && source != &m_project)
        m_project.ImportSlideResources(&control, source, nullptr, nullptr);
}

std::unique_ptr<CKXNote> KXDataProcessor::MakeNote(int noteType, const CKXNoteOptions& options,
                                                   CKXBaseStyle* style, const wxString& text) const
{
    auto note = std::make_unique<CKXNote>();
    note->SetNoteType(noteType);
    note->SetShapeType(options.GetShape());
    note->SetShowMode(options.GetShowMode());
    note->SetRect(options.GetRect());
    note->GetStyle().SetBaseStyle(style);
    note->SetHtmlText(text);
    options.ApplyEffects(*note);
    if (options.IsAutofit()) {
        note->SetFlags(note->GetFlags() | kxCTRL_AUTOFIT);
        note->FitToText();
    }
    return note;
}

bool KXDataProcessor::FinishAction(CKXSlide* slide, KXCapturedSlideData& p)
{
    if (!slide)
        return false;
    const wxRect recordedCaret = p.caretRect;
    if (p.kind == 2 && !m_firstCaret.IsEmpty()) {
        // Where the typing began: the caret of the first key, moved back by one character.
        const int length = static_cast<int>(p.typedText.length());
        const int n = p.submitKey != 0 ? length - 1 : length - 2;
        int w = n >= 1 ? (m_lastCaret.x - m_firstCaret.x) / n : 0;
        if (m_lastCaret.IsEmpty() || n < 1 || w < 1)
            w = static_cast<int>(m_firstCaret.height * 0.42);
        const wxRect& c = p.caretRect;
        if (c.IsEmpty() || std::abs(c.x - m_firstCaret.x) > 2 * w || c.height < m_firstCaret.height
            || std::abs(c.y - m_firstCaret.y) > m_firstCaret.height) {
            p.caretRect = m_firstCaret;
            p.caretRect.x -= w;
        }
    }
    // The action names its slide, even where it has no caption: the window's title stays the
    // slide's group title.
    const wxString caption = p.GetCaptionText();
    slide->SetName(caption);
    if ((p.kind == 2 && !m_settings.simKey) || (p.kind == 1 && !m_settings.simMouse))
        return true;

    const CKXInputOptions* options = &m_options.click;
    CKXBaseStyle* style = m_options.clickStyle;
    if (p.kind == 2) {
        options = &m_options.key;
        style = m_options.keyStyle;
    }
    // Made as a text box or a key-stroke area depending on the typing; the options follow.
    std::unique_ptr<CKXControl> made = p.CreateControl(m_minActionSize, options->GetRect().GetSize());
    auto* control = dynamic_cast<CKXNote*>(made.get());
    if (!control)
        return false;
    if (control->GetKind() == kxCONTROL_TEXTINPUT) {
        options = &m_options.text;
        style = m_options.textStyle;
    }
    if (m_settings.autocap == 1)
        AppendScriptStep(p, *slide, *control);

    control->SetShapeType(options->GetShape());
    control->SetShowMode(options->GetShowMode());
    control->GetStyle().SetBaseStyle(style);
    control->SetHtmlText(options->GetText());
    options->ApplyEffects(*control);
    if (CKXEventManager* manager = control->GetEventManager()) {
        manager->SetAttempts(options->GetMaxAttempts());
        manager->SetPoints(options->GetPoints());
    }
    if (control->GetKind() == kxCONTROL_INPUT && p.kind == 1)
        control->SetResource(m_options.clickSound);
    control->SetStartTime(0);
    control->SetDuration(-1);

    // Captions and messages stay inside the active window when asked, else on the slide.
    const wxPoint origin = p.captureRect.GetTopLeft();
    wxRect area;
    if (m_settings.annotInsideActiveArea) {
        area = p.activeWindowRect.Intersect(p.captureRect);
        area.Offset(-origin);
    }
    const wxRect slideArea(0, 0, m_project.GetWidth() > 0 ? m_project.GetWidth() : p.captureRect.width,
                           m_project.GetHeight() > 0 ? m_project.GetHeight() : p.captureRect.height);
    if (area.IsEmpty())
        area = slideArea;
    const wxRect objectRect = control->GetRect();
    wxPoint anchor;
    bool withCaption, withCorrect, withIncorrect, withHint;
    if (p.kind == 1) {
        withCaption = m_settings.annotMouse;
        withCorrect = m_settings.annotMouseSuccess;
        withIncorrect = m_settings.annotMouseFailure;
        withHint = m_settings.annotMouseHint;
        anchor = p.point - origin;
    } else {
        withCaption = m_settings.annotKey;
        withCorrect = m_settings.annotKeySuccess;
        withIncorrect = m_settings.annotKeyFailure;
        withHint = m_settings.annotKeyHint;
        anchor = recordedCaret.IsEmpty()
                     ? wxPoint(-1000, 0)
                     : wxPoint(recordedCaret.x, recordedCaret.y + recordedCaret.height / 2) - origin;
        if (!objectRect.Contains(anchor))
            anchor = wxPoint(objectRect.x + objectRect.width / 2, objectRect.y + objectRect.height / 2);
    }

    // Numbered now, so that the show and hide actions can name the messages.
    const auto number = [slide](CKXControl& c) {
        c.SetId(slide->GetNextControlId());
        slide->SetNextControlId(c.GetId() + 1);
    };
    number(*control);
    std::vector<std::unique_ptr<CKXControl>> notes;
    std::optional<wxRect> captionDrawn;
    if (withCaption) {
        // The author may keep the caption's own default text and place instead of the action's.
        const CKXNoteOptions& o = m_options.caption;
        std::unique_ptr<CKXNote> note =
            MakeNote(kxNOTE_SHAPE, o, m_options.captionStyle, o.IsGenerateTextFromAction() ? caption : o.GetText());
        if (o.IsSnapToAction() && m_options.directionalCaptions) {
            // The picture that points from the action's quarter, its pointing corner on the
            // action.
            const int quadrant = kxGetPointQuadrant(anchor, area);
            const size_t index = std::min(CaptionDirectionIndex(quadrant), kNoDirection);
            if (m_options.captionStyles[index] != m_options.captionStyle) {
                note->GetStyle().SetBaseStyle(m_options.captionStyles[index]);
                // Another picture may have other borders around the text.
                if (o.IsAutofit())
                    note->FitToText();
            }
            wxRect r = note->GetShapeRect();
            r.SetPosition(CaptionCornerAt(quadrant, anchor, r.GetSize()));
            note->SetShapeRect(r);
        } else if (o.IsSnapToAction()) {
            note->SnapToPoint(anchor, area, &m_project);
            KeepCaptionInside(*note, anchor, area);
            captionDrawn = KeepDrawingInside(*note, &anchor, area, m_project);
        }
        note->SetStartTime(0);
        note->SetDuration(-1);
        number(*note);
        notes.push_back(std::move(note));
    }
    wxPoint message(objectRect.x + objectRect.width + kMessageOffsetX, objectRect.y + kMessageOffsetY);
    // What a message must not cover: the spot to click, the instruction, the messages before it.
    std::vector<wxRect> keepClear{objectRect};
    for (const std::unique_ptr<CKXControl>& note : notes)
        if (auto* caption = dynamic_cast<CKXNote*>(note.get()))
            keepClear.push_back(captionDrawn ? *captionDrawn : DrawnRect(*caption, m_project));
    const auto addMessage = [&](int noteType, const CKXNoteOptions& o, CKXBaseStyle* s, const wxString& text) {
        std::unique_ptr<CKXNote> note = MakeNote(noteType, o, s, text);
        wxRect r = note->GetRect();
        r.SetPosition(message);
        note->SetRect(KeepClearOf(KeepInside(r, area), keepClear, area, slideArea, kMessageOffsetX, kMessageOffsetY));
        // Gone out of the area to be read, it stays where it went.
        keepClear.push_back(
            KeepDrawingInside(*note, nullptr, area.Contains(note->GetRect()) ? area : slideArea, m_project));
        note->SetDuration(o.GetDuration());
        message = wxPoint(note->GetRect().x, note->GetRect().y + note->GetRect().height + kMessageOffsetY);
        number(*note);
        CKXNote* raw = note.get();
        notes.push_back(std::move(note));
        return raw;
    };
    CKXEventManager* manager = control->GetEventManager();
    if (withCorrect) {
        CKXNote* note = addMessage(kxNOTE_CORRECT, m_options.correct, m_options.correctStyle, m_options.correct.GetText());
        manager->AddShowHideAction(note, kxEVENT_CORRECT, wxString(), true);
    }
    if (withIncorrect) {
        CKXNote* note =
            addMessage(kxNOTE_INCORRECT, m_options.incorrect, m_options.incorrectStyle, m_options.incorrect.GetText());
        manager->AddShowHideAction(note, kxEVENT_INCORRECT, "-2", true);
    }
    if (withHint) {
        CKXNote* note = addMessage(kxNOTE_HINT, m_options.hint, m_options.hintStyle, caption);
        manager->AddShowHideAction(note, kxEVENT_ROLLOVER, wxString(), true);
        manager->AddShowHideAction(note, kxEVENT_ROLLOUT, wxString(), false);
    }

    // The interactive object joins after its actions are complete, so the slide counts the
    // messages it shows.
    AdoptInto(*control);
    if (slide->AddTopLevelControl(control) < 0)
        return false;
    made.release();
    for (std::unique_ptr<CKXControl>& note : notes) {
        AdoptInto(*note);
        if (slide->AddTopLevelControl(note.get()) < 0)
            return false;
        note.release();
    }
    return true;
}

void KXDataProcessor::AppendScriptStep(const KXCapturedSlideData& p, const CKXSlide& slide, const CKXControl& control)
{
    if (!m_script.IsObject())
        return;
    int topmost = p.pathStatus;
    if (p.pathStatus == -4) {
        wxJSONValue top(wxJSONTYPE_OBJECT);
        DescribeElement(top, p.topmostType, p.topmostId, p.topmostName, p.topmostClass, p.topmostRect);
        if (!p.moduleFileName.empty())
            top["app"] = p.moduleFileName;
        topmost = m_script["topmosts"].Size();
        m_script["topmosts"].Append(std::move(top));
    }
    wxJSONValue action(wxJSONTYPE_OBJECT);
    const auto* note = dynamic_cast<const CKXNote*>(&control);
    if (control.GetKind() == kxCONTROL_INPUT && note && note->GetNoteType() != kxINPUT_KEY_STROKE) {
        action["type"] = "mouse";
        action["value"] = kxMakeKeyValue(static_cast<int>(p.modifiers), p.actionClass);
        wxJSONValue point(wxJSONTYPE_OBJECT);
        point["t"] = p.point.y - p.elementRect.y;
        point["l"] = p.point.x - p.elementRect.x;
        action["point"] = point;
        wxJSONValue rpoint(wxJSONTYPE_OBJECT);
        rpoint["t"] = p.point.y - p.activeWindowRect.y;
        rpoint["l"] = p.point.x - p.activeWindowRect.x;
        action["rpoint"] = rpoint;
    } else if (control.GetKind() == kxCONTROL_INPUT) {
        action["type"] = "key";
        action["value"] = kxMakeKeyValue(static_cast<int>(p.modifiers), static_cast<int>(p.keyCode));
    } else if (control.GetKind() == kxCONTROL_TEXTINPUT) {
        action["type"] = "text";
        // A password is for the author to enter before playing the script back.
        action["value"] = p.GetAnswerText();
        action["submit"] = p.submitKey;
    }
    wxJSONValue element(wxJSONTYPE_OBJECT);
    DescribeElement(element, p.elementType, p.elementId, p.elementName, p.elementClass, p.elementRect);
    element["topmost"] = topmost;
    if (!p.path.empty()) {
        wxString path;
        for (std::size_t i = 0; i < p.path.size(); ++i) {
            if (i > 0)
                path += ", ";
            path << p.path[i];
        }
        element["path"] = path;
    }
    wxJSONValue step(wxJSONTYPE_OBJECT);
    step["action"] = std::move(action);
    step["element"] = std::move(element);
    if (const CKXResourceItemInfo* image = slide.GetBgImage())
        step["image"] = kxUuidToString(image->GetUuid());
    m_script["steps"].Append(std::move(step));
}

void KXDataProcessor::SwitchMode(int mode)
{
    {
        std::lock_guard lock(m_stateLock);
        if (mode == m_mode)
            return;
    }
    if (mode == kxCAPMODE_FULLMOTION) {
        if (m_pending) {
            if (CKXSlide* slide = m_project.GetLastSlide()) {
                SetSlideDuration(slide, std::int64_t{m_currentTime} - slide->GetStartTime());
                FinishAction(slide, *m_pending);
            }
            m_pending.reset();
            CreateSlide(static_cast<int>(m_currentTime));
        }
        // Only a running video recorder makes the switch.
        if (!StartVideoStretch()) {
            wxLogMessage("Could not start video recording");
            return;
        }
    } else {
        const wxString video = CloseVideoStretch();
        if (CKXSlide* last = m_project.GetLastSlide(); !video.empty() && last) {
            if (AddVideo2Slide(video, last)) {
                CreateSlide(last->GetStartTime() + last->GetStoredDuration());
            } else {
                wxLogNull quiet;
                wxRemoveFile(video);
            }
        }
    }
    {
        std::lock_guard lock(m_stateLock);
        m_mode = mode;
    }
    // Outside the state lock: the capture manager's pause holds its own lock while it takes
    // ours.
    KXCaptureManager::Get()->SetHookCaptureMode(mode);
}

bool KXDataProcessor::StartVideoStretch()
{
    const wxString path = MakeTempFile("video_", "mkv");
    if (path.empty())
        return false;
    KXMediaSettings settings = m_settings.videoSettings;
    settings.width = m_settings.rect.width;
    settings.height = m_settings.rect.height;
    settings.videoCodec = kxGetUsableVideoCodec(settings.videoCodec);
    m_videoRecorder.SetSettings(settings);
    // The highlight is drawn only under a cursor that is drawn at all.
    if (!m_frames)
        m_frames = std::make_unique<KXFullMotionFrames>(
            m_settings.capmethod, m_settings.cursorcaptype != 0 ? &m_settings.cursorHighlight : nullptr);
    return m_frames->IsOk() && m_videoRecorder.StartRecord(path);
}

wxString KXDataProcessor::CloseVideoStretch()
{
    if (!m_videoRecorder.IsOpen())
        return wxString();
    // Closing empties the writer's path.
    const wxString path = m_videoRecorder.GetPath();
    m_videoRecorder.CloseRecorder();
    return path;
}

void KXDataProcessor::FullMotionFrame(bool recordWaiting)
{
    KXCaptureManager* manager = KXCaptureManager::Get();
    const double rate = m_videoRecorder.GetActualRate();
    manager->SetFrameRate(rate);
    const int num = m_settings.videoSettings.timeBaseNum;
    const int den = m_settings.videoSettings.timeBaseDen;
    const double target = num > 0 && den > 0 ? double(den) / num : 30.0;
    if (!(recordWaiting && rate >= target)) {
        const int since = static_cast<int>(CaptureClock()) - static_cast<int>(m_currentTime);
        const int delay =
            KXFullMotionFrames::PaceDelay(rate, target, static_cast<int>(m_frameInterval), std::max(since, 0));
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
    m_currentTime = CaptureClock();
    manager->SetElapsed(static_cast<int>(m_currentTime));
    const wxRect rect = manager->GetCaptureRect();
    if (rect.IsEmpty())
        return;
    const KXCursorShape* cursor = nullptr;
    if (m_settings.cursorcaptype != 0 && m_settings.rendercursor) {
        auto& points = m_cursorRecorder.GetPointMap();
        KXCursorEvent last;
        if (points.GetLast(last))
            cursor = last.shape;
    }
    m_frames->AddFrame(m_videoRecorder, rect, cursor, static_cast<int>(m_currentTime));
}

void KXDataProcessor::StartNarration()
{
    const wxString path = MakeTempFile("audio_", "ogg");
    auto recorder = std::make_shared<CKXAudioRecorder>();
    recorder->SetInputMeter(m_inputMeter);
    if (path.empty() ||
        !recorder->Open(path, m_settings.audioSettings, m_settings.audiodevice, m_settings.audioinputsource)) {
        wxLogMessage("Could not create temporary file for audio recording!");
        return;
    }
    recorder->SetStartTime(m_startTime);
    wxLogMessage("Audio will be recorded to: %s", recorder->GetFileName());
    if (!recorder->Record())
        return;
    // Pause and resume come from the GUI thread: the recorder is handed over under the state
    // lock, and a pause that came while the device opened holds it from the start.
    std::lock_guard lock(m_stateLock);
    if (m_state == 3)
        recorder->Pause();
    m_narration = std::move(recorder);
}

void KXDataProcessor::EnforceMinimumDuration(int ms)
{
    for (CKXSlide* slide : m_project.GetSlideList()) {
        const int duration = slide->GetStoredDuration();
        if (duration >= ms || slide->FindControlByKind(kxCONTROL_VIDEO))
            continue;
        // The cursor waits at its first stop for the time the slide gains.
        if (CKXCursorPath* path = slide->GetCursorPath())
            if (CKXCursor* first = path->GetFirstCursor())
                first->SetStartTime(first->GetStartTime() + ms - duration);
        SetSlideDuration(slide, ms);
    }
}

void KXDataProcessor::ReleaseCaptureData()
{
    // The recorders let go of their files before the files go.
    m_narration.reset();
    if (m_videoRecorder.IsOpen())
        m_videoRecorder.CloseRecorder();
    m_cursorRecorder.Release();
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
