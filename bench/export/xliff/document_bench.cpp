// The XLIFF document of a 2,000- and of a 10,000-slide project (a name, a description and two
// object texts per slide): importing the exported file (median of five runs, each in a program
// of its own that opened the saved project, each beside a run of `xmllint --noout` reading the
// file), how both grow from the smaller to the larger, and the peak resident sizes; and the
// texts snapshot of a 2,000-slide project with slide ids counted from 1 and from near 10^6,
// with the peak resident size each one reaches in a child process of its own. Beside the
// import, what the XML parser under it takes alone over the same bytes with handlers that make
// nothing: the part of the import no tree can save.
// Usage: bench_export_xliff_document [work folder]   (default: a folder in the temp folder)
//        bench_export_xliff_document --import <project> <file>   (one measured import)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <expat.h>
#include <wx/init.h>
#include <wx/xml/xml.h>

#include "bench/benchutil.h"
#include "core/kxconfig.h"
#include "export/xliff/kxxlifftranslator.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/json/jsonvalue.h"
#include "platform/json/jsonwriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSlides = 2000;

bool MakeProject(CKXProject& project, const fs::path& path, int firstId, int slides = kSlides)
{
    if (project.Create(wxString::FromUTF8(path.string()), true, "Bench", wxString()) != 0)
        return false;
    for (int i = 0; i < slides; ++i) {
        const wxString n = wxString::Format("%d", i);
        auto* slide = new CKXSlide();
        slide->SetId(firstId + i);
        slide->SetName("Slide " + n);
        slide->SetDescription("<p>Click <b>Save</b> to keep slide " + n + "'s changes.</p>");
        project.AddSlide(slide);
        for (const wxString& html : {"<p style=\"text-align:center\"><span style=\"color:#1F3A93\">Step " + n +
                                         "</span><br>Open the <i>File</i> menu.</p>",
                                     wxString("<ul><li>First <b>point</b></li><li>Second point</li></ul>")}) {
            std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
            note->SetHtmlText(html);
            slide->AddTopLevelControl(note.release(), -1);
        }
    }
    return true;
}

// Peak resident kilobytes of a child that takes the snapshot of a project whose slide ids
// start at firstId; the snapshot's size in bytes through size.
long SnapshotPeak(const fs::path& folder, int firstId, size_t& size)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        CKXProject project;
        unsigned long long bytes = 0;
        if (MakeProject(project, folder / ("ids" + std::to_string(firstId) + ".lwproj"), firstId)) {
            wxJSONValue json;
            CKXProjectTranslator(&project).TakeTexts(json);
            wxString text;
            wxJSONWriter(wxJSONWRITER_NONE).Write(json, text);
            bytes = text.utf8_str().length();
            project.Close(false);
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long peak = usage.ru_maxrss;
        [[maybe_unused]] auto w1 = write(pipeFds[1], &peak, sizeof peak);
        [[maybe_unused]] auto w2 = write(pipeFds[1], &bytes, sizeof bytes);
        _exit(0);
    }
    close(pipeFds[1]);
    long peak = -1;
    unsigned long long bytes = 0;
    [[maybe_unused]] auto r1 = read(pipeFds[0], &peak, sizeof peak);
    [[maybe_unused]] auto r2 = read(pipeFds[0], &bytes, sizeof bytes);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    size = size_t(bytes);
    return peak;
}

// The resident size of this process in kB, now or at its peak (VmRSS, VmHWM).
long ResidentKB(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field) + 1));
    return -1;
}

// The child's part: opens the saved project, as a user's program holds it, and imports the
// file once, leaving beside the file the import's wall seconds and the kB it added to the
// process's peak resident size.
int ImportChild(const char* projectPath, const char* filePath)
{
    wxInitializer init;
    if (!init.IsOk() || !KXSingleton<KXConfig>::Get()->InitConfigurations())
        return 1;
    CKXProject project;
    if (project.Open(wxString::FromUTF8(projectPath), wxString()) != 0)
        return 1;
    const long before = ResidentKB("VmRSS:");
    const auto t0 = std::chrono::steady_clock::now();
    if (!CKXProjectTranslator(&project).ImportFile(wxString::FromUTF8(filePath)))
        return 1;
    const double seconds = kxbench::Seconds(t0);
    std::ofstream(std::string(filePath) + ".import") << seconds << ' ' << ResidentKB("VmHWM:") - before;
    project.Close(false);
    return 0;
}

// The parser over the file's bytes, its handlers counting elements and characters only.
double ParserAlone(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Counts
    {
        size_t elements = 0, chars = 0;
    } counts;
    const auto t0 = std::chrono::steady_clock::now();
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(
        parser, [](void* data, const XML_Char*, const XML_Char**) { ++static_cast<Counts*>(data)->elements; },
        [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int length) {
        static_cast<Counts*>(data)->chars += size_t(length);
    });
    const bool parsed = XML_Parse(parser, bytes.data(), int(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    const double seconds = kxbench::Seconds(t0);
    if (!parsed || counts.elements == 0)
        std::exit(1);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--import")
        return ImportChild(argv[2], argv[3]);
    wxInitializer init;
    if (!init.IsOk() || !KXSingleton<KXConfig>::Get()->InitConfigurations())
        return 1;
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pellora_xliff_document_bench";
    fs::create_directories(folder);

    // Snapshots first, in children forked before this process has grown.
    size_t smallSize = 0, largeSize = 0;
    const long smallPeak = SnapshotPeak(folder, 1, smallSize);
    const long largePeak = SnapshotPeak(folder, 1000000 - kSlides, largeSize);

    struct Size
    {
        int slides = 0;
        double import = 0, lint = 0;
    };
    std::vector<Size> sizes;
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::printf("load %s\n", kxbench::LoadAverage().c_str());
    for (const int slides : {kSlides, 5 * kSlides}) {
        CKXProject project;
        const std::string name = "bench" + std::to_string(slides);
        if (!MakeProject(project, folder / (name + ".lwproj"), 1, slides))
            return 1;
        const fs::path file = folder / (name + ".xml");
        if (!CKXProjectTranslator(&project).ExportFile(wxString::FromUTF8(file.string()), KXExportXliffOptions{}))
            return 1;

        if (const int saved = project.Save(); saved != 0) {
            std::fprintf(stderr, "cannot save the project (%d)\n", saved);
            return 1;
        }
        project.Close(false); // a project open in one program is not opened in another

        // Each import in a program of its own that opened the project: as a user imports, and
        // from the same memory each time rather than from what the runs before freed.
        std::vector<double> import, lint, ratio, load, parserAlone;
        long importPeakMB = -1, importAddedKB = -1;
        for (int run = 0; run < 5; ++run) {
            auto t0 = std::chrono::steady_clock::now();
            {
                wxXmlDocument loaded;
                if (!kxLoadXliffDocument(wxString::FromUTF8(file.string()), loaded))
                    return 1;
                load.push_back(kxbench::Seconds(t0));
            }
            const kxbench::ChildRun child =
                kxbench::MeasureChild({self, "--import", (folder / (name + ".lwproj")).string(), file.string()});
            double seconds = -1;
            long addedKB = -1;
            std::ifstream(file.string() + ".import") >> seconds >> addedKB;
            if (child.seconds < 0 || seconds < 0) {
                std::fprintf(stderr, "the import of %s failed\n", file.c_str());
                return 1;
            }
            fs::remove(file.string() + ".import");
            import.push_back(seconds);
            importPeakMB = std::max(importPeakMB, child.rssMB);
            importAddedKB = std::max(importAddedKB, addedKB);
            t0 = std::chrono::steady_clock::now();
            kxbench::Run({"/usr/bin/xmllint", "--noout", file.string()});
            lint.push_back(kxbench::Seconds(t0));
            ratio.push_back(import.back() / lint.back());
        }
        // After the imports: its copy of the bytes would pay for merging what their trees freed.
        for (int run = 0; run < 5; ++run)
            parserAlone.push_back(ParserAlone(file));
        // Apart from the timed runs: time(1) around xmllint would count in its time.
        const long lintPeakMB = kxbench::MeasureChild({"/usr/bin/xmllint", "--noout", file.string()}).rssMB;

        const double importS = kxbench::Median(import), lintS = kxbench::Median(lint);
        std::printf("\nXLIFF document of %d slides, %.1f MB\n", slides, double(fs::file_size(file)) / (1024.0 * 1024.0));
        std::printf("import %.3f s (%s)   xmllint --noout %.3f s (%s)   ratio %.2f (%s)\n", importS,
                    kxbench::Spread(import, 3).c_str(), lintS, kxbench::Spread(lint, 3).c_str(), kxbench::Median(ratio),
                    kxbench::Spread(ratio).c_str());
        std::printf("reading the file into its tree alone %.3f s; the XML parser alone (no node made) %.3f s = %.2fx "
                    "xmllint\n",
                    kxbench::Median(load), kxbench::Median(parserAlone), kxbench::Median(parserAlone) / lintS);
        std::printf("peak resident size: the importing program %ld MB, of which the import %ld MB; xmllint %ld MB\n",
                    importPeakMB, importAddedKB / 1024, lintPeakMB);
        sizes.push_back({slides, importS, lintS});
    }
    std::printf("\n%d -> %d slides: import %.2fx the time, xmllint %.2fx\n", sizes[0].slides, sizes[1].slides,
                sizes[1].import / sizes[0].import, sizes[1].lint / sizes[0].lint);
    std::printf("snapshot of %d slides, ids from 1:        %zu bytes, peak RSS %ld kB\n", kSlides, smallSize, smallPeak);
    std::printf("snapshot of %d slides, ids from %d: %zu bytes, peak RSS %ld kB\n", kSlides, 1000000 - kSlides,
                largeSize, largePeak);
    return 0;
}
