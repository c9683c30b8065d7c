// The media of the SWF generator: audio resources become MP3 sounds inside the movie, video
// resources FLV files in the output's data folder. The media engine converts on its own
// thread; this thread polls it every 200 ms and lets the progress interface run, so a cancel
// arrives during long conversions.
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <thread>

#include <wx/filename.h>
#include <wx/intl.h>

#include "core/kxfileutils.h"
#include "export/flash/swfgenerator.h"
#include "media/kxmediaconverter.h"
#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"
#include "platform/swf/kxswfbits.h"
#include "platform/swf/kxswfcontent.h"

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

namespace {

// Builds the converter settings for both kinds of media. The audio part is shared, since a video
// carries a sound track too.
KXMediaSettings MediaSettings(bool video)
{
    KXMediaSettings settings;
    settings.Init();
    settings.audioCodec = AV_CODEC_ID_MP3;
    // 44100 Hz is one of the few sample rates a SWF sound can have. At 64000 bits per second, a
    // minute of sound takes about 480,000 bytes.
    settings.sampleRate = 44100;
    settings.channels = 2;
    settings.audioParams["bit_rate"] = 64000L;
    // Signed 16-bit in the planar layout the MP3 encoder takes, so the writer does not
    // substitute another format (and say so in the log).
    settings.sampleFormat = AV_SAMPLE_FMT_S16P;
    if (video) {
        settings.videoCodec = AV_CODEC_ID_FLV1;
        settings.width = -1;
        settings.height = -1;
        settings.timeBaseNum = 0;
        settings.timeBaseDen = 0;
        // The planar 4:2:0 layout is what the FLV1 encoder takes.
        settings.pixelFormat = AV_PIX_FMT_YUV420P;
    } else {
        settings.videoCodec = AV_CODEC_ID_NONE;
    }
    return settings;
}

// A file that cannot be opened gives an empty vector, which the caller's MP3 scan then has to turn
// down.
std::vector<std::uint8_t> ReadBytes(const wxString& path)
{
    std::ifstream file(path.fn_str(), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

// Starts the conversion and waits for it on this thread. UpdateAppProgress shows how far it is;
// UpdateStatus returning false is the cancel. The target must not exist beforehand, because its
// presence and size are part of the success test at the end.
int CSWFGenerator::ConvertMedia(CKXResourceItemInfo* resource, const wxString& target, bool video, wxString& error)
{
    CKXMediaConverter converter;
    converter.SetOutputSettings(MediaSettings(video));
    std::vector<CKXResourceFile> files;
    CKXResourcesTableMan* table = kxGetItemResourcesTable(resource, m_project->GetResourcesTable());
    if (!kxConvertResourceMedia(&converter, target, resource, table, files, false)) {
        error = converter.GetLastError();
        return kxSWF_FAILED;
    }
    while (converter.GetState() != CKXMediaConverter::kIdle) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (m_progress)
            m_progress->UpdateAppProgress(converter.GetProgress(), wxString());
        if (m_progress && !m_progress->UpdateStatus(wxString())) {
            // Stopping may leave a partial target: ExportVideo deletes its own, while the audio
            // file is a temporary one that clean-up removes.
            converter.StopThread();
            return kxSWF_STOPPED;
        }
    }
    // A run that failed also ends: its error and what it wrote tell.
    error = converter.GetLastError();
    // The error was copied above, before the converter is reset for good.
    converter.Reset();
    if (m_progress)
        m_progress->UpdateAppProgress(100, wxString());
    // A cancel that arrives after the last poll still counts, even when the conversion itself
    // succeeded.
    if (m_progress && !m_progress->UpdateStatus(wxString()))
        return kxSWF_STOPPED;
    if (error.empty() && (!wxFileName::FileExists(target) || wxFileName::GetSize(target) == 0))
        error = _("the conversion wrote nothing");
    return error.empty() ? kxSWF_OK : kxSWF_FAILED;
}

// Converts to a temporary MP3, scans it and defines it as a sound in the movie. On failure
// ReportError decides: true stops the export, false goes on with kxSWF_OK and sound left at 0, so
// callers must test sound and not only the code.
int CSWFGenerator::ExportAudio(CKXResourceItemInfo* resource, std::uint16_t& sound)
{
    sound = 0;
    if (!resource)
        return kxSWF_OK;
    if (m_progress)
        m_progress->UpdateAppProgress(0, wxString::Format(_("Exporting audio %s..."), resource->MakeDefaultName()));
    if (m_progress && !m_progress->UpdateStatus(wxString()))
        return kxSWF_STOPPED;
    const wxString message = wxString::Format(_("Could not export audio %s"), resource->MakeDefaultName());
    const wxString target = MakeTempFileName(".mp3");
    // An empty m_tempFolder after MakeTempFileName means there is no private folder to write to. A
    // leftover file is removed so that it cannot pass for the new result.
    if (m_tempFolder.empty() || !kxForceRemoveFile(target))
        return ReportError(message) ? kxSWF_STOPPED : kxSWF_OK;
    wxString error;
    const int code = ConvertMedia(resource, target, false, error);
    if (code == kxSWF_STOPPED)
        return code;
    if (code == kxSWF_OK) {
        std::string why;
        const std::optional<KXSWFMP3Stream> stream = kxSWFScanMP3(ReadBytes(target), why);
        if (stream) {
            sound = DefineTag(kxSWFTagDefineSound, [&stream](std::uint16_t id) { return kxSWFMP3Sound(id, *stream); });
            // Id 0 means that the movie takes no more definitions. Going on past that is no choice
            // to offer, so it is thrown instead of going through ReportError.
            if (!sound)
                throw std::runtime_error("the movie's tag file cannot be written");
            return kxSWF_OK;
        }
        error = wxString::FromUTF8(why);
    }
    return ReportError(message + "\n" + error) ? kxSWF_STOPPED : kxSWF_OK;
}

// Converts to data/vid_<id>.flv in the output folder: resource 12 becomes vid_12.flv, and
// exporting it again replaces that file. Errors are handled as in ExportAudio.
int CSWFGenerator::ExportVideo(CKXResourceItemInfo* resource)
{
    if (!resource)
        return kxSWF_OK;
    if (m_progress)
        m_progress->UpdateAppProgress(0, wxString::Format(_("Exporting video %s..."), resource->MakeDefaultName()));
    if (m_progress && !m_progress->UpdateStatus(wxString()))
        return kxSWF_STOPPED;
    const wxString message = wxString::Format(_("Could not export video %s"), resource->MakeDefaultName());
    const wxString folder = m_outputFolder + "data" + wxFILE_SEP_PATH;
    const wxString target = folder + wxString::Format("vid_%d.flv", resource->GetId());
    if ((!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL)) ||
        !kxForceRemoveFile(target))
        return ReportError(message) ? kxSWF_STOPPED : kxSWF_OK;
    wxString error;
    const int code = ConvertMedia(resource, target, true, error);
    if (code != kxSWF_OK) {
        // Removed on a stop as well as on a failure, so no half-written video stays in the output.
        kxForceRemoveFile(target);
        if (code == kxSWF_STOPPED)
            return code;
        return ReportError(message + "\n" + error) ? kxSWF_STOPPED : kxSWF_OK;
    }
    if (m_options.scorm_ver != 0)
        AddAssetToSCORMPackage(target);
    return kxSWF_OK;
}
