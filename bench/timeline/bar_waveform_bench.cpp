// Draws a 10-minute audio object's bar across 1920 px, cold (the summary decoded first) and
// warm (peaks read from the stored summary), and times the ffmpeg program drawing the same
// file's waveform picture (showwavespic=s=1920x18). The bar's peak columns are checked
// against per-column minima and maxima of the same file resampled to 8 kHz by sox.
// Usage: bench_timeline_waveform [file]   (without a file one is made in the temp folder)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <wx/init.h>

#include "bench/benchutil.h"
#include "core/kxconfig.h"
#include "graphics/context/contextbase.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/resources/kxwavecache.h"
#include "timeline/kxcontrolitem.h"
#include "timeline/kxtimelinegraph.h"

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 1920;
// 1920 columns over 600 s make 3.2 px per second, so a column stands for 0.3125 s, or 2500 samples
// at 8 kHz.
constexpr int kSeconds = 600;

// Takes a copy, so the caller's order is kept, and needs at least one value. Seven values give the
// fourth smallest, three the second; an even count gives the upper of the middle two.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = fs::temp_directory_path() / ("pellora_timeline_bench_" + std::to_string(::getpid()));
    fs::create_directories(work / "home");
    // Set before the toolkit and the configuration start, so that both look for the user's folders
    // under the work folder and not in the real home.
    setenv("HOME", (work / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (work / "home" / ".local" / "share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work / "home" / ".config").c_str(), 1);
    wxInitializer wx;
    // The default input lies beside the work folder, not in it, so it outlives the final cleanup
    // and later runs find it already made.
    const fs::path input = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pellora_bench_10min_swell90.wav";
    if (!fs::exists(input)) {
        std::printf("making %s ...\n", input.c_str());
        // A tone whose loudness swells and fades, so that the columns differ.
        if (!kxbench::Run({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           "aevalsrc=exprs=sin(2*PI*440*t)*(0.5+0.4*sin(2*PI*t/37)):s=44100:d=" +
                               std::to_string(kSeconds),
                           "-ac", "1", "-c:a", "pcm_s16le", input.string()})) {
            std::fprintf(stderr, "could not make the input\n");
            return 1;
        }
    }
    if (!CKXGraphicsContext::StartupKXGraphics() || !KXSingleton<KXConfig>::Get()->InitConfigurations())
        return 1;

    // The block ends the lives of the project, the graph and the bitmap before the singletons and
    // the graphics they rely on are shut down below.
    int failures = 0;
    {
        CKXProject project;
        // Create reports success as 0, unlike the calls around it, which return true.
        if (project.Create(wxString::FromUTF8((work / "bench.lwproj").string()), true, "Bench", wxString()) != 0)
            return 1;
        auto* slide = new CKXSlide();
        // Durations are in milliseconds, 600,000 here. They are fixed and not read from the input,
        // so a file given as argument should be ten minutes long too.
        slide->SetStoredDuration(kSeconds * 1000);
        project.AddSlide(slide);
        auto* sound = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
        sound->SetName("long");
        sound->SetFormat("wav");
        sound->SetDuration(kSeconds * 1000);
        if (!project.GetResourcesTable()->AddItem(sound, wxString::FromUTF8(input.string()), false))
            return 1;
        std::unique_ptr<CKXControl> audio = KXControlFactory::Get()->CreateControl(kxCONTROL_AUDIO);
        audio->SetDuration(kxDURATION_MEDIA);
        audio->SetResource(sound);
        // Taken before release() empties the unique_ptr; the plain pointer is needed later to find
        // the object's bar in the graph.
        CKXControl* object = audio.get();
        slide->AddTopLevelControl(audio.release(), -1);
        project.SetTimingDirty(true);
        project.UpdateSlideStartTimes();

        CKXTimeLineSceneGraph graph(nullptr);
        // This scale makes the 600 s bar exactly 1920 px wide, which the width check after the
        // decode counts on.
        graph.SetPixelsPerSecond(double(kColumns) / kSeconds);
        graph.SetSlide(slide);
        auto* bar = static_cast<CKXControlTimeLineItem*>(graph.FindControlItem(object));
        CKXGraphicsBitmap bitmap(kColumns, 40);
        const wxRect all(0, 0, kColumns, 40);
        // Each paint gets a new context on the same bitmap, so no drawing state carries over and
        // allocating the bitmap is never timed.
        const auto draw = [&] {
            std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
            bar->Draw(gc.get(), all);
        };
        KXWaveCache* cache = KXWaveCache::Get();

        // Cold: a miss, the decode it asks for, and the paint once the summary is there.
        auto t0 = std::chrono::steady_clock::now();
        // This paint is what asks for the decode; without it the queue would be empty and the wait
        // would end at once. The 5 ms polling can add about that much to the cold time.
        draw();
        while (cache->GetQueuedCount() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        draw();
        const double cold = kxbench::Seconds(t0);
        const KXWaveformBuffer* wave = bar->GetWaveformBuffer();
        // The comparison with sox indexes minimum and maximum up to column 1919, so the buffer
        // must have the full width.
        if (!wave || wave->width != kColumns) {
            std::fprintf(stderr, "the bar has no peaks after the decode\n");
            return 1;
        }
        // Warm: the columns read again from the stored summary, then painted.
        std::vector<double> warm, cached;
        for (int i = 0; i < 7; ++i) {
            // Only the first of the two paints follows an invalidation, so it has to get the peaks
            // again. The second finds them still in the bar and gives the paint-only time.
            bar->Invalidate(0x80);
            t0 = std::chrono::steady_clock::now();
            draw();
            warm.push_back(kxbench::Seconds(t0));
            t0 = std::chrono::steady_clock::now();
            draw();
            cached.push_back(kxbench::Seconds(t0));
        }

        const fs::path picture = work / "wave.png";
        std::vector<double> peer;
        for (int i = 0; i < 3; ++i) {
            // Times the whole ffmpeg run, with program start and decoding, which makes it the peer
            // of the cold figure; the warm paint decodes nothing.
            t0 = std::chrono::steady_clock::now();
            if (!kxbench::Run({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i",
                               input.string(), "-filter_complex", "showwavespic=s=1920x18", "-frames:v", "1",
                               picture.string()})) {
                std::fprintf(stderr, "ffmpeg failed\n");
                return 1;
            }
            peer.push_back(kxbench::Seconds(t0));
        }

        // The same samples by sox: 8 kHz mono 16-bit, min and max per column.
        const fs::path raw = work / "sox.raw";
        // -D turns off sox's dither, which would add noise to the samples and so to the minima and
        // maxima compared below.
        if (!kxbench::Run({"/usr/bin/sox", input.string(), "-D", "-t", "raw", "-r", "8000", "-c", "1", "-e", "signed",
                           "-b", "16", raw.string()})) {
            std::fprintf(stderr, "sox failed\n");
            return 1;
        }
        std::ifstream in(raw, std::ios::binary);
        // Two bytes per sample: ten minutes at 8 kHz are 4,800,000 samples, or 9.6 MB, read in one
        // go.
        std::vector<int16_t> samples((fs::file_size(raw)) / 2);
        in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2));
        const double perColumn = KXWaveCache::GetSampleRate() / graph.GetPixelsPerSecond();
        int worst = 0;
        int within = 0;
        for (int c = 0; c < kColumns; ++c) {
            // At 2500 samples per column, column 0 takes samples 0 to 2499 and column 1 takes 2500
            // to 4999. The end is capped at the sample count, so a column past the end of a
            // shorter file reads nothing and keeps 0 for both values.
            const size_t a = size_t(c * perColumn);
            const size_t b = std::min(samples.size(), size_t((c + 1) * perColumn));
            // Starting from 0 means the minimum is never above zero and the maximum never below
            // it, even in a column whose samples all lie on one side.
            int16_t lo = 0, hi = 0;
            for (size_t i = a; i < b; ++i) {
                lo = std::min(lo, samples[i]);
                hi = std::max(hi, samples[i]);
            }
            // A column is judged by its worse end. The subtraction is done in int, so a gap wider
            // than 16 bits can't wrap.
            const int diff = std::max(std::abs(hi - wave->maximum[size_t(c)]), std::abs(lo - wave->minimum[size_t(c)]));
            worst = std::max(worst, diff);
            // 2 % of full scale: the two resamplers differ a little near the peaks.
            if (diff <= 655)
                ++within;
        }
        // One column beyond the limit is enough to fail: 1919 of 1920 gives exit code 1, though
        // the figures are still printed.
        failures = within == kColumns ? 0 : 1;

        std::printf("10-minute audio bar across %d px (%.1f px/s)\n", kColumns, graph.GetPixelsPerSecond());
        std::printf("  cold (decode + summary + paint): %8.3f s\n", cold);
        std::printf("  warm (peaks from summary + paint): %8.2f ms\n", Median(warm) * 1000);
        std::printf("  cached (paint only):            %8.2f ms\n", Median(cached) * 1000);
        std::printf("  ffmpeg showwavespic=s=1920x18:  %8.3f s\n", Median(peer));
        std::printf("  ratio cold / ffmpeg: %.2f   warm / ffmpeg: %.4f\n", cold / Median(peer), Median(warm) / Median(peer));
        std::printf("  peak columns within 2%% of sox's min/max: %d of %d (worst difference %d of 32767)\n", within,
                    kColumns, worst);
        // Requests that refer to the project's resource table are cancelled while the table still
        // exists, and the graph lets go of the slide before the project that holds it is closed.
        cache->CancelRequests(project.GetResourcesTable(), true);
        graph.SetSlide(nullptr);
        project.Close(false);
    }
    // The configuration goes before the graphics, the reverse of the order in which they were
    // started.
    KXWaveCache::DestroyInstance();
    KXSingleton<KXConfig>::DestroyInstance();
    CKXGraphicsContext::ShutdownKXGraphics();
    fs::remove_all(work);
    return failures;
}
