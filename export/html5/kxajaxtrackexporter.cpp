// The cursor path with its images and click-effect strips, zoom-and-pan areas and closed
// captions, as the player reads them.
#include "export/html5/kxajaxtrackexporter.h"

#include <algorithm>

#include "core/kxsafehtml.h"
#include "export/html5/kxajaxgenerator.h"
#include "graphics/context/contextbase.h"
#include "model/project/kxproject.h"
#include "model/render/kxclosedcaptionrenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorrenderer.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonvalue.h"

wxJSONValue kxAjaxPointJSON(int x, int y)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    json["t"] = y;
    json["l"] = x;
    return json;
}

void kxWriteCursorStopJSON(CKXCursor* cursor, CKXCursor* next, CKXResourceItemInfo* clickSound, const wxRect& rect,
                           const wxPoint& hotspot, int zoom, wxJSONValue& json)
{
    // The rect arrives already scaled, while the cursor position and the hot spot are still in
    // slide units and are scaled here. With position x 200, zoom 50 and rect.x 90, "pos" gets 100
    // and "rpos" gets 10. The integer division drops fractions: 33 at zoom 50 gives 16.
    const wxPoint p = cursor->GetPosition();
    const int x = p.x * zoom / 100;
    const int y = p.y * zoom / 100;
    json["rect"] = kxAjaxRectJSON(rect);
    json["pos"] = kxAjaxPointJSON(x, y);
    json["rpos"] = kxAjaxPointJSON(x - rect.x, y - rect.y);
    json["cpos"] = kxAjaxPointJSON(hotspot.x * zoom / 100, hotspot.y * zoom / 100);
    const CKXClickPoint* click = cursor->GetClickPoint();
    if (next) {
        json["start"] = cursor->GetStartTime();
        json["move"] = cursor->GetMoveDuration(next);
        json["stop"] = cursor->GetStopTime();
    } else {
        // For the last stop "start" carries the time until which it stays, since there is no next
        // stop to move to. With a start time of 1000, a click at 1200 and a sound lasting 500, it
        // becomes 1700; the effect can only push it later, because each step takes the maximum.
        int start = cursor->GetStartTime();
        const CKXCursorPath* path = cursor->GetPath();
        if (path && path->GetShowToEnd()) {
            start = -1;
        } else if (click) {
            // The last stop stays while its click still sounds or shows.
            if (clickSound)
                start = std::max(start, click->GetTime() + static_cast<int>(clickSound->GetDuration()));
            if (click->GetEffectType() != 0)
                start = std::max(start, click->GetTime() + CKXClickPoint::GetEffectDuration());
        }
        json["start"] = start;
        json["move"] = 0;
        json["stop"] = 0;
    }
    // Written for the last stop as well as the others; "sound" appears only together with a click.
    if (click) {
        json["click"] = click->GetTime();
        if (clickSound)
            json["sound"] = clickSound->GetId();
    }
}

void kxWriteZoomAreaJSON(CKXZoomArea* area, int zoom, wxJSONValue& json)
{
    int x = 0;
    int y = 0;
    area->GetPosition(&x, &y);
    json["pos"] = kxAjaxPointJSON(x * zoom / 100, y * zoom / 100);
    json["scale"] = area->GetScale();
    json["startTime"] = area->GetStartTime();
    json["inDuration"] = area->GetDuration();
    json["showMode"] = area->GetShowMode();
}

wxJSONValue kxCaptionNodesJSON(CKXClosedCaption* caption, CKXProject* project,
                               const std::function<void(wxRect&)>& scale, const wxString& textKey)
{
    CKXClosedCaptionRenderer renderer(caption, project);
    renderer.SetFlags(renderer.GetFlags() & ~std::uint32_t(0x1 | 0x200 | 0x10000 | 0x400000));
    wxJSONValue nodes(wxJSONTYPE_ARRAY);
    // Running end of the previous node, since a node stores only its gap and duration. Nodes with
    // gap 500, duration 2000 and then gap 300, duration 1000 start at 500 and 2800. The wide type
    // keeps the sum from overflowing int on long captions.
    long long time = 0;
    for (const auto& node : caption->GetNodes()) {
        // Measured in unscaled units; the caller's scale changes the box only after the test for
        // an empty one.
        wxRect rect = renderer.MeasureBox(node->text);
        if (!rect.IsEmpty()) {
            scale(rect);
            wxJSONValue value(wxJSONTYPE_OBJECT);
            value["startTime"] = time + node->gap;
            value["duration"] = node->duration;
            value[textKey] = kxSanitizeEditorHtml(node->text);
            value["rect"] = kxAjaxRectJSON(rect);
            nodes.Append(std::move(value));
        }
        // A node without a box still takes its time.
        time += static_cast<long long>(node->gap) + node->duration;
    }
    return nodes;
}

wxString kxGetClickEffectImageName(const CKXClickPoint* click)
{
    if (!click || click->GetEffectType() == 0)
        return wxString();
    const wxColour c = click->GetColour();
    // Each channel is made unsigned before its shift, so an alpha of 255 does not run into the
    // sign bit. Opaque red gives 255 + 255 * 16777216 = 4278190335, and with effect type 1 and
    // radius 20 the name is "eff_1_4278190335_20.png". Equal type, colour and radius give equal
    // names, which lets ExportClickEffect share one strip between stops.
    const unsigned int rgba = unsigned(c.Red()) | unsigned(c.Green()) << 8 | unsigned(c.Blue()) << 16 |
                              unsigned(c.Alpha()) << 24;
    return wxString::Format("eff_%u_%u_%u.png", unsigned(click->GetEffectType()), rgba,
                            unsigned(click->GetEffectRadius()));
}

// ---- one cursor stop

CKXAjaxCursorExporter::CKXAjaxCursorExporter(CKXCursor* cursor, CKXCursor* next, int index, CKXAjaxGenerator* generator)
    : m_cursor(cursor), m_next(next),
      m_renderer(std::make_unique<CKXCursorRenderer>(cursor, next, generator->GetProject())), m_index(index),
      m_generator(generator)
{
    // Trail and selection are switched off before the bounds are taken, so that m_rect is measured
    // with the same flags that ExportCursorImage later draws with. m_rect is then scaled to export
    // pixels and serves both as the JSON rect and as the size of the image.
    m_renderer->SetFlags(m_renderer->GetFlags() & ~(CKXCursorRenderer::kFlagTrail | CKXCursorRenderer::kFlagSelection));
    m_rect = m_renderer->GetBounds();
    generator->ScaleRect(m_rect);
    if (const CKXClickPoint* click = cursor->GetClickPoint())
        m_clickSound = click->GetSound();
}

// Defined here because the header only declares CKXCursorRenderer, and unique_ptr needs the
// complete type to delete it.
CKXAjaxCursorExporter::~CKXAjaxCursorExporter() = default;

bool CKXAjaxCursorExporter::WriteJSON(wxJSONValue& json)
{
    const int z = m_generator->GetOptions().GetZoomPercent();
    // The bitmap is loaded before the hot spot is read from the renderer on the next line.
    m_renderer->LoadBitmap();
    kxWriteCursorStopJSON(m_cursor, m_next, m_clickSound, m_rect, m_renderer->GetHotspot(), z, json);
    const CKXClickPoint* click = m_cursor->GetClickPoint();
    // The name is built from the stop's index, just as ExportCursorImage builds it, so the JSON
    // and the written file agree without sharing state.
    if (m_cursor->GetImage())
        json["img"] = m_generator->GetCursorImageName(m_index);
    if (click) {
        const wxString effect = kxGetClickEffectImageName(click);
        if (click->GetEffectType() != 0 && !effect.empty()) {
            wxJSONValue eff(wxJSONTYPE_OBJECT);
            eff["file"] = effect;
            eff["w"] = click->GetEffectFrameSize() * z / 100;
            eff["h"] = click->GetEffectFrameSize() * z / 100;
            eff["fr_count"] = CKXClickPoint::GetEffectFrameCount();
            eff["fr_dur"] = CKXClickPoint::GetEffectFrameInterval();
            json["click_eff"] = eff;
        }
    }
    return true;
}

bool CKXAjaxCursorExporter::ExportCursorImage()
{
    // A stop with nothing to draw counts as success; false is kept for a context that cannot be
    // made or an image that cannot be written.
    if (!m_cursor->GetImage() || m_rect.IsEmpty())
        return true;
    CKXGraphicsBitmap bitmap(m_rect.width, m_rect.height);
    {
        // The inner block destroys the context before the bitmap is handed to WriteImage.
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
        if (!context || !context->IsOk())
            return false;
        // m_rect is already in export pixels, so the shift comes before the scale; after it, the
        // offset would be scaled a second time.
        context->Translate(-m_rect.x, -m_rect.y);
        const int z = m_generator->GetOptions().GetZoomPercent();
        if (z != 100)
            context->Scale(z / 100.0, z / 100.0);
        m_renderer->Draw(*context);
    }
    return m_generator->WriteImage(bitmap, m_generator->GetCursorImageName(m_index), false);
}

bool CKXAjaxCursorExporter::ExportClickEffect()
{
    const CKXClickPoint* click = m_cursor->GetClickPoint();
    if (!click || click->GetEffectType() == 0)
        return true;
    const wxString name = kxGetClickEffectImageName(click);
    // A reference to the generator's own list, so a name added below is seen by the later stops of
    // the whole export. The comparison is case-sensitive.
    wxArrayString& written = m_generator->GetClickEffectImageNames();
    if (name.empty() || written.Index(name, true) != wxNOT_FOUND)
        return true;
    const int w = click->GetEffectFrameSize();
    const int h = w;
    const int n = CKXClickPoint::GetEffectFrameCount();
    if (w <= 0 || h <= 0 || n <= 0)
        return true;
    const int z = m_generator->GetOptions().GetZoomPercent();
    const double f = z / 100.0;
    // The whole strip is rounded once, not frame by frame. Five frames of 25 pixels at 50 percent
    // give 62.5 + 0.5 = 63 wide and 12.5 + 0.5 = 13 high.
    const int width = static_cast<int>(f * n * w + 0.5);
    const int height = static_cast<int>(f * h + 0.5);
    if (width < 1 || height < 1)
        return false;
    CKXGraphicsBitmap bitmap(width, height);
    {
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
        if (!context || !context->IsOk())
            return false;
        if (z != 100)
            context->Scale(f, f);
        // Frames lie side by side, each drawn at its own moment of the effect and centred in its
        // cell. With a frame size of 40, frame 2 is centred at x 100, y 20. These are unscaled
        // units, as the context applies the zoom.
        for (int i = 0; i < n; ++i)
            click->DrawEffect(*context, static_cast<std::int64_t>(i) * CKXClickPoint::GetEffectFrameInterval(),
                              wxPoint(i * w + w / 2, h / 2));
    }
    if (!m_generator->WriteImage(bitmap, name, false))
        return false;
    // Added only after WriteImage succeeded, so after a failure the next stop with the same effect
    // tries again.
    written.Add(name);
    return true;
}

// ---- the path

CKXAjaxCursorPathExporter::CKXAjaxCursorPathExporter(CKXCursorPath* path, CKXAjaxGenerator* generator)
    : m_path(path), m_generator(generator)
{
    // Each stop gets its successor, and the last gets null, which kxWriteCursorStopJSON takes as
    // the mark of the last stop. The exporters can be neither copied nor moved, so the vector
    // holds them by pointer.
    const int count = path->GetCount();
    for (int i = 0; i < count; ++i)
        m_cursors.push_back(std::make_unique<CKXAjaxCursorExporter>(path->GetCursor(i),
                                                                    i + 1 < count ? path->GetCursor(i + 1) : nullptr, i,
                                                                    generator));
}

CKXAjaxCursorPathExporter::~CKXAjaxCursorPathExporter() = default;

bool CKXAjaxCursorPathExporter::WriteJSON(wxJSONValue& json)
{
    json["id"] = "cursor";
    json["showMode"] = m_path->GetShowMode();
    return kxWriteEntries(m_cursors, json, "cursors");
}

bool CKXAjaxCursorPathExporter::ExportCursorImages()
{
    bool result = true;
    // The call stands left of &&; the other way round, the first failure would short-circuit the
    // export of the remaining stops.
    for (const auto& cursor : m_cursors)
        result = cursor->ExportCursorImage() && result;
    return result;
}

bool CKXAjaxCursorPathExporter::ExportClickEffects()
{
    bool result = true;
    for (const auto& cursor : m_cursors)
        result = cursor->ExportClickEffect() && result;
    return result;
}

// Does not filter duplicates: two stops with the same sound add two entries.
void CKXAjaxCursorPathExporter::CollectClickSounds(KXAjaxResourceList& list)
{
    for (const auto& cursor : m_cursors)
        if (CKXResourceItemInfo* sound = cursor->GetClickSound())
            list.emplace_back(sound, kxAJAX_RES_CLICK_SOUND);
}

// ---- zoom-and-pan and captions

bool CKXAjaxZoomAreaExporter::WriteJSON(wxJSONValue& json)
{
    kxWriteZoomAreaJSON(m_area, m_generator->GetOptions().GetZoomPercent(), json);
    return true;
}

bool CKXAjaxClosedCaptionExporter::WriteJSON(wxJSONValue& json)
{
    // The lambda may capture this, because kxCaptionNodesJSON calls it only while it runs and does
    // not keep it.
    json["nodes"] = kxCaptionNodesJSON(m_caption, m_generator->GetProject(),
                                       [this](wxRect& rect) { m_generator->ScaleRect(rect); }, "fshtml");
    return true;
}
