// A picture handed to the image editor as a new document: the file it edits, the object it
// came from (slide id and object id) and the resource record the edited picture is taken
// back into the project with.
#pragma once

#include <memory>

#include <wx/string.h>

#include "model/resources/kxresourceitem.h"

struct KXImageEditData
{
    wxString file;
    int slideId = 0;
    int objectId = 0;
    std::unique_ptr<CKXResourceItemInfo> item;
};
