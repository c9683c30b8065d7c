// The espeak-ng layer: voices, settings, WAV files read back by ffprobe, speaking to an ALSA
// null device, and HTML turned into speech text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include "platform/tts/kxtts.h"
#include "platform/tts/kxttshtml.h"
#include "tests/support/testsupport.h"

using namespace std::chrono_literals;

namespace {

// Seconds of audio in the file as ffprobe reads them; negative when it cannot.
double ProbeSeconds(const std::filesystem::path& file)
{
    kxtest::TempDir tmp;
    const auto out = tmp / "duration.txt";
    kxtest::ChildProcess probe({"/usr/bin/ffprobe", "-v", "error", "-o", out.string(), "-show_entries",
                                "format=duration:stream=codec_name,sample_rate,channels", "-of",
                                "default=noprint_wrappers=1", file.string()});
    const auto rc = probe.Wait(60s);
    // No exit code within the 60 seconds counts as a failure, just like a code other than 0.
    if (!rc || *rc != 0)
        return -1;
    std::ifstream in(out);
    std::string line;
    double seconds = -1;
    bool pcm = false;
    while (std::getline(in, line)) {
        // rfind with position 0 matches at the start of the line only; "duration=" is 9 characters
        // long, so the number begins at index 9.
        if (line.rfind("duration=", 0) == 0)
            seconds = std::stod(line.substr(9));
        if (line == "codec_name=pcm_s16le")
            pcm = true;
    }
    // A file in another codec also gives -1, so a caller's check for a minimum length covers the
    // sample format at the same time.
    return pcm ? seconds : -1;
}

// Gives each test a wxTextToSpeech whose one handler is espeak-ng, and a directory for its output.
// Engine() reaches that handler directly, to see what calls made through m_tts did to it.
class TextToSpeech : public testing::Test
{
protected:
    void SetUp() override
    {
        m_tts.AddHandler(kxCreateEspeakHandler());
        ASSERT_EQ(m_tts.GetHandlerCount(), 1u);
    }
    wxTTSHandler* Engine() const { return m_tts.GetHandler(0); }

    wxTextToSpeech m_tts;
    kxtest::TempDir m_dir;
};

TEST_F(TextToSpeech, VoicesAreListedOnceEachAndChosenByName)
{
    EXPECT_EQ(Engine()->GetId(), "espeak-ng");
    const wxArrayString voices = m_tts.GetAvailableVoices();
    ASSERT_GT(voices.size(), 10u);
    // Index returns the first match, so a name listed twice gives the earlier position for its
    // second entry and fails there.
    for (size_t i = 0; i < voices.size(); ++i)
        EXPECT_EQ(voices.Index(voices[i]), static_cast<int>(i)) << voices[i];
    for (const int code : {kxTTS_CAP_VOICE, kxTTS_CAP_PITCH, kxTTS_CAP_SPEED, kxTTS_CAP_VOLUME})
        EXPECT_TRUE(m_tts.HasCapability(code)) << code;
    EXPECT_FALSE(m_tts.HasCapability(1));

    EXPECT_TRUE(m_tts.SetVoice(voices[3]));
    EXPECT_EQ(Engine()->GetVoice(), voices[3]);
    // An unknown voice leaves the chosen one.
    EXPECT_FALSE(m_tts.SetVoice("No Such Voice"));
    EXPECT_EQ(Engine()->GetVoice(), voices[3]);
    // An empty name is accepted and clears the choice, unlike an unknown one.
    EXPECT_TRUE(m_tts.SetVoice(wxString()));
    EXPECT_TRUE(Engine()->GetVoice().empty());
    // An unknown engine keeps the current one.
    EXPECT_FALSE(m_tts.SetEngine("sapi"));
    EXPECT_EQ(m_tts.GetCurrentHandler(), Engine());
}

TEST_F(TextToSpeech, SettingsApplyToTheEngineClamped)
{
    KXTTSSettings settings;
    EXPECT_FALSE(settings.ApplySettings()) << "no target";
    settings.target = &m_tts;
    settings.engineId = "espeak-ng";
    settings.voiceName = m_tts.GetAvailableVoices()[0];
    // Speed and volume lie outside 0 to 100 on purpose: 120 has to arrive as 100 and -5 as 0,
    // while 33 passes through unchanged.
    settings.speed = 120;
    settings.volume = -5;
    settings.pitch = 33;
    ASSERT_TRUE(settings.ApplySettings());
    EXPECT_EQ(Engine()->GetVoice(), settings.voiceName);
    EXPECT_EQ(Engine()->GetSpeed(), 100);
    EXPECT_EQ(Engine()->GetVolume(), 0);
    EXPECT_EQ(Engine()->GetPitch(), 33);
}

TEST_F(TextToSpeech, ASentenceBecomesAWavFileWhoseLengthFollowsTheSpeed)
{
    const wxString sentence = "Click the Start button, then choose Settings from the menu.";
    m_tts.SetSpeed(45);
    const auto normal = m_dir / "normal.wav";
    ASSERT_TRUE(m_tts.SpeakToFile(sentence, normal.string())) << Engine()->GetLastError();
    // The .part name must be gone once the call has succeeded.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "normal.wav.part"));
    const double normalSeconds = ProbeSeconds(normal);
    EXPECT_GT(normalSeconds, 1.0);
    EXPECT_LT(normalSeconds, 15.0);

    m_tts.SetSpeed(0);
    const auto slow = m_dir / "slow.wav";
    ASSERT_TRUE(m_tts.SpeakToFile(sentence, slow.string()));
    // Speed 0 is the slow end of the scale, not a stop: the same sentence has to last over one and
    // a half times as long as at 45. A failed probe gives -1 and fails here too.
    EXPECT_GT(ProbeSeconds(slow), normalSeconds * 1.5);

    // Volume 0 is silence of the same length.
    m_tts.SetSpeed(45);
    m_tts.SetVolume(0);
    const auto silent = m_dir / "silent.wav";
    ASSERT_TRUE(m_tts.SpeakToFile(sentence, silent.string()));
    const std::string bytes = kxtest::ReadBytes(silent);
    // The samples start after a 44-byte WAV header. The size check comes first because a file with
    // no samples would also have no byte other than zero to find.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.find_first_not_of('\0', 44), std::string::npos);
}

TEST_F(TextToSpeech, AFileThatCannotBeWrittenIsAFailureWithAReason)
{
    EXPECT_FALSE(m_tts.SpeakToFile("Hello", (m_dir / "missing" / "out.wav").string()));
    EXPECT_FALSE(Engine()->GetLastError().empty());
    // The missing parent directory must not be created on the way to the failure.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "missing"));
}

TEST_F(TextToSpeech, SpeakingRunsInTheBackgroundUntilStopped)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // ALSA is pointed at it. The null device takes the sound and discards it, so no sound card is
    // needed.
    std::ofstream(m_dir / "asound.conf") << "pcm.!default { type null }\n";
    kxtest::ScopedEnv alsa("ALSA_CONFIG_PATH", (m_dir / "asound.conf").string());

    // Forty sentences keep the speech going long enough for IsSpeaking to find it still running; a
    // short text could end before the check.
    wxString longText;
    for (int i = 0; i < 40; ++i)
        longText += "This sentence is spoken while the test waits for it to be stopped. ";
    ASSERT_TRUE(m_tts.Speak(longText, kxTTS_SPEAK_ASYNC, wxString())) << Engine()->GetLastError();
    EXPECT_TRUE(m_tts.IsSpeaking());
    // Speaking must be over by the time Stop returns, as the next line asks at once and does not
    // poll.
    EXPECT_TRUE(m_tts.Stop());
    EXPECT_FALSE(m_tts.IsSpeaking());

    // The engine is free again: a short text plays to its end on its own.
    ASSERT_TRUE(m_tts.Speak("Done.", kxTTS_SPEAK_ASYNC, wxString()));
    // Speak has returned already, so the end is polled for, up to 30 seconds. The empty error
    // afterwards tells a normal end from a failed one.
    EXPECT_TRUE(kxtest::WaitUntil([&] { return !m_tts.IsSpeaking(); }, 30s));
    EXPECT_TRUE(Engine()->GetLastError().empty());
    // A file can be made while nothing speaks, and stopping twice is harmless.
    EXPECT_TRUE(m_tts.Stop());
    EXPECT_TRUE(m_tts.SpeakToFile("Again", (m_dir / "again.wav").string()));
}

TEST(SpeechText, HtmlBecomesLinesOfPlainText)
{
    struct Case
    {
        const char* html;
        const char* text;
    };
    // Block ends and br become line breaks, and runs of white space shrink to one space, a decoded
    // &nbsp; included. &#65; and &#x42; are A and B, while unknown entities, &#0; and a lone &
    // stay as written. An unclosed tag swallows the rest of the text, and the contents of style
    // and script are dropped.
    const Case cases[] = {
        {"<p>Hello <b>world</b></p>", "Hello world"},
        {"<p>One</p><p>Two</p>", "One\nTwo"},
        {"Line<br/>next<br>last", "Line\nnext\nlast"},
        {"<ul><li>first</li><li>second</li></ul>", "first\nsecond"},
        {"Fish &amp; chips &lt;3&gt; &quot;q&quot; &#65;&#x42; &nbsp;x", "Fish & chips <3> \"q\" AB x"},
        {"unknown &bogus; and &#0; and & alone", "unknown &bogus; and &#0; and & alone"},
        {"  many \n\t spaces   here ", "many spaces here"},
        {"<style>p { color: red }</style><script>var a = '<p>';</script>Shown", "Shown"},
        {"<!-- note --><span style=\"x\">Caf\xc3\xa9</span>", "Caf\xc3\xa9"},
        {"broken <b tag never ends", "broken"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The literals hold UTF-8 bytes (\xc3\xa9 is one accented letter), so both sides are
        // converted explicitly and do not depend on the locale.
        EXPECT_EQ(kxHTMLToSpeechText(wxString::FromUTF8(c.html)), wxString::FromUTF8(c.text)) << c.html;
    }
}

TEST(SpeechText, StreamsGetTheTextAndItsSsmlForm)
{
    wxStringOutputStream ssml;
    wxStringOutputStream plain;
    wxTextOutputStream text(plain, wxEOL_NATIVE);
    ASSERT_TRUE(wxTTSTransformer::ConvertHTMLToText("<p>A &lt; B</p><p></p><p>C</p>", ssml, text, 0, true));
    // The empty paragraph leaves neither a blank line here nor a <p> in the SSML. The plain text
    // has &lt; decoded, while the SSML keeps it escaped, since a bare < would break the markup.
    EXPECT_EQ(plain.GetString(), "A < B\nC");
    EXPECT_EQ(ssml.GetString(), "<speak><p>A &lt; B</p><p>C</p></speak>");
}

} // namespace
