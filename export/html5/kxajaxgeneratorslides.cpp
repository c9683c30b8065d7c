// The slides data step of the generator: slide backgrounds, the objects and tracks of every
// slide through their exporters, the resources they use, and the caption background.
#include <memory>
#include <set>

#include <wx/intl.h>

#include "core/kxfileutils.h"
#include "export/html5/kxajaxctrlexporter.h"
#include "export/html5/kxajaxgenerator.h"
#include "export/html5/kxajaximagequeue.h"
#include "export/html5/kxajaxtrackexporter.h"
#include "graphics/context/contextbase.h"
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

#include <FreeImagePlus.h>

// Relies on m_slideIndex being that of the slide in work: index 3 and n 12 give img_3.12.jpg or
// img_3.12.png. The dot between the numbers keeps slide 1, image 12 apart from slide 11, image 2.
wxString CKXAjaxGenerator::GetObjectImageName(int n, bool asJpeg) const
{
    return wxString::Format("img_%d.%d.%s", m_slideIndex, n, asJpeg ? "jpg" : "png");
}

wxString CKXAjaxGenerator::GetCursorImageName(int n) const
{
    return wxString::Format("cur_%d.%d.png", m_slideIndex, n);
}

// Draws on the calling thread and leaves colour reduction, saving and optimising to a job. The job
// works on the converted image and never on bitmap, which the caller reuses for the next slide.
bool CKXAjaxGenerator::ExportSlideImage(CKXSlide* slide, int i, CKXGraphicsBitmap& bitmap)
{
    const wxString failed = wxString::Format(_("Couldn't export slide image: [%d]"), i + 1);
    // The background only: colour and picture, without objects, cursor or captions.
    CKXSlideRenderer renderer(slide, false, 0x7fbefdff);
    {
        bitmap.Clear();
        // The context is gone at the end of this block, before the bitmap is converted.
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
        if (!context || !context->IsOk())
            return !ReportError(failed);
        if (m_options.GetZoomPercent() != 100)
            context->Scale(m_options.GetZoomScale(), m_options.GetZoomScale());
        renderer.Draw(*context);
    }
    const std::shared_ptr<fipImage> image = bitmap.ConvertToFipImage(true);
    if (!image || !image->isValid())
        return !ReportError(failed);
    const bool png = m_options.image_format == wxBITMAP_TYPE_PNG;
    m_dataFolder.SetFullName(wxString::Format(png ? "slide_%d.png" : "slide_%d.jpg", i));
    const wxString path = DataPath();
    const int depth = m_options.color_depth;
    // The mask keeps the quality in the low seven bits, so it can't spill into the flag bits: 85
    // stays 85, but 200 would become 72.
    const int flags = png ? PNG_Z_BEST_COMPRESSION : ((m_options.jpeg_quality & 0x7f) | JPEG_SUBSAMPLING_420);
    // Bits, because one image can have two outcomes: a failed quantisation followed by a good save
    // gives 2 | 1 = 3.
    enum { kWritten = 1, kNoQuantize = 2, kNoGrey = 4 };
    // May run on a worker, so it asks nothing itself; failures travel to done in the result. An
    // image whose colours can't be reduced is still saved.
    const auto job = [this, image, path, depth, png, flags] {
        int result = 0;
        if (depth == 1 && !image->colorQuantize(FIQ_WUQUANT))
            result |= kNoQuantize;
        else if (depth == 2 && !image->convertToGrayscale())
            result |= kNoGrey;
        if (image->save(png ? FIF_PNG : FIF_JPEG, path.utf8_string().c_str(), flags)) {
            result |= kWritten;
            // Optimised within the job, so the file has its final content before done registers
            // it.
            if (png && depth != 2)
                OptPNGFile(path);
        }
        return result;
    };
    const auto done = [this, path](int result) {
        if ((result & kNoQuantize) && ReportError(_("Could not save as 8-bit color image.")))
            return false;
        if ((result & kNoGrey) && ReportError(_("Could not save as grayscale image.")))
            return false;
        if (!(result & kWritten))
            return !ReportError(wxString::Format(_("Couldn't write to: [%s]"), path));
        return RegisterDataFile(path, true);
    };
    return WriteImageFile(path, job, done, static_cast<std::size_t>(image->getImageSize()));
}

// A negative m_imageThreads takes the default number; 0 means no queue, and each image is written
// at once. If the slide list fails, Flush is skipped and the reset drops the images not yet
// started.
bool CKXAjaxGenerator::ExportSlides()
{
    // Workers encode the images while this thread draws the next ones; every image is written
    // and registered before the slides data is.
    const unsigned threads = m_imageThreads < 0 ? KXAjaxImageQueue::DefaultWorkers() : unsigned(m_imageThreads);
    if (threads > 0)
        m_images = std::make_unique<KXAjaxImageQueue>(threads, std::size_t(64) << 20);
    const bool ok = ExportSlideList() && (!m_images || m_images->Flush());
    m_images.reset();
    return ok;
}

// Walks the slides and then the project slide, building one JSON entry for each and exporting the
// resources it uses before moving on. The text is left in m_slidesDataText and is not written to
// disk here. False means that the export stops.
bool CKXAjaxGenerator::ExportSlideList()
{
    m_slideIndex = 0;
    m_dataFolder = wxFileName(m_outputFolder + wxFILE_SEP_PATH + "data", wxString());
    // Whatever is already in the data folder is deleted with it, so this has to come before the
    // first image or media file is written.
    if (m_dataFolder.DirExists())
        kxRemoveDir(m_dataFolder.GetPath(), kxRD_TREE);
    wxFileName::Mkdir(m_dataFolder.GetPath(), 0777, wxPATH_MKDIR_FULL);

    // These sets live for the whole export, so a resource used on slides 1 and 4 is exported only
    // once. Plain and scaled images are tracked apart.
    std::set<CKXResourceItemInfo*> images;
    std::set<CKXResourceItemInfo*> scaledImages;
    std::set<CKXResourceItemInfo*> audio;
    std::set<CKXResourceItemInfo*> video;
    std::set<int> clickSounds;
    KXAjaxResourceList resources;
    CKXGraphicsBitmap bitmap(m_outputWidth, m_outputHeight);
    wxJSONValue slides(wxJSONTYPE_ARRAY);

    CKXProject::SlideList& list = m_project->GetSlideList();
    const int n = static_cast<int>(list.size());
    auto next = list.begin();
    // One turn more than there are slides: with three slides, turns 0 to 2 take them and turn 3
    // takes the project slide.
    for (int i = 0; i <= n; ++i) {
        m_slideIndex = i;
        CKXSlide* slide = nullptr;
        if (next != list.end())
            slide = *next++;
        else if (i == n)
            slide = m_project->GetProjectSlide();
        if (!slide) {
            ReportCompleted(_("Error occurred while exporting"));
            return false;
        }
        const bool projectSlide = i == n;
        // With nine slides, turn 4 gives 4 * 95 / 10 = 38 and the project slide gives 85. The
        // lower limit keeps the progress from moving back.
        int percent = i == 0 ? m_progress : i * 95 / (n + 1);
        if (percent < m_progress)
            percent = m_progress;
        if (!ReportProgress(percent, projectSlide ? wxString(_("Exporting objects show over multiple slides"))
                                                  : wxString::Format(_("Exporting slide %d..."), i + 1)))
            return false;
        const auto ask = [&](const wxString& inSlide, const wxString& onProjectSlide) {
            return ReportError(projectSlide ? onProjectSlide : wxString::Format(inSlide, i + 1));
        };

        wxJSONValue json(wxJSONTYPE_OBJECT);
        json["id"] = slide->GetId();
        json["name"] = slide->GetName();
        json["description"] = slide->GetDescription();
        json["group"] = slide->GetGroupTitle();
        json["startTime"] = slide->GetStartTime();
        json["duration"] = projectSlide ? slide->GetDuration() : slide->GetStoredDuration();
        const CKXEffect* effect = slide->GetEffect();
        // The project slide's own effect is not used; it takes the first slide's, or none in a
        // project without slides.
        if (projectSlide)
            effect = n > 0 ? list.front()->GetEffect() : nullptr;
        if (effect) {
            wxJSONValue value(wxJSONTYPE_OBJECT);
            effect->Save(value);
            json["ineff"] = value;
        }
        if (!projectSlide) {
            if (m_options.UseAccText)
                json["acctext"] = kxAjaxAccText(slide->GetAccText());
            if (!ExportSlideImage(slide, i, bitmap))
                return false;
        } else {
            // Only the project slide's entry carries the media counts, and it gets no background
            // image.
            wxJSONValue stats(wxJSONTYPE_OBJECT);
            stats["nMaxSlideVideo"] = m_maxVideoPerSlide;
            stats["nMaxSlideAudio"] = m_maxAudioPerSlide;
            stats["nMaxProjSlideVideo"] = m_projectSlideVideo;
            stats["nMaxProjSlideAudio"] = m_projectSlideAudio;
            stats["nInitVideoId"] = m_firstVideoId;
            stats["nInitAudioId"] = m_firstAudioId;
            stats["bRequireMediaPlayer"] = m_firstAudioId > 0 || m_firstVideoId > 0;
            json["media_stats"] = stats;
        }

        // Objects: one exporter at a time.
        resources.clear();
        wxJSONValue ctrls(wxJSONTYPE_ARRAY);
        for (CKXControl* control : slide->GetControls()) {
            const wxString objectFailed =
                projectSlide ? wxString::Format(_("Could not export object [%s]"), control->MakeAccName())
                             : wxString::Format(_("Could not export object [%s] in slide [%d]"), control->MakeAccName(), i + 1);
            std::unique_ptr<CKXAjaxCtrlExporter> exporter = CKXAjaxCtrlExporter::Create(control, this);
            // An object without an exporter is left out. One whose JSON or images failed is kept
            // with what it has if the export goes on, and its resources are still collected.
            if (!exporter) {
                if (ReportError(objectFailed))
                    return false;
                continue;
            }
            wxJSONValue value(wxJSONTYPE_OBJECT);
            if (!exporter->WriteJSON(value) && ReportError(objectFailed))
                return false;
            if (!exporter->ExportImages() && ReportError(objectFailed))
                return false;
            exporter->CollectResources(resources);
            ctrls.Append(std::move(value));
        }
        json["ctrls"] = ctrls;

        CKXCursorPath* path = slide->GetCursorPath();
        if (path && path->GetCount() > 0) {
            CKXAjaxCursorPathExporter exporter(path, this);
            wxJSONValue value(wxJSONTYPE_OBJECT);
            // The calls stand before "&& ok", so all three steps run even after one has failed.
            bool ok = exporter.WriteJSON(value);
            ok = exporter.ExportCursorImages() && ok;
            ok = exporter.ExportClickEffects() && ok;
            if (!ok && ask(_("Could not export cursor path in slide [%d]"), _("Could not export cursor path")))
                return false;
            exporter.CollectClickSounds(resources);
            json["cursor"] = value;
        }

        if (!slide->GetZoomAreas().empty()) {
            wxJSONValue areas(wxJSONTYPE_ARRAY);
            for (const auto& area : slide->GetZoomAreas()) {
                wxJSONValue value(wxJSONTYPE_OBJECT);
                // A failed area is dropped from the array, unlike the cursor and the caption,
                // which are kept as far as they were filled.
                if (!CKXAjaxZoomAreaExporter(area.get(), this).WriteJSON(value)) {
                    if (ask(_("Could not enable a Zoom-n-Pan in slide [%d]"), _("Could not enable Zoom-n-Pan")))
                        return false;
                    continue;
                }
                areas.Append(std::move(value));
            }
            json["zoomAreas"] = areas;
        }

        CKXClosedCaption* caption = slide->GetClosedCaption();
        if (caption && !caption->GetNodes().empty()) {
            wxJSONValue value(wxJSONTYPE_OBJECT);
            if (!CKXAjaxClosedCaptionExporter(caption, this).WriteJSON(value) &&
                ask(_("Could not export closed caption for slide [%d]"), _("Could not export closed caption")))
                return false;
            json["ccaption"] = value;
        }
        slides.Append(std::move(json));

        // Each resource once per export and kind of output.
        for (const auto& [resource, kind] : resources) {
            if (!resource)
                continue;
            // Noted before the check for duplicates, so a sound already exported as plain audio
            // still gets into the click sound list.
            if (kind == kxAJAX_RES_CLICK_SOUND)
                clickSounds.insert(resource->GetId());
            bool ok = true;
            switch (kind) {
            case kxAJAX_RES_IMAGE:
                // For a resource already in the set, insert returns false in second, which makes
                // ok true without a new export. Click sounds and other audio share one set.
                ok = !images.insert(resource).second || ExportResourceImage(resource, false);
                break;
            case kxAJAX_RES_IMAGE_SCALED:
                ok = !scaledImages.insert(resource).second || ExportResourceImage(resource, true);
                break;
            case kxAJAX_RES_AUDIO:
            case kxAJAX_RES_CLICK_SOUND:
                ok = !audio.insert(resource).second || ExportAudioResource(resource);
                break;
            case kxAJAX_RES_VIDEO:
                ok = !video.insert(resource).second || ExportVideoResource(resource);
                break;
            default:
                break;
            }
            // The exporters ask about errors themselves; a false from them means stop.
            if (!ok)
                return false;
        }
    }
    // One past the project slide, so an image name built from this index can't match that of any
    // slide.
    m_slideIndex = n + 1;

    {
        CKXClosedCaptionRenderer renderer(nullptr, m_project);
        renderer.SetFlags(renderer.GetFlags() & 0xffbefdfe);
        const CKXGraphicsBitmap background = renderer.RenderBackground();
        // With a queue, written only means that the image was accepted; a later failure to save it
        // is asked about by its own done.
        const bool written = !background.IsNull() && background.GetWidth() > 0 && background.GetHeight() > 0 &&
                             WriteImage(background, GetCaptionBackgroundName(), false);
        if (!written && ReportError(_("Could not export closed caption background")))
            return false;
    }

    // The last entry is the project slide's, since the loop ends with it. The set gives the ids in
    // rising order and without repeats.
    if (!clickSounds.empty() && slides.Size() > 0) {
        wxJSONValue ids(wxJSONTYPE_ARRAY);
        for (int id : clickSounds)
            ids.Append(id);
        slides[slides.Size() - 1]["clkSounds"] = ids;
    }
    m_slidesDataText.clear();
    wxJSONWriter(wxJSONWRITER_NONE).Write(slides, m_slidesDataText);
    m_playerOptionsText = m_options.GetPlayerOptionsText();
    m_converter.Reset();
    return true;
}
