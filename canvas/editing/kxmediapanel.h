// The Audio and Video pages of the format dialogs: which media an audio or video object plays,
// taken from the library or the project, imported from a file, recorded from an input device
// or spoken from a text, with a preview player. The page never changes the project but for
// the counters that name its recordings and speech; after OK the caller takes the resource
// (CreateResourceItemInfo) and, for a new one, stores the file GetSourceFileName names. Also
// the input-device choice and the calibration both the page and the recording options dialog
// offer. GUI thread only; player, recorder and converter run their own threads.
#pragma once

#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include "media/kxdevicemanager.h"
#include "model/resources/kxresourcefile.h"
#include "platform/json/jsonvalue.h"

class CKXAudioInputIndicator;
class CKXAudioRecorder;
class CKXGraphicsContextVideoSurface;
class CKXMediaPlayer;
class CKXResourceItemInfo;
class KXCommandDocument;
class wxBitmapButton;
class wxButton;
class wxChoice;
class wxFrame;
class wxSlider;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

// The input devices of the sound library's default host API into choice, in the device
// list's order. Preselects the entry the input mixer already uses, else the host API's default
// device, to which the mixer is then set; leaves the mixer alone when neither is listed. The
// choice is enabled only with entries.
void kxFillInputDevices(wxChoice* choice, std::vector<KXAudioDevice>& devices);
// The input mixer set to entry index of devices (its device and input source); nothing
// without a mixer or for an index out of range.
void kxSelectInputDevice(const std::vector<KXAudioDevice>& devices, int index);
// "Calibrate Audio Input" for the input mixer's device, modal over parent; without a device
// the author is told there is none.
void kxCalibrateAudioInput(wxWindow* parent);
// A volume popup beside button (made on first use into popup, child of owner); nothing while
// it is shown.
void kxShowVolumePopup(wxWindow* owner, wxFrame*& popup, bool input, wxWindow* button, bool focus);

class CKXMediaPanelUI : public wxPanel
{
public:
    wxTextCtrl* m_name;
    wxBitmapButton* m_library;
    wxBitmapButton* m_import;
    wxBitmapButton* m_remove;
    wxBitmapButton* m_play;
    wxBitmapButton* m_stop;
    wxBitmapButton* m_outputVolume;
    wxSlider* m_seek;
    wxStaticText* m_position;
    wxStaticText* m_duration;
    wxChoice* m_inputDevice;
    wxBitmapButton* m_record;
    wxBitmapButton* m_stopRecording;
    wxBitmapButton* m_inputVolume;
    wxStaticText* m_recordedTime;
    CKXAudioInputIndicator* m_level;
    wxButton* m_calibrate;
    wxTextCtrl* m_speech;
    wxButton* m_generate;
    wxButton* m_speechSettings;
    CKXGraphicsContextVideoSurface* m_surface;

protected:
    CKXMediaPanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~CKXMediaPanelUI() override;

    // Each lets the event pass.
    virtual void OnSelectFromLibrary(wxCommandEvent& event) { event.Skip(); }
    virtual void OnImportFile(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRemoveMedia(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateRemoveMedia(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnPlay(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdatePlay(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnStopPlaying(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateStopPlaying(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnOutputVolume(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSeek(wxScrollEvent& event) { event.Skip(); }
    virtual void OnUpdateSeek(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnInputDeviceSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRecord(wxCommandEvent& event) { event.Skip(); }
    virtual void OnStopRecording(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateStopRecording(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnInputVolume(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCalibrateInput(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateCalibrateInput(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnGenerateSpeech(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSpeechSettings(wxCommandEvent& event) { event.Skip(); }

    wxStaticBoxSizer* m_recordingBox;
    wxStaticBoxSizer* m_speechBox;

private:
    void Connect(bool on);
};

class CKXMediaPanel : public CKXMediaPanelUI
{
public:
    enum
    {
        kSourceNone = 0,
        kSourceItem = 1,
        kSourceMade = 2,
        kSourceFile = 3,
    };

    CKXMediaPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxSize(389, 371), long style = wxTAB_TRAVERSAL);
    ~CKXMediaPanel() override;

    void SetDocument(KXCommandDocument* document) { m_document = document; }
    KXCommandDocument* GetDocument() const { return m_document; }
    // 0 (false) audio, 1 (true) video: which boxes show and what the buttons say.
    void SetMediaType(bool video);
    // Closes player and recorder, stops speech and drops the source (a made file is deleted).
    void Reset();
    // Reset, then the library or project item as the source (null: none).
    void SetResource(CKXResourceItemInfo* item);
    void SetSpeechText(const wxString& text);
    // Stops the preview; a recording under way is finished and becomes the source.
    void StopPlayback();
    // The imported file or the made file; empty for other sources.
    wxString GetSourceFileName() const;
    // The item given or chosen (not owned), or a new record with identifier 0 for a file
    // (owned by the caller), or null when there is no usable media.
    CKXResourceItemInfo* CreateResourceItemInfo();

    int GetSourceKind() const { return m_sourceKind; }
    CKXMediaPlayer& GetPlayer() const { return *m_player; }
    CKXAudioRecorder& GetRecorder() const { return *m_recorder; }
    const std::vector<KXAudioDevice>& GetInputDevices() const { return m_devices; }
    // Milliseconds recorded so far, pauses left out.
    long GetRecordedTime() const { return m_watch.Time(); }
    // The import after its file dialog: false (with a message) when the file is refused.
    bool ImportFile(const wxString& path);
    // The speech box's text spoken and converted into the project's audio format.
    void GenerateSpeech();
    // One tick of each timer, as the timers run them.
    void UpdatePlaybackDisplay();
    void UpdateRecordingDisplay();

private:
    void OnSelectFromLibrary(wxCommandEvent& event) override;
    void OnImportFile(wxCommandEvent& event) override;
    void OnRemoveMedia(wxCommandEvent& event) override;
    void OnUpdateRemoveMedia(wxUpdateUIEvent& event) override;
    void OnPlay(wxCommandEvent& event) override;
    void OnUpdatePlay(wxUpdateUIEvent& event) override;
    void OnStopPlaying(wxCommandEvent& event) override;
    void OnUpdateStopPlaying(wxUpdateUIEvent& event) override;
    void OnOutputVolume(wxCommandEvent& event) override;
    void OnSeek(wxScrollEvent& event) override;
    void OnUpdateSeek(wxUpdateUIEvent& event) override;
    void OnInputDeviceSelected(wxCommandEvent& event) override;
    void OnRecord(wxCommandEvent& event) override;
    void OnStopRecording(wxCommandEvent& event) override;
    void OnUpdateStopRecording(wxUpdateUIEvent& event) override;
    void OnInputVolume(wxCommandEvent& event) override;
    void OnCalibrateInput(wxCommandEvent& event) override;
    void OnUpdateCalibrateInput(wxUpdateUIEvent& event) override;
    void OnGenerateSpeech(wxCommandEvent& event) override;
    void OnSpeechSettings(wxCommandEvent& event) override;
    void OnPlaybackTimer(wxTimerEvent& event);
    void OnRecordingTimer(wxTimerEvent& event);

    void RefreshSourceInfo();
    void StartRecording();
    void FinishRecording();
    bool OpenPlayer();
    void SetButtonFace(wxBitmapButton* button, const wxBitmap& face, const wxString& tip);
    // The next number of a project counter, stored back; without a project the first number
    // and nothing stored.
    int NextIndex(const char* key);
    void Message(const wxString& text, bool ownCaption);

    KXCommandDocument* m_document = nullptr;
    bool m_video = false;
    bool m_spoke = false;
    int m_sourceKind = kSourceNone;
    CKXResourceItemInfo* m_item = nullptr;
    wxString m_importedPath;
    CKXResourceFile m_madeFile;
    wxJSONValue m_speechData;
    std::vector<CKXResourceFile> m_heldFiles;
    std::unique_ptr<CKXMediaPlayer> m_player;
    std::unique_ptr<CKXAudioRecorder> m_recorder;
    wxTimer m_playbackTimer;
    wxTimer m_recordingTimer;
    wxStopWatch m_watch;
    int m_shownPlayerState = 1;
    int m_shownRecorderState = 1;
    wxFrame* m_outputPopup = nullptr;
    wxFrame* m_inputPopup = nullptr;
    std::vector<KXAudioDevice> m_devices;
    wxBitmap m_playFace;
    wxBitmap m_recordFace;
    wxBitmap m_pauseFace;
};
