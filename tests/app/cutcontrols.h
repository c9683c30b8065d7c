// Whether a window's controls show whole: each shown control lies inside its parent and gets
// at least the size it asks for where less would cut its text. Shared by the layout tests of
// dialogs and of the main window's toolbars.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace kxtest {

inline std::string Describe(const wxWindow* window)
{
    std::ostringstream out;
    out << wxString(window->GetClassInfo()->GetClassName()).utf8_string() << " \"" << window->GetName().utf8_string()
        << "\"";
    if (!window->GetLabel().empty())
        out << " \"" << window->GetLabel().utf8_string() << "\"";
    return out.str();
}

inline std::string Describe(const wxRect& rect)
{
    std::ostringstream out;
    out << rect.x << ',' << rect.y << ' ' << rect.width << 'x' << rect.height;
    return out.str();
}

// Controls whose text a smaller size cuts: they must get at least their best size.
inline bool ShowsText(const wxWindow* window)
{
    if (const auto* text = dynamic_cast<const wxTextCtrl*>(window))
        return !text->IsMultiLine();
    return dynamic_cast<const wxStaticText*>(window) || dynamic_cast<const wxButton*>(window) ||
           dynamic_cast<const wxCheckBox*>(window) || dynamic_cast<const wxRadioButton*>(window) ||
           dynamic_cast<const wxChoice*>(window) || dynamic_cast<const wxComboBox*>(window) ||
           dynamic_cast<const wxSpinCtrl*>(window) || dynamic_cast<const wxSpinCtrlDouble*>(window);
}

// Each shown window below parent: inside its parent's client area, and not smaller than it
// asks to be where that cuts its text (a picture button without text only not lower than it
// asks). Compared on the screen: a window of the toolkit without a window of its own (the
// notebook) places its children in its parent's coordinates. A scrolled window's children may
// lie beyond its view.
inline void CollectCutControls(const wxWindow* parent, std::vector<std::string>& faults)
{
    const wxRect room(parent->ClientToScreen(wxPoint(0, 0)), parent->GetClientSize());
    const bool scrolls = dynamic_cast<const wxScrollHelperBase*>(parent) != nullptr;
    for (const wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        const wxRect rect = child->GetScreenRect();
        // A static box reports its place below its label, not where its frame is drawn; the
        // controls inside it are checked themselves.
        const bool box = dynamic_cast<const wxStaticBox*>(child) != nullptr;
        if (!scrolls && !box && !room.Contains(rect))
            faults.push_back(Describe(child) + " at " + Describe(rect) + " lies outside its parent " + Describe(parent) +
                             " at " + Describe(room));
        const wxSize best = child->GetBestSize();
        const bool picture = dynamic_cast<const wxBitmapButton*>(child) && child->GetLabel().empty();
        if (ShowsText(child) && ((!picture && rect.width < best.x) || rect.height < best.y))
            faults.push_back(Describe(child) + " is " + Describe(rect) + ", smaller than its best size " +
                             std::to_string(best.x) + 'x' + std::to_string(best.y));
        CollectCutControls(child, faults);
    }
}

} // namespace kxtest
