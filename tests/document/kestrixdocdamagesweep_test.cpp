// Every key of every object kind and of a slide's own, renamed one at a time in a saved
// project, opened as File > Open opens it: the open says which slide it could not read whole,
// or, after the slide is changed and saved, the file holds what it held before.
#include <cstdio>
#include <set>

#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/document/damagedprojects.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

using Sweep = kxtest::DamageTest;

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

} // namespace

TEST_F(Sweep, EveryKeyOfEveryKindRenamedIsReportedOrReadAsStored)
{
    const fs::path pristine = Rich("pristine.lwproj");
    const fs::path path = m_dir / "swept.lwproj";
    std::set<std::string> places;
    int reported = 0;
    int unchanged = 0;
    for (const std::string& name : kxtest::kRichSlides) {
        const std::string text = kxtest::StoredSlide(pristine, name);
        wxJSONValue slide;
        ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(text), &slide), 0) << name;
        for (const kxtest::StoredKey& key : kxtest::StoredKeys(text)) {
            const std::string place = Place(key.path, slide);
            if (!places.insert(place).second)
                continue;
            SCOPED_TRACE(name + " " + key.path);
            fs::copy_file(pristine, path, fs::copy_options::overwrite_existing);
            kxtest::StoreSlide(path, name, kxtest::RenameKey(text, key));
            bool asked = false;
            const std::vector<wxString> shown = OpenAndClose(path, wxString(), [&](CKestrixDoc& doc) {
                asked = !m_ui->messages.empty();
                if (asked)
                    return;
                for (CKXSlide* each : doc.GetProject()->GetSlideList())
                    each->SetChanged();
                EXPECT_EQ(doc.GetProject()->Save(), 0);
            });
            if (asked) {
                ++reported;
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_TRUE(shown[0].Contains(wxString::Format(" \"%s\": ", name))) << shown[0];
                continue;
            }
            EXPECT_TRUE(OpenAndClose(path).empty());
            const bool same = kxtest::StoredSlide(path, name) == text;
            EXPECT_TRUE(same) << place << " changed without a word";
            unchanged += same;
        }
    }
    std::printf("keys swept: %zu; the recovery question: %d; read as stored: %d\n", places.size(), reported,
                unchanged);
    RecordProperty("keys", int(places.size()));
    RecordProperty("reported", reported);
    RecordProperty("unchanged", unchanged);
}
