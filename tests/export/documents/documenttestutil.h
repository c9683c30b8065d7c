// What the document export tests share: a settings store and a real project file in a
// temporary home, slides of plain colours, and readers of what an export wrote.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "platform/json/jsonvalue.h"
#include "tests/support/testsupport.h"

class CKXNote;
class CKXSlide;

namespace kxdoctest {

namespace fs = std::filesystem;

wxString Wx(const fs::path& p);
wxJSONValue Json(const std::string& text);
// The names of a folder's entries, sorted; empty when it does not exist.
std::vector<std::string> Names(const fs::path& folder);
// Every entry below folder by its relative path, hidden ones too: a file's bytes, "<dir>" for
// a folder.
std::map<std::string, std::string> Snapshot(const fs::path& folder);
// A picture's width, height and, for JPEG, quality as identify reports them ("WxH Q").
std::string Identify(const fs::path& picture, const std::string& format = "%wx%h");
// Opens page in headless Chromium over a local server; one line of JSON from the page
// (slides, images decoded, images broken, errors), or empty with the reason in why when the
// browser is not set up.
std::string LoadPage(const fs::path& page, std::string* why);

// A note of the shape type and note type (kxSHAPE_*, kxNOTE_*) over rect, filled solid blue.
CKXNote* MakeFilledNote(int shape, const wxRect& rect, int noteType);

// A progress sink that stops the run when asked to report the value given.
class StopAt : public CKXProgressManager
{
public:
    explicit StopAt(int value) : m_value(value) {}
    bool UpdateProgress(int value, const wxString&) override { return value != m_value; }

private:
    int m_value;
};

class DocumentExportTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A slide of one colour (0xBBGGRR), named and grouped as given.
    CKXSlide* AddSlide(int colour, const wxString& name = wxString(), const wxString& group = wxString());

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
    fs::path m_out;
};

} // namespace kxdoctest
