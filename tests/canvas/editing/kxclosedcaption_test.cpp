// The closed caption editor on a real project document: what OK records, the text typed in the
// editor reaching its caption, the table's validation keeping the dialog open, and narration
// spoken by espeak-ng, joined by the media engine and measured with ffprobe.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/log.h>
#include <wx/spinctrl.h>
#include <wx/webview.h>

#include "canvas/editing/kxclosedcaptiondialog.h"
#include "canvas/editing/kxhtmleditor.h"
#include "commands/kxcommand.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "document/kxspeech.h"
#include "platform/tts/kxtts.h"
#include "media/kxmedia.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/canvas/canvastestutil.h"
#include "tests/document/doctestutil.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/wxguienv.h"

namespace {

// Keeps the media engine running for the whole test program. A fatal failure while it starts makes
// googletest skip the tests.
class MediaEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // A logged line would wait in a message box for a click nobody makes.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        ASSERT_TRUE(KXMedia_Initialize());
    }
    void TearDown() override { KXMedia_UnInitialize(); }
};

// Googletest owns both environments, sets them up in the order they are registered and tears them
// down in reverse. The toolkit is therefore up before the media engine starts and goes down after
// it.
const auto* const kGui = testing::AddGlobalTestEnvironment(new canvastest::GuiEnvironment);
const auto* const kMedia = testing::AddGlobalTestEnvironment(new MediaEnvironment);

// An engine that keeps what it is asked to say instead of saying it.
class RecordingVoice : public wxTTSHandler
{
public:
    // Keeps a reference to the caller's vector, which must be alive whenever Speak is called.
    explicit RecordingVoice(std::vector<wxString>& heard) : m_heard(heard) {}
    wxString GetId() const override { return "recorder"; }
    bool GetVoices(wxArrayString& voices) override
    {
        voices.push_back("Recorder");
        return true;
    }
    bool HasCapability(int) const override { return true; }
    // Accepts its own name alone, so a caption reaches this engine by naming "Recorder" as its
    // voice.
    bool SetVoice(const wxString& name) override { return name == "Recorder"; }
    wxString GetVoice() const override { return "Recorder"; }
    void SetSpeed(int) override {}
    void SetVolume(int) override {}
    void SetPitch(int) override {}
    // The getters return fixed numbers whatever the setters were given.
    int GetSpeed() const override { return 45; }
    int GetVolume() const override { return 90; }
    int GetPitch() const override { return 50; }
    void SetProperty(const wxString&, bool) override {}
    void SetProperty(const wxString&, const wxString&) override {}
    bool Speak(const wxString& text, int, const wxString&) override
    {
        m_heard.push_back(text);
        return true;
    }
    // Speech counts as finished at once, so nothing has to wait for sound.
    bool IsSpeaking() const override { return false; }
    bool Stop() override { return true; }
    // Writing a file fails by design; this engine serves the Speak button, not the making of
    // narration.
    bool SpeakToFile(const wxString&, const wxString&) override { return false; }
    wxString GetLastError() const override { return wxString(); }

private:
    std::vector<wxString>& m_heard;
};

// Opens a new project for each test and runs the caption editor over the captions of its current
// slide. Tests fill m_captions first, pass a script to RunEditor, and afterwards look at the undo
// history and the slide.
class CaptionEditor : public kxtest::DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_doc = NewDocument();
        ASSERT_TRUE(m_doc->OnOpenDocument(kxtest::P(MakeProject("captions.lwproj", "AB"))));
        m_slide = m_doc->GetProject()->GetCurrentSlide();
        m_captions = m_slide->GetClosedCaption();
    }
    void TearDown() override
    {
        // The document goes before the speech engines and before the base fixture it was made
        // with. From here on m_slide and m_captions point to nothing.
        m_doc.reset();
        KXTextToSpeech::Shutdown();
        DocumentTest::TearDown();
    }

    // Runs the editor modally; script drives its panel from inside the loop.
    int RunEditor(const std::function<void(CKXClosedCaptionDialog&)>& script, CKXClosedCaption* captions = nullptr)
    {
        // Without captions of its own a test edits the slide's. The dialog lives on the stack, so
        // its panel and editor must not be used after RunEditor returns.
        CKXClosedCaptionDialog dialog(m_doc.get(), captions ? captions : m_captions, nullptr, wxID_ANY,
                                      "Closed Caption Editor");
        // The script has to be in place before ShowModal, which blocks until the dialog closes.
        // Whatever the script leaves open is ended with Cancel, so a result of wxID_OK proves that
        // the dialog accepted OK. A failed ASSERT in a script leaves just that script, and the
        // dialog is still closed.
        m_watch.script = [&](wxDialog*) {
            script(dialog);
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        };
        return dialog.ShowModal();
    }
    // Sends the button's event directly, so the OK handling is over when this returns and the
    // caller can ask at once whether the dialog is still modal.
    static void PressOK(wxDialog& dialog)
    {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.ProcessWindowEvent(ok);
    }
    // What a click on a row of the table sends.
    static void ClickRow(CKXClosedCaptionPanel& panel, unsigned row)
    {
        wxDataViewListCtrl* table = panel.GetTable();
        table->UnselectAll();
        table->SelectRow(row);
        // The event is sent by hand so that the panel has dealt with the new selection before
        // ClickRow returns. UnselectAll beforehand makes the row the sole selected one.
        wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, table, table->RowToItem(int(row)));
        table->ProcessWindowEvent(event);
    }
    // Counts the commands the history holds. Undo leaves its command in that list, so the count
    // does not fall after an undo.
    size_t Steps() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }
    KXCommand* LastStep() const
    {
        // The command most recently done and not undone, or null if there is none.
        return static_cast<KXCommand*>(m_doc->GetCommandProcessor()->GetCurrentCommand());
    }
    std::vector<CKXControl*> Narration() const
    {
        // Picks the slide's audio objects whose resource is marked as caption speech, passing over
        // audio without a resource. The pointers still belong to the slide.
        std::vector<CKXControl*> found;
        for (CKXControl* audio : m_slide->GetControlsByKind(kxCONTROL_AUDIO))
            if (audio->GetResource() && audio->GetResource()->GetSubType() == kxRESOURCE_CAPTION_SPEECH)
                found.push_back(audio);
        return found;
    }
    static double ProbeMs(const wxString& path)
    {
        // Turns ffprobe's seconds into milliseconds, "1.25" into 1250. Without a duration the
        // result is -1, which no real length comes near.
        auto format = mediatest::ProbeFormat(path.utf8_string());
        return format.count("duration") ? std::atof(format["duration"].c_str()) * 1000.0 : -1.0;
    }
    // The words spoken alone at the captions' speed and volume, as ffprobe measures them.
    double SpokenMs(const wxString& text)
    {
        // Each call writes the same file again, so it is measured before returning.
        const wxString wav = (m_dir / "alone.wav").string();
        KXTTSSettings settings;
        settings.target = &KXTextToSpeech::Instance();
        settings.ApplySettings();
        EXPECT_EQ(kxSpeakToWav(settings, text, wav, [] { return true; }), kxSPEECH_DONE);
        return ProbeMs(wav);
    }

    std::unique_ptr<CKestrixDoc> m_doc;
    // Both pointers are borrowed from the open document.
    CKXSlide* m_slide = nullptr;
    CKXClosedCaption* m_captions = nullptr;
    kxtest::DialogWatch m_watch;
};

TEST_F(CaptionEditor, OkRecordsOnlyChangedCaptionsAndTypedTextReachesItsRowFirst)
{
    // AddNode takes the gap before the caption and then its length. Bravo's 500 follows Alpha's
    // end at 1000, hence the 1500 in its row.
    m_captions->AddNode("Alpha", 0, 1000, -1);
    m_captions->AddNode("Bravo", 500, 1000, -1);
    EXPECT_EQ(RunEditor([&](CKXClosedCaptionDialog& dialog) {
                  CKXClosedCaptionPanel& panel = *dialog.GetPanel();
                  ASSERT_EQ(panel.GetRows().size(), 2u);
                  EXPECT_EQ(panel.GetRows()[1].start, "1500");
                  EXPECT_EQ(panel.GetStatus(), "Status: OK");
                  PressOK(dialog);
              }),
              wxID_OK);
    // OK on untouched captions closes the dialog without leaving an undo step.
    EXPECT_EQ(Steps(), 0u);

    EXPECT_EQ(RunEditor([&](CKXClosedCaptionDialog& dialog) {
                  CKXClosedCaptionPanel& panel = *dialog.GetPanel();
                  // The first row is selected and its text is in the editor; new words
                  // replace it, and clicking the next row must not lose them.
                  panel.GetEditor()->EditSelectAll();
                  panel.GetEditor()->EditInsertHTML("Changed <b>words</b>");
                  ClickRow(panel, 1);
                  // The row holds the editor's HTML, not its plain text.
                  EXPECT_EQ(panel.GetRows()[0].text, "Changed <b>words</b>");
                  PressOK(dialog);
              }),
              wxID_OK);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(LastStep()->GetName(), "Change Closed Captions");
    ASSERT_EQ(LastStep()->GetActions().size(), 1u);
    EXPECT_EQ(LastStep()->GetActions().front()->GetCode(), 10002);
    EXPECT_EQ(m_captions->GetNodeText(0), "Changed <b>words</b>");
    // The stored value is still the gap of 500, not the 1500 shown in the table, so writing the
    // captions back did not shift the second one.
    EXPECT_EQ(m_captions->GetNodeStartTime(1), 500);
    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    EXPECT_EQ(m_captions->GetNodeText(0), "Alpha");
}

// Once its page is there the editor is editable, spells as the settings say and holds the
// first caption.
TEST_F(CaptionEditor, TheLoadedPageIsEditableWithTheStoredSpellingAndTheFirstCaption)
{
    m_captions->AddNode("Alpha", 0, 1000, -1);
    m_captions->AddNode("Bravo", 1500, 1000, -1);
    CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
    // Has to be stored before RunEditor, which builds the editor and returns after it is closed.
    settings->SetBool("spellcheck.enable", false);
    RunEditor([&](CKXClosedCaptionDialog& dialog) {
        wxHTMLEditor* editor = dialog.GetPanel()->GetEditor();
        EXPECT_TRUE(editor->GetWebView()->IsEditable());
        EXPECT_FALSE(editor->SP_GetEnabled());
        EXPECT_EQ(editor->GetBodyInnerHTMLContent(4), "Alpha");
        EXPECT_EQ(dialog.GetPanel()->GetTable()->GetSelectedRow(), 0);
    });
    settings->SetBool("spellcheck.enable", true);
}

// The icon buttons beside the table and in the Speech Audio box keep the panel's 5-pixel
// borders, so neighbours stand 10 pixels apart.
TEST_F(CaptionEditor, IconButtonsKeepFivePixelBorders)
{
    m_captions->AddNode("Alpha", 0, 1000, -1);
    RunEditor([&](CKXClosedCaptionDialog& dialog) {
        CKXClosedCaptionPanel& panel = *dialog.GetPanel();
        // Positions are read below, so the layout must be up to date first.
        panel.Layout();
        // Searches the panel depth first for a window with this tooltip and returns the first
        // match, or null. The inner function is a std::function because it calls itself for nested
        // windows.
        const auto byTip = [&](const wxString& tip) -> wxWindow* {
            std::function<wxWindow*(wxWindow*)> find = [&](wxWindow* parent) -> wxWindow* {
                for (wxWindow* child : parent->GetChildren()) {
                    if (child->GetToolTipText() == tip)
                        return child;
                    if (wxWindow* deeper = find(child))
                        return deeper;
                }
                return nullptr;
            };
            return find(&panel);
        };
        // Each pair is in reading order, upper before lower or left before right; the other way
        // round the distance would come out negative.
        const struct
        {
            const char* first;
            const char* second;
            bool vertical;
        } pairs[] = {{"Move up", "Add new caption", true},
                     {"Add new caption", "Remove selected captions", true},
                     {"Remove selected captions", "Move down", true},
                     {"Play", "Stop playing", false},
                     {"Stop playing", "Change output volume", false}};
        for (const auto& pair : pairs) {
            wxWindow* a = byTip(pair.first);
            wxWindow* b = byTip(pair.second);
            ASSERT_NE(a, nullptr) << pair.first;
            ASSERT_NE(b, nullptr) << pair.second;
            // Screen coordinates let buttons be compared even if their parents differ.
            const wxRect ra = a->GetScreenRect();
            const wxRect rb = b->GetScreenRect();
            // GetBottom and GetRight name the last pixel inside the rectangle, hence the extra 1.
            // A button at y 0 with height 20 has its bottom at 19; with the next one at 30 the
            // distance is 30 - 19 - 1 = 10.
            EXPECT_EQ(pair.vertical ? rb.y - ra.GetBottom() - 1 : rb.x - ra.GetRight() - 1, 10)
                << pair.first << " / " << pair.second;
        }
    });
}

TEST_F(CaptionEditor, OverlappingTimesKeepTheDialogOpenWithTheRowNamed)
{
    m_captions->AddNode("Alpha", 0, 1000, -1);
    m_captions->AddNode("Bravo", 500, 1000, -1);
    // Set inside the script, because RunEditor closes the dialog right after it. It stays false,
    // and the test fails, if the script stops early.
    bool stayedOpen = false;
    RunEditor([&](CKXClosedCaptionDialog& dialog) {
        CKXClosedCaptionPanel& panel = *dialog.GetPanel();
        ClickRow(panel, 1);
        auto* start = dynamic_cast<wxSpinCtrl*>(wxWindow::FindWindowByName("starttime", &dialog));
        ASSERT_NE(start, nullptr);
        // Overlaps the first caption's end at 1000 by one millisecond. SetValue sends no event, so
        // the one a user's change would cause is sent below.
        start->SetValue(999);
        wxSpinEvent spin(wxEVT_SPINCTRL, start->GetId());
        spin.SetEventObject(start);
        start->ProcessWindowEvent(spin);
        const wxString expected =
            "Invalid data at row 2. \"Start time\" should be greater than \"End time\" of previous caption.";
        // The status names the bad row as soon as the time changes, before OK is pressed.
        EXPECT_EQ(panel.GetStatus(), "Status: " + expected);
        PressOK(dialog);
        stayedOpen = dialog.IsModal();
        // OK shows the same text once in a message, and the dialog stays open.
        ASSERT_EQ(m_ui->messages.size(), 1u);
        EXPECT_EQ(m_ui->messages[0].text, expected);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Steps(), 0u);
}

// Speak reads the editor's page out as speech text: entities decoded, each line, paragraph and
// list item a line of its own, no markup, letters beyond ASCII kept.
TEST_F(CaptionEditor, SpeakSaysThePageAsPlainLines)
{
    std::vector<wxString> heard;
    // The speech object takes ownership of the engine; the test keeps just the vector it fills.
    KXTextToSpeech::Instance().AddHandler(std::make_unique<RecordingVoice>(heard));
    m_captions->AddNode(wxString::FromUTF8("Tom &amp; Jerry<br>said <i>hi</i> &lt;3<ul><li>one</li><li>two</li></ul><p>Caf\u00e9</p>"), 0,
                        1000, -1);
    // Directs the caption to the recording engine, which knows no other voice name.
    m_captions->GetNodes()[0]->voice = "Recorder";
    RunEditor([&](CKXClosedCaptionDialog& dialog) {
        wxButton* speak = nullptr;
        // Walks the whole window tree for a button labelled "Speak"; the search does not stop at a
        // match, so the last one found would count.
        std::function<void(wxWindow*)> find = [&](wxWindow* window) {
            for (wxWindow* child : window->GetChildren()) {
                if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabel() == "Speak")
                    speak = button;
                find(child);
            }
        };
        find(&dialog);
        ASSERT_NE(speak, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, speak->GetId());
        click.SetEventObject(speak);
        speak->ProcessWindowEvent(click);
    });
    // The page is spoken in a single call, not line by line.
    ASSERT_EQ(heard.size(), 1u);
    // The br, each list item and the paragraph start a new line, while the i element vanishes
    // without splitting "said hi". The decoded "&lt;3" stays as "<3" and is not taken for markup,
    // and no line break is left at the end.
    EXPECT_EQ(heard[0], wxString::FromUTF8("Tom & Jerry\nsaid hi <3\none\ntwo\nCaf\u00e9"));
}

TEST_F(CaptionEditor, NothingToSpeakIsReportedAndNoSlideMakesNoAudio)
{
    // One caption is empty and the other has markup but no words; both count as nothing to speak.
    m_captions->AddNode("", 0, 1000, -1);
    m_captions->AddNode("<br>", 0, 1000, -1);
    RunEditor([&](CKXClosedCaptionDialog& dialog) {
        dialog.GetPanel()->GenerateTTSAudio();
        EXPECT_FALSE(dialog.GetPanel()->HasGeneratedAudio());
    });
    // A caption track that belongs to no slide. It has words, so the missing audio cannot be put
    // down to empty text.
    CKXClosedCaption loose;
    loose.AddNode("Words", 0, 1000, -1);
    RunEditor([&](CKXClosedCaptionDialog& dialog) {
        dialog.GetPanel()->GenerateTTSAudio();
        EXPECT_FALSE(dialog.GetPanel()->HasGeneratedAudio());
    }, &loose);
    // Captions of no slide: the button only stops the speech and the player.
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_EQ(m_ui->messages[0].text, "The captions have no text to speak.");
    EXPECT_TRUE(m_ui->steps.empty()); // no progress: nothing was spoken or converted
}

TEST_F(CaptionEditor, GeneratedNarrationJoinsSpeechAndGapsAndReplacesTheOldOnOk)
{
    const wxString first = "<b>Welcome</b> to the chart tutorial, beginners"; // 43 characters of words
    // The row runs from 300 to 300 + 700 = 1000. Later checks use both numbers: the end of 1000
    // stays, and the audio object starts at 300.
    m_captions->AddNode(first, 300, 700, -1);
    m_captions->AddNode("Bravo", 500, 1000, -1);
    // A voice that does not exist, to show that the caption is still spoken.
    m_captions->GetNodes()[1]->voice = "no-such-voice";
    // An older narration of the slide, made by the batch conversion.
    KXTTSSettings defaults;
    defaults.target = &KXTextToSpeech::Instance();
    // The conversion changes the document and may show messages. The step count is therefore taken
    // after it and the messages are cleared, so that later checks see the editor's work alone.
    m_doc->ConvertCaptionsToAudio({m_slide}, false, defaults);
    ASSERT_EQ(Narration().size(), 1u);
    CKXResourceItemInfo* old = Narration()[0]->GetResource();
    const size_t before = Steps();
    m_ui->messages.clear();

    m_ui->checkAnswers = {wxID_NO}; // keep the captions' own lengths
    double joined = 0;
    RunEditor([&](CKXClosedCaptionDialog& dialog) {
        CKXClosedCaptionPanel& panel = *dialog.GetPanel();
        // The panel finds the slide's present narration, which OK is going to replace.
        EXPECT_EQ(panel.FindSpeechAudio(), old);
        panel.GenerateTTSAudio();
        ASSERT_TRUE(panel.HasGeneratedAudio());
        // Measured inside the script, while the panel that knows the file still exists.
        joined = ProbeMs(panel.GetGeneratedFile());
        // Named after the caption as written, markup and all.
        EXPECT_EQ(panel.GetGeneratedName(), first.Left(29) + "...");
        EXPECT_EQ(m_ui->questions.size(), 1u);
        EXPECT_EQ(panel.GetRows()[0].end, "1000"); // answered No
        PressOK(dialog);
    });
    // The first caption's gap is not in the audio: it is where the audio object starts.
    EXPECT_NEAR(joined, SpokenMs("Welcome to the chart tutorial, beginners") + 500 + SpokenMs("Bravo"), 50.0);
    EXPECT_TRUE(m_ui->messages.empty()) << "the default voice stands in for a missing one unannounced";

    // Taking out the old narration and adding the new one is a single step, so one Undo below
    // reverts both.
    ASSERT_EQ(Steps(), before + 1);
    EXPECT_EQ(LastStep()->GetName(), "Closed Captions To Audio");
    const std::vector<CKXControl*> narration = Narration();
    ASSERT_EQ(narration.size(), 1u);
    CKXResourceItemInfo* made = narration[0]->GetResource();
    EXPECT_NE(made, old);
    EXPECT_EQ(made->GetSubType(), 0x4000);
    EXPECT_EQ(made->GetName(), "<b>Welcome</b> to the chart t...");
    EXPECT_TRUE(made->IsTTSLinkedTo(-1));
    EXPECT_EQ(narration[0]->GetStartTime(), 300);
    EXPECT_NEAR(double(made->GetDuration()), joined, 50.0);
    // One entry for each of the two captions spoken.
    EXPECT_EQ(made->GetHint()["tts_data"].Size(), 2);
    // The old resource is marked as deleted but still exists, which lets the pointer be checked
    // here and again after Undo.
    EXPECT_TRUE(old->IsDeleted());

    ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo());
    ASSERT_EQ(Narration().size(), 1u);
    // Undo brings back the very same resource object, not a copy of it.
    EXPECT_EQ(Narration()[0]->GetResource(), old);
    EXPECT_FALSE(old->IsDeleted());
}

} // namespace
