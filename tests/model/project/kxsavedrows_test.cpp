// The slide and resource rows a save, a save after one change and a save as write, compared
// byte for byte with the rows written for the same content (fixtures/saved-rows.txt) by the
// code before slide texts and resource bytes took their faster paths (3864681 with the
// interactive and media object kinds): the stored bytes must not move.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/kxconfig.h"
#include "core/kxsqlitedb.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

wxString RowsPath(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// Every column of every slide and resource row as its type and its bytes in hex, ordered by id.
// The uuids are left out: an import draws a new one each time.
std::string Rows(const fs::path& path)
{
    wxSQLiteDatabase db;
    db.Open(RowsPath(path), wxString());
    std::string out;
    for (const char* table : {"slides", "resources"}) {
        wxString select;
        {
            wxSQLiteResultSet columns = db.Query(wxString::Format("PRAGMA table_info([%s]);", table));
            while (columns.Next()) {
                const wxString name = columns.GetString("name", wxString());
                if (name == "uuid")
                    continue;
                select += (select.empty() ? "" : " || ' ' || ") +
                          wxString::Format("'%s=' || typeof([%s]) || ':' || hex([%s])", name, name, name);
            }
        }
        wxSQLiteResultSet rows = db.Query("SELECT " + select + wxString::Format(" FROM [%s] ORDER BY [id];", table));
        while (rows.Next())
            out += std::string(table) + " " + rows.GetString(0).utf8_string() + "\n";
    }
    return out;
}

CKXSlide* MakeSlide(const wxString& name, const wxString& text, int objects)
{
    static const int kinds[] = {kxCONTROL_NOTE, kxCONTROL_IMAGE, kxCONTROL_BUTTON};
    auto* slide = new CKXSlide();
    slide->SetName(name);
    slide->SetDescription(text);
    for (int i = 0; i < objects; ++i) {
        std::unique_ptr<CKXControl> control = KXControlFactory::Get()->CreateControl(kinds[i % 3]);
        control->SetRect(wxRect(40 * i, 30 * i, 200 + i, 80 + i));
        control->SetHtmlText(text + wxString::Format("<b>%d</b>", i));
        control->SetStartTime(250 * i);
        if (slide->AddTopLevelControl(control.get(), -1) >= 0)
            control.release();
    }
    return slide;
}

bool AddFile(CKXProject& project, const fs::path& source, const char* name)
{
    auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
    item->SetName(name);
    item->SetFormat("bin");
    return project.GetResourcesTable()->AddItem(item, RowsPath(source), false);
}

// saved: created, filled and saved, then reopened and saved with one slide changed;
// copy: the reopened project saved as a new file. Both dumps, headed by their names.
std::string SaveTheSample(const fs::path& dir)
{
    std::string bytes(3000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 256);
    std::ofstream(dir / "clip.bin", std::ios::binary) << bytes;
    std::ofstream(dir / "empty.bin", std::ios::binary).flush();

    const fs::path saved = dir / "saved.lwproj";
    const fs::path copy = dir / "copy.lwproj";
    {
        CKXProject project;
        EXPECT_EQ(project.Create(RowsPath(saved), false, "Rows", wxString()), 0);
        // Text that crosses every escape and width: quotes, back slashes, controls, accents,
        // signs beyond the first plane, and a lone surrogate.
        project.AddSlide(MakeSlide("Plain", "<p>Click <i>Save</i>.</p>", 3));
        project.AddSlide(MakeSlide(wxString::FromUTF8("Caf\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x98\x80"),
                                   wxString::FromUTF8("\"q\" \\ /\t\n\x01 caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80 &amp;"), 2));
        project.AddSlide(MakeSlide("Lone", wxString(L"a") + wxUniChar(0xD800) + wxString(L"b"), 1));
        project.AddSlide(MakeSlide("Empty", wxString(), 0));
        EXPECT_TRUE(AddFile(project, dir / "clip.bin", "clip"));
        EXPECT_TRUE(AddFile(project, dir / "empty.bin", "empty"));
        EXPECT_EQ(project.Save(), 0);
        EXPECT_EQ(project.Close(false), 0);
    }
    {
        CKXProject project;
        EXPECT_EQ(project.Open(RowsPath(saved), wxString()), 0);
        EXPECT_EQ(project.GetSlideCount(), 4);
        if (project.GetSlideCount() == 4) {
            project.GetSlide(3)->SetDescription("changed");
            project.GetSlide(3)->SetChanged();
        }
        EXPECT_EQ(project.Save(), 0);
        EXPECT_EQ(project.CopyTo(RowsPath(copy)), 0);
        EXPECT_EQ(project.Close(false), 0);
    }
    return "saved\n" + Rows(saved) + "copy\n" + Rows(copy);
}

class SavedRows : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations()); }
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
};

} // namespace

TEST_F(SavedRows, SaveAndSaveAsStoreTheSameRowsAsBefore)
{
    const std::string rows = SaveTheSample(m_dir.Path());
    const std::string expected = kxtest::ReadBytes(fs::path(MODEL_PROJECT_FIXTURES_DIR) / "saved-rows.txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(rows, expected);
}
