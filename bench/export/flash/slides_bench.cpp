// The Flash movie of a large project: S slides at 1024 x 768, each with a background colour
// and two filled objects, as one export's wall time and peak memory (in a child process, so
// the figure is the export's own); and the media step beside the ffmpeg program doing the same
// conversions (`-c:a libmp3lame -b:a 64k -ar 44100 -ac 2` for a sound, `-c:v flv -qmin 5
// -qmax 5` for a video), the export's media time being its run with the media less its run
// without.
// Usage: bench_export_flash_slides [slides [work folder]]   (default 200)
//        bench_export_flash_slides --export <work folder> <slides> <with media 0/1>   (the child)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/init.h>

#include "bench/benchutil.h"
#include "core/kxconfig.h"
#include "export/flash/kxflashtemplate.h"
#include "export/flash/swfgenerator.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace fs = std::filesystem;

namespace {

wxString P(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// Writes a template package whose single entry, manifest.json, lists no parameters and no files,
// which keeps template content out of the measured time.
void MakePackage(const fs::path& path)
{
    const std::string manifest =
        "{\"template\":{\"name\":\"B\",\"uuid\":\"b-1\",\"entry\":\"demo.html\"},\"params\":[],\"files\":[]}";
    wxFileOutputStream file(P(path));
    wxZipOutputStream zip(file);
    zip.PutNextEntry("manifest.json");
    zip.Write(manifest.data(), manifest.size());
    zip.Close();
}

// Registers a file with the project's resource table and returns the item for a control to use, or
// null when the table refuses it. The duration comes from the caller and is not read from the file
// here, so it has to match the length main gives ffmpeg: 60000 ms for duration=60.
CKXResourceItemInfo* AddMedia(CKXProject& project, int kind, const fs::path& file, const wxString& format, int ms)
{
    auto* item = new CKXResourceItemInfo(kind, 0);
    item->SetFormat(format);
    item->SetDuration(ms);
    return project.GetResourcesTable()->AddItem(item, P(file), false) ? item : nullptr;
}

// One export of a made project; the process's exit status says whether it succeeded.
int RunExport(const fs::path& work, int slides, bool withMedia)
{
    wxInitializer init;
    if (!init.IsOk() || !KXConfig::Get()->InitConfigurations())
        return 1;
    // Two folders, so that the plain movie is still there when main reads its size after the last
    // media run.
    const fs::path folder = work / (withMedia ? "media" : "plain");
    fs::remove_all(folder);
    fs::create_directories(folder);
    CKXProject project;
    if (project.Create(P(folder / "course.lwproj"), false, "Course", wxString()) != 0)
        return 1;
    project.SetSize(1024, 768);
    for (int i = 0; i < slides; ++i) {
        auto* slide = new CKXSlide();
        slide->SetBgColor(0x102030 + i * 0x010203);
        project.AddSlide(slide);
        for (int o = 0; o < 2; ++o) {
            auto image = std::make_unique<CKXControlImage>();
            image->SetRect(wxRect(40 + 300 * o + i % 50, 60 + 200 * o, 240, 160));
            image->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFF000000u | unsigned(i * 7919)));
            image->SetId(o + 1);
            slide->AddTopLevelControl(image.release());
        }
    }
    // The media goes on the first slide, beside the same filled objects, so the two kinds of run
    // differ by the media alone. Ids 10 and 11 stay clear of the 1 and 2 used above.
    if (withMedia) {
        CKXResourceItemInfo* sound = AddMedia(project, kxRESOURCE_AUDIO, work / "talk.wav", "wav", 60000);
        CKXResourceItemInfo* clip = AddMedia(project, kxRESOURCE_VIDEO, work / "clip.mp4", "mp4", 20000);
        if (!sound || !clip)
            return 1;
        auto audio = std::make_unique<CKXControlAudio>();
        audio->SetResource(sound);
        audio->SetId(10);
        project.GetSlide(0)->AddTopLevelControl(audio.release());
        auto video = std::make_unique<CKXControlVideo>();
        video->SetRect(wxRect(100, 100, 640, 480));
        video->SetResource(clip);
        video->SetId(11);
        project.GetSlide(0)->AddTopLevelControl(video.release());
    }
    KXFlashTemplate flashTemplate;
    if (!flashTemplate.Open(P(work / "b.mftpl")))
        return 1;
    KXFlashOptions options;
    CSWFGenerator generator(9);
    generator.SetOptions(options);
    generator.SetTemplate(&flashTemplate);
    generator.SetTemplateFolder(wxString(PELLORA_TEMPLATES_DIR) + "/flash/");
    // The code is kept until the template and the project are closed, then becomes the exit
    // status.
    const int code = generator.ExportSWF(&project, P(folder / "out"), "course.swf");
    flashTemplate.Close();
    project.Close(false);
    return code == kxSWF_OK ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The child returns before the work folder is emptied below; past this point it would delete
    // the template and the media it is about to read.
    if (argc == 5 && std::string(argv[1]) == "--export")
        return RunExport(argv[2], std::atoi(argv[3]), std::atoi(argv[4]) != 0);

    const int slides = argc > 1 ? std::atoi(argv[1]) : 200;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "pellora_flash_bench";
    fs::remove_all(work);
    fs::create_directories(work / "home");
    // The children inherit both variables, so the user's own settings stay out of the measured
    // exports.
    setenv("HOME", (work / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work / "home" / ".config").c_str(), 1);
    std::printf("load %s\n", kxbench::LoadAverage().c_str());
    MakePackage(work / "b.mftpl");
    const std::string ffmpeg = "/usr/bin/ffmpeg";
    // Made once, ahead of the timed runs. The clip is stored as mpeg4 with mp2 sound, so turning
    // it into flv and mp3 takes decoding as well as encoding.
    if (!kxbench::Run({ffmpeg, "-y", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=60",
                       (work / "talk.wav").string()}) ||
        !kxbench::Run({ffmpeg, "-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=20",
                       "-f", "lavfi", "-i", "sine=frequency=300:duration=20", "-c:v", "mpeg4", "-c:a", "mp2",
                       "-shortest", (work / "clip.mp4").string()})) {
        std::fprintf(stderr, "ffmpeg could not make the media\n");
        return 1;
    }

    // The real path of this program, good even when argv[0] is a bare name found through PATH.
    const std::string self = fs::canonical("/proc/self/exe").string();
    // A child that fails comes back with negative seconds, which the loop below checks before it
    // uses the figures.
    const auto exportRun = [&](bool media) {
        return kxbench::MeasureChild({self, "--export", work.string(), std::to_string(slides), media ? "1" : "0"});
    };
    std::vector<double> plain, media, peer;
    long plainRss = 0, mediaRss = 0;
    // Plain export, media export and ffmpeg follow one another in each round, so a drift in the
    // machine's load touches all three.
    for (int run = 0; run < 3; ++run) {
        const kxbench::ChildRun a = exportRun(false);
        const kxbench::ChildRun b = exportRun(true);
        if (a.seconds < 0 || b.seconds < 0) {
            std::fprintf(stderr, "an export failed\n");
            return 1;
        }
        plain.push_back(a.seconds);
        media.push_back(b.seconds);
        plainRss = std::max(plainRss, a.rssMB);
        mediaRss = std::max(mediaRss, b.rssMB);
        // One clock spans both conversions, since the media export also handles the sound and the
        // clip in a single run; the start of two ffmpeg processes is part of the figure.
        const auto t0 = std::chrono::steady_clock::now();
        if (!kxbench::Run({ffmpeg, "-y", "-v", "error", "-i", (work / "talk.wav").string(), "-c:a", "libmp3lame", "-b:a",
                           "64k", "-ar", "44100", "-ac", "2", (work / "peer.mp3").string()}) ||
            !kxbench::Run({ffmpeg, "-y", "-v", "error", "-i", (work / "clip.mp4").string(), "-c:v", "flv", "-qmin", "5",
                           "-qmax", "5", "-c:a", "libmp3lame", "-b:a", "64k", "-ar", "44100", "-ac", "2",
                           (work / "peer.flv").string()})) {
            std::fprintf(stderr, "ffmpeg failed\n");
            return 1;
        }
        peer.push_back(kxbench::Seconds(t0));
    }
    // The medians are taken separately, so m - p is a difference of medians and need not match a
    // single round.
    const double p = kxbench::Median(plain), m = kxbench::Median(media), f = kxbench::Median(peer);
    std::printf("%d slides at 1024x768, 2 objects each: export %.2f s, peak %ld MB; movie %.0f KB\n", slides, p, plainRss,
                double(fs::file_size(work / "plain" / "out" / "course.swf")) / 1e3);
    std::printf("with a 60 s sound and a 20 s 640x480 video: export %.2f s, peak %ld MB\n", m, mediaRss);
    // With medians of 2.0 s plain, 3.5 s with media and 1.2 s for ffmpeg, the media step is 1.5 s
    // and the ratio 1.25. The difference holds everything the media adds, registering the two
    // files with the project included.
    std::printf("media step %.2f s beside ffmpeg %.2f s: ratio %.2f\n", m - p, f, f > 0 ? (m - p) / f : 0.0);
    return 0;
}
