// The data processor's media steps: a full-motion stretch becomes a video object filling its
// slide, and the narration of the whole capture is cut into one audio object per slide.
#include "capture/kxdataprocessor.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "media/kxaudiorecorder.h"
#include "media/kxmediareader.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/project/kxproject.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

bool KXDataProcessor::AddVideo2Slide(const wxString& path, CKXSlide* slide)
{
    if (!slide)
        return false;
    const wxString name =
        wxString::Format("Video_%03d.%d", m_project.GetSlideCount(), int(slide->GetControls().size()) + 1);
    CKXMediaReader reader;
    if (!reader.Open(path)) {
        wxLogWarning(_("Could not open recorded video: %s"), path);
        return false;
    }
    if (!reader.HasVideo()) {
        wxLogWarning(_("File contains no video stream: %s"), path);
        return false;
    }
    const double duration = reader.GetDuration();
    if (duration < 1000) {
        wxLogMessage("Video duration is too small: %.0f (ms)", duration);
        return false;
    }
    wxLogMessage("Recorded video data size: %.0f KB", double(reader.GetStreamSize() / 1024));
    KXMediaSettings info;
    reader.GetStreamInfo(info, false);
    reader.Close();

    auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_VIDEO, kxRESOURCE_UNSET);
    item->SetName(name);
    item->SetSize(info.width, info.height);
    item->SetFormat(wxFileName(path).GetExt());
    item->SetDuration(static_cast<wxInt64>(duration));
    // Moved, not copied: the stretch may be large, and the file then belongs to the project.
    if (!m_resources.AddItem(item.get(), path, true)) {
        wxLogError(_("Could not import video to project: %s"), path);
        return false;
    }
    ForgetTempFile(path);
    CKXResourceItemInfo* stored = item.release();

    auto video = std::make_unique<CKXControlVideo>(&m_project);
    video->SetRect(wxRect(0, 0, info.width, info.height));
    video->SetResource(stored);
    video->SetShowMode(15);
    slide->SetStoredDuration(static_cast<int>(duration));
    slide->SetCachedDuration(-1);
    if (slide->AddTopLevelControl(video.get()) < 0) {
        wxLogMessage("Could not add video control into slide");
        return false;
    }
    video.release();
    return true;
}

void KXDataProcessor::ProcessRecordedAudio(CKXAudioRecorder& recorder)
{
    const wxString path = recorder.GetFileName();
    const std::uint64_t started = recorder.GetStartTime();
    recorder.Close();
    // Both on the capture's 32-bit millisecond clock.
    const auto delay = static_cast<std::int32_t>(static_cast<std::uint32_t>(started) - m_startTime);
    ImportNarration(path, std::max<std::int32_t>(delay, 0));
}

void KXDataProcessor::ImportNarration(const wxString& path, int delay)
{
    if (m_project.GetSlideCount() == 0)
        return;
    CKXMediaReader reader;
    if (!reader.Open(path) || !reader.HasAudio()) {
        wxLogError(_("File contains no audio stream: %s"), path);
        return;
    }
    const double length = reader.GetDuration();
    auto whole = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_AUDIO, kxRESOURCE_UNSET);
    whole->SetFormat(wxFileName(path).GetExt());
    whole->SetDuration(static_cast<wxInt64>(length));
    reader.Close();
    if (!m_resources.AddItem(whole.get(), path, true)) {
        wxLogError(_("Could not import audio to project: %s"), path);
        return;
    }
    ForgetTempFile(path);
    CKXResourceItemInfo* narration = whole.release();

    CKXLogicalMediaData all(narration); // detached: holds no reference
    const auto& slides = m_project.GetSlideList();
    for (auto it = slides.begin(); it != slides.end(); ++it) {
        CKXSlide* slide = *it;
        const auto next = std::next(it);
        int end = -1;
        if (next != slides.end()) {
            end = (*next)->GetStartTime();
        } else if (slide->FindControlByKind(kxCONTROL_VIDEO)) {
            const std::int64_t slideEnd = std::int64_t{slide->GetStartTime()} + slide->GetStoredDuration();
            if (slideEnd < length)
                end = static_cast<int>(slideEnd);
        }
        std::unique_ptr<CKXLogicalMediaData> range(all.CopyRange(slide->GetStartTime(), end));
        if (!range)
            continue;
        auto segment = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_AUDIO, kxRESOURCE_UNSET);
        segment->SetFormat(narration->GetFormat());
        segment->SetDuration(range->GetDuration());
        delete segment->SetLogicalMediaData(range.release());
        if (!m_resources.AddItem(segment.get())) {
            wxLogMessage("Could not add audio segment to project: %s", path);
            delete segment->SetLogicalMediaData(nullptr);
            continue;
        }
        CKXResourceItemInfo* stored = segment.release();
        auto audio = std::make_unique<CKXControlAudio>(&m_project);
        audio->SetResource(stored);
        audio->SetStartTime(it == slides.begin() ? delay : 0);
        if (slide->AddTopLevelControl(audio.get()) >= 0)
            audio.release();
    }
}
