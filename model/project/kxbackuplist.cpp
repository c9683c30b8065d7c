/*
 * Each change is a full round trip: the list file is parsed into memory, the entries of one backup
 * path are dropped, adding appends a new one, and the whole file is written again. Nothing is kept
 * between calls, so the file is the only state.
 */
#include "model/project/kxbackuplist.h"

#include <wx/filefn.h>
#include <wx/utils.h>

#include "common/kxbomfile.h"
#include "core/kxfileutils.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "platform/json/jsonwriter.h"

namespace {

// A missing file reads as null, which only adding accepts.
wxJSONValue ReadList(const wxString& listFile)
{
    wxJSONValue list;
    if (!wxFileExists(listFile))
        return wxJSONValue(nullptr);
    CKXFFile file;
    wxString text;
    if (!file.Open(listFile, "r") || !file.ReadAll(&text, true))
        return list;
    wxJSONReader reader(wxJSONREADER_TOLERANT, 30);
    reader.Parse(text, &list);
    return list;
}

void RemoveEntries(wxJSONValue& list, const wxString& backupPath)
{
    // Runs from the end because a removal shifts the later elements down: taking out index 1 of 3
    // moves only element 2, already checked.
    for (int i = list.Size() - 1; i >= 0; --i) {
        const wxJSONValue& file = list[i]["file"];
        // Paths are compared as exact text; an element without a string here is kept.
        if (file.IsString() && file.AsString() == backupPath)
            list.Remove(i);
    }
}

void WriteList(const wxString& listFile, const wxJSONValue& list)
{
    wxString text;
    wxJSONWriter(wxJSONWRITER_NONE).Write(list, text);
    kxSaveTextFile(listFile, text, kxBOM_NONE);
}

} // namespace

void kxAddToBackupList(const wxString& listFile, const wxString& backupPath,
                       const wxString& projectName)
{
    wxJSONValue list = ReadList(listFile);
    if (list.IsNull())
        list = wxJSONValue(wxJSONTYPE_ARRAY);
    if (!list.IsArray())
        return;
    RemoveEntries(list, backupPath);
    wxJSONValue entry(wxJSONTYPE_OBJECT);
    entry["file"] = backupPath;
    entry["date"] = wxNow();
    entry["name"] = projectName;
    list.Append(std::move(entry));
    WriteList(listFile, list);
}

void kxRemoveFromBackupList(const wxString& listFile, const wxString& backupPath)
{
    wxJSONValue list = ReadList(listFile);
    // Also stops on a missing file, so removing never creates one.
    if (!list.IsArray())
        return;
    RemoveEntries(list, backupPath);
    // Removing the last entry leaves an empty array, not a deleted file.
    WriteList(listFile, list);
}
