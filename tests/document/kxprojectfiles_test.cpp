// Project files for exporters: picking them, and reusing or loading their projects.
#include "document/kxprojectfiles.h"
#include "core/kxconfigstable.h"
#include "tests/document/doctestutil.h"

using kxtest::P;
using Texts = std::vector<wxString>;

namespace {

using ProjectFiles = kxtest::DocumentTest;

} // namespace

// The loaded flag tells the caller who owns the result. False means the pointer belongs to someone
// who already has the project open, here held, and must not be deleted. True means a new object,
// which goes into a unique_ptr.
TEST_F(ProjectFiles, AnOpenProjectIsLentAndAnotherLoadedWithThePasswordPrompt)
{
    const auto open = MakeProject("open.lwproj");
    CKXProject held;
    ASSERT_EQ(held.Open(P(open), wxString()), 0);
    bool loaded = true;
    EXPECT_EQ(kxOpenProjectFile(P(open), &loaded, nullptr), &held);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(m_ui->progress.empty());

    const auto locked = MakeProject("locked.lwproj", "L", "key");
    const wxString prompt = "Project " + P(locked) + " is protected. Please enter password to open: ";
    // One wrong password and then the right one: the same prompt appears twice, with one error
    // message between them.
    m_ui->passwords = {"bad", "key"};
    std::unique_ptr<CKXProject> project(kxOpenProjectFile(P(locked), &loaded, nullptr));
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(SlideNames(*project), std::vector<std::string>{"L"});
    EXPECT_EQ(m_ui->prompts, Texts(2, prompt));
    EXPECT_EQ(m_ui->Texts(), Texts{"Incorrect password\nThe file is damaged or the password is wrong."});
    EXPECT_EQ(m_ui->progress, Texts{"Opening project..."});
    // Closes the project before the next open. While it stayed open, the call would lend it out
    // and ask for no password.
    project.reset();

    // Cancel returns nothing and says nothing; a file that is no project says so.
    m_ui->messages.clear();
    EXPECT_EQ(kxOpenProjectFile(P(locked), &loaded, nullptr), nullptr);
    EXPECT_TRUE(m_ui->messages.empty());
    const auto missing = m_dir / "missing.lwproj";
    EXPECT_EQ(kxOpenProjectFile(P(missing), &loaded, nullptr), nullptr);
    EXPECT_EQ(m_ui->Texts(), Texts{"Could not open " + P(missing) + "."});
}

TEST_F(ProjectFiles, PickingFilesRemembersTheirFolderAndCancelLeavesItAlone)
{
    CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
    settings->SetString("project.location", "/projects");
    // With no files set in the picker the result is empty, as after Cancel. The picker still
    // starts in project.location, because no recent folder is stored yet.
    EXPECT_TRUE(kxSelectProjectFiles(nullptr).empty());
    EXPECT_EQ(m_ui->folders, Texts{"/projects"});
    EXPECT_EQ(settings->GetString("project.recentlocation", "unset"), "unset");

    // The two files lie in different folders, and the folder of the first is the one stored.
    m_ui->projectFiles.Add(P(m_dir / "a.lwproj"));
    m_ui->projectFiles.Add("/elsewhere/b.lwproj");
    EXPECT_EQ(kxSelectProjectFiles(nullptr), m_ui->projectFiles);
    EXPECT_EQ(settings->GetString("project.recentlocation", "unset"), P(m_dir.Path()));
    kxSelectProjectFiles(nullptr);
    EXPECT_EQ(m_ui->folders.back(), P(m_dir.Path()));
}
