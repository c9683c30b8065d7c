// The package writer alone beside zip on the same parts (kxbench::ZipCommand): each package
// given is taken apart, and its parts are written again by the writer (XML parts held as text,
// the others read from their files, as the models do) and by zip, which deflates every part as
// the writer does. Three runs each in a child process: median wall time of the write (ours timed
// inside its child, after the toolkit's start; zip's whole run) and the largest peak resident
// size, with the whole child's wall time beside ours.
// Usage: bench_platform_office_package <package.docx|.xlsx|.pptx>...
//        bench_platform_office_package --write <tree> <out>   (one measured write)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "bench/benchutil.h"
#include "platform/office/kxopcpackage.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

wxString Unix(const fs::path& p)
{
    return wxString::FromUTF8(p.generic_string());
}

// Writes the parts under tree to out; the seconds the write took go to out + ".seconds".
int Write(const fs::path& tree, const fs::path& out)
{
    wxInitializer init;
    wxLog::EnableLogging(false);
    kxopc::ContentTypes types;
    wxXmlDocument typesXml;
    if (!typesXml.Load(wxString::FromUTF8((tree / "[Content_Types].xml").string())) || !typesXml.GetRoot())
        return 1;
    for (wxXmlNode* n = typesXml.GetRoot()->GetChildren(); n; n = n->GetNext()) {
        if (n->GetName() == "Default")
            types.AddDefault(n->GetAttribute("Extension"), n->GetAttribute("ContentType"));
        else if (n->GetName() == "Override")
            types.AddOverride(n->GetAttribute("PartName").Mid(1), n->GetAttribute("ContentType"));
    }
    const kxbench::SaveTimer timer;
    kxopc::Writer writer;
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path part = entry.path().lexically_relative(tree);
        if (part == "[Content_Types].xml")
            continue;
        const std::string ext = part.extension().string();
        if (ext == ".xml" || ext == ".rels")
            writer.AddPart(Unix(part), ReadAll(entry.path()));
        else
            writer.AddFile(Unix(part), wxString::FromUTF8(entry.path().string()));
    }
    wxString error;
    if (!writer.Commit(wxString::FromUTF8(out.string()), types, error)) {
        std::fprintf(stderr, "%s\n", error.utf8_string().c_str());
        return 1;
    }
    timer.Record(out);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--write")
        return Write(argv[2], argv[3]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <package.docx|.xlsx|.pptx>...\n", argv[0]);
        return 2;
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    const fs::path work = fs::temp_directory_path() / ("pellora_package_bench_" + std::to_string(::getpid()));
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());
    std::printf("%-28s %6s %10s %10s %10s %7s %8s %8s %12s %12s\n", "package", "parts", "ours s", "(child s)",
                "zip -6 s", "ratio", "ours MB", "zip MB", "ours bytes", "zip bytes");
    for (int i = 1; i < argc; ++i) {
        const fs::path package = argv[i];
        const fs::path tree = work / (package.stem().string() + "-tree");
        fs::remove_all(tree);
        fs::create_directories(tree);
        if (!kxbench::Run({"/usr/bin/unzip", "-q", package.string(), "-d", tree.string()})) {
            std::fprintf(stderr, "cannot take %s apart\n", package.c_str());
            continue;
        }
        size_t parts = 0;
        for (const auto& entry : fs::recursive_directory_iterator(tree))
            parts += entry.is_regular_file() ? 1 : 0;
        const fs::path ours = work / ("ours" + package.extension().string());
        const fs::path theirs = work / "zip.zip";
        std::vector<double> write, child, zip;
        long oursMB = -1, zipMB = -1;
        bool ok = true;
        for (int rep = 0; rep < 3 && ok; ++rep) {
            const kxbench::ChildRun r = kxbench::MeasureChild({self, "--write", tree.string(), ours.string()});
            const double seconds = kxbench::SaveTimer::Read(ours).wall;
            ok = r.seconds >= 0 && seconds >= 0;
            write.push_back(seconds);
            child.push_back(r.seconds);
            oursMB = std::max(oursMB, r.rssMB);
            fs::remove(theirs);
            const kxbench::ChildRun z =
                kxbench::MeasureChild(kxbench::ZipCommand(theirs), tree);
            zip.push_back(z.seconds);
            zipMB = std::max(zipMB, z.rssMB);
        }
        if (!ok) {
            std::fprintf(stderr, "our write of %s failed\n", package.c_str());
            continue;
        }
        const double median = kxbench::Median(write);
        const double peer = kxbench::Median(zip);
        std::printf("%-28s %6zu %10.3f %10.3f %10.3f %7.2f %8ld %8ld %12ju %12ju\n",
                    package.filename().string().c_str(), parts, median, kxbench::Median(child), peer, median / peer,
                    oursMB, zipMB, std::uintmax_t(fs::file_size(ours)), std::uintmax_t(fs::file_size(theirs)));
    }
    fs::remove_all(work);
    return 0;
}
