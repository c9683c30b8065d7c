// Every key of every object kind and of a slide's own, damaged one at a time in a saved
// project (renamed, or given a value of another type), plain, and protected for the keys of
// each kind and of the slide themselves, opened as File > Open opens it. Answered No, the project is saved and saved as with every slide
// rewritten from what was read; answered Yes, it is recovered into a new file. Each file
// written holds the damaged slide byte for byte as it was stored: nothing the user did not
// change differs, and the damage is said again when it is opened.
#include <cstdio>
#include <set>

#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/document/damagedprojects.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;
using kxtest::P;

namespace {

// Where a key stands, one name for all its like: the kind of the object it belongs to (or the
// slide) and the path below it, array positions left out ("kind 10: evtman/listeners/*/etype").
std::string Place(const std::string& path, const wxJSONValue& slide)
{
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    std::string owner = "slide";
    std::size_t first = 0;
    if (parts.size() > 2 && parts[0] == "controls") {
        owner = "kind " + std::to_string(slide["controls"][std::stoi(parts[1])]["kind"].AsInt());
        first = 2;
    }
    std::string place = owner + ":";
    for (std::size_t i = first; i < parts.size(); ++i) {
        const bool index = !parts[i].empty() && parts[i].find_first_not_of("0123456789") == std::string::npos;
        place += (i == first ? " " : "/") + (index ? std::string("*") : parts[i]);
    }
    return place;
}

// The text with the key's value, when it is neither an object nor an array, replaced by one
// of another type; empty for a container.
std::string WrongType(const std::string& json, const kxtest::StoredKey& key)
{
    std::size_t at = json.find(':', key.at + key.length) + 1;
    while (json[at] == ' ')
        ++at;
    std::size_t end = at;
    if (json[at] == '{' || json[at] == '[')
        return std::string();
    if (json[at] == '"') {
        for (++end; json[end] != '"'; ++end)
            if (json[end] == '\\')
                ++end;
        ++end;
    } else {
        end = json.find_first_of(",}]", at);
    }
    std::string text = json;
    text.replace(at, end - at, json[at] == '"' ? "12345" : "\"wrong\"");
    return text;
}

struct Counts
{
    int damaged = 0;   // copies opened
    int asked = 0;     // of them, opened with the recovery question
    int saved = 0;     // the damaged slide as stored after Save and after Save As
    int recovered = 0; // the damaged slide as stored in the recovered file
    int askedAgain = 0; // the recovered file opened with the question again
};

class Sweep : public kxtest::DamageTest
{
protected:
    // Opens path as File > Open does, answering the recovery question with answer; the
    // messages shown. Answered No, the project is saved with every slide written from what was
    // read, then saved as savedAs; answered Yes, it is recovered into recovered.
    std::vector<wxString> Open(const fs::path& path, const wxString& password, int answer,
                               const fs::path& savedAs = {}, const fs::path& recovered = {})
    {
        m_ui->messages.clear();
        m_ui->passwords = {password};
        m_ui->answers = {answer};
        m_ui->recoveryPaths = {P(recovered)};
        auto doc = NewDocument();
        EXPECT_TRUE(doc->OnOpenDocument(P(path))) << path;
        const std::vector<wxString> shown = m_ui->Texts();
        if (answer == wxNO && doc->GetProject()) {
            for (CKXSlide* slide : doc->GetProject()->GetSlideList())
                slide->SetChanged();
            doc->GetProject()->GetProjectSlide()->SetChanged();
            doc->Modify(true);
            EXPECT_TRUE(doc->Save());
            m_ui->saveAsPaths = {P(savedAs)};
            EXPECT_TRUE(doc->SaveAs());
        }
        EXPECT_TRUE(doc->OnCloseDocument());
        m_ui->answers.clear();
        return shown;
    }

    bool Asked(const fs::path& path, const wxString& password)
    {
        m_ui->messages.clear();
        m_ui->passwords = {password};
        m_ui->answers = {wxNO};
        auto doc = NewDocument();
        EXPECT_TRUE(doc->OnOpenDocument(P(path))) << path;
        EXPECT_TRUE(doc->OnCloseDocument());
        return !m_ui->messages.empty();
    }

    void Run(const std::string& slideName, const std::string& damaged, const wxString& password, Counts& counts)
    {
        const fs::path path = m_dir / "swept.lwproj";
        const fs::path savedAs = m_dir / "swept-as.lwproj";
        const fs::path recovered = m_dir / "swept-recovered.lwproj";
        for (const fs::path& made : {savedAs, recovered})
            fs::remove(made);
        fs::copy_file(Rich("pristine.lwproj", password), path, fs::copy_options::overwrite_existing);
        kxtest::StoreSlide(path, slideName, damaged, password);
        ++counts.damaged;

        const std::vector<wxString> shown = Open(path, password, wxNO, savedAs);
        const bool asked = !shown.empty();
        counts.asked += asked;
        if (asked) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown[0].Contains(wxString::Format(" \"%s\": ", slideName))) << shown[0];
        }
        const bool saved = kxtest::StoredSlide(path, slideName, password) == damaged &&
                           kxtest::StoredSlide(savedAs, slideName, password) == damaged;
        EXPECT_TRUE(saved) << "changed by a save";
        counts.saved += saved;

        // The saved file, as damaged as before, is recovered this time: the damage is said again.
        if (!saved)
            kxtest::StoreSlide(path, slideName, damaged, password);
        const std::vector<wxString> again = Open(path, password, wxYES, {}, recovered);
        EXPECT_EQ(!again.empty(), asked);
        if (asked) {
            const bool kept = kxtest::StoredSlide(recovered, slideName, password) == damaged;
            EXPECT_TRUE(kept) << "changed by the recovery";
            counts.recovered += kept;
            const bool told = Asked(recovered, password);
            EXPECT_TRUE(told) << "damage kept but no longer said";
            counts.askedAgain += told;
        }
    }
};

} // namespace

// One slide of the rich project, plain or protected, per case: the cases share the sweep out.
class SlideSweep : public Sweep, public testing::WithParamInterface<std::tuple<bool, std::string>>
{
};

TEST_P(SlideSweep, EveryKeyDamagedIsSaidAndKeptAsStored)
{
    const auto& [protect, name] = GetParam();
    const wxString password = protect ? "pw" : "";
    const fs::path pristine = Rich("pristine.lwproj", password);
    const std::string text = kxtest::StoredSlide(pristine, name, password);
    wxJSONValue slide;
    ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(text), &slide), 0) << name;
    // A place is swept on the first slide that holds it, in the slides' order.
    std::set<std::string> places;
    for (const std::string& before : kxtest::kRichSlides) {
        if (before == name)
            break;
        const std::string earlier = kxtest::StoredSlide(pristine, before, password);
        wxJSONValue value;
        ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(earlier), &value), 0) << before;
        for (const kxtest::StoredKey& key : kxtest::StoredKeys(earlier))
            places.insert(Place(key.path, value));
    }
    Counts renamed, retyped;
    for (const kxtest::StoredKey& key : kxtest::StoredKeys(text)) {
        const std::string place = Place(key.path, slide);
        if (!places.insert(place).second)
            continue;
        // Each open of a protected file derives its key anew, which takes long: the protected
        // copies sweep the keys of each kind and of the slide, not those below them.
        if (protect && place.find('/') != std::string::npos)
            continue;
        SCOPED_TRACE(key.path);
        {
            SCOPED_TRACE("renamed");
            Run(name, kxtest::RenameKey(text, key), password, renamed);
        }
        if (const std::string wrong = WrongType(text, key); !wrong.empty()) {
            SCOPED_TRACE("of another type");
            Run(name, wrong, password, retyped);
        }
    }
    for (const auto& [what, counts] : {std::pair{"renamed", renamed}, std::pair{"of another type", retyped}}) {
        std::printf("%s, slide %s, %s: keys damaged %d; recovery question %d; kept byte for byte after save and "
                    "save as %d, after recovery %d; said again on opening the recovered file %d\n",
                    protect ? "protected" : "plain", name.c_str(), what, counts.damaged, counts.asked, counts.saved,
                    counts.recovered, counts.askedAgain);
        EXPECT_EQ(counts.asked, counts.damaged) << what << ": every damage is said";
    }
}

INSTANTIATE_TEST_SUITE_P(Rich, SlideSweep,
                         testing::Combine(testing::Bool(), testing::ValuesIn(kxtest::kRichSlides)),
                         [](const testing::TestParamInfo<SlideSweep::ParamType>& info) {
                             return (std::get<0>(info.param) ? "Protected" : "Plain") + std::get<1>(info.param);
                         });
