// Project files for the damage tests: one made of every kind of object, with options away
// from their defaults, and slides holding every track and setting of their own; and the
// edits a damaged file shows, made in the stored row as sqlite3 makes them or in the file's
// bytes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <wx/string.h>

#include "model/library/kxtemplatemanager.h"
#include "tests/document/doctestutil.h"

namespace kxtest {

// The slides of the rich project, in order, named by what they hold.
inline const std::vector<std::string> kRichSlides = {"Notes", "Shapes", "Media", "Interactions", "Questions",
                                                     "Tracks"};

// Saves the rich project at path, protected by password when one is given.
void MakeRichProject(const std::filesystem::path& path, const wxString& password = wxString());

// The stored contents of the slide named name; empty when it cannot be read.
std::string StoredSlide(const std::filesystem::path& path, const std::string& name,
                        const wxString& password = wxString());
// Stores contents as the slide's row, as an UPDATE of the row in sqlite3 does.
void StoreSlide(const std::filesystem::path& path, const std::string& name, const std::string& contents,
                const wxString& password = wxString());

// Where a key of a stored JSON text stands: the offset of its first letter, its length, and
// the path of keys and indexes that lead to it ("controls/3/evtman/attempts").
struct StoredKey
{
    std::size_t at;
    std::size_t length;
    std::string path;
};
std::vector<StoredKey> StoredKeys(const std::string& json);
// The text with the key renamed to a name of the same length no writer uses: its last letter
// changed to one that no sibling key ends the name with.
std::string RenameKey(const std::string& json, const StoredKey& key);

// Document tests on damaged copies of the rich project, as File > Open opens them.
class DamageTest : public DocumentTest
{
protected:
    // Objects name library and project items through the resource library, which the program
    // opens at start. Every open goes on past the slides it cannot read whole.
    void SetUp() override;
    void TearDown() override;

    // The rich project made once per password; each test works on a fresh copy.
    std::filesystem::path Rich(const std::string& file, const wxString& password = wxString());
    // Opens path as File > Open does, answering No to recovery, runs whileOpen on the document
    // it opened and closes it; the messages shown but the questions whether to go on loading.
    std::vector<wxString> OpenAndClose(const std::filesystem::path& path, const wxString& password = wxString(),
                                       const std::function<void(CKestrixDoc&)>& whileOpen = {});
};

} // namespace kxtest
