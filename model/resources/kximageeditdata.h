// A picture of the project (or of the resource library) open in the image editor: the
// temporary file the editor works on and where the saved picture goes back to. The record
// owns its resource record, a description of the picture as it was before editing.
#pragma once

#include <memory>

#include <wx/string.h>

#include "model/resources/kxresourceitem.h"

struct KXImageEditData
{
    KXImageEditData(const wxString& file, int slide, int object) : path(file), slideId(slide), objectId(object) {}

    wxString path;
    // Below 0: on no slide.
    int slideId = -1;
    // -1: the slide's background.
    int objectId = -1;
    bool fromLibrary = false;
    std::unique_ptr<CKXResourceItemInfo> item;
};
