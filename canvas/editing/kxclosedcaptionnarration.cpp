// The "Speech Audio" box of the closed caption editor and the command its OK records: the
// slide's narration made from its captions is found, played, generated anew and replaced.
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "canvas/editing/kxclosedcaptiondialog.h"
#include "canvas/editing/kxmediapanel.h"
#include "canvas/editing/kxstylepages.h"
#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxtrackcmdaction.h"
#include "core/kxfileutils.h"
#include "core/kxvaluetext.h"
#include "document/kestrixdoc.h"
#include "document/kxcaptionspeech.h"
#include "document/kxdocumentui.h"
#include "document/kxspeech.h"
#include "media/kxmediaconverter.h"
#include "media/kxmediaplayer.h"
#include "media/kxmediareader.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "widgets/kxttssettingdialog.h"

namespace {

// The timer runs at this interval while media is open for playing, so the slider, the clock text
// and the play button follow a change of player state up to half a second late.
constexpr int kPlaybackTickMs = 500;

// Both marks must match: the caption speech subtype and the TTS link of -1. AddNarrationActions
// sets the same two on what it stores, which is how a later search recognises that audio. A null
// item, as from an audio control without a resource, is simply not narration.
bool IsCaptionNarration(const CKXResourceItemInfo* item)
{
    return item && item->GetSubType() == kxRESOURCE_CAPTION_SPEECH && item->IsTTSLinkedTo(-1);
}

// Takes milliseconds and narrows them to int, which has room for about 24 days.
wxString ClockText(wxInt64 ms)
{
    return kxFormatDuration(int(ms), true, false);
}

// A missing icon becomes a 16 by 16 bitmap, so the buttons are not handed an invalid one.
wxBitmap NarrationIcon(const char* name)
{
    const wxBitmap icon = kxFormatIcon(name);
    return icon.IsOk() ? icon : wxBitmap(16, 16);
}

} // namespace

// Returns the first match in the order the slide lists its audio controls, although a slide may
// hold several; AddNarrationActions replaces them all. A panel without a caption, or a caption
// without a slide, gives null.
CKXResourceItemInfo* CKXClosedCaptionPanel::FindSpeechAudio() const
{
    CKXSlide* slide = m_caption ? m_caption->GetSlide() : nullptr;
    if (!slide)
        return nullptr;
    for (CKXControl* audio : slide->GetControlsByKind(kxCONTROL_AUDIO))
        if (IsCaptionNarration(audio->GetResource()))
            return audio->GetResource();
    return nullptr;
}

// The generate button is left out on purpose: it has to stay usable while there is nothing to play
// yet.
void CKXClosedCaptionPanel::EnableNarrationControls(bool enable)
{
    for (wxWindow* control : {static_cast<wxWindow*>(m_play), static_cast<wxWindow*>(m_stopPlaying),
                              static_cast<wxWindow*>(m_outputVolume), static_cast<wxWindow*>(m_seek),
                              static_cast<wxWindow*>(m_position), static_cast<wxWindow*>(m_slash),
                              static_cast<wxWindow*>(m_duration)})
        control->Enable(enable);
}

// Starts with no generated audio, so playback uses the narration already on the slide. Without one
// the playback controls stay disabled until GenerateTTSAudio succeeds and enables them.
void CKXClosedCaptionPanel::SetUpNarration()
{
    m_generated = false;
    m_existing = FindSpeechAudio();
    if (m_existing) {
        m_generate->SetLabel(_("Update Audio"));
        m_duration->SetLabel(ClockText(m_existing->GetDuration()));
    }
    EnableNarrationControls(m_existing != nullptr);
}

// One button plays, pauses and resumes. Playing and paused are dealt with at once; a closed player
// first opens its media and then joins the stopped case below the switch, which starts from the
// beginning.
void CKXClosedCaptionPanel::OnPlay(wxCommandEvent&)
{
    switch (m_player->GetState()) {
    case CKXMediaPlayer::kPlaying: m_player->Pause(); return;
    case CKXMediaPlayer::kPaused: m_player->Resume(); return;
    case CKXMediaPlayer::kClosed: {
        wxLogNull quiet;
        // Fresh audio from this dialog wins over the slide's stored narration, which it will
        // replace on OK.
        if (m_generated) {
            m_player->Open(m_generatedFile.GetFileName());
            break;
        }
        CKXResourceItemInfo* existing = FindSpeechAudio();
        CKXProject* project = m_document ? m_document->GetProject() : nullptr;
        if (!existing)
            return;
        m_openFiles.clear();
        // Template resources live in the template manager's table, not in the project's; that
        // table also serves when there is no project table.
        CKXResourcesTableMan* table = project ? project->GetResourcesTable() : nullptr;
        if (existing->IsTemplateResource() || !table)
            table = KXTemplateManager::Get()->GetResourcesTable();
        kxOpenResourceInPlayer(m_player.get(), existing, table, m_openFiles);
        break;
    }
    default: break;
    }
    // A failed open leaves the player in some other state than stopped, and then nothing is
    // started.
    if (m_player->GetState() != CKXMediaPlayer::kStopped)
        return;
    // Silences the spoken preview first, so it does not talk over the narration.
    KXTextToSpeech::Instance().Stop();
    m_player->Reopen();
    m_player->Play();
    // The timer keeps ticking through a pause, which is why Resume above needs no restart. It
    // stops itself once the player is neither playing nor paused.
    m_playbackTimer.Start(kPlaybackTickMs);
}

// Only the player is told to stop. The next timer tick sees the new state and resets the slider,
// the clock and the button.
void CKXClosedCaptionPanel::OnStopPlaying(wxCommandEvent&)
{
    m_player->Stop();
}

void CKXClosedCaptionPanel::OnUpdateStopPlaying(wxUpdateUIEvent& event)
{
    const int state = m_player->GetState();
    event.Enable(state == CKXMediaPlayer::kPlaying || state == CKXMediaPlayer::kPaused);
}

void CKXClosedCaptionPanel::OnOutputVolume(wxCommandEvent&)
{
    kxShowVolumePopup(this, m_volumePopup, false, m_outputVolume, true);
}

void CKXClosedCaptionPanel::OnSeek(wxScrollEvent&)
{
    if (m_player->GetState() == CKXMediaPlayer::kClosed)
        return;
    // Scales the slider position to media time: a value of 250 with a maximum of 1000 in a 60000
    // ms file seeks to 15000 ms.
    m_player->Seek(double(m_seek->GetValue()) * m_player->GetDuration() / double(m_seek->GetMax()));
}

void CKXClosedCaptionPanel::OnPlaybackTimer(wxTimerEvent&)
{
    const int state = m_player->GetState();
    if (state == CKXMediaPlayer::kPlaying) {
        // While the author holds the thumb, the tick must not pull it back to the playing
        // position. The clock text still moves on.
        const bool dragging = wxWindow::FindFocus() == m_seek && wxGetMouseState().LeftIsDown();
        const double duration = m_player->GetDuration();
        const double position = m_player->GetPosition();
        // Media of no known length leaves the slider where it is.
        if (!dragging && duration > 0.0)
            m_seek->SetValue(int(double(m_seek->GetMax()) * position / duration));
        m_position->SetLabel(ClockText(wxInt64(position)));
        // The icon and tooltip are set only when the state changes, not at each tick.
        if (m_lastPlayerState != state) {
            m_play->SetBitmap(NarrationIcon("player_pause"));
            m_play->SetToolTip(_("Pause"));
        }
    } else if (state == CKXMediaPlayer::kPaused) {
        if (m_lastPlayerState != state) {
            m_play->SetBitmap(NarrationIcon("player_play"));
            m_play->SetToolTip(_("Play"));
        }
    } else {
        // Stopped or closed: the display goes back to the start once, since this tick also ends
        // the timer.
        m_playbackTimer.Stop();
        m_seek->SetValue(0);
        m_position->SetLabel("00:00:00");
        m_play->SetBitmap(NarrationIcon("player_play"));
        m_play->SetToolTip(_("Play"));
    }
    m_lastPlayerState = state;
}

void CKXClosedCaptionPanel::OnGenerate(wxCommandEvent&)
{
    GenerateTTSAudio();
}

// Works in two halves of the progress bar: each caption is spoken (0 to 50), then the pieces are
// joined into one file (50 to 100). The members holding the result are set only after the join
// succeeds, so a cancelled or failed run keeps the audio generated before it.
void CKXClosedCaptionPanel::GenerateTTSAudio()
{
    KXDocumentUI& ui = kxGetDocumentUI();
    // The editor's text must reach its row before validation, or the last typing would be neither
    // checked nor spoken.
    StoreEditorText();
    wxString message;
    if (!ValidateCaptions(message)) {
        ui.Message(message, "Pellora", wxOK | wxCENTRE, this);
        return;
    }
    KXTextToSpeech::Instance().Stop();
    // Closing makes the next Play open its media again, so it picks up the new file instead of the
    // old one.
    m_player->Close();
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    CKXSlide* slide = m_caption ? m_caption->GetSlide() : nullptr;
    if (!project || !slide)
        return;
    wxJSONValue tableNodes;
    TableToJSON(tableNodes);
    // Speech works on a copy of the captions. The table stays as typed unless the author agrees at
    // the end to take over the copy's values.
    CKXClosedCaption spoken;
    spoken.LoadNodes(tableNodes);
    bool anyText = false;
    for (const auto& node : spoken.GetNodes())
        anyText = anyText || !kxCaptionSpeechWords(node->text).empty();
    // Passing this check also proves there is at least one caption, which the division by count
    // and the front() calls below rely on.
    if (!anyText) {
        ui.Message(_("The captions have no text to speak."), "Pellora", wxOK | wxCENTRE, this);
        return;
    }

    KXTTSSettings defaults;
    kxLoadTTSSettings(defaults);
    defaults.target = &KXTextToSpeech::Instance();
    // The working settings carry the voice chosen in the panel, while the defaults keep the stored
    // ones; AddNode is given both.
    KXTTSSettings working = VoiceSettings(defaults);
    working.ApplySettings();

    const wxString failure = _("Error while converting closed captions to audio");
    ui.BeginTaskProgress(_("Generating audio..."), this);
    // Ends the progress display on each return below, whether by cancel, failure or success.
    struct ProgressCloser
    {
        KXDocumentUI& ui;
        ~ProgressCloser() { ui.EndTaskProgress(); }
    } closer{ui};
    ui.StepTaskProgress(0, wxString());

    KXCaptionSpeech speech;
    const size_t count = spoken.GetNodes().size();
    const double share = 0.5 / double(count);
    for (size_t i = 0; i < count; ++i) {
        // Reports a fifth of the way into the caption's share. With four captions a share is
        // 0.125, so the first shows 2 and the third 27.
        const int value = int((double(i) * share + share * 0.2) * 100);
        wxString error;
        const int result = speech.AddNode(*spoken.GetNodes()[i], i, working, defaults,
                                          [&] { return ui.StepTaskProgress(value, wxString()); }, error);
        // The author cancelled, so no message is shown.
        if (result == kxSPEECH_CANCELLED)
            return;
        if (result == kxSPEECH_FAILED) {
            const wxTTSHandler* engine = KXTextToSpeech::Instance().GetCurrentHandler();
            wxLogMessage("Converting CC to audio: can't speak text. Error code: %d (%s)", -1,
                         engine ? engine->GetLastError() : wxString());
            ui.Message(failure, "Pellora", wxOK | wxCENTRE, this);
            return;
        }
        if (result == kxSPEECH_UNREADABLE) {
            wxLogMessage("%s", error);
            ui.Message(failure, "Pellora", wxOK | wxCENTRE, this);
            return;
        }
    }
    ui.StepTaskProgress(50, wxString());

    const KXSpeechOutput output = kxGetSpeechOutput(project);
    CKXMediaConverter converter;
    if (!speech.StartJoin(converter, output)) {
        const wxString error = converter.GetLastError();
        converter.Reset();
        ui.Message(error, "Pellora", wxOK | wxCENTRE, this);
        return;
    }
    // The converter's own progress fills the upper half: 60 from it shows as 80.
    const int joined = kxRunConversion(
        converter, [&ui](int progress) { return ui.StepTaskProgress(50 + progress / 2, wxString()); });
    // The error text is fetched before Reset, while the converter still holds it.
    const wxString joinError = converter.GetLastError();
    converter.Reset();
    if (joined == kxSPEECH_CANCELLED)
        return;
    if (joined == kxSPEECH_FAILED) {
        ui.Message(joinError, "Pellora", wxOK | wxCENTRE, this);
        return;
    }
    ui.StepTaskProgress(100, wxString());

    // The joined file is the panel's now: deleted with its last handle unless OK stores it.
    m_generatedFile = CKXResourceFile(speech.TakeTarget(), false);
    // These nodes match what was spoken. They are stored with the resource on OK, and compared
    // with the table below.
    spoken.SaveNodes(m_generatedNodes);
    m_generated = true;
    m_generatedName = kxSpeechResourceName(spoken.GetNodes().front()->text);
    // The first caption's gap becomes the audio control's start time: a gap of 1500 makes the
    // narration start at 1500 on the slide.
    m_generatedStart = spoken.GetNodes().front()->gap;
    EnableNarrationControls(true);
    m_generate->SetLabel(_("Update Audio"));
    {
        wxLogNull quiet;
        CKXMediaReader reader;
        m_duration->SetLabel(reader.Open(m_generatedFile.GetFileName()) ? ClockText(wxInt64(reader.GetDuration()))
                                                                          : wxString("00:00:00"));
    }
    // A caption whose voice is not installed was spoken in the default voice, without a word.

    if (!kxSameCaptionNodes(m_generatedNodes, tableNodes) &&
        kxAskExtendToAudio(_("Always do this from now on"), this) == wxID_YES)
        TableFromJSON(m_generatedNodes);
}

// Compares the table with the caption's saved nodes and adds the caption change first, then the
// narration. Audio generated without a caption change still makes a command, under its own name.
void CKXClosedCaptionPanel::SubmitChanges()
{
    StoreEditorText();
    wxJSONValue nodes;
    if (!TableToJSON(nodes)) {
        kxGetDocumentUI().Message(_("Invalid caption data"), "Pellora", wxOK | wxCENTRE, this);
        return;
    }
    if (!m_document || !m_document->GetProject() || !m_caption || !m_caption->GetSlide())
        return;
    wxJSONValue current;
    m_caption->SaveNodes(current);
    const bool changed = !kxSameCaptionNodes(current, nodes);
    if (!changed && !m_generated)
        return;
    auto command = std::make_unique<KXCommand>(
        m_document, true, changed ? _("Change Closed Captions") : _("Closed Captions To Audio"), nullptr);
    if (changed) {
        auto replace = std::make_unique<KXClosedCaptionCmdAction>(kxCAPTION_CMD_NODES, false);
        replace->AddClosedCaptionParam(m_caption, false);
        replace->AddJSONParam(nodes);
        command->AddAction(std::move(replace));
    }
    if (m_generated)
        AddNarrationActions(*command);
    // The narration part may have added nothing, for example when its file could not be read, so
    // an empty command is not submitted.
    if (!command->GetActions().empty())
        m_document->SubmitCommand(std::move(command));
}

// Deletes the slide's old caption narration, then stores the generated file as a resource and
// inserts an audio control that plays it. Expects SubmitChanges to have checked the document,
// project, caption and slide.
void CKXClosedCaptionPanel::AddNarrationActions(KXCommand& command)
{
    CKXSlide* slide = m_caption->GetSlide();
    CKXProject* project = m_document->GetProject();
    KXControlPtrList old;
    auto released = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_REMOVE_RESOURCES, false);
    for (CKXControl* audio : slide->GetControlsByKind(kxCONTROL_AUDIO)) {
        if (!IsCaptionNarration(audio->GetResource()))
            continue;
        old.push_back(audio);
        // A count of 1 means this control is the resource's only user, so it can go too. With a
        // count of 2 something else still uses it and it stays.
        if (audio->GetResource()->GetRefCount() == 1)
            released->AddResourceItemParam(audio->GetResource(), false);
    }
    if (!old.empty()) {
        // Controls are deleted before their resources are removed, so none is left pointing at a
        // removed resource.
        command.AddDeleteControlsActions(old, slide, false);
        command.AddAction(std::move(released));
    }

    // The player and the panel let go of the file before it is read and added by path. The panel
    // opens it again on both ways out.
    m_player->Close();
    m_generatedFile.Close();
    const wxString path = m_generatedFile.GetFileName();
    CKXMediaReader reader;
    if (!reader.Open(path) || !reader.HasAudio()) {
        wxLogMessage("%s", reader.GetLastError());
        m_generatedFile.Open();
        return;
    }
    auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_AUDIO, kxRESOURCE_CAPTION_SPEECH);
    item->SetName(m_generatedName);
    item->SetFormat(kxGetFileExt(path).Lower());
    item->SetDuration(static_cast<wxInt64>(reader.GetDuration()));
    reader.Close();
    // Together with the subtype, this link lets IsCaptionNarration find the item the next time the
    // editor opens.
    item->SetTTSLink(-1);
    item->SetTTSData(m_generatedNodes);
    CKXResourcesTableMan* table = project->GetResourcesTable();
    // The item is released only after the table has accepted it; if AddItem fails, the unique_ptr
    // deletes it and no control is inserted.
    if (table && table->AddItem(item.get(), path, false)) {
        CKXResourceItemInfo* stored = item.release(); // the table's now
        auto added = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
        added->AddResourceItemParam(stored, false);
        command.AddAction(std::move(added));
        auto audio = std::make_unique<CKXControlAudio>(project);
        audio->SetStartTime(m_generatedStart);
        audio->SetDuration(kxDURATION_MEDIA);
        audio->SetResource(stored);
        auto insert = std::make_unique<KXCommandAction>(kxCMD_INSERT_CONTROL, false);
        insert->AddControlParam(audio.release(), true);
        insert->AddLongParam(-1);
        insert->AddSlideParam(slide, false);
        command.AddAction(std::move(insert));
    }
    m_generatedFile.Open();
}
