/*
 * Turns times on the slide into bitmaps of a video, with the poster as a separate path.
 * PrepareMedia has to open the reader first; without an open reader DrawAtTime paints the box.
 * Otherwise it converts the slide time into a time in the video and keeps the held frame while
 * that still covers the time; if not, DecodeTo reads on and ConvertCurrentFrame fills the pixel
 * buffer behind the new bitmap. Draw needs no reader, just the cached poster. Both paths keep
 * their state in CKXVideoFrameSource, while the badge comes from a store shared under a lock.
 */
#include "model/render/kxvideorenderer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <wx/filefn.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfig.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourcestable.h"

namespace {

// Times closer than this belong to the same frame.
constexpr double kFrameEpsilon = 0.000001;
// A forward jump longer than this seeks instead of decoding every frame in between.
constexpr double kMaxDecodeAhead = 5000;

// The badge of every video object. Its bitmap lives while any frame source does; the decoded
// file stays for the next one, so reopening a slide does not read the file again.
struct VideoBadge
{
    std::mutex lock;
    int sources = 0;
    wxImage decoded;
    CKXGraphicsBitmap bitmap;
};

VideoBadge& Badge()
{
    static VideoBadge badge;
    return badge;
}

} // namespace

// fmod gives 0 at an exact multiple of length; that becomes length, so a pass ends on its last
// moment instead of jumping to the first. With length 4000, 9000 becomes 1000 and 8000 becomes
// 4000. A length of 0 or less returns p unchanged, which also keeps a zero divisor away from fmod.
double kxWrapLoopTime(double p, double length)
{
    if (length <= 0 || p <= length)
        return p;
    const double wrapped = std::fmod(p, length);
    return wrapped > 0 ? wrapped : length;
}

CKXVideoFrameSource::CKXVideoFrameSource()
{
    VideoBadge& shared = Badge();
    const std::lock_guard guard(shared.lock);
    // The source that raises the count from 0 builds the shared bitmap. After a failed load the
    // file is tried again the next time the count rises from 0, not by sources created in between.
    if (shared.sources++ == 0) {
        if (!shared.decoded.IsOk()) {
            const wxString path = KXSingleton<KXConfig>::Get()->GetIconFile("video_48.png");
            const wxLogNull quiet;
            if (wxFileExists(path))
                shared.decoded.LoadFile(path, wxBITMAP_TYPE_ANY);
        }
        if (shared.decoded.IsOk())
            shared.bitmap = CKXGraphicsBitmap(shared.decoded);
    }
    // Renderers of exporter threads draw beside the GUI thread's: each draws its own copy.
    badge = kxCopyBitmap(shared.bitmap);
}

CKXVideoFrameSource::~CKXVideoFrameSource()
{
    // The reader goes before the files it reads.
    source.reset();
    files.clear();
    VideoBadge& shared = Badge();
    const std::lock_guard guard(shared.lock);
    if (--shared.sources == 0)
        shared.bitmap = CKXGraphicsBitmap();
}

CKXVideoRenderer::CKXVideoRenderer(CKXControlVideo* video, CKXProject* project)
    : CKXControlRenderer(video, project),
      m_video(video),
      m_source(std::make_unique<CKXVideoFrameSource>())
{
    m_flags = kxRENDER_VIDEO_DEFAULT_FLAGS;
}

CKXVideoRenderer::~CKXVideoRenderer() = default;

// A renderer without a project falls back to the template table too. With a project, item must not
// be null; the callers check that.
CKXResourcesTableMan* CKXVideoRenderer::TableOf(CKXResourceItemInfo* item) const
{
    if (!m_project || item->IsTemplateResource())
        return KXSingleton<KXTemplateManager>::Get()->GetResourcesTable();
    return m_project->GetResourcesTable();
}

void CKXVideoRenderer::PrepareMedia()
{
    CKXVideoFrameSource& s = *m_source;
    if (s.mediaTried)
        return;
    // Set before the attempt, so a failed opening is not repeated by later calls until
    // ReleaseMedia clears the mark.
    s.mediaTried = true;
    CKXResourceItemInfo* item = m_video->GetResource();
    CKXResourcesTableMan* table = item ? TableOf(item) : nullptr;
    if (table && kxOpenMediaReader(s.source, item, table, &s.files, false)) {
        s.mediaOpen = true;
        // Unset times force the first DecodeTo to seek.
        s.currentTime = s.nextTime = CKXVideoFrameSource::kUnset;
    }
}

void CKXVideoRenderer::ReleaseMedia()
{
    CKXVideoFrameSource& s = *m_source;
    s.source.reset();
    s.files.clear();
    s.mediaOpen = false;
    s.mediaTried = false;
}

void CKXVideoRenderer::DrawBox(CKXGraphicsContext& context)
{
    context.SetPen(CKXGraphicsPen(0xFF666666, 3, 0x141, 0, nullptr));
    context.SetBrush(CKXGraphicsBrush(0xFF333333));
    context.DrawRectangle(m_video->GetRect());
}

void CKXVideoRenderer::ConvertCurrentFrame()
{
    CKXVideoFrameSource& s = *m_source;
    const AVFrame* frame = s.source->GetVideoFrame();
    if (!frame || frame->width < 1 || frame->height < 1)
        return;
    // The buffer is reallocated just when the frame size changes. The cast comes first so that the
    // product is computed in size_t: 1920 x 1080 x 4 is 8294400 bytes.
    if (s.pictureWidth != frame->width || s.pictureHeight != frame->height) {
        s.pictureWidth = frame->width;
        s.pictureHeight = frame->height;
        s.picture.assign(static_cast<size_t>(frame->width) * frame->height * 4, 0);
    }
    // sws_getCachedContext either reuses the context it is given or frees it and returns another,
    // so ownership is released to it and taken back from the result.
    s.scaler.reset(sws_getCachedContext(s.scaler.release(), frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), frame->width,
                                        frame->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr,
                                        nullptr, nullptr));
    if (!s.scaler)
        return;
    uint8_t* planes[4] = {s.picture.data(), nullptr, nullptr, nullptr};
    int strides[4] = {frame->width * 4, 0, 0, 0};
    sws_scale(s.scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
}

// With frames at 40, 80 and 120, a p of 50 after a seek converts 40 and stops with 80 held. A
// later p of 90 converts the held 80 and stops at 120. A held frame is converted without comparing
// it with p, so call this only when the current frame no longer covers p, as DrawAtTime does.
void CKXVideoRenderer::DecodeTo(double p)
{
    CKXVideoFrameSource& s = *m_source;
    constexpr double unset = CKXVideoFrameSource::kUnset;
    if (s.currentTime == unset || p - s.currentTime > kMaxDecodeAhead || s.currentTime > p) {
        s.source->SeekExact(p);
        s.currentTime = s.nextTime = unset;
    }
    // The decoder runs one frame ahead: the frame it holds is shown once the time reaches it.
    bool pending = s.nextTime != unset;
    bool converted = false;
    for (;;) {
        if (pending) {
            s.currentTime = s.nextTime;
            ConvertCurrentFrame();
            pending = false;
            converted = true;
        }
        const int read = s.source->ReadVideoData();
        // At the end of the data no frame is held, so the last converted one stays on show and
        // later calls just try to read again.
        if (read < 0) {
            s.nextTime = unset;
            break;
        }
        if (read == 0)
            continue;
        pending = true;
        s.nextTime = s.source->GetVideoPosition();
        // After a seek currentTime is unset, so the first frame read is converted even if it lies
        // after p; otherwise there would be nothing to show.
        if (s.nextTime > p && s.currentTime != unset)
            break;
    }
    // Frames passed on the way are converted but not uploaded; the bitmap receives the last of
    // them. If none came, it keeps its old content.
    if (!converted || s.picture.empty())
        return;
    if (s.frame.IsNull() || s.frame.GetWidth() != s.pictureWidth ||
        s.frame.GetHeight() != s.pictureHeight)
        s.frame = CKXGraphicsBitmap(s.pictureWidth, s.pictureHeight);
    s.frame.SetPixels(s.picture.data());
}

void CKXVideoRenderer::DrawAtTime(CKXGraphicsContext& context, wxInt64 time)
{
    if (!IsShownOnTimeLine() || m_video->GetStartTime() < 0)
        return;
    const CKXControl* top = m_video->GetTopLevel();
    const wxInt64 start = top->GetStartTime();
    // A negative duration means no upper limit. The end itself still counts as inside the span.
    const int duration = top->GetDuration(kxDURATION_RESOLVE_MEDIA | kxDURATION_LOOP_TO_END);
    if (time < start || (duration >= 0 && time > start + duration))
        return;
    CKXVideoFrameSource& s = *m_source;
    if (!s.mediaOpen || !s.source->HasVideo()) {
        context.PushState();
        DrawBox(context);
        context.PopState();
        return;
    }
    double p = static_cast<double>(time - start);
    const double length = s.source->GetDuration();
    if ((top->GetFlags() & kxCTRL_LOOP) && length > 0)
        p = kxWrapLoopTime(p, length);
    else if (p > length)
        return;

    constexpr double unset = CKXVideoFrameSource::kUnset;
    // With the current frame at 40 and the next at 80, 60 reuses the bitmap and 80 decodes. While
    // nextTime is unset, DecodeTo is called each time.
    const bool shown = s.currentTime != unset && s.nextTime != unset && s.currentTime <= p &&
                       p <= s.nextTime - kFrameEpsilon;
    if (!shown)
        DecodeTo(p);
    if (s.frame.IsNull())
        return;
    double progress = 0;
    if (CKXEffectAnimation* animation = GetEffectFrame(time, progress)) {
        animation->Draw(context, progress, s.frame);
        return;
    }
    const wxRect r = m_video->GetRect();
    context.DrawBitmap(s.frame, r.x, r.y, r.width, r.height, 255);
}

// A null bitmap, here for a missing or non-video item, makes Draw paint the box. The default flags
// include kxRENDER_SYNC_POSTER.
CKXGraphicsBitmap CKXVideoRenderer::GetPoster(CKXResourceItemInfo* item)
{
    if (!item || item->GetType() != kxRESOURCE_VIDEO)
        return CKXGraphicsBitmap();
    CKXResourcesTableMan* table = TableOf(item);
    return table ? table->GetItemPreviewFrame(item, (m_flags & kxRENDER_SYNC_POSTER) != 0)
                 : CKXGraphicsBitmap();
}

void CKXVideoRenderer::Draw(CKXGraphicsContext& context)
{
    if ((m_video->GetStartTime() < 0 && !(m_flags & kxRENDER_HIDDEN)) ||
        !(m_flags & kxRENDER_VIDEO_STATIC))
        return;
    CKXVideoFrameSource& s = *m_source;
    if (!s.posterTried) {
        // An empty result is remembered as well, so a poster that becomes available later shows up
        // only after ResetPoster or a media change.
        s.posterTried = true;
        s.poster = GetPoster(m_video->GetResource());
    }
    const wxRect r = m_video->GetRect();
    if (s.poster.IsNull()) {
        context.PushState();
        DrawBox(context);
        if (!m_video->GetResource()) {
            const wxString hint = _("Double click to select video source");
            const wxFont font(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
            context.SetFont(context.CreateFont(font, *wxWHITE));
            context.Clip(r.x, r.y, r.width, r.height);
            double width = 0, height = 0;
            context.GetTextExtent(hint, &width, &height);
            // The hint is centred across and ends at the middle line: in a box 200 high, text 16
            // high runs from 84 to 100.
            context.DrawText(hint, r.x + (r.width - width) / 2, r.y + r.height / 2 - height);
        }
        context.PopState();
    } else {
        context.DrawBitmap(s.poster, r.x, r.y, r.width, r.height, 255);
    }
    if (!s.badge.IsNull() && (m_flags & kxRENDER_VIDEO_BADGE)) {
        const int w = std::min(s.badge.GetWidth(), r.width);
        const int h = std::min(s.badge.GetHeight(), r.height);
        // GetRight and GetBottom are the last pixels inside, hence the + 1: for x 10, width 100
        // and a badge 48 wide, it starts at 62 and ends at 109.
        context.DrawBitmap(s.badge, r.GetRight() + 1 - w, r.GetBottom() + 1 - h, w, h, 255);
    }
}

// After a media change DrawAtTime shows the box until PrepareMedia is called again.
void CKXVideoRenderer::Invalidate(int changes)
{
    ResetEffectFrame(changes & kxCHANGE_EFFECTS);
    if (!(changes & kxCHANGE_MEDIA))
        return;
    m_source->poster = CKXGraphicsBitmap();
    m_source->posterTried = false;
    if (m_source->mediaTried)
        ReleaseMedia();
}

// Checking both times also catches the step on which the object appears or ends. Without an open
// video there is just the still box, which needs no redraw as time passes.
bool CKXVideoRenderer::NeedsRedraw(wxInt64 time0, wxInt64 time1)
{
    return IsShownOnTimeLine() && m_source->mediaTried && m_source->mediaOpen &&
           m_video->GetStartTime() >= 0 &&
           (m_video->IsActiveAt(time0) || m_video->IsActiveAt(time1));
}
