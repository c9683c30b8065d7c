// What the cursor-stop, caption, media and question items of the canvas need from above the
// canvas: the pickers, editors and exports they open, and the menu and tool icons. The project
// window fills these in; without them the entries do nothing, so the scene also runs
// display-free and in tests.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <wx/bitmap.h>
#include <wx/string.h>

class CKXBaseStyle;
class CKXClosedCaption;
class CKXCursor;
class CKXFillStyle;
class CKXResourceItemInfo;
class CKXTextStyle;
class KXCommandDocument;
class wxWindow;

// The result of the captions' style dialog after OK.
struct KXCaptionStyleChoice
{
    std::unique_ptr<CKXFillStyle> fill;
    std::unique_ptr<CKXTextStyle> text;
    CKXBaseStyle* baseStyle = nullptr;
};

struct KXCanvasItemHooks
{
    // The picture picker for a stop's cursor image: the chosen resource (of the library or
    // the project), null when cancelled.
    std::function<CKXResourceItemInfo*(CKXCursor* stop)> chooseCursorImage;
    // The closed caption editor of the document's captions; it records its own changes.
    std::function<void(KXCommandDocument* document, CKXClosedCaption* captions)> editCaptions;
    // The captions' style dialog of the document opened on a page (empty: the first), parent
    // the canvas's window; nothing on cancel.
    std::function<std::optional<KXCaptionStyleChoice>(wxWindow* parent, KXCommandDocument* document,
                                                      const wxString& page)>
        captionStyle;
    // A menu icon by name.
    std::function<wxBitmap(const wxString& name)> menuIcon;
    // A 24-pixel tool icon by name, in its disabled form when asked: the question's tool strip.
    std::function<wxBitmap(const wxString& name, bool disabled)> toolIcon;
    // Saves an audio or video object's medium to a file the user picks.
    std::function<void(CKXResourceItemInfo* resource, KXCommandDocument* document, wxWindow* parent)> exportMedia;
};
