// The PowerPoint export's slide pictures beside ImageMagick on the same pixels, and the whole
// run for N slides (default 100) beside that conversion alone, which is the floor: every run
// must at least encode its pictures.
// - ours: the pictures the presentation carries (ppt/media), written with the default options;
// - theirs: `convert -strip -define png:compression-level=9` of each of those pictures.
// - media: one slide with a 30-second sound and a 10-second film, exported on their own, beside
//   `ffmpeg -c:a libmp3lame -b:a 64k -ar 44100 -ac 2` and `-c:v msmpeg4v2 -c:a wmav2` of the
//   same sources (the export also draws its slide and writes its package).
// Usage: xvfb-run bench_export_powerpoint [slides]   (from a Release build)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "bench/benchutil.h"
#include "bench/export/office/officebenchproject.h"
#include "bench/guibenchutil.h"
#include "export/office/powerpoint/kxpptgenerator.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

namespace fs = std::filesystem;

namespace {

using kxbench::Backgrounds;
using kxbench::Height;
using kxbench::Width;

// The presentation's pictures written out one file each; their paths.
std::vector<fs::path> ExtractPictures(const fs::path& pptx, const fs::path& dir)
{
    fs::create_directories(dir);
    std::vector<fs::path> pictures;
    wxFileInputStream file(wxString::FromUTF8(pptx.string()));
    wxZipInputStream zip(file);
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        const std::string name = entry->GetName(wxPATH_UNIX).utf8_string();
        if (name.rfind("ppt/media/", 0) != 0 || name.substr(name.size() - 4) != ".png")
            continue;
        const fs::path out = dir / fs::path(name).filename();
        std::ofstream stream(out, std::ios::binary);
        char buf[65536];
        while (zip.Read(buf, sizeof buf).LastRead() > 0)
            stream.write(buf, std::streamsize(zip.LastRead()));
        pictures.push_back(out);
    }
    return pictures;
}

bool Export(CKXProject& project, const fs::path& pptx)
{
    CKXPptGenerator generator(&project);
    wxJSONValue options;
    options["output_file"] = wxString::FromUTF8(pptx.string());
    options["img_png_opt_level"] = 0;
    generator.SetOptions(options);
    if (generator.Generate() != 0) {
        std::fprintf(stderr, "the export failed: %s\n", generator.GetLastError().utf8_string().c_str());
        return false;
    }
    return true;
}

// A project of one slide holding a sound and a film made by FFmpeg; the sources in paths.
bool MakeMediaProject(CKXProject& project, const fs::path& dir, fs::path& sound, fs::path& film)
{
    fs::create_directories(dir);
    sound = dir / "voice.wav";
    film = dir / "screen.mp4";
    if (!kxbench::Run({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=30",
                       sound.string()}) ||
        !kxbench::Run({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                       "testsrc2=size=640x360:rate=25:duration=10", "-f", "lavfi", "-i", "sine=frequency=300:duration=10",
                       "-c:v", "mpeg4", "-c:a", "aac", "-shortest", film.string()}))
        return false;
    if (project.Create(kxbench::Wx(dir / "media.lwproj"), true, "Media", wxString()) != 0)
        return false;
    project.SetSize(1280, 720);
    auto* slide = new CKXSlide(&project);
    slide->SetStoredDuration(30000);
    project.AddSlide(slide);
    auto add = [&](int kind, const fs::path& path, int ms) {
        auto* item = new CKXResourceItemInfo(kind, 0);
        item->SetFormat(path.extension().string().substr(1));
        item->SetDuration(ms);
        return project.GetResourcesTable()->AddItem(item, kxbench::Wx(path), false) ? item : nullptr;
    };
    auto* audio = new CKXControlAudio;
    audio->SetResource(add(kxRESOURCE_AUDIO, sound, 30000));
    audio->SetRect(wxRect(10, 10, 32, 32));
    auto* video = new CKXControlVideo;
    video->SetResource(add(kxRESOURCE_VIDEO, film, 10000));
    video->SetRect(wxRect(100, 100, 640, 360));
    return audio->GetResource() && video->GetResource() && slide->AddTopLevelControl(audio) >= 0 &&
           slide->AddTopLevelControl(video) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    kxbench::GuiBenchSession session(argc, argv, "powerpoint");
    if (!session.Started())
        return 2;
    const int slides = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const fs::path dir = session.GetWorkDir() / "work";
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());
    CKXProject project;
    if (!kxbench::MakeOfficeProject(project, dir / "project", slides,
                                    kxbench::MakeTestFrames(dir / "frames", Width, Height, Backgrounds)))
        return 1;

    const fs::path pptx = dir / "Course.pptx";
    const auto t0 = std::chrono::steady_clock::now();
    if (!Export(project, pptx))
        return 1;
    const double run = kxbench::Seconds(t0);
    // Ours run in this process: its peak so far (the project built, then the export).
    const long runMB = kxbench::SelfPeakMB();

    std::uintmax_t ours = 0;
    std::uintmax_t theirs = 0;
    const std::vector<fs::path> pictures = ExtractPictures(pptx, dir / "ours");
    fs::create_directories(dir / "theirs");
    long convertMB = -1;
    const auto t1 = std::chrono::steady_clock::now();
    for (const fs::path& picture : pictures)
        if (!kxbench::RunKeepingPeak({"/usr/bin/convert", picture.string(), "-strip", "-define",
                                      "png:compression-level=9", (dir / "theirs" / picture.filename()).string()},
                                     convertMB))
            std::fprintf(stderr, "convert failed on %s\n", picture.c_str());
    const double floor = kxbench::Seconds(t1);
    for (const fs::path& picture : pictures) {
        ours += fs::file_size(picture);
        theirs += fs::file_size(dir / "theirs" / picture.filename());
    }
    std::printf("%d slides of %dx%d, %zu pictures\n", slides, Width, Height, pictures.size());
    std::printf("pictures: ours %ju B, convert -define png:compression-level=9 %ju B, size ratio %.3fx\n", ours,
                theirs, double(ours) / double(theirs));
    std::printf("whole export %.2f s (%.1f ms a slide, %ju B, peak %ld MB this process), convert of the same "
                "pictures alone %.2f s (peak %ld MB its largest child), time ratio %.2fx\n",
                run, run * 1000 / slides, std::uintmax_t(fs::file_size(pptx)), runMB, floor, convertMB, run / floor);

    CKXProject media;
    fs::path sound;
    fs::path film;
    if (!MakeMediaProject(media, dir / "media", sound, film))
        return 1;
    const fs::path deck = dir / "media" / "out" / "Media.pptx";
    const auto t2 = std::chrono::steady_clock::now();
    if (!Export(media, deck))
        return 1;
    const double mediaRun = kxbench::Seconds(t2);
    const long mediaMB = kxbench::SelfPeakMB();
    // The converted sound and film are embedded in the presentation; their temporary files are gone.
    std::uintmax_t mediaBytes = 0;
    {
        wxFileInputStream file(wxString::FromUTF8(deck.string()));
        wxZipInputStream zip(file);
        while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
            const wxString name = entry->GetName(wxPATH_UNIX);
            if (name.StartsWith("ppt/media/") && (name.EndsWith(".mp3") || name.EndsWith(".wmv")))
                mediaBytes += std::uintmax_t(entry->GetSize());
        }
    }
    const fs::path peers = dir / "media" / "peers";
    fs::create_directories(peers);
    long ffmpegMB = -1;
    const auto t3 = std::chrono::steady_clock::now();
    const bool peersRan =
        kxbench::RunKeepingPeak({"/usr/bin/ffmpeg", "-v", "error", "-y", "-i", sound.string(), "-c:a", "libmp3lame",
                                 "-b:a", "64k", "-ar", "44100", "-ac", "2", (peers / "voice.mp3").string()},
                                ffmpegMB) &&
        kxbench::RunKeepingPeak({"/usr/bin/ffmpeg", "-v", "error", "-y", "-i", film.string(), "-c:v", "msmpeg4v2",
                                 "-c:a", "wmav2", (peers / "screen.wmv").string()},
                                ffmpegMB);
    const double peerRun = kxbench::Seconds(t3);
    if (!peersRan)
        std::fprintf(stderr, "ffmpeg failed\n");
    const std::uintmax_t peerBytes =
        peersRan ? fs::file_size(peers / "voice.mp3") + fs::file_size(peers / "screen.wmv") : 0;
    std::printf("media (30 s sound, 10 s film): export %.2f s, %ju B, peak %ld MB this process; ffmpeg %.2f s, %ju B, "
                "peak %ld MB; time ratio %.2fx, size ratio %.3fx\n",
                mediaRun, mediaBytes, mediaMB, peerRun, peerBytes, ffmpegMB, mediaRun / peerRun,
                peerBytes ? double(mediaBytes) / double(peerBytes) : 0.0);
    media.Close(false);
    project.Close(false);
    return 0;
}
