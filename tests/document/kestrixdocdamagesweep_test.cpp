// Every key of every object kind and of a slide's own, damaged one at a time in a saved
// project (renamed, or given a value of another type), plain, and protected for the keys of
// each kind and of the slide themselves, opened as File > Open opens it; and values out of the
// range their keys allow, each read as the value it falls back to. Answered No, the project is
// saved and saved as with every slide rewritten from what was read; answered Yes, it is
// recovered into a new file. Each file written holds the damaged slide byte for byte as it was
// stored: nothing the user did not change differs, and the damage is said again when it is
// opened.
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

#include "model/objects/kxeventmanager.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/styles/kxfillstyle.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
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
        if (m_whileRead && doc->GetProject())
            m_whileRead(*doc->GetProject());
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

    // Run on the project each time Open has read it, before anything is saved.
    std::function<void(CKXProject&)> m_whileRead;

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

    // The messages shown on the first open.
    std::vector<wxString> Run(const std::string& slideName, const std::string& damaged, const wxString& password,
                              Counts& counts)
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
            EXPECT_EQ(shown.size(), 1u);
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
        return shown;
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

namespace {

// A value out of the range its key allows, put in place of the stored one.
struct OutOfRange
{
    const char* slide;
    const char* object;  // the object's name; empty for the slide's own keys
    const char* key;     // the path below the object or the slide, array positions as numbers
    const char* value;   // the text stored in its place
    const char* within;  // when not empty, only the number after this text inside the value is replaced
    const char* said;    // for a slide key, how the message names what it affects
    // Whether the project read holds the value the key falls back to.
    std::function<bool(const CKXSlide&)> read;
};

const CKXControl* Named(const CKXSlide& slide, const char* name)
{
    for (const CKXControl* control : slide.GetAllControls())
        if (control->GetName() == name)
            return control;
    return nullptr;
}

template <class T>
const T* NamedAs(const CKXSlide& slide, const char* name)
{
    return dynamic_cast<const T*>(Named(slide, name));
}

const CKXFillImageStyle* OwnImageFill(const CKXSlide& slide, const char* name)
{
    const CKXControl* control = Named(slide, name);
    return control ? dynamic_cast<const CKXFillImageStyle*>(control->GetStyle().GetOwn().GetFill()) : nullptr;
}

const CKXZoomArea* FirstArea(const CKXSlide& slide)
{
    return slide.GetZoomAreas().empty() ? nullptr : slide.GetZoomAreas().front().get();
}

const CKXCaptionNode* FirstCaption(const CKXSlide& slide)
{
    return slide.GetClosedCaption()->GetNodes().empty() ? nullptr : slide.GetClosedCaption()->GetNodes().front().get();
}

const std::vector<OutOfRange> kOutOfRange = {
    {"Notes", "Note 2", "type", "99", "", "", [](const CKXSlide& s) {
         const auto* note = NamedAs<CKXNote>(s, "Note 2");
         return note && note->GetNoteType() == kxNOTE_SHAPE;
     }},
    {"Notes", "Note 2", "type", "-1", "", "", [](const CKXSlide& s) {
         const auto* note = NamedAs<CKXNote>(s, "Note 2");
         return note && note->GetNoteType() == kxNOTE_SHAPE;
     }},
    {"Shapes", "Shape 3", "shapetype", "99", "", "", [](const CKXSlide& s) {
         const auto* note = NamedAs<CKXNote>(s, "Shape 3");
         return note && note->GetShapeType() == kxSHAPE_ROUNDED_RECTANGLE;
     }},
    {"Shapes", "Shape 1", "adjusts", "[5000]", "", "", [](const CKXSlide& s) {
         const auto* note = NamedAs<CKXNote>(s, "Shape 1");
         return note && note->GetAdjust(0) == 1.0;
     }},
    {"Notes", "Note 2", "rect/w", "-500", "", "", [](const CKXSlide& s) {
         const CKXControl* note = Named(s, "Note 2");
         return note && note->GetRect().width == 0;
     }},
    {"Notes", "Note 2", "rect/h", "-1", "", "", [](const CKXSlide& s) {
         const CKXControl* note = Named(s, "Note 2");
         return note && note->GetRect().height == 0;
     }},
    {"Notes", "Note 2", "showmode", "9999", "", "", [](const CKXSlide& s) {
         const CKXControl* note = Named(s, "Note 2");
         return note && (note->GetShowMode() & ~kxSHOW_ALL) == 0;
     }},
    {"Media", "Picture", "img_alpha", "999", "", "", [](const CKXSlide& s) {
         const auto* picture = NamedAs<CKXControlImage>(s, "Picture");
         return picture && picture->GetAlpha() == 255;
     }},
    {"Media", "Picture", "img_alpha", "-1", "", "", [](const CKXSlide& s) {
         const auto* picture = NamedAs<CKXControlImage>(s, "Picture");
         return picture && picture->GetAlpha() == 0;
     }},
    {"Media", "Framed picture", "style/own/fill/hue", "400", "", "", [](const CKXSlide& s) {
         const CKXFillImageStyle* fill = OwnImageFill(s, "Framed picture");
         return fill && fill->GetHue() == 40;
     }},
    {"Media", "Framed picture", "style/own/fill/alpha", "999", "", "", [](const CKXSlide& s) {
         const CKXFillImageStyle* fill = OwnImageFill(s, "Framed picture");
         return fill && fill->GetAlpha() == (999 & 0xFF);
     }},
    {"Interactions", "Button", "evtman/attempts", "-5", "", "", [](const CKXSlide& s) {
         const CKXControl* button = Named(s, "Button");
         return button && button->GetEventManager() && button->GetEventManager()->GetAttempts() == -1;
     }},
    {"Tracks", "", "zoom-n-pans/0/scale", "100000", "", "its zoom areas", [](const CKXSlide& s) {
         return FirstArea(s) && FirstArea(s)->GetScale() == 500;
     }},
    {"Tracks", "", "zoom-n-pans/0/scale", "50", "", "its zoom areas", [](const CKXSlide& s) {
         return FirstArea(s) && FirstArea(s)->GetScale() == 100;
     }},
    {"Tracks", "", "zoom-n-pans/0/starttime", "-1", "", "its zoom areas", [](const CKXSlide& s) {
         return FirstArea(s) && FirstArea(s)->GetStartTime() == 0;
     }},
    {"Tracks", "", "zoom-n-pans/0/duration", "-1", "", "its zoom areas", [](const CKXSlide& s) {
         return FirstArea(s) && FirstArea(s)->GetDuration() == 0;
     }},
    {"Tracks", "", "zoom-n-pans/0/show_mode", "9999", "", "its zoom areas", [](const CKXSlide& s) {
         return FirstArea(s) && FirstArea(s)->GetShowMode() == 3;
     }},
    {"Tracks", "", "zoom-n-pans/0/show_mode", "16", "", "its zoom areas", [](const CKXSlide& s) {
         return FirstArea(s) && FirstArea(s)->GetShowMode() == 3;
     }},
    {"Tracks", "", "cursorpath/show_mode", "9999", "", "its cursor path", [](const CKXSlide& s) {
         return s.GetCursorPath() && s.GetCursorPath()->GetShowMode() == 1;
     }},
    {"Tracks", "", "cursorpath/high_light", "7", "\\\"type\\\":", "its cursor path", [](const CKXSlide& s) {
         return s.GetCursorPath() && s.GetCursorPath()->GetHighlight().type == -1;
     }},
    {"Tracks", "", "cursorpath/high_light", "-2", "\\\"type\\\":", "its cursor path", [](const CKXSlide& s) {
         return s.GetCursorPath() && s.GetCursorPath()->GetHighlight().type == -1;
     }},
    {"Tracks", "", "closedcaption/capnodes/0/duration", "-5000", "", "its captions", [](const CKXSlide& s) {
         return FirstCaption(s) && FirstCaption(s)->duration == 0;
     }},
    {"Tracks", "", "closedcaption/capnodes/0/starttime", "-1", "", "its captions", [](const CKXSlide& s) {
         return FirstCaption(s) && FirstCaption(s)->gap == 0;
     }},
};

// Where the value of the key at path begins in json and where it ends; npos when no key has
// that path.
std::pair<std::size_t, std::size_t> ValueSpan(const std::string& json, const std::string& path)
{
    for (const kxtest::StoredKey& key : kxtest::StoredKeys(json)) {
        if (key.path != path)
            continue;
        std::size_t at = json.find(':', key.at + key.length) + 1;
        while (json[at] == ' ')
            ++at;
        std::size_t end = at;
        int depth = 0;
        do {
            if (json[end] == '"') {
                for (++end; json[end] != '"'; ++end)
                    if (json[end] == '\\')
                        ++end;
            } else if (json[end] == '{' || json[end] == '[') {
                ++depth;
            } else if (json[end] == '}' || json[end] == ']') {
                --depth;
            } else if (depth == 0 && json.find_first_of(",}]", end) != end) {
                end = json.find_first_of(",}]", end);
                break;
            }
            ++end;
        } while (depth > 0);
        return {at, end};
    }
    return {std::string::npos, std::string::npos};
}

} // namespace

class OutOfRangeSweep : public Sweep, public testing::WithParamInterface<bool>
{
};

// Each value out of its range, in plain and protected copies: said as damage of its object and
// key (or of what the slide key holds), read as the value it falls back to, and kept as stored
// through save, save as and recovery.
TEST_P(OutOfRangeSweep, IsSaidReadAsItsFallbackAndKeptAsStored)
{
    const wxString password = GetParam() ? "pw" : "";
    const fs::path pristine = Rich("pristine.lwproj", password);
    Counts counts;
    int fellBack = 0;
    for (const OutOfRange& range : kOutOfRange) {
        const std::string text = kxtest::StoredSlide(pristine, range.slide, password);
        wxJSONValue slide;
        ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(text), &slide), 0) << range.slide;
        std::string path = range.key;
        if (*range.object) {
            const wxJSONValue& objects = slide["controls"];
            int index = 0;
            while (index < objects.Size() && objects.ItemAt(index).ItemAt("name").AsString() != range.object)
                ++index;
            ASSERT_LT(index, objects.Size()) << range.object;
            path = "controls/" + std::to_string(index) + "/" + path;
        }
        SCOPED_TRACE(path + " = " + range.value);
        auto [at, end] = ValueSpan(text, path);
        ASSERT_NE(at, std::string::npos);
        if (*range.within) {
            at = text.find(range.within, at);
            ASSERT_LT(at, end);
            at += std::strlen(range.within);
            end = text.find_first_not_of("-0123456789", at);
        }
        std::string damaged = text;
        damaged.replace(at, end - at, range.value);
        ASSERT_NE(damaged, text);

        int reads = 0, fellBackHere = 0;
        m_whileRead = [&](CKXProject& project) {
            for (const CKXSlide* read : project.GetSlideList())
                if (read->GetName() == range.slide) {
                    ++reads;
                    fellBackHere += range.read(*read);
                }
        };
        const int askedBefore = counts.asked;
        const std::vector<wxString> shown = Run(range.slide, damaged, password, counts);
        m_whileRead = nullptr;
        EXPECT_EQ(counts.asked, askedBefore + 1) << "not said";
        EXPECT_EQ(fellBackHere, reads) << "not read as its fallback";
        fellBack += reads > 0 && fellBackHere == reads;

        // The message names the object and the key, or what the slide key holds.
        const wxString expected = *range.object ? wxString::Format("\"%s\" (", range.object) : wxString(range.said);
        EXPECT_EQ(shown.size(), 1u);
        if (shown.empty())
            continue;
        EXPECT_TRUE(shown[0].Contains(expected)) << shown[0];
        if (*range.object) {
            const std::string top = std::string(range.key).substr(0, std::string(range.key).find('/'));
            EXPECT_TRUE(shown[0].Contains("\"" + top + "\"")) << shown[0];
        }
    }
    std::printf("%s, out of range: keys damaged %d; recovery question %d; read as their fallback %d; kept byte for "
                "byte after save and save as %d, after recovery %d; said again on opening the recovered file %d\n",
                GetParam() ? "protected" : "plain", counts.damaged, counts.asked, fellBack, counts.saved,
                counts.recovered, counts.askedAgain);
}

INSTANTIATE_TEST_SUITE_P(Rich, OutOfRangeSweep, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "Protected" : "Plain";
});
