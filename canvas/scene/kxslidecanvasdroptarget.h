// What the slide canvas takes from a drop: files (images become image objects, audio and
// video files media objects), text (a Text Caption), and the resource library's items and base
// styles (canvas/scene/kxlibrarydrag.h). Each drop is one undoable command on the current
// slide, or on one new slide appended when the project has none. GUI thread only.
#pragma once

#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/dnd.h>

class CKXSlideCanvas;

class CKXSlideCanvasDropTarget : public wxDropTarget
{
public:
    // The canvas is not owned; the target lives on it.
    explicit CKXSlideCanvasDropTarget(CKXSlideCanvas* canvas);

    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

    // True when the drop was taken. x, y in the canvas window's coordinates.
    virtual bool OnDropText(wxCoord x, wxCoord y, const wxString& text);
    // Takes the paths at once and handles them after the drop callback has returned, so the
    // source is not kept waiting while media files are read and stored.
    virtual bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& paths);
    virtual bool OnDropResources(wxCoord x, wxCoord y, const std::vector<int>& ids, int projectNumber);
    virtual bool OnDropStyles(wxCoord x, wxCoord y, const std::vector<int>& ids, int projectNumber);

    // The file drop's work; the names of the files that went in as nothing (unreadable, not
    // an image or media, over the pixel cap) are told in one message.
    void ImportFiles(const wxPoint& windowPoint, const wxArrayString& paths);

private:
    wxDragResult LibraryDrop(wxCoord x, wxCoord y, wxDragResult def, bool styles);

    CKXSlideCanvas* m_canvas;
    wxFileDataObject* m_files;
    wxTextDataObject* m_text;
    wxCustomDataObject* m_resources;
    wxCustomDataObject* m_styles;
};
