/*
 * Builds the panel that gives a drawn object its sound or video, and holds the input-device
 * helpers that the recording options dialog shares. The UI base class lays out the controls and
 * binds their events, and the derived page does the work. A source comes from the library, a file,
 * a recording or generated speech; each route clears the page with Reset, sets the source kind and
 * calls RefreshSourceInfo. Two timers poll the player and the recorder, and their ticks bring the
 * display back to rest after a stop. CreateResourceItemInfo finally turns the current source into
 * a resource item.
 */
#include "canvas/editing/kxmediapanel.h"

#include <portaudio.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "canvas/editing/kxstylepages.h"
#include "commands/kxdocobserver.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxvaluetext.h"
#include "document/kxdocumentui.h"
#include "document/kxspeech.h"
#include "media/kxaudiorecorder.h"
#include "media/kxmediaconverter.h"
#include "media/kxmediaformat.h"
#include "media/kxmediaplayer.h"
#include "media/kxmediareader.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "widgets/kxaudiocalibrationdlg.h"
#include "widgets/kxaudiowidgets.h"
#include "widgets/kxbusyinfo.h"
#include "widgets/kxttssettingdialog.h"
#include "widgets/kxvideosurfacepanel.h"

namespace {

// Both timers are owned by the same panel, so these ids are what tells their wxEVT_TIMER events
// apart in Bind and Unbind.
constexpr int kPlaybackTimerId = 7499;
constexpr int kRecordingTimerId = 7500;
// Player state reaches the buttons and labels through a tick, so the display may trail the player
// by up to half a second.
constexpr int kTickMs = 500;
// These keys hold the last number handed out for a default name in the project's settings.
// NextIndex reads and advances them.
constexpr const char* kRecordIndexKey = "audio.record.index";
constexpr const char* kSpeechIndexKey = "audio.tts.index";

// The button starts without a picture because the base class knows nothing of icons; the page sets
// the bitmaps in its constructor.
wxBitmapButton* MediaButton(wxWindow* parent, const wxString& tip)
{
    auto* button = new wxBitmapButton(parent, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    button->SetToolTip(tip);
    return button;
}

// A missing icon gives an unpainted 16 by 16 bitmap, so a button still gets a valid picture and a
// usable size.
wxBitmap MediaIcon(const char* name)
{
    const wxBitmap icon = kxFormatIcon(name);
    return icon.IsOk() ? icon : wxBitmap(16, 16);
}

// An empty or absent path is passed over quietly, since wxRemoveFile would log an error for it.
// This lets the failure branches of GenerateSpeech clean up without knowing how far the work got.
void RemoveIfThere(const wxString& path)
{
    if (!path.empty() && wxFileExists(path))
        wxRemoveFile(path);
}

// Audio options as recordings and speech use them: built-in values, the author's settings,
// then the project's.
CKXAudioOptions AudioOptions(CKXProject* project)
{
    CKXAudioOptions options;
    options.LoadDefaults();
    // The defaults are loaded first, so without a project they stand as they are and every option
    // still has a value.
    if (project)
        options.ReadFromConfig(project->GetConfigsTable());
    return options;
}

// Copies the options over settings the caller has already initialised; fields not named here keep
// what Init or SetUnspecified gave them.
void ApplyAudioOptions(const CKXAudioOptions& options, KXMediaSettings& settings)
{
    settings.sampleFormat = options.GetSampleFormat();
    settings.channels = options.GetChannels();
    settings.sampleRate = options.GetSampleRate();
    // The cast fixes the variant's type as long, whatever integer type the option getter returns.
    settings.audioParams["bit_rate"] = wxVariant(static_cast<long>(options.GetBitRate()));
    settings.audioCodec = options.GetCodec();
    settings.videoCodec = 0;
}

} // namespace

// ---- input devices, shared with the recording options dialog

void kxFillInputDevices(wxChoice* choice, std::vector<KXAudioDevice>& devices)
{
    // The choice and the vector are refilled together. Entry n of the choice must stand for
    // devices[n], because kxSelectInputDevice is later given the bare selection index.
    devices.clear();
    choice->Clear();
    // PortAudio reports failure here as a negative error code, hence the check before a default
    // device is looked up.
    const int hostApi = Pa_GetDefaultHostApi();
    KXAudioDeviceMan& manager = KXAudioDeviceMan::Get();
    KXAudioMixer* mixer = KXAudioMixer::Get(true);
    const KXAudioDevice* fallback = hostApi >= 0 ? manager.GetInputDevice(hostApi) : nullptr;
    // Two candidates are tracked while the list fills: the entry in use and the system default.
    // Both stay at -1 until the first match. With the mixer on device 2, source 1, and entries
    // (2,0) and (2,1), the second entry is taken as in use; a negative source index matches on the
    // device alone.
    int inUse = -1;
    int defaultEntry = -1;
    for (const KXAudioDevice& device : manager.GetInputDevices()) {
        // One sound card can appear once under each host API, so just the devices of the default
        // API are listed.
        if (device.hostApiIndex != hostApi)
            continue;
        // Taken before push_back, so it is the index the device is about to get in both the vector
        // and the choice.
        const int position = int(devices.size());
        devices.push_back(device);
        choice->Append(device.GetDisplayName());
        // The entry the mixer already records from wins: a device chosen earlier stays.
        if (mixer && inUse < 0 && device.deviceIndex == mixer->GetInputDevice() &&
            (device.sourceIndex < 0 || device.sourceIndex == mixer->GetInputSource()))
            inUse = position;
        if (fallback && defaultEntry < 0 && device.deviceIndex == fallback->deviceIndex)
            defaultEntry = position;
    }
    // A device already in use just gets selected, as the mixer is set to it. Falling back to the
    // default entry also has to set the mixer; otherwise the choice would show one device while
    // recording used another.
    if (inUse >= 0) {
        choice->SetSelection(inUse);
    } else if (defaultEntry >= 0) {
        choice->SetSelection(defaultEntry);
        kxSelectInputDevice(devices, defaultEntry);
    }
    // An empty list looked like one still filling: the user is told why there is nothing.
    if (devices.empty()) {
        choice->Append(_("No sound card found"));
        choice->SetSelection(0);
    }
    // The placeholder text has no device behind it. Disabling the choice keeps it from being
    // picked, and kxSelectInputDevice would refuse index 0 on an empty vector anyway.
    choice->Enable(!devices.empty());
}

// Points the shared mixer at an entry of the list made by kxFillInputDevices. The device set here
// is what StartRecording and the calibration dialog later read back from the mixer.
void kxSelectInputDevice(const std::vector<KXAudioDevice>& devices, int index)
{
    KXAudioMixer* mixer = KXAudioMixer::Get(true);
    // Covers wxNOT_FOUND from a choice without selection, as well as the placeholder entry, whose
    // index lies past the end of the empty vector.
    if (!mixer || index < 0 || index >= int(devices.size()))
        return;
    const KXAudioDevice& device = devices[size_t(index)];
    mixer->SetInputDevice(device.deviceIndex);
    // Routes the chosen source without switching the card's other sources off.
    mixer->SelectInputSource(device.sourceIndex, false, nullptr);
}

// Calibrates whatever device the mixer currently has, not a device passed in, so the selection
// must have been applied through kxSelectInputDevice first.
void kxCalibrateAudioInput(wxWindow* parent)
{
    KXAudioMixer* mixer = KXAudioMixer::Get(true);
    const int device = mixer ? mixer->GetInputDevice() : -1;
    const int source = mixer ? mixer->GetInputSource() : -1;
    if (device == -1) {
        kxGetDocumentUI().Message(_("Could not find audio input device"), wxString(), wxOK | wxCENTRE, nullptr);
        return;
    }
    CKXAudioInputCalibrationDialog dialog(parent, wxID_ANY, _("Calibrate Audio Input"), wxDefaultPosition,
                                          wxSize(371, 257), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.SetInputDevice(device, source);
    dialog.CentreOnParent();
    dialog.ShowModal();
}

// The frame is made on first use and kept in the caller's pointer, so a later call moves and shows
// the same one. The input flag counts just at that first call; each pointer must therefore stay
// with one kind of slider.
void kxShowVolumePopup(wxWindow* owner, wxFrame*& popup, bool input, wxWindow* button, bool focus)
{
    if (!popup) {
        if (input)
            popup = new CKXInputVolumeSlider(owner);
        else
            popup = new CKXOutputVolumeSlider(owner);
    }
    if (popup->IsShown())
        return;
    // Screen coordinates are needed because the popup is a frame of its own. GetRight is the last
    // pixel inside the button: at x 100 and width 24 it is 123, so the popup starts at 124, right
    // beside it.
    const wxRect rect = button->GetScreenRect();
    popup->Move(rect.GetRight() + 1, rect.GetTop() + 1);
    // Showing without activation leaves the keyboard focus where it was; the other branch moves it
    // to the popup on purpose.
    if (focus) {
        popup->Show();
        popup->SetFocus();
    } else {
        popup->ShowWithoutActivating();
    }
}

// ---- layout

CKXMediaPanelUI::CKXMediaPanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
    auto* main = new wxBoxSizer(wxVERTICAL);

    auto* sourceBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    // Controls are made as children of the static box, not of the panel, so they belong to the box
    // that frames them. The same variable is pointed at the next box for each section below.
    wxWindow* box = sourceBox->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(box, wxID_ANY, _("Name")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_name = new wxTextCtrl(box, wxID_ANY);
    nameRow->Add(m_name, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // No tooltip yet: its wording depends on sound or video and is set by SetMediaType.
    m_library = MediaButton(box, wxString());
    m_import = MediaButton(box, _("Import an audio file from your computer"));
    m_remove = MediaButton(box, _("Remove audio from this object"));
    for (wxWindow* button : {m_library, m_import, m_remove})
        nameRow->Add(button, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(nameRow, 1, wxEXPAND);
    auto* playRow = new wxBoxSizer(wxHORIZONTAL);
    m_play = MediaButton(box, _("Play"));
    m_stop = MediaButton(box, _("Stop playing"));
    m_outputVolume = MediaButton(box, _("Change output volume"));
    for (wxWindow* button : {m_play, m_stop, m_outputVolume})
        playRow->Add(button, 0, wxLEFT | wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(playRow, 0);
    auto* seekRow = new wxBoxSizer(wxHORIZONTAL);
    // The slider does not count time. Its range of 0 to 10000 is a fraction of the duration, which
    // OnSeek and UpdatePlaybackDisplay convert in opposite directions.
    m_seek = new wxSlider(box, wxID_ANY, 0, 0, 10000);
    m_seek->SetToolTip(_("Seek"));
    seekRow->Add(m_seek, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_position = new wxStaticText(box, wxID_ANY, "00:00:00");
    seekRow->Add(m_position, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(seekRow, 1, wxEXPAND);
    grid->Add(new wxStaticText(box, wxID_ANY, _("Duration")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_duration = new wxStaticText(box, wxID_ANY, "00:00:00");
    grid->Add(m_duration, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sourceBox->Add(grid, 1, wxEXPAND);
    main->Add(sourceBox, 0, wxEXPAND | wxALL, 5);

    // Kept as a member, like the speech box, because SetMediaType hides the whole section for
    // video.
    m_recordingBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Recording"));
    box = m_recordingBox->GetStaticBox();
    grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(box, wxID_ANY, _("Input Device")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_inputDevice = new wxChoice(box, wxID_ANY);
    m_inputDevice->SetMinSize(wxSize(100, -1));
    grid->Add(m_inputDevice, 1, wxALL | wxEXPAND, 5);
    auto* recordRow = new wxBoxSizer(wxHORIZONTAL);
    m_record = MediaButton(box, _("Record"));
    m_stopRecording = MediaButton(box, _("Stop recording"));
    m_inputVolume = MediaButton(box, _("Change input volume"));
    for (wxWindow* button : {m_record, m_stopRecording, m_inputVolume})
        recordRow->Add(button, 0, wxLEFT | wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(recordRow, 0);
    auto* meterRow = new wxBoxSizer(wxHORIZONTAL);
    auto* meterColumn = new wxBoxSizer(wxVERTICAL);
    m_recordedTime = new wxStaticText(box, wxID_ANY, "00:00:00");
    m_recordedTime->SetToolTip(_("Recorded time"));
    meterColumn->Add(m_recordedTime, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_level = new CKXAudioInputIndicator(box, wxID_ANY);
    m_level->SetMinSize(wxSize(-1, 4));
    meterColumn->Add(m_level, 0, wxEXPAND | wxALL, 5);
    meterRow->Add(meterColumn, 1, wxALIGN_CENTER_VERTICAL);
    m_calibrate = new wxButton(box, wxID_ANY, _("Calibrate Input..."));
    meterRow->Add(m_calibrate, 0, wxALL | wxALIGN_BOTTOM, 5);
    grid->Add(meterRow, 1, wxEXPAND);
    m_recordingBox->Add(grid, 1, wxEXPAND);
    main->Add(m_recordingBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    m_speechBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Text To Speech"));
    box = m_speechBox->GetStaticBox();
    m_speech = new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    m_speech->SetMinSize(wxSize(-1, 100));
    m_speechBox->Add(m_speech, 1, wxEXPAND | wxALL, 5);
    auto* speechRow = new wxBoxSizer(wxHORIZONTAL);
    m_generate = new wxButton(box, wxID_ANY, _("Generate"));
    m_speechSettings = new wxButton(box, wxID_ANY, _("Settings"));
    speechRow->Add(m_generate, 0, wxALL, 5);
    speechRow->Add(m_speechSettings, 0, wxALL, 5);
    m_speechBox->Add(speechRow, 0);
    main->Add(m_speechBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    // The surface takes the height left over by the sections above. SetMediaType hides it, and
    // OnPlay shows it while a video plays.
    m_surface = new CKXGraphicsContextVideoSurface(this, wxID_ANY);
    main->Add(m_surface, 1, wxEXPAND | wxALL, 5);
    SetSizer(main);
    Layout();
    // Must come last, since Connect dereferences every control created above.
    Connect(true);
}

CKXMediaPanelUI::~CKXMediaPanelUI()
{
    // Runs after the derived page is gone but while the controls still exist, because wxWidgets
    // destroys the children in the window base class destructor.
    Connect(false);
}

// Binds or unbinds the control events, depending on the flag. Handlers are named as members of
// this base class, so the page's own versions are reached only if they are virtual there. A
// control added to the layout needs its line here, and Unbind must get the same event type,
// handler and object as Bind did.
void CKXMediaPanelUI::Connect(bool on)
{
    // One place binds and unbinds, so both stay in step.
    const auto bindCommand = [this, on](wxWindow* control, const wxEventTypeTag<wxCommandEvent>& type,
                                        void (CKXMediaPanelUI::*handler)(wxCommandEvent&)) {
        if (on)
            control->Bind(type, handler, this);
        else
            control->Unbind(type, handler, this);
    };
    const auto bindUpdate = [this, on](wxWindow* control, void (CKXMediaPanelUI::*handler)(wxUpdateUIEvent&)) {
        if (on)
            control->Bind(wxEVT_UPDATE_UI, handler, this);
        else
            control->Unbind(wxEVT_UPDATE_UI, handler, this);
    };
    bindCommand(m_library, wxEVT_BUTTON, &CKXMediaPanelUI::OnSelectFromLibrary);
    bindCommand(m_import, wxEVT_BUTTON, &CKXMediaPanelUI::OnImportFile);
    bindCommand(m_remove, wxEVT_BUTTON, &CKXMediaPanelUI::OnRemoveMedia);
    bindUpdate(m_remove, &CKXMediaPanelUI::OnUpdateRemoveMedia);
    bindCommand(m_play, wxEVT_BUTTON, &CKXMediaPanelUI::OnPlay);
    bindUpdate(m_play, &CKXMediaPanelUI::OnUpdatePlay);
    bindCommand(m_stop, wxEVT_BUTTON, &CKXMediaPanelUI::OnStopPlaying);
    bindUpdate(m_stop, &CKXMediaPanelUI::OnUpdateStopPlaying);
    bindCommand(m_outputVolume, wxEVT_BUTTON, &CKXMediaPanelUI::OnOutputVolume);
    // THUMBTRACK is left out, so dragging the thumb does not seek at each step; the jump comes
    // when the thumb is released.
    for (const wxEventTypeTag<wxScrollEvent>& type :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
          wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED}) {
        if (on)
            m_seek->Bind(type, &CKXMediaPanelUI::OnSeek, this);
        else
            m_seek->Unbind(type, &CKXMediaPanelUI::OnSeek, this);
    }
    bindUpdate(m_seek, &CKXMediaPanelUI::OnUpdateSeek);
    bindCommand(m_inputDevice, wxEVT_CHOICE, &CKXMediaPanelUI::OnInputDeviceSelected);
    bindCommand(m_record, wxEVT_BUTTON, &CKXMediaPanelUI::OnRecord);
    bindCommand(m_stopRecording, wxEVT_BUTTON, &CKXMediaPanelUI::OnStopRecording);
    bindUpdate(m_stopRecording, &CKXMediaPanelUI::OnUpdateStopRecording);
    bindCommand(m_inputVolume, wxEVT_BUTTON, &CKXMediaPanelUI::OnInputVolume);
    bindCommand(m_calibrate, wxEVT_BUTTON, &CKXMediaPanelUI::OnCalibrateInput);
    bindUpdate(m_calibrate, &CKXMediaPanelUI::OnUpdateCalibrateInput);
    bindCommand(m_generate, wxEVT_BUTTON, &CKXMediaPanelUI::OnGenerateSpeech);
    bindCommand(m_speechSettings, wxEVT_BUTTON, &CKXMediaPanelUI::OnSpeechSettings);
}

// ---- page

CKXMediaPanel::CKXMediaPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : CKXMediaPanelUI(parent, id, pos, size, style), m_speechData(wxJSONTYPE_NULL),
      m_player(std::make_unique<CKXMediaPlayer>()), m_recorder(std::make_unique<CKXAudioRecorder>())
{
    // These three faces are kept because the play and record buttons swap between them at run
    // time; the other icons are set once.
    m_playFace = MediaIcon("player_play");
    m_recordFace = MediaIcon("player_rec");
    m_pauseFace = MediaIcon("player_pause");
    m_library->SetBitmap(MediaIcon("library"));
    m_import->SetBitmap(MediaIcon("fileimport"));
    m_remove->SetBitmap(MediaIcon("edit_remove"));
    m_play->SetBitmap(m_playFace);
    m_stop->SetBitmap(MediaIcon("player_stop"));
    m_outputVolume->SetBitmap(MediaIcon("player_volume"));
    m_record->SetBitmap(m_recordFace);
    m_stopRecording->SetBitmap(MediaIcon("player_stop"));
    m_inputVolume->SetBitmap(MediaIcon("recorder_volume"));
    m_surface->SetBackgroundColour(GetBackgroundColour());
    m_surface->SetOption(true);
    // A wxStopWatch runs from the moment it is constructed, so it is halted until a recording
    // starts it from zero.
    m_watch.Pause();
    // Sound is the starting mode. The call needs the sizers and the surface, which the base class
    // constructor has already built.
    SetMediaType(false);
    m_playbackTimer.SetOwner(this, kPlaybackTimerId);
    m_recordingTimer.SetOwner(this, kRecordingTimerId);
    kxFillInputDevices(m_inputDevice, m_devices);
    Bind(wxEVT_TIMER, &CKXMediaPanel::OnPlaybackTimer, this, kPlaybackTimerId);
    Bind(wxEVT_TIMER, &CKXMediaPanel::OnRecordingTimer, this, kRecordingTimerId);
    // The recorder gets a plain pointer to the level control, which the panel owns as a window.
    // The destructor takes it back.
    m_recorder->SetInputMeter(m_level);
}

CKXMediaPanel::~CKXMediaPanel()
{
    // Order matters here. The recorder is closed before its meter is taken away, and the meter is
    // detached before the level window is destroyed with the other children. Stopping the timers
    // and unbinding them keeps a tick from reaching a half-destroyed page.
    m_recorder->Close();
    m_recorder->SetInputMeter(nullptr);
    m_playbackTimer.Stop();
    m_recordingTimer.Stop();
    Unbind(wxEVT_TIMER, &CKXMediaPanel::OnPlaybackTimer, this, kPlaybackTimerId);
    Unbind(wxEVT_TIMER, &CKXMediaPanel::OnRecordingTimer, this, kRecordingTimerId);
    m_player->Close();
    // Let go after the player is closed, since the player may have been reading this very file.
    m_madeFile = CKXResourceFile();
}

// Switches the page between sound and video. Recording and speech exist for sound alone, so both
// boxes and their contents are hidden for video. The current source is not touched; a caller that
// changes the type has to reset or replace it.
void CKXMediaPanel::SetMediaType(bool video)
{
    m_video = video;
    m_recordingBox->ShowItems(!video);
    m_speechBox->ShowItems(!video);
    GetSizer()->Show(m_recordingBox, !video);
    GetSizer()->Show(m_speechBox, !video);
    // Hidden in both modes, as there is no picture until OnPlay opens a source with video.
    m_surface->Show(false);
    if (video) {
        m_library->SetToolTip(_("Select a video from the library"));
        m_import->SetToolTip(_("Import a video file from your computer"));
        m_remove->SetToolTip(_("Remove video from this object"));
    } else {
        m_library->SetToolTip(_("Select an audio from the library"));
        m_import->SetToolTip(_("Import an audio file from your computer"));
        m_remove->SetToolTip(_("Remove audio from this object"));
    }
    Layout();
    Fit();
}

// Brings the page to the state without a source, and every route to a new source passes through
// it. The recorder and player close first, because they may be using the files and item dropped
// below. The text in the speech box is kept, so GenerateSpeech can read it after calling this.
void CKXMediaPanel::Reset()
{
    m_recorder->Close();
    m_player->Close();
    // Only an engine this page started has anything to stop; asking for one starts it.
    if (m_spoke)
        KXTextToSpeech::Instance().Stop();
    // The player is closed by now, so nothing it plays still needs the files held for it.
    m_heldFiles.clear();
    m_sourceKind = kSourceNone;
    // Speech data belongs to the generated sound. If it stayed, a file imported afterwards would
    // be saved with the text and voice of the earlier speech.
    m_speechData = wxJSONValue(wxJSONTYPE_NULL);
    m_item = nullptr;
    m_importedPath.clear();
    m_madeFile = CKXResourceFile();
    m_duration->SetLabel(wxString());
    m_name->ChangeValue(wxString());
    // The name can be edited just for a file or a sound made here; RefreshSourceInfo enables the
    // field again for those.
    m_name->Disable();
    m_recordedTime->SetLabel("00:00:00");
}

// Shows an existing item as the source. The pointer is kept as it is, so the item must outlive its
// use by this page; null leaves the page empty.
void CKXMediaPanel::SetResource(CKXResourceItemInfo* item)
{
    Reset();
    if (!item)
        return;
    m_sourceKind = kSourceItem;
    m_item = item;
    RefreshSourceInfo();
}

// ChangeValue raises no text event, unlike SetValue, so filling the box from code does not look
// like typing.
void CKXMediaPanel::SetSpeechText(const wxString& text)
{
    m_speech->ChangeValue(text);
}

// Ends playback and recording alike. A recording, even a paused one, is finished and not thrown
// away, which makes it the page's current source.
void CKXMediaPanel::StopPlayback()
{
    const int playing = m_player->GetState();
    if (playing == CKXMediaPlayer::kPlaying || playing == CKXMediaPlayer::kPaused) {
        wxCommandEvent none;
        OnStopPlaying(none);
    }
    const int recording = m_recorder->GetState();
    if (recording == CKXAudioRecorder::kRecording || recording == CKXAudioRecorder::kPaused)
        FinishRecording();
}

// Gives the path behind an imported or made source. A library item has no file of its own here and
// yields an empty string, as does an empty page.
wxString CKXMediaPanel::GetSourceFileName() const
{
    if (m_sourceKind == kSourceFile)
        return m_importedPath;
    if (m_sourceKind == kSourceMade && !m_madeFile.IsEmpty())
        return m_madeFile.GetFileName();
    return wxString();
}

// Ownership differs by source. A library item comes back as the same pointer the page holds, while
// a file or made sound comes back as a new item that the caller must take over. Null means there
// is no source, or the file cannot be opened or lacks the needed stream.
CKXResourceItemInfo* CKXMediaPanel::CreateResourceItemInfo()
{
    // Comes before the source kind is read, because finishing a running recording is what sets
    // that kind to kSourceMade.
    StopPlayback();
    if (m_sourceKind == kSourceItem)
        return m_item;
    if (m_sourceKind != kSourceMade && m_sourceKind != kSourceFile)
        return nullptr;
    const wxString path = GetSourceFileName();
    if (path.empty())
        return nullptr;
    CKXMediaReader reader;
    {
        // Silences log output for the opening attempt alone; the null result tells the caller
        // enough.
        wxLogNull quiet;
        if (!reader.Open(path))
            return nullptr;
    }
    if (m_video ? !reader.HasVideo() : !reader.HasAudio())
        return nullptr;
    auto item = std::make_unique<CKXResourceItemInfo>(m_video ? kxRESOURCE_VIDEO : kxRESOURCE_AUDIO, kxRESOURCE_UNSET);
    item->SetName(m_name->GetValue());
    item->SetFormat(kxGetFileExt(path));
    item->SetDuration(static_cast<wxInt64>(reader.GetDuration()));
    // Non-null just for generated speech, so recordings and imports carry no speech data.
    if (!m_speechData.IsNull())
        item->SetTTSData(m_speechData);
    if (m_video) {
        KXMediaSettings settings;
        reader.GetStreamInfo(settings, false);
        item->SetSize(settings.width, settings.height);
    }
    return item.release();
}

// Fills name and duration from the current source. Reset has cleared the duration label, so a
// source that cannot be opened leaves it blank. A made sound keeps the name its maker set before
// calling, while the other kinds get a name here.
void CKXMediaPanel::RefreshSourceInfo()
{
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    // Whole seconds, as the position text beside the slider counts them.
    const auto showDuration = [this](double ms) { m_duration->SetLabel(kxFormatDuration(int(ms), true, false)); };
    switch (m_sourceKind) {
    case kSourceItem: {
        // A library item carries its own name, which is shown but not editable from this page.
        m_name->Disable();
        if (!m_item)
            return;
        m_name->ChangeValue(m_item->MakeDefaultName());
        if (!project)
            return;
        // Template items live in the template manager's table, not the project's, so the table has
        // to follow the item. OpenPlayer makes the same choice.
        CKXResourcesTableMan* table = m_item->IsTemplateResource()
                                          ? KXTemplateManager::Get()->GetResourcesTable()
                                          : project->GetResourcesTable();
        std::unique_ptr<CKXMediaSource> source;
        std::vector<CKXResourceFile> files;
        if (table && kxOpenMediaReader(source, m_item, table, &files, false) && source)
            showDuration(source->GetDuration());
        return;
    }
    case kSourceFile: {
        m_name->ChangeValue(kxGetFileBaseName(m_importedPath));
        m_name->Enable();
        CKXMediaReader reader;
        wxLogNull quiet;
        if (reader.Open(m_importedPath))
            showDuration(reader.GetDuration());
        return;
    }
    case kSourceMade: {
        if (m_madeFile.IsEmpty())
            return;
        m_name->Enable();
        CKXMediaReader reader;
        wxLogNull quiet;
        if (reader.Open(m_madeFile.GetFileName()))
            showDuration(reader.GetDuration());
        return;
    }
    default:
        return;
    }
}

void CKXMediaPanel::Message(const wxString& text, bool ownCaption)
{
    // Recording and calibration errors carry the toolkit's caption and no parent.
    kxGetDocumentUI().Message(text, ownCaption ? wxString("Pellora") : wxString(), wxOK | wxCENTRE,
                              ownCaption ? this : nullptr);
}

// Returns the next number for a default name and stores it at once: a stored 6 gives 7, and 7 is
// written back. Removing the sound does not give the number back. Without a project there is
// nowhere to count, and the result is 1 each time.
int CKXMediaPanel::NextIndex(const char* key)
{
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    CKXConfigsTableMan* settings = project ? project->GetConfigsTable() : nullptr;
    if (!settings)
        return 1;
    const int index = settings->GetLong(key, 0) + 1;
    settings->SetLong(key, index);
    return index;
}

// ---- sources

void CKXMediaPanel::OnSelectFromLibrary(wxCommandEvent&)
{
    const KXStylePageHooks& hooks = kxGetStylePageHooks();
    if (!m_document || !hooks.chooseMedia)
        return;
    // The current item is passed to the chooser, so Reset has to wait until it returns. If it
    // returns false, the page keeps its source; if it returns true with no item, the page ends up
    // empty.
    CKXResourceItemInfo* chosen = nullptr;
    if (!hooks.chooseMedia(this, m_document, m_video ? _("Select a video...") : _("Select an audio..."), m_item,
                           m_video ? kxRESOURCE_VIDEO : kxRESOURCE_AUDIO, chosen))
        return;
    Reset();
    if (!chosen)
        return;
    m_sourceKind = kSourceItem;
    m_item = chosen;
    RefreshSourceInfo();
}

void CKXMediaPanel::OnImportFile(wxCommandEvent&)
{
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    if (!project || !project->IsStorageOpen())
        return;
    const wxString path =
        m_video ? wxFileSelector(_("Select a video file..."), wxString(), wxString(), wxString(),
                                 _("Video Files (*.mp4;*.wmv;*.flv;*.avi)|*.mp4;*.wmv;*.flv;*.avi|All Files (*.*)|*.*"),
                                 wxFD_OPEN | wxFD_FILE_MUST_EXIST, this)
                : wxFileSelector(_("Select an audio file..."), wxString(), wxString(), wxString(),
                                 _("Audio Files (*.mp3;*.ogg;*.wma;*.wav)|*.mp3;*.ogg;*.wma;*.wav|All Files (*.*)|*.*"),
                                 wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (!path.empty())
        ImportFile(path);
}

// Checks the file before touching the page, so a refused file leaves the current source in place.
// The file stays where it is; the page remembers its path and opens it again for the duration, for
// playing and for the resource item.
bool CKXMediaPanel::ImportFile(const wxString& path)
{
    bool video = false;
    bool audio = false;
    {
        wxLogNull quiet;
        CKXMediaReader reader;
        if (!reader.Open(path)) {
            Message(_("File format not supported!"), true);
            return false;
        }
        video = reader.HasVideo();
        audio = reader.HasAudio();
    }
    if (m_video && !video) {
        Message(_("File does not contain video data"), true);
        return false;
    }
    // Just the sound stream is asked for, so a video file with a sound track is accepted as audio.
    if (!m_video && !audio) {
        Message(_("File does not contain audio data"), true);
        return false;
    }
    Reset();
    m_importedPath = path;
    m_sourceKind = kSourceFile;
    RefreshSourceInfo();
    return true;
}

// Clears the page's reference to the media. A library item is merely let go here, not deleted from
// its table.
void CKXMediaPanel::OnRemoveMedia(wxCommandEvent&)
{
    Reset();
    RefreshSourceInfo();
}

void CKXMediaPanel::OnUpdateRemoveMedia(wxUpdateUIEvent& event)
{
    event.Enable(m_sourceKind != kSourceNone);
}

// ---- preview

bool CKXMediaPanel::OpenPlayer()
{
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    wxLogNull quiet;
    switch (m_sourceKind) {
    case kSourceItem: {
        if (!m_item || !project)
            return false;
        KXBusyInfo busy(_("Loading data..."), this);
        // OnPlay calls this with the player closed, so files held for an earlier opening can go.
        // The vector is a member and not a local, so what is put in it outlives this call, until
        // Reset has closed the player.
        m_heldFiles.clear();
        CKXResourcesTableMan* table = m_item->IsTemplateResource() ? KXTemplateManager::Get()->GetResourcesTable()
                                                                   : project->GetResourcesTable();
        return kxOpenResourceInPlayer(m_player.get(), m_item, table, m_heldFiles);
    }
    case kSourceFile: return m_player->Open(m_importedPath);
    case kSourceMade: return !m_madeFile.IsEmpty() && m_player->Open(m_madeFile.GetFileName());
    default: return false;
    }
}

// One button plays, pauses and resumes, depending on the player state. A player left open after a
// stop skips OpenPlayer and starts again through Reopen. The button face is not changed here; the
// next timer tick does that.
void CKXMediaPanel::OnPlay(wxCommandEvent&)
{
    switch (m_player->GetState()) {
    case CKXMediaPlayer::kPlaying: m_player->Pause(); return;
    case CKXMediaPlayer::kPaused: m_player->Resume(); return;
    case CKXMediaPlayer::kClosed:
        if (!OpenPlayer())
            return;
        break;
    default: break;
    }
    if (m_player->GetState() != CKXMediaPlayer::kStopped)
        return;
    CKXMediaSource* source = m_player->GetSource();
    // The surface is handed over before playback starts and then shown. Since it was hidden,
    // Layout has to give it its space.
    if (m_video && source && source->HasVideo()) {
        m_player->SetVideoSurface(m_surface);
        m_surface->Show();
        m_surface->SetDisplayState(-1);
        m_surface->ClearBackground();
        Layout();
    }
    m_player->Reopen();
    m_player->Play();
    // Keeps running through a pause, so a later resume is noticed as well. UpdatePlaybackDisplay
    // stops it when playback is over.
    m_playbackTimer.Start(kTickMs);
}

void CKXMediaPanel::OnUpdatePlay(wxUpdateUIEvent& event)
{
    event.Enable(m_player->GetState() != CKXMediaPlayer::kClosed || m_sourceKind != kSourceNone);
}

// Stops the player and leaves the display alone: the next tick sees the new state, rewinds the
// slider and hides the surface.
void CKXMediaPanel::OnStopPlaying(wxCommandEvent&)
{
    m_player->Stop();
}

void CKXMediaPanel::OnUpdateStopPlaying(wxUpdateUIEvent& event)
{
    const int state = m_player->GetState();
    event.Enable(state == CKXMediaPlayer::kPlaying || state == CKXMediaPlayer::kPaused);
}

void CKXMediaPanel::OnOutputVolume(wxCommandEvent&)
{
    kxShowVolumePopup(this, m_outputPopup, false, m_outputVolume, true);
}

void CKXMediaPanel::OnSeek(wxScrollEvent&)
{
    if (m_player->GetState() == CKXMediaPlayer::kClosed)
        return;
    // Turns the slider's fraction into a time: value 2500 of 10000 in a sound of 120000 ms seeks
    // to 30000 ms. The arithmetic is done in double, so no precision is lost to integer division.
    m_player->Seek(double(m_seek->GetValue()) * m_player->GetDuration() / double(m_seek->GetMax()));
}

void CKXMediaPanel::OnUpdateSeek(wxUpdateUIEvent& event)
{
    event.Enable(m_player->GetState() != CKXMediaPlayer::kClosed);
}

void CKXMediaPanel::OnPlaybackTimer(wxTimerEvent&)
{
    UpdatePlaybackDisplay();
}

// Brings slider, time and play button in line with the player. The last shown state is remembered,
// so during playback or a pause the button is redrawn on a change and not twice a second.
void CKXMediaPanel::UpdatePlaybackDisplay()
{
    const int state = m_player->GetState();
    if (state == CKXMediaPlayer::kPlaying) {
        // While the user holds the thumb the slider is left alone; otherwise each tick would pull
        // it back to the playing position. The time label goes on counting.
        const bool dragging = wxWindow::FindFocus() == m_seek && wxGetMouseState().LeftIsDown();
        const double duration = m_player->GetDuration();
        const double position = m_player->GetPosition();
        // Media whose length is not known leaves the slider where it is.
        if (!dragging && duration > 0.0)
            m_seek->SetValue(int(double(m_seek->GetMax()) * position / duration));
        m_position->SetLabel(kxFormatDuration(int(position), true, false));
        if (m_shownPlayerState != state)
            SetButtonFace(m_play, m_pauseFace, _("Pause"));
    } else if (state == CKXMediaPlayer::kPaused) {
        if (m_shownPlayerState != state)
            SetButtonFace(m_play, m_playFace, _("Play"));
    } else {
        // Reached after the stop button, at the end of the media and when Reset closes the player.
        // The timer stops itself here, so this clean-up runs once for each playback.
        m_playbackTimer.Stop();
        m_surface->SetDisplayState(-1);
        m_surface->ClearBackground();
        m_surface->Hide();
        m_seek->SetValue(0);
        m_position->SetLabel("00:00:00");
        SetButtonFace(m_play, m_playFace, _("Play"));
    }
    m_shownPlayerState = state;
}

void CKXMediaPanel::SetButtonFace(wxBitmapButton* button, const wxBitmap& face, const wxString& tip)
{
    button->SetBitmap(face);
    button->SetToolTip(tip);
}

// ---- recording

void CKXMediaPanel::OnInputDeviceSelected(wxCommandEvent&)
{
    kxSelectInputDevice(m_devices, m_inputDevice->GetSelection());
}

// One button records, pauses and resumes. Recorder, stopwatch and timer change together, so the
// time shown leaves out the pauses. As the timer is halted in a pause, the button face is set
// right here instead of by a tick.
void CKXMediaPanel::OnRecord(wxCommandEvent&)
{
    switch (m_recorder->GetState()) {
    case CKXAudioRecorder::kRecording:
        m_recorder->Pause();
        m_watch.Pause();
        m_recordingTimer.Stop();
        SetButtonFace(m_record, m_recordFace, _("Record"));
        return;
    case CKXAudioRecorder::kPaused:
        m_recorder->Resume();
        m_watch.Resume();
        m_recordingTimer.Start(kTickMs);
        SetButtonFace(m_record, m_pauseFace, _("Pause"));
        return;
    default: StartRecording(); return;
    }
}

// Records from the mixer's current device into a new temporary file, in the format from the audio
// options. The previous source is dropped first. The source kind stays at kSourceNone until
// FinishRecording, so a start that fails leaves the page without a source.
void CKXMediaPanel::StartRecording()
{
    Reset();
    RefreshSourceInfo();
    const CKXAudioOptions options = AudioOptions(m_document ? m_document->GetProject() : nullptr);
    const wxString path = kxCreateTempFileName(kxGetMediaFormatText(options.GetFormatKey()));
    if (path.empty())
        return;
    m_madeFile = CKXResourceFile(path, false);
    // The page remembers the file but keeps it closed while the recorder writes to that path;
    // FinishRecording opens it again.
    m_madeFile.Close();
    KXMediaSettings settings;
    settings.Init();
    ApplyAudioOptions(options, settings);
    KXAudioMixer* mixer = KXAudioMixer::Get(true);
    const int device = mixer ? mixer->GetInputDevice() : -1;
    const int source = mixer ? mixer->GetInputSource() : -1;
    if (device == -1) {
        Message(_("Could not find audio input device"), false);
        return;
    }
    if (!m_recorder->Open(path, settings, device, source)) {
        Message(_("Could not open audio file with specified parameters"), false);
        return;
    }
    if (!m_recorder->Record()) {
        Message(_("Recording error"), false);
        return;
    }
    m_recordingTimer.Start(kTickMs);
    // Start also clears earlier Pause calls, which wxStopWatch counts. After a pause followed by a
    // stop, a plain Resume would not be enough to get it running.
    m_watch.Start(0);
    SetButtonFace(m_record, m_pauseFace, _("Pause"));
}

void CKXMediaPanel::OnStopRecording(wxCommandEvent&)
{
    FinishRecording();
}

// Turns what was recorded into the page's source. The recorder must close first so that the file
// is complete before it is opened and its duration read. The timer is not stopped here; its next
// tick finds the recorder no longer recording and resets the button.
void CKXMediaPanel::FinishRecording()
{
    m_recorder->Close();
    m_watch.Pause();
    if (m_madeFile.IsEmpty())
        return;
    m_madeFile.Open();
    m_sourceKind = kSourceMade;
    // The number is padded to three digits: index 7 gives Recording_007, and 1000 simply runs to
    // four.
    m_name->ChangeValue(wxString::Format("Recording_%03d", NextIndex(kRecordIndexKey)));
    RefreshSourceInfo();
}

void CKXMediaPanel::OnUpdateStopRecording(wxUpdateUIEvent& event)
{
    const int state = m_recorder->GetState();
    event.Enable(state == CKXAudioRecorder::kRecording || state == CKXAudioRecorder::kPaused);
}

void CKXMediaPanel::OnRecordingTimer(wxTimerEvent&)
{
    UpdateRecordingDisplay();
}

// The time comes from the stopwatch and not from the recorder. In any state other than recording
// or paused, the tick stops its own timer and puts the record face back.
void CKXMediaPanel::UpdateRecordingDisplay()
{
    const int state = m_recorder->GetState();
    if (state == CKXAudioRecorder::kRecording) {
        m_recordedTime->SetLabel(kxFormatDuration(int(m_watch.Time()), true, false));
        if (m_shownRecorderState != state)
            SetButtonFace(m_record, m_pauseFace, _("Pause"));
    } else if (state == CKXAudioRecorder::kPaused) {
        if (m_shownRecorderState != state)
            SetButtonFace(m_record, m_recordFace, _("Record"));
    } else {
        m_recordingTimer.Stop();
        SetButtonFace(m_record, m_recordFace, _("Record"));
    }
    m_shownRecorderState = state;
}

void CKXMediaPanel::OnInputVolume(wxCommandEvent&)
{
    // The input slider opens without taking the focus, while the output slider in OnOutputVolume
    // takes it.
    kxShowVolumePopup(this, m_inputPopup, true, m_inputVolume, false);
}

void CKXMediaPanel::OnCalibrateInput(wxCommandEvent&)
{
    kxCalibrateAudioInput(this);
}

void CKXMediaPanel::OnUpdateCalibrateInput(wxUpdateUIEvent& event)
{
    const int state = m_recorder->GetState();
    // Calibration needs the input device for itself, so it is offered when a device exists and no
    // recording is running or paused.
    event.Enable(!m_devices.empty() && (state == CKXAudioRecorder::kClosed || state == CKXAudioRecorder::kOpened));
}

// ---- speech

void CKXMediaPanel::OnSpeechSettings(wxCommandEvent&)
{
    CKXTTSSettingDialog dialog(this, wxID_ANY, _("Text To Speech"), wxDefaultPosition, wxSize(357, 176),
                               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.ShowDontShowAgain(false);
    dialog.SetPreviewText(m_speech->GetValue(), false);
    dialog.Layout();
    dialog.Fit();
    dialog.Centre();
    // The dialog works on its own copy of the text; leaving it any other way than with OK keeps
    // the text in the box unchanged.
    if (dialog.ShowModal() == wxID_OK)
        m_speech->ChangeValue(dialog.GetPreviewText());
}

void CKXMediaPanel::OnGenerateSpeech(wxCommandEvent&)
{
    GenerateSpeech();
}

// Speaks the text into a temporary wav file, converts that to the project's audio format and makes
// the result the page's source. The old source is dropped at the start, so a failed or cancelled
// run leaves the page empty. The wav file is removed on every path, and the target file on each
// path that fails.
void CKXMediaPanel::GenerateSpeech()
{
    Reset();
    RefreshSourceInfo();
    KXTTSSettings settings;
    kxLoadTTSSettings(settings);
    settings.target = &KXTextToSpeech::Instance();
    settings.ApplySettings();
    // Tells Reset that the speech engine is now in use and has to be stopped with the page's other
    // work.
    m_spoke = true;

    KXDocumentUI& ui = kxGetDocumentUI();
    ui.BeginTaskProgress(_("Generating audio..."), this);
    // Ends the progress display on each way out of the function, the early returns included.
    struct ProgressCloser
    {
        KXDocumentUI& ui;
        ~ProgressCloser() { ui.EndTaskProgress(); }
    } closer{ui};
    ui.StepTaskProgress(0, wxString());

    const wxString wav = kxCreateTempFileName("wav");
    // Read once, so the text stored with the sound is the text that was spoken.
    const wxString text = m_speech->GetValue();
    // The bar rests at 10 while speech is made, and the callback passes on the progress display's
    // answer. Results other than done and failed end the run without a message.
    const int spoken = kxSpeakToWav(settings, text, wav, [&ui] { return ui.StepTaskProgress(10, wxString()); });
    if (spoken != kxSPEECH_DONE) {
        RemoveIfThere(wav);
        if (spoken == kxSPEECH_FAILED)
            Message(_("Error while generating speech"), true);
        return;
    }

    const CKXAudioOptions options = AudioOptions(m_document ? m_document->GetProject() : nullptr);
    KXMediaSettings output;
    output.SetUnspecified();
    ApplyAudioOptions(options, output);
    const wxString target = kxCreateTempFileName(kxGetMediaFormatText(options.GetFormatKey()));
    // The converter says when it takes another sample format; the author has nothing to do
    // about that, and its failures come back through GetLastError.
    wxLogNull quiet;
    CKXMediaConverter converter;
    converter.SetOutputSettings(output);
    if (!converter.ConvertFile(wav, target, false)) {
        // The text is copied before the converter is reset, and the reset comes before the files
        // it worked on are removed.
        const wxString error = converter.GetLastError();
        converter.Reset();
        RemoveIfThere(wav);
        RemoveIfThere(target);
        Message(error, true);
        return;
    }
    // Conversion fills the bar from 10 to 100: a converter progress of 50 shows as 10 + 50 * 90 /
    // 100 = 55.
    const int converted =
        kxRunConversion(converter, [&ui](int progress) { return ui.StepTaskProgress(10 + progress * 90 / 100, wxString()); });
    const wxString error = converter.GetLastError();
    converter.Reset();
    RemoveIfThere(wav);
    if (converted != kxSPEECH_DONE) {
        RemoveIfThere(target);
        if (converted == kxSPEECH_FAILED)
            Message(error, true);
        return;
    }
    ui.StepTaskProgress(100, wxString());

    m_madeFile = CKXResourceFile(target, false);
    m_sourceKind = kSourceMade;
    // Keeps the text and voice settings next to the sound. CreateResourceItemInfo stores them in
    // the new item.
    wxJSONValue data(wxJSONTYPE_OBJECT);
    data["text"] = text;
    data["voice"] = settings.voiceName;
    data["volume"] = settings.volume;
    data["speed"] = settings.speed;
    data["pitch"] = settings.pitch;
    m_speechData = data;
    // Set before RefreshSourceInfo, which does not name a made sound but does enable the field for
    // editing. Index 12 gives Text2Speech_0012.
    m_name->ChangeValue(wxString::Format("Text2Speech_%04d", NextIndex(kSpeechIndexKey)));
    RefreshSourceInfo();
}
