// The HTML5 export's two heavy parts beside the programs that do the same work:
// - resource media: the in-process converter making MP3, Ogg Vorbis and WebM (VP8, quantiser 5
//   in constrained quality, as the writer asks libvpx when no bit rate is set) with the
//   generator's settings, beside the ffmpeg program with the same codecs and settings;
// - the Handbook: KXZipArchiver packing 1000 files, beside `zip -r -6` on the same folder.
// Usage: bench_export_html5 [work folder]   (default: a folder in the temp folder)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <wx/init.h>

#include "bench/benchutil.h"
#include "export/html5/kxziparchiver.h"
#include "media/kxmedia.h"
#include "media/kxmediaconverter.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace fs = std::filesystem;

namespace {



// Runs f once and returns its wall time. A false result ends the program, so a row is never
// printed with the time of a failed run.
template <class F>
double Time(F f)
{
    const auto t0 = std::chrono::steady_clock::now();
    if (!f()) {
        std::fprintf(stderr, "a run failed\n");
        std::exit(1);
    }
    return kxbench::Seconds(t0);
}

// The ratio is ours over the command-line program: 2.0 s beside our 3.0 s prints 1.50x, and less
// than 1 means the in-process code was faster.
void Row(const char* what, double cli, double ours)
{
    std::printf("%-28s ffmpeg/zip %7.3f s   ours %7.3f s   ratio %.2fx\n", what, cli, ours, ours / cli);
}

// The converter's side of the comparison; rate, channels and 64000 bit/s have to stay equal to
// audio64 in main. No video bit rate is set, which the ffmpeg call matches with -b:v 0.
KXMediaSettings Settings(int audio, int video)
{
    KXMediaSettings s;
    s.Init();
    s.sampleRate = 44100;
    s.channels = 2;
    s.audioParams["bit_rate"] = 64000L;
    s.audioCodec = audio;
    s.videoCodec = video;
    if (video != AV_CODEC_ID_NONE) {
        s.width = s.height = -1;
        s.timeBaseNum = s.timeBaseDen = 0;
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    KXMedia_Initialize();
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pellora_bench_export";
    fs::create_directories(work);
    const fs::path wav = work / "speech.wav";
    const fs::path clip = work / "clip.mp4";
    const std::string ffmpeg = "/usr/bin/ffmpeg";
    // Sources left by an earlier run in the same folder are used again, so after a change to these
    // options the old files have to be deleted.
    if (!fs::exists(wav) &&
        !kxbench::Run({ffmpeg, "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       "sine=frequency=440:sample_rate=44100:duration=120", "-ac", "2", wav.string()}))
        return 1;
    if (!fs::exists(clip) &&
        !kxbench::Run({ffmpeg, "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       "testsrc2=size=640x480:rate=15:duration=20", "-f", "lavfi", "-i",
                       "sine=frequency=300:duration=20", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                       "yuv420p", "-c:a", "aac", "-shortest", clip.string()}))
        return 1;

    CKXMediaConverter converter;
    // Gives back a job for Time, so that no conversion runs before the clock does. The paths and
    // settings are copied, as the references point to temporaries of the calling statement; the
    // converter is shared, hence the Reset before each conversion.
    const auto ours = [&](const fs::path& in, const fs::path& out, const KXMediaSettings& settings) {
        return [&, in, out, settings] {
            converter.Reset();
            converter.SetOutputSettings(settings);
            return converter.ConvertFile(wxString::FromUTF8(in.string()), wxString::FromUTF8(out.string()), true);
        };
    };
    const auto cli = [&](const fs::path& in, const fs::path& out, std::vector<std::string> codec) {
        return [&, in, out, codec] {
            // ffmpeg applies options to the next file named, so the codec options stand between
            // the input and the output. The timing includes the start of the process.
            std::vector<std::string> args = {ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i",
                                             in.string()};
            args.insert(args.end(), codec.begin(), codec.end());
            args.push_back(out.string());
            return kxbench::Run(args);
        };
    };
    const std::vector<std::string> audio64 = {"-b:a", "64k", "-ar", "44100", "-ac", "2"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // C++ leaves open which of the two timings runs first; the order does not matter here, as each
    // writes a file of its own.
    Row("MP3 (120 s, 64k)", Time(cli(wav, work / "cli.mp3", with({"-c:a", "libmp3lame"}, audio64))),
        Time(ours(wav, work / "ours.mp3", Settings(AV_CODEC_ID_MP3, AV_CODEC_ID_NONE))));
    Row("Ogg Vorbis (120 s, 64k)", Time(cli(wav, work / "cli.ogg", with({"-c:a", "libvorbis"}, audio64))),
        Time(ours(wav, work / "ours.ogg", Settings(AV_CODEC_ID_VORBIS, AV_CODEC_ID_NONE))));
    Row("WebM VP8 (640x480, 20 s)",
        Time(cli(clip, work / "cli.webm",
                 with({"-c:v", "libvpx", "-qmin", "5", "-qmax", "5", "-crf", "5", "-b:v", "0", "-pix_fmt", "yuv420p",
                       "-c:a", "libvorbis"},
                      audio64))),
        Time(ours(clip, work / "ours.webm", Settings(AV_CODEC_ID_VORBIS, AV_CODEC_ID_VP8))));

    // 1000 files as an export makes them: pictures that barely compress, scripts that do.
    const fs::path site = work / "site";
    // Unlike the media, the site is rebuilt on each run, because zip -r would also pack files left
    // from before.
    fs::remove_all(site);
    // The fixed seed gives the same picture bytes on each run, so the sizes can be compared
    // between runs.
    std::mt19937 random(7);
    std::vector<std::pair<fs::path, std::string>> files;
    for (int i = 0; i < 1000; ++i) {
        const bool picture = i % 2 == 0;
        const fs::path name = fs::path(picture ? "data" : "player") / ("f_" + std::to_string(i) + (picture ? ".png" : ".js"));
        std::string bytes;
        if (picture) {
            bytes.resize(24 * 1024);
            for (char& c : bytes)
                c = static_cast<char>(random());
        } else {
            // The current length goes into each line, so no two are alike: the first line is 47
            // bytes, so slide0 is followed by slide47. The loop ends once 24576 bytes are reached,
            // so a script can be slightly larger than a picture.
            while (bytes.size() < 24 * 1024)
                bytes += "var slide" + std::to_string(bytes.size()) + " = {x: 10, y: 20, text: \"Click OK\"};\n";
        }
        fs::create_directories((site / name).parent_path());
        std::ofstream(site / name, std::ios::binary) << bytes;
        files.emplace_back(name, bytes);
    }
    // zip adds to an archive that already exists, so a leftover one would change both the work and
    // the size.
    fs::remove(work / "cli.zip");
    // Run from inside site, so the entry names are relative, like those given to AddFile below.
    const double zipCli =
        Time([&] { return kxbench::Run({"/usr/bin/zip", "-q", "-r", "-6", (work / "cli.zip").string(), "."}, site); });
    const double zipOurs = Time([&] {
        KXZipArchiver zip;
        if (!zip.Open(wxString::FromUTF8((work / "ours.hcz").string())))
            return false;
        for (const auto& [name, bytes] : files)
            if (!zip.AddFile(wxString::FromUTF8((site / name).string()), wxString::FromUTF8(name.generic_string())))
                return false;
        return zip.Close();
    });
    Row("Handbook zip (1000 files)", zipCli, zipOurs);
    // The sizes belong beside the time ratio: a side that compresses less can finish sooner, and
    // that shows here.
    std::printf("sizes: zip %ju bytes, ours %ju bytes\n", static_cast<uintmax_t>(fs::file_size(work / "cli.zip")),
                static_cast<uintmax_t>(fs::file_size(work / "ours.hcz")));
    KXMedia_UnInitialize();
    return 0;
}
