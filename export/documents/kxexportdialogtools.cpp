/*
 * Moves values between stored JSON records and wx controls, keeping no state of its own. The
 * selecting helpers leave a control as it was when the value does not fit its list, so callers set
 * their defaults first and apply the record afterwards. The update helpers answer wxUpdateUIEvent,
 * which arrives again and again.
 */
#include "export/documents/kxexportdialogtools.h"

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxtextutils.h"
#include "core/kxvaluetext.h"
#include "document/kxdocumentui.h"
#include "model/project/kxproject.h"
#include "platform/json/jsonvalue.h"

void kxSelectIndex(wxChoice* choice, int index)
{
    if (index >= 0 && index < static_cast<int>(choice->GetCount()))
        choice->SetSelection(index);
}

void kxSelectPercent(wxChoice* choice, int percent)
{
    // Exact match only: 45 in a list of tens finds nothing, and the former choice stays.
    const int index = choice->FindString(wxString::Format("%d%%", percent), true);
    if (index != wxNOT_FOUND)
        choice->SetSelection(index);
}

void kxRefillColorDepth(wxChoice* colorDepth, wxFlexGridSizer* grid, bool png)
{
    // Remembered as text because positions shift: greyscale is index 2 in the PNG list but 1 in
    // the JPEG list. "256 Colors" has no JPEG entry and falls back to true colours.
    const wxString selected = colorDepth->GetStringSelection();
    colorDepth->Clear();
    colorDepth->Append(_("True Colors (24 bit)"));
    if (png)
        colorDepth->Append(_("256 Colors (8 bit)"));
    colorDepth->Append(_("Grayscale (8 bit)"));
    const int index = colorDepth->FindString(selected, true);
    colorDepth->SetSelection(index == wxNOT_FOUND ? 0 : index);
    if (wxSizerItem* item = grid ? grid->GetItem(colorDepth) : nullptr)
        item->SetFlag(png ? (item->GetFlag() | wxEXPAND) : (item->GetFlag() & ~wxEXPAND));
}

int kxColorOptionOf(int format, int colorDepth)
{
    // The JPEG list has no 256-colour entry, so its index 1 is greyscale and becomes 2.
    if (format == 0)
        return colorDepth == 1 ? 2 : 0;
    return colorDepth == 1 || colorDepth == 2 ? colorDepth : 0;
}

void kxUpdateQualityLabel(wxUpdateUIEvent& event, const wxSlider* slider, const wxStaticText* label)
{
    const wxString text = wxString::Format("%d", slider->GetValue()) + "%";
    if (label->GetLabel() != text)
        event.SetText(text);
}

void kxUpdateScormField(wxUpdateUIEvent& event, const wxChoice* scorm)
{
    // No selection (-1) disables the field just as index 0 does.
    const int selection = scorm->GetSelection();
    event.Enable(selection == 1 || selection == 2);
}

void kxLoadScormFields(const wxJSONValue& record, wxChoice* scorm, wxTextCtrl* version, wxTextCtrl* identifier)
{
    const wxJSONValue& options = record.ItemAt("scorm_options");
    if (!options.IsObject())
        return;
    // The stored scorm_version is the choice's index; when it is absent, index 0 is selected.
    kxSelectIndex(scorm, kxJsonGetInt(options, "scorm_version", 0));
    if (options.ItemAt("package_version").IsString())
        version->ChangeValue(options.ItemAt("package_version").AsString());
    if (options.ItemAt("package_id").IsString())
        identifier->ChangeValue(options.ItemAt("package_id").AsString());
}
