/*
 * Builds the inputs of the Flash tests and plays the results in a browser. A package is a zip
 * whose manifest is assembled as JSON text; a question is made, renumbered and measured before the
 * slide receives it. The rectangles this yields become click points through Centre, which callers
 * place in the steps text. Both play functions wrap those steps in a JSON plan and hand it to
 * RunPlan, which runs a node script and returns what it printed.
 */
#include "tests/export/flash/flashtestsupport.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "tests/support/testsupport.h"

namespace flashtest {

// Strings enter the manifest unescaped, so they must already be valid inside JSON quotes. A
// non-empty templateExtra has to start with a comma, as in ,"margin":4, because it directly
// follows the entry member.
void MakePackage(const std::filesystem::path& path, const std::string& templateExtra, const std::vector<Entry>& entries)
{
    std::string files;
    for (const Entry& e : entries)
        files += std::string(files.empty() ? "" : ",") + "{\"src\":\"" + e.src + "\",\"dest\":\"" + e.dest +
                 "\",\"type\":\"" + e.type + "\",\"action\":\"" + e.action + "\"}";
    const std::string manifest = "{\"template\":{\"name\":\"T\",\"uuid\":\"u-1\",\"entry\":\"demo.html\"" +
                                 templateExtra + "},\"params\":[],\"files\":[" + files + "]}";
    wxFileOutputStream file(wxString::FromUTF8(path.string()));
    wxZipOutputStream zip(file);
    zip.PutNextEntry("manifest.json");
    zip.Write(manifest.data(), manifest.size());
    for (const Entry& e : entries) {
        zip.PutNextEntry(wxString::FromUTF8(e.src));
        zip.Write(e.bytes.data(), e.bytes.size());
    }
    // Closing writes the zip's central directory, without which readers can't list the entries.
    zip.Close();
}

QuestionSpots AddQuestion(CKXProject& project, CKXSlide& slide, int firstId)
{
    QuestionSpots spots;
    auto question = std::make_unique<CKXQuestionControl>(kxQUESTION_MULTIPLE_CHOICE, false, &project);
    KXIdMap ids;
    question->RegisterIds(ids);
    int next = firstId;
    // Ids below 1 all become -1 and use up no number. With firstId 5, the ids -1, 1, 2 visited in
    // that order become -1, 5, 6, and next ends at 7.
    for (auto& [old, renumbered] : ids)
        renumbered = old < 1 ? -1 : next++;
    question->RemapIds(ids);
    question->GetEventManager()->SetPoints(10);
    question->GetEventManager()->SetAttempts(-1);
    // Runs after RemapIds so that the note ids kept in spots are the final ones, and before
    // release() below, which leaves question null.
    for (CKXControl* child : *question->GetChildren()) {
        if (child->GetKind() == kxCONTROL_ANSWER) {
            auto* answer = static_cast<CKXAnswerControl*>(child);
            spots.choices.push_back(answer->GetInput()->GetRect());
            // Pushed together with the rectangle, so correct[i] always describes choices[i].
            spots.correct.push_back(static_cast<CKXToggleControl*>(answer->GetInput())->IsChecked());
        } else if (child->GetKind() == kxCONTROL_BUTTON) {
            spots.submit = child->GetRect();
        } else if (child->GetKind() == kxCONTROL_NOTE) {
            const int type = static_cast<CKXNote*>(child)->GetNoteType();
            if (type == kxNOTE_CORRECT)
                spots.correctNote = child->GetId();
            else if (type == kxNOTE_INCORRECT)
                spots.wrongNote = child->GetId();
        }
    }
    EXPECT_GE(slide.AddTopLevelControl(question.release()), 0);
    // The slide numbers its objects after the ones given here, as it does for those it reads: a
    // file whose counter lags its objects' ids is one the program did not write whole.
    slide.SetNextControlId(std::max(slide.GetNextControlId(), next));
    return spots;
}

// Halves are whole pixels, rounded down: x 10 with width 25 gives 22.
std::string Centre(const wxRect& r)
{
    return "[" + std::to_string(r.x + r.width / 2) + "," + std::to_string(r.y + r.height / 2) + "]";
}

bool CanPlay()
{
    return std::filesystem::exists(std::filesystem::path(PELLORA_SOURCE_DIR) /
                                   "tests/templates/html5/node_modules/playwright-core") &&
           std::filesystem::exists("/usr/bin/chromium") && std::filesystem::exists("/usr/bin/node");
}

namespace {

std::string RunPlan(const std::filesystem::path& dir, const std::string& planText)
{
    const std::filesystem::path plan = dir / "plan.json";
    // The temporary stream closes at the end of this statement, so the plan is completely written
    // before node starts.
    std::ofstream(plan) << planText;
    const std::filesystem::path result = dir / "played.txt";
    // The paths travel as $1 to $3, with "sh" filling $0, so spaces in them don't split the
    // command. Errors from node land in the result file too and show up in the returned text.
    kxtest::ChildProcess node({"/bin/sh", "-c", "/usr/bin/node \"$1\" \"$2\" >\"$3\" 2>&1", "sh",
                               (std::filesystem::path(PELLORA_SOURCE_DIR) / "tests/export/flash/flash-play.mjs").string(),
                               plan.string(), result.string()});
    // Longer than the script lets the movie take to start and then each step.
    node.Wait(std::chrono::seconds(420));
    std::ifstream in(result, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

std::string Play(const std::filesystem::path& dir, const std::string& roots, const std::string& page, bool frame,
                 const std::string& steps)
{
    // roots is pasted in as a complete JSON value, while steps is only the comma-separated
    // elements, since the brackets are added here.
    return RunPlan(dir, "{\"roots\":" + roots + ",\"page\":\"" + page + "\",\"frame\":" + (frame ? "true" : "false") +
                            ",\"steps\":[" + steps + "]}");
}

std::string PlayFromDisk(const std::filesystem::path& dir, const std::filesystem::path& page, const std::string& steps)
{
    return RunPlan(dir, "{\"roots\":{},\"file\":true,\"page\":\"" + page.string() + "\",\"steps\":[" + steps + "]}");
}

} // namespace flashtest
