// Spoken audio made from an object's text: the speech engine writes a WAV in the background,
// the media converter turns it into the project's audio format, and one "Text to Audio"
// command attaches it to the object or places an audio object beside it.
#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxtrackcmdaction.h"
#include "document/kestrixdoc.h"
#include "document/kxdocumentui.h"
#include "document/kxcaptionspeech.h"
#include "document/kxspeech.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "media/kxcomplexmediareader.h"
#include "media/kxmediaconverter.h"
#include "media/kxmediaformat.h"
#include "media/kxmediareader.h"
#include "media/kxmediasettings.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "platform/tts/kxttshtml.h"

namespace {

// This key and the next work as a pair: this one holds whether the question may be skipped, the
// other holds the answer to reuse when it is.
constexpr const char* kExtendDoNextKey = "confirmation.extend_to_match_audio_duration.dofornexttime";
constexpr const char* kExtendSelectionKey = "confirmation.extend_to_match_audio_duration.selection";
// Polling interval of the speech engine: the GUI thread sleeps between looks instead of
// spinning.
constexpr auto kSpeechPoll = std::chrono::milliseconds(30);

// An empty path or a file that was never written is ignored, so error paths can call this without
// tracking how far the work got.
void SpeechRemoveFile(const wxString& path)
{
    if (!path.empty() && wxFileExists(path))
        wxRemoveFile(path);
}

} // namespace

// Without a project the options are read with a null table, so callers still get an extension and
// settings back.
KXSpeechOutput kxGetSpeechOutput(CKXProject* project)
{
    CKXAudioOptions options;
    options.ReadFromConfig(project ? project->GetConfigsTable() : nullptr);
    KXSpeechOutput output;
    output.extension = kxGetMediaFormatText(options.GetFormatKey());
    // Must come before the assignments below: it puts the whole structure into its unspecified
    // state, and only the fields set afterwards carry a choice from the options.
    output.settings.SetUnspecified();
    output.settings.audioCodec = options.GetCodec();
    output.settings.sampleRate = options.GetSampleRate();
    output.settings.channels = options.GetChannels();
    output.settings.sampleFormat = options.GetSampleFormat();
    output.settings.videoCodec = 0;
    output.settings.audioParams["bit_rate"] = wxVariant(static_cast<long>(options.GetBitRate()));
    return output;
}

// Blocks the caller until the speech is written, fails or is cancelled, calling keepGoing about
// every 30 ms. A target in the settings wins over the shared engine. Only a cancelled run deletes
// its file here; after kxSPEECH_FAILED the caller has to remove whatever was left at path.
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
            engine.Stop();
            // Stop only asks the engine to end. The wait is needed before the file is removed,
            // because the worker may still be writing to it.
            speech.wait();
            SpeechRemoveFile(path);
            return kxSPEECH_CANCELLED;
        }
    }
    // Success needs both a true result and a file on disk; an engine that reports success but
    // leaves no file counts as failed.
    return speech.get() && wxFileExists(path) ? kxSPEECH_DONE : kxSPEECH_FAILED;
}

// Expects a conversion that has already been started; on an idle converter it returns at once with
// a result based on the last error. It neither resets the converter nor deletes the target, so
// callers do both, and must read GetLastError before they call Reset.
int kxRunConversion(CKXMediaConverter& converter, const std::function<bool(int)>& keepGoing,
                    std::chrono::milliseconds poll)
{
    while (converter.GetState() != CKXMediaConverter::kIdle) {
        if (!keepGoing(converter.GetProgress())) {
            converter.StopThread();
            return kxSPEECH_CANCELLED;
        }
        std::this_thread::sleep_for(poll);
    }
    return converter.GetLastError().empty() ? kxSPEECH_DONE : kxSPEECH_FAILED;
}

// Names have at most 32 characters: a text of 32 stays whole, while one of 33 becomes its first 29
// characters plus three dots.
wxString kxSpeechResourceName(const wxString& text)
{
    return text.length() > 32 ? text.Left(29) + "..." : text;
}

// With the "do next time" flag set, the saved answer is returned without a dialog, and that may be
// a saved No. Without a config table the question is asked each time with Yes as the preset, and
// nothing is saved. Every answer other than wxID_YES comes back as wxID_NO.
int kxAskExtendToAudio(const wxString& check, wxWindow* parent)
{
    CKXConfigsTableMan* store = KXConfig::Get() ? KXConfig::Get()->GetConfigTable() : nullptr;
    bool always = store && store->GetBool(kExtendDoNextKey, false);
    long selection = store ? store->GetLong(kExtendSelectionKey, wxID_YES) : wxID_YES;
    if (!always) {
        selection = kxGetDocumentUI().AskWithCheckBox(
            _("Do you want to extend the object duration to match the new audio?"), check, always, parent);
        if (store) {
            store->SetLong(kExtendSelectionKey, selection);
            store->SetBool(kExtendDoNextKey, always);
        }
    }
    return selection == wxID_YES ? wxID_YES : wxID_NO;
}

void kxAddExtendToAudio(KXCommand& command, CKXControl* object, wxInt64 length, wxInt64 audio, const wxString& check,
                        wxWindow* parent)
{
    // Equal lengths need no action either: an object of 5000 with audio of 5000 raises no
    // question, while one of 3000 does and is set to 5000 on Yes.
    if (!object || audio <= length)
        return;
    const int selection = kxAskExtendToAudio(check, parent);
    if (selection != wxID_YES)
        return;
    auto extend = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_DURATION, false);
    extend->AddControlParam(object, false);
    extend->AddLongParam(static_cast<long>(audio));
    command.AddAction(std::move(extend));
}

// Text made only of spaces, tabs and line breaks is refused. Attaching is also refused for an
// object that has a parent and a start time of zero or more, unless it is a button; placing a
// separate audio object has no such limit.
bool CKestrixDoc::CanConvertObjectTextToAudio(const CKXControl* object, bool attached, const wxString& text)
{
    if (!object || text.find_first_not_of(" \t\r\n") == wxString::npos)
        return false;
    return !(attached && object->GetParent() && object->GetStartTime() >= 0 && object->GetKind() != kxCONTROL_BUTTON);
}

// Runs speech, conversion, storing and command building in sequence on the calling thread. The
// document's objects are changed only through the command submitted at the end, so a cancel or
// failure before that leaves them as they were. Returns false for a cancel as well as for an
// error.
bool CKestrixDoc::ConvertObjectTextToAudio(CKXControl* object, bool attached, const KXTTSSettings& settings,
                                           const wxString& text)
{
    if (!m_project || !CanConvertObjectTextToAudio(object, attached, text))
        return false;
    CKXSlide* slide = m_project->GetCurrentSlide();
    if (!slide)
        return false;
    StopNarrationRecording(false, false);

    settings.ApplySettings();
    KXDocumentUI& ui = kxGetDocumentUI();
    wxWindow* frame = GetProjectFrame();
    ui.BeginTaskProgress(_("Generating audio..."), frame);
    // Ends the progress display on every return below, including the early ones, so no exit has to
    // do it by hand.
    struct ProgressCloser
    {
        KXDocumentUI& ui;
        ~ProgressCloser() { ui.EndTaskProgress(); }
    } closer{ui};

    const wxString wav = kxCreateTempFileName("wav");
    ui.StepTaskProgress(10, wxString());
    // The progress value stays at 10 while the engine speaks, since it reports no progress here;
    // the call is repeated for its return value, where false means cancel.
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
        // The message is copied before Reset so that it does not depend on what the converter
        // keeps afterwards.
        const wxString error = converter.GetLastError();
        converter.Reset();
        SpeechRemoveFile(wav);
        SpeechRemoveFile(converted);
        ui.Message(error, "Pellora", wxOK | wxCENTRE, frame);
        return false;
    }
    const int done =
        kxRunConversion(converter, [&ui](int progress) { return ui.StepTaskProgress(10 + progress * 89 / 100, wxString()); });
    converter.Reset();
    // The WAV is of no use once the converter has stopped, whatever the outcome, so it goes before
    // the result is checked.
    SpeechRemoveFile(wav);
    if (done != kxSPEECH_DONE) {
        SpeechRemoveFile(converted);
        return false;
    }
    // From here on the return value is ignored, so a cancel no longer has an effect.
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
    // The link to the object's id is what ownsSpeech looks for on a later run, so that the new
    // speech can replace this one.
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
    // The item stays in the unique_ptr until AddItem succeeds, so a refusal frees it here. The
    // temporary file is deleted straight after, so the table must be finished with it when AddItem
    // returns.
    const bool stored = table && table->AddItem(item.get(), converted, false);
    SpeechRemoveFile(converted);
    if (!stored)
        return false;
    CKXResourceItemInfo* speech = item.release(); // the table's now
    auto added = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
    added->AddResourceItemParam(speech, false);
    command->AddAction(std::move(added));

    // True only for speech generated for this very object. Imported audio, and speech linked to
    // another object, is never replaced or removed by the code below.
    auto ownsSpeech = [object](const CKXResourceItemInfo* res) {
        return res && res->GetSubType() == kxRESOURCE_SPEECH && res->IsTTSLinkedTo(object->GetId());
    };
    // Read before the command is built, because it serves twice: to decide whether the old
    // resource can go, and to give the old length of an object that lasts as long as its media.
    CKXResourceItemInfo* before = object->GetResource();
    if (attached) {
        auto use = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_RESOURCE, false);
        use->AddControlParam(object, false);
        use->AddResourceItemParam(speech, false);
        command->AddAction(std::move(use));
        // A count of 1 means this object is the last user. With a count of 2 the resource stays,
        // since something else still refers to it.
        if (before && before->GetRefCount() == 1 && ownsSpeech(before)) {
            auto removed = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_REMOVE_RESOURCES, false);
            removed->AddResourceItemParam(before, false);
            command->AddAction(std::move(removed));
        }
    } else {
        KXControlPtrList old;
        auto removed = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_REMOVE_RESOURCES, false);
        bool anyRemoved = false;
        // Looks for audio objects placed by earlier runs for this object, on the current slide
        // only. They are collected first and deleted with one call after the loop, so the list is
        // not changed while it is walked.
        for (CKXControl* audio : slide->GetControls()) {
            if (audio->GetKind() != kxCONTROL_AUDIO || !ownsSpeech(audio->GetResource()))
                continue;
            old.push_back(audio);
            if (audio->GetResource()->GetRefCount() == 1) {
                removed->AddResourceItemParam(audio->GetResource(), false);
                anyRemoved = true;
            }
        }
        // The objects are deleted before their resources are removed, so no action takes away a
        // resource that an object on the slide still uses.
        if (!old.empty()) {
            command->AddDeleteControlsActions(old, slide, false);
            if (anyRemoved)
                command->AddAction(std::move(removed));
        }
        auto audio = std::make_unique<CKXControlAudio>(m_project.get());
        // A negative start time is not a real position on the timeline, so the audio then starts
        // at 0.
        audio->SetStartTime(std::max(object->GetStartTime(), 0));
        const wxRect rect = object->GetRect();
        wxRect place = audio->GetRect();
        // Puts the audio 5 pixels past the object's last column, level with its top: x 100 and
        // width 50 give 100 + 50 - 1 + 5 = 154. The audio keeps its own default size.
        place.SetPosition(wxPoint(rect.x + rect.width - 1 + 5, rect.y));
        audio->SetRect(place);
        audio->SetResource(speech);
        command->AddInsertControlAction(audio.release(), slide, nullptr);
    }

    // The object's length as the user sees it: "as long as its media" is the audio it had,
    // "until the slide ends" the time left on the slide. Extending never shortens it.
    wxInt64 length = object->GetDuration(kxDURATION_STORED);
    if (length == kxDURATION_MEDIA)
        length = before ? before->GetDuration() : 0;
    else if (length == kxDURATION_SLIDE_END)
        length = object->GetDuration(kxDURATION_RESOLVE_SLIDE);
    kxAddExtendToAudio(*command, object, length, speech->GetDuration(), _("Always do this from now on"), frame);
    ui.StepTaskProgress(100, wxString());
    return SubmitCommand(std::move(command));
}

// Turns the captions of each slide into one audio object, with all slides in a single command. An
// abort stops the loop but does not discard the command: slides completed before it are still
// submitted.
void CKestrixDoc::ConvertCaptionsToAudio(const std::vector<CKXSlide*>& slides, bool extend,
                                         const KXTTSSettings& defaults)
{
    if (!m_project || slides.empty())
        return;
    StopNarrationRecording(false, false);
    KXDocumentUI& ui = kxGetDocumentUI();
    wxWindow* frame = GetProjectFrame();
    const KXSpeechOutput output = kxGetSpeechOutput(m_project.get());
    // A separate copy, so that a target can be filled in while the caller's defaults stay
    // unchanged; AddNode is given both.
    KXTTSSettings working = defaults;
    if (!working.target)
        working.target = &KXTextToSpeech::Instance();
    working.ApplySettings();

    ui.BeginTaskProgress(_("Generating audio..."), frame);
    auto command = std::make_unique<KXCommand>(this, true, _("Convert Closed Captions To Audio"), nullptr);
    CKXMediaConverter converter;
    auto askAbort = [&] {
        return ui.Message(_("Error while converting closed captions to audio.\nDo you want to abort?"), "Pellora",
                          wxYES_NO | wxCENTRE, frame) == wxYES;
    };
    // Those who read the log know these records by the view's command that starts the run.
    auto logError = [](const wxString& text) {
        if (wxLog::IsLevelEnabled(wxLOG_Message, wxLOG_COMPONENT))
            wxLogger(wxLOG_Message, ".\\kestrixview", __LINE__, "CKestrixView::OnEditBatchConvertCCToAudio",
                     wxLOG_COMPONENT)
                .Log("%s", text);
    };

    const int n = static_cast<int>(slides.size());
    bool abort = false;
    for (int i = 0; i < n && !abort; ++i) {
        // The step value is the slide's share of the whole: the second of four slides starts at 1
        // * 100 / 4 = 25.
        if (!ui.StepTaskProgress(i * 100 / n, wxString::Format(_("Processing slide %d/%d"), i + 1, n))) {
            abort = true;
            break;
        }
        CKXSlide* slide = slides[static_cast<size_t>(i)];
        CKXClosedCaption* own = slide ? slide->GetClosedCaption() : nullptr;
        // Skipping empty captions also guarantees that k is above zero for the division below and
        // that front() is valid further down.
        if (!own || own->GetNodes().empty())
            continue;
        // Work is done on a copy, so the slide's own caption changes only through the command's
        // caption action, and only when extend is set.
        std::unique_ptr<CKXClosedCaption> clone = own->Clone();
        KXCaptionSpeech speech;
        bool skip = false;
        const int k = static_cast<int>(clone->GetNodes().size());
        for (int j = 0; j < k && !abort && !skip; ++j) {
            // Speaking fills the first half of a slide's share and joining the second. With n = 2,
            // i = 1, k = 4 and j = 2 this is (0.25 + 1) * 100 / 2 = 62.5, cut to 62.
            const int nodeValue = static_cast<int>((j * 0.5 / k + i) * 100 / n);
            if (!ui.StepTaskProgress(nodeValue, wxString())) {
                abort = true;
                break;
            }
            wxString error;
            const int spoken =
                speech.AddNode(*clone->GetNodes()[static_cast<size_t>(j)], static_cast<size_t>(j), working, defaults,
                               [&] { return ui.StepTaskProgress(nodeValue, wxString()); }, error);
            if (spoken == kxSPEECH_DONE)
                continue;
            if (spoken == kxSPEECH_CANCELLED) {
                abort = true;
                break;
            }
            // A plain failure gets a fixed text; for any other code the message filled in by
            // AddNode is logged.
            logError(spoken == kxSPEECH_FAILED ? _("Error while start speaking text") : error);
            if (askAbort())
                abort = true;
            else
                skip = true;
        }
        if (abort || skip)
            continue;
        const bool spoken = speech.HasSpeech();
        if (spoken) {
            if (!speech.StartJoin(converter, output)) {
                logError(converter.GetLastError());
                converter.Reset();
                abort = askAbort();
                continue;
            }
            const int joined = kxRunConversion(
                converter,
                [&](int p) {
                    // The second half of the share: with n = 2, i = 1 and p = 50 this is (0.25 +
                    // 0.5 + 1) * 100 / 2 = 87.5, cut to 87.
                    return ui.StepTaskProgress(static_cast<int>((p * 0.5 / 100 + 0.5 + i) * 100 / n), wxString());
                },
                std::chrono::milliseconds(100));
            if (joined == kxSPEECH_CANCELLED) {
                converter.Reset();
                abort = true;
                break;
            }
            if (joined == kxSPEECH_FAILED)
                logError(converter.GetLastError());
            // One converter serves all slides, so it is reset after each join before the next
            // slide uses it.
            converter.Reset();
        }

        // The new audio is stored before the old goes: a slide whose new audio fails keeps
        // its old audio.
        CKXResourceItemInfo* stored = nullptr;
        if (spoken) {
            CKXMediaReader reader;
            if (!reader.Open(speech.GetTarget()) || !reader.HasAudio()) {
                logError(reader.GetLastError());
                abort = askAbort();
                continue;
            }
            auto item = std::make_unique<CKXResourceItemInfo>(kxRESOURCE_AUDIO, kxRESOURCE_CAPTION_SPEECH);
            item->SetName(kxCaptionSpeechWords(clone->GetNodes().front()->text).Left(32));
            item->SetFormat(kxGetFileExt(speech.GetTarget()).Lower());
            item->SetDuration(static_cast<wxInt64>(reader.GetDuration()));
            reader.Close();
            // The link -1 stands for the slide's captions as a whole instead of an object id. The
            // search for old audio below tests for the same value, so the two must stay in step.
            item->SetTTSLink(-1);
            wxJSONValue nodes;
            clone->SaveNodes(nodes);
            item->SetTTSData(nodes);
            CKXResourcesTableMan* table = m_project->GetResourcesTable();
            if (table && table->AddItem(item.get(), speech.GetTarget(), false))
                stored = item.release(); // the table's now
        }

        // Captions that produce no speech at all also get here: their old audio is removed and
        // nothing takes its place.
        if (stored || !spoken) {
            auto released = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_REMOVE_RESOURCES, false);
            for (CKXControl* audio : slide->GetControls()) {
                CKXResourceItemInfo* res = audio->GetResource();
                if (audio->GetKind() != kxCONTROL_AUDIO || !res || res->GetSubType() != kxRESOURCE_CAPTION_SPEECH ||
                    !res->IsTTSLinkedTo(-1))
                    continue;
                auto remove = std::make_unique<KXCommandAction>(kxCMD_REMOVE_CONTROL, false);
                remove->AddControlParam(audio, false);
                remove->AddLongParam(-1);
                remove->AddSlideParam(slide, false);
                if (audio->GetParent())
                    remove->AddControlParam(audio->GetParent(), false);
                command->AddAction(std::move(remove));
                // The resource is released only if this audio object is its last user; otherwise
                // just the object is removed.
                if (res->GetRefCount() == 1)
                    released->AddResourceItemParam(res, false);
            }
            command->AddAction(std::move(released));
        }
        if (stored) {
            auto added = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
            added->AddResourceItemParam(stored, false);
            command->AddAction(std::move(added));
            auto audio = std::make_unique<CKXControlAudio>(m_project.get());
            // The audio starts after the first caption's gap, so a gap of 500 gives a start time
            // of 500.
            audio->SetStartTime(clone->GetNodes().front()->gap);
            audio->SetDuration(kxDURATION_MEDIA);
            audio->SetResource(stored);
            auto insert = std::make_unique<KXCommandAction>(kxCMD_INSERT_CONTROL, false);
            // Ownership leaves the unique_ptr here, so the action has to take the new object over;
            // the slide passed below stays with the project.
            insert->AddControlParam(audio.release(), true);
            insert->AddLongParam(-1);
            insert->AddSlideParam(slide, false);
            command->AddAction(std::move(insert));
        }
        if (extend) {
            wxJSONValue nodes;
            clone->SaveNodes(nodes);
            auto durations = std::make_unique<KXClosedCaptionCmdAction>(kxCAPTION_CMD_NODES, false);
            durations->AddClosedCaptionParam(own, false);
            durations->AddJSONParam(nodes);
            command->AddAction(std::move(durations));
        }
    }
    if (!abort)
        ui.StepTaskProgress(100, wxString());
    ui.EndTaskProgress();
    // A run that produced no actions, for instance because no slide had captions, submits nothing.
    if (!command->GetActions().empty())
        SubmitCommand(std::move(command));
}
