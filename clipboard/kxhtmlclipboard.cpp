#include "clipboard/kxhtmlclipboard.h"

#include <memory>
#include <string>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "core/kxtextutils.h"

void kxCopyHtmlToClipboard(const wxString& html, const wxString& text)
{
    if (html.empty())
        return;
    const std::string block = kxMakeHtmlClipboardData(html);
    auto composite = std::make_unique<wxDataObjectComposite>();
    auto htmlFormat = std::make_unique<wxCustomDataObject>(wxDataFormat("HTML Format"));
    // With its terminating zero, as readers of the block expect.
    htmlFormat->SetData(block.size() + 1, block.c_str());
    composite->Add(htmlFormat.release(), true);
    // The toolkit's own HTML object writes one byte past the buffer it sized when another
    // program asks for it: the fragment goes out as plain UTF-8 bytes instead.
    auto fragment = std::make_unique<wxCustomDataObject>(wxDataFormat("text/html"));
    const wxScopedCharBuffer utf8 = html.utf8_str();
    fragment->SetData(utf8.length(), utf8.data());
    composite->Add(fragment.release());
    if (!text.empty())
        composite->Add(new wxTextDataObject(text));
    if (!wxTheClipboard->Open())
        return;
    // The clipboard owns the object from here on, whether it takes it or not.
    wxTheClipboard->SetData(composite.release());
    wxTheClipboard->Close();
}
