// The inline markup over the rich text of a project of N slides (default 2,000; a name, a
// description and two object texts per slide): out to units in both styles, the units written as one XLIFF file,
// and back to XHTML (median of five runs); beside `xmllint --noout` reading the written file.
// CPU times sit beside the wall-clock ones (a shared machine moves them far less), and the peak
// resident sizes of this process (with the size it had before the first text) and of xmllint
// close the report.
// Usage: bench_export_xliff [slides [work folder]]   (default 2000, a folder in the temp folder)
// A work folder given keeps the written files and the texts that came back (*.back.html), so
// that two builds' outputs can be compared byte for byte; the default one is removed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <wx/html/htmlpars.h>
#include <wx/init.h>
#include <wx/wfstream.h>
#include <wx/stream.h>
#include <wx/xml/xml.h>

#include "bench/benchutil.h"
#include "export/xliff/kxxliffmarkup.h"

namespace fs = std::filesystem;

namespace {

std::vector<wxString> ProjectTexts(int slides)
{
    std::vector<wxString> texts;
    for (int i = 0; i < slides; ++i) {
        const wxString n = wxString::Format("%d", i);
        texts.push_back("Slide " + n);
        texts.push_back("<p>Click <b>Save</b> to keep slide " + n + "'s changes.</p>");
        texts.push_back("<p style=\"text-align:center\"><span style=\"color:#1F3A93;font-size:14pt\">Step " + n +
                        "</span><br>Open the <i>File</i> menu and choose <u>Export</u>.</p>");
        texts.push_back("<ul><li>First <b>point</b></li><li>Second point with <a href=\"https://example.org/" + n +
                        "\">a link</a></li></ul><table><tr><td>cell</td><td><b>bold</b> cell</td></tr></table>");
    }
    return texts;
}

// The toolkit's HTML parser over the same texts with a handler for every tag of the table that
// takes none of them: what the way out costs before it makes a single node.
class BareParser : public wxHtmlParser
{
public:
    BareParser();
    wxObject* GetProduct() override { return nullptr; }

protected:
    void AddText(const wxString& text) override { chars += text.length(); }

public:
    size_t chars = 0;
};

class BareHandler : public wxHtmlTagHandler
{
public:
    wxString GetSupportedTags() override
    {
        wxString tags;
        for (const KXHtmlTagInfo* t = kxGetHtmlTagTable(); !t->tag.empty(); ++t)
            tags << (tags.empty() ? "" : ",") << t->tag;
        return tags;
    }
    bool HandleTag(const wxHtmlTag&) override { return false; }
};

BareParser::BareParser()
{
    AddTagHandler(new BareHandler);
}

double ParserAlone(const std::vector<wxString>& texts)
{
    static BareParser parser;
    const auto t0 = std::chrono::steady_clock::now();
    for (const wxString& text : texts)
        parser.Parse(text);
    if (parser.chars == 0)
        std::exit(1);
    return kxbench::Seconds(t0);
}

struct Times
{
    double out = 0, write = 0, back = 0, lint = 0;
    double cpu = 0, lintCpu = 0; // out and back; xmllint
};

Times RunOnce(const std::vector<wxString>& texts, bool tmx, const fs::path& file, wxString* cameBack)
{
    Times t;
    double cpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
    auto t0 = std::chrono::steady_clock::now();
    wxXmlDocument doc;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "xliff");
    root->AddAttribute("version", "1.2");
    root->AddAttribute("xmlns", "urn:oasis:names:tc:xliff:document:1.2");
    root->AddAttribute("xmlns:xhtml", "http://www.w3.org/1999/xhtml");
    doc.SetRoot(root);
    auto* body = new wxXmlNode(wxXML_ELEMENT_NODE, "body");
    auto* xfile = new wxXmlNode(wxXML_ELEMENT_NODE, "file");
    xfile->AddAttribute("original", "bench");
    xfile->AddAttribute("source-language", "en");
    xfile->AddAttribute("datatype", "html");
    root->AddChild(xfile);
    xfile->AddChild(body);
    // Appended after the last child: AddChild walks every sibling first.
    wxXmlNode* last = nullptr;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Ids made as the document writer makes them, by appending: formatting them, and
        // narrow literals, would cost this loop more than the conversion it times.
        const wxString id = wxS("t") + wxString(std::to_wstring(i));
        auto* group = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("group"));
        group->AddAttribute(wxS("id"), id);
        group->AddAttribute(wxS("datatype"), wxS("html"));
        for (auto& unit : kxConvertHtmlToXliff(texts[i], id, tmx))
            group->AddChild(unit.release());
        if (last)
            body->InsertChildAfter(group, last);
        else
            body->AddChild(group);
        last = group;
    }
    t.out = kxbench::Seconds(t0);
    t.cpu = kxbench::CpuSeconds(RUSAGE_SELF) - cpu0;
    t0 = std::chrono::steady_clock::now();
    wxFileOutputStream raw(file.string());
    wxBufferedOutputStream buffered(raw);
    if (!raw.IsOk() || !doc.Save(buffered) || !buffered.Close()) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        std::exit(1);
    }
    t.write = kxbench::Seconds(t0);

    cpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
    t0 = std::chrono::steady_clock::now();
    size_t chars = 0;
    for (const wxXmlNode* group = body->GetChildren(); group; group = group->GetNext()) {
        const wxString html = kxConvertXliffToHtml(group);
        chars += html.length();
        if (cameBack)
            *cameBack << html << wxS('\n');
    }
    t.back = kxbench::Seconds(t0);
    t.cpu += kxbench::CpuSeconds(RUSAGE_SELF) - cpu0;
    if (chars == 0) {
        std::fprintf(stderr, "nothing came back\n");
        std::exit(1);
    }

    cpu0 = kxbench::CpuSeconds(RUSAGE_CHILDREN);
    t0 = std::chrono::steady_clock::now();
    if (!kxbench::Run({"/usr/bin/xmllint", "--noout", file.string()})) {
        std::fprintf(stderr, "xmllint refused %s\n", file.c_str());
        std::exit(1);
    }
    t.lint = kxbench::Seconds(t0);
    t.lintCpu = kxbench::CpuSeconds(RUSAGE_CHILDREN) - cpu0;
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    // What the libraries this program links take before any text is made: the peak beside
    // xmllint's is only comparable above it.
    const long startMB = kxbench::SelfPeakMB();
    const int slides = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const bool keep = argc > 2;
    const fs::path dir = keep ? fs::path(argv[2]) : fs::temp_directory_path() / "pellora-bench-xliff";
    fs::create_directories(dir);
    const std::vector<wxString> texts = ProjectTexts(slides);
    std::printf("%d slides, %zu rich texts; load average %s\n", slides, texts.size(), kxbench::LoadAverage().c_str());
    long lintPeakMB = -1;
    double lintXliff = 0;
    for (const bool tmx : {false, true}) {
        std::vector<double> out, write, back, lint, cpu, lintCpu;
        const fs::path file = dir / (tmx ? "tmx.xlf" : "xliff.xlf");
        for (int run = 0; run < 5; ++run) {
            const Times t = RunOnce(texts, tmx, file, nullptr);
            out.push_back(t.out);
            write.push_back(t.write);
            back.push_back(t.back);
            lint.push_back(t.lint);
            cpu.push_back(t.cpu);
            lintCpu.push_back(t.lintCpu);
        }
        if (keep) {
            // Apart from the timed runs: the copy would count in the way back's time.
            wxString cameBack;
            RunOnce(texts, tmx, file, &cameBack);
            const fs::path backFile = fs::path(file).replace_extension(".back.html");
            wxFileOutputStream out(backFile.string());
            const wxScopedCharBuffer utf8 = cameBack.utf8_str();
            if (!out.IsOk() || !out.WriteAll(utf8.data(), utf8.length())) {
                std::fprintf(stderr, "cannot write %s\n", backFile.c_str());
                return 1;
            }
        }
        // Apart from the timed runs: time(1) around xmllint would count in its time.
        lintPeakMB = std::max(lintPeakMB, kxbench::MeasureChild({"/usr/bin/xmllint", "--noout", file.string()}).rssMB);
        const double o = kxbench::Median(out), w = kxbench::Median(write), b = kxbench::Median(back),
                     l = kxbench::Median(lint), c = kxbench::Median(cpu), lc = kxbench::Median(lintCpu);
        if (!tmx)
            lintXliff = l;
        std::printf("%-6s out %6.3f s   write %6.3f s   back %6.3f s   xmllint --noout %6.3f s   "
                    "(out+back)/xmllint %.2fx   CPU %.3f s / %.3f s = %.2fx   file %.1f MB\n",
                    tmx ? "TMX" : "XLIFF", o, w, b, l, (o + b) / l, c, lc, c / lc, double(fs::file_size(file)) / 1e6);
    }
    std::vector<double> alone;
    for (int run = 0; run < 5; ++run)
        alone.push_back(ParserAlone(texts));
    std::printf("the toolkit's HTML parser alone over the same texts (no node made) %.3f s = %.2fx xmllint of the XLIFF file\n",
                kxbench::Median(alone), kxbench::Median(alone) / lintXliff);
    std::printf("peak resident size: this process %ld MB (%ld MB at its start), xmllint %ld MB\n", kxbench::SelfPeakMB(),
                startMB, lintPeakMB);
    if (!keep)
        fs::remove_all(dir);
    return 0;
}
