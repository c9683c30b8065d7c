/*
 * Draws a grid of slides and fills in their pictures a little at a time, so that painting does not
 * wait for a slide to render. Painting takes pictures from a cache keyed by slide id; a missing or
 * wrongly sized one sets a pending flag and starts a timer. Each tick takes the first visible
 * slide that needs work, draws it at full size into one shared work bitmap and queues a second
 * step that scales it into the cache and repaints the item. The id of the drawn slide links the
 * two steps, and whatever rebuilds the list must reset it. Mouse handlers keep the press point,
 * pointer and drop place, from which painting previews a drag and the button release announces the
 * move.
 */
#include "canvas/slidelists/kxslidethumbnailctrl.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include <wx/filename.h>
#include <wx/image.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxvaluetext.h"
#include "graphics/render/kxhtmlrenderclient.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxsliderenderer.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourcestable.h"

wxDEFINE_EVENT(kxEVT_THUMBNAIL_MOVED, wxThumbnailEvent);

namespace {

constexpr char kShowDurationKey[] = "ui.slide_thumbnail.show_slide_duration";
constexpr char kShowIconsKey[] = "ui.slide_thumbnail.show_control_icons";
// A menu item must carry this id for its command to reach OnShowSlideDuration.
constexpr int kShowDurationId = 19676;
constexpr std::uint32_t kRenderFlags = 0x7FFFFFFF;
constexpr std::uint32_t kThumbnailFlags = 0x7B7FFFFF;
// Distance between the left edges of neighbouring icon slots, in pixels.
constexpr int kIconStep = 14;

// Without a configuration table the fallback counts, so the list also works before or without
// stored settings.
bool ReadSetting(const char* key, bool fallback)
{
    CKXConfigsTableMan* table = KXConfig::Get()->GetConfigTable();
    return table ? table->GetBool(key, fallback) : fallback;
}

// A missing or unreadable file gives a null bitmap instead of an error. The drawing code tests
// backgrounds and icons with IsNull and simply leaves them out.
CKXGraphicsBitmap LoadBitmap(const wxString& path, wxBitmapType type)
{
    if (!wxFileName::FileExists(path))
        return CKXGraphicsBitmap();
    wxImage image;
    if (!image.LoadFile(path, type) || !image.IsOk())
        return CKXGraphicsBitmap();
    return CKXGraphicsBitmap(image);
}

// A white label on a translucent black box at the picture's top-left corner.
void DrawBadge(CKXGraphicsContext& context, const CKXGraphicsFont& font, const wxRect& imageRect,
               const wxString& text, int padX, int padY, int textX, int textY)
{
    // The font has to be set before the text is measured, since the box is sized from that
    // measurement plus the padding.
    context.SetFont(font);
    double width = 0, height = 0;
    context.GetTextExtent(text, &width, &height);
    context.SetPen(KXNullGraphicsPen);
    context.SetBrush(CKXGraphicsBrush(0xA0000000u));
    context.DrawRectangle(imageRect.x, imageRect.y, width + padX, height + padY);
    context.DrawText(text, imageRect.x + textX, imageRect.y + textY);
}

} // namespace

// ---- CKXSlideThumbnailItem

bool CKXSlideThumbnailItem::DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect,
                                      int, int index)
{
    // This runs inside a paint, so it never renders a slide itself; it shows what the cache has
    // and asks the timer for the rest.
    auto* slides = static_cast<CKXSlideThumbnailCtrl*>(ctrl);
    const CKXGraphicsBitmap thumbnail = slides->GetCachedThumbnail(m_slide);
    const wxSize fitted = slides->GetFittedSize();
    if (thumbnail.IsNull()) {
        slides->RequestThumbnails();
    } else {
        // The bitmap is stretched to the fitted size and centred. After a change of image size the
        // old picture thus stays on show, scaled, until the request below replaces it.
        context.DrawBitmap(thumbnail, imageRect.x + (imageRect.width - fitted.x) / 2,
                           imageRect.y + (imageRect.height - fitted.y) / 2, fitted.x, fitted.y);
        if (thumbnail.GetWidth() != fitted.x || thumbnail.GetHeight() != fitted.y)
            slides->RequestThumbnails();
    }
    if (slides->IsShowSlideDuration() && m_slide) {
        // Integer division drops the part below a full 1000, so 12750 is shown as 12000. The
        // duration badge wins over the number badge, as both use the same corner.
        const int duration = m_slide->GetDuration() / 1000 * 1000;
        DrawBadge(context, slides->GetBadgeFont(context, false), imageRect, kxFormatTimeCode(duration, false), 5,
                  2, 2, 0);
    } else if (slides->IsNumberInside()) {
        DrawBadge(context, slides->GetBadgeFont(context, true), imageRect, wxString::Format("%d", index + 1), 9, 4,
                  4, 2);
    }
    return true;
}

bool CKXSlideThumbnailItem::Draw(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& rect,
                                 const wxRect& imageRect, int state, int index)
{
    const long style = ctrl->GetWindowStyleFlag();
    // Outside bitmap mode the base class draws the whole item, and the number strip and icons
    // below do not appear.
    if (!(style & kxTHUMB_BITMAP_MODE))
        return wxThumbnailItem::Draw(context, ctrl, rect, imageRect, state, index);
    auto* slides = static_cast<CKXSlideThumbnailCtrl*>(ctrl);

    const CKXGraphicsBitmap background = (state & kxTHUMB_STATE_SELECTED) ? ctrl->GetStretchedSelectedBackground()
                                                                          : ctrl->GetStretchedUnselectedBackground();
    if (!background.IsNull())
        context.DrawBitmap(background, rect.x, rect.y);

    const int margin = ctrl->GetMargin();
    // The strip lies along the bottom of the item, inside the margins and one text line high. The
    // number is aligned to its right end and the icons start at its left.
    const wxRect strip(rect.x + margin, rect.GetBottom() - ctrl->GetTextHeight() - margin, rect.width - 2 * margin,
                       ctrl->GetTextHeight());
    const wxString number = wxString::Format("%d", index + 1);
    if (!slides->IsNumberInside() && (style & kxTHUMB_TEXT_LABEL)) {
        context.SetFont(slides->GetLabelFont(context));
        double width = 0, height = 0;
        context.GetTextExtent(number, &width, &height);
        // Clipping keeps a number wider than the strip from running over the rest of the item; it
        // must be reset, because the same context goes on to draw other items.
        context.Clip(strip.x, strip.y, strip.width, strip.height);
        context.DrawText(number, strip.x + strip.width - width - 1, strip.y);
        context.ResetClip();
    }
    if (slides->IsShowObjectIcons() && m_slide) {
        // The order must match the kIcon enumeration and the file names in LoadImages, as one
        // index is used for all three.
        const bool present[CKXSlideThumbnailCtrl::kIconCount] = {
            m_slide->FindControlByKind(kxCONTROL_AUDIO) != nullptr,
            m_slide->FindControlByKind(kxCONTROL_VIDEO) != nullptr,
            m_slide->GetCursorPath() != nullptr,
            m_slide->FindControlByKind(kxCONTROL_QUESTION) != nullptr,
        };
        int x = strip.x;
        // The position advances for absent kinds too, so each kind keeps its own column: the slots
        // start 0, 14, 28 and 42 pixels from the strip's left edge.
        for (int i = 0; i < CKXSlideThumbnailCtrl::kIconCount; ++i, x += kIconStep) {
            const CKXGraphicsBitmap& icon = slides->GetIcon(i);
            if (present[i] && !icon.IsNull())
                context.DrawBitmap(icon, x, strip.y + 2);
        }
    }
    return true;
}

// ---- CKXSlideThumbnailCtrl

CKXSlideThumbnailCtrl::CKXSlideThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                             long style)
    : wxThumbnailCtrl(parent, id, pos, size, style), m_timer(this)
{
    // Uses the image size in force at this moment. If it is refused, the cache keeps the maximum
    // of 30 it was created with.
    SetCacheBudget(kDefaultCacheBudget);
    m_showSlideDuration = ReadSetting(kShowDurationKey, true);
    m_showObjectIcons = ReadSetting(kShowIconsKey, true);
    // The handlers bound here are those that are not overrides of the base class; left, right and
    // middle press and the character handler are virtual there.
    Bind(wxEVT_TIMER, &CKXSlideThumbnailCtrl::OnThumbnailTimer, this, m_timer.GetId());
    Bind(kxEVT_RESOURCE_IMAGE, &CKXSlideThumbnailCtrl::OnImageDecoded, this);
    Bind(wxEVT_LEFT_UP, &CKXSlideThumbnailCtrl::OnLeftUp, this);
    Bind(wxEVT_RIGHT_UP, &CKXSlideThumbnailCtrl::OnRightUp, this);
    Bind(wxEVT_MOTION, &CKXSlideThumbnailCtrl::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CKXSlideThumbnailCtrl::OnCaptureLost, this);
    Bind(wxEVT_MENU, &CKXSlideThumbnailCtrl::OnShowSlideDuration, this, kShowDurationId);
}

CKXSlideThumbnailCtrl::~CKXSlideThumbnailCtrl()
{
    // The timer stops first so that no tick arrives while the members it uses are going away. The
    // capture is given back because wxWidgets does not allow a window to be destroyed while
    // holding it.
    m_timer.Stop();
    Unbind(wxEVT_TIMER, &CKXSlideThumbnailCtrl::OnThumbnailTimer, this, m_timer.GetId());
    if (HasCapture())
        ReleaseMouse();
    for (CKXGraphicsBitmap& icon : m_icons)
        icon = CKXGraphicsBitmap();
    m_cache.Clear();
    m_workBitmap = CKXGraphicsBitmap();
}

void CKXSlideThumbnailCtrl::LoadImages()
{
    SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    SetSpacing(6);
    SetMargin(5);
    SetThumbnailImageSize(wxSize(80, 60));
    const wxString folder = KXConfig::Get()->GetAppDir() + "/resources/images/";
    SetUnselectedBackground(LoadBitmap(folder + "bg_unselected.png", wxBITMAP_TYPE_PNG));
    SetSelectedBackground(LoadBitmap(folder + "bg_selected.png", wxBITMAP_TYPE_PNG));
    SetImageOffset(wxPoint(6, 7));
    // Listed in the order of the kIcon enumeration, which Draw relies on.
    const char* const names[kIconCount] = {"icon_audio_12.png", "icon_video_12.png", "icon_cursor_12.png",
                                           "icon_question_12.png"};
    for (int i = 0; i < kIconCount; ++i)
        m_icons[i] = LoadBitmap(folder + names[i], wxBITMAP_TYPE_ANY);
}

const CKXGraphicsFont& CKXSlideThumbnailCtrl::GetLabelFont(const CKXGraphicsContext& context)
{
    // The source font is remembered so that a later SetFont on the control makes a new label font
    // at the next paint. The returned reference points to the member, which that rebuild
    // overwrites.
    if (m_labelFont.IsNull() || !(m_labelFontSource == GetFont())) {
        m_labelFontSource = GetFont();
        m_labelFont = context.CreateFont(m_labelFontSource, *wxBLACK);
    }
    return m_labelFont;
}

const CKXGraphicsFont& CKXSlideThumbnailCtrl::GetBadgeFont(const CKXGraphicsContext& context, bool number)
{
    // Two separate fonts, 12 point for numbers and 8 point for durations. Both are independent of
    // the control's font, so once made they need no check for changes.
    CKXGraphicsFont& font = number ? m_numberFont : m_durationFont;
    if (font.IsNull())
        font = context.CreateFont(
            wxFont(number ? 12 : 8, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL), *wxWHITE);
    return font;
}

void CKXSlideThumbnailCtrl::SetSlideSize(CKXProject* project)
{
    if (!project)
        return;
    // At least 1 each way, so that the aspect calculation never divides by zero. A null project
    // leaves the previous size in place.
    m_slideWidth = std::max(1, project->GetWidth());
    m_slideHeight = std::max(1, project->GetHeight());
}

void CKXSlideThumbnailCtrl::SetProject(CKXProject* project)
{
    // A drawing still waiting to be scaled belongs to the old list; with -1 a queued
    // FinishThumbnail returns without doing anything.
    m_drawnSlide = -1;
    // Frozen while items are replaced, so the window does not repaint for each one. No thumbnail
    // is requested here: the paint that follows finds what is missing and asks for it.
    Freeze();
    Clear();
    m_project = project;
    if (project) {
        SetSlideSize(project);
        for (CKXSlide* slide : project->GetSlideList()) {
            const int index = Append(new CKXSlideThumbnailItem(slide));
            if (slide && slide->IsSelected())
                Select(index, true);
        }
    }
    Thaw();
}

void CKXSlideThumbnailCtrl::SetSlides(const std::vector<CKXSlide*>& slides)
{
    m_drawnSlide = -1;
    Freeze();
    Clear();
    m_project = nullptr;
    // One size serves the whole list, taken from the first slide that has a project. If none has,
    // the previous size stays.
    for (CKXSlide* slide : slides) {
        if (slide && slide->GetProject()) {
            SetSlideSize(slide->GetProject());
            break;
        }
    }
    for (CKXSlide* slide : slides) {
        // Null slides get an item as well, which keeps item indexes equal to positions in the
        // given vector.
        const int index = Append(new CKXSlideThumbnailItem(slide));
        if (slide && slide->IsSelected())
            Select(index, true);
    }
    Thaw();
}

CKXSlide* CKXSlideThumbnailCtrl::GetSlideAt(int index) const
{
    // The cast holds because SetProject and SetSlides append only items of this type.
    auto* item = static_cast<CKXSlideThumbnailItem*>(GetItem(index));
    return item ? item->GetSlide() : nullptr;
}

bool CKXSlideThumbnailCtrl::SetCacheBudget(unsigned long bytes)
{
    // Negative sizes count as zero, and a zero area is refused before it is used as a divisor. For
    // 80 x 60 pictures the area is 19200 bytes, so the default budget of 82944000 gives 4320
    // pictures.
    const unsigned long area = static_cast<unsigned long>(std::max(0, GetThumbnailImageSize().x)) *
                               static_cast<unsigned long>(std::max(0, GetThumbnailImageSize().y)) * 4;
    if (area == 0 || bytes / area == 0)
        return false;
    m_cache.SetMaxCount(static_cast<std::uint32_t>(std::min<unsigned long>(bytes / area, 0xFFFFFFFFul)));
    return true;
}

wxSize CKXSlideThumbnailCtrl::FitSize(const wxSize& image, const wxSize& slide)
{
    // The side that limits is kept and the other computed. An 80 x 60 image holds a 1920 x 1080
    // slide as 80 x 45, and a 600 x 800 slide as 45 x 60. The products use 64 bits against
    // overflow. Truncation can give 0 for extreme shapes, so those who create bitmaps from the
    // result check for sizes below 1.
    const int sw = std::max(1, slide.x), sh = std::max(1, slide.y);
    if (image.y > 0 && double(image.x) / image.y > double(sw) / sh)
        return wxSize(int(static_cast<long long>(image.y) * sw / sh), image.y);
    return wxSize(image.x, int(static_cast<long long>(image.x) * sh / sw));
}

wxSize CKXSlideThumbnailCtrl::GetFittedSize() const
{
    return FitSize(GetThumbnailImageSize(), wxSize(m_slideWidth, m_slideHeight));
}

bool CKXSlideThumbnailCtrl::HitTestInsertion(const wxPoint& pt, int& index, bool& before) const
{
    index = -1;
    before = false;
    const wxSize cell = GetItemSize();
    const int columns = GetColumnCount();
    // Integer division rounds toward zero, so a point slightly left of or above the grid would
    // otherwise count as column or row 0.
    if (pt.x < 0 || pt.y + GetScrollOffsetPixels().y < 0)
        return false;
    const int column = pt.x / (cell.x + GetSpacing());
    const int row = (GetScrollOffsetPixels().y + pt.y) / (cell.y + GetSpacing());
    const int hit = column + columns * row;
    wxRect rect;
    // The division alone also accepts points in the spacing, and a point right of the last column
    // yields an item of the next row. The test against the item's real rectangle rejects both.
    if (hit >= GetCount() || !GetItemRect(hit, rect, true) || !rect.Contains(pt))
        return false;
    index = hit;
    before = pt.x < rect.x + rect.width / 2;
    return true;
}

CKXGraphicsBitmap CKXSlideThumbnailCtrl::GetCachedThumbnail(CKXSlide* slide)
{
    return slide ? m_cache.Get(slide->GetId(), true) : CKXGraphicsBitmap();
}

// The slide must be in this list to reach the cache, since FinishThumbnail looks up its item. A
// drawing that was waiting is overwritten and lost, and its slide is picked up again by a later
// pass.
void CKXSlideThumbnailCtrl::RenderThumbnail(CKXSlide* slide)
{
    DrawThumbnail(slide);
    FinishThumbnail();
}

// Neither repaints nor starts the timer; the next paint of the item finds the cache empty and
// requests the picture.
void CKXSlideThumbnailCtrl::ForgetThumbnail(int slideId)
{
    m_cache.Remove(slideId);
    if (m_drawnSlide == slideId)
        m_drawnSlide = -1;
}

void CKXSlideThumbnailCtrl::DrawThumbnail(CKXSlide* slide)
{
    // Cleared first, so that each early return below leaves nothing for FinishThumbnail to scale.
    m_drawnSlide = -1;
    CKXProject* project = slide ? slide->GetProject() : nullptr;
    if (!project)
        return;
    const wxSize slideSize(std::max(1, project->GetWidth()), std::max(1, project->GetHeight()));
    const wxSize fitted = FitSize(GetThumbnailImageSize(), slideSize);
    if (fitted.x < 1 || fitted.y < 1)
        return;
    // The work bitmap has the full slide size and is reused while that size stays the same, which
    // spares an allocation per thumbnail.
    if (m_workBitmap.IsNull() || m_workBitmap.GetWidth() != slideSize.x || m_workBitmap.GetHeight() != slideSize.y)
        m_workBitmap = CKXGraphicsBitmap(slideSize.x, slideSize.y);
    // Read before drawing: if the renderer becomes ready halfway, text drawn earlier may be
    // missing, and the thumbnail must still count as incomplete.
    const bool starting = kxGetHTMLRenderClient().IsStarting();
    // A text picture not made yet would hold the GUI thread for a round trip to the renderer
    // program per object: it is made on a worker, and this thumbnail again once all are in.
    const KXDeferredTextPictures deferred;
    {
        // The context lives only in this block, so it is finished with the bitmap before
        // FinishThumbnail uses that bitmap as a source.
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(m_workBitmap));
        if (!context || !context->IsOk())
            return;
        CKXSlideRenderer renderer(slide, true, kRenderFlags);
        renderer.SetFlags(kThumbnailFlags);
        renderer.Draw(*context);
    }
    // Set only after a complete drawing; from here on the work bitmap belongs to this slide until
    // FinishThumbnail takes the id.
    m_drawnSlide = slide->GetId();
    m_drawnWithoutText = starting || deferred.Deferred();
}

void CKXSlideThumbnailCtrl::FinishThumbnail()
{
    // Taking the id and clearing it in one step makes this run once per drawing, whether the
    // queued call, a timer tick or RenderThumbnail gets here first.
    const int id = std::exchange(m_drawnSlide, -1);
    if (id < 0)
        return;
    // Looked up by id and not through a kept pointer, because the slide may have been removed or
    // moved since it was drawn.
    int index = -1;
    for (int i = 0; i < GetCount() && index < 0; ++i)
        if (const CKXSlide* slide = GetSlideAt(i); slide && slide->GetId() == id)
            index = i;
    const CKXSlide* slide = index >= 0 ? GetSlideAt(index) : nullptr;
    CKXProject* project = slide ? slide->GetProject() : nullptr;
    // A project resized in between no longer matches the drawing, which is then dropped. The
    // pending flag is still set after a tick's render, so the next tick tries again.
    if (!project || m_workBitmap.GetWidth() != std::max(1, project->GetWidth()) ||
        m_workBitmap.GetHeight() != std::max(1, project->GetHeight()))
        return;
    const wxSize fitted = FitSize(GetThumbnailImageSize(), wxSize(m_workBitmap.GetWidth(), m_workBitmap.GetHeight()));
    if (fitted.x < 1 || fitted.y < 1)
        return;
    CKXGraphicsBitmap thumbnail(fitted.x, fitted.y);
    {
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(thumbnail));
        if (!context || !context->IsOk())
            return;
        context->SetInterpolationQuality(0);
        context->DrawBitmap(m_workBitmap, 0, 0, fitted.x, fitted.y);
    }
    // The new picture replaces a stale one. If it again lacks text, its id goes back on the
    // waiting list; an id entered twice does no harm, as the list is later poured into a set.
    m_cache.Put(id, thumbnail);
    m_stale.erase(id);
    if (m_drawnWithoutText)
        m_withoutText.push_back(id);
    RefreshItem(index);
}

void CKXSlideThumbnailCtrl::SetDecodeTable(CKXResourcesTableMan* table)
{
    m_decodeTable = table;
    // The remembered ids refer to items of the previous table and say nothing about the new one.
    m_decodeAsked.clear();
}

// The caller must have checked that the slide and its project exist. True means render now, either
// because there is nothing to wait for or because waiting is over.
bool CKXSlideThumbnailCtrl::BackgroundDecoded(CKXSlide* slide, int& waiting)
{
    CKXResourceItemInfo* item = slide->GetBgImage();
    CKXProject* project = slide->GetProject();
    if (!m_decodeTable || !item || kxGetItemResourcesTable(item, project->GetResourcesTable()) != m_decodeTable)
        return true;
    // The callback ignores the picture it is given; only the returned answer counts here.
    if (project->UseSlideThumbnail(slide->GetId(), [](const CKXGraphicsBitmap&) {}))
        return true;
    // The worker converts the picture to its drawing surface as well: on the GUI thread that
    // alone took most of a frame. Whatever it made, the slide renders once it is done.
    if (m_decodeAsked.count(item->GetId())) {
        if (!m_decodeTable->IsItemSurfacePending(item))
            return true;
        // Slides held back by earlier passes are counted again here, so the limit spans ticks.
        // With four surfaces pending, a fifth slide is neither asked for nor counted, and gets its
        // turn in a pass after one of them is in. Two slides sharing an image count as two.
        ++waiting;
        return false;
    }
    if (waiting >= kSurfacesAhead)
        return false;
    m_decodeAsked.insert(item->GetId());
    m_decodeTable->RequestItemSurface(item);
    ++waiting;
    return false;
}

void CKXSlideThumbnailCtrl::OnImageDecoded(wxCommandEvent&)
{
    // The event is not examined: whichever image arrived, the next tick goes over the visible
    // slides again.
    RequestThumbnails();
}

void CKXSlideThumbnailCtrl::RequestThumbnails()
{
    m_thumbnailsPending = true;
    // Starting a running wxTimer restarts its interval. As paints call this for every missing
    // picture, frequent repaints could otherwise keep putting off the tick.
    if (!m_timer.IsRunning())
        m_timer.Start(kThumbnailTickMs, wxTIMER_CONTINUOUS);
}

void CKXSlideThumbnailCtrl::OnThumbnailTimer(wxTimerEvent&)
{
    RenderNextThumbnail();
}

bool CKXSlideThumbnailCtrl::RenderNextThumbnail()
{
    // Usually the call queued after drawing has done this already; this covers a tick that arrives
    // before it.
    if (m_drawnSlide >= 0) {
        FinishThumbnail();
        return true;
    }
    // Waits until the renderer serves and no text picture is outstanding, since rendering earlier
    // would leave the text out again.
    if (!m_withoutText.empty() && !kxGetHTMLRenderClient().IsStarting() && !kxTextPicturesPending()) {
        // Kept on show until made again: the list never goes blank where a picture was.
        m_stale.insert(m_withoutText.begin(), m_withoutText.end());
        m_withoutText.clear();
        m_thumbnailsPending = true;
    }
    if (!m_thumbnailsPending) {
        // Slides that lack text keep the timer running as a poll, even when no other work is left.
        if (m_withoutText.empty())
            m_timer.Stop();
        return false;
    }
    const wxSize fitted = GetFittedSize();
    const wxRect client(GetClientSize());
    int waiting = 0;
    for (int i = 0; i < GetCount(); ++i) {
        wxRect rect;
        // Slides scrolled out of view are skipped; when they come into view, painting requests
        // them.
        if (!GetItemRect(i, rect, true) || !rect.Intersects(client))
            continue;
        CKXSlide* slide = GetSlideAt(i);
        // A slide that cannot be rendered must not hold back those after it.
        if (!slide || !slide->GetProject())
            continue;
        const CKXGraphicsBitmap thumbnail = GetCachedThumbnail(slide);
        if (thumbnail.IsNull() || thumbnail.GetWidth() != fitted.x || thumbnail.GetHeight() != fitted.y ||
            m_stale.count(slide->GetId())) {
            // Its decoded background brings it back (OnImageDecoded).
            if (!BackgroundDecoded(slide, waiting))
                continue;
            // Drawing and scaling down took the window for more than a frame together.
            DrawThumbnail(slide);
            // The pending flag stays set after a render, so ticks go on until a whole pass finds
            // nothing to do. Nothing is queued when the drawing failed.
            if (m_drawnSlide >= 0)
                CallAfter([this] { FinishThumbnail(); });
            return true;
        }
    }
    // Slides waiting for a background do not keep this flag set; OnImageDecoded sets it again and
    // restarts the timer.
    m_thumbnailsPending = false;
    if (m_withoutText.empty())
        m_timer.Stop();
    return false;
}

void CKXSlideThumbnailCtrl::PaintItems(wxDC& dc)
{
    std::unique_ptr<CKXGraphicsContext> window;
    const wxPoint offset = GetScrollOffsetPixels();
    {
        std::unique_ptr<CKXGraphicsContext> buffer = BeginBufferPaint(dc, window);
        if (!buffer)
            return;
        const wxRegion& update = GetUpdateRegion();
        const bool focussed = FindFocus() == this;
        // Items outside the update region are left as they are in the buffer.
        const auto meets = [&](int index) {
            wxRect rect;
            return GetItemRect(index, rect, true) && update.Contains(rect) != wxOutRegion;
        };
        // Draws item index in the cell that belongs to place, moved by shift. The two differ only
        // for items that make room during a drag.
        const auto draw = [&](int index, int place, const wxPoint& shift) {
            wxRect rect, imageRect;
            if (!GetItemRect(place, rect, false) || !GetItemImageRect(place, imageRect, false))
                return;
            rect.Offset(shift);
            imageRect.Offset(shift);
            const int state = ItemState(index, focussed);
            DrawItem(index, *buffer, rect, imageRect, state);
            DrawItemImage(index, *buffer, imageRect, state);
        };
        if (!m_dragging) {
            for (int i = 0; i < GetCount(); ++i)
                if (meets(i))
                    draw(i, i, wxPoint());
        } else {
            int hit = -1;
            bool before = false;
            // When the pointer is over a gap or outside the items, the last drop place stays, so
            // the preview does not jump.
            if (HitTestInsertion(m_pointerPoint, hit, before)) {
                m_dropIndex = hit;
                m_dropBefore = before;
            }
            const std::vector<int>& tags = GetTags();
            const int tagged = int(tags.size());
            const int drop = m_dropIndex;
            for (int i = 0; i < GetCount(); ++i) {
                if (IsTagged(i) || !meets(i))
                    continue;
                int place = i;
                if (drop >= 0) {
                    // Items close up over the dragged ones, then those from the drop place on move
                    // along to open a gap. With item 1 dragged to before item 3, item 2 goes to
                    // place 1, item 3 to 2 + 1 = 3, and place 2 is free.
                    place = i - int(std::count_if(tags.begin(), tags.end(), [i](int t) { return t < i; }));
                    if (i >= drop && !(i == drop && !m_dropBefore))
                        place += tagged;
                }
                draw(i, place, wxPoint());
            }
            // The difference is taken in scrolled coordinates, so it includes scrolling since the
            // press: 20 pixels of pointer movement plus 100 of scrolling give 120. Dragged items
            // are drawn last to lie on top.
            const wxPoint moved = m_pointerPointScrolled - m_pressPointScrolled;
            for (int index : tags)
                draw(index, index, moved);
        }
    }
    window->DrawBitmap(GetBuffer(), offset.x, offset.y);
    // The flag is true from construction, so the first paint starts the timer.
    if (m_thumbnailsPending && !m_timer.IsRunning())
        m_timer.Start(kThumbnailTickMs, wxTIMER_CONTINUOUS);
}

// ---- mouse and keys

void CKXSlideThumbnailCtrl::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    // With the mouse captured, the motion and release still arrive when the pointer leaves the
    // window.
    if (!HasCapture())
        CaptureMouse();
    m_pressPoint = event.GetPosition();
    // Taken before EnsureVisible, which may scroll and change what lies under the pointer.
    m_pressPointScrolled = m_pressPoint + GetScrollOffsetPixels();
    m_pointerPoint = m_pressPoint;
    m_pointerPointScrolled = m_pressPointScrolled;
    m_dragging = false;
    ClearTags();
    const int flags = ModifierFlags(event);
    int index = -1;
    bool before = false;
    if (HitTestInsertion(m_pressPoint, index, before)) {
        EnsureVisible(index);
        DoSelection(index, flags);
        // A click that leaves the item unselected must not start a drag. Only the clicked item is
        // tagged, even when several are selected.
        if (IsSelected(index)) {
            SetTagged(index, true);
            m_dropIndex = index;
            m_dropBefore = before;
        }
    }
    // The index is -1 when the click hit no item.
    SendEvent(kxEVT_THUMBNAIL_LEFT_CLICK, index, flags);
}

void CKXSlideThumbnailCtrl::OnMotion(wxMouseEvent& event)
{
    if (!(GetWindowStyleFlag() & kxTHUMB_DRAG_ITEMS) || !event.Dragging() || !event.LeftIsDown() ||
        GetTags().empty())
        return;
    m_pointerPoint = event.GetPosition();
    m_pointerPointScrolled = m_pointerPoint + GetScrollOffsetPixels();
    const wxPoint delta = m_pointerPointScrolled - m_pressPointScrolled;
    // More than 8 pixels along either axis are needed, so 8 is still a click and 9 a drag. Once
    // begun, the drag goes on even if the pointer returns to its start.
    if (std::abs(delta.x) > kDragThreshold || std::abs(delta.y) > kDragThreshold)
        m_dragging = true;
    if (m_dragging)
        Refresh(false);
}

void CKXSlideThumbnailCtrl::OnLeftUp(wxMouseEvent& event)
{
    // The client points must differ as well, because scrolling alone can exceed the threshold in
    // scrolled coordinates.
    if ((GetWindowStyleFlag() & kxTHUMB_DRAG_ITEMS) && m_dragging && m_pointerPoint != m_pressPoint) {
        int hit = -1;
        bool before = false;
        if (HitTestInsertion(event.GetPosition(), hit, before)) {
            m_dropIndex = hit;
            m_dropBefore = before;
        }
        // Turns an item and a side into an insertion place: the right half of item 3 becomes 4.
        if (!m_dropBefore)
            ++m_dropIndex;
        if (!GetTags().empty()) {
            const int from = GetTags().front();
            const int to = m_dropIndex;
            // Places from and from + 1 lie on either side of the dragged item and would leave it
            // where it is, so no event is sent. For item 1 these are 1 and 2.
            if (to != from && to != from + 1) {
                wxThumbnailEvent moved(kxEVT_THUMBNAIL_MOVED, GetId());
                moved.SetEventObject(this);
                moved.SetIndex(from);
                moved.SetInt(to);
                GetEventHandler()->ProcessEvent(moved);
            }
        }
    }
    // Also reached after a plain click, which has to release the capture and clear the tag too.
    EndDrag();
}

void CKXSlideThumbnailCtrl::EndDrag()
{
    if (HasCapture())
        ReleaseMouse();
    m_dragging = false;
    ClearTags();
    Refresh(false);
}

void CKXSlideThumbnailCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone, so it is not released here, and the drag ends without
    // announcing a move.
    m_dragging = false;
    ClearTags();
    Refresh(false);
}

void CKXSlideThumbnailCtrl::OnRightDown(wxMouseEvent& event)
{
    SetFocus();
    const int flags = ModifierFlags(event);
    int index = -1;
    if (HitTest(event.GetPosition(), index) && !(flags & kxTHUMB_CTRL)) {
        EnsureVisible(index);
        // A right click on a selected item keeps the whole selection, so a command that follows
        // can apply to all of it. With Ctrl held the selection is not touched.
        if (!IsSelected(index))
            DoSelection(index, 0);
    }
    SendEvent(kxEVT_THUMBNAIL_RIGHT_CLICK, index, flags);
}

void CKXSlideThumbnailCtrl::OnRightUp(wxMouseEvent& event)
{
    SendEvent(kxEVT_THUMBNAIL_RIGHT_UP, -1, ModifierFlags(event));
}

void CKXSlideThumbnailCtrl::OnMiddleDown(wxMouseEvent& event)
{
    int index = -1;
    HitTest(event.GetPosition(), index);
    SendEvent(kxEVT_THUMBNAIL_MIDDLE_CLICK, index, ModifierFlags(event));
}

void CKXSlideThumbnailCtrl::OnChar(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_HOME:
    case WXK_END:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN: {
        const int flags = ModifierFlags(event);
        NavigateByKey(event.GetKeyCode(), flags);
        // The event carries -1 as its index; a receiver has to ask the list for the selection that
        // navigation produced.
        SendEvent(kxEVT_THUMBNAIL_NAVIGATE, -1, flags);
        break;
    }
    default:
        wxThumbnailCtrl::OnChar(event);
    }
}

void CKXSlideThumbnailCtrl::OnShowSlideDuration(wxCommandEvent& event)
{
    // Unlike SetShowSlideDuration, this also stores the choice and repaints. Without a
    // configuration table it holds only for this list.
    m_showSlideDuration = event.IsChecked();
    if (CKXConfigsTableMan* table = KXConfig::Get()->GetConfigTable())
        table->SetBool(kShowDurationKey, m_showSlideDuration);
    Refresh(false);
}
