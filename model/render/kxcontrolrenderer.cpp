/*
 * Draws a control's line, fill and text, and its shadow and effects, keeping pens, brushes and
 * pictures until Invalidate drops them by kind of change. DrawAtTime checks the time span and
 * either plays an effect frame or calls the virtual Draw, which RenderToBitmap also uses to make
 * pictures for effects and shadows. Text goes through a cache shared by the renderers on the GUI
 * thread; inside a KXDeferredTextPictures scope a missing picture may be left to one worker
 * thread, whose results the GUI thread collects later. The factory at the end picks the renderer
 * class for a control.
 */
#include "model/render/kxcontrolrenderer.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/hashmap.h>
#include <wx/thread.h>

#include "core/kxconfig.h"
#include "core/kxgeometry.h"
#include "graphics/image/kximagefuncs.h"
#include "graphics/render/kxhtmlrenderclient.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxanswerlist.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/project/kxproject.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/render/kxaudiorenderer.h"
#include "model/render/kxfeedbackrenderer.h"
#include "model/render/kximagerenderer.h"
#include "model/render/kxinteractiverenderers.h"
#include "model/render/kxnoterenderer.h"
#include "model/render/kxvideorenderer.h"
#include "model/resources/kxresourcestable.h"

namespace {

std::uint32_t Alpha(std::uint32_t argb)
{
    return argb >> 24;
}

} // namespace

// The slide size is read once here and handed to the effects later; a renderer does not follow a
// project that is resized after it was made.
CKXControlRenderer::CKXControlRenderer(CKXControl* control, CKXProject* project)
    : m_control(control),
      m_project(project),
      m_slideSize(project ? wxSize(project->GetWidth(), project->GetHeight()) : wxSize(0, 0))
{
}

CKXControlRenderer::~CKXControlRenderer() = default;

// ---- helpers for every kind

void CKXControlRenderer::AlignInBox(double& x, double& y, double boxWidth, double boxHeight,
                                    double width, double height, const CKXTextStyle* style)
{
    // On entry x and y are the box's top-left corner, and without a style they stay there. Content
    // larger than the box sticks out on both sides when centred: a width of 140 in a box of 100
    // moves x by -20.
    if (!style)
        return;
    switch (style->GetVerticalAlignment()) {
    case kxTEXT_VALIGN_CENTRE:
        y += (boxHeight - height) / 2;
        break;
    case kxTEXT_VALIGN_BOTTOM:
        y += boxHeight - height;
        break;
    default:
        break;
    }
    switch (style->GetAlignment()) {
    case wxTEXT_ALIGNMENT_CENTRE:
        x += (boxWidth - width) / 2;
        break;
    case wxTEXT_ALIGNMENT_RIGHT:
        x += boxWidth - width;
        break;
    default:
        break;
    }
}

// The width is handed out even when the colour is fully transparent and the pen therefore null, so
// Draw still insets the fill by the line's width.
CKXGraphicsPen CKXControlRenderer::MakeLinePen(const CKXLineStyle* line, int& width)
{
    width = 0;
    if (!line || line->GetType() != kxLINE_SOLID)
        return CKXGraphicsPen();
    const auto* solid = static_cast<const CKXLineSolidStyle*>(line);
    width = solid->GetWidth();
    if (width <= 0 || Alpha(solid->GetColour()) == 0)
        return CKXGraphicsPen();
    const signed char* dashes = nullptr;
    int count = 0;
    if (solid->GetDashStyle() == kxLINE_DASH_CUSTOM)
        solid->GetDashes(dashes, count);
    return CKXGraphicsPen(solid->GetColour(), width, solid->GetStyle(), count, dashes);
}

// The numbering label is put in front of the control's own HTML, so both are laid out and rendered
// as one text.
wxString CKXControlRenderer::MakeTextHtml() const
{
    wxString html;
    if (m_numbering) {
        const wxString label = m_numbering->GetLabel(m_control);
        if (!label.empty())
            html = "<span style=\"visibility:visible;\">" + label + "</span>";
    }
    return html + m_control->GetHtmlText();
}

// Maps the corner as a point and the size as a distance, so a translation moves the first and
// leaves the second alone. With scale 2 and an offset of (10, 0), the rectangle (5, 5, 100, 50)
// becomes x 20, y 10, width 200, height 100, and the result is 2.
double CKXControlRenderer::MapToDevice(const CKXGraphicsContext& context, const wxRect& rect,
                                       double& x, double& y, double& width, double& height)
{
    x = rect.x;
    y = rect.y;
    width = rect.width;
    height = rect.height;
    const CKXGraphicsMatrix transform = context.GetTransform();
    if (transform.IsNull())
        return 1.0;
    transform.TransformPoint(&x, &y);
    transform.TransformDistance(&width, &height);
    double unitX = 1, unitY = 1;
    transform.TransformDistance(&unitX, &unitY);
    return unitX;
}

void CKXControlRenderer::DrawAligned(CKXGraphicsContext& context, const CKXGraphicsBitmap& picture,
                                     const wxRect& box, double x, double y, double width,
                                     double height, const CKXTextStyle* style)
{
    const int pw = picture.GetWidth(), ph = picture.GetHeight();
    context.PushState();
    // The box is in slide units, so the clip must be set before the transform is reset. The
    // position and size passed in are device pixels already and are used after the reset.
    context.Clip(box.x, box.y, box.width, box.height);
    context.SetTransform(context.CreateMatrix());
    AlignInBox(x, y, width, height, pw, ph, style);
    context.DrawBitmap(picture, kxRoundHalfAway(x), kxRoundHalfAway(y), pw, ph, 255);
    context.PopState();
}

namespace {

// Text pictures by everything their render depends on, shared by the renderers of the GUI
// thread. A slide's thumbnail draws every object with renderers made for that one drawing:
// without this, each of them asked the renderer program for its text again, every time an
// object was added to a slide of hundreds. Pictures are drawn, never drawn into; other
// threads render their own (a picture's reference count is not for sharing across threads).
class KXTextPictureCache
{
public:
    // The worker has to be joined before the members go: it uses the lock and the queues, and
    // destroying a std::thread that is still joinable ends the program.
    ~KXTextPictureCache() { StopWorker(); }

    // mayDefer: the caller draws nothing of this text yet, so it may be left to the worker.
    CKXGraphicsBitmap Render(const wxString& page, int width, int height, double scale, int limit, bool mayDefer)
    {
        // Other threads leave before any member is touched, which is why the cache itself needs no
        // lock.
        KXHTMLRenderClient& client = kxGetHTMLRenderClient();
        if (!wxIsMainThread())
            return client.Render(page, width, height, scale, true, limit, true);
        // Pictures of another client (a stand-in put in or taken out) are not this one's.
        if (const unsigned generation = kxHTMLRenderClientGeneration(); generation != m_generation) {
            // Jobs still queued or running for the earlier client are not recalled. Their ids are
            // no longer in m_asked, so TakeArrived drops what they bring.
            m_entries.clear();
            m_index.clear();
            m_bytes = 0;
            m_asked.clear();
            m_askedKeys.clear();
            m_askHere.clear();
            m_generation = generation;
        }
        // Taken in after the generation check, so that results of an earlier client are refused,
        // and before the lookup, so that a picture that has just arrived is found by it.
        TakeArrived();
        // The numbers come first and end with a newline, so no page text can be mistaken for them.
        // The scale counts to four decimals: 1.00001 and 1.00002 share one picture.
        const wxString key = wxString::Format("%d %d %d %.4f\n", width, height, limit, scale) + page;
        if (const auto found = m_index.find(key); found != m_index.end()) {
            // Splicing moves the entry to the front without invalidating the iterators that
            // m_index holds.
            m_entries.splice(m_entries.begin(), m_entries, found->second);
            // The picture is being used now, so if it is evicted later its text may go to the
            // worker again.
            m_askHere.erase(key);
            return found->second->picture;
        }
        // A picture made while the renderer program starts lacks its text: drawn, not kept.
        const bool starting = client.IsStarting();
        // One the worker could not make, or made and the cache dropped before it was drawn, is
        // asked for here, as it was before there was a worker: a drawing made again for it
        // cannot go on asking.
        if (mayDefer && m_deferring > 0 && !starting && !m_askHere.count(key)) {
            Ask(key, page, width, height, scale, limit);
            return CKXGraphicsBitmap();
        }
        CKXGraphicsBitmap picture = client.Render(page, width, height, scale, true, limit, true);
        // A null picture is handed back but not kept, so a failed render is tried again at the
        // next draw.
        if (picture.IsNull() || starting)
            return picture;
        m_askHere.erase(key);
        Keep(key, picture);
        return picture;
    }

    // GUI thread.
    bool Pending()
    {
        // Without this step finished jobs would still count as open, and a caller that only polls
        // would never see the end of them.
        TakeArrived();
        return !m_asked.empty();
    }

    // GUI thread.
    void StartWorker()
    {
        // A worker that is already running is left alone, so the call may be repeated.
        const std::lock_guard lock(m_jobLock);
        if (!m_worker.joinable())
            m_worker = std::thread([this] { Work(); });
    }

    // Unstarted jobs are dropped, but a render already under way is waited for. The pictures kept
    // so far stay, and a later StartWorker or deferred text starts a new worker.
    void StopWorker()
    {
        {
            const std::lock_guard lock(m_jobLock);
            m_jobs.clear();
            m_stopping = true;
        }
        m_wake.notify_one();
        // The join must happen without the lock, because the worker takes it to deliver its last
        // picture; holding it here would leave both waiting for ever.
        if (m_worker.joinable())
            m_worker.join();
        m_asked.clear();
        m_askedKeys.clear();
        const std::lock_guard lock(m_jobLock);
        // Cleared only after the worker has gone; left set, it would make the next worker return
        // at once.
        m_stopping = false;
        m_arrived.clear();
    }

    // The number of KXDeferredTextPictures objects alive, so nested scopes work; text is deferred
    // while it is above zero.
    int m_deferring = 0;
    // Grows with every request left to the worker; a scope compares it with the value it saw at
    // its start.
    unsigned m_deferred = 0;

private:
    struct Entry
    {
        wxString key;
        CKXGraphicsBitmap picture;
    };
    // What the worker gets is its own: strings deep-copied, the picture handed back whole.
    struct Job
    {
        // Ties the answer to the request: a key can be asked for again after its first request was
        // forgotten, an id is used once.
        std::uint64_t id;
        unsigned generation;
        wxString page;
        int width, height, limit;
        double scale;
    };
    struct Arrived
    {
        std::uint64_t id;
        unsigned generation;
        CKXGraphicsBitmap picture;
    };
    // The budget is 67108864 bytes. At four bytes a pixel a picture of 1920 x 1080 takes 8294400,
    // so eight of them fit and a ninth pushes out the least recently used.
    static constexpr size_t kBudget = 64u << 20;

    static size_t Bytes(const CKXGraphicsBitmap& picture)
    {
        // Widened before multiplying, so large pictures do not overflow an int.
        return size_t(picture.GetWidth()) * size_t(picture.GetHeight()) * 4;
    }

    // The key must not be in the index yet: emplace would keep the old iterator, and the new list
    // entry could not be found. Render calls this after a failed lookup, and TakeArrived checks
    // first.
    void Keep(const wxString& key, const CKXGraphicsBitmap& picture)
    {
        m_entries.push_front({key, picture});
        m_index.emplace(key, m_entries.begin());
        m_bytes += Bytes(picture);
        // The newest entry is never evicted, even when it exceeds the budget alone, so the picture
        // about to be drawn survives its own arrival.
        while (m_bytes > kBudget && m_entries.size() > 1) {
            m_bytes -= Bytes(m_entries.back().picture);
            m_index.erase(m_entries.back().key);
            m_entries.pop_back();
        }
    }

    void Ask(const wxString& key, const wxString& page, int width, int height, double scale, int limit)
    {
        // Counted before the check for duplicates: a second object with the same text adds no job,
        // yet its drawing lacks the picture too and has to be reported as deferred.
        ++m_deferred;
        if (!m_askedKeys.insert(key).second)
            return;
        const std::uint64_t id = ++m_lastId;
        m_asked.emplace(id, key);
        {
            const std::lock_guard lock(m_jobLock);
            m_jobs.push_back({id, m_generation, page.Clone(), width, height, limit, scale});
        }
        // Made here only when nobody made it ahead (kxStartTextPictureWorker).
        StartWorker();
        // A wake-up sent before the worker reaches its wait is not lost, since the wait looks at
        // the queue first.
        m_wake.notify_one();
    }

    void Work()
    {
        for (;;) {
            Job job{};
            {
                std::unique_lock lock(m_jobLock);
                // The condition also covers spurious wake-ups. Stopping is looked at before the
                // queue, so a stop wins over waiting jobs.
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping)
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // The lock is free during the render, so the GUI thread can queue and collect while a
            // slow page is being made.
            int width = job.width, height = job.height;
            CKXGraphicsBitmap picture = kxRenderHTMLInGeneration(job.generation, job.page, width, height, job.scale,
                                                                 true, job.limit, true);
            // A null picture is delivered as well; otherwise its request would stay open and
            // Pending would go on answering true.
            const std::lock_guard lock(m_jobLock);
            m_arrived.push_back({job.id, job.generation, std::move(picture)});
        }
    }

    void TakeArrived()
    {
        std::vector<Arrived> arrived;
        {
            // The lock is held only for the swap; the answers are then sorted in on the GUI
            // thread, which alone touches the maps and the cache.
            const std::lock_guard lock(m_jobLock);
            arrived.swap(m_arrived);
        }
        for (Arrived& done : arrived) {
            const auto asked = m_asked.find(done.id);
            // The request was forgotten in the meantime by a change of client or a stop.
            if (asked == m_asked.end())
                continue;
            const wxString key = asked->second;
            m_asked.erase(asked);
            m_askedKeys.erase(key);
            // The key can be in the index already when a caller that could not wait rendered the
            // same text itself while the job was running.
            if (done.generation != m_generation || m_index.count(key))
                continue;
            // Marked for failed and successful jobs alike, and before Keep. A cache hit removes
            // the mark; if the picture is null or evicted before it is drawn, the mark makes the
            // next Render do the work directly instead of deferring it again.
            m_askHere.insert(key);
            if (!done.picture.IsNull())
                Keep(key, done.picture);
        }
    }

    unsigned m_generation = 0;
    std::list<Entry> m_entries; // most recently used first
    std::unordered_map<wxString, std::list<Entry>::iterator, wxStringHash, wxStringEqual> m_index;
    size_t m_bytes = 0;

    // GUI thread: what the worker was asked and not yet answered, by job.
    std::uint64_t m_lastId = 0;
    std::unordered_map<std::uint64_t, wxString> m_asked;
    std::unordered_set<wxString, wxStringHash, wxStringEqual> m_askedKeys;
    // Came back from the worker, and not drawn since: the next ask waits here.
    std::unordered_set<wxString, wxStringHash, wxStringEqual> m_askHere;

    std::mutex m_jobLock; // guards what follows
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::vector<Arrived> m_arrived;
    bool m_stopping = false;
    std::thread m_worker; // waits for jobs until stopped
};

KXTextPictureCache& TextPictures()
{
    // Made on first use, an initialisation the language guards against several threads, and
    // destroyed at program exit, where the destructor stops the worker.
    static KXTextPictureCache cache;
    return cache;
}

} // namespace

// Opens a scope in which text not yet shown may be left to the worker. The count of deferrals is
// noted first, so Deferred can tell whether anything was left out since.
KXDeferredTextPictures::KXDeferredTextPictures() : m_before(TextPictures().m_deferred)
{
    wxASSERT(wxIsMainThread());
    ++TextPictures().m_deferring;
}

KXDeferredTextPictures::~KXDeferredTextPictures()
{
    --TextPictures().m_deferring;
}

bool KXDeferredTextPictures::Deferred() const
{
    // Deferrals made in nested scopes count too, because the counter is shared and is not set back
    // when a scope ends.
    return TextPictures().m_deferred != m_before;
}

bool kxTextPicturesPending()
{
    return TextPictures().Pending();
}

void kxStartTextPictureWorker()
{
    TextPictures().StartWorker();
}

void kxStopTextPictureWorker()
{
    TextPictures().StopWorker();
}

// Returns false when there is no picture, be it deferred or failed. The member then stays null, so
// each later draw asks again and picks up a picture that has arrived.
bool CKXControlRenderer::DrawTextBitmap(CKXGraphicsContext& context, const wxRect& content)
{
    // The text is rendered at the pixel size it has on the device, then drawn untransformed.
    double x, y, w, h;
    const double scale = MapToDevice(context, content, x, y, w, h);
    if (m_textBitmap.IsNull() || m_textBitmapSize != content.GetSize() ||
        std::fabs(scale - m_textBitmapScale) > 0.0001) {
        m_textBitmapSize = content.GetSize();
        m_textBitmapScale = scale;
        const wxString page = kxMakeHtmlDocument(MakeTextHtml(), m_control->GetStyle().GetText());
        int width = content.width, height = content.height, limit = 0;
        // The control may change the size and the limit here, so the picture need not have the
        // size of the content rectangle; DrawAligned places it by its own size.
        m_control->GetTextLayout(width, height, limit);
        // Once its text has shown, an edit or a zoom waits for the new picture rather than
        // leave the object without text meanwhile.
        m_textBitmap = TextPictures().Render(page, width, height, scale, limit, !m_textShown);
    }
    if (m_textBitmap.IsNull())
        return false;
    // DropTextCache leaves this set, so it holds for the renderer's whole life and not just for
    // the current text.
    m_textShown = true;
    DrawAligned(context, m_textBitmap, content, x, y, w, h, m_control->GetStyle().GetText());
    return true;
}

bool CKXControlRenderer::GetShadowRect(const wxRect& b, wxRect& shadow) const
{
    const CKXDropShadow* s = m_control->GetStyle().GetShadow();
    if (!s || !s->IsShown())
        return false;
    shadow = b;
    // The blur reaches the radius beyond each side, then the whole is shifted: (100, 100, 50, 20)
    // with radius 4 and offset (3, 3) becomes (99, 99, 58, 28).
    shadow.Inflate(s->GetRadius());
    shadow.Offset(s->GetOffset());
    return true;
}

void CKXControlRenderer::DropTextCache()
{
    m_textBitmap = CKXGraphicsBitmap();
    // An empty rectangle makes GetPreferredTextRect measure again even if the content rectangle is
    // unchanged.
    m_textRect = wxRect(0, 0, 0, 0);
}

// Dropping discards the animation with its setup, as a changed effect needs. Otherwise only its
// picture is blanked, which GetEffectFrame takes as the sign to render a new one.
void CKXControlRenderer::ResetEffectFrame(bool drop)
{
    if (drop)
        m_effect.reset();
    else if (m_effect)
        m_effect->SetFrame(CKXGraphicsBitmap(), wxRect(), 255);
}

bool CKXControlRenderer::IsShownOnTimeLine() const
{
    return (m_flags & kxRENDER_ALL_MODES) || m_control->IsShownIn(kxSHOW_DEMO);
}

// ---- drawing

void CKXControlRenderer::BuildRectBrush(const CKXFillStyle& fill, const wxRect& r)
{
    // Where the fill shows nothing, m_brush is left null. Draw reads that as nothing drawn and may
    // show the placeholder instead.
    switch (fill.GetType()) {
    case kxFILL_SOLID: {
        const std::uint32_t colour = static_cast<const CKXFillSolidStyle&>(fill).GetColour();
        if (Alpha(colour) != 0)
            m_brush = CKXGraphicsBrush(colour);
        break;
    }
    case kxFILL_GRADIENT: {
        const auto& gradient = static_cast<const CKXFillGradientStyle&>(fill);
        const int* positions = nullptr;
        const std::uint32_t* colours = nullptr;
        int count = 0;
        gradient.GetStops(positions, colours, count);
        // A gradient whose stops are all fully transparent counts as no fill.
        if (count < 1 || std::none_of(colours, colours + count,
                                      [](std::uint32_t c) { return Alpha(c) != 0; }))
            break;
        const std::vector<double> stops = kxAdjustsToDoubles(positions, count);
        const bool radial = gradient.GetGradientStyle() == 1;
        // The radial radius is half the diagonal of the unit square, so the last stop falls on the
        // corners; scaling turns the circle into an ellipse when the rectangle is not square.
        m_brush = radial ? CKXGraphicsBrush(count, stops.data(), colours, 0.5, 0.5, 0.5, 0.5,
                                            0.7071067811865476)
                         : CKXGraphicsBrush(count, stops.data(), colours, 0, 0, 1, 0);
        // The unit square spans the rectangle.
        CKXGraphicsMatrix matrix;
        matrix.Translate(r.x, r.y);
        matrix.Scale(r.width, r.height);
        // Called last and so applied first, while the gradient is still in the unit square: a
        // quarter turn makes it run along the rectangle's height whatever the proportions.
        if (!radial)
            matrix.Rotate(gradient.GetRotation());
        m_brush.SetTransform(matrix);
        break;
    }
    case kxFILL_IMAGE: {
        const auto& image = static_cast<const CKXFillImageStyle&>(fill);
        PrepareFillImage(image);
        if (m_fillImage.IsNull())
            break;
        m_brush = CKXGraphicsBrush(m_fillImage);
        CKXGraphicsMatrix matrix;
        matrix.Translate(r.x, r.y);
        // Mode 1 stretches the picture to the rectangle; in other modes it keeps its size.
        if (image.GetMode() == 1)
            matrix.Scale(static_cast<double>(r.width) / m_fillImage.GetWidth(),
                         static_cast<double>(r.height) / m_fillImage.GetHeight());
        m_brush.SetTransform(matrix);
        break;
    }
    default:
        break;
    }
}

void CKXControlRenderer::Draw(CKXGraphicsContext& context)
{
    // A negative start time marks a control as hidden; it is drawn only on request.
    if (m_control->GetStartTime() < 0 && !(m_flags & kxRENDER_HIDDEN))
        return;
    const wxRect outer = m_control->GetRect();
    if (outer.IsEmpty())
        return;
    const CKXStyle& style = m_control->GetStyle();
    const CKXLineStyle* line = style.GetLine();
    const CKXFillStyle* fill = style.GetFill();
    context.PushState();

    // A solid line is drawn inside the rectangle; an odd width loses one more pixel.
    wxRect r = outer;
    int lineWidth = 0;
    CKXGraphicsPen pen = MakeLinePen(line, lineWidth);
    if (line && line->GetType() == kxLINE_SOLID && lineWidth > 0) {
        r.Deflate(lineWidth / 2);
        if (lineWidth % 2) {
            r.width -= 1;
            r.height -= 1;
        }
        if (m_pen.IsNull())
            m_pen = pen;
    }
    // The brush is built for the rectangle left inside the line, and only when there is none, so
    // changes to the line or the geometry have to drop it in Invalidate.
    if (!r.IsEmpty() && m_brush.IsNull() && fill)
        BuildRectBrush(*fill, r);
    context.SetPen(m_pen);
    context.SetBrush(m_brush);
    context.DrawRectangle(r);
    bool drawn = !m_pen.IsNull() || !m_brush.IsNull();

    if (m_flags & kxRENDER_TEXT) {
        const wxRect c = GetContentRect(true);
        // Content narrower or lower than 5 pixels gets no text, and no picture is requested for
        // it.
        if (!m_control->GetHtmlText().empty() && c.width >= 5 && c.height >= 5)
            drawn = DrawTextBitmap(context, c) || drawn;
    }

    // Text that is still missing counts as not drawn, so an object with text alone shows the
    // placeholder until its picture is there.
    if ((m_flags & kxRENDER_PLACEHOLDER) && !drawn) {
        context.SetPen(CKXGraphicsPen(0xFF333333, 1, 324, 0, nullptr));
        context.SetBrush(CKXGraphicsBrush(0x80C6C7C6));
        // One pixel less each way keeps the one-pixel outline inside the object's rectangle.
        context.DrawRectangle(outer.x, outer.y, outer.width - 1, outer.height - 1);
    }
    context.PopState();
}

wxRect CKXControlRenderer::GetBounds()
{
    wxRect bounds = m_control->GetRect();
    wxRect shadow;
    if ((m_flags & kxRENDER_SHADOW) && GetShadowRect(bounds, shadow))
        bounds.Union(shadow);
    return bounds;
}

void CKXControlRenderer::DrawShadow(CKXGraphicsContext& context)
{
    const CKXDropShadow* shadow = m_control->GetStyle().GetShadow();
    if (!shadow || !shadow->IsShown())
        return;
    // The silhouette is the object alone.
    m_flags &= ~kxRENDER_SHADOW;
    // While the shadow flag is off, GetBounds and RenderToBitmap cover the object without its
    // shadow. A return between here and the line that sets the flag again would leave the shadow
    // out of later bounds.
    if (m_shadowBitmap.IsNull()) {
        const CKXGraphicsBitmap picture = RenderToBitmap(1.0);
        if (!picture.IsNull())
            m_shadowBitmap = picture.CreateShadow(shadow->GetRadius(), shadow->GetColour());
    }
    wxRect where;
    if (!m_shadowBitmap.IsNull() && GetShadowRect(GetBounds(), where))
        context.DrawBitmap(m_shadowBitmap, where.x, where.y, where.width, where.height, 255);
    m_flags |= kxRENDER_SHADOW;
}

// The effect frame is reset on any change, since it is a picture of the whole object. The shadow
// goes whenever something that shapes the silhouette or the shadow's own settings changes, but not
// for an effect change alone.
void CKXControlRenderer::DropCaches(int changes)
{
    ResetEffectFrame(changes & kxCHANGE_EFFECTS);
    if (changes & kxCHANGE_LINE)
        m_pen = CKXGraphicsPen();
    if (changes & kxCHANGE_FILL) {
        m_brush = CKXGraphicsBrush();
        m_fillImage = CKXGraphicsBitmap();
    }
    if (changes & (kxCHANGE_TEXT | kxCHANGE_TEXT_STYLE | kxCHANGE_CONTENT))
        DropTextCache();
    if (changes & (kxCHANGE_LINE | kxCHANGE_FILL | kxCHANGE_SHADOW | kxCHANGE_TEXT |
                   kxCHANGE_TEXT_STYLE | kxCHANGE_CONTENT))
        m_shadowBitmap = CKXGraphicsBitmap();
}

void CKXControlRenderer::Invalidate(int changes)
{
    DropCaches(changes);
    if (changes & kxCHANGE_IMAGE)
        m_brush = CKXGraphicsBrush();
    // A move or resize, or another image, changes the silhouette although neither line, fill nor
    // text did.
    if (changes & (kxCHANGE_IMAGE | kxCHANGE_GEOMETRY))
        m_shadowBitmap = CKXGraphicsBitmap();
    // A gradient or picture brush is laid over the rectangle.
    const CKXFillStyle* fill = m_control->GetStyle().GetFill();
    // A solid brush has no position and survives a resize. A line change matters here too, because
    // the line's width insets the rectangle the brush is laid over.
    if (fill && (fill->GetType() == kxFILL_GRADIENT || fill->GetType() == kxFILL_IMAGE) &&
        (changes & (kxCHANGE_LINE | kxCHANGE_GEOMETRY)))
        m_brush = CKXGraphicsBrush();
}

wxRect CKXControlRenderer::GetContentRect(bool withMargins)
{
    return m_control->GetContentRect(withMargins);
}

wxRect CKXControlRenderer::GetPreferredTextRect()
{
    wxRect c = GetContentRect(true);
    if (c.width == 301)
        c.width = 302;
    // m_contentRect holds the rectangle after the width was adjusted, so the comparison has to
    // come after that step or the cache would miss each time for that width.
    if (c == m_contentRect && !m_textRect.IsEmpty())
        return m_textRect;
    m_contentRect = c;
    const CKXTextStyle* textStyle = m_control->GetStyle().GetText();
    const wxString page = kxMakeHtmlDocument(m_control->GetHtmlText(), textStyle);
    int width = c.width, height = c.height, limit = 0;
    m_control->GetTextLayout(width, height, limit);
    // Those who read the log know these records by the object renderers' base, not by file.
    const auto log = [this](const char* format) {
        if (wxLog::IsLevelEnabled(wxLOG_Message, wxLOG_COMPONENT))
            wxLogger(wxLOG_Message, "kxcontrolbase", __LINE__, "CKXControlRenderer::GetPreferredTextRect",
                     wxLOG_COMPONENT)
                .Log(format, m_control->GetId());
    };
    KXHTMLRenderClient& client = kxGetHTMLRenderClient();
    bool measured = client.Measure(page, width, height, limit, true);
    // A failed measure gets one more try at once. If that fails too, the rectangle is still placed
    // and returned, but not cached.
    if (!measured) {
        log("Error while getting control's preferred dimensions: ID No. %d. Now trying again.");
        measured = client.Measure(page, width, height, limit, true);
        if (!measured)
            log("FAILED to get control's preferred dimensions: ID No. %d.");
    }
    double x = c.x, y = c.y;
    AlignInBox(x, y, c.width, c.height, width, height, textStyle);
    const wxRect placed(kxRoundHalfAway(x), kxRoundHalfAway(y), width, height);
    // A failed measure is asked again next time rather than kept.
    m_textRect = measured ? placed : wxRect(0, 0, 0, 0);
    return placed;
}

// The bitmap covers GetBounds, including the shadow if its flag is set, and Draw is virtual, so
// derived renderers get their own content into it. Empty bounds give a null bitmap.
CKXGraphicsBitmap CKXControlRenderer::RenderToBitmap(double scale)
{
    const wxRect b = GetBounds();
    int x = b.x, y = b.y, width = b.width, height = b.height;
    const bool scaled = std::fabs(scale - 1) > 0.001;
    if (scaled) {
        // The far edges are rounded rather than the sizes, so the bitmap reaches the scaled right
        // and bottom edges. With x 3, width 5 and scale 1.5 the left edge is 4, the right edge 12
        // and the width 8.
        x = static_cast<int>(b.x * scale);
        y = static_cast<int>(b.y * scale);
        width = kxRoundHalfAway((b.x + b.width) * scale) - x;
        height = kxRoundHalfAway((b.y + b.height) * scale) - y;
    }
    if (width <= 0 || height <= 0)
        return CKXGraphicsBitmap();
    CKXGraphicsBitmap bitmap(width, height);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
    if (context && context->IsOk()) {
        // Blending a transparent colour would change nothing, so the clearing rectangle is drawn
        // in the mode that replaces pixels. It reaches one pixel past each side to cover the
        // edges, and mode 0 returns before the object is drawn.
        context->SetCompositionMode(1);
        context->SetBrush(CKXGraphicsBrush(0u));
        context->DrawRectangle(-1, -1, width + 2, height + 2);
        context->SetCompositionMode(0);
        // x and y are scaled already, so the shift must come before the scale; the other way round
        // it would be multiplied once more.
        context->Translate(-x, -y);
        if (scaled)
            context->Scale(scale, scale);
        context->SetInterpolationQuality(0);
        Draw(*context);
    }
    return bitmap;
}

wxImage CKXControlRenderer::RenderToImage(double scale)
{
    return RenderToBitmap(scale).ConvertToImage();
}

void kxApplyHueAndOpacity(wxImage& image, int hue, int opacity)
{
    // 0 and 360 both mean no rotation and skip the work; a hue of 90 is passed on as a quarter
    // turn, 0.25.
    if (hue != 0 && hue != 360) {
        // A masked picture keeps its transparent pixels through the rotation.
        if (image.HasMask() && !image.HasAlpha())
            image.InitAlpha();
        image.RotateHue(hue / 360.0);
    }
    if (opacity < 255)
        kxApplyImageOpacity(image, opacity);
}

CKXGraphicsBitmap kxMakeFillImage(const CKXFillImageStyle& fill, CKXProject* project)
{
    CKXResourceItemInfo* item = fill.GetImage();
    if (!item)
        return CKXGraphicsBitmap();
    // Ids from 1 to 9999 are loaded from the template manager's table and the rest from the
    // project's. Id 10000 without a project therefore has no table and gives a null bitmap.
    const int id = item->GetId();
    CKXResourcesTableMan* table = id >= 1 && id <= 9999
                                      ? KXSingleton<KXTemplateManager>::Get()->GetResourcesTable()
                                  : project ? project->GetResourcesTable()
                                            : nullptr;
    if (!table)
        return CKXGraphicsBitmap();
    wxImage image = table->LoadItemImage(item);
    if (!image.IsOk())
        return CKXGraphicsBitmap();
    // The opacity is applied before the back colour, so the colour shows through a faded picture
    // instead of fading with it.
    kxApplyHueAndOpacity(image, fill.GetHue(), fill.GetAlpha());
    if (Alpha(fill.GetBackColour()) != 0)
        kxBlendImageOnColour(image, fill.GetBackColour());
    return CKXGraphicsBitmap(image);
}

void CKXControlRenderer::PrepareFillImage(const CKXFillImageStyle& fill)
{
    if (m_fillImage.IsNull())
        m_fillImage = kxMakeFillImage(fill, m_project);
}

// ---- time line

bool CKXControlRenderer::NeedsRedraw(wxInt64 time0, wxInt64 time1)
{
    // Answers whether the control may look different at the two times, which can come in either
    // order: it appears or ends between them, or one of them lies in an effect.
    if (!IsShownOnTimeLine())
        return false;
    const wxInt64 start = m_control->GetStartTime();
    if (start < 0)
        return false;
    const bool active0 = m_control->IsActiveAt(time0), active1 = m_control->IsActiveAt(time1);
    if (active0 != active1)
        return true;
    if (!active0)
        return false;
    const int duration = m_control->GetDuration(kxDURATION_RESOLVED);
    int remaining = duration;
    const CKXEffect* entrance = m_control->GetEntranceEffect();
    // With start 1000, duration 5000, an entrance of 500 and an exit of 800, an active control
    // asks for a redraw up to 1500 and again from 5200.
    if (entrance && entrance->GetDuration() > 0) {
        const int e = entrance->GetDuration();
        if (time0 - start <= e || time1 - start <= e)
            return true;
        remaining = duration - e;
    }
    const CKXEffect* exit = m_control->GetExitEffect();
    if (exit && exit->GetDuration() > 0) {
        // The exit gets only what the entrance left: a duration of 1000 with an entrance of 700
        // and an exit of 500 leaves 300 for the exit. Nothing left means no exit.
        const int x = std::min(exit->GetDuration(), remaining);
        if (x > 0) {
            const wxInt64 exitStart = start + duration - x;
            return time0 >= exitStart || time1 >= exitStart;
        }
    }
    return false;
}

void CKXControlRenderer::DrawAtTime(CKXGraphicsContext& context, wxInt64 time)
{
    if (!IsShownOnTimeLine() || m_control->GetStartTime() < 0)
        return;
    // A composite's children live in the composite's time span.
    const CKXControl* top = m_control->GetTopLevel();
    if (time < top->GetStartTime())
        return;
    const int duration = top->GetDuration(kxDURATION_RESOLVE_MEDIA);
    const bool loops = (top->GetFlags() & kxCTRL_LOOP) && duration > 0;
    // The end itself still counts as inside. A negative duration has no end, and a looping control
    // with a positive one is not cut off. The cast keeps the sum from overflowing an int.
    if (static_cast<wxInt64>(top->GetStartTime()) + duration < time && !loops && duration >= 0)
        return;
    double progress = 0;
    if (CKXEffectAnimation* animation = GetEffectFrame(time, progress))
        animation->Draw(context, progress);
    else
        Draw(context);
}

CKXEffectAnimation* CKXControlRenderer::GetEffectFrame(wxInt64 time, double& progress)
{
    // Children of a composite return no frame of their own.
    if (!(m_flags & kxRENDER_EFFECTS) || m_control->GetParent())
        return nullptr;
    const int duration = m_control->GetDuration(kxDURATION_RESOLVED);
    const wxInt64 into = time - m_control->GetStartTime();
    int remaining = duration;
    // One animation object serves both effects. A missing or blanked picture is rendered and set
    // up afresh, the same direction needs just the new length, and a change between entrance and
    // exit sets the effect up again on the same picture. The result stays owned by the renderer.
    const auto play = [&](const CKXEffect* effect, bool exiting, int length) {
        if (!m_effect) {
            m_effect = std::make_unique<CKXEffectAnimation>(RenderBitmap(), GetBounds(), 255);
            m_effect->Setup(effect, m_slideSize, exiting, length);
        } else if (m_effect->GetBitmap().IsNull()) {
            m_effect->SetFrame(RenderBitmap(), GetBounds(), 255);
            m_effect->Setup(effect, m_slideSize, exiting, length);
        } else if (m_effectIsExit == exiting) {
            m_effect->SetDuration(length);
        } else {
            m_effect->Setup(effect, m_slideSize, exiting, length);
        }
        m_effectIsExit = exiting;
        return m_effect.get();
    };
    if (const CKXEffect* entrance = m_control->GetEntranceEffect()) {
        // Capped by the control's duration, so a long entrance cannot leave a negative rest for
        // the exit. A negative duration plays neither effect.
        const int e = std::min(duration, entrance->GetDuration());
        if (e > 0 && into >= 0 && into <= e) {
            progress = static_cast<double>(into);
            return play(entrance, false, e);
        }
        remaining = duration - e;
    }
    const CKXEffect* exit = m_control->GetExitEffect();
    if (!exit)
        return nullptr;
    const int x = std::min(remaining, exit->GetDuration());
    // Time since the exit began: with duration 5000 and an exit of 800, 4500 into the control is
    // 300 into the exit. Progress is written even when null is returned, so it means something
    // only together with a frame.
    const wxInt64 intoExit = into - (duration - x);
    progress = static_cast<double>(intoExit);
    if (x > 0 && intoExit >= 0 && intoExit <= x)
        return play(exit, true, x);
    return nullptr;
}

// ---- factory and shared resources

CKXControlRenderer* kxCreateControlRenderer(int rendererClass, CKXControl* control,
                                            CKXProject* project)
{
    if (!control)
        return nullptr;
    // The caller owns the result. A class that does not fit the control's real type fails its cast
    // and falls through to the basic renderer, so any non-null control gets one.
    switch (rendererClass) {
    case kxRENDERER_NOTE:
        if (auto* note = dynamic_cast<CKXNote*>(control))
            return new CKXNoteRenderer(note, project);
        break;
    case kxRENDERER_FEEDBACK:
        if (auto* feedback = dynamic_cast<CKXControlFeedback*>(control))
            return new CKXControlFeedbackRenderer(feedback, project);
        break;
    case kxRENDERER_IMAGE:
        if (auto* image = dynamic_cast<CKXControlImage*>(control))
            return new CKXImageRenderer(image, project);
        break;
    case kxRENDERER_AUDIO:
        if (auto* audio = dynamic_cast<CKXControlAudio*>(control))
            return new CKXAudioRenderer(audio, project);
        break;
    case kxRENDERER_VIDEO:
        if (auto* video = dynamic_cast<CKXControlVideo*>(control))
            return new CKXVideoRenderer(video, project);
        break;
    case kxRENDERER_COMPOSITE:
        if (auto* composite = dynamic_cast<CKXCompositeControl*>(control))
            return new CKXCompositeRenderer(composite, project);
        break;
    case kxRENDERER_TOGGLE:
        if (auto* toggle = dynamic_cast<CKXToggleControl*>(control))
            return new CKXToggleCtrlRenderer(toggle, project);
        break;
    case kxRENDERER_TEXTINPUT:
        if (auto* textInput = dynamic_cast<CKXTextInput*>(control))
            return new CKXTextInputRenderer(textInput, project);
        break;
    case kxRENDERER_COMBOBOX:
        if (auto* box = dynamic_cast<CKXComboBoxCtrl*>(control))
            return new CKXComboBoxRenderer(box, project);
        break;
    default:
        break;
    }
    return new CKXControlRenderer(control, project);
}

CKXGraphicsBitmap KXGlobalVars::GetIcon(CKXGraphicsBitmap& cached, const wxString& fileName)
{
    // The lock covers both the loading and the copying, since the cached bitmap is shared by all
    // callers.
    wxCriticalSectionLocker lock(m_critsect);
    if (cached.IsNull()) {
        const wxString path = KXSingleton<KXConfig>::Get()->GetIconFile(fileName);
        wxImage image;
        // If the file is missing or unreadable the cache stays null: the caller gets a null bitmap
        // and the next call tries the file again.
        if (wxFileExists(path) && wxImage::CanRead(path) && image.LoadFile(path, wxBITMAP_TYPE_ANY) && image.IsOk())
            cached = CKXGraphicsBitmap(image);
    }
    // Each caller gets pixels of its own, because a bitmap's reference count is not meant to be
    // shared between threads.
    return kxCopyBitmap(cached);
}

CKXGraphicsBitmap KXGlobalVars::GetAudioIcon()
{
    return GetIcon(m_audioIcon, "sound_48.png");
}

CKXGraphicsBitmap kxCopyBitmap(const CKXGraphicsBitmap& bitmap)
{
    if (bitmap.IsNull())
        return CKXGraphicsBitmap();
    // A plain assignment could share the pixels; a new bitmap filled from the old one does not.
    CKXGraphicsBitmap copy(bitmap.GetWidth(), bitmap.GetHeight());
    copy.CopyPixelsFrom(bitmap);
    return copy;
}
