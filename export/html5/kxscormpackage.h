// Builds one SCORM 1.2 or SCORM 2004 3rd Edition content package: a zip archive holding the
// schema files of the version, the exported files and "imsmanifest.xml", with the manifest
// kept in step with the entries written. It knows nothing of projects; every exporter with
// a SCORM option drives it the same way:
//
//   CKXScormPackage pkg(zipPath, templateFolder, version);
//   if (pkg.Create() != 0) -> show GetLastError()
//   AddOrganization(...); AddItem / AddFileItem for start pages, AddResource / AddFile for
//   the rest; AddDependency; SetIdentifier, SetVersion; WriteManifest(); Close().
//
// Results: 0 or 2 (or a bool), with the reason in GetLastError. The archive is complete only
// after Close succeeded; the destructor closes an archive still open but cannot report a
// failure. Entry names are stored as UTF-8 with the zip language-encoding flag. Resource
// identifiers are XML IDs; two different files that map to one identifier are an error.
//
// Not synchronised: one thread at a time uses a package.
#pragma once

#include <memory>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

class CKXScormManifest;
class wxFileOutputStream;
class wxZipOutputStream;

// The text with "\", "/" and "." turned into "_", then made a valid XML ID: any other
// character that may not stand in a name becomes "_", and a name that would not start with
// a letter or "_" gets a leading "_".
wxString kxMakeScormIdentifier(const wxString& text);
// The package identifier for an export whose author left it blank: made of the project's name
// and the moment the project was created, so that two courses do not share one in a learning
// management system while every export of one project keeps the same.
wxString kxDefaultScormIdentifier(const wxString& projectName, const wxDateTime& created);
// The identifier AddResource and AddItem give the file: the package folder plus the file's
// name, made an identifier.
wxString kxMakeScormResourceId(const wxString& sourcePath, const wxString& packageFolder);

class CKXScormPackage
{
public:
    // version: 1 = SCORM 1.2, 2 = SCORM 2004 3rd Edition; templateFolder ends with a separator.
    CKXScormPackage(const wxString& outputPath, const wxString& templateFolder, int version);
    ~CKXScormPackage();
    CKXScormPackage(const CKXScormPackage&) = delete;
    CKXScormPackage& operator=(const CKXScormPackage&) = delete;

    // Opens the archive (closing one made before), creates the manifest, copies the schema
    // files. A failure leaves what was written so far on disk.
    int Create();
    // Writes the central directory and closes the file: 0, or 2 when any write failed.
    // Nothing to close is success.
    int Close();
    wxString GetLastError() const { return m_lastError; }

    void SetIdentifier(const wxString& identifier);
    void SetVersion(const wxString& version);
    void SetPackageMetadata(bool on) { m_packageMetadata = on; }

    void AddOrganization(const wxString& id, const wxString& title, const wxString& structure, bool makeDefault);
    bool AddResource(const wxString& sourcePath, const wxString& resourceType, const wxString& scormType,
                     const wxString& packageFolder, const wxArrayString& dependents, bool withMetadata);
    bool AddItem(const wxString& sourcePath, const wxString& title, const wxString& scormType, const wxString& orgId,
                 const wxString& packageFolder, bool withMetadata);
    bool AddFileItem(const wxString& sourcePath, const wxString& nameInPackage, const wxString& title,
                     const wxString& scormType, const wxString& orgId, bool withMetadata);
    bool AddFile(const wxString& sourcePath, const wxString& nameInPackage, const wxString& scormType,
                 bool withMetadata, const wxString& resourceType);
    bool AddDependency(const wxString& resourceId, const wxString& dependencyId);
    // Writes "imsmanifest.xml" into the archive; does nothing before a successful open.
    int WriteManifest();

private:
    struct FileAdd
    {
        wxString sourcePath;
        wxString entryName;
        wxString resourceId;
        wxString metadataEntry;
        wxString resourceType = "webcontent";
        wxString scormType;
        const wxArrayString* dependents = nullptr; // AddResource only
        wxString orgId;                            // with an item
        wxString title;
        bool withItem = false;
        bool withMetadata = false;
    };
    // The names of a file added into a package folder, or under a whole name in the package;
    // each sets the last error its adds report.
    FileAdd InFolder(const wxString& sourcePath, const wxString& packageFolder, const wxString& scormType,
                     bool withMetadata);
    FileAdd Named(const wxString& sourcePath, const wxString& nameInPackage, const wxString& scormType,
                  bool withMetadata);
    bool AddWithItem(FileAdd add, const wxString& orgId, const wxString& title);
    bool Add(const FileAdd& add);
    bool OpenOutput();
    bool CopySchemaFiles();
    bool WritePackageMetadata();
    bool PutEntry(const wxString& name);
    bool CopyFileInto(const wxString& sourcePath);
    bool WriteMetadataEntry(const wxString& name);

    wxString m_outputPath;
    wxString m_templateFolder;
    int m_version;
    wxString m_lastError;
    // The zip stream writes through the file stream; both live from a successful open to Close.
    std::unique_ptr<wxFileOutputStream> m_file;
    std::unique_ptr<wxZipOutputStream> m_zip;
    std::unique_ptr<CKXScormManifest> m_manifest;
    bool m_packageMetadata = false;
};
