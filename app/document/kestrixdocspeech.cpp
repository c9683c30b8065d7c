// Spoken audio made from an object's text: the speech engine writes a WAV in the background,
// the media converter turns it into the project's audio format, and one "Text to Audio"
// command attaches it to the object or places an audio object beside it.
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <wx/filefn.h>
#include <wx/intl.h>

#include "app/commands/kxcommand.h"
#include "app/commands/kxcontrolcmdaction.h"
#include "app/commands/kxprojectcmdaction.h"
#include "app/document/kestrixdoc.h"
#include "app/document/kxdocumentui.h"
#include "app/document/kxspeech.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "media/kxmediaconverter.h"
#include "media/kxmediaformat.h"
#include "media/kxmediareader.h"
#include "media/kxmediasettings.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourcestable.h"

namespace {

constexpr const char* kExtendDoNextKey = "confirmation.extend_to_match_audio_duration.dofornexttime";
constexpr const char* kExtendSelectionKey = "confirmation.extend_to_match_audio_duration.selection";
// Polling interval of the speech engine and the converter: the GUI thread sleeps between
// looks instead of spinning.
constexpr auto kSpeechPoll = std::chrono::milliseconds(30);

void SpeechRemoveFile(const wxString& path)
{
    if (!path.empty() && wxFileExists(path))
        wxRemoveFile(path);
}

} // namespace

KXSpeechOutput kxGetSpeechOutput(CKXProject* project)
{
    CKXAudioOptions options;
    options.ReadFromConfig(project ? project->GetConfigsTable() : nullptr);
    KXSpeechOutput output;
    output.extension = kxGetMediaFormatText(options.GetFormatKey());
    output.settings.SetUnspecified();
    output.settings.audioCodec = options.GetCodec();
    output.settings.sampleRate = options.GetSampleRate();
    output.settings.channels = options.GetChannels();
    output.settings.sampleFormat = options.GetSampleFormat();
    output.settings.videoCodec = 0;
    output.settings.audioParams["bit_rate"] = wxVariant(static_cast<long>(options.GetBitRate()));
    return output;
}

// Blocks the caller until the engine is done, calling keepGoing about every 30 ms; a false from it
// cancels. kxSPEECH_DONE means that the engine reported success and the file exists, so success
// without a file counts as failed.
int kxSpeakToWav(const KXTTSSettings& settings, const wxString& text, const wxString& path,
                 const std::function<bool()>& keepGoing)
{
    wxTextToSpeech& engine = settings.target ? *settings.target : KXTextToSpeech::Instance();
    engine.SetProperty("Simplify punctuation", true);
    engine.SetProperty("Input format", wxString("Text"));
    // The engine writes the file on a thread of ours; the GUI thread polls it, asleep
    // between looks.
    std::future<bool> speech =
        std::async(std::launch::async, [&engine, text, path] { return engine.SpeakToFile(text, path); });
    while (speech.wait_for(kSpeechPoll) != std::future_status::ready) {
        if (!keepGoing()) {
            // The wait comes between stopping and removing: the worker uses the engine by
            // reference and may still be writing the file until its call returns.
            engine.Stop();
            speech.wait();
            SpeechRemoveFile(path);
            return kxSPEECH_CANCELLED;
        }
    }
    return speech.get() && wxFileExists(path) ? kxSPEECH_DONE : kxSPEECH_FAILED;
}

// Expects a conversion already started with ConvertFile: an idle converter falls straight through
// to the error check, where an empty error text alone means success. Resetting the converter and
// removing the files is left to the caller, whatever the result.
int kxRunConversion(CKXMediaConverter& converter, const std::function<bool(int)>& keepGoing)
{
    while (converter.GetState() != CKXMediaConverter::kIdle) {
        if (!keepGoing(converter.GetProgress())) {
            converter.StopThread();
            return kxSPEECH_CANCELLED;
        }
        std::this_thread::sleep_for(kSpeechPoll);
    }
    return converter.GetLastError().empty() ? kxSPEECH_DONE : kxSPEECH_FAILED;
}

// Names stay within 32 characters: a text of 32 is used whole, one of 33 keeps its first 29 and
// gets three dots, again 32.
wxString kxSpeechResourceName(const wxString& text)
{
    return text.length() > 32 ? text.Left(29) + "..." : text;
}

// Speaks, converts, stores the resource, then builds the command and submits it. With attached the
// object itself takes the speech; otherwise a new audio object is placed beside it and the earlier
// ones made for it are deleted. Until AddItem the resources table is untouched, so the early
// returns before it have only temporary files to clear.
bool CKestrixDoc::ConvertObjectTextToAudio(CKXControl* object, bool attached, const KXTTSSettings& settings,
                                           const wxString& text)
{
    if (!m_project || !object)
        return false;
    CKXSlide* slide = m_project->GetCurrentSlide();
    if (!slide)
        return false;
    if (attached && object->GetParent() && object->GetStartTime() >= 0 && object->GetKind() != kxCONTROL_BUTTON)
        return false;
    StopNarrationRecording(false, false);

    settings.ApplySettings();
    KXDocumentUI& ui = kxGetDocumentUI();
    wxWindow* frame = GetProjectFrame();
    ui.BeginTaskProgress(_("Generating audio..."), frame);
    struct ProgressCloser
    {
        // Ends the progress on every way out below. The final return submits the command before
        // this destructor runs, so the progress ends only after the command has been executed.
        KXDocumentUI& ui;
        ~ProgressCloser() { ui.EndTaskProgress(); }
    } closer{ui};

    const wxString wav = kxCreateTempFileName("wav");
    ui.StepTaskProgress(10, wxString());
    // kxSpeakToWav passes no progress figure, so the bar stays at 10 and the call serves to notice
    // a cancel.
    const int spoken = kxSpeakToWav(settings, text, wav, [&ui] { return ui.StepTaskProgress(10, wxString()); });
    if (spoken == kxSPEECH_CANCELLED)
        return false;
    if (spoken == kxSPEECH_FAILED) {
        SpeechRemoveFile(wav);
        ui.Message(_("Error while generating speech"), "Pellora", wxOK | wxCENTRE, frame);
        return false;
    }

    const KXSpeechOutput output = kxGetSpeechOutput(m_project.get());
    const wxString converted = kxCreateTempFileName(output.extension);
    CKXMediaConverter converter;
    converter.SetOutputSettings(output.settings);
    if (!converter.ConvertFile(wav, converted, false)) {
        const wxString error = converter.GetLastError();
        converter.Reset();
        SpeechRemoveFile(wav);
        SpeechRemoveFile(converted);
        ui.Message(error, "Pellora", wxOK | wxCENTRE, frame);
        return false;
    }
    // The conversion fills the bar from 10 to 99: a converter progress of 50 gives 10 + 44 = 54 in
    // whole numbers, 100 gives 99.
    const int done =
        kxRunConversion(converter, [&ui](int progress) { return ui.StepTaskProgress(10 + progress * 89 / 100, wxString()); });
    converter.Reset();
    SpeechRemoveFile(wav);
    if (done != kxSPEECH_DONE) {
        SpeechRemoveFile(converted);
        return false;
    }
    ui.StepTaskProgress(99, wxString());

    CKXMediaReader reader;
    if (!reader.Open(converted) || !reader.HasAudio()) {
        SpeechRemoveFile(converted);
        return false;
    }
    auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_AUDIO, kxRESOURCE_SPEECH);
    item->SetName(kxSpeechResourceName(text));
    item->SetFormat(kxGetFileExt(converted).Lower());
    item->SetDuration(static_cast<wxInt64>(reader.GetDuration()));
    reader.Close();
    item->SetTTSLink(object->GetId());
    wxJSONValue data(wxJSONTYPE_OBJECT);
    data["text"] = text;
    data["voice"] = settings.voiceName;
    data["volume"] = settings.volume;
    data["speed"] = settings.speed;
    data["pitch"] = settings.pitch;
    item->SetTTSData(data);

    auto command = std::make_unique<KXCommand>(this, true, _("Text to Audio"), nullptr);
    CKXResourcesTableMan* table = m_project->GetResourcesTable();
    // The item stays owned here until the table accepts it: on failure the unique_ptr frees it, on
    // success release gives it up. The temporary file is removed either way.
    const bool stored = table && table->AddItem(item.get(), converted, false);
    SpeechRemoveFile(converted);
    if (!stored)
        return false;
    CKXResourceItemInfo* speech = item.release(); // the table's now
    // The item is already in the table, so this action is created as applied and its first Do
    // touches only the change marks. The actions added below are created unapplied and do their
    // work when the command is submitted.
    auto added = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
    added->AddResourceItemParam(speech, false);
    command->AddAction(std::move(added));

    // Limits what may be replaced to speech linked to this object; other audio stays in the
    // project.
    auto ownsSpeech = [object](const CKXResourceItemInfo* res) {
        return res && res->GetSubType() == kxRESOURCE_SPEECH && res->IsTTSLinkedTo(object->GetId());
    };
    // Nothing in the command has run yet, so this is still the audio the object had, and the
    // reference counts read below are those from before the exchange.
    CKXResourceItemInfo* before = object->GetResource();
    if (attached) {
        auto use = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_RESOURCE, false);
        use->AddControlParam(object, false);
        use->AddResourceItemParam(speech, false);
        command->AddAction(std::move(use));
        // A count of 1 is the object's own use, which the exchange ends. The removal follows the
        // exchange, so the old resource is out of use when it goes; undo runs backwards and
        // restores the resource first, then the object's use of it.
        if (before && before->GetRefCount() == 1 && ownsSpeech(before)) {
            auto removed = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_REMOVE_RESOURCES, false);
            removed->AddResourceItemParam(before, false);
            command->AddAction(std::move(removed));
        }
    } else {
        KXControlPtrList old;
        auto removed = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_REMOVE_RESOURCES, false);
        bool anyRemoved = false;
        for (CKXControl* audio : slide->GetControls()) {
            if (audio->GetKind() != kxCONTROL_AUDIO || !ownsSpeech(audio->GetResource()))
                continue;
            old.push_back(audio);
            if (audio->GetResource()->GetRefCount() == 1) {
                removed->AddResourceItemParam(audio->GetResource(), false);
                anyRemoved = true;
            }
        }
        // The objects go before their resources. A removal action that received no resource is
        // dropped by its unique_ptr instead of joining the command empty.
        if (!old.empty()) {
            command->AddDeleteControlsActions(old, slide, false);
            if (anyRemoved)
                command->AddAction(std::move(removed));
        }
        auto audio = std::make_unique<CKXControlAudio>(m_project.get());
        audio->SetStartTime(std::max(object->GetStartTime(), 0));
        const wxRect rect = object->GetRect();
        wxRect place = audio->GetRect();
        // Five units past the object's last column, level with its top: x 100 and width 50 end at
        // 149, so the audio object starts at 154.
        place.SetPosition(wxPoint(rect.x + rect.width - 1 + 5, rect.y));
        audio->SetRect(place);
        audio->SetResource(speech);
        command->AddInsertControlAction(audio.release(), slide, nullptr);
    }

    // The object's stored length, with "as long as its media" taken from the audio it had.
    wxInt64 length = object->GetDuration(kxDURATION_STORED);
    if (length == kxDURATION_MEDIA)
        length = before ? before->GetDuration() : 0;
    // With a length of 3000, speech of 4500 leads on to the extension and speech of 3000 does not;
    // shorter speech never shrinks the object.
    if (speech->GetDuration() > length) {
        CKXConfigsTableMan* store = KXConfig::Get()->GetConfigTable();
        bool always = store && store->GetBool(kExtendDoNextKey, false);
        long selection = store ? store->GetLong(kExtendSelectionKey, wxID_YES) : wxID_YES;
        // A remembered answer is used without asking, No as well as Yes. Without a settings table
        // the question comes each time and nothing is kept.
        if (!always) {
            selection = ui.AskWithCheckBox(_("Do you want to extend the object duration to match the new audio?"),
                                           _("Always do this from now on"), always, frame);
            if (store) {
                store->SetLong(kExtendSelectionKey, selection);
                store->SetBool(kExtendDoNextKey, always);
            }
        }
        if (selection == wxID_YES) {
            // Part of the same command, so one undo takes back the speech and the longer duration
            // together.
            auto extend = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_DURATION, false);
            extend->AddControlParam(object, false);
            extend->AddLongParam(static_cast<long>(speech->GetDuration()));
            command->AddAction(std::move(extend));
        }
    }
    ui.StepTaskProgress(100, wxString());
    return SubmitCommand(std::move(command));
}
