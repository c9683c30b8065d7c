// The update manifest: the JSON document the update checker downloads, read into the versions
// it offers, each with its packages and their install steps.
// A manifest object is used by one thread at a time.
#pragma once

#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "core/kxversion.h"

class wxJSONValue;

struct KXUpdateAction
{
    enum
    {
        TYPE_OTHER = 0,
        TYPE_COPY = 1,    // copy src to dest
        TYPE_EXTRACT = 2, // extract the zip archive src into dest
        TYPE_EXECUTE = 3, // run src with params
    };

    // False when "type" is missing or not a string.
    bool FromJSON(const wxJSONValue& value);

    int type = TYPE_OTHER;
    wxString src; // empty: the downloaded package file
    wxString dest;
    wxString params;
};

struct KXUpdatePackage
{
    // Always true; replaces the actions held.
    bool FromJSON(const wxJSONValue& value);

    wxString name;
    wxString description;
    wxDateTime date; // invalid when the manifest has none or it does not parse
    wxString md5;    // hex; kept as read, never trusted: only the sha256 is checked
    wxString sha256; // hex
    wxString url;
    std::vector<KXUpdateAction> actions; // in manifest order

    // Set by the download dialog.
    wxString localFile;
    bool downloaded = false;
};

struct KXUpdateVersion
{
    // False for a null or invalid value, or one whose major, minor and build are all 0.
    bool FromJSON(const wxJSONValue& value);

    // The first package not yet given a local file, or nullptr.
    KXUpdatePackage* GetNextPendingPackage();

    KXVersion version;
    wxString releaseNotes;
    wxString installer;
    std::vector<KXUpdatePackage> packages; // in manifest order
};

class KXUpdateManifest
{
public:
    // False when the text is not JSON without errors or its root is not an object with
    // "versions". Keeps the entries that name a version other than 0.0.0 and hold at least
    // one package; a "versions" that is not an array gives no entry and true.
    bool FromJSON(const wxString& text);

    // The first entry, in manifest order, newer than current (not the newest); nullptr if none.
    // Pointers stay valid until the next FromJSON.
    KXUpdateVersion* GetNewerVersion(const KXVersion& current);

    const std::vector<KXUpdateVersion>& GetVersions() const { return m_versions; }

private:
    std::vector<KXUpdateVersion> m_versions;
};
