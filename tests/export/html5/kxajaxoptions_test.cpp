/*
 * Checks how the export options turn into JSON and back, and where they are kept. The first tests
 * work on bare option objects: a round trip, the limits put on stored numbers, the handbook's
 * thumbnail, and the shorter form written for the player page. The storage tests then save and
 * load through a real project and the settings store, where ExportHTML5 picks the key that is
 * used. That switch must therefore be set before a load, since loading does not change it.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "export/html5/kxajaxoptions.h"
#include "model/project/kxproject.h"
#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace {

wxJSONValue Json(const char* text)
{
    wxJSONValue v;
    // Parse returns the number of errors. A failure is reported with the text but does not stop
    // the caller, which then goes on with whatever was read.
    EXPECT_EQ(wxJSONReader().Parse(text, &v), 0) << text;
    return v;
}

TEST(AjaxOptions, StoredFormRoundTripsAndEmptyObjectSetsOnlyTwoSwitches)
{
    KXAjaxOptions defaults;
    wxJSONValue json(wxJSONTYPE_OBJECT);
    ASSERT_TRUE(defaults.ToJSON(json));
    EXPECT_FALSE(json.HasMember("hcz"));
    KXAjaxOptions back;
    // Moves one field off its default, so that the equality below proves the read wrote it and did
    // not just leave a fresh object alone.
    back.opmodes = 3;
    ASSERT_TRUE(back.FromJSON(json));
    EXPECT_EQ(back, defaults);

    // A missing member normally leaves the field's default, but these two switches go to false
    // when they are absent.
    KXAjaxOptions fromEmpty;
    ASSERT_TRUE(fromEmpty.FromJSON(Json("{}")));
    KXAjaxOptions expected;
    expected.UseAccText = false;
    expected.HilightFocus = false;
    EXPECT_EQ(fromEmpty, expected);

    KXAjaxOptions untouched;
    untouched.zoom_percent = 50;
    const KXAjaxOptions before = untouched;
    // Null and invalid values are refused as a whole: the result is false and the zoom of 50 set
    // before survives.
    EXPECT_FALSE(untouched.FromJSON(wxJSONValue(nullptr)));
    EXPECT_FALSE(untouched.FromJSON(wxJSONValue()));
    EXPECT_EQ(untouched, before);
}

TEST(AjaxOptions, MembersOfTheWrongKindAndOutOfRange)
{
    KXAjaxOptions o;
    ASSERT_TRUE(o.FromJSON(Json(R"({"opmodes": "7", "ShowReport": 0, "usehtml": 1, "template": 3,
        "zoom_percent": 5000, "jpeg_quality": 0, "png_level": -2, "pass_value": 250, "test_max_time": 99999,
        "FlashABSpeed": -1, "scorm_ver": 9, "color_depth": 3, "report_method": 7, "report_format": 12,
        "pass_condition": -5, "image_format": 99, "language_id": 1034, "scorm_package_ver": "2.0"})")));
    // The string "7" is not taken as a number, so the default 15 stays. Numbers of the right kind
    // but out of range are instead moved to the nearest limit, as with the zoom of 5000 that
    // becomes 150.
    EXPECT_EQ(o.opmodes, 15);
    EXPECT_TRUE(o.ShowReport) << "not a boolean: the fixed value";
    EXPECT_FALSE(o.usehtml);
    EXPECT_EQ(o.template_path, "");
    EXPECT_EQ(o.zoom_percent, 150);
    EXPECT_EQ(o.jpeg_quality, 1);
    EXPECT_EQ(o.png_level, 0);
    // The stored pass_condition of -5 is raised to 0, a percentage, and that in turn limits the
    // 250 to 100.
    EXPECT_EQ(o.pass_value, 100);
    EXPECT_EQ(o.test_max_time, 3600);
    EXPECT_EQ(o.FlashABSpeed, 0);
    EXPECT_EQ(o.scorm_ver, 2);
    EXPECT_EQ(o.color_depth, 2);
    EXPECT_EQ(o.report_method, 2);
    EXPECT_EQ(o.report_format, 3);
    EXPECT_EQ(o.pass_condition, 0);
    EXPECT_EQ(o.image_format, 15) << "neither PNG nor JPEG keeps the format";
    EXPECT_EQ(o.language_id, 1034);
    EXPECT_EQ(o.scorm_package_ver, "2.0");
    // This read goes into the same object, so 17 replaces the 15 kept above. 4294967296 is 2 to
    // the 32nd, one more than 32 bits can hold.
    ASSERT_TRUE(o.FromJSON(Json(R"({"image_format": 17, "opmodes": 4294967296})")));
    EXPECT_EQ(o.image_format, 17);
    EXPECT_EQ(o.opmodes, 15) << "beyond 32 bits: kept";
}

TEST(AjaxOptions, OnlyAPercentagePassValueStopsAtAHundred)
{
    // The last case names no condition and gets the limit of condition 0; conditions 1 and 2 allow
    // up to 100000.
    for (const auto& [stored, expected] : {std::pair{R"({"pass_condition": 1, "pass_value": 5000})", 5000},
                                           std::pair{R"({"pass_condition": 2, "pass_value": 100001})", 100000},
                                           std::pair{R"({"pass_condition": 0, "pass_value": 5000})", 100},
                                           std::pair{R"({"pass_value": 250})", 100}}) {
        KXAjaxOptions o;
        ASSERT_TRUE(o.FromJSON(Json(stored)));
        EXPECT_EQ(o.pass_value, expected) << stored;
    }
}

TEST(AjaxOptions, HandbookThumbnail)
{
    KXAjaxOptions o;
    o.handbook = true;
    o.thumbnail = {2, 4, "/tmp/t.png"};
    wxJSONValue json(wxJSONTYPE_OBJECT);
    o.ToJSON(json);
    // The hcz member is written because handbook is set; the defaults in the round trip test leave
    // it out.
    EXPECT_EQ(json["hcz"], Json(R"({"thumb_type": 2, "thumb_slide_idx": 4, "thumb_file": "/tmp/t.png"})"));

    KXAjaxOptions read;
    read.FromJSON(json);
    // The thumbnail comes back but the handbook switch does not: a caller has to set it again.
    EXPECT_FALSE(read.handbook);
    EXPECT_EQ(read.thumbnail, o.thumbnail);
    read.FromJSON(Json(R"({"hcz": {"thumb_type": 5}})"));
    // The values 2, 4 and the path read just before are gone, so a new hcz object replaces the
    // thumbnail as a whole.
    EXPECT_EQ(read.thumbnail, (KXHandbookThumbnail{0, 0, ""}));
}

TEST(AjaxOptions, PlayerForm)
{
    KXAjaxOptions o;
    o.scorm_ver = 2;
    o.template_path = "/t/Standard.mwt";
    wxJSONValue player(wxJSONTYPE_OBJECT);
    o.ToPlayerJSON(player);
    EXPECT_EQ(player.Size(), 19);
    EXPECT_EQ(player["image_format"].AsString(), "png");
    EXPECT_FALSE(player.HasMember("template"));
    EXPECT_FALSE(player.HasMember("scorm_ver"));
    EXPECT_FALSE(player.HasMember("jpeg_quality"));
    // 15 and 17 are the wxWidgets numbers of PNG and JPEG. Format 3 shows that a number that is
    // neither ends up as jpg.
    for (const auto& [format, text] : {std::pair{17, "jpg"}, std::pair{15, "png"}, std::pair{3, "jpg"}}) {
        o.image_format = format;
        wxJSONValue p(wxJSONTYPE_OBJECT);
        o.ToPlayerJSON(p);
        EXPECT_EQ(p["image_format"].AsString(), text) << format;
    }
    const wxString text = o.GetPlayerOptionsText();
    EXPECT_TRUE(text.StartsWith("{\"opmodes\":15,"));
    EXPECT_FALSE(text.Contains(" "));
    EXPECT_FALSE(text.Contains("\n"));
}

TEST(AjaxOptions, ChoiceTablesEndWithAnEmptyLabel)
{
    int rows = 0;
    // The tables carry no length, so a reader must stop at the entry with the empty label.
    for (const KXAjaxChoiceEntry* e = kxGetHttpFormatTable(); !e->label.empty(); ++e, ++rows)
        EXPECT_GE(e->value, 2);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(kxGetReportMethodTable()[2].key, "HTTP");
    EXPECT_EQ(kxGetEmailFormatTable()[1].label, "CSV (Comma separated values)");
    EXPECT_EQ(kxGetPassConditionTable()[3].value, 1000);
}

class AjaxOptionsStorage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        ASSERT_EQ(m_project.Create(wxString::FromUTF8((m_dir / "p.lwproj").string()), false, "P", wxString()), 0);
        // Clears any mark left by Create, so that the tests see only what saving does.
        m_project.SetModified(false);
    }
    void TearDown() override
    {
        // The project is closed while the configuration singleton still exists.
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }
    CKXConfigsTableMan* Store() { return KXSingleton<KXConfig>::Get()->GetConfigTable(); }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
};

TEST_F(AjaxOptionsStorage, SavingMarksTheProjectOnlyWhenTheStoredValueChanges)
{
    KXAjaxOptions o;
    o.ExportHTML5 = true;
    o.zoom_percent = 80;
    // The last argument also writes the options to the settings store, which the check of Store()
    // below relies on.
    kxSaveAjaxOptions(o, &m_project, true);
    EXPECT_TRUE(m_project.IsModified());
    EXPECT_EQ(m_project.GetConfigsTable()->GetJSONValue("export.html5.options")["zoom_percent"].AsInt(), 80);
    EXPECT_EQ(Store()->GetJSONValue("export.html5.options")["zoom_percent"].AsInt(), 80);
    // With ExportHTML5 set, the other key stays untouched, so the two kinds of export keep
    // separate options.
    EXPECT_FALSE(m_project.GetConfigsTable()->GetJSONValue("export.ajax.options").IsValid());

    m_project.SetModified(false);
    kxSaveAjaxOptions(o, &m_project, false);
    EXPECT_FALSE(m_project.IsModified());
    o.scorm_org = "Org";
    kxSaveAjaxOptions(o, &m_project, false);
    EXPECT_TRUE(m_project.IsModified());

    KXAjaxOptions loaded;
    // Selects the key to read. Without it the load would look under export.ajax.options, where
    // nothing was saved.
    loaded.ExportHTML5 = true;
    kxLoadAjaxOptions(loaded, &m_project, false);
    EXPECT_EQ(loaded, o);
}

TEST_F(AjaxOptionsStorage, LoadingKeepsTheKindAndFallsBackToTheSettingsStore)
{
    // The stored text claims the other kind on purpose: the zoom of 60 is taken over, while
    // ExportHTML5 stays false as the caller had it.
    Store()->SetJSON("export.ajax.options", Json(R"({"ExportHTML5": true, "zoom_percent": 60})"));
    KXAjaxOptions ajax;
    kxLoadAjaxOptions(ajax, &m_project, false);
    EXPECT_EQ(ajax, KXAjaxOptions()) << "nothing stored in the project";
    kxLoadAjaxOptions(ajax, &m_project, true);
    EXPECT_EQ(ajax.zoom_percent, 60);
    EXPECT_FALSE(ajax.ExportHTML5);

    m_project.GetConfigsTable()->SetJSON("export.ajax.options", Json(R"({"zoom_percent": 70})"));
    kxLoadAjaxOptions(ajax, &m_project, true);
    EXPECT_EQ(ajax.zoom_percent, 70) << "the project's value first";

    KXAjaxOptions none;
    none.zoom_percent = 20;
    // With neither a project nor leave to use the settings store there is no source, and the
    // options stay as they were.
    kxLoadAjaxOptions(none, nullptr, false);
    EXPECT_EQ(none.zoom_percent, 20);
}

} // namespace

// Registered during static initialization, so the environment is set up before the first test
// runs. GoogleTest owns the object and deletes it.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
