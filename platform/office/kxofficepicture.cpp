/*
 * Decodes a picture file to learn its real format and its size in points. kxDecodeOfficePicture
 * registers the handlers first, then tries the kinds in turn and takes the first whose handler
 * recognises and loads the file.
 */
#include "platform/office/kxofficepicture.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <mutex>

void kxAddOfficePictureHandlers()
{
    // The toolkit's handler list is one list for the whole program.
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    // wxImage takes ownership of the handler, so nothing here deletes it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF))
        wxImage::AddHandler(new wxGIFHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
}

bool kxDecodeOfficePicture(const wxString& path, double& widthPt, double& heightPt, wxString& extension, wxString& error)
{
    static const struct
    {
        wxBitmapType type;
        const char* extension;
    } kinds[] = {{wxBITMAP_TYPE_PNG, "png"}, {wxBITMAP_TYPE_JPEG, "jpeg"}, {wxBITMAP_TYPE_GIF, "gif"},
                 {wxBITMAP_TYPE_BMP, "bmp"}};
    kxAddOfficePictureHandlers();
    // Set ahead of the checks so that every failing return already carries a reason; success
    // clears it.
    error = wxString::Format(_("The picture \"%s\" cannot be read."), path);
    if (!wxFileName::FileExists(path))
        return false;
    wxLogNull quiet;
    if (!wxImage::CanRead(path))
        return false;
    for (const auto& kind : kinds) {
        wxImage image;
        if (wxImage::FindHandler(kind.type)->CanRead(path) && image.LoadFile(path, kind.type) && image.IsOk()) {
            // 72 points and 96 pixels both make an inch, so 200 pixels become 150 points.
            widthPt = image.GetWidth() * 72.0 / 96.0;
            heightPt = image.GetHeight() * 72.0 / 96.0;
            extension = kind.extension;
            error.clear();
            return true;
        }
    }
    return false;
}
