// Turns one open project into one video file: the slides played one after another on a
// frame clock, drawn by the slide renderer, converted to the encoder's pixel format, with the
// sound of the media objects and click sounds mixed into one track; optionally a SubRip file
// of the closed captions beside it. A Flash video is H.264 with AAC in FLV, and its player
// page reads the captions from a WebVTT file beside it.
//
// The generator never shows a window: progress and the user's stop go through a
// CKXProgressManager the caller hands in (the export commands put a progress dialog behind
// it). GUI thread, or any one thread for a windowless run.
//
// Files: the video is written under a hidden temporary name beside the output and renamed
// over it only when finished, so a failed or stopped export leaves an earlier file of that
// name as it was; the subtitle file likewise.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "media/kxavptr.h"
#include "media/kxmediasettings.h"
#include "media/kxmediawriter.h"
#include "platform/json/jsonvalue.h"

class CKXProgressManager;
class CKXProject;

class CKXVideoGenerator
{
public:
    enum
    {
        kModeVideo = 0,
        kModeFlashVideo = 1,
    };
    // Generate's results.
    enum
    {
        kFailed = -1,
        kDone = 0,
        kCancelled = 1,
    };
    // The least frame rate and size ratio (percent) a video can be made with: the frame clock
    // divides by the one, the picture's sides are the other's share of the project's.
    static constexpr int kMinFrameRate = 1;
    static constexpr int kMinRatio = 1;

    explicit CKXVideoGenerator(int mode);
    ~CKXVideoGenerator();
    CKXVideoGenerator(const CKXVideoGenerator&) = delete;
    CKXVideoGenerator& operator=(const CKXVideoGenerator&) = delete;

    void SetEncoderDefaults();
    // Maps the video options record onto the settings; members of another JSON type are
    // ignored; a frame rate or ratio below 1 is taken as 1.
    void SetOptions(wxJSONValue options);
    // 0 done, 1 stopped through the progress manager, -1 failed (GetErrorMessage). The
    // progress manager may be null.
    int Generate(CKXProject* project, CKXProgressManager* progress);

    wxString GetErrorMessage() const { return m_error; }
    bool IsGenerateSCORM() const { return m_generateScorm; }
    wxString GetSCORMPackagePath() const;
    bool IsEmbedInHTML() const;
    void Reset();

    std::uint32_t GetRenderFlags() const;
    // "hh:mm:ss,mmm"; empty beyond 24 hours.
    static wxString FormatSubtitleTime(std::int64_t ms);
    // Writes the captions of every slide; 0 also when there was none (the subtitle path is
    // then emptied and no file made), -1 when the file cannot be written.
    int WriteSubtitleFile();
    // The same captions as a WebVTT file, what a browser's caption track reads; false when it
    // cannot be written.
    bool WriteCaptionTrack(const wxString& path) const;
    // The player page and its files beside the video (in folder when given); false when the
    // video, the project or a template file is missing or a file cannot be written.
    bool WriteFlashVideoPage(const wxString& videoFile, const wxString& folder);
    // The package at GetSCORMPackagePath; false with the reason in the error message.
    bool CreateSCORMPackage(bool pageMade);
    void DeleteCreatedFiles();
    // The names of the files the page step writes beside the video: the page and its player
    // (not the poster nor the caption track).
    static wxArrayString GetPageFileNames();
    const wxArrayString& GetCreatedFiles() const { return m_createdFiles; }
    wxString GetPosterFile() const { return m_posterFile; }
    // The project size scaled by ratio percent, rounded, each side made even.
    static wxSize ComputeOutputSize(int width, int height, int ratio);

    // What the settings hold now (tests and the export commands read them).
    const KXMediaSettings& GetMediaSettings() const { return m_settings; }
    int GetFrameRate() const { return m_frameRate; }
    int GetSizeRatio() const { return m_ratio; }
    wxString GetOutputFile() const { return m_outputFile; }
    wxString GetSubtitleFile() const { return m_subtitleFile; }
    const wxJSONValue& GetSCORMOptions() const { return m_scormOptions; }
    void SetProject(CKXProject* project) { m_project = project; }

private:
    struct Run;

    bool PrepareOutputFiles();
    bool InitFrameBuffers();
    bool Fail(const wxString& text);
    int RunSlides(Run& run);
    bool WriteAudioUntil(Run& run, std::int64_t target);
    bool DrawFrame(Run& run, std::int64_t t, bool first);
    int FinishOutput(Run& run, int result);
    // Stores the text, closes the writer and removes its unfinished file.
    int FailOpen(const wxString& text);
    bool UpdateProgress(int value, const wxString& text);
    wxString GetTemplatesRoot() const;
    // The page's tags with their values; package: the names a package stores.
    void PageTags(bool package, std::vector<std::pair<wxString, wxString>>& tags) const;
    bool MakePageText(bool package, wxString& text) const;

    CKXProject* m_project = nullptr;
    CKXProgressManager* m_progress = nullptr;
    wxString m_error;
    wxString m_outputFile;
    wxString m_subtitleFile;
    wxString m_tempVideo;
    bool m_showCaptions = true;
    bool m_showZoom = true;
    bool m_showCursor = true;
    bool m_captionsAsSubtitle = false;
    int m_ratio = 100;
    int m_frameRate = 24;
    KXMediaSettings m_settings;
    bool m_generateScorm = false;
    wxJSONValue m_scormOptions;
    wxJSONValue m_embedOptions;
    wxString m_posterFile;
    // The WebVTT file beside the player page, when the video has captions.
    wxString m_captionTrack;
    wxArrayString m_createdFiles;
    int m_mode = kModeVideo;

    kxav::FramePtr m_encoderFrame;
    kxav::FramePtr m_audioFrame;
    kxav::SwsPtr m_scaler;
    CKXMediaWriter m_writer;
};
