// The slides data step of the HTML5 export beside the programs that do the same work:
// - object images: the generator's PNG (zlib level 9) and JPEG (quality 70, 4:2:0) writes of
//   one 800 x 600 picture, beside `convert -define png:compression-level=9` and
//   `cjpeg -quality 70 -sample 2x2` on the same pixels (time and bytes);
// - video end frames: the video exporter's first and last frame of a 5 s clip, beside
//   `ffmpeg -sseof` taking the last frame;
// - a project of S slides with O objects each: the whole export's time and peak memory with
//   every image written on the generator thread and with the image workers (their outputs
//   compared), beside `mogrify` re-encoding the same PNGs at zlib level 9; and the slides data
//   written as JSON beside `jq -c .` on the same text.
// Usage: bench_export_html5_slides [slides [objects [work folder]]]   (default 1000 50)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/init.h>
#include <wx/zipstrm.h>
#include <wx/wfstream.h>

#include "bench/benchutil.h"
#include "core/kxconfig.h"
#include "export/html5/kxajaxctrlexporter.h"
#include "export/html5/kxajaxgenerator.h"
#include "export/html5/kxexporttemplate.h"
#include "graphics/context/contextbase.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace fs = std::filesystem;

namespace {

// Each measurement pairs a step of the exporter with an outside program on the same input: Time
// runs both sides as callables and the medians are printed with their ratio, where a value below 1
// means the exporter was quicker. The first block in main keeps one generator for the image and
// video timings, and it has to finish a small export before WriteImage is called. The second block
// builds a large project, exports it twice through RunExport, and feeds the outputs to the later
// comparisons. All output stays below one work folder, and a failed step ends the whole run.
wxString P(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// Measures wall time from just before the call to its return, so whatever the callable does is
// counted, including starting a child process. A callable that returns false ends the program with
// status 1, which keeps a failed run out of a median.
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

// Gives -1 when the size can't be read, so a missing output shows in the printed row instead of
// throwing.
long long Bytes(const fs::path& p)
{
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? -1 : static_cast<long long>(n);
}

// Builds the smallest template the runs need: a manifest that lists one text file, s.js, to be
// processed, and that file itself.
void MakeTemplate(const fs::path& path)
{
    const std::string manifest =
        "{\"template\":{\"name\":\"B\",\"uuid\":\"5b1c2a8e-3b4d-4c55-9a1e-7d2f0b9c4e04\",\"entry\":\"demo.html\"},"
        "\"params\":[],\"files\":[{\"src\":\"s.js\",\"dest\":\"s.js\",\"type\":\"text\",\"action\":\"process\"}],"
        "\"presets\":[]}";
    // The placeholder is the file's whole content, so the exported s.js holds the slides data and
    // nothing around it. The JSON step in main parses that file as it stands; text added here
    // would make the parse fail.
    const std::string page = "{$slides_data}";
    wxFileOutputStream file(P(path));
    wxZipOutputStream zip(file);
    zip.PutNextEntry("manifest.json");
    zip.Write(manifest.data(), manifest.size());
    zip.PutNextEntry("s.js");
    zip.Write(page.data(), page.size());
    zip.Close();
}

// Runs an export to its end on the generator's thread.
bool RunExport(CKXAjaxGenerator& generator, CKXProject& project, const fs::path& out)
{
    if (!generator.Start(&project, P(out)))
        return false;
    // Start returns while the export is still running, so the thread is polled until it is gone or
    // no longer alive. The 20 ms sleep can add up to about that much to a measured time, which
    // matters little for exports that take seconds.
    while (generator.GetThread() && generator.GetThread()->IsAlive())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The thread's end alone doesn't tell success; the presence of the template's one output file
    // does.
    return fs::exists(out / "s.js");
}

// A picture with gradients and edges, as screenshots and objects have.
CKXGraphicsBitmap MakePicture(int width, int height)
{
    // The cast comes before the product, so the count is worked out in size_t and not in int.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The masks clear the low bits, so red climbs in steps of 8 from left to right and
            // blue in steps of 4 from top to bottom. Green is a checkerboard of 40 x 30 blocks. At
            // (400, 300) in 800 x 600, red is 127 & 0xF8 = 0x78, green is 0x30 as 10 + 10 is even,
            // and blue is 127 & 0xFC = 0x7C, giving 0xFF78307C.
            const std::uint32_t r = (x * 255 / width) & 0xF8;
            const std::uint32_t g = ((x / 40 + y / 30) % 2) ? 0xE0 : 0x30;
            const std::uint32_t b = (y * 255 / height) & 0xFC;
            pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    return CKXGraphicsBitmap(pixels.data(), width, height);
}

// Writes binary PPM, three bytes a pixel in red, green, blue order. The format has no alpha, so
// the top byte is dropped; nothing is lost for MakePicture's opaque pixels.
void WritePPM(const CKXGraphicsBitmap& bitmap, const fs::path& path)
{
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * h);
    bitmap.GetPixels(pixels.data());
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (std::uint32_t p : pixels) {
        const char rgb[3] = {char(p >> 16 & 0xFF), char(p >> 8 & 0xFF), char(p & 0xFF)};
        out.write(rgb, 3);
    }
}

// On Linux ru_maxrss is in KiB and is a high-water mark: it never falls during the process, so a
// later reading includes every earlier peak.
long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    const int slideCount = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int objectCount = argc > 2 ? std::atoi(argv[2]) : 50;
    const fs::path work = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "pellora_slides_bench";
    // Everything already in the work folder is deleted, including a folder named on the command
    // line. Files left by an earlier run therefore can't pass the existence checks or be counted
    // in the sizes.
    fs::remove_all(work);
    fs::create_directories(work / "home");
    // Set before wxWidgets and the configuration start, so that lookups of the home and XDG
    // folders land in the work folder and not in the user's own settings.
    setenv("HOME", (work / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work / "home" / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (work / "home" / ".local" / "share").c_str(), 1);
    wxInitializer init;
    if (!init.IsOk() || !KXConfig::Get()->InitConfigurations()) {
        std::fprintf(stderr, "cannot start\n");
        return 1;
    }
    std::printf("load %s\n", kxbench::LoadAverage().c_str());
    MakeTemplate(work / "t.mwt");
    KXExportTemplate exportTemplate;
    if (!exportTemplate.Open(P(work / "t.mwt")))
        return 1;
    KXAjaxOptions options;
    options.opmodes = 1;
    options.ExportHTML5 = true;

    // ---- object images
    {
        CKXProject project;
        project.Create(P(work / "one.lwproj"), false, "One", wxString());
        project.SetSize(800, 600);
        project.AddSlide(new CKXSlide());
        CKXAjaxGenerator generator;
        generator.SetTemplate(&exportTemplate);
        generator.SetOptions(options);
        // This export is not timed. It sets the generator up with an output folder, and the
        // WriteImage calls below put their files in its data subfolder, where Bytes looks for
        // them.
        if (!RunExport(generator, project, work / "one"))
            return 1;
        const CKXGraphicsBitmap picture = MakePicture(800, 600);
        WritePPM(picture, work / "in.ppm");
        const int runs = 10;
        std::vector<double> ours, peer;
        // The two sides alternate, so a change in machine load during the loop touches both
        // medians. The peer's time also covers starting a process and reading the PPM.
        for (int i = 0; i < runs; ++i) {
            ours.push_back(Time([&] { return generator.WriteImage(picture, "bench.png", false); }));
            peer.push_back(Time([&] {
                return kxbench::Run({"/usr/bin/convert-im6.q16", (work / "in.ppm").string(), "-define",
                                     "png:compression-level=9", (work / "peer.png").string()});
            }));
        }
        std::printf("PNG 800x600        ours %7.4f s %8lld B   convert %7.4f s %8lld B   time ratio %.2fx\n",
                    kxbench::Median(ours), Bytes(work / "one" / "data" / "bench.png"), kxbench::Median(peer),
                    Bytes(work / "peer.png"), kxbench::Median(ours) / kxbench::Median(peer));
        // Emptied before the next format, or the PNG times would enter the JPEG medians.
        ours.clear();
        peer.clear();
        for (int i = 0; i < runs; ++i) {
            ours.push_back(Time([&] { return generator.WriteImage(picture, "bench.jpg", true); }));
            peer.push_back(Time([&] {
                return kxbench::Run({"/usr/bin/cjpeg", "-quality", "70", "-sample", "2x2", "-outfile",
                                     (work / "peer.jpg").string(), (work / "in.ppm").string()});
            }));
        }
        std::printf("JPEG 800x600       ours %7.4f s %8lld B   cjpeg   %7.4f s %8lld B   time ratio %.2fx\n",
                    kxbench::Median(ours), Bytes(work / "one" / "data" / "bench.jpg"), kxbench::Median(peer),
                    Bytes(work / "peer.jpg"), kxbench::Median(ours) / kxbench::Median(peer));

        // ---- video frames
        const fs::path clip = work / "clip.mp4";
        if (!kxbench::Run({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                           "testsrc2=size=640x480:rate=25:duration=5", "-c:v", "mpeg4", clip.string()}))
            return 1;
        auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
        item->SetFormat("mp4");
        // Matches the 5 s clip generated above.
        item->SetDuration(5000);
        if (!project.GetResourcesTable()->AddItem(item, P(clip), false))
            return 1;
        auto* video = new CKXControlVideo();
        video->SetRect(wxRect(0, 0, 640, 480));
        video->SetResource(item);
        video->SetDuration(kxDURATION_MEDIA);
        project.GetSlide(0)->AddTopLevelControl(video);
        ours.clear();
        peer.clear();
        for (int i = 0; i < 5; ++i) {
            // A new exporter is made for each run, so its creation is part of the time; a null
            // exporter counts as a failed run.
            ours.push_back(Time([&] {
                std::unique_ptr<CKXAjaxCtrlExporter> exporter = CKXAjaxCtrlExporter::Create(video, &generator);
                return exporter && exporter->ExportImages();
            }));
            peer.push_back(Time([&] {
                // Seeking to 0.2 s before the end leaves five frames of 40 ms at 25 fps, so ffmpeg
                // doesn't decode the whole clip. It writes one picture, while the exporter's time
                // covers both the start and the end.
                return kxbench::Run({"/usr/bin/ffmpeg", "-v", "error", "-y", "-sseof", "-0.2", "-i", clip.string(),
                                     "-frames:v", "1", "-q:v", "5", (work / "vend.jpg").string()});
            }));
        }
        std::printf("video end frame    ours %7.4f s (start and end)   ffmpeg -sseof %7.4f s   ratio %.2fx\n",
                    kxbench::Median(ours), kxbench::Median(peer), kxbench::Median(ours) / kxbench::Median(peer));
        project.Close(false);
    }

    // ---- a large project
    {
        const long before = PeakRssKiB();
        CKXProject project;
        project.Create(P(work / "large.lwproj"), false, "Large", wxString());
        project.SetSize(800, 600);
        for (int s = 0; s < slideCount; ++s) {
            auto* slide = new CKXSlide();
            slide->SetName(wxString::Format("Slide %d", s + 1));
            project.AddSlide(slide);
            for (int o = 0; o < objectCount; ++o) {
                auto* note = new CKXNote();
                // Notes stand in rows of ten: number 23 goes to x = 10 + 3 * 75 = 235 and y = 10 +
                // 2 * 110 = 230. Sixty fit the 600 high slide, the sixth row ending at 560 + 40;
                // further rows lie below its edge.
                note->SetRect(wxRect(10 + (o % 10) * 75, 10 + (o / 10) * 110, 70, 40));
                slide->AddTopLevelControl(note);
            }
        }
        const long built = PeakRssKiB();
        // Today's export (every image written on the generator thread), then with the image
        // workers, then ImageMagick re-encoding the same PNGs at the same zlib level.
        const auto exportWith = [&](int threads, const fs::path& out, long& peak) {
            CKXAjaxGenerator generator;
            generator.SetTemplate(&exportTemplate);
            generator.SetOptions(options);
            generator.m_imageThreads = threads;
            // CPU time is cumulative for the process, so the reading before the export is
            // subtracted from the one after it. It adds up all threads and can exceed the wall
            // time when workers run.
            const double cpu = kxbench::CpuSeconds(RUSAGE_SELF);
            const double seconds = Time([&] { return RunExport(generator, project, out); });
            peak = PeakRssKiB();
            std::printf("export %d slides x %d objects, %s   %.2f s (CPU %.2f s)   peak RSS %ld MiB\n", slideCount,
                        objectCount, threads == 0 ? "one thread       " : "a worker per core", seconds,
                        kxbench::CpuSeconds(RUSAGE_SELF) - cpu, peak / 1024);
            return seconds;
        };
        long singlePeak = 0, poolPeak = 0;
        // The single-thread export must come first: the peak never falls, so its own figure could
        // not be read after the workers had run. For the same reason the pooled peak is at least
        // the single one.
        const double single = exportWith(0, work / "single", singlePeak);
        const double pooled = exportWith(-1, work / "large", poolPeak);
        std::printf("  (project built %ld MiB, start %ld MiB)\n", built / 1024, before / 1024);
        std::vector<std::string> pngs;
        bool same = true;
        for (const auto& e : fs::directory_iterator(work / "large" / "data")) {
            const fs::path twin = work / "single" / "data" / e.path().filename();
            std::ifstream a(e.path(), std::ios::binary), b(twin, std::ios::binary);
            // Sizes are compared first because this form of std::equal has no end for the second
            // file; equal sizes keep it from reading past that end. Once a difference is found,
            // the remaining files are no longer read.
            same = same && fs::file_size(e.path()) == fs::file_size(twin) &&
                   std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b));
            if (e.path().extension() == ".png")
                pngs.push_back(e.path().filename().string());
        }
        std::printf("  the two exports' data folders are %s\n", same ? "byte-identical" : "DIFFERENT");
        fs::remove_all(work / "magick");
        // mogrify overwrites its input, so it works on a copy and the export's own pictures stay
        // as written.
        fs::copy(work / "large" / "data", work / "magick");
        std::vector<std::string> mogrify = {"/usr/bin/mogrify-im6.q16", "-define", "png:compression-level=9"};
        // Bare file names, resolved in the folder given to Run, keep the command line short when
        // there are many pictures.
        for (const std::string& name : pngs)
            mogrify.push_back(name);
        // RUSAGE_CHILDREN also holds the earlier peers' time, so only the difference belongs to
        // mogrify.
        const double children = kxbench::CpuSeconds(RUSAGE_CHILDREN);
        const double magick = Time([&] { return kxbench::Run(mogrify, work / "magick"); });
        std::printf("mogrify, the same %zu PNGs at level 9   %.2f s (CPU %.2f s)\n", pngs.size(), magick,
                    kxbench::CpuSeconds(RUSAGE_CHILDREN) - children);
        std::printf("ratios: workers / one thread %.2fx   workers / mogrify %.2fx   peak memory %.2fx (load %s)\n",
                    pooled / single, pooled / magick, double(poolPeak) / double(singlePeak),
                    kxbench::LoadAverage().c_str());

        std::ifstream in(work / "large" / "s.js", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        wxJSONValue slides;
        // Parse returns the number of errors; the benchmark stops unless it is zero.
        if (wxJSONReader().Parse(wxString::FromUTF8(text), &slides) != 0)
            return 1;
        std::vector<double> ours, peer;
        for (int i = 0; i < 5; ++i) {
            // Declared inside the loop so that each run writes into an empty string.
            wxString written;
            ours.push_back(Time([&] {
                wxJSONWriter(wxJSONWRITER_NONE).Write(slides, written);
                return !written.empty();
            }));
            // jq has to start, parse the file and print it, while the writer beside it begins from
            // a value already in memory.
            peer.push_back(Time([&] {
                return kxbench::Run({"/usr/bin/jq", "-c", ".", (work / "large" / "s.js").string()});
            }));
        }
        std::printf("slides JSON %.1f MB   ours %.3f s   jq -c . %.3f s (reads and writes)   ratio %.2fx\n",
                    text.size() / 1e6, kxbench::Median(ours), kxbench::Median(peer),
                    kxbench::Median(ours) / kxbench::Median(peer));
        project.Close(false);
    }
    return 0;
}
