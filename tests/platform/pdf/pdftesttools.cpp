/*
 * Starts command-line PDF tools and turns their printed output into values that tests can compare.
 * Run does the process work and hands back the captured text; the other readers build an argument
 * list, call it and pick the output apart. Only Info looks at the exit code, and PageCount relies
 * on it through Info.
 */
#include "tests/platform/pdf/pdftesttools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <sstream>

#include <wx/string.h>

#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/support/testsupport.h"

extern char** environ;

namespace pdftest {

std::string Run(const std::vector<std::string>& argv, int* exitCode)
{
    // Set first, so a failed spawn leaves -1 behind.
    if (exitCode)
        *exitCode = -1;
    // Holds the captured output, which must be read before this goes out of scope.
    kxtest::TempDir tmp;
    const std::string out = (tmp / "out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Error messages are dropped, so they never mix with the parsed output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // posix_spawnp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    int status = 0;
    // A signal can interrupt the wait; without the retry, status would be read before the program
    // had ended.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return kxtest::ReadBytes(out);
}

std::map<std::string, std::string> Info(const std::filesystem::path& pdf, const std::string& password)
{
    std::vector<std::string> argv = {"pdfinfo"};
    if (!password.empty())
        argv.insert(argv.end(), {"-upw", password});
    argv.push_back(pdf.string());
    int code = 0;
    std::istringstream in(Run(argv, &code));
    std::map<std::string, std::string> info;
    if (code != 0)
        return info;
    for (std::string line; std::getline(in, line);) {
        // Splitting at the first colon keeps later ones in the value, as in a time of day.
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        size_t start = line.find_first_not_of(' ', colon + 1);
        info[line.substr(0, colon)] = start == std::string::npos ? std::string() : line.substr(start);
    }
    return info;
}

int PageCount(const std::filesystem::path& pdf, const std::string& password)
{
    const auto info = Info(pdf, password);
    const auto pages = info.find("Pages");
    // -1 covers both a refused file and output without a Pages line.
    return pages == info.end() ? -1 : std::stoi(pages->second);
}

std::string Text(const std::filesystem::path& pdf, int firstPage, int lastPage)
{
    std::vector<std::string> argv = {"pdftotext", "-f", std::to_string(firstPage)};
    if (lastPage > 0)
        argv.insert(argv.end(), {"-l", std::to_string(lastPage)});
    // The "-" sends the text to standard output, where Run captures it.
    argv.insert(argv.end(), {pdf.string(), "-"});
    return Run(argv);
}

std::vector<std::string> Fonts(const std::filesystem::path& pdf)
{
    std::istringstream in(Run({"pdffonts", pdf.string()}));
    std::vector<std::string> fonts;
    int line = 0;
    for (std::string text; std::getline(in, text); ++line) {
        // The first two lines are the column titles and the dashes under them.
        if (line < 2 || text.empty())
            continue;
        std::string name = text.substr(0, text.find(' '));
        // "ABCDEF+GFSDidot" becomes "GFSDidot"; a name without a plus stays as it is.
        const size_t plus = name.find('+');
        if (plus != std::string::npos)
            name = name.substr(plus + 1);
        fonts.push_back(name);
    }
    return fonts;
}

namespace {

// Lists each entry before its kids, which gives document order; an entry without kids ends the
// recursion.
void Walk(const wxJSONValue& items, int level, std::vector<std::string>& out)
{
    for (int i = 0; i < items.Size(); ++i) {
        const wxJSONValue& item = items.ItemAt(i);
        out.push_back(std::to_string(level) + ":" + item.ItemAt("title").AsString().utf8_string());
        Walk(item.ItemAt("kids"), level + 1, out);
    }
}

} // namespace

std::vector<std::string> Outlines(const std::filesystem::path& pdf, const std::string& password)
{
    std::vector<std::string> argv = {"qpdf", "--json", "--json-key=outlines"};
    // One argument with no shell in between, so a password with spaces stays whole.
    if (!password.empty())
        argv.push_back("--password=" + password);
    argv.push_back(pdf.string());
    wxJSONValue root;
    wxJSONReader reader;
    reader.Parse(wxString::FromUTF8(Run(argv)), &root);
    std::vector<std::string> out;
    Walk(root.ItemAt("outlines"), 0, out);
    return out;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    // Extraction skips any whitespace, including the form feeds pdftotext puts between pages.
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

} // namespace pdftest
