/*
 * Keeps a file open behind reference-counted handles and removes it from disk with the last one
 * unless told to keep it. The path, the open file and the keep flag sit in the shared data, so
 * opening, closing or changing the flag through one handle shows in its copies. A handle without
 * data answers with empty or false values.
 */
#include "model/resources/kxresourcefile.h"

#include <wx/filefn.h>
#include <wx/log.h>

CKXResourceFileRefData::CKXResourceFileRefData(const wxString& path, bool keep)
    : m_path(path), m_keep(keep)
{
    wxLogNull quiet;
    m_file.Open(path, wxFile::read);
}

CKXResourceFileRefData::~CKXResourceFileRefData()
{
    // Closed first, since some platforms refuse to delete an open file.
    if (m_file.IsOpened())
        m_file.Close();
    if (!m_keep && wxFileExists(m_path)) {
        wxLogNull quiet;
        wxRemoveFile(m_path);
    }
}

CKXResourceFile::CKXResourceFile(const wxString& path, bool keep)
{
    SetRefData(new CKXResourceFileRefData(path, keep));
}

bool CKXResourceFile::IsOpened() const
{
    return Data() && Data()->m_file.IsOpened();
}

bool CKXResourceFile::Open()
{
    CKXResourceFileRefData* data = Data();
    if (!data)
        return false;
    if (data->m_file.IsOpened())
        data->m_file.Close();
    wxLogNull quiet;
    return data->m_file.Open(data->m_path, wxFile::read);
}

bool CKXResourceFile::Close()
{
    CKXResourceFileRefData* data = Data();
    if (!data)
        return false;
    // Closing a file that is already closed counts as success.
    if (!data->m_file.IsOpened())
        return true;
    return data->m_file.Close();
}

wxString CKXResourceFile::GetFileName() const
{
    return Data() ? Data()->m_path : wxString();
}

void CKXResourceFile::SetKeepFile(bool keep)
{
    if (CKXResourceFileRefData* data = Data())
        data->m_keep = keep;
}

bool CKXResourceFile::GetKeepFile() const
{
    return Data() && Data()->m_keep;
}

wxFileOffset CKXResourceFile::GetLength() const
{
    CKXResourceFileRefData* data = Data();
    if (!data)
        return 0;
    if (data->m_file.IsOpened()) {
        wxFileOffset len = data->m_file.Length();
        return len < 0 ? 0 : len;
    }
    // The probe leaves the shared file closed, so asking for the length does not change what
    // IsOpened answers.
    wxLogNull quiet;
    wxFile probe;
    if (!probe.Open(data->m_path, wxFile::read))
        return 0;
    wxFileOffset len = probe.Length();
    return len < 0 ? 0 : len;
}
