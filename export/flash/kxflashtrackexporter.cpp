// The cursor path with its cursor clip and click-effect clips, zoom-and-pan areas and closed
// captions, as the Flash player reads them.
#include "export/flash/kxflashtrackexporter.h"

#include "export/flash/swfgenerator.h"
#include "export/html5/kxajaxctrlexporter.h"
#include "export/html5/kxajaxtrackexporter.h"
#include "graphics/context/contextbase.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorrenderer.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonvalue.h"
#include "platform/swf/kxswfcontent.h"

#include <algorithm>

namespace {

// Frame 1 of a click-effect clip: it waits until the player calls startAnimateAt with the
// click's position, then shows one frame per interval and hides itself after the last.
const char* const kClickEffectScript =
    "this.stop();function goNextFrame() {\tif (this._currentframe < this._totalframes) this.nextFrame();\telse "
    "{\t\tthis._visible = false;\t\tif (this.timerId) { clearInterval(this.timerId); delete this.timerId; }\t}};"
    "if (this.timerId) clearInterval(this.timerId);this.startAnimateAt = function(x, y) {\tthis._x = x - %d;\t"
    "this._y = y - %d;\tthis.gotoAndStop(2);\tthis._visible = true;\tthis.timerId = setInterval(this, "
    "'goNextFrame', %d);};";

} // namespace

wxString kxMakeFlashCursorItemName()
{
    return "ctrl_cursor";
}

// ---- one stop

CKXFlashCursorStopExporter::CKXFlashCursorStopExporter(CKXCursor* cursor, CKXCursor* nextCursor,
                                                       CSWFGenerator* generator)
    : m_cursor(cursor), m_nextCursor(nextCursor),
      m_renderer(std::make_unique<CKXCursorRenderer>(cursor, nextCursor, generator->GetProject())),
      m_generator(generator)
{
    // Trail and selection marks are switched off before the bounds are taken, so the rectangle and
    // the later drawing use the same flags.
    m_renderer->SetFlags(m_renderer->GetFlags() & ~(CKXCursorRenderer::kFlagTrail | CKXCursorRenderer::kFlagSelection));
    m_rect = m_renderer->GetBounds();
    // From here on m_rect is in output pixels; the JSON entry, the bitmap size and the clip's
    // position all use this scaled form.
    generator->ScaleRect(m_rect);
    if (const CKXClickPoint* click = cursor->GetClickPoint())
        m_clickSound = click->GetSound();
}

// Defined here because the header only forward-declares CKXCursorRenderer, and unique_ptr needs
// the complete type to delete it.
CKXFlashCursorStopExporter::~CKXFlashCursorStopExporter() = default;

bool CKXFlashCursorStopExporter::WriteJSON(wxJSONValue& json)
{
    m_renderer->LoadBitmap();
    kxWriteCursorStopJSON(m_cursor, m_nextCursor, m_clickSound, m_rect, m_renderer->GetHotspot(),
                          m_generator->GetOptions().ZoomRatio, json);
    // ExportClickEffect takes the clip's export name from the same function, so the entry and the
    // clip in the movie agree.
    const wxString effect = kxGetClickEffectImageName(m_cursor->GetClickPoint());
    if (!effect.empty())
        json["click_eff"] = effect;
    return true;
}

std::uint16_t CKXFlashCursorStopExporter::RenderImage(bool& failed)
{
    failed = false;
    // No image or an empty rectangle is a valid stop without a picture: 0 is returned with failed
    // still false.
    if (!m_cursor->GetImage() || m_rect.IsEmpty())
        return 0;
    CKXGraphicsBitmap bitmap(m_rect.width, m_rect.height);
    {
        // The inner block destroys the drawing context before DefineBitmapShape reads the bitmap's
        // pixels.
        std::unique_ptr<CKXGraphicsContext> context =
            kxAjaxMakeRectContext(bitmap, m_rect, m_generator->GetOptions().ZoomRatio);
        if (!context) {
            failed = true;
            return 0;
        }
        m_renderer->Draw(*context);
    }
    const std::uint16_t shape = m_generator->DefineBitmapShape(bitmap);
    failed = shape == 0;
    return shape;
}

// Builds the clip as one empty, scripted frame followed by one frame per effect picture, then
// exports it by name. Having nothing to export counts as success; false means that the clip or
// some of its pictures could not be made.
bool CKXFlashCursorStopExporter::ExportClickEffect(KXSWFSpriteBuilder& holder)
{
    const CKXClickPoint* click = m_cursor->GetClickPoint();
    if (!click || click->GetEffectType() == 0)
        return true;
    const wxString name = kxGetClickEffectImageName(click);
    // The list belongs to the generator, so an effect exported for another stop or slide is found
    // here too.
    std::vector<wxString>& names = m_generator->GetEffectNames();
    if (name.empty() || std::find(names.begin(), names.end(), name) != names.end())
        return true;
    const int size = click->GetEffectFrameSize();
    const int count = CKXClickPoint::GetEffectFrameCount();
    const int interval = CKXClickPoint::GetEffectFrameInterval();
    if (size <= 0 || count <= 0)
        return true;
    const double z = m_generator->GetOptions().ZoomRatio / 100.0;
    // Rounds to the nearest pixel: a size of 45 at zoom 50 gives 22.5 + 0.5, so 23.
    const int width = static_cast<int>(z * size + 0.5);
    const int height = static_cast<int>(z * size + 0.5);
    if (width < 1 || height < 1)
        return false;
    KXSWFSpriteBuilder clip;
    // The script goes into frame 1, which stays without a picture; its gotoAndStop(2) relies on
    // the pictures starting at frame 2. Half the size is passed as the offset that centres the
    // clip on the click, 11 for a width of 23.
    if (!m_generator->AddClipScript(clip, wxString::Format(kClickEffectScript, width / 2, height / 2, interval)))
        return false;
    clip.NextFrame();
    bool result = true;
    std::uint16_t shown = 0;
    CKXGraphicsBitmap bitmap(width, height);
    // A picture that fails is left out without a frame of its own, so the clip becomes shorter,
    // but the loop goes on and the result turns false.
    for (int i = 0; i < count; ++i) {
        bitmap.Clear();
        {
            std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
            if (!context || !context->IsOk()) {
                result = false;
                continue;
            }
            if (m_generator->GetOptions().ZoomRatio != 100)
                context->Scale(z, z);
            // Drawn in unscaled coordinates at the time the frame stands for, picture 2 at twice
            // the interval; the context's scale does the zoom.
            click->DrawEffect(*context, static_cast<std::int64_t>(i) * interval, wxPoint(size / 2, size / 2));
        }
        const std::uint16_t image = m_generator->DefineBitmapShape(bitmap);
        if (!image) {
            result = false;
            continue;
        }
        // The previous picture is taken off first, otherwise the transparent parts of the new one
        // would show it.
        if (shown)
            clip.Remove(shown);
        shown = clip.Place(image);
        clip.NextFrame();
    }
    const std::uint16_t id = m_generator->DefineClip(clip);
    if (!id || !m_generator->ExportName(id, name))
        return false;
    holder.Place(id);
    // Recorded only after the export has worked, so a later stop with the same effect tries again
    // if this one failed earlier.
    names.push_back(name);
    return result;
}

// ---- the path

CKXFlashCursorPathExporter::CKXFlashCursorPathExporter(CKXCursorPath* path, CSWFGenerator* generator)
    : m_path(path), m_generator(generator)
{
    const int count = path->GetCount();
    // Each stop also gets its successor; the last one gets null.
    for (int i = 0; i < count; ++i)
        m_stops.push_back(std::make_unique<CKXFlashCursorStopExporter>(
            path->GetCursor(i), i + 1 < count ? path->GetCursor(i + 1) : nullptr, generator));
}

CKXFlashCursorPathExporter::~CKXFlashCursorPathExporter() = default;

bool CKXFlashCursorPathExporter::WriteJSON(wxJSONValue& json)
{
    json["id"] = "cursor";
    json["showMode"] = m_path->GetShowMode();
    return kxWriteEntries(m_stops, json, "cursors");
}

// Collects the stop pictures in one clip where frame n + 1 belongs to stop n, counting stops from
// 0. The frame is therefore closed for every stop, including those that draw nothing. Failed
// pictures make the result false but the clip is still placed.
bool CKXFlashCursorPathExporter::AddToSlideClip(KXSWFSpriteBuilder& slideClip)
{
    KXSWFSpriteBuilder clip;
    bool result = true;
    std::uint16_t shown = 0;
    for (const auto& stop : m_stops) {
        bool failed = false;
        if (const std::uint16_t image = stop->RenderImage(failed)) {
            if (shown)
                clip.Remove(shown);
            shown = clip.Place(image);
        }
        result = result && !failed;
        // A stop without a picture keeps showing the one before.
        clip.NextFrame();
    }
    const std::uint16_t id = m_generator->DefineClip(clip);
    if (!id)
        return false;
    const wxPoint at = m_stops.empty() ? wxPoint(0, 0) : m_stops.front()->GetRect().GetPosition();
    // Positions in a SWF are in twips, 20 to the pixel, so x = 30 becomes 600. The clip starts
    // where the first stop is.
    slideClip.Place(id, kxMakeFlashCursorItemName().utf8_string(), at.x * 20, at.y * 20);
    return result;
}

bool CKXFlashCursorPathExporter::ExportClickEffects(KXSWFSpriteBuilder& holder)
{
    bool result = true;
    for (const auto& stop : m_stops)
        result = stop->ExportClickEffect(holder) && result;
    return result;
}

// Adds one entry per stop with a sound; a sound used by two stops is listed twice.
void CKXFlashCursorPathExporter::CollectMedia(KXFlashMediaList& list)
{
    for (const auto& stop : m_stops)
        if (CKXResourceItemInfo* sound = stop->GetClickSound())
            list.emplace_back(sound, kxFLASH_MEDIA_AUDIO);
}

// ---- zoom-and-pan and captions

bool CKXFlashZoomAreaExporter::WriteJSON(wxJSONValue& json)
{
    kxWriteZoomAreaJSON(m_area, m_generator->GetOptions().ZoomRatio, json);
    return true;
}

bool CKXFlashCaptionExporter::WriteJSON(wxJSONValue& json)
{
    // The callback applies the generator's own rounding, so caption rectangles are scaled like the
    // cursor's.
    json["nodes"] = kxCaptionNodesJSON(m_caption, m_generator->GetProject(),
                                       [this](wxRect& rect) { m_generator->ScaleRect(rect); }, "text");
    return true;
}
