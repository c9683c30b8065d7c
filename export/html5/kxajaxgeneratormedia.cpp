// The generator's resource media: images, audio and video into the data folder, the image
// writer and the optional PNG optimiser.
#include <chrono>
#include <thread>

#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "common/kxlog.h"
#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "export/html5/kxajaxgenerator.h"
#include "graphics/context/contextbase.h"
#include "graphics/image/kxresize.h"
#include "media/kxmediaconvertercli.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

#include "graphics/context/kxfreeimage.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

// An existing folder counts as success; otherwise missing parents are created too. Only the folder
// part of file is used.
bool MakeFolder(const wxFileName& file)
{
    return file.DirExists() || wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}

} // namespace

// The path is noted before the steps that can fail, so a file that the handbook or the SCORM step
// refuses is still on record as written.
bool CKXAjaxGenerator::RegisterDataFile(const wxString& path, bool report)
{
    NoteWrittenFile(path);
    if (m_handbook && !AddFileToHandbook(path, report))
        return false;
    return AddSCORMAsset(path, report);
}

// A null resource counts as done. ReportError returns true when the export is to stop, so
// returning its negation lets the caller carry on without this image when the error is passed
// over. The exporters below follow the same convention.
bool CKXAjaxGenerator::ExportResourceImage(CKXResourceItemInfo* resource, bool scaleToZoom)
{
    if (!resource)
        return true;
    CKXResourcesTableMan* table = kxGetItemResourcesTable(resource, m_project->GetResourcesTable());
    wxImage image = table ? table->LoadItemImage(resource) : wxImage();
    const wxString message = wxString::Format(_("Could not export image %s"), resource->MakeDefaultName());
    if (!image.IsOk())
        return !ReportError(message);
    // The division rounds down: at 75 percent a width of 101 becomes 75. Resizing replaces the
    // image, which is why it is checked again before saving.
    const int zoom = m_options.GetZoomPercent();
    if (scaleToZoom && zoom != 100)
        image = kxResizeImage(image, image.GetWidth() * zoom / 100, image.GetHeight() * zoom / 100, 1);
    m_dataFolder.SetName(wxString::Format("res_%d", resource->GetId()));
    m_dataFolder.SetExt("png");
    const wxString path = DataPath();
    if (!MakeFolder(m_dataFolder) || !image.IsOk() || !image.SaveFile(path, wxBITMAP_TYPE_PNG))
        return !ReportError(message);
    return RegisterDataFile(path, true);
}

// Uses m_converter as the caller left it, so settings and trailing silence must be set before the
// call. The file list is needed only by the conversion and is dropped.
bool CKXAjaxGenerator::ConvertAudioVideo(CKXResourceItemInfo* resource, const wxString& path)
{
    std::vector<CKXResourceFile> files;
    return kxConvertResourceMedia(&m_converter, path, resource, m_project->GetResourcesTable(), files, true);
}

// Writes one file for each format enabled for the chosen kind of output. A format that fails is
// skipped if ReportError lets the export go on, so true does not mean that every format was
// written.
bool CKXAjaxGenerator::ExportAudioResource(CKXResourceItemInfo* resource)
{
    if (!resource)
        return true;
    const wxString name = resource->MakeDefaultName();
    const wxString message = wxString::Format(_("Could not export audio %s"), name);
    m_dataFolder.SetName(wxString::Format("res_%d", resource->GetId()));
    for (const KXAjaxMediaFormat& format : m_audioFormats) {
        if (!(m_options.ExportHTML5 ? format.forHTML5 : format.forAJAX))
            continue;
        m_dataFolder.SetExt(format.extension);
        const wxString path = DataPath();
        // A file already under this name is removed first; if it can't be, the format counts as
        // failed and is not converted.
        if (!MakeFolder(m_dataFolder) || !kxForceRemoveFile(path)) {
            if (ReportError(message))
                return false;
            continue;
        }
        if (!ReportProgress(m_progress, wxString::Format(_("Exporting audio %s to %s..."), name,
                                                         m_dataFolder.GetFullName())))
            return false;
        // The converter is shared with the video export, so each conversion resets it, applies its
        // own settings and resets it again whether or not it worked.
        m_converter.Reset();
        m_converter.SetOutputSettings(format.settings);
        // Short sounds get a tail of silence in MP3 (the writer adds it to MP3 only), which
        // players otherwise cut short.
        m_converter.SetTrailingSilence(resource->GetDuration() < 1000 ? 500 : 0);
        if (!ConvertAudioVideo(resource, path)) {
            m_converter.Reset();
            if (ReportError(message))
                return false;
            continue;
        }
        m_converter.Reset();
        if (!RegisterDataFile(path, true))
            return false;
    }
    return true;
}

// Blocks until the converter program ends. False means failure or cancel, and stop tells the two
// apart: the caller asks about a failure but not about a cancel.
bool CKXAjaxGenerator::RunMP4Conversion(const wxString& source, const wxString& target, bool& stop)
{
    stop = false;
    // The generator thread keeps the toolkit's own complaints out of the log; what the
    // converter runner and the optimiser say about a file is meant for it.
    const KXLoggingSwitch through(true);
    KXMediaConverterCLI runner;
    runner.m_program = m_mp4Program;
    if (!runner.Convert(source, target)) {
        wxLogMessage("%s", runner.GetLastError());
        return false;
    }
    while (runner.GetState() == KXMediaConverterCLI::kBusy) {
        // Progress goes out about twice a second, after ten naps of 50 ms, while a cancel is
        // noticed after about one nap.
        if (m_handler)
            Post(kxEVT_THREAD_PROGRESS, runner.GetProgress(), wxString(), m_converterId);
        // Looks at the cancel flag between polls, so a cancel does not wait for the end.
        for (int i = 0; i < 10 && runner.GetState() == KXMediaConverterCLI::kBusy; ++i) {
            if (IsCancelled()) {
                runner.Stop();
                stop = true;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // Leaving the busy state only says that the run is over; an empty error text is what marks
    // success.
    if (!runner.GetLastError().empty()) {
        wxLogMessage("%s", runner.GetLastError());
        return false;
    }
    return true;
}

// Makes the other formats first and MP4 last, because the MP4 run takes a finished file as its
// source. The first format that converted serves as that source; if there is none, a temporary
// file is made for it.
bool CKXAjaxGenerator::ExportVideoResource(CKXResourceItemInfo* resource)
{
    if (!resource)
        return true;
    const wxString name = resource->MakeDefaultName();
    const wxString message = wxString::Format(_("Could not export video %s"), name);
    m_dataFolder.SetName(wxString::Format("res_%d", resource->GetId()));
    wxString converted;
    bool wantMP4 = false;
    for (const KXAjaxMediaFormat& format : m_videoFormats) {
        if (!(m_options.ExportHTML5 ? format.forHTML5 : format.forAJAX))
            continue;
        if (format.extension == "mp4") {
            wantMP4 = true;
            continue;
        }
        m_dataFolder.SetExt(format.extension);
        const wxString path = DataPath();
        if (!MakeFolder(m_dataFolder) || !kxForceRemoveFile(path)) {
            if (ReportError(message))
                return false;
            continue;
        }
        if (!ReportProgress(m_progress, wxString::Format(_("Exporting video %s to %s..."), name,
                                                         m_dataFolder.GetFullName())))
            return false;
        m_converter.Reset();
        m_converter.SetOutputSettings(format.settings);
        m_converter.SetTrailingSilence(0);
        if (!ConvertAudioVideo(resource, path)) {
            m_converter.Reset();
            if (ReportError(message))
                return false;
            continue;
        }
        m_converter.Reset();
        if (converted.empty())
            converted = path;
        if (!RegisterDataFile(path, true))
            return false;
    }
    if (!wantMP4)
        return true;

    m_dataFolder.SetExt("mp4");
    const wxString target = DataPath();
    if (!MakeFolder(m_dataFolder) ||
        !ReportProgress(m_progress, wxString::Format(_("Exporting video %s to %s..."), name, m_dataFolder.GetFullName())))
        return false;
    wxString source = converted;
    wxString temporary;
    if (source.empty()) {
        // Composed media, or a resource with no format, has to be rendered, here to an AVI.
        // Anything else is saved out under its own format: MOV gives a file ending in mov.
        const bool composed = resource->GetLogicalMediaData() != nullptr;
        const wxString ext = composed || resource->GetFormat().empty() ? wxString("avi") : resource->GetFormat().Lower();
        temporary = kxCreatePrivateTempFileName(ext);
        source = temporary;
        if (temporary.empty())
            return !ReportError(message);
        if (composed || resource->GetFormat().empty()) {
            KXMediaSettings settings;
            settings.Init();
            settings.audioCodec = AV_CODEC_ID_MP3;
            settings.videoCodec = AV_CODEC_ID_FLV1;
            settings.timeBaseNum = 0;
            settings.timeBaseDen = 0;
            settings.sampleRate = 44100;
            settings.channels = 2;
            // Equal limits hold the quantiser at 2, a high quality setting, which matters because
            // this picture is encoded a second time for the MP4.
            settings.videoParams["qmin"] = 2L;
            settings.videoParams["qmax"] = 2L;
            m_converter.Reset();
            m_converter.SetOutputSettings(settings);
            m_converter.SetTrailingSilence(0);
            const bool ok = ConvertAudioVideo(resource, temporary);
            m_converter.Reset();
            if (!ok && ReportError(message)) {
                kxForceRemoveFile(temporary);
                return false;
            }
        } else {
            CKXResourcesTableMan* table = kxGetItemResourcesTable(resource, m_project->GetResourcesTable());
            if (!table || !table->SaveItemToFile(resource, temporary)) {
                kxForceRemoveFile(temporary);
                return false;
            }
        }
    }
    bool stop = false;
    const bool made = RunMP4Conversion(source, target, stop);
    // Removed before the result is looked at, so a cancel or a failure leaves no temporary file
    // either. When the source is a converted output, temporary is empty and that output stays.
    if (!temporary.empty())
        kxForceRemoveFile(temporary);
    if (stop)
        return false;
    if (!made) {
        // A half-written file is no output.
        kxForceRemoveFile(target);
        return !ReportError(message);
    }
    return RegisterDataFile(target, true);
}

// Without a queue, job and done run here, one after the other. With one, the job runs on a worker
// and done runs later, on the thread that calls Push or Flush. Both must therefore own what they
// use, and a false result may come from an earlier image, not this one.
bool CKXAjaxGenerator::WriteImageFile(const wxString& path, std::function<int()> job, std::function<bool(int)> done,
                                      std::size_t bytes)
{
    if (!m_images)
        return done(job());
    // Noted now: an export that stops before the job's turn still removes what it wrote.
    NoteWrittenFile(path);
    return m_images->Push(std::move(job), std::move(done), bytes);
}

bool CKXAjaxGenerator::WriteImage(const CKXGraphicsBitmap& bitmap, const wxString& fileName, bool asJpeg)
{
    const std::shared_ptr<fipImage> image = bitmap.ConvertToFipImage(asJpeg);
    if (!image || !image->isValid())
        return false;
    m_dataFolder.SetFullName(fileName);
    const wxString path = DataPath();
    const int flags = asJpeg ? (JPEG_SUBSAMPLING_420 | 70) : PNG_Z_BEST_COMPRESSION;
    // The format comes from the file name but the flags come from asJpeg, so the extension and
    // asJpeg must agree.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.utf8_string().c_str());
    if (!MakeFolder(m_dataFolder) || format == FIF_UNKNOWN) {
        m_errorText = wxString::Format(_("Couldn't write to: [%s]"), path);
        return false;
    }
    // Without a queue, a failure goes back to the caller as false, and the caller decides whether
    // to ask about it.
    const bool deferred = m_images != nullptr;
    const auto job = [image, path, format, flags] { return image->save(format, path.utf8_string().c_str(), flags) ? 1 : 0; };
    const auto done = [this, path, deferred](int written) {
        if (written && RegisterDataFile(path, false))
            return true;
        if (!written)
            m_errorText = wxString::Format(_("Couldn't write to: [%s]"), path);
        // Written after its object's exporter returned: the question it would have asked is
        // asked here.
        return deferred && !ReportError(m_errorText);
    };
    return WriteImageFile(path, job, done, static_cast<std::size_t>(image->getImageSize()));
}

// Has to run before the slides are exported if their images are to be optimised, since OptPNGFile
// does nothing while there is no optimiser. A repeated call keeps the object but loads again.
void CKXAjaxGenerator::InitPNGOptLib()
{
    if (!m_pngOptimizer)
        m_pngOptimizer = std::make_unique<CKXPNGOptimizer>();
    m_pngOptimizer->Load();
}

// Called from the slide image job, so with a queue it runs on worker threads, perhaps on several
// at once, and must not change generator state.
void CKXAjaxGenerator::OptPNGFile(const wxString& path)
{
    // As for the images: the converter's and the optimiser's reports reach the log.
    const KXLoggingSwitch through(true);
    if (m_pngOptimizer)
        m_pngOptimizer->Optimize(path, m_options.png_level);
}
