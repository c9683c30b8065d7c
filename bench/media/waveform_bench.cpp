// Converts 10 minutes of 44.1 kHz stereo audio to the waveform format (8000 Hz mono 16-bit
// AU) with the media converter and builds its peak summary, and compares the time with the
// ffmpeg program doing the conversion alone (-ac 1 -ar 8000 -c:a pcm_s16be) on the same file.
// Usage: bench_media_waveform [file]   (without a file one is made in the temp folder)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/init.h>

#include "bench/benchutil.h"
#include "media/kxmediaconverter.h"
#include "media/kxwavesummary.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    wxInitializer wx;
    const fs::path input = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pellora_bench_10min_44k.wav";
    if (!fs::exists(input)) {
        std::printf("making %s ...\n", input.c_str());
        if (!kxbench::Run({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=44100:duration=600", "-ac", "2", "-c:a", "pcm_s16le",
                           input.string()})) {
            std::fprintf(stderr, "could not make the input\n");
            return 1;
        }
    }
    const fs::path theirs = fs::temp_directory_path() / "pellora_bench_wave_ffmpeg.au";
    const fs::path ours = fs::temp_directory_path() / "pellora_bench_wave_ours.au";

    auto t0 = std::chrono::steady_clock::now();
    if (!kxbench::Run({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", input.string(),
                       "-ac", "1", "-ar", "8000", "-c:a", "pcm_s16be", theirs.string()})) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    const double cli = kxbench::Seconds(t0);

    KXMediaSettings settings;
    settings.SetUnspecified();
    settings.audioCodec = AV_CODEC_ID_PCM_S16BE;
    settings.videoCodec = 0;
    settings.channels = 1;
    settings.channelLayout = AV_CH_LAYOUT_MONO;
    settings.sampleRate = KXWaveSummary::kSampleRate;
    settings.sampleFormat = AV_SAMPLE_FMT_S16;
    t0 = std::chrono::steady_clock::now();
    CKXMediaConverter converter;
    converter.SetOutputSettings(settings);
    if (!converter.ConvertFile(input.string(), ours.string(), true)) {
        std::fprintf(stderr, "conversion failed: %s\n", static_cast<const char*>(converter.GetLastError().utf8_str()));
        return 1;
    }
    const double convert = kxbench::Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    KXWaveSummary summary(0, 600000);
    if (!summary.Build(ours.string())) { // takes the file over and deletes it at the end
        std::fprintf(stderr, "summary failed\n");
        return 1;
    }
    const double summarise = kxbench::Seconds(t0);

    std::printf("samples: %lld (ffmpeg wrote %lld bytes)\n", static_cast<long long>(summary.GetSampleCount()),
                static_cast<long long>(fs::file_size(theirs)));
    std::printf("ffmpeg program:            %.3f s\n", cli);
    std::printf("converter:                 %.3f s (includes its 0.2 s end wait)\n", convert);
    std::printf("summary:                   %.3f s\n", summarise);
    std::printf("ratio (convert+summary):   %.2fx\n", (convert + summarise) / cli);
    fs::remove(theirs);
    return 0;
}
