// The tools of other parts of the program that the Properties panel opens: the library
// pickers, the HTML editor and the event editor. Each is an entry that the part providing the
// tool installs; without one the request is answered as cancelled. GUI thread only.
#pragma once

#include <functional>

#include <wx/gdicmn.h>
#include <wx/string.h>

class CKXControl;
class KXCommandDocument;
class wxWindow;

// One picker request, with the settings the picker applies in this order.
struct KXPickerRequest
{
    wxWindow* parent = nullptr;
    KXCommandDocument* document = nullptr;
    // "kx_vt_base_style", "kx_vt_media_resource" or "kx_vt_image_resource".
    wxString valueType;
    wxString title;
    // The property's filter: style type mask; 2 audio or 16 video for media; 0 for images.
    int filter = 0;
    // The property's item (a CKXBaseStyle or CKXResourceItemInfo), or null.
    void* current = nullptr;
    // Styles: the list starts without its empty "no style" item.
    bool noEmptyItem = false;
    // 1 the library's items, 2 the project's.
    int sourceFilter = 1;
    // Styles: type mask; media: 2 or 16, 0 keeps the picker's default.
    int typeFilter = 0;
    // Images: subtype mask (0x7FFF all); whether the library images 1..111 are listed.
    int subtypeFilter = 0x7FFF;
    bool showDeprecated = false;
};

struct KXPickerAnswer
{
    bool confirmed = false;
    // The chosen item; null when nothing is selected.
    void* item = nullptr;
};

struct KXPropGridEntries
{
    std::function<KXPickerAnswer(const KXPickerRequest&)> pickLibraryItem;
    // (parent, title, page to load, where the dialog goes or wxDefaultPosition) -> true with
    // the edited body when confirmed and changed.
    std::function<bool(wxWindow*, const wxString&, const wxString&, const wxPoint&, wxString&)> editHTML;
    // (parent, page to load) -> the same, for an object kind's default text: a small editor
    // without toolbars.
    std::function<bool(wxWindow*, const wxString&, wxString&)> editDefaultText;
    // Applies its own changes through the document's commands.
    std::function<void(wxWindow*, KXCommandDocument*, CKXControl*)> editEvents;

    static KXPropGridEntries& Get();
};
