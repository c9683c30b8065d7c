// The media writers of the PowerPoint generator: conversions on the converter's thread while
// the GUI thread keeps the progress dialog alive, and the media shapes they feed.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include "core/kxfileutils.h"
#include "document/kxdocumentui.h"
#include "export/office/powerpoint/kxpptgenerator.h"
#include "media/kxmediaconverter.h"
#include "media/kxmediasettings.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"

namespace {

constexpr int kIconSize = 48; // pixels, an attached sound's icon
constexpr long kMouseClick = 1;

// One set of output settings for each of the three media kinds. clickSound is tested first and
// gives uncompressed 16-bit mono at 8000 samples a second; the other two get 44100 in stereo, with
// the codec chosen by video.
KXMediaSettings SettingsFor(bool video, bool clickSound)
{
    KXMediaSettings settings;
    settings.Init();
    settings.audioCodec = clickSound ? AV_CODEC_ID_PCM_S16LE : video ? AV_CODEC_ID_WMAV2 : AV_CODEC_ID_MP3;
    settings.sampleRate = clickSound ? 8000 : 44100;
    settings.channels = clickSound ? 1 : 2;
    settings.sampleFormat = AV_SAMPLE_FMT_S16;
    settings.audioParams["bit_rate"] = 64000L;
    settings.videoCodec = AV_CODEC_ID_NONE;
    if (video) {
        // Older players of the WMV container know this codec, not the one usually paired with it.
        settings.videoCodec = AV_CODEC_ID_MSMPEG4V2;
        settings.width = -1;
        settings.height = -1;
        settings.timeBaseNum = 0;
        settings.timeBaseDen = 0;
        settings.pixelFormat = AV_PIX_FMT_YUV420P;
        settings.videoParams["qmin"] = 2L;
        settings.videoParams["qmax"] = 2L;
        settings.videoParams["bit_rate"] = 768000L;
    }
    return settings;
}

} // namespace

// An object that lies on a project slide is written to the slide during which it starts, so one
// that runs on over later slides is inserted once. The interval is half open: for a slide that
// starts at 10 and lasts 5, a start of 10 or 14 counts and 15 belongs to the next slide. Objects
// that are not on a project slide pass without a time test.
bool CKXPptGenerator::StartsOnSlide(CKXControl* control, CKXSlide* slide) const
{
    if (!control->GetSlide() || !control->GetSlide()->IsProjectSlide())
        return true;
    const int start = control->GetStartTime();
    return start >= slide->GetStartTime() && start < slide->GetStartTime() + slide->ComputeDuration();
}

// Converts the object's resource into the media folder and returns the file in path. The result
// alone does not say that there is a file: kxDONE with an empty path means there is nothing to
// insert, either because the object has no resource or because the author chose to go on after a
// failed conversion. Callers therefore test both.
int CKXPptGenerator::ConvertMedia(CKXControl* control, MediaKind kind, const char* method, wxString& path)
{
    path.clear();
    CKXResourceItemInfo* resource = control->GetResource();
    if (!resource)
        return kxDONE;
    if (m_mediaFolder.empty()) {
        // Converted beside nothing the author sees: the presentation embeds the file.
        std::string folder = (kxGetPrivateTempDir() + "/ppt_media_XXXXXX").utf8_string();
        // The folder is made at the first conversion and reused by the later ones, since
        // m_mediaFolder stays set.
        if (kxGetPrivateTempDir().empty() || !mkdtemp(folder.data())) {
            m_errorMessage = _("Could not create specified file path.");
            return kxFAILED;
        }
        m_mediaFolder = wxString::FromUTF8(folder);
    }
    wxFileName file(m_mediaFolder, wxString());
    // The name is built from the resource and not from the object, so objects with the same
    // resource meet in the same file. The extension keeps the kinds apart: resource 7 may have
    // both audio_id_7.mp3 and audio_id_7.wav.
    file.SetName(wxString::Format(kind == MediaKind::Video ? "video_id_%d" : "audio_id_%d", resource->GetId()));
    file.SetExt(kind == MediaKind::Video ? "wmv" : kind == MediaKind::ClickSound ? "wav" : "mp3");
    const wxString target = file.GetFullPath();
    // m_extraFiles doubles as the list of finished conversions. A target enters it after success
    // alone, so a resource that failed is tried again when another object uses it.
    if (std::find(m_extraFiles.begin(), m_extraFiles.end(), target) != m_extraFiles.end()) {
        path = target;
        return kxDONE;
    }
    CKXMediaConverter converter;
    converter.SetOutputSettings(SettingsFor(kind == MediaKind::Video, kind == MediaKind::ClickSound));
    std::vector<CKXResourceFile> files;
    bool converted = kxConvertResourceMedia(&converter, target, resource, m_project->GetResourcesTable(), files, false);
    // The converter works on its own thread while this loop wakes five times a second to keep the
    // dialog alive. The progress value is passed unchanged; the call is made for its result, where
    // false means the author cancelled. The thread is stopped before its unfinished file is
    // deleted.
    while (converted && converter.GetState() == CKXMediaConverter::kConverting) {
        wxMilliSleep(200);
        if (!UpdateProgress(m_currentProgress, wxString())) {
            converter.StopThread();
            converter.Reset();
            wxRemoveFile(target);
            return kxSTOPPED;
        }
    }
    // A conversion that failed on the way leaves a broken file: it is neither kept nor shown.
    wxString error = converter.GetLastError();
    // Three things must hold: the conversion was started, it ended without an error text, and the
    // file exists.
    converted = converted && error.empty() && wxFileExists(target);
    converter.Reset();
    if (!converted) {
        if (wxFileExists(target))
            wxRemoveFile(target);
        // Those who read the log know these records by the generator and the writer that failed.
        wxLogger(wxLOG_Error, "powerpointgenerator", __LINE__, method, wxLOG_COMPONENT).Log("%s", error);
        const wxString question = kind == MediaKind::Video
                                      ? _("Error while exporting video. Do you want to continue?")
                                      : _("Error while exporting audio. Do you want to continue?");
        // Yes returns kxDONE while path is still empty, so the caller leaves out this one object
        // and the export goes on; No ends the export.
        return kxGetDocumentUI().Message(question, GetTitle(), wxYES_NO, nullptr) == wxYES ? kxDONE : kxSTOPPED;
    }
    m_extraFiles.push_back(target);
    path = target;
    return kxDONE;
}

// Shared by the audio and video writers, which differ in the kind they pass. The steps go from the
// cheap to the costly: the time test, the conversion, the placing, then the animation.
int CKXPptGenerator::WriteMediaObject(CKXControl* control, CKXSlide* slide, KXPptSlide& pptSlide, MediaKind kind,
                                      double ox, double oy, double sx, double sy)
{
    if (!StartsOnSlide(control, slide))
        return kxDONE;
    wxString path;
    const char* method =
        kind == MediaKind::Video ? "CKXPptGenerator::WriteControlVideo" : "CKXPptGenerator::WriteControlAudio";
    // method is used for the log record of a failed conversion. An empty path with kxDONE ends the
    // writer here without an error.
    if (const int result = ConvertMedia(control, kind, method, path); result != kxDONE || path.empty())
        return result;
    // The box is cut to the export area in project pixels first and then moved and scaled to slide
    // units: with ox 10 and sx 0.75, an x of 100 lands at 85.
    const wxRect r = ClipToExportRect(control->GetRect());
    const double left = ox + r.x * sx, top = oy + r.y * sy, width = r.width * sx, height = r.height * sy;
    KXPptShapes shapes = pptSlide.GetShapes();
    if (!shapes.IsOk())
        return kxFAILED;
    KXPptShape media = GetVersion() >= 15
                           ? shapes.AddMediaObject2(path, kxMSO_TRUE, kxMSO_TRUE, left, top, width, height)
                           : shapes.AddMediaObject(path, left, top, width, height);
    if (!media.IsOk())
        return kxFAILED;
    if (kind == MediaKind::Video) {
        // PowerPoint sizes a film to its frames; the object's own box wins.
        media.SetLockAspectRatio(kxMSO_FALSE);
        // With the aspect ratio still locked, setting the height would change the width just set,
        // so the lock is lifted first.
        media.SetWidth(width);
        media.SetHeight(height);
        media.SetTop(top);
        media.SetLeft(left);
    }
    return AddObjectAnimation(media, pptSlide, control, slide) ? kxDONE : kxFAILED;
}

int CKXPptGenerator::WriteControlAudio(CKXControl* control, CKXSlide* slide, KXPptSlide& pptSlide, double ox,
                                       double oy, double sx, double sy)
{
    return WriteMediaObject(control, slide, pptSlide, MediaKind::Audio, ox, oy, sx, sy);
}

int CKXPptGenerator::WriteControlVideo(CKXControl* control, CKXSlide* slide, KXPptSlide& pptSlide, double ox,
                                       double oy, double sx, double sy)
{
    return WriteMediaObject(control, slide, pptSlide, MediaKind::Video, ox, oy, sx, sy);
}

// Adds the sound that belongs to an object of another kind as a small media icon beside it. An
// object without a sound, or one that does not start on this slide, is no error and yields kxDONE.
int CKXPptGenerator::WriteAttachedAudio(CKXControl* control, CKXSlide* slide, KXPptSlide& pptSlide, double ox,
                                        double oy, double sx, double sy)
{
    CKXResourceItemInfo* resource = control->GetResource();
    if (!resource || resource->GetType() != kxRESOURCE_AUDIO || !StartsOnSlide(control, slide))
        return kxDONE;
    wxString path;
    if (const int result = ConvertMedia(control, MediaKind::Audio, "CKXPptGenerator::WriteAttachedAudio", path);
        result != kxDONE || path.empty())
        return result;
    // The icon sits right of the object, kept inside the slide's export area.
    const wxRect& area = m_exportRect;
    const wxRect rect = control->GetRect();
    // GetRight is the last pixel inside the rectangle, so +1 steps out of it and +10 leaves a gap:
    // an object at x 100 with width 50 gets its icon at 160. If the area ends at pixel 199, the
    // icon would reach 207 and is moved back to 152.
    int x = std::max(rect.GetRight() + 1 + 10, area.x);
    int y = std::max(rect.y, area.y);
    if (x + kIconSize - 1 > area.GetRight())
        x = area.GetRight() - (kIconSize - 1);
    if (y + kIconSize - 1 > area.GetBottom())
        y = area.GetBottom() - (kIconSize - 1);
    KXPptShapes shapes = pptSlide.GetShapes();
    KXPptShape icon = shapes.AddMediaObject(path, x * sx + ox, y * sy + oy, kIconSize * sx, kIconSize * sy);
    if (!icon.IsOk())
        return kxFAILED;
    return AddObjectAnimation(icon, pptSlide, control, slide) ? kxDONE : kxFAILED;
}

// Sets the object's sound as the click sound of a shape that already exists. It uses its own media
// kind because the file is imported as a sound effect here and not inserted as a media shape.
int CKXPptGenerator::WriteClickSound(CKXControl* control, KXPptShape& shape)
{
    CKXResourceItemInfo* resource = control->GetResource();
    if (!resource || resource->GetType() != kxRESOURCE_AUDIO)
        return kxDONE;
    wxString path;
    if (const int result = ConvertMedia(control, MediaKind::ClickSound, "CKXPptGenerator::WriteClickSound", path);
        result != kxDONE || path.empty())
        return result;
    // Best effort: the shape works without its sound.
    KXPptActionSetting click = shape.GetActionSettings().Item(kMouseClick);
    click.GetSoundEffect().ImportFromFile(path);
    return kxDONE;
}
