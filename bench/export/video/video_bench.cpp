// The video generator beside the ffmpeg program on the same work:
// - 60 slides of 5 s at 1280x720, 24 fps, to MP4, beside `ffmpeg -framerate 24 -i f%05d.png
//   -c:v libx264 -pix_fmt yuv420p` on the same frames (written as PNG before the clock runs);
// - the peak resident size of a whole export of 10 and of 100 slides (each in its own child);
// - eight 60 s tones mixed into one track (160x120 video), beside `ffmpeg -filter_complex amix`
//   writing the same video track beside it.
// Usage: bench_export_video [work folder]   (default: a folder in the temp folder)
//        bench_export_video --mix [work folder]   (the mixing alone)
//        bench_export_video --rss <slides> <folder>   (one export, for the peak size)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>

#include "bench/benchutil.h"
#include "core/kxconfig.h"
#include "export/video/kxvideogenerator.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxsliderenderer.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

namespace fs = std::filesystem;

namespace {

wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// A project of count slides of 5 s, each its own colour.
void Fill(CKXProject& project, int count, int width, int height)
{
    project.SetSize(width, height);
    for (int i = 0; i < count; ++i) {
        auto* slide = new CKXSlide(&project);
        slide->SetStoredDuration(5000);
        slide->SetBgColor(((i * 40) & 0xFF) | (((i * 90) & 0xFF) << 8) | (((255 - i * 3) & 0xFF) << 16));
        project.AddSlide(slide);
    }
}

int Export(CKXProject& project, const fs::path& out, int fps)
{
    CKXVideoGenerator generator(0);
    wxJSONValue options;
    options["output_file"] = Wx(out);
    options["video_framerate"] = fps;
    options["closed_caption_as_subtitle"] = false;
    generator.SetOptions(options);
    const int result = generator.Generate(&project, nullptr);
    if (result != 0)
        std::fprintf(stderr, "export failed: %s\n", generator.GetErrorMessage().utf8_string().c_str());
    return result;
}

long PeakRssOfChild(const std::string& self, int slides, const fs::path& dir)
{
    return kxbench::PeakRssOfChildMB({self, "--rss", std::to_string(slides), dir.string()});
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    wxInitAllImageHandlers();
    if (!KXSingleton<KXConfig>::Get()->InitConfigurations())
        return 1;

    if (argc == 4 && std::string(argv[1]) == "--rss") {
        CKXProject project;
        const fs::path dir = argv[3];
        if (project.Create(Wx(dir / ("rss" + std::string(argv[2]) + ".lwproj")), true, "R", wxString()) != 0)
            return 1;
        Fill(project, std::atoi(argv[2]), 1280, 720);
        const int result = Export(project, dir / ("rss" + std::string(argv[2]) + ".mp4"), 24);
        project.Close(false);
        return result == 0 ? 0 : 1;
    }

    // --mix: the mixing comparison alone.
    const bool mixOnly = argc > 1 && std::string(argv[1]) == "--mix";
    const int folderArg = mixOnly ? 2 : 1;
    const fs::path dir =
        argc > folderArg ? fs::path(argv[folderArg]) : fs::temp_directory_path() / "bench_export_video";
    fs::remove_all(dir);
    fs::create_directories(dir / "frames");
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());
    if (!mixOnly) {
        CKXProject project;
        if (project.Create(Wx(dir / "slides.lwproj"), true, "S", wxString()) != 0)
            return 1;
        Fill(project, 60, 1280, 720);
        // The same frames for the peer, 120 per slide, written before its clock starts.
        int frame = 0;
        for (CKXSlide* slide : project.GetSlideList()) {
            CKXSlideRenderer renderer(slide, true, 0x7DB8FDFFu);
            const wxImage picture = renderer.RenderToImage(1.0);
            const fs::path first = dir / "frames" / wxString::Format("f%05d.png", frame).utf8_string();
            picture.SaveFile(Wx(first), wxBITMAP_TYPE_PNG);
            for (int i = 1; i < 120; ++i)
                fs::copy_file(first, dir / "frames" / wxString::Format("f%05d.png", frame + i).utf8_string());
            frame += 120;
        }

        auto t0 = std::chrono::steady_clock::now();
        double cpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
        if (Export(project, dir / "ours.mp4", 24) != 0)
            return 1;
        const double ours = kxbench::Seconds(t0);
        const double oursCpu = kxbench::CpuSeconds(RUSAGE_SELF) - cpu0;
        t0 = std::chrono::steady_clock::now();
        cpu0 = kxbench::CpuSeconds(RUSAGE_CHILDREN);
        if (!kxbench::Run({"/usr/bin/ffmpeg", "-loglevel", "error", "-y", "-framerate", "24", "-i",
                           (dir / "frames" / "f%05d.png").string(), "-c:v", "libx264", "-pix_fmt", "yuv420p",
                           (dir / "peer.mp4").string()}))
            return 1;
        const double peer = kxbench::Seconds(t0);
        const double peerCpu = kxbench::CpuSeconds(RUSAGE_CHILDREN) - cpu0;
        std::printf("60 slides x 5 s, 1280x720, 24 fps MP4: ffmpeg %.2f s (CPU %.2f)   ours %.2f s (CPU %.2f)   "
                    "ratio %.2fx (CPU %.2fx)\n",
                    peer, peerCpu, ours, oursCpu, ours / peer, oursCpu / peerCpu);
        project.Close(false);
        fs::remove_all(dir / "frames");

        for (int slides : {10, 100})
            std::printf("peak resident size, %d slides at 1280x720: %ld MB\n", slides,
                        PeakRssOfChild(argv[0], slides, dir));
    }

    // Mixing: eight tones of 60 s on one slide, beside amix on the same files.
    CKXProject mix;
    if (mix.Create(Wx(dir / "mix.lwproj"), true, "M", wxString()) != 0)
        return 1;
    mix.SetSize(160, 120);
    auto* slide = new CKXSlide(&mix);
    slide->SetStoredDuration(60000);
    mix.AddSlide(slide);
    // The peer writes what the export writes: a 160x120 picture of the slide's white at 24 fps
    // in H.264 as the export's writer sets it (baseline, 128 kbit/s, a key frame every 72, no
    // quantiser limits; x264 then picks the same options), beside the mixed track.
    std::vector<std::string> amix = {"/usr/bin/ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                     "color=c=white:s=160x120:r=24:d=60"};
    std::string inputs;
    for (int i = 0; i < 8; ++i) {
        const fs::path tone = dir / ("t" + std::to_string(i) + ".wav");
        if (!kxbench::Run({"/usr/bin/ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           "sine=frequency=" + std::to_string(220 + 110 * i) + ":duration=60", tone.string()}))
            return 1;
        auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
        item->SetFormat("wav");
        item->SetDuration(60000);
        mix.GetResourcesTable()->AddItem(item, Wx(tone), false);
        auto* audio = new CKXControlAudio();
        audio->SetStartTime(0);
        audio->SetDuration(kxDURATION_SLIDE_END);
        slide->AddTopLevelControl(audio);
        audio->SetResource(item);
        amix.insert(amix.end(), {"-i", tone.string()});
        inputs += "[" + std::to_string(i + 1) + ":a]";
    }
    // The export adds the tracks as they are; amix would scale each by 1/8 first, which hands
    // the encoder a quieter signal and so other work. Stereo at 44.1 kHz and 64 kbit/s, as the
    // export writes its track: the tones are mono.
    amix.insert(amix.end(), {"-filter_complex", inputs + "amix=inputs=8:normalize=0[a]", "-map", "0:v", "-map", "[a]",
                             "-c:v", "libx264", "-profile:v", "baseline", "-level", "3.0", "-b:v", "128k", "-g", "72",
                             "-qmin", "-1", "-qmax", "-1", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k", "-ac",
                             "2", "-ar", "44100", (dir / "peer.mp4").string()});
    // Five runs each, alternating, the medians with their spread; the peaks apart, ffmpeg's
    // from a run of its own under time(1).
    std::vector<double> mixOurs, mixOursCpu, mixPeer, mixPeerCpu;
    const long peakBeforeMB = kxbench::SelfPeakMB();
    for (int run = 0; run < 5; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        double cpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
        if (Export(mix, dir / "mix.mp4", 24) != 0)
            return 1;
        mixOurs.push_back(kxbench::Seconds(t0));
        mixOursCpu.push_back(kxbench::CpuSeconds(RUSAGE_SELF) - cpu0);
        t0 = std::chrono::steady_clock::now();
        cpu0 = kxbench::CpuSeconds(RUSAGE_CHILDREN);
        if (!kxbench::Run(amix))
            return 1;
        mixPeer.push_back(kxbench::Seconds(t0));
        mixPeerCpu.push_back(kxbench::CpuSeconds(RUSAGE_CHILDREN) - cpu0);
    }
    const long peerPeak = kxbench::MeasureChild(amix).rssMB;
    const double ours = kxbench::Median(mixOurs), oursCpu = kxbench::Median(mixOursCpu);
    const double peer = kxbench::Median(mixPeer), peerCpu = kxbench::Median(mixPeerCpu);
    std::printf("8 tones x 60 s mixed, both with the same 160x120 video: ffmpeg amix %.2f s (%s, CPU %.2f)   ours %.2f s "
                "(%s, CPU %.2f)   ratio %.2fx (CPU %.2fx); load %s\n",
                peer, kxbench::Spread(mixPeer).c_str(), peerCpu, ours, kxbench::Spread(mixOurs).c_str(), oursCpu,
                ours / peer, oursCpu / peerCpu, kxbench::LoadAverage().c_str());
    // With --mix this process did nothing bigger than the mixing; what it held before the mix
    // exports is the program's own (libraries, settings) and, without --mix, the slide export's.
    std::printf("peak resident size: ffmpeg amix %ld MB, this process %ld MB (%ld MB before the mix exports)\n", peerPeak,
                kxbench::SelfPeakMB(), peakBeforeMB);
    mix.Close(false);
    fs::remove_all(dir);
    KXSingleton<KXConfig>::DestroyInstance();
    return 0;
}
