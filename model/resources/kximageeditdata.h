// A picture of the project (or of the resource library) open in the image editor: the
// temporary file the editor works on and where the saved picture goes back to. The record
// owns its resource record, a description of the picture as it was before editing.
#pragma once

#include <memory>
#include <utility>

#include <wx/string.h>

#include "model/resources/kxresourceitem.h"

class KXImageEditData
{
public:
    KXImageEditData(const wxString& path, int slideId, int objectId) : m_path(path), m_slideId(slideId), m_objectId(objectId)
    {
    }
    ~KXImageEditData() = default;
    KXImageEditData(const KXImageEditData&) = delete;
    KXImageEditData& operator=(const KXImageEditData&) = delete;

    const wxString& GetPath() const { return m_path; }
    // Below 0: on no slide.
    int GetSlideId() const { return m_slideId; }
    // -1: the slide's background.
    int GetObjectId() const { return m_objectId; }
    bool IsLibrary() const { return m_library; }
    void SetLibrary(bool library) { m_library = library; }
    CKXResourceItemInfo* GetSavedItem() const { return m_item.get(); }
    // The record describes a picture still to be made, so it names no stored row.
    void SetSavedItem(std::unique_ptr<CKXResourceItemInfo> item)
    {
        m_item = std::move(item);
        if (m_item)
            m_item->SetId(0);
    }

private:
    wxString m_path;
    int m_slideId;
    int m_objectId;
    bool m_library = false;
    std::unique_ptr<CKXResourceItemInfo> m_item;
};
