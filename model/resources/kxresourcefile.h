// A shared handle on a file that holds a resource's bytes: an external file beside a
// project, or a temporary extract of a blob. Copies share one open file; the shared data
// goes with the last handle and then deletes the file from disk unless its keep flag is set.
//
// Handles are not synchronised: copy and use one handle on one thread at a time (the
// resources table hands out copies under its lock).
#pragma once

#include <wx/file.h>
#include <wx/object.h>
#include <wx/string.h>

class CKXResourceFileRefData : public wxObjectRefData
{
public:
    CKXResourceFileRefData(const wxString& path, bool keep);
    ~CKXResourceFileRefData() override;

    wxString m_path;
    wxFile m_file;
    bool m_keep;
};

class CKXResourceFile : public wxObject
{
public:
    CKXResourceFile() = default;
    // Opens the file for reading at once; a failed open leaves it closed and is not reported.
    CKXResourceFile(const wxString& path, bool keep);
    CKXResourceFile(const CKXResourceFile& other) : wxObject() { Ref(other); }
    CKXResourceFile& operator=(const CKXResourceFile& other)
    {
        if (this != &other)
            Ref(other);
        return *this;
    }

    bool IsEmpty() const { return GetRefData() == nullptr; }
    bool IsOpened() const;
    // Reopens for reading (closing first when open).
    bool Open();
    bool Close();
    wxString GetFileName() const;
    void SetKeepFile(bool keep);
    bool GetKeepFile() const;
    // The open file's length, or the size of the file opened for this question alone; 0 when
    // it cannot be opened.
    wxFileOffset GetLength() const;

private:
    CKXResourceFileRefData* Data() const { return static_cast<CKXResourceFileRefData*>(GetRefData()); }
};
