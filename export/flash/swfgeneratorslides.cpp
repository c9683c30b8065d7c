// The slides step of the SWF generator: each slide's background clip, its object and cursor
// clips and its entry of the slide data, the sounds and videos the slides play, the overlay
// and caption background the player uses, and frames 3 to 5 of the movie.
#include <memory>
#include <set>

#include <wx/intl.h>
#include <wx/log.h>

#include "export/flash/kxflashctrlexporter.h"
#include "export/flash/kxflashtrackexporter.h"
#include "export/flash/swfgenerator.h"
#include "graphics/context/contextbase.h"
#include "graphics/context/kxfreeimage.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxclosedcaptionrenderer.h"
#include "model/render/kxsliderenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonwriter.h"
#include "platform/swf/kxswfbits.h"
#include "platform/swf/kxswfcontent.h"
#include "platform/swf/kxswfshape.h"
#include "platform/swf/kxswfwriter.h"

namespace {

// The background alone: colour and picture, without objects, cursor or captions.
constexpr std::uint32_t kBackgroundFlags = 0x7fbefdff;

} // namespace

// Draws the slide's background into the shared bitmap, turns it into a shape, wraps that in a
// one-frame clip and places the clip in the holder. The export name counts from 0 and the message
// from 1: index 2 gives slide_2_bg and "[3]". When a step fails, ReportError decides: true ends
// the export with kxSWF_STOPPED, false mostly returns kxSWF_OK, and the movie goes on without this
// background.
int CSWFGenerator::ExportSlideBackground(CKXSlide* slide, int index, CKXGraphicsBitmap& bitmap,
                                         KXSWFSpriteBuilder& holder)
{
    const wxString failed = wxString::Format(_("Couldn't export slide image: [%d]"), index + 1);
    CKXSlideRenderer renderer(slide, false, kBackgroundFlags);
    // One bitmap serves the whole run, so what the previous slide left in it has to go before
    // drawing.
    bitmap.Clear();
    {
        // The context lives in this block so that it is gone before the bitmap is read for the
        // shape below.
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
        if (!context || !context->IsOk())
            return ReportError(failed) ? kxSWF_STOPPED : kxSWF_OK;
        // ZoomRatio is a percentage: 50 scales the drawing by 0.5.
        if (m_options.ZoomRatio != 100)
            context->Scale(m_options.ZoomRatio / 100.0, m_options.ZoomRatio / 100.0);
        renderer.Draw(*context);
    }
    std::uint16_t shape = 0;
    if (m_options.ColorDepth == 1 || m_options.ColorDepth == 2) {
        const std::shared_ptr<fipImage> image = bitmap.ConvertToFipImage(true);
        if (!image || !image->isValid())
            return ReportError(failed) ? kxSWF_STOPPED : kxSWF_OK;
        // The reduction works on a copy: if it fails and the user goes on, the unreduced image is
        // still there to be shown instead. Depth 1 gives at most 256 colours, depth 2 grays.
        fipImage reduced(*image);
        const bool ok = m_options.ColorDepth == 1 ? reduced.colorQuantize(FIQ_WUQUANT) : reduced.convertToGrayscale();
        if (!ok && ReportError(m_options.ColorDepth == 1 ? _("Could not save as 8-bit color image.")
                                                         : _("Could not save as grayscale image.")))
            return kxSWF_STOPPED;
        // The reduced colours, in the surface's layout the bitmap tags are made from.
        fipImage& shown = ok ? reduced : *image;
        // The reduced image has 8 bits per pixel, so it is brought back to 32, and its rows are
        // turned over because FreeImage keeps the bottom row first. If either step fails, shape
        // stays 0 and the check below reports it.
        if (shown.convertTo32Bits() && shown.flipVertical())
            shape = DefinePixelsShape(int(shown.getWidth()), int(shown.getHeight()), shown.accessPixels(),
                                      shown.getScanWidth(), true);
    } else {
        shape = DefineBitmapShape(bitmap, true);
    }
    if (!shape)
        return ReportError(failed) ? kxSWF_STOPPED : kxSWF_OK;
    KXSWFSpriteBuilder clip;
    clip.Place(shape);
    clip.NextFrame();
    const std::uint16_t id = DefineClip(clip);
    if (!id || !ExportName(id, wxString::Format("slide_%d_bg", index)))
        return ReportError(failed) ? kxSWF_STOPPED : kxSWF_OK;
    holder.Place(id);
    return kxSWF_OK;
}

// Exports the media collected for one slide. The two sets hold the ids of resources already
// exported and belong to ExportSlides for the whole run, so a sound used on slides 1 and 4 is
// written once: insert(...).second is true just the first time. Null resources are skipped. An
// error code from ExportAudio or ExportVideo ends the loop and is handed back unchanged.
int CSWFGenerator::ExportSlideMedia(KXFlashMediaList& media, std::set<int>& audio, std::set<int>& video)
{
    for (const auto& [resource, type] : media) {
        if (!resource)
            continue;
        if (type == kxFLASH_MEDIA_AUDIO && audio.insert(resource->GetId()).second) {
            std::uint16_t sound = 0;
            // If the call returns kxSWF_OK but leaves sound at 0, there is nothing to name and the
            // loop goes on.
            if (const int code = ExportAudio(resource, sound); code != kxSWF_OK)
                return code;
            // A sound is a definition only: the player starts it by its export name.
            if (sound && !ExportName(sound, wxString::Format("aud_%d", resource->GetId())))
                return kxSWF_FAILED;
        } else if (type == kxFLASH_MEDIA_VIDEO && video.insert(resource->GetId()).second) {
            if (const int code = ExportVideo(resource); code != kxSWF_OK)
                return code;
        }
    }
    return kxSWF_OK;
}

// Renders the caption background from the project alone, with no slide, and places it in the
// holder. It returns nothing: with an empty bitmap, or a shape or clip that can't be defined, the
// movie simply goes without it.
void CSWFGenerator::ExportCaptionBackground(KXSWFSpriteBuilder& holder)
{
    CKXClosedCaptionRenderer renderer(nullptr, m_project);
    // The renderer keeps its own flags except for the four bits cleared here.
    renderer.SetFlags(renderer.GetFlags() & ~std::uint32_t(0x1 | 0x200 | 0x10000 | 0x400000));
    const CKXGraphicsBitmap background = renderer.RenderBackground();
    if (background.IsNull() || background.GetWidth() < 1 || background.GetHeight() < 1)
        return;
    const std::uint16_t shape = DefineBitmapShape(background);
    if (!shape)
        return;
    KXSWFSpriteBuilder clip;
    clip.Place(shape);
    clip.NextFrame();
    const std::uint16_t id = DefineClip(clip);
    if (id && ExportName(id, "ccbackground"))
        holder.Place(id);
}

// Walks the slides and then the project slide, which carries the objects shown over several
// slides. Each one gets a JSON entry and a clip named slide_N; the entries are appended in the
// same order, so entry N of g_arrSlides describes clip slide_N. kxSWF_STOPPED means that the user
// gave up, kxSWF_FAILED that the movie could not be built. On success the movie is three frames
// longer.
int CSWFGenerator::ExportSlides()
{
    std::set<int> audio;
    std::set<int> video;
    KXFlashMediaList media;
    CKXGraphicsBitmap bitmap(static_cast<int>(m_slideWidth), static_cast<int>(m_slideHeight));
    wxJSONValue slides(wxJSONTYPE_ARRAY);
    KXSWFSpriteBuilder holder;

    CKXProject::SlideList& list = m_project->GetSlideList();
    std::vector<CKXSlide*> order(list.begin(), list.end());
    // Has to stay last, because the loop knows the project slide by its index. In a project
    // without slides, count is 1 and the project slide is the one pass.
    order.push_back(m_project->GetProjectSlide());
    const int count = int(order.size());
    m_slideIndex = 0;
    for (int i = 0; i < count; ++i) {
        m_slideIndex = i;
        CKXSlide* slide = order[std::size_t(i)];
        const bool projectSlide = i == count - 1;
        if (!slide)
            return kxSWF_FAILED;
        // The loop reports values from 3 to 92, and the 93 after it follows on. With three slides
        // and the project slide, count is 4 and the steps are 3, 25, 48 and 70.
        if (!Progress(i * 90 / count + 3, projectSlide ? wxString(_("Exporting objects show over multiple slides"))
                                                       : wxString::Format(_("Exporting slide %d..."), i + 1)))
            return kxSWF_STOPPED;
        const auto ask = [&](const wxString& inSlide, const wxString& onProjectSlide) {
            return ReportError(projectSlide ? onProjectSlide : wxString::Format(inSlide, i + 1));
        };
        // A fresh builder per slide: the object and cursor exporters add to it, and it is dropped
        // once DefineClip has used it.
        m_slideClip = std::make_unique<KXSWFSpriteBuilder>();

        wxJSONValue entry(wxJSONTYPE_OBJECT);
        entry["id"] = slide->GetId();
        entry["name"] = slide->GetName();
        entry["startTime"] = slide->GetStartTime();
        entry["duration"] = projectSlide ? slide->GetStoredDuration() : slide->GetDuration();
        // The project slide takes the effect of the first slide. With count above 1, order.front()
        // is a real slide, and the first pass has already checked it for null.
        const CKXEffect* effect = projectSlide ? (count > 1 ? order.front()->GetEffect() : nullptr) : slide->GetEffect();
        if (effect) {
            wxJSONValue value(wxJSONTYPE_OBJECT);
            effect->Save(value);
            entry["ineff"] = value;
        }
        if (!projectSlide) {
            if (const int code = ExportSlideBackground(slide, i, bitmap, holder); code != kxSWF_OK)
                return code;
        }

        media.clear();
        wxJSONValue ctrls(wxJSONTYPE_ARRAY);
        for (CKXControl* control : slide->GetControls()) {
            const wxString failed =
                projectSlide ? wxString::Format(_("Could not export object [%s]"), control->MakeAccName())
                             : wxString::Format(_("Could not export object [%s] in slide [%d]"), control->MakeAccName(), i + 1);
            const std::unique_ptr<CKXFlashCtrlExporter> exporter = kxCreateFlashCtrlExporter(control, this);
            if (!exporter) {
                // Said, so that no object goes missing from the movie unnoticed.
                if (ReportError(failed))
                    return kxSWF_STOPPED;
                continue;
            }
            wxJSONValue value(wxJSONTYPE_OBJECT);
            if (!exporter->WriteJSON(value) && ReportError(failed))
                return kxSWF_STOPPED;
            if (!exporter->AddToClip(*m_slideClip) && ReportError(failed))
                return kxSWF_STOPPED;
            // Gathered here and written by ExportSlideMedia after the slide's clip, which leaves
            // out what an earlier slide has already brought.
            exporter->CollectMedia(media);
            ctrls.Append(std::move(value));
        }
        entry["ctrls"] = ctrls;

        // A path without stops is still the slide's path: the player gets its entry and an
        // empty cursor clip, and shows no cursor.
        if (CKXCursorPath* path = slide->GetCursorPath()) {
            CKXFlashCursorPathExporter exporter(path, this);
            wxJSONValue value(wxJSONTYPE_OBJECT);
            // Each call stands to the left of "&& ok", so it runs even when the one before it
            // failed, and the user is asked once for all three. The click effects go to the
            // holder, not to the slide's clip.
            bool ok = exporter.WriteJSON(value);
            ok = exporter.AddToSlideClip(*m_slideClip) && ok;
            ok = exporter.ExportClickEffects(holder) && ok;
            if (!ok && ask(_("Could not export cursor path in slide [%d]"), _("Could not export cursor path")))
                return kxSWF_STOPPED;
            exporter.CollectMedia(media);
            entry["cursor"] = value;
        }

        if (!slide->GetZoomAreas().empty()) {
            wxJSONValue areas(wxJSONTYPE_ARRAY);
            for (const auto& area : slide->GetZoomAreas()) {
                wxJSONValue value(wxJSONTYPE_OBJECT);
                // Unlike an object that fails to write, an area that fails is left out of the list
                // when the user goes on.
                if (!CKXFlashZoomAreaExporter(area.get(), this).WriteJSON(value)) {
                    if (ask(_("Could not enable a Zoom-n-Pan in slide [%d]"), _("Could not enable Zoom-n-Pan")))
                        return kxSWF_STOPPED;
                    continue;
                }
                areas.Append(std::move(value));
            }
            entry["zoomAreas"] = areas;
        }

        if (CKXClosedCaption* caption = slide->GetClosedCaption()) {
            wxJSONValue value(wxJSONTYPE_OBJECT);
            if (!CKXFlashCaptionExporter(caption, this).WriteJSON(value) &&
                ask(_("Could not export closed caption for slide [%d]"), _("Could not export closed caption")))
                return kxSWF_STOPPED;
            entry["ccaption"] = value;
        }
        slides.Append(std::move(entry));

        m_slideClip->NextFrame();
        const std::uint16_t clip = DefineClip(*m_slideClip);
        m_slideClip.reset();
        if (!clip || !ExportName(clip, wxString::Format("slide_%d", i)))
            return kxSWF_FAILED;
        holder.Place(clip);

        if (const int code = ExportSlideMedia(media, audio, video); code != kxSWF_OK)
            return code;
    }

    if (!Progress(93, wxString()))
        return kxSWF_STOPPED;

    // SWF measures in twips, 20 to a pixel: a slide 640 wide gives 12800.
    const std::int32_t w = std::int32_t(m_slideWidth) * 20, h = std::int32_t(m_slideHeight) * 20;
    // DefineShape3 is the shape tag used here because its fill colours carry alpha, the lowest
    // byte of fill.
    const auto rect = [this, w, h](std::uint32_t fill) {
        return DefineTag(kxSWFTagDefineShape3, [w, h, fill](std::uint16_t id) { return kxSWFRectShape(id, w, h, fill); });
    };
    // The overlay the player lays over a slide to catch the mouse: white at alpha 0.
    const std::uint16_t overlayShape = rect(0xFFFFFF00);
    KXSWFSpriteBuilder overlay;
    if (overlayShape)
        overlay.Place(overlayShape);
    overlay.NextFrame();
    const std::uint16_t overlayClip = DefineClip(overlay);
    if (!overlayShape || !overlayClip || !ExportName(overlayClip, "overlay"))
        return kxSWF_FAILED;
    holder.Place(overlayClip);

    ExportCaptionBackground(holder);

    if (!m_effectNames.empty() && slides.Size() > 0) {
        wxJSONValue names(wxJSONTYPE_ARRAY);
        for (const wxString& name : m_effectNames)
            names.Append(name);
        // The last entry is the project slide's, so the effect names for the whole movie are found
        // there.
        slides[slides.Size() - 1]["clkEffects"] = names;
    }

    // Frame 3: every exported clip once, under an opaque white cover.
    const std::uint16_t cover = rect(0xFFFFFFFF);
    if (!cover)
        return kxSWF_FAILED;
    holder.Place(cover);
    holder.NextFrame();
    // The holder goes on the main timeline at depth 1, the depth that frame 4 clears again, so it
    // is on stage in frame 3 alone.
    const std::uint16_t holderClip = DefineClip(holder);
    if (!holderClip || !m_movie->PlaceCharacter(holderClip, 1) || !m_movie->NextFrame())
        return kxSWF_FAILED;

    // Frame 4: the slide data; frame 5 is left empty.
    if (!m_movie->AddTag(kxSWFTagRemoveObject2, kxSWFRemoveObject(1)))
        return kxSWF_FAILED;
    wxString data;
    // The text goes straight into a var statement, so it is written as a script literal with
    // unquoted keys and not as strict JSON.
    wxJSONWriter(wxJSONWRITER_STYLED | wxJSONWRITER_UNQUOTED_KEYS, 0, 3).Write(slides, data);
    if (!AddScript("var g_arrSlides = " + data + ";", "g_arrSlides"))
        return kxSWF_FAILED;
    if (!m_movie->NextFrame() || !m_movie->NextFrame())
        return kxSWF_FAILED;
    return kxSWF_OK;
}
