/*
 * Keeps the private files of one import run and ties the open presentation to them. The
 * constructor makes the folder and an empty export file; MakeWorkingCopy first drops what an
 * earlier call left, then copies the deck in. The destructor goes through the same reset before it
 * removes the folder, so the presentation is closed while its file still exists. If the folder
 * could not be made, the paths stay empty and MakeWorkingCopy fails with the error text set.
 */
#include "export/office/powerpoint/kxpptimportcontext.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <wx/filename.h>
#include <wx/intl.h>

#include "core/kxfileutils.h"
#include "widgets/kxprogressdialog.h"

KXPptImportContext::KXPptImportContext(wxWindow* parentWindow) : parent(parentWindow)
{
    // mkdtemp makes the folder 0700: the working copy may hold what the author keeps private.
    std::string pattern = (kxToFsPath(wxFileName::GetTempDir()) / "kx_ppt_XXXXXX").string();
    // mkdtemp writes the real name over the trailing X characters, so pattern holds the finished
    // path from here on.
    if (::mkdtemp(pattern.data())) {
        m_workingFolder = wxString::FromUTF8(pattern);
        const std::filesystem::path exportPath = std::filesystem::path(pattern) / "export";
        std::ofstream(exportPath, std::ios::binary | std::ios::trunc);
        ::chmod(exportPath.c_str(), S_IRUSR | S_IWUSR);
        m_exportFile = wxString::FromUTF8(exportPath.string());
    }
}

KXPptImportContext::~KXPptImportContext()
{
    ResetWorkingCopy();
    if (!m_workingFolder.empty())
        kxRemoveDir(m_workingFolder, kxRD_TREE);
    // Released, never told to quit.
    application = KXPptApplication();
}

bool KXPptImportContext::MakeWorkingCopy(const wxString& path)
{
    ResetWorkingCopy();
    errorText.clear();
    std::error_code error;
    if (!m_workingFolder.empty()) {
        // The copy has a fixed name and keeps just the extension: "Budget.PPTX" becomes
        // "presentation.pptx".
        std::string name = "presentation";
        if (const wxString ext = kxGetFileExt(path); !ext.empty())
            name.append(1, '.').append(ext.utf8_string());
        const std::filesystem::path copy = kxToFsPath(m_workingFolder) / name;
        if (std::filesystem::is_regular_file(kxToFsPath(path), error) &&
            std::filesystem::copy_file(kxToFsPath(path), copy, std::filesystem::copy_options::overwrite_existing,
                                       error)) {
            ::chmod(copy.c_str(), S_IRUSR | S_IWUSR);
            m_workingCopy = wxString::FromUTF8(copy.string());
            return true;
        }
    }
    errorText = _("Could not read from input file.");
    return false;
}

void KXPptImportContext::ResetWorkingCopy()
{
    if (presentation.IsOk()) {
        // Never offered for saving: the changes of the import stay in the copy.
        presentation.SetSaved(-1);
        presentation.Close();
    }
    // The handle is dropped before the file it was opened from is deleted.
    presentation = KXPptPresentation();
    if (!m_workingCopy.empty()) {
        kxForceRemoveFile(m_workingCopy);
        m_workingCopy.clear();
    }
    insertIndex = 0;
    progressDialog.reset();
    progress = 0;
}
