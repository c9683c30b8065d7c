/*
 * Builds the projects that document exports start from and turns what they write into plain values
 * a test can compare. The fixture sets up the settings store before it creates the project, and
 * closes the project before it destroys the store. Slides and notes are then added to that
 * project, and an export's result is read back as sorted names, a map of bytes, parsed JSON or the
 * output of an outside tool. The tool helpers send output to a file in a temporary folder and read
 * it before that folder goes away.
 */
#include "tests/export/documents/documenttestutil.h"

#include "model/objects/kxnote.h"
#include "model/styles/kxstyle.h"

#include <algorithm>
#include <chrono>

#include "core/kxconfig.h"
#include "model/project/kxslide.h"
#include "platform/json/jsonreader.h"

namespace kxdoctest {

wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

wxJSONValue Json(const std::string& text)
{
    wxJSONValue value;
    wxJSONReader reader;
    // Parse returns the number of errors. A bad text marks the test as failed but does not stop
    // it, so the caller still gets a value.
    EXPECT_EQ(reader.Parse(wxString::FromUTF8(text), &value), 0) << text;
    return value;
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    // With the error code given, a missing folder yields an empty range instead of an exception.
    // Sorting is needed because directory order is unspecified.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    // No error code here, so a missing folder throws.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        entries[name] = entry.is_directory() ? "<dir>" : kxtest::ReadBytes(entry.path());
    }
    return entries;
}

std::string Identify(const fs::path& picture, const std::string& format)
{
    kxtest::TempDir tmp;
    const fs::path out = tmp / "identify.txt";
    // Format and paths travel as positional arguments, with "sh" filling $0, so spaces or quotes
    // in them are not parsed by the shell.
    if (!kxtest::RunTool({"/bin/sh", "-c", "identify -format \"$1\" \"$2\" >\"$3\"", "sh", format, picture.string(),
                          out.string()},
                         std::chrono::seconds(60)))
        return "identify failed";
    return kxtest::ReadBytes(out);
}

std::string LoadPage(const fs::path& page, std::string* why)
{
    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    if (!fs::exists(modules / "playwright-core") || !fs::exists("/usr/bin/chromium") || !fs::exists("/usr/bin/node")) {
        *why = "needs node, Chromium and `npm ci` in tests/templates/html5";
        return {};
    }
    kxtest::TempDir tmp;
    const fs::path out = tmp / "page.json";
    const std::string script = (fs::path(PELLORA_SOURCE_DIR) / "tests/export/documents/load-page.mjs").string();
    // Error output goes into the same file, so that on failure the reason can quote what the
    // loader printed.
    if (!kxtest::RunTool({"/bin/sh", "-c", "/usr/bin/node \"$1\" \"$2\" >\"$3\" 2>&1", "sh", script, page.string(),
                          out.string()},
                         std::chrono::seconds(120))) {
        *why = "the page loader failed: " + kxtest::ReadBytes(out);
        return {};
    }
    return kxtest::ReadBytes(out);
}

void DocumentExportTest::SetUp()
{
    ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
    ASSERT_EQ(m_project.Create(Wx(m_dir / "demo.lwproj"), false, "Demo", wxString()), 0);
    m_project.SetSize(64, 48);
    // Just the path; nothing is created there yet.
    m_out = m_dir / "out";
}

void DocumentExportTest::TearDown()
{
    m_project.Close(false);
    KXSingleton<KXConfig>::DestroyInstance();
}

CKXNote* MakeFilledNote(int shape, const wxRect& rect, int noteType)
{
    auto* note = new CKXNote;
    note->SetShapeType(shape);
    note->SetNoteType(noteType);
    note->SetRect(rect);
    note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFF3366CCu));
    return note;
}

CKXSlide* DocumentExportTest::AddSlide(int colour, const wxString& name, const wxString& group)
{
    auto* slide = new CKXSlide(&m_project);
    slide->SetBgColor(colour);
    slide->SetName(name);
    slide->SetGroupTitle(group);
    slide->SetStoredDuration(1000);
    // Zero means success, as with Create.
    EXPECT_EQ(m_project.AddSlide(slide), 0);
    return slide;
}

} // namespace kxdoctest
