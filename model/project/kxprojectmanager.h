// Every project alive in the process, so that a file is never opened twice: the document
// asks before opening or saving as, exporters reuse an open project.
//
// Paths are compared as the same file: by device and inode when the file exists, otherwise
// by the canonical path, letter case kept (file systems here are case-sensitive).
#pragma once

#include <vector>

#include <wx/string.h>

#include "common/kxsingleton.h"

class CKXProject;

class KXProjectRecord
{
public:
    explicit KXProjectRecord(CKXProject* project) : m_project(project) {}
    CKXProject* GetProject() const { return m_project; }
    void SetProject(CKXProject* project) { m_project = project; }
    // Empty when the record holds no project.
    wxString GetFilePath() const;

private:
    CKXProject* m_project;
};

class KXProjectManager : public KXSingleton<KXProjectManager>
{
    friend class KXSingleton<KXProjectManager>;

public:
    // Takes the record.
    void AddProject(KXProjectRecord* record);
    void RemoveProject(CKXProject* project);
    void Clear();
    bool IsProjectOpen(const wxString& path);
    CKXProject* FindProject(const wxString& path);

private:
    KXProjectManager() = default;
    ~KXProjectManager() override;

    std::vector<KXProjectRecord*> m_records;
};

// True when both paths name the same file (or, for files not yet there, the same place).
bool kxIsSameFilePath(const wxString& a, const wxString& b);
