// The slide renderer: layers in drawing order, the background and its shared cache.
#include "model/render/kxsliderenderer.h"

#include <algorithm>
#include <cmath>

#include "core/kxsectionlock.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxclosedcaptionrenderer.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxeffect.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorrenderer.h"
#include "model/tracks/kxzoomarea.h"

// The lists are filled once, here, and never refilled. A null slide, like buildItems off, leaves
// them empty. Draw, DrawAt, HasChangesInRange and GetEffectAnimator read the slide without a test
// and so need one; GetBoundingRect and the Render functions accept null.
CKXSlideRenderer::CKXSlideRenderer(CKXSlide* slide, bool buildItems, std::uint32_t flags)
    : m_slide(slide), m_flags(flags)
{
    CKXProject* project = slide ? slide->GetProject() : nullptr;
    if (!buildItems || !project)
        return;

    std::uint32_t videos = 0;
    for (CKXControl* control : slide->GetControls()) {
        // The factory's raw pointer is owned from here on. A control it makes no renderer for is
        // skipped before the count, so it reserves no preview frames either.
        std::unique_ptr<CKXControlRenderer> renderer(KXControlFactory::Get()->CreateRenderer(control, project));
        if (!renderer)
            continue;
        renderer->SetFlags(flags);
        m_objects.push_back(std::move(renderer));
        if (control->GetKind() == kxCONTROL_VIDEO)
            ++videos;
    }
    // Drawing the slide must not push out the frames it is about to draw.
    if (CKXResourcesTableMan* table = project->GetResourcesTable())
        table->ReservePreviewFrames(videos);

    if (CKXCursorPath* path = slide->GetCursorPath()) {
        // Each renderer gets its own stop and the one after it: three stops give the pairs (0,1),
        // (1,2) and (2,3), so the last pass asks GetCursor for the index equal to the count.
        for (int i = 0; i < path->GetCount(); ++i) {
            auto renderer = std::make_unique<CKXCursorRenderer>(path->GetCursor(i), path->GetCursor(i + 1), project);
            renderer->SetFlags(flags);
            m_cursors.push_back(std::move(renderer));
        }
    }

    // Gathered before any renderer is made so that neighbours are taken among the shown areas
    // only: of A, B and C with B left out, A's next is C and C's previous is A.
    std::vector<CKXZoomArea*> shown;
    for (const auto& area : slide->GetZoomAreas())
        if ((flags & kxSLIDE_ALL_ZOOM_AREAS) || area->IsShownIn(1))
            shown.push_back(area.get());
    for (size_t i = 0; i < shown.size(); ++i)
        m_zooms.push_back(std::make_unique<CKXZoomAreaRenderer>(shown[i], i > 0 ? shown[i - 1] : nullptr,
                                                                i + 1 < shown.size() ? shown[i + 1] : nullptr));

    // Captions without nodes get no renderer, so m_captions may be null and every use tests it.
    CKXClosedCaption* captions = slide->GetClosedCaption();
    if (captions && !captions->GetNodes().empty()) {
        m_captions = std::make_unique<CKXClosedCaptionRenderer>(captions, project);
        m_captions->SetFlags(flags);
    }
}

CKXSlideRenderer::~CKXSlideRenderer() = default;

// Changes what the existing renderers draw, not which exist: setting kxSLIDE_ALL_ZOOM_AREAS here
// adds no areas, because only the constructor chooses them.
void CKXSlideRenderer::SetFlags(std::uint32_t flags)
{
    m_flags = flags;
    for (CKXControlRenderer* item : m_items)
        item->SetFlags(flags);
    for (auto& renderer : m_objects)
        renderer->SetFlags(flags);
    for (auto& renderer : m_cursors)
        renderer->SetFlags(flags);
    for (auto& renderer : m_zooms)
        renderer->SetFlags(flags);
    if (m_captions)
        m_captions->SetFlags(flags);
}

// Replaces the earlier list and overwrites the flags of the renderers given. The pointers are not
// owned, and later calls go through them, so they must stay alive until replaced by another call
// or until this renderer is gone.
void CKXSlideRenderer::SetItems(const std::vector<CKXControlRenderer*>& items)
{
    m_items = items;
    for (CKXControlRenderer* item : m_items)
        item->SetFlags(m_flags);
}

// The still picture: the zoom areas are drawn as things on the slide and do not move the view, and
// the captions show their first entry. The caller's extra items are tested against the slide's
// time range, while the slide's own objects are drawn whatever their times.
void CKXSlideRenderer::Draw(CKXGraphicsContext& context)
{
    context.PushState();
    DrawBackground(context);
    for (CKXControlRenderer* item : m_items)
        if (m_slide->IsControlInTimeRange(item->GetControl()))
            item->Draw(context);
    for (auto& renderer : m_objects)
        renderer->Draw(context);
    if (m_flags & kxSLIDE_CURSOR)
        for (auto& renderer : m_cursors)
            renderer->Draw(context);
    if (m_flags & kxSLIDE_ZOOM)
        for (auto& renderer : m_zooms)
            renderer->Draw(context);
    if ((m_flags & kxSLIDE_CAPTIONS) && m_captions)
        m_captions->DrawFirst(context);
    context.PopState();
}

// The zoom transform goes on before the background, so that background, items, objects and cursor
// all move together.
void CKXSlideRenderer::DrawAt(CKXGraphicsContext& context, wxInt64 time, bool withCaptions)
{
    context.PushState();
    if (m_flags & kxSLIDE_ZOOM)
        for (auto& renderer : m_zooms)
            renderer->ApplyTransform(context, time);
    DrawBackground(context);
    // The extra items run on the project's time line, the rest on the slide's: on a slide starting
    // at 5000, time 1200 draws the items at 6200 and the objects at 1200.
    const wxInt64 projectTime = time + m_slide->GetStartTime();
    for (CKXControlRenderer* item : m_items)
        item->DrawAtTime(context, projectTime);
    for (auto& renderer : m_objects)
        renderer->DrawAtTime(context, time);
    if (m_flags & kxSLIDE_CURSOR)
        for (auto& renderer : m_cursors)
            renderer->DrawAt(context, time);
    // Restoring the state before the captions takes the zoom off again, so they keep their place
    // and size while the view moves.
    context.PopState();
    if (withCaptions)
        DrawCaptionsAt(context, time);
}

void CKXSlideRenderer::DrawCaptionsAt(CKXGraphicsContext& context, wxInt64 time)
{
    context.PushState();
    if ((m_flags & kxSLIDE_CAPTIONS) && m_captions)
        m_captions->Draw(context, time);
    context.PopState();
}

// Leans towards true: the flags are not read, so a change in a layer that is switched off, such as
// the cursor, still counts.
bool CKXSlideRenderer::HasChangesInRange(wxInt64 from, wxInt64 to)
{
    // The effect plays from the slide's start, so only the earlier time matters: with a duration
    // of 500, the range 400 to 900 counts as changing at once, while 600 to 900 goes on to the
    // lists.
    const CKXEffect* effect = m_slide->GetEffect();
    if (effect && effect->GetType() != kxEFFECT_NONE && effect->GetDuration() >= std::min(from, to))
        return true;
    const wxInt64 start = m_slide->GetStartTime();
    // The shift turns slide times into project times for the extra items; the slide's own objects
    // take 0.
    const auto changes = [&](const auto& list, wxInt64 shift) {
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& renderer) { return renderer->NeedsRedraw(from + shift, to + shift); });
    };
    const auto moves = [&](const auto& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& renderer) { return renderer->IsChangingBetween(from, to); });
    };
    return changes(m_items, start) || changes(m_objects, 0) || moves(m_cursors) || moves(m_zooms) ||
           (m_captions && m_captions->NeedsRedraw(from, to));
}

// Only the slide's own objects are opened here, and CloseMedia releases the same list; media of
// the items from SetItems is left to whoever keeps them.
void CKXSlideRenderer::OpenMedia()
{
    for (auto& renderer : m_objects)
        renderer->PrepareMedia();
}

void CKXSlideRenderer::CloseMedia()
{
    for (auto& renderer : m_objects)
        renderer->ReleaseMedia();
}

void CKXSlideRenderer::Invalidate(int mask)
{
    for (CKXControlRenderer* item : m_items)
        item->Invalidate(mask);
    for (auto& renderer : m_objects)
        renderer->Invalidate(mask);
    for (auto& renderer : m_cursors)
        renderer->Invalidate(static_cast<std::uint32_t>(mask));
    if (m_captions)
        m_captions->Invalidate(mask);
    // The next GetEffectAnimator builds the animation anew from the slide's effect as it is then.
    if (mask & kxSLIDE_DROP_EFFECT)
        m_effect.reset();
    // Empties this renderer's own surface; the next drawing asks the project's cache before it
    // decodes the picture again.
    if (mask & kxSLIDE_DROP_BACKGROUND)
        m_background = CKXGraphicsBitmap();
}

// A start of 0 counts and a start of -1 does not, unless kxSLIDE_HIDDEN is set.
bool CKXSlideRenderer::CountsForBounds(const CKXControlRenderer& renderer) const
{
    return renderer.GetControl()->GetStartTime() >= 0 || (m_flags & kxSLIDE_HIDDEN);
}

// Grows the active window by the bounds of what counts, then cuts the result to the slide: on 800
// x 600, a window of 400 x 300 at the origin and an object of 200 x 200 at (700, 500) make 900 x
// 700, cut to 800 x 600.
wxRect CKXSlideRenderer::GetBoundingRect()
{
    CKXProject* project = m_slide ? m_slide->GetProject() : nullptr;
    if (!project)
        return wxRect();
    const wxRect area(0, 0, project->GetWidth(), project->GetHeight());
    if (m_flags & kxSLIDE_FULL)
        return area;
    wxRect bounds = m_slide->GetActiveWindowRect();
    for (CKXControlRenderer* item : m_items)
        if (CountsForBounds(*item) && m_slide->IsControlInTimeRange(item->GetControl()))
            bounds.Union(item->GetBounds());
    for (auto& renderer : m_objects)
        if (CountsForBounds(*renderer))
            bounds.Union(renderer->GetBounds());
    return bounds.Intersect(area);
}

// Looks for the picture in the order of cost: this renderer's surface, the project's cached one,
// then decoding. The pushed state keeps the clips set here away from the layers drawn next.
void CKXSlideRenderer::DrawBackground(CKXGraphicsContext& context)
{
    CKXProject* project = m_slide->GetProject();
    if (!project)
        return;
    context.PushState();
    context.Clip(0, 0, project->GetWidth(), project->GetHeight());
    if (m_flags & kxSLIDE_BG_COLOUR) {
        std::uint32_t rgb = 0;
        const wxInt32 colour = m_slide->GetBgColor();
        // A negative colour means that the slide has none of its own and takes the project's.
        if (colour < 0) {
            const wxColour& c = project->GetBgColour();
            rgb = (std::uint32_t(c.Red()) << 16) | (std::uint32_t(c.Green()) << 8) | c.Blue();
        } else {
            // Stored with red in the lowest byte.
            rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
        }
        context.SetPen(KXNullGraphicsPen);
        context.SetBrush(CKXGraphicsBrush(0xFF000000u | rgb));
        // Fills the bounds, not always the whole slide: without kxSLIDE_FULL, parts outside them
        // stay unpainted.
        context.DrawRectangle(GetBoundingRect());
    }
    const wxRect imageRect = m_slide->GetBgImageRect();
    if ((m_flags & kxSLIDE_BG_IMAGE) && m_slide->GetBgImage() && !imageRect.IsEmpty()) {
        if (!(m_flags & kxSLIDE_FULL)) {
            const wxRect window = m_slide->GetActiveWindowRect();
            context.Clip(window.x, window.y, window.width, window.height);
        }
        // Handed to UseSlideThumbnail as a callback, so the cached picture is used only during
        // that call and no reference to it is kept.
        const auto draw = [&](const CKXGraphicsBitmap& picture) {
            context.DrawBitmap(picture, imageRect.x, imageRect.y, imageRect.width, imageRect.height, 255);
        };
        // The project's cached picture is drawn where it lies: copying its megabytes out for
        // each render cost more than the drawing. One made here becomes the cache's, not
        // copied into it: the next drawing finds it there.
        if (!m_background.IsNull()) {
            draw(m_background);
        } else if (!project->UseSlideThumbnail(m_slide->GetId(), draw)) {
            if (!m_cachesBackground) {
                DrawOnePassBackground(context, imageRect);
            } else if (CKXGraphicsBitmap picture = LoadBackgroundBitmap(); !picture.IsNull()) {
                // Drawn before it is offered, since after a successful adoption the surface is the
                // cache's. If the cache refuses it, m_background keeps it for this renderer's next
                // drawing.
                draw(picture);
                if (!project->AdoptSlideThumbnail(m_slide->GetId(), picture))
                    m_background = picture;
            }
        }
    }
    context.PopState();
}

void CKXSlideRenderer::DrawOnePassBackground(CKXGraphicsContext& context, const wxRect& rect)
{
    CKXResourceItemInfo* item = m_slide->GetBgImage();
    CKXResourcesTableMan* table = kxGetItemResourcesTable(item, m_slide->GetProject()->GetResourcesTable());
    if (!table)
        return;
    // The decoded image is shared with the table's cache, whose handles other threads copy
    // under the section: this one is read and let go under it too.
    CKXSectionLock lock(table->GetSection());
    // Declared after the lock and therefore destroyed before it, which is what lets the handle go
    // while the section is still held. Changing the order of the two would break that.
    const wxImage image = table->LoadItemImage(item, false);
    if (!image.IsOk())
        return;
    double a = 0, b = 0, c = 0, d = 0, tx = 0, ty = 0;
    context.GetTransform().Get(&a, &b, &c, &d, &tx, &ty);
    // Any scale, rotation or fraction of a pixel in the position mixes neighbouring pixels, and
    // bands would then show seams at their edges. An offset of 10 passes; 10.5, or a render at
    // scale 0.5, draws the picture whole.
    const bool pixelExact = rect.width == image.GetWidth() && rect.height == image.GetHeight() && a == 1 &&
                            b == 0 && c == 0 && d == 1 && tx == std::floor(tx) && ty == std::floor(ty);
    if (!pixelExact) {
        context.DrawBitmap(CKXGraphicsBitmap(image), rect.x, rect.y, rect.width, rect.height, 255);
        return;
    }
    // Drawn at its own size each pixel comes from its own picture pixel alone, so bands of
    // rows give the same pixels as the whole, and no surface as large as the target stands
    // beside it: in an export that was most of the memory a slide took.
    constexpr int BandRows = 64;
    // The last band takes what is left: 150 rows go as 64, 64 and 22.
    for (int y = 0; y < image.GetHeight(); y += BandRows) {
        const int rows = std::min(BandRows, image.GetHeight() - y);
        const CKXGraphicsBitmap band(image.GetSubImage(wxRect(0, y, image.GetWidth(), rows)));
        context.DrawBitmap(band, rect.x, rect.y + y, rect.width, rows, 255);
    }
}

// A null result means no picture item, no table or a failed decode; DrawBackground then draws no
// picture and caches nothing.
CKXGraphicsBitmap CKXSlideRenderer::LoadBackgroundBitmap()
{
    CKXResourceItemInfo* item = m_slide->GetBgImage();
    CKXProject* project = m_slide->GetProject();
    CKXResourcesTableMan* table = item ? kxGetItemResourcesTable(item, project->GetResourcesTable()) : nullptr;
    if (!table)
        return CKXGraphicsBitmap();
    // Tried before the section is entered, as a surface made ahead needs neither decoding nor
    // converting.
    if (CKXGraphicsBitmap ahead = table->TakeItemSurface(item); !ahead.IsNull())
        return ahead;
    // The decoded image is shared with the table's cache, whose handles other threads copy
    // under the section: this one is used and let go under it too.
    CKXSectionLock lock(table->GetSection());
    const wxImage image = table->LoadItemImage(item, true);
    return image.IsOk() ? CKXGraphicsBitmap(image) : CKXGraphicsBitmap();
}

CKXGraphicsBitmap CKXSlideRenderer::RenderToBitmap(double scale)
{
    CKXGraphicsBitmap bitmap;
    // The result is not passed on: without a project the bitmap stays null, and that is what
    // RenderToImage and RenderToFipImage test.
    RenderInto(bitmap, scale);
    return bitmap;
}

bool CKXSlideRenderer::RenderInto(CKXGraphicsBitmap& target, double scale)
{
    CKXProject* project = m_slide ? m_slide->GetProject() : nullptr;
    if (!project)
        return false;
    // Sizes are rounded to the nearest pixel: a width of 765 at 0.5 gives 383. A scale of 1.0005
    // counts as 1, so the context gets no scaling and the background can still be drawn in bands.
    const bool scaled = std::abs(scale - 1.0) > 0.001;
    const int width = scaled ? static_cast<int>(std::lround(project->GetWidth() * scale)) : project->GetWidth();
    const int height = scaled ? static_cast<int>(std::lround(project->GetHeight() * scale)) : project->GetHeight();
    if (target.IsNull() || target.GetWidth() != width || target.GetHeight() != height)
        target = CKXGraphicsBitmap(width, height);
    else
        target.Clear();
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(target));
    if (!context || !context->IsOk())
        return false;
    // Everything is drawn in slide coordinates, so this one transform fits the whole picture to
    // the target.
    if (scaled)
        context->Scale(scale, scale);
    context->SetInterpolationQuality(0);
    Draw(*context);
    return true;
}

wxImage CKXSlideRenderer::RenderToImage(double scale)
{
    const CKXGraphicsBitmap bitmap = RenderToBitmap(scale);
    return bitmap.IsNull() ? wxImage() : bitmap.ConvertToImage();
}

std::shared_ptr<fipImage> CKXSlideRenderer::RenderToFipImage(double scale, bool withoutAlpha)
{
    CKXGraphicsBitmap bitmap = RenderToBitmap(scale);
    return bitmap.IsNull() ? nullptr : bitmap.ReleaseAsFipImage(withoutAlpha);
}

// The time only decides whether the animation is returned; it is not passed on to it. With a
// duration of 500, time 500 still gets it and 501 gets null. The pointer stays this renderer's and
// ends with it or with Invalidate(kxSLIDE_DROP_EFFECT).
CKXEffectAnimation* CKXSlideRenderer::GetEffectAnimator(wxInt64 time)
{
    CKXProject* project = m_slide->GetProject();
    const CKXEffect* effect = m_slide->GetEffect();
    if (!(m_flags & kxSLIDE_EFFECT) || !project || !effect || effect->GetType() == kxEFFECT_NONE ||
        effect->GetDuration() < time)
        return nullptr;
    // Set up once and then reused, so a later change of the slide's effect or the project's size
    // shows only after the animation has been dropped.
    if (!m_effect) {
        const wxSize size(project->GetWidth(), project->GetHeight());
        m_effect = std::make_unique<CKXEffectAnimation>(CKXGraphicsBitmap(), wxRect(wxPoint(0, 0), size), 255);
        m_effect->Setup(effect, size, false, effect->GetDuration());
    }
    return m_effect.get();
}
