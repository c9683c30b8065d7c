/*
 * Builds, fills and decodes the mode check boxes from one table, kShowModeBoxes, which ties each
 * box's bit to its row name and texts. kxAddShowModeCategory has to run before
 * kxRefreshShowModeCategory, which finds the rows by name. An edit goes the other way:
 * kxShowModeBit turns the changed row's name into a bit, and kxApplyShowModeBit puts that bit into
 * the word or takes it out.
 */
#include "editors/propgrid/kxshowmodegroup.h"

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgridiface.h>
#include <wx/propgrid/props.h>

namespace {

struct ShowModeBox
{
    int bit;
    const char* name;
    const char* label;
    const char* mode;
};

constexpr ShowModeBox kShowModeBoxes[] = {
    {1, "demo", "Demonstration", "Demonstration mode"},
    {2, "tuto", "Tutorial", "Tutorial mode"},
    {4, "prac", "Practice", "Practice mode"},
    {8, "test", "Test", "Test mode"},
};

// A child row is addressed through its parent, so the box "demo" is found as "showmode.demo".
wxString ShowModeBoxPath(const ShowModeBox& box)
{
    return wxString("showmode.") + box.name;
}

} // namespace

void kxAddShowModeCategory(wxPropertyGridInterface& page, bool collapsed)
{
    wxPGProperty* group = page.Append(new wxStringProperty(_("Show In Mode"), "showmode", wxString()));
    // Disabled before it has children, so only the summary row is read-only.
    page.DisableProperty(group);
    for (const ShowModeBox& box : kShowModeBoxes) {
        wxPGProperty* check = page.AppendIn(group, new wxBoolProperty(wxGetTranslation(box.label), box.name, true));
        check->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    }
    if (collapsed)
        page.Collapse(group);
    page.SetPropertyHelpString(group, _("Set the modes in which this object is shown when export"));
    for (const ShowModeBox& box : kShowModeBoxes) {
        const wxString mode = wxGetTranslation(box.mode);
        const wxString help = box.bit == 1
                                  ? wxString::Format(_("Show this object in %s (Export Video, AJAX, and Flash)"), mode)
                                  : wxString::Format(_("Show this object in %s (%s)"), mode, _("Export AJAX and Flash"));
        page.SetPropertyHelpString(ShowModeBoxPath(box), help);
    }
}

// For example, 5 (1 + 4) gives "Demonstration, Practice"; a word with none of the four bits gives
// an empty text.
wxString kxShowModeText(int flags)
{
    wxString text;
    for (const ShowModeBox& box : kShowModeBoxes) {
        if (!(flags & box.bit))
            continue;
        if (!text.empty())
            text += ", ";
        text += wxGetTranslation(box.label);
    }
    return text;
}

void kxRefreshShowModeCategory(wxPropertyGridInterface& page, int flags)
{
    for (const ShowModeBox& box : kShowModeBoxes)
        page.SetPropertyValue(ShowModeBoxPath(box), (flags & box.bit) != 0);
    page.SetPropertyValue("showmode", kxShowModeText(flags));
}

int kxShowModeBit(const wxString& propertyName)
{
    for (const ShowModeBox& box : kShowModeBoxes) {
        if (propertyName == ShowModeBoxPath(box))
            return box.bit;
    }
    return 0;
}

// With flags 5, ticking bit 2 gives 7 and clearing bit 1 gives 4. Bit 0, the answer for a foreign
// name, changes nothing.
int kxApplyShowModeBit(int flags, int bit, bool ticked)
{
    return ticked ? flags | bit : flags & ~bit;
}
