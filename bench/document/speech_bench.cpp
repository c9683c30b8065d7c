// Speech to audio as the document makes it, beside the command-line tools on the same texts:
// a 200-word text spoken to a WAV (and converted to the project's Ogg audio) against
// `espeak-ng -w`, three caption clips joined with silent gaps against an ffmpeg concat, and a
// slide of ten captions spoken and joined against `espeak-ng -w` per caption, `sox` silences
// and `ffmpeg -f concat`.
// Prints wall-clock and CPU medians of five runs and their ratios.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/init.h>

#include "document/kxcaptionspeech.h"
#include "document/kxspeech.h"
#include "model/tracks/kxclosedcaption.h"
#include "bench/benchutil.h"
#include "media/kxcomplexmediareader.h"
#include "media/kxmediaconverter.h"
#include "platform/tts/kxtts.h"

namespace fs = std::filesystem;

namespace {

// An odd number, so the median is a time that was really measured.
constexpr int kSpeechRuns = 5;

// Repeats a sentence of 24 words until at least 200 are reached. Eight sentences make 192, so a
// ninth is added and the text has 216 words.
std::string TwoHundredWords()
{
    const std::string sentence = "Open the File menu, choose New Project and pick the size of the "
                                 "window you want to record before you press the red button. ";
    std::string text;
    int words = 0;
    while (words < 200) {
        text += sentence;
        words += 24;
    }
    return text;
}

// Median times in seconds. Both are -1 when a run failed, which shows up as negative figures in
// the report.
struct SpeechTiming
{
    double wall = 0.0;
    double cpu = 0.0;
};

// Times kSpeechRuns calls of run, which returns false on failure. who picks whose CPU time is
// read: RUSAGE_SELF for work in this process, RUSAGE_CHILDREN for the tools, whose time is counted
// once they have ended and been waited for.
template <class F>
SpeechTiming TimeRuns(F&& run, int who)
{
    std::vector<double> walls, cpus;
    for (int i = 0; i < kSpeechRuns; ++i) {
        const double cpu0 = kxbench::CpuSeconds(who);
        const auto t0 = std::chrono::steady_clock::now();
        // One failure gives up the whole series, so a median never mixes finished and broken runs.
        if (!run()) {
            std::fprintf(stderr, "run failed\n");
            return {-1.0, -1.0};
        }
        walls.push_back(kxbench::Seconds(t0));
        cpus.push_back(kxbench::CpuSeconds(who) - cpu0);
    }
    // The two medians are taken separately and may come from different runs.
    return {kxbench::Median(walls), kxbench::Median(cpus)};
}

// Ratios are ours divided by the peer's: 0.6 s against 1.2 s prints 0.50, so below 1 we are
// faster.
void Report(const char* what, SpeechTiming ours, const char* peerName, SpeechTiming peer)
{
    std::printf("%-34s ours %7.3f s wall %7.3f s cpu | %s %7.3f s wall %7.3f s cpu | ratio wall %.2f cpu %.2f\n",
                what, ours.wall, ours.cpu, peerName, peer.wall, peer.cpu, ours.wall / peer.wall, ours.cpu / peer.cpu);
}

// Waits for a conversion that has already been started; on an idle converter it returns at once.
// Polling every 5 ms can add up to about that much to the wall time.
bool ConvertAndWait(CKXMediaConverter& converter)
{
    while (converter.GetState() != CKXMediaConverter::kIdle)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Read before Reset, so that the reset cannot take the error away. The reset then leaves the
    // converter ready for the next run.
    const bool ok = converter.GetLastError().empty();
    converter.Reset();
    return ok;
}

} // namespace

int main()
{
    wxInitializer wx;
    // The process id keeps two benches running at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("pellora_speech_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string text = TwoHundredWords();
    KXTTSSettings settings;
    // The target has to be set before ApplySettings, which has no engine to work on otherwise.
    settings.target = &KXTextToSpeech::Instance();
    settings.ApplySettings();
    // Fetched once and used for each Ogg our side writes, so the runs share one audio format.
    const KXSpeechOutput output = kxGetSpeechOutput(nullptr);
    std::printf("load %s\n", kxbench::LoadAverage().c_str());

    const wxString ourWav = (dir / "ours.wav").string();
    const SpeechTiming speakOurs = TimeRuns(
        [&] { return kxSpeakToWav(settings, text, ourWav, [] { return true; }) == kxSPEECH_DONE; }, RUSAGE_SELF);
    const std::string peerWav = (dir / "peer.wav").string();
    // The tool speaks at 175 words a minute. It runs as a child process, hence RUSAGE_CHILDREN.
    const SpeechTiming speakPeer =
        TimeRuns([&] { return kxbench::Run({"/usr/bin/espeak-ng", "-w", peerWav, "-s", "175", text}); }, RUSAGE_CHILDREN);
    Report("200 words to WAV", speakOurs, "espeak-ng -w", speakPeer);

    // The whole object path: speech, then the project's audio format.
    CKXMediaConverter converter;
    const wxString ourOgg = (dir / "ours.ogg").string();
    // Speech and conversion are both inside the timed call, as both tools are on the peer's side.
    const SpeechTiming fullOurs = TimeRuns(
        [&] {
            if (kxSpeakToWav(settings, text, ourWav, [] { return true; }) != kxSPEECH_DONE)
                return false;
            // Set again on each run, because ConvertAndWait reset the converter after the previous
            // one.
            converter.SetOutputSettings(output.settings);
            // The wait is reached only if the conversion started; a refused start fails the run at
            // once.
            return converter.ConvertFile(ourWav, ourOgg, false) && ConvertAndWait(converter);
        },
        RUSAGE_SELF);
    const std::string peerOgg = (dir / "peer.ogg").string();
    const SpeechTiming fullPeer = TimeRuns(
        [&] {
            // No -s is needed, as 175 words a minute is also the tool's default. -y lets ffmpeg
            // overwrite the file of the previous run instead of asking.
            return kxbench::Run({"/usr/bin/espeak-ng", "-w", peerWav, text}) &&
                   kxbench::Run({"/usr/bin/ffmpeg", "-v", "error", "-y", "-i", peerWav, "-c:a", "libvorbis", "-ar",
                                 "44100", "-ac", "2", "-b:a", "128k", peerOgg});
        },
        RUSAGE_CHILDREN);
    Report("200 words to Ogg", fullOurs, "espeak-ng + ffmpeg", fullPeer);

    // Three caption clips with gaps of 500 and 300 ms between them.
    const char* clips[] = {"Click the Start button.", "Choose Settings from the menu.", "Press OK to finish."};
    // The clips are spoken once, outside the timing, so the join figures hold no speech, and both
    // sides read the same WAV files.
    std::vector<std::string> clipPaths;
    for (int i = 0; i < 3; ++i) {
        clipPaths.push_back((dir / ("clip" + std::to_string(i) + ".wav")).string());
        if (kxSpeakToWav(settings, clips[i], clipPaths.back(), [] { return true; }) != kxSPEECH_DONE)
            return 1;
    }
    // In milliseconds; gaps[i - 1] goes before clip i. The peer's command repeats them as 0.5 and
    // 0.3 seconds, so a change here has to be made there too.
    const double gaps[] = {500.0, 300.0};
    const wxString joinedOurs = (dir / "joined_ours.ogg").string();
    const SpeechTiming joinOurs = TimeRuns(
        [&] {
            // Built anew for each run because ConvertSource takes the list by move. Three clips
            // give five segments: clip, 500 ms, clip, 300 ms, clip.
            std::vector<KXMediaInput> segments;
            for (int i = 0; i < 3; ++i) {
                if (i > 0) {
                    KXMediaInput silence;
                    // A gap is an input like the others and needs a readable file, so it names the
                    // first clip; freeze is set and end carries the length of the gap.
                    silence.path = clipPaths[0];
                    silence.end = gaps[i - 1];
                    silence.freeze = true;
                    segments.push_back(std::move(silence));
                }
                // Opened to learn the clip's length, which becomes the end of its segment. This
                // cost is part of our timed join.
                CKXMediaReader reader;
                if (!reader.Open(clipPaths[size_t(i)]))
                    return false;
                KXMediaInput part;
                part.path = clipPaths[size_t(i)];
                part.end = reader.GetDuration();
                segments.push_back(std::move(part));
            }
            converter.SetOutputSettings(output.settings);
            return converter.ConvertSource(std::move(segments), joinedOurs, false) && ConvertAndWait(converter);
        },
        RUSAGE_SELF);
    const std::string joinedPeer = (dir / "joined_peer.ogg").string();
    const SpeechTiming joinPeer = TimeRuns(
        [&] {
            // The two anullsrc inputs are the gaps, so concat joins n=5 inputs with one audio
            // stream and no video, in the order they are listed.
            return kxbench::Run({"/usr/bin/ffmpeg", "-v", "error", "-y", "-i", clipPaths[0], "-f", "lavfi", "-t", "0.5",
                                 "-i", "anullsrc=r=22050:cl=mono", "-i", clipPaths[1], "-f", "lavfi", "-t", "0.3", "-i",
                                 "anullsrc=r=22050:cl=mono", "-i", clipPaths[2], "-filter_complex",
                                 "[0:a][1:a][2:a][3:a][4:a]concat=n=5:v=0:a=1", "-c:a", "libvorbis", "-ar", "44100",
                                 "-ac", "2", "-b:a", "128k", joinedPeer});
        },
        RUSAGE_CHILDREN);
    Report("3 clips joined with gaps to Ogg", joinOurs, "ffmpeg concat", joinPeer);

    // A slide of ten captions, 400 ms apart, spoken and joined as the caption editor and the
    // batch conversion do.
    CKXClosedCaption slide;
    // i + 1 makes the texts run from Step 1 to Step 10, the same words the peer speaks below.
    for (int i = 0; i < 10; ++i)
        slide.AddNode(wxString::Format("Step %d: click the button and wait for the window.", i + 1), 400, 2000, -1);
    const SpeechTiming captionsOurs = TimeRuns(
        [&] {
            // Each run speaks a fresh copy, so nothing that speaking leaves in the nodes carries
            // over to the next run.
            std::unique_ptr<CKXClosedCaption> clone = slide.Clone();
            KXCaptionSpeech speech;
            // One working copy serves the ten captions of a run and is passed beside the untouched
            // settings.
            KXTTSSettings working = settings;
            for (size_t i = 0; i < clone->GetNodes().size(); ++i) {
                wxString error;
                if (speech.AddNode(*clone->GetNodes()[i], i, working, settings, [] { return true; }, error) !=
                    kxSPEECH_DONE)
                    return false;
            }
            return speech.StartJoin(converter, output) && ConvertAndWait(converter);
        },
        RUSAGE_SELF);
    const fs::path list = dir / "captions.txt";
    const SpeechTiming captionsPeer = TimeRuns(
        [&] {
            // Opening the stream truncates the list, so each run writes it from the start.
            std::ofstream files(list);
            const std::string silence = (dir / "gap.wav").string();
            // With -n sox reads no input file and trim cuts 0.4 s of silence, matching the 400 ms
            // between our captions. One file serves all the gaps.
            if (!kxbench::Run({"/usr/bin/sox", "-n", "-r", "22050", "-c", "1", silence, "trim", "0", "0.4"}))
                return false;
            for (int i = 0; i < 10; ++i) {
                const std::string wav = (dir / ("caption" + std::to_string(i) + ".wav")).string();
                const std::string words = "Step " + std::to_string(i + 1) + ": click the button and wait for the window.";
                if (!kxbench::Run({"/usr/bin/espeak-ng", "-w", wav, "-s", "175", words}))
                    return false;
                // A gap goes before each caption but the first, so ten captions make nine gaps and
                // a list of 19 lines.
                if (i > 0)
                    files << "file '" << silence << "'\n";
                files << "file '" << wav << "'\n";
            }
            // Closed before ffmpeg starts, since lines still in the stream's buffer would be
            // missing from the list it reads.
            files.close();
            // The list holds absolute paths, which ffmpeg's concat reader refuses unless -safe is
            // 0.
            return kxbench::Run({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "concat", "-safe", "0", "-i",
                                 list.string(), "-c:a", "libvorbis", "-ar", "44100", "-ac", "2", "-b:a", "128k",
                                 (dir / "captions_peer.ogg").string()});
        },
        RUSAGE_CHILDREN);
    Report("10 captions spoken and joined", captionsOurs, "espeak-ng + sox + ffmpeg", captionsPeer);

    // Comes after the last speech run; nothing may speak once the engine is shut down.
    KXTextToSpeech::Shutdown();
    fs::remove_all(dir);
    return 0;
}
