/*
 * Builds the archive and its manifest side by side. Create opens the zip, makes an empty manifest
 * and writes the schema entries; each add then records a resource in the manifest and streams the
 * file into the zip. The public adds fill a FileAdd through InFolder or Named and end in Add,
 * which does both halves. The manifest stays in memory until WriteManifest, so that call comes
 * after the last change and before Close. Methods that need the archive or manifest test the
 * pointers first, and failures leave their text in the shared last error.
 */
#include "export/html5/kxscormpackage.h"

#include <filesystem>
#include <system_error>

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "core/kxfileutils.h"
#include "export/html5/kxscormmanifest.h"

namespace fs = std::filesystem;

namespace {

// Each name serves twice: as the path below the template folder to read from and as the entry name
// in the archive.
const char* const kSchemaFiles12[] = {"ims_xml.xsd", "adlcp_rootv1p2.xsd", "imscp_rootv1p1p2.xsd",
                                      "imsmd_rootv1p2p1.xsd"};
const char* const kSchemaFiles2004[] = {
    "adlcp_v1p3.xsd",        "adlnav_v1p3.xsd",          "adlseq_v1p3.xsd",       "datatypes.dtd",
    "ims_xml.xsd",           "imscp_v1p1.xsd",           "imsss_v1p0.xsd",        "imsss_v1p0auxresource.xsd",
    "imsss_v1p0control.xsd", "imsss_v1p0delivery.xsd",   "imsss_v1p0limit.xsd",   "imsss_v1p0objective.xsd",
    "imsss_v1p0random.xsd",  "imsss_v1p0rollup.xsd",     "imsss_v1p0seqrule.xsd", "imsss_v1p0util.xsd",
    "xml.xsd",               "XMLSchema.dtd"};
// Added for version 2 when package metadata is on. The "/" parts become folders in the archive, so
// they must match the layout of the template folder.
const char* const kMetadataSchemaFiles2004[] = {
    "lom.xsd",           "lomCustom.xsd",          "lomLoose.xsd",           "lomStrict.xsd",
    "common/anyElement.xsd", "common/dataTypes.xsd", "common/elementNames.xsd", "common/elementTypes.xsd",
    "common/rootElement.xsd", "common/vocabTypes.xsd", "common/vocabValues.xsd", "extend/custom.xsd",
    "extend/strict.xsd", "unique/loose.xsd",       "unique/strict.xsd",      "vocab/custom.xsd",
    "vocab/loose.xsd",   "vocab/strict.xsd"};

const char* const kPackageMetadataEntry = "pkg_metadata.xml";

// Zip entry names separate folders with "/", whatever the platform uses. Where the separator is
// already "/", the name comes back unchanged.
wxString ToPackagePath(wxString name)
{
    name.Replace(wxString(wxFileName::GetPathSeparator()), "/");
    return name;
}

// The NameStartChar and NameChar ranges of XML 1.0 (fifth edition), without ":".
bool IsNameStart(wxUniChar ch)
{
    const wxUint32 c = ch.GetValue();
    return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// Digits, "-", "." and combining marks may follow in a name but not begin one, which is why the
// first character gets its own test.
bool IsNameChar(wxUniChar ch)
{
    const wxUint32 c = ch.GetValue();
    return IsNameStart(ch) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

} // namespace

// Each character maps to one character, so the length grows by at most the leading "_". The
// mapping loses information: "a.b.png" and "a_b.png" both give "a_b_png", a clash that Add looks
// for.
wxString kxMakeScormIdentifier(const wxString& text)
{
    wxString id;
    id.reserve(text.length() + 1);
    for (wxUniChar c : text)
        id += (c == '\\' || c == '/' || c == '.' || !IsNameChar(c)) ? wxUniChar('_') : c;
    // An XML ID starts with a letter or "_": "1.png" would otherwise give the invalid "1_png".
    if (id.empty() || !IsNameStart(id[0]))
        id.insert(0, "_");
    return id;
}

wxString kxDefaultScormIdentifier(const wxString& projectName, const wxDateTime& created)
{
    wxString name = projectName.Strip(wxString::both);
    if (name.empty())
        name = "course";
    // Stands in when there is no valid creation moment: a blank project name then gives
    // "course_0".
    wxString moment = "0";
    if (created.IsValid()) {
        // The project file keeps the moment to two seconds: the identifier is the same before
        // and after the project is saved and opened again.
        wxDateTime stored = created;
        stored.SetMillisecond(0);
        // Clearing the lowest bit rounds down to an even second: 33 becomes 32, and 32 stays 32.
        stored.SetSecond(static_cast<wxDateTime::wxDateTime_t>(stored.GetSecond() & ~1));
        moment = stored.Format("%Y%m%d%H%M%S");
    }
    // The name is cut before the moment is appended, so a long name cannot push out the digits
    // that tell two projects apart.
    return kxMakeScormIdentifier(name.Left(64) + "_" + moment);
}

wxString kxMakeScormResourceId(const wxString& sourcePath, const wxString& packageFolder)
{
    // The file name is made an identifier before the folder is put in front, so "media/" and
    // "1.png" give "media/_1_png" and then "media__1_png". Passing "media/1.png" straight to
    // kxMakeScormIdentifier gives "media_1_png" instead, so the two ways of forming an id are not
    // interchangeable. The folder must bring its own trailing separator.
    return kxMakeScormIdentifier(packageFolder + kxMakeScormIdentifier(wxFileName(sourcePath).GetFullName()));
}

CKXScormPackage::CKXScormPackage(const wxString& outputPath, const wxString& templateFolder, int version)
    : m_outputPath(outputPath), m_templateFolder(templateFolder), m_version(version)
{
}

CKXScormPackage::~CKXScormPackage()
{
    Close();
}

int CKXScormPackage::Create()
{
    const wxLogNull quiet; // every failure goes into the last error
    // Closing an earlier archive may set the last error, so the error is cleared after this call.
    // Dropping the manifest as well means that a failed open leaves the adds and setters with
    // nothing to work on.
    Close();
    m_manifest.reset();
    m_lastError.clear();

    if (!OpenOutput())
        return 2;
    m_manifest = std::make_unique<CKXScormManifest>(m_version);
    if (!CopySchemaFiles())
        return 2;
    // The metadata switch is read here and in CopySchemaFiles, so SetPackageMetadata has to be
    // called before Create to affect this archive.
    if (m_packageMetadata && !WritePackageMetadata()) {
        m_lastError = _("Could not create SCORM package metadata.");
        return 2;
    }
    return 0;
}

// Calling it again is harmless, since the zip pointer is empty after the first call. The manifest
// object survives, but changes to it no longer reach the archive.
int CKXScormPackage::Close()
{
    if (!m_zip)
        return 0;
    const wxLogNull quiet;
    // Both must run: the zip stream writes its central directory, the file stream flushes and
    // closes; a full disk shows in either.
    bool ok = m_zip->Close();
    // The zip stream refers to the file stream, so it is destroyed first.
    m_zip.reset();
    // Close stands on the left of && so that it runs even when the zip has already failed.
    ok = m_file->Close() && ok;
    ok = m_file->GetLastError() == wxSTREAM_NO_ERROR && ok;
    m_file.reset();
    if (!ok) {
        m_lastError = _("Could not write to output file.");
        return 2;
    }
    return 0;
}

// Works on local streams and hands them to the members at the end, so a failure leaves both
// members empty and the package counts as not open.
bool CKXScormPackage::OpenOutput()
{
    if (m_outputPath.empty()) {
        m_lastError = _("Output file is not specified.");
        return false;
    }
    const fs::path out = kxToFsPath(m_outputPath);
    std::error_code ec;
    // The link status is asked for, not that of its target, so a symbolic link at the path is
    // itself removed, even when it points nowhere.
    if (fs::exists(fs::symlink_status(out, ec))) {
        // A read-only file may refuse removal on some platforms. A failure here is not final:
        // remove sets the error code anew and decides.
        fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write, ec);
        if (!fs::remove(out, ec) || ec) {
            m_lastError = _("Output file access denied.");
            return false;
        }
    } else if (out.has_parent_path()) {
        fs::create_directories(out.parent_path(), ec);
        if (ec) {
            m_lastError = _("Could not create file path.");
            return false;
        }
    }
    auto file = std::make_unique<wxFileOutputStream>(m_outputPath);
    if (!file->IsOk()) {
        m_lastError = _("Could not create output file.");
        return false;
    }
    // -1 selects the default compression level; the converter makes entry names UTF-8.
    auto zip = std::make_unique<wxZipOutputStream>(*file, -1, wxConvUTF8);
    if (!zip->IsOk()) {
        m_lastError = _("Could not create archived output file.");
        return false;
    }
    // Moving the pointers leaves the stream objects where they are, so the zip's reference to the
    // file stream stays valid.
    m_file = std::move(file);
    m_zip = std::move(zip);
    return true;
}

bool CKXScormPackage::CopySchemaFiles()
{
    // A generic lambda, because the arrays differ in length and so in type. It stops at the first
    // name that fails, with the last error set.
    const auto copyAll = [this](const auto& names) {
        for (const char* name : names) {
            if (!PutEntry(name)) {
                m_lastError = _("Could not write to output file.");
                return false;
            }
            const wxString source = m_templateFolder + wxFileName::GetPathSeparator() + name;
            if (!CopyFileInto(source)) {
                m_lastError = _("Could not read template file: ") + source;
                return false;
            }
        }
        return true;
    };
    switch (m_version) {
    case 1:
        return copyAll(kSchemaFiles12);
    case 2:
        return copyAll(kSchemaFiles2004) && (!m_packageMetadata || copyAll(kMetadataSchemaFiles2004));
    default:
        m_lastError = _("Invalid SCORM version.");
        return false;
    }
}

bool CKXScormPackage::WritePackageMetadata()
{
    if (!WriteMetadataEntry(kPackageMetadataEntry))
        return false;
    // Set after the entry is written, so the manifest does not name a metadata file whose writing
    // failed.
    m_manifest->SetMetadataLocation(kPackageMetadataEntry);
    return true;
}

// Starting an entry implicitly ends the one before it, so an entry's data must be written
// completely before the next call.
bool CKXScormPackage::PutEntry(const wxString& name)
{
    return m_zip && m_zip->PutNextEntry(name, wxDateTime::Now());
}

// Writes into the entry opened last, so a successful PutEntry must come first.
bool CKXScormPackage::CopyFileInto(const wxString& sourcePath)
{
    wxFileInputStream in(sourcePath);
    if (!in.IsOk())
        return false;
    char buffer[64 * 1024];
    while (!in.Eof()) {
        in.Read(buffer, sizeof buffer);
        const size_t n = in.LastRead();
        // An empty file reaches this on the first read and counts as success, leaving an entry of
        // zero length.
        if (n == 0)
            break;
        if (!m_zip->WriteAll(buffer, n))
            return false;
    }
    // Reaching the end of the file sets the end-of-file state, which is the normal outcome; any
    // other error means the copy is incomplete.
    return in.GetLastError() == wxSTREAM_NO_ERROR || in.GetLastError() == wxSTREAM_EOF;
}

// Each metadata entry is filled from the same "metadata.xml" template, whichever file it
// accompanies. The path is joined without a separator, so the template folder must end with one.
bool CKXScormPackage::WriteMetadataEntry(const wxString& name)
{
    if (!PutEntry(name))
        return false;
    CKXScormMetaData metadata(m_templateFolder + "metadata.xml");
    return metadata.IsValid() && metadata.Save(*m_zip, 2) && m_zip->IsOk();
}

// Without a manifest the value is dropped silently, so it has to be set after Create, and before
// WriteManifest to appear in the package.
void CKXScormPackage::SetIdentifier(const wxString& identifier)
{
    if (m_manifest)
        m_manifest->SetRootAttribute("identifier", identifier);
}

void CKXScormPackage::SetVersion(const wxString& version)
{
    if (m_manifest)
        m_manifest->SetRootAttribute("version", version);
}

void CKXScormPackage::AddOrganization(const wxString& id, const wxString& title, const wxString& structure,
                                      bool makeDefault)
{
    if (!m_manifest)
        return;
    m_manifest->AddOrganization(id, title, structure);
    if (makeDefault)
        m_manifest->SetDefaultOrganization(id);
}

CKXScormPackage::FileAdd CKXScormPackage::InFolder(const wxString& sourcePath, const wxString& packageFolder,
                                                   const wxString& scormType, bool withMetadata)
{
    // The failure text is set in advance: Add returns false from many places without a message of
    // its own and clears this one on success.
    m_lastError = _("Could not add resource to SCORM package.");
    const wxString fileName = wxFileName(sourcePath).GetFullName();
    FileAdd add;
    add.sourcePath = sourcePath;
    // For "media/" and a source named "1.png" the entry is "media/1.png", the resource id
    // "media__1_png" and the metadata entry "media/_1_png.xml".
    add.entryName = ToPackagePath(packageFolder + fileName);
    add.resourceId = kxMakeScormResourceId(sourcePath, packageFolder);
    add.metadataEntry = ToPackagePath(packageFolder + kxMakeScormIdentifier(fileName) + ".xml");
    add.scormType = scormType;
    add.withMetadata = withMetadata;
    return add;
}

CKXScormPackage::FileAdd CKXScormPackage::Named(const wxString& sourcePath, const wxString& nameInPackage,
                                                const wxString& scormType, bool withMetadata)
{
    m_lastError = wxString::Format(_("Error while adding %s to SCORM package"), sourcePath);
    FileAdd add;
    add.sourcePath = sourcePath;
    // The name is used as given, so the caller supplies "/" separators. "css/main.v2.css" gets the
    // id "css_main_v2_css" and the metadata entry "css/main_v2_css.xml"; dots in folder names are
    // replaced as well.
    add.entryName = nameInPackage;
    add.resourceId = kxMakeScormIdentifier(nameInPackage);
    add.metadataEntry = nameInPackage;
    add.metadataEntry.Replace(".", "_");
    add.metadataEntry += ".xml";
    add.scormType = scormType;
    add.withMetadata = withMetadata;
    return add;
}

bool CKXScormPackage::AddResource(const wxString& sourcePath, const wxString& resourceType,
                                  const wxString& scormType, const wxString& packageFolder,
                                  const wxArrayString& dependents, bool withMetadata)
{
    FileAdd add = InFolder(sourcePath, packageFolder, scormType, withMetadata);
    add.resourceType = resourceType;
    // Points at the caller's array without copying it, which holds because the FileAdd does not
    // outlive this call.
    add.dependents = &dependents;
    return Add(add);
}

bool CKXScormPackage::AddItem(const wxString& sourcePath, const wxString& title, const wxString& scormType,
                              const wxString& orgId, const wxString& packageFolder, bool withMetadata)
{
    return AddWithItem(InFolder(sourcePath, packageFolder, scormType, withMetadata), orgId, title);
}

bool CKXScormPackage::AddFileItem(const wxString& sourcePath, const wxString& nameInPackage, const wxString& title,
                                  const wxString& scormType, const wxString& orgId, bool withMetadata)
{
    return AddWithItem(Named(sourcePath, nameInPackage, scormType, withMetadata), orgId, title);
}

bool CKXScormPackage::AddFile(const wxString& sourcePath, const wxString& nameInPackage, const wxString& scormType,
                              bool withMetadata, const wxString& resourceType)
{
    FileAdd add = Named(sourcePath, nameInPackage, scormType, withMetadata);
    add.resourceType = resourceType;
    return Add(add);
}

bool CKXScormPackage::AddWithItem(FileAdd add, const wxString& orgId, const wxString& title)
{
    add.withItem = true;
    add.orgId = orgId;
    add.title = title;
    return Add(add);
}

// Records the file in the manifest first, then writes its entry and, if wanted, its metadata
// entry. Expects InFolder or Named to have set the last error just before.
bool CKXScormPackage::Add(const FileAdd& add)
{
    if (!m_manifest || !m_zip)
        return false;
    const wxLogNull quiet;
    // Adding the same file again replaces its resource; a different file that maps to the
    // same identifier would silently drop the first one from the manifest.
    if (const wxXmlNode* existing = m_manifest->FindResource(add.resourceId);
        existing && existing->GetAttribute("href") != add.entryName)
        return false;

    // The resource comes first because the metadata, file, dependency and item calls below refer
    // to it by its id.
    m_manifest->AddResource(add.resourceId, add.entryName, add.scormType, add.resourceType);
    if (add.withMetadata && m_manifest->AddResourceMetadata(add.resourceId, add.metadataEntry) != 0)
        return false;
    if (m_manifest->AddResourceFile(add.resourceId, add.entryName) != 0)
        return false;
    if (add.dependents)
        for (const wxString& dependent : *add.dependents)
            if (m_manifest->AddResourceDependency(dependent, add.resourceId) != 0)
                return false;
    if (add.withItem &&
        m_manifest->AddItem(add.orgId, add.orgId + "-" + add.resourceId, add.resourceId, add.title, "true") != 0)
        return false;
    if (!PutEntry(add.entryName) || !CopyFileInto(add.sourcePath))
        return false;
    if (add.withMetadata && !WriteMetadataEntry(add.metadataEntry))
        return false;
    m_lastError.clear();
    return true;
}

// Both ids must be formed as the add formed them: kxMakeScormResourceId for files added by folder,
// kxMakeScormIdentifier of the package name for the others.
bool CKXScormPackage::AddDependency(const wxString& resourceId, const wxString& dependencyId)
{
    if (!m_manifest || m_manifest->AddResourceDependency(resourceId, dependencyId) != 0) {
        m_lastError = _("Could not set dependency. Resource id not found.");
        return false;
    }
    return true;
}

// Saves the manifest as it stands at this moment, so later adds would be missing from it. With no
// open archive it returns 0 and leaves the last error alone.
int CKXScormPackage::WriteManifest()
{
    if (!m_zip || !m_manifest)
        return 0;
    const wxLogNull quiet;
    if (!PutEntry("imsmanifest.xml")) {
        m_lastError = _("Could not write manifest to SCORM package.");
        return 2;
    }
    if (!m_manifest->Save(*m_zip, 2) || !m_zip->IsOk()) {
        m_lastError = _("Could not save manifest data.");
        return 2;
    }
    return 0;
}
