// Makes the shipped resource library from the data kept in the repository: a manifest
// (library.json) listing the built-in resources and base styles, with images as XPM text,
// sounds as tone parameters and styles as JSON files beside it.
//
//   kxmakelibrary <library.json> <output.lwlib>
//
// The output is written under a temporary name and renamed into place, so a failed run
// never leaves a half-made library for the build to ship.
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "core/kxvaluetext.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxstylestable.h"
#include "model/library/kxtemplatemanager.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {

// Builds the library as an SQLite database in a temporary file, then moves it over the output. The
// manifest is parsed first, then the tables are created and filled inside one transaction,
// resources before base styles. Each entry has its identity checked, its source converted to the
// stored form and one row inserted. Helpers report a problem here and return false, which callers
// pass straight up, so the first error ends the run and the entry point deletes the partial file.
bool Fail(const wxString& text)
{
    std::fprintf(stderr, "kxmakelibrary: %s\n", static_cast<const char*>(text.utf8_str()));
    return false;
}

bool ReadText(const wxString& path, wxString& text)
{
    wxFFile file(path, "rb");
    return file.IsOpened() && file.ReadAll(&text, wxConvUTF8);
}

bool ReadJSON(const wxString& path, wxJSONValue& value)
{
    wxString text;
    if (!ReadText(path, text))
        return Fail("cannot read " + path);
    wxJSONReader reader;
    // Parse returns the number of errors, so any nonzero result means there is a first message to
    // show.
    if (reader.Parse(text, &value) != 0)
        return Fail(path + ": " + reader.GetErrors()[0]);
    return true;
}

// Shipped ids are 1 to 1999, each used once per table.
bool CheckIdentity(const wxJSONValue& entry, std::set<int>& seen, boost::uuids::uuid& uuid)
{
    int id = 0;
    // The tests run left to right, so an id enters the set only after it is known to be a number
    // in range. A second insert of the same id returns false and is refused. The set belongs to
    // one table and must outlive all of that table's entries.
    if (!entry["id"].AsInt(id) || id < 1 || id >= kxFIRST_USER_LIBRARY_ID || !seen.insert(id).second)
        return Fail(wxString::Format("bad or repeated id %s", entry["id"].AsString()));
    if (!kxStringToUuid(entry["uuid"].AsString(), uuid))
        return Fail(wxString::Format("item %d has no valid uuid", id));
    return true;
}

// The XPM's transparent colour becomes alpha, stored as PNG.
bool ImageBytes(const wxString& path, CKXResourceItemInfo& item, wxMemoryOutputStream& out)
{
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_XPM))
        return Fail("cannot read image " + path);
    // InitAlpha makes the masked pixels fully transparent and drops the mask.
    if (image.HasMask())
        image.InitAlpha();
    image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 9);
    if (!image.SaveFile(out, wxBITMAP_TYPE_PNG))
        return Fail("cannot encode " + path);
    item.SetFormat("png");
    item.SetSizeFromImage(image);
    return true;
}

// Appends the lowest bytes of value, least significant first, as WAV requires on any host. For
// example 44100 (0xAC44) in 2 bytes gives 0x44, 0xAC. bytes must not exceed 4, the width of value.
void PutLE(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A short sine burst with a fast decay, as 16-bit mono PCM WAV.
bool ToneBytes(const wxJSONValue& tone, CKXResourceItemInfo& item, std::vector<unsigned char>& out)
{
    const int frequency = tone["frequency"].AsInt();
    const int ms = tone["ms"].AsInt();
    const int rate = tone["rate"].AsInt();
    // With at least 8000 samples a second and 1 ms, the count below is never zero: the smallest
    // tone has 8 samples.
    if (frequency <= 0 || ms <= 0 || rate < 8000)
        return Fail("bad tone");
    // The product is taken in 64 bits because rate times ms can pass the 32-bit range. The
    // division rounds down: 22050 Hz for 50 ms gives 1102 samples.
    const uint32_t samples = static_cast<uint32_t>(static_cast<int64_t>(rate) * ms / 1000);
    out.clear();
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk, 8
    // for the data header, then 2 per sample. For 1102 samples that is 2240, in a file of 2248
    // bytes.
    PutLE(out, 36 + samples * 2, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // PCM
    PutLE(out, 1, 2); // mono
    PutLE(out, static_cast<uint32_t>(rate), 4);
    // Bytes per second, then bytes per sample frame, then bits per sample. All three follow from
    // 16-bit mono and must change together with the sample loop.
    PutLE(out, static_cast<uint32_t>(rate) * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(out, samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The time constant is a quarter of the length, so the envelope falls to exp(-4), about
        // 0.018, by the end and the tone stops without an audible step. The peak of 20000 stays
        // inside the 16-bit range.
        const double envelope = std::exp(-t * 1000.0 / (ms / 4.0));
        const auto value = static_cast<int16_t>(std::lround(20000.0 * envelope * std::sin(2.0 * M_PI * frequency * t)));
        PutLE(out, static_cast<uint16_t>(value), 2);
    }
    item.SetFormat("wav");
    item.SetDuration(ms);
    return true;
}

// Fills an item from the entry, encodes its data into bytes and inserts both as one row. The
// converters also set format and size or duration on the item, so they must run before the hint
// text is taken from it.
bool AddResource(wxSQLiteDatabase& db, const wxJSONValue& entry, const wxString& folder, std::set<int>& seen)
{
    boost::uuids::uuid uuid;
    if (!CheckIdentity(entry, seen, uuid))
        return false;
    CKXResourceItemInfo item(entry["type"].AsInt(), 0);
    item.SetId(entry["id"].AsInt());
    item.SetName(entry["name"].AsString());
    item.SetUuid(uuid);

    wxMemoryOutputStream image;
    std::vector<unsigned char> bytes;
    // Images come from a file beside the manifest and sounds are computed from their tone. An
    // audio entry without a tone is refused like an unknown type.
    if (item.GetType() == kxRESOURCE_IMAGE) {
        if (!ImageBytes(folder + entry["source"].AsString(), item, image))
            return false;
        bytes.resize(image.GetLength());
        image.CopyTo(bytes.data(), bytes.size());
    } else if (item.GetType() == kxRESOURCE_AUDIO && entry.HasMember("tone")) {
        if (!ToneBytes(entry["tone"], item, bytes))
            return false;
    } else {
        return Fail(wxString::Format("item %d: unknown kind of source", item.GetId()));
    }
    // The hotspot is optional, given as an array of x then y.
    if (entry.HasMember("hotspot")) {
        item.SetHasHotspot(1);
        item.SetHotspot(entry["hotspot"][0].AsInt(), entry["hotspot"][1].AsInt());
    }

    wxSQLiteStatement stmt = db.Prepare(
        "INSERT INTO [resources] ([id], [name], [deleted], [type], [subtype], [groupid], [hint], [data], [uuid]) "
        "VALUES(?, ?, 0, ?, ?, ?, ?, ?, ?);");
    stmt.Bind(1, item.GetId());
    stmt.Bind(2, item.GetName());
    stmt.Bind(3, item.GetType());
    // Toggle sprites carry the subtype that marks them check-box (64) or radio-button (32) art.
    stmt.Bind(4, entry.HasMember("subtype") ? entry["subtype"].AsInt() : 0);
    stmt.Bind(5, 0);
    stmt.Bind(6, item.GetHintText());
    stmt.Bind(7, bytes.data(), static_cast<int>(bytes.size()));
    stmt.Bind(8, kxUuidToString(uuid));
    // Exactly one inserted row counts as success; the error code is checked as well.
    if (stmt.Execute() != 1 || db.GetErrorCode() != 0)
        return Fail(wxString::Format("item %d: %s", item.GetId(), db.GetErrorMessage()));
    return true;
}

bool AddBaseStyle(wxSQLiteDatabase& db, const wxJSONValue& entry, const wxString& folder, std::set<int>& seen)
{
    boost::uuids::uuid uuid;
    if (!CheckIdentity(entry, seen, uuid))
        return false;
    // Parsing the source and writing it again means its layout never reaches the database, and
    // malformed JSON stops the build.
    wxJSONValue data;
    if (!ReadJSON(folder + entry["source"].AsString(), data))
        return false;
    // As the styles table writes style data: compact, unsigned numbers marked.
    wxString text;
    wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3).Write(data, text);

    wxSQLiteStatement stmt = db.Prepare(
        "INSERT INTO [basestyles] ([id], [uuid], [name], [deleted], [type], [data]) VALUES(?, ?, ?, 0, ?, ?);");
    stmt.Bind(1, entry["id"].AsInt());
    stmt.Bind(2, kxUuidToString(uuid));
    stmt.Bind(3, entry["name"].AsString());
    stmt.Bind(4, entry["type"].AsInt());
    stmt.Bind(5, text);
    if (stmt.Execute() != 1 || db.GetErrorCode() != 0)
        return Fail(wxString::Format("style %d: %s", entry["id"].AsInt(), db.GetErrorMessage()));
    return true;
}

// Returns false at the first problem and may leave a partial database at path, which the caller
// must delete. Reading the manifest first means an unreadable one creates no database.
bool MakeLibrary(const wxString& manifestPath, const wxString& path)
{
    wxJSONValue manifest;
    if (!ReadJSON(manifestPath, manifest))
        return false;
    // Sources in the manifest are relative to its own folder, not to the working directory.
    const wxString folder = wxFileName(manifestPath).GetPathWithSep();

    wxSQLiteDatabase db;
    // Here -1000 is the result treated as failure.
    if (db.Open(path, wxString(), kxSQLITE_OPEN_DEFAULT) == -1000 || db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE) == -1000)
        return Fail("cannot create " + path);
    if (!kxCreateResourcesTable(&db) || !kxCreateBaseStylesTable(&db) ||
        db.Execute("CREATE TABLE [template_info] ([version] TEXT NOT NULL);") == -1000)
        return Fail(db.GetErrorMessage());
    wxSQLiteStatement version = db.Prepare("INSERT INTO [template_info] ([version]) VALUES(?);");
    version.Bind(1, kxGetPairedVersion(kxLIBRARY_VERSION));
    if (version.Execute() != 1)
        return Fail(db.GetErrorMessage());

    std::set<int> seen;
    const wxJSONValue& resources = manifest["resources"];
    for (int i = 0; i < resources.Size(); ++i)
        if (!AddResource(db, resources[i], folder, seen))
            return false;
    // Ids are unique per table, so a style may use the same number as a resource.
    seen.clear();
    const wxJSONValue& styles = manifest["basestyles"];
    for (int i = 0; i < styles.Size(); ++i)
        if (!AddBaseStyle(db, styles[i], folder, seen))
            return false;
    if (db.CommitTransaction() == -1000)
        return Fail(db.GetErrorMessage());
    // The file is renamed next, which Windows refuses while the database still holds it open.
    db.Close();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kxmakelibrary <library.json> <output.lwlib>\n");
        return 2;
    }
    wxInitializer init;
    if (!init.IsOk()) {
        Fail("cannot start the toolkit");
        return 1;
    }
    // Registers the XPM reader and PNG writer that image entries need.
    wxInitAllImageHandlers();
    // Silences the toolkit's own log messages, leaving errors to be reported through Fail.
    wxLog::EnableLogging(false);

    const wxString manifest = wxString::FromUTF8(argv[1]);
    const wxString output = wxString::FromUTF8(argv[2]);
    const wxString temp = output + ".part";
    // A leftover from an interrupted run would be opened as an existing database, and creating its
    // tables again would fail.
    wxRemoveFile(temp);
    if (!MakeLibrary(manifest, temp)) {
        wxRemoveFile(temp);
        return 1;
    }
    // The last argument lets the rename replace an earlier library. Until this point the old
    // output is untouched.
    if (!wxRenameFile(temp, output, true)) {
        wxRemoveFile(temp);
        Fail("cannot write " + output);
        return 1;
    }
    return 0;
}
