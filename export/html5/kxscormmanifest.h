// The XML documents of a SCORM package: the manifest "imsmanifest.xml", built element by
// element, and the metadata records written from the template folder's "metadata.xml".
//
// Lookups of organizations, items, resources, files and dependencies compare the attribute
// value without regard to case; replacing an element removes it with its subtree and appends
// the new one last. One thread at a time uses a document.
#pragma once

#include <wx/string.h>
#include <wx/xml/xml.h>

// The result codes of the manifest's operations.
enum : int
{
    kxSCORM_NO_RESOURCE = -98,
    kxSCORM_NO_ORGANIZATION = -100,
};

class CKXScormManifest : public wxXmlDocument
{
public:
    // 1 = SCORM 1.2, 2 = SCORM 2004 3rd Edition; any other version gets neither namespaces
    // nor schema elements.
    explicit CKXScormManifest(int version);
    ~CKXScormManifest() override = default;
    // The element pointers below point into this document's own tree.
    CKXScormManifest(const CKXScormManifest&) = delete;
    CKXScormManifest& operator=(const CKXScormManifest&) = delete;

    void AddOrganization(const wxString& id, const wxString& title, const wxString& structure);
    int SetDefaultOrganization(const wxString& id);
    int AddItem(const wxString& orgId, const wxString& itemId, const wxString& identifierRef, const wxString& title,
                const wxString& isVisible);
    void AddResource(const wxString& id, const wxString& href, const wxString& scormType, const wxString& type);
    int AddResourceFile(const wxString& resourceId, const wxString& href);
    int AddResourceDependency(const wxString& resourceId, const wxString& identifierRef);
    wxXmlNode* FindResource(const wxString& id) const;
    int AddResourceMetadata(const wxString& resourceId, const wxString& location);
    void SetMetadataLocation(const wxString& location);
    // Changes the root attribute found by name without regard to case, or appends it.
    void SetRootAttribute(const wxString& name, const wxString& value);

private:
    wxXmlNode* m_metadata = nullptr;
    wxXmlNode* m_organizations = nullptr;
    wxXmlNode* m_resources = nullptr;
    int m_version;
};

class CKXScormMetaData : public wxXmlDocument
{
public:
    // Loads the record as UTF-8; a file that does not load, or whose root declares neither
    // the IMS metadata 1.2.1 nor the IEEE LOM namespace, leaves the document without a root.
    explicit CKXScormMetaData(const wxString& path);
    ~CKXScormMetaData() override = default;
    CKXScormMetaData(const CKXScormMetaData&) = delete;
    CKXScormMetaData& operator=(const CKXScormMetaData&) = delete;

    // The root and all nine category elements exist.
    bool IsValid() const;

private:
    static constexpr int kCategories = 9;
    wxXmlNode* m_root = nullptr;
    wxXmlNode* m_categories[kCategories] = {};
};
