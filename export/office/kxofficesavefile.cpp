/*
 * Puts one output in place in three steps, in this order: the folder is made, a file beside the
 * output is reserved for the save, and a rename swaps it in after a test opening.
 */
#include "export/office/kxofficesavefile.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "export/documents/kxdocumentexport.h"
#include "platform/office/kxopcpackage.h"

bool kxMakeOfficeOutputFolder(const wxString& output)
{
    const wxString folder = wxFileName(output).GetPath();
    // An existing file or folder ends the test early; otherwise missing parent folders are made
    // too.
    return wxFileExists(output) || wxDirExists(folder) || wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}

wxString kxReserveOfficeSaveFile(const wxString& output)
{
    const wxString path = kxPartPathBeside(output, wxFileName(output).GetExt());
    wxFile placeholder;
    return placeholder.Create(path, true, wxS_IRUSR | wxS_IWUSR) ? path : wxString();
}

bool kxCommitOfficeSaveFile(const wxString& savePath, const wxString& output)
{
    // The application does not report how its save went: the file it left must open.
    kxopc::Reader check;
    wxString why;
    return wxFileExists(savePath) && check.Open(savePath, why) && wxRenameFile(savePath, output, true);
}
