#include "core/kxupdatemanifest.h"

#include <optional>

#include <gtest/gtest.h>

#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"

namespace {

wxJSONValue Parse(const char* text)
{
    wxJSONValue value;
    wxJSONReader reader;
    EXPECT_EQ(reader.Parse(text, &value), 0) << text;
    return value;
}

constexpr const char* kManifest = R"({
    "versions": [
        {"major": 4, "minor": 0, "build": 9, "releasenotes": "old",
         "packages": [{"name": "p", "url": "https://example.invalid/old.zip"}]},
        {"major": 4, "minor": 2, "build": 0, "releasenotes": "Fixes", "installer": "setup-4.2.0",
         "packages": [
            {"name": "core", "description": "Core files", "url": "https://example.invalid/core.zip",
             "md5": "0123", "date": "2026-11-02 10:30:00",
             "actions": [
                {"type": "Extract", "dest": "{app}"},
                {"src": "no type"},
                {"type": "COPY", "src": "a.txt", "dest": "b.txt"},
                {"type": "execute", "src": "setup.sh", "params": "--quiet"},
                {"type": "rename", "src": "x"},
                {"type": 3}
             ]},
            {"name": "docs", "url": "https://example.invalid/docs.zip", "date": "not a date"}
         ]},
        {"major": 4, "minor": 3, "build": 0, "packages": [{"name": "newest"}]},
        {"major": 0, "minor": 0, "build": 0, "packages": [{"name": "zero"}]},
        {"major": 5, "packages": []},
        {"major": 6},
        {"major": "7", "packages": [{"name": "string major"}]},
        null,
        {"major": 4, "minor": 256, "build": 0, "packages": [{"name": "wide"}]}
    ]
})";

TEST(KXUpdateManifest, ReadsEntriesAndDropsEmptyOnes)
{
    KXUpdateManifest manifest;
    ASSERT_TRUE(manifest.FromJSON(kManifest));
    const auto& versions = manifest.GetVersions();
    ASSERT_EQ(versions.size(), 4u);
    EXPECT_EQ(versions[0].version, KXVersion(4, 0, 9));
    EXPECT_EQ(versions[2].version, KXVersion(4, 3, 0));
    EXPECT_EQ(versions[3].version, KXVersion(4, 256, 0));

    const KXUpdateVersion& v = versions[1];
    EXPECT_EQ(v.version, KXVersion(4, 2, 0));
    EXPECT_EQ(v.releaseNotes, "Fixes");
    EXPECT_EQ(v.installer, "setup-4.2.0");
    ASSERT_EQ(v.packages.size(), 2u);

    const KXUpdatePackage& core = v.packages[0];
    EXPECT_EQ(core.name, "core");
    EXPECT_EQ(core.description, "Core files");
    EXPECT_EQ(core.url, "https://example.invalid/core.zip");
    EXPECT_EQ(core.md5, "0123");
    ASSERT_TRUE(core.date.IsValid());
    EXPECT_EQ(core.date.Format("%Y-%m-%d %H:%M"), "2026-11-02 10:30");
    EXPECT_TRUE(core.localFile.empty());
    EXPECT_FALSE(core.downloaded);

    // The action without "type" and the one with a numeric type are dropped; the others
    // stay in order, unknown type texts as type 0.
    ASSERT_EQ(core.actions.size(), 4u);
    EXPECT_EQ(core.actions[0].type, KXUpdateAction::TYPE_EXTRACT);
    EXPECT_EQ(core.actions[0].src, "");
    EXPECT_EQ(core.actions[0].dest, "{app}");
    EXPECT_EQ(core.actions[1].type, KXUpdateAction::TYPE_COPY);
    EXPECT_EQ(core.actions[1].src, "a.txt");
    EXPECT_EQ(core.actions[2].type, KXUpdateAction::TYPE_EXECUTE);
    EXPECT_EQ(core.actions[2].params, "--quiet");
    EXPECT_EQ(core.actions[3].type, KXUpdateAction::TYPE_OTHER);

    EXPECT_FALSE(v.packages[1].date.IsValid());
}

TEST(KXUpdateManifest, NewerVersionIsFirstNewerInManifestOrder)
{
    KXUpdateManifest manifest;
    ASSERT_TRUE(manifest.FromJSON(kManifest));
    const std::pair<KXVersion, std::optional<KXVersion>> cases[] = {
        {{4, 1, 0}, KXVersion(4, 2, 0)}, // 4.2.0 comes before 4.3.0 in the manifest
        {{3, 9, 8}, KXVersion(4, 0, 9)},
        {{4, 2, 0}, KXVersion(4, 3, 0)},
        {{4, 3, 0}, KXVersion(4, 256, 0)}, // minor 256 must not carry into major
        {{4, 255, 9}, KXVersion(4, 256, 0)},
        {{4, 256, 0}, std::nullopt},
        {{5, 0, 0}, std::nullopt},
    };
    for (const auto& [current, expected] : cases) {
        const KXUpdateVersion* found = manifest.GetNewerVersion(current);
        if (!expected) {
            EXPECT_EQ(found, nullptr) << current.ToString();
            continue;
        }
        ASSERT_NE(found, nullptr) << current.ToString();
        EXPECT_EQ(found->version, *expected) << current.ToString();
    }
}

TEST(KXUpdateManifest, MalformedAndEdgeDocuments)
{
    const std::pair<const char*, bool> cases[] = {
        {"not json at all", false},
        {"", false},
        {R"([{"versions": []}])", false},
        {R"({"other": 1})", false},
        {R"({"versions": 5})", true},
        {R"({"versions": []})", true},
    };
    for (const auto& [text, ok] : cases) {
        KXUpdateManifest manifest;
        EXPECT_EQ(manifest.FromJSON(text), ok) << text;
        EXPECT_TRUE(manifest.GetVersions().empty()) << text;
    }

    // Every parse starts from an empty list.
    KXUpdateManifest manifest;
    ASSERT_TRUE(manifest.FromJSON(kManifest));
    EXPECT_FALSE(manifest.FromJSON("[]"));
    EXPECT_TRUE(manifest.GetVersions().empty());
}

// A downloaded text may stop anywhere.
TEST(KXUpdateManifest, EveryTruncationIsHandled)
{
    const std::string text = kManifest;
    for (size_t n = 0; n < text.size(); ++n) {
        KXUpdateManifest manifest;
        if (manifest.FromJSON(wxString::FromUTF8(text.substr(0, n)))) {
            for (const KXUpdateVersion& v : manifest.GetVersions()) {
                EXPECT_NE(v.version, KXVersion());
                EXPECT_FALSE(v.packages.empty());
            }
        }
    }
}

TEST(KXUpdateVersion, PendingPackagesInOrder)
{
    KXUpdateVersion v;
    ASSERT_TRUE(v.FromJSON(Parse(R"({"major": 1, "packages": [{"name": "a"}, {"name": "b"}, 7]})")));
    ASSERT_EQ(v.packages.size(), 3u);
    KXUpdatePackage* p = v.GetNextPendingPackage();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, "a");
    p->localFile = "/tmp/a.zip";
    p->downloaded = true;
    EXPECT_EQ(v.GetNextPendingPackage(), &v.packages[1]);
    v.packages[1].localFile = "/tmp/b.zip";
    v.packages[2].localFile = "/tmp/c.zip";
    EXPECT_EQ(v.GetNextPendingPackage(), nullptr);

    KXUpdateVersion invalid;
    EXPECT_FALSE(invalid.FromJSON(wxJSONValue()));
    EXPECT_FALSE(invalid.FromJSON(wxJSONValue(nullptr)));
    EXPECT_FALSE(invalid.FromJSON(Parse(R"({"major": 0, "packages": [{}]})")));
}

TEST(KXVersion, FromJSON)
{
    struct Case
    {
        const char* json;
        KXVersion start;
        bool ok;
        KXVersion expected;
    };
    const Case cases[] = {
        {R"({"major": 4, "minor": 1, "build": 0})", {}, true, {4, 1, 0}},
        {R"({"minor": 2})", {1, 1, 1}, true, {1, 2, 1}},
        {R"({"major": +3})", {}, true, {3, 0, 0}},
        {R"({"major": "4", "minor": 1.5, "build": true})", {}, false, {}},
        {R"({"major": 4294967296})", {}, false, {}},
        {R"({})", {}, false, {}},
        {R"([1, 2, 3])", {}, false, {}},
        {R"({"major": 0, "minor": 0, "build": 0})", {2, 2, 2}, false, {}},
    };
    for (const auto& c : cases) {
        KXVersion v = c.start;
        EXPECT_EQ(v.FromJSON(Parse(c.json)), c.ok) << c.json;
        EXPECT_EQ(v, c.expected) << c.json << " gave " << v.ToString();
    }
}

} // namespace
