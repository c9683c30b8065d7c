/*
 * Keeps the records of open projects and finds a project by its file. The list owns the records
 * but not the projects they point to, so removing or clearing deletes records only. The list is
 * touched only under one lock, and lookups compare files through kxIsSameFilePath, which asks the
 * file system first and falls back to comparing paths.
 */
#include "model/project/kxprojectmanager.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "model/project/kxproject.h"

namespace {

// Resolves the part of the path that exists, links included, and tidies the rest, so a file not
// yet saved can be compared. On an error only the text is tidied: "a/../b" becomes "b".
std::filesystem::path Canonical(const wxString& path)
{
    std::error_code ec;
    std::filesystem::path p(path.utf8_string());
    std::filesystem::path result = std::filesystem::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : result;
}

} // namespace

bool kxIsSameFilePath(const wxString& a, const wxString& b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat sa {};
    struct stat sb {};
    const bool hasA = ::stat(a.utf8_string().c_str(), &sa) == 0;
    const bool hasB = ::stat(b.utf8_string().c_str(), &sb) == 0;
    // Device and inode see through symbolic and hard links, which a comparison of paths could
    // miss.
    if (hasA && hasB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // One exists and the other does not, so they cannot be the same file.
    if (hasA != hasB)
        return false;
    return Canonical(a) == Canonical(b);
}

wxString KXProjectRecord::GetFilePath() const
{
    return m_project ? m_project->GetFilePath() : wxString();
}

KXProjectManager::~KXProjectManager()
{
    Clear();
}

void KXProjectManager::AddProject(KXProjectRecord* record)
{
    wxCriticalSectionLocker lock(m_critsect);
    m_records.push_back(record);
}

void KXProjectManager::RemoveProject(CKXProject* project)
{
    wxCriticalSectionLocker lock(m_critsect);
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if ((*it)->GetProject() == project) {
            (*it)->SetProject(nullptr);
            delete *it;
            m_records.erase(it);
            // The erase has invalidated the iterator, so the loop must not go on; only the first
            // record of the project is removed.
            return;
        }
    }
}

void KXProjectManager::Clear()
{
    wxCriticalSectionLocker lock(m_critsect);
    for (KXProjectRecord* record : m_records) {
        record->SetProject(nullptr);
        delete record;
    }
    m_records.clear();
}

bool KXProjectManager::IsProjectOpen(const wxString& path)
{
    return FindProject(path) != nullptr;
}

CKXProject* KXProjectManager::FindProject(const wxString& path)
{
    wxCriticalSectionLocker lock(m_critsect);
    for (KXProjectRecord* record : m_records) {
        if (record && record->GetProject() && kxIsSameFilePath(record->GetFilePath(), path))
            return record->GetProject();
    }
    return nullptr;
}
