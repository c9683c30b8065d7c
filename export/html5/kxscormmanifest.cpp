/*
 * Builds a SCORM manifest as an XML tree in memory and checks metadata records read from disk. The
 * manifest's constructor creates the root and its three sections, and the other methods hang
 * elements below these through cached pointers. Organizations must exist before their items, and
 * resources before their files, dependencies and metadata; otherwise a negative code comes back
 * and the tree is unchanged. The small helpers at the top do the searching, appending and deleting
 * for both classes. Writing the manifest to a file is left to the caller.
 */
#include "export/html5/kxscormmanifest.h"

#include <initializer_list>
#include <utility>

namespace {

const char* const kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kImsMetadataNamespace = "http://www.imsglobal.org/xsd/imsmd_rootv1p2p1";
const char* const kLomNamespace = "http://ltsc.ieee.org/xsd/LOM";

// Appends as the last child, so the order of calls is the order in the document. The parent owns
// the node; the returned pointer is only for filling it.
wxXmlNode* NewElement(wxXmlNode* parent, const wxString& name)
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(node);
    return node;
}

// In wxXml an element's text is a child node of its own, with an empty name, not a property of the
// element.
wxXmlNode* NewTextElement(wxXmlNode* parent, const wxString& name, const wxString& text)
{
    wxXmlNode* node = NewElement(parent, name);
    node->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), text));
    return node;
}

void AddAttributes(wxXmlNode* node, std::initializer_list<std::pair<const char*, wxString>> attributes)
{
    for (const auto& [name, value] : attributes)
        node->AddAttribute(name, value);
}

// The first direct child named `element` whose attribute `attr` holds `value`; names and
// value compare without regard to case, the attribute name exactly.
wxXmlNode* FindChild(const wxXmlNode* parent, const wxString& element, const wxString& attr, const wxString& value)
{
    // Grandchildren are not searched. An element lacking the attribute never matches, even when
    // the value sought is empty, because GetAttribute then returns false.
    for (wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext()) {
        wxString held;
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName().IsSameAs(element, false) &&
            child->GetAttribute(attr, &held) && held.IsSameAs(value, false))
            return child;
    }
    return nullptr;
}

wxXmlNode* FindChild(const wxXmlNode* parent, const wxString& element)
{
    for (wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName().IsSameAs(element, false))
            return child;
    return nullptr;
}

// RemoveChild only unlinks the node, so it must be deleted as well, which frees its subtree. Null
// is accepted, which lets callers pass a search result directly.
void DeleteChild(wxXmlNode* parent, wxXmlNode* child)
{
    if (child) {
        parent->RemoveChild(child);
        delete child;
    }
}

// The prefixes declared here are the ones later element and attribute names use, such as
// "adlcp:location"; a prefix missing here would leave those names undeclared.
void AddNamespaces(wxXmlNode* root, int version)
{
    if (version == 1) {
        AddAttributes(root, {{"xmlns", "http://www.imsproject.org/xsd/imscp_rootv1p1p2"},
                             {"xmlns:adlcp", "http://www.adlnet.org/xsd/adlcp_rootv1p2"},
                             {"xmlns:xsi", kXsiNamespace},
                             {"xsi:schemaLocation", "http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd "
                                                    "http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd "
                                                    "http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd"}});
    } else if (version == 2) {
        AddAttributes(root, {{"xmlns", "http://www.imsglobal.org/xsd/imscp_v1p1"},
                             {"xmlns:adlcp", "http://www.adlnet.org/xsd/adlcp_v1p3"},
                             {"xmlns:adlseq", "http://www.adlnet.org/xsd/adlseq_v1p3"},
                             {"xmlns:adlnav", "http://www.adlnet.org/xsd/adlnav_v1p3"},
                             {"xmlns:imsss", "http://www.imsglobal.org/xsd/imsss"},
                             {"xmlns:xsi", kXsiNamespace},
                             {"xsi:schemaLocation", "http://www.imsglobal.org/xsd/imscp_v1p1 imscp_v1p1.xsd "
                                                    "http://www.adlnet.org/xsd/adlcp_v1p3 adlcp_v1p3.xsd "
                                                    "http://www.adlnet.org/xsd/adlseq_v1p3 adlseq_v1p3.xsd "
                                                    "http://www.adlnet.org/xsd/adlnav_v1p3 adlnav_v1p3.xsd "
                                                    "http://www.imsglobal.org/xsd/imsss imsss_v1p0.xsd"}});
    }
}

} // namespace

CKXScormManifest::CKXScormManifest(int version) : m_version(version)
{
    SetVersion("1.0");
    SetFileEncoding("UTF-8");
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "manifest");
    AddAttributes(root, {{"identifier", "SCORM_COURSE"}, {"version", "1.0"}});
    AddNamespaces(root, version);
    // The document takes ownership of the root. The three section pointers set next stay valid as
    // long as this root is neither replaced nor stripped of its sections.
    SetRoot(root);

    m_metadata = NewElement(root, "metadata");
    m_organizations = NewElement(root, "organizations");
    m_resources = NewElement(root, "resources");
    if (version == 1 || version == 2) {
        NewTextElement(m_metadata, "schema", "ADL SCORM");
        NewTextElement(m_metadata, "schemaversion", version == 1 ? "1.2" : "2004 3rd Edition");
    }
}

// Replacing an organization also drops its items, so they have to be added again afterwards. As
// identifiers ignore case, adding "Course" removes an existing "COURSE".
void CKXScormManifest::AddOrganization(const wxString& id, const wxString& title, const wxString& structure)
{
    DeleteChild(m_organizations, FindChild(m_organizations, "organization", "identifier", id));
    wxXmlNode* org = NewElement(m_organizations, "organization");
    AddAttributes(org, {{"identifier", id}, {"structure", structure}});
    NewTextElement(org, "title", title);
}

int CKXScormManifest::SetDefaultOrganization(const wxString& id)
{
    if (!FindChild(m_organizations, "organization", "identifier", id))
        return kxSCORM_NO_ORGANIZATION;
    // Clears every attribute of the section, not just "default". Each round deletes the first one
    // by name, so the list is read afresh instead of stepping on from a freed attribute.
    while (wxXmlAttribute* attr = m_organizations->GetAttributes())
        m_organizations->DeleteAttribute(attr->GetName());
    m_organizations->AddAttribute("default", id);
    return 0;
}

// The item is looked for only in the given organization, so the same identifier may stand in two
// organizations. A replaced item moves to the end of its organization.
int CKXScormManifest::AddItem(const wxString& orgId, const wxString& itemId, const wxString& identifierRef,
                              const wxString& title, const wxString& isVisible)
{
    wxXmlNode* org = FindChild(m_organizations, "organization", "identifier", orgId);
    if (!org)
        return kxSCORM_NO_ORGANIZATION;
    DeleteChild(org, FindChild(org, "item", "identifier", itemId));
    wxXmlNode* item = NewElement(org, "item");
    AddAttributes(item, {{"identifier", itemId}, {"identifierref", identifierRef}, {"isvisible", isVisible}});
    NewTextElement(item, "title", title);
    return 0;
}

void CKXScormManifest::AddResource(const wxString& id, const wxString& href, const wxString& scormType,
                                   const wxString& type)
{
    // The old resource goes with its files, dependencies and metadata, so these must be added
    // after this call, not before.
    DeleteChild(m_resources, FindResource(id));
    wxXmlNode* resource = NewElement(m_resources, "resource");
    // XML names are case-sensitive and the two standards spell this attribute differently:
    // "scormtype" in SCORM 1.2, "scormType" in 2004. Versions other than 1 get the second
    // spelling.
    AddAttributes(resource, {{"identifier", id},
                             {"type", type},
                             {m_version == 1 ? "adlcp:scormtype" : "adlcp:scormType", scormType},
                             {"href", href}});
}

int CKXScormManifest::AddResourceFile(const wxString& resourceId, const wxString& href)
{
    wxXmlNode* resource = FindResource(resourceId);
    if (!resource)
        return kxSCORM_NO_RESOURCE;
    // A file already listed counts as success. After "img/a.png", a call with "IMG/A.PNG" adds
    // nothing and returns 0, and the first spelling stays.
    if (!FindChild(resource, "file", "href", href))
        NewElement(resource, "file")->AddAttribute("href", href);
    return 0;
}

int CKXScormManifest::AddResourceDependency(const wxString& resourceId, const wxString& identifierRef)
{
    wxXmlNode* resource = FindResource(resourceId);
    if (!resource)
        return kxSCORM_NO_RESOURCE;
    // Only the reference is written; whether a resource with that identifier exists is not
    // checked, so resources can be added in any order.
    if (!FindChild(resource, "dependency", "identifierref", identifierRef))
        NewElement(resource, "dependency")->AddAttribute("identifierref", identifierRef);
    return 0;
}

wxXmlNode* CKXScormManifest::FindResource(const wxString& id) const
{
    return FindChild(m_resources, "resource", "identifier", id);
}

int CKXScormManifest::AddResourceMetadata(const wxString& resourceId, const wxString& location)
{
    wxXmlNode* resource = FindResource(resourceId);
    if (!resource)
        return kxSCORM_NO_RESOURCE;
    DeleteChild(resource, FindChild(resource, "metadata"));
    // The metadata element comes before the files and dependencies.
    auto* metadata = new wxXmlNode(wxXML_ELEMENT_NODE, "metadata");
    // InsertChild needs an existing node to insert before, hence the separate case for an empty
    // resource. With two files present, the children become metadata, file, file.
    if (resource->GetChildren())
        resource->InsertChild(metadata, resource->GetChildren());
    else
        resource->AddChild(metadata);
    NewTextElement(metadata, "adlcp:location", location);
    return 0;
}

void CKXScormManifest::SetMetadataLocation(const wxString& location)
{
    // The old location is removed first, so repeated calls leave one element, placed after the
    // schema elements if the version has them.
    DeleteChild(m_metadata, FindChild(m_metadata, "adlcp:location"));
    NewTextElement(m_metadata, "adlcp:location", location);
}

void CKXScormManifest::SetRootAttribute(const wxString& name, const wxString& value)
{
    for (wxXmlAttribute* attr = GetRoot()->GetAttributes(); attr; attr = attr->GetNext())
        if (attr->GetName().IsSameAs(name, false)) {
            // The attribute keeps its place and spelling: setting "Version" to "2.0" changes the
            // constructor's "version" from "1.0" to "2.0" and adds no second one.
            attr->SetValue(value);
            return;
        }
    GetRoot()->AddAttribute(name, value);
}

// Every early return leaves m_root null, which is what makes IsValid() answer false.
CKXScormMetaData::CKXScormMetaData(const wxString& path)
{
    if (!Load(path, "UTF-8"))
        return;
    SetFileEncoding("UTF-8");
    wxXmlNode* root = GetRoot();
    if (!root)
        return;
    // A missing declaration yields an empty string and is rejected like a foreign namespace. This
    // comparison is exact, including case.
    const wxString ns = root->GetAttribute("xmlns");
    if (ns != kImsMetadataNamespace && ns != kLomNamespace)
        return;
    m_root = root;
    static const char* const names[kCategories] = {"general",      "classification", "annotation",
                                                   "lifecycle",    "technical",      "metametadata",
                                                   "educational",  "relation",       "rights"};
    // Names match without regard to case, so "lifeCycle" is found as "lifecycle"; a prefixed name
    // such as "lom:general" is not. A missing category leaves its pointer null.
    for (int i = 0; i < kCategories; ++i)
        m_categories[i] = FindChild(root, names[i]);
}

bool CKXScormMetaData::IsValid() const
{
    if (!m_root)
        return false;
    // One missing category is enough to fail; the contents of those present are not examined.
    for (const wxXmlNode* category : m_categories)
        if (!category)
            return false;
    return true;
}
