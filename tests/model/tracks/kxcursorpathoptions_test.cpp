// Cursor path options: layering of the user's and a project's settings, and what new paths
// take from them.
#include <gtest/gtest.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/project/kxproject.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorpathoptions.h"
#include "tests/support/testsupport.h"

namespace {

// Each test works on its own KXConfig singleton: SetUp initialises it and TearDown destroys it, so
// keys written through User() do not reach the next test by way of that object.
class CursorPathOptions : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations()); }
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }

    CKXConfigsTableMan* User() { return KXSingleton<KXConfig>::Get()->GetConfigTable(); }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
};

} // namespace

TEST_F(CursorPathOptions, WhatIsWrittenReadsBackAndMissingKeysKeepTheirValues)
{
    CKXCursorPathOptions options;
    options.SetShowMode(6);
    options.SetStraight(false);
    options.SetClick(4, KXClickDefaults{140, 3, 33, wxColour(1, 2, 3, 40)});
    options.WriteToConfig(User());
    // Alpha is written as a fraction with three decimals: 40 / 255 = 0.1569 becomes 0.157, and
    // 0.157 * 255 = 40.04 gives back the 40 expected below.
    EXPECT_EQ(User()->GetValue("core.cursorpath.left_dbclk_color"), "rgba(1, 2, 3, 0.157)");

    CKXCursorPathOptions read;
    read.LoadDefaults();
    EXPECT_EQ(read.GetShowMode(), 6);
    EXPECT_FALSE(read.IsStraight());
    const KXClickDefaults& twice = read.GetClick(4);
    EXPECT_EQ(twice.soundId, 140);
    EXPECT_EQ(twice.effectRadius, 33);
    EXPECT_EQ(twice.effectColour, wxColour(1, 2, 3, 40)) << "click colours keep their alpha";
    // Kind 3 was not set above, so 132 is the sound it has without any change.
    EXPECT_EQ(read.GetClick(3).soundId, 132);
    EXPECT_EQ(read.GetClick(2).effectType, 0) << "the further click kind has no effect";

    kxtest::TempDir dir;
    CKXProject project;
    ASSERT_EQ(project.Create(wxString::FromUTF8((dir / "o.lwproj").string()), false, "O", wxString()), 0);
    // 7 is a marker that differs from the project's 113, so the check shows that the read replaced
    // the id. It has to be set again before the null read, because by then the id is 113.
    read.SetCursorId(7);
    read.ReadFromConfig(project.GetConfigsTable());
    EXPECT_EQ(read.GetShowMode(), 6) << "a new project starts with the author's defaults";
    EXPECT_EQ(read.GetCursorId(), 113);
    read.SetCursorId(7);
    read.ReadFromConfig(nullptr);
    EXPECT_EQ(read.GetCursorId(), 7) << "no table changes nothing";
}

TEST_F(CursorPathOptions, NewPathsLayerTheProjectOverTheUser)
{
    User()->SetLong("core.cursorpath.type", 1);
    User()->SetLong("core.cursorpath.size", 24);
    User()->SetLong("core.cursorpath.alpha", 60);
    // The alpha of 10 must turn up nowhere: the options read the colour as opaque, and the path
    // takes its opacity from the separate alpha key, 60.
    User()->SetColour("core.cursorpath.color", wxColour(0, 0, 255, 10));
    CKXCursorPathOptions options;
    options.LoadDefaults();
    EXPECT_EQ(options.GetHighlightColour(), wxColour(0, 0, 255)) << "the colour reads opaque";

    kxtest::TempDir dir;
    CKXProject project;
    ASSERT_EQ(project.Create(wxString::FromUTF8((dir / "p.lwproj").string()), false, "P", wxString()), 0);
    project.GetConfigsTable()->SetLong("core.cursorpath.showmode", 3);
    CKXCursorPath path(&project);
    EXPECT_EQ(path.GetShowMode(), 3);
    EXPECT_EQ(path.GetHighlight().type, 1);
    EXPECT_EQ(path.GetHighlight().size, 24);
    EXPECT_EQ(path.GetHighlight().colour, wxColour(0, 0, 255, 60)) << "opacity from alpha alone";

    // Without a project the path does not take the user's values either: type is 0 although the
    // user's table says 1.
    CKXCursorPath builtIn;
    EXPECT_EQ(builtIn.GetHighlight().type, 0);
    EXPECT_EQ(builtIn.GetShowMode(), 1);
}
